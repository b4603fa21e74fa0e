// heavyhaul-server: the game's own web server. It carries the test ad
// server's routes (server/ad_routes.h) and the delayed push notification
// (server/notification_routes.h), which publishes to the MQTT broker named by
// --broker. Listens on loopback unless told otherwise; --port 0 picks a free
// port. The first line on stdout names the address it listens on.

#include <httplib.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "server/ad_catalogue.h"
#include "server/ad_routes.h"
#include "server/delayed_publisher.h"
#include "server/notification_routes.h"

namespace {

httplib::Server* running = nullptr;

void stopOnSignal(int) {
  if (running) running->stop();
}

// "HOST:PORT" with a port of 1 to 65535; false otherwise.
bool parseBroker(const std::string& text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || colon + 6 < text.size())
    return false;
  const std::string digits = text.substr(colon + 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::stoi(digits);
  host = text.substr(0, colon);
  return port >= 1 && port <= 65535;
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
  server::PublisherSettings publishing;
  cli.add_option_function<std::string>(
         "--broker",
         [&publishing](const std::string& text) {
           if (!parseBroker(text, publishing.brokerHost, publishing.brokerPort))
             throw CLI::ValidationError("--broker", "give HOST:PORT with a port of 1 to 65535, not " + text);
         },
         "the MQTT broker the notifications go to (127.0.0.1:1883 unless given)")
      ->type_name("HOST:PORT");
  double delaySeconds = 5;
  cli.add_option("--notification-delay", delaySeconds, "seconds from a request to its notification (5)")
      ->check(CLI::Range(0.0, 3600.0));
  cli.add_option("--max-pending", publishing.maxPending, "notifications waiting at once (1000)")
      ->check(CLI::Range(1, 1000000));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    cli.exit(e);
    return 2;  // a bad command line, as for the game
  }

  try {
    const server::AdCatalogue catalogue(content);
    server::AdRoutes ads(catalogue);
    publishing.delay = std::chrono::milliseconds(static_cast<long>(delaySeconds * 1000));
    server::DelayedPublisher publisher(publishing);
    server::NotificationRoutes notifications(publisher);
    httplib::Server http;
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(64 * 1024);
    ads.addTo(http);
    notifications.addTo(http);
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
    publisher.stop();  // what still waits is dropped, never sent half-done
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "heavyhaul-server: %s\n", e.what());
    return 2;
  }
}
