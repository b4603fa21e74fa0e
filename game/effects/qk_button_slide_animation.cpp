#include "game/effects/qk_button_slide_animation.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "game/effects/qk_count_animation.h"

namespace game {

namespace {

engine::Vec2 startOf(QK_ButtonSlideAnimation::SlideFrom from, engine::Vec2 designed) {
  using From = QK_ButtonSlideAnimation::SlideFrom;
  switch (from) {
    case From::Left:
      return {-2000, designed.y};
    case From::Right:
      return {2000, designed.y};
    case From::Top:
      return {designed.x, 1000};
    case From::Buttom:
      return {designed.x, -1000};
  }
  return designed;
}

}  // namespace

void QK_ButtonSlideAnimation::onCreated() {
  playSound = true;
  getRect = object().find<engine::RectElement>();
  if (getRect) originalPosition = getRect->position();
  SetOffset();
}

void QK_ButtonSlideAnimation::onEnabled() {
  if (!actWhenEnabled) return;
  SetOffset();
  actNow = true;
  endedAnimation = false;
  countingArmed_ = false;
}

void QK_ButtonSlideAnimation::Animate() { actNow = true; }

void QK_ButtonSlideAnimation::SetOffset() {
  if (getRect) getRect->setPosition(startOf(slideFrom, originalPosition));
}

bool QK_ButtonSlideAnimation::waiting() const {
  return playWhenThisEnds && !playWhenThisEnds->endedAnimation;
}

void QK_ButtonSlideAnimation::onFrame() {
  if (!actNow || endedAnimation || countingArmed_ || waiting() || !getRect) return;
  slide();
}

// A straight line towards the designed place, landing on it exactly once
// what is left after this frame's step is within the tolerance.
void QK_ButtonSlideAnimation::slide() {
  const engine::Vec2 at = getRect->position();
  const engine::Vec2 rest = originalPosition - at;
  const float distance = glm::length(rest);
  const float step = slideSpeed * time().unscaledFrameTime;
  if (distance - step < arrived) return arrive();
  getRect->setPosition(at + rest / distance * step);
  playSliding();
}

// On the designed place: a counter on the panel, if there is one, takes over
// and ends the slide when it ends; it is looked up once, on arrival.
void QK_ButtonSlideAnimation::arrive() {
  getRect->setPosition(originalPosition);
  stopSliding();
  if (QK_CountAnimation* counter = object().findInChildren<QK_CountAnimation>(/*includeInactive=*/true)) {
    counter->actNow = true;
    countingArmed_ = true;
    return;
  }
  endedAnimation = true;
  if (!actWhenEnabled) setEnabled(false);
}

void QK_ButtonSlideAnimation::playSliding() {
  engine::AudioSource* source = slidingAudioSource.get();
  if (source && playSound && !source->isPlaying()) source->play();
}

void QK_ButtonSlideAnimation::stopSliding() {
  if (engine::AudioSource* source = slidingAudioSource.get()) source->stop();
}

}  // namespace game
