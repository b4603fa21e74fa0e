#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

// A box in screen pixels: `min` is its top-left corner (y down).
struct PixelRect {
  Vec2 min{0};
  Vec2 size{0};
};

// A TrueType font baked once into a coverage atlas (one byte a texel) at one
// pixel height, and laid out at any size by scaling that bake. It holds the
// printable ASCII characters and the Turkish letters the game's texts use;
// any other code point draws as '?'.
class Font {
 public:
  // Where one character lies in the atlas and how it sits on the line, in
  // pixels of the bake: `offsetMin`/`offsetMax` are the corners of its box
  // relative to the pen on the baseline (y down), `advance` moves the pen on.
  struct Glyph {
    char32_t codepoint = 0;
    Vec2 uvMin{0};
    Vec2 uvMax{0};
    Vec2 offsetMin{0};
    Vec2 offsetMax{0};
    float advance = 0;
  };

  // Alignment of each line inside the box laid out in (the values of
  // Text::Alignment).
  enum Alignment : std::int32_t { left = 0, centre = 1, right = 2 };

  // Reads and bakes a font; on failure returns nothing and says why in
  // `error`, naming the path.
  static std::optional<Font> load(const std::filesystem::path& ttf, float pixelHeight, std::string& error);
  // The font the interface uses, and the pixel height it is baked at.
  static std::filesystem::path defaultPath();
  static constexpr float interfaceBakeHeight = 64;

  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }
  float pixelHeight() const { return pixelHeight_; }

  // The glyph drawn for a code point: '?' for one the font was not baked with.
  const Glyph& glyph(char32_t codepoint) const;

  // From the baseline up to the top of the tallest letters, and from one
  // baseline to the next, in pixels at `size`.
  float ascent(float size) const { return ascent_ * size / pixelHeight_; }
  float lineAdvance(float size) const { return lineAdvance_ * size / pixelHeight_; }

  // Width (the widest line) and height of a UTF-8 text laid out at `size`
  // pixels; lines are split on '\n'. A single line is `size` high, and each
  // further line adds lineAdvance(size).
  Vec2 measure(std::string_view text, float size) const;

  // Appends the glyph quads of a UTF-8 text at `size` pixels, two textured
  // triangles each, every line aligned inside `box` and the whole block
  // centred vertically in it. Nothing is clipped: text larger than the box
  // spills out of it.
  void layout(std::string_view text, float size, Color color, std::int32_t alignment, const PixelRect& box,
              UiDrawList& out) const;

 private:
  Font() = default;

  std::size_t glyphIndex(char32_t codepoint) const;
  // Calls visit(glyph, penOffset) for each glyph of one line at `scale`
  // (size / pixelHeight) and returns the line's width.
  template <class Visit>
  float walkLine(std::string_view line, float scale, Visit&& visit) const;
  float lineWidth(std::string_view line, float scale) const;

  std::vector<std::uint8_t> atlas_;
  int atlasWidth_ = 0;
  int atlasHeight_ = 0;
  float pixelHeight_ = 0;
  float ascent_ = 0;       // bake pixels
  float lineAdvance_ = 0;  // bake pixels
  std::vector<Glyph> glyphs_;
  std::size_t questionMark_ = 0;
  // Pair adjustments in bake pixels, glyphs_.size() squared, indexed
  // [left * count + right].
  std::vector<float> kerning_;
};

}  // namespace engine
