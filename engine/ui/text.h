#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/visual.h"

namespace engine {

// A line or block of text. It lets touches through unless told otherwise,
// so a label on a button does not hide the button.
class Text : public Visual {
 public:
  enum Alignment : std::int32_t { left = 0, centre = 1, right = 2 };

  Text() : Visual(false) {}

  const std::string& text() const { return text_; }
  // Copies only when the text changes, so a display rewritten every frame
  // with the same words costs no allocation.
  void setText(std::string_view text) {
    if (text_ != text) text_.assign(text);
  }
  // The scene-callable form.
  void SetText(const std::string& text) { setText(text); }
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size; }
  std::int32_t alignment() const { return alignment_; }
  void setAlignment(std::int32_t alignment) { alignment_ = alignment; }

 private:
  friend void registerInterfaceTypes(Registry&);

  std::string text_;
  float fontSize_ = 36;
  std::int32_t alignment_ = left;
};

}  // namespace engine
