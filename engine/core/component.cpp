/*
 * Keeps a component's enabled state and forwards its sequences, schedules and destruction to the
 * scene, reached through its object. scene() dereferences object_, so those calls need an attached
 * component. isActive() and setEnabled() test object_ themselves and work without one.
 */
#include "engine/core/component.h"

#include <cassert>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

Scene& Component::scene() const { return object_->scene(); }

Application& Component::app() const {
  Application* app = scene().context().app;
  assert(app && "component used outside a running application");
  return *app;
}

const Time& Component::time() const { return *scene().context().time; }

bool Component::isActive() const {
  return enabled_ && !destroyPending_ && object_ && object_->activeInScene();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (!enabled) {
    // Read before the flag is cleared, since isActive() includes enabled_ and would then be false
    // every time.
    const bool wasActive = isActive();
    enabled_ = false;
    if (wasActive && created_) ComponentEvents::disabled(*this);
    return;
  }
  enabled_ = true;
  // On an inactive or missing object only the flag changes, and the scene is not told.
  if (object_ && object_->activeInScene()) scene().componentBecameActive(*this);
}

void Component::startSequence(Sequence sequence) { scene().sequences().start(*this, std::move(sequence)); }

void Component::stopSequences() { scene().sequences().stopOwnedBy(*this); }

void Component::scheduleOnce(std::string_view operation, float delay) {
  scene().schedules().add(*this, operation, delay, 0, false);
}

void Component::scheduleRepeating(std::string_view operation, float delay, float interval) {
  scene().schedules().add(*this, operation, delay, interval, true);
}

void Component::cancelSchedule(std::string_view operation) { scene().schedules().cancel(*this, operation); }

bool Component::isScheduled(std::string_view operation) const {
  return scene().schedules().has(*this, operation);
}

void Component::destroy() { scene().queueDestroy(*this); }

}  // namespace engine
