// The gameplay scene's world as content: the ground it is built on, and the
// places the machines start from.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_types.h"
#include "game_fixture.h"

namespace game::testing {
namespace {

using engine::Vec3;

class GameplayWorldTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_TRUE(app->loadScene(1));
    runFrames(60);  // the machines settle on their wheels
  }
  engine::Object& at(const std::string& path) {
    engine::Object* object = scene().findByPath(path);
    if (!object) ADD_FAILURE() << "no object " << path;
    return *object;
  }
};

// Every flat surface laid on the ground: the roads and the yard (all the
// pieces under /World/Roads) and the work pads.
const char* const kSurfaces[] = {
    "/World/Roads",
    "/World/FuelStation/Pad",
    "/World/RepairCentre/Floor",
    "/World/RepairCentre/Apron",
    "/World/Stands/HammerStand/Plate",
    "/World/Stands/ForkliftStand/Plate",
    "/World/DigSite/Pad",
    "/World/Quarry/Pad",
    "/Missions/LoadingSite/Pad",
    "/Missions/Sawmill/Pad",
};

void collectSurfaces(const engine::Object& object, std::vector<const engine::Object*>& found) {
  if (object.find<engine::MeshRenderer>()) found.push_back(&object);
  for (const engine::Object* child : object.children()) collectSurfaces(*child, found);
}

// No grass through a road: over every surface's footprint, sampled every
// half metre and along its edges, the ground stays under the surface's
// underside, so the surface covers it everywhere.
TEST_F(GameplayWorldTest, TheGroundStaysUnderTheRoadsAndPads) {
  const auto* ground = at("/World/Ground").find<engine::Collider>();
  ASSERT_NE(ground, nullptr);
  std::vector<const engine::Object*> surfaces;
  for (const char* path : kSurfaces) collectSurfaces(at(path), surfaces);
  ASSERT_GT(surfaces.size(), 20u);
  for (const engine::Object* surface : surfaces) {
    const auto& mesh = *surface->find<engine::MeshRenderer>();
    const bool plane = mesh.shape == engine::MeshRenderer::plane;
    const glm::mat4 pose = surface->localToWorld();
    Vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) {
          const Vec3 corner = Vec3(pose * glm::vec4(Vec3(x, plane ? 0 : y, z) * mesh.size, 1));
          low = glm::min(low, corner);
          high = glm::max(high, corner);
        }
    const float underside = low.y;
    float worst = -1;
    Vec3 where{0};
    const int stepsX = std::max(1, static_cast<int>((high.x - low.x) / 0.5f));
    const int stepsZ = std::max(1, static_cast<int>((high.z - low.z) / 0.5f));
    for (int i = 0; i <= stepsX; ++i)
      for (int k = 0; k <= stepsZ; ++k) {
        const float x = low.x + (high.x - low.x) * static_cast<float>(i) / static_cast<float>(stepsX);
        const float z = low.z + (high.z - low.z) * static_cast<float>(k) / static_cast<float>(stepsZ);
        const float above = ground->heightAt(x, z) - underside;
        if (above > worst) worst = above, where = Vec3(x, 0, z);
      }
    EXPECT_LE(worst, 0.002f) << surface->path() << ": the ground rises " << worst
                             << " m above its underside at (" << where.x << ", " << where.z << ")";
  }
}

// Each machine can drive straight off its place: rays from its front, at
// its sides and middle, a metre up, meet no other machine within 25 m and
// nothing solid at all within 10 m.
TEST_F(GameplayWorldTest, EachMachineHasClearRoadAhead) {
  const engine::PhysicsWorld* world = engine::PhysicsWorld::of(scene());
  ASSERT_NE(world, nullptr);
  for (const char* path : {"/Backhoe", "/Pickup", "/DumpTruck", "/LogTruck"}) {
    const engine::Object& machine = at(path);
    const auto& box = *machine.find<engine::Collider>();
    const Vec3 forward = glm::normalize(Vec3(machine.forward().x, 0, machine.forward().z));
    const Vec3 right = glm::normalize(Vec3(machine.right().x, 0, machine.right().z));
    const Vec3 front = machine.position() + forward * (box.center.z + box.size.z * 0.5f + 0.2f);
    for (float side : {-0.5f, 0.0f, 0.5f}) {
      Vec3 origin = front + right * (side * (box.size.x - 0.1f));
      origin.y = at("/World/Ground").find<engine::Collider>()->heightAt(origin.x, origin.z) + 1;
      engine::RaycastHit hit;
      float travelled = 0;
      bool struckSomething = false;
      // Past the machine's own parts out front (the backhoe's bucket).
      while ((struckSomething = world->raycast(origin, forward, 25 - travelled, ~0u, hit)) &&
             &hit.collider->bodyObject() == &machine) {
        travelled += hit.distance + 0.05f;
        origin = hit.point + forward * 0.05f;
      }
      if (!struckSomething) continue;
      hit.distance += travelled;
      const engine::Object& struck = hit.collider->bodyObject();
      EXPECT_FALSE(struck.hasTag("Vehicle") || struck.hasTag("Trailer"))
          << path << " faces " << struck.path() << " " << hit.distance << " m ahead";
      EXPECT_GT(hit.distance, 10) << path << " faces " << struck.path() << " " << hit.distance << " m ahead";
    }
  }
}

}  // namespace
}  // namespace game::testing
