#pragma once

#include <httplib.h>

#include <string>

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

}  // namespace adtest
