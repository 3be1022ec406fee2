/*
 * Checks the conversions with literal values, without an office running. Lengths are compared with
 * a tolerance, since they are rounded to whole hundredths of a millimetre, while colours, formulas
 * and addresses must match exactly. Refused input is covered beside the good input, as an
 * exception, a false or a non-empty reason, depending on the function.
 */
#include "platform/spreadsheet/office_units.h"

#include <gtest/gtest.h>

#include "platform/spreadsheet/interfaces.h"

namespace tavex::spreadsheet {
namespace {

TEST(OfficeUnits, ColoursAndPalette) {
  EXPECT_EQ(BgrToRgb(0x99FFFF), 0xFFFF99);  // the reports' light yellow
  EXPECT_EQ(BgrToRgb(0x0000FF), 0xFF0000);
  EXPECT_EQ(PaletteRgb(1), 0x000000);
  EXPECT_EQ(PaletteRgb(3), 0xFF0000);
  EXPECT_EQ(PaletteRgb(36), 0xFFFF99);
  EXPECT_EQ(PaletteRgb(56), 0x333333);
  EXPECT_EQ(PaletteRgb(0), -1);
  EXPECT_EQ(PaletteRgb(57), -1);
}

TEST(OfficeUnits, WidthsAndHeightsRoundTrip) {
  // Values on both sides of one character run through both branches of the width formula; 1.0 sits
  // on the boundary itself.
  for (double chars : {0.5, 1.0, 8.43, 10.0, 25.5, 100.0}) EXPECT_NEAR(WidthToCharacters(CharactersToWidth(chars)), chars, 0.02);
  EXPECT_EQ(CharactersToWidth(0), 0);
  // The standard column: 8.43 characters are 64 pixels, 16.93 mm.
  EXPECT_NEAR(CharactersToWidth(8.43), 1693, 2);
  for (double pt : {0.75, 12.0, 12.75, 15.0, 409.0}) EXPECT_NEAR(HeightToPoints(PointsToHeight(pt)), pt, 0.02);
  EXPECT_EQ(PointsToHeight(72), 2540);
}

TEST(OfficeUnits, AlignmentsAndWeights) {
  EXPECT_EQ(HorizontalFromExcel(xlCenter), THoriJustify::Center);
  EXPECT_EQ(HorizontalFromExcel(xlLeft), THoriJustify::Left);
  EXPECT_EQ(HorizontalFromExcel(4152), THoriJustify::Right);
  EXPECT_EQ(HorizontalFromExcel(-4152), THoriJustify::Right);
  EXPECT_EQ(VerticalFromExcel(xlTop), TVertJustify::Top);
  EXPECT_EQ(VerticalFromExcel(xlCenter), TVertJustify::Center);
  EXPECT_THROW(HorizontalFromExcel(12345), ESpreadsheetError);
  // The same number is valid horizontally and refused vertically, so the two switches must not be
  // merged.
  EXPECT_THROW(VerticalFromExcel(4152), ESpreadsheetError);
  EXPECT_LT(LineWidthFromWeight(xlThin), LineWidthFromWeight(xlMedium));
  EXPECT_THROW(LineWidthFromWeight(3), ESpreadsheetError);
}

TEST(OfficeUnits, R1C1FormulasBecomeA1) {
  // Row and Col are the cell that holds the formula. They matter to the relative parts alone:
  // R[-3]C from row 10, column 3 is C7, while R5C2 is $B$5 from anywhere.
  const struct {
    const char* R1C1;
    int Row, Col;
    const char* A1;
  } cases[] = {
      {"=R5C2", 1, 1, "=$B$5"},
      {"=RC[-1]*2", 4, 3, "=B4*2"},
      {"=SUM(R[-3]C:R[-1]C)", 10, 3, "=SUM(C7:C9)"},
      {"=SUM(R5C2:R8C2)", 10, 2, "=SUM($B$5:$B$8)"},
      {"=ROUND(R[1]C27,2)", 1, 1, "=ROUND($AA2;2)"},
      {"=R2C[1]", 3, 26, "=AA$2"},
      {"=\"R1C1, text\"&R1C1", 2, 2, "=\"R1C1, text\"&$A$1"},
      {"=COUNT(RC)+RCX", 2, 2, "=COUNT(B2)+RCX"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(R1C1ToA1(QString::fromUtf8(c.R1C1), c.Row, c.Col), QString::fromUtf8(c.A1)) << c.R1C1;
  // Five rows above row 3 would be row -2, which is off the sheet.
  EXPECT_THROW(R1C1ToA1(QStringLiteral("=R[-5]C"), 3, 1), ESpreadsheetError);
  EXPECT_EQ(ColumnLetters(1), QStringLiteral("A"));
  EXPECT_EQ(ColumnLetters(26), QStringLiteral("Z"));
  EXPECT_EQ(ColumnLetters(27), QStringLiteral("AA"));
  // 1024 takes three steps: remainders 9, 12 and 0 give J, M and A, each put in front of the last.
  EXPECT_EQ(ColumnLetters(1024), QStringLiteral("AMJ"));
}

TEST(OfficeUnits, A1Addresses) {
  TCellBlock b;
  ASSERT_TRUE(ParseA1(QStringLiteral("B5"), &b));
  // The fields run row, column, row, column, so B5 is 5, 2 and not 2, 5.
  EXPECT_EQ(b, (TCellBlock{5, 2, 5, 2}));
  ASSERT_TRUE(ParseA1(QStringLiteral("$C$3:a1"), &b));
  EXPECT_EQ(b, (TCellBlock{1, 1, 3, 3}));
  EXPECT_FALSE(ParseA1(QStringLiteral("Data"), &b));
  // A0 has the shape of an address and passes the pattern; the row check is what refuses it.
  EXPECT_FALSE(ParseA1(QStringLiteral("A0"), &b));
}

TEST(OfficeUnits, SheetNamesTheOfficeRefuses) {
  EXPECT_TRUE(SheetNameProblem(QStringLiteral("Отчет по сетям")).isEmpty());
  // Exactly 31 letters are allowed. They take 62 bytes in UTF-8, so a limit counted in bytes would
  // fail here.
  EXPECT_TRUE(SheetNameProblem(QString(31, u'я')).isEmpty());
  EXPECT_FALSE(SheetNameProblem(QString(32, u'я')).isEmpty());
  EXPECT_FALSE(SheetNameProblem(QString()).isEmpty());
  // One name for each forbidden character, save the apostrophe, which is tested at the start of
  // the name.
  for (const char* bad : {"a\\b", "a/b", "a?", "a*", "[a", "a]", "a:b", "'a"})
    EXPECT_FALSE(SheetNameProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
}

TEST(OfficeUnits, FiltersByExtension) {
  // The capital letters check that the extension is lowered before it is compared.
  EXPECT_EQ(FilterForFile(QStringLiteral("/t/a.XLS")), QStringLiteral("MS Excel 97"));
  EXPECT_EQ(FilterForFile(QStringLiteral("a.xlsx")), QStringLiteral("Calc MS Excel 2007 XML"));
  EXPECT_EQ(FilterForFile(QStringLiteral("a.ods")), QStringLiteral("calc8"));
  EXPECT_TRUE(FilterForFile(QStringLiteral("a.doc")).isEmpty());
}

}  // namespace
}  // namespace tavex::spreadsheet
