/*
 * Checks easedProgress, which turns a tween's elapsed share t into the share of the way its value
 * has gone. Points inside the range are compared with fixed numbers to a small tolerance, while
 * the two ends and inputs outside [0, 1] are compared exactly. A final sweep looks at the shape of
 * the curves between those points. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "kits/tween/easing.h"

namespace tweentest {
namespace {

using kits::easedProgress;
using kits::Easing;

struct EasingCase {
  const char* name;
  Easing easing;
  float t;
  float expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in EasingCase's namespace.
// Failures then print the case's name instead of its raw bytes.
void PrintTo(const EasingCase& c, std::ostream* os) { *os << c.name; }

class EasingPointTest : public ::testing::TestWithParam<EasingCase> {};

TEST_P(EasingPointTest, GivesItsShareAtKeyPoints) {
  const EasingCase& c = GetParam();
  EXPECT_NEAR(easedProgress(c.easing, c.t), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Points, EasingPointTest,
    ::testing::Values(EasingCase{"linear quarter", Easing::Linear, 0.25f, 0.25f},
                      EasingCase{"linear half", Easing::Linear, 0.5f, 0.5f},
                      EasingCase{"quad quarter", Easing::QuadInOut, 0.25f, 0.125f},
                      EasingCase{"quad half", Easing::QuadInOut, 0.5f, 0.5f},
                      EasingCase{"quad three quarters", Easing::QuadInOut, 0.75f, 0.875f},
                      EasingCase{"cubic quarter", Easing::CubicInOut, 0.25f, 0.0625f},
                      EasingCase{"cubic half", Easing::CubicInOut, 0.5f, 0.5f},
                      EasingCase{"cubic three quarters", Easing::CubicInOut, 0.75f, 0.9375f},
                      EasingCase{"back quarter", Easing::BackOut, 0.25f, 0.817410f},
                      EasingCase{"back half", Easing::BackOut, 0.5f, 1.087698f},
                      EasingCase{"back three quarters", Easing::BackOut, 0.75f, 1.064137f}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them
      // unique within the suite, so "quad half" becomes quad_half.
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

class EasingEndsTest : public ::testing::TestWithParam<Easing> {};

TEST_P(EasingEndsTest, EndsAreExactAndOutsideIsClamped) {
  const Easing easing = GetParam();
  EXPECT_EQ(easedProgress(easing, 0.0f), 0.0f);
  EXPECT_EQ(easedProgress(easing, 1.0f), 1.0f);
  EXPECT_EQ(easedProgress(easing, -0.5f), 0.0f);
  EXPECT_EQ(easedProgress(easing, 3.0f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Every, EasingEndsTest,
                         ::testing::Values(Easing::Linear, Easing::QuadInOut, Easing::CubicInOut,
                                           Easing::BackOut));

TEST(EasingTest, InOutCurvesRiseAndBackOutPeaksAboutATenthPastTheEnd) {
  float peak = 0;
  // One last value per rising curve. Starting from 0 also makes the first sample fail if a curve
  // dips below its start.
  float previous[3] = {0, 0, 0};
  for (int i = 1; i <= 1000; ++i) {
    // Dividing the counter avoids piling up rounding errors, and the last sample, 1000 / 1000, is
    // exactly 1.
    const float t = static_cast<float>(i) / 1000;
    const Easing rising[3] = {Easing::Linear, Easing::QuadInOut, Easing::CubicInOut};
    for (int e = 0; e < 3; ++e) {
      const float value = easedProgress(rising[e], t);
      EXPECT_GE(value, previous[e]) << "at " << t;
      EXPECT_LE(value, 1.0f);
      previous[e] = value;
    }
    peak = std::max(peak, easedProgress(Easing::BackOut, t));
  }
  EXPECT_NEAR(peak, 1.1f, 0.005f);
}

}  // namespace
}  // namespace tweentest
