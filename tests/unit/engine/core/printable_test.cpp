/*
 * Checks the form that fits a string on one line between quotes: common controls, quotes and
 * backslashes get short escapes, other control bytes become \x with two hex digits, and UTF-8 text
 * is kept.
 */
#include "engine/core/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Printable, EscapesWhatCouldBreakALineOrItsQuotes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // The text with a zero byte is given its length, 7, as it would otherwise end at that byte.
  const Case cases[] = {
      {"plain text", "plain text"},
      {"two\nlines\r", "two\\nlines\\r"},
      {"tab\there", "tab\\there"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      {"kar \xc5\x9f\xc4\xb1", "kar \xc5\x9f\xc4\xb1"},  // UTF-8 text stays as it is
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}

TEST(Printable, LongTextIsCutAtTheLimit) {
  EXPECT_EQ(printable(std::string(500, 'a'), 10), "aaaaaaaaaa\u2026");
  EXPECT_EQ(printable("abcdefghij", 10), "abcdefghij");
  // The limit counts characters of the input, so two line breaks give four characters of output.
  EXPECT_EQ(printable("\n\n\n", 2), "\\n\\n\u2026");
  EXPECT_EQ(printable("\xc5\x9f\xc5\x9f\xc5\x9f", 2), "\xc5\x9f\xc5\x9f\u2026");  // whole characters
}

}  // namespace
}  // namespace engine
