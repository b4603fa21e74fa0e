/*
 * Describes the machinery components to the engine's registry: the names of their fields and
 * operations, the references they require and the kit types they extend. registerMachineryTypes is
 * the entry point and hands the two longest descriptions, dump truck and rope, to helpers in the
 * unnamed namespace. The rope also gets a check function, which rejects bad values by throwing a
 * DecodeError that says where the fault is, what was expected and what was found. Names are plain
 * strings, separate from the C++ identifiers, so renaming a member does not rename it for whatever
 * uses the string.
 */
#include "game/machinery/machinery_types.h"

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/object_template.h"
#include "engine/core/reflection.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/slider.h"
#include "game/machinery/change_active_color.h"
#include "game/machinery/dump_truck_controller.h"
#include "game/machinery/game_backhoe.h"
#include "game/machinery/game_vehicle_switcher.h"
#include "game/machinery/gear_controller.h"
#include "game/machinery/joystick_front_loader_control.h"
#include "game/machinery/mobile_ui_drag2.h"
#include "game/machinery/pull_the_vehicle.h"
#include "game/machinery/rope_spawn.h"
#include "game/machinery/set_centerof_mass.h"
#include "game/machinery/tandem_wheel.h"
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

// Required here are the pivot, the vehicle, the animator and the stop sound. The stop sound is
// required while the other two sounds are not, because the tailgate plays it as well. The list
// does not depend on truckKasaKontroller, so a component used as a tailgate only must still name a
// pivot and a vehicle.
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

// The rope's content: a segment template with a body and a joint to build
// from, an empty parent (its reset removes whatever is under it), and a
// spacing that makes a rope rather than thousands of segments.
void checkRopeSpawn(const RopeSpawn& rope) {
  // The limit itself is allowed; only a higher count is refused. The count depends on length as
  // well as spacing, but the error is reported at the spacing, with the length in its text. Each
  // failed test throws, so only the first problem is reported.
  if (RopeSpawn::segmentCount(rope.length, rope.partDistance) > RopeSpawn::maxSegments)
    throw engine::DecodeError{"/partDistance",
                              fmt::format("a spacing that makes at most {} segments over length {}, "
                                          "found {}",
                                          RopeSpawn::maxSegments, rope.length, rope.partDistance)};
  // The null tests here and below keep this function usable when a reference is not set; that
  // these two must be set is declared separately, with required in registerRopeSpawn.
  if (rope.partPrefab) {
    const engine::Object& segment = rope.partPrefab->prototype();
    // Both components are needed on the template itself, so a template with a body but no joint is
    // refused here, before any segment is made from it.
    if (!segment.find<engine::RigidBody>() || !segment.find<engine::BallJoint>())
      throw engine::DecodeError{"/partPrefab",
                                "a segment template whose root carries a RigidBody and a BallJoint, "
                                "found \"" +
                                    rope.partPrefab->path() + "\""};
  }
  // A child placed here by hand would be removed by the rope's reset along with the segments, so a
  // single one is enough to refuse the scene.
  if (rope.parentObject && !rope.parentObject->children().empty())
    throw engine::DecodeError{"/parentObject",
                              fmt::format("an object that holds only rope segments, empty when the "
                                          "scene loads; {} has {} children",
                                          rope.parentObject->path(), rope.parentObject->children().size())};
}

// Names differ by case alone: "reset" and "spawn" are fields, "Reset" and "Spawn" are operations.
// A binding with the wrong case would name the other kind of member.
void registerRopeSpawn(engine::Registry& registry) {
  registry.add<RopeSpawn>("RopeSpawn")
      .field("partPrefab", &RopeSpawn::partPrefab)
      .field("parentObject", &RopeSpawn::parentObject)
      .field("length", &RopeSpawn::length)
      .field("partDistance", &RopeSpawn::partDistance)
      .field("reset", &RopeSpawn::reset)
      .field("spawn", &RopeSpawn::spawn)
      .field("snapFirst", &RopeSpawn::snapFirst)
      .field("snaplast", &RopeSpawn::snaplast)
      .required("partPrefab")
      .required("parentObject")
      .check(&checkRopeSpawn)
      .operation("Spawn", &RopeSpawn::Spawn)
      .operation("Reset", &RopeSpawn::Reset);
}

}  // namespace

