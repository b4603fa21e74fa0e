/*
 * Checks which addresses count as web addresses and how the headless platform treats them. It
 * reports success for an accepted address and remembers it while opening nothing, and it refuses
 * others with a log line.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithoutSpacesPass) {
  const struct {
    const char* address;
    bool accepted;
  } cases[] = {
      {"https://example.org/privacy", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG/A", true},
      {"https://example.org/a?b=c&d=e", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"--help", false},
      {"-https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--x", false},
      {"https://example.org/\x7f", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isWebAddress(c.address), c.accepted) << c.address;
}

TEST(HeadlessPlatform, LogsAndRemembersWithoutOpening) {
  Log log;
  // Quietens the console only; the info line counted below is still kept in the log.
  log.setConsoleLevel(LogLevel::error);
  HeadlessPlatform platform(log);
  EXPECT_TRUE(platform.openWebAddress("https://example.org/x"));
  EXPECT_FALSE(platform.openWebAddress("ftp://example.org/x"));
  ASSERT_EQ(platform.openedAddresses().size(), 1u);
  EXPECT_EQ(log.countContaining("headless: not opened"), 1u);
  EXPECT_EQ(log.countContaining("refused to open \"ftp://example.org/x\""), 1u);
}

// A refused address is outside text: its newline must not start a line of
// its own that could pass for one the game wrote.
TEST(HeadlessPlatform, ARefusedAddressIsLoggedEscapedOnOneLine) {
  Log log;
  log.setConsoleLevel(LogLevel::error);
  HeadlessPlatform platform(log);
  EXPECT_FALSE(platform.openWebAddress("https://example.org/\n[info] store saved \"x\""));
  // One entry, with the newline and the quotes written as escapes.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines().back().text,
            "refused to open \"https://example.org/\\n[info] store saved \\\"x\\\"\": only http and "
            "https addresses are opened");
}

}  // namespace
}  // namespace engine
