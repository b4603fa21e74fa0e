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
  bool idle() const { return muted_ || (wentDown_.empty() && held_.empty()); }

  // While muted (a full-screen layer such as an ad covers the game) no key
  // reads as down or held. Presses and releases are still followed, so a key
  // held through it reads as held again once the layer is gone.
  void setMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

 private:
  std::vector<std::string> wentDown_;
  std::vector<std::string> held_;
  bool muted_ = false;
};

}  // namespace engine
