#pragma once

#include "engine/core/component.h"

namespace engine {
class Object;
}

namespace game {

class odulluReklam;

// Shows an object (a "watch an ad" button) only while a rewarded ad is ready
// to be shown, so the player never taps an offer that does nothing.
class ShowWhenRewardedReady : public engine::Component {
 public:
  ::game::odulluReklam* rewarded = nullptr;
  engine::Object* shown = nullptr;

 protected:
  void onLateFrame() override;
};

}  // namespace game
