#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kits/push/push_client.h"

struct mosquitto;
struct mosquitto_message;

namespace kits {

// What the client's thread learned, for the main thread.
struct PushEvent {
  enum Kind { tokenReceived, messageReceived, logLine } kind = logLine;
  PushMessage message;  // for a message
  std::string text;     // the log line
  bool isError = false;
};

// The client's thread and what it hands over. Everything the thread learns
// is queued as an event under the mutex; the main thread takes the queue.
class PushConnection {
 public:
  using Event = PushEvent;

  PushConnection(const PushSettings& settings, const std::string& clientId);
  ~PushConnection();
  PushConnection(const PushConnection&) = delete;
  PushConnection& operator=(const PushConnection&) = delete;

  void subscribe(std::string topic);
  // Moves the queued events into `into` (cleared first).
  void takeEvents(std::vector<Event>& into);
  bool connected() const { return connected_.load(std::memory_order_acquire); }
  // Whether anything is queued, without the lock.
  bool hasEvents() const { return pending_.load(std::memory_order_acquire); }

 private:
  void run();
  bool connect();
  void subscribeWanted();
  void waitBeforeRetry(float seconds);
  void post(Event event);
  void received(const mosquitto_message& message);
  static void onConnect(mosquitto*, void* self, int result);
  static void onMessage(mosquitto*, void* self, const mosquitto_message* message);

  PushSettings settings_;
  std::string clientId_;
  mosquitto* client_ = nullptr;

  std::mutex mutex_;  // guards everything below it
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<std::string> topics_;
  std::size_t subscribedCount_ = 0;  // of topics_, on this connection
  std::vector<Event> events_;

  std::atomic<bool> connected_{false};
  std::atomic<bool> pending_{false};
  bool failureReported_ = false;  // thread only: since the last connection
  std::thread thread_;
};

}  // namespace kits
