#include "game/effects/qk_count_animation.h"

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "game/effects/qk_button_slide_animation.h"
#include "game/hud/number_text.h"

namespace game {

namespace {

// A decimal number as a display shows it: white space, one sign before or
// after, a decimal point and group separators (commas) allowed, no exponent.
// Zero when the text holds no such number.
float displayedNumber(const std::string& shown) {
  std::string digits;
  bool negative = false, signSeen = false, pointSeen = false;
  for (const char c : shown) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') continue;
    if ((c == '-' || c == '+') && !signSeen) {
      signSeen = true;
      negative = c == '-';
    } else if (c == '.' && !pointSeen) {
      pointSeen = true;
      digits += c;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else {
      return 0;
    }
  }
  if (digits.empty() || digits == ".") return 0;
  try {
    const float value = std::stof(digits);
    return negative ? -value : value;
  } catch (const std::out_of_range&) {
    return 0;  // more than a float holds
  }
}

}  // namespace

void QK_CountAnimation::onCreated() {
  text = object().find<engine::Text>();
  if (text) originalText = text->text();
}

void QK_CountAnimation::Count() { actNow = true; }

void QK_CountAnimation::GetNumber() {
  if (!text) return;
  originalValue = displayedNumber(text->text());
  // Through a string, not a literal: GCC 12 warns falsely (-Wrestrict) on a
  // literal assigned through the inlined setText in some unity batches.
  static const std::string zero = "0";
  text->setText(zero);
  showsCount_ = true;
}

void QK_CountAnimation::onFrame() {
  if (!actNow || endedAnimation) return;
  const float step = countSpeed * time().unscaledFrameTime;
  const float rest = originalValue - targetValue;
  targetValue = std::abs(rest) <= step ? originalValue : targetValue + (rest > 0 ? step : -step);
  showRunningValue();
  if (engine::AudioSource* source = countingAudioSource.get(); source && !source->isPlaying()) source->play();
  // A signed test: a counter above its end value ends at once.
  if (originalValue - targetValue <= reached) finish();
}

void QK_CountAnimation::showRunningValue() {
  if (text && showsCount_) showWholeNumber(*text, "", targetValue, "");
}

void QK_CountAnimation::finish() {
  if (std::abs(originalValue - targetValue) <= reached) targetValue = originalValue;  // no drift kept
  showRunningValue();
  if (auto* slide = object().findInParents<QK_ButtonSlideAnimation>()) slide->endedAnimation = true;
  if (engine::AudioSource* source = countingAudioSource.get()) source->stop();
  endedAnimation = true;
  setEnabled(false);
}

}  // namespace game
