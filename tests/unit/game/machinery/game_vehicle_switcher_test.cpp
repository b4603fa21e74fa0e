// GameVehicleSwitcher: the touch operations to get in and out, the active
// vehicle and the control panels for each kind of machine.

#include "game/machinery/game_vehicle_switcher.h"

#include <cstdint>
#include <string>
#include <vector>

#include "machinery_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

// Records the active vehicle each time the switcher's first-entry event reaches it.
class EntryProbe : public engine::Component {
 public:
  GameVehicleSwitcher* switcher = nullptr;
  std::vector<kits::VehicleController*> seen;
  void Hit() { seen.push_back(switcher->activeCar); }
};

// One machine of each kind along a row, doors 10 m apart.
class GameVehicleSwitcherTest : public YardTest {
 protected:
  GameVehicleSwitcherTest() { build(); }

  void build() {
    buildYard();
    backhoe = addMachine("Backhoe", Vec3(10, 0, 0), GameVehicleSwitcher::backhoe);
    pickUp = addMachine("Pickup", Vec3(10, 0, 10), GameVehicleSwitcher::pickUp);
    dumpTruck = addMachine("DumpTruck", Vec3(10, 0, 20), GameVehicleSwitcher::dumpTruck);
    logTruck = addMachine("LogTruck", Vec3(10, 0, 30), 3);
    saver->locationSaveObjects = {backhoe.root, pickUp.root, dumpTruck.root, logTruck.root};
    // The per-vehicle pop-ups as a player may have left them open.
    for (engine::Object* panel : panels.custom) panel->setActive(true);
  }

  // The panels as the player sees them on foot, before anything was entered.
  void expectOnFootPanels() {
    EXPECT_TRUE(panels.fps->activeSelf());
    EXPECT_FALSE(panels.car->activeSelf());
    EXPECT_FALSE(panels.backhoe->activeSelf());
    EXPECT_TRUE(panels.vehicle->activeSelf());
    EXPECT_FALSE(panels.dump->activeSelf());
    EXPECT_FALSE(panels.pickUp->activeSelf());
    EXPECT_TRUE(panels.custom[0]->activeSelf());
    EXPECT_TRUE(panels.custom[1]->activeSelf());
  }

  // Every panel's shown state, to tell that a refused operation changed nothing.
  std::vector<bool> panelStates() const {
    std::vector<bool> states;
    for (const engine::Object* panel :
         {panels.fps, panels.car, panels.backhoe, panels.vehicle, panels.dump, panels.pickUp})
      states.push_back(panel->activeSelf());
    for (const engine::Object* panel : panels.custom) states.push_back(panel->activeSelf());
    return states;
  }

  Machine backhoe, pickUp, dumpTruck, logTruck;
};

// --- Getting in ------------------------------------------------------------------

