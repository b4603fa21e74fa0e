#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "kits/ads/ad_service.h"

namespace game {

// Keeps at most one interstitial ad loaded and shows it on request. One ad
// is loaded when the scene starts; a request that finds none showable logs
// it and loads a fresh one instead, so a shown ad is replaced at the next
// request. When an interstitial is wanted is the ad policy's (AdsManager).
class AdsGecis : public engine::Component {
 public:
  std::unique_ptr<kits::InterstitialAd> interstitialAd;  // empty until a load succeeds
  std::string id_Android;

  // Shows the held ad, or logs that none is ready and loads one.
  void Show();
  // Drops the held ad and loads a new one.
  void LoadInterstitialAd();

 protected:
  void onFirstFrame() override;

 private:
  void loaded(std::unique_ptr<kits::InterstitialAd> ad, std::optional<kits::AdError> error);
  void listenTo(kits::InterstitialAd& ad);

  // An ad still on the screen when a later load replaced it as the held
  // one, kept up until the player closes it.
  std::unique_ptr<kits::InterstitialAd> upAd_;
};

}  // namespace game
