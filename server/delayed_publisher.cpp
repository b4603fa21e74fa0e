/*
 * Holds messages in a queue until they are due, then hands them to libmosquitto. Request threads
 * add to the queue through publishLater, the object's own thread takes from it in run, and
 * libmosquitto's network thread reports connection state and acknowledgements through the static
 * callbacks. The mutex covers the queue and the stop flag, while the counters and the connection
 * flag are atomics, readable without it.
 */
#include "server/delayed_publisher.h"

#include <mosquitto.h>

#include <cstdio>
#include <stdexcept>

namespace server {

namespace {

// Library initialisation is process-wide, so it runs once however many publishers are made.
std::once_flag mosquittoReady;

}  // namespace

DelayedPublisher::DelayedPublisher(PublisherSettings settings) : settings_(std::move(settings)) {
  std::call_once(mosquittoReady, [] { mosquitto_lib_init(); });
  // A null id with a clean session lets the library choose a client id. Passing this makes it the
  // self argument of the callbacks.
  client_ = mosquitto_new(nullptr, true, this);
  if (!client_) throw std::runtime_error("cannot make an MQTT client");
  mosquitto_connect_callback_set(client_, &DelayedPublisher::onConnect);
  mosquitto_disconnect_callback_set(client_, &DelayedPublisher::onDisconnect);
  mosquitto_publish_callback_set(client_, &DelayedPublisher::onPublish);
  // Reconnection waits start at 1 second and grow exponentially up to 30.
  mosquitto_reconnect_delay_set(client_, 1, 30, true);
  // connect_async with the network loop started: a broker that is down now
  // is reached later by the loop's own reconnection.
  mosquitto_connect_async(client_, settings_.brokerHost.c_str(), settings_.brokerPort, 30);
  mosquitto_loop_start(client_);
  // Started last, because run uses the client.
  thread_ = std::thread([this] { run(); });
}

DelayedPublisher::~DelayedPublisher() {
  // The worker is joined before the client is destroyed, since publish may still be using it.
  stop();
  mosquitto_disconnect(client_);
  mosquitto_loop_stop(client_, true);
  mosquitto_destroy(client_);
}

DelayedPublisher::Accepted DelayedPublisher::publishLater(std::string topic, std::string payload) {
  if (!connected()) return Accepted::noBroker;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= settings_.maxPending) return Accepted::full;
    // The due time is taken under the lock, so entries are appended in time order and run need
    // look only at the front.
    queue_.push_back(
        {std::chrono::steady_clock::now() + settings_.delay, std::move(topic), std::move(payload)});
  }
  wake_.notify_one();
  return Accepted::queued;
}

// May be called again: the second call finds nothing to join. Later publishLater calls are
// refused, as full if the broker is connected.
void DelayedPublisher::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::size_t DelayedPublisher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void DelayedPublisher::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (queue_.empty()) {
      // A wake-up proves nothing by itself, so both waits go back to the loop's top, where the
      // stop flag, queue and due time are checked again.
      wake_.wait(lock);
      continue;
    }
    const auto at = queue_.front().at;
    if (std::chrono::steady_clock::now() < at) {
      wake_.wait_until(lock, at);
      continue;
    }
    Due message = std::move(queue_.front());
    queue_.pop_front();
    // Released while publishing so that publishLater and pending need not wait for the library.
    // The message has already left the queue, so pending no longer counts it.
    lock.unlock();
    publish(message);
    lock.lock();
  }
}

void DelayedPublisher::publish(const Due& message) {
  const int result = mosquitto_publish(client_, nullptr, message.topic.c_str(),
                                       static_cast<int>(message.payload.size()), message.payload.data(),
                                       /*qos=*/1, /*retain=*/false);
  if (result == MOSQ_ERR_SUCCESS) {
    // Counts messages the library accepted; the broker's confirmation arrives later in onPublish.
    published_.fetch_add(1, std::memory_order_acq_rel);
    return;
  }
  failed_.fetch_add(1, std::memory_order_acq_rel);
  std::fprintf(stderr, "heavyhaul-server: could not publish to %s: %s\n", message.topic.c_str(),
               mosquitto_strerror(result));
}

void DelayedPublisher::onConnect(mosquitto*, void* self, int result) {
  // A result other than 0 means the broker refused the session, so the publisher stays
  // unconnected.
  static_cast<DelayedPublisher*>(self)->connected_.store(result == 0, std::memory_order_release);
}

void DelayedPublisher::onDisconnect(mosquitto*, void* self, int) {
  static_cast<DelayedPublisher*>(self)->connected_.store(false, std::memory_order_release);
}

void DelayedPublisher::onPublish(mosquitto*, void* self, int) {
  static_cast<DelayedPublisher*>(self)->acknowledged_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace server
