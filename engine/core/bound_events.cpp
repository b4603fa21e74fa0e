/*
 * Hands a component's event list to fireEvents() and logs each failure message it reports,
 * prefixed with the owner's object path and the event name.
 */
#include "engine/core/bound_events.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

void fireBoundEvents(const Component& owner, std::string_view eventName, const EventList& events) {
  if (events.empty()) return;
  fireEvents(events, [&](const std::string& message) {
    if (Log* log = owner.scene().context().log)
      log->error("{} {}: {}", owner.object().path(), eventName, message);
  });
}

}  // namespace engine
