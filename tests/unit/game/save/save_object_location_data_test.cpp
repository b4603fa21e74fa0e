// SaveObjectLocationData: the yard as the player left it, the active
// vehicle's condition, and the first-start grant.

#include "game/save/save_object_location_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../machinery/machinery_scene.h"
#include "engine/core/math.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

constexpr float kNear = 1e-4f;

void expectAt(const engine::Object& object, Vec3 at) {
  const Vec3 is = object.position();
  EXPECT_NEAR(is.x, at.x, kNear) << object.name();
  EXPECT_NEAR(is.y, at.y, kNear) << object.name();
  EXPECT_NEAR(is.z, at.z, kNear) << object.name();
}

// Compares the angle between the two rotations and not their Euler angles, so different triples
// for the same turn count as equal. The last argument is the tolerance in degrees.
void expectFacing(const engine::Object& object, engine::Quat rotation, float degrees = 1e-3f) {
  EXPECT_LT(engine::angleBetween(object.rotation(), rotation), degrees) << object.name();
}

// Three machines on the switcher's list, of which the backhoe and the dump
// truck are listed for saving with a crate; the log truck is only on the
// switcher's list.
class SaveObjectLocationTest : public YardTest {
 protected:
  SaveObjectLocationTest() { build(); }

  // The members point at objects of the current scene, so each restart or reload has to be
  // followed by another build. The two helpers below keep those steps together.
  void build() {
    buildYard();
    backhoe = addMachine("Backhoe", Vec3(10, 1.6f, 6), GameVehicleSwitcher::backhoe, 120);
    dumpTruck = addMachine("DumpTruck", Vec3(-10, 1.8f, 6), GameVehicleSwitcher::dumpTruck, 300);
    logTruck = addMachine("LogTruck", Vec3(0, 1.8f, 20), 3, 200);
    crate = &scene->createObject("Crate");
    crate->setPosition(kCrateAt);
    crate->setEuler(kCrateEuler);
    // The order matters: the backhoe comes first, and its stored position decides whether the
    // first frame restores anything at all.
    saver->locationSaveObjects = {backhoe.root, dumpTruck.root, crate};
  }
  // The store outlives the restart, and ending the old run makes the saver write. The quitting
  // tests rely on that and call no save of their own.
  void restartAndBuild() {
    restart();
    build();
  }
  // Replaces the scene without the save that quitting makes, so a store prepared by hand reaches
  // the new scene's first frame as the test left it.
  void reloadAndBuild() {
    reloadScene();
    build();
  }

  float stored(const std::string& key) { return prefs().getFloat(key); }
  void expectStored(const std::string& key, float value) {
    EXPECT_TRUE(prefs().has(key)) << key;
    EXPECT_NEAR(prefs().getFloat(key), value, kNear) << key;
  }
  // Writes the keys a save would write, such as "Cratex" and "Craterx". Without angles only the
  // position keys are written, which is the form the player's record has.
  void storePosition(const std::string& name, Vec3 at, std::optional<Vec3> euler = {}) {
    prefs().setFloat(name + "x", at.x);
    prefs().setFloat(name + "y", at.y);
    prefs().setFloat(name + "z", at.z);
    if (!euler) return;
    prefs().setFloat(name + "rx", euler->x);
    prefs().setFloat(name + "ry", euler->y);
    prefs().setFloat(name + "rz", euler->z);
  }
  // The tests expect this line on a start that gives no grant: none when the tanks and money are
  // handed out, one when the flag holds them back.
  std::size_t grantLines() const {
    std::size_t count = 0;
    for (const engine::LogLine& line : log.lines())
      if (line.level == engine::LogLevel::info && line.text == "YAkıt Verildi") ++count;
    return count;
  }

  static constexpr Vec3 kCrateAt{5, 0.5f, 12};
  static constexpr Vec3 kCrateEuler{10, 30, 5};

  Machine backhoe, dumpTruck, logTruck;
  engine::Object* crate = nullptr;
};

// --- The first frame: restore and first-start grant ------------------------------

