/*
 * Keeps a Bullet world in step with the scene's colliders, bodies, joints and wheels. Registering
 * a component creates a record that owns the Bullet side, and the component's handle_ points back
 * to that record until it is removed. A collider's record is then placed, either as a child of its
 * body's compound or as a collision object of its own, and placed anew when a body comes or goes.
 * Poses flow from objects to Bullet through teleport and back through writeBack, with pose
 * versions noted each way. Bullet's user pointers lead from a hit or a pair back to the records,
 * which the filters and queries depend on.
 */
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel.h"
#include "engine/physics/world_impl.h"

namespace engine {

btVector3 toBullet(Vec3 v) { return btVector3(v.x, v.y, v.z); }
// Bullet's constructor takes w last, whereas Quat takes it first (see toQuat). Mixing up the two
// orders still compiles and yields a different rotation.
btQuaternion toBullet(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
btTransform toBullet(Vec3 position, Quat rotation) {
  return btTransform(toBullet(rotation), toBullet(position));
}
Vec3 toVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

namespace detail {

ColliderRec::ColliderRec(std::uint32_t id, Collider& c) : Owner{Kind::collider, id}, component(&c) {}
ColliderRec::~ColliderRec() = default;
BodyRec::BodyRec(std::uint32_t id, RigidBody& c) : Owner{Kind::body, id}, component(&c) {}
BodyRec::~BodyRec() = default;
VehicleRec::VehicleRec() = default;
VehicleRec::~VehicleRec() = default;
JointRec::JointRec() = default;
JointRec::~JointRec() = default;

// A void pointer must be cast back to the type it was stored as. Whoever sets the user pointer of
// a collision object therefore casts the record to Owner* first, as makeOwnObject and
// add(RigidBody&) do. The result is null for an object without a record.
Owner* ownerOf(const btCollisionObject* object) { return static_cast<Owner*>(object->getUserPointer()); }

}  // namespace detail

namespace {

constexpr float kMinMass = 0.001f;  // kg; smaller or invalid masses are clamped to this

using detail::Owner;

using detail::ownerOf;

// Friction combines as the geometric mean (two 0.6 surfaces grip at 0.6),
// restitution as the larger (a bouncy ball bounces on a dead floor).
btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  // Both values went through nonNegative when they were set on a record's object, so the root has
  // a valid argument. 0.9 against 0.4 gives 0.6, and a surface with friction 0 slides on
  // everything.
  return std::sqrt(a->getFriction() * b->getFriction());
}
btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getRestitution(), b->getRestitution());
}

float nonNegative(float value, float fallback) {
  // Zero is kept as a real setting; negative values, NaN and infinity give the fallback. With a
  // fallback of 0.6, -1 becomes 0.6 and 0 stays 0.
  return std::isfinite(value) && value >= 0 ? value : fallback;
}

}  // namespace

// Layer masks first, then the rules no mask can express: two triggers, a
// trigger and the body it rides on, and two solids of which none is a
// dynamic body never need a pair.
struct PhysicsWorld::Impl::PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Both sides have to accept each other, so a one-sided mask is enough to drop the pair.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const Owner* a = ownerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Owner* b = ownerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // An object without a record gives nothing to judge by, so the masks alone decide.
    if (!a || !b) return true;
    const auto* ca = a->kind == Owner::Kind::collider ? static_cast<const ColliderRec*>(a) : nullptr;
    const auto* cb = b->kind == Owner::Kind::collider ? static_cast<const ColliderRec*>(b) : nullptr;
    const bool triggerA = ca && ca->trigger;
    const bool triggerB = cb && cb->trigger;
    if (triggerA && triggerB) return false;
    // For a collider's own object this is the body it rides along with, or null when it is static.
    // A body's record stands for itself, which is why bodyA and bodyB can be used without a null
    // test below when ca or cb is null.
    const BodyRec* bodyA = ca ? ca->body : static_cast<const BodyRec*>(a);
    const BodyRec* bodyB = cb ? cb->body : static_cast<const BodyRec*>(b);
    if (bodyA && bodyA == bodyB) return false;
    // Two colliders on the same object keep their distance for good, so a trigger next to a static
    // solid there would report a lasting overlap with its own object.
    if (ca && cb && &ca->component->object() == &cb->component->object()) return false;
    if (!triggerA && !triggerB) {
      // A solid that has a collider record here is static, because solids of a body are part of
      // the body's compound and show up as the body. Only a non-kinematic body counts as dynamic.
      const bool dynamicA = !ca && !bodyA->kinematic;
      const bool dynamicB = !cb && !bodyB->kinematic;
      return dynamicA || dynamicB;
    }
    // Exactly one side is a trigger at this point. It needs the pair even if neither side is
    // dynamic, or a kinematic body entering a static trigger would go unnoticed.
    return true;
  }
};

// The nearest hit on an object whose layer is in the mask, skipping
// triggers and one object; notes the compound child that was hit.
struct PhysicsWorld::Impl::RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, const btCollisionObject* ignore)
      : ClosestRayResultCallback(from, to), mask(mask), ignore(ignore) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Triggers are told apart by the missing contact response, which makeOwnObject sets through
    // CF_NO_CONTACT_RESPONSE.
    if (object == ignore || !object->hasContactResponse()) return false;
    // Tests just the object's layer group against the caller's mask. The object's own mask plays
    // no part, so a query can find layers regardless of what they collide with.
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // Only nearer hits arrive here, so the last one noted is the nearest.
    childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  std::uint32_t mask;
  const btCollisionObject* ignore;
  // Stays -1 when Bullet supplies no local shape information, as for a body that collides with its
  // single shape directly. For a compound it is the child's index, from which fillHit finds the
  // collider.
  int childIndex = -1;
};

