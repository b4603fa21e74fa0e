#pragma once

#include <httplib.h>

#include <string>

#include "kits/ads/ad_service.h"
#include "server/ad_catalogue.h"
#include "server/ad_routes.h"
#include "tests/support/loopback_http_server.h"

namespace adtest {

// The real ad routes of heavyhaul-server, in this process on a loopback port.
class RealAdServer {
 public:
  RealAdServer() : routes_(catalogue_), server_([this](httplib::Server& s) { routes_.addTo(s); }) {}
  std::string url() const { return server_.url(); }

 private:
  server::AdCatalogue catalogue_{HH_SOURCE_CONTENT};
  server::AdRoutes routes_;
  testsupport::LoopbackHttpServer server_;
};

// The service's settings for the HTTP network at `url`.
inline kits::AdServiceSettings serverAt(const std::string& url, float timeout = 5) {
  kits::AdServiceSettings settings;
  settings.serverUrl = url;
  settings.http.timeoutSeconds = timeout;
  return settings;
}

}  // namespace adtest