TEST_F(SaveObjectLocationTest, FirstStartFillsEveryTankOnTheSwitchersListAndGivesTheStartingMoney) {
  frames(1);
  // Each tank is stored at the last number build() gave to addMachine for that machine.
  expectStored("SavedFuelBackhoe", 120);
  expectStored("SavedFuelDumpTruck", 300);
  expectStored("SavedFuelLogTruck", 200);  // on the switcher's list, not the save list
  EXPECT_EQ(prefs().getInt("GameScore"), 25000);
  EXPECT_EQ(prefs().getInt("fuelGetted"), 1);
  EXPECT_EQ(grantLines(), 0u);
  // Nothing saved yet: the yard stays as the scene built it.
  EXPECT_FALSE(prefs().has("Backhoex"));
  expectAt(*crate, kCrateAt);
  expectAt(*player, Vec3(0, 1, -2));
}

TEST_F(SaveObjectLocationTest, TheGrantIsGivenOnlyWhileTheFlagReadsZero) {
  struct Case {
    std::int32_t flag;
    bool granted;
  };
  // Only an exact zero opens the grant; 2 and -1 block it just as 1 does. With flag 0 the score
  // goes from 900 to 25000 and the backhoe's record from 7 to 120. With flag 2 both keep their
  // values, the dump truck gets no record and the flag stays 2.
  for (const Case& c : std::vector<Case>{{0, true}, {1, false}, {2, false}, {-1, false}}) {
    SCOPED_TRACE(c.flag);
    prefs().deleteAll();
    prefs().setInt("fuelGetted", c.flag);
    prefs().setInt("GameScore", 900);
    prefs().setFloat("SavedFuelBackhoe", 7);
    // Lines from the previous case would otherwise be counted in this one.
    log.clear();
    reloadAndBuild();
    frames(1);
    EXPECT_EQ(prefs().getInt("GameScore"), c.granted ? 25000 : 900);
    EXPECT_EQ(prefs().getFloat("SavedFuelBackhoe"), c.granted ? 120.0f : 7.0f);
    EXPECT_EQ(prefs().has("SavedFuelDumpTruck"), c.granted);
    EXPECT_EQ(prefs().getInt("fuelGetted"), c.granted ? 1 : c.flag);
    EXPECT_EQ(grantLines(), c.granted ? 0u : 1u);
  }
}

TEST_F(SaveObjectLocationTest, WithNoVehiclesTheGrantWritesNothingAndWaitsForTheNextStart) {
  // Emptied before the first frame, because that is when the grant is decided. The flag must stay
  // unwritten as well, or the next start, which does have vehicles, would give nothing.
  switcher->vehicles.clear();
  frames(1);
  EXPECT_FALSE(prefs().has("GameScore"));
  EXPECT_FALSE(prefs().has("fuelGetted"));
  EXPECT_FALSE(prefs().has("SavedFuelBackhoe"));

  restartAndBuild();
  frames(1);
  EXPECT_EQ(prefs().getInt("GameScore"), 25000);
  EXPECT_EQ(prefs().getInt("fuelGetted"), 1);
}

TEST_F(SaveObjectLocationTest, TheFirstFrameRestoresOnlyWhenTheFirstListedObjectWasSaved) {
  for (const bool firstSaved : {true, false}) {
    SCOPED_TRACE(firstSaved);
    prefs().deleteAll();
    prefs().setInt("fuelGetted", 1);
    storePosition("Player", Vec3(3, 2, 1));
    storePosition("Crate", Vec3(-4, 1, 9), Vec3(0, 200, 0));
    // The backhoe's position stands for the whole save. Without it the stored values of the player
    // and the crate are ignored, although they are present.
    if (firstSaved) storePosition("Backhoe", Vec3(40, 1.8f, -6), Vec3(0, 90, 0));
    reloadAndBuild();
    frames(1);
    if (firstSaved) {
      expectAt(*player, Vec3(3, 2, 1));
      expectAt(*backhoe.root, Vec3(40, 1.8f, -6));
      expectFacing(*backhoe.root, engine::quatFromEuler(Vec3(0, 90, 0)));
      expectAt(*crate, Vec3(-4, 1, 9));
      expectFacing(*crate, engine::quatFromEuler(Vec3(0, 200, 0)));
    } else {
      expectAt(*player, Vec3(0, 1, -2));
      expectAt(*crate, kCrateAt);
      expectFacing(*crate, engine::quatFromEuler(kCrateEuler));
    }
    // The dump truck never had values of its own: it stays either way.
    expectAt(*dumpTruck.root, Vec3(-10, 1.8f, 6));
  }
}

