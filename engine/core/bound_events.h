#pragma once

#include <string_view>

#include "engine/core/reflection.h"

namespace engine {

class Component;

// Fires a component's bound events (a control's clicks, a volume's entries,
// ...); failures go to the scene's log (when it has one) naming the
// component's object and which of its events failed.
void fireBoundEvents(const Component& owner, std::string_view eventName, const EventList& events);

}  // namespace engine
