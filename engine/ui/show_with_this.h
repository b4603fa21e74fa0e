#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

// Scene wiring: `objects` are shown while this component is active, that is
// while it is enabled and its object is active in the scene (a parent's
// deactivation counts), and hidden when it stops being so. Author them
// inactive: nothing happens to them while this object has never been active.
// Neither this object nor a parent of it belongs in the list.
class ShowWithThis : public Component {
 public:
  std::vector<Object*> objects;

 protected:
  void onEnabled() override { setShown(true); }
  void onDisabled() override { setShown(false); }

 private:
  void setShown(bool active) {
    for (Object* target : objects)
      if (target) target->setActive(active);
  }
};

}  // namespace engine
