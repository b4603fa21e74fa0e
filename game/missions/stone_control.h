#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class AudioSource;
class Object;
}  // namespace engine

namespace game {

// A breakable stone (its object tagged "wood"), worn down by the hammer.
// Breaking shows its pre-made pieces, sets them free in the scene where they
// lie, plays the breaking sound and hides the stone, for good.
class StoneControl : public engine::Component {
 public:
  // A reference that reads empty once the stone is destroyed (or about to
  // be, at the end of the frame), never a freed pointer.
  class Ref {
   public:
    Ref() = default;
    Ref(StoneControl* stone) : watch_(stone ? stone->self_ : nullptr) {}
    StoneControl* get() const;

   private:
    std::weak_ptr<StoneControl*> watch_;
  };

  std::vector<engine::Object*> brokenStone;    // hidden children until the break
  float healt = 0;                             // breaks when it falls below 0
  engine::AudioSource* audioSource = nullptr;  // the breaking sound

  // Breaks the stone; only the first call acts.
  void InstantiatedStone();

  bool isBroken() const { return broken_; }

 private:
  void setPiecesFree();
  void playBreakingSound();

  bool broken_ = false;
  std::shared_ptr<StoneControl*> self_ = std::make_shared<StoneControl*>(this);
};

}  // namespace game
