/*
 * Decides whether an ad request brings up an interstitial, the banner or a rewarded ad, and passes
 * it to the component that shows it. ShowInterstitial and ShowInterstitialByCounter advance the
 * same counter, while passenger requests have their own. RemoveAds is read from the preferences at
 * each check, so a change takes effect without a restart.
 */
#include "game/ads/ads_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/application.h"
#include "game/ads/ads_gecis.h"
#include "game/ads/banner_reklam.h"
#include "game/ads/odullu_reklam.h"
#include "game/save/preference_keys.h"

namespace game {

void AdsManager::onFirstFrame() {
  passengercount = 0;
  // The method is named by text, so renaming cagır means changing this string too.
  scheduleOnce("cagır", kRemoveAdsCheckDelay);
  startSequence(openBannerAfterDelay());
}

engine::Sequence AdsManager::openBannerAfterDelay() {
  co_await engine::waitSeconds(time);
  if (bannerReklam) bannerReklam->object().setActive(true);
}

void AdsManager::ShowInterstitial() { counterGate(adscount, kInterstitialEvery); }

void AdsManager::ShowInterstitialByCounter() { counterGate(adscount, usableDivisor()); }

void AdsManager::showPassengerAd() { counterGate(passengercount, kInterstitialEvery); }

void AdsManager::counterGate(std::int32_t& counter, std::int32_t divisor) {
  // Testing before counting makes the first request an interstitial turn: with divisor 4, counts
  // 0, 4 and 8 are, while 1, 2 and 3 go to the banner.
  if (counter % divisor == 0)
    interstitialTurn();
  else
    bannerTurn();
  ++counter;
}

void AdsManager::interstitialTurn() {
  // Hidden before the RemoveAds check, so a banner still up goes even when no interstitial
  // follows.
  HideBanner();
  if (adsRemoved()) {
    app().log().info("Reklam goster Kapalı");
    return;
  }
  adsGecis->Show();
}

void AdsManager::bannerTurn() {
  if (bannerReklam && !bannerReklam->isShowed) bannerReklam->showBanner();
}

void AdsManager::DirectGecisShow() {
  if (adsRemoved()) {
    app().log().info("Reklam goster Kapalı");
    return;
  }
  HideBanner();
  adsGecis->Show();
}

void AdsManager::ShowRewardedVideo() {
  odulluReklam->ShowAd(game::odulluReklam::RewaerdType::freeMoney);
  HideBanner();
}

void AdsManager::ShowRewardedVideoFUEL() {
  odulluReklam->ShowAd(game::odulluReklam::RewaerdType::Fuel);
  HideBanner();
}

void AdsManager::HideBanner() {
  if (bannerReklam && bannerReklam->isShowed) bannerReklam->hideBanner();
}

void AdsManager::ShowBanner() {
  if (adsRemoved()) HideBanner();
}

void AdsManager::cagır() { ShowBanner(); }

bool AdsManager::adsRemoved() { return app().prefs().getInt(keys::RemoveAds) != 0; }

// A scene refuses a divisor below 1; one set below 1 while the game runs is
// used as 1, with a warning the first time each such value is met.
std::int32_t AdsManager::usableDivisor() {
  if (adsbolu >= 1) return adsbolu;
  // Starting at 1, which never gets here, warnedDivisor_ lets the first bad value through: 0, 0,
  // -2 logs two warnings.
  if (warnedDivisor_ != adsbolu) {
    warnedDivisor_ = adsbolu;
    app().log().warning("AdsManager: adsbolu {} is below 1; counting with 1", adsbolu);
  }
  return 1;
}

}  // namespace game
