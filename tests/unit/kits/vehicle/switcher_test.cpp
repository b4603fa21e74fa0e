// VehicleSwitcher: where the character stands, and getting in and out.

#include <cmath>

#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

// Moves a character and vehicles about and checks what a VehicleSwitcher makes of it: near a
// vehicle, out of range or inside, and whether enter() and exit() are allowed. The fixture links
// one walker to one switcher, addEnterable() adds vehicles to its list, and standAt() runs a frame
// so that the switcher sees the new position. enter() and exit() act at once, while the location
// after an exit waits for the next frame. The vehicles have no body except in SwitcherSpeedTest,
// where speed decides too.
class SwitcherTest : public VehicleTest {
 protected:
  SwitcherTest() {
    person = &scene.createObject("Player");
    person->setTag("Player");
    walker = &person->addComponent<FootController>();
    switcher = &scene.createObject("Switcher").addComponent<VehicleSwitcher>();
    switcher->character = walker;
  }

  // A vehicle with its entry point 1.5 m to its left.
  Vehicle addEnterable(const std::string& name, Vec3 at) {
    Vehicle v = addVehicle(name, at);
    // As a child of the root, the entry point moves and turns with the vehicle.
    scene.createObject("EntryPoint", v.root).setLocalPosition(Vec3(-1.5f, 0, 0));
    // The position in this list matters: it settles ties between equally near vehicles.
    switcher->vehicles.push_back(v.controller);
    return v;
  }
  void standAt(Vec3 at) {
    person->setPosition(at);
    frames(1);
  }

  Object* person = nullptr;
  FootController* walker = nullptr;
  VehicleSwitcher* switcher = nullptr;
};

TEST_F(SwitcherTest, LocationFollowsTheHorizontalDistanceToTheEntryPoint) {
  Vehicle truck = addEnterable("Truck", Vec3(10, 0, 0));  // entry point at (8.5, 0, 0)
  struct Case {
    Vec3 at;
    std::int32_t location;
  };
  // entryDistance 2.5, measured on the ground: height does not count.
  for (const Case& c : std::vector<Case>{{{8.5f, 0, 0}, VehicleSwitcher::near},
                                         {{6.5f, 0, 0}, VehicleSwitcher::near},
                                         {{6, 0, 0}, VehicleSwitcher::near},
                                         {{8.5f, 0, 2.6f}, VehicleSwitcher::outOfRange},
                                         {{8.5f, 30, 0}, VehicleSwitcher::near},
                                         {{0, 0, 0}, VehicleSwitcher::outOfRange},
                                         // The far side of the vehicle is out of reach of the door.
                                         {{12, 0, 0}, VehicleSwitcher::outOfRange}}) {
    // The limit is inclusive: x = 6 is exactly 2.5 m from the entry point at 8.5 and still near,
    // while 2.6 m along z is not. At x = 12 the character is 2 m from the vehicle's origin but 3.5
    // m from its entry point.
    standAt(c.at);
    EXPECT_EQ(switcher->location(), c.location) << c.at.x << "," << c.at.y << "," << c.at.z;
    EXPECT_EQ(switcher->nearestVehicle(), c.location == VehicleSwitcher::near ? truck.controller : nullptr);
  }
}

TEST_F(SwitcherTest, VehicleOriginWithoutAnEntryPoint) {
  Vehicle truck = addVehicle("Truck", Vec3(10, 0, 0));
  switcher->vehicles.push_back(truck.controller);
  // With no EntryPoint child the root stands in for it, so the distance is 1 m.
  standAt(Vec3(11, 0, 0));
  EXPECT_EQ(switcher->location(), VehicleSwitcher::near);
  EXPECT_EQ(VehicleSwitcher::entryPointOf(*truck.controller), truck.root);
}

