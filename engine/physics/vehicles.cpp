// Wheeled bodies: one Bullet raycast vehicle per chassis, its suspension rays
// cast by our own caster so they honour the chassis layer's collision mask.

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

constexpr float kMinRadius = 0.01f;
constexpr float kStillWheelSpeed = 0.004f;  // m/s at the tyre: slower, a grounded wheel does not turn
constexpr float kMaxSuspensionForce =
    1e12f;  // Bullet's default caps a wheel at 6 kN; heavy machines need more

float clean(float value, float low, float fallback) {
  return std::isfinite(value) ? std::max(value, low) : fallback;
}

// Bullet caps a wheel's drive and brake by its grip only while it also
// pushes sideways; going straight, a hard brake would stop a truck dead and
// flip it. Here both are capped by the grip the suspension load gives.
class GripLimitedVehicle : public btRaycastVehicle {
 public:
  using btRaycastVehicle::btRaycastVehicle;

  void updateFriction(btScalar step) override {
    for (int i = 0; i < getNumWheels(); ++i) {
      btWheelInfo& wheel = getWheelInfo(i);
      const btScalar grip = wheel.m_wheelsSuspensionForce * wheel.m_frictionSlip;
      wheel.m_engineForce = std::clamp(wheel.m_engineForce, -grip, grip);
      wheel.m_brake = std::min(wheel.m_brake, grip * step);
    }
    btRaycastVehicle::updateFriction(step);
  }
};

}  // namespace

PhysicsWorld::Impl::BodyRec* PhysicsWorld::Impl::chassisOf(const Wheel& wheel) const {
  const RigidBody* body = wheel.object().findInParents<RigidBody>();
  return body ? static_cast<BodyRec*>(body->handle_) : nullptr;
}

// Rebuilds the vehicles whose wheels or chassis changed since the last step.
void PhysicsWorld::Impl::syncVehicles() {
  if (!vehiclesDirty) return;
  std::vector<std::pair<BodyRec*, std::vector<WheelRec*>>> wanted;
  for (auto& wheel : wheels) {
    BodyRec* chassis = chassisOf(*wheel->component);
    if (!chassis || chassis->kinematic) continue;
    auto it = std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == chassis; });
    if (it == wanted.end()) {
      wanted.emplace_back(chassis, std::vector<WheelRec*>{});
      it = wanted.end() - 1;
    }
    it->second.push_back(wheel.get());
  }
  for (std::size_t i = vehicles.size(); i-- > 0;) {
    VehicleRec& vehicle = *vehicles[i];
    auto it =
        std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == vehicle.chassis; });
    if (it != wanted.end() && it->second == vehicle.wheels && vehicle.comOffset == vehicle.chassis->comOffset)
      wanted.erase(it);
    else
      destroyVehicle(vehicle);
  }
  for (const auto& [chassis, chassisWheels] : wanted) buildVehicle(*chassis, chassisWheels);
  vehiclesDirty = false;
}

