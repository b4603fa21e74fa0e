/*
 * Turns the controlled vehicle's state into two texts once per late frame. onLateFrame does the
 * gear first, so a missing speed text does not stop it. shown_ and shownGear_ hold what was last
 * written, and a text is written only when its value differs.
 */
#include "game/hud/speedometer.h"

#include <cmath>

#include "engine/ui/text.h"
#include "game/hud/number_text.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/transmission.h"
#include "kits/vehicle/vehicle_controller.h"

namespace game {

namespace {

constexpr float kKilometresPerHourPerMetrePerSecond = 3.6f;
// Far beyond any machine; keeps a wild reading from overflowing the integer.
constexpr float kHighestShown = 999;

}  // namespace

std::int32_t Speedometer::kilometresPerHour(float metresPerSecond) {
  const float kmh = std::abs(metresPerSecond) * kKilometresPerHourPerMetrePerSecond;
  // Written as a negated test so that NaN lands here too: NaN gives 0, infinity 999.
  if (!(kmh < kHighestShown)) return std::isnan(kmh) ? 0 : static_cast<std::int32_t>(kHighestShown);
  return static_cast<std::int32_t>(std::lround(kmh));
}

void Speedometer::onLateFrame() {
  showGear();
  if (!reading) return;
  const float speed = input && input->controlled ? input->controlled->speed() : 0.0f;
  const std::int32_t kmh = kilometresPerHour(speed);
  // shown_ starts at -1, which no speed gives, so even 0 is written once.
  if (kmh == shown_) return;
  shown_ = kmh;
  showWholeNumber(*reading, "", static_cast<float>(kmh), "");
}

void Speedometer::showGear() {
  if (!gear) return;
  const kits::Transmission* box = input && input->controlled ? input->controlled->transmission() : nullptr;
  // A vehicle without a transmission also counts as gear 0.
  const std::int32_t engaged = box && !box->shifting() ? box->gear : 0;
  if (engaged == shownGear_) return;
  shownGear_ = engaged;
  if (engaged < 0)
    gear->setText("R");
  else if (engaged == 0)
    gear->setText("N");
  else
    showWholeNumber(*gear, "", static_cast<float>(engaged), "");
}

}  // namespace game