// The first hit of a swept sphere on an object whose layer is in the mask,
// skipping triggers and whatever lies under the ignored objects.
struct PhysicsWorld::Impl::SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, std::uint32_t mask,
                std::span<const Object* const> ignore)
      : ClosestConvexResultCallback(from, to), mask(mask), ignore(ignore) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object->hasContactResponse()) return false;
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    return !ignored(ownerOf(object));
  }
  bool ignored(const Owner* owner) const {
    if (!owner || ignore.empty()) return false;
    // A body is judged by the object its RigidBody is on, not by the child that was hit. Ignoring
    // that object or one of its parents skips the body, while ignoring just a collider's object
    // further down does not.
    const Object& start = owner->kind == Owner::Kind::body
                              ? static_cast<const BodyRec*>(owner)->component->object()
                              : static_cast<const ColliderRec*>(owner)->component->object();
    // Climbs from the object to the root, so naming the root of a vehicle in the list covers
    // everything beneath it.
    for (const Object* o = &start; o; o = o->parent())
      if (std::find(ignore.begin(), ignore.end(), o) != ignore.end()) return true;
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  std::uint32_t mask;
  // Borrowed from the caller, so the list has to outlive the sweep.
  std::span<const Object* const> ignore;
  int childIndex = -1;
};

// Suspension rays: the nearest solid in the chassis layer's mask, never the
// chassis itself.
struct PhysicsWorld::Impl::Raycaster : btVehicleRaycaster {
  Raycaster(const Impl& world, const BodyRec& chassis) : world(world), chassis(chassis) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    // The mask is looked up from the chassis's recorded layer at each cast, so a change of layer
    // or of the layer masks takes effect without remaking the raycaster. The chassis is passed as
    // the ignored object, since the ray would otherwise hit the body it starts in.
    RayCallback callback(from, to, world.maskOf(chassis.layer), chassis.body.get());
    world.world->rayTest(from, to, callback);
    if (!callback.hasHit()) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    result.m_distFraction = callback.m_closestHitFraction;
    // The interface wants a plain void pointer to what was hit; null, returned above, means that
    // the ray met no ground.
    return const_cast<btCollisionObject*>(callback.m_collisionObject);
  }

  const Impl& world;
  const BodyRec& chassis;
};

std::unique_ptr<btVehicleRaycaster> PhysicsWorld::Impl::makeRaycaster(const BodyRec& chassis) const {
  // The raycaster keeps references to this world and to the chassis record, so it has to be gone
  // before either of them.
  return std::make_unique<Raycaster>(*this, chassis);
}

PhysicsWorld::Impl::Impl(Log* log) : log(log) {
  // All bits set: each layer collides with each other layer until setLayersCollide clears a pair.
  masks.fill(~0u);
  configuration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
  // A cylinder landing on its flat end would touch at one point a step and
  // topple; several points at first contact keep it standing. (Round shapes
  // must not have this: the extra points would set them rolling.)
  depthSolver = std::make_unique<btGjkEpaPenetrationDepthSolver>();
  // The extra rounds run while a pair has fewer than three contact points, three being the least
  // that can hold up a flat face.
  auto multipoint = std::make_unique<btConvexConvexAlgorithm::CreateFunc>(depthSolver.get());
  multipoint->m_numPerturbationIterations = 3;
  multipoint->m_minimumPointsPerturbationThreshold = 3;
  for (int flat : {BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE}) {
    // Bullet looks up the algorithm by the ordered pair of shape types, so both orders are
    // registered. With one missing, the result would depend on which object comes first.
    dispatcher->registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, flat, multipoint.get());
    dispatcher->registerCollisionCreateFunc(flat, CYLINDER_SHAPE_PROXYTYPE, multipoint.get());
  }
  // The dispatcher holds a raw pointer to the function object. Moving the unique_ptr into the
  // member leaves the address as it was and keeps the object alive.
  cylinderContacts = std::move(multipoint);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                    configuration.get());
  world->setGravity(toBullet(gravity));
  // Bounds are refreshed for what moves: active bodies, and static objects
  // when their objects are moved.
  world->setForceUpdateAllAabbs(false);
  // The pair cache stores a plain pointer too, so the filter is kept as a member instead of a
  // local.
  filter = std::make_unique<PairFilter>();
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  // Bullet keeps these for the whole process; every world sets the same.
  gCalculateCombinedFrictionCallback = &combinedFriction;
  gCalculateCombinedRestitutionCallback = &combinedRestitution;
}

PhysicsWorld::Impl::~Impl() {
  // Everything is taken out of the world while the world and the objects still exist, constraints
  // before the bodies they hold.
  for (auto& joint : joints)
    if (joint->constraint) world->removeConstraint(joint->constraint.get());
  for (auto& body : bodies)
    if (body->inWorld) world->removeRigidBody(body->body.get());
  for (auto& collider : colliders)
    if (collider->object) world->removeCollisionObject(collider->object.get());
  // Records are released from the dependent ones to those they point at. A body may be using a
  // collider's shape directly, so the bodies go before the colliders that own the shapes.
  vehicles.clear();
  joints.clear();
  bodies.clear();
  colliders.clear();
}

