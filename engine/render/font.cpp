/*
 * Bakes a TrueType file into one glyph atlas at a fixed pixel height, then measures text and turns
 * it into textured quads. Font::load does all the parsing and leaves a glyph table and a kerning
 * matrix that share one index order, so the font file's bytes are not needed afterwards. Measuring
 * and layout split text at '\n' and send each line through walkLine, which decodes UTF-8, applies
 * kerning and advances the pen; sharing it keeps measured widths equal to drawn ones. Other sizes
 * are reached by scaling the baked metrics by size / pixelHeight_.
 */
#include "engine/render/font.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr char32_t kFirstAscii = 0x20;  // space
constexpr char32_t kLastAscii = 0x7e;   // '~'
// 0x7e - 0x20 + 1 = 95 characters, both ends included.
constexpr std::size_t kAsciiCount = kLastAscii - kFirstAscii + 1;

// The letters of Turkish beyond ASCII: ı İ ş Ş ğ Ğ ü Ü ö Ö ç Ç.
constexpr int kTurkish[] = {0x0131, 0x0130, 0x015f, 0x015e, 0x011f, 0x011e,
                            0x00fc, 0x00dc, 0x00f6, 0x00d6, 0x00e7, 0x00c7};

// Room around each glyph so filtering a scaled-down glyph does not pick up
// its neighbours.
constexpr int kPadding = 2;
// load() doubles the side from here up to the largest, so it tries 256, 512, 1024, 2048 and 4096.
constexpr int kSmallestAtlas = 256;
constexpr int kLargestAtlas = 4096;

constexpr char32_t kReplacement = 0xfffd;

// Reads a big-endian number, the byte order of font files: bytes 01 02 give 258. There is no
// bounds check here, so the caller must make sure that `at + bytes` lies within the data.
std::uint32_t readBig(const std::vector<std::uint8_t>& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | data[at + static_cast<std::size_t>(i)];
  return value;
}

// The font parser trusts the offsets it reads, so a truncated or damaged file
// is turned away here: the table directory and every table it lists must lie
// inside the data.
bool tablesFit(const std::vector<std::uint8_t>& data, std::size_t start) {
  if (start + 12 > data.size()) return false;
  const std::size_t tables = readBig(data, start + 4, 2);
  // The directory is a 12-byte header and 16 bytes per table, so 10 tables need 172 bytes from
  // `start`. This must hold before the loop reads any entry.
  if (tables == 0 || start + 12 + 16 * tables > data.size()) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = start + 12 + 16 * i;
    // Held in 64 bits because the sum of two 32-bit fields can wrap: 0xffffffff + 2 would become 1
    // and pass the check.
    const std::uint64_t offset = readBig(data, entry + 8, 4);
    const std::uint64_t length = readBig(data, entry + 12, 4);
    if (offset + length > data.size()) return false;
  }
  return true;
}

// Reads one code point of UTF-8 at `i` and moves past it. Malformed input
// (a stray continuation byte, a cut-off, overlong or surrogate sequence)
// yields U+FFFD and skips one byte, so the rest of the text still reads.
char32_t nextCodepoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // `extra` is the number of continuation bytes the lead byte announces, and `least` the smallest
  // code point that needs that length; anything below it is an overlong form.
  int extra = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((lead & 0xe0) == 0xc0) {
    extra = 1;
    cp = lead & 0x1f;
    least = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    extra = 2;
    cp = lead & 0x0f;
    least = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    extra = 3;
    cp = lead & 0x07;
    least = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // i + extra is the index of the sequence's last byte, so a two-byte lead at index 4 of a 5-byte
  // text is cut off.
  if (i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xc0) != 0x80) {
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits. For ı, bytes c4 b1, the lead leaves 4, and 4 << 6 |
    // 0x31 is 0x131.
    cp = cp << 6 | (next & 0x3f);
  }
  // Catches what the bit patterns alone let through: c0 80 decodes to 0, below the 0x80 that a
  // two-byte form must reach.
  if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Appends two triangles that share the diagonal from top left to bottom right, six vertices
// without an index buffer. Both run through their corners in the same direction, so they have the
// same winding.
void pushQuad(UiDrawList& out, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color) {
  const UiVertex topLeft{min, uvMin, color, UiVertex::fontCoverage};
  const UiVertex topRight{{max.x, min.y}, {uvMax.x, uvMin.y}, color, UiVertex::fontCoverage};
  const UiVertex bottomRight{max, uvMax, color, UiVertex::fontCoverage};
  const UiVertex bottomLeft{{min.x, max.y}, {uvMin.x, uvMax.y}, color, UiVertex::fontCoverage};
  out.vertices.push_back(topLeft);
  out.vertices.push_back(topRight);
  out.vertices.push_back(bottomRight);
  out.vertices.push_back(topLeft);
  out.vertices.push_back(bottomRight);
  out.vertices.push_back(bottomLeft);
}

}  // namespace

