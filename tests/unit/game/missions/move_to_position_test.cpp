// Paid and free moves: the vehicle being driven or the player on foot, put
// at a target's pose 2 s after the fade; a paid move is charged at once.

#include "game/missions/move_to_position.h"

#include <vector>

#include "engine/physics/ball_joint.h"
#include "kits/minimap/minimap.h"
#include "zone_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec3;

// Adds a tow point to the service yard, well away from the parked truck and turned 180 degrees, so
// that a move has to change both position and rotation before at() can be true.
class MoveTest : public ZoneTest {
 protected:
  MoveTest() {
    yard = &object("TowPoint");
    yard->setPosition(Vec3(-40, 1, 25));
    yard->setEuler(Vec3(0, 180, 0));
  }
  // Position and rotation must both match. The dot product of two unit quaternions is the cosine
  // of half the angle between them, so 1 - 1e-4 allows about 1.6 degrees. The absolute value is
  // needed because q and -q are the same rotation.
  bool at(const engine::Object& moved, const engine::Object& target) const {
    return glm::distance(moved.position(), target.position()) < 1e-3f &&
           std::abs(glm::dot(moved.rotation(), target.rotation())) > 1 - 1e-4f;
  }
  engine::Object* yard = nullptr;
};

TEST_F(MoveTest, TheTypeIsTheVehicleForZeroAndThePlayerForAnythingElse) {
  struct Case {
    std::int32_t mtype;
    MoveToPosition::MoveType type;
  };
  EXPECT_EQ(MoveToPosition().type, MoveToPosition::vehicle);
  // The -1 case shows that zero alone selects the vehicle: a test for "less than 1" would pass the
  // other rows and fail this one.
  for (const Case& c : std::vector<Case>{{0, MoveToPosition::vehicle},
                                         {1, MoveToPosition::character},
                                         {2, MoveToPosition::character},
                                         {-1, MoveToPosition::character}}) {
    SCOPED_TRACE(c.mtype);
    mover->SetMoveType(c.mtype);
    EXPECT_EQ(mover->type, c.type);
  }
}

TEST_F(MoveTest, APaidMoveIsChargedAtOnceAndMovesTheVehicleTwoSecondsLater) {
  struct Case {
    std::int32_t money;
    bool moved;
  };
  // The price is 500, so 499 is one short and 500 just enough. The refused case has to come first:
  // once the truck has been moved it stands at the yard, and the check just before the end of the
  // wait would fail.
  for (const Case& c : std::vector<Case>{{499, false}, {500, true}}) {
    SCOPED_TRACE(c.money);
    // The refused round leaves the alert showing, so it is hidden again before each move is
    // judged.
    hud->notEnoughMoneyPnaleAlert->setActive(false);
    getInto(truck);
    // The truck is rolling at 1 m/s when the move is ordered, which gives the check for arriving
    // at rest something to prove.
    truck.body->setVelocity(Vec3(0, 0, 1));
    prefs().setInt(keys::GameScore, c.money);
    mover->SetMoveType(0);
    mover->MoveObject(yard);
    EXPECT_EQ(hud->notEnoughMoneyPnaleAlert->activeSelf(), !c.moved);
    EXPECT_EQ(hud->CanvasFadeObjectPinpong->activeSelf(), c.moved);
    EXPECT_EQ(money(), c.moved ? 0 : c.money) << "paid before the wait";
    // Stops one frame short of the wait's end; the single frame after it pins the move to that
    // exact frame.
    frames(twoSeconds - 1);
    EXPECT_FALSE(at(*truck.root, *yard));
    frames(1);
    EXPECT_EQ(at(*truck.root, *yard), c.moved);
    if (c.moved) {
      EXPECT_LT(glm::length(truck.body->velocity()), 0.05f) << "arrives at rest";
    }
  }
}

