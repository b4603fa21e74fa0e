/*
 * Creates the scene's banner on the first frame and shows or hides it afterwards, updating
 * isShowed with each request that reaches the banner.
 */
#include "game/ads/banner_reklam.h"

#include "engine/prefs/preference_store.h"
#include "engine/runtime/application.h"
#include "game/save/preference_keys.h"

namespace game {

void BannerReklam::onFirstFrame() {
  isShowed = false;
  banner = kits::AdService::of(app()).createBanner(idAndroid, kits::kStandardBanner, adPos);
  banner->load(kits::AdRequest());
  isShowed = true;  // asked for; the banner shows itself once loaded
}

void BannerReklam::showBanner() {
  // Before the first frame there is no banner, so the request is dropped and isShowed stays
  // unchanged.
  if (!banner) return;
  if (app().prefs().getInt(keys::RemoveAds) != 0) {
    hideBanner();
    return;
  }
  banner->show();
  isShowed = true;
}

void BannerReklam::hideBanner() {
  if (!banner) return;
  banner->hide();
  isShowed = false;
}

}  // namespace game