Log* PhysicsWorld::Impl::logFor(const Component& component) const {
  // The scene's own log comes first and the world's is the fallback. Both may be null, so callers
  // test the result before writing to it.
  Log* sceneLog = component.scene().context().log;
  return sceneLog ? sceneLog : log;
}

// ---------------------------------------------------------------- poses

void PhysicsWorld::Impl::bodyFrame(const BodyRec& body, Vec3& position, Quat& rotation) const {
  // Bullet puts a body's origin at its centre of mass, so the frame is the object's pose shifted
  // by comOffset, turned with the object. An unrotated object at height 1 with an offset of -0.5
  // along Y has its body frame at height 0.5. writeBack takes the same shift off again.
  const Object& object = body.component->object();
  rotation = object.rotation();
  position = object.position() + rotation * body.comOffset;
}

void PhysicsWorld::Impl::shapeWorldPose(const ColliderRec& rec, Vec3& position, Quat& rotation) const {
  const Collider& c = *rec.component;
  const Object& object = c.object();
  rotation = object.rotation();
  // The collider's centre is given in local units and needs the world scale, whereas shapeOffset
  // is added without scaling. Both are then turned into world space.
  position = object.position() + rotation * (c.center * object.lossyScale() + rec.shapeOffset);
}

// The shape's pose in its body's frame, from the objects as they stand; a
// compound child is moved to it.
void PhysicsWorld::Impl::updateLocalPose(ColliderRec& rec) {
  Vec3 bodyPosition, shapePosition;
  Quat bodyRotation, shapeRotation;
  bodyFrame(*rec.body, bodyPosition, bodyRotation);
  shapeWorldPose(rec, shapePosition, shapeRotation);
  // The conjugate of a unit quaternion is its inverse. With an unrotated body frame at (10, 0, 0)
  // and a shape at (10, 1, 0), the local position becomes (0, 1, 0).
  const Quat inverse = glm::conjugate(bodyRotation);
  const Vec3 position = inverse * (shapePosition - bodyPosition);
  const Quat rotation = inverse * shapeRotation;
  // Noted before the early returns, so this version of the pose counts as handled even when it is
  // unusable or changes nothing.
  rec.poseVersion = rec.component->object().poseVersion();
  if (!finite(position) || !finite(rotation)) return;
  // Moved along with its body (or not at all): nothing to change.
  if (glm::distance(position, rec.localPosition) < 1e-6f &&
      std::abs(glm::dot(rotation, rec.localRotation)) > 1 - 1e-7f)
    return;
  rec.localPosition = position;
  rec.localRotation = rotation;
  // A trigger is no child of the compound; its own object is moved by placeRiders from the local
  // pose just stored.
  if (rec.trigger) return;
  btCompoundShape& compound = *rec.body->compound;
  // When attachToCompound calls, the shape is not a child yet, so the loop finds nothing and the
  // caller adds it with the new pose. Later calls find it and move it.
  for (int i = 0; i < compound.getNumChildShapes(); ++i)
    if (compound.getChildShape(i) == rec.shape.get()) {
      compound.updateChildTransform(i, toBullet(position, rotation), true);
      shapesChanged(*rec.body, false);
      break;
    }
}

// Puts the body where its object is. A jump also resets what a kinematic
// body's velocity is measured from, so it is not flung by the move.
void PhysicsWorld::Impl::teleport(BodyRec& body, bool jump) {
  Object& object = body.component->object();
  // Taken even if the pose is refused below, so the same bad pose is not seen as a fresh change.
  body.poseVersion = object.poseVersion();
  Vec3 position;
  Quat rotation;
  bodyFrame(body, position, rotation);
  if (!finite(position) || !finite(rotation)) {
    if (!body.warnedPose)
      if (Log* l = logFor(*body.component))
        l->warning("{}: the object's pose is not a number; its body stays where it was", object.path());
    body.warnedPose = true;
    return;
  }
  btRigidBody& rb = *body.body;
  const btTransform transform = toBullet(position, rotation);
  rb.setWorldTransform(transform);
  // Bullet derives a kinematic body's velocity from the distance between the interpolation
  // transform and the new one. Leaving the old one in place for an ordinary move lets the body
  // push and carry what it touches; a dynamic body has both set, as its velocity is its own.
  if (jump || !body.kinematic) rb.setInterpolationWorldTransform(transform);
  if (!body.kinematic) rb.activate(true);
  // The world does not refresh the bounds of resting bodies by itself, so a moved one needs it
  // done here, or the broadphase would look for it in its old place.
  if (body.inWorld) world->updateSingleAabb(&rb);
  placeRiders(body);
}

void PhysicsWorld::Impl::placeRiders(BodyRec& body) {
  if (body.riders.empty()) return;
  const btTransform& frame = body.body->getWorldTransform();
  for (ColliderRec* rider : body.riders) {
    // Riders are separate collision objects that the solver does not move, so each is set from the
    // body's frame and its stored local pose, and its bounds follow.
    rider->object->setWorldTransform(frame * toBullet(rider->localPosition, rider->localRotation));
    world->updateSingleAabb(rider->object.get());
  }
}

