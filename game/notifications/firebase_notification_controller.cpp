/*
 * Connects the application's push client to the log and the on-screen notice, and posts a request
 * for a delayed message when asked. Creation finds the clients and the server address, the first
 * frame installs the push handlers, and destruction removes them, so the handlers live no longer
 * than the component they capture. The request runs as a sequence that is suspended until the
 * answer is in, then logs the outcome.
 */
#include "game/notifications/firebase_notification_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/runtime/application.h"
#include "engine/web/web_client.h"
#include "game/notifications/push_notice.h"
#include "kits/push/push_client.h"

namespace game {

namespace {

engine::Log* logOf(const engine::Component& c) { return c.scene().context().log; }

}  // namespace

void FirebaseNotificationController::onCreated() {
  if (engine::Application* app = scene().context().app) {
    // Values set beforehand are kept: only an empty address or a null client is filled in from the
    // application.
    if (webServer.empty()) webServer = app->settings().servers.webServer;
    if (!push) push = app->findFrameSystem<kits::PushClient>();
    if (!web) web = app->findFrameSystem<engine::WebClient>();
  }
}

void FirebaseNotificationController::onFirstFrame() {
  if (push) {
    push->setTokenHandler([this](const std::string& token) { OnTokenReceived(*push, token); });
    push->setMessageHandler([this](const kits::PushMessage& message) { OnMessageReceived(*push, message); });
  }
  if (engine::Application* app = scene().context().app) app->platform().setFullScreen(false);
}

void FirebaseNotificationController::onDestroyed() {
  // The handlers point at this component; the client outlives the scene.
  if (push) {
    push->setTokenHandler(nullptr);
    push->setMessageHandler(nullptr);
  }
}

void FirebaseNotificationController::OnTokenReceived(kits::PushClient& sender, const std::string& token) {
  myDeviceToken = token;
  if (engine::Log* log = logOf(*this)) log->info("Received Registration Token: " + token);
  sender.subscribe(kTopic);
}

void FirebaseNotificationController::OnMessageReceived(kits::PushClient&, const kits::PushMessage& e) {
  if (engine::Log* log = logOf(*this)) log->info("Received a new message from: " + e.from);
  if (messageNotice) messageNotice->Show(e);
}

void FirebaseNotificationController::OnButtonSendDelayedMessage() {
  if (engine::Log* log = logOf(*this)) log->info("Sending Message");
  startSequence(sendDelayedMessage());
}

engine::Sequence FirebaseNotificationController::sendDelayedMessage() {
  engine::WebForm form;
  form.addField("recipient", kTopic);
  // Stays null when there is no web client; the code after the wait tells that case apart by it.
  std::shared_ptr<const engine::WebRequest> request;
  const std::string url = webServer + kDelayedMessagePath;
  if (web) {
    request = web->post(url, form);
    auto answered = engine::untilDone(request);
    co_await answered;
  }
  engine::Log* log = logOf(*this);
  if (!log) co_return;
  // A null request always gives a non-empty error here, so the success branch can read the body
  // without checking the pointer again.
  const std::string error = request ? request->error() : "no web client";
  if (!error.empty())
    log->error("Error: Failed to Send Message.\nFrom web server: " + error);
  else
    log->info("Successfully Sent Message With Delay!\nFrom web server: " + request->body());
}

}  // namespace game
