#include "kits/push/push_connection.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/json_text.h"

namespace kits {

namespace {

std::once_flag libraryReady;

// Larger messages are dropped: a push message carries a few short entries.
constexpr int kMaxPayload = 64 * 1024;

std::string brokerName(const PushSettings& s) { return s.brokerHost + ":" + std::to_string(s.brokerPort); }

}  // namespace

PushConnection::PushConnection(const PushSettings& settings, const std::string& clientId)
    : settings_(settings), clientId_(clientId) {
  std::call_once(libraryReady, [] { mosquitto_lib_init(); });
  client_ = mosquitto_new(clientId_.c_str(), true, this);
  if (client_) {
    mosquitto_connect_callback_set(client_, &PushConnection::onConnect);
    mosquitto_message_callback_set(client_, &PushConnection::onMessage);
  }
  thread_ = std::thread([this] { run(); });
}

PushConnection::~PushConnection() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  if (client_) mosquitto_destroy(client_);
}

void PushConnection::subscribe(std::string topic) {
  std::lock_guard lock(mutex_);
  if (std::find(topics_.begin(), topics_.end(), topic) == topics_.end()) topics_.push_back(std::move(topic));
}

void PushConnection::takeEvents(std::vector<Event>& into) {
  into.clear();
  std::lock_guard lock(mutex_);
  into.swap(events_);
  pending_.store(false, std::memory_order_release);
}

void PushConnection::run() {
  if (!client_) {
    post({Event::logLine, {}, "push: the MQTT client could not be made", true});
    return;
  }
  float retry = settings_.firstRetrySeconds;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    if (!connect()) {
      waitBeforeRetry(retry);
      retry = std::min(retry * 2, settings_.longestRetrySeconds);
      continue;
    }
    retry = settings_.firstRetrySeconds;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
      }
      subscribeWanted();
      if (mosquitto_loop(client_, 100, 1) != MOSQ_ERR_SUCCESS) break;
    }
    const bool wasConnected = connected_.exchange(false, std::memory_order_acq_rel);
    std::lock_guard lock(mutex_);
    if (stopping_) break;
    if (wasConnected && !failureReported_) {
      events_.push_back({Event::logLine,
                         {},
                         "push: lost the broker at " + brokerName(settings_) + "; reconnecting",
                         false});
      pending_.store(true, std::memory_order_release);
      failureReported_ = true;
    }
  }
  mosquitto_disconnect(client_);
}

bool PushConnection::connect() {
  const int result = mosquitto_connect(client_, settings_.brokerHost.c_str(), settings_.brokerPort,
                                       std::max(5, settings_.keepAliveSeconds));
  if (result == MOSQ_ERR_SUCCESS) return true;
  if (!failureReported_) {
    const std::string why = result == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(result);
    post({Event::logLine,
          {},
          "push: cannot reach the broker at " + brokerName(settings_) + " (" + why + "); retrying quietly",
          false});
    failureReported_ = true;
  }
  return false;
}

void PushConnection::subscribeWanted() {
  if (!connected()) return;
  // The new topics are taken under the lock and subscribed outside it: the
  // client takes its own locks inside, and holds them around the callbacks
  // that take this one.
  std::vector<std::string> fresh;
  {
    std::lock_guard lock(mutex_);
    if (subscribedCount_ >= topics_.size()) return;
    fresh.assign(topics_.begin() + static_cast<std::ptrdiff_t>(subscribedCount_), topics_.end());
    subscribedCount_ = topics_.size();
  }
  for (const std::string& topic : fresh) mosquitto_subscribe(client_, nullptr, topic.c_str(), 1);
}

void PushConnection::waitBeforeRetry(float seconds) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, std::chrono::duration<float>(seconds), [&] { return stopping_; });
}

void PushConnection::post(Event event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
  pending_.store(true, std::memory_order_release);
}

void PushConnection::onConnect(mosquitto*, void* self, int result) {
  auto& connection = *static_cast<PushConnection*>(self);
  if (result != 0) {
    if (!connection.failureReported_) {
      connection.post(
          {Event::logLine,
           {},
           std::string("push: the broker refused the connection: ") + mosquitto_connack_string(result),
           true});
      connection.failureReported_ = true;
    }
    return;
  }
  {
    std::lock_guard lock(connection.mutex_);
    connection.subscribedCount_ = 0;  // a new session: every topic again
  }
  connection.failureReported_ = false;
  connection.connected_.store(true, std::memory_order_release);
  connection.post({Event::tokenReceived, {}, {}, false});
}

void PushConnection::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
  if (message) static_cast<PushConnection*>(self)->received(*message);
}

void PushConnection::received(const mosquitto_message& message) {
  const std::string topic = message.topic ? message.topic : "";
  const auto dropped = [&](const std::string& why) {
    post({Event::logLine, {}, "push: dropped a message on " + topic + ": " + why, false});
  };
  if (message.payloadlen > kMaxPayload)
    return dropped("larger than " + std::to_string(kMaxPayload) + " bytes");
  const std::string_view text(static_cast<const char*>(message.payload),
                              static_cast<std::size_t>(std::max(0, message.payloadlen)));
  nlohmann::json body;
  try {
    body = engine::parseJsonText(text);
  } catch (const engine::DecodeError& e) {
    return dropped("not JSON (" + e.expected + ")");
  }
  if (!body.is_object()) return dropped("not a JSON object");
  Event event{Event::messageReceived, {}, {}, false};
  event.message.topic = topic;
  if (const auto from = body.find("from"); from != body.end() && from->is_string())
    event.message.from = from->get<std::string>();
  if (const auto data = body.find("data"); data != body.end()) {
    if (!data->is_object()) return dropped("its data is not an object");
    for (const auto& [key, value] : data->items())
      event.message.data[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  post(std::move(event));
}

}  // namespace kits
