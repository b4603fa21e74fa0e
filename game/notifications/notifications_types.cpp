/*
 * Makes the notification components known to the engine's registry by name, with the fields,
 * read-only values and operation that can be reached through it.
 */
#include "game/notifications/notifications_types.h"

#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "game/notifications/firebase_notification_controller.h"
#include "game/notifications/push_notice.h"

namespace game {

void registerNotificationsTypes(engine::Registry& registry) {
  registry.add<PushNotice>("PushNotice")
      .field("title", &PushNotice::title)
      .field("body", &PushNotice::body)
      .field("showSeconds", &PushNotice::showSeconds)
      .readOnly("remainingSeconds", [](const PushNotice& c) { return c.remainingSeconds(); });
  // The token and the address go through getters as read-only values; push and web are not
  // registered, so they are set from code or found in onCreated.
  registry.add<FirebaseNotificationController>("FirebaseNotificationController")
      .field("messageNotice", &FirebaseNotificationController::messageNotice)
      .readOnly("myDeviceToken", [](const FirebaseNotificationController& c) { return c.deviceToken(); })
      .readOnly("webServer", [](const FirebaseNotificationController& c) { return c.serverAddress(); })
      .operation("OnButtonSendDelayedMessage", &FirebaseNotificationController::OnButtonSendDelayedMessage);
}

}  // namespace game
