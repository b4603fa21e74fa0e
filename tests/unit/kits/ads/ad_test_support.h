#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "kits/ads/ad_service.h"

namespace adtest {

// Drives a service as the frame loop does: frames of 1/60 s on its clock,
// with a little real time between them for the network's threads, until
// `done` holds or 20 s of real time have passed. Returns whether it held.
class Frames {
 public:
  explicit Frames(kits::AdService& service) : service_(service) {}

  void frame() {
    time_ += 1.0 / 60.0;
    service_.pump(time_);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  bool until(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frame();
    }
    return true;
  }
  double time() const { return time_; }

 private:
  kits::AdService& service_;
  double time_ = 0;
};

inline kits::AdServiceSettings testNetwork(float latency = 0, float fillRate = 1) {
  kits::AdServiceSettings settings;
  settings.test.latencySeconds = latency;
  settings.test.fillRate = fillRate;
  settings.rewardSeconds = 5;
  return settings;
}

// What a load's completion handed over.
struct Loaded {
  int calls = 0;
  std::unique_ptr<kits::InterstitialAd> interstitial;
  std::unique_ptr<kits::RewardedAd> rewarded;
  std::optional<kits::AdError> error;

  kits::InterstitialLoaded interstitialDone() {
    return [this](std::unique_ptr<kits::InterstitialAd> ad, std::optional<kits::AdError> e) {
      ++calls;
      interstitial = std::move(ad);
      error = std::move(e);
    };
  }
  kits::RewardedLoaded rewardedDone() {
    return [this](std::unique_ptr<kits::RewardedAd> ad, std::optional<kits::AdError> e) {
      ++calls;
      rewarded = std::move(ad);
      error = std::move(e);
    };
  }
};

}  // namespace adtest
