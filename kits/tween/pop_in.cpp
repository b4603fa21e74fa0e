#include "kits/tween/pop_in.h"

#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace kits {

bool PopIn::popping() const {
  engine::Application* app = scene().context().app;
  const TweenPlayer* tweens = app ? app->findFrameSystem<TweenPlayer>() : nullptr;
  return tweens && tweens->running(tween_);
}

void PopIn::onCreated() { fullScale_ = object().localScale(); }

void PopIn::onEnabled() {
  TweenPlayer* tweens = player();
  if (!tweens) return;
  TweenSettings settings;
  settings.duration = duration;
  settings.delay = delay;
  settings.easing = Easing::BackOut;
  settings.unscaled = unscaled;
  tween_ = tweens->playScale(object(), engine::Vec3(0), fullScale_, std::move(settings));
}

void PopIn::onDisabled() {
  if (TweenPlayer* tweens = player()) tweens->stop(tween_, TweenStop::JumpToEnd);
}

TweenPlayer* PopIn::player() const {
  engine::Application* app = scene().context().app;
  return app ? &TweenPlayer::of(*app) : nullptr;
}

}  // namespace kits