void PhysicsWorld::Impl::writeBack(BodyRec& body) {
  btRigidBody& rb = *body.body;
  const btTransform& transform = rb.getWorldTransform();
  const Vec3 position = toVec3(transform.getOrigin());
  const Quat rotation = toQuat(transform.getRotation());
  // The velocities are tested along with the pose, since a velocity that is not finite would spoil
  // the pose in the next step.
  if (!finite(position) || !finite(rotation) || !finite(toVec3(rb.getLinearVelocity())) ||
      !finite(toVec3(rb.getAngularVelocity()))) {
    // A blown-up simulation: back to the last pose written, at rest.
    if (!body.warnedBlowUp)
      if (Log* l = logFor(*body.component))
        l->warning("{}: the body's simulation failed; it was put back at rest",
                   body.component->object().path());
    body.warnedBlowUp = true;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    teleport(body, true);
    return;
  }
  Object& object = body.component->object();
  // Undoes bodyFrame: the body's origin is the centre of mass, and taking off the rotated offset
  // gives the object's own origin.
  object.setPose(position - rotation * body.comOffset, rotation);
  // The versions are read after setPose, which has just changed them, so that the simulation's own
  // move is not mistaken for one made by the game and sent back as a teleport. Shapes and riders
  // on child objects moved with the parent and need the same.
  body.poseVersion = object.poseVersion();
  for (ColliderRec* shape : body.shapes) shape->poseVersion = shape->component->object().poseVersion();
  for (ColliderRec* rider : body.riders) rider->poseVersion = rider->component->object().poseVersion();
}

// ---------------------------------------------------------------- placement

PhysicsWorld::Impl::BodyRec* PhysicsWorld::Impl::owningBody(const Collider& collider) const {
  // The search starts at the collider's own object and stops at the nearest RigidBody. If that one
  // is not registered, its handle is null and the collider counts as having no body; the search
  // does not go on to a body higher up.
  for (const Object* o = &collider.object(); o; o = o->parent())
    if (const RigidBody* body = o->find<RigidBody>()) return static_cast<BodyRec*>(body->handle_);
  return nullptr;
}

void PhysicsWorld::Impl::place(ColliderRec& rec) {
  // A collider whose shape could not be built stays registered, without any presence in the world.
  // Otherwise the record must be unplaced when it arrives here, as both branches attach it anew.
  if (!rec.shape) return;
  BodyRec* body = owningBody(*rec.component);
  if (body && rec.component->shape == Collider::heightField) {
    if (Log* l = logFor(*rec.component))
      l->warning("{}: a height field cannot be part of a body; it stays static",
                 rec.component->object().path());
    body = nullptr;
  }
  if (body && !rec.trigger)
    attachToCompound(rec, *body);
  else
    makeOwnObject(rec, body);
}

void PhysicsWorld::Impl::attachToCompound(ColliderRec& rec, BodyRec& body) {
  // The body is set before updateLocalPose, which measures the pose against it, and the pose is
  // ready before the shape is added with it. Mass and shape choice come last because they look at
  // the finished compound.
  rec.body = &body;
  body.shapes.push_back(&rec);
  updateLocalPose(rec);
  body.compound->addChildShape(toBullet(rec.localPosition, rec.localRotation), rec.shape.get());
  refreshMassProperties(body);
  shapesChanged(body, true);
}

// A body of one shape sitting on its centre of mass collides with that shape
// itself: Bullet's compound handling is a good part of a step's cost. When
// the shape or the compound's children change, the pairs' cached algorithms
// are dropped to be rebuilt.
void PhysicsWorld::Impl::shapesChanged(BodyRec& body, bool childrenChanged) {
  btCollisionShape* shape = body.compound.get();
  // The shortcut needs the shape to coincide with the body frame: less than 1e-5 from its origin
  // and practically unrotated. w is compared by magnitude, because q and -q are the same rotation.
  // A box with its centre at (0, 0.5, 0) stays in the compound unless the centre of mass is there
  // as well.
  if (body.shapes.size() == 1) {
    const ColliderRec& only = *body.shapes.front();
    if (glm::length(only.localPosition) < 1e-5f && std::abs(only.localRotation.w) > 1 - 1e-6f)
      shape = only.shape.get();
  }
  // Switching between the compound and the bare shape changes the shape type the cached algorithms
  // were made for, so the pairs are cleaned even if the caller reported no change of children.
  if (body.body->getCollisionShape() != shape) {
    body.body->setCollisionShape(shape);
    childrenChanged = true;
  }
  if (!body.inWorld) return;
  if (childrenChanged)
    broadphase->getOverlappingPairCache()->cleanProxyFromPairs(body.body->getBroadphaseHandle(),
                                                               dispatcher.get());
  world->updateSingleAabb(body.body.get());
  body.body->activate(true);
}

// Static colliders and triggers have an object of their own; a trigger under
// a body rides along with it, moved to the body's pose every step.
void PhysicsWorld::Impl::makeOwnObject(ColliderRec& rec, BodyRec* rider) {
  const Collider& c = *rec.component;
  rec.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *rec.object;
  object.setCollisionShape(rec.shape.get());
  object.setUserPointer(static_cast<Owner*>(&rec));
  object.setFriction(nonNegative(c.friction, 0.6f));
  object.setRestitution(nonNegative(c.restitution, 0));
  // A rider is kinematic because it moves under outside control; anything else here is static.
  int flags = rider ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  // Has to precede updateLocalPose below, which reads rec.body.
  rec.body = rider;
  if (rider) {
    rider->riders.push_back(&rec);
    updateLocalPose(rec);
    object.setWorldTransform(rider->body->getWorldTransform() *
                             toBullet(rec.localPosition, rec.localRotation));
    // A rider must not fall asleep, as it has to find overlaps for as long as its body moves
    // about.
    object.setActivationState(DISABLE_DEACTIVATION);
  } else {
    Vec3 position;
    Quat rotation;
    shapeWorldPose(rec, position, rotation);
    rec.poseVersion = c.object().poseVersion();
    if (finite(position) && finite(rotation)) object.setWorldTransform(toBullet(position, rotation));
  }
  addObjectToWorld(rec);
}

