/*
 * Compares what ray casts, sphere sweeps and the layer matrix of a physics world report with
 * tables of cases worked out by hand. For the two kinds of query a fixture builds static shapes, a
 * trigger and a body without gravity, starts the scene and steps it once; each parameter then
 * makes one query against a scene of its own. LayerTest instead lets a crate stand on the ground
 * and tells from its height after two seconds whether the two layers still meet. The last test
 * asks the matrix directly, with no scene at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physicstest {
namespace {

// Ground on layer 0 (top at y = 0), a crate on layer 3 resting on it (top at
// y = 1), a trigger on layer 0 above both, and a ball body on layer 4.
class RaycastScene : public PhysicsTest {
 protected:
  void SetUp() override {
    ground();
    Object& crate = object("Crate", Vec3(0, 0.5f, 0));
    box(crate, Vec3(1));
    crate.setLayer(3);
    zone("Zone", Vec3(0, 3, 0), Vec3(4, 1, 4));
    Object& ball = object("Ball", Vec3(5, 1, 0));
    auto& sphere = ball.addComponent<Collider>();
    sphere.shape = Collider::sphere;
    sphere.radius = 0.5f;
    // Without gravity the ball stays at y = 1 through the step, so its top is at 1.5.
    body(ball).useGravity = false;
    ball.setLayer(4);
    start();
    step();
  }
};

struct RayCase {
  // Also becomes part of the test's name, so it must be unique in its table and keep to letters
  // and digits.
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  std::uint32_t mask;
  const char* hit;  // nullptr: a miss
  // This and the next two fields are compared only when a hit is expected; a miss leaves them
  // empty.
  Vec3 point;
  Vec3 normal;
  float distance;
};

class RaycastTest : public RaycastScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, FindsTheNearestColliderInTheMask) {
  const RayCase& c = GetParam();
  RaycastHit hit;
  const bool found = world.raycast(c.origin, c.direction, c.maxDistance, c.mask, hit);
  if (!c.hit) {
    EXPECT_FALSE(found);
    return;
  }
  ASSERT_TRUE(found);
  // Asserted rather than expected, since the next line goes through the pointer.
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.collider->object().name(), c.hit);
  EXPECT_NEAR(glm::distance(hit.point, c.point), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 1e-3f);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
}

// Bit n of a mask stands for layer n, so kAll takes in all 32 layers and kAll & ~(1u << 3) leaves
// out just layer 3.
constexpr std::uint32_t kAll = ~0u;

// From y = 10 the ray passes the trigger (y from 2.5 to 3.5) and meets the crate's top at y = 1, a
// distance of 9, so a limit of 8.5 is too short. The distance does not scale with the direction's
// length: with {0, -5, 0} it is still 9. An empty mask, a zero direction and a zero distance are
// plain misses, not errors.
INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTest,
    ::testing::Values(
        RayCase{"PassesTheTriggerToTheNearest",
                {0, 10, 0},
                {0, -1, 0},
                20,
                kAll,
                "Crate",
                {0, 1, 0},
                {0, 1, 0},
                9},
        RayCase{"MaskWithoutTheCrateLayer",
                {0, 10, 0},
                {0, -1, 0},
                20,
                kAll & ~(1u << 3),
                "Ground",
                {0, 0, 0},
                {0, 1, 0},
                10},
        RayCase{"MaskOfTheCrateLayerOnly",
                {-5, 0.5f, 0},
                {1, 0, 0},
                20,
                1u << 3,
                "Crate",
                {-0.5f, 0.5f, 0},
                {-1, 0, 0},
                4.5f},
        RayCase{"BodyOnItsLayer", {5, 10, 0}, {0, -1, 0}, 20, 1u << 4, "Ball", {5, 1.5f, 0}, {0, 1, 0}, 8.5f},
        RayCase{
            "BodyOutsideTheMask", {5, 10, 0}, {0, -1, 0}, 20, 1u << 0, "Ground", {5, 0, 0}, {0, 1, 0}, 10},
        RayCase{"DirectionNeedNotBeUnitLength",
                {0, 10, 0},
                {0, -5, 0},
                20,
                kAll,
                "Crate",
                {0, 1, 0},
                {0, 1, 0},
                9},
        RayCase{"EmptyMask", {0, 10, 0}, {0, -1, 0}, 20, 0, nullptr, {}, {}, 0},
        RayCase{"TooShort", {0, 10, 0}, {0, -1, 0}, 8.5f, kAll, nullptr, {}, {}, 0},
        RayCase{"AwayFromEverything", {0, 10, 0}, {0, 1, 0}, 100, kAll, nullptr, {}, {}, 0},
        RayCase{"NoDirection", {0, 10, 0}, {0, 0, 0}, 20, kAll, nullptr, {}, {}, 0},
        RayCase{"NoDistance", {0, 10, 0}, {0, -1, 0}, 0, kAll, nullptr, {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Ground on layer 0 (top at y = 0); a wall on layer 3 whose near face is at
// z = 4.5 (x from -1 to 1, y from 0 to 2), a trigger before it; a floating
// body at x = 10 with a box of its own and a child box 3 m ahead of it.
class SphereCastScene : public PhysicsTest {
 protected:
  void SetUp() override {
    ground();
    Object& wall = object("Wall", Vec3(0, 1, 5));
    box(wall, Vec3(2, 2, 1));
    wall.setLayer(3);
    zone("Zone", Vec3(0, 1, 2), Vec3(2, 2, 1));
    Object& truck = object("Truck", Vec3(10, 1, 0));
    box(truck, Vec3(1));
    body(truck).useGravity = false;
    // The position is in world space even under a parent, so this box spans z from 2.5 to 3.5 and
    // the truck's own from -0.5 to 0.5. It has no body of its own and moves as a part of the
    // truck's.
    box(object("Bucket", Vec3(10, 1, 3), &truck), Vec3(1));
    start();
    step();
  }
};

struct SweepCase {
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  float radius;
  std::uint32_t mask;
  std::vector<std::string> ignore;  // root object names
  const char* hit;                  // nullptr: a miss
  Vec3 point;
  Vec3 normal;
  float distance;
  // Allowed error in point and distance; the normal gets twice as much. Only the edge case widens
  // it.
  float tolerance = 1e-2f;
};

class SphereCastTest : public SphereCastScene, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SphereCastTest, FindsTheFirstColliderTheSphereMeets) {
  const SweepCase& c = GetParam();
  std::vector<const Object*> ignore;
  for (const std::string& name : c.ignore) ignore.push_back(scene.findByPath("/" + name));
  RaycastHit hit;
  const bool found = world.sphereCast(c.origin, c.direction, c.maxDistance, c.radius, c.mask, ignore, hit);
  if (!c.hit) {
    EXPECT_FALSE(found);
    return;
  }
  ASSERT_TRUE(found);
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.collider->object().name(), c.hit);
  EXPECT_NEAR(glm::distance(hit.point, c.point), 0, c.tolerance);
  EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 2 * c.tolerance);
  EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
}

// The distance is how far the sphere's centre travels, while the point lies on the shape: the
// wall's face at 4.5 less the radius 0.5 gives 4. In the edge case the centre passes 0.3 beside
// the wall, so it touches sqrt(0.25 - 0.09) = 0.4 short of the face, at z = 4.1, with normal (0.3,
// 0, -0.4) / 0.5. A radius of 0 is a miss even with the wall ahead; it does not turn into a ray
// cast. Ignoring the truck takes out its child, the bucket, too.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, SphereCastTest,
    ::testing::Values(
        SweepCase{"StopsAtTheWallByItsRadius",
                  {0, 1, 0},
                  {0, 0, 1},
                  20,
                  0.5f,
                  kAll,
                  {},
                  "Wall",
                  {0, 1, 4.5f},
                  {0, 0, -1},
                  4},
        // A box's edges are rounded by the collision margin (4 cm), so the
        // sphere travels a little further than past a sharp edge.
        SweepCase{"CatchesAnEdgeARayWouldMiss",
                  {1.3f, 1, 0},
                  {0, 0, 1},
                  20,
                  0.5f,
                  kAll,
                  {},
                  "Wall",
                  {1, 1, 4.5f},
                  {0.6f, 0, -0.8f},
                  4.1f,
                  0.04f},
        SweepCase{"MaskWithoutTheWallLayer",
                  {0, 1, 0},
                  {0, 0, 1},
                  20,
                  0.5f,
                  kAll & ~(1u << 3),
                  {},
                  nullptr,
                  {},
                  {},
                  0},
        SweepCase{
            "IgnoresTheNamedObject", {0, 1, 0}, {0, 0, 1}, 20, 0.5f, kAll, {"Wall"}, nullptr, {}, {}, 0},
        SweepCase{"TooShortToReachIt", {0, 1, 0}, {0, 0, 1}, 3.9f, 0.5f, kAll, {}, nullptr, {}, {}, 0},
        SweepCase{"MeetsABodysOwnBox",
                  {10, 1, -5},
                  {0, 0, 1},
                  20,
                  0.25f,
                  kAll,
                  {},
                  "Truck",
                  {10, 1, -0.5f},
                  {0, 0, -1},
                  4.25f},
        SweepCase{"NamesTheChildShapeItMeets",
                  {10, 1, 8},
                  {0, 0, -1},
                  20,
                  0.25f,
                  kAll,
                  {},
                  "Bucket",
                  {10, 1, 3.5f},
                  {0, 0, 1},
                  4.25f},
        SweepCase{"IgnoringABodySkipsItsChildShapes",
                  {10, 1, 8},
                  {0, 0, -1},
                  20,
                  0.25f,
                  kAll,
                  {"Truck"},
                  nullptr,
                  {},
                  {},
                  0},
        SweepCase{"IgnoringSomethingElseDoesNot",
                  {10, 1, 8},
                  {0, 0, -1},
                  20,
                  0.25f,
                  kAll,
                  {"Wall"},
                  "Bucket",
                  {10, 1, 3.5f},
                  {0, 0, 1},
                  4.25f},
        SweepCase{"ReachesTheGroundFromAbove",
                  {3, 5, 0},
                  {0, -1, 0},
                  20,
                  0.5f,
                  kAll,
                  {},
                  "Ground",
                  {3, 0, 0},
                  {0, 1, 0},
                  4.5f},
        SweepCase{"NoRadius", {0, 1, 0}, {0, 0, 1}, 20, 0, kAll, {}, nullptr, {}, {}, 0},
        SweepCase{"NoDirection", {0, 1, 0}, {0, 0, 0}, 20, 0.5f, kAll, {}, nullptr, {}, {}, 0},
        SweepCase{"EmptyMask", {0, 1, 0}, {0, 0, 1}, 20, 0.5f, 0, {}, nullptr, {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A crate on layer 2 dropped onto ground on layer 1.
struct LayerCase {
  const char* name;
  // Runs once both layers are set but before the scene starts.
  std::function<void(PhysicsWorld&)> beforeStart;
  // Runs after one second of rest, so a change made here has to reach a contact that already
  // exists.
  std::function<void(PhysicsWorld&, Object& crate)> afterLanding;
  bool fallsThrough;
};

class LayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, TheCollisionMatrixDecidesWhatMeets) {
  const LayerCase& c = GetParam();
  ground().setLayer(1);
  Object& crate = dynamicBox("Crate", Vec3(0, 0.5f, 0));
  crate.setLayer(2);
  c.beforeStart(world);
  start();
  run(1);
  c.afterLanding(world, crate);
  run(1);
  // The crate starts with its base on the ground. When the layers part, even one second of free
  // fall takes it about 4.9 m down, far below -1; otherwise its centre stays at 0.5.
  if (c.fallsThrough)
    EXPECT_LT(crate.position().y, -1);
  else
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
}

// The pair may be given in either order, and the last call for it wins. In the final case the
// matrix parts layer 1 from 5, not from 2, so the crate stands until it is moved to layer 5 while
// resting.
INSTANTIATE_TEST_SUITE_P(
    Matrix, LayerTest,
    ::testing::Values(
        LayerCase{"EveryLayerMeetsByDefault", [](PhysicsWorld&) {}, [](PhysicsWorld&, Object&) {}, false},
        LayerCase{"SeparatedBeforeStart", [](PhysicsWorld& w) { w.setLayersCollide(1, 2, false); },
                  [](PhysicsWorld&, Object&) {}, true},
        LayerCase{"SeparatedOtherWayRound", [](PhysicsWorld& w) { w.setLayersCollide(2, 1, false); },
                  [](PhysicsWorld&, Object&) {}, true},
        LayerCase{"SeparatedWhileResting", [](PhysicsWorld&) {},
                  [](PhysicsWorld& w, Object&) { w.setLayersCollide(1, 2, false); }, true},
        LayerCase{"SeparatedThenJoinedAgain",
                  [](PhysicsWorld& w) {
                    w.setLayersCollide(1, 2, false);
                    w.setLayersCollide(1, 2, true);
                  },
                  [](PhysicsWorld&, Object&) {}, false},
        LayerCase{"OtherPairsStayApart", [](PhysicsWorld& w) { w.setLayersCollide(1, 3, false); },
                  [](PhysicsWorld&, Object&) {}, false},
        LayerCase{"MovedToASeparatedLayer", [](PhysicsWorld& w) { w.setLayersCollide(1, 5, false); },
                  [](PhysicsWorld&, Object& crate) { crate.setLayer(5); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayerMatrix, IsSymmetricAndRejectsLayersOutOfRange) {
  Log log;
  PhysicsWorld world(&log);
  // Pairs collide until told otherwise, up to the last layer, 31.
  EXPECT_TRUE(world.layersCollide(0, 31));
  world.setLayersCollide(4, 9, false);
  EXPECT_FALSE(world.layersCollide(4, 9));
  EXPECT_FALSE(world.layersCollide(9, 4));
  EXPECT_TRUE(world.layersCollide(4, 4));
  // Layers run from 0 to 31. Setting a pair with a layer outside that range is ignored, so layer 3
  // still meets itself, and asking about such a pair gives false.
  world.setLayersCollide(-1, 3, false);
  world.setLayersCollide(3, 32, false);
  EXPECT_TRUE(world.layersCollide(3, 3));
  EXPECT_FALSE(world.layersCollide(3, 32));
}

}  // namespace
}  // namespace physicstest