std::filesystem::path Font::defaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::optional<Font> Font::load(const std::filesystem::path& ttf, float pixelHeight, std::string& error) {
  const std::string hint = ttf == defaultPath() ? " (install fonts-dejavu-core)" : "";
  std::error_code ec;
  if (!std::filesystem::exists(ttf, ec)) {
    error = "font not found: " + ttf.string() + hint;
    return std::nullopt;
  }
  // Written as !(x > 0) so that NaN is refused too; infinity needs the second test.
  if (!(pixelHeight > 0) || !std::isfinite(pixelHeight)) {
    error = "font " + ttf.string() + ": pixel height must be positive";
    return std::nullopt;
  }
  std::ifstream in(ttf, std::ios::binary);
  std::vector<std::uint8_t> data;
  if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = "cannot read font: " + ttf.string();
    return std::nullopt;
  }

  // stb_truetype keeps a pointer into `data` instead of copying it, so `info` is usable only while
  // that vector lives unchanged.
  stbtt_fontinfo info;
  // For a font collection the offset of font 0 is read from bytes 12 to 15, hence the minimum of
  // 16 bytes.
  const int start = data.size() >= 16 ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
  if (start < 0 || !tablesFit(data, static_cast<std::size_t>(start)) ||
      !stbtt_InitFont(&info, data.data(), start)) {
    error = "not a font: " + ttf.string();
    return std::nullopt;
  }

  Font font;
  font.pixelHeight_ = pixelHeight;
  const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  font.ascent_ = static_cast<float>(ascent) * scale;
  // The descent is negative below the baseline, so subtracting it adds its depth. With ascent 800,
  // descent -200, gap 90 and a height of 20 px, the scale is 0.02 and lines are 21.8 px apart.
  font.lineAdvance_ = static_cast<float>(ascent - descent + lineGap) * scale;

  // Letters the font lacks are left out and fall back to '?'.
  std::vector<int> extras;
  for (int cp : kTurkish)
    if (stbtt_FindGlyphIndex(&info, cp) != 0) extras.push_back(cp);

  // ASCII comes first and the extras after it. glyphs_ keeps this order, and glyphIndex() relies
  // on it.
  std::vector<stbtt_packedchar> packed(kAsciiCount + extras.size());
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = pixelHeight;
  ranges[0].first_unicode_codepoint_in_range = static_cast<int>(kFirstAscii);
  ranges[0].num_chars = static_cast<int>(kAsciiCount);
  ranges[0].chardata_for_range = packed.data();
  ranges[1].font_size = pixelHeight;
  ranges[1].array_of_unicode_codepoints = extras.data();
  ranges[1].num_chars = static_cast<int>(extras.size());
  ranges[1].chardata_for_range = packed.data() + kAsciiCount;

  // The smallest square atlas the glyphs fit in.
  bool fits = false;
  for (int side = kSmallestAtlas; side <= kLargestAtlas && !fits; side *= 2) {
    // Every attempt starts from a cleared bitmap of the new size, so nothing from a smaller try
    // that failed remains.
    font.atlas_.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, font.atlas_.data(), side, side, 0, kPadding, nullptr)) break;
    stbtt_PackSetOversampling(&pack, 1, 1);
    // With no extras the second range is left out, as its code point array may then be null.
    fits = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, extras.empty() ? 1 : 2) != 0;
    stbtt_PackEnd(&pack);
    font.atlasWidth_ = font.atlasHeight_ = side;
  }
  if (!fits) {
    error = "font " + ttf.string() + ": cannot bake at " + std::to_string(pixelHeight) + " px";
    return std::nullopt;
  }

  const float w = static_cast<float>(font.atlasWidth_);
  const float h = static_cast<float>(font.atlasHeight_);
  font.glyphs_.reserve(packed.size());
  std::vector<int> fontGlyphs;
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    Glyph g;
    g.codepoint = i < kAsciiCount ? kFirstAscii + static_cast<char32_t>(i)
                                  : static_cast<char32_t>(extras[i - kAsciiCount]);
    // The packer reports atlas pixels; dividing by the side turns them into 0..1 texture
    // coordinates.
    g.uvMin = {p.x0 / w, p.y0 / h};
    g.uvMax = {p.x1 / w, p.y1 / h};
    g.offsetMin = {p.xoff, p.yoff};
    g.offsetMax = {p.xoff2, p.yoff2};
    g.advance = p.xadvance;
    font.glyphs_.push_back(g);
    // The font's own glyph numbers are kept, so the kerning loop need not look up both characters
    // again for each pair.
    fontGlyphs.push_back(stbtt_FindGlyphIndex(&info, static_cast<int>(g.codepoint)));
  }
  font.questionMark_ = static_cast<std::size_t>('?' - kFirstAscii);

  const std::size_t count = font.glyphs_.size();
  // One row per left glyph, one column per right glyph. With all 12 extras that is 107 * 107 =
  // 11449 entries, which makes a lookup a single index while text is walked.
  font.kerning_.assign(count * count, 0.0f);
  for (std::size_t a = 0; a < count; ++a)
    for (std::size_t b = 0; b < count; ++b)
      font.kerning_[a * count + b] =
          static_cast<float>(stbtt_GetGlyphKernAdvance(&info, fontGlyphs[a], fontGlyphs[b])) * scale;
  return font;
}

