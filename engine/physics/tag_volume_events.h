#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/physics/tagged_overlaps.h"

namespace engine {

// Scene wiring on a trigger: fires onEnter when a body tagged `tag` comes
// into the trigger on this object and onLeave when it is gone again, once per
// body (see TaggedOverlaps for what a body is). A collider disabled or
// destroyed inside counts as leaving. Disabling this component forgets what
// is inside without firing; bodies still inside when it is enabled again
// enter on the next step. Failing events are logged.
class TagVolumeEvents : public Component {
 public:
  std::string tag;
  EventList onEnter;
  EventList onLeave;

 protected:
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerLeave(Collider& other) override;
  void onDisabled() override;

 private:
  void react(TaggedOverlaps::Change change);

  TaggedOverlaps inside_;
};

}  // namespace engine
