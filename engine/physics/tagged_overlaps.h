#pragma once

#include <string_view>
#include <vector>

namespace engine {

class Collider;
class Object;

// The tagged bodies overlapping one trigger, fed by its trigger callbacks.
// A collider counts when its own object carries the tag; it belongs to the
// object of its RigidBody (a static collider to its own object), and that
// object is one body however many of its colliders overlap. The body is taken
// when a collider enters, so a leave matches it even after the collider left
// the world. A stay re-checks the tag: a collider that gained it while inside
// arrives, one that lost it departs, and a trigger that stopped listening for
// a while catches up with what is still inside. An enter or stay about a
// collider that is no longer active is stale (its leave has been flushed
// already) and ignored.
class TaggedOverlaps {
 public:
  // What one report did to the set of bodies inside.
  enum class Change { none, arrived, departed };

  Change enter(const Collider& other, std::string_view tag);
  Change stay(const Collider& other, std::string_view tag);
  Change leave(const Collider& other);
  // Forgets everything, for a listener that stops hearing leaves.
  void clear() { entries_.clear(); }

  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    const Collider* collider;
    const Object* body;
  };

  Change add(const Collider& other);
  Change drop(std::vector<Entry>::iterator entry);
  std::vector<Entry>::iterator find(const Collider& other);
  bool holds(const Object* body) const;

  std::vector<Entry> entries_;  // one per overlapping tagged collider
};

}  // namespace engine
