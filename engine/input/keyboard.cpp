/*
 * Tracks keys in two duplicate-free lists, one for keys held and one for presses since endFrame;
 * muting hides both from queries without changing them.
 */
#include "engine/input/keyboard.h"

#include <algorithm>

namespace engine {
namespace {

bool contains(const std::vector<std::string>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

void Keyboard::press(std::string_view key) {
  if (!contains(held_, key)) held_.emplace_back(key);
  if (!contains(wentDown_, key)) wentDown_.emplace_back(key);
}

// wentDown_ keeps the key, so a tap within one frame is still seen.
void Keyboard::release(std::string_view key) {
  std::erase_if(held_, [&](const std::string& k) { return k == key; });
}

bool Keyboard::wentDown(std::string_view key) const { return !muted_ && contains(wentDown_, key); }

bool Keyboard::held(std::string_view key) const { return !muted_ && contains(held_, key); }

}  // namespace engine
