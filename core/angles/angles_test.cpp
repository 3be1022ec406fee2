/*
 * Fixes the numeric contract of the angle functions: which values count as undefined, which end of
 * each range is closed, how format codes round and how an angle splits into parts. The normalising
 * functions and RoundAngle must hand an undefined angle back unchanged, whereas the plain wraps
 * are tested with ordinary angles only. Huge inputs are included because repeated subtraction of a
 * turn would never finish on them.
 */
#include "core/angles/angles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavex {
namespace {

constexpr double kDeg = M_PI / 180;

TEST(Angles, UndefinedAngles) {
  EXPECT_TRUE(IsAngleUndefined(NAN));
  EXPECT_TRUE(IsAngleUndefined(1.7e308));
  // This is off by 1.7e295, so the match has to be relative to the magnitude; an absolute
  // tolerance would reject it.
  EXPECT_TRUE(IsAngleUndefined(1.7e308 * (1 - 1e-13)));
  EXPECT_FALSE(IsAngleUndefined(1e308));
  // The negated value is an ordinary number, which is why it can serve as a huge angle further
  // down.
  EXPECT_FALSE(IsAngleUndefined(-1.7e308));
  EXPECT_FALSE(IsAngleUndefined(0));
}

TEST(Angles, NormalisationRanges) {
  // The signed range is closed at +π, so −π must come out as π. For −725° the remainder is −5, and
  // one added turn gives 355.
  const struct { double (*normalize)(double); double a, expected; } cases[] = {
      {NormalizeRadians, 0, 0},
      {NormalizeRadians, 2 * M_PI, 0},
      {NormalizeRadians, -M_PI / 2, 3 * M_PI / 2},
      {NormalizeRadians, 7 * M_PI / 2, 3 * M_PI / 2},
      {NormalizeRadians, -1e-20, 0},  // must not round up to 2π itself
      {NormalizeSignedRadians, M_PI, M_PI},
      {NormalizeSignedRadians, -M_PI, M_PI},
      {NormalizeSignedRadians, 3 * M_PI / 2, -M_PI / 2},
      {NormalizeSignedRadians, -3 * M_PI / 2, M_PI / 2},
      {NormalizeSignedRadians, 4 * M_PI + 0.25, 0.25},
      {NormalizeDegrees, 360, 0},
      {NormalizeDegrees, -30, 330},
      {NormalizeDegrees, 725, 5},
      {NormalizeDegrees, -725, 355},
      {NormalizeDegrees, 359.5, 359.5},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.normalize(c.a), c.expected, 1e-12) << c.a;
  }
  // Undefined angles pass through every normalisation unchanged.
  for (auto normalize : {NormalizeRadians, NormalizeSignedRadians, NormalizeDegrees}) {
    EXPECT_EQ(normalize(UndefinedValue), UndefinedValue);
    // NaN never equals itself, so EXPECT_EQ cannot be used here.
    EXPECT_TRUE(std::isnan(normalize(NAN)));
  }
}

TEST(Angles, HugeAnglesNormaliseWithoutStepping) {
  // Subtracting 2π from 1e300 leaves it unchanged, so the exact remainder has to come before the
  // stepping loops. 1.6e308 lies close to the undefined value but must still be normalised. Only
  // the ranges are checked.
  for (double a : {1e300, -1e300, 1e20, -1.7e308, 1.6e308}) {
    const double r = NormalizeRadians(a);
    EXPECT_GE(r, 0) << a;
    EXPECT_LT(r, 2 * M_PI) << a;
    const double s = NormalizeSignedRadians(a);
    EXPECT_GT(s, -M_PI) << a;
    EXPECT_LE(s, M_PI) << a;
    const double d = NormalizeDegrees(a);
    EXPECT_GE(d, 0) << a;
    EXPECT_LT(d, 360) << a;
  }
}

TEST(Angles, PlainWraps) {
  // The upper end is open here: π becomes −π, the opposite of NormalizeSignedRadians.
  EXPECT_NEAR(WrapRadiansSigned(M_PI), -M_PI, 1e-15);  // [−π, π)
  EXPECT_NEAR(WrapRadiansSigned(-M_PI / 4), -M_PI / 4, 1e-15);
  EXPECT_NEAR(WrapRadiansHalfTurn(M_PI / 2), -M_PI / 2, 1e-15);
  // Opposite directions fall together in a half-turn wrap: 135° and −45° give the same value.
  EXPECT_NEAR(WrapRadiansHalfTurn(3 * M_PI / 4), -M_PI / 4, 1e-15);
  EXPECT_NEAR(WrapRadians(-M_PI / 2), 3 * M_PI / 2, 1e-15);
}

TEST(Angles, RoundingToTheFormatStep) {
  // Code 0 takes 44° as 4.4 steps of 10° and keeps 4. Code 6 takes 1°00'00.6" as 3600.6 steps of
  // 1″ and gives 3601. With code 9, 0.0004″ is less than half a step and vanishes.
  const struct { uint8_t format; double degrees, expected; } cases[] = {
      {0, 44, 40},
      {1, 47, 45},
      {2, 44.6, 45},
      {2, 0.5, 0},    // halves to even
      {2, 1.5, 2},
      {2, -44.6, -45},
      {3, 12 + 14.0 / 60, 12 + 10.0 / 60},
      {4, 12 + 3.0 / 60 + 29.0 / 3600, 12 + 3.0 / 60},
      {6, 1 + 0.6 / 3600, 1 + 1.0 / 3600},
      {255, 1 + 0.6 / 3600, 1 + 1.0 / 3600},  // the default code 6
      {9, 1 + 0.0004 / 3600, 1},
      {10, 1.23456, 1.23456},                 // not a code: unchanged
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(RoundAngle(c.format, c.degrees * kDeg), c.expected * kDeg, 1e-13)
        << int(c.format) << " " << c.degrees;
  }
  EXPECT_EQ(RoundAngle(2, UndefinedValue), UndefinedValue);
  // The quotient is far beyond 2^63, and dividing and multiplying back may change the last bits,
  // hence the comparison within a few units in the last place.
  EXPECT_DOUBLE_EQ(RoundAngle(2, 1e300), 1e300);  // no 64-bit overflow
}

TEST(Angles, SplitIntoDegreesMinutesSeconds) {
  bool negative = false;
  uint32_t degrees = 0;
  uint8_t minutes = 0;
  double seconds = 0;
  // The minus stands before the whole sum, since SplitAngle reports the sign separately and splits
  // the absolute value. 0.052014° left after 12° is 3.120833', and 0.120833' is 7.25″.
  SplitAngle(-(12 + 3.0 / 60 + 7.25 / 3600) * kDeg, negative, degrees, minutes, seconds);
  EXPECT_TRUE(negative);
  EXPECT_EQ(degrees, 12u);
  EXPECT_EQ(minutes, 3);
  EXPECT_NEAR(seconds, 7.25, 1e-6);

  // A hair below a whole second counts as the second.
  SplitAngle(45 * kDeg, negative, degrees, minutes, seconds);
  EXPECT_FALSE(negative);
  EXPECT_EQ(degrees, 45u);
  EXPECT_EQ(minutes, 0);
  // SplitAngle scales the angle up by 1e-14 of itself, so about 1.6e-9″ may remain at 45° and an
  // exact zero cannot be expected.
  EXPECT_LT(seconds, 1e-3);

  SplitAngle(2 * M_PI, negative, degrees, minutes, seconds);  // 360° wraps to 0
  EXPECT_EQ(degrees, 0u);
  EXPECT_EQ(minutes, 0);
}

}  // namespace
}  // namespace tavex
