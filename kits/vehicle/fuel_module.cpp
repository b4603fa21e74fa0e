#include "kits/vehicle/fuel_module.h"

#include <algorithm>

namespace kits {

void FuelModule::setAmount(float litres) {
  // Written so that NaN lands on an empty tank rather than sticking.
  amount = litres > 0 ? std::min(litres, capacity) : 0;
}

void FuelModule::consume(float throttle, float seconds) {
  if (!(seconds > 0)) return;
  const float rate =
      idleConsumption + std::clamp(throttle, 0.0f, 1.0f) * (fullThrottleConsumption - idleConsumption);
  amount = std::max(0.0f, amount - rate * seconds);
}

}  // namespace kits