TEST_F(SaveObjectLocationTest, PartnersAreTheOnesOnItsOwnObject) {
  // The save on an object of its own, handed the manager's switcher by the
  // scene: it still looks on its own object and finds no switcher there.
  engine::Object& lone = scene->createObject("LoneSaver");
  lone.addComponent<PlayerPrefsSave>();
  auto& misplaced = lone.addComponent<SaveObjectLocationData>();
  misplaced.vcChanger = switcher;
  misplaced.playerOBJ = player;
  misplaced.locationSaveObjects = {crate};
  // The fixture's own saver would give the grant in this frame and write the flag that is expected
  // to be missing below.
  saver->setEnabled(false);
  frames(1);
  // The lookup on its own object replaces the pointer assigned above, even though that one was
  // usable.
  EXPECT_EQ(misplaced.vcChanger, nullptr);
  EXPECT_GE(logged("SaveObjectLocationData needs"), 1u);
  EXPECT_FALSE(prefs().has("fuelGetted"));
  // Without its partners the component writes nothing, even when the save is called directly.
  misplaced.SaveObjetLocation();
  EXPECT_FALSE(prefs().has("Cratex"));
}

// --- Saving and restoring positions --------------------------------------------

TEST_F(SaveObjectLocationTest, OnFootThePlayerIsSavedAMetreUpAndEachObjectWithItsLift) {
  frames(1);
  player->setPosition(Vec3(4, 0.5f, -7));
  crate->setEuler(Vec3(-10, -30, 5));  // the engine reports (350, 330, 5)
  saver->SaveObjetLocation();
  expectStored("Playerx", 4);
  // The player's height is stored one higher than it is: 0.5 + 1 = 1.5.
  expectStored("Playery", 1.5f);
  expectStored("Playerz", -7);
  expectStored("Cratex", 5);
  // A listed object is stored 0.2 higher and turned 0.2 degrees further about y: height 0.5
  // becomes 0.7 and the angle 330 becomes 330.2. The angles about x and z are stored as read.
  expectStored("Cratey", 0.7f);
  expectStored("Cratez", 12);
  expectStored("Craterx", 350);
  expectStored("Cratery", 330.2f);
  expectStored("Craterz", 5);
  expectStored("Backhoex", 10);
  expectStored("Backhoey", 1.8f);
  expectStored("Backhoez", 6);
  expectStored("Backhoerx", 0);
  expectStored("Backhoery", 0.2f);
  expectStored("Backhoerz", 0);
  // The player's orientation is not part of the save.
  EXPECT_FALSE(prefs().has("Playerry"));
}

TEST_F(SaveObjectLocationTest, WhileDrivingThePlayerIsSavedBesideTheVehicleAndComesBackThere) {
  frames(1);
  getInto(backhoe);
  // The saved place follows the vehicle's position at the time of the save: three less in x and
  // one more in y, so (30, 2, -4) gives (27, 3, -4).
  backhoe.root->setPosition(Vec3(30, 2, -4));  // driven away from where the player got in
  frames(1);
  saver->SaveObjetLocation();
  expectStored("Playerx", 27);
  expectStored("Playery", 3);
  expectStored("Playerz", -4);

  restartAndBuild();
  frames(1);
  expectAt(*player, Vec3(27, 3, -4));
  // Quitting saved once more, but saving does not move the vehicle, so the lift is again added to
  // the height of 2 and does not pile up within a run.
  expectAt(*backhoe.root, Vec3(30, 2.2f, -4));
}

TEST_F(SaveObjectLocationTest, RestoringSetsPositionsAndAnglesAndLeavesUnsavedObjectsAlone) {
  frames(1);
  invoke(*saver, "SaveObjetLocation");

  // Everything is moved away first, so that a restore that does nothing cannot pass.
  backhoe.root->setPose(Vec3(0, 5, 0), engine::quatFromEuler(Vec3(0, 45, 0)));
  crate->setPose(Vec3(50, 0, 50), engine::Quat(1, 0, 0, 0));
  player->setPose(Vec3(9, 9, 9), engine::quatFromEuler(Vec3(0, 45, 0)));
  // Added to the list after the save: it has no values of its own.
  engine::Object& barrier = scene->createObject("Barrier");
  barrier.setPose(Vec3(3, 0, 3), engine::quatFromEuler(Vec3(0, 90, 0)));
  saver->locationSaveObjects.push_back(&barrier);

  invoke(*saver, "SetGObjetLocation");
  // The height comes back as 1 + 1 = 2, while the 45 degree turn given above stays, because no
  // orientation is stored for the player.
  expectAt(*player, Vec3(0, 2, -2));
  expectFacing(*player, engine::quatFromEuler(Vec3(0, 45, 0)));
  expectAt(*backhoe.root, Vec3(10, 1.8f, 6));
  expectFacing(*backhoe.root, engine::quatFromEuler(Vec3(0, 0.2f, 0)));
  expectAt(*crate, Vec3(5, 0.7f, 12));
  expectFacing(*crate, engine::quatFromEuler(Vec3(10, 30.2f, 5)));
  expectAt(barrier, Vec3(3, 0, 3));
  expectFacing(barrier, engine::quatFromEuler(Vec3(0, 90, 0)));
}

