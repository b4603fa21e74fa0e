/*
 * Keeps two lists of key names without duplicates; release touches only the held list, so a key
 * tapped within one frame still counts as gone down.
 */
#include "engine/input/keyboard.h"

#include <algorithm>

namespace engine {

void Keyboard::press(std::string_view key) {
  if (!held(key)) held_.emplace_back(key);
  if (!wentDown(key)) wentDown_.emplace_back(key);
}

void Keyboard::release(std::string_view key) {
  std::erase_if(held_, [&](const std::string& k) { return k == key; });
}

bool Keyboard::wentDown(std::string_view key) const {
  return std::find(wentDown_.begin(), wentDown_.end(), key) != wentDown_.end();
}

bool Keyboard::held(std::string_view key) const {
  return std::find(held_.begin(), held_.end(), key) != held_.end();
}

}  // namespace engine
