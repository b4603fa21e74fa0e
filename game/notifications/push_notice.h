#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace kits {
struct PushMessage;
}

namespace game {

// A short notice on the HUD for a push message that came in: the message's
// "title" and "body" entries, or, for a message without them, who sent it.
// Show() activates the notice's object; it hides itself again after
// `showSeconds` of game time, so a notice that came in during a pause (under
// the pause panel) is still there for its full time once play resumes.
class PushNotice : public engine::Component {
 public:
  engine::Text* title = nullptr;
  engine::Text* body = nullptr;
  float showSeconds = 4;

  void Show(const kits::PushMessage& message);
  float remainingSeconds() const { return remaining_; }

 protected:
  void onFrame() override;

 private:
  float remaining_ = 0;
};

}  // namespace game
