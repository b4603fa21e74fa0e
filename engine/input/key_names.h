#pragma once

#include <string_view>

namespace engine {

// The names keys go by in the keyboard state, in buttons' `keys` and in
// scripts: "A" to "Z", "0" to "9", "F1" to "F12", "Escape", "Space",
// "Enter", "Tab", "Backspace", "Left", "Right", "Up", "Down", "Shift",
// "Control", "Alt" and "Back" (a phone's back button).
bool isKeyName(std::string_view name);

}  // namespace engine
