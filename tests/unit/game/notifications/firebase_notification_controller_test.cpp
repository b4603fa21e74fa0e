// The push-notification controller: the token and message lines, the
// subscription on every token, and the delayed-message request's answer
// lines, against a real broker and a real web server on loopback.

#include "game/notifications/firebase_notification_controller.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "../scene_frame.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/engine_types.h"
#include "engine/web/web_client.h"
#include "game/game_types.h"
#include "kits/push/push_client.h"
#include "tests/support/loopback_broker.h"
#include "tests/support/loopback_http_server.h"

#include <mosquitto.h>

namespace game {
namespace {

using namespace std::chrono_literals;

// The notification server's route on a free loopback port, answering as told.
class FakeNotificationServer {
 public:
  std::string address() const { return http_.url(); }

  // The handler reads the status and body afresh at each request, so a test changes the next
  // answer by assigning them between requests.
  int status = 200;
  std::string body = "Message queued";
  std::string recipient;

 private:
  // Declared last, so it is built after and destroyed before the three fields its handler uses
  // through `this`.
  testsupport::LoopbackHttpServer http_{[this](httplib::Server& s) {
    s.Post(FirebaseNotificationController::kDelayedMessagePath,
           [this](const httplib::Request& req, httplib::Response& res) {
             recipient = req.get_param_value("recipient");
             res.status = status;
             res.set_content(body, "text/plain");
           });
  }};
};

class NotificationControllerTest : public ::testing::Test {
 protected:
  // The scene member already exists here, holding a pointer to the registry; the types need only
  // be registered before a test adds its first component.
  NotificationControllerTest() {
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
  }

  // Adds the component while the scene is not yet live. The first frames() call starts the scene,
  // so the fields are set before any of its callbacks run. Tests that send no request pass a port
  // they expect no answer from.
  FirebaseNotificationController& controller(const std::string& webServer) {
    auto& c = scene->createObject("Notifications").addComponent<FirebaseNotificationController>();
    c.push = &push;
    c.web = &web;
    c.webServer = webServer;
    return c;
  }
  // The push client delivers ahead of each scene frame. No physics world is passed, so no fixed
  // step runs.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      push.deliver();
      testing::runSceneFrame(*scene, time, 0.02f);
    }
  }
  // Frames, with real time passing, until a log line holds `part`.
  bool framesUntilLine(const std::string& part) {
    // Broker and web answers take real time, not game time, so the limit is a wall-clock one and a
    // lost answer ends in false instead of a hang. The search covers the whole log: a `part` that
    // was logged earlier matches after the first frame.
    const auto until = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < until) {
      frames(1);
      if (lineWith(part)) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Gives the first match in log order, or null. The pointer leads into the log's own lines, so
  // read it before more is logged.
  const engine::LogLine* lineWith(const std::string& part) const {
    for (const auto& line : log.lines())
      if (line.text.find(part) != std::string::npos) return &line;
    return nullptr;
  }
  int linesWith(const std::string& part) const {
    int count = 0;
    // Adds one for each line that holds `part`, however often it occurs within that line.
    for (const auto& line : log.lines()) count += line.text.find(part) != std::string::npos;
    return count;
  }

  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  engine::TemporaryFolder folder{"heavyhaul-notifications"};
  // Must stay above `push`, whose settings read it. The client is built before any broker listens
  // here, so the short retry times let it connect soon after one starts.
  int brokerPort = testsupport::freeLoopbackPort();
  kits::PushClient push{log,
                        folder.path() / "data",
                        {.brokerPort = brokerPort, .firstRetrySeconds = 0.05f, .longestRetrySeconds = 0.2f}};
  engine::WebClient web{{.timeoutSeconds = 5}};
  // Last member, so the scene and its components go before the log, clock, push client and web
  // client they point to.
  std::unique_ptr<engine::Scene> scene =
      std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, nullptr});
};

TEST_F(NotificationControllerTest, EachTokenIsKeptLoggedAndSubscribedAgain) {
  auto& c = controller("http://127.0.0.1:1");
  frames(1);
  c.OnTokenReceived(push, "first");
  c.OnTokenReceived(push, "second");
  EXPECT_EQ(c.deviceToken(), "second");
  EXPECT_EQ(linesWith("Received Registration Token: first"), 1);
  EXPECT_EQ(linesWith("Received Registration Token: second"), 1);
}