void PhysicsWorld::Impl::buildVehicle(BodyRec& chassis, const std::vector<WheelRec*>& chassisWheels) {
  auto owned = std::make_unique<VehicleRec>();
  VehicleRec& vehicle = *owned;
  vehicle.chassis = &chassis;
  vehicle.wheels = chassisWheels;
  vehicle.comOffset = chassis.comOffset;
  vehicle.raycaster = makeRaycaster(chassis);
  const btRaycastVehicle::btVehicleTuning tuning;
  vehicle.vehicle = std::make_unique<GripLimitedVehicle>(tuning, chassis.body.get(), vehicle.raycaster.get());
  vehicle.vehicle->setCoordinateSystem(0, 1, 2);
  const Object& chassisObject = chassis.component->object();
  const Quat chassisRotation = chassisObject.rotation();
  for (std::size_t i = 0; i < chassisWheels.size(); ++i) {
    WheelRec& wheel = *chassisWheels[i];
    const Object& object = wheel.component->object();
    // The mount is where the wheel object sits on the chassis when first
    // seen; the object itself is moved with the suspension from then on.
    if (wheel.mountedOn != &chassisObject) {
      const Quat inverse = glm::conjugate(chassisRotation);
      wheel.mountPosition = inverse * (object.position() - chassisObject.position());
      wheel.mountRotation = inverse * object.rotation();
      wheel.mountedOn = &chassisObject;
    }
    const Wheel& c = *wheel.component;
    // Right-handed axes: +Y up, +Z forward; the axle points to -X so the
    // wheel's forward (up x axle) is +Z and a positive steer turns right.
    vehicle.vehicle->addWheel(toBullet(wheel.mountPosition - chassis.comOffset), btVector3(0, -1, 0),
                              btVector3(-1, 0, 0), clean(c.suspensionDistance, 0, 0.3f),
                              clean(c.radius, kMinRadius, 0.45f), tuning, false);
    wheel.index = static_cast<int>(i);
  }
  vehicle.vehicle->resetSuspension();
  // Awake from the start; restOrWake lets it rest once nothing drives it.
  chassis.body->forceActivationState(DISABLE_DEACTIVATION);
  chassis.vehicle = &vehicle;
  vehicles.push_back(std::move(owned));
}

void PhysicsWorld::Impl::destroyVehicle(VehicleRec& vehicle) {
  for (WheelRec* wheel : vehicle.wheels) {
    wheel->index = -1;
    wheel->component->grounded_ = false;
    wheel->component->rpm_ = 0;
  }
  BodyRec& chassis = *vehicle.chassis;
  chassis.vehicle = nullptr;
  if (!chassis.kinematic) {
    chassis.body->forceActivationState(ACTIVE_TAG);
    chassis.body->activate(true);
  }
  vehiclesDirty = true;
  std::erase_if(vehicles, [&](const auto& v) { return v.get() == &vehicle; });
}

// A wheel leaving the world goes back to its mount on the chassis.
void PhysicsWorld::Impl::unmount(WheelRec& wheel) {
  if (!wheel.mountedOn) return;
  const RigidBody* body = wheel.component->object().findInParents<RigidBody>();
  if (!body || &body->object() != wheel.mountedOn) return;
  const Object& chassis = body->object();
  const Quat rotation = chassis.rotation();
  const Vec3 position = chassis.position() + rotation * wheel.mountPosition;
  if (finite(position) && finite(rotation))
    wheel.component->object().setPose(position, rotation * wheel.mountRotation);
}

// The wheels' settings and inputs, then their suspension and grip for the
// coming step. The engine force is the motor torque over the radius; a brake
// (which wins over the motor) may take up to its torque over the radius, as
// an impulse per step. The vehicle is updated before the step rather than as
// one of Bullet's actions after it, so its impulses go into this step's
// motion and a truck at rest reads a velocity of zero.
void PhysicsWorld::Impl::driveWheels(float seconds) {
  for (auto& owned : vehicles) {
    btRaycastVehicle& vehicle = *owned->vehicle;
    bool driven = false, inputsChanged = false;
    for (WheelRec* wheel : owned->wheels) {
      const Wheel& c = *wheel->component;
      btWheelInfo& info = vehicle.getWheelInfo(wheel->index);
      const float radius = clean(c.radius, kMinRadius, 0.45f);
      const float rest = clean(c.suspensionDistance, 0, 0.3f);
      info.m_wheelsRadius = radius;
      info.m_suspensionRestLength1 = rest;
      info.m_maxSuspensionTravelCm = rest * 100;  // from fully compressed to fully open
      info.m_suspensionStiffness = clean(c.suspensionStiffness, 0, 30);
      info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = clean(c.suspensionDamping, 0, 4.4f);
      info.m_frictionSlip = clean(c.friction, 0, 1.5f);
      info.m_maxSuspensionForce = kMaxSuspensionForce;
      info.m_steering = std::isfinite(c.steerAngle) ? glm::radians(c.steerAngle) : 0;
      const float brake = clean(c.brakeTorque, 0, 0);
      const float motor = std::isfinite(c.motorTorque) ? c.motorTorque : 0;
      info.m_engineForce = brake > 0 ? 0 : motor / radius;
      info.m_brake = brake / radius * seconds;
      driven = driven || info.m_engineForce != 0;
      inputsChanged = inputsChanged || motor != wheel->lastMotor || brake != wheel->lastBrake ||
                      info.m_steering != wheel->lastSteer;
      wheel->lastMotor = motor;
      wheel->lastBrake = brake;
      wheel->lastSteer = info.m_steering;
    }
    restOrWake(*owned->chassis->body, driven, inputsChanged);
    vehicle.updateVehicle(seconds);
  }
}