TEST_F(SaveObjectLocationTest, TenRestartsTurnAListedObjectTwoDegreesAboutTheVertical) {
  frames(1);
  // Each restart saves on quitting and restores in the next first frame, so the lift of 0.2 and
  // the turn of 0.2 degrees add up once per run: after ten runs 2 units and 2 degrees.
  for (int run = 0; run < 10; ++run) {
    restartAndBuild();
    frames(1);
  }
  // Tilted as it is, the crate turned about the world's vertical axis only,
  // and rose by the lift of each save.
  expectFacing(*crate, glm::angleAxis(glm::radians(2.0f), Vec3(0, 1, 0)) * engine::quatFromEuler(kCrateEuler),
               0.01f);
  const Vec3 at = crate->position();
  EXPECT_NEAR(at.x, kCrateAt.x, 1e-3f);
  EXPECT_NEAR(at.y, kCrateAt.y + 2, 1e-3f);
  EXPECT_NEAR(at.z, kCrateAt.z, 1e-3f);
}

TEST_F(SaveObjectLocationTest, ObjectsWithTheSameNameShareKeysAndTheLastSavedWins) {
  engine::Object& twin = scene->createObject("Crate");
  twin.setPose(Vec3(-5, 0.5f, -12), engine::Quat(1, 0, 0, 0));
  // The twin stands after the crate in the list, so its values overwrite the crate's under the
  // shared "Crate" keys.
  saver->locationSaveObjects = {backhoe.root, crate, &twin};
  frames(1);
  saver->SaveObjetLocation();
  expectStored("Cratex", -5);
  expectStored("Craterx", 0);

  crate->setPosition(Vec3(100, 0, 100));
  saver->SetGObjetLocation();
  // Both objects read the same keys, so the restore puts the crate on top of the twin.
  for (const engine::Object* one : {crate, static_cast<engine::Object*>(&twin)}) {
    expectAt(*one, Vec3(-5, 0.7f, -12));
    expectFacing(*one, engine::quatFromEuler(Vec3(0, 0.2f, 0)));
  }
}

// --- Vehicle condition -----------------------------------------------------------

TEST_F(SaveObjectLocationTest, QuittingInAVehicleKeepsItsConditionForTheNextRun) {
  frames(1);
  getInto(backhoe);
  EXPECT_FLOAT_EQ(backhoe.fuel->amount, 120);  // the grant, restored at the first entry
  // Set after getting in, since the first entry loads the stored condition and would overwrite
  // these values.
  backhoe.fuel->setAmount(33);
  backhoe.damage->setDamage(0.25f);

  restartAndBuild();
  expectStored("SavedFuelBackhoe", 33);
  expectStored("SavedDamageBackhoe", 0.25f);
  // The player is saved beside the backhoe, which stands at x = 10: 10 - 3 = 7.
  expectStored("Playerx", 7);  // the positions were saved too
  expectStored("Cratex", 5);

  frames(1);
  getInto(backhoe);
  EXPECT_FLOAT_EQ(backhoe.fuel->amount, 33);
  EXPECT_FLOAT_EQ(backhoe.damage->damage, 0.25f);
  // The restored damage has to reach the engine and the transmission as well as the damage
  // component.
  EXPECT_FLOAT_EQ(backhoe.engine->damage, 0.25f);
  EXPECT_FLOAT_EQ(backhoe.transmission->damage, 0.25f);
}

