// heavyhaul-server: the game's own web server. It carries the test ad
// server's routes (server/ad_routes.h); other services add their routes
// beside them. Listens on loopback unless told otherwise; --port 0 picks a
// free port. The first line on stdout names the address it listens on.

#include <httplib.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "server/ad_catalogue.h"
#include "server/ad_routes.h"

namespace {

httplib::Server* running = nullptr;

void stopOnSignal(int) {
  if (running) running->stop();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli("heavyhaul-server: the test ad server (and the game's other web services)");
  std::string host = "127.0.0.1";
  int port = 8080;
  std::filesystem::path content = HH_SOURCE_CONTENT_DIR;
  cli.add_option("--host", host, "address to listen on (loopback unless told otherwise)");
  cli.add_option("--port", port, "port to listen on; 0 picks a free one")->check(CLI::Range(0, 65535));
  cli.add_option("--content", content, "the content folder with the ad units and creatives");
  CLI11_PARSE(cli, argc, argv);

  try {
    const server::AdCatalogue catalogue(content);
    server::AdRoutes ads(catalogue);
    httplib::Server http;
    http.set_tcp_nodelay(true);
    ads.addTo(http);
    const int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
      std::fprintf(stderr, "heavyhaul-server: cannot listen on %s port %d\n", host.c_str(), port);
      return 1;
    }
    std::printf("heavyhaul-server listening on http://%s:%d\n", host.c_str(), bound);
    std::fflush(stdout);
    running = &http;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    const bool ok = http.listen_after_bind();
    running = nullptr;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "heavyhaul-server: %s\n", e.what());
    return 2;
  }
}
