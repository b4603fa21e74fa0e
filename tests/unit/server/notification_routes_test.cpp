// The notification route against a real broker on loopback, with a
// subscriber that sees everything published under /topics/.

#include "server/notification_routes.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/platform/temporary_folder.h"
#include "server/delayed_publisher.h"
#include "tests/support/loopback_broker.h"
#include "tests/support/topic_listener.h"

namespace {

using namespace std::chrono_literals;
using testsupport::TopicListener;

constexpr const char* kForm = "application/x-www-form-urlencoded";

// Each test gets its own broker, listener, publisher and HTTP server. A post travels from client_
// through the route into publisher_, then after the delay through the broker to listener_, where
// the tests count what arrived.
class NotificationRoutesOnLoopback : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(broker_.start()) << "mosquitto did not start";
    // "#" is wider than /topics/, so a message published on a wrong topic would be counted too.
    listener_ = std::make_unique<TopicListener>(broker_.port(), "#");
    // The tests lean on these numbers: the 150ms bound and the longer sleeps on the delay, the
    // four accepted posts on maxPending.
    startServer({.brokerPort = broker_.port(), .delay = 200ms, .maxPending = 4});
    // A message published before the subscription is in place could be missed, so no test may post
    // earlier.
    ASSERT_TRUE(listener_->waitSubscribed());
  }
  void TearDown() override { stopServer(); }

  // Waits for the broker connection before taking requests, because a post without one is answered
  // 503.
  void startServer(server::PublisherSettings settings) {
    publisher_ = std::make_unique<server::DelayedPublisher>(settings);
    ASSERT_TRUE(TopicListener::waitFor([this] { return publisher_->connected(); }));
    routes_ = std::make_unique<server::NotificationRoutes>(*publisher_);
    http_ = std::make_unique<httplib::Server>();
    http_->set_tcp_nodelay(true);
    // Far above the size at which the route itself refuses a body, so both kinds of 413 can be
    // tested.
    http_->set_payload_max_length(64 * 1024);
    routes_->addTo(*http_);
    port_ = http_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    while (!http_->is_running()) std::this_thread::sleep_for(1ms);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }
  // The HTTP side ends first: once the thread is joined no request can reach the publisher while
  // it stops. Resetting http_ marks the work as done, so TearDown does nothing after a test that
  // already called this, or when the server was never started. publisher_ is stopped but kept, so
  // its counters can still be read.
  void stopServer() {
    if (!http_) return;
    client_.reset();
    http_->stop();
    thread_.join();
    publisher_->stop();
    http_.reset();
  }

  httplib::Result post(const std::string& body, const char* type = kForm) {
    return client_->Post(server::NotificationRoutes::kPath, body, type);
  }

  // Declared before broker_, whose path lies inside it. Members are destroyed in reverse order, so
  // the broker goes before its folder.
  engine::TemporaryFolder folder_{"heavyhaul-notification-routes"};
  testsupport::LoopbackBroker broker_{folder_.path() / "broker", testsupport::freeLoopbackPort()};
  std::unique_ptr<TopicListener> listener_;
  std::unique_ptr<server::DelayedPublisher> publisher_;
  std::unique_ptr<server::NotificationRoutes> routes_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(NotificationRoutesOnLoopback, AnswersAtOnceAndPublishesOneMessageAfterTheDelay) {
  // Taken before the post, so the time measured to the message's arrival cannot come out shorter
  // than the delay itself.
  const auto sent = std::chrono::steady_clock::now();
  const auto answer = post("recipient=%2Ftopics%2Fall");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_NE(answer->body.find("queued"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 150ms);  // not after the delay
  EXPECT_EQ(listener_->count(), 0u);

  ASSERT_TRUE(TopicListener::waitFor([this] { return listener_->count() == 1; }));
  EXPECT_GE(std::chrono::steady_clock::now() - sent, 200ms);
  const auto message = listener_->messages().front();
  EXPECT_EQ(message.topic, "/topics/all");
  const auto json = nlohmann::json::parse(message.payload);
  EXPECT_EQ(json["from"], "heavyhaul-server");
  EXPECT_TRUE(json["data"].contains("title"));
  // Gives a duplicate time to arrive before the count is checked again.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(listener_->count(), 1u);  // once
}

TEST_F(NotificationRoutesOnLoopback, RefusesBadInputAndPublishesNothing) {
  struct Case {
    const char* what;
    std::string body;
    const char* type;
    int status;
  };
  // The bodies are form-encoded: %2F is a slash, %2B a plus and %23 a hash. The last two are MQTT
  // wildcards, which are not allowed in a topic published to. %FF can never occur in UTF-8. The
  // padded body has 2030 bytes, under the server's 64 KiB limit, so its 413 comes from the route,
  // while the 100 KiB one is stopped by httplib.
  const Case cases[] = {
      {"no recipient", "", kForm, 400},
      {"another field only", "to=%2Ftopics%2Fall", kForm, 400},
      {"an empty recipient", "recipient=", kForm, 400},
      {"two recipients", "recipient=%2Ftopics%2Fall&recipient=%2Ftopics%2Fb", kForm, 400},
      {"not under /topics/", "recipient=all", kForm, 400},
      {"the prefix alone", "recipient=%2Ftopics%2F", kForm, 400},
      {"a topic beside it", "recipient=%2Ftopicsall", kForm, 400},
      {"a plus wildcard", "recipient=%2Ftopics%2F%2B", kForm, 400},
      {"a hash wildcard", "recipient=%2Ftopics%2F%23", kForm, 400},
      {"a newline", "recipient=%2Ftopics%2Fa%0Ab", kForm, 400},
      {"a NUL", "recipient=%2Ftopics%2Fa%00b", kForm, 400},
      {"a DEL", "recipient=%2Ftopics%2Fa%7Fb", kForm, 400},
      {"not UTF-8", "recipient=%2Ftopics%2F%FF", kForm, 400},
      {"a broken escape", "recipient=%2Ftopics%2Fall%2", kForm, 400},
      {"too long a topic", "recipient=%2Ftopics%2F" + std::string(300, 'a'), kForm, 400},
      {"a body over the limit", "recipient=%2Ftopics%2Fall&pad=" + std::string(2000, 'x'), kForm, 413},
      {"a huge body", std::string(100 * 1024, 'x'), kForm, 413},
      {"JSON", R"({"recipient": "/topics/all"})", "application/json", 415},
      {"plain text", "recipient=%2Ftopics%2Fall", "text/plain", 415},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto answer = post(c.body, c.type);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    // Past the server's payload limit httplib answers 413 itself, without a text.
    if (c.body.size() < 64 * 1024) {
      EXPECT_FALSE(answer->body.empty());
    }
  }
  const auto get = client_->Get(server::NotificationRoutes::kPath);
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
  // A good request after them all: only its message arrives.
  ASSERT_EQ(post("recipient=%2Ftopics%2Fall")->status, 200);
  // Anything wrongly accepted above was queued before this good request, so the wait and the extra
  // 300ms leave time for it to show up as a second message.
  ASSERT_TRUE(TopicListener::waitFor([this] { return listener_->count() >= 1; }));
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(listener_->count(), 1u);
  EXPECT_EQ(listener_->messages().front().topic, "/topics/all");
  // Counts on the sending side as well, so the result doesn't rest on the listener alone.
  EXPECT_EQ(publisher_->published(), 1u);
}

// With maxPending at 4, q0 to q3 fill the queue and q4 and q5 are refused. This holds only while
// all six posts fit within the 200ms delay, before the first message leaves and frees a place.
TEST_F(NotificationRoutesOnLoopback, AFullQueueAnswers503AndLosesNothingItAccepted) {
  int accepted = 0, refused = 0;
  for (int i = 0; i < 6; ++i) {
    const auto answer = post("recipient=%2Ftopics%2Fq" + std::to_string(i));
    ASSERT_TRUE(answer);
    if (answer->status == 200) ++accepted;
    if (answer->status == 503) {
      ++refused;
      EXPECT_EQ(answer->get_header_value("Retry-After"), "5");
    }
  }
  EXPECT_EQ(accepted, 4);
  EXPECT_EQ(refused, 2);
  ASSERT_TRUE(TopicListener::waitFor([this] { return listener_->count() == 4; }));
  // Time for a message that was refused but still sent to be noticed.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(listener_->count(), 4u);
  EXPECT_EQ(post("recipient=%2Ftopics%2Fagain")->status, 200);  // room again once sent
}

TEST_F(NotificationRoutesOnLoopback, AStoppedServerPublishesNothingItStillHeld) {
  ASSERT_EQ(post("recipient=%2Ftopics%2Fall")->status, 200);
  ASSERT_EQ(post("recipient=%2Ftopics%2Fall")->status, 200);
  // Two posts for the same topic are held as two messages, not merged. This must be read before
  // the 200ms delay runs out.
  EXPECT_EQ(publisher_->pending(), 2u);
  stopServer();
  std::this_thread::sleep_for(400ms);  // past the delay
  EXPECT_EQ(listener_->count(), 0u);
  EXPECT_EQ(publisher_->published(), 0u);
}

TEST_F(NotificationRoutesOnLoopback, WithTheBrokerDownARequestIs503NotASuccess) {
  broker_.stop();
  // The publisher notices the lost connection only after a while, so the post waits until it has.
  ASSERT_TRUE(TopicListener::waitFor([this] { return !publisher_->connected(); }));
  const auto answer = post("recipient=%2Ftopics%2Fall");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 503);
  // The refused message isn't kept for a later reconnect.
  EXPECT_EQ(publisher_->pending(), 0u);
}

}  // namespace
