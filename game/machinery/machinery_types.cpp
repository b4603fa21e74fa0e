#include "game/machinery/machinery_types.h"

#include "engine/core/reflection.h"
#include "game/machinery/game_backhoe.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/machinery/mobile_ui_drag2.h"
#include "game/machinery/vehicle_properties.h"
#include "kits/backhoe/backhoe_controller.h"
#include "kits/backhoe/backhoe_input.h"
#include "kits/chasecam/chase_camera.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_switcher.h"

namespace game {

void registerMachineryTypes(engine::Registry& registry) {
  registry.add<MobileUIDrag2>("MobileUIDrag2")
      .field("isPressing", &MobileUIDrag2::isPressing)
      .field("dragCamera", &MobileUIDrag2::dragCamera);
  registry.add<VehicleProperties>("VehicleProperties")
      .field("truckCam", &VehicleProperties::truckCam)
      .field("TPSDistance", &VehicleProperties::TPSDistance)
      .field("TPSHeight", &VehicleProperties::TPSHeight)
      .field("vehicleNum", &VehicleProperties::vehicleNum);
  registry.add<GameVehicleSwitcher>("GameVehicleSwitcher")
      .base<kits::VehicleSwitcher>()
      .field("FPSControlPanel", &GameVehicleSwitcher::FPSControlPanel)
      .field("CarControlPanel", &GameVehicleSwitcher::CarControlPanel)
      .field("mobileUIDrag2", &GameVehicleSwitcher::mobileUIDrag2)
      .field("customPanelforVehicle", &GameVehicleSwitcher::customPanelforVehicle)
      .field("backhoeControlPanel", &GameVehicleSwitcher::backhoeControlPanel)
      .field("vehicleControlPanel", &GameVehicleSwitcher::vehicleControlPanel)
      .field("dumpControlPanel", &GameVehicleSwitcher::dumpControlPanel)
      .field("pickUpControlPanel", &GameVehicleSwitcher::pickUpControlPanel)
      .field("onFirstEntry", &GameVehicleSwitcher::onFirstEntry)
      .field("onEntered", &GameVehicleSwitcher::onEntered)
      .field("onLeft", &GameVehicleSwitcher::onLeft)
      .readOnly("activeCar", [](const GameVehicleSwitcher& s) { return s.activeCar; })
      .operation("EnterCar", &GameVehicleSwitcher::EnterCar)
      .operation("ExitCar", &GameVehicleSwitcher::ExitCar);
  registry.add<GameBackhoeInput>("GameBackhoeInput")
      .base<kits::BackhoeInput>()
      .operation("yukarıYondeHaraketDOWN", &GameBackhoeInput::yukarıYondeHaraketDOWN)
      .operation("yukarıYondeHaraketUP", &GameBackhoeInput::yukarıYondeHaraketUP)
      .operation("asagıYondeHaraketDOWN", &GameBackhoeInput::asagıYondeHaraketDOWN)
      .operation("asagıYondeHaraketUP", &GameBackhoeInput::asagıYondeHaraketUP);
  registry.add<GameBackhoeController>("GameBackhoeController")
      .base<kits::BackhoeController>()
      .operation("StartEngine2", &GameBackhoeController::StartEngine2);
}

}  // namespace game
