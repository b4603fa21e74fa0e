// A mud or stone job's goal: met when every drop pile is at its cap and every
// stone is broken, announced once while its mission is the chosen one.

#include "game/missions/mission_goal.h"

#include <optional>
#include <vector>

#include "digging_scene.h"
#include "game/save/preference_keys.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

// Counts the goal's done events.
class DoneProbe : public engine::Component {
 public:
  int hits = 0;
  void Hit() { ++hits; }
};

// Tests build piles or stones, hand them to a goal, run frames and read the probe's hit count. The
// probe type is registered in the constructor because addGoal looks it up by name to wire the
// event.
class MissionGoalTest : public DiggingTest {
 protected:
  MissionGoalTest() { registry.add<DoneProbe>("DoneProbe").operation("Hit", &DoneProbe::Hit); }

  // Puts probe and goal on one object and points onDone at the probe's Hit. The goal is returned
  // so that the caller can fill in fillPiles or stones before the next frame; the two members
  // refer to the latest pair.
  MissionGoal& addGoal(std::int32_t mission) {
    engine::Object& o = object("Goal", Vec3(0));
    probe = &o.addComponent<DoneProbe>();
    goal = &o.addComponent<MissionGoal>();
    goal->mission = mission;
    goal->onDone = {{&o, registry.find("DoneProbe"), "Hit", {}}};
    return *goal;
  }
  // A drop pile 1 high that takes mud up to 2, in steps of 0.5.
  Pile addDropPile(const std::string& name, Vec3 at) { return addPile(name, "landdrop", at, 1, 0.5f, 2); }

  MissionGoal* goal = nullptr;
  DoneProbe* probe = nullptr;
};

TEST_F(MissionGoalTest, AMudJobIsDoneWhenEveryDropPileHasReachedItsCap) {
  prefs().setInt(keys::SelectedMission, 1);
  Pile first = addDropPile("DropA", Vec3(-10, 0.5f, 0));
  Pile second = addDropPile("DropB", Vec3(10, 0.5f, 0));
  addGoal(1).fillPiles = {first.mud, second.mud};
  frames(1);
  EXPECT_FALSE(goal->isMet());

  first.mud->currentScale = 2;
  frames(1);
  EXPECT_FALSE(goal->isMet()) << "one pile still below its cap";
  EXPECT_EQ(probe->hits, 0);

  second.mud->currentScale = 1.99f;
  frames(1);
  EXPECT_EQ(probe->hits, 0) << "just below the cap is not there";
  // Past the cap counts as reached, 2.5 against 2, and three frames give a repeated event the
  // chance to show.
  second.mud->currentScale = 2.5f;
  frames(3);
  EXPECT_TRUE(goal->isDone());
  EXPECT_EQ(probe->hits, 1) << "fired once, not every frame after";
}

TEST_F(MissionGoalTest, UnloadingFullBucketsOntoTheDropPileFinishesTheMudJob) {
  prefs().setInt(keys::SelectedMission, 1);
  Pile drop = addDropPile("Drop", Vec3(-10, 0.5f, 0));
  addGoal(1).fillPiles = {drop.mud};
  addBucket(false);
  frames(1);
  // The pile starts 1 high and a full bucket adds 0.5. After the first visit it stands at 1.5, so
  // the check opening the second round still finds no hit; the second visit brings it to 2, the
  // cap.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    EXPECT_EQ(probe->hits, 0);
    bucket->isEmtyValue = false;
    bucket->effect->setActive(true);
    // The loop counter hides the fixture's visit method, so the call needs this.
    this->visit(drop);
  }
  EXPECT_FLOAT_EQ(drop.mud->currentScale, 2.0f);
  EXPECT_EQ(probe->hits, 1);
}

TEST_F(MissionGoalTest, AStoneJobIsDoneWhenEveryStoneHasBroken) {
  prefs().setInt(keys::SelectedMission, 2);
  Stone a = addStone("StoneA", Vec3(-5, 0.5f, 0), 10);
  Stone b = addStone("StoneB", Vec3(5, 0.5f, 0), 10);
  addGoal(2).stones = {a.control, b.control};
  frames(1);
  a.control->InstantiatedStone();
  frames(1);
  EXPECT_EQ(probe->hits, 0);
  b.control->InstantiatedStone();
  frames(2);
  EXPECT_EQ(probe->hits, 1);
}

TEST_F(MissionGoalTest, AMetGoalWaitsForItsMissionToBeTheChosenOne) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> selected;
    int hits;
  };
  for (const Case& c : std::vector<Case>{{"its mission", 2, 1},
                                         {"another mission", 1, 0},
                                         {"nothing stored reads mission 0", std::nullopt, 0}}) {
    SCOPED_TRACE(c.name);
    reloadScene();
    prefs().deleteAll();
    if (c.selected) prefs().setInt(keys::SelectedMission, *c.selected);
    Stone stone = addStone("Stone", Vec3(0, 0.5f, 0), 10);
    addGoal(2).stones = {stone.control};
    stone.control->InstantiatedStone();
    frames(2);
    // Being met depends on the stones alone and holds in all three rows; the event also needs the
    // stored mission to equal the goal's 2.
    EXPECT_TRUE(goal->isMet());
    EXPECT_EQ(probe->hits, c.hits);
  }
}

TEST_F(MissionGoalTest, TheGoalFiresOnceItsMissionIsChosenLater) {
  prefs().setInt(keys::SelectedMission, 0);
  Stone stone = addStone("Stone", Vec3(0, 0.5f, 0), 10);
  addGoal(2).stones = {stone.control};
  stone.control->InstantiatedStone();
  frames(2);
  EXPECT_EQ(probe->hits, 0);
  // No stone breaks after this point, so the event can come only if the goal reads the stored
  // mission again on later frames.
  prefs().setInt(keys::SelectedMission, 2);
  frames(2);
  EXPECT_EQ(probe->hits, 1);
}

TEST_F(MissionGoalTest, AGoalWithNothingToWatchIsNeverMetAndEmptyEntriesAreSkipped) {
  // Nothing is stored, which reads as mission 0 and matches this goal, so the empty lists alone
  // hold the event back.
  addGoal(0);
  frames(2);
  EXPECT_FALSE(goal->isMet());
  goal->fillPiles = {nullptr};
  goal->stones = {nullptr};
  frames(2);
  EXPECT_FALSE(goal->isMet());
  EXPECT_EQ(probe->hits, 0);

  Stone stone = addStone("Stone", Vec3(0, 0.5f, 0), 10);
  // fillPiles still holds its lone null here. Null entries neither block the goal nor satisfy it,
  // so the one real stone decides.
  goal->stones = {nullptr, stone.control};
  stone.control->InstantiatedStone();
  frames(1);
  EXPECT_EQ(probe->hits, 1);
}

}  // namespace
}  // namespace game::scenetest
