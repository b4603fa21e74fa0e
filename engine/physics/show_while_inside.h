#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/physics/tagged_overlaps.h"

namespace engine {

class Object;

// Scene wiring on a trigger: `shown` is active while at least one body tagged
// `tag` is inside the trigger on this object (see TaggedOverlaps), and
// inactive otherwise. It is hidden on the first frame unless something is
// already inside, and when this component or its object is disabled. Only
// arrivals and departures change `shown`, so other code may hide it while a
// body stays inside.
class ShowWhileInside : public Component {
 public:
  std::string tag;
  Object* shown = nullptr;

 protected:
  void onFirstFrame() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerLeave(Collider& other) override;
  void onDisabled() override;

 private:
  void react(TaggedOverlaps::Change change);
  void setShown(bool active);

  TaggedOverlaps inside_;
};

}  // namespace engine
