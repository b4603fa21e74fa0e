/*
 * Runs a push client against an MQTT broker on the loopback address and checks its token,
 * decoding, log lines and reconnecting. Messages go out over a separate short-lived connection,
 * and the client's handlers run when the test calls deliver(), so the helpers poll it up to a
 * limit. The tests cannot see directly when a subscription takes hold, so they send probes until
 * one arrives before publishing what counts. The fixture gives each test its own folder, log and
 * port, and leaves starting the broker to the test.
 */
#include "kits/push/push_client.h"

#include <gtest/gtest.h>
#include <mosquitto.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/temporary_folder.h"
#include "tests/support/loopback_broker.h"

namespace {

using namespace std::chrono_literals;
using kits::PushClient;
using kits::PushMessage;
using kits::PushSettings;
using testsupport::LoopbackBroker;

// Raises the client's events, as the frame loop does, until `done` or 15 s.
bool deliverUntil(PushClient& client, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < until) {
    client.deliver();
    // Asked after deliver(), so the condition sees the events just raised.
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

// Publishes as the notification server does.
void publish(int port, const std::string& topic, const std::string& payload) {
  // With no id given, the library makes one up, which it allows only for a clean session.
  mosquitto* sender = mosquitto_new(nullptr, true, nullptr);
  ASSERT_NE(sender, nullptr);
  ASSERT_EQ(mosquitto_connect(sender, "127.0.0.1", port, 10), MOSQ_ERR_SUCCESS);
  int id = 0;
  // Quality of service 1 has the broker acknowledge the message. It is not retained, so a client
  // that subscribes later does not get it.
  ASSERT_EQ(mosquitto_publish(sender, &id, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1,
                              false),
            MOSQ_ERR_SUCCESS);
  // Nothing else drives this connection: the handshake, the message and its acknowledgement move
  // only inside these calls, so disconnecting straight away could lose the message.
  for (int i = 0; i < 20; ++i) mosquitto_loop(sender, 10, 1);  // until the broker has it
  mosquitto_disconnect(sender);
  mosquitto_destroy(sender);
}

// Publishes probes until the client hears one: it is then subscribed.
// `heard` counts what the client's handler received; probes are taken off it.
bool untilSubscribed(PushClient& client, int port, std::vector<PushMessage>& heard) {
  // The broker discards an unretained message nobody is subscribed to, so one probe could vanish;
  // a new one goes out after each 100 ms of silence.
  for (int attempt = 0; attempt < 100; ++attempt) {
    publish(port, "/topics/all", R"({"from":"probe"})");
    const auto until = std::chrono::steady_clock::now() + 100ms;
    while (std::chrono::steady_clock::now() < until) {
      client.deliver();
      if (!heard.empty()) {
        std::this_thread::sleep_for(100ms);  // later probes still on their way
        client.deliver();
        // Tests count messages from an empty list, so late probes must not remain in it.
        std::erase_if(heard, [](const PushMessage& m) { return m.from == "probe"; });
        return true;
      }
      std::this_thread::sleep_for(5ms);
    }
  }
  return false;
}

// Counts over the whole log, so callers compare with the total since the test began.
int countLines(const engine::Log& log, const std::string& part) {
  int count = 0;
  for (const auto& line : log.lines())
    if (line.text.find(part) != std::string::npos) ++count;
  return count;
}

class PushClientTest : public ::testing::Test {
 protected:
  // The library must be initialised before any other call to it. Skipping here keeps the test body
  // from running.
  void SetUp() override {
    mosquitto_lib_init();
    if (LoopbackBroker::program().empty())
      GTEST_SKIP() << "no mosquitto broker installed (scripts/setup installs it)";
  }
  // Short retry waits let several attempts fit into the half second a test sleeps.
  PushSettings settings() const {
    return {.brokerHost = "127.0.0.1",
            .brokerPort = port,
            .firstRetrySeconds = 0.05f,
            .longestRetrySeconds = 0.2f};
  }
  engine::TemporaryFolder folder;
  engine::Log log;
  // Members are built in the order declared, so the folder and port must stand before the broker
  // that takes them.
  int port = testsupport::freeLoopbackPort();
  LoopbackBroker broker{folder.path() / "broker", port};
};

TEST(PushToken, IsMadeOnceKeptInTheDataFolderAndRemadeWhenDamaged) {
  engine::TemporaryFolder data;
  std::string problem;
  const std::string first = kits::installToken(data.path(), problem);
  ASSERT_EQ(first.size(), 32u) << problem;
  EXPECT_EQ(kits::installToken(data.path(), problem), first);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // token is asked for again.
  std::ofstream(data.path() / "push_token", std::ios::trunc) << "not a token";
  const std::string remade = kits::installToken(data.path(), problem);
  EXPECT_EQ(remade.size(), 32u);
  EXPECT_NE(remade, first);

  // A file stands where the data folder should be, so no token can be stored: the result is empty
  // and the reason is in the problem text.
  std::ofstream(data.path() / "a file") << "x";
  EXPECT_EQ(kits::installToken(data.path() / "a file", problem), "");
  EXPECT_FALSE(problem.empty());
}

TEST_F(PushClientTest, HearsItsTokenAndTheTopicsMessagesOnlyWhenTheFrameRaisesThem) {
  ASSERT_TRUE(broker.start());
  PushClient client(log, folder.path() / "data", settings());
  std::vector<std::string> tokens;
  std::vector<PushMessage> messages;
  client.setTokenHandler([&](const std::string& token) { tokens.push_back(token); });
  client.setMessageHandler([&](const PushMessage& m) { messages.push_back(m); });
  client.subscribe("/topics/all");
  ASSERT_TRUE(untilSubscribed(client, port, messages));
  publish(port, "/topics/all", R"({"from":"heavyhaul-server","data":{"title":"Hello","count":"2"}})");
  publish(port, "/topics/all", R"({"from":"heavyhaul-server"})");
  publish(port, "/topics/other", R"({"from":"nobody"})");
  // Time for the messages to reach the client while deliver() is not called; the handler must stay
  // silent until then.
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(messages.empty()) << "raised outside the frame";
  ASSERT_TRUE(deliverUntil(client, [&] { return messages.size() >= 2; }));
  // Once a connection: a loaded machine may see the connection dropped and
  // made again, which announces the same token again.
  ASSERT_FALSE(tokens.empty());
  for (const std::string& token : tokens) EXPECT_EQ(token, client.token());
  EXPECT_EQ(messages[0].from, "heavyhaul-server");
  EXPECT_EQ(messages[0].topic, "/topics/all");
  EXPECT_EQ(messages[0].data, (std::map<std::string, std::string>{{"count", "2"}, {"title", "Hello"}}));
  EXPECT_TRUE(messages[1].data.empty());
  // The message on the other topic was sent last, so it gets a little longer to arrive before the
  // count is checked again.
  std::this_thread::sleep_for(100ms);
  client.deliver();
  EXPECT_EQ(messages.size(), 2u) << "a topic it did not subscribe to";
}

TEST_F(PushClientTest, DropsWhatIsNotAPushMessageWithALine) {
  ASSERT_TRUE(broker.start());
  PushClient client(log, folder.path() / "data", settings());
  std::vector<PushMessage> heard;
  client.setMessageHandler([&](const PushMessage& m) { heard.push_back(m); });
  client.subscribe("/topics/all");
  ASSERT_TRUE(untilSubscribed(client, port, heard));
  // Not JSON, JSON that is not an object, data that is not an object, and an empty payload. Each
  // must cost exactly one line, and probes add none, so the total is 4.
  for (const char* payload : {"not json", "[1,2]", R"({"from":"x","data":[1]})", ""})
    publish(port, "/topics/all", payload);
  ASSERT_TRUE(deliverUntil(client, [&] { return countLines(log, "push: dropped a message") == 4; }));
  EXPECT_TRUE(heard.empty());
}

TEST_F(PushClientTest, ABrokerDownAtStartIsOneLineThenTheClientConnectsWhenItComesUp) {
  PushClient client(log, folder.path() / "data", settings());
  int tokens = 0;
  client.setTokenHandler([&](const std::string&) { ++tokens; });
  // Subscribing before any connection exists is allowed: the client remembers the topic and asks
  // for it once connected.
  client.subscribe("/topics/all");
  ASSERT_TRUE(deliverUntil(client, [&] { return countLines(log, "cannot reach the broker") == 1; }));
  std::this_thread::sleep_for(500ms);  // several retries
  client.deliver();
  // Further failed attempts add no line, so a long outage does not fill the log.
  EXPECT_EQ(countLines(log, "cannot reach the broker"), 1);
  EXPECT_EQ(tokens, 0);

  ASSERT_TRUE(broker.start());
  ASSERT_TRUE(deliverUntil(client, [&] { return tokens == 1; }));
  std::vector<PushMessage> messages;
  client.setMessageHandler([&](const PushMessage& m) { messages.push_back(m); });
  EXPECT_TRUE(untilSubscribed(client, port, messages));
}

TEST_F(PushClientTest, AfterTheBrokerRestartsItHearsTheTokenAgainAndIsSubscribedAgain) {
  ASSERT_TRUE(broker.start());
  PushClient client(log, folder.path() / "data", settings());
  int tokens = 0;
  std::vector<PushMessage> messages;
  client.setTokenHandler([&](const std::string&) { ++tokens; });
  client.setMessageHandler([&](const PushMessage& m) { messages.push_back(m); });
  client.subscribe("/topics/all");
  ASSERT_TRUE(deliverUntil(client, [&] { return tokens == 1; }));
  broker.stop();
  // Waiting for this line makes sure the client has noticed the loss before the broker returns on
  // the same port.
  ASSERT_TRUE(deliverUntil(client, [&] { return countLines(log, "lost the broker") == 1; }));
  ASSERT_TRUE(broker.start());
  ASSERT_TRUE(deliverUntil(client, [&] { return tokens == 2; }));
  // The test subscribed only once, so a probe heard now shows that the client renewed the
  // subscription itself.
  EXPECT_TRUE(untilSubscribed(client, port, messages));
}

TEST(PushMessageText, EncodesWhatTheClientDecodes) {
  const PushMessage message{"", "server", {{"a", "1"}, {"b", "two words"}}};
  // Keys come out sorted, so data stands before from. The topic is not part of the text: a
  // received message takes it from where it was published.
  EXPECT_EQ(PushClient::encode(message), R"({"data":{"a":"1","b":"two words"},"from":"server"})");
}

}  // namespace
