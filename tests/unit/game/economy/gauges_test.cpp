// The condition gauges of the vehicle being driven: read from its live
// modules every frame, with the wrecked-engine and empty-tank warnings.

#include "game/economy/control_custom_bar.h"

#include <vector>

#include "../hud/hud_scene.h"
#include "engine/ui/image.h"

namespace game::scenetest {
namespace {

class GaugesTest : public HudTest {
 protected:
  GaugesTest() {
    bar = &object("Gauges", hudObject).addComponent<ControlCustomBar>();
    bar->vcChanger = switcher;
    bar->damageBar = &object("DamageBar", hudObject).addComponent<engine::Image>();
    bar->fuelBar = &object("FuelBar", hudObject).addComponent<engine::Image>();
    bar->damagedEngine = &object("DamagedEngine", hudObject, false);
    bar->noFuel = &object("NoFuel", hudObject, false);
    // The last argument is the tank size. The two differ so that a reading divided by the wrong
    // vehicle's tank shows up: 10 litres are a quarter of the pickup's tank but an eighth of the
    // truck's.
    truck = addMachine("DumpTruck", engine::Vec3(10, 1, 0), GameVehicleSwitcher::dumpTruck, 80);
    pickup = addMachine("Pickup", engine::Vec3(-10, 1, 0), GameVehicleSwitcher::pickUp, 40);
  }
  void SetUp() override {
    // First entries restore stored condition; do them before the tests set any.
    for (const Machine* m : {&truck, &pickup}) {
      getInto(*m);
      switcher->ExitCar();
    }
    frames(1);
  }

  ControlCustomBar* bar = nullptr;
  Machine truck, pickup;
};

TEST_F(GaugesTest, TheDamageGaugeShowsConditionAndWarnsOnlyAboveNinetyEightPercent) {
  struct Case {
    float damage;
    float fill;
    bool warned;
  };
  getInto(truck);
  // The fill is 1 - damage. The warning limit is strict: 0.98 does not warn and 0.981 does. The
  // fills are compared with a tolerance because these decimals are not exact in binary.
  for (const Case& c : std::vector<Case>{
           {0, 1, false}, {0.5f, 0.5f, false}, {0.98f, 0.02f, false}, {0.981f, 0.019f, true}, {1, 0, true}}) {
    SCOPED_TRACE(c.damage);
    truck.damage->setDamage(c.damage);
    frames(1);
    EXPECT_NEAR(bar->damageBar->fillAmount(), c.fill, 1e-5f);
    EXPECT_EQ(bar->damagedEngine->activeSelf(), c.warned);
    EXPECT_EQ(bar->damageHandler, truck.damage);
  }
}

TEST_F(GaugesTest, TheFuelGaugeShowsTheTankAndWarnsWhenItIsEmpty) {
  struct Case {
    float litres;
    float fill;
    bool warned;
  };
  getInto(truck);
  // The fill is litres / 80, so 0.01 litres give 0.000125 and no warning; it takes an empty tank
  // to warn. The tolerance is well below that fill, so it cannot pass for 0.
  for (const Case& c :
       std::vector<Case>{{80, 1, false}, {20, 0.25f, false}, {0.01f, 0.000125f, false}, {0, 0, true}}) {
    SCOPED_TRACE(c.litres);
    truck.fuel->setAmount(c.litres);
    frames(1);
    EXPECT_NEAR(bar->fuelBar->fillAmount(), c.fill, 1e-6f);
    EXPECT_EQ(bar->noFuel->activeSelf(), c.warned);
  }
}

TEST_F(GaugesTest, SwitchingVehiclesSwitchesTheGaugesAndOnFootTheyKeepTheLastReading) {
  // Both amounts are set on foot, after SetUp() has used up the first entries, so getting in
  // leaves them alone: 40 / 80 reads 0.5 and 10 / 40 reads 0.25.
  truck.fuel->setAmount(40);
  pickup.fuel->setAmount(10);
  getInto(truck);
  frames(1);
  EXPECT_FLOAT_EQ(bar->fuelBar->fillAmount(), 0.5f);
  switcher->ExitCar();
  frames(1);
  EXPECT_FLOAT_EQ(bar->fuelBar->fillAmount(), 0.5f);
  getInto(pickup);
  frames(1);
  EXPECT_FLOAT_EQ(bar->fuelBar->fillAmount(), 0.25f);
  EXPECT_EQ(bar->fuelModule, pickup.fuel);
}

TEST_F(GaugesTest, TheFreeRepairMendsTheVehicleTheGaugesReadLast) {
  getInto(truck);
  truck.damage->setDamage(0.7f);
  // The frame is needed to record the truck in damageHandler. RepairCar() works on that pointer,
  // which is why it still reaches the truck after the driver has left.
  frames(1);
  switcher->ExitCar();
  bar->RepairCar();
  EXPECT_FLOAT_EQ(truck.damage->damage, 0);
  bar->damageHandler = nullptr;
  bar->RepairCar();  // nothing read yet: nothing to repair
}

TEST_F(GaugesTest, AbsentImagesAndWarningsAreSkippedAndNoSwitcherUpdatesNothing) {
  // One half of each pair is removed: the damage image and the fuel warning. The other halves, the
  // damage warning and the fuel image, must still be updated.
  bar->damageBar = nullptr;
  bar->noFuel = nullptr;
  getInto(truck);
  truck.fuel->setAmount(0);
  truck.damage->setDamage(1);
  frames(1);
  EXPECT_TRUE(bar->damagedEngine->activeSelf());
  EXPECT_FLOAT_EQ(bar->fuelBar->fillAmount(), 0);

  bar->vcChanger = nullptr;
  // A full tank would read 1, so a fill that stays at 0 shows that the frame changed nothing
  // without a switcher.
  truck.fuel->setAmount(80);
  frames(1);
  EXPECT_FLOAT_EQ(bar->fuelBar->fillAmount(), 0);
}

}  // namespace
}  // namespace game::scenetest
