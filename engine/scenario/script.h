#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace engine::scenario {

// One command of a script: its line number and its words, quotes removed.
struct ScriptLine {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
};

// A line that cannot be read or run; it stops the script.
class BrokenCommand : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Splits a script into commands: one a line, "#" starts a comment, words
// are separated by spaces, and a "double-quoted" word may hold spaces and
// the escapes \" \\ \n. Throws BrokenCommand naming the line.
std::vector<ScriptLine> parseScript(const std::string& text);

}  // namespace engine::scenario
