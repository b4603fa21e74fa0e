#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/tagged_overlaps.h"
#include "game/missions/stone_control.h"

namespace engine {
struct AudioClip;
class AudioSource;
class Object;
}  // namespace engine

namespace game {

// The hydraulic hammer's tip. A body tagged "wood" coming in starts the
// hammering (sound and effect) and, when it is a stone, makes it the stone
// being hammered. On every fixed step of contact, the first included, each
// "wood" body inside takes `healtReduce` from that one stone, so two pieces
// wear it twice as fast even when only one of them is a stone. A stone whose
// health falls below 0 breaks and the hammering stops at once. When the last
// piece has gone, the hammering stops; a stone that goes while other pieces
// stay is forgotten.
class HydraulicHummerControl : public engine::Component {
 public:
  HydraulicHummerControl();

  engine::AudioSource* audioSource = nullptr;  // the hammering sound source
  const engine::AudioClip* clip = nullptr;     // the hammering sound
  engine::Object* effect = nullptr;            // shown while in contact
  float healtReduce = 1.0f;                    // per fixed step of contact

  StoneControl* stoneControl() const { return stone_.get(); }

  // Sound off, effect hidden, stone forgotten.
  void setEmptyObject();

 protected:
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerLeave(engine::Collider& other) override;
  void onDisabled() override;

 private:
  void react(engine::Collider& other, engine::TaggedOverlaps::Change change);
  void startHammering(const engine::Collider& other);
  void pieceLeft(const engine::Collider& other);
  void wearStone(const engine::Collider& other);
  bool wornThisStep(const engine::Object& body);
  void breakStone(StoneControl& stone);

  StoneControl::Ref stone_;
  engine::TaggedOverlaps inside_;
  // The bodies that wore the stone in step `wornStep_`: one wear each a step,
  // however many colliders a body has.
  std::vector<const engine::Object*> wornBodies_;
  std::int64_t wornStep_ = -1;
};

}  // namespace game
