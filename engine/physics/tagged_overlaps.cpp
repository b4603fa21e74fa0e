/*
 * Turns reports about single colliders into arrivals and departures of whole bodies. The list
 * holds one entry per collider, and looking for the body before an add or after an erase tells
 * whether the body itself came or went.
 */
#include "engine/physics/tagged_overlaps.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace engine {
// A collider that is no longer active has left the world already: an earlier
// listener of the same report took it away, and its leave has come and gone.
TaggedOverlaps::Change TaggedOverlaps::enter(const Collider& other, std::string_view tag) {
  // Refusing duplicates keeps one entry per collider, so a single leave removes it completely.
  if (!other.isActive() || !other.object().hasTag(tag) || find(other) != entries_.end()) return Change::none;
  return add(other);
}

TaggedOverlaps::Change TaggedOverlaps::stay(const Collider& other, std::string_view tag) {
  const auto entry = find(other);
  const bool tagged = other.isActive() && other.object().hasTag(tag);
  if (tagged && entry == entries_.end()) return add(other);
  if (!tagged && entry != entries_.end()) return drop(entry);
  return Change::none;
}

TaggedOverlaps::Change TaggedOverlaps::leave(const Collider& other) {
  const auto entry = find(other);
  return entry == entries_.end() ? Change::none : drop(entry);
}

TaggedOverlaps::Change TaggedOverlaps::add(const Collider& other) {
  const Object* body = &other.bodyObject();
  // Must be checked before the push, which would make the body look present already. A second
  // collider of the same body yields none.
  const bool arrived = !holds(body);
  entries_.push_back({&other, body});
  return arrived ? Change::arrived : Change::none;
}

TaggedOverlaps::Change TaggedOverlaps::drop(std::vector<Entry>::iterator entry) {
  // Copied out first because erase invalidates the iterator.
  const Object* body = entry->body;
  entries_.erase(entry);
  return holds(body) ? Change::none : Change::departed;
}

std::vector<TaggedOverlaps::Entry>::iterator TaggedOverlaps::find(const Collider& other) {
  return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.collider == &other; });
}

bool TaggedOverlaps::holds(const Object* body) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.body == body; });
}

}  // namespace engine
