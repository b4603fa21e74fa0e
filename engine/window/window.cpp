/*
 * Opens an SDL window with an OpenGL context and feeds its input to the Application. pollEvents
 * drains SDL's queue, turning mouse and finger events into touches in framebuffer pixels, keys
 * into names and focus changes into a background flag. Finger numbers last from press to lift: 0
 * is the mouse, and touch fingers take the lowest free number from 1. present swaps the drawn
 * frame in and captureFrame reads the framebuffer into a PNG, so both need the context current on
 * the calling thread.
 */
#include "engine/window/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

#include "engine/runtime/application.h"
#include "engine/ui/touch.h"
#include "engine/window/png_file.h"

namespace engine {

namespace {

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

// Letters, digits and function keys are found by offset, since SDL numbers each group in sequence:
// SDLK_c is 2 past SDLK_a and gives "C". Left and right modifiers share one name. A key without a
// name gives an empty string, which pollEvents skips.
std::string keyName(int sdlKeycode) {
  const auto key = static_cast<SDL_Keycode>(sdlKeycode);
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  static constexpr const char* functionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                 "F7", "F8", "F9", "F10", "F11", "F12"};
  if (key >= SDLK_F1 && key <= SDLK_F12) return functionKeys[key - SDLK_F1];
  switch (key) {
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_SPACE:
      return "Space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "Enter";
    case SDLK_TAB:
      return "Tab";
    case SDLK_BACKSPACE:
      return "Backspace";
    case SDLK_LEFT:
      return "Left";
    case SDLK_RIGHT:
      return "Right";
    case SDLK_UP:
      return "Up";
    case SDLK_DOWN:
      return "Down";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return "Shift";
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return "Control";
    case SDLK_LALT:
    case SDLK_RALT:
      return "Alt";
    case SDLK_AC_BACK:
      return "Back";  // Android's back button
    default:
      return {};
  }
}

// The destructor does not run when a constructor throws, so each failure below undoes the steps
// before it.
Window::Window(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw WindowError(sdlError("SDL video does not start"));
  const bool es = settings.api == GlApi::es30;
  // The attributes must be set before the window is created, as SDL picks its pixel format from
  // them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.width, settings.height, flags);
  if (!window_) {
    const std::string reason = sdlError("no window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowError(reason);
  }
  // A window opened smaller than that keeps its size.
  SDL_SetWindowMinimumSize(window_, std::min(settings.smallestSide, settings.width),
                           std::min(settings.smallestSide, settings.height));
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string reason = sdlError(es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context");
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowError(reason);
  }
  // True only if a swap interval of 1 is wanted and accepted; otherwise the interval is set to 0
  // so that swaps do not wait.
  vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_) SDL_GL_SetSwapInterval(0);
  fingers_.reserve(10);
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::pixelSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Maps SDL's finger ids, which may be any number, to small ones. With 1 and 3 held, a new finger
// gets 2. An unknown id without `create` gives -1.
int Window::fingerFor(long long id, bool create) {
  for (const auto& slot : fingers_)
    if (slot.id == id) return slot.finger;
  if (!create) return -1;
  int finger = 1;  // 0 is the mouse
  while (
      std::any_of(fingers_.begin(), fingers_.end(), [&](const FingerSlot& s) { return s.finger == finger; }))
    ++finger;
  fingers_.push_back({id, finger});
  return finger;
}

void Window::releaseFinger(long long id) {
  std::erase_if(fingers_, [&](const FingerSlot& s) { return s.id == id; });
}

void Window::pollEvents(Application& app) {
  int windowW = 0, windowH = 0;
  // Window and drawable sizes can differ on high-density screens: in a window 800 units and 1600
  // pixels wide, a mouse x of 100 becomes 200. A window size of zero uses a factor of 1, which
  // avoids dividing by zero.
  SDL_GetWindowSize(window_, &windowW, &windowH);
  const Vec2 pixels = pixelSize();
  // Mouse coordinates come in window units; the game works in framebuffer pixels.
  const Vec2 toPixels(windowW > 0 ? pixels.x / static_cast<float>(windowW) : 1.0f,
                      windowH > 0 ? pixels.y / static_cast<float>(windowH) : 1.0f);
  // Losing focus and being minimised can both arrive for one change, so the application hears only
  // real switches.
  const auto setBackground = [&](bool background) {
    if (background == inBackground_) return;
    inBackground_ = background;
    app.setInBackground(background);
  };

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        app.requestQuit();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; taking them would
        // count a finger twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // A second press, or a release without a press, is dropped, which keeps began and ended
        // paired.
        if ((e.type == SDL_MOUSEBUTTONDOWN) == mouseDown_) break;
        mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        app.queueTouch({0, mouseDown_ ? Touch::Phase::began : Touch::Phase::ended,
                        Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * toPixels});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        app.queueTouch({0, Touch::Phase::moved,
                        Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * toPixels});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const long long id = static_cast<long long>(e.tfinger.fingerId);
        const int finger = fingerFor(id, e.type == SDL_FINGERDOWN);
        if (finger < 0) break;  // a finger that went down before the window saw it
        const Touch::Phase phase = e.type == SDL_FINGERDOWN ? Touch::Phase::began
                                   : e.type == SDL_FINGERUP ? Touch::Phase::ended
                                                            : Touch::Phase::moved;
        // SDL gives finger positions as fractions of the window: 0.5 across 1600 pixels is 800.
        app.queueTouch({finger, phase, Vec2(e.tfinger.x * pixels.x, e.tfinger.y * pixels.y)});
        if (e.type == SDL_FINGERUP) releaseFinger(id);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A held key repeats its down event; the keyboard hears the first one.
        if (e.key.repeat) break;
        const std::string name = keyName(e.key.keysym.sym);
        if (name.empty()) break;
        if (e.type == SDL_KEYDOWN)
          app.keyboard().press(name);
        else
          app.keyboard().release(name);
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            app.setScreenSize(pixelSize());
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            setBackground(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            setBackground(false);
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        setBackground(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        setBackground(false);
        break;
      default:
        break;
    }
  }
}

void Window::setFullScreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    std::fprintf(stderr, "heavyhaul: full-screen mode could not change: %s\n", SDL_GetError());
}

void Window::present() { SDL_GL_SwapWindow(window_); }

// Call it after drawing and before present, as a swap leaves the back buffer's contents undefined.
// The pixel buffer is a member, so later captures can reuse its memory.
bool Window::captureFrame(const std::filesystem::path& path, float scale, std::string& error) {
  const Vec2 size = pixelSize();
  const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
  if (width < 1 || height < 1) {
    error = "the window has no pixels to capture";
    return false;
  }
  capturePixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // An offscreen framebuffer may still be bound; 0 is the window's own. It stays bound for reading
  // afterwards.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // No padding between rows, to match the buffer's size: at an alignment of 8, three-pixel rows of
  // 12 bytes would take 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, capturePixels_.data());
  return writeFramePng(path, width, height, capturePixels_, scale, error);
}

}  // namespace engine
