// Push notifications and web requests. Budgets: starting a web request or
// handling a push event costs the main thread at most 20 µs; with the broker
// and the notification server down no headless gameplay frame is more than
// 1 ms slower than without the clients (rounds alternate in one process);
// the notification server answers at least 2000 delayed-message requests a
// second on loopback with a 99th percentile under 10 ms and publishes each
// message exactly once (a fixed count of requests, a fixed time limit).

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "engine/web/web_client.h"
#include "frame_times_with_and_without.h"
#include "game/notifications/firebase_notification_controller.h"
#include "kits/push/push_client.h"
#include "real_game.h"
#include "server/delayed_publisher.h"
#include "server/notification_routes.h"
#include "tests/support/loopback_broker.h"
#include "tests/support/topic_listener.h"

namespace {

using namespace std::chrono_literals;

std::string closedAddress() { return "http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort()); }

// The main thread's share of a delayed-message request: the form and the hand-over.
void startingAWebRequest(benchmark::State& state) {
  engine::WebClient web;
  const std::string url = closedAddress() + game::FirebaseNotificationController::kDelayedMessagePath;
  std::vector<std::shared_ptr<const engine::WebRequest>> requests;
  requests.reserve(4096);
  for (auto _ : state) {
    engine::WebForm form;
    form.addField("recipient", "/topics/all");
    requests.push_back(web.post(url, form));
  }
  for (const auto& request : requests)  // after the timed loop
    while (!request->done()) std::this_thread::sleep_for(1ms);
}
BENCHMARK(startingAWebRequest)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The game's handling of one push message (its log line and the HUD notice)
// and one token (its line and the subscription), in the real gameplay scene.
void handlingAPushEvent(benchmark::State& state) {
  RealGame game;
  game.enterGameplay();
  kits::PushClient push(game.log, game.data.path(), {.brokerPort = testsupport::freeLoopbackPort()});
  auto* controller = game.app->activeScene()->findFirst<game::FirebaseNotificationController>();
  const kits::PushMessage message{
      "/topics/all", "heavyhaul-server", {{"title", "Heavy Haul"}, {"body", "Hello"}}};
  bool token = false;
  for (auto _ : state) {
    if (token)
      controller->OnTokenReceived(push, "0123456789abcdef0123456789abcdef");
    else
      controller->OnMessageReceived(push, message);
    token = !token;
  }
}
BENCHMARK(handlingAPushEvent)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Gameplay frames with the web and push clients against a broker and a
// server that are down (closed loopback ports; a request started each
// round), alternating with rounds without them.
void gameplayFramesWithServicesDown(benchmark::State& state) {
  RealGame game;
  game.enterGameplay();
  for (int i = 0; i < 120; ++i) game.app->runFrame();
  engine::WebClient web;
  kits::PushClient push(game.log, game.data.path(),
                        {.brokerPort = testsupport::freeLoopbackPort(),
                         .firstRetrySeconds = 0.05f,
                         .longestRetrySeconds = 0.2f});
  auto* controller = game.app->activeScene()->findFirst<game::FirebaseNotificationController>();
  controller->web = &web;
  controller->webServer = closedAddress();
  timeFramesWithAndWithout(
      state, *game.app, "with_services_down",
      [&](bool on) {
        if (on) {
          game.app->addFrameSystem(web);
          game.app->addFrameSystem(push);
          controller->OnButtonSendDelayedMessage();
        } else {
          game.app->removeFrameSystem(push);
          game.app->removeFrameSystem(web);
        }
      },
      [] {});
}
BENCHMARK(gameplayFramesWithServicesDown)->Iterations(40)->Unit(benchmark::kMillisecond);

// A bounded load: kRequests delayed-message requests from kClients
// keep-alive connections, each to a topic of its own, against the server's
// routes and a real broker on loopback; then every message is waited for.
void notificationServerUnderLoad(benchmark::State& state) {
  constexpr int kRequests = 8000, kClients = 4;
  engine::TemporaryFolder folder("heavyhaul-notifications-bench");
  testsupport::LoopbackBroker broker(folder.path(), testsupport::freeLoopbackPort());
  if (!broker.start()) {
    state.SkipWithError("mosquitto did not start");
    return;
  }
  testsupport::TopicListener listener(broker.port(), "/topics/load/#");
  listener.waitSubscribed();
  server::DelayedPublisher publisher(
      {.brokerPort = broker.port(), .delay = 100ms, .maxPending = static_cast<std::size_t>(kRequests)});
  testsupport::TopicListener::waitFor([&] { return publisher.connected(); });
  server::NotificationRoutes routes(publisher);
  httplib::Server http;
  http.set_tcp_nodelay(true);
  routes.addTo(http);
  const int port = http.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { http.listen_after_bind(); });
  while (!http.is_running()) std::this_thread::sleep_for(1ms);

  std::vector<std::vector<double>> latencies(kClients);
  std::atomic<int> accepted{0}, refused{0};
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + 30s;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", port);
        client.set_tcp_nodelay(true);
        client.set_keep_alive(true);
        for (int i = c; i < kRequests && std::chrono::steady_clock::now() < deadline; i += kClients) {
          const auto sent = std::chrono::steady_clock::now();
          const auto answer = client.Post(server::NotificationRoutes::kPath,
                                          "recipient=%2Ftopics%2Fload%2F" + std::to_string(i),
                                          "application/x-www-form-urlencoded");
          latencies[static_cast<std::size_t>(c)].push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
          (answer && answer->status == 200 ? accepted : refused)++;
        }
      });
    for (auto& client : clients) client.join();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  testsupport::TopicListener::waitFor([&] { return listener.count() >= static_cast<std::size_t>(accepted); },
                                      20);
  std::this_thread::sleep_for(300ms);  // anything sent twice would arrive by now
  std::map<std::string, int> arrivals;
  for (const auto& message : listener.messages()) ++arrivals[message.topic];
  int twice = 0;
  for (const auto& [topic, count] : arrivals) twice += count > 1;
  http.stop();
  serving.join();
  publisher.stop();

  std::vector<double> all;
  for (const auto& each : latencies) all.insert(all.end(), each.begin(), each.end());
  state.counters["requests"] = static_cast<double>(all.size());
  state.counters["requests_per_second"] = static_cast<double>(all.size()) / seconds;
  state.counters["median_ms"] = quantile(all, 0.5);
  state.counters["p99_ms"] = quantile(all, 0.99);
  state.counters["accepted"] = accepted.load();
  state.counters["refused"] = refused.load();
  state.counters["published"] = static_cast<double>(publisher.published());
  state.counters["acknowledged"] = static_cast<double>(publisher.acknowledged());
  state.counters["topics_received"] = static_cast<double>(arrivals.size());
  state.counters["topics_received_twice"] = twice;
}
BENCHMARK(notificationServerUnderLoad)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
