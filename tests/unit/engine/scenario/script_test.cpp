/*
 * Checks how parseScript turns script text into numbered lines of words. Quotes group words and
 * allow escapes, comments and blank lines yield nothing, and malformed quoting throws
 * BrokenCommand.
 */
#include "engine/scenario/script.h"

#include <gtest/gtest.h>

namespace engine::scenario {
namespace {

using Words = std::vector<std::string>;

TEST(ScriptParsing, SplitsWordsQuotesAndComments) {
  // A # starts a comment only where a word could begin, so "@Type#1" stays whole. Empty quotes
  // still give a word, an empty one.
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"start", {"start"}},
      {"  frames   12  ", {"frames", "12"}},
      {"expect text /Canvas/Title \"Heavy Haul\"", {"expect", "text", "/Canvas/Title", "Heavy Haul"}},
      {"expect log \"say \\\"hi\\\"\\\\ now\\n\"", {"expect", "log", "say \"hi\"\\ now\n"}},
      {"call @Type#1 Type.Op # a comment", {"call", "@Type#1", "Type.Op"}},
      {"expect text /A \"\"", {"expect", "text", "/A", ""}},
      {"pref int 2alındı 1", {"pref", "int", "2alındı", "1"}},
  };
  for (const auto& c : cases) {
    const auto lines = parseScript(c.line);
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0].words, c.words) << c.line;
  }
}

TEST(ScriptParsing, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
  const auto lines = parseScript("# heading\n\nstart\r\n   # indented comment\nquit\n");
  ASSERT_EQ(lines.size(), 2u);
  // Numbers count from 1 and include the skipped lines, so reports match the script as written.
  // The carriage return after "start" does not become part of the word.
  EXPECT_EQ(lines[0].number, 3);
  EXPECT_EQ(lines[1].number, 5);
  EXPECT_EQ(lines[0].words, Words{"start"});
}

TEST(ScriptParsing, MalformedQuotesAreBrokenLines) {
  // In turn: a quote left open, an unknown escape, text right after a closing quote, and a quote
  // inside a word.
  for (const char* bad :
       {"expect text /A \"open", "expect text /A \"bad \\q escape\"", "say \"a\"b", "wo\"rd"})
    EXPECT_THROW(parseScript(std::string("start\n") + bad), BrokenCommand) << bad;
}

}  // namespace
}  // namespace engine::scenario
