#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "kits/ads/ad_service.h"

namespace game {

// The scene's one banner: a standard banner at `adPos`, created and loaded
// on the first frame (whatever "RemoveAds" says), then shown or hidden on
// request. `isShowed` is the game's record that it is up; the ad policy
// reads it before asking. Its object starts inactive and the ad policy
// activates it a few seconds into the scene.
class BannerReklam : public engine::Component {
 public:
  std::unique_ptr<kits::BannerView> banner;  // made on the first frame
  std::string idAndroid;
  kits::BannerPosition adPos = kits::BannerPosition::Top;
  bool isShowed = false;

  // Shows the banner, or hides it while ads are removed.
  void showBanner();
  void hideBanner();

 protected:
  void onFirstFrame() override;
};

}  // namespace game
