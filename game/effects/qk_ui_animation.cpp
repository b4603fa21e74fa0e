/*
 * Grows a panel from zero to its designed scale, then hides it after a wait. Arming only sets a
 * flag: the frame callback polls it, starts the tween, and the tween's completion marks the end
 * and starts the timed hide. Closing an object is a separate tween with its own handle, so it does
 * not disturb the pop-in.
 */
#include "game/effects/qk_ui_animation.h"

#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"

namespace game {

void QK_UI_Animation::onCreated() {
  // Must be read before SetOffset, which may zero the scale: this is the size the pop-in grows
  // back to.
  originalLocalScale = object().localScale();
  SetOffset();
}

void QK_UI_Animation::onEnabled() {
  if (!actWhenEnabled) return;
  // Enabling again shrinks the panel and clears the end flag, so a later frame can start a new
  // tween towards the scale stored at creation.
  SetOffset();
  actNow = true;
  endedAnimation = false;
}

void QK_UI_Animation::Animate() { actNow = true; }

void QK_UI_Animation::SetOffset() {
  const engine::Vec3 scale = object().localScale();
  if (slideFrom == SlideFrom::Scale) object().setLocalScale(engine::Vec3(0));
  // Keeps the width and depth and flattens the height alone.
  if (slideFrom == SlideFrom::YScale) object().setLocalScale({scale.x, 0, scale.z});
}

// One tween per arming: while it runs, later frames leave it be.
void QK_UI_Animation::onFrame() {
  if (!actNow || endedAnimation || slideFrom != SlideFrom::Scale) return;
  if (playWhenThisEnds && !playWhenThisEnds->endedAnimation) return;
  kits::TweenPlayer* player = tweens();
  if (!player || player->running(popIn_)) return;
  kits::TweenSettings settings;
  settings.duration = speed;
  settings.unscaled = true;  // interface motion goes on in a paused game
  settings.done = [this] { grown(); };
  popIn_ = player->playScale(object(), originalLocalScale, std::move(settings));
}

void QK_UI_Animation::grown() {
  endedAnimation = true;
  startSequence(hideLater());
}

engine::Sequence QK_UI_Animation::hideLater() {
  co_await engine::waitSeconds(hideAfter);
  object().setActive(false);
}

void QK_UI_Animation::CloseAnim(engine::Object* gm) {
  _gm = gm;
  kits::TweenPlayer* player = tweens();
  if (!gm || !player) return;
  kits::TweenSettings settings;
  settings.duration = speed;
  settings.unscaled = true;
  settings.done = [this] {
    if (_gm) _gm->setActive(false);
  };
  close_ = player->playScale(*gm, engine::Vec3(0), std::move(settings));
}

void QK_UI_Animation::onDestroyed() {
  engine::Application* app = scene().context().app;
  kits::TweenPlayer* player = app ? app->findFrameSystem<kits::TweenPlayer>() : nullptr;
  if (!player) return;
  player->stop(popIn_);
  player->stop(close_);
}

kits::TweenPlayer* QK_UI_Animation::tweens() const {
  engine::Application* app = scene().context().app;
  return app ? &kits::TweenPlayer::of(*app) : nullptr;
}

}  // namespace game
