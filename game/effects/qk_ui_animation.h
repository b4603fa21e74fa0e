#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "game/effects/qk_button_slide_animation.h"
#include "kits/tween/tween_player.h"

namespace game {

// Pops a panel in by growing it from nothing over `speed` seconds of real
// time, in a paused game too (kind `Scale`), then hides it 3 s after it has
// grown: a notice that shows itself for a while. `CloseAnim` shrinks any
// object to nothing and hides it.
class QK_UI_Animation : public engine::Component {
 public:
  enum class SlideFrom : std::int32_t { Left = 0, Right = 1, Top = 2, Buttom = 3, Scale = 4, YScale = 5 };
  static constexpr float hideAfter = 3;  // seconds after the pop-in has grown

  SlideFrom slideFrom = SlideFrom::Scale;
  bool actWhenEnabled = false;
  float speed = 0.1f;
  engine::Vec3 originalLocalScale{1};
  bool actNow = false;
  bool endedAnimation = false;
  QK_ButtonSlideAnimation* playWhenThisEnds = nullptr;
  engine::Object* _gm = nullptr;

  void Animate();
  void SetOffset();
  void CloseAnim(engine::Object* gm);

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;
  // Its tweens call back into it: they end with it.
  void onDestroyed() override;

 private:
  void grown();
  engine::Sequence hideLater();
  kits::TweenPlayer* tweens() const;

  kits::TweenHandle popIn_;
  kits::TweenHandle close_;
};

}  // namespace game
