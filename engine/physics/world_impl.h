#pragma once

// The physics world's private state, shared by the sources of this folder
// only. Bullet's types are merely named here; their headers are included by
// the .cpp files alone.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/collision.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

class btCollisionDispatcher;
class btConvexPenetrationDepthSolver;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btQuaternion;
class btRaycastVehicle;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btTypedConstraint;
class btVector3;
struct btCollisionAlgorithmCreateFunc;
struct btDbvtBroadphase;
struct btOverlapFilterCallback;
struct btVehicleRaycaster;

namespace engine {

class Component;
class Object;

btVector3 toBullet(Vec3 v);
btQuaternion toBullet(Quat q);
btTransform toBullet(Vec3 position, Quat rotation);
Vec3 toVec3(const btVector3& v);
Quat toQuat(const btQuaternion& q);
bool finite(Vec3 v);
bool finite(Quat q);

// Builds the Bullet shape of a collider at the world scale of its object;
// nullptr when it has none (a height field whose samples do not fit). A height
// field keeps its samples in `heights`, which must outlive the shape, and
// needs its shape moved by `offset` (object space, scaled). Bad sizes are
// clamped with a warning.
std::unique_ptr<btCollisionShape> buildShape(const Collider& collider, std::vector<float>& heights,
                                             Vec3& offset, Log* log);

namespace detail {

// What a Bullet collision object stands for: its user pointer.
struct Owner {
  enum class Kind { body, collider };
  Kind kind;
  std::uint32_t id;  // creation order: event pairs sort the same way every run
};

// The owner behind a Bullet collision object.
Owner* ownerOf(const btCollisionObject* object);

struct BodyRec;

struct ColliderRec : Owner {
  ColliderRec(std::uint32_t id, Collider& c);
  ~ColliderRec();
  Collider* component;
  std::unique_ptr<btCollisionShape> shape;  // none: nothing to collide with
  std::vector<float> heights;               // a height field's samples, read by its shape
  Vec3 shapeOffset{0};                      // extra shape offset, object space, scaled
  bool trigger = false;
  // Placement: in a body's compound, riding on a body (a trigger), on its
  // own (static), or parked (not in the world).
  BodyRec* body = nullptr;
  std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers
  Vec3 localPosition{0};                      // shape pose in the body's frame
  Quat localRotation{1, 0, 0, 0};
  std::uint64_t poseVersion = 0;
  int layer = 0;
  bool awake = false;  // a static object kept active for the coming step
  bool warnedPose = false;
};

struct VehicleRec;

struct BodyRec : Owner {
  BodyRec(std::uint32_t id, RigidBody& c);
  ~BodyRec();
  RigidBody* component;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> shapes;  // colliders in the compound
  std::vector<ColliderRec*> riders;  // triggers carried along
  VehicleRec* vehicle = nullptr;
  // Settings as last applied, to notice when the public fields change.
  float mass = 0;
  bool kinematic = false;
  bool gravity = true;
  float drag = -1;
  float angularDrag = -1;
  std::int32_t freezePosition = -1;
  std::int32_t freezeRotation = -1;
  Vec3 centerOfMass{0};
  Vec3 comOffset{0};  // the centre of mass in object space, scaled
  int layer = 0;
  bool inWorld = false;
  std::uint64_t poseVersion = 0;
  Vec3 velocityBefore{0};  // at the start of the step, for collision reports
  Vec3 angularVelocityBefore{0};
  bool activeBefore = false;  // awake at the start of the step
  bool warnedMass = false;
  bool warnedPose = false;
  bool warnedBlowUp = false;
};

struct WheelRec {
  Wheel* component;
  int index = -1;                     // in its vehicle; -1 while it has none
  const Object* mountedOn = nullptr;  // the chassis object the mount was taken on
  Vec3 mountPosition{0};              // relative to the chassis object, unscaled
  Quat mountRotation{1, 0, 0, 0};
  // The inputs of the last step, so a change wakes a resting chassis.
  float lastMotor = 0, lastBrake = 0, lastSteer = 0;
};

struct VehicleRec {
  VehicleRec();
  ~VehicleRec();
  BodyRec* chassis = nullptr;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<WheelRec*> wheels;
  Vec3 comOffset{0};  // the chassis's centre of mass the wheels were placed from
};

struct JointRec {
  JointRec();
  ~JointRec();
  BallJoint* component;
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  RigidBody* connected = nullptr;
  const RigidBody* connectedGone = nullptr;  // its connected body left the world: do not touch it
  std::unique_ptr<btTypedConstraint> constraint;
  float swing = 0;
  float twist = 0;
};

}  // namespace detail

struct PhysicsWorld::Impl {
  using Owner = detail::Owner;
  using ColliderRec = detail::ColliderRec;
  using BodyRec = detail::BodyRec;
  using WheelRec = detail::WheelRec;
  using VehicleRec = detail::VehicleRec;
  using JointRec = detail::JointRec;
  struct PairFilter;
  struct RayCallback;
  struct SweepCallback;
  struct Raycaster;

