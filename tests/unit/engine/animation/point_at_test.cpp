#include "engine/animation/point_at.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../core/core_fixture.h"

namespace animtest {
namespace {

using namespace engine;

constexpr float kTolerance = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// A tipping bed on a truck that is turned, scaled and moved in the world: a
// ram's barrel on the chassis aims at the bed's bracket, its rod on the bed
// aims back at the barrel's foot.
class PointAtTest : public coretest::SceneTest {
 protected:
  PointAtTest() {
    truck.setLocalPosition(Vec3(12, 1.8f, -7));
    truck.setLocalEuler(Vec3(0, 35, 0));
    truck.setLocalScale(Vec3(2));
    bed.setLocalPosition(Vec3(0, -0.45f, -3.35f));
    bracket.setLocalPosition(Vec3(-0.68f, -0.04f, 2.7f));
    barrel.setLocalPosition(Vec3(-0.68f, -0.67f, -2.85f));
    rod.setLocalPosition(bracket.localPosition());
    barrel.addComponent<PointAt>().target = &rod;
    rod.addComponent<PointAt>().target = &barrel;
    scene.start();
  }

  Object& truck = scene.createObject("Truck");
  Object& bed = scene.createObject("Bed", &truck);
  Object& bracket = scene.createObject("Bracket", &bed);
  Object& barrel = scene.createObject("Barrel", &truck);
  Object& rod = scene.createObject("Rod", &bed);
};

TEST_F(PointAtTest, BothEndsPointAtEachOtherAtEveryBedAngle) {
  for (float tip : {0.0f, -12.5f, -30.0f, -48.0f, -20.0f}) {
    SCOPED_TRACE(tip);
    bed.setLocalEuler(Vec3(tip, 0, 0));
    frame();
    const Vec3 span = glm::normalize(rod.position() - barrel.position());
    expectNear(barrel.up(), span);
    expectNear(rod.up(), -span);
  }
}

TEST_F(PointAtTest, TheTruckMovingUnderTheRamChangesNothingOnTheTruck) {
  bed.setLocalEuler(Vec3(-30, 0, 0));
  frame();
  const Quat onTheTruck = barrel.localRotation();
  truck.setLocalPosition(Vec3(-40, 3, 9));
  truck.setLocalEuler(Vec3(8, -120, 4));
  frame();
  EXPECT_LT(angleBetween(barrel.localRotation(), onTheTruck), 0.01f);
  expectNear(barrel.up(), glm::normalize(rod.position() - barrel.position()));
}

// The aim lies in the bed's plane of tipping, so the shortest turn is about
// the hinge's axis alone: the ram keeps its roll and its eyes stay across.
TEST_F(PointAtTest, TheTurnIsTheShortestSoTheRollStays) {
  bed.setLocalEuler(Vec3(-48, 0, 0));
  frame();
  expectNear(barrel.localRotation() * Vec3(1, 0, 0), Vec3(1, 0, 0));
  expectNear(rod.localRotation() * Vec3(1, 0, 0), Vec3(1, 0, 0));
}

TEST_F(PointAtTest, OtherAxesAndATargetStraightBehindTheAxis) {
  Object& probe = scene.createObject("Probe");
  Object& below = scene.createObject("Below");
  below.setLocalPosition(Vec3(0, -5, 0));
  PointAt& aim = probe.addComponent<PointAt>();
  aim.target = &below;
  frame();
  expectNear(probe.up(), Vec3(0, -1, 0));
  EXPECT_FALSE(std::isnan(probe.localRotation().w));

  aim.axis = Vec3(0, 0, 3);  // any length
  below.setLocalPosition(Vec3(4, 0, 0));
  frame();
  expectNear(probe.forward(), Vec3(1, 0, 0));
}

TEST_F(PointAtTest, ATargetOnTheObjectItselfLeavesTheRotation) {
  bed.setLocalEuler(Vec3(-30, 0, 0));
  frame();
  const Quat before = barrel.localRotation();
  barrel.find<PointAt>()->target = &barrel;
  frame();
  EXPECT_EQ(barrel.localRotation(), before);
}

}  // namespace
}  // namespace animtest
