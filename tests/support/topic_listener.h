/*
 * The constructor connects and starts mosquitto's network thread, which runs the callbacks: a
 * connection leads to the subscription, its acknowledgement sets a flag, and each message is
 * appended to a list under a mutex. The test's own thread polls that flag and list. Call
 * waitSubscribed() before publishing, as a message sent earlier can be missed.
 */
#pragma once

// A plain MQTT subscriber for tests: counts and keeps what arrives on a
// topic filter of a loopback broker.

#include <mosquitto.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TopicListener {
 public:
  TopicListener(int port, std::string filter) : filter_(std::move(filter)) {
    mosquitto_lib_init();
    client_ = mosquitto_new(nullptr, true, this);
    mosquitto_connect_callback_set(client_, [](mosquitto* m, void* self, int) {
      // Subscribing on connect, not once in the constructor, renews the subscription after a
      // reconnect, which a clean session would otherwise lose.
      mosquitto_subscribe(m, nullptr, static_cast<TopicListener*>(self)->filter_.c_str(), 1);
    });
    mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
      static_cast<TopicListener*>(self)->subscribed_ = true;
    });
    mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
      auto& listener = *static_cast<TopicListener*>(self);
      std::lock_guard lock(listener.mutex_);
      // Copied by length, since the payload has no terminator and mosquitto frees the message
      // after the callback.
      listener.messages_.push_back({m->topic, std::string(static_cast<const char*>(m->payload),
                                                          static_cast<std::size_t>(m->payloadlen))});
    });
    mosquitto_connect(client_, "127.0.0.1", port, 30);
    mosquitto_loop_start(client_);
  }
  ~TopicListener() {
    mosquitto_disconnect(client_);
    // Ends the network thread before the client and the members its callbacks use are destroyed.
    mosquitto_loop_stop(client_, true);
    mosquitto_destroy(client_);
  }
  TopicListener(const TopicListener&) = delete;
  TopicListener& operator=(const TopicListener&) = delete;

  struct Message {
    std::string topic;
    std::string payload;
  };

  bool waitSubscribed() {
    return waitFor([this] { return subscribed_.load(); });
  }
  std::vector<Message> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
  }
  // Waits up to `seconds` for `condition`.
  template <class Condition>
  static bool waitFor(Condition condition, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A last look, so a condition met during the final sleep still counts; with `seconds` 0 it is
    // tested exactly once.
    return condition();
  }

 private:
  std::string filter_;
  mosquitto* client_ = nullptr;
  std::atomic<bool> subscribed_{false};
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
};

}  // namespace testsupport
