/*
 * Scales the alpha of the gear highlights while the gearbox shifts, from opacities stored at the
 * first frame.
 */
#include "game/hud/gear_shift_shade.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/machinery/change_active_color.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/transmission.h"
#include "kits/vehicle/vehicle_controller.h"

namespace game {

void GearShiftShade::onFirstFrame() {
  highlights_.clear();
  if (!gears) return;
  for (engine::Object* highlight : gears->gearButtons)
    if (engine::Image* image = highlight ? highlight->find<engine::Image>() : nullptr)
      highlights_.push_back({image, image->color().a});
}

void GearShiftShade::onLateFrame() {
  const bool shade = shifting();
  // Colours are written only when shifting starts or stops, so a `shiftingOpacity` changed in
  // mid-shift shows from the next shift.
  if (shade == shaded_) return;
  shaded_ = shade;
  const float share = shade ? std::clamp(shiftingOpacity, 0.0f, 1.0f) : 1.0f;
  for (const Shaded& entry : highlights_) {
    engine::Color color = entry.image->color();
    // Scaled from the stored opacity, not the current alpha, so shifts do not add up: 0.8 at 0.4
    // gives 0.32, then 0.8 again.
    color.a = entry.opacity * share;
    entry.image->setColor(color);
  }
}

bool GearShiftShade::shifting() const {
  const kits::VehicleController* vehicle = input ? input->controlled : nullptr;
  const kits::Transmission* box = vehicle ? vehicle->transmission() : nullptr;
  return box && box->shifting();
}

}  // namespace game
