// A fuzzed scenario script split into commands, then each word that starts
// like a number read as the commands read numbers, and each set command's
// value read as set reads it. Either the script parses into lines that hold
// words, in order, or a BrokenCommand names the bad line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/json_text.h"
#include "engine/scenario/script.h"
#include "engine/scenario/words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    int previous = 0;
    for (const engine::scenario::ScriptLine& line : engine::scenario::parseScript(text)) {
      if (line.number <= previous || line.words.empty() || line.text.empty()) std::abort();
      previous = line.number;
      if (line.words.size() == 4 && line.words[0] == "set") {
        try {
          engine::parseJsonText(line.words[3]);
        } catch (const engine::DecodeError&) {
        }
      }
      for (const std::string& word : line.words) {
        // Other words would only throw, and exceptions would cost most of the run.
        if (word.find_first_of("0123456789+-.") != 0) continue;
        try {
          engine::scenario::parseInt(word, "a number");
        } catch (const engine::scenario::BrokenCommand&) {
        }
        try {
          engine::scenario::parseFloat(word, "a number");
        } catch (const engine::scenario::BrokenCommand&) {
        }
      }
    }
  } catch (const engine::scenario::BrokenCommand&) {
  }
  return 0;
}
