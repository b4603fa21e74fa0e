#include "game/notifications/notifications_types.h"

#include "engine/core/reflection.h"
#include "game/notifications/firebase_notification_controller.h"

namespace game {

void registerNotificationsTypes(engine::Registry& registry) {
  registry.add<FirebaseNotificationController>("FirebaseNotificationController")
      .readOnly("myDeviceToken", [](const FirebaseNotificationController& c) { return c.deviceToken(); })
      .readOnly("webServer", [](const FirebaseNotificationController& c) { return c.serverAddress(); })
      .operation("OnButtonSendDelayedMessage", &FirebaseNotificationController::OnButtonSendDelayedMessage);
}

}  // namespace game
