/*
 * Calls component operations that take no argument at times measured on clock_. add() queues an
 * entry, runDue() invokes what has come due, and cancelling marks entries. Marked entries are
 * erased when runDue() ends, or by cancelOwnedBy() outside a run, since erasing inside the loop
 * would shift its indices.
 */
#include "engine/core/schedule_runner.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace engine {

bool ScheduleRunner::add(Component& owner, std::string_view operation, float delay, float interval,
                         bool repeating) {
  const TypeInfo* type = owner.type();
  const OperationInfo* op = type ? type->findOperation(operation) : nullptr;
  if (!op || op->argument != Argument::Kind::none) {
    if (log_)
      log_->error("cannot schedule {}.{}: no such operation without argument",
                  type ? type->name : "component", operation);
    return false;
  }
  // A negative interval becomes 0, which for a repeating entry means once per run.
  entries_.push_back({&owner, op, clock_->time + delay, std::max(interval, 0.0f), repeating});
  return true;
}

void ScheduleRunner::cancel(const Component& owner, std::string_view operation) {
  for (auto& e : entries_)
    if (e.owner == &owner && e.operation->name == operation) e.cancelled = true;
}

void ScheduleRunner::cancelOwnedBy(const Component& owner) {
  for (auto& e : entries_)
    if (e.owner == &owner) e.cancelled = true;
  if (!running_) std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

bool ScheduleRunner::has(const Component& owner, std::string_view operation) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == &owner && e.operation->name == operation;
  });
}

void ScheduleRunner::runDue() {
  // Absorbs rounding in the times: an entry due at 2.0 already runs at 1.9999995.
  constexpr double epsilon = 1e-6;
  running_ = true;
  // Index loop over the entries present now: calls may add schedules.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].cancelled || clock_->time + epsilon < entries_[i].due) continue;
    // Copied, and the entry updated, before the call, because the operation may add schedules and
    // reallocate entries_.
    Component* owner = entries_[i].owner;
    const OperationInfo* op = entries_[i].operation;
    // Counting from the due time avoids drift: due 1.0, interval 0.5, run at 1.2, next due 1.5.
    if (entries_[i].repeating && entries_[i].interval > 0)
      entries_[i].due += entries_[i].interval;
    else if (entries_[i].repeating)
      entries_[i].due = clock_->time;  // a zero interval repeats once a frame
    else
      entries_[i].cancelled = true;
    // Inactive owners keep their schedules but are not called.
    if (owner->isActive()) op->invoke(*owner, Argument{});
  }
  running_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace engine
