#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct Time;

// A timed sequence: a coroutine owned by a component that waits for game
// time, real time, a frame, a fixed step or a condition, and resumes on the
// main thread. Write one as a member function returning Sequence and hand it
// to Component::startSequence:
//
//   Sequence Door::openLater() {
//     co_await waitSeconds(3);
//     open();
//   }
class Sequence {
 public:
  enum class Wait { none, frame, fixedStep, scaledTime, unscaledTime, condition };

  struct promise_type {
    Wait wait = Wait::none;
    double until = 0;              // the clock reading to wait for
    std::int64_t suspendedAt = 0;  // frame or fixed-step count at the wait
    std::function<bool()> condition;
    const Time* clock = nullptr;  // set by the runner before the first resume
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle handle) : handle_(handle) {}
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  Sequence::Wait wait;
  double amount = 0;
  std::function<bool()> condition;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of scaled game time (a paused game waits longer).
inline detail::WaitAwaiter waitSeconds(float seconds) { return {Sequence::Wait::scaledTime, seconds, {}}; }
// Seconds of real time, unaffected by the time scale.
inline detail::WaitAwaiter waitUnscaledSeconds(float seconds) {
  return {Sequence::Wait::unscaledTime, seconds, {}};
}
// Resumes in the next frame, after the per-frame callbacks.
inline detail::WaitAwaiter waitFrame() { return {Sequence::Wait::frame, 0, {}}; }
// Resumes right after the next fixed step (its physics step and triggers).
inline detail::WaitAwaiter waitFixedStep() { return {Sequence::Wait::fixedStep, 0, {}}; }
// Checks the condition once a frame from the next frame on. Bind the wait to
// a named local before co_await when the condition captures anything: g++ 12
// destroys a temporary awaiter's captures twice when the sequence ends while
// it waits (its owner destroyed).
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
  return {Sequence::Wait::condition, 0, std::move(condition)};
}

}  // namespace engine
