#pragma once

#include <string_view>
#include <vector>

namespace engine {

class Component;
class Log;
struct OperationInfo;
struct Time;

// Named schedules: a registered operation called by name after a delay of
// game time, once or repeating.
class ScheduleRunner {
 public:
  ScheduleRunner(const Time& clock, Log* log) : clock_(&clock), log_(log) {}

  // False when the component's type has no such operation without argument.
  bool add(Component& owner, std::string_view operation, float delay, float interval, bool repeating);
  void cancel(const Component& owner, std::string_view operation);
  void cancelOwnedBy(const Component& owner);
  bool has(const Component& owner, std::string_view operation) const;
  // Step 5: calls every operation that is due, in the order they fall due.
  void runDue();

 private:
  struct Entry {
    Component* owner;
    const OperationInfo* operation;
    double due;
    float interval;
    bool repeating;
    bool cancelled = false;
  };
  const Time* clock_;
  Log* log_;
  std::vector<Entry> entries_;
  bool running_ = false;
};

}  // namespace engine
