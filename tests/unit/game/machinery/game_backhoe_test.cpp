// GameBackhoeInput and GameBackhoeController: the arm's touch flags and the
// hand-over of the vehicle's ignition.

#include "game/machinery/game_backhoe.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "machinery_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec3;
using Flags = std::array<bool, kits::BackhoeInput::pairCount>;

// Wraps a pair index as the argument `invoke` passes to an operation called by name. The kind is
// set together with the value, since an argument can carry other kinds than an integer.
engine::Argument integerArgument(std::int32_t value) {
  engine::Argument argument;
  argument.kind = engine::Argument::Kind::integer;
  argument.integer = value;
  return argument;
}

// A backhoe with the arm controller and its touch input on its root, each
// part turning its own pivot at 25 degrees a second within +-40.
class GameBackhoeTest : public YardTest {
 protected:
  GameBackhoeTest() {
    machine = addMachine("Backhoe", Vec3(0, 1.6f, 0), GameVehicleSwitcher::backhoe);
    arm = &machine.root->addComponent<GameBackhoeController>();
    input = &machine.root->addComponent<GameBackhoeInput>();
    arm->vehicle = machine.controller;
    for (std::size_t i = 0; i < arm->parts.size(); ++i) {
      kits::BackhoeController::Part& part = arm->parts[i];
      // Each part gets a pivot object of its own, so a turn meant for one part can't show up in
      // another's angle.
      part.pivot = &scene->createObject("Pivot" + std::to_string(i), machine.root);
      part.minAngle = -40;
      part.maxAngle = 40;
      part.speed = 25;
    }
  }

  // Compares both arrays whole, so a flag changed in a wrong pair fails as surely as one missing
  // from the right pair.
  void expectFlags(const Flags& positive, const Flags& negative) {
    EXPECT_EQ(input->positive, positive);
    EXPECT_EQ(input->negative, negative);
  }
  // `Flags{}` starts with every flag false. The index is not checked, so `pair` must lie between 0
  // and `pairCount` - 1.
  static Flags only(std::int32_t pair) {
    Flags flags{};
    flags[static_cast<std::size_t>(pair)] = true;
    return flags;
  }

  Machine machine;
  GameBackhoeController* arm = nullptr;
  GameBackhoeInput* input = nullptr;
};

// --- The touch flags -------------------------------------------------------------

TEST_F(GameBackhoeTest, EachOperationPressesOrReleasesOneFlagOfThePairItNames) {
  for (std::int32_t pair = 0; pair < kits::BackhoeInput::pairCount; ++pair) {
    SCOPED_TRACE(pair);
    input->yukarıYondeHaraketDOWN(pair);
    expectFlags(only(pair), Flags{});
    input->yukarıYondeHaraketUP(pair);
    expectFlags(Flags{}, Flags{});
    input->asagıYondeHaraketDOWN(pair);
    expectFlags(Flags{}, only(pair));
    input->asagıYondeHaraketUP(pair);
    expectFlags(Flags{}, Flags{});
  }
}

