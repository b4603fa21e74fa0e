/*
 * Reads script text line by line, splits each line into words and keeps the ones that hold a
 * command. Line numbers count blank and comment lines too, so messages match the file. The first
 * malformed line throws, and no partial result is returned.
 */
#include "engine/scenario/script.h"

#include <fmt/format.h>

#include <sstream>

namespace engine::scenario {

namespace {

std::vector<std::string> splitWords(const std::string& line, int number) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Tested only where a word begins, so "@Type#2" stays one word while "frames 2 #x" loses its
    // comment.
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q != '\\') {
          word += q;
          continue;
        }
        if (i >= line.size()) break;
        const char e = line[i++];
        if (e == '"' || e == '\\')
          word += e;
        else if (e == 'n')
          word += '\n';
        else
          throw BrokenCommand(fmt::format("line {}: unknown escape \\{} (use \\\", \\\\ or \\n)", number, e));
      }
      // Also reached when the line ends right after a backslash.
      if (!closed) throw BrokenCommand(fmt::format("line {}: a quoted word is not closed", number));
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        throw BrokenCommand(fmt::format("line {}: a quoted word must be followed by a space", number));
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (line[i] == '"') throw BrokenCommand(fmt::format("line {}: a quote inside a word", number));
        word += line[i++];
      }
    }
    // An empty pair of quotes adds an empty word, which is how a script passes an empty value.
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

std::vector<ScriptLine> parseScript(const std::string& text) {
  std::vector<ScriptLine> lines;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // a byte-order mark
    auto words = splitWords(line, number);
    if (words.empty()) continue;
    const auto first = line.find_first_not_of(" \t");
    const auto last = line.find_last_not_of(" \t\r");
    // At least one word was found, so both positions exist. The text keeps quotes and any trailing
    // comment for reports.
    lines.push_back({number, line.substr(first, last - first + 1), std::move(words)});
  }
  return lines;
}

}  // namespace engine::scenario