TEST_F(NotificationControllerTest, AMessageWritesOnlyItsSendersLine) {
  auto& c = controller("http://127.0.0.1:1");
  frames(1);
  // Counted after the first frame, so lines written at start-up do not blur the check for exactly
  // one new line.
  const std::size_t before = log.lines().size();
  c.OnMessageReceived(push, kits::PushMessage{"/topics/all", "heavyhaul-server", {}});
  ASSERT_EQ(log.lines().size(), before + 1);
  EXPECT_EQ(log.lines().back().text, "Received a new message from: heavyhaul-server");
}

TEST_F(NotificationControllerTest, TheDelayedMessageRequestReportsTheServersAnswer) {
  FakeNotificationServer server;
  auto& c = controller(server.address());
  frames(1);
  c.OnButtonSendDelayedMessage();
  // This line is there as soon as the call returns; the server's answer needs frames to come in.
  EXPECT_TRUE(lineWith("Sending Message"));
  ASSERT_TRUE(framesUntilLine("Successfully Sent Message With Delay!\nFrom web server: Message queued"));
  EXPECT_EQ(server.recipient, "/topics/all");

  // Changed only once the first answer has been logged, so no request is still being served with
  // the old values.
  server.status = 500;
  server.body = "broken";
  c.OnButtonSendDelayedMessage();
  ASSERT_TRUE(framesUntilLine("Error: Failed to Send Message.\nFrom web server: "));
  const engine::LogLine* error = lineWith("Error: Failed to Send Message.");
  EXPECT_EQ(error->level, engine::LogLevel::error);
  // The reason follows the prefix and ends with the HTTP status, not with the body "broken".
  EXPECT_TRUE(error->text.ends_with("500 Internal Server Error")) << error->text;
  // Still one, from the first request: the failed one added no success line.
  EXPECT_EQ(linesWith("Successfully Sent"), 1);
}

TEST_F(NotificationControllerTest, AnUnreachableServerGivesTheConnectionError) {
  // Nothing listens on a port just found free, so the request fails without any HTTP status. The
  // reason's wording is left open; the test only asks that some text follows the prefix.
  auto& c = controller("http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort()));
  frames(1);
  c.OnButtonSendDelayedMessage();
  ASSERT_TRUE(framesUntilLine("Error: Failed to Send Message.\nFrom web server: "));
  const std::string text = lineWith("Error: Failed to Send Message.")->text;
  EXPECT_GT(text.size(), std::string("Error: Failed to Send Message.\nFrom web server: ").size()) << text;
}

TEST_F(NotificationControllerTest, WithTheBrokerUpTheTokenArrivesAndTheTopicsMessagesAreLogged) {
  if (testsupport::LoopbackBroker::program().empty()) GTEST_SKIP() << "no mosquitto broker installed";
  testsupport::LoopbackBroker broker(folder.path() / "broker", brokerPort);
  ASSERT_TRUE(broker.start());
  auto& c = controller("http://127.0.0.1:1");
  ASSERT_TRUE(framesUntilLine("Received Registration Token: " + push.token()));
  EXPECT_EQ(c.deviceToken(), push.token());
  // The subscription made on the token: a message on the topic is logged.
  for (int attempt = 0; attempt < 100 && !lineWith("Received a new message from: server"); ++attempt) {
    // The broker may not have the subscription yet, and a message that is not retained is lost to
    // later subscribers. Each attempt therefore publishes again from a new connection until the
    // line appears.
    mosquitto_lib_init();
    mosquitto* sender = mosquitto_new(nullptr, true, nullptr);
    ASSERT_EQ(mosquitto_connect(sender, "127.0.0.1", brokerPort, 10), MOSQ_ERR_SUCCESS);
    const std::string payload = kits::PushClient::encode({"", "server", {{"title", "Hi"}}});
    mosquitto_publish(sender, nullptr, FirebaseNotificationController::kTopic,
                      static_cast<int>(payload.size()), payload.data(), 1, false);
    // No network thread runs for this client, so these calls carry the handshake and the message,
    // waiting up to 10 ms each.
    for (int i = 0; i < 10; ++i) mosquitto_loop(sender, 10, 1);
    mosquitto_disconnect(sender);
    mosquitto_destroy(sender);
    // About 100 ms for the message to come back through the broker before the next attempt.
    for (int i = 0; i < 20; ++i) {
      frames(1);
      std::this_thread::sleep_for(5ms);
    }
  }
  EXPECT_TRUE(lineWith("Received a new message from: server"));
}

}  // namespace
}  // namespace game
