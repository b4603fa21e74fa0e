#include "engine/input/keyboard.h"

#include <algorithm>

namespace engine {

void Keyboard::press(std::string_view key) {
  const auto has = [&](const std::vector<std::string>& keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  if (!has(held_)) held_.emplace_back(key);
  if (!has(wentDown_)) wentDown_.emplace_back(key);
}

void Keyboard::release(std::string_view key) {
  std::erase_if(held_, [&](const std::string& k) { return k == key; });
}

bool Keyboard::wentDown(std::string_view key) const {
  return !muted_ && std::find(wentDown_.begin(), wentDown_.end(), key) != wentDown_.end();
}

bool Keyboard::held(std::string_view key) const {
  return !muted_ && std::find(held_.begin(), held_.end(), key) != held_.end();
}

}  // namespace engine