void PhysicsWorld::Impl::unplace(ColliderRec& rec) {
  // The awake list holds plain pointers to records, so the record is taken off it before it can be
  // destroyed.
  if (rec.awake) {
    std::erase(awake, &rec);
    rec.awake = false;
  }
  if (rec.object) {
    world->removeCollisionObject(rec.object.get());
    rec.object.reset();
    if (rec.body) std::erase(rec.body->riders, &rec);
  } else if (rec.body) {
    // shapesChanged has to run after the child is gone: if the body was colliding with this very
    // shape, it puts the compound or another shape in its place. Without that the body would keep
    // a pointer to a shape whose owner may be about to be erased.
    BodyRec& body = *rec.body;
    body.compound->removeChildShape(rec.shape.get());
    std::erase(body.shapes, &rec);
    refreshMassProperties(body);
    shapesChanged(body, true);
  }
  // Leaves the record with neither object nor body, which is the state place expects.
  rec.body = nullptr;
}

void PhysicsWorld::Impl::addObjectToWorld(ColliderRec& rec) {
  rec.layer = rec.component->object().layer();
  world->addCollisionObject(rec.object.get(), static_cast<int>(groupOf(rec.layer)),
                            static_cast<int>(maskOf(rec.layer)));
  // A new static object gets one active step, so its overlaps with things
  // at rest are found; a rider is always active.
  if (!rec.body) wakeStatic(rec);
}

void PhysicsWorld::Impl::wakeStatic(ColliderRec& rec) {
  rec.object->setActivationState(ACTIVE_TAG);
  // The flag keeps a record from being listed twice when it is woken again before its active step
  // has passed.
  if (rec.awake) return;
  rec.awake = true;
  awake.push_back(&rec);
}

void PhysicsWorld::Impl::addBodyToWorld(BodyRec& body) {
  body.layer = body.component->object().layer();
  world->addRigidBody(body.body.get(), static_cast<int>(groupOf(body.layer)),
                      static_cast<int>(maskOf(body.layer)));
  body.inWorld = true;
  // Adding a body can hand it the world's gravity, so a body that does without has it cleared
  // again.
  if (!body.gravity) body.body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodyRec& body) {
  if (!body.inWorld) return;
  world->removeRigidBody(body.body.get());
  body.inWorld = false;
}

void PhysicsWorld::Impl::refilter(BodyRec& body) {
  // A body outside the world just has its layer noted; addBodyToWorld reads it afresh when the
  // body enters.
  if (!body.inWorld) {
    body.layer = body.component->object().layer();
    return;
  }
  // Bullet fixes group and mask at the moment an object is added, so a new layer or mask takes
  // removal and adding again. Riders have objects and layers of their own and go through the same.
  removeBodyFromWorld(body);
  addBodyToWorld(body);
  if (!body.kinematic) body.body->activate(true);
  for (ColliderRec* rider : body.riders) refilter(*rider);
}

void PhysicsWorld::Impl::refilter(ColliderRec& rec) {
  // A solid that is part of a body has no object here; it is filtered by the body's layer, not by
  // that of its own object.
  if (!rec.object) return;
  world->removeCollisionObject(rec.object.get());
  addObjectToWorld(rec);
}

// Mass, inertia and surface of a body from its shapes. Inertia is that of
// the compound's bounds about the centre of mass; friction and restitution
// are the averages of its colliders'.
void PhysicsWorld::Impl::refreshMassProperties(BodyRec& body) {
  btRigidBody& rb = *body.body;
  // Mass 0 means to Bullet that no force or contact can move the body, which is what a kinematic
  // one needs.
  const float mass = body.kinematic ? 0.0f : body.mass;
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    if (body.compound->getNumChildShapes() > 0)
      body.compound->calculateLocalInertia(mass, inertia);
    else
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
  }
  rb.setMassProps(mass, inertia);
  rb.updateInertiaTensor();
  // setMassProps marks a body of mass 0 as static. Both flags are cleared first and the kinematic
  // one is set again where it belongs, otherwise a kinematic body would be treated as fixed.
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (body.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  // These values hold for a body without shapes. With two colliders of friction 0.6 and 0.2 the
  // body gets 0.4 for its whole surface, whichever of them is touched.
  float friction = 0.6f, restitution = 0;
  if (!body.shapes.empty()) {
    friction = restitution = 0;
    for (const ColliderRec* shape : body.shapes) {
      friction += nonNegative(shape->component->friction, 0.6f);
      restitution += nonNegative(shape->component->restitution, 0);
    }
    friction /= static_cast<float>(body.shapes.size());
    restitution /= static_cast<float>(body.shapes.size());
  }
  rb.setFriction(friction);
  rb.setRestitution(restitution);
}