TEST_F(SwitcherTest, TheNearestEntryPointWinsAndTiesGoToListOrder) {
  Vehicle first = addEnterable("First", Vec3(1.5f, 0, 2));     // entry at (0, 0, 2)
  Vehicle second = addEnterable("Second", Vec3(1.5f, 0, -2));  // entry at (0, 0, -2)
  // Both entry points are within reach, at 1.5 m and 2.5 m, so the choice rests on distance and
  // not on range.
  standAt(Vec3(0, 0, 0.5f));
  EXPECT_EQ(switcher->nearestVehicle(), first.controller);
  standAt(Vec3(0, 0, -0.5f));
  EXPECT_EQ(switcher->nearestVehicle(), second.controller);
  standAt(Vec3(0, 0, 0));
  EXPECT_EQ(switcher->nearestVehicle(), first.controller);
  // At the origin both are 2 m away. Swapping the list changes the winner though nothing has
  // moved, which shows that order alone breaks the tie.
  std::swap(switcher->vehicles[0], switcher->vehicles[1]);
  frames(1);
  EXPECT_EQ(switcher->nearestVehicle(), second.controller);
}

TEST_F(SwitcherTest, LocationIsKnownFromTheFirstFrame) {
  addEnterable("Truck", Vec3(1.5f, 0, 0));
  // Started by hand instead of through frames(), so that only the first-frame callbacks run before
  // the check, without a fixed step or a regular frame.
  scene.start();
  scene.runFirstFrames();
  EXPECT_EQ(switcher->location(), VehicleSwitcher::near);
}

TEST_F(SwitcherTest, EnterHidesTheCharacterInTheNearestVehicle) {
  Vehicle truck = addEnterable("Truck", Vec3(1.5f, 0, 0));
  // Given some input beforehand so that its reset can be seen. The one frame in standAt() moves
  // the walker about 0.05 m, well within reach.
  walker->setMoveInput(Vec2(0, 1));
  standAt(Vec3(0));
  ASSERT_TRUE(switcher->enter());
  EXPECT_FALSE(person->activeSelf());
  EXPECT_EQ(switcher->location(), VehicleSwitcher::inside);
  EXPECT_TRUE(switcher->inVehicle());
  EXPECT_EQ(switcher->nearestVehicle(), truck.controller);
  // Entering clears the input, which would otherwise still be set when the character gets out.
  EXPECT_EQ(walker->moveInput, Vec2(0));

  // Inside it stays, wherever the vehicle goes.
  truck.root->setPosition(Vec3(100, 0, 0));
  frames(1);
  EXPECT_EQ(switcher->location(), VehicleSwitcher::inside);
  EXPECT_EQ(switcher->nearestVehicle(), truck.controller);
  EXPECT_FALSE(switcher->enter());
}

TEST_F(SwitcherTest, VehiclesStandParkedExceptTheOneDriven) {
  Vehicle truck = addEnterable("Truck", Vec3(10, 0, 0));
  Vehicle van = addEnterable("Van", Vec3(-10, 0, 0));
  standAt(Vec3(8.5f, 0, 0));
  // One frame with nobody inside is enough to park every listed vehicle.
  EXPECT_TRUE(truck.controller->parkingBrake);
  EXPECT_TRUE(van.controller->parkingBrake);
  ASSERT_TRUE(switcher->enter());
  // No frame has run since enter(), so the call itself releases the brake, and only on the vehicle
  // entered. exit() sets it again just as directly.
  EXPECT_FALSE(truck.controller->parkingBrake);
  EXPECT_TRUE(van.controller->parkingBrake);
  ASSERT_TRUE(switcher->exit());
  EXPECT_TRUE(truck.controller->parkingBrake);
}

TEST_F(SwitcherTest, EnterIsRefusedOutOfRangeAndExitWhenNotInside) {
  addEnterable("Truck", Vec3(20, 0, 0));
  standAt(Vec3(0));
  EXPECT_FALSE(switcher->exit());
  EXPECT_FALSE(switcher->enter());
  EXPECT_TRUE(person->activeSelf());
  EXPECT_EQ(switcher->location(), VehicleSwitcher::outOfRange);
}

