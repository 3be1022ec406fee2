/*
 * Checks number reading with both separators and version comparison, including the inputs that
 * must raise.
 */
#include <gtest/gtest.h>

#include "core/text/versions.h"

namespace tavex {
namespace {

TEST(VersionsTest, FloatsWithEitherSeparator) {
  EXPECT_DOUBLE_EQ(StrToFloatDotOrComma("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDotOrComma("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDotOrComma(" -2.5e2 "), -250);
  // Mixed or repeated separators fail whichever one is tried, and "inf" is refused although it
  // names a floating-point value.
  for (const char* bad : {"1.5,2", "", "abc", "inf", "1..2", "1,5,6"})
    EXPECT_THROW(StrToFloatDotOrComma(bad), EConvertError) << bad;
}

TEST(VersionsTest, CompareVersions) {
  struct Case { const char* a; const char* b; int parts; int expected; };
  const Case cases[] = {
      {"3.5.65", "3.5.7", 2, 1},     // parts compare as numbers
      {"3.5.65.6142", "3.5.65.6142", 2, 0},
      {"3.5.64", "3.5.65.6142", 2, -1},
      {"не определена", "1.0", 2, -1},
      {"1.0", "не определена", 2, 1},
      {"3.5", "3.5", 2, 0},
      {"3.5", "3.5.1", 2, -1},       // exactly Parts parts: the missing one counts as 0
      {"3.6", "3.5.9", 2, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b, c.parts), c.expected) << c.a << " " << c.b;
  EXPECT_THROW(CompareVersions("3", "3.5", 2), Exception);
  // "3.x" has the two parts required, so it passes the size check; the first parts are equal, and
  // converting "x" raises.
  EXPECT_THROW(CompareVersions("3.x", "3.5", 2), EConvertError);
}

}  // namespace
}  // namespace tavex