// Brings the body in line with its component's public fields; `force` at
// creation applies them all.
void PhysicsWorld::Impl::applySettings(BodyRec& body, bool force) {
  // The record keeps a copy of the settings last applied, and each group below acts when the
  // component's fields differ from it. Setting a public field is therefore enough, and unchanged
  // bodies cost a few comparisons.
  RigidBody& c = *body.component;
  btRigidBody& rb = *body.body;
  float mass = c.mass;
  // The clamp works on a local copy and leaves the component's field alone: a mass of -5 is
  // simulated as 0.001 kg. The warning is given once for each record.
  if (!std::isfinite(mass) || mass <= 0) {
    if (!body.warnedMass)
      if (Log* l = logFor(c)) l->warning("{}: a body needs a positive mass; clamped", c.object().path());
    body.warnedMass = true;
    mass = kMinMass;
  }
  const Vec3 centerOfMass = finite(c.centerOfMass) ? c.centerOfMass : Vec3(0);
  const bool modeChanged = force || c.isKinematic != body.kinematic;
  const bool comChanged = force || centerOfMass != body.centerOfMass;
  if (modeChanged || comChanged || mass != body.mass) {
    const bool wasInWorld = body.inWorld;
    // Bullet keeps static, kinematic and dynamic bodies in different lists.
    if (modeChanged) removeBodyFromWorld(body);
    body.kinematic = c.isKinematic;
    body.mass = mass;
    // A new centre of mass moves the body's frame under its shapes. The offset is set first, the
    // local poses are then measured against the new frame, and the teleport moves the body so that
    // the object itself stays put.
    if (comChanged) {
      body.centerOfMass = centerOfMass;
      body.comOffset = centerOfMass * c.object().lossyScale();
      for (ColliderRec* shape : body.shapes) updateLocalPose(*shape);
      for (ColliderRec* rider : body.riders) updateLocalPose(*rider);
      teleport(body, true);
      vehiclesDirty = true;
    }
    refreshMassProperties(body);
    if (modeChanged) {
      // Kinematic bodies and vehicle chassis are kept from falling asleep.
      if (body.kinematic || body.vehicle) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
      } else {
        // The forced setter is needed, because Bullet's ordinary one leaves a body in
        // DISABLE_DEACTIVATION as it is. A body that was kinematic would otherwise stay awake for
        // good.
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
      }
      // At creation the body is not in the world yet, and add(RigidBody&) puts it there once its
      // colliders are attached.
      if (wasInWorld) addBodyToWorld(body);
      vehiclesDirty = true;
    }
  }
  if (force || c.useGravity != body.gravity) {
    body.gravity = c.useGravity;
    if (body.gravity) {
      // The flag governs whether Bullet gives the body the world's gravity when it is added or
      // when that gravity changes. The body's own value is set as well, so the switch takes effect
      // at once.
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(toBullet(gravity));
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
    rb.activate(true);
  }
  // Drag 0 gives damping 0. Drag 1 gives about 0.63, so about 0.37 of the velocity is left after
  // one second.
  if (force || c.drag != body.drag || c.angularDrag != body.angularDrag) {
    body.drag = c.drag;
    body.angularDrag = c.angularDrag;
    // Bullet keeps (1 - damping)^t of the velocity after t seconds; drag d
    // keeps e^(-d t), so damping = 1 - e^(-d).
    rb.setDamping(1 - std::exp(-nonNegative(c.drag, 0)), 1 - std::exp(-nonNegative(c.angularDrag, 0)));
  }
  if (force || c.freezePosition != body.freezePosition || c.freezeRotation != body.freezeRotation) {
    body.freezePosition = c.freezePosition;
    body.freezeRotation = c.freezeRotation;
    // Each set bit turns its axis off: freezing axisY alone gives the factor (1, 0, 1).
    const auto factor = [](std::int32_t frozen) {
      return btVector3(frozen & RigidBody::axisX ? 0 : 1, frozen & RigidBody::axisY ? 0 : 1,
                       frozen & RigidBody::axisZ ? 0 : 1);
    };
    rb.setLinearFactor(factor(c.freezePosition));
    rb.setAngularFactor(factor(c.freezeRotation));
    // The factors hold back forces and impulses but not the velocity a body already has, so the
    // part along newly frozen axes is removed here. Without this the body would drift on along
    // them.
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
  }
}

// ---------------------------------------------------------------- events

void PhysicsWorld::Impl::flushOverlaps(std::uint32_t colliderId) {
  // The overlaps are taken off the list before any event goes out, since a callback may add or
  // remove colliders and so change the list while it is being walked.
  std::vector<Overlap> gone;
  std::erase_if(overlaps, [&](const Overlap& o) {
    if (o.triggerId != colliderId && o.otherId != colliderId) return false;
    gone.push_back(o);
    return true;
  });
  for (const Overlap& o : gone) deliverTrigger(TriggerEvent::leave, o);
}

// ---------------------------------------------------------------- the world

