/*
 * Builds the web client and the push client, the latter from the application's own settings, data
 * folder and log, and hands ownership of both to the application.
 */
#include "app/online_services.h"

#include <memory>

#include "engine/runtime/application.h"
#include "engine/web/web_client.h"
#include "kits/push/push_client.h"

namespace app {

void addOnlineServices(engine::Application& app) {
  const engine::ServerAddresses& servers = app.settings().servers;
  app.adoptFrameSystem(std::make_unique<engine::WebClient>());
  app.adoptFrameSystem(std::make_unique<kits::PushClient>(
      app.log(), app.settings().dataDir,
      kits::PushSettings{.brokerHost = servers.brokerHost, .brokerPort = servers.brokerPort}));
}

}  // namespace app
