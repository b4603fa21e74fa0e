#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace game {

class OpenNextLocation;
class PassInfo;

// The load of the trailer: the logs counted on it, each shown by the next of
// its log visuals. The ninth log completes the load once per scene run:
// hint 2 and the next location.
class LogAttechmentNextMisInfo : public engine::Component {
 public:
  static constexpr std::int32_t fullLoad = 9;

  PassInfo* passInfo = nullptr;
  OpenNextLocation* openNextLoc = nullptr;
  std::vector<engine::Object*> balers;  // the log visuals, in the order they appear
  std::int32_t count = 0;

  // Counts one more log and shows the visual at the old count; the count
  // never passes the number of visuals, so with every visual shown the log
  // is not counted. Returns whether it was.
  bool ChangeInfo();
  // The load-complete step; only its first call acts.
  void setınfo();
  // Hides the last shown visual and takes one log off; nothing at count 0.
  void ReduceCount();

  bool hasRoom() const;
  bool isDOne() const { return isDOne_; }

 protected:
  void onFirstFrame() override { isDOne_ = false; }

 private:
  void setBalerShown(std::int32_t index, bool shown);

  bool isDOne_ = false;
};

}  // namespace game
