/*
 * Describes the machine components to the engine's registry: each gets a type name, its fields and
 * the operations that can be called by name. registerMachineryTypes is the single entry point and
 * hands the long dump truck description to a helper. Classes that extend a kit class name it with
 * base() and list just what the game adds; the kit classes themselves are not registered here. The
 * names are plain strings, so the compiler does not notice when one no longer matches its member.
 */
#include "game/machinery/machinery_types.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/ui/slider.h"
#include "game/machinery/change_active_color.h"
#include "game/machinery/dump_truck_controller.h"
#include "game/machinery/game_backhoe.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/machinery/gear_controller.h"
#include "game/machinery/joystick_front_loader_control.h"
#include "game/machinery/mobile_ui_drag2.h"
#include "game/machinery/pull_the_vehicle.h"
#include "game/machinery/set_centerof_mass.h"
#include "game/machinery/vehicle_properties.h"
#include "kits/backhoe/backhoe_controller.h"
#include "kits/backhoe/backhoe_input.h"
#include "kits/chasecam/chase_camera.h"
#include "kits/joystick/virtual_joystick.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_switcher.h"

namespace game {

namespace {

// Kept apart from the other registrations for its length. Four fields are marked required:
// thistransform, BACKHOE, backDoorAnimator and partsStopMovingSFX. required() takes the field's
// name as text, so renaming a field means changing it in both places.
void registerDumpTruck(engine::Registry& registry) {
  registry.add<DumpTruckController>("DumpTruckController")
      .field("thistransform", &DumpTruckController::thistransform)
      .field("piston1", &DumpTruckController::piston1)
      .field("piston2", &DumpTruckController::piston2)
      .field("piston3", &DumpTruckController::piston3)
      .field("BACKHOE", &DumpTruckController::BACKHOE)
      .field("backDoorAnimator", &DumpTruckController::backDoorAnimator)
      .field("partsMovingSFX", &DumpTruckController::partsMovingSFX)
      .field("partsStartMovingSFX", &DumpTruckController::partsStartMovingSFX)
      .field("partsStopMovingSFX", &DumpTruckController::partsStopMovingSFX)
      .field("_min", &DumpTruckController::_min)
      .field("_max", &DumpTruckController::_max)
      .field("backDoorPos", &DumpTruckController::backDoorPos)
      .field("truckKasaKontroller", &DumpTruckController::truckKasaKontroller)
      .field("currentPos", &DumpTruckController::currentPos)
      .field("loaderFrameSpeed", &DumpTruckController::loaderFrameSpeed)
      .field("speed", &DumpTruckController::speed)
      .field("_movementInput", &DumpTruckController::_movementInput)
      .field("isMovingUp", &DumpTruckController::isMovingUp)
      .field("isMovingDown", &DumpTruckController::isMovingDown)
      .field("isOpenBackDoor", &DumpTruckController::isOpenBackDoor)
      .field("_isEngineOn", &DumpTruckController::_isEngineOn)
      .field("_loaderFrameTilt", &DumpTruckController::_loaderFrameTilt)
      .required("thistransform")
      .required("BACKHOE")
      .required("backDoorAnimator")
      .required("partsStopMovingSFX")
      .operation("DumpUp", &DumpTruckController::DumpUp)
      .operation("DumpDown", &DumpTruckController::DumpDown)
      .operation("OpenBackDoor", &DumpTruckController::OpenBackDoor)
      .operation("MoveLoaderFrame", &DumpTruckController::MoveLoaderFrame)
      .operation("MechanicalMovementSFX", &DumpTruckController::MechanicalMovementSFX);
}

}  // namespace

void registerMachineryTypes(engine::Registry& registry) {
  registerDumpTruck(registry);
  // rb is looked up again on the first frame, so a value given to it earlier is replaced; com is
  // the one that has to be supplied.
  registry.add<SetCenterofMass>("SetCenterofMass")
      .field("com", &SetCenterofMass::com)
      .field("rb", &SetCenterofMass::rb);
  // The torque is a compile-time constant and therefore not a field; only the list of wheels can
  // be set.
  registry.add<PullTheVehicle>("PullTheVehicle").field("wheelColliders", &PullTheVehicle::wheelColliders);
  // The vehicle switcher overwrites dragCamera, with the vehicle's camera on entry and with null
  // on exit, so a value set beforehand lasts only until then.
  registry.add<MobileUIDrag2>("MobileUIDrag2")
      .field("isPressing", &MobileUIDrag2::isPressing)
      .field("dragCamera", &MobileUIDrag2::dragCamera);
  // TPSDistance and TPSHeight are copied to the camera on the first frame; changing them later
  // does not move it. vehicleNum has to agree with GameVehicleSwitcher::VehicleKind, as the
  // switcher picks panels by it: 2 shows the dump panel, for example.
  registry.add<VehicleProperties>("VehicleProperties")
      .field("truckCam", &VehicleProperties::truckCam)
      .field("TPSDistance", &VehicleProperties::TPSDistance)
      .field("TPSHeight", &VehicleProperties::TPSHeight)
      .field("vehicleNum", &VehicleProperties::vehicleNum);
  // The panels and the drag area are not marked required, and the switcher checks each for null
  // before using it. The three event lists carry the same names that the switcher passes to
  // fireBoundEvents, so the two spellings belong together. activeCar is exposed through a getter
  // only, since EnterCar and ExitCar keep it in step with the real state.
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
  // Each operation takes the index of a flag pair. The names contain the dotless ı, and a plain i
  // would make a different name.
  registry.add<GameBackhoeInput>("GameBackhoeInput")
      .base<kits::BackhoeInput>()
      .operation("yukarıYondeHaraketDOWN", &GameBackhoeInput::yukarıYondeHaraketDOWN)
      .operation("yukarıYondeHaraketUP", &GameBackhoeInput::yukarıYondeHaraketUP)
      .operation("asagıYondeHaraketDOWN", &GameBackhoeInput::asagıYondeHaraketDOWN)
      .operation("asagıYondeHaraketUP", &GameBackhoeInput::asagıYondeHaraketUP);
  // StartEngine2 takes no argument and adds no field: it works on the vehicle and the engine flag
  // of the base class.
  registry.add<GameBackhoeController>("GameBackhoeController")
      .base<kits::BackhoeController>()
      .operation("StartEngine2", &GameBackhoeController::StartEngine2);
  // The three sticks are marked required but loaderInput is not; without it the component does
  // nothing each frame. The push threshold is a constant and cannot be set here.
  registry.add<JoystickFrontLoaderControl>("JoystickFrontLoaderControl")
      .field("fixedJoystick", &JoystickFrontLoaderControl::fixedJoystick)
      .field("rotateandliefixedJoystick", &JoystickFrontLoaderControl::rotateandliefixedJoystick)
      .field("backbucketandsecondarmfixedJoystick",
             &JoystickFrontLoaderControl::backbucketandsecondarmfixedJoystick)
      .field("loaderInput", &JoystickFrontLoaderControl::loaderInput)
      .required("fixedJoystick")
      .required("rotateandliefixedJoystick")
      .required("backbucketandsecondarmfixedJoystick");
  // vcChanger and startAnim are marked required, gearButtons is not.
  registry.add<ChangeActiveColor>("ChangeActiveColor")
      .field("vcChanger", &ChangeActiveColor::vcChanger)
      .field("gearButtons", &ChangeActiveColor::gearButtons)
      .field("startAnim", &ChangeActiveColor::startAnim)
      .required("vcChanger")
      .required("startAnim")
      .operation("changeActiveButton", &ChangeActiveColor::changeActiveButton)
      .operation("resetActiveButton", &ChangeActiveColor::resetActiveButton)
      .operation("resetActiveButton2", &ChangeActiveColor::resetActiveButton2);
  // currentGear is reset to 0 on the first frame, so a starting gear set through this field does
  // not last. dumpControler is optional: without it the gear still changes but is passed to
  // nobody. CheckInput has an empty body, yet the control bound to it needs the name to exist.
  registry.add<GearController>("GearController")
      .field("kovaSlider", &GearController::kovaSlider)
      .field("currentGear", &GearController::currentGear)
      .field("dumpControler", &GearController::dumpControler)
      .required("kovaSlider")
      .operation("ManualGear", &GearController::ManualGear)
      .operation("ResetSliders", &GearController::ResetSliders)
      .operation("CheckInput", &GearController::CheckInput);
}

}  // namespace game
