// One fixed step: objects to bodies, the simulation, bodies to objects, then
// the collision and trigger reports.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace {

using detail::Owner;

using detail::ownerOf;

// The cast holds only for a collider record, so the kind is tested first; a body owner answers
// false.
bool isTrigger(const Owner* owner) {
  return owner->kind == Owner::Kind::collider && static_cast<const detail::ColliderRec*>(owner)->trigger;
}

// Calls `deliver` on every component of the object that is active at the
// moment of its call; components added by a callback wait for the next report.
template <class Deliver>
void toComponents(Object& object, const Deliver& deliver) {
  // The count is fixed before the first callback, while the live size is read again on each turn,
  // because a callback may shrink the list. With 3 components and one removed during the first
  // call, the loop ends at index 2. Indexing also survives a reallocation of the list, which an
  // iterator would not.
  const std::size_t count = object.components().size();
  for (std::size_t i = 0; i < count && i < object.components().size(); ++i) {
    Component& component = *object.components()[i];
    if (component.isActive()) deliver(component);
  }
}

}  // namespace

void PhysicsWorld::step(float seconds) {
  // A zero, negative or non-finite duration changes nothing: no poses are synced and no events are
  // sent.
  if (!std::isfinite(seconds) || seconds <= 0) return;
  Impl& w = *impl_;
  w.prepare(seconds);
  // One step of exactly `seconds`: the frame loop owns the fixed-step clock.
  w.world->stepSimulation(seconds, 0, seconds);
  w.finish(seconds);
}

void PhysicsWorld::simulateOnly(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return;
  // Only the wheels and the simulation advance here. Object poses are neither read nor written,
  // and the contact and overlap lists stay as the last full step left them.
  impl_->driveWheels(seconds);
  impl_->world->stepSimulation(seconds, 0, seconds);
}

void PhysicsWorld::Impl::prepare(float seconds) {
  // A filter change refilters every body, and every collider that has its own collision object and
  // no body.
  if (filtersDirty) {
    filtersDirty = false;
    for (auto& body : bodies) refilter(*body);
    for (auto& collider : colliders)
      if (collider->object && !collider->body) refilter(*collider);
  }
  for (auto& owned : bodies) {
    BodyRec& body = *owned;
    applySettings(body, false);
    const Object& object = body.component->object();
    if (object.layer() != body.layer) refilter(body);
    // A version that differs from the recorded one means the object's pose changed since the body
    // last matched it, so the body is moved to the object.
    if (object.poseVersion() != body.poseVersion) teleport(body, false);
    for (ColliderRec* shape : body.shapes)
      if (shape->component->object().poseVersion() != shape->poseVersion) updateLocalPose(*shape);
    for (ColliderRec* rider : body.riders) {
      if (rider->component->object().poseVersion() != rider->poseVersion) updateLocalPose(*rider);
      if (rider->component->object().layer() != rider->layer) refilter(*rider);
    }
    // Riders are placed after the loop above, which may just have changed their local poses.
    placeRiders(body);
    const btRigidBody& rb = *body.body;
    // Velocities are recorded last, after settings and teleports, and before the solver changes
    // them. Collision reports need the speed of approach: a body that lands at 5 units per second
    // may be at rest once the step is over.
    body.velocityBefore = toVec3(rb.getLinearVelocity());
    body.angularVelocityBefore = toVec3(rb.getAngularVelocity());
    // Remembered so that a body which falls asleep during this step still has its final pose
    // written back.
    body.activeBefore = rb.isActive();
  }
  // Static colliders follow objects moved by game code.
  for (auto& owned : colliders) {
    ColliderRec& rec = *owned;
    if (!rec.object || rec.body) continue;
    const Object& object = rec.component->object();
    if (object.layer() != rec.layer) refilter(rec);
    if (object.poseVersion() == rec.poseVersion) continue;
    // The version is stored before the pose is checked, so a pose that is not finite is skipped
    // until the object's pose changes again, not retried on each step.
    rec.poseVersion = object.poseVersion();
    Vec3 position;
    Quat rotation;
    shapeWorldPose(rec, position, rotation);
    if (!finite(position) || !finite(rotation)) {
      if (!rec.warnedPose)
        if (Log* l = logFor(*rec.component))
          l->warning("{}: the object's pose is not a number; its collider stays where it was", object.path());
      rec.warnedPose = true;
      continue;
    }
    rec.object->setWorldTransform(toBullet(position, rotation));
    // Setting the transform does not move the collider's box in the broadphase; this refreshes it
    // at the new place.
    world->updateSingleAabb(rec.object.get());
    wakeStatic(rec);
  }
  // Joints, vehicles and wheels come after the loops above, so they work with bodies and colliders
  // already at their new poses.
  syncJoints();
  syncVehicles();
  driveWheels(seconds);
}

