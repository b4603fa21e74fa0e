#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/presenter.h"

namespace engine {

class Font;
class Log;
class OpenAlBackend;
class Renderer;
class Window;

// The desktop presenter: an SDL window with the renderer drawing every frame
// into it, the interface font, and the sound device heard from the main
// camera. Throws WindowError when
// no window can be opened (no display).
class WindowPresenter : public Presenter {
 public:
  struct Settings {
    int width = 1280;
    int height = 720;
    float renderScale = 1;
    bool sound = true;
    std::filesystem::path contentDir;  // where textures and sound clips are
  };

  WindowPresenter(Log& log, Settings settings);
  ~WindowPresenter() override;

  void attach(Application& app) override;
  void detach(Application& app) override;
  void beginFrame(Application& app) override;
  void endFrame(Application& app) override;
  bool screenshot(const std::filesystem::path& file, std::string& error) override;
  // The display paces the frames (vertical sync).
  bool vsync() const;

 private:
  Log& log_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Font> font_;
  class CameraListener;
  std::unique_ptr<OpenAlBackend> sound_;
  std::unique_ptr<CameraListener> listener_;
  std::vector<std::uint8_t> shotPixels_;  // kept for its storage
  bool framePending_ = false;             // drawn, not yet shown

  void writeScreenshots(Application& app);
};

}  // namespace engine
