#include "engine/window/window_presenter.h"

#include "engine/audio/openal_backend.h"
#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/window/window.h"

namespace engine {

namespace {

constexpr float fontBakeHeight = 64;

}  // namespace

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
  if (auto font = Font::load(Font::defaultPath(), fontBakeHeight, error)) {
    font_ = std::make_unique<Font>(std::move(*font));
    renderer_->setFont(font_.get());
  } else {
    log_.error("interface texts are not drawn: {}", error);
  }
  if (settings.sound) {
    OpenAlBackend::Options sound;
    sound.contentDir = settings.contentDir;
    sound_ = std::make_unique<OpenAlBackend>(log_, sound);
  }
}

WindowPresenter::~WindowPresenter() = default;

void WindowPresenter::attach(Application& app) {
  app.setScreenSize(window_->pixelSize());
  app.addFrameSystem(*renderer_);
  if (sound_) app.addFrameSystem(*sound_);
}

void WindowPresenter::detach(Application& app) {
  app.removeFrameSystem(*renderer_);
  if (sound_) app.removeFrameSystem(*sound_);
}

// The finished frame goes on screen as the next one begins, so a screenshot
// taken between frames still reads the frame just drawn.
void WindowPresenter::beginFrame(Application& app) {
  if (framePending_) window_->present();
  framePending_ = false;
  window_->pollEvents(app);
  renderer_->setOutputSize(window_->pixelSize());
}

void WindowPresenter::endFrame() { framePending_ = true; }

bool WindowPresenter::screenshot(const std::filesystem::path& file, std::string& error) {
  if (!framePending_) {
    error = "no frame has been drawn yet";
    return false;
  }
  return window_->captureFrame(file, 1, error);
}

}  // namespace engine
