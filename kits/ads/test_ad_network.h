#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "kits/ads/ad_network.h"

namespace kits {

struct TestAdNetworkSettings {
  // Seconds of real time from a load to its answer reaching the game.
  float latencySeconds = 0.5f;
  // The share of loads answered with an ad, spread evenly over the loads
  // (0.5: every second one); the others fail with "No fill.".
  float fillRate = 1.0f;
  // While set, every load fails with this error.
  std::optional<AdError> forcedError;
};

// The built-in, offline network: it answers every unit id with the test
// creative of the format, read from the content folder
// (textures/ad_interstitial.png, ad_rewarded.png, ad_banner.png) on its own
// worker thread.
class TestAdNetwork : public AdNetwork {
 public:
  TestAdNetwork(std::filesystem::path contentDir, TestAdNetworkSettings settings);
  ~TestAdNetwork() override;
  TestAdNetwork(const TestAdNetwork&) = delete;
  TestAdNetwork& operator=(const TestAdNetwork&) = delete;

  void load(AdOrder order, AdAnswered answered) override;

  // The content-relative creative of a format.
  static std::string creativeTexture(AdFormat format);

 private:
  struct Job {
    AdOrder order;
    AdAnswered answered;
    bool filled = true;
  };

  void run();
  AdAnswer answer(const Job& job) const;

  std::filesystem::path contentDir_;
  TestAdNetworkSettings settings_;
  std::uint64_t loads_ = 0;  // main thread: spreads the fill rate
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kits
