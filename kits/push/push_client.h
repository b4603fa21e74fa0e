#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/application.h"

namespace engine {
class Log;
}

namespace kits {

// A message that came in on a subscribed topic: who sent it and its data
// entries (both strings).
struct PushMessage {
  std::string topic;
  std::string from;
  std::map<std::string, std::string> data;
};

struct PushSettings {
  std::string brokerHost = "127.0.0.1";
  int brokerPort = 1883;
  int keepAliveSeconds = 30;
  float firstRetrySeconds = 1;  // the wait after a failed connection, doubled each time
  float longestRetrySeconds = 30;
};

class PushConnection;
struct PushEvent;

// Push messages over an MQTT broker. The client connects, reconnects with
// back-off and receives on its own thread; what it hears reaches the game
// only in the frame loop, after the late per-frame callbacks, where the
// handlers run. A broker that is down never stalls a frame: the first
// failure writes one log line, the retries after it are quiet.
//
// This install's registration token is 32 hex digits, made once and kept
// in the file `push_token` of the data folder (not in the preference store,
// so a new game keeps it); it is the MQTT client id, and the token handler
// hears it after every connection to the broker.
class PushClient : public engine::FrameSystem {
 public:
  PushClient(engine::Log& log, const std::filesystem::path& dataDir, PushSettings settings = {});
  ~PushClient() override;
  PushClient(const PushClient&) = delete;
  PushClient& operator=(const PushClient&) = delete;

  // A handler set while connected hears the token at the next delivery, so
  // one set after the connection came up does not miss it.
  void setTokenHandler(std::function<void(const std::string& token)> handler);
  void setMessageHandler(std::function<void(const PushMessage&)> handler) { onMessage_ = std::move(handler); }
  // Subscribes to `topic` now if connected and again on every connection.
  void subscribe(std::string_view topic);

  const std::string& token() const { return token_; }
  bool connected() const;

  // Raises what came in since the last frame.
  void afterLateFrame(engine::Scene&) override { deliver(); }
  void deliver();

  // The message text a sender publishes: {"from": ..., "data": {...}}.
  static std::string encode(const PushMessage& message);

 private:
  engine::Log& log_;
  std::string token_;
  std::function<void(const std::string&)> onToken_;
  bool tokenOwed_ = false;  // to a handler set while connected
  std::function<void(const PushMessage&)> onMessage_;
  std::unique_ptr<PushConnection> connection_;
  std::vector<PushEvent> taken_;  // the events raised in a frame, kept for their storage
};

// This install's token in `dataDir`, made and stored when there is none (or
// the stored one is not 32 hex digits). Empty when it cannot be stored.
std::string installToken(const std::filesystem::path& dataDir, std::string& problem);

}  // namespace kits
