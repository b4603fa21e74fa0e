/*
 * Reads the engine's running flag once a frame and gives it to the two ignition buttons as
 * opposites, so only one can be used at a time.
 */
#include "game/hud/engine_button_state.h"

#include "engine/ui/button.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_engine.h"

namespace game {

void EngineButtonState::onLateFrame() {
  if (!input || !input->controlled || !startButton || !stopButton) return;
  const kits::VehicleEngine* engine = input->controlled->engine();
  // A machine without an engine leaves both buttons in their last state.
  if (!engine) return;
  startButton->setInteractable(!engine->running);
  stopButton->setInteractable(engine->running);
}

}  // namespace game
