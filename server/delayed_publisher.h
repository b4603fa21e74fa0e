#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct mosquitto;

namespace server {

struct PublisherSettings {
  std::string brokerHost = "127.0.0.1";
  int brokerPort = 1883;
  std::chrono::milliseconds delay{5000};  // from the request to the publish
  std::size_t maxPending = 1000;          // delayed messages waiting at once
};

// Publishes messages to MQTT topics after a fixed delay, on its own thread,
// over one broker connection that libmosquitto keeps up (reconnecting on its
// own). Each accepted message is published once, at QoS 1. Stopping drops
// the messages still waiting: none is published after stop() returns, and
// none is published in part.
class DelayedPublisher {
 public:
  enum class Accepted { queued, full, noBroker };

  explicit DelayedPublisher(PublisherSettings settings);
  ~DelayedPublisher();
  DelayedPublisher(const DelayedPublisher&) = delete;
  DelayedPublisher& operator=(const DelayedPublisher&) = delete;

  // Queues `payload` for `topic`, due after the delay. Refused when the
  // queue is full or no broker session is up (the message could not go).
  Accepted publishLater(std::string topic, std::string payload);
  void stop();

  bool connected() const { return connected_.load(std::memory_order_acquire); }
  std::size_t pending() const;
  std::uint64_t published() const { return published_.load(std::memory_order_acquire); }
  std::uint64_t failed() const { return failed_.load(std::memory_order_acquire); }
  // Messages the broker has acknowledged (QoS 1).
  std::uint64_t acknowledged() const { return acknowledged_.load(std::memory_order_acquire); }
  const PublisherSettings& settings() const { return settings_; }

 private:
  struct Due {
    std::chrono::steady_clock::time_point at;
    std::string topic;
    std::string payload;
  };

  void run();
  void publish(const Due& message);
  static void onConnect(mosquitto*, void* self, int result);
  static void onDisconnect(mosquitto*, void* self, int reason);
  static void onPublish(mosquitto*, void* self, int messageId);

  PublisherSettings settings_;
  mosquitto* client_ = nullptr;
  mutable std::mutex mutex_;  // guards the queue and stopping_
  std::condition_variable wake_;
  std::deque<Due> queue_;  // in due order: every message waits the same delay
  bool stopping_ = false;
  std::atomic<bool> connected_{false};
  std::atomic<std::uint64_t> published_{0};
  std::atomic<std::uint64_t> failed_{0};
  std::atomic<std::uint64_t> acknowledged_{0};
  std::thread thread_;
};

}  // namespace server
