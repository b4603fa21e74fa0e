/*
 * Pushes hand-made SDL events into SDL's queue and checks what the application makes of them once
 * the window has polled. WindowTest's makeApp builds a small project on disk, starts an
 * application on it and empties the queue. The input tests then push events, call pollEvents and
 * read the application's state, running a frame wherever the result depends on one. The plain key
 * name tests need no window, and the last test checks the size of saved screenshots.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/input/key_names.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/pointer_target.h"
#include "render_gl_fixture.h"
#include "tests/support/png_size.h"

namespace engine::rendertest {
namespace {

TEST(WindowKeyNames, SdlKeysGetTheKeyboardsNames) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  };
  // Both shift keys share one name, so a script cannot tell left from right. Print Screen expects
  // an empty string, which is how keyName says that a key has no name.
  const Case cases[] = {
      {SDLK_a, "A"},          {SDLK_p, "P"},          {SDLK_w, "W"},           {SDLK_z, "Z"},
      {SDLK_0, "0"},          {SDLK_9, "9"},          {SDLK_ESCAPE, "Escape"}, {SDLK_SPACE, "Space"},
      {SDLK_LEFT, "Left"},    {SDLK_RIGHT, "Right"},  {SDLK_UP, "Up"},         {SDLK_DOWN, "Down"},
      {SDLK_RETURN, "Enter"}, {SDLK_LSHIFT, "Shift"}, {SDLK_RSHIFT, "Shift"},  {SDLK_F1, "F1"},
      {SDLK_F12, "F12"},      {SDLK_PRINTSCREEN, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keyName(c.key), c.name) << SDL_GetKeyName(c.key);
}

// Scripts refuse names the keyboard never reports, so every name the window
// gives must be one of them.
TEST(WindowKeyNames, EveryNameTheWindowGivesIsAKeyName) {
  int named = 0;
  // SDL gives character keys their ASCII value, so this range covers letters, digits and
  // punctuation. Arrows, function keys and modifiers have codes far above it and are listed one by
  // one below.
  for (int code = 0; code < 0x80; ++code)
    if (const std::string name = keyName(code); !name.empty()) {
      EXPECT_TRUE(isKeyName(name)) << name;
      ++named;
    }
  for (SDL_Keycode code : {SDLK_F1, SDLK_F7, SDLK_F12, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_LSHIFT,
                           SDLK_RCTRL, SDLK_LALT, SDLK_KP_ENTER, SDLK_AC_BACK}) {
    EXPECT_TRUE(isKeyName(keyName(code))) << SDL_GetKeyName(code);
    ++named;
  }
  // The first loop skips codes without a name, so this count is what fails if keyName stops naming
  // them: 26 letters and 10 digits make 36.
  EXPECT_GT(named, 36);  // the letters and digits at least
}

class WindowTest : public GlTest {
 protected:
  // An application over a content folder of one scene: a full-screen button.
  void makeApp() {
    std::filesystem::create_directories(content.path() / "scenes");
    std::ofstream(content.path() / "build.json") << R"({"scenes": ["scenes/pad.json"]})";
    std::ofstream(content.path() / "scenes/pad.json") << R"({"name": "pad", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {}}], "children": [
        {"name": "Pad", "components": [
          {"type": "RectElement", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
          {"type": "Image", "fields": {}},
          {"type": "Button", "fields": {}}]}]}]})";
    registerEngineTypes(types);
    app = std::make_unique<Application>(
        types, log, platform,
        ApplicationSettings{content.path(), data.path(), 1.0f / 60, Vec2(kWidth, kHeight)});
    app->start();
    app->runFrame();
    // Pumping moves the events the system still holds into the queue, and flushing then drops them
    // all, so a test polls little besides what it pushed itself.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // SDL_PushEvent returns 1 only when the event was queued; 0 means it was filtered out. A failed
  // assert here leaves this helper, not the calling test.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // Touch positions are fractions of the window, so 0.5, 0.5 is its middle, while mouseButton
  // takes pixels.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
  }

  // The application is built from the members above it and is declared last, so it is destroyed
  // first, while they still exist. It is null until makeApp runs.
  TemporaryFolder content, data;
  Registry types;
  HeadlessPlatform platform{log};
  std::unique_ptr<Application> app;
};

TEST_F(WindowTest, TheMouseIsFingerZeroAndFingersGetTheirOwnNumbers) {
  makeApp();
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
  // SDL's finger ids can be any number; 7001 must come out as finger 1, the first one free beside
  // the mouse.
  push(finger(SDL_FINGERDOWN, 7001, 0.5f, 0.5f));
  window().pollEvents(*app);
  app->runFrame();
  EXPECT_NE(app->interfaceInput().targetOf(0), nullptr) << "the mouse press went to the button as finger 0";
  EXPECT_NE(app->interfaceInput().targetOf(1), nullptr) << "the first finger is finger 1";

  push(mouseButton(SDL_MOUSEBUTTONUP, 100, 50));
  push(finger(SDL_FINGERUP, 7001, 0.5f, 0.5f));
  window().pollEvents(*app);
  app->runFrame();
  EXPECT_EQ(app->interfaceInput().targetOf(0), nullptr);
  EXPECT_EQ(app->interfaceInput().targetOf(1), nullptr);

  // A finger never seen going down (it began before the window saw it) is ignored.
  push(finger(SDL_FINGERMOTION, 9, 0.2f, 0.2f));
  window().pollEvents(*app);
  app->runFrame();
  EXPECT_EQ(app->interfaceInput().targetOf(1), nullptr);
}

TEST_F(WindowTest, KeysPressAndReleaseByNameAndRepeatsAreIgnored) {
  makeApp();
  push(key(SDL_KEYDOWN, SDLK_p));
  push(key(SDL_KEYDOWN, SDLK_LEFT));
  // A key without a name is pressed along with the named ones and must not disturb them.
  push(key(SDL_KEYDOWN, SDLK_PRINTSCREEN));
  window().pollEvents(*app);
  EXPECT_TRUE(app->keyboard().wentDown("P"));
  EXPECT_TRUE(app->keyboard().held("Left"));
  // The frame ends P's moment of going down but leaves it held. Without it wentDown would still be
  // true from the first press, and the repeat check below would prove nothing.
  app->runFrame();
  push(key(SDL_KEYDOWN, SDLK_p, 1));
  push(key(SDL_KEYUP, SDLK_LEFT));
  window().pollEvents(*app);
  EXPECT_FALSE(app->keyboard().wentDown("P")) << "a key repeat is no new press";
  EXPECT_TRUE(app->keyboard().held("P"));
  EXPECT_FALSE(app->keyboard().held("Left"));
}

TEST_F(WindowTest, ClosingTheWindowQuitsAtTheEndOfTheFrame) {
  makeApp();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  window().pollEvents(*app);
  // Polling the quit event only asks for the end; the application counts as running until the
  // frame is over.
  EXPECT_TRUE(app->running());
  app->runFrame();
  EXPECT_FALSE(app->running());
}

TEST_F(WindowTest, AResizeSetsTheScreenSizeInPixels) {
  makeApp();
  // A deliberately wrong size, so the match below can only come from the resize event. That event
  // carries no width or height of its own, so the size has to be read from the window.
  app->setScreenSize(Vec2(1, 1));
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  push(resize);
  window().pollEvents(*app);
  EXPECT_EQ(app->screenSize(), window().pixelSize());
  EXPECT_EQ(window().pixelSize(), Vec2(kWidth, kHeight));
}

TEST_F(WindowTest, AScreenshotIsAPngOfTheFrameAtTheScale) {
  TemporaryFolder out;
  camera({0, 2, 0}, {10, 0, 0});
  Renderer renderer;
  draw(renderer);
  struct Case {
    float scale;
    int width, height;
  };
  // At a quarter scale the 320 by 180 window gives 80 by 45. The width goes into the file name, so
  // each case writes its own file.
  for (const Case& c : {Case{1, kWidth, kHeight}, Case{0.5f, kWidth / 2, kHeight / 2}, Case{0.25f, 80, 45}}) {
    const auto path = out.path() / ("frame" + std::to_string(c.width) + ".png");
    std::string error;
    ASSERT_TRUE(window().captureFrame(path, c.scale, error)) << error;
    int w = 0, h = 0;
    ASSERT_TRUE(testsupport::pngSize(path, w, h)) << path;
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  std::string error;
  // The folder does not exist, so the capture must return false and name the path in its error.
  EXPECT_FALSE(window().captureFrame(out.path() / "missing/folder/frame.png", 1, error));
  EXPECT_NE(error.find("missing/folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::rendertest
