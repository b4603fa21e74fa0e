/*
 * Fires a control's events and logs each reported failure with the control's path and the event's
 * name.
 */
#include "engine/ui/control_events.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

void fireControlEvents(const Component& control, std::string_view eventName, const EventList& events) {
  if (events.empty()) return;
  fireEvents(events, [&](const std::string& message) {
    // Without a log the message is dropped.
    if (Log* log = control.scene().context().log)
      log->error("{} {}: {}", control.object().path(), eventName, message);
  });
}

}  // namespace engine
