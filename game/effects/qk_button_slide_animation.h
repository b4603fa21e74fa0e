#pragma once

#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_element.h"

namespace game {

// Slides a panel in from beyond a screen edge to its designed place at 4000
// layout units a second of unscaled time (it runs on while the game is
// paused). On arrival it arms a counter on the panel, if there is one, and
// ends when that counter ends; otherwise it ends at once. A slide can wait for
// another to end first (`playWhenThisEnds`).
class QK_ButtonSlideAnimation : public engine::Component {
 public:
  enum class SlideFrom : std::int32_t { Left = 0, Right = 1, Top = 2, Buttom = 3 };
  static constexpr float slideSpeed = 4000;  // layout units a second
  static constexpr float arrived = 0.05f;

  SlideFrom slideFrom = SlideFrom::Left;
  bool actWhenEnabled = false;
  bool playSound = true;
  engine::RectElement* getRect = nullptr;
  engine::Vec2 originalPosition{0};
  bool actNow = false;
  bool endedAnimation = false;
  QK_ButtonSlideAnimation* playWhenThisEnds = nullptr;
  engine::AudioSourceRef slidingAudioSource;

  void Animate();
  void SetOffset();

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;

 private:
  bool waiting() const;
  void slide();
  void arrive();
  void playSliding();
  void stopSliding();

  bool countingArmed_ = false;  // arrived; the panel's counter now runs
};

}  // namespace game