void PhysicsWorld::Impl::finish(float seconds) {
  // Colliders on the awake list go back to sleep after one step; flag and list are cleared
  // together so that they agree.
  for (ColliderRec* rec : awake) {
    rec->object->setActivationState(ISLAND_SLEEPING);
    rec->awake = false;
  }
  awake.clear();
  for (auto& body : bodies)
    if (!body->kinematic && (body->activeBefore || body->body->isActive())) writeBack(*body);
  // A body under another moving body is moved by its parent's write; put it
  // back where its own simulation has it.
  for (int pass = 0; pass < 4; ++pass) {
    // Each pass can disturb deeper bodies again. Take grandchild G, child C and parent P, stored
    // in that order: P's first write moves both others, pass 0 restores G and then C, which moves
    // G once more, pass 1 restores G, and pass 2 finds nothing to do and stops.
    bool moved = false;
    for (auto& body : bodies)
      if (!body->kinematic && body->component->object().poseVersion() != body->poseVersion &&
          (body->activeBefore || body->body->isActive())) {
        writeBack(*body);
        moved = true;
      }
    if (!moved) break;
  }
  placeWheels(seconds);
  // All manifolds are read before the first callback runs, since callbacks may remove colliders.
  collectContacts();
  dispatchCollisions();
  dispatchTriggers();
}

PhysicsWorld::Impl::ColliderRec* PhysicsWorld::Impl::colliderOf(Owner* owner, int childIndex) const {
  if (!owner) return nullptr;
  if (owner->kind == Owner::Kind::collider) return static_cast<ColliderRec*>(owner);
  auto* body = static_cast<BodyRec*>(owner);
  const btCompoundShape& compound = *body->compound;
  // The child index picks the collider that was hit within a compound. An index outside the range,
  // such as -1, falls back to the body's first shape, and a body without shapes gives null, which
  // callers must check.
  if (childIndex >= 0 && childIndex < compound.getNumChildShapes())
    return static_cast<ColliderRec*>(compound.getChildShape(childIndex)->getUserPointer());
  return body->shapes.empty() ? nullptr : body->shapes.front();
}

Vec3 PhysicsWorld::Impl::pointVelocity(const Owner* owner, Vec3 point) const {
  if (owner->kind != Owner::Kind::body) return Vec3(0);
  const auto* body = static_cast<const BodyRec*>(owner);
  const Vec3 center = toVec3(body->body->getCenterOfMassPosition());
  // Linear velocity plus spin times lever arm: moving at (1,0,0), spinning at (0,0,2), with the
  // point 3 along x from the center, gives (1,6,0). The velocities are those from before the step,
  // the center is the one after it.
  return body->velocityBefore + glm::cross(body->angularVelocityBefore, point - center);
}

