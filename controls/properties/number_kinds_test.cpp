/*
 * Checks the texts, conversions, merges and clicks of the numeric, date, colour, location, pattern
 * and flag rows. A test adds rows to a root list, changes them through setters or fields and reads
 * the results back. For a merge, a second root list stands for another selected object and
 * supplies a row of the same name. The default QLocale belongs to the whole process and decides
 * decimal separators and date forms, so the fixture sets it to C before and after each test.
 */
#include "controls/properties/number_kinds.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>

#include "controls/properties/flag_kinds.h"
#include "controls/properties/value_text.h"

namespace tavex {
namespace {

class NumberKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    List.Clear();
  }
  // Some tests switch to Russian or US forms and do not switch back themselves; without this the
  // setting would reach tests outside the fixture.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  TRootProperties List;
};

TEST_F(NumberKinds, IntegerTextsAndMerge) {
  TPropertyInteger* row = List.AddInteger("N", 12, {1});
  EXPECT_EQ(row->MinValue, -2147483647);
  // 12 * 2.5 = 30 is the second number of the text.
  row->Paired = 2.5;
  EXPECT_EQ(row->AsString(), "12;30");
  row->Paired = 0;
  row->SetNone(true);
  EXPECT_EQ(row->AsString(), "12");  // None without AllowNone shows the number
  row->SetNone(false);

  TRootProperties other;
  // A narrower range and a larger step than the defaults, so a merge that simply took them over
  // would show.
  TPropertyInteger* theirs = other.AddInteger("N", 4, IntegerRange(-5, 50, 2), {1});
  // 3 against 4 leaves the merged row without a value, which empties the text and turns AllowNone
  // on by itself.
  row->SetValue(3);
  ASSERT_TRUE(row->Compound(theirs));
  EXPECT_EQ(row->AsString(), "");
  EXPECT_TRUE(row->AllowNone());
  EXPECT_EQ(row->MaxValue, 2147483647);
  EXPECT_EQ(row->Step, 1);
}

TEST_F(NumberKinds, DoubleTexts) {
  struct Case {
    double Value;
    int32_t Digits;
    double Paired;
    int16_t Delta;
    const char* Text;
  };
  // Paired 1000 turns 1.5 into 1500, written without decimals in both cases although Digits and
  // the delta change. The last case goes to exponent form despite its Digits of 1.
  const Case cases[] = {
      {1.5, 2, 1000, -2, "1.50; 1500"},
      {1.5, 0, 1000, 5, "2; 1500"},
      {2.5, 3, 0, 0, "2.500"},
      {std::numeric_limits<double>::infinity(), 2, 0, 0, "INF"},
      {-std::numeric_limits<double>::infinity(), 2, 0, 0, "-INF"},
      {12345678901234.5, 1, 0, 0, "1.234567890123E+13"},
  };
  for (const auto& c : cases) {
    TPropertyDouble* row = List.AddDouble("D", c.Value, {1});
    row->Digits = c.Digits;
    row->Paired = c.Paired;
    row->PairedDeltaDigits = c.Delta;
    EXPECT_EQ(row->AsString(), QString::fromUtf8(c.Text)) << c.Text;
  }
  // Digits stays at -1 here, so the two decimals come from the list.
  TPropertyDouble* listDigits = List.AddDouble("D", 2.5, {2});
  EXPECT_EQ(listDigits->AsString(), "2.50");
  // Nothing in the row changes, yet the text must: it is made from the locale current at each
  // call.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  EXPECT_EQ(listDigits->AsString(), "2,50");
  listDigits->SetNone(true);
  EXPECT_EQ(listDigits->AsString(), "");  // whatever AllowNone
  EXPECT_DOUBLE_EQ(listDigits->AsDouble(), 0);
  // None has to go first, or the chainage text would stay empty.
  listDigits->SetNone(false);
  listDigits->PicketPlusDigits = 2;
  listDigits->PicketDecimal = 2;
  listDigits->SetValue(1234.5);
  EXPECT_EQ(listDigits->AsString(), "12+34,50");
}

