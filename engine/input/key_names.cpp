/*
 * Decides whether a string is a key name: one capital letter or digit, tested by range, or else an
 * exact, case-sensitive match in a fixed table.
 */
#include "engine/input/key_names.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

constexpr std::string_view namedKeys[] = {"F1",    "F2",      "F3",        "F4",   "F5",    "F6",     "F7",
                                          "F8",    "F9",      "F10",       "F11",  "F12",   "Escape", "Space",
                                          "Enter", "Tab",     "Backspace", "Left", "Right", "Up",     "Down",
                                          "Shift", "Control", "Alt",       "Back"};

bool singleLetterOrDigit(std::string_view name) {
  // An empty name must stop here, before name[0] is read; longer names are left to the table.
  if (name.size() != 1) return false;
  const char c = name[0];
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool isKeyName(std::string_view name) {
  return singleLetterOrDigit(name) ||
         std::find(std::begin(namedKeys), std::end(namedKeys), name) != std::end(namedKeys);
}

}  // namespace engine
