#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

// Runs a number up to the value its panel's text showed, at 1000 a second of
// unscaled time, once a slide arriving on the panel arms it; once it has
// read its number from the text (`GetNumber`), the text shows the running
// value as a whole number. At the end it ends that slide and switches
// itself off.
class QK_CountAnimation : public engine::Component {
 public:
  static constexpr float countSpeed = 1000;  // a second
  static constexpr float reached = 0.05f;

  engine::Text* text = nullptr;
  std::string originalText;
  float originalValue = 0;
  float targetValue = 0;
  bool actNow = false;
  bool endedAnimation = false;
  engine::AudioSourceRef countingAudioSource;

  void Count();
  // Reads the number the text shows into `originalValue` and shows "0".
  void GetNumber();

 protected:
  void onCreated() override;
  void onFrame() override;

 private:
  void showRunningValue();
  void finish();

  bool showsCount_ = false;  // the text was read and now shows the count
};

}  // namespace game
