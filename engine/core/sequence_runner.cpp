#include "engine/core/sequence_runner.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {

void WaitAwaiter::await_suspend(Sequence::Handle handle) {
  auto& promise = handle.promise();
  const Time& clock = *promise.clock;
  promise.wait = wait;
  promise.condition = std::move(condition);
  promise.suspendedAt = wait == Sequence::Wait::fixedStep ? clock.fixedStepCount : clock.frameCount;
  if (wait == Sequence::Wait::scaledTime) promise.until = clock.time + amount;
  if (wait == Sequence::Wait::unscaledTime) promise.until = clock.unscaledTime + amount;
}

}  // namespace detail

SequenceRunner::~SequenceRunner() { stopAll(); }

void SequenceRunner::start(Component& owner, Sequence sequence) {
  Sequence::Handle handle = sequence.release();
  if (!handle) return;
  handle.promise().clock = clock_;
  slots_.push_back({&owner, handle});
  resume(slots_.back());  // ended sequences are freed by the sweep
  sweep();
}

void SequenceRunner::stopOwnedBy(const Component& owner) {
  for (auto& slot : slots_)
    if (slot.owner == &owner) slot.cancelled = true;
  sweep();
}

void SequenceRunner::stopAll() {
  for (auto& slot : slots_) slot.cancelled = true;
  sweep();
}

std::size_t SequenceRunner::running() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) {
    return !s.cancelled && s.handle && !s.handle.done();
  }));
}

// Time waits also need a new frame, so a zero wait never resumes twice in one frame.
bool SequenceRunner::isDue(const Sequence::promise_type& p, bool fixedStep) const {
  constexpr double epsilon = 1e-6;  // summed float frame times may fall a hair short
  if (fixedStep) return p.wait == Sequence::Wait::fixedStep && clock_->fixedStepCount > p.suspendedAt;
  if (clock_->frameCount <= p.suspendedAt) return false;
  switch (p.wait) {
    case Sequence::Wait::none:
    case Sequence::Wait::frame:
      return true;
    case Sequence::Wait::fixedStep:
      return false;
    case Sequence::Wait::scaledTime:
      return clock_->time + epsilon >= p.until;
    case Sequence::Wait::unscaledTime:
      return clock_->unscaledTime + epsilon >= p.until;
    case Sequence::Wait::condition:
      return !p.condition || p.condition();
  }
  return false;
}

bool SequenceRunner::resume(Slot& slot) {
  Sequence::Handle handle = slot.handle;
  ++resuming_;
  handle.resume();
  --resuming_;
  auto& promise = handle.promise();
  if (promise.error) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    if (log_) log_->error("timed sequence stopped by an exception: {}", what);
    promise.error = nullptr;
    return false;
  }
  return !handle.done();
}

void SequenceRunner::resumeAfterFrame() {
  // Sequences started while resuming are appended and wait for a later frame.
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (slots_[i].cancelled || !isDue(slots_[i].handle.promise(), false)) continue;
    if (!resume(slots_[i])) slots_[i].cancelled = true;
  }
  sweep();
}

void SequenceRunner::resumeAfterFixedStep() {
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (slots_[i].cancelled || !isDue(slots_[i].handle.promise(), true)) continue;
    if (!resume(slots_[i])) slots_[i].cancelled = true;
  }
  sweep();
}

// Frees ended and cancelled sequences, except while one is running (its own
// frame must not be destroyed under it); the outermost call cleans up.
void SequenceRunner::sweep() {
  if (resuming_ > 0) return;
  for (auto& slot : slots_) {
    if (!slot.cancelled && slot.handle.done()) slot.cancelled = true;
    if (slot.cancelled && slot.handle) {
      slot.handle.destroy();
      slot.handle = {};
    }
  }
  std::erase_if(slots_, [](const Slot& s) { return !s.handle; });
}

}  // namespace engine