// Reads this step's overlaps and contacts from Bullet's contact manifolds: a
// trigger overlaps what one of its contact points reaches into; solids touch
// through their manifolds, several for a compound.
void PhysicsWorld::Impl::collectContacts() {
  currentOverlaps.clear();
  currentContacts.clear();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& manifold = *dispatcher->getManifoldByIndexInternal(i);
    const int points = manifold.getNumContacts();
    if (points == 0) continue;
    Owner* owner0 = ownerOf(manifold.getBody0());
    Owner* owner1 = ownerOf(manifold.getBody1());
    if (!owner0 || !owner1) continue;
    const bool trigger0 = isTrigger(owner0), trigger1 = isTrigger(owner1);
    // Two triggers do not report each other.
    if (trigger0 && trigger1) continue;
    if (trigger0 || trigger1) {
      for (int k = 0; k < points; ++k) {
        const btManifoldPoint& point = manifold.getContactPoint(k);
        // A positive distance is a gap, since Bullet also keeps points that are close but not
        // touching. The first point at or below zero settles the overlap, so the loop then ends.
        if (point.getDistance() > 0) continue;
        auto* trigger = static_cast<ColliderRec*>(trigger0 ? owner0 : owner1);
        ColliderRec* other =
            trigger0 ? colliderOf(owner1, point.m_index1) : colliderOf(owner0, point.m_index0);
        if (other && !other->trigger)
          currentOverlaps.push_back({trigger->id, other->id, trigger->component, other->component});
        break;
      }
      continue;
    }
    // Impulses add up over all points, while place and normal come from the deepest one. Points at
    // -0.01 with impulse 2 and -0.03 with impulse 1 give impulse 3 and depth -0.03; depth keeps
    // its sign, so smaller is deeper.
    int deepest = 0;
    float impulse = 0;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& point = manifold.getContactPoint(k);
      impulse += point.getAppliedImpulse();
      if (point.getDistance() < manifold.getContactPoint(deepest).getDistance()) deepest = k;
    }
    const btManifoldPoint& point = manifold.getContactPoint(deepest);
    Contact contact;
    contact.impulse = impulse;
    contact.depth = point.getDistance();
    contact.point = toVec3((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    contact.reported = false;
    ColliderRec* collider0 = colliderOf(owner0, point.m_index0);
    ColliderRec* collider1 = colliderOf(owner1, point.m_index1);
    // Bullet's normal points from body 1 to body 0; side a is the lower id.
    const Vec3 normal = toVec3(point.m_normalWorldOnB);
    // Ordering by id gives a pair the same key whichever way round Bullet holds it, so it can be
    // matched between steps. The normal is negated along with the swap and thus points from b to a
    // in both branches.
    if (owner0->id < owner1->id) {
      contact.idA = owner0->id, contact.idB = owner1->id, contact.a = owner0, contact.b = owner1;
      contact.colliderA = collider0, contact.colliderB = collider1, contact.normal = normal;
    } else {
      contact.idA = owner1->id, contact.idB = owner0->id, contact.a = owner1, contact.b = owner0;
      contact.colliderA = collider1, contact.colliderB = collider0, contact.normal = -normal;
    }
    currentContacts.push_back(contact);
  }
}

// A contact is reported once, at the first step in which it took an impulse
// since its two sides began touching.
void PhysicsWorld::Impl::dispatchCollisions() {
  // Sorting puts equal keys side by side for the merge below and allows the single forward walk
  // over the previous step's list.
  std::sort(currentContacts.begin(), currentContacts.end());
  // A compound touches through one manifold per child: one contact per pair.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < currentContacts.size(); ++i) {
    const Contact& c = currentContacts[i];
    if (kept > 0 && currentContacts[kept - 1].sameKey(c)) {
      Contact& merged = currentContacts[kept - 1];
      merged.impulse += c.impulse;
      if (c.depth < merged.depth) {
        merged.depth = c.depth, merged.point = c.point, merged.normal = c.normal;
        merged.colliderA = c.colliderA, merged.colliderB = c.colliderB;
      }
    } else {
      // Compacts in place: kept never passes i, so no unread entry is overwritten. Keys A, A, B
      // end as A, B with kept at 2.
      currentContacts[kept++] = c;
    }
  }
  currentContacts.resize(kept);

  pendingCollisions.clear();
  std::size_t last = 0;
  for (Contact& c : currentContacts) {
    while (last < contacts.size() && contacts[last] < c) ++last;
    // The flag carries over only from the step just before, so a pair that was apart for a step
    // can be reported anew.
    if (last < contacts.size() && contacts[last].sameKey(c)) c.reported = contacts[last].reported;
    // A contact skipped for lack of impulse stays unreported in the list and is tested again next
    // step.
    if (c.reported || c.impulse <= 0 || !c.colliderA || !c.colliderB) continue;
    c.reported = true;
    const Vec3 velocityA = pointVelocity(c.a, c.point), velocityB = pointVelocity(c.b, c.point);
    const auto side = [&](const Owner* owner, ColliderRec* self, ColliderRec* other, Vec3 normal,
                          Vec3 relative) {
      PendingCollision event;
      Object* bodyObject = owner->kind == Owner::Kind::body
                               ? &static_cast<const BodyRec*>(owner)->component->object()
                               : &self->component->object();
      event.objects[0] = bodyObject;
      // When the collider sits on a different object than its body, both objects hear of the hit;
      // otherwise the second slot is null, so that no object is told twice.
      event.objects[1] = &self->component->object() != bodyObject ? &self->component->object() : nullptr;
      event.collision.other = other->component;
      event.collision.point = c.point;
      event.collision.normal = normal;
      event.collision.impulse = c.impulse;
      event.collision.relativeVelocity = relative;
      pendingCollisions.push_back(event);
    };
    // Each side gets a normal pointing toward itself and its own velocity minus the other's. If a
    // falls at (0,-5,0) onto a resting b, a receives (0,-5,0) and b receives (0,5,0).
    side(c.a, c.colliderA, c.colliderB, c.normal, velocityA - velocityB);
    side(c.b, c.colliderB, c.colliderA, -c.normal, velocityB - velocityA);
  }
  // The list with its updated flags becomes the previous one before any callback runs.
  std::swap(contacts, currentContacts);
  currentContacts.clear();

  for (const PendingCollision& event : pendingCollisions)
    for (Object* object : event.objects)
      if (object)
        toComponents(*object, [&](Component& c) { ComponentEvents::collision(c, event.collision); });
  pendingCollisions.clear();
}

