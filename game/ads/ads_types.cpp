/*
 * Publishes the advertising components to the engine's registry by name: plain members as fields,
 * computed state as read-only values, and methods as operations. Ad objects held by pointer appear
 * only as true or false, so a reader learns whether one is held without reaching it. AdsManager
 * also gets a check that rejects an unusable divisor.
 */
#include "game/ads/ads_types.h"

#include <fmt/format.h>

#include "engine/core/reflection.h"
#include "game/ads/ads_gecis.h"
#include "game/ads/ads_manager.h"
#include "game/ads/banner_reklam.h"
#include "game/ads/odullu_reklam.h"
#include "game/ads/show_when_rewarded_ready.h"

namespace game {

namespace {

// The divisor of the counted interstitials must be a whole number of calls.
void checkAdsManager(const AdsManager& manager) {
  // 1 is the smallest value that passes; 0 throws with the path /adsbolu and the text "adsbolu at
  // least 1, found 0".
  if (manager.adsbolu < 1)
    throw engine::DecodeError{"/adsbolu", fmt::format("adsbolu at least 1, found {}", manager.adsbolu)};
}

}  // namespace

void registerAdsTypes(engine::Registry& registry) {
  registry.add<AdsGecis>("AdsGecis")
      .field("id_Android", &AdsGecis::id_Android)
      .readOnly("interstitialAd", [](const AdsGecis& c) { return c.interstitialAd != nullptr; })
      .operation("Show", &AdsGecis::Show)
      .operation("LoadInterstitialAd", &AdsGecis::LoadInterstitialAd);
  // rewardedAd and ready can differ: an ad may be held while canShow() refuses it, and then the
  // first is true and the second false.
  registry.add<odulluReklam>("odulluReklam")
      .field("id", &odulluReklam::id)
      .field("odulsayı", &odulluReklam::odulsayı)
      .readOnly("rewardedAd", [](const odulluReklam& c) { return c.rewardedAd != nullptr; })
      .readOnly("ready", [](const odulluReklam& c) { return c.ready(); })
      .operation("ShowAd", &odulluReklam::ShowAd)
      .operation("LoadRewardedAd", &odulluReklam::LoadRewardedAd);
  // Writing isShowed changes the record alone and calls neither show nor hide on the banner.
  registry.add<BannerReklam>("BannerReklam")
      .field("idAndroid", &BannerReklam::idAndroid)
      .field("adPos", &BannerReklam::adPos)
      .field("isShowed", &BannerReklam::isShowed)
      .readOnly("banner", [](const BannerReklam& c) { return c.banner != nullptr; })
      .operation("showBanner", &BannerReklam::showBanner)
      .operation("hideBanner", &BannerReklam::hideBanner);
  // The two counters are not fields, so they can be read here but not set. bannerReklam is not
  // marked required, unlike the other two formats.
  registry.add<AdsManager>("AdsManager")
      .field("adsGecis", &AdsManager::adsGecis)
      .field("odulluReklam", &AdsManager::odulluReklam)
      .field("bannerReklam", &AdsManager::bannerReklam)
      .field("time", &AdsManager::time)
      .field("adsbolu", &AdsManager::adsbolu)
      .required("adsGecis")
      .required("odulluReklam")
      .check(&checkAdsManager)
      .readOnly("adscount", [](const AdsManager& c) { return c.adsCount(); })
      .readOnly("passengercount", [](const AdsManager& c) { return c.passengerCount(); })
      .operation("ShowInterstitial", &AdsManager::ShowInterstitial)
      .operation("ShowInterstitialByCounter", &AdsManager::ShowInterstitialByCounter)
      .operation("showPassengerAd", &AdsManager::showPassengerAd)
      .operation("DirectGecisShow", &AdsManager::DirectGecisShow)
      .operation("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
      .operation("ShowRewardedVideoFUEL", &AdsManager::ShowRewardedVideoFUEL)
      .operation("ShowBanner", &AdsManager::ShowBanner)
      .operation("HideBanner", &AdsManager::HideBanner)
      .operation("cagır", &AdsManager::cagır);
  // Both are required because onLateFrame dereferences them with no null test.
  registry.add<ShowWhenRewardedReady>("ShowWhenRewardedReady")
      .field("rewarded", &ShowWhenRewardedReady::rewarded)
      .field("shown", &ShowWhenRewardedReady::shown)
      .required("rewarded")
      .required("shown");
}

}  // namespace game