TEST_F(GameBackhoeTest, PairsOutsideZeroToSixChangeNothing) {
  // Held and clear flags are mixed, and pair 6 is held both ways, so a release that strayed into a
  // valid pair would clear something visible.
  const Flags positive{true, false, true, false, false, false, true};
  const Flags negative{false, true, false, false, true, false, true};
  input->positive = positive;
  input->negative = negative;
  // 7 is the first index past the last pair and -1 the one just before the first; the two INT
  // limits are the extremes of the argument's type.
  for (const std::int32_t pair : {7, -1, 8, 100, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(pair);
    input->yukarıYondeHaraketDOWN(pair);
    input->asagıYondeHaraketDOWN(pair);
    input->yukarıYondeHaraketUP(pair);
    input->asagıYondeHaraketUP(pair);
    expectFlags(positive, negative);
  }
}

TEST_F(GameBackhoeTest, TheButtonsReachTheOperationsByName) {
  struct Case {
    const char* press;
    const char* release;
    bool first;
  };
  for (const Case& c : std::vector<Case>{{"yukarıYondeHaraketDOWN", "yukarıYondeHaraketUP", true},
                                         {"asagıYondeHaraketDOWN", "asagıYondeHaraketUP", false}}) {
    SCOPED_TRACE(c.press);
    // The operation is looked up by its text, so the dotless ı in these names must match the
    // registered spelling exactly.
    invoke(*input, c.press, integerArgument(4));
    expectFlags(c.first ? only(4) : Flags{}, c.first ? Flags{} : only(4));
    invoke(*input, c.release, integerArgument(4));
    expectFlags(Flags{}, Flags{});
  }
}

TEST_F(GameBackhoeTest, BothFlagsHeldTurnThePartUpAndReleasingTheFirstTurnsItDown) {
  machine.engine->start();
  // Must follow the engine start: the hand-over copies the ignition as it is at this moment, and
  // the arm stays still without it.
  arm->StartEngine2();
  const auto boom = kits::BackhoeController::boom;
  // The downward button goes first, so a direction of 1 below shows that the positive flag wins
  // whatever the order of pressing.
  input->asagıYondeHaraketDOWN(boom);
  input->yukarıYondeHaraketDOWN(boom);  // a second finger on the opposite button
  EXPECT_TRUE(input->positiveHeld(boom));
  EXPECT_TRUE(input->negativeHeld(boom));
  EXPECT_EQ(input->direction(boom), 1);
  frames(20);  // 0.4 s at 25 degrees a second
  EXPECT_NEAR(arm->angle(boom), 10, 1e-3f);

  input->yukarıYondeHaraketUP(boom);
  EXPECT_TRUE(input->negativeHeld(boom));
  EXPECT_EQ(input->direction(boom), -1);
  // 40 frames are 0.8 s, or 20 degrees down: from 10 through zero to -10, still inside the -40
  // limit.
  frames(40);
  EXPECT_NEAR(arm->angle(boom), -10, 1e-3f);
  for (std::int32_t other = 0; other < kits::BackhoeController::partCount; ++other) {
    if (other != boom) {
      EXPECT_EQ(arm->angle(other), 0) << other;
    }
  }
}

// --- The ignition hand-over ------------------------------------------------------

TEST_F(GameBackhoeTest, StartEngine2CopiesTheIgnitionOfTheVehicleItIsSetUpWith) {
  // An arm handed another machine's controller, and one with no engine.
  Machine other = addMachine("OtherBackhoe", Vec3(20, 1.6f, 0), GameVehicleSwitcher::backhoe);
  // Has a vehicle controller but no engine, for the last row of the table.
  engine::Object& bare = scene->createObject("BareChassis");
  auto& bareController = bare.addComponent<kits::VehicleController>();

  struct Case {
    const char* name;
    kits::VehicleController* vehicle;
    bool ignition;
    bool engineOn;
    bool emptyTank = false;
  };
  for (const Case& c :
       std::vector<Case>{{"ignition on", machine.controller, true, true},
                         {"ignition off", machine.controller, false, false},
                         // The key is what counts, not whether the engine caught.
                         {"key turned on an empty tank", machine.controller, true, true, true},
                         {"other machine's key", other.controller, true, true},
                         {"no vehicle", nullptr, true, false},
                         {"no engine", &bareController, true, false}}) {
    SCOPED_TRACE(c.name);
    // Both engines stop first, so no row inherits the ignition left on by the row before.
    machine.engine->stop();
    other.engine->stop();
    machine.fuel->setAmount(c.emptyTank ? 0 : machine.fuel->capacity);
    // The rows without a vehicle or an engine start this machine's own engine, so an arm that
    // looked there instead of at its `vehicle` would wrongly read true.
    if (c.ignition) (c.vehicle == other.controller ? other : machine).engine->start();
    arm->vehicle = c.vehicle;
    // Starts from the opposite of the expected value, so a call that left the flag untouched would
    // fail, even with no vehicle.
    arm->engineOn = !c.engineOn;
    invoke(*arm, "StartEngine2");
    EXPECT_EQ(arm->engineOn, c.engineOn);
  }
}

TEST_F(GameBackhoeTest, TheHandOverIsASnapshotAndTurningTheKeyOffStopsTheArm) {
  const auto swing = kits::BackhoeController::swingFrame;
  // Stays pressed to the end of the test, so only the engine-on flag decides whether the swing
  // frame turns.
  input->yukarıYondeHaraketDOWN(swing);
  frames(10);
  EXPECT_EQ(arm->angle(swing), 0);  // the engine-on flag starts off

  machine.engine->start();
  arm->StartEngine2();
  // 10 frames are 0.2 s, which at 25 degrees a second makes 5 degrees.
  frames(10);
  EXPECT_NEAR(arm->angle(swing), 5, 1e-3f);

  machine.engine->stop();
  EXPECT_TRUE(arm->engineOn);  // unchanged until the next hand-over
  frames(10);
  EXPECT_NEAR(arm->angle(swing), 10, 1e-3f);

  arm->StartEngine2();
  EXPECT_FALSE(arm->engineOn);
  frames(10);
  // The angle is far from the limit of 40, so it is the cleared flag that holds the part here.
  EXPECT_NEAR(arm->angle(swing), 10, 1e-3f);
}

}  // namespace
}  // namespace game::scenetest
