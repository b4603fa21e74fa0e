// Engine, transmission, fuel and damage: the parts that need no simulation.

#include <cmath>
#include <vector>

#include "engine/core/collision.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

// Drives one truck's engine, gearbox, tank and damage handler through direct calls and compares
// the numbers they report. The fixture builds a new truck for each test, so fuel, gear and damage
// begin fresh. Values that a call settles at once, such as torque, ratio or clamping, are read
// straight after it. Those that need time, such as rpm, shifts and fuel burn, are read after
// frames() or seconds(), at 0.02 s a step. Throttle then goes in through the controller, which
// feeds the engine and burns the fuel while it runs.
class PowertrainTest : public VehicleTest {
 protected:
  Vehicle v = addVehicle("Truck");
};

// --- Engine -------------------------------------------------------------------

TEST_F(PowertrainTest, EngineWillNotStartOnAnEmptyTank) {
  // A refused start still leaves the key turned: ignition is true while running is false. The
  // caller has to call start() again once there is fuel.
  v.fuel->setAmount(0);
  EXPECT_FALSE(v.engine->start());
  EXPECT_TRUE(v.engine->ignition);
  EXPECT_FALSE(v.engine->running);
  EXPECT_EQ(v.engine->torque(1), 0);

  v.fuel->setAmount(10);
  EXPECT_TRUE(v.engine->start());
  EXPECT_TRUE(v.engine->running);
}

// 0.005 l at 0.01 l/s lasts 25 steps. Ten steps burn 0.002 l, so the engine still runs; the next
// second empties the tank. Running dry also clears ignition, unlike a refused start.
TEST_F(PowertrainTest, EngineStopsWhenTheTankRunsDry) {
  // Full throttle burns 0.01 l/s: about half a second of fuel.
  v.fuel->setAmount(0.005f);
  ASSERT_TRUE(v.engine->start());
  v.controller->throttle = 1;
  frames(10);
  EXPECT_TRUE(v.engine->running);
  EXPECT_GT(v.fuel->amount, 0);
  seconds(1);
  EXPECT_EQ(v.fuel->amount, 0);
  EXPECT_FALSE(v.engine->running);
  EXPECT_FALSE(v.engine->ignition);
  EXPECT_FALSE(v.engine->start());
}

// setAmount() does not tell the engine; the empty tank is noticed in the following step, hence the
// one frame before the check.
TEST_F(PowertrainTest, EngineStopsAtTheNextStepWhenTheTankIsEmptiedFromOutside) {
  ASSERT_TRUE(v.engine->start());
  frames(1);
  v.fuel->setAmount(0);
  frames(1);
  EXPECT_FALSE(v.engine->running);
}

TEST_F(PowertrainTest, StopTurnsTheKeyBack) {
  ASSERT_TRUE(v.engine->start());
  v.engine->stop();
  EXPECT_FALSE(v.engine->ignition);
  EXPECT_FALSE(v.engine->running);
  EXPECT_EQ(v.engine->torque(1), 0);
}

// Torque is 900 x throttle x (1 - damage / 2): at damage 0.5 that gives 900 x 0.75 = 675.
TEST_F(PowertrainTest, TorqueFallsWithDamage) {
  ASSERT_TRUE(v.engine->start());
  struct Case {
    float throttle, damage, torque;
  };
  // maxTorque 900; full damage halves it; inputs outside their range clamp.
  for (const Case& c : std::vector<Case>{{1, 0, 900},
                                         {0.5f, 0, 450},
                                         {1, 0.5f, 675},
                                         {1, 1, 450},
                                         {0.5f, 1, 225},
                                         {0, 0, 0},
                                         {1, 3, 450},
                                         {2, 0, 900},
                                         {-1, 0, 0}}) {
    // The field takes the raw value, 3 included, so the clamping has to happen inside torque().
    v.engine->damage = c.damage;
    EXPECT_FLOAT_EQ(v.engine->torque(c.throttle), c.torque)
        << "throttle " << c.throttle << " damage " << c.damage;
  }
}

