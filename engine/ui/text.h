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
  // A dark rim around the glyphs keeps light text readable over a bright
  // or busy background; a width of 0 (canvas units) draws none.
  Color outlineColor() const { return outlineColor_; }
  void setOutlineColor(Color color) { outlineColor_ = color; }
  float outlineWidth() const { return outlineWidth_; }
  void setOutlineWidth(float width) { outlineWidth_ = width; }

 private:
  friend void registerInterfaceTypes(Registry&);

  std::string text_;
  float fontSize_ = 36;
  std::int32_t alignment_ = left;
  Color outlineColor_{0, 0, 0, 0.85f};
  float outlineWidth_ = 0;
};

}  // namespace engine
