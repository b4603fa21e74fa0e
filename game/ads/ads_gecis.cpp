/*
 * Loads an interstitial at the first frame and holds it until Show is called. A load's answer
 * arrives in loaded, which connects the ad's events before storing it. Show with nothing showable
 * starts a new load and returns, so that request puts no ad on screen.
 */
#include "game/ads/ads_gecis.h"

#include "engine/core/log.h"
#include "engine/runtime/application.h"
#include "game/ads/ad_keyword.h"

namespace game {

void AdsGecis::onFirstFrame() {
  kits::AdService::of(app()).initialise([](const kits::InitialisationStatus&) {}, this);
  LoadInterstitialAd();
}

void AdsGecis::LoadInterstitialAd() {
  // The held ad goes before the request is sent, so a Show made before the answer arrives finds
  // nothing and asks again.
  if (interstitialAd) {
    interstitialAd->destroy();
    interstitialAd.reset();
  }
  app().log().info("Loading the interstitial ad.");
  kits::AdRequest request;
  request.addKeyword(std::string(kAdKeyword));
  kits::AdService::of(app()).loadInterstitial(
      id_Android, request,
      [this](std::unique_ptr<kits::InterstitialAd> ad, std::optional<kits::AdError> error) {
        loaded(std::move(ad), std::move(error));
      },
      this);
}

void AdsGecis::loaded(std::unique_ptr<kits::InterstitialAd> ad, std::optional<kits::AdError> error) {
  // A failed load is not retried here; the next Show without a showable ad does that.
  if (error || !ad) {
    app().log().error("interstitial ad failed to load an ad with error : " + (error ? error->text() : ""));
    return;
  }
  app().log().info("Interstitial ad loaded with response : " + ad->responseInfo().text());
  listenTo(*ad);
  // Assigning over the held ad would destroy it, so one still on screen moves to upAd_ first.
  if (interstitialAd && interstitialAd->showing()) upAd_ = std::move(interstitialAd);
  interstitialAd = std::move(ad);
}

void AdsGecis::Show() {
  if (interstitialAd && interstitialAd->canShow()) {
    app().log().info("Showing interstitial ad.");
    interstitialAd->show();
    return;
  }
  app().log().error("Interstitial ad is not ready yet.");
  LoadInterstitialAd();
}

void AdsGecis::listenTo(kits::InterstitialAd& ad) {
  engine::Log& log = app().log();
  kits::FullScreenAdEvents& events = ad.events();
  events.paid = [&log](const kits::AdValue& value) {
    log.info("Interstitial ad paid {} {}.", value.micros, value.currency);
  };
  events.impression = [&log] { log.info("Interstitial ad recorded an impression."); };
  events.clicked = [&log] { log.info("Interstitial ad was clicked."); };
  events.opened = [&log] { log.info("Interstitial ad full screen content opened."); };
  events.closed = [this, &ad] {
    app().log().info("Interstitial ad full screen content closed.");
    // Comparing addresses tells whether the closing ad is the one kept in upAd_; a held ad stays
    // until the next load.
    if (upAd_.get() == &ad) upAd_.reset();
  };
  events.failedToOpen = [this](const kits::AdError& error) {
    app().log().error("Interstitial ad failed to open full screen content with error : " + error.text());
    LoadInterstitialAd();
  };
}

}  // namespace game