// Rpm moves towards a target over several steps: idle at no throttle, maxRpm at full throttle, 0
// once stopped. The checks allow 5 rpm because it only has to come close in 2 s.
TEST_F(PowertrainTest, RpmRisesFromIdleWithThrottleAndFallsWhenStopped) {
  EXPECT_EQ(v.engine->rpm, 0);
  ASSERT_TRUE(v.engine->start());
  seconds(2);
  EXPECT_NEAR(v.engine->rpm, v.engine->idleRpm, 5);

  v.controller->throttle = 1;
  frames(1);
  const float firstStep = v.engine->rpm;
  EXPECT_GT(firstStep, v.engine->idleRpm + 1);
  EXPECT_LT(firstStep, v.engine->maxRpm);  // it follows, it does not jump
  seconds(2);
  EXPECT_NEAR(v.engine->rpm, v.engine->maxRpm, 5);
  // The tolerance above would let rpm overshoot a little; this bound does not.
  EXPECT_LE(v.engine->rpm, v.engine->maxRpm);

  v.engine->stop();
  seconds(2);
  EXPECT_NEAR(v.engine->rpm, 0, 5);
}

// --- Transmission ---------------------------------------------------------------

TEST_F(PowertrainTest, RatioOfEachGear) {
  Transmission& t = *v.transmission;
  const float finalDrive = t.finalDrive;
  struct Case {
    std::int32_t gear;
    float ratio;
  };
  // The ratio is the gear's own ratio times finalDrive. Neutral gives 0, so no drive passes, and
  // reverse is negative, which turns the wheels the other way.
  for (const Case& c : std::vector<Case>{{1, 4.5f * finalDrive},
                                         {3, 1.8f * finalDrive},
                                         {5, 1.0f * finalDrive},
                                         {0, 0},
                                         {-1, -4 * finalDrive}}) {
    t.shiftIntoInstantly(c.gear);
    EXPECT_EQ(t.gear, c.gear);
    EXPECT_FLOAT_EQ(t.ratio(), c.ratio) << "gear " << c.gear;
  }
}

// The old gear is dropped within the call itself, and the new one engages on the 15th step: after
// 14 steps, 0.28 s, the box is still in neutral.
TEST_F(PowertrainTest, NormalShiftPassesThroughNeutralForTheShiftTime) {
  Transmission& t = *v.transmission;
  ASSERT_EQ(t.gear, 1);
  t.shiftInto(3);
  EXPECT_EQ(t.gear, 0);
  EXPECT_TRUE(t.shifting());
  EXPECT_EQ(t.ratio(), 0);
  // 0.3 s is 15 fixed steps.
  frames(14);
  EXPECT_EQ(t.gear, 0);
  EXPECT_EQ(t.ratio(), 0);
  frames(1);
  EXPECT_EQ(t.gear, 3);
  EXPECT_FALSE(t.shifting());
  EXPECT_FLOAT_EQ(t.ratio(), 1.8f * t.finalDrive);
}

// Full damage doubles the shift time to 0.6 s, or 30 steps, so step 29 is still neutral.
TEST_F(PowertrainTest, DamagedTransmissionShiftsSlower) {
  Transmission& t = *v.transmission;
  t.damage = 1;
  t.shiftInto(-1);
  frames(29);
  EXPECT_EQ(t.gear, 0);
  frames(1);
  EXPECT_EQ(t.gear, -1);
}

// Only the final gear is pinned here. The last 20 steps outlast a full 15-step shift, so the test
// passes whether or not a new target restarts the wait.
TEST_F(PowertrainTest, ShiftChangedMidwayLandsInTheLatestTarget) {
  Transmission& t = *v.transmission;
  t.shiftInto(4);
  frames(5);
  t.shiftInto(2);
  frames(20);
  EXPECT_EQ(t.gear, 2);
}

TEST_F(PowertrainTest, ShiftingIntoTheCurrentGearKeepsItEngaged) {
  Transmission& t = *v.transmission;
  t.shiftInto(1);
  EXPECT_EQ(t.gear, 1);
  EXPECT_FALSE(t.shifting());
  // Asking again for the gear being shifted into does not restart the wait.
  t.shiftInto(2);
  // 10 + 5 steps make up exactly one shift. Had the repeated request restarted the wait, the gear
  // would still be 0 at the end.
  frames(10);
  t.shiftInto(2);
  frames(5);
  EXPECT_EQ(t.gear, 2);
}

TEST_F(PowertrainTest, NeutralNeedsNoShiftTime) {
  v.transmission->shiftInto(0);
  EXPECT_EQ(v.transmission->gear, 0);
  EXPECT_FALSE(v.transmission->shifting());
}

