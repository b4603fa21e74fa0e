// The zone detector: service stations open the HUD's panel for a vehicle,
// attachment stands its dialogue for the machine that takes attachments,
// death zones send the player on foot home.

#include "game/missions/car_collission_detech.h"

#include <gmock/gmock.h>

#include <vector>

#include "zone_scene.h"

namespace game::scenetest {
namespace {

using engine::Vec3;
using ::testing::HasSubstr;

const Vec3 kStation(40, 1, 0);
// Zones are 8 m wide, reaching 4 m from their centre. At z = 30 this point is clear of the station
// at 0, of stands at 20 (16 to 24) and of stands at 40 (36 to 44).
const Vec3 kAway(40, 1, 30);

TEST_F(ZoneTest, AVehicleDrivingIntoAStationGetsTheOfferAndLeavingClosesIt) {
  struct Case {
    DetechMode mode;
    const char* price;
  };
  zone("Fuel", fuel, kStation);
  zone("Repair", repairCenter, kStation + Vec3(0, 0, -60));
  getInto(truck);
  // Fuel and damage are set before the truck arrives, so both questions are asked about a known
  // state.
  truck.fuel->setAmount(20);
  truck.damage->setDamage(0.3f);
  for (const Case& c : std::vector<Case>{{fuel, " 200 $ ?"}, {repairCenter, " 300 $ ?"}}) {
    SCOPED_TRACE(c.mode);
    const Vec3 at = c.mode == fuel ? kStation : kStation + Vec3(0, 0, -60);
    put(truck, at);
    EXPECT_EQ(hud->detechMode, c.mode);
    EXPECT_TRUE(panelShown());
    EXPECT_THAT(question(), HasSubstr(c.price));
    frames(5);  // staying changes nothing
    EXPECT_TRUE(panelShown());
    put(truck, kAway);
    // Leaving hides the panel but does not write the mode, so the second round also proves that
    // arriving at the repair station replaces a mode left over from the fuel station.
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(hud->detechMode, c.mode) << "leaving keeps the mode";
  }
}

TEST_F(ZoneTest, EachZoneReactsOnlyToItsOwnKindOfBody) {
  zone("Fuel", fuel, kStation);
  zone("Death", death, kStation + Vec3(0, 0, 20));
  zone("Hammer", hummer, kStation + Vec3(0, 0, 40));
  // The player walks into the fuel zone, the truck (driven by nobody) into
  // the death zone, the truck again into the hammer stand.
  player->setPosition(kStation);
  frames(2);
  EXPECT_FALSE(panelShown());
  // The player is taken out of the way before the truck enters the death zone, so a fade could
  // only be the truck's doing.
  player->setPosition(kAway + Vec3(20, 0, 0));
  put(truck, kStation + Vec3(0, 0, 20));
  frames(2);
  EXPECT_FALSE(hud->CanvasFadeObjectPinpong->activeSelf());
  put(truck, kStation + Vec3(0, 0, 40));
  EXPECT_FALSE(hud->forkliftGetButton->activeSelf());
  // None of the three visits may have written a mode, so the HUD still has the one it started
  // with.
  EXPECT_EQ(hud->detechMode, gotogarage);
}

TEST_F(ZoneTest, TheMachineThatTakesAttachmentsGetsTheDialogueAtAStand) {
  struct Case {
    DetechMode mode;
    const char* question;
  };
  zone("HammerStand", hummer, kStation);
  zone("ForkliftStand", forklift, kStation + Vec3(0, 0, 20));
  for (const Case& c : std::vector<Case>{{hummer, "Would you like to install the Hummer ?"},
                                         {forklift, "Would you like to install the forklift ?"}}) {
    SCOPED_TRACE(c.mode);
    // The backhoe brings two kinds of collider into the stand: its own, and the mount tagged
    // "Extended" that counts as part of its body. The stand has to answer to the mount, whichever
    // of them touches first.
    put(backhoe, c.mode == hummer ? kStation : kStation + Vec3(0, 0, 20));
    EXPECT_EQ(hud->detechMode, c.mode);
    EXPECT_TRUE(hud->forkliftGetButton->activeSelf());
    EXPECT_EQ(hud->forkliftText->text(), c.question);
    EXPECT_FALSE(panelShown()) << "the backhoe's own body is a vehicle, but a stand sells nothing";
    put(backhoe, kAway);
    EXPECT_FALSE(hud->forkliftGetButton->activeSelf());
    EXPECT_EQ(hud->detechMode, c.mode);
  }
}

TEST_F(ZoneTest, ABodyWithSeveralCollidersCountsOnceAndLeavesOnce) {
  zone("Fuel", fuel, kStation);
  engine::Object& bumper = object("Bumper", truck.root);
  // The bumper gets the same tag as the truck, so both colliders qualify and only counting by body
  // keeps them from being two arrivals.
  bumper.setTag("Vehicle");
  bumper.setLocalPosition(Vec3(0, 0, 1.5f));
  shaped(bumper.addComponent<engine::Collider>(), [](engine::Collider& c) { c.size = Vec3(0.5f); });
  getInto(truck);
  put(truck, kStation);
  ASSERT_TRUE(panelShown());
  // With the truck still inside, a late arrival event from the other collider would open the panel
  // again within the next three frames.
  hud->VehicleRepairPanel->setActive(false);  // closed by its cancel control
  frames(3);
  EXPECT_FALSE(panelShown()) << "a second collider is not a second arrival";
  put(truck, kAway);
  // Shown by hand after the truck has left: a second leave event for the same body would hide it
  // during the next move.
  hud->VehicleRepairPanel->setActive(true);
  put(truck, kAway + Vec3(0, 0, 10));
  EXPECT_TRUE(panelShown()) << "one leave only";
}

TEST_F(ZoneTest, TheModeOfTheMostRecentEventWins) {
  zone("Fuel", fuel, kStation);
  zone("Repair", repairCenter, kStation + Vec3(3, 0, 0));  // overlapping the fuel zone
  getInto(truck);
  // The fuel zone covers x = 36 to 44 and the repair zone 39 to 47. At 37 the truck's centre is in
  // the fuel zone alone, at 42 it is in both.
  put(truck, kStation + Vec3(-3, 0, 0));
  EXPECT_EQ(hud->detechMode, fuel);
  put(truck, kStation + Vec3(2, 0, 0));
  EXPECT_EQ(hud->detechMode, repairCenter);
  put(truck, kStation + Vec3(-3, 0, 0));  // leaves the repair zone only
  // Coming out of the repair zone does not bring fuel back, although the truck never left the fuel
  // zone: only arrivals set the mode.
  EXPECT_EQ(hud->detechMode, repairCenter);
}

TEST_F(ZoneTest, ThePlayerFallingIntoADeathZoneIsBroughtHomeTwoSecondsLater) {
  zone("Pit", death, kStation);
  // Starts from the other type, so the change to character seen below must come from the death
  // zone.
  mover->type = MoveToPosition::vehicle;
  player->setPosition(kStation);
  frames(1);
  EXPECT_TRUE(hud->CanvasFadeObjectPinpong->activeSelf()) << "the fade comes at once";
  EXPECT_EQ(mover->type, MoveToPosition::character);
  frames(twoSeconds - 1);  // the wait began in the fixed step of the entering frame
  EXPECT_NE(player->position(), home->position());
  frames(1);
  EXPECT_NEAR(glm::distance(player->position(), home->position()), 0, 1e-3f);
  EXPECT_NEAR(glm::dot(player->rotation(), home->rotation()), 1, 1e-4f);
  EXPECT_EQ(mover->type, MoveToPosition::character) << "the type stays as the death zone left it";
  // The truck is still where it was parked: the move took the player, not a vehicle.
  EXPECT_EQ(truck.root->position(), Vec3(10, 1, 0));
}

}  // namespace
}  // namespace game::scenetest
