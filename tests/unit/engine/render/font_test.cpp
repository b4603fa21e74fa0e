/*
 * Loads the shipped font, lays text out into UI vertex lists and checks the result through the
 * geometry and texture coordinates of the quads. The loading tests pass good, missing and damaged
 * files to Font::load and read the error text. The remaining tests share one loaded font, which
 * the suite creates before its first test and frees after its last. They draw through lay(), then
 * pick out single letters with quadBox and quadUvMin, which rely on six vertices per quad, in text
 * order.
 */
#include "engine/render/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Pixel height the shared font is baked at. Most tests lay text out at other sizes, such as 32, 40
// or 48, so they also cover scaling from this one atlas.
constexpr float kBake = 64;

// The screen box of one glyph quad (six vertices starting at `first`).
struct Box {
  // The bounds start inside out, so the first vertex replaces both. The upper bound needs
  // lowest(), because min() for a float is the smallest positive value and would hide negative
  // positions.
  Vec2 min{std::numeric_limits<float>::max()};
  Vec2 max{std::numeric_limits<float>::lowest()};
};

// The index is not checked: quad 1 reads vertices 6 to 11 whatever the list holds. Callers that
// index past the first quad therefore assert the quad count beforehand.
Box quadBox(const UiDrawList& list, std::size_t quad) {
  Box box;
  for (std::size_t i = quad * 6; i < quad * 6 + 6; ++i) {
    box.min = glm::min(box.min, list.vertices[i].position);
    box.max = glm::max(box.max, list.vertices[i].position);
  }
  return box;
}

// The smallest texture coordinate of a quad serves as the glyph's identity: comparing it with
// Glyph::uvMin tells which letter was drawn without looking at pixels.
Vec2 quadUvMin(const UiDrawList& list, std::size_t quad) {
  Vec2 uv{std::numeric_limits<float>::max()};
  for (std::size_t i = quad * 6; i < quad * 6 + 6; ++i) uv = glm::min(uv, list.vertices[i].uv);
  return uv;
}

std::size_t quads(const UiDrawList& list) { return list.vertices.size() / 6; }

class FontTest : public ::testing::Test {
 protected:
  // Runs once for the suite, so the atlas is baked a single time. A failed load leaves an empty
  // optional and keeps its message for SetUp to report.
  static void SetUpTestSuite() {
    std::string error;
    font = new std::optional<Font>(Font::load(Font::defaultPath(), kBake, error));
    loadError = error;
  }
  static void TearDownTestSuite() {
    delete font;
    font = nullptr;
  }
  // A fatal failure here makes GoogleTest skip the test body, which is what lets f() dereference
  // the optional without a check.
  void SetUp() override { ASSERT_TRUE(font->has_value()) << loadError; }

  const Font& f() const { return **font; }

  // Each call fills a new list, so quad 0 is the first glyph of this text. The colour is fixed,
  // and the quad test expects that same value on each vertex.
  UiDrawList lay(std::string_view text, float size, std::int32_t alignment = Font::left,
                 PixelRect box = {{100, 200}, {600, 100}}) const {
    UiDrawList list;
    f().layout(text, size, Color{1, 0.5f, 0.25f, 1}, alignment, box, list);
    return list;
  }

  inline static std::optional<Font>* font = nullptr;
  inline static std::string loadError;
};

// The stream is a temporary, so the file is flushed and closed at the end of that statement,
// before the caller hands the path to Font::load.
std::filesystem::path scratchFile(const std::string& name, const std::vector<char>& bytes) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / ("font_test_" + name);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(FontLoad, MissingOrDamagedFilesAreRefusedNamingThePath) {
  std::ifstream real(Font::defaultPath(), std::ios::binary);
  const std::vector<char> dejavu{std::istreambuf_iterator<char>(real), std::istreambuf_iterator<char>()};
  // Also catches a font file that could not be opened, which would read as zero bytes. The
  // truncated case needs at least 4096 bytes to copy, and this leaves as much again to cut off.
  ASSERT_GT(dejavu.size(), 8192u);

  struct Case {
    std::string name;
    std::filesystem::path path;
    std::string expected;
  };
  const std::filesystem::path missing = std::filesystem::path(::testing::TempDir()) / "no_such_font.ttf";
  const Case cases[] = {
      {"missing", missing, "font not found: " + missing.string()},
      {"text", scratchFile("text.ttf", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l',
                                        'd', '!', '!', '!', '!', '!', '!', '!', '!', '!'}),
       "not a font: "},
      {"empty", scratchFile("empty.ttf", {}), "not a font: "},
      // The header and table directory are intact; the tables they point to are cut off.
      {"truncated", scratchFile("truncated.ttf", {dejavu.begin(), dejavu.begin() + 4096}), "not a font: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Font::load(c.path, kBake, error).has_value());
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    // Only the font the game ships with comes with an install hint.
    EXPECT_EQ(error.find("install"), std::string::npos) << error;
  }
}

