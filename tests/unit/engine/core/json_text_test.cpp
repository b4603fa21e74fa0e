/*
 * Checks the parsing of JSON texts: comments are accepted, nesting is accepted up to maxJsonDepth,
 * and other texts are refused with an exception. The exception carries a JSON pointer to the place
 * and the start of what was expected there, and excess depth has a type of its own. Refused texts
 * are rows of one table run through a single parameterised test, with helpers that build nesting
 * of an exact depth to hit the bound from both sides.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/json_text.h"

namespace {

using engine::DecodeError;
using engine::JsonTooDeep;
using engine::maxJsonDepth;
using engine::parseJsonText;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}
std::string nestedArrays(std::size_t depth) { return repeat("[", depth) + repeat("]", depth); }
// A depth of 2 gives {"k":{"k":1}}. The number in the middle opens no level, so the depth is
// exactly the count of objects.
std::string nestedObjects(std::size_t depth) { return repeat(R"({"k":)", depth) + "1" + repeat("}", depth); }

TEST(JsonTextTest, ReadsNestingUpToTheBoundAndCommentsWithBrackets) {
  EXPECT_TRUE(parseJsonText(nestedArrays(maxJsonDepth)).is_array());
  EXPECT_TRUE(parseJsonText(nestedObjects(maxJsonDepth)).is_object());
  // Brackets inside strings and comments open nothing.
  const std::string quoted = "\"" + repeat("[{", 200) + "\"";
  // The string holds 200 pairs, 400 brackets in all, and the comment 200 more. Either would pass
  // the depth bound if it were counted.
  EXPECT_EQ(parseJsonText("[" + quoted + "] // " + repeat("[", 200)),
            nlohmann::json::array({quoted.substr(1, 400)}));
  EXPECT_EQ(parseJsonText("/* [[[ */ {\"a\": [1, 2]}"), nlohmann::json::parse(R"({"a": [1, 2]})"));
}

// A text the parser refuses: the pointer to where it stopped and what it said.
struct RefusedCase {
  std::string name;
  std::string text;
  // An empty pointer means the whole document. Inside a key "~" is written ~0 and "/" is written
  // ~1, so the key "b~/" appears as b~0~1.
  std::string pointer;
  std::string expected;  // the start of what was expected
  bool tooDeep = false;
};
// GoogleTest prints a parameter through this function. The name is enough, as some texts run to
// 200,000 characters.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedJsonTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedJsonTest, NamesThePointerAndWhatWasExpected) {
  const RefusedCase& c = GetParam();
  // Handlers are tried in order, so the one for JsonTooDeep comes first and the flag of the row
  // tells which of the two must be reached.
  try {
    parseJsonText(c.text);
    FAIL() << "parsed";
  } catch (const JsonTooDeep& e) {
    EXPECT_TRUE(c.tooDeep);
    EXPECT_EQ(e.pointer, c.pointer);
    EXPECT_THAT(e.expected, StartsWith(c.expected));
  } catch (const DecodeError& e) {
    EXPECT_FALSE(c.tooDeep) << e.expected;
    EXPECT_EQ(e.pointer, c.pointer);
    EXPECT_THAT(e.expected, StartsWith(c.expected));
  }
}

// The number is written out here while the depths in the table come from maxJsonDepth, so the two
// must agree.
const std::string kTooDeep = "arrays and objects nested at most 128 deep";

// The pointer of a too deep text names the first array or object beyond the bound, with one part
// for each level around it. In DeepAfterSiblings the object and the array "b" use two levels, so
// "/b/2" is followed by maxJsonDepth - 2 zeros. The unclosed arrays are reported as too deep and
// not as a syntax error, since the bound is met before the text ends.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedJsonTest,
    ::testing::Values(
        RefusedCase{"OverflowAtTheTop", "1e400", "", "a number a double can hold, found 1e400"},
        RefusedCase{"OverflowInAnArray", "[1, [2, 3], -1e400]", "/2",
                    "a number a double can hold, found -1e400"},
        RefusedCase{"OverflowInAnObject", R"({"a": [1, {"b~/": 1E+999}]})", "/a/1/b~0~1",
                    "a number a double can hold, found 1E+999"},
        RefusedCase{"OverflowAfterAComment", "{\"a\": /* big */ 2e308}", "/a", "a number a double can hold"},
        RefusedCase{"SyntaxError", "{\n  \"a\": ]\n}", "",
                    "valid JSON (error at line 2, column 8: syntax error"},
        RefusedCase{"ArraysOneTooDeep", nestedArrays(maxJsonDepth + 1), repeat("/0", maxJsonDepth), kTooDeep,
                    true},
        RefusedCase{"ObjectsOneTooDeep", nestedObjects(maxJsonDepth + 1), repeat("/k", maxJsonDepth),
                    kTooDeep, true},
        RefusedCase{"HundredThousandDeep", nestedArrays(100'000), repeat("/0", maxJsonDepth), kTooDeep, true},
        RefusedCase{"DeepAfterSiblings", R"({"a": 1, "b": [true, "x", )" + nestedArrays(100'000) + "]}",
                    "/b/2" + repeat("/0", maxJsonDepth - 2), kTooDeep, true},
        RefusedCase{"UnclosedDeepArrays", repeat("[", 100'000), repeat("/0", maxJsonDepth), kTooDeep, true}),
    [](const auto& info) { return info.param.name; });

TEST(JsonTextTest, ALongSyntaxErrorIsCut) {
  // The parser quotes what it last read: here an unclosed string of a megabyte.
  try {
    parseJsonText("[\"" + std::string(1'000'000, 'a'));
    FAIL() << "parsed";
  } catch (const DecodeError& e) {
    EXPECT_THAT(e.expected, HasSubstr("missing closing quote"));
    // The reason must survive the cut while the megabyte that was read does not.
    EXPECT_LT(e.expected.size(), 300u);
  }
}

}  // namespace
