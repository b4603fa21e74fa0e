/*
 * Binds the economy components to the names the registry knows them by. Each add call ties one
 * type to a string and chains its data members, then the methods that can be run by name. The two
 * helpers split the work by subject and share nothing but the registry passed in.
 */
#include "game/economy/economy_types.h"

#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/economy/bidon_control.h"
#include "game/economy/control_custom_bar.h"
#include "game/economy/fuel_buy_script.h"
#include "game/economy/open_free_fuel_panel.h"
#include "game/hud/canvas_control.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "kits/vehicle/damage_handler.h"
#include "kits/vehicle/fuel_module.h"

namespace game {

namespace {

// The strings are separate from the C++ identifiers: renaming a member leaves its registered name
// alone, while changing a string changes the name that content has to use.
void registerFuelPanels(engine::Registry& registry) {
  // The required fields are exactly the pointers that FuelBuyScript dereferences without a null
  // test, so a new unguarded pointer belongs in that list too.
  registry.add<FuelBuyScript>("FuelBuyScript")
      .field("FuelPanel", &FuelBuyScript::FuelPanel)
      .field("fuelLiters", &FuelBuyScript::fuelLiters)
      .field("fuelFiyat", &FuelBuyScript::fuelFiyat)
      .field("fuelCountSlider", &FuelBuyScript::fuelCountSlider)
      .field("fuelImage", &FuelBuyScript::fuelImage)
      .field("fuelPercentText", &FuelBuyScript::fuelPercentText)
      .field("notEnoughMoney", &FuelBuyScript::notEnoughMoney)
      .field("fuelMoney", &FuelBuyScript::fuelMoney)
      .field("isFuelOpen", &FuelBuyScript::isFuelOpen)
      .field("lastFuel", &FuelBuyScript::lastFuel)
      .field("firstFuel", &FuelBuyScript::firstFuel)
      .required("FuelPanel")
      .required("fuelLiters")
      .required("fuelFiyat")
      .required("fuelCountSlider")
      .required("fuelImage")
      .required("fuelPercentText")
      .required("notEnoughMoney")
      .operation("FuelPanelAc", &FuelBuyScript::FuelPanelAc)
      .operation("FuelPanelKapat", &FuelBuyScript::FuelPanelKapat)
      .operation("buyFuelButton", &FuelBuyScript::buyFuelButton);
  // Only freeFuelButton is required, because onFirstFrame dereferences it.
  registry.add<OpenFreeFuelPanel>("OpenFreeFuelPanel")
      .field("cvControl", &OpenFreeFuelPanel::cvControl)
      .field("freeFuelButton", &OpenFreeFuelPanel::freeFuelButton)
      .required("freeFuelButton");
  registry.add<BidonControl>("BidonControl").field("CsControl", &BidonControl::CsControl);
  registry.add<FuelScript>("FuelScript");
}

// Nothing is required here: ControlCustomBar tests each of its pointers before using it.
void registerGauges(engine::Registry& registry) {
  registry.add<ControlCustomBar>("ControlCustomBar")
      .field("vcChanger", &ControlCustomBar::vcChanger)
      .field("damageHandler", &ControlCustomBar::damageHandler)
      .field("fuelModule", &ControlCustomBar::fuelModule)
      .field("damageBar", &ControlCustomBar::damageBar)
      .field("fuelBar", &ControlCustomBar::fuelBar)
      .field("fillbar", &ControlCustomBar::fillbar)
      .field("damagedEngine", &ControlCustomBar::damagedEngine)
      .field("noFuel", &ControlCustomBar::noFuel)
      .operation("RepairCar", &ControlCustomBar::RepairCar);
}

}  // namespace

void registerEconomyTypes(engine::Registry& registry) {
  registerFuelPanels(registry);
  registerGauges(registry);
}

}  // namespace game
