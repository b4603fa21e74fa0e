#pragma once

namespace engine {
class Registry;
}

namespace kits {

// Registers BackhoeController and BackhoeInput with their fields. Register
// the vehicle kit first, so the controller's vehicle field names its type.
void registerBackhoeTypes(engine::Registry& registry);

}  // namespace kits
