#include "engine/window/window_presenter.h"

#include <system_error>

#include "engine/audio/openal_backend.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/render/font.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/window/png_file.h"
#include "engine/window/window.h"

namespace engine {

// The player hears from where the scene is seen: the camera the renderer
// has just drawn through (it runs first, so the scene is walked once).
class WindowPresenter::CameraListener : public FrameSystem {
 public:
  CameraListener(const Renderer& renderer, OpenAlBackend& sound) : renderer_(renderer), sound_(sound) {}
  void render(Scene&) override {
    // With no camera the listener stays where it was last placed.
    if (const Camera* camera = renderer_.camera()) {
      const Object& eye = camera->object();
      sound_.setListener(eye.position(), eye.forward(), eye.up());
    }
  }

 private:
  // Both are borrowed from the presenter, which declares its listener after them and so destroys
  // it first.
  const Renderer& renderer_;
  OpenAlBackend& sound_;
};

// The window comes first because it makes the OpenGL context current for the renderer. A font that
// fails to load is logged and costs only the interface texts, while a window that cannot open
// throws.
WindowPresenter::WindowPresenter(Log& log, Settings settings) : log_(log) {
  WindowSettings window;
  window.width = settings.width;
  window.height = settings.height;
  window_ = std::make_unique<Window>(window);
  RendererSettings render;
  render.renderScale = settings.renderScale;
  render.contentDir = settings.contentDir;
  renderer_ = std::make_unique<Renderer>(render);
  renderer_->setOutputSize(window_->pixelSize());
  std::string error;
  if (auto font = Font::load(Font::defaultPath(), Font::interfaceBakeHeight, error)) {
    font_ = std::make_unique<Font>(std::move(*font));
    renderer_->setFont(font_.get());
  } else {
    log_.error("interface texts are not drawn: {}", error);
  }
  if (settings.sound) {
    OpenAlBackend::Options sound;
    sound.contentDir = settings.contentDir;
    sound_ = std::make_unique<OpenAlBackend>(log_, sound);
    listener_ = std::make_unique<CameraListener>(*renderer_, *sound_);
  }
}

// Defaulted here, where the held types are complete, as unique_ptr needs for deleting them.
// Members go in reverse order of declaration, so the window and its context outlast the renderer.
WindowPresenter::~WindowPresenter() = default;

void WindowPresenter::attach(Application& app) {
  app.setScreenSize(window_->pixelSize());
  app.screenshots().setAvailable(true);
  app.addFrameSystem(*renderer_);
  // The window fills the screen while the platform says so, from now on.
  window_->setFullScreen(app.platform().fullScreen());
  app.platform().followFullScreen([window = window_.get()](bool on) { window->setFullScreen(on); });
  if (sound_) {
    app.addFrameSystem(*listener_);
    app.addFrameSystem(*sound_);
  }
}

void WindowPresenter::detach(Application& app) {
  app.screenshots().setAvailable(false);
  app.removeFrameSystem(*renderer_);
  app.platform().followFullScreen(nullptr);
  if (sound_) {
    app.removeFrameSystem(*listener_);
    app.removeFrameSystem(*sound_);
  }
}

// The finished frame goes on screen as the next one begins, so a screenshot
// taken between frames still reads the frame just drawn.
void WindowPresenter::beginFrame(Application& app) {
  if (framePending_) window_->present();
  framePending_ = false;
  window_->pollEvents(app);
  // Set after the events are polled, so a resize among them already applies to the frame about to
  // be drawn.
  renderer_->setOutputSize(window_->pixelSize());
}

void WindowPresenter::endFrame(Application& app) {
  framePending_ = true;
  if (!app.screenshots().pending().empty()) writeScreenshots(app);
}

// Each requested shot draws the frame again at its multiple of the window's
// size, so the picture is sharper than the window, not an enlargement.
void WindowPresenter::writeScreenshots(Application& app) {
  Scene* scene = app.activeScene();
  const Vec2 size = window_->pixelSize();
  for (const Screenshots::Request& shot : app.screenshots().pending()) {
    // A 1280 x 720 window with a multiple of 2 gives a picture of 2560 x 1440.
    const int width = static_cast<int>(size.x) * shot.multiple;
    const int height = static_cast<int>(size.y) * shot.multiple;
    std::string error;
    std::error_code folderError;
    // An error here is not checked: if the folder is really missing, writing the file fails and
    // that is what gets logged.
    std::filesystem::create_directories(shot.file.parent_path(), folderError);
    const bool written = scene && renderer_->renderToImage(*scene, width, height, shotPixels_, error) &&
                         writeFramePng(shot.file, width, height, shotPixels_, 1, error);
    if (written)
      log_.info("screenshot written: {} ({} x {})", shot.file.string(), width, height);
    else
      log_.error("screenshot {} not written: {}", shot.file.string(), scene ? error : "no scene is shown");
  }
  // Failed shots are dropped along with the written ones, so none is tried again on the next
  // frame.
  app.screenshots().clearPending();
}

bool WindowPresenter::vsync() const { return window_->vsync(); }

bool WindowPresenter::screenshot(const std::filesystem::path& file, std::string& error) {
  // A frame can be read only between endFrame and the next beginFrame, since swapping leaves the
  // back buffer's contents undefined.
  if (!framePending_) {
    error = "no frame has been drawn yet";
    return false;
  }
  return window_->captureFrame(file, 1, error);
}

}  // namespace engine
