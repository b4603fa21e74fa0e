// MissionCompletedBar: the bar shows empty or full only.

#include "game/hud/mission_completed_bar.h"

#include <cstdint>
#include <vector>

#include "engine/ui/image.h"
#include "hud_scene.h"

namespace game::scenetest {
namespace {

// Each test writes a maximum and a count into the bar, asks it to fill, then reads the result back
// from the image. The fixture puts image and bar on one object and links them by hand. The image
// is set to half beforehand, a level no division case expects, so a bar that was never written
// shows up as a failure.
class MissionCompletedBarTest : public HudTest {
 protected:
  MissionCompletedBarTest() {
    engine::Object& o = object("CompletedBar", hudObject);
    image = &o.addComponent<engine::Image>();
    bar = &o.addComponent<MissionCompletedBar>();
    bar->completedBar = image;
  }

  engine::Image* image = nullptr;
  MissionCompletedBar* bar = nullptr;
};

TEST_F(MissionCompletedBarTest, TheFillIsTheCountOverTheMaximumInWholeNumbers) {
  struct Case {
    std::int32_t max;
    std::int32_t count;
    std::int32_t countAfter;  // a count not above the maximum becomes 1
    float fill;
  };
  // The count is adjusted first and then divided as integers. For 3 of 5 the count becomes 1, and
  // 1 / 5 is 0; for 1 of 1 it stays 1, and 1 / 1 is 1.
  for (const Case& c : std::vector<Case>{{5, 0, 1, 0},
                                         {5, 3, 1, 0},
                                         {5, 5, 1, 0},
                                         {1, 0, 1, 1},
                                         {1, 1, 1, 1},
                                         {3, 7, 7, 1},  // 7 / 3 = 2, which the bar shows as full
                                         {-2, -5, 1, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.count << " of " << c.max);
    image->setFillAmount(0.5f);
    bar->maxMissonCount = c.max;
    bar->missionCount = c.count;
    invoke(*bar, "fillCompletedBar");
    EXPECT_EQ(bar->missionCount, c.countAfter);
    EXPECT_EQ(image->fillAmount(), c.fill);
  }
}

TEST_F(MissionCompletedBarTest, AMaximumOfZeroIsLoggedAndLeavesTheBar) {
  // Neither count may reach a division by zero, so the half set beforehand must survive.
  for (const std::int32_t count : {0, 4}) {
    SCOPED_TRACE(count);
    log.clear();
    image->setFillAmount(0.5f);
    bar->maxMissonCount = 0;
    bar->missionCount = count;
    bar->fillCompletedBar();
    EXPECT_EQ(logged("maxMissonCount of 0"), 1u);
    EXPECT_EQ(image->fillAmount(), 0.5f);
  }
}

}  // namespace
}  // namespace game::scenetest
