/*
 * Runs a cycle of load, show, pay and load again around one held rewarded ad. Load results arrive
 * in loaded(), which hooks up the ad's events before holding it; a reward, an early close or a
 * failed opening each lead back to LoadRewardedAd. When a reward is paid or a new ad arrives, an
 * ad still on the screen first moves to upAd_, so that replacing the held one does not destroy it
 * under the player.
 */
#include "game/ads/odullu_reklam.h"

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/application.h"
#include "game/ads/ad_keyword.h"
#include "game/economy/balance.h"
#include "game/save/preference_keys.h"

namespace game {

void odulluReklam::onFirstFrame() {
  kits::AdService::of(app()).initialise([](const kits::InitialisationStatus&) {}, this);
  LoadRewardedAd();
}

void odulluReklam::LoadRewardedAd() {
  if (rewardedAd) {
    rewardedAd->destroy();
    rewardedAd.reset();
  }
  app().log().info("Loading the rewarded ad.");
  kits::AdRequest request;
  request.addKeyword(std::string(kAdKeyword));
  kits::AdService::of(app()).loadRewarded(
      id, request,
      [this](std::unique_ptr<kits::RewardedAd> ad, std::optional<kits::AdError> error) {
        loaded(std::move(ad), std::move(error));
      },
      this);
}

void odulluReklam::loaded(std::unique_ptr<kits::RewardedAd> ad, std::optional<kits::AdError> error) {
  if (error || !ad) {
    app().log().error("Rewarded ad failed to load an ad with error : " + (error ? error->text() : ""));
    return;
  }
  app().log().info("Rewarded ad loaded with response : " + ad->responseInfo().text());
  listenTo(*ad);
  // Must come before the assignment below, which would destroy a held ad that is still showing.
  keepUpUntilClosed();
  rewardedAd = std::move(ad);
}

void odulluReklam::ShowAd(RewaerdType ty) {
  if (!ready()) return;
  // What is paid is the kind asked for here, never the creative's own reward.
  rewardedAd->show([this, ty](const kits::AdReward&) {
    pay(ty);
    // Moves the ad on the screen out of rewardedAd first; otherwise LoadRewardedAd would destroy
    // it before the player closes it.
    keepUpUntilClosed();
    LoadRewardedAd();
  });
}

void odulluReklam::pay(RewaerdType ty) {
  engine::PreferenceStore& prefs = app().prefs();
  switch (ty) {
    case RewaerdType::Fuel:
      // Sets the level rather than adding to it: 30 becomes 50, and so does 0.
      prefs.setFloat(keys::PanelFuel, kFullPanelFuel);
      break;
    case RewaerdType::freeMoney:
      // With odulsayı at 2500 a balance of 1000 becomes 3500; a sum above 2147483647 stops there.
      prefs.setInt(keys::GameScore, balanceAfter(prefs.getInt(keys::GameScore), odulsayı));
      app().log().info("FREE MONEY");
      break;
  }
}

void odulluReklam::keepUpUntilClosed() {
  if (rewardedAd && rewardedAd->showing()) upAd_ = std::move(rewardedAd);
}

// An early close leaves the held ad spent: the next one loads. A paid or
// replaced ad closing needs no load: the next one is held or on its way.
void odulluReklam::closed(const kits::RewardedAd& ad) {
  app().log().info("Rewarded Ad full screen content closed.");
  if (upAd_.get() == &ad) {
    upAd_.reset();
    return;
  }
  LoadRewardedAd();
}

void odulluReklam::listenTo(kits::RewardedAd& ad) {
  kits::FullScreenAdEvents& events = ad.events();
  events.closed = [this, &ad] { closed(ad); };
  events.failedToOpen = [this](const kits::AdError& error) {
    app().log().error("Rewarded ad failed to open full screen content with error : " + error.text());
    LoadRewardedAd();
  };
}

}  // namespace game
