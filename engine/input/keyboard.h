#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Keyboard state by key name ("P", "Escape", "Space", "Left", ...): which
// keys went down this frame and which are held.
class Keyboard {
 public:
  void press(std::string_view key);
  void release(std::string_view key);
  // Called at the end of each frame: "went down" lasts one frame.
  void endFrame() { wentDown_.clear(); }

  bool wentDown(std::string_view key) const;
  bool held(std::string_view key) const;
  // No key is held and none went down this frame.
  bool idle() const { return wentDown_.empty() && held_.empty(); }

 private:
  std::vector<std::string> wentDown_;
  std::vector<std::string> held_;
};

}  // namespace engine
