#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace kits {
class VehicleSwitcher;
}

namespace game {

// Keeps one gear button highlighted: the highlights are objects, one a gear
// button, and exactly the chosen one is shown. The first entry of
// `gearButtons` is the default highlight, shown on the first frame and by
// the resets.
class ChangeActiveColor : public engine::Component {
 public:
  kits::VehicleSwitcher* vcChanger = nullptr;
  std::vector<engine::Object*> gearButtons;  // the first is the default highlight
  engine::Object* startAnim = nullptr;       // hidden by resetActiveButton2

  // Hides every highlight, then shows `activeButton` (a gear button passes
  // its own highlight).
  void changeActiveButton(engine::Object* activeButton);
  // Hides every highlight, then shows the default one.
  void resetActiveButton();
  // The same, and hides `startAnim`, but only while the switcher's nearest
  // vehicle moves strictly slower than its enter/exit speed limit.
  void resetActiveButton2();

 protected:
  void onFirstFrame() override { showDefault(); }

 private:
  void hideAll();
  void showDefault();
  bool nearestVehicleSlowEnough() const;
};

}  // namespace game
