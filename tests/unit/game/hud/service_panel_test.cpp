// The HUD's service panel: a full tank at a fuel station, a repair at a
// repair centre, for a price the balance must strictly exceed.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "service_scene.h"

namespace game::scenetest {
namespace {

using ::testing::HasSubstr;

// --- The offer and its charge ------------------------------------------------------

struct FuelCase {
  // Taken off the 60 litre tank to set the fuel before the offer.
  float missing;  // litres
  const char* shown;
  std::int32_t charged;
};

// At 37.5 litres the price is 187.5, so the question says 188 while the balance drops by 187. A
// full tank costs 0 and still goes through the whole wait.
TEST_F(ServiceTest, AFullTankIsOfferedAtFiveALitreShownRoundedAndChargedAsItsWholePart) {
  for (const FuelCase& c : std::vector<FuelCase>{{40, "200", 200}, {37.5f, "188", 187}, {0, "0", 0}}) {
    SCOPED_TRACE(c.missing);
    prefs().setInt(keys::GameScore, 1000);
    truck.fuel->setAmount(60 - c.missing);
    driveIntoStation(fuel);
    EXPECT_EQ(question(), std::string("Do you want to buy fuel your vehicle for ") + c.shown + " $ ?");

    hud->RepairCar();
    EXPECT_TRUE(hud->CanvasFadeObjectPinpong->activeSelf());
    EXPECT_EQ(sound->clip(), &fuelClip);
    EXPECT_TRUE(sound->isPlaying());
    // Stopping one frame short of the 100 that make 2 s pins the charge to the last frame: the
    // balance is untouched here and reduced after one more.
    frames(twoSeconds - 1);
    EXPECT_EQ(money(), 1000) << "charged before the 2 s wait ended";
    EXPECT_TRUE(panelShown());
    frames(1);
    EXPECT_EQ(money(), 1000 - c.charged);
    EXPECT_FLOAT_EQ(truck.fuel->amount, 60);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::savedFuel("DumpTruck")), 60);
    EXPECT_FALSE(panelShown());
    // The fade is still up after the service. It is hidden by hand so that the next pass can tell
    // that RepairCar shows it again.
    hud->CanvasFadeObjectPinpong->setActive(false);
  }
}

struct RepairCase {
  float damage;
  const char* shown;
  std::int32_t charged;
};

// The condition is saved as a whole: damage goes to 0 in the record, and the fuel of 33 is written
// beside it unchanged, neither filled nor lost.
TEST_F(ServiceTest, ARepairCostsAThousandTimesTheDamageAndSavesTheRepairedCondition) {
  for (const RepairCase& c : std::vector<RepairCase>{{0.25f, "250", 250}, {1, "1000", 1000}, {0, "0", 0}}) {
    SCOPED_TRACE(c.damage);
    prefs().setInt(keys::GameScore, 5000);
    truck.damage->setDamage(c.damage);
    truck.fuel->setAmount(33);
    driveIntoStation(repairCenter);
    EXPECT_EQ(question(), std::string("Do you want to repair your vehicle for ") + c.shown + " $ ?");

    // Cleared here so that the price searched for below can only come from this repair.
    log.clear();
    hud->RepairCar();
    EXPECT_EQ(sound->clip(), &repairClip);
    frames(twoSeconds);
    EXPECT_EQ(money(), 5000 - c.charged);
    EXPECT_FLOAT_EQ(truck.damage->damage, 0);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::savedDamage("DumpTruck")), 0);
    EXPECT_FLOAT_EQ(prefs().getFloat(keys::savedFuel("DumpTruck")), 33);
    EXPECT_FALSE(panelShown());
    // The price alone, at error level.
    const auto& lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& line) {
      return line.level == engine::LogLevel::error && line.text == std::to_string(c.charged);
    }));
  }
}

// --- The balance must be strictly greater ------------------------------------------

struct BalanceCase {
  const char* name;
  DetechMode mode;
  float amount;  // missing litres or damage
  std::int32_t price;
};

// With 40 litres missing the price is 200: a balance of 200 is refused, and 201 is served and
// leaves 1. The repair case does the same with 0.5 damage, 500 and 501.
TEST_F(ServiceTest, ABalanceEqualToThePriceIsRefusedAndOneMoreLeavesOne) {
  for (const BalanceCase& c :
       std::vector<BalanceCase>{{"fuel", fuel, 40, 200}, {"repair", repairCenter, 0.5f, 500}}) {
    SCOPED_TRACE(c.name);
    // The condition that is not on sale is set to full or undamaged, so nothing carries over from
    // the other case.
    truck.fuel->setAmount(c.mode == fuel ? 60 - c.amount : 60);
    truck.damage->setDamage(c.mode == repairCenter ? c.amount : 0);
    // A clip started by the served half of the previous pass must not be taken for one started by
    // the refused attempt.
    sound->stop();
    prefs().setInt(keys::GameScore, c.price);
    driveIntoStation(c.mode);
    hud->RepairCar();
    EXPECT_TRUE(alertShown());
    EXPECT_FALSE(hud->CanvasFadeObjectPinpong->activeSelf());
    EXPECT_FALSE(sound->isPlaying());
    // Running past the 2 s shows that the refusal left no delayed charge behind.
    frames(twoSeconds + 10);
    EXPECT_EQ(money(), c.price);
    EXPECT_TRUE(panelShown()) << "the panel stays open";
    EXPECT_FLOAT_EQ(c.mode == fuel ? 60 - truck.fuel->amount : truck.damage->damage, c.amount)
        << "not served";

    // Hidden by hand, so that finding it hidden after the second attempt means it was not raised
    // again. That attempt uses the offer still open, without driving in anew.
    hud->notEnoughMoneyPnaleAlert->setActive(false);
    prefs().setInt(keys::GameScore, c.price + 1);
    hud->RepairCar();
    EXPECT_FALSE(alertShown());
    frames(twoSeconds);
    EXPECT_EQ(money(), 1);
    hud->CanvasFadeObjectPinpong->setActive(false);
  }
}