  // A trigger and a collider overlapping it, keyed by their record ids.
  struct Overlap {
    std::uint32_t triggerId;
    std::uint32_t otherId;
    Collider* trigger;
    Collider* other;
    bool operator<(const Overlap& o) const {
      return triggerId != o.triggerId ? triggerId < o.triggerId : otherId < o.otherId;
    }
    bool sameKey(const Overlap& o) const { return triggerId == o.triggerId && otherId == o.otherId; }
  };
  enum class TriggerEvent { enter, stay, leave };
  struct PendingTrigger {
    TriggerEvent kind;
    Overlap pair;
  };

  // This step's contact between two collision objects, side a the lower id.
  struct Contact {
    std::uint32_t idA;
    std::uint32_t idB;
    Owner* a;
    Owner* b;
    float impulse;
    float depth;  // distance of the deepest point (negative: penetrating)
    Vec3 point;   // the deepest point
    Vec3 normal;  // from b to a
    ColliderRec* colliderA;
    ColliderRec* colliderB;
    bool reported;
    bool operator<(const Contact& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool sameKey(const Contact& o) const { return idA == o.idA && idB == o.idB; }
  };
  struct PendingCollision {
    Object* objects[2];  // the side's body object, and its collider's object when that differs
    Collision collision;
  };

  explicit Impl(Log* log);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Registration.
  BodyRec* owningBody(const Collider& collider) const;
  void place(ColliderRec& rec);
  void unplace(ColliderRec& rec);
  void attachToCompound(ColliderRec& rec, BodyRec& body);
  void makeOwnObject(ColliderRec& rec, BodyRec* rider);
  void refreshMassProperties(BodyRec& body);
  void shapesChanged(BodyRec& body, bool childrenChanged);
  void applySettings(BodyRec& body, bool force);
  void addBodyToWorld(BodyRec& body);
  void removeBodyFromWorld(BodyRec& body);
  void addObjectToWorld(ColliderRec& rec);
  void refilter(BodyRec& body);
  void refilter(ColliderRec& rec);
  void flushOverlaps(std::uint32_t colliderId);
  void deliverTrigger(TriggerEvent kind, const Overlap& pair);
  bool ancestorInactive(const Object& object) const;
  void wakeStatic(ColliderRec& rec);

  // Poses.
  void bodyFrame(const BodyRec& body, Vec3& position, Quat& rotation) const;
  void shapeWorldPose(const ColliderRec& rec, Vec3& position, Quat& rotation) const;
  void updateLocalPose(ColliderRec& rec);
  void teleport(BodyRec& body, bool jump);
  void placeRiders(BodyRec& body);
  void writeBack(BodyRec& body);

  // The step.
  void prepare(float seconds);
  void finish(float seconds);
  void collectContacts();
  void dispatchCollisions();
  void dispatchTriggers();
  ColliderRec* colliderOf(Owner* owner, int childIndex) const;
  // Fills `hit` from a query's closest hit `fraction` of the way along
  // `distance`; false when the object hit has no collider of ours.
  bool fillHit(const btCollisionObject* object, int childIndex, const btVector3& point,
               const btVector3& normal, float fraction, float distance, RaycastHit& hit) const;
  Vec3 pointVelocity(const Owner* owner, Vec3 point) const;

  // Joints and vehicles.
  void syncJoints();
  void destroyConstraint(JointRec& joint);
  void destroyJointsOf(const BodyRec& body);
  void syncVehicles();
  void buildVehicle(BodyRec& chassis, const std::vector<WheelRec*>& wheels);
  // Takes the vehicle out of the world and frees it.
  void destroyVehicle(VehicleRec& vehicle);
  void unmount(WheelRec& wheel);
  void driveWheels(float seconds);
  static void restOrWake(btRigidBody& chassis, bool driven, bool inputsChanged);
  void placeWheels(float seconds);
  BodyRec* chassisOf(const Wheel& wheel) const;
  std::unique_ptr<btVehicleRaycaster> makeRaycaster(const BodyRec& chassis) const;

  Log* logFor(const Component& component) const;
  std::uint32_t groupOf(int layer) const { return 1u << layer; }
  std::uint32_t maskOf(int layer) const { return masks[static_cast<std::size_t>(layer)]; }

  Log* log;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btConvexPenetrationDepthSolver> depthSolver;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> cylinderContacts;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
  Vec3 gravity{0, -9.81f, 0};
  std::array<std::uint32_t, 32> masks;  // the layers each layer collides with
  bool filtersDirty = false;
  bool vehiclesDirty = false;
  std::uint32_t nextId = 1;

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<WheelRec>> wheels;
  std::vector<std::unique_ptr<VehicleRec>> vehicles;
  std::vector<std::unique_ptr<JointRec>> joints;
  std::vector<ColliderRec*> awake;  // static objects active for the coming step

  // Event state, kept between steps; the scratch vectors keep their capacity.
  std::vector<Overlap> overlaps;  // entered and not yet left, sorted
  std::vector<Overlap> currentOverlaps;
  std::vector<PendingTrigger> pendingTriggers;
  std::vector<Contact> contacts;  // last step's, sorted
  std::vector<Contact> currentContacts;
  std::vector<PendingCollision> pendingCollisions;
};

}  // namespace engine
