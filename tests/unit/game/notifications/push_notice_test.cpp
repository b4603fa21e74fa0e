// The gameplay scene's notification wiring: the HUD notice for a message
// (its title and body, or its sender for a message without them), hidden
// again after its time of game time, and the controller's first frame
// switching full-screen mode off, which a window follows.

#include "game/notifications/push_notice.h"

#include <gtest/gtest.h>

#include "../game_fixture.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/platform/temporary_folder.h"
#include "engine/ui/text.h"
#include "game/notifications/firebase_notification_controller.h"
#include "kits/push/push_client.h"
#include "tests/support/loopback_broker.h"

namespace game {
namespace {

class GameplayNotificationsTest : public testing::GameFixture {
 protected:
  void enterGameplay() {
    // On return the controller has had its first frame; the full-screen test relies on that.
    app->loadScene(1);
    runFrames(2);
  }
  FirebaseNotificationController& controller() {
    // Dereferenced unchecked, so call it only after enterGameplay(): the menu scene has no
    // controller.
    return *scene().findFirst<FirebaseNotificationController>();
  }
  engine::Object& notice() { return *scene().findByPath("/HUD/Canvas/PushNotice"); }
  const std::string& noticeText(const char* part) {
    return scene().findByPath(std::string("/HUD/Canvas/PushNotice/") + part)->find<engine::Text>()->text();
  }

  engine::TemporaryFolder folder{"heavyhaul-push-notice"};
  // Serves only as the sender argument of the handler, which the tests call directly, so no broker
  // is needed.
  kits::PushClient push{log, folder.path(), {.brokerPort = testsupport::freeLoopbackPort()}};
};

TEST_F(GameplayNotificationsTest, AMessageShowsItsTitleAndBodyForItsTimeThenHides) {
  enterGameplay();
  ASSERT_FALSE(notice().activeInScene());
  controller().OnMessageReceived(push,
                                 {"/topics/all", "heavyhaul-server", {{"title", "Hi"}, {"body", "There"}}});
  runFrames(1);
  EXPECT_TRUE(notice().activeInScene());
  EXPECT_EQ(noticeText("Title"), "Hi");
  EXPECT_EQ(noticeText("Body"), "There");
  // Brackets a four-second showing at 60 frames a second: with the frame above this makes 236
  // frames, about 3.93 s, and the notice is still up. Ten more make 246, or 4.1 s, and it is gone.
  runFrames(60 * 4 - 5);
  EXPECT_TRUE(notice().activeInScene());
  runFrames(10);
  EXPECT_FALSE(notice().activeInScene());
}

TEST_F(GameplayNotificationsTest, AMessageWithoutDataShowsItsSenderAndOnlyItsLine) {
  enterGameplay();
  // Taken after the scene has loaded, so only the message's own line can raise the count.
  const std::size_t before = log.lines().size();
  controller().OnMessageReceived(push, {"/topics/all", "heavyhaul-server", {}});
  ASSERT_EQ(log.lines().size(), before + 1);
  EXPECT_EQ(log.lines().back().text, "Received a new message from: heavyhaul-server");
  runFrames(1);
  EXPECT_TRUE(notice().activeInScene());
  EXPECT_EQ(noticeText("Title"), "New message");
  EXPECT_EQ(noticeText("Body"), "from heavyhaul-server");
}

TEST_F(GameplayNotificationsTest, APausedGameKeepsTheNoticeUntilPlayResumes) {
  enterGameplay();
  controller().OnMessageReceived(push, {"/topics/all", "heavyhaul-server", {}});
  app->setTimeScale(0);
  // Ten seconds of frames, well past the notice's time, but with the scale at 0 game time stands
  // still. The 300 frames after resuming are enough to run it out.
  runFrames(600);
  EXPECT_TRUE(notice().activeInScene());
  app->setTimeScale(1);
  runFrames(60 * 5);
  EXPECT_FALSE(notice().activeInScene());
}

TEST_F(GameplayNotificationsTest, TheControllersFirstFrameSwitchesFullScreenOffAndTheWindowFollows) {
  std::vector<bool> followed;
  platform.setFullScreen(true);
  // Registered after full screen is switched on, so the list records only later changes: a single
  // switch to false is expected.
  platform.followFullScreen([&](bool on) { followed.push_back(on); });
  runFrames(2);  // the menu has no controller
  EXPECT_TRUE(platform.fullScreen());
  enterGameplay();
  EXPECT_FALSE(platform.fullScreen());
  EXPECT_EQ(followed, std::vector<bool>{false});
  // The callback holds a reference to the local vector, so it is removed before the vector goes
  // out of scope.
  platform.followFullScreen(nullptr);
}

}  // namespace
}  // namespace game
