#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class Object;
class ObjectTemplate;
}  // namespace engine

namespace game {

// Builds a rope on request: a chain of copies of a segment template (each a
// rigid body with a ball joint), stacked straight up from this object, each
// jointed to the one below it. The segments are the children of
// `parentObject`, named by their count there ("1", "2", ...); a segment finds
// the one before it by that name.
class RopeSpawn : public engine::Component {
 public:
  // More segments than this is a content mistake (a spacing near zero), not a rope.
  static constexpr std::int32_t maxSegments = 1000;

  const engine::ObjectTemplate* partPrefab = nullptr;  // one segment
  engine::Object* parentObject = nullptr;              // holds only rope segments
  std::int32_t length = 1;                             // world units
  float partDistance = 0.21f;                          // between segment centres
  bool reset = false;                                  // request: remove the rope
  bool spawn = false;                                  // request: build the rope
  bool snapFirst = false;                              // freeze the first segment
  bool snaplast = false;                               // freeze the last segment

  // The whole part of length / partDistance (as 32-bit floats, cut towards
  // zero); 0 when that is not positive, or not a number.
  static std::int32_t segmentCount(std::int32_t length, float partDistance);

  void Spawn();
  // Asks for the rope's removal in the next per-frame step, as `reset` does.
  void Reset() { reset = true; }

 protected:
  void onFrame() override;

 private:
  void removeRope();
  void warn(const char* what) const;
};

}  // namespace game
