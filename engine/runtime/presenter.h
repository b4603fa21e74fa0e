#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Application;

// What shows a running application to a person: a window that feeds its
// input into each frame and shows each frame. The game's main loop and
// windowed script runs drive it the same way.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Starts showing `app` (its renderer joins the frame); stops again.
  virtual void attach(Application& app) = 0;
  virtual void detach(Application& app) = 0;
  // Before a frame: the window's events become the frame's input.
  virtual void beginFrame(Application& app) = 0;
  // After a frame: the frame's screenshot requests are written, and the
  // rendered frame goes on screen.
  virtual void endFrame(Application& app) = 0;
  // Writes the last rendered frame as a PNG file; false with a reason.
  virtual bool screenshot(const std::filesystem::path& file, std::string& error) = 0;
};

}  // namespace engine
