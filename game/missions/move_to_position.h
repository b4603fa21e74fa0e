#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {
class Object;
}

namespace kits {
class Minimap;
}

namespace game {

class GameVehicleSwitcher;

// Moves the vehicle being driven, or the player on foot, to a target's pose
// 2 s after raising the screen fade: paid (a tow bought with money) or free
// (after a fatal fall). It also points the minimap at the vehicle or at the
// player.
class MoveToPosition : public engine::Component {
 public:
  enum MoveType : std::int32_t { character = 0, vehicle = 1 };

  MoveType type = vehicle;  // what the next move moves, read after the wait
  GameVehicleSwitcher* vcChanger = nullptr;
  kits::Minimap* miniMap = nullptr;  // may be absent
  engine::Object* notEnoughMoneyPnaleAlert = nullptr;
  engine::Object* CanvasFadeObjectPinpong = nullptr;
  std::int32_t moveMoneyValue = 500;

  // A paid move to `target`: charged at once, carried out 2 s later.
  void MoveObject(engine::Object* target);
  // 0 moves the vehicle next; any other value the player on foot.
  void SetMoveType(std::int32_t mtype);
  // Waits 2 s, then puts what `type` names at the target's position and rotation.
  engine::Sequence setPosition(engine::Object* target);
  void setTarget();
  void setCharacterTarget();

 private:
  engine::Object* movedObject() const;
  engine::Object* characterObject() const;
  void logNotMoved(const char* why) const;
};

}  // namespace game
