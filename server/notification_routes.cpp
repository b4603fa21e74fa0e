/*
 * Accepts a form naming a recipient topic and queues a fixed test notification for it. The handler
 * checks content type, body size, form syntax and recipient before anything reaches the publisher,
 * then turns the publisher's verdict into a status. The 200 answer means queued: the message goes
 * out later, so a failure at that point is not reported to the requester. The handler captures
 * this, so the NotificationRoutes object must outlive its use by the server.
 */
#include "server/notification_routes.h"

#include <httplib.h>
#include <mosquitto.h>

#include "kits/push/push_client.h"
#include "server/form_fields.h"

namespace server {

namespace {

void answer(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(text + "\n", "text/plain");
}

}  // namespace

// Gives the reason a recipient is refused, or an empty string if it is acceptable. The length
// check comes early, which also bounds the size later cast to int.
std::string recipientProblem(const std::string& recipient) {
  const std::string_view prefix = NotificationRoutes::kTopicPrefix;
  if (recipient.empty()) return "the recipient is empty";
  if (recipient.size() > NotificationRoutes::kMaxTopicBytes) return "the recipient is too long";
  // The prefix by itself is refused too: at least one byte must follow it.
  if (recipient.compare(0, prefix.size(), prefix) != 0 || recipient.size() == prefix.size())
    return "the recipient is not a topic under /topics/";
  for (const char c : recipient) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test below as
    // control characters. Refusing byte 0 matters as well, since the publisher passes the topic as
    // a C string, which would end there.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "the recipient holds a control character";
    // MQTT allows these characters in subscriptions but not in the topic of a publish.
    if (c == '+' || c == '#') return "the recipient holds an MQTT wildcard";
  }
  if (mosquitto_validate_utf8(recipient.c_str(), static_cast<int>(recipient.size())) != MOSQ_ERR_SUCCESS)
    return "the recipient is not UTF-8";
  return {};
}

// The text is the same for every recipient; the topic travels separately, as publishLater's first
// argument.
std::string NotificationRoutes::messageText() const {
  return kits::PushClient::encode(
      {.topic = {},
       .from = senderId_,
       .data = {{"title", "Heavy Haul"}, {"body", "Your test notification has arrived."}}});
}

void NotificationRoutes::addTo(httplib::Server& server) {
  server.Post(kPath, [this](const httplib::Request& request, httplib::Response& response) {
    if (!isFormContentType(request.get_header_value("Content-Type")))
      return answer(response, 415, "expected a form (application/x-www-form-urlencoded)");
    if (request.body.size() > kMaxBodyBytes) return answer(response, 413, "the form is too long");
    std::vector<std::pair<std::string, std::string>> fields;
    if (!parseFormFields(request.body, fields)) return answer(response, 400, "malformed form");
    const std::string* recipient = nullptr;
    // Bound by reference because recipient keeps a pointer into fields; a copy would be gone after
    // each pass. Fields with other names are ignored.
    for (const auto& [name, value] : fields) {
      if (name != "recipient") continue;
      if (recipient) return answer(response, 400, "more than one recipient");
      recipient = &value;
    }
    if (!recipient) return answer(response, 400, "no recipient");
    if (const std::string problem = recipientProblem(*recipient); !problem.empty())
      return answer(response, 400, problem);
    switch (publisher_.publishLater(*recipient, messageText())) {
      case DelayedPublisher::Accepted::queued:
        break;
      case DelayedPublisher::Accepted::full:
        // Both refusals may pass with time, so the client is told to try again after 5 seconds.
        response.set_header("Retry-After", "5");
        return answer(response, 503, "too many notifications waiting");
      case DelayedPublisher::Accepted::noBroker:
        response.set_header("Retry-After", "5");
        return answer(response, 503, "the push broker is not reachable");
    }
    // Reached only when the message was queued. A delay of 5000 ms becomes 5.0 in the text.
    const auto seconds = std::chrono::duration<double>(publisher_.settings().delay).count();
    char text[64];
    std::snprintf(text, sizeof text, "Notification queued; it is sent in %.1f s", seconds);
    answer(response, 200, text);
  });
  const auto notAllowed = [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Allow", "POST");
    answer(response, 405, "only POST");
  };
  server.Get(kPath, notAllowed);
  server.Put(kPath, notAllowed);
  server.Delete(kPath, notAllowed);
  server.Patch(kPath, notAllowed);
}

}  // namespace server
