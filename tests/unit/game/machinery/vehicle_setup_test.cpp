// Vehicle set-up at scene start: the centre of mass moved to a marker, and
// the small drive torque of a vehicle that is to be pulled.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"
#include "game/machinery/pull_the_vehicle.h"
#include "game/machinery/set_centerof_mass.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec3;

// The scene here has no application behind it and no physics world attached. Each test builds its
// objects first and then calls firstFrame(), so the components meet a finished set-up.
class VehicleSetupTest : public ::testing::Test {
 protected:
  VehicleSetupTest() {
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
  }
  // Unloads whichever scene the test left in place while the registry, clock and log it points to
  // still exist.
  ~VehicleSetupTest() override { scene->unload(); }

  // Runs start-up only: no fixed step, physics step or regular frame follows, so the values a test
  // reads afterwards were set by the first frame.
  void firstFrame() {
    scene->start();
    time.frameTime = time.unscaledFrameTime = 0.02f;
    ++time.frameCount;
    scene->runFirstFrames();
  }

  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  // Must stay below the registry, clock and log. Its context holds their addresses, and members
  // are destroyed in reverse order, so the scene goes first.
  std::unique_ptr<engine::Scene> scene =
      std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, nullptr});
};

TEST_F(VehicleSetupTest, TheCentreOfMassLandsOnTheMarkerWhereverTheBodyStandsAndFaces) {
  struct Case {
    const char* name;
    Vec3 position;
    Vec3 euler;
    Vec3 marker;  // world
    Vec3 local;   // what the body's own coordinates make of it
  };
  // In the last case the marker is (0, -0.5, 1) from the body in world axes. A quarter turn about
  // y points the body's own x axis along world -z, so one metre of world +z becomes -1 on local x:
  // (-1, -0.5, 0).
  const Case cases[] = {
      {"at the origin, unturned", Vec3(0), Vec3(0), Vec3(0, -0.5f, 1), Vec3(0, -0.5f, 1)},
      {"away from the origin", Vec3(10, 2, 5), Vec3(0), Vec3(10, 1.5f, 6), Vec3(0, -0.5f, 1)},
      {"away and turned a quarter", Vec3(10, 2, 5), Vec3(0, 90, 0), Vec3(10, 1.5f, 6), Vec3(-1, -0.5f, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, because firstFrame() starts the scene and a started one cannot
    // stand in for a first frame again.
    scene = std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, nullptr});
    Object& truck = scene->createObject("DumpTruck");
    truck.setPosition(c.position);
    truck.setEuler(c.euler);
    Object& marker = scene->createObject("CenterOfMass", &truck);
    // Set after the truck is placed and turned: the marker is its child, and moving the parent
    // later would carry it off the intended world position.
    marker.setPosition(c.marker);
    auto& body = truck.addComponent<engine::RigidBody>();
    auto& setter = truck.addComponent<SetCenterofMass>();
    setter.com = &marker;
    firstFrame();
    EXPECT_EQ(setter.rb, &body);
    EXPECT_NEAR(glm::distance(body.centerOfMass, c.local), 0, 1e-4f);
  }
}

// Two incomplete set-ups: the crate has neither body nor marker, while the truck has a body only.
// The truck's body is still found, but its centre of mass stays at zero.
TEST_F(VehicleSetupTest, WithoutABodyOrMarkerNothingIsSet) {
  Object& crate = scene->createObject("Crate");
  auto& setter = crate.addComponent<SetCenterofMass>();
  Object& other = scene->createObject("Truck");
  auto& body = other.addComponent<engine::RigidBody>();
  auto& noMarker = other.addComponent<SetCenterofMass>();
  firstFrame();
  EXPECT_EQ(setter.rb, nullptr);
  EXPECT_EQ(noMarker.rb, &body);
  EXPECT_EQ(body.centerOfMass, Vec3(0));
}

TEST_F(VehicleSetupTest, APulledVehicleGetsOneNewtonMetreOnEveryListedWheel) {
  Object& trailer = scene->createObject("Trailer");
  auto& left = scene->createObject("Left", &trailer).addComponent<engine::Wheel>();
  auto& right = scene->createObject("Right", &trailer).addComponent<engine::Wheel>();
  auto& spare = scene->createObject("Spare", &trailer).addComponent<engine::Wheel>();
  auto& pull = trailer.addComponent<PullTheVehicle>();
  // The empty entry sits between two real wheels, so the right wheel gets its torque only if the
  // loop skips the gap and carries on. The spare is a child of the trailer but unlisted, which
  // shows that the list decides and not the hierarchy.
  pull.wheelColliders = {&left, nullptr, &right};
  firstFrame();
  EXPECT_FLOAT_EQ(left.motorTorque, 1);
  EXPECT_FLOAT_EQ(right.motorTorque, 1);
  EXPECT_FLOAT_EQ(spare.motorTorque, 0);
}

}  // namespace
}  // namespace game
