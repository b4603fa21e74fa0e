#include "game/missions/stone_control.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_at_point.h"
#include "engine/core/object.h"

namespace game {

namespace {

bool isWithin(const engine::Object& object, const engine::Object& root) {
  for (const engine::Object* o = &object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

}  // namespace

StoneControl* StoneControl::Ref::get() const {
  const auto alive = watch_.lock();
  StoneControl* stone = alive ? *alive : nullptr;
  if (!stone || stone->destroyPending() || stone->object().destroyPending()) return nullptr;
  return stone;
}

void StoneControl::InstantiatedStone() {
  if (broken_) return;
  broken_ = true;
  setPiecesFree();
  playBreakingSound();
  object().setActive(false);
}

void StoneControl::setPiecesFree() {
  for (engine::Object* piece : brokenStone) {
    if (!piece) continue;
    piece->setActive(true);
    piece->setParent(nullptr, true);
  }
}

// A source on the stone itself would fall silent as the stone is hidden, so
// its clip then plays on at the source's place on an object of its own.
void StoneControl::playBreakingSound() {
  if (!audioSource) return;
  if (!isWithin(audioSource->object(), object())) {
    audioSource->play();
    return;
  }
  if (const engine::AudioClip* clip = audioSource->clip(); clip && audioSource->isActive())
    engine::playClipAtPoint(scene(), *clip, audioSource->position(), audioSource->volume());
}

}  // namespace game
