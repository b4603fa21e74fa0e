// FootController: walking speed, direction and turning, with and without a body.

#include <cmath>

#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

float headingOf(const Object& object) {
  const Vec3 f = object.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

class FootTest : public VehicleTest {
 protected:
  FootTest() {
    person = &scene.createObject("Player");
    person->setTag("Player");
    walker = &person->addComponent<FootController>();
  }
  Object* person = nullptr;
  FootController* walker = nullptr;
};

TEST_F(FootTest, WalksAtWalkSpeedAlongItsInput) {
  struct Case {
    Vec2 input;
    Vec3 perSecond;  // world metres a second, facing +Z
  };
  // walkSpeed 2.5; input longer than 1 is cut to length 1.
  for (const Case& c : std::vector<Case>{{{0, 1}, {0, 0, 2.5f}},
                                         {{0, 0.5f}, {0, 0, 1.25f}},
                                         {{0, 4}, {0, 0, 2.5f}},
                                         {{3, 4}, {1.5f, 0, 2}},
                                         {{0, 0}, {0, 0, 0}}}) {
    person->setPose(Vec3(0), Quat(1, 0, 0, 0));
    walker->setMoveInput(c.input);
    seconds(1);
    const Vec3 moved = person->position();
    EXPECT_NEAR(moved.x, c.perSecond.x, 1e-3f) << c.input.x << "," << c.input.y;
    EXPECT_NEAR(moved.y, 0, 1e-5f);
    EXPECT_NEAR(moved.z, c.perSecond.z, 1e-3f) << c.input.x << "," << c.input.y;
    EXPECT_NEAR(glm::length(walker->velocity()), glm::length(c.perSecond), 1e-4f);
    walker->StopMoving();
    frames(1);
  }
}

TEST_F(FootTest, InputIsRelativeToTheHeading) {
  person->setEuler(Vec3(0, 90, 0));  // facing +X
  walker->setMoveInput(Vec2(0, 1));
  seconds(1);
  EXPECT_NEAR(person->position().x, 2.5f, 1e-3f);
  EXPECT_NEAR(person->position().z, 0, 1e-3f);
}

TEST_F(FootTest, TurnsTowardsTheWalkingDirectionAtTurnSpeed) {
  walker->turnSpeed = 90;
  walker->setMoveInput(Vec2(1, 0));  // to its right: +X
  seconds(0.5f);
  EXPECT_NEAR(headingOf(*person), 45, 0.5f);
  seconds(1);
  EXPECT_NEAR(headingOf(*person), 90, 1e-3f);
  // It walked straight to the right all along, not in a curve.
  EXPECT_NEAR(person->position().x, 2.5f * 1.5f, 1e-3f);
  EXPECT_NEAR(person->position().z, 0, 1e-3f);
  EXPECT_NEAR(person->up().y, 1, 1e-5f);
}

TEST_F(FootTest, TurnsTheShortWayRound) {
  person->setEuler(Vec3(0, 170, 0));
  walker->turnSpeed = 100;
  // 40 degrees to its right: towards heading 210, the same as -150.
  walker->setMoveInput(Vec2(std::sin(glm::radians(40.0f)), std::cos(glm::radians(40.0f))));
  frames(10);
  // 20 degrees in 0.2 s, through 180 rather than back through 0.
  EXPECT_NEAR(headingOf(*person), -170, 0.5f);
  EXPECT_NEAR(person->position().x, 0.5f * std::sin(glm::radians(-150.0f)), 1e-3f);
  EXPECT_NEAR(person->position().z, 0.5f * std::cos(glm::radians(-150.0f)), 1e-3f);
}

TEST_F(FootTest, MoveOperationsSetEachAxis) {
  invoke(registry, *walker, "SetMoveY", numberArgument(1));
  invoke(registry, *walker, "SetMoveX", numberArgument(-0.5f));
  EXPECT_EQ(walker->moveInput, Vec2(-0.5f, 1));
  invoke(registry, *walker, "StopMoving");
  EXPECT_EQ(walker->moveInput, Vec2(0));
}

// --- With a capsule body in the physics world -------------------------------------

class FootBodyTest : public FootTest {
 protected:
  FootBodyTest() {
    addGround();
    person->setPosition(Vec3(0, 1, 0));
    auto& capsule = person->addComponent<Collider>();
    capsule.shape = Collider::capsule;
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    capsule.center = Vec3(0, 0.9f, 0);
    capsule.friction = 0;  // the walk sets the speed; ground friction would only drag it
    body = &person->addComponent<RigidBody>();
    body->mass = 70;
    body->freezeRotation = RigidBody::axisX | RigidBody::axisY | RigidBody::axisZ;
  }
  RigidBody* body = nullptr;
};

TEST_F(FootBodyTest, BodyWalksAtWalkSpeedAndKeepsFalling) {
  // In the air it walks and falls at once.
  walker->setMoveInput(Vec2(0, 1));
  frames(10);
  EXPECT_NEAR(body->velocity().z, 2.5f, 0.05f);
  EXPECT_LT(body->velocity().y, -1);

  seconds(2);  // on the ground by now
  const float z = person->position().z;
  seconds(1);
  EXPECT_NEAR(person->position().z - z, 2.5f, 0.1f);
  EXPECT_NEAR(body->velocity().y, 0, 0.1f);
  EXPECT_NEAR(person->position().y, 0, 0.1f);

  walker->StopMoving();
  frames(2);
  EXPECT_NEAR(body->velocity().z, 0, 0.05f);
}

TEST_F(FootBodyTest, BodyTurnsTowardsWhereItWalks) {
  walker->setMoveInput(Vec2(-1, 0));  // to its left: -X
  seconds(3);
  EXPECT_NEAR(headingOf(*person), -90, 0.5f);
  EXPECT_NEAR(person->up().y, 1, 1e-3f);
  EXPECT_LT(person->position().x, -5);
}

}  // namespace
}  // namespace vehicletest
