#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/scenario/scenario_runner.h"
#include "engine/scenario/script.h"
#include "engine/scenario/selector.h"

namespace engine {
class Application;
class Scene;
class TemporaryFolder;
}  // namespace engine

namespace engine::scenario {

// One script's run: the application it starts and stops, its data folder and
// its expectations. Commands are member functions named after them.
class Session : public DecodeContext {
 public:
  Session(const RunnerSettings& settings, std::ostream& out, std::string name, Totals& totals);
  ~Session() override;
  void run(const std::vector<ScriptLine>& lines);

  // DecodeContext for `set`: references are selectors.
  Object* resolveObject(std::string_view reference) override;
  const Asset* loadAsset(std::string_view, const AssetTypeInfo&) override;
  const Registry& registry() const override { return *settings_.registry; }

 private:
  using Words = std::vector<std::string>;
  void execute(const Words& w);
  static void arity(const Words& w, std::size_t least, std::size_t most, const char* usage);
  Application& app();
  Scene& scene();
  Object& select(const std::string& selector) { return selectObject(scene(), registry(), selector); }

  void runFrames(long count);
  // Ends the application without callbacks (they ran before, if any).
  void stopApplication();
  void step();
  void pass() { ++totals_.passed; }
  void fail(const std::string& expected, const std::string& found);
  void check(bool ok, const std::string& expected, const std::string& found);
  void note(const std::string& text);
  // Application lifetime (session.cpp).
  void start(const Words& w);
  void quit(const Words& w);
  void crash(const Words& w);
  void load(const Words& w);
  void frames(const Words& w);
  void wait(const Words& w);
  void sleep(const Words& w);
  // Game time against real time between frames; 0 stops game time while
  // unscaled time runs on.
  void timescale(const Words& w);
  static constexpr float maxTimeScale = 100;
  // Controls, input and writing state (session_input.cpp).
  void call(const Words& w);
  Argument parseArgument(const OperationInfo& op, const std::string* word);
  Vec2 controlCentre(const std::string& selector);
  void touch(const Words& w);
  void drag(const Words& w);
  void stick(const Words& w);
  void key(const Words& w);
  void background(const Words& w);
  void set(const Words& w);
  std::pair<Component*, const FieldInfo*> selectField(Object& object, const std::string& typeAndField);
  void place(const Words& w);
  static Vec3 readVec(const Words& w, std::size_t from);

  // The store: the running application's, or the file in the data folder.
  void withStore(const std::function<void(PreferenceStore&)>& fn);

  // The store and expectations (session_expect.cpp).
  void pref(const Words& w);
  void expect(const Words& w);
  void expectPref(const Words& w);
  static std::string describeStored(const std::optional<PreferenceStore::Value>& stored);
  void expectField(const Words& w);
  void expectActive(const Words& w);
  void expectExists(const Words& w);
  void expectText(const Words& w);
  void expectFill(const Words& w);
  void expectPosition(const Words& w);
  void expectRotation(const Words& w);
  void expectScene(const Words& w);
  void expectLog(const Words& w);
  void expectNoLog(const Words& w);
  void logCommand(const Words& w);
  void screenshot(const Words& w);

  const RunnerSettings& settings_;
  std::ostream& out_;
  std::string name_;
  Totals& totals_;
  Log log_;
  HeadlessPlatform platform_;
  std::unique_ptr<TemporaryFolder> temporary_;
  std::filesystem::path dataDir_;
  std::unique_ptr<Application> app_;
  const ScriptLine* line_ = nullptr;
  std::map<std::string, std::pair<int, Vec2>> fingers_;
  int nextFinger_ = 0;
};

}  // namespace engine::scenario
