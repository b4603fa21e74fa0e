#pragma once

#include <vector>

#include "engine/core/sequence.h"

namespace engine {

class Component;
class Log;

// Keeps the running sequences of a scene and resumes those whose wait is over.
class SequenceRunner {
 public:
  SequenceRunner(const Time& clock, Log* log) : clock_(&clock), log_(log) {}
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  // Runs the sequence up to its first wait and keeps it if it did not end.
  void start(Component& owner, Sequence sequence);
  void stopOwnedBy(const Component& owner);
  void stopAll();
  // Step 5 of the frame: every wait except fixed-step waits.
  void resumeAfterFrame();
  // Step 3, after each fixed step.
  void resumeAfterFixedStep();
  std::size_t running() const;

 private:
  struct Slot {
    Component* owner;
    Sequence::Handle handle;
    bool cancelled = false;
  };
  bool isDue(const Sequence::promise_type& promise, bool fixedStep) const;
  // Resumes one slot; false when the sequence has ended.
  bool resume(Slot& slot);
  void sweep();

  const Time* clock_;
  Log* log_;
  std::vector<Slot> slots_;
  int resuming_ = 0;
};

}  // namespace engine
