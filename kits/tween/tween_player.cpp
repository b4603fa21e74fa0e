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
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live && sameTarget(slots_[i], channel, object, visual)) release(i);

  std::uint32_t index = 0;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();  // the only allocation, once the reserve is used up
    // A release never grows the free list: it can hold every slot.
    if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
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
  int stopped = 0;
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].live || slots_[i].object != &object) continue;
    if (how == TweenStop::JumpToEnd) set(slots_[i], slots_[i].to);
    release(i);
    ++stopped;
  }
  return stopped;
}

bool TweenPlayer::running(TweenHandle handle) const {
  return handle.valid() && handle.slot < slots_.size() && slots_[handle.slot].live &&
         slots_[handle.slot].generation == handle.generation;
}

int TweenPlayer::countOf(const engine::Object& object) const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                        [&](const Slot& s) { return s.live && s.object == &object; }));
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
  slot.live = false;
  slot.object = nullptr;
  slot.visual = nullptr;
  slot.done = nullptr;
  if (++slot.generation == 0) slot.generation = 1;  // 0 names no tween
  free_.push_back(index);
  --running_;
}

bool TweenPlayer::sameTarget(const Slot& slot, Channel channel, const engine::Object& object,
                             const engine::Visual* visual) {
  if (slot.channel != channel) return false;
  return channel == Channel::Tint ? slot.visual == visual : slot.object == &object;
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

void TweenPlayer::objectRemoved(engine::Object& object) {
  if (running_ == 0) return;
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].object == &object) release(i);
}

void TweenPlayer::componentRemoved(engine::Component& component) {
  if (running_ == 0) return;
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].visual == &component) release(i);
}

void TweenPlayer::sceneEnding(engine::Scene&) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live) release(i);
  watched_ = nullptr;
}

}  // namespace kits
