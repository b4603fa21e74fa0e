/*
 * Runs the hammer from its trigger callbacks. Enter and stay update the overlap tracker, then
 * react starts or ends the hammering and lets the touching body wear the current stone. An arrival
 * turns on sound and effect; setEmptyObject turns both off and drops the stone, when the last
 * piece goes, the stone breaks or the component is disabled.
 */
#include "game/missions/hydraulic_hummer_control.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/missions/scene_tags.h"

namespace game {

namespace {

using Change = engine::TaggedOverlaps::Change;

// Enough for every piece a hammer touches at once, so steps do not allocate.
constexpr std::size_t expectedPieces = 8;

StoneControl* stoneOf(const engine::Collider& other) {
  if (auto* stone = other.object().find<StoneControl>()) return stone;
  return other.bodyObject().find<StoneControl>();
}

// Checked on each contact, so a collider that was switched off or lost its tag causes no wear.
bool isWoodInside(const engine::Collider& other) {
  return other.isActive() && other.object().hasTag(tags::wood);
}

}  // namespace

HydraulicHummerControl::HydraulicHummerControl() { wornBodies_.reserve(expectedPieces); }

void HydraulicHummerControl::setEmptyObject() {
  if (audioSource) audioSource->stop();
  if (effect) effect->setActive(false);
  stone_ = {};
}

void HydraulicHummerControl::onTriggerEnter(engine::Collider& other) {
  react(other, inside_.enter(other, tags::wood));
}

void HydraulicHummerControl::onTriggerStay(engine::Collider& other) {
  react(other, inside_.stay(other, tags::wood));
}

void HydraulicHummerControl::onTriggerLeave(engine::Collider& other) {
  if (inside_.leave(other) == Change::departed) pieceLeft(other);
}

// Leaves go unheard while disabled (the hammer taken off the machine), so
// what is inside is forgotten and the hammering stops.
void HydraulicHummerControl::onDisabled() {
  inside_.clear();
  setEmptyObject();
}

void HydraulicHummerControl::react(engine::Collider& other, Change change) {
  if (change == Change::arrived) startHammering(other);
  if (change == Change::departed) pieceLeft(other);
  // Comes after startHammering, so a stone that arrives in this call takes its first wear at once.
  if (isWoodInside(other)) wearStone(other);
}

// A piece that is not a stone keeps the stone already being hammered.
void HydraulicHummerControl::startHammering(const engine::Collider& other) {
  if (StoneControl* stone = stoneOf(other)) stone_ = stone;
  if (audioSource) {
    audioSource->setClip(clip);
    audioSource->play();
  }
  if (effect) effect->setActive(true);
}

void HydraulicHummerControl::pieceLeft(const engine::Collider& other) {
  // The tracker has already dropped this piece, so empty means it was the last one.
  if (inside_.empty()) {
    setEmptyObject();
    return;
  }
  const StoneControl* stone = stone_.get();
  if (stone && stone == stoneOf(other)) stone_ = {};
}

void HydraulicHummerControl::wearStone(const engine::Collider& other) {
  // This marks the body as used for the step even when there is no stone to wear.
  if (wornThisStep(other.bodyObject())) return;
  StoneControl* stone = stone_.get();
  if (!stone || stone->isBroken()) return;
  stone->healt -= healtReduce;
  // Exactly 0 is not broken: with healt 3 and healtReduce 1, the third wear leaves 0 and the
  // fourth breaks it at -1.
  if (stone->healt < 0) breakStone(*stone);
}

bool HydraulicHummerControl::wornThisStep(const engine::Object& body) {
  const std::int64_t step = time().fixedStepCount;
  // The first call in a new fixed step empties the list; clear keeps its capacity, so later steps
  // reuse the memory.
  if (step != wornStep_) {
    wornStep_ = step;
    wornBodies_.clear();
  }
  for (const engine::Object* worn : wornBodies_)
    if (worn == &body) return true;
  wornBodies_.push_back(&body);
  return false;
}

void HydraulicHummerControl::breakStone(StoneControl& stone) {
  if (auto* log = scene().context().log) log->error("OLACAK{}", stone.healt);
  stone.InstantiatedStone();
  // Dropping the stone here also ends wear by other bodies in the same step.
  setEmptyObject();
}

}  // namespace game
