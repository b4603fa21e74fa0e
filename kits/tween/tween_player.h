#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "kits/tween/easing.h"

namespace engine {
class Component;
class Object;
class Visual;
}  // namespace engine

namespace kits {

// Names one started tween. A handle outlives its tween safely: once the tween
// has ended (ran out, stopped, replaced, its object gone) every call with it
// is a no-op and running() is false.
struct TweenHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no tween
  bool valid() const { return generation != 0; }
  bool operator==(const TweenHandle&) const = default;
};

// How a tween is played.
struct TweenSettings {
  float duration = 0.25f;  // seconds from start to end value; 0 or less: at once
  float delay = 0;         // seconds before it starts (on the same clock)
  Easing easing = Easing::BackOut;
  // Real time: runs on while the game's time scale is 0 (pause menus).
  // Otherwise scaled game time, standing still at time scale 0.
  bool unscaled = false;
  // Called once, after the end value is set, when the tween runs out (never
  // when it is stopped, replaced or its object goes). It may start and stop
  // tweens. A callable of up to two pointers is stored without allocating.
  std::function<void()> done;
};

// What a tween stop leaves behind.
enum class TweenStop {
  Hold,       // the value stays where the tween had it
  JumpToEnd,  // the end value is set at once
};

// Plays tweens: over a duration, with an easing, a value of an object moves
// from where it is (or a given start) to an end value. The values are an
// object's local scale, local position and local rotation (slerped) and a
// Visual's colour (each channel kept in [0, 1]). One tween at a time drives
// one value: starting another on the same value replaces the old one (its
// callback is dropped) and the new one starts from where the value is.
//
// It runs as a frame system after the late per-frame callbacks and before
// rendering, so a tween's value is what this frame draws, whatever game code
// set earlier in the frame. A tween started during a frame first moves in
// that frame's step (one started from a done callback, in the next frame's).
// Without a given start value it starts from the value as it is when its
// delay is over. A tween runs whether or not its object is active.
//
// Tweens live in a pool of slots reserved up front (`capacity`, 256 by
// default) and reused; stepping allocates nothing, and starting a tween
// allocates only when more than `capacity` run at once and the pool grows.
// A destroyed object or Visual ends its tweens at once, quietly; an unloaded
// scene ends all of them. The player follows one scene, that of the object
// of the latest tween started: starting one in another scene ends the rest
// quietly (in the game only the active scene runs).
class TweenPlayer : public engine::FrameSystem, private engine::SceneObserver {
 public:
  static constexpr std::size_t kDefaultCapacity = 256;

  explicit TweenPlayer(std::size_t capacity = kDefaultCapacity);
  ~TweenPlayer() override;
  TweenPlayer(const TweenPlayer&) = delete;
  TweenPlayer& operator=(const TweenPlayer&) = delete;

  // The application's player, added as a frame system on first use.
  static TweenPlayer& of(engine::Application& app);

  // Start a tween from the current value (read once the delay is over).
  TweenHandle playScale(engine::Object& object, engine::Vec3 to, TweenSettings settings = {});
  TweenHandle playPosition(engine::Object& object, engine::Vec3 to, TweenSettings settings = {});
  TweenHandle playRotation(engine::Object& object, engine::Quat to, TweenSettings settings = {});
  TweenHandle playTint(engine::Visual& visual, engine::Color to, TweenSettings settings = {});
  // The same from a given start value, set at once (a delayed pop-in stays
  // hidden through its delay).
  TweenHandle playScale(engine::Object& object, engine::Vec3 from, engine::Vec3 to,
                        TweenSettings settings = {});
  TweenHandle playPosition(engine::Object& object, engine::Vec3 from, engine::Vec3 to,
                           TweenSettings settings = {});
  TweenHandle playRotation(engine::Object& object, engine::Quat from, engine::Quat to,
                           TweenSettings settings = {});
  TweenHandle playTint(engine::Visual& visual, engine::Color from, engine::Color to,
                       TweenSettings settings = {});

  // Ends a tween without its callback. False when it had already ended.
  bool stop(TweenHandle handle, TweenStop how = TweenStop::Hold);
  // Ends every tween of this object (its Visual's tints included); how many.
  int stopAllOf(const engine::Object& object, TweenStop how = TweenStop::Hold);
  bool running(TweenHandle handle) const;
  // Tweens of this object still running (or waiting out their delay).
  int countOf(const engine::Object& object) const;
  int runningCount() const { return running_; }
  std::size_t capacity() const { return slots_.capacity(); }

  // One step on `time`: delays count down, values move, tweens that ran out
  // set their end value and then call back. The frame loop calls it through
  // afterLateFrame with the scene's clocks.
  void advance(const engine::Time& time);
  void afterLateFrame(engine::Scene& scene) override;

 private:
  enum class Channel : std::uint8_t { Scale, Position, Rotation, Tint };
  struct Slot {
    engine::Object* object = nullptr;
    engine::Visual* visual = nullptr;  // tints only
    Channel channel = Channel::Scale;
    bool live = false;
    bool begun = false;  // its delay is over and the start value is set
    bool hasFrom = false;
    std::uint32_t generation = 1;
    std::uint64_t serial = 0;  // start order: later tweens wait for the next step
    float delay = 0;
    float duration = 0;
    float elapsed = 0;
    Easing easing = Easing::BackOut;
    bool unscaled = false;
    glm::vec4 from{0};  // a Vec3 in xyz, a quaternion's (w, x, y, z) or a colour
    glm::vec4 to{0};
    std::function<void()> done;
  };

  // Which slot drives a value: the target is the object, or the Visual for
  // tints. Open addressing with linear probing, at most half full; it grows
  // with the pool only.
  struct Lookup {
    const void* target = nullptr;  // nullptr: empty
    Channel channel = Channel::Scale;
    std::uint32_t slot = 0;
  };
  static constexpr std::uint32_t kNoSlot = ~0u;

  TweenHandle start(Channel channel, engine::Object& object, engine::Visual* visual, glm::vec4 to,
                    const glm::vec4* from, TweenSettings&& settings);
  static const void* targetOf(const Slot& slot);
  std::size_t homeOf(const void* target, Channel channel) const;
  std::uint32_t find(const void* target, Channel channel) const;
  void insert(const void* target, Channel channel, std::uint32_t slot);
  void erase(const void* target, Channel channel);
  void resizeLookup(std::size_t capacity);
  // Ends the tween of every transform value of `object`, and of the tints of
  // its Visuals when `withTints`; how many.
  int releaseAllOf(const engine::Object& object, TweenStop how, bool withTints);
  void watch(engine::Scene& scene);
  void release(std::uint32_t index);
  // Sets the slot's value: `value` packed as from and to are.
  static void set(const Slot& slot, glm::vec4 value);
  static glm::vec4 interpolated(const Slot& slot, float share);
  static glm::vec4 current(const Slot& slot);

  void objectRemoved(engine::Object& object) override;
  void componentRemoved(engine::Component& component) override;
  void sceneEnding(engine::Scene& scene) override;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;  // indices of released slots
  std::vector<Lookup> lookup_;
  engine::Scene* watched_ = nullptr;
  std::uint64_t nextSerial_ = 1;
  int running_ = 0;
};

}  // namespace kits
