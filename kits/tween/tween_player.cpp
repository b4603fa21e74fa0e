#include "kits/tween/tween_player.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/visual.h"

namespace kits {

namespace {

glm::vec4 packVec3(engine::Vec3 v) { return {v, 0}; }
glm::vec4 packQuat(engine::Quat q) { return {q.w, q.x, q.y, q.z}; }
glm::vec4 packColor(engine::Color c) { return {c.r, c.g, c.b, c.a}; }
engine::Quat unpackQuat(glm::vec4 v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

TweenPlayer::TweenPlayer(std::size_t capacity) {
  slots_.reserve(capacity);
  free_.reserve(capacity);
  resizeLookup(slots_.capacity());
}

TweenPlayer::~TweenPlayer() {
  if (watched_) watched_->removeObserver(*this);
}

TweenPlayer& TweenPlayer::of(engine::Application& app) {
  if (auto* player = app.findFrameSystem<TweenPlayer>()) return *player;
  return static_cast<TweenPlayer&>(app.adoptFrameSystem(std::make_unique<TweenPlayer>()));
}

TweenHandle TweenPlayer::playScale(engine::Object& object, engine::Vec3 to, TweenSettings settings) {
  return start(Channel::Scale, object, nullptr, packVec3(to), nullptr, std::move(settings));
}
TweenHandle TweenPlayer::playPosition(engine::Object& object, engine::Vec3 to, TweenSettings settings) {
  return start(Channel::Position, object, nullptr, packVec3(to), nullptr, std::move(settings));
}
TweenHandle TweenPlayer::playRotation(engine::Object& object, engine::Quat to, TweenSettings settings) {
  return start(Channel::Rotation, object, nullptr, packQuat(to), nullptr, std::move(settings));
}
TweenHandle TweenPlayer::playTint(engine::Visual& visual, engine::Color to, TweenSettings settings) {
  return start(Channel::Tint, visual.object(), &visual, packColor(to), nullptr, std::move(settings));
}
TweenHandle TweenPlayer::playScale(engine::Object& object, engine::Vec3 from, engine::Vec3 to,
                                   TweenSettings settings) {
  const glm::vec4 first = packVec3(from);
  return start(Channel::Scale, object, nullptr, packVec3(to), &first, std::move(settings));
}
TweenHandle TweenPlayer::playPosition(engine::Object& object, engine::Vec3 from, engine::Vec3 to,
                                      TweenSettings settings) {
  const glm::vec4 first = packVec3(from);
  return start(Channel::Position, object, nullptr, packVec3(to), &first, std::move(settings));
}
TweenHandle TweenPlayer::playRotation(engine::Object& object, engine::Quat from, engine::Quat to,
                                      TweenSettings settings) {
  const glm::vec4 first = packQuat(from);
  return start(Channel::Rotation, object, nullptr, packQuat(to), &first, std::move(settings));
}
TweenHandle TweenPlayer::playTint(engine::Visual& visual, engine::Color from, engine::Color to,
                                  TweenSettings settings) {
  const glm::vec4 first = packColor(from);
  return start(Channel::Tint, visual.object(), &visual, packColor(to), &first, std::move(settings));
}

TweenHandle TweenPlayer::start(Channel channel, engine::Object& object, engine::Visual* visual, glm::vec4 to,
                               const glm::vec4* from, TweenSettings&& settings) {
  watch(object.scene());
  const void* target = channel == Channel::Tint
                           ? static_cast<const void*>(static_cast<engine::Component*>(visual))
                           : static_cast<const void*>(&object);
  if (const std::uint32_t old = find(target, channel); old != kNoSlot) release(old);

  std::uint32_t index = 0;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();  // the only allocation, once the reserve is used up
    // A release never grows the free list, nor an insert the look-up.
    if (free_.capacity() < slots_.capacity()) {
      free_.reserve(slots_.capacity());
      resizeLookup(slots_.capacity());
    }
  }
  Slot& slot = slots_[index];
  slot.object = &object;
  slot.visual = visual;
  slot.channel = channel;
  slot.live = true;
  slot.begun = false;
  slot.hasFrom = from != nullptr;
  slot.serial = nextSerial_++;
  slot.delay = std::max(settings.delay, 0.0f);
  slot.duration = settings.duration;
  slot.elapsed = 0;
  slot.easing = settings.easing;
  slot.unscaled = settings.unscaled;
  slot.to = to;
  slot.done = std::move(settings.done);
  insert(target, channel, index);
  if (from) {
    slot.from = *from;
    set(slot, slot.from);
  }
  ++running_;
  return {index, slot.generation};
}

bool TweenPlayer::stop(TweenHandle handle, TweenStop how) {
  if (!running(handle)) return false;
  if (how == TweenStop::JumpToEnd) set(slots_[handle.slot], slots_[handle.slot].to);
  release(handle.slot);
  return true;
}

int TweenPlayer::stopAllOf(const engine::Object& object, TweenStop how) {
  return releaseAllOf(object, how, true);
}

int TweenPlayer::releaseAllOf(const engine::Object& object, TweenStop how, bool withTints) {
  if (running_ == 0) return 0;
  int stopped = 0;
  const auto end = [&](const void* target, Channel channel) {
    const std::uint32_t i = find(target, channel);
    if (i == kNoSlot) return;
    if (how == TweenStop::JumpToEnd) set(slots_[i], slots_[i].to);
    release(i);
    ++stopped;
  };
  for (Channel channel : {Channel::Scale, Channel::Position, Channel::Rotation}) end(&object, channel);
  if (withTints)
    for (const auto& component : object.components()) end(component.get(), Channel::Tint);
  return stopped;
}

bool TweenPlayer::running(TweenHandle handle) const {
  return handle.valid() && handle.slot < slots_.size() && slots_[handle.slot].live &&
         slots_[handle.slot].generation == handle.generation;
}

int TweenPlayer::countOf(const engine::Object& object) const {
  if (running_ == 0) return 0;
  int count = 0;
  for (Channel channel : {Channel::Scale, Channel::Position, Channel::Rotation})
    count += find(&object, channel) != kNoSlot;
  for (const auto& component : object.components()) count += find(component.get(), Channel::Tint) != kNoSlot;
  return count;
}

void TweenPlayer::afterLateFrame(engine::Scene& scene) {
  if (running_ > 0 && scene.context().time) advance(*scene.context().time);
}

void TweenPlayer::advance(const engine::Time& time) {
  const std::uint64_t startedBefore = nextSerial_;
  // Indexed: a done callback may start tweens and so move the slots.
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    if (!slot.live || slot.serial >= startedBefore) continue;
    float step = slot.unscaled ? time.unscaledFrameTime : time.frameTime;
    if (!slot.begun) {
      if (slot.delay > step) {
        slot.delay -= step;
        continue;
      }
      step -= slot.delay;  // the rest of the step already counts
      slot.delay = 0;
      slot.begun = true;
      if (!slot.hasFrom) slot.from = current(slot);
    }
    slot.elapsed += step;
    if (slot.duration > 0 && slot.elapsed < slot.duration) {
      set(slot, interpolated(slot, easedProgress(slot.easing, slot.elapsed / slot.duration)));
      continue;
    }
    set(slot, slot.to);
    std::function<void()> done = std::move(slot.done);
    release(i);
    if (done) done();
  }
}

void TweenPlayer::watch(engine::Scene& scene) {
  if (watched_ == &scene) return;
  if (watched_) {
    watched_->removeObserver(*this);
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].live) release(i);
  }
  watched_ = &scene;
  scene.addObserver(*this);
}

