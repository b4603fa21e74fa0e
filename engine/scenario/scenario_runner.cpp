/*
 * Parses a script given as a file or as text and plays it in a session made for it alone. Counts
 * add up in totals_ over the scripts run, and a broken script is reported there without stopping
 * the next.
 */
#include "engine/scenario/scenario_runner.h"

#include <fmt/format.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/scenario/script.h"
#include "engine/scenario/session.h"

namespace engine::scenario {

void ScenarioRunner::runText(const std::string& text, const std::string& name) {
  std::vector<ScriptLine> lines;
  try {
    // The whole text is parsed before a session exists, so a malformed last line keeps every
    // command from running.
    lines = parseScript(text);
  } catch (const BrokenCommand& e) {
    out_ << fmt::format("{}: broken script: {}\n", name, e.what());
    ++totals_.broken;
    return;
  }
  try {
    Session session(settings_, out_, name, totals_);
    session.run(lines);
  } catch (const BrokenCommand& e) {
    out_ << fmt::format("{}: {}\n", name, e.what());
    ++totals_.broken;
  }
}

void ScenarioRunner::runFile(const std::filesystem::path& script) {
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    out_ << fmt::format("{}: cannot read the script\n", script.string());
    ++totals_.broken;
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  runText(text.str(), script.string());
}

std::string ScenarioRunner::summary() const {
  return fmt::format("{} passed, {} failed", totals_.passed, totals_.failed);
}

}  // namespace engine::scenario
