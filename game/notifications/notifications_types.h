#pragma once

namespace engine {
class Registry;
}

namespace game {

// Registers the push-notification controller.
void registerNotificationsTypes(engine::Registry& registry);

}  // namespace game
