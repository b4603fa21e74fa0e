// The fuel purchase panel: a slider that starts at the stored level and only
// goes up, 5 $ a litre added, a balance that must strictly exceed the price.

#include "game/economy/fuel_buy_script.h"

#include <string>
#include <vector>

#include "../hud/hud_scene.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace game::scenetest {
namespace {

class FuelBuyTest : public HudTest {
 protected:
  FuelBuyTest() {
    // The script sits on an object beside the panel, not inside it, so hiding the panel does not
    // stop the script's own frames.
    engine::Object& holder = object("FuelShop", hudObject);
    shop = &holder.addComponent<FuelBuyScript>();
    shop->FuelPanel = &object("FuelPanel", hudObject, false);
    // The texts start with placeholder words, which lets a test tell a text the script has written
    // from one it has not touched.
    shop->fuelLiters = &text("Litres", "litres", shop->FuelPanel);
    shop->fuelFiyat = &text("Price", "price", shop->FuelPanel);
    slider = &object("Slider", shop->FuelPanel).addComponent<engine::Slider>();
    slider->setRange(0, 50);
    shop->fuelCountSlider = slider;
    gauge = &object("Gauge", hudObject).addComponent<engine::Image>();
    shop->fuelImage = gauge;
    shop->fuelPercentText = &text("Percent", "percent", hudObject);
    shop->notEnoughMoney = &object("NotEnoughMoney", hudObject, false);
  }

  void openAt(float storedLevel) {
    // The level has to be stored before the panel opens, because opening reads it for both
    // firstFuel and the slider.
    prefs().setFloat(keys::PanelFuel, storedLevel);
    shop->FuelPanelAc();
  }
  float storedLevel() { return prefs().getFloat(keys::PanelFuel); }

  FuelBuyScript* shop = nullptr;
  engine::Slider* slider = nullptr;
  engine::Image* gauge = nullptr;
};

TEST_F(FuelBuyTest, OpeningStartsTheSliderAtTheStoredLevel) {
  openAt(20);
  EXPECT_TRUE(shop->isFuelOpen);
  EXPECT_TRUE(shop->FuelPanel->activeSelf());
  EXPECT_FLOAT_EQ(shop->firstFuel, 20);
  EXPECT_FLOAT_EQ(slider->value(), 20);
}

TEST_F(FuelBuyTest, EachFrameShowsTheLitresAddedAndTheirPrice) {
  openAt(20);
  // 32.5 - 20 is 12.5 litres, and 12.5 * 5 is 62.5 $. The texts round these halves up to 13 and
  // 63, while fuelMoney keeps the fraction.
  slider->setValue(32.5f);
  frames(1);
  EXPECT_EQ(shop->fuelLiters->text(), "13 lt");  // 12.5 litres
  EXPECT_EQ(shop->fuelFiyat->text(), "63 $");    // 62.5
  EXPECT_FLOAT_EQ(shop->fuelMoney, 62.5f);
  EXPECT_FLOAT_EQ(shop->lastFuel, 32.5f);
}

TEST_F(FuelBuyTest, TheSliderSnapsBackToTheOpeningLevelAndThatFrameShowsNothingNew) {
  openAt(20);
  slider->setValue(30);
  frames(1);
  // 5 is below the opening level of 20. That frame only moves the slider back, so the texts and
  // lastFuel still hold the reading for 30; the next frame reads 20 and shows 0 litres.
  slider->setValue(5);
  frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 20);
  EXPECT_EQ(shop->fuelLiters->text(), "10 lt");
  EXPECT_FLOAT_EQ(shop->lastFuel, 30);
  frames(1);
  EXPECT_EQ(shop->fuelLiters->text(), "0 lt");
}

TEST_F(FuelBuyTest, AClosedPanelLeavesItsTextsAlone) {
  openAt(20);
  shop->FuelPanelKapat();
  slider->setValue(40);
  // No frame ran while the panel was open, so the placeholder can survive only if a closed panel
  // skips the update.
  frames(1);
  EXPECT_FALSE(shop->FuelPanel->activeSelf());
  EXPECT_EQ(shop->fuelLiters->text(), "litres");
}

TEST_F(FuelBuyTest, BuyingChargesTheWholePartStoresTheLevelAndRefreshesTheGauge) {
  prefs().setInt(keys::GameScore, 1000);
  openAt(20);
  slider->setValue(37.5f);  // 17.5 litres: 87.5 $
  // This frame turns the slider position into fuelMoney and lastFuel before the button is pressed.
  frames(1);
  shop->buyFuelButton();
  // The charge drops the fraction: 87.5 becomes 87, and 1000 - 87 leaves 913. The gauge below
  // shows 37.5 of 50, which is 0.75.
  EXPECT_EQ(money(), 913);
  EXPECT_FLOAT_EQ(storedLevel(), 37.5f);
  EXPECT_FALSE(shop->isFuelOpen);
  EXPECT_FALSE(shop->FuelPanel->activeSelf());
  EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.75f);
  EXPECT_EQ(shop->fuelPercentText->text(), "75%");
}

TEST_F(FuelBuyTest, ABalanceEqualToThePriceIsRefusedAndOneMoreLeavesOne) {
  openAt(10);
  slider->setValue(50);  // 40 litres: 200 $
  frames(1);
  // The balance is set after the frame that worked out the price, so the button has to read it at
  // the moment of the press.
  prefs().setInt(keys::GameScore, 200);
  shop->buyFuelButton();
  EXPECT_TRUE(shop->notEnoughMoney->activeSelf());
  EXPECT_TRUE(shop->isFuelOpen);
  EXPECT_FLOAT_EQ(slider->value(), 50);
  EXPECT_EQ(money(), 200);
  EXPECT_FLOAT_EQ(storedLevel(), 10);

  // No frame passes between the two presses, so the refusal must leave the slider and the computed
  // price ready for another try.
  prefs().setInt(keys::GameScore, 201);
  shop->buyFuelButton();
  EXPECT_EQ(money(), 1);
  EXPECT_FLOAT_EQ(storedLevel(), 50);
}

TEST_F(FuelBuyTest, BuyingWithoutMovingTheSliderChargesNothingAndKeepsTheLevel) {
  prefs().setInt(keys::GameScore, 50);
  openAt(20);
  frames(1);
  // The price is 0 and 50 exceeds it, so the purchase goes through and closes the panel without
  // changing the balance or the level.
  shop->buyFuelButton();
  EXPECT_EQ(money(), 50);
  EXPECT_FLOAT_EQ(storedLevel(), 20);
  EXPECT_FALSE(shop->isFuelOpen);
}

TEST_F(FuelBuyTest, BuyingBeforeAnyFrameHasPassedStoresTheOpeningLevel) {
  prefs().setInt(keys::GameScore, 50);
  // Opening has to overwrite lastFuel. No frame does it here, and a stale 3 would be stored in
  // place of 20.
  shop->lastFuel = 3;  // left from an earlier opening
  openAt(20);
  shop->buyFuelButton();
  EXPECT_FLOAT_EQ(storedLevel(), 20);
}

TEST_F(FuelBuyTest, WithNoMoneyEvenAFreePurchaseIsRefused) {
  // The balance must exceed the price, and 0 > 0 is false even when nothing was added.
  prefs().setInt(keys::GameScore, 0);
  openAt(20);
  frames(1);
  shop->buyFuelButton();
  EXPECT_TRUE(shop->notEnoughMoney->activeSelf());
  EXPECT_TRUE(shop->isFuelOpen);
}

}  // namespace
}  // namespace game::scenetest
