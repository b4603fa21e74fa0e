#include "game/economy/fuel_buy_script.h"

#include "engine/core/object.h"
#include "engine/runtime/application.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/economy/balance.h"
#include "game/hud/number_text.h"
#include "game/save/preference_keys.h"

namespace game {

void FuelBuyScript::FuelPanelAc() {
  firstFuel = app().prefs().getFloat(keys::PanelFuel);
  // A purchase before the first refresh stores the level it opened at.
  lastFuel = firstFuel;
  isFuelOpen = true;
  fuelCountSlider->setValue(firstFuel);
  // The level may have changed since the panel last showed it (a fuel ad).
  showStoredLevel();
  FuelPanel->setActive(true);
}

void FuelBuyScript::FuelPanelKapat() {
  isFuelOpen = false;
  FuelPanel->setActive(false);
}

void FuelBuyScript::onFrame() {
  if (!isFuelOpen) return;
  // The player can only add fuel: the slider snaps back to the level at opening.
  if (fuelCountSlider->value() < firstFuel) {
    fuelCountSlider->setValue(firstFuel);
    // Returning here keeps a value below firstFuel out of lastFuel, which a purchase would store.
    return;
  }
  showChoice(fuelCountSlider->value() - firstFuel);
  lastFuel = fuelCountSlider->value();
}

void FuelBuyScript::showChoice(float litres) {
  showWholeNumber(*fuelLiters, "", litres, " lt");
  showWholeNumber(*fuelFiyat, "", litres * pricePerLitre, " $");
  fuelMoney = litres * pricePerLitre;
}

void FuelBuyScript::buyFuelButton() {
  engine::PreferenceStore& prefs = app().prefs();
  // Only the added litres are charged: from 20 to 30 litres costs 10 * 5 = 50.
  const std::int32_t price = wholePart((fuelCountSlider->value() - firstFuel) * pricePerLitre);
  const std::int32_t balance = prefs.getInt(keys::GameScore);
  // A balance equal to the price is refused as well: a price of 50 needs at least 51.
  if (balance <= price) {
    notEnoughMoney->setActive(true);
    return;
  }
  // Closing leaves lastFuel untouched, so it can still be stored below.
  FuelPanelKapat();
  prefs.setInt(keys::GameScore, balanceAfter(balance, -std::int64_t{price}));
  prefs.setFloat(keys::PanelFuel, lastFuel);
  showStoredLevel();
}

void FuelBuyScript::showStoredLevel() {
  const float level = app().prefs().getFloat(keys::PanelFuel);
  // On the 50 litre scale, level 25 gives a fill of 0.5 and the text 50%.
  fuelImage->setFillAmount(level * 2 / 100);
  showWholeNumber(*fuelPercentText, "", level * 100 / scaleLitres, "%");
}

}  // namespace game
