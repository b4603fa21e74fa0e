#pragma once

#include <atomic>
#include <cstdint>

#include "server/ad_catalogue.h"

namespace httplib {
class Server;
}

namespace server {

// The ad server's routes, beside whatever else the server carries:
//   GET /ads/{format}?unit=ID[&keyword=K...]  the JSON answer for a unit
//   GET /creatives/{format}.png                a format's creative
// A malformed request (no unit, an over-long value, too many keywords) is
// 400, an unknown format, unit or creative 404, a unit of another format
// 400, any method but GET (and HEAD) 405; each with a short JSON error and
// nothing of the ad. `catalogue` must outlive the server.
class AdRoutes {
 public:
  explicit AdRoutes(const AdCatalogue& catalogue) : catalogue_(catalogue) {}
  void addTo(httplib::Server& server);

 private:
  const AdCatalogue& catalogue_;
  std::atomic<std::uint64_t> served_{0};
};

}  // namespace server
