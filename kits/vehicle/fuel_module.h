#pragma once

#include "engine/core/component.h"

namespace kits {

// The tank: amount and capacity in litres. While the engine on the same
// object runs it burns fuel, more with more throttle.
class FuelModule : public engine::Component {
 public:
  float amount = 60;
  float capacity = 60;
  float idleConsumption = 0.0008f;        // litres per second at idle
  float fullThrottleConsumption = 0.01f;  // litres per second at full throttle

  void setAmount(float litres);
  bool empty() const { return amount <= 0; }
  // Burns fuel for `seconds` at a throttle position 0..1.
  void consume(float throttle, float seconds);
};

}  // namespace kits