// Calls the helpers and registers the remaining types itself. The kit types named with base are
// not registered here.
void registerMachineryTypes(engine::Registry& registry) {
  registerDumpTruck(registry);
  registry.add<SetCenterofMass>("SetCenterofMass")
      .field("com", &SetCenterofMass::com)
      .field("rb", &SetCenterofMass::rb);
  registerRopeSpawn(registry);
  registry.add<TandemWheel>("TandemWheel").field("follows", &TandemWheel::follows).required("follows");
  registry.add<PullTheVehicle>("PullTheVehicle").field("wheelColliders", &PullTheVehicle::wheelColliders);
  registry.add<MobileUIDrag2>("MobileUIDrag2")
      .field("isPressing", &MobileUIDrag2::isPressing)
      .field("dragCamera", &MobileUIDrag2::dragCamera);
  // The camera members go by names with a TPS prefix, so distance is "TPSDistance" outside the
  // code; truckCam and vehicleNum keep their own names.
  registry.add<VehicleProperties>("VehicleProperties")
      .field("truckCam", &VehicleProperties::truckCam)
      .field("TPSDistance", &VehicleProperties::distance)
      .field("TPSHeight", &VehicleProperties::height)
      .field("TPSLookHeight", &VehicleProperties::lookHeight)
      .field("TPSLookAhead", &VehicleProperties::lookAhead)
      .field("TPSAlsoIgnore", &VehicleProperties::alsoIgnore)
      .field("vehicleNum", &VehicleProperties::vehicleNum);
  // activeCar is public in C++ but read-only by name, so a scene can look at the active vehicle
  // without replacing it. The three event lists are ordinary fields, which lets the scene bind its
  // own reactions to entries and exits.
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
  // A touch control needs both halves of a pair: DOWN only presses a flag and UP only releases it,
  // so a control bound to DOWN alone would leave its flag pressed.
  registry.add<GameBackhoeInput>("GameBackhoeInput")
      .base<kits::BackhoeInput>()
      .operation("yukarıYondeHaraketDOWN", &GameBackhoeInput::yukarıYondeHaraketDOWN)
      .operation("yukarıYondeHaraketUP", &GameBackhoeInput::yukarıYondeHaraketUP)
      .operation("asagıYondeHaraketDOWN", &GameBackhoeInput::asagıYondeHaraketDOWN)
      .operation("asagıYondeHaraketUP", &GameBackhoeInput::asagıYondeHaraketUP);
  registry.add<GameBackhoeController>("GameBackhoeController")
      .base<kits::BackhoeController>()
      .operation("StartEngine2", &GameBackhoeController::StartEngine2);
  // The sticks are required but loaderInput is not: without it onFrame returns before reading any
  // stick.
  registry.add<JoystickFrontLoaderControl>("JoystickFrontLoaderControl")
      .field("fixedJoystick", &JoystickFrontLoaderControl::fixedJoystick)
      .field("rotateandliefixedJoystick", &JoystickFrontLoaderControl::rotateandliefixedJoystick)
      .field("backbucketandsecondarmfixedJoystick",
             &JoystickFrontLoaderControl::backbucketandsecondarmfixedJoystick)
      .field("loaderInput", &JoystickFrontLoaderControl::loaderInput)
      .required("fixedJoystick")
      .required("rotateandliefixedJoystick")
      .required("backbucketandsecondarmfixedJoystick");
  // resetActiveButton2 depends on both required references: it asks the switcher for the nearest
  // vehicle's speed and hides startAnim. changeActiveButton takes the highlight to show, so its
  // binding must pass an object.
  registry.add<ChangeActiveColor>("ChangeActiveColor")
      .field("vcChanger", &ChangeActiveColor::vcChanger)
      .field("gearButtons", &ChangeActiveColor::gearButtons)
      .field("startAnim", &ChangeActiveColor::startAnim)
      .required("vcChanger")
      .required("startAnim")
      .operation("changeActiveButton", &ChangeActiveColor::changeActiveButton)
      .operation("resetActiveButton", &ChangeActiveColor::resetActiveButton)
      .operation("resetActiveButton2", &ChangeActiveColor::resetActiveButton2);
  // A currentGear set in content lasts only until the first frame, which sets it to 0. ManualGear
  // then changes it only at the slider's ends: from gear 0, a value of 0.6 leaves 0 and exactly 1
  // gives 1. ResetSliders moves the slider back to 0 or 1 to match. CheckInput has an empty body
  // but stays registered because a control is bound to it.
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