TEST_F(SwitcherTest, EnterChecksWhereTheCharacterIsNow) {
  addEnterable("Truck", Vec3(1.5f, 0, 0));
  standAt(Vec3(0));
  person->setPosition(Vec3(-30, 0, 0));  // moved since the last frame
  // The last frame found the character near, but enter() measures again instead of relying on that
  // result, and the refusal updates the location as well.
  EXPECT_FALSE(switcher->enter());
  EXPECT_EQ(switcher->location(), VehicleSwitcher::outOfRange);
}

TEST_F(SwitcherTest, ExitPutsTheCharacterUprightAtTheEntryPoint) {
  Vehicle truck = addEnterable("Truck", Vec3(10, 0, 5));
  // The vehicle faces +X (yaw 90), nose down a little on a slope.
  truck.root->setEuler(Vec3(8, 90, 0));
  const Vec3 entry = truck.root->child("EntryPoint")->position();
  // One metre off the entry point, so that exit() has to move the character to pass the position
  // checks.
  standAt(entry + Vec3(1, 0, 0));
  ASSERT_TRUE(switcher->enter());
  frames(1);

  ASSERT_TRUE(switcher->exit());
  EXPECT_TRUE(person->activeSelf());
  const Vec3 at = person->position();
  EXPECT_NEAR(at.x, entry.x, 1e-4f);
  EXPECT_NEAR(at.y, entry.y, 1e-4f);
  EXPECT_NEAR(at.z, entry.z, 1e-4f);
  // Beside the vehicle: its left side, 1.5 m from its centre line.
  EXPECT_NEAR(glm::distance(Vec2(at.x, at.z), Vec2(10, 5)), 1.5f, 1e-3f);
  // The character takes the vehicle's yaw but not its pitch. With the 8 degree pitch kept, up.y
  // and forward.x would be about 0.990, outside the tolerance.
  EXPECT_NEAR(person->up().y, 1, 1e-4f);
  EXPECT_NEAR(person->forward().x, 1, 1e-4f);

  // Out of range until the next update, which finds it near again.
  EXPECT_EQ(switcher->location(), VehicleSwitcher::outOfRange);
  EXPECT_EQ(switcher->nearestVehicle(), nullptr);
  // The character is already out, so a second exit() is refused.
  EXPECT_FALSE(switcher->exit());
  frames(1);
  EXPECT_EQ(switcher->location(), VehicleSwitcher::near);
  EXPECT_EQ(switcher->nearestVehicle(), truck.controller);
}

TEST_F(SwitcherTest, InactiveVehiclesAndAMissingCharacterAreSkipped) {
  Vehicle truck = addEnterable("Truck", Vec3(1.5f, 0, 0));
  // A null entry in the list is passed over and the truck is still found.
  switcher->vehicles.push_back(nullptr);
  standAt(Vec3(0));
  EXPECT_EQ(switcher->location(), VehicleSwitcher::near);
  truck.root->setActive(false);
  frames(1);
  EXPECT_EQ(switcher->location(), VehicleSwitcher::outOfRange);
  // Active again, so that the missing character alone explains the result below.
  truck.root->setActive(true);
  switcher->character = nullptr;
  frames(1);
  EXPECT_EQ(switcher->location(), VehicleSwitcher::outOfRange);
  EXPECT_FALSE(switcher->enter());
}

TEST_F(SwitcherTest, EnterAndExitAreRegisteredOperations) {
  addEnterable("Truck", Vec3(1.5f, 0, 0));
  standAt(Vec3(0));
  // Called by name through the registry, the way scene events reach these operations.
  invoke(registry, *switcher, "Enter");
  EXPECT_TRUE(switcher->inVehicle());
  invoke(registry, *switcher, "Exit");
  EXPECT_FALSE(switcher->inVehicle());
  EXPECT_TRUE(person->activeSelf());
}

// A game's switcher builds on the kit's and finds its fields through it.
class GarageSwitcher : public VehicleSwitcher {
 public:
  int entries = 0;
  void EnterCar() {
    // Counts only entries that succeed; a refused enter() leaves the number alone.
    if (enter()) ++entries;
  }
};