TEST(FontLoad, RefusesANonPositivePixelHeight) {
  std::string error;
  EXPECT_FALSE(Font::load(Font::defaultPath(), 0, error).has_value());
  EXPECT_NE(error.find("pixel height"), std::string::npos) << error;
}

TEST_F(FontTest, BakesCoverageForEveryGlyphIntoTheAtlas) {
  EXPECT_EQ(f().pixelHeight(), kBake);
  ASSERT_GT(f().atlasWidth(), 0);
  ASSERT_EQ(f().atlas().size(), static_cast<std::size_t>(f().atlasWidth()) * f().atlasHeight());
  // Each glyph's box in the atlas holds ink.
  for (char32_t cp : {U'H', U'g', U'?', U'ş', U'İ'}) {
    // Texture coordinates are fractions of the atlas, so multiplying by its size gives pixels:
    // 0.25 of a 512-wide atlas is column 128.
    const Font::Glyph& g = f().glyph(cp);
    const int x0 = static_cast<int>(g.uvMin.x * f().atlasWidth()),
              x1 = static_cast<int>(g.uvMax.x * f().atlasWidth());
    const int y0 = static_cast<int>(g.uvMin.y * f().atlasHeight()),
              y1 = static_cast<int>(g.uvMax.y * f().atlasHeight());
    // Counts the pixels above 128, each comparison adding 0 or 1. The atlas is indexed row by row,
    // one element per pixel.
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        ink += f().atlas()[static_cast<std::size_t>(y * f().atlasWidth() + x)] > 128;
    EXPECT_GT(ink, 20) << static_cast<std::uint32_t>(cp);
  }
}

