// Colours as text: identifiers where a colour has one, else "$" and eight
// hexadecimal digits, and back.
#include "controls/properties/value_text.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

TEST(ColourTextTest, NamesAndHexadecimalRoundTrip) {
  for (TColor c : {clRed, clBlack, clBtnFace, clNone, TColor(0x123456), TColor(0x00C0C0C0), TColor(-1)}) {
    TColor back = 7;
    ASSERT_TRUE(StringToColor(ColorToString(c), back)) << ColorToString(c).toStdString();
    EXPECT_EQ(back, c);
  }
  EXPECT_EQ(ColorToString(clRed), QStringLiteral("clRed"));
  TColor c = 5;
  EXPECT_TRUE(StringToColor(QStringLiteral("clred"), c));
  EXPECT_EQ(c, clRed);
  EXPECT_TRUE(StringToColor(QStringLiteral("255"), c));
  EXPECT_EQ(c, 255);
  for (const char* bad : {"", "clNoSuch", "$XYZ", "12a", "$1FFFFFFFF"}) {
    c = 5;
    EXPECT_FALSE(StringToColor(QString::fromLatin1(bad), c)) << bad;
    EXPECT_EQ(c, 5);
  }
}

}  // namespace
}  // namespace tavex
