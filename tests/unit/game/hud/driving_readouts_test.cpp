// The driving panel's state: the ignition controls follow whether the
// engine runs, and the speedometer follows the machine's speed and gear.

#include <cmath>
#include <string>
#include <vector>

#include "../machinery/machinery_scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hud/engine_button_state.h"
#include "game/hud/gear_shift_shade.h"
#include "game/hud/speedometer.h"
#include "game/machinery/change_active_color.h"

namespace game::scenetest {
namespace {

class DrivingReadoutsTest : public YardTest {
 protected:
  DrivingReadoutsTest() {
    buildYard();
    truck = addMachine("Truck", engine::Vec3(0, 1, 5), 3);
    engine::Object& panel = scene->createObject("VehicleControlPanel");
    start = &scene->createObject("EngineStart", &panel).addComponent<engine::Button>();
    stop = &scene->createObject("EngineStop", &panel).addComponent<engine::Button>();
    auto& buttons = panel.addComponent<EngineButtonState>();
    buttons.input = touch;
    buttons.startButton = start;
    buttons.stopButton = stop;
    engine::Object& gauge = scene->createObject("Speedometer", &panel);
    speedometer = &gauge.addComponent<Speedometer>();
    speedometer->input = touch;
    speedometer->reading = &scene->createObject("Reading", &gauge).addComponent<engine::Text>();
    speedometer->gear = &scene->createObject("Gear", &gauge).addComponent<engine::Text>();
    frames(1);
  }
  // Gets in with a full tank (the first entry restores the stored fuel,
  // none in a fresh store).
  void driveTruck() {
    getInto(truck);
    truck.fuel->setAmount(truck.fuel->capacity);
  }
  const std::string& reading() const { return speedometer->reading->text(); }
  const std::string& gear() const { return speedometer->gear->text(); }

  Machine truck;
  engine::Button* start = nullptr;
  engine::Button* stop = nullptr;
  Speedometer* speedometer = nullptr;
};

TEST_F(DrivingReadoutsTest, StartWorksOnlyWhileTheEngineIsStoppedAndStopOnlyWhileItRuns) {
  driveTruck();
  frames(1);
  EXPECT_TRUE(start->interactable());
  EXPECT_FALSE(stop->interactable());
  touch->StartEngine();
  frames(1);
  EXPECT_FALSE(start->interactable());
  EXPECT_TRUE(stop->interactable());
  touch->StopEngine();
  frames(1);
  EXPECT_TRUE(start->interactable());
  EXPECT_FALSE(stop->interactable());
}

// The engine stops by itself when the tank runs dry, and an empty tank
// will not start it: Start stays available either way.
TEST_F(DrivingReadoutsTest, AnEngineThatDiesOrWillNotStartLeavesStartAvailable) {
  driveTruck();
  touch->StartEngine();
  frames(1);
  ASSERT_TRUE(stop->interactable());
  truck.fuel->setAmount(0);
  frames(2);
  ASSERT_FALSE(truck.engine->running);
  EXPECT_TRUE(start->interactable());
  EXPECT_FALSE(stop->interactable());
  touch->StartEngine();
  frames(1);
  EXPECT_TRUE(start->interactable());
  EXPECT_FALSE(stop->interactable());
}

TEST_F(DrivingReadoutsTest, TheReadingIsTheSpeedInWholeKilometresAnHourEitherWay) {
  struct Case {
    float metresPerSecond;
    const char* shown;
  };
  getInto(truck);
  const std::vector<Case> cases = {{0, "0"},     {10, "36"},    {-5, "18"},  {0.13f, "0"},
                                   {0.14f, "1"}, {27.5f, "99"}, {30, "108"}, {0, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    rollAt(truck, c.metresPerSecond);
    frames(1);
    EXPECT_EQ(reading(), c.shown);
  }
}

TEST_F(DrivingReadoutsTest, KilometresPerHourAreRoundedAndKeptInRange) {
  EXPECT_EQ(Speedometer::kilometresPerHour(12.5f), 45);
  EXPECT_EQ(Speedometer::kilometresPerHour(-12.5f), 45);
  EXPECT_EQ(Speedometer::kilometresPerHour(NAN), 0);
  EXPECT_EQ(Speedometer::kilometresPerHour(INFINITY), 999);
  EXPECT_EQ(Speedometer::kilometresPerHour(1e30f), 999);
}

// A shift passes through neutral, which no gear drives: the gear reads N
// until the new one engages.
TEST_F(DrivingReadoutsTest, TheGearShownIsTheOneEngaged) {
  getInto(truck);
  truck.transmission->shiftIntoInstantly(1);
  frames(1);
  EXPECT_EQ(gear(), "1");
  truck.transmission->shiftInto(3);
  frames(1);
  EXPECT_EQ(gear(), "N");
  frames(20);
  EXPECT_EQ(gear(), "3");
  truck.transmission->shiftIntoInstantly(-1);
  frames(1);
  EXPECT_EQ(gear(), "R");
  truck.transmission->shiftIntoInstantly(0);
  frames(1);
  EXPECT_EQ(gear(), "N");
}

// Between gears the highlights are drawn faint, each at the share of its
// own opacity, and whole again once the gear engages.
TEST_F(DrivingReadoutsTest, TheGearHighlightsAreFaintWhileTheGearboxIsBetweenGears) {
  engine::Object& row = scene->createObject("Gears");
  auto& chosen = row.addComponent<ChangeActiveColor>();
  std::vector<engine::Image*> images;
  for (const float opacity : {1.0f, 0.8f}) {
    engine::Object& highlight = scene->createObject("Highlight", &row);
    images.push_back(&highlight.addComponent<engine::Image>());
    images.back()->setColor({0.2f, 0.6f, 0.3f, opacity});
    chosen.gearButtons.push_back(&highlight);
  }
  auto& shade = row.addComponent<GearShiftShade>();
  shade.input = touch;
  shade.gears = &chosen;
  shade.shiftingOpacity = 0.5f;
  driveTruck();
  frames(1);
  truck.transmission->shiftInto(3);
  frames(1);
  EXPECT_FLOAT_EQ(images[0]->color().a, 0.5f);
  EXPECT_FLOAT_EQ(images[1]->color().a, 0.4f);
  EXPECT_FLOAT_EQ(images[1]->color().g, 0.6f) << "only the opacity changes";
  frames(20);
  ASSERT_FALSE(truck.transmission->shifting());
  EXPECT_FLOAT_EQ(images[0]->color().a, 1.0f);
  EXPECT_FLOAT_EQ(images[1]->color().a, 0.8f);
  truck.transmission->shiftInto(2);
  frames(1);
  EXPECT_FLOAT_EQ(images[1]->color().a, 0.4f) << "faint again at the next shift, from its own opacity";
}

TEST_F(DrivingReadoutsTest, WithNoMachineDrivenTheGaugeReadsStandstillInNeutral) {
  rollAt(truck, 10);
  frames(1);
  EXPECT_EQ(reading(), "0");
  EXPECT_EQ(gear(), "N");
}

}  // namespace
}  // namespace game::scenetest
