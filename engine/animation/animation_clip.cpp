/*
 * Turns a clip's key frames into values at a moment of playback, and checks loaded clips before
 * they are played. A caller first wraps or clamps its elapsed seconds with clipTime, then hands
 * the result to sampleVector or sampleRotation, which both find the neighbouring keys through
 * spanAt. checkAnimationClip has to run first, because sampling relies on the non-empty, strictly
 * ordered keys it enforces and on the quaternions it prepares.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

namespace {

// The key index i with keys[i].time <= time < keys[i + 1].time, and how far
// between the two `time` lies; clamped to the first and last keys.
struct KeySpan {
  std::size_t first = 0;
  std::size_t second = 0;
  float weight = 0;
};

// Needs at least one key, since both ends are read unconditionally. With keys at 0, 1 and 3
// seconds, a time of 1.5 yields indices 1 and 2 with weight 0.5 / 2 = 0.25.
KeySpan spanAt(const std::vector<ClipKey>& keys, float time) {
  if (time <= keys.front().time) return {};
  if (time >= keys.back().time) return {keys.size() - 1, keys.size() - 1, 0};
  // The returns above leave a time strictly between the end keys, so the search finds neither
  // begin nor end and second - 1 cannot wrap below zero.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const ClipKey& key) { return t < key.time; });
  const std::size_t second = static_cast<std::size_t>(next - keys.begin());
  const std::size_t first = second - 1;
  const float gap = keys[second].time - keys[first].time;
  return {first, second, gap > 0 ? (time - keys[first].time) / gap : 1.0f};
}

bool validPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  return path.find("//") == std::string::npos;
}

}  // namespace

float AnimationClip::clipTime(float elapsed) const {
  if (elapsed <= 0) return 0;
  if (!loop) return std::min(elapsed, length);
  // With a length of 2, an elapsed 5 gives 1 and exactly 2 gives 0. A zero length would give NaN.
  return std::fmod(elapsed, length);
}

Vec3 sampleVector(const ClipTrack& track, float time) {
  const KeySpan span = spanAt(track.keys, time);
  return glm::mix(track.keys[span.first].value, track.keys[span.second].value, span.weight);
}

Quat sampleRotation(const ClipTrack& track, float time) {
  const KeySpan span = spanAt(track.keys, time);
  return glm::slerp(track.rotations[span.first], track.rotations[span.second], span.weight);
}

void checkAnimationClip(AnimationClip& clip) {
  // Negated so that a NaN length is refused as well.
  if (!(clip.length > 0))
    throw DecodeError{"/length", fmt::format("a length above 0 seconds, found {}", clip.length)};
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    ClipTrack& track = clip.tracks[i];
    const std::string at = fmt::format("/tracks/{}", i);
    if (!validPath(track.path))
      throw DecodeError{
          at + "/path",
          "the path of an object below the animated one (\"Hinge\", \"Frame/Hinge\"), found \"" + track.path +
              "\""};
    if (track.property == "position")
      track.target = AnimatedProperty::position;
    else if (track.property == "rotation")
      track.target = AnimatedProperty::rotation;
    else if (track.property == "scale")
      track.target = AnimatedProperty::scale;
    else
      throw DecodeError{at + "/property", "position, rotation or scale, found \"" + track.property + "\""};
    // Earlier tracks already have their target resolved, so comparing against them alone finds
    // each duplicate pair.
    for (std::size_t j = 0; j < i; ++j)
      if (clip.tracks[j].path == track.path && clip.tracks[j].target == track.target)
        throw DecodeError{
            at, fmt::format("one track a property of an object: tracks/{} already moves {} of \"{}\"", j,
                            track.property, track.path)};
    if (track.keys.empty()) throw DecodeError{at + "/keys", "at least one key"};
    for (std::size_t k = 0; k < track.keys.size(); ++k) {
      const float t = track.keys[k].time;
      const std::string keyAt = fmt::format("{}/keys/{}/time", at, k);
      if (t < 0 || t > clip.length)
        throw DecodeError{keyAt,
                          fmt::format("a time from 0 to the clip's length {}, found {}", clip.length, t)};
      if (k > 0 && t <= track.keys[k - 1].time)
        throw DecodeError{
            keyAt, fmt::format("a time after the previous key's {}, found {}", track.keys[k - 1].time, t)};
    }
    // Cleared first so that checking a clip again does not append a second set; the entries must
    // share their indices with the keys.
    track.rotations.clear();
    if (track.target == AnimatedProperty::rotation)
      for (const ClipKey& key : track.keys) track.rotations.push_back(quatFromEuler(key.value));
  }
}

}  // namespace engine
