/*
 * Plays one parsed script against a real Application: run() passes each line to execute(), which
 * picks the member function by the first word. Commands reach the game through app() and scene(),
 * which turn a missing application or scene into a BrokenCommand, and move it on through step(). A
 * broken command ends the script, while a failed expectation is only counted and printed. The data
 * folder belongs to the session, so a start after a quit or crash opens the same folder again.
 */
#include "engine/scenario/session.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/json_excerpt.h"
#include "engine/core/object.h"
#include "engine/platform/temporary_folder.h"
#include "engine/runtime/application.h"
#include "engine/runtime/presenter.h"
#include "engine/scenario/words.h"

namespace engine::scenario {

using nlohmann::json;

Session::Session(const RunnerSettings& settings, std::ostream& out, std::string name, Totals& totals)
    : settings_(settings), out_(out), name_(std::move(name)), totals_(totals), platform_(log_) {
  log_.setConsoleLevel(LogLevel::warning);
  if (settings.dataDir) {
    dataDir_ = *settings.dataDir;
  } else {
    temporary_ = std::make_unique<TemporaryFolder>("heavyhaul-script");
    dataDir_ = temporary_->path();
  }
}

// Defined here because the header only forward-declares Application and TemporaryFolder, and
// destroying the unique_ptr members needs the complete types.
Session::~Session() = default;

void Session::run(const std::vector<ScriptLine>& lines) {
  for (const ScriptLine& line : lines) {
    // fail() and note() read the line's number and text through this pointer, which points into
    // the caller's vector.
    line_ = &line;
    try {
      execute(line.words);
    } catch (const BrokenCommand& e) {
      // A script line may be huge (a long value); the report shows its start.
      out_ << fmt::format("{}:{}: broken command: {}\n  {}\n", name_, line.number, e.what(),
                          cutText(line.text, 200));
      // Counts at most one per script, because the lines after a broken command are not run.
      ++totals_.broken;
      break;
    }
  }
  stopApplication();  // an application still running at the end simply stops
}

Object* Session::resolveObject(std::string_view reference) {
  return findObject(scene(), registry(), reference);
}

const Asset* Session::loadAsset(std::string_view, const AssetTypeInfo&) {
  throw DecodeError{"", "a value scripts can write (assets cannot be set from a script)"};
}

void Session::execute(const Words& w) {
  const std::string& command = w[0];
  if (command == "start") return start(w);
  if (command == "quit") return quit(w);
  if (command == "crash") return crash(w);
  if (command == "load") return load(w);
  if (command == "frames") return frames(w);
  if (command == "wait") return wait(w);
  if (command == "timescale") return timescale(w);
  if (command == "call") return call(w);
  if (command == "click" || command == "down" || command == "up") return touch(w);
  if (command == "drag") return drag(w);
  if (command == "stick") return stick(w);
  if (command == "key") return key(w);
  if (command == "background") return background(w);
  if (command == "set") return set(w);
  if (command == "place") return place(w);
  if (command == "pref") return pref(w);
  if (command == "expect") return expect(w);
  if (command == "log") return logCommand(w);
  if (command == "screenshot") return screenshot(w);
  throw BrokenCommand(fmt::format("unknown command \"{}\"", command));
}

// The bounds count the command word too: "load N" passes 2 and 2 for its one argument.
void Session::arity(const Words& w, std::size_t least, std::size_t most, const char* usage) {
  if (w.size() < least || w.size() > most) throw BrokenCommand(fmt::format("usage: {}", usage));
}

Application& Session::app() {
  if (!app_) throw BrokenCommand("no application is running (use start)");
  return *app_;
}

Scene& Session::scene() {
  Scene* scene = app().activeScene();
  if (!scene) throw BrokenCommand("no scene is loaded");
  return *scene;
}

void Session::runFrames(long count) {
  // step() frees the application when the game quits itself, so app_ is tested before each frame
  // and the remaining ones are dropped without an error.
  for (long i = 0; i < count && app_; ++i) step();
}

void Session::step() {
  if (settings_.presenter) settings_.presenter->beginFrame(*app_);
  app_->runFrame();
  if (settings_.presenter) settings_.presenter->endFrame(*app_);
  // The game may quit itself (a quit control): the process ends there.
  if (!app_->running()) stopApplication();
}

void Session::fail(const std::string& expected, const std::string& found) {
  ++totals_.failed;
  out_ << fmt::format("{}:{}: expectation failed: {}\n  expected: {}\n  found:    {}\n", name_, line_->number,
                      line_->text, expected, found);
}

void Session::check(bool ok, const std::string& expected, const std::string& found) {
  if (ok)
    pass();
  else
    fail(expected, found);
}

void Session::note(const std::string& text) {
  out_ << fmt::format("{}:{}: note: {}\n", name_, line_->number, text);
}

void Session::start(const Words& w) {
  arity(w, 1, 1, "start");
  if (app_) throw BrokenCommand("the application is already running (quit or crash first)");
  ApplicationSettings settings{
      .contentDir = settings_.contentDir, .dataDir = dataDir_, .servers = settings_.servers};
  try {
    app_ = std::make_unique<Application>(registry(), log_, platform_, settings);
  } catch (const ContentError& e) {
    throw BrokenCommand(fmt::format("the game cannot start: {}", e.what()));
  }
  if (settings_.presenter) settings_.presenter->attach(*app_);
  app_->start();
  // Application::start() only asks for scene 0; this frame loads it, so the next command finds an
  // active scene.
  step();
}

void Session::stopApplication() {
  // The presenter lets go while the application still exists. With app_ empty nothing happens, so
  // run() can call this after a quit or crash.
  if (app_ && settings_.presenter) settings_.presenter->detach(*app_);
  app_.reset();
}

void Session::quit(const Words& w) {
  arity(w, 1, 1, "quit");
  app().quit();
  stopApplication();
}

void Session::crash(const Words& w) {
  arity(w, 1, 1, "crash");
  // Called only for its check: it throws when nothing is running.
  app();
  stopApplication();  // no callbacks, nothing more committed
}

void Session::load(const Words& w) {
  arity(w, 2, 2, "load N");
  const int index = parseInt(w[1], "the scene index");
  if (index < 0 || index >= app().sceneCount())
    throw BrokenCommand(fmt::format("scene {} is not in the build (0 to {})", index, app().sceneCount() - 1));
  app().loadScene(index);
  // The load takes effect at the start of a frame, so without this step the next command would
  // still see the old scene.
  step();
}

void Session::frames(const Words& w) {
  arity(w, 2, 2, "frames N");
  const int count = parseInt(w[1], "the frame count");
  if (count < 0) throw BrokenCommand("the frame count must not be negative");
  app();
  runFrames(count);
}

void Session::wait(const Words& w) {
  arity(w, 2, 2, "wait SECONDS");
  const float seconds = parseFloat(w[1], "the wait");
  if (seconds < 0) throw BrokenCommand("the wait must not be negative");
  if (seconds > 0 && app().time().timeScale == 0)
    throw BrokenCommand("game time is stopped (timescale 0): use frames");
  // The small slack keeps rounding in the summed frame times from costing an extra frame. At scale
  // 1 and 1/60 s a frame, "wait 0.5" takes about 30 frames; "wait 0" takes none.
  const double until = app().time().time + seconds - 1e-6;
  // Bounds the loop if the game slows or stops its own time during the wait: "wait 2" allows
  // 121000 frames, where scale 1 needs about 120.
  long guard = static_cast<long>(seconds * 60 * 1000) + 1000;
  while (app_ && app_->time().time < until) {
    if (--guard < 0) throw BrokenCommand("game time does not advance (is the time scale 0?)");
    step();
  }
}

void Session::timescale(const Words& w) {
  arity(w, 2, 2, "timescale SCALE");
  const float scale = parseFloat(w[1], "the time scale");
  // NaN makes both comparisons false, so only isfinite() rejects it; 0 and maxTimeScale themselves
  // are accepted.
  if (!std::isfinite(scale) || scale < 0 || scale > maxTimeScale)
    throw BrokenCommand(fmt::format("the time scale must be from 0 to {}", maxTimeScale));
  app().setTimeScale(scale);
}

}  // namespace engine::scenario