TEST_F(SwitcherTest, ADerivedSwitcherSharesTheRulesAndRegistration) {
  // Naming the base lets lookups on the derived type reach inherited operations and fields: "Exit"
  // and "entryDistance" below are not registered here.
  registry.add<GarageSwitcher>("GarageSwitcher")
      .base<VehicleSwitcher>()
      .operation("EnterCar", &GarageSwitcher::EnterCar);
  Object& hub = scene.createObject("Garage");
  auto& garage = hub.addComponent<GarageSwitcher>();
  garage.character = walker;
  Vehicle truck = addEnterable("Truck", Vec3(1.5f, 0, 0));
  // addEnterable() fills only the fixture's own switcher, so the garage needs its own list.
  garage.vehicles = {truck.controller};
  standAt(Vec3(0));
  invoke(registry, garage, "EnterCar");
  EXPECT_EQ(garage.entries, 1);
  EXPECT_EQ(garage.location(), VehicleSwitcher::inside);
  invoke(registry, garage, "Exit");
  EXPECT_EQ(garage.location(), VehicleSwitcher::outOfRange);
  const TypeInfo* type = registry.find("GarageSwitcher");
  ASSERT_NE(type, nullptr);
  EXPECT_NE(type->findField("entryDistance"), nullptr);
  ASSERT_NE(type->findField("location"), nullptr);
  // Reads the live value through the type information: 0 is the out-of-range state in which the
  // exit left it.
  EXPECT_EQ(type->findField("location")->inspect(static_cast<const Component*>(&garage)).plain, 0);
}

// --- Speed rules: the vehicle needs a body ---------------------------------------

class SwitcherSpeedTest : public SwitcherTest {
 protected:
  // A floating body: its velocity stays as set.
  Vehicle addMovable() {
    Vehicle v = addEnterable("Truck", Vec3(1.5f, 0, 0));
    v.root->addComponent<Collider>();
    v.body = &v.root->addComponent<RigidBody>();
    // There is no floor in these tests, so gravity would make the truck fall and change its
    // velocity.
    v.body->useGravity = false;
    return v;
  }
};

TEST_F(SwitcherSpeedTest, EnterAndExitOnlyBelowTheMaximumSpeedEitherWay) {
  Vehicle truck = addMovable();
  standAt(Vec3(0));
  struct Case {
    float speed;
    bool allowed;
  };
  // maxEnterExitSpeed 2 m/s.
  for (const Case& c : std::vector<Case>{
           {0, true}, {1.9f, true}, {-1.9f, true}, {2, false}, {-2, false}, {5, false}, {-5, false}}) {
    // Speed is signed along the vehicle's forward axis, and the limit applies to its size: 1.9
    // passes both ways, exactly 2 does not. speed() reads the body directly, so no step is needed.
    truck.body->setVelocity(truck.root->forward() * c.speed);
    ASSERT_FLOAT_EQ(truck.controller->speed(), c.speed);
    EXPECT_EQ(switcher->enter(), c.allowed) << "enter at " << c.speed;
    // For 2 m/s, entry is refused, the truck is stopped, the character gets in, the speed is set
    // again and the exit is refused. In allowed rows the character is already inside at the row's
    // speed.
    if (!c.allowed) {
      EXPECT_TRUE(person->activeSelf());
      // Get in at rest to try the way out at this speed.
      truck.body->setVelocity(Vec3(0));
      ASSERT_TRUE(switcher->enter());
      truck.body->setVelocity(truck.root->forward() * c.speed);
    }
    EXPECT_EQ(switcher->exit(), c.allowed) << "exit at " << c.speed;
    EXPECT_EQ(switcher->inVehicle(), !c.allowed);
    // Stopped before the next frame runs, so the truck never leaves its place between rows. A
    // character still inside can then get out, and standAt() makes the switcher find it near
    // again.
    truck.body->setVelocity(Vec3(0));
    if (switcher->inVehicle()) {
      ASSERT_TRUE(switcher->exit());
    }
    standAt(Vec3(0));
  }
}

}  // namespace
}  // namespace vehicletest
