#pragma once

namespace engine {

class Keyboard;

// A component that keys can work as well as touches implements this. Once a
// frame, in the input step after the touches, InterfaceInput::dispatchKeys
// calls onKeys on every enabled target on an object active in the scene.
class KeyTarget {
 public:
  virtual ~KeyTarget() = default;

  virtual void onKeys(const Keyboard& keyboard) = 0;

 protected:
  KeyTarget() = default;
  KeyTarget(const KeyTarget&) = default;
  KeyTarget& operator=(const KeyTarget&) = default;
};

}  // namespace engine