TEST_F(GameVehicleSwitcherTest, EnteringShowsThePanelsOfTheKindOfMachine) {
  struct Case {
    std::int32_t kind;
    bool dumpAndPickUpShownBefore;
    bool backhoePanel, dumpPanel, pickUpPanel;
  };
  // The dump and pick-up panels are only switched for the kinds that use
  // them; every other kind leaves them as they were.
  for (const Case& c : std::vector<Case>{{0, false, true, false, false},
                                         {1, false, false, false, true},
                                         {2, false, false, true, false},
                                         {3, false, false, false, false},
                                         {-1, false, false, false, false},
                                         {7, false, false, false, false},
                                         {0, true, true, true, true},
                                         {1, true, false, false, true},
                                         {2, true, false, true, true},
                                         {3, true, false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind
                                    << (c.dumpAndPickUpShownBefore ? ", shown before" : ""));
    reloadScene();
    buildYard();
    Machine machine = addMachine("Machine", Vec3(10, 0, 0), c.kind);
    saver->locationSaveObjects = {machine.root};
    machine.properties->truckCam = &scene->createObject("TruckCam").addComponent<kits::ChaseCamera>();
    for (engine::Object* panel : panels.custom) panel->setActive(true);
    panels.dump->setActive(c.dumpAndPickUpShownBefore);
    panels.pickUp->setActive(c.dumpAndPickUpShownBefore);

    getInto(machine);
    EXPECT_TRUE(switcher->inVehicle());
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(drag->dragCamera, machine.properties->truckCam);
    EXPECT_FALSE(panels.fps->activeSelf());
    EXPECT_TRUE(panels.car->activeSelf());
    EXPECT_TRUE(panels.vehicle->activeSelf());
    EXPECT_EQ(panels.backhoe->activeSelf(), c.backhoePanel);
    EXPECT_EQ(panels.dump->activeSelf(), c.dumpPanel);
    EXPECT_EQ(panels.pickUp->activeSelf(), c.pickUpPanel);
    for (const engine::Object* panel : panels.custom) EXPECT_FALSE(panel->activeSelf()) << panel->name();
  }
}

TEST_F(GameVehicleSwitcherTest, EnterCarDoesNothingOutOfRangeOrWhenAlreadyInside) {
  standAt(Vec3(0, 0, -30));
  switcher->EnterCar();
  EXPECT_EQ(switcher->activeCar, nullptr);
  EXPECT_TRUE(player->activeSelf());
  EXPECT_EQ(drag->dragCamera, nullptr);
  expectOnFootPanels();

  getInto(dumpTruck);
  panels.custom[0]->setActive(true);  // the player opens a pop-up while driving
  dumpTruck.root->setPosition(backhoe.root->position() + Vec3(3, 0, 0));  // driven up beside the backhoe
  frames(1);
  switcher->EnterCar();
  EXPECT_EQ(switcher->activeCar, dumpTruck.controller);
  EXPECT_EQ(switcher->nearestVehicle(), dumpTruck.controller);
  EXPECT_TRUE(panels.dump->activeSelf());
  EXPECT_FALSE(panels.backhoe->activeSelf());
  EXPECT_TRUE(panels.custom[0]->activeSelf());
}

TEST_F(GameVehicleSwitcherTest, TheActiveCarIsTheVehicleActuallyEntered) {
  // The fixed steps move the character before the input step runs the
  // touch operation, so it may stand at another door than at the last
  // update. The switcher gets in at the door it stands at now.
  standAt(backhoe.entry());
  ASSERT_EQ(switcher->nearestVehicle(), backhoe.controller);
  player->setPosition(pickUp.entry());
  switcher->EnterCar();
  ASSERT_TRUE(switcher->inVehicle());
  ASSERT_EQ(switcher->nearestVehicle(), pickUp.controller);
  EXPECT_EQ(switcher->activeCar, pickUp.controller);
  EXPECT_TRUE(panels.pickUp->activeSelf());
  EXPECT_FALSE(panels.backhoe->activeSelf());
  // The first entry's restore hands the touch controls to the active car.
  EXPECT_EQ(touch->controlled, pickUp.controller);
}

TEST_F(GameVehicleSwitcherTest, NeitherWayInOrOutAtTwoMetresPerSecondOrFaster) {
  struct Case {
    float speed;
    bool allowed;
  };
  // maxEnterExitSpeed 2 m/s, either direction.
  for (const Case& c : std::vector<Case>{
           {0, true}, {1.99f, true}, {-1.99f, true}, {2, false}, {-2, false}, {6, false}, {-6, false}}) {
    SCOPED_TRACE(c.speed);
    standAt(backhoe.entry());
    rollAt(backhoe, c.speed);
    const std::vector<bool> onFoot = panelStates();
    invoke(*switcher, "EnterCar");
    EXPECT_EQ(switcher->inVehicle(), c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(switcher->activeCar, nullptr);
      EXPECT_TRUE(player->activeSelf());
      EXPECT_EQ(panelStates(), onFoot);
      // In at rest, to try the way out at this speed.
      rollAt(backhoe, 0);
      switcher->EnterCar();
      ASSERT_EQ(switcher->activeCar, backhoe.controller);
      rollAt(backhoe, c.speed);
    }
    const std::vector<bool> driving = panelStates();
    invoke(*switcher, "ExitCar");
    EXPECT_EQ(switcher->inVehicle(), !c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(switcher->activeCar, backhoe.controller);
      EXPECT_FALSE(player->activeSelf());
      EXPECT_EQ(drag->dragCamera, camera);
      EXPECT_EQ(panelStates(), driving);
    }
    rollAt(backhoe, 0);
    switcher->ExitCar();
    ASSERT_FALSE(switcher->inVehicle());
    for (engine::Object* panel : panels.custom) panel->setActive(true);
  }
}

TEST_F(GameVehicleSwitcherTest, AVehicleWithoutPropertiesIsEnteredButThePanelsStay) {
  logTruck.properties->destroy();
  frames(1);
  getInto(logTruck);
  EXPECT_FALSE(player->activeSelf());
  EXPECT_EQ(logged("/LogTruck has no VehicleProperties"), 1u);
  EXPECT_EQ(drag->dragCamera, nullptr);
  expectOnFootPanels();
}

TEST_F(GameVehicleSwitcherTest, WithoutACarControlPanelOnlyTheCharacterMoves) {
  switcher->CarControlPanel = nullptr;
  getInto(backhoe);
  EXPECT_FALSE(player->activeSelf());
  EXPECT_EQ(drag->dragCamera, nullptr);
  expectOnFootPanels();

  kits::ChaseCamera* orbiting = &scene->createObject("OtherCam").addComponent<kits::ChaseCamera>();
  drag->dragCamera = orbiting;
  switcher->ExitCar();
  EXPECT_EQ(switcher->activeCar, nullptr);
  EXPECT_TRUE(player->activeSelf());
  EXPECT_EQ(drag->dragCamera, orbiting);
  expectOnFootPanels();
}

// --- Getting out -----------------------------------------------------------------

TEST_F(GameVehicleSwitcherTest, ExitingPutsTheFootPanelsBack) {
  struct Case {
    const Machine* machine;
    bool closesFirstPopUp;
  };
  // Leaving a backhoe closes its arm pop-up; other kinds leave the pop-ups alone.
  for (const Case& c :
       std::vector<Case>{{&backhoe, true}, {&pickUp, false}, {&dumpTruck, false}, {&logTruck, false}}) {
    SCOPED_TRACE(c.machine->root->name());
    getInto(*c.machine);
    for (engine::Object* panel : panels.custom) panel->setActive(true);

    switcher->ExitCar();
    EXPECT_EQ(switcher->activeCar, nullptr);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(drag->dragCamera, nullptr);
    EXPECT_TRUE(panels.fps->activeSelf());
    EXPECT_FALSE(panels.car->activeSelf());
    EXPECT_FALSE(panels.dump->activeSelf());
    EXPECT_FALSE(panels.pickUp->activeSelf());
    EXPECT_EQ(panels.custom[0]->activeSelf(), !c.closesFirstPopUp);
    EXPECT_TRUE(panels.custom[1]->activeSelf());
  }
}

TEST_F(GameVehicleSwitcherTest, ExitCarDoesNothingOnFoot) {
  standAt(backhoe.entry());
  panels.pickUp->setActive(true);
  switcher->ExitCar();
  EXPECT_TRUE(panels.pickUp->activeSelf());
  EXPECT_TRUE(panels.custom[0]->activeSelf());
  EXPECT_TRUE(panels.fps->activeSelf());
}

TEST_F(GameVehicleSwitcherTest, ADumpTruckEnteredAfterAPickUpLeavesThePickUpPanelShown) {
  getInto(pickUp);
  ASSERT_TRUE(panels.pickUp->activeSelf());
  // Out through the kit's own operation, which knows no panels.
  invoke(*switcher, "Exit");
  ASSERT_FALSE(switcher->inVehicle());
  getInto(dumpTruck);
  EXPECT_TRUE(panels.dump->activeSelf());
  EXPECT_TRUE(panels.pickUp->activeSelf());
}

// --- The first-entry event -------------------------------------------------------

TEST_F(GameVehicleSwitcherTest, FirstEntryFiresOnceForEachVehicleInASceneRun) {
  registry.add<EntryProbe>("EntryProbe").operation("Hit", &EntryProbe::Hit);
  auto bindProbe = [this] {
    auto& probe = scene->createObject("Probe").addComponent<EntryProbe>();
    probe.switcher = switcher;
    switcher->onFirstEntry = {{&probe.object(), registry.find("EntryProbe"), "Hit", {}}};
    return &probe;
  };
  EntryProbe* probe = bindProbe();

  getInto(backhoe);
  switcher->ExitCar();
  getInto(backhoe);
  switcher->ExitCar();
  getInto(dumpTruck);
  switcher->ExitCar();
  getInto(backhoe);
  // The active vehicle is set when the event fires: its restore acts on it.
  EXPECT_EQ(probe->seen, (std::vector<kits::VehicleController*>{backhoe.controller, dumpTruck.controller}));

  // The scene is loaded again: every vehicle's first entry comes again.
  reloadScene();
  build();
  probe = bindProbe();
  getInto(dumpTruck);
  EXPECT_EQ(probe->seen, std::vector<kits::VehicleController*>{dumpTruck.controller});
}

// --- Entered and left --------------------------------------------------------------

TEST_F(GameVehicleSwitcherTest, EnteredAndLeftFireOnlyForAWayInOrOutThatWentThrough) {
  registry.add<EntryProbe>("EntryProbe").operation("Hit", &EntryProbe::Hit);
  auto& entered = scene->createObject("Entered").addComponent<EntryProbe>();
  auto& left = scene->createObject("Left").addComponent<EntryProbe>();
  entered.switcher = left.switcher = switcher;
  switcher->onEntered = {{&entered.object(), registry.find("EntryProbe"), "Hit", {}}};
  switcher->onLeft = {{&left.object(), registry.find("EntryProbe"), "Hit", {}}};

  standAt(Vec3(500, 1, 500));
  switcher->EnterCar();  // out of range
  getInto(backhoe);
  rollAt(backhoe, 6);
  switcher->ExitCar();  // too fast
  rollAt(backhoe, 0);
  switcher->ExitCar();
  getInto(dumpTruck);
  // Entered sees the machine it entered; left sees nobody driving any more.
  EXPECT_EQ(entered.seen, (std::vector<kits::VehicleController*>{backhoe.controller, dumpTruck.controller}));
  EXPECT_EQ(left.seen, std::vector<kits::VehicleController*>{nullptr});
}

}  // namespace
}  // namespace game::scenetest
