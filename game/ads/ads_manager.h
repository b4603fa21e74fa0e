#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace game {

class AdsGecis;
class BannerReklam;
class odulluReklam;

// The scene's one front for advertising: turns the scene's requests into an
// interstitial, the banner, or nothing, and starts rewarded ads. The counter
// gates show an interstitial on every fourth request (every `adsbolu`-th for
// ShowInterstitialByCounter) and bring the banner back on the others.
// "RemoveAds" suppresses interstitials and the banner, never rewarded ads.
// The banner's object is activated `time` seconds after the first frame.
class AdsManager : public engine::Component {
 public:
  static constexpr std::int32_t kInterstitialEvery = 4;
  static constexpr float kRemoveAdsCheckDelay = 3;

  AdsGecis* adsGecis = nullptr;
  ::game::odulluReklam* odulluReklam = nullptr;
  BannerReklam* bannerReklam = nullptr;  // may be empty: banner steps are skipped
  float time = 5;
  std::int32_t adsbolu = 3;  // at least 1

  void ShowInterstitial();
  void ShowInterstitialByCounter();
  void showPassengerAd();
  void DirectGecisShow();
  void ShowRewardedVideo();
  void ShowRewardedVideoFUEL();
  // Takes the banner down while ads are removed; never shows it.
  void ShowBanner();
  void HideBanner();
  // ShowBanner(), scheduled once 3 s after the first frame.
  void cagır();

  std::int32_t adsCount() const { return adscount; }
  std::int32_t passengerCount() const { return passengercount; }

 protected:
  void onFirstFrame() override;

 private:
  void counterGate(std::int32_t& counter, std::int32_t divisor);
  void interstitialTurn();
  void bannerTurn();
  bool adsRemoved();
  std::int32_t usableDivisor();
  engine::Sequence openBannerAfterDelay();

  std::int32_t adscount = 0;
  std::int32_t passengercount = 0;
  std::int32_t warnedDivisor_ = 1;  // the last value below 1 warned about
};

}  // namespace game