PhysicsWorld::PhysicsWorld(Log* log) : impl_(std::make_unique<Impl>(log)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(const Scene& scene) { return scene.physics(); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vec3 gravity) {
  // A gravity that is not finite is ignored and the old one stays, as it would spread to the
  // velocity of every body it pulls.
  if (!finite(gravity)) return;
  impl_->gravity = gravity;
  // Bullet's own setter skips sleeping bodies, which would wake to the old pull.
  impl_->world->setGravity(toBullet(gravity));
  for (auto& body : impl_->bodies) {
    // Bodies that have gravity switched off keep their zero. Sleeping ones are woken, or they
    // would hang where they are under the new pull.
    if (body->gravity) body->body->setGravity(toBullet(gravity));
    if (!body->kinematic) body->body->activate(true);
  }
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  // Bad layer numbers are ignored, and a call that changes nothing returns before the filters are
  // marked for renewal.
  if (a < 0 || a > 31 || b < 0 || b > 31 || layersCollide(a, b) == collide) return;
  auto& masks = impl_->masks;
  const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  if (collide) {
    // Both masks are kept symmetric, because the pair filter asks both sides while layersCollide
    // reads just one. Joining layers 3 and 5 sets bit 5 in masks[3] and bit 3 in masks[5].
    masks[ua] |= 1u << b;
    masks[ub] |= 1u << a;
  } else {
    masks[ua] &= ~(1u << b);
    masks[ub] &= ~(1u << a);
  }
  // Objects in the world still carry the masks they were added with, so the change is flagged for
  // them to be filtered again.
  impl_->filtersDirty = true;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->masks[static_cast<std::size_t>(a)] >> b & 1u) != 0;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                           RaycastHit& hit) const {
  const float length = glm::length(direction);
  // The negated comparison also refuses a NaN distance. A direction of practically no length
  // cannot be normalized and counts as a miss.
  if (!finite(origin) || !std::isfinite(length) || length < 1e-12f || !(maxDistance > 0)) return false;
  // The cap makes an infinite distance usable: it becomes 1,000,000 metres, where an infinite end
  // point would break the ray's arithmetic.
  const float distance = std::min(maxDistance, 1e6f);
  const btVector3 from = toBullet(origin);
  const btVector3 to = toBullet(origin + direction / length * distance);
  Impl::RayCallback callback(from, to, layerMask, nullptr);
  impl_->world->rayTest(from, to, callback);
  // A hit also has to lead back to a collider; if fillHit finds none, the call reports a miss.
  return callback.hasHit() &&
         impl_->fillHit(callback.m_collisionObject, callback.childIndex, callback.m_hitPointWorld,
                        callback.m_hitNormalWorld, callback.m_closestHitFraction, distance, hit);
}

bool PhysicsWorld::sphereCast(Vec3 origin, Vec3 direction, float maxDistance, float radius,
                              std::uint32_t layerMask, std::span<const Object* const> ignore,
                              RaycastHit& hit) const {
  const float length = glm::length(direction);
  if (!finite(origin) || !std::isfinite(length) || length < 1e-12f || !(maxDistance > 0) || !(radius > 0) ||
      !std::isfinite(radius))
    return false;
  const float distance = std::min(maxDistance, 1e6f);
  const Vec3 unit = direction / length;
  const btVector3 from = toBullet(origin);
  const btVector3 to = toBullet(origin + unit * distance);
  // The sphere lives on the stack for the duration of the test, and the identity rotations suffice
  // because a sphere looks the same from every side.
  btSphereShape sphere(radius);
  btTransform start;
  start.setIdentity();
  start.setOrigin(from);
  btTransform end;
  end.setIdentity();
  end.setOrigin(to);
  Impl::SweepCallback callback(from, to, layerMask, ignore);
  impl_->world->convexSweepTest(&sphere, start, end, callback);
  // The distance reported is how far the sphere's centre travelled before touching, while the
  // point lies on the surface that was hit.
  return callback.hasHit() &&
         impl_->fillHit(callback.m_hitCollisionObject, callback.childIndex, callback.m_hitPointWorld,
                        callback.m_hitNormalWorld, callback.m_closestHitFraction, distance, hit);
}

