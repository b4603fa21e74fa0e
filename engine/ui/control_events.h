#pragma once

#include <string_view>

#include "engine/core/reflection.h"

namespace engine {

class Component;

// Fires a control's bound events; failures go to the scene's log (when it
// has one) naming the control and which of its events failed.
void fireControlEvents(const Component& control, std::string_view eventName, const EventList& events);

}  // namespace engine
