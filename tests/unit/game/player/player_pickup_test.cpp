/*
 * Runs the player's pick-up component in a live scene with a real physics world, using boxes
 * placed on the view's axis. Each frame casts the view ray and keeps the result in hit; PickUp
 * acts on that stored hit, so the tests run frames between placing a box and calling it. A taken
 * box becomes a kinematic child of the carry anchor until Drop hands it back to physics. The last
 * tests use the same scene for the glow, the two pickable markers and an item's line.
 */
#include "game/player/player_pickup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../scene_frame.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"
#include "engine/runtime/engine_types.h"
#include "game/game_types.h"
#include "game/player/highlight.h"
#include "game/player/item.h"
#include "game/player/pickable_body.h"

namespace game {
namespace {

using engine::Object;
using engine::Vec3;

// This is a layer index, while the component takes a bit mask: 1 << 8 = 256 selects this layer
// alone.
constexpr int kPickableLayer = 8;

// A view at the origin looking along +Z, a carry anchor in front of it, the
// two buttons, and boxes placed along the view on the pickable layer.
class PlayerPickupTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  PlayerPickupTest() {
    engine::registerEngineTypes(registry);
    registerGameTypes(registry);
    log.setConsoleLevel(engine::LogLevel::error);
    scene->attachPhysics(world.get());
    view = &scene->createObject("View");
    anchor = &scene->createObject("CarryAnchor", view);
    // The anchor lies away from the places where boxes are put, so an item that snapped to it
    // instead of keeping its offset would be noticed.
    anchor->setLocalPosition(Vec3(0, -0.3f, 1));
    pickUpButton = &scene->createObject("PickUpButton");
    dropButton = &scene->createObject("DropButton");
    // Both buttons start hidden, so one that is seen active later was switched on by the
    // component.
    pickUpButton->setActive(false);
    dropButton->setActive(false);
    pickup = &scene->createObject("Player").addComponent<PlayerPickup>();
    pickup->pickableLayerMask = 1 << kPickableLayer;
    pickup->playerCameraTransform = view;
    pickup->pickUpUI = pickUpButton;
    pickup->dropUI = dropButton;
    pickup->pickUpParent = anchor;
  }
  // The scene keeps plain pointers to the physics world, registry, clock and log, so it is
  // unloaded and freed while they all still exist.
  ~PlayerPickupTest() override {
    scene->unload();
    scene.reset();
  }

  // A 0.4 m box `distance` ahead, with a body, a renderer and its glow; an Item when `item`.
  Object& box(const std::string& name, float distance, bool item = true, int layer = kPickableLayer) {
    Object& o = scene->createObject(name);
    o.setLayer(layer);
    o.setPosition(Vec3(0, 0, distance));
    auto shape = std::make_unique<engine::Collider>();
    shape->size = Vec3(0.4f);  // set before attaching: a live scene builds the shape at once
    o.attach(std::move(shape));
    o.addComponent<engine::RigidBody>();
    auto& renderer = o.addComponent<engine::MeshRenderer>();
    // The glow is filled in before it is attached, so it already knows its renderer when the scene
    // first runs it. The renderer belongs to the same object, so the plain pointer lasts as long
    // as the glow.
    auto glow = std::make_unique<Highlight>();
    glow->renderers = {&renderer};
    glow->color = engine::Color{1, 0.8f, 0.2f, 1};
    o.attach(std::move(glow));
    if (item) o.addComponent<Item>();
    return o;
  }
  // Looks at the renderer's own material instance, where the highlight switches the emission
  // keyword, and not at a shared material. The object must have a renderer.
  static bool glows(const Object& o) {
    return o.find<engine::MeshRenderer>()->ownMaterial().isKeywordEnabled(
        engine::MaterialInstance::emissionKeyword);
  }
  static bool kinematic(const Object& o) { return o.find<engine::RigidBody>()->isKinematic; }

  void frames(int count) {
    for (int i = 0; i < count; ++i) testing::runSceneFrame(*scene, time, kStep, world.get());
  }

