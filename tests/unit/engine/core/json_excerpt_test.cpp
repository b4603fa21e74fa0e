/*
 * Checks how a JSON value becomes a short text: its compact form in full up to 80 characters,
 * otherwise the first 80 and an ellipsis. The limit counts characters, not bytes, and holds for
 * huge arrays, long strings and keys, and very deep nesting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json_excerpt.h"

namespace {

using engine::cutText;
using engine::excerptLength;
using engine::jsonExcerpt;
using nlohmann::json;

std::string repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(JsonExcerptTest, AShortValueIsItsCompactText) {
  EXPECT_EQ(jsonExcerpt(json::parse(R"({"a": [1, "two", null], "b": {"c": true}})")),
            R"({"a":[1,"two",null],"b":{"c":true}})");
  EXPECT_EQ(jsonExcerpt(json("forty")), "\"forty\"");
  EXPECT_EQ(jsonExcerpt(json::array()), "[]");
  // The quotes count towards the limit, so excerptLength - 2 letters give the longest string that
  // is still shown whole.
  const std::string exactly = "\"" + std::string(excerptLength - 2, 'x') + "\"";
  EXPECT_EQ(jsonExcerpt(json(exactly.substr(1, excerptLength - 2))), exactly);
}

TEST(JsonExcerptTest, ALongValueIsCutAfterEightyCharacters) {
  json many = json::array();
  for (int i = 0; i < 100'000; ++i) many.push_back(i);
  EXPECT_EQ(jsonExcerpt(many), jsonExcerpt(many).substr(0, 80) + "…");
  EXPECT_EQ(jsonExcerpt(many).substr(0, 10), "[0,1,2,3,4");
  // The opening quote takes one of the 80 places, which leaves 79 letters. In the keyed object the
  // brace and quote take two and leave 78. Nothing is closed after a cut.
  EXPECT_EQ(jsonExcerpt(json(std::string(1'000'000, 'a'))), "\"" + std::string(79, 'a') + "…");
  json keyed = json::object();
  keyed[std::string(1'000, 'k')] = 1;
  EXPECT_EQ(jsonExcerpt(keyed), "{\"" + std::string(78, 'k') + "…");
}

TEST(JsonExcerptTest, ADeeplyNestedValueIsWalkedOnlyAsFarAsShown) {
  // Parsing is not recursive; showing the whole value would be, and would
  // overflow the stack long before this depth.
  const json deep = json::parse(repeat("[", 100'000) + repeat("]", 100'000));
  EXPECT_EQ(jsonExcerpt(deep), repeat("[", 80) + "…");
}

TEST(JsonExcerptTest, CutsWholeCharactersAndSurvivesBrokenText) {
  // This letter takes two bytes in UTF-8, so a limit of 80 bytes would keep only 40 of them.
  EXPECT_EQ(cutText(repeat("ı", 100)), repeat("ı", 80) + "…");
  EXPECT_EQ(cutText(repeat("ı", 80)), repeat("ı", 80));
  EXPECT_EQ(cutText("abcdef", 3), "abc…");
  // A string made in code may hold bytes that are not UTF-8.
  EXPECT_EQ(jsonExcerpt(json(std::string("a\xff"
                                         "b"))),
            "\"a\xEF\xBF\xBD"
            "b\"");
}

}  // namespace
