#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/physics/tagged_overlaps.h"
#include "game/missions/detech_mode.h"

namespace game {

class CanvasControl;
class MoveToPosition;

// A zone on a trigger volume. At a fuel station or repair centre it offers
// the HUD's service panel while a vehicle stands in it; at an attachment
// stand it offers the HUD's fit/remove dialogue to the machine that takes
// attachments (a body tagged "Extended"); a death zone sends the player on
// foot home. Each body counts once, however many of its colliders overlap.
class CarCollissionDetech : public engine::Component {
 public:
  using DetechMode = game::DetechMode;

  DetechMode detechMode = gotogarage;
  CanvasControl* gamePlayManager = nullptr;  // needed by every mode but gotogarage
  MoveToPosition* moveToPosition = nullptr;  // needed by the death mode

 protected:
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;
  void onDisabled() override { inside_.clear(); }

 private:
  void react(engine::TaggedOverlaps::Change change);
  void entered();
  void left();
  // The tag of the bodies this mode reacts to; empty for gotogarage.
  std::string_view wantedTag() const;

  engine::TaggedOverlaps inside_;
};

}  // namespace game
