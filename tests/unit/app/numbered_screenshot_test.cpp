// The P key in the windowed game: numbered screenshots land in the data
// folder's screenshots folder and the numbering goes on from the store.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/window/window.h"
#include "engine/window/window_presenter.h"
#include "game/game_types.h"
#include "game/save/preference_keys.h"
#include "presented_game_fixture.h"

namespace {

// Each test presses P through the application's keyboard, runs frames, then compares the files on
// disk with the number in the preferences. That stored number is the next one to use, not the last
// one written. Frames come from the base fixture.
class NumberedScreenshotTest : public apptest::PresentedGameTest {
 protected:
  NumberedScreenshotTest() : PresentedGameTest(320, 180, "heavyhaul-shots") {}
  void SetUp() override {
    PresentedGameTest::SetUp();
    // A skip in the base SetUp only returns from that function, with `app` still null, so this one
    // has to stop as well.
    if (IsSkipped()) return;
    app->loadScene(1);
    for (int i = 0; i < 5; ++i) frame();
  }
  void pressP() {
    app->keyboard().press("P");
    // Press and release each get a frame, so the next call is a new press rather than a key still
    // held.
    frame();
    app->keyboard().release("P");
    frame();
  }
  std::filesystem::path shot(int n) const {
    return data.path() / "screenshots" / ("ScrenShot" + std::to_string(n) + ".png");
  }
};

TEST_F(NumberedScreenshotTest, EachPressWritesTheNextNumber) {
  for (int i = 0; i < 3; ++i) pressP();
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(std::filesystem::exists(shot(n))) << shot(n);
  EXPECT_FALSE(std::filesystem::exists(shot(3)));
  // Numbers 0, 1 and 2 are used, which leaves 3 as the next.
  EXPECT_EQ(app->prefs().getInt(game::keys::ShotIndex), 3);
}

TEST_F(NumberedScreenshotTest, NumberingGoesOnFromTheStore) {
  app->prefs().setInt(game::keys::ShotIndex, 41);
  pressP();
  EXPECT_TRUE(std::filesystem::exists(shot(41)));
  EXPECT_EQ(app->prefs().getInt(game::keys::ShotIndex), 42);
}

}  // namespace
