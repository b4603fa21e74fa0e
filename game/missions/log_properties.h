#pragma once

#include "engine/core/component.h"

namespace game {

class LogAttechmentNextMisInfo;

// One log of the log mission. A log inside a machine's "Stop" volume is held;
// it becomes free when it leaves that volume, and a free log staying in the
// trailer's volume is counted on the trailer and its object destroyed (a log
// visual on the trailer takes its place). A log the trailer has no room for
// stays free and in the world. The trailer is the LogAttechmentNextMisInfo
// on the "Trailer"-tagged volume's object or one of its parents.
class LogProperties : public engine::Component {
 public:
  bool isOnTractor = true;  // held by a machine; set again on the first frame

  bool isenabled() const { return isenabled_; }  // may still be counted

 protected:
  void onFirstFrame() override { isOnTractor = true; }
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;

 private:
  void countOn(LogAttechmentNextMisInfo* trailer);

  bool isenabled_ = true;
};

}  // namespace game
