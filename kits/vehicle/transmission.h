#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace kits {

// Gears: -1 reverse, 0 neutral, 1..forwardRatios.size() forward. A normal
// shift passes through neutral for `shiftTime` seconds; an instant one does not.
class Transmission : public engine::Component {
 public:
  std::int32_t gear = 1;
  std::vector<float> forwardRatios{4.5f, 2.8f, 1.8f, 1.25f, 1.0f};
  float reverseRatio = 4.0f;
  float finalDrive = 4.1f;
  float shiftTime = 0.3f;
  float damage = 0;  // 0..1, passed on by the damage handler

  // Normal shift to `target`; out-of-range gears are ignored.
  void shiftInto(std::int32_t target);
  void shiftIntoInstantly(std::int32_t target);
  bool shifting() const { return shiftLeft_ > 0; }
  std::int32_t gearCount() const { return static_cast<std::int32_t>(forwardRatios.size()); }
  // Overall ratio from engine to wheels; 0 in neutral and while shifting.
  float ratio() const;

  void ShiftInto(std::int32_t target) { shiftInto(target); }
  void ShiftIntoInstantly(std::int32_t target) { shiftIntoInstantly(target); }

 protected:
  void onFixedStep() override;

 private:
  bool valid(std::int32_t target) const { return target >= -1 && target <= gearCount(); }
  std::int32_t pending_ = 0;
  float shiftLeft_ = 0;
};

}  // namespace kits