// The 20 steps outlast the cancelled shift; a target of 4 left pending would show up by then.
TEST_F(PowertrainTest, InstantShiftCancelsAShiftUnderWay) {
  Transmission& t = *v.transmission;
  t.shiftInto(4);
  t.shiftIntoInstantly(-1);
  EXPECT_EQ(t.gear, -1);
  EXPECT_FALSE(t.shifting());
  frames(20);
  EXPECT_EQ(t.gear, -1);
}

// With five forward ratios the valid gears run from -1 to 5. A bad target leaves the gear engaged
// and starts no shift, in both ways of shifting.
TEST_F(PowertrainTest, OutOfRangeGearsAreIgnored) {
  Transmission& t = *v.transmission;
  t.shiftIntoInstantly(2);
  for (std::int32_t target : {-2, 6, 100, -100}) {
    t.shiftInto(target);
    EXPECT_EQ(t.gear, 2) << target;
    EXPECT_FALSE(t.shifting()) << target;
    t.shiftIntoInstantly(target);
    EXPECT_EQ(t.gear, 2) << target;
  }
  // The top gear follows the ratio list.
  t.forwardRatios = {3, 1.5f};
  // With two ratios left, gear 3 is past the end of the list, so the box stays in 2.
  t.shiftIntoInstantly(3);
  EXPECT_EQ(t.gear, 2);
}

// --- Fuel -----------------------------------------------------------------------

TEST_F(PowertrainTest, ConsumptionGrowsWithThrottle) {
  FuelModule& f = *v.fuel;
  struct Case {
    float throttle, litresPerSecond;
  };
  // Idle 0.0008 l/s, full throttle 0.01 l/s, linear between; throttle clamps.
  for (const Case& c :
       std::vector<Case>{{0, 0.0008f}, {0.5f, 0.0054f}, {1, 0.01f}, {4, 0.01f}, {-1, 0.0008f}}) {
    // Refilling first makes capacity minus amount the litres burnt in this case alone: at half
    // throttle 0.0054 x 100 = 0.54.
    f.setAmount(f.capacity);
    f.consume(c.throttle, 100);
    EXPECT_NEAR(f.capacity - f.amount, c.litresPerSecond * 100, 1e-4f) << "throttle " << c.throttle;
  }
}

// The first call asks for 10 l from a tank holding 0.001 l; the amount must stop at exactly 0,
// since empty() and the engine depend on it.
TEST_F(PowertrainTest, FuelNeverGoesBelowEmpty) {
  v.fuel->setAmount(0.001f);
  v.fuel->consume(1, 1000);
  EXPECT_EQ(v.fuel->amount, 0);
  EXPECT_TRUE(v.fuel->empty());
  v.fuel->consume(1, 1);
  EXPECT_EQ(v.fuel->amount, 0);
  // Time running backwards does not refill the tank.
  v.fuel->consume(1, -10);
  EXPECT_EQ(v.fuel->amount, 0);
}

TEST_F(PowertrainTest, SetAmountClampsToTheTank) {
  struct Case {
    float set, amount;
  };
  // The tank holds 60. NaN must become 0: stored as it is, it would fail every comparison,
  // including the test for an empty tank.
  for (const Case& c : std::vector<Case>{{-5, 0}, {0, 0}, {30, 30}, {60, 60}, {80, 60}, {NAN, 0}}) {
    v.fuel->setAmount(c.set);
    EXPECT_EQ(v.fuel->amount, c.amount) << c.set;
  }
}

TEST_F(PowertrainTest, TheControllerBurnsFuelOnlyWhileTheEngineRuns) {
  v.controller->throttle = 1;
  seconds(1);
  EXPECT_EQ(v.fuel->amount, v.fuel->capacity);
  ASSERT_TRUE(v.engine->start());
  seconds(1);
  EXPECT_NEAR(v.fuel->capacity - v.fuel->amount, v.fuel->fullThrottleConsumption, 1e-4f);
}

// --- Damage ---------------------------------------------------------------------

void hit(DamageHandler& handler, float impulse) {
  // Only the impulse is filled in, and the event goes straight to the handler, so no bodies or
  // physics steps are needed.
  Collision collision;
  collision.impulse = impulse;
  ComponentEvents::collision(handler, collision);
}