void TweenPlayer::release(std::uint32_t index) {
  Slot& slot = slots_[index];
  erase(targetOf(slot), slot.channel);
  slot.live = false;
  slot.object = nullptr;
  slot.visual = nullptr;
  slot.done = nullptr;
  if (++slot.generation == 0) slot.generation = 1;  // 0 names no tween
  free_.push_back(index);
  --running_;
}

const void* TweenPlayer::targetOf(const Slot& slot) {
  if (slot.channel == Channel::Tint) return static_cast<const engine::Component*>(slot.visual);
  return slot.object;
}

std::size_t TweenPlayer::homeOf(const void* target, Channel channel) const {
  // Fibonacci hashing of the address with the channel folded in.
  const auto key = reinterpret_cast<std::uintptr_t>(target) ^ static_cast<std::uintptr_t>(channel);
  return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) &
         (lookup_.size() - 1);
}

std::uint32_t TweenPlayer::find(const void* target, Channel channel) const {
  const std::size_t mask = lookup_.size() - 1;
  for (std::size_t i = homeOf(target, channel);; i = (i + 1) & mask) {
    const Lookup& entry = lookup_[i];
    if (!entry.target) return kNoSlot;
    if (entry.target == target && entry.channel == channel) return entry.slot;
  }
}

void TweenPlayer::insert(const void* target, Channel channel, std::uint32_t slot) {
  const std::size_t mask = lookup_.size() - 1;
  std::size_t i = homeOf(target, channel);
  while (lookup_[i].target) i = (i + 1) & mask;
  lookup_[i] = {target, channel, slot};
}