std::size_t Font::glyphIndex(char32_t codepoint) const {
  // ASCII needs no search: 'A' (0x41) is entry 33. Other code points are searched among the few
  // extras, and what is not found, U+FFFD included, becomes '?'.
  if (codepoint >= kFirstAscii && codepoint <= kLastAscii) return codepoint - kFirstAscii;
  for (std::size_t i = kAsciiCount; i < glyphs_.size(); ++i)
    if (glyphs_[i].codepoint == codepoint) return i;
  return questionMark_;
}

const Font::Glyph& Font::glyph(char32_t codepoint) const { return glyphs_[glyphIndex(codepoint)]; }

// Calls `visit` with each glyph and its pen offset from the line start, and returns the full
// advance. The caller must split at '\n' first, as a newline in here would be skipped like other
// control characters.
template <class Visit>
float Font::walkLine(std::string_view line, float scale, Visit&& visit) const {
  float pen = 0;
  // An index past the last glyph means "no left neighbour", so the first glyph gets no kerning.
  std::size_t previous = glyphs_.size();
  for (std::size_t i = 0; i < line.size();) {
    const char32_t cp = nextCodepoint(line, i);
    if (cp < kFirstAscii) continue;  // control characters ('\r', '\t') take no room
    const std::size_t g = glyphIndex(cp);
    if (previous < glyphs_.size()) pen += kerning_[previous * glyphs_.size() + g] * scale;
    visit(glyphs_[g], pen);
    pen += glyphs_[g].advance * scale;
    previous = g;
  }
  return pen;
}

float Font::lineWidth(std::string_view line, float scale) const {
  return walkLine(line, scale, [](const Glyph&, float) {});
}

Vec2 Font::measure(std::string_view text, float size) const {
  // Also turns away NaN, which would otherwise spread into the scale and the result.
  if (!(size > 0)) return Vec2(0);
  const float scale = size / pixelHeight_;
  float widest = 0;
  int lines = 1;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    // On the last line `end` is npos and the count is huge; substr cuts it to what remains.
    widest = std::max(widest, lineWidth(text.substr(start, end - start), scale));
    if (end == std::string_view::npos) break;
    start = end + 1;
    ++lines;
  }
  // The first line counts as `size`, and each further one adds a line advance. Empty text is one
  // line high, and a trailing '\n' adds an empty line.
  return {widest, size + static_cast<float>(lines - 1) * lineAdvance(size)};
}

void Font::layout(std::string_view text, float size, Color color, std::int32_t alignment,
                  const PixelRect& box, UiDrawList& out) const {
  if (!(size > 0) || text.empty()) return;
  const float scale = size / pixelHeight_;
  // The block is centred vertically whatever the alignment. With a box at y 10 and 40 high, a
  // block of 20 and an ascent of 15, the first baseline is 10 + 10 + 15 = 35.
  const float blockHeight = measure(text, size).y;
  // Whole pixels for the baseline and each line's start keep small text crisp.
  float baseline = std::round(box.min.y + (box.size.y - blockHeight) * 0.5f + ascent(size));
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end - start);
    float pen = box.min.x;
    if (alignment == centre || alignment == right) {
      // Negative when the line is wider than the box: centred text then sticks out on both sides,
      // right-aligned text on the left. Nothing is clipped or wrapped here.
      const float slack = box.size.x - lineWidth(line, scale);
      pen += alignment == centre ? slack * 0.5f : slack;
    }
    pen = std::round(pen);
    // Only the line's start is rounded; glyphs keep their fractional advances, so rounding errors
    // do not add up along the line.
    walkLine(line, scale, [&](const Glyph& glyph, float advanced) {
      if (glyph.uvMax.x <= glyph.uvMin.x || glyph.uvMax.y <= glyph.uvMin.y) return;  // a space
      const Vec2 origin{pen + advanced, baseline};
      pushQuad(out, origin + glyph.offsetMin * scale, origin + glyph.offsetMax * scale, glyph.uvMin,
               glyph.uvMax, color);
    });
    if (end == std::string_view::npos) break;
    start = end + 1;
    baseline += lineAdvance(size);
  }
}

}  // namespace engine