TEST_F(NumberKinds, DoublePairedEditAndMerge) {
  TPropertyDouble* row = List.AddDouble("D", 1, {1});
  row->Paired = 1000;
  // 500 / 1000 = 0.5 is what gets stored.
  row->PairedEditorChange(500, false);
  EXPECT_DOUBLE_EQ(row->Value(), 0.5);
  // Nothing to divide by, so the edit is dropped and 0.5 stays.
  row->Paired = 0;
  EXPECT_NO_THROW(row->PairedEditorChange(7, false));
  EXPECT_DOUBLE_EQ(row->Value(), 0.5);

  TRootProperties other;
  TPropertyDouble* nan = other.AddDouble("D", std::numeric_limits<double>::quiet_NaN(), {1});
  // Unlike the -1 of the other row, so the merge has to fall back to -1.
  row->Digits = 3;
  ASSERT_TRUE(row->Compound(nan));
  EXPECT_FALSE(row->None());  // a NaN never counts as different
  EXPECT_EQ(row->Digits, -1);
  TRootProperties third;
  // 2 really differs from 0.5, so this time None comes on.
  ASSERT_TRUE(row->Compound(third.AddDouble("D", 2, {1})));
  EXPECT_TRUE(row->None());
  EXPECT_EQ(row->AsString(), "");
}

TEST_F(NumberKinds, ScaleText) {
  TPropertyScale* row = List.AddScale("M", 0.002, {0.0001, 1}, srSimple100, {1});
  EXPECT_EQ(row->AsString(), "1:500");
  // Above the upper bound 1 given to AddScale and shown all the same: the setter does not clamp.
  row->SetScale(3);
  EXPECT_EQ(row->AsString(), "3:1");
  row->SetScale(0);
  EXPECT_EQ(row->AsString(), "");
  EXPECT_EQ(ScaleToStr(0.0004), "1:2500");
}

TEST_F(NumberKinds, DateTimeTextsPerLocale) {
  // Single-digit parts and 10 milliseconds make missing zero padding visible.
  const TDateTime value = QDateTimeToDateTime(QDateTime(QDate(2021, 3, 5), QTime(7, 8, 9, 10)));
  TPropertyDateTime* row = List.AddDateTime("T", value, {1});
  row->TimeView = dtHourMinSecMil;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  EXPECT_EQ(row->AsString(), "05.03.2021 07:08:09.010");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // The US form leaves day and hour unpadded, and AM has to follow the milliseconds, not the
  // seconds.
  EXPECT_EQ(row->AsString(), "3/5/21 7:08:09.010 AM");
  row->SetStyle(dtTime);
  row->TimeView = dtHourMin;
  EXPECT_EQ(row->AsString(), "7:08 AM");
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  row->TimeView = dtHourMinSec;
  EXPECT_EQ(row->AsString(), "07:08:09");
  // The value still has its time of day; a date row leaves it out of the text, and AsInteger gives
  // the day number alone.
  row = List.AddDate("D", value, {2});
  EXPECT_EQ(row->AsString(), "05.03.2021");
  EXPECT_EQ(row->AsInteger(), 44260);

  TRootProperties other;
  // Adding 1 moves the value by a day, so values and styles both differ: the style widens and the
  // text empties.
  ASSERT_TRUE(row->Compound(other.AddTime("D", value + 1, {2})));
  EXPECT_EQ(row->Style(), dtDateTime);
  EXPECT_EQ(row->AsString(), "");
}

TEST_F(NumberKinds, ColourLocationAndPattern) {
  TPropertyColor* red = List.AddColor("C", clRed, {1});
  EXPECT_EQ(red->AsString(), "clRed");
  EXPECT_EQ(red->ControlWidth, 100);
  TRootProperties other;
  // Red against blue leaves the mark -1, whose 32 bits print as eight F digits.
  ASSERT_TRUE(red->Compound(other.AddColor("C", clBlue, {1})));
  EXPECT_EQ(red->Color(), -1);
  EXPECT_EQ(red->AsString(), "$FFFFFFFF");
  TPropertyColor* none = List.AddColor("N", clNone, {2});
  EXPECT_EQ(none->AsString(), "clNone");
  none->SetAllowNone(true);
  EXPECT_EQ(none->AsString(), "");
  EXPECT_EQ(List.AddColor("X", 0x123456, {3})->AsString(), "$00123456");

  TPropertyTextLocation* where = List.AddTextLocation("L", tlCenterDown, {4});
  EXPECT_EQ(where->AsString(), "По центру внизу");
  ASSERT_TRUE(where->Compound(other.AddTextLocation("L", tlLeftUp, {4})));
  EXPECT_EQ(where->TextLocation(), tlCenterDown);  // keeps its own
  where->SetTextLocation(TTextLocation(40));
  // 40 is no known location and gets the text of the automatic choice.
  EXPECT_EQ(where->AsString(), "Автовыбор");

  TPropertyPatternStyle* pattern = List.AddPatternStyle("P", 7, clRed, clWhite, {5});
  EXPECT_EQ(pattern->AsString(), "");
  EXPECT_EQ(pattern->AsInteger(), 7);
  EXPECT_EQ(pattern->FillBackColor(), clWhite);
}

