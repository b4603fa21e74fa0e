#include "engine/runtime/application.h"

#include <string_view>
#include <system_error>
#include <unordered_set>

#include "engine/platform/platform.h"

namespace engine {

Application::Application(const Registry& registry, Log& log, Platform& platform, ApplicationSettings settings)
    : registry_(registry),
      log_(log),
      platform_(platform),
      settings_(std::move(settings)),
      assets_(settings_.contentDir, registry),
      loader_(registry, assets_, settings_.contentDir),
      build_(BuildList::read(settings_.contentDir)),
      prefs_(log),
      screenshots_(log, settings_.dataDir / "screenshots") {
  // A new run of the application starts with fresh process-wide state.
  registry_.resetProcessState();
  // The game does not start on a broken scene: check them all up front, each
  // file once however many build indices name it.
  std::unordered_set<std::string_view> checked;
  for (int i = 0; i < sceneCount(); ++i)
    if (checked.insert(build_.scenes[static_cast<std::size_t>(i)]).second) buildScene(i);
}

Application::~Application() {
  // A destroyed application that never quit is a killed process.
  if (running_) prefs_.abandon();
  scene_.reset();
  log_.detachFile();
}

FrameSystem& Application::adoptFrameSystem(std::unique_ptr<FrameSystem> system) {
  FrameSystem& added = *system;
  ownedSystems_.push_back(std::move(system));
  addFrameSystem(added);
  return added;
}

std::unique_ptr<Scene> Application::buildScene(int buildIndex) {
  return loader_.load(build_.scenes[static_cast<std::size_t>(buildIndex)], sceneContext(), buildIndex);
}

void Application::start() {
  std::error_code error;
  std::filesystem::create_directories(settings_.dataDir, error);
  if (error) log_.error("cannot create the data folder {}: {}", settings_.dataDir.string(), error.message());
  if (!log_.attachFile((settings_.dataDir / "heavyhaul.log").string()))
    log_.warning("cannot write the log file in {}", settings_.dataDir.string());
  prefs_.open(settings_.dataDir / "prefs.sqlite3");
  log_.info("application started (data folder {})", settings_.dataDir.string());
  running_ = true;
  lastFrame_ = std::chrono::steady_clock::now();
  loadScene(0);
}

void Application::quit() {
  if (!running_) return;
  if (scene_) scene_->notifyQuit();
  prefs_.close();
  running_ = false;
  log_.info("application quit");
}

void Application::setInBackground(bool inBackground) {
  if (inBackground == inBackground_) return;
  inBackground_ = inBackground;
  if (scene_) scene_->notifyBackground(inBackground);
  if (inBackground && prefs_.hasPendingWrites()) prefs_.commit();
}

void Application::setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

bool Application::validIndex(int buildIndex) {
  if (buildIndex >= 0 && buildIndex < sceneCount()) return true;
  log_.error("scene {} is not in the build (scenes 0 to {})", buildIndex, sceneCount() - 1);
  return false;
}

// A newer request for another scene replaces an older one: the older
// asynchronous loads end as failed, since their scene never comes.
void Application::supersedePending(int buildIndex) {
  std::erase_if(pending_.operations, [&](const std::shared_ptr<SceneLoad>& op) {
    if (op->buildIndex_ == buildIndex) return false;
    op->done_ = op->failed_ = true;
    return true;
  });
}

bool Application::loadScene(int buildIndex) {
  if (!validIndex(buildIndex)) return false;
  supersedePending(buildIndex);
  pending_.buildIndex = buildIndex;
  pending_.parsed = {};
  return true;
}

std::shared_ptr<const SceneLoad> Application::loadSceneAsync(int buildIndex) {
  auto operation = std::make_shared<SceneLoad>();
  operation->buildIndex_ = buildIndex;
  if (!validIndex(buildIndex)) {
    operation->done_ = operation->failed_ = true;
    return operation;
  }
  // Reading and checking the file happens off the main thread; a second
  // request for the same scene in one frame shares the work.
  supersedePending(buildIndex);
  if (pending_.buildIndex != buildIndex || !pending_.parsed.valid()) {
    pending_.buildIndex = buildIndex;
    pending_.parsed = std::async(std::launch::async, [this, buildIndex] { return buildScene(buildIndex); });
  }
  pending_.operations.push_back(operation);
  return operation;
}

}  // namespace engine
