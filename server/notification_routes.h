#pragma once

#include <cstddef>
#include <string>

#include "server/delayed_publisher.h"

namespace httplib {
class Server;
}

namespace server {

// The notification server's route:
//   POST /PushNotificationsTutorial/SendNotificationWithDelay.php
// with a URL-encoded form holding one field "recipient", a topic under
// "/topics/". It answers at once with a short text and publishes one push
// message to that topic after the publisher's delay. Refusals, each with a
// short text and nothing published: a wrong content type 415, a body over
// `maxBodyBytes` 413, a malformed form or a missing, repeated, empty or
// malformed recipient 400, any method but POST 405, a full queue or no
// broker 503. `publisher` must outlive the server.
class NotificationRoutes {
 public:
  static constexpr const char* kPath = "/PushNotificationsTutorial/SendNotificationWithDelay.php";
  static constexpr const char* kTopicPrefix = "/topics/";
  static constexpr std::size_t kMaxBodyBytes = 1024;
  static constexpr std::size_t kMaxTopicBytes = 200;

  explicit NotificationRoutes(DelayedPublisher& publisher, std::string senderId = "heavyhaul-server")
      : publisher_(publisher), senderId_(std::move(senderId)) {}
  void addTo(httplib::Server& server);

  // The message published for each request, in the push kit's format.
  std::string messageText() const;

 private:
  DelayedPublisher& publisher_;
  std::string senderId_;
};

// Why `recipient` is no topic to publish to, or empty when it is one: a
// topic under "/topics/", at most kMaxTopicBytes of UTF-8 without MQTT
// wildcards (+ #) or control characters.
std::string recipientProblem(const std::string& recipient);

}  // namespace server
