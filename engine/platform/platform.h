#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// An http or https address with no spaces or control characters: the only
// kind of address the game hands to the system.
bool isWebAddress(std::string_view address);

// Services of the device the game runs on.
class Platform {
 public:
  virtual ~Platform() = default;
  // Opens a web address in the system's browser. Anything but an http or
  // https address is refused. Returns true when the address was handed over.
  virtual bool openWebAddress(std::string_view address) = 0;

  // Whether the game fills the screen. A window, when there is one, follows
  // through the function it hands to followFullScreen.
  bool fullScreen() const { return fullScreen_; }
  void setFullScreen(bool on) {
    fullScreen_ = on;
    if (followFullScreen_) followFullScreen_(on);
  }
  void followFullScreen(std::function<void(bool)> follow) { followFullScreen_ = std::move(follow); }

 private:
  bool fullScreen_ = false;
  std::function<void(bool)> followFullScreen_;
};

// The desktop: starts the system's opener (xdg-open) directly, with the
// address as its one argument; no shell is involved.
class DesktopPlatform : public Platform {
 public:
  explicit DesktopPlatform(Log& log) : log_(log) {}
  bool openWebAddress(std::string_view address) override;

 private:
  Log& log_;
};

// Headless runs and tests: requests are logged and remembered, nothing opens.
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(Log& log) : log_(log) {}
  bool openWebAddress(std::string_view address) override;
  const std::vector<std::string>& openedAddresses() const { return opened_; }

 private:
  Log& log_;
  std::vector<std::string> opened_;
};

}  // namespace engine