TEST_F(FontTest, GlyphQuadsLieInsideTheBoxAndRunLeftToRight) {
  const PixelRect box{{100, 200}, {600, 100}};
  const UiDrawList list = lay("Hi", 48, Font::left, box);
  ASSERT_EQ(quads(list), 2u);
  for (const UiVertex& v : list.vertices) {
    EXPECT_EQ(v.textured, 1);
    EXPECT_EQ(v.color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_GE(v.position.x, box.min.x);
    EXPECT_LE(v.position.x, box.min.x + box.size.x);
    EXPECT_GE(v.position.y, box.min.y);
    EXPECT_LE(v.position.y, box.min.y + box.size.y);
  }
  const Box h = quadBox(list, 0), i = quadBox(list, 1);
  EXPECT_LE(h.min.x, box.min.x + 8);  // starts at the left edge (less the side bearing)
  EXPECT_GT(i.min.x, h.max.x - 1);
  // Cap height at 48 px is well over half the size.
  EXPECT_GT(h.max.y - h.min.y, 30);
  // Both letters stand on one baseline.
  EXPECT_NEAR(h.max.y, i.max.y, 0.5f);
  // Each quad samples its own glyph.
  EXPECT_EQ(quadUvMin(list, 0), f().glyph(U'H').uvMin);
  EXPECT_EQ(quadUvMin(list, 1), f().glyph(U'i').uvMin);
}

TEST_F(FontTest, AlignmentShiftsEachLineWithinTheBox) {
  const PixelRect box{{100, 200}, {600, 100}};
  // The free space in the 600-wide box decides the shift. A text 100 wide would move 250 when
  // centred and 500 when right-aligned. Measuring from the left-aligned position cancels the first
  // letter's side bearing.
  const float width = f().measure("Hello", 40).x;
  const float leftX = quadBox(lay("Hello", 40, Font::left, box), 0).min.x;
  struct Case {
    std::int32_t alignment;
    float shift;
  };
  for (const Case c : {Case{Font::centre, (600 - width) / 2}, Case{Font::right, 600 - width}}) {
    SCOPED_TRACE(c.alignment);
    EXPECT_NEAR(quadBox(lay("Hello", 40, c.alignment, box), 0).min.x - leftX, c.shift, 1.0f);
  }
  // Lines align one by one: the short line moves further than the long one.
  const UiDrawList two = lay("i\nwwww", 40, Font::right, box);
  // The line break makes no quad: quad 0 is the "i" and quads 1 to 4 are the "w"s.
  ASSERT_EQ(quads(two), 5u);
  EXPECT_NEAR(quadBox(two, 0).max.x, box.min.x + box.size.x, 6);
  EXPECT_NEAR(quadBox(two, 4).max.x, box.min.x + box.size.x, 6);
  EXPECT_GT(quadBox(two, 1).min.y, quadBox(two, 0).max.y - 1);  // the second line is below
}

TEST_F(FontTest, TextIsCentredVerticallyAndMayOverflow) {
  const UiDrawList low = lay("H", 40, Font::left, {{0, 100}, {600, 100}});
  const UiDrawList tall = lay("H", 40, Font::left, {{0, 100}, {600, 300}});
  // Both boxes start at y 100, with middles at 150 and 250, so the letter moves down by 100.
  EXPECT_NEAR(quadBox(tall, 0).min.y - quadBox(low, 0).min.y, 100, 1);
  // Taller than its box: laid out anyway, spilling over both edges.
  const UiDrawList big = lay("H\nH\nH", 40, Font::left, {{0, 100}, {600, 40}});
  ASSERT_EQ(quads(big), 3u);
  EXPECT_LT(quadBox(big, 0).min.y, 100);
  EXPECT_GT(quadBox(big, 2).max.y, 140);
  // Neighbouring lines hold the same letter, so the distance between their tops is exactly one
  // line advance.
  EXPECT_NEAR(quadBox(big, 1).min.y - quadBox(big, 0).min.y, f().lineAdvance(40), 1);
}

TEST_F(FontTest, MeasureGrowsWithTextAndSize) {
  const Vec2 hi = f().measure("Hi", 32);
  EXPECT_GT(f().measure("Hill", 32).x, hi.x);
  EXPECT_EQ(hi.y, 32);
  // 64 is twice 32, so the width must double: advances scale linearly with size.
  EXPECT_NEAR(f().measure("Hi", 64).x, 2 * hi.x, 0.01f);
  // Empty text has no width but still takes the height of one line.
  EXPECT_EQ(f().measure("", 32), Vec2(0, 32));
  // Several lines: as wide as the widest, one line advance higher per line.
  const Vec2 lines = f().measure("Hi\nHill\nH", 32);
  EXPECT_FLOAT_EQ(lines.x, f().measure("Hill", 32).x);
  // Three lines have two gaps. With an advance of 38, the height would be 32 + 76 = 108.
  EXPECT_FLOAT_EQ(lines.y, 32 + 2 * f().lineAdvance(32));
  EXPECT_GE(f().lineAdvance(32), 32);  // lines do not overlap
  // Pairs the font kerns sit closer than their letters apart.
  EXPECT_LT(f().measure("AV", 32).x, f().measure("A", 32).x + f().measure("V", 32).x - 1);
  // Control characters take no room.
  EXPECT_FLOAT_EQ(f().measure("A\r\tB", 32).x, f().measure("AB", 32).x);
}

TEST_F(FontTest, UnknownAndMalformedCharactersDrawAsQuestionMarks) {
  const Vec2 mark = f().glyph(U'?').uvMin;
  // A valid character without a glyph of its own falls back just as malformed bytes do.
  EXPECT_EQ(f().glyph(U'€').uvMin, mark);
  EXPECT_EQ(f().glyph(0x4e2d).uvMin, mark);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"euro sign", "€"},
      {"stray continuation byte", "\x80"},
      {"cut-off sequence", "\xc5"},
      {"overlong slash", "\xc0\xaf"},
      {"surrogate", "\xed\xa0\x80"},
      {"invalid lead byte", "\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "A" directly follows the bad bytes, so a decoder that swallowed it as part of the
    // cut-off sequence would fail the last check.
    const UiDrawList list = lay(c.text + "A", 40);
    // Only a minimum, since one malformed sequence may give several question marks. The checks
    // look at the first and last quads for that reason.
    ASSERT_GE(quads(list), 2u);
    EXPECT_EQ(quadUvMin(list, 0), mark);
    // Whatever was skipped, the next character still reads.
    EXPECT_EQ(quadUvMin(list, quads(list) - 1), f().glyph(U'A').uvMin);
  }
}

TEST_F(FontTest, TurkishLettersHaveGlyphsOfTheirOwn) {
  const std::u32string letters = U"ıİşŞğĞüÜöÖçÇ";
  const UiDrawList list = lay("ıİşŞğĞüÜöÖçÇ", 40);
  // Each of the twelve letters takes two bytes in UTF-8, so a layout working byte by byte would
  // give 24 quads instead of 12.
  ASSERT_EQ(quads(list), letters.size());
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const Font::Glyph& g = f().glyph(letters[i]);
    // The stored code point shows that the lookup found this letter and not the fallback glyph.
    EXPECT_EQ(g.codepoint, letters[i]);
    EXPECT_NE(g.uvMin, f().glyph(U'?').uvMin);
    EXPECT_EQ(quadUvMin(list, i), g.uvMin);
  }
  // Not the plain letters they are built on.
  EXPECT_NE(f().glyph(U'ş').uvMin, f().glyph(U's').uvMin);
  EXPECT_NE(f().glyph(U'ı').uvMin, f().glyph(U'i').uvMin);
}

}  // namespace
}  // namespace engine