bool PhysicsWorld::Impl::fillHit(const btCollisionObject* object, int childIndex, const btVector3& point,
                                 const btVector3& normal, float fraction, float distance,
                                 RaycastHit& hit) const {
  const ColliderRec* collider = colliderOf(ownerOf(object), childIndex);
  // Returns before anything is written, so the caller's hit is left as it was on a miss.
  if (!collider) return false;
  hit.collider = collider->component;
  hit.point = toVec3(point);
  hit.normal = glm::normalize(toVec3(normal));
  // The fraction is of the capped length that was cast: 0.25 of 20 metres is a distance of 5.
  hit.distance = fraction * distance;
  return true;
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

// ---------------------------------------------------------------- registration

void PhysicsWorld::add(Collider& collider) {
  // The handle doubles as the mark of being registered, so adding twice does nothing.
  if (collider.handle_) return;
  Impl& w = *impl_;
  auto owned = std::make_unique<Impl::ColliderRec>(w.nextId++, collider);
  // The record is on the heap, so this reference and the handle remain valid when its unique_ptr
  // is moved into the list and when the list grows.
  Impl::ColliderRec& rec = *owned;
  rec.trigger = collider.isTrigger;
  rec.shape = buildShape(collider, rec.heights, rec.shapeOffset, w.logFor(collider));
  if (rec.shape) rec.shape->setUserPointer(&rec);
  collider.handle_ = &rec;
  w.colliders.push_back(std::move(owned));
  w.place(rec);
}

void PhysicsWorld::remove(Collider& collider) {
  auto* rec = static_cast<Impl::ColliderRec*>(collider.handle_);
  if (!rec) return;
  Impl& w = *impl_;
  w.unplace(*rec);
  collider.handle_ = nullptr;
  // The id is copied because the record is gone by the time the leave events are sent; the
  // overlaps name colliders by id. Callbacks thus run when the collider has already left the
  // world.
  const std::uint32_t id = rec->id;
  std::erase_if(w.colliders, [&](const auto& c) { return c.get() == rec; });
  w.flushOverlaps(id);
}

void PhysicsWorld::add(RigidBody& body) {
  if (body.handle_) return;
  Impl& w = *impl_;
  auto owned = std::make_unique<Impl::BodyRec>(w.nextId++, body);
  Impl::BodyRec& rec = *owned;
  rec.compound = std::make_unique<btCompoundShape>();
  // Mass 1 and unit inertia just get the body built, and applySettings replaces them. There is no
  // motion state, since poses are passed on by teleport and writeBack.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec.compound.get(), btVector3(1, 1, 1));
  rec.body = std::make_unique<btRigidBody>(info);
  rec.body->setUserPointer(static_cast<Impl::Owner*>(&rec));
  rec.body->setSleepingThresholds(0.3f, 0.3f);
  // Must be set before the loop over the colliders, because owningBody finds this record through
  // the handle.
  body.handle_ = &rec;
  w.bodies.push_back(std::move(owned));
  // The centre of mass and the pose have to be in place before colliders are attached, as their
  // local poses are measured from the body's frame.
  w.applySettings(rec, true);
  w.teleport(rec, true);
  // Colliders already in the world that belong to this body now.
  for (std::size_t i = 0; i < w.colliders.size(); ++i) {
    Impl::ColliderRec& c = *w.colliders[i];
    // Takes over colliders that were static or belonged to a body higher up. Those placed under a
    // nearer body are left alone, because owningBody gives that one.
    if (c.shape && c.body != &rec && w.owningBody(*c.component) == &rec) {
      w.unplace(c);
      w.place(c);
    }
  }
  // The body enters the world last, complete with shapes, mass and bounds.
  w.addBodyToWorld(rec);
  // The body is back, so syncJoints may follow joints' pointers to it again.
  for (auto& joint : w.joints)
    if (joint->connectedGone == &body) joint->connectedGone = nullptr;
  w.vehiclesDirty = true;
}

void PhysicsWorld::remove(RigidBody& body) {
  auto* rec = static_cast<Impl::BodyRec*>(body.handle_);
  if (!rec) return;
  Impl& w = *impl_;
  // The vehicle and the joints refer to the Bullet body, so they are taken down while it still
  // exists.
  if (rec->vehicle) w.destroyVehicle(*rec->vehicle);
  w.destroyJointsOf(*rec);
  // The component may be on its way out, while joints still name it. The mark makes syncJoints
  // compare the pointer without reading through it.
  for (auto& joint : w.joints)
    if (joint->component->connectedBody == &body) joint->connectedGone = &body;
  w.removeBodyFromWorld(*rec);
  // Works on a copy, as unplace erases each member from the very lists being walked.
  std::vector<Impl::ColliderRec*> members = rec->shapes;
  members.insert(members.end(), rec->riders.begin(), rec->riders.end());
  for (Impl::ColliderRec* member : members) w.unplace(*member);
  // With the handle cleared, placing the members again below cannot attach them to the record
  // erased next.
  body.handle_ = nullptr;
  std::erase_if(w.bodies, [&](const auto& b) { return b.get() == rec; });
  // Colliders still in play fall back to being static (or join a body further
  // up); those going away with this object wait, parked, for their removal.
  for (Impl::ColliderRec* member : members)
    if (member->component->isActive() && !w.ancestorInactive(member->component->object())) w.place(*member);
  w.vehiclesDirty = true;
}

void PhysicsWorld::add(BallJoint& joint) {
  if (joint.handle_) return;
  // No constraint is made yet: syncJoints makes it once the bodies it needs are registered.
  auto rec = std::make_unique<Impl::JointRec>();
  rec->component = &joint;
  joint.handle_ = rec.get();
  impl_->joints.push_back(std::move(rec));
}

void PhysicsWorld::remove(BallJoint& joint) {
  auto* rec = static_cast<Impl::JointRec*>(joint.handle_);
  if (!rec) return;
  // The constraint leaves the world before the record that owns it is erased, which also wakes the
  // bodies it held.
  impl_->destroyConstraint(*rec);
  joint.handle_ = nullptr;
  std::erase_if(impl_->joints, [&](const auto& j) { return j.get() == rec; });
}

void PhysicsWorld::add(Wheel& wheel) {
  if (wheel.handle_) return;
  auto rec = std::make_unique<Impl::WheelRec>();
  rec->component = &wheel;
  wheel.handle_ = rec.get();
  impl_->wheels.push_back(std::move(rec));
  // The wheel is just recorded here; the flag asks for the vehicles to be worked out again, so
  // several wheels added together need no rebuild each.
  impl_->vehiclesDirty = true;
}

void PhysicsWorld::remove(Wheel& wheel) {
  auto* rec = static_cast<Impl::WheelRec*>(wheel.handle_);
  if (!rec) return;
  Impl& w = *impl_;
  // A vehicle cannot go on with a wheel missing from its list, so the whole vehicle is taken down,
  // and the flag set below has it built again. The loop ends at the match and does not walk on
  // through a list that may have changed.
  for (auto& vehicle : w.vehicles)
    if (std::find(vehicle->wheels.begin(), vehicle->wheels.end(), rec) != vehicle->wheels.end()) {
      w.destroyVehicle(*vehicle);
      break;
    }
  w.unmount(*rec);
  wheel.handle_ = nullptr;
  // The component outlives its record, so its readings are reset; otherwise a removed wheel would
  // go on reporting its last ground contact and speed.
  wheel.grounded_ = false;
  wheel.rpm_ = 0;
  std::erase_if(w.wheels, [&](const auto& r) { return r.get() == rec; });
  w.vehiclesDirty = true;
}

bool PhysicsWorld::Impl::ancestorInactive(const Object& object) const {
  // Starts at the parent, leaving the object's own state to the caller. remove(RigidBody&) uses it
  // to tell colliders that stay in play from those being switched off together with a parent.
  for (const Object* o = object.parent(); o; o = o->parent())
    if (!o->activeInScene()) return true;
  return false;
}

}  // namespace engine
