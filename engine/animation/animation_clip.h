#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

// What a track of a clip moves on its object, in the object's local space.
enum class AnimatedProperty : std::uint8_t { position, rotation, scale };

// One key of a track: a time in seconds from the clip's start and a value
// (a position, Euler degrees or a scale).
struct ClipKey {
  float time = 0;
  Vec3 value{0};

  static void describe(RecordFields<ClipKey>& fields) {
    fields.field("time", &ClipKey::time).field("value", &ClipKey::value);
  }
};

// The keys of one property of one object below the animated one. `path`
// names the object from the animator's object ("Hinge", "Frame/Hinge").
struct ClipTrack {
  std::string path;
  std::string property;  // "position", "rotation" or "scale"
  std::vector<ClipKey> keys;

  // Prepared by checkAnimationClip.
  AnimatedProperty target = AnimatedProperty::position;
  std::vector<Quat> rotations;  // the keys' Euler angles as rotations

  static void describe(RecordFields<ClipTrack>& fields) {
    fields.field("path", &ClipTrack::path)
        .field("property", &ClipTrack::property)
        .field("keys", &ClipTrack::keys);
  }
};

// Key frames of local positions, rotations and scales, interpolated linearly
// (rotations along the shorter arc between neighbouring keys). A clip loops
// or holds its last pose once its length has passed.
struct AnimationClip : Asset {
  float length = 0;
  bool loop = false;
  std::vector<ClipTrack> tracks;

  // The time inside the clip after `elapsed` seconds of playing.
  float clipTime(float elapsed) const;
  bool finishedAt(float elapsed) const { return !loop && elapsed >= length; }
};

// A track's value at `time`, holding the first and last keys outside them.
Vec3 sampleVector(const ClipTrack& track, float time);
Quat sampleRotation(const ClipTrack& track, float time);

// Checks a loaded clip (a positive length, known properties, keys in order
// inside the length, one track a property and path) and prepares its tracks;
// throws DecodeError.
void checkAnimationClip(AnimationClip& clip);

}  // namespace engine
