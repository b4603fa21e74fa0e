#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Window;

namespace engine {

class Application;

struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The OpenGL flavour of the window's context: desktop 3.3 core, or ES 3.0
// as phones have (the renderer's embedded shader dialect).
enum class GlApi { core33, es30 };

// The smallest a window may be on either side, in window units: below it no
// control of the interface can be made out.
inline constexpr int kSmallestWindowSide = 160;

struct WindowSettings {
  std::string title = "Heavy Haul";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  int smallestSide = kSmallestWindowSide;  // a resize stops there
  bool vsync = true;                       // when the system offers it
  GlApi api = GlApi::core33;
};

// The game's window with its OpenGL context (3.3 core unless the settings ask
// for ES 3.0), current on the thread that opened it. Opening initialises
// SDL's video; closing shuts it down.
class Window {
 public:
  // Throws WindowError with SDL's reason when no window or context can be made.
  explicit Window(const WindowSettings& settings = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The framebuffer's size in pixels (the screen size the game sees).
  Vec2 pixelSize() const;
  bool vsync() const { return vsync_; }

  // Hands the window's events of this frame to the application: fingers and
  // the mouse (as finger 0) become touches in framebuffer pixels, keys
  // become keyboard presses by name, a resize sets the screen size, losing
  // focus or minimising sends the game to the background (and back), and
  // closing the window asks it to quit.
  void pollEvents(Application& app);

  // Shows the frame drawn since the last present.
  void present();

  // Fills the screen (the desktop's own resolution) or goes back to a window.
  void setFullScreen(bool on);

  // Writes the frame drawn so far (before present) as a PNG, `scale` times
  // the framebuffer's size (0 < scale <= 1). False, with the reason in
  // `error`, when the file cannot be written.
  bool captureFrame(const std::filesystem::path& path, float scale, std::string& error);

 private:
  struct FingerSlot {
    long long id = 0;
    int finger = 0;
  };
  int fingerFor(long long id, bool create);
  void releaseFinger(long long id);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
  bool mouseDown_ = false;
  bool inBackground_ = false;
  std::vector<FingerSlot> fingers_;
  std::vector<std::uint8_t> capturePixels_;
};

// The keyboard name of an SDL key code ("A", "7", "Escape", "Left", "Space",
// "F1"); empty for keys the game has no name for.
std::string keyName(int sdlKeycode);

}  // namespace engine
