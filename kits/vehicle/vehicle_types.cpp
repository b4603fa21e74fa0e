/*
 * Makes the eight vehicle components known to the registry by string name: fields as member
 * pointers, computed or protected values as read-only lambdas, and callable actions as operations.
 * The strings are separate from the C++ identifiers, so renaming a member does not rename what
 * users of the registry see. VehicleController has to precede TouchInputProvider, which points to
 * it, and both of them and FootController precede VehicleSwitcher.
 */
#include "kits/vehicle/vehicle_types.h"

#include "engine/core/reflection.h"
#include "engine/physics/wheel.h"
#include "kits/vehicle/damage_handler.h"
#include "kits/vehicle/foot_controller.h"
#include "kits/vehicle/fuel_module.h"
#include "kits/vehicle/touch_input_provider.h"
#include "kits/vehicle/transmission.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_engine.h"
#include "kits/vehicle/vehicle_switcher.h"

namespace kits {

// Types referred to by others' fields come first, so the fields name them in
// their messages.
void registerVehicleTypes(engine::Registry& registry) {
  // The inputs are plain fields that keep whatever is written; onFixedStep() clamps its own
  // copies. Speed has no member behind it and is worked out from the body at each read.
  registry.add<VehicleController>("VehicleController")
      .field("driveWheels", &VehicleController::driveWheels)
      .field("steerWheels", &VehicleController::steerWheels)
      .field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .field("maxBrakeTorque", &VehicleController::maxBrakeTorque)
      .field("engineBrakeTorque", &VehicleController::engineBrakeTorque)
      .field("parkingBrake", &VehicleController::parkingBrake)
      .field("parkingBrakeTorque", &VehicleController::parkingBrakeTorque)
      .field("throttle", &VehicleController::throttle)
      .field("brake", &VehicleController::brake)
      .field("steering", &VehicleController::steering)
      .readOnly("speed", [](const VehicleController& vehicle) { return vehicle.speed(); });
  // rpm is read-only because onFixedStep() eases it towards a target every step. StartEngine drops
  // the result of start(), so read running afterwards to learn whether the engine caught.
  registry.add<VehicleEngine>("VehicleEngine")
      .field("ignition", &VehicleEngine::ignition)
      .field("running", &VehicleEngine::running)
      .field("maxTorque", &VehicleEngine::maxTorque)
      .field("idleRpm", &VehicleEngine::idleRpm)
      .field("maxRpm", &VehicleEngine::maxRpm)
      .field("damage", &VehicleEngine::damage)
      .readOnly("rpm", [](const VehicleEngine& engine) { return engine.rpm; })
      .operation("StartEngine", &VehicleEngine::StartEngine)
      .operation("StopEngine", &VehicleEngine::StopEngine);
  // Writing gear directly skips the range check and the delay that ShiftInto applies. For example,
  // ShiftInto(2) from first at damage 0.5 spends 0.3 * 1.5 = 0.45 s in neutral.
  registry.add<Transmission>("Transmission")
      .field("gear", &Transmission::gear)
      .field("forwardRatios", &Transmission::forwardRatios)
      .field("reverseRatio", &Transmission::reverseRatio)
      .field("finalDrive", &Transmission::finalDrive)
      .field("shiftTime", &Transmission::shiftTime)
      .field("damage", &Transmission::damage)
      .readOnly("shifting", [](const Transmission& transmission) { return transmission.shifting(); })
      .operation("ShiftInto", &Transmission::ShiftInto)
      .operation("ShiftIntoInstantly", &Transmission::ShiftIntoInstantly);
  // amount is bound to the member, not to setAmount(), which is where the cap at capacity is
  // applied.
  registry.add<FuelModule>("FuelModule")
      .field("amount", &FuelModule::amount)
      .field("capacity", &FuelModule::capacity)
      .field("idleConsumption", &FuelModule::idleConsumption)
      .field("fullThrottleConsumption", &FuelModule::fullThrottleConsumption);
  // onWrecked is registered as a field because it is an event list the component holds, not a call
  // made on it.
  registry.add<DamageHandler>("DamageHandler")
      .field("damage", &DamageHandler::damage)
      .field("impulseThreshold", &DamageHandler::impulseThreshold)
      .field("damagePerImpulse", &DamageHandler::damagePerImpulse)
      .field("onWrecked", &DamageHandler::onWrecked)
      .operation("Repair", &DamageHandler::Repair)
      .operation("SetPowerTerrainDamage", &DamageHandler::SetPowerTerrainDamage);
  // Each axis has its own one-number operation, so they can be set independently. Together they
  // may exceed length 1: (1, 1) is scaled to about (0.71, 0.71) in the fixed step, so diagonals
  // are no faster.
  registry.add<FootController>("FootController")
      .field("walkSpeed", &FootController::walkSpeed)
      .field("turnSpeed", &FootController::turnSpeed)
      .field("moveInput", &FootController::moveInput)
      .operation("SetMoveX", &FootController::SetMoveX)
      .operation("SetMoveY", &FootController::SetMoveY)
      .operation("StopMoving", &FootController::StopMoving);
  // Held buttons need both operations of a pair, since a press sets a flag that only its release
  // clears. The two axis setters are published under capitalised names.
  registry.add<TouchInputProvider>("TouchInputProvider")
      .field("controlled", &TouchInputProvider::controlled)
      .field("steerSpeed", &TouchInputProvider::steerSpeed)
      .operation("ThrottleDown", &TouchInputProvider::ThrottleDown)
      .operation("ThrottleUp", &TouchInputProvider::ThrottleUp)
      .operation("BrakeDown", &TouchInputProvider::BrakeDown)
      .operation("BrakeUp", &TouchInputProvider::BrakeUp)
      .operation("SteerLeftDown", &TouchInputProvider::SteerLeftDown)
      .operation("SteerLeftUp", &TouchInputProvider::SteerLeftUp)
      .operation("SteerRightDown", &TouchInputProvider::SteerRightDown)
      .operation("SteerRightUp", &TouchInputProvider::SteerRightUp)
      .operation("StartEngine", &TouchInputProvider::StartEngine)
      .operation("StopEngine", &TouchInputProvider::StopEngine)
      .operation("SetSteerAxis", &TouchInputProvider::setSteerAxis)
      .operation("SetThrottleAxis", &TouchInputProvider::setThrottleAxis);
  // location is read-only, since it must change together with the nearest vehicle. Enter and Exit
  // are virtual, so calls through these pointers reach a subclass's override.
  registry.add<VehicleSwitcher>("VehicleSwitcher")
      .field("vehicles", &VehicleSwitcher::vehicles)
      .field("character", &VehicleSwitcher::character)
      .field("entryDistance", &VehicleSwitcher::entryDistance)
      .field("maxEnterExitSpeed", &VehicleSwitcher::maxEnterExitSpeed)
      .field("inputProvider", &VehicleSwitcher::inputProvider)
      .readOnly("location", [](const VehicleSwitcher& switcher) { return switcher.location(); })
      .operation("Enter", &VehicleSwitcher::enter)
      .operation("Exit", &VehicleSwitcher::exit);
}

}  // namespace kits
