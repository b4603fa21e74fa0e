/*
 * Checks that adding a 64-bit amount to a 32-bit balance stops at the ends of the 32-bit range
 * instead of wrapping round.
 */
#include "game/economy/balance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace game {
namespace {

constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();

TEST(BalanceTest, SumsStopAtTheEndsOfTheStoredRange) {
  struct Case {
    std::int32_t balance;
    std::int64_t amount;
    std::int32_t after;
  };
  // The cases sit on both sides of each limit: adding 100 to most - 100 lands exactly on it, and
  // 101 is held there. Amounts are widened to 64 bits before the arithmetic, since most * 3 would
  // overflow in 32.
  const Case cases[] = {{25000, 1500, 26500},
                        {25000, -500, 24500},
                        {most - 100, 100, most},
                        {most - 100, 101, most},
                        {most, most, most},
                        {least + 5, -5, least},
                        {least + 5, -6, least},
                        {most, -std::int64_t{most} * 3, least},
                        {0, std::int64_t{most} + 1, most}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << " + " << c.amount);
    EXPECT_EQ(balanceAfter(c.balance, c.amount), c.after);
  }
}

}  // namespace
}  // namespace game