TEST_F(SaveObjectLocationTest, QuittingOnFootWritesPositionsOnly) {
  for (const bool droveFirst : {false, true}) {
    SCOPED_TRACE(droveFirst);
    prefs().deleteAll();
    reloadAndBuild();
    frames(1);
    if (droveFirst) {
      getInto(backhoe);
      switcher->ExitCar();
      ASSERT_EQ(switcher->activeCar, nullptr);
    }
    // Changed while no vehicle is active, so neither value may reach the store. After driving, the
    // missing damage key also shows that getting out saves no condition.
    backhoe.fuel->setAmount(10);
    backhoe.damage->setDamage(0.5f);
    restartAndBuild();
    expectStored("SavedFuelBackhoe", 120);  // still the grant
    EXPECT_FALSE(prefs().has("SavedDamageBackhoe"));
    EXPECT_TRUE(prefs().has("Playerx"));
    EXPECT_TRUE(prefs().has("Backhoex"));
    EXPECT_TRUE(prefs().has("Cratex"));
  }
}

TEST_F(SaveObjectLocationTest, AVehicleRenamedBetweenRunsStartsEmptyAndUndamaged) {
  struct Case {
    const char* nameNextRun;
    float fuel;
    float damage;
  };
  for (const Case& c : std::vector<Case>{{"Backhoe", 40, 0.3f}, {"BackhoeMk2", 0, 0}}) {
    SCOPED_TRACE(c.nameNextRun);
    prefs().deleteAll();
    reloadAndBuild();
    frames(1);
    getInto(backhoe);
    backhoe.fuel->setAmount(40);
    backhoe.damage->setDamage(0.3f);
    restartAndBuild();
    frames(1);
    // Renamed before the first entry, because the keys are built from the object's name at that
    // moment. "SavedFuelBackhoeMk2" has no value and reads 0, so the tank ends up empty instead of
    // keeping the scene's fill. The grant cannot help, as its flag was set in the first run.
    backhoe.root->setName(c.nameNextRun);
    getInto(backhoe);
    EXPECT_FLOAT_EQ(backhoe.fuel->amount, c.fuel);
    EXPECT_FLOAT_EQ(backhoe.damage->damage, c.damage);
    EXPECT_FLOAT_EQ(backhoe.engine->damage, c.damage);
  }
}

TEST_F(SaveObjectLocationTest, SetFuelRestoresTheActiveVehicleAndHandsItTheTouchControls) {
  // A touch provider of the save's own, so the hand-over is the save's doing.
  auto& saveControls = scene->createObject("DrivingControls").addComponent<kits::TouchInputProvider>();
  saver->mobileVehicleInputProvider = &saveControls;
  // With the flag set, the first frame gives no grant, which would otherwise replace the 75 below
  // with the dump truck's full 300.
  prefs().setInt("fuelGetted", 1);
  prefs().setFloat("SavedFuelDumpTruck", 75);
  prefs().setFloat("SavedDamageDumpTruck", 0.4f);
  frames(1);

  // On foot there is no active vehicle: neither call touches anything.
  saver->SetFuel();
  saver->SaveCarProperties();
  // The stored 75 does not reach the tank during the first frame; it is loaded only when the
  // vehicle is entered.
  EXPECT_FLOAT_EQ(dumpTruck.fuel->amount, 300);
  EXPECT_EQ(saveControls.controlled, nullptr);
  EXPECT_FLOAT_EQ(prefs().getFloat("SavedFuelDumpTruck"), 75);
  EXPECT_FALSE(prefs().has("SavedDamageBackhoe"));

  getInto(dumpTruck);  // the first entry runs SetFuel
  EXPECT_FLOAT_EQ(dumpTruck.fuel->amount, 75);
  EXPECT_FLOAT_EQ(dumpTruck.damage->damage, 0.4f);
  EXPECT_FLOAT_EQ(dumpTruck.engine->damage, 0.4f);
  EXPECT_FLOAT_EQ(dumpTruck.transmission->damage, 0.4f);
  EXPECT_EQ(saveControls.controlled, dumpTruck.controller);

  // Getting back in later in the same run keeps what the tank holds now.
  dumpTruck.fuel->setAmount(20);
  switcher->ExitCar();
  getInto(dumpTruck);
  EXPECT_FLOAT_EQ(dumpTruck.fuel->amount, 20);

  saver->SaveCarProperties();
  expectStored("SavedFuelDumpTruck", 20);
  expectStored("SavedDamageDumpTruck", 0.4f);
}

}  // namespace
}  // namespace game::scenetest