TEST_F(MoveTest, AVehicleMoveOnFootChargesNothingAndMovesNothing) {
  // 800 would cover the price, so the refusal can only come from nobody driving.
  prefs().setInt(keys::GameScore, 800);
  mover->SetMoveType(0);
  mover->MoveObject(yard);
  frames(twoSeconds);
  EXPECT_EQ(money(), 800);
  EXPECT_FALSE(hud->CanvasFadeObjectPinpong->activeSelf());
  EXPECT_FALSE(at(*player, *yard));
  EXPECT_EQ(logged("nothing moved: no vehicle is being driven; nothing charged"), 1u);
}

TEST_F(MoveTest, AfterTheDeathZoneAPaidMoveMovesThePlayerUnlessTheTypeIsSetBack) {
  zone("Pit", death, Vec3(40, 1, 0));
  player->setPosition(Vec3(40, 1, 0));
  // One frame for entering the zone, then the whole wait. The death zone sets the type to
  // character and leaves it so, which the next paid move depends on.
  frames(twoSeconds + 1);
  ASSERT_TRUE(at(*player, *home));
  getInto(truck);
  // Enough for exactly two moves: 1000 - 500 - 500 = 0, checked at the end.
  prefs().setInt(keys::GameScore, 1000);
  mover->MoveObject(yard);
  frames(twoSeconds);
  EXPECT_TRUE(at(*player, *yard)) << "the hidden character moves, not the truck";
  EXPECT_FALSE(at(*truck.root, *yard));

  mover->SetMoveType(0);
  mover->MoveObject(yard);
  frames(twoSeconds);
  EXPECT_TRUE(at(*truck.root, *yard));
  EXPECT_EQ(money(), 0);
}

TEST_F(MoveTest, TheTypeIsReadAfterTheWait) {
  getInto(truck);
  prefs().setInt(keys::GameScore, 600);
  mover->SetMoveType(0);
  mover->MoveObject(yard);
  // The type changes half way through the wait. The money was taken for a vehicle move, yet the
  // player is the one that arrives, so a caller must not change the type while a move is pending.
  frames(50);
  mover->SetMoveType(1);
  frames(50);
  EXPECT_TRUE(at(*player, *yard));
  EXPECT_FALSE(at(*truck.root, *yard));
}

TEST_F(MoveTest, ATrailerHitchedToTheMovedVehicleComesAlongBehindIt) {
  engine::Object& trailer = object("Trailer");
  trailer.setPosition(truck.root->position() + Vec3(0, 0, -6));
  shaped(trailer.addComponent<engine::Collider>(), [](engine::Collider& c) { c.size = Vec3(2, 1, 4); });
  trailer.addComponent<engine::RigidBody>().useGravity = false;
  auto& hitch = trailer.addComponent<engine::BallJoint>();
  hitch.connectedBody = truck.body;
  // Both anchors name the same point: the trailer stands 6 m behind the truck, so 3 m ahead of the
  // trailer is 3 m behind the truck. The joint therefore starts without any pull.
  hitch.anchor = Vec3(0, 0, 3);
  hitch.connectedAnchor = Vec3(0, 0, -3);
  frames(1);
  getInto(truck);
  prefs().setInt(keys::GameScore, 500);
  mover->SetMoveType(0);
  mover->MoveObject(yard);
  // Five frames beyond the wait let physics run on the joined pair after the jump, hence the wider
  // tolerances below than in at().
  frames(twoSeconds + 5);
  ASSERT_TRUE(glm::distance(truck.root->position(), yard->position()) < 0.05f);
  // Facing the tow point's way (180 degrees), the trailer is now 6 m towards +Z.
  EXPECT_NEAR(glm::distance(trailer.position(), yard->position() + Vec3(0, 0, 6)), 0, 0.1f);
}

TEST_F(MoveTest, TheMinimapFollowsTheVehicleOrThePlayerWhenTold) {
  auto& map = object("Minimap").addComponent<kits::Minimap>();
  mover->setTarget();  // no minimap yet: nothing
  mover->miniMap = &map;
  mover->setTarget();  // on foot: the map keeps its target
  EXPECT_EQ(map.target(), nullptr);
  mover->setCharacterTarget();
  EXPECT_EQ(map.target(), player);
  getInto(truck);
  mover->setTarget();
  EXPECT_EQ(map.target(), truck.root);
}

}  // namespace
}  // namespace game::scenetest
