// ChangeActiveColor: one gear button's highlight shown at a time.

#include "game/machinery/change_active_color.h"

#include <vector>

#include "machinery_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

// The yard with a dump truck beside the character (so it is the switcher's
// nearest vehicle) and a HUD of three gear highlights and a start animation,
// all shown as a scene might leave them.
class ChangeActiveColorTest : public YardTest {
 protected:
  ChangeActiveColorTest() {
    buildYard();
    truck = addMachine("DumpTruck", Vec3(10, 1, 0), GameVehicleSwitcher::dumpTruck);
    engine::Object& gears = scene->createObject("GearPanel");
    for (const char* name : {"Neutral", "Drive", "Reverse"})
      highlights.push_back(&scene->createObject(name, &gears));
    startAnim = &scene->createObject("StartAnim", &gears);
    colors = &gears.addComponent<ChangeActiveColor>();
    colors->vcChanger = switcher;
    colors->gearButtons = highlights;
    colors->startAnim = startAnim;
    standAt(truck.entry());
    EXPECT_EQ(switcher->nearestVehicle(), truck.controller);
  }

  std::vector<bool> shown() const {
    std::vector<bool> result;
    for (const engine::Object* highlight : highlights) result.push_back(highlight->activeSelf());
    return result;
  }
  void showAll() {
    for (engine::Object* object : highlights) object->setActive(true);
    startAnim->setActive(true);
  }

  Machine truck;
  std::vector<engine::Object*> highlights;
  engine::Object* startAnim = nullptr;
  ChangeActiveColor* colors = nullptr;
};

TEST_F(ChangeActiveColorTest, TheFirstFrameShowsTheDefaultHighlight) {
  ChangeActiveColor& late = scene->createObject("LatePanel").addComponent<ChangeActiveColor>();
  late.gearButtons = {highlights[0], highlights[1]};
  highlights[0]->setActive(false);
  highlights[1]->setActive(false);
  frames(1);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, true}));  // the others are left as they are
}

TEST_F(ChangeActiveColorTest, ChangingShowsOnlyTheChosenHighlight) {
  invoke(*colors, "changeActiveButton", [&] {
    engine::Argument argument;
    argument.kind = engine::Argument::Kind::object;
    argument.object = highlights[2];
    return argument;
  }());
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(startAnim->activeSelf());

  // An object outside the list is shown too; none hides them all.
  colors->changeActiveButton(startAnim);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(startAnim->activeSelf());
  showAll();
  colors->changeActiveButton(nullptr);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(ChangeActiveColorTest, ResettingShowsTheDefaultAndKeepsTheStartAnimation) {
  showAll();
  invoke(*colors, "resetActiveButton");
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(startAnim->activeSelf());
}

// Only a vehicle rolling strictly slower than the enter/exit limit (2 m/s
// either way) lets the second reset act.
TEST_F(ChangeActiveColorTest, TheSecondResetWaitsForTheNearestVehicleToSlowDown) {
  struct {
    float speed;
    bool resets;
  } const cases[] = {
      {0, true}, {1.99f, true}, {-1.99f, true}, {2, false}, {-2, false}, {8, false}, {-8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    colors->changeActiveButton(highlights[1]);
    startAnim->setActive(true);
    rollAt(truck, c.speed);
    invoke(*colors, "resetActiveButton2");
    EXPECT_EQ(shown(), (std::vector<bool>{c.resets, !c.resets, false}));
    EXPECT_EQ(startAnim->activeSelf(), !c.resets);
  }
}

TEST_F(ChangeActiveColorTest, TheSecondResetActsWithNoVehicleNear) {
  standAt(Vec3(-40, 1, -40));
  ASSERT_EQ(switcher->nearestVehicle(), nullptr);
  colors->changeActiveButton(highlights[2]);
  colors->resetActiveButton2();
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(startAnim->activeSelf());
}

TEST_F(ChangeActiveColorTest, AnEmptyListOnlyHidesTheStartAnimation) {
  colors->gearButtons.clear();
  colors->resetActiveButton();
  colors->resetActiveButton2();
  frames(1);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(startAnim->activeSelf());
}

}  // namespace
}  // namespace game::scenetest