// --- What the offer is made from -------------------------------------------------

TEST_F(ServiceTest, TheOfferComesFromTheLiveTankNotTheStoredRecord) {
  // Entering comes before the record is written, because entering can restore a stored condition
  // into the tank. driveIntoStation then finds the truck already active and does not enter it
  // again.
  getInto(truck);
  prefs().setFloat(keys::savedFuel("DumpTruck"), 60);  // a stale record: full
  truck.fuel->setAmount(20);
  driveIntoStation(fuel);
  // 60 - 20 leaves 40 litres to sell, at 5 each 200; the stored record would have given 0.
  EXPECT_FLOAT_EQ(hud->vehicleRepairValue, 40);
  EXPECT_THAT(question(), HasSubstr(" 200 $ ?"));
}

// A damage of 0.1 costs 100 and leaves 900. Pricing at the end of the wait would take 900 for the
// later 0.9. The repair still clears all the damage, including what was added after the offer.
TEST_F(ServiceTest, ThePriceIsFixedWhenTheOfferIsMadeWhateverHappensDuringTheWait) {
  prefs().setInt(keys::GameScore, 1000);
  truck.damage->setDamage(0.1f);
  driveIntoStation(repairCenter);
  hud->RepairCar();
  frames(50);
  truck.damage->setDamage(0.9f);  // a knock while waiting
  frames(50);
  EXPECT_EQ(money(), 900);
  EXPECT_FLOAT_EQ(truck.damage->damage, 0);
}

TEST_F(ServiceTest, OutsideAServiceStationThePanelOperationsDoNothing) {
  prefs().setInt(keys::GameScore, 1000);
  truck.fuel->setAmount(10);
  for (DetechMode mode : {gotogarage, hummer, forklift, death}) {
    SCOPED_TRACE(mode);
    getInto(truck);
    hud->detechMode = mode;
    // Called directly, since driveIntoStation would also show the panel. The question must keep
    // the text the fixture gave it.
    hud->OpenRepairVehiclePanel();
    EXPECT_EQ(question(), "question");
    hud->RepairCar();
    frames(twoSeconds);
    EXPECT_EQ(money(), 1000);
    EXPECT_FALSE(hud->CanvasFadeObjectPinpong->activeSelf());
  }
}

// --- The vehicle the offer was made for --------------------------------------------

TEST_F(ServiceTest, LeavingTheVehicleDuringTheWaitStillFillsTheVehicleThatWasOffered) {
  prefs().setInt(keys::GameScore, 1000);
  truck.fuel->setAmount(20);
  driveIntoStation(fuel);
  hud->RepairCar();
  frames(10);
  switcher->ExitCar();
  ASSERT_EQ(switcher->activeCar, nullptr);
  // Counted from the exit, this is longer than the 90 frames left of the wait. No vehicle is
  // active when the service completes, so the target must have been kept from the offer.
  frames(twoSeconds);
  EXPECT_EQ(money(), 800);
  EXPECT_FLOAT_EQ(truck.fuel->amount, 60);
}

TEST_F(ServiceTest, AVehicleGoneBeforeTheWaitEndsIsNotCharged) {
  prefs().setInt(keys::GameScore, 1000);
  truck.damage->setDamage(0.5f);
  driveIntoStation(repairCenter);
  hud->RepairCar();
  switcher->ExitCar();
  // The switcher's list is emptied before the truck is destroyed, so that it keeps no pointer to
  // it. From here on the test must read nothing through the truck.
  switcher->vehicles.clear();
  truck.root->destroy();
  frames(twoSeconds);
  EXPECT_EQ(money(), 1000);
  EXPECT_EQ(logged("nothing charged at the repair centre: the vehicle is gone"), 1u);
  EXPECT_TRUE(panelShown());
}

// SetUp has already left the truck, so no vehicle is active although the parked one lacks 40
// litres.
TEST_F(ServiceTest, WithNobodyDrivingThereIsNothingToSell) {
  prefs().setInt(keys::GameScore, 1000);
  truck.fuel->setAmount(20);
  hud->detechMode = fuel;
  hud->OpenRepairVehiclePanel();  // a parked truck pushed into the zone
  // The space before the 0 matters: without it a price of 200 would match as well.
  EXPECT_THAT(question(), HasSubstr(" 0 $ ?"));
  hud->RepairCar();
  frames(twoSeconds);
  // A balance of 1000 exceeds the price of 0, so it is the missing driver that stops the service
  // and not the money.
  EXPECT_EQ(money(), 1000);
  EXPECT_FALSE(hud->CanvasFadeObjectPinpong->activeSelf());
  EXPECT_EQ(logged("nothing charged at the fuel station: no vehicle is being driven"), 1u);
}

}  // namespace
}  // namespace game::scenetest
