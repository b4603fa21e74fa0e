/*
 * Builds square height fields from sample lists and checks that heightAt, raycasts and resting
 * bodies agree on the surface. Most tests share the 3 x 3 sample grid, whose cells are 5 m wide,
 * or a flat list of equal samples. The later tests cover a sample list of the wrong length and a
 * field placed under a body, and count log lines to see that these are reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physicstest {
namespace {

// 3 x 3 samples over 10 m by 10 m: rows along +Z, each row along +X.
const std::vector<float> kHeights{0, 1, 2,   //  z = -5
                                  1, 2, 4,   //  z = 0
                                  2, 3, 6};  //  z = +5

class HeightFieldTest : public PhysicsTest {
 protected:
  // The shape needs resolution x resolution samples, nine by default. The list is taken by value
  // and moved into the collider.
  Collider& terrain(Object& o, std::vector<float> heights, int resolution = 3) {
    auto& c = o.addComponent<Collider>();
    c.shape = Collider::heightField;
    c.resolution = resolution;
    c.size = Vec3(10, 0, 10);
    c.heights = std::move(heights);
    return c;
  }
};

struct HeightCase {
  const char* name;
  float x, z;  // relative to the field's object
  float height;
};

class HeightAtTest : public HeightFieldTest, public ::testing::WithParamInterface<HeightCase> {};

// The field sits on an object moved to (100, 5, 20) and scaled 2 in height.
TEST_P(HeightAtTest, HeightAtFollowsTheSurfaceThatRaysHit) {
  const HeightCase& c = GetParam();
  Object& land = object("Land", Vec3(100, 5, 20));
  land.setLocalScale(Vec3(1, 2, 1));
  Collider& field = terrain(land, kHeights);
  start();
  step();

  // The object's y is added after scaling, so the centre sample 2 lies at 5 + 2 * 2 = 9.
  const float expected = 5 + 2 * c.height;
  EXPECT_NEAR(field.heightAt(100 + c.x, 20 + c.z), expected, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(world.raycast(Vec3(100 + c.x, 50, 20 + c.z), Vec3(0, -1, 0), 100, ~0u, hit));
  EXPECT_EQ(hit.collider, &field);
  EXPECT_NEAR(hit.point.y, expected, 1e-3f) << "the shape and heightAt agree";
}

// The points tell the two triangles of a cell apart. At (4, 4) the height is worked back from the
// corner 6, giving 6 - 0.6 - 0.4 = 5. At (2.5, 2.5) the split joins the samples 4 and 3, giving
// 3.5; the other diagonal would join 2 and 6 and give 4.
INSTANTIATE_TEST_SUITE_P(
    Points, HeightAtTest,
    ::testing::Values(HeightCase{"Corner", -5, -5, 0},
                      HeightCase{"NearTheFarCorner", 4.9f, 4.9f, 6 - 0.02f * 3 - 0.02f * 2},
                      HeightCase{"Centre", 0, 0, 2}, HeightCase{"EdgeMiddle", 2.5f, -5, 1.5f},
                      // The cell x 0..5, z 0..5 splits along (5, 0)-(0, 5).
                      HeightCase{"NearTriangle", 1, 1, 2 + 0.2f * 2 + 0.2f * 1},
                      HeightCase{"FarTriangle", 4, 4, 6 - 0.2f * 3 - 0.2f * 2},
                      HeightCase{"OnTheDiagonal", 2.5f, 2.5f, 3.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeightFieldTest, HeightAtIsZeroOffTheField) {
  Object& land = object("Land", Vec3(0, 5, 0));
  Collider& field = terrain(land, kHeights);
  // Off the field the answer is plain 0, without the object's y of 5. The edge itself still
  // belongs to the field: x = 5 gives the sample 4 plus 5.
  EXPECT_EQ(field.heightAt(5.01f, 0), 0);
  EXPECT_EQ(field.heightAt(0, -6), 0);
  EXPECT_NEAR(field.heightAt(5, 0), 5 + 4, 1e-4f);
}

TEST_F(HeightFieldTest, BodyRestsOnAFlatField) {
  Object& land = object("Land", Vec3(0, 0, 0));
  terrain(land, std::vector<float>(9, 2));
  Object& crate = dynamicBox("Crate", Vec3(1, 4, -2));
  start();
  run(2);
  EXPECT_NEAR(crate.position().y, 2.5f, 0.02f);
}

TEST_F(HeightFieldTest, SamplesThatDoNotFitMakeNoShape) {
  Object& land = object("Land", Vec3(0));
  // Eight samples cannot fill a 3 x 3 grid.
  Collider& field = terrain(land, std::vector<float>(8, 1));
  Object& crate = dynamicBox("Crate", Vec3(0, 3, 0));
  start();
  run(1);
  EXPECT_EQ(logLines(LogLevel::error), 1);
  EXPECT_LT(crate.position().y, 0) << "nothing to land on";
  EXPECT_EQ(field.heightAt(0, 0), 0);
  RaycastHit hit;
  EXPECT_FALSE(world.raycast(Vec3(3, 10, 3), Vec3(0, -1, 0), 100, ~0u, hit));

  land.setActive(false);  // a collider without a shape leaves quietly
  land.setActive(true);
  // Activating the object again tries to build the shape again, which logs the second error;
  // deactivating it logs none.
  EXPECT_EQ(logLines(LogLevel::error), 2);
}

TEST_F(HeightFieldTest, FieldUnderABodyStaysStatic) {
  Object& rig = object("Rig", Vec3(0));
  body(rig).useGravity = false;
  Object& land = object("Land", Vec3(0), &rig);
  Collider& field = terrain(land, std::vector<float>(9, 1));
  start();
  // The collider does not join the rig's body, and one warning says so, yet rays still hit it.
  EXPECT_EQ(field.body(), nullptr);
  EXPECT_EQ(logLines(LogLevel::warning), 1);
  RaycastHit hit;
  step();
  EXPECT_TRUE(world.raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 100, ~0u, hit));
}

}  // namespace
}  // namespace physicstest
