#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class WebClient;
class WebRequest;
}  // namespace engine

namespace kits {
class PushClient;
struct PushMessage;
}  // namespace kits

namespace game {

class PushNotice;

// Registers this install for push messages, subscribes it to the broadcast
// topic on every token, logs what arrives, and asks the game's notification
// server to send a delayed test message. Switches full-screen mode off when
// it starts. The push client and the web client are the application's frame
// systems; the server's address is the game's `webServer` setting.
class FirebaseNotificationController : public engine::Component {
 public:
  static constexpr const char* kTopic = "/topics/all";
  static constexpr const char* kDelayedMessagePath =
      "/PushNotificationsTutorial/SendNotificationWithDelay.php";

  void OnTokenReceived(kits::PushClient& sender, const std::string& token);
  void OnMessageReceived(kits::PushClient& sender, const kits::PushMessage& e);
  void OnButtonSendDelayedMessage();

  const std::string& deviceToken() const { return myDeviceToken; }
  const std::string& serverAddress() const { return webServer; }

  // Set before the first frame to use other clients than the application's (tests).
  kits::PushClient* push = nullptr;
  engine::WebClient* web = nullptr;
  std::string webServer;  // fixed when the component is created: the game's setting
  // Shows each message on the HUD beside its log line; optional.
  PushNotice* messageNotice = nullptr;

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onDestroyed() override;

 private:
  engine::Sequence sendDelayedMessage();

  std::string myDeviceToken;
};

}  // namespace game
