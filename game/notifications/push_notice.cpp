/*
 * Fills the notice's texts from a message, shows its object and counts down until it hides it
 * again.
 */
#include "game/notifications/push_notice.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "kits/push/push_client.h"

namespace game {

namespace {

// An empty entry counts as missing. The pointer refers into the message, so it must not outlive
// it.
const std::string* entryOf(const kits::PushMessage& message, const char* key) {
  const auto found = message.data.find(key);
  return found == message.data.end() || found->second.empty() ? nullptr : &found->second;
}

}  // namespace

void PushNotice::Show(const kits::PushMessage& message) {
  const std::string* titleEntry = entryOf(message, "title");
  const std::string* bodyEntry = entryOf(message, "body");
  if (title) title->setText(titleEntry ? *titleEntry : "New message");
  if (body) body->setText(bodyEntry ? *bodyEntry : "from " + message.from);
  // A message arriving while the notice is up restarts the full time.
  remaining_ = showSeconds;
  object().setActive(true);
}

void PushNotice::onFrame() {
  remaining_ -= time().frameTime;
  if (remaining_ <= 0) object().setActive(false);
}

}  // namespace game
