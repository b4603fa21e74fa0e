#pragma once

namespace engine {
class Application;
}

namespace app {

// Adds the game's online services to `app` as frame systems it owns: the web
// client and the push client, which connects to the broker of the game's
// settings. Without a broker or server the game plays on; requests end with
// their error lines and the push client retries quietly.
void addOnlineServices(engine::Application& app);

}  // namespace app
