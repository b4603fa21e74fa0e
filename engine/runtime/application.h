#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/input/keyboard.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/screenshots.h"
#include "engine/ui/interface_input.h"

namespace engine {

class Platform;

// Where the game's online services are. Settings of the game (the command
// line and the data folder's settings file), never literals in code.
struct ServerAddresses {
  std::string webServer = "http://127.0.0.1:8080";  // the notification server
  std::string brokerHost = "127.0.0.1";             // the push broker
  int brokerPort = 1883;
  std::string adServer;  // the ad server; empty: the built-in test ad network
};

struct ApplicationSettings {
  std::filesystem::path contentDir;
  std::filesystem::path dataDir;
  // Each frame advances exactly this much real time; 0 measures the clock.
  float fixedFrameTime = 1.0f / 60.0f;
  Vec2 screenSize{1920, 1080};
  ServerAddresses servers = {};
};

// An asynchronous scene load: the file is read and checked on a worker
// thread, and the scene replaces the current one at the start of the next
// frame; done() is true from then on. A later request for another scene
// supersedes it: it ends done and failed.
class SceneLoad {
 public:
  int buildIndex() const { return buildIndex_; }
  bool done() const { return done_; }
  bool failed() const { return failed_; }

 private:
  friend class Application;
  int buildIndex_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

// Work that runs inside the fixed step, after the physics step; after the
// late per-frame callbacks, before anything draws (services that set what
// this frame shows, such as tweens); or as the frame's rendering. Backends
// and kits plug in here.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void fixedStep(Scene&, float /*step*/) {}
  virtual void afterLateFrame(Scene&) {}
  virtual void render(Scene&) {}
};

// One run of the game: the clocks, the preference store, the active scene
// and the frame loop (frame_loop.cpp). Destroying it without quit() is what a
// killed process does: no callbacks, nothing more committed.
class Application {
 public:
  // Reads the build list and checks every scene in it: a broken content
  // folder throws ContentError before anything runs.
  Application(const Registry& registry, Log& log, Platform& platform, ApplicationSettings settings);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Opens the store and the log file in the data folder and asks for scene 0,
  // which the first frame loads.
  void start();
  void runFrame();
  bool running() const { return running_; }

  // Quit at the end of the current frame.
  void requestQuit() { quitRequested_ = true; }
  // Quit callbacks, then the store is committed and closed.
  void quit();
  // The application goes to (or comes back from) the background: components
  // hear of it once per change (a repeat of the current state is ignored) and
  // the store commits what they wrote, since a phone may end a game in the
  // background without a quit.
  void setInBackground(bool inBackground);
  bool inBackground() const { return inBackground_; }

  Log& log() { return log_; }
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  // Frames a second the main loop aims at where nothing else paces it (no
  // vertical sync); 0 or less: as fast as it can.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  PreferenceStore& prefs() { return prefs_; }
  Platform& platform() { return platform_; }
  Keyboard& keyboard() { return keyboard_; }
  // Frames written to files (the screenshots folder of the data folder).
  Screenshots& screenshots() { return screenshots_; }
  const Registry& registry() const { return registry_; }
  const ApplicationSettings& settings() const { return settings_; }

  // Scenes by build index. Both loads take effect at the start of the next frame.
  int sceneCount() const { return static_cast<int>(build_.scenes.size()); }
  Scene* activeScene() { return scene_.get(); }
  // The active scene's physics world (one a scene, made when it loads).
  PhysicsWorld* physics() { return physics_.get(); }
  bool loadScene(int buildIndex);
  std::shared_ptr<const SceneLoad> loadSceneAsync(int buildIndex);

  // Input for the next frame's input step.
  void queueTouch(const Touch& touch) { touches_.push_back(touch); }
  // Runs in the input step of the next frame, like a control's event.
  void queueAction(std::function<void()> action) { actions_.push_back(std::move(action)); }
  Vec2 screenSize() const { return settings_.screenSize; }
  void setScreenSize(Vec2 size) { settings_.screenSize = size; }
  InterfaceInput& interfaceInput() { return interfaceInput_; }

  void addFrameSystem(FrameSystem& system) { systems_.push_back(&system); }
  void removeFrameSystem(FrameSystem& system) { std::erase(systems_, &system); }
  // Adds a system the application owns and frees after its scene.
  FrameSystem& adoptFrameSystem(std::unique_ptr<FrameSystem> system);
  // The first frame system of type T (derived types count), or nullptr.
  template <class T>
  T* findFrameSystem() const {
    for (FrameSystem* system : systems_)
      if (auto* t = dynamic_cast<T*>(system)) return t;
    return nullptr;
  }

 private:
  struct PendingLoad {
    int buildIndex = -1;
    std::future<std::unique_ptr<Scene>> parsed;  // set for asynchronous loads
    std::vector<std::shared_ptr<SceneLoad>> operations;
  };

  Scene::Context sceneContext() { return {&registry_, &time_, &log_, this}; }
  std::unique_ptr<Scene> buildScene(int buildIndex);
  bool validIndex(int buildIndex);
  void supersedePending(int buildIndex);
  void advanceClock();
  void applySceneChange();
  void runFixedSteps();
  void dispatchInput();
  void endFrame();

  const Registry& registry_;
  Log& log_;
  Platform& platform_;
  ApplicationSettings settings_;
  Assets assets_;
  SceneLoader loader_;
  BuildList build_;
  Time time_;
  PreferenceStore prefs_;
  Keyboard keyboard_;
  Screenshots screenshots_;
  InterfaceInput interfaceInput_;
  // Declared before the scene: the scene goes first and may still tell them
  // it is ending.
  std::vector<std::unique_ptr<FrameSystem>> ownedSystems_;
  // Declared before the scene: the scene is freed first, without callbacks,
  // and the world never touches its components when it goes.
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Scene> scene_;
  PendingLoad pending_;
  std::vector<Touch> touches_;
  std::vector<std::function<void()>> actions_;
  std::vector<std::function<void()>> actionBatch_;
  std::vector<FrameSystem*> systems_;
  double fixedAccumulator_ = 0;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool running_ = false;
  bool inBackground_ = false;
  bool quitRequested_ = false;
  int targetFrameRate_ = 60;
};

}  // namespace engine
