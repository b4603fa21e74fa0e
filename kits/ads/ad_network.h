#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kits/ads/ad_types.h"

namespace kits {

// One load as a network sees it.
struct AdOrder {
  std::uint64_t id = 0;
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  AdRequest request;
};

// A network's answer to one order: an ad (its creative and where it came
// from) or an error.
struct AdAnswer {
  std::uint64_t orderId = 0;
  std::optional<AdError> error;
  ResponseInfo response;
  AdCreative creative;
  AdReward reward;
  AdValue value;
  // Seconds of the application's real-time clock, counted from the load,
  // before the answer may reach the game (the test network's latency).
  float holdSeconds = 0;
};

using AdAnswered = std::function<void(AdAnswer)>;

// Where ads come from. `load` returns at once; `answered` is called exactly
// once for each order, on a worker thread of the network, also when the
// network is destroyed first (with an error). It only hands the answer on.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void load(AdOrder order, AdAnswered answered) = 0;
};

}  // namespace kits