  engine::Registry registry;
  engine::Time time;
  engine::Log log;
  // The world takes the log's address, so the log has to be declared above it; the scene comes
  // after both and is destroyed before them.
  std::unique_ptr<engine::PhysicsWorld> world = std::make_unique<engine::PhysicsWorld>(&log);
  std::unique_ptr<engine::Scene> scene =
      std::make_unique<engine::Scene>(engine::Scene::Context{&registry, &time, &log, nullptr});
  Object* view = nullptr;
  Object* anchor = nullptr;
  Object* pickUpButton = nullptr;
  Object* dropButton = nullptr;
  PlayerPickup* pickup = nullptr;
};

TEST_F(PlayerPickupTest, TheViewRayFindsPickableObjectsWithinReachOnly) {
  struct Case {
    const char* name;
    float distance;  // of the box's centre; its near face is 0.2 m closer
    int layer;
    bool found;
  };
  // Reach is measured to the surface that the ray meets: 3.1 - 0.2 = 2.9 m is found and 3.5 - 0.2
  // = 3.3 m is not. The last box stands at a distance that is known to work, so its layer alone
  // keeps it from being found.
  const Case cases[] = {
      {"well within reach", 2, kPickableLayer, true},
      {"near face just inside the range", 3.1f, kPickableLayer, true},
      {"beyond the range", 3.5f, kPickableLayer, false},
      {"on another layer", 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& target = box(c.name, c.distance, true, c.layer);
    // The boxes are falling while they are looked at. Two steps of 0.02 s cost roughly a
    // centimetre, far less than the 0.2 m half height, so the ray still meets them; many more
    // frames would lose them.
    frames(2);
    EXPECT_EQ(pickUpButton->activeSelf(), c.found);
    EXPECT_EQ(glows(target), c.found);
    EXPECT_EQ(pickup->hit.collider != nullptr, c.found);
    // The box is removed, and a frame is run, so that the next case's ray cannot meet it or keep
    // its hit.
    target.destroy();
    frames(1);
  }
}

TEST_F(PlayerPickupTest, TheGlowAndButtonGoOffTheFrameTheTargetLeavesTheRay) {
  Object& crate = box("Crate", 2);
  frames(2);
  ASSERT_TRUE(glows(crate));
  // At 3 m to the side, a box with a half width of 0.2 m is clear of the ray along x = 0.
  crate.setPosition(Vec3(3, 0, 2));
  frames(2);
  EXPECT_FALSE(glows(crate));
  EXPECT_FALSE(pickUpButton->activeSelf());
  EXPECT_EQ(pickup->hit.collider, nullptr);
}

TEST_F(PlayerPickupTest, PickingUpCarriesTheItemWhereItWasAndDroppingLetsItFall) {
  Object& jerrycan = box("Jerrycan", 2);
  frames(2);
  // Read after the frames and not taken from the spawn point, because the body has already dropped
  // a little.
  const Vec3 before = jerrycan.position();
  pickup->PickUp();
  EXPECT_EQ(pickup->inHandItem, &jerrycan);
  EXPECT_EQ(jerrycan.parent(), anchor);
  EXPECT_NEAR(glm::distance(jerrycan.position(), before), 0, 1e-5f);  // carried at its offset
  EXPECT_TRUE(kinematic(jerrycan));
  EXPECT_FALSE(pickUpButton->activeSelf());
  EXPECT_TRUE(dropButton->activeSelf());

  // Carrying: no new ray, no glow, the pick-up button hidden; the item walks with the view.
  frames(3);
  EXPECT_FALSE(glows(jerrycan));
  EXPECT_FALSE(pickUpButton->activeSelf());
  // The item hangs under the anchor and the anchor under the view, so moving the view by 5 m must
  // bring the item's x from 0 to 5.
  view->setPosition(Vec3(5, 0, 0));
  frames(1);
  EXPECT_NEAR(jerrycan.position().x, 5, 1e-4f);
  pickup->PickUp();  // a second pick-up while carrying does nothing
  EXPECT_EQ(pickup->inHandItem, &jerrycan);

  pickup->Drop();
  EXPECT_EQ(pickup->inHandItem, nullptr);
  EXPECT_EQ(jerrycan.parent(), nullptr);
  EXPECT_FALSE(kinematic(jerrycan));
  EXPECT_FALSE(dropButton->activeSelf());
  const float height = jerrycan.position().y;
  // Twenty steps are 0.4 s, in which free fall covers about 0.78 m; the 0.1 m limit only has to
  // tell falling from hanging still.
  frames(20);
  EXPECT_LT(jerrycan.position().y, height - 0.1f);  // physics has it again
}

TEST_F(PlayerPickupTest, AHitWithoutItemIsNamedButNotTakenAndDropWithNothingDoesNothing) {
  Object& rock = box("Rock", 2, /*item=*/false);
  frames(2);
  // Emptied just before the call, so that the line count covers PickUp alone.
  log.clear();
  pickup->PickUp();
  EXPECT_EQ(pickup->inHandItem, nullptr);
  EXPECT_EQ(rock.parent(), nullptr);
  EXPECT_FALSE(kinematic(rock));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Rock");

  pickup->Drop();
  EXPECT_FALSE(dropButton->activeSelf());

  Object& can = box("Can", 1.5f);
  // The rock goes before the next frames, which leaves the can as the only thing the ray can meet.
  rock.destroy();
  frames(2);
  log.clear();
  pickup->PickUp();
  ASSERT_EQ(log.lines().size(), 2u);
  // PickUp first logs the name of whatever was hit and then, for an Item, this second line. The
  // text does not mean a refusal: the can is in hand afterwards.
  EXPECT_EQ(log.lines()[1].text, "It's a useless item!");
  EXPECT_EQ(pickup->inHandItem, &can);
}

TEST_F(PlayerPickupTest, ATargetOrCarriedItemThatIsDestroyedIsLetGo) {
  Object& cone = box("Cone", 2);
  frames(2);
  ASSERT_NE(pickup->hit.collider, nullptr);
  // Destroyed while it is the current target: one frame later the stored hit must be empty, or
  // PickUp would reach for an object that is gone.
  cone.destroy();
  frames(1);
  EXPECT_EQ(pickup->hit.collider, nullptr);
  EXPECT_FALSE(pickUpButton->activeSelf());

  Object& can = box("Can", 2);
  frames(2);
  pickup->PickUp();
  ASSERT_EQ(pickup->inHandItem, &can);
  // Destroyed while carried. The component has to forget the item by itself and hide the drop
  // button, since nobody calls Drop for it.
  can.destroy();
  frames(1);
  EXPECT_EQ(pickup->inHandItem, nullptr);
  EXPECT_EQ(pickup->hit.collider, nullptr);
  EXPECT_FALSE(dropButton->activeSelf());
  pickup->Drop();  // nothing left to drop
  // A fresh box proves that the component went back to looking and is not stuck in the carrying
  // state.
  Object& toolbox = box("Toolbox", 2);
  frames(2);
  pickup->PickUp();
  EXPECT_EQ(pickup->inHandItem, &toolbox);  // free again
}

TEST_F(PlayerPickupTest, AddHealthOnlyWritesTheBoostToTheLog) {
  log.clear();
  pickup->AddHealth(25);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Health boosted by 25");
}

TEST_F(PlayerPickupTest, HighlightOnTwiceAndOffOnceLeavesNoGlowAndTheSharedMaterialUntouched) {
  engine::Material shared;
  Object& o = scene->createObject("Cone");
  auto& renderer = o.addComponent<engine::MeshRenderer>();
  renderer.setMaterial(&shared);
  auto glow = std::make_unique<Highlight>();
  glow->renderers = {&renderer};
  Highlight& highlight = static_cast<Highlight&>(o.attach(std::move(glow)));
  // The highlight collects its materials when the scene first runs it, so toggling has to wait for
  // this frame.
  frames(1);  // created with the scene
  ASSERT_EQ(highlight.materials.size(), 1u);
  highlight.ToggleHighlight(true);
  // Switching on twice must not be counted: a single off has to end the glow.
  highlight.ToggleHighlight(true);
  EXPECT_TRUE(glows(o));
  // No colour was set on this highlight, so this is its default, plain white.
  EXPECT_EQ(renderer.ownMaterial().color(engine::MaterialInstance::emissionColor),
            (engine::Color{1, 1, 1, 1}));
  highlight.ToggleHighlight(false);
  EXPECT_FALSE(glows(o));
  EXPECT_FALSE(shared.emission);
}

TEST_F(PlayerPickupTest, PickableMarkersSuspendTheBodyAndOneMovesTheObjectToTheOrigin) {
  Object& a = box("A", 2, false);
  Object& b = box("B", 4, false);
  // The two markers differ in KeepWorldPosition: with false the object goes to the origin without
  // rotation, with true it stays where it is. Both make the body kinematic and return their own
  // object.
  auto& item = a.addComponent<PickableItem>();
  auto& object = b.addComponent<PickalbeObject>();
  frames(1);  // created with the scene
  EXPECT_FALSE(item.KeepWorldPosition);
  EXPECT_TRUE(object.KeepWorldPosition);
  EXPECT_EQ(item.PickUp(), &a);
  EXPECT_EQ(object.PickUp(), &b);
  EXPECT_TRUE(kinematic(a));
  EXPECT_TRUE(kinematic(b));
  EXPECT_EQ(a.position(), Vec3(0));
  EXPECT_EQ(a.rotation(), engine::Quat(1, 0, 0, 0));
  // Only z is compared, because gravity may have lowered the box during the frame before the call.
  EXPECT_NEAR(b.position().z, 4, 1e-6f);
}

TEST_F(PlayerPickupTest, AnItemsLineTurnsTowardsTheWorldPointAndToggles) {
  Object& can = box("Can", 2);
  Object& line = scene->createObject("Line", &can);
  line.setLocalPosition(Vec3(0, 0, 0));
  can.find<Item>()->line = &line;
  can.find<Item>()->setLine();
  EXPECT_FALSE(line.activeSelf());
  // The line sits at the can, at z = 2, and the world point is (0, 0, -1), so the expected
  // direction is (0, 0, -3) / 3 = (0, 0, -1).
  const Vec3 towards = glm::normalize(Vec3(0, 0, -1) - line.position());
  EXPECT_NEAR(glm::dot(line.forward(), towards), 1, 1e-4f);
  can.find<Item>()->setLine();
  EXPECT_TRUE(line.activeSelf());
}

}  // namespace
}  // namespace game