// A brake here is an impulse that stops the wheel's contact before the step,
// outside the solver: a steady push that the solver then applies (a hitched
// trailer's pull, a slope) moves a braked chassis on by that push's velocity
// every step, a creep of centimetres a second. So a chassis that no wheel
// drives sleeps like any other body once it has stood still for the
// deactivation time (asleep, it is not moved at all), and wakes when a
// wheel's input changes or anything awake touches it. A driven chassis never
// sleeps, so it never ignores its engine.
void PhysicsWorld::Impl::restOrWake(btRigidBody& chassis, bool driven, bool inputsChanged) {
  const bool sleepless = chassis.getActivationState() == DISABLE_DEACTIVATION;
  if (driven && !sleepless) {
    chassis.forceActivationState(DISABLE_DEACTIVATION);
  } else if (!driven && sleepless) {
    chassis.forceActivationState(ACTIVE_TAG);
    chassis.setDeactivationTime(0);
  }
  if (inputsChanged) chassis.activate(true);
}

// After the step: each wheel's object to its pose on the suspension, turned
// by its steering and spin; contact and speed to its component.
void PhysicsWorld::Impl::placeWheels(float seconds) {
  for (auto& owned : vehicles) {
    btRaycastVehicle& vehicle = *owned->vehicle;
    const btRigidBody& chassis = *owned->chassis->body;
    const btTransform& frame = chassis.getCenterOfMassTransform();
    const Quat rotation = toQuat(frame.getRotation());
    const Vec3 down = rotation * Vec3(0, -1, 0);
    for (WheelRec* wheel : owned->wheels) {
      Wheel& c = *wheel->component;
      btWheelInfo& info = vehicle.getWheelInfo(wheel->index);
      c.grounded_ = info.m_raycastInfo.m_isInContact;
      const btVector3 hardPoint = frame * info.m_chassisConnectionPointCS;
      float spin;  // rad/s
      if (c.grounded_) {
        const btVector3 normal = info.m_raycastInfo.m_contactNormalWS;
        btVector3 forward = toBullet(rotation * Vec3(0, 0, 1));
        forward -= normal * forward.dot(normal);
        spin =
            forward.dot(chassis.getVelocityInLocalPoint(hardPoint - frame.getOrigin())) / info.m_wheelsRadius;
      } else {
        spin = info.m_deltaRotation / seconds;
      }
      // A wheel of a vehicle at rest rolls by the rounding noise of its
      // contact, which would turn it a little every step and redraw its
      // shadow; below a few millimetres a second it stands.
      if (c.grounded_ && std::abs(spin * info.m_wheelsRadius) < kStillWheelSpeed) {
        info.m_rotation -= info.m_deltaRotation;
        info.m_deltaRotation = 0;
        spin = 0;
      }
      c.rpm_ = spin * 60 / glm::two_pi<float>();
      info.m_rotation = std::remainder(info.m_rotation, glm::two_pi<float>());
      const Vec3 position = toVec3(hardPoint) + down * info.m_raycastInfo.m_suspensionLength;
      const Quat pose = rotation * glm::angleAxis(info.m_steering, Vec3(0, 1, 0)) *
                        glm::angleAxis(info.m_rotation, Vec3(1, 0, 0)) * wheel->mountRotation;
      if (finite(position) && finite(pose)) c.object().setPose(position, pose);
    }
  }
}

}  // namespace engine