void PhysicsWorld::Impl::deliverTrigger(TriggerEvent kind, const Overlap& pair) {
  const auto send = [kind](Object& object, Collider& other) {
    toComponents(object, [&](Component& c) {
      switch (kind) {
        case TriggerEvent::enter:
          ComponentEvents::triggerEnter(c, other);
          break;
        case TriggerEvent::stay:
          ComponentEvents::triggerStay(c, other);
          break;
        case TriggerEvent::leave:
          ComponentEvents::triggerLeave(c, other);
          break;
      }
    });
  };
  // Both objects are told, the trigger's first, and each receives the other side's collider.
  send(pair.trigger->object(), *pair.other);
  send(pair.other->object(), *pair.trigger);
}

// Enter when an overlap begins, stay on every later step of it, leave when
// it ends. Callbacks may remove colliders (their leaves are then flushed at
// once), so each event is checked against the live overlap list first.
void PhysicsWorld::Impl::dispatchTriggers() {
  // One pair can overlap through several manifolds; sorting and removing duplicates leaves it
  // once, as the walk below needs.
  std::sort(currentOverlaps.begin(), currentOverlaps.end());
  currentOverlaps.erase(std::unique(currentOverlaps.begin(), currentOverlaps.end(),
                                    [](const Overlap& a, const Overlap& b) { return a.sameKey(b); }),
                        currentOverlaps.end());
  pendingTriggers.clear();
  std::size_t i = 0, j = 0;
  // Walks two sorted lists together: old pairs 1, 2 and new pairs 2, 3 give leave 1, stay 2, enter
  // 3. The live list is not changed until the events are handled.
  while (i < overlaps.size() || j < currentOverlaps.size()) {
    if (j == currentOverlaps.size() || (i < overlaps.size() && overlaps[i] < currentOverlaps[j])) {
      pendingTriggers.push_back({TriggerEvent::leave, overlaps[i++]});
    } else if (i == overlaps.size() || currentOverlaps[j] < overlaps[i]) {
      pendingTriggers.push_back({TriggerEvent::enter, currentOverlaps[j++]});
    } else {
      pendingTriggers.push_back({TriggerEvent::stay, overlaps[i++]});
      ++j;
    }
  }
  currentOverlaps.clear();

  const auto registered = [](const Collider* collider, std::uint32_t id) {
    // An earlier callback may have unregistered the collider or registered it again under another
    // id; either way this enter no longer applies.
    return collider->handle_ && static_cast<const ColliderRec*>(collider->handle_)->id == id;
  };
  for (const PendingTrigger& event : pendingTriggers) {
    const Overlap& pair = event.pair;
    // Searched afresh for each event because callbacks can change the list. The position found is
    // also where an enter is inserted, which keeps the list sorted.
    const auto at = std::lower_bound(overlaps.begin(), overlaps.end(), pair);
    const bool live = at != overlaps.end() && at->sameKey(pair);
    switch (event.kind) {
      case TriggerEvent::enter:
        if (live || !registered(pair.trigger, pair.triggerId) || !registered(pair.other, pair.otherId))
          continue;
        // Inserted before delivery, so a callback that removes a collider already finds this pair
        // in the live list.
        overlaps.insert(at, pair);
        break;
      case TriggerEvent::stay:
        if (!live) continue;
        break;
      case TriggerEvent::leave:
        if (!live) continue;
        // Erased before delivery, so the pair is no longer live while its leave callbacks run. The
        // event holds its own copy of the pair.
        overlaps.erase(at);
        break;
    }
    deliverTrigger(event.kind, pair);
  }
  pendingTriggers.clear();
}

}  // namespace engine
