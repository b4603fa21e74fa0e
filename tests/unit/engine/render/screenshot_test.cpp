// Engine screenshots from a window: the frame drawn again at a multiple of
// the window's resolution into the data folder's screenshots folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/platform/temporary_folder.h"
#include "engine/render/render_types.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine_types.h"
#include "engine/window/window.h"
#include "engine/window/window_presenter.h"

namespace engine {
namespace {

// Runs a one-scene application with a real presenter on an offscreen window. The scene's zenith
// and horizon colours are equal, so the sky has no gradient and a corner pixel has a known colour.
class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This must be set before the presenter opens its window. The last argument 1 replaces a
    // driver already set in the environment, while the 0 below keeps an existing thread count.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    content.write("build.json", R"({"scenes": ["scenes/sky.json"]})");
    content.write("scenes/sky.json", R"({"name": "Sky", "objects": [
      {"name": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Environment", "components": [{"type": "Environment", "fields": {"skyColor": [0.2, 0.4, 0.8], "horizonColor": [0.2, 0.4, 0.8]}}]}
    ]})");
    registerEngineTypes(registry);
    registerRenderTypes(registry);
    try {
      presenter = std::make_unique<WindowPresenter>(
          log, WindowPresenter::Settings{
                   .width = 160, .height = 90, .sound = false, .contentDir = content.path()});
    } catch (const WindowError& e) {
      // Skipping returns from SetUp with the application still null, and TearDown runs all the
      // same, which is why it tests both pointers.
      GTEST_SKIP() << "no window: " << e.what();
    }
    app = std::make_unique<Application>(
        registry, log, platform, ApplicationSettings{content.path(), data.path(), 1.0f / 60, {160, 90}});
    app->start();
    presenter->attach(*app);
  }
  void TearDown() override {
    // Detaching needs both objects alive, so it happens here, before the members are destroyed.
    if (presenter && app) presenter->detach(*app);
  }
  void frame() {
    presenter->beginFrame(*app);
    app->runFrame();
    presenter->endFrame(*app);
  }

  TemporaryFolder content{"heavyhaul-shot-content"};
  TemporaryFolder data{"heavyhaul-shot-data"};
  Registry registry;
  Log log;
  HeadlessPlatform platform{log};
  std::unique_ptr<WindowPresenter> presenter;
  std::unique_ptr<Application> app;
};

TEST_F(ScreenshotTest, AShotIsTheFrameAtItsMultipleInTheScreenshotsFolder) {
  frame();
  for (int multiple : {1, 2}) {
    SCOPED_TRACE(multiple);
    const std::string name = "shots/sky" + std::to_string(multiple) + ".png";
    // Capturing only queues the request; the next frame draws and writes the file, after which
    // nothing is pending. The test never makes the shots folder itself.
    ASSERT_TRUE(app->screenshots().capture(name, multiple));
    frame();
    EXPECT_TRUE(app->screenshots().pending().empty());
    const auto file = data.path() / "screenshots" / name;
    int width = 0, height = 0, channels = 0;
    // The final 3 asks for RGB whatever the file holds, so the first three bytes are the top-left
    // pixel's red, green and blue.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << file;
    EXPECT_EQ(width, 160 * multiple);
    EXPECT_EQ(height, 90 * multiple);
    // Each channel times 255: 0.2 gives 51, 0.4 gives 102 and 0.8 gives 204.
    EXPECT_NEAR(pixels[0], 51, 3);  // the sky colour 0.2, 0.4, 0.8 in the top-left corner
    EXPECT_NEAR(pixels[1], 102, 3);
    EXPECT_NEAR(pixels[2], 204, 3);
    stbi_image_free(pixels);
  }
}

// When the file cannot be written the error is logged and the game goes on.
TEST_F(ScreenshotTest, AShotThatCannotBeWrittenIsLogged) {
  // A plain file named taken blocks the folder that the shot's path needs. The request is still
  // accepted, and the failure shows only when the frame tries to write.
  data.write("screenshots/taken", "a file where a folder should be");
  ASSERT_TRUE(app->screenshots().capture("taken/shot.png", 1));
  frame();
  ASSERT_FALSE(log.lines().empty());
  bool reported = false;
  for (const auto& line : log.lines())
    reported =
        reported || (line.level == LogLevel::error && line.text.find("not written") != std::string::npos);
  EXPECT_TRUE(reported);
  frame();
  EXPECT_TRUE(app->running());
}

}  // namespace
}  // namespace engine