void TweenPlayer::erase(const void* target, Channel channel) {
  const std::size_t mask = lookup_.size() - 1;
  std::size_t hole = homeOf(target, channel);
  while (lookup_[hole].target != target || lookup_[hole].channel != channel) {
    if (!lookup_[hole].target) return;
    hole = (hole + 1) & mask;
  }
  // Moves later entries of the run back into the hole, so no probe from their
  // home stops short of them.
  for (std::size_t next = (hole + 1) & mask; lookup_[next].target; next = (next + 1) & mask) {
    const std::size_t home = homeOf(lookup_[next].target, lookup_[next].channel);
    // The entry may fill the hole when its home is not cyclically in (hole, next].
    const bool homeAfterHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (homeAfterHole) continue;
    lookup_[hole] = lookup_[next];
    hole = next;
  }
  lookup_[hole] = {};
}

void TweenPlayer::resizeLookup(std::size_t capacity) {
  std::size_t size = 16;
  while (size < capacity * 2) size *= 2;
  if (size <= lookup_.size()) return;
  lookup_.assign(size, Lookup{});
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live) insert(targetOf(slots_[i]), slots_[i].channel, i);
}

void TweenPlayer::set(const Slot& slot, glm::vec4 value) {
  switch (slot.channel) {
    case Channel::Scale:
      slot.object->setLocalScale(engine::Vec3(value));
      break;
    case Channel::Position:
      slot.object->setLocalPosition(engine::Vec3(value));
      break;
    case Channel::Rotation:
      slot.object->setLocalRotation(unpackQuat(value));
      break;
    case Channel::Tint: {
      const glm::vec4 c = glm::clamp(value, 0.0f, 1.0f);
      slot.visual->setColor({c.r, c.g, c.b, c.a});
      break;
    }
  }
}

glm::vec4 TweenPlayer::interpolated(const Slot& slot, float share) {
  if (slot.channel != Channel::Rotation) return slot.from + (slot.to - slot.from) * share;
  // Slerp along the shorter arc; past 1 (an overshooting easing) it carries on.
  return packQuat(glm::normalize(glm::slerp(unpackQuat(slot.from), unpackQuat(slot.to), share)));
}

glm::vec4 TweenPlayer::current(const Slot& slot) {
  switch (slot.channel) {
    case Channel::Scale:
      return packVec3(slot.object->localScale());
    case Channel::Position:
      return packVec3(slot.object->localPosition());
    case Channel::Rotation:
      return packQuat(slot.object->localRotation());
    case Channel::Tint:
      return packColor(slot.visual->color());
  }
  return slot.to;
}

// An object's Visuals are removed (and heard of) with it, so only its
// transform values are left here.
void TweenPlayer::objectRemoved(engine::Object& object) { releaseAllOf(object, TweenStop::Hold, false); }

void TweenPlayer::componentRemoved(engine::Component& component) {
  if (running_ == 0) return;
  if (const std::uint32_t i = find(&component, Channel::Tint); i != kNoSlot) release(i);
}

void TweenPlayer::sceneEnding(engine::Scene&) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live) release(i);
  watched_ = nullptr;
}

}  // namespace kits