TEST_F(NumberKinds, FlagsBooleanAndFontStyle) {
  TPropertyFontStyle* style = List.AddFontStyle("F", fsBold | fsItalic, true, {1});
  EXPECT_EQ(style->AsString(), "Жирный; наклонный; контур");
  style->SetFontStyle(fsUnderline);
  EXPECT_TRUE(style->Outline());  // the outline bit stays
  TRootProperties other;
  // Underline and outline here meet bold there, so these three bits become undefined. Italic is
  // off on both sides and stays defined.
  ASSERT_TRUE(style->Compound(other.AddExtendedFontStyle("F", ExtendedFontStyleBit(efsBold), {1})));
  EXPECT_EQ(style->InvalidStyles(), ExtendedFontStyleBit(efsBold) | ExtendedFontStyleBit(efsUnderline) |
                                        ExtendedFontStyleBit(efsOutline));
  // Undefined styles keep the object's own; the italic the user left alone is off.
  EXPECT_EQ(style->SetupStyle(ExtendedFontStyleBit(efsBold) | ExtendedFontStyleBit(efsItalic)),
            ExtendedFontStyleBit(efsBold));

  TPropertyFlags* flags = List.AddFlags("Fl", 5, {10, 11, 12}, {1, 2}, {2});
  EXPECT_EQ(flags->FlagCount(), 3);
  // A set flag takes its image from the second list: flag 0 gives 1. Flag 2 has no entry there and
  // falls back to 12 from the first.
  EXPECT_EQ(flags->GetFlagImageIndex(0, true), 1);
  EXPECT_EQ(flags->GetFlagImageIndex(2, true), 12);
  // Press and release in one cell toggle its flag: 5 is binary 101, and the middle bit makes it 7.
  flags->ValueClick(20, 25);
  EXPECT_EQ(flags->Flags(), 7u);
  flags->ValueClick(20, 40);  // released in another cell
  EXPECT_EQ(flags->Flags(), 7u);
  flags->ValueClick(50, 50);  // beyond the strip
  EXPECT_EQ(flags->Flags(), 7u);
  EXPECT_EQ(flags->AsString(), "7");

  TPropertyBoolean* b = List.AddBoolean("B", true, {3});
  // The mixed state empties the text, but AsBoolean still gives this row's own true.
  ASSERT_TRUE(b->Compound(other.AddBoolean("B", false, {3})));
  EXPECT_EQ(b->AsString(), "");
  EXPECT_TRUE(b->AsBoolean());
  b->ValueClick(5, 6);
  EXPECT_EQ(b->CheckState(), cbUnchecked);
  b->SetReadOnly(true);
  // The key goes in by reference; a read-only row must leave both the key and the state alone.
  int32_t key = Qt::Key_Space;
  b->ValueKeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, Qt::Key_Space);
  EXPECT_EQ(b->CheckState(), cbUnchecked);
  // The state moves to the icon, so the value area goes away; the icon is a grayed one, the row
  // being read-only by now.
  b->StateOnIcon = true;
  EXPECT_FALSE(b->HasValueArea());
  EXPECT_EQ(b->GetStateIconState(), tnsCheckUncheckedGrayed);
  b->Small = true;
  EXPECT_EQ(b->GetStateIconState(), tnsCheckUncheckedGrayedSmall);
}

}  // namespace
}  // namespace tavex
