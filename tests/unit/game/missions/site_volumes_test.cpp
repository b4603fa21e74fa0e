// The small volumes of the log site: carrying loose wood, the gate and the
// finish volume.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "game/hud/canvas_control.h"
#include "game/missions/finish.h"
#include "game/missions/gate_control.h"
#include "game/missions/set_wood_child.h"
#include "missions_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

// Adds nothing to the missions scene; it only gives these tests a suite name of their own.
class SiteVolumesTest : public MissionsTest {};

// A loader turned 30 degrees, its carrying volume 2 m ahead of it; a wood
// piece floating (no gravity) inside, turned its own way, and a piece of
// another kind beside it.
TEST_F(SiteVolumesTest, AWoodPieceRidesWithTheCarryingVolumeUntilItLeavesItKeepingItsPlaceBothTimes) {
  engine::Object& loader = mover("Loader", Vec3(0, 1, 0), "Vehicle");
  loader.setEuler(Vec3(0, 30, 0));
  engine::Object& bucket = object("Bucket", Vec3(0), &loader);
  bucket.setLocalPosition(Vec3(0, 0.5f, 3));
  box(bucket, Vec3(3, 2, 3), true);
  bucket.addComponent<SetWoodChild>();
  // Offsets are given in the bucket's space and turned into world points, so both pieces lie
  // inside the volume although the loader is rotated. The piece's own odd rotation would expose a
  // parenting that kept local values instead of the world pose.
  const auto piece = [&](const std::string& name, const std::string& tag, Vec3 offset) -> engine::Object& {
    engine::Object& o = object(name, bucket.transformPoint(offset));
    o.setTag(tag);
    o.setEuler(Vec3(10, 70, 5));
    box(o, Vec3(0.3f, 0.3f, 1.2f));
    o.addComponent<engine::RigidBody>().useGravity = false;
    return o;
  };
  engine::Object& wood = piece("WoodPiece", "wood", Vec3(0.6f, 0, 0));
  engine::Object& dirt = piece("DirtLump", "dirt", Vec3(-0.6f, 0, 0));
  // The pose is taken before the first frame, because that frame already makes the wood a child of
  // the bucket.
  const Vec3 woodAt = wood.position();
  const engine::Quat woodTurned = wood.rotation();

  frames(1);
  ASSERT_EQ(wood.parent(), &bucket);
  EXPECT_EQ(dirt.parent(), nullptr);
  EXPECT_LT(glm::distance(wood.position(), woodAt), 1e-4f);
  EXPECT_LT(engine::angleBetween(wood.rotation(), woodTurned), 0.01f);

  loader.setPosition(Vec3(2, 1, 0));
  frames(2);
  EXPECT_LT(glm::distance(wood.position(), woodAt + Vec3(2, 0, 0)), 1e-3f) << "carried along";
  // transformPoint now uses the bucket's new place, 2 m further along X, so taking 2 m off gives
  // the point where the dirt was left.
  EXPECT_LT(glm::distance(dirt.position(), bucket.transformPoint(Vec3(-0.6f, 0, 0)) - Vec3(2, 0, 0)), 1e-3f)
      << "the other piece stays behind";

  const Vec3 dropped(10, 1, 10);
  // This sets the world pose while the wood is still a child of the bucket. The point is several
  // metres outside the volume, so the following frames must detach the piece without shifting or
  // turning it.
  wood.setPosition(dropped);
  wood.setEuler(Vec3(0, 45, 0));
  frames(2);
  ASSERT_EQ(wood.parent(), nullptr);
  EXPECT_LT(glm::distance(wood.position(), dropped), 1e-3f);
  EXPECT_LT(engine::angleBetween(wood.rotation(), engine::quatFromEuler(Vec3(0, 45, 0))), 0.01f);
  // A piece still attached would be dragged 3 m along X, from the loader at 2 to the loader at 5.
  loader.setPosition(Vec3(5, 1, 0));
  frames(2);
  EXPECT_LT(glm::distance(wood.position(), dropped), 1e-3f) << "no longer follows the volume";
}

TEST_F(SiteVolumesTest, EachVehicleOrTrailerDrivingInSwingsTheGateAFurtherMinus90AboutItsOwnZ) {
  engine::Object& gateVolume = volume("GateVolume", Vec3(0, 1, 20), Vec3(6, 3, 3), "Untagged");
  auto& control = gateVolume.addComponent<GateControl>();
  engine::Object& post = object("GatePost", Vec3(3, 0, 22));
  // The post is turned 25 degrees and the gate another 40 within it, so a swing about the world's
  // or the post's axis would not give the expected rotation.
  post.setEuler(Vec3(0, 25, 0));
  control.gate = &object("Gate", Vec3(3, 1, 22), &post);
  control.gate->setLocalEuler(Vec3(0, 40, 0));
  const engine::Quat closed = control.gate->localRotation();

  struct Case {
    const char* tag;
    int turns;  // quarter turns after this body has driven in
  };
  // The order matters because the gate is never reset: the player and the wood must leave the
  // count at 1, and the trailer then adds the second swing, to -180 degrees in all.
  const std::vector<Case> visitors = {{"Vehicle", 1}, {"Player", 1}, {"wood", 1}, {"Trailer", 2}};
  int visitor = 0;
  for (const Case& c : visitors) {
    SCOPED_TRACE(c.tag);
    // Bodies from earlier rounds stay in the scene, so the running number keeps their names apart.
    engine::Object& body = mover("Visitor" + std::to_string(visitor++), Vec3(0, 1, 0), c.tag);
    frames(1);
    body.setPosition(Vec3(0, 1, 20));
    frames(1);
    // Multiplying on the right turns about the gate's own axis; on the left it would turn about
    // the parent's.
    const engine::Quat expected =
        closed * engine::quatFromEuler(Vec3(0, 0, -90.0f * static_cast<float>(c.turns)));
    EXPECT_LT(engine::angleBetween(control.gate->localRotation(), expected), 0.01f);
    EXPECT_EQ(loggedLines("Gate"), static_cast<std::size_t>(c.turns));
    // Each visitor goes back out, 20 m from the gate, so the next round has a single body
    // entering.
    body.setPosition(Vec3(0, 1, 0));
    frames(1);
  }
}

TEST_F(SiteVolumesTest, TheFinishVolumeFindsTheHudControllerOnItsFirstFrame) {
  engine::Object& hudRoot = object("HUD");
  engine::Object& canvas = object("Canvas", Vec3(0), &hudRoot);
  auto& hud = canvas.addComponent<CanvasControl>();
  hud.TotalDolar = &object("TotalDolar", Vec3(0), &canvas).addComponent<engine::Text>();
  hud.charecterMoney = &object("CharecterMoney", Vec3(0), &canvas).addComponent<engine::Text>();
  engine::Object& finishVolume = volume("FinishVolume", Vec3(0, 1, 0), Vec3(4, 3, 4), "Untagged");
  auto& finish = finishVolume.addComponent<Finish>();
  // Still null right after the component is added, so the lookup belongs to the first frame. No
  // reference is handed over here: the controller sits on a child of another root object and has
  // to be found in the scene.
  EXPECT_EQ(finish.CsControl(), nullptr);
  frames(1);
  EXPECT_EQ(finish.CsControl(), &hud);
}

}  // namespace
}  // namespace game::scenetest
