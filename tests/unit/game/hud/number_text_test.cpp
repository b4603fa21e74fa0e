// Numbers shown with no decimal places round halves away from zero; prices
// are charged as their whole part.

#include "game/hud/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/text.h"

namespace game {
namespace {

// A float becomes a number in two ways here: nearestWhole rounds it for showing, wholePart takes
// the floor for charging. The same 187.5 is therefore shown as 188 and charged as 187. Both give 0
// for NaN and stop at a limit for values too large for their integer type. The last test checks
// the shown form inside a sentence.
TEST(NumberText, ShownNumbersRoundHalvesAwayFromZero) {
  struct Case {
    float value;
    std::int64_t shown;
  };
  // 186.5 tells this rounding from rounding halves to even, which would give 186; -2.5 tells it
  // from rounding halves up, which would give -2.
  for (const Case& c : std::vector<Case>{{187.5f, 188},
                                         {186.5f, 187},
                                         {0.49f, 0},
                                         {-2.5f, -3},
                                         {200, 200},
                                         {NAN, 0},
                                         {1e30f, 9200000000000000000}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(nearestWhole(c.value), c.shown);
  }
}

TEST(NumberText, ChargesTakeTheWholePart) {
  struct Case {
    float value;
    std::int32_t charged;
  };
  // -0.5 gives -1, so the whole part is the floor and not a cast, which would give 0.
  for (const Case& c : std::vector<Case>{{187.5f, 187},
                                         {199.99f, 199},
                                         {0, 0},
                                         {-0.5f, -1},
                                         {NAN, 0},
                                         {1e20f, INT_MAX},
                                         {-1e20f, INT_MIN}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(wholePart(c.value), c.charged);
  }
}

TEST(NumberText, TheTextIsTheWordsAroundTheRoundedNumber) {
  engine::Text text;
  showWholeNumber(text, "Do you want to buy fuel your vehicle for ", 187.5f, " $ ?");
  EXPECT_EQ(text.text(), "Do you want to buy fuel your vehicle for 188 $ ?");
  showWholeNumber(text, "", 12.5f, " lt");
  EXPECT_EQ(text.text(), "13 lt");
  // Words too long for the buffer are cut, never overrun.
  showWholeNumber(text, std::string(300, 'a'), 1, std::string(300, 'b'));
  // The leading words are cut at 200 characters so that the number still fits after them; at most
  // 55 of the trailing 300 then remain.
  EXPECT_EQ(text.text().substr(0, 200), std::string(200, 'a'));
  EXPECT_EQ(text.text()[200], '1');
  EXPECT_LE(text.text().size(), 256u);
}

}  // namespace
}  // namespace game