TEST_F(PowertrainTest, OnlyImpulsesAboveTheThresholdDoDamage) {
  DamageHandler& d = *v.damage;
  struct Case {
    float impulse, damage;
  };
  // Threshold 4000 N·s, 0.00002 a N·s above it.
  for (const Case& c :
       std::vector<Case>{{0, 0}, {3999, 0}, {4000, 0}, {9000, 0.1f}, {29000, 0.5f}, {1e9f, 1}}) {
    // Damage adds up over hits, so each case has to begin at 0. An impulse of 9000 is 5000 above
    // the threshold: 5000 x 0.00002 = 0.1.
    d.setDamage(0);
    hit(d, c.impulse);
    EXPECT_NEAR(d.damage, c.damage, 1e-5f) << "impulse " << c.impulse;
  }
}

TEST_F(PowertrainTest, DamageAddsUpAndStopsAtOne) {
  DamageHandler& d = *v.damage;
  hit(d, 9000);
  hit(d, 9000);
  EXPECT_NEAR(d.damage, 0.2f, 1e-5f);
  for (int i = 0; i < 20; ++i) hit(d, 9000);
  EXPECT_EQ(d.damage, 1);
}

TEST_F(PowertrainTest, SetDamageClamps) {
  for (auto [set, damage] :
       std::vector<std::pair<float, float>>{{-1, 0}, {0.3f, 0.3f}, {1.5f, 1}, {NAN, 0}}) {
    v.damage->setDamage(set);
    EXPECT_EQ(v.damage->damage, damage) << set;
  }
}

// Damage reaches the engine and gearbox only when SetPowerTerrainDamage() is called. The knock of
// 29000 gives 0.5, which takes torque from 900 to 675.
TEST_F(PowertrainTest, SetPowerTerrainDamageCopiesDamageToEngineAndTransmission) {
  hit(*v.damage, 29000);
  // A knock alone leaves the powertrain as it was.
  EXPECT_EQ(v.engine->damage, 0);
  EXPECT_EQ(v.transmission->damage, 0);
  v.damage->SetPowerTerrainDamage();
  EXPECT_FLOAT_EQ(v.engine->damage, 0.5f);
  EXPECT_FLOAT_EQ(v.transmission->damage, 0.5f);
  ASSERT_TRUE(v.engine->start());
  EXPECT_FLOAT_EQ(v.engine->torque(1), 675);
}

TEST_F(PowertrainTest, RepairClearsDamageEverywhere) {
  v.damage->setDamage(0.8f);
  v.damage->SetPowerTerrainDamage();
  v.damage->Repair();
  EXPECT_EQ(v.damage->damage, 0);
  EXPECT_EQ(v.engine->damage, 0);
  EXPECT_EQ(v.transmission->damage, 0);
}

// The crate has no engine or gearbox beside its handler, so both operations must cope with that
// and must not touch the truck elsewhere in the scene.
TEST_F(PowertrainTest, DamageHandlerAloneOnAnObjectOnlyKeepsItsOwnDamage) {
  Object& crate = scene.createObject("Crate");
  auto& handler = crate.addComponent<DamageHandler>();
  handler.setDamage(0.4f);
  handler.SetPowerTerrainDamage();
  handler.Repair();
  EXPECT_EQ(handler.damage, 0);
  EXPECT_EQ(v.engine->damage, 0);
}

TEST_F(PowertrainTest, OnWreckedFiresOnceWhenDamageReachesOneAndAgainAfterARepair) {
  // The event repairs a witness handler, so each firing shows as its damage going to 0.
  Object& witnessObject = scene.createObject("Witness");
  auto& witness = witnessObject.addComponent<DamageHandler>();
  SceneEvent event;
  event.target = &witnessObject;
  event.type = registry.find<DamageHandler>();
  event.operation = "Repair";
  v.damage->onWrecked = {event};
  // Reports whether the event fired since the last call, then puts the witness back to 0.5 so that
  // the next Repair shows again. Each call therefore covers just the hits since the one before.
  const auto firedSinceArmed = [&] {
    const bool fired = witness.damage == 0;
    witness.setDamage(0.5f);
    return fired;
  };
  witness.setDamage(0.5f);

  hit(*v.damage, 29000);  // 0.5: not wrecked
  EXPECT_FALSE(firedSinceArmed());
  hit(*v.damage, 29000);  // 1: wrecked
  EXPECT_TRUE(firedSinceArmed());
  hit(*v.damage, 29000);  // still wrecked: no second report
  EXPECT_FALSE(firedSinceArmed());
  v.damage->Repair();
  // Repair took damage back to 0, so this hit reaches 1 anew and the event may fire a second time.
  hit(*v.damage, 1e9f);
  EXPECT_TRUE(firedSinceArmed());
}

}  // namespace
}  // namespace vehicletest
