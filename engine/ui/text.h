#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/visual.h"

namespace engine {

// A line or block of text. It lets touches through unless told otherwise,
// so a label on a button does not hide the button.
class Text : public Visual {
 public:
  enum Alignment : std::int32_t { left = 0, centre = 1, right = 2 };

  Text() : Visual(false) {}

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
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
