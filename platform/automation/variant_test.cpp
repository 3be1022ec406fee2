/*
 * Checks TVariant's kinds, conversions, equality, arrays and interface references through its
 * public interface, against literal expected values. The tests share a fixture because strict Null
 * conversion is a setting of the whole process, which one test changes and the fixture puts back.
 * Failures are checked by exception class, which keeps a value that cannot convert (cast error)
 * apart from a number that does not fit the target (overflow error). The last tests take values
 * across to QVariant and to counted interfaces.
 */
#include "platform/automation/variant.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariant>

#include "platform/automation/dispatch.h"

namespace tavex {
namespace {

// Restores strict Null conversion whatever a test did.
class VariantTest : public ::testing::Test {
 protected:
  // The test framework also runs this after a failed assertion, so a test that stops in non-strict
  // mode cannot change the outcome of a later one.
  void TearDown() override { SetNullStrictConvert(true); }
};

// The expected numbers are literals, not the enum's names, so renumbering the enum fails here. The
// array row is the array flag plus the element kind: 0x2000 | 0x000C = 0x200C.
TEST_F(VariantTest, KindsKeepThePlatformNumbers) {
  // Callers test these numbers (integer kinds 2, 3, 16..20; strings 8 and 256).
  const struct { TVariant value; uint16_t type; } cases[] = {
      {TVariant(), 0},         {TVariant::Null(), 1},           {TVariant(int16_t(1)), 2},
      {TVariant(1), 3},        {TVariant(1.5f), 4},             {TVariant(1.5), 5},
      {TVariant::Currency(1), 6}, {TVariant::Date(1), 7},       {TVariant("a"), 8},
      {TVariant::Error(5), 10}, {TVariant(true), 11},           {TVariant(int8_t(1)), 16},
      {TVariant(uint8_t(1)), 17}, {TVariant(uint16_t(1)), 18},  {TVariant(uint32_t(1)), 19},
      {TVariant(int64_t(1)), 20}, {TVariant(uint64_t(1)), 21},  {TVariant::NativeString("a"), 256},
      {TVariant::ArrayOf({1, 2}), 0x200C},
  };
  // The rows have no labels, so the kind's name in the failure message tells which one broke.
  for (const auto& c : cases) EXPECT_EQ(c.value.VarType(), c.type) << VarTypeName(c.type).toStdString();
}

TEST_F(VariantTest, ConversionTable) {
  // value, its integer, its text, its Boolean (the conversions of the automation members)
  const struct {
    TVariant value;
    // Text goes through the same rounding as a number: "1.5" and "2,5" both give 2, the even
    // neighbour. The word "True" gives -1, like the Boolean itself.
    int32_t integer;
    // Text values come back exactly as they were given, so " 15 " keeps its spaces and "$1F" stays
    // hexadecimal, while numbers are written with a point.
    const char* text;
    // Taken from the value before rounding: 0.1 and -0.25 are true although their integer is 0.
    bool boolean;
  } cases[] = {
      {TVariant(), 0, "", false},
      {TVariant(true), -1, "True", true},
      {TVariant(false), 0, "False", false},
      {TVariant(42), 42, "42", true},
      {TVariant(-7), -7, "-7", true},
      {TVariant(2.5), 2, "2.5", true},  // halves round to even
      {TVariant(3.5), 4, "3.5", true},
      {TVariant(-0.25), 0, "-0.25", true},
      {TVariant(0.1), 0, "0.1", true},
      {TVariant::Currency(12.3456), 12, "12.3456", true},
      {TVariant::Currency(-0.5), 0, "-0.5", true},
      {TVariant("15"), 15, "15", true},
      {TVariant(" 15 "), 15, " 15 ", true},
      {TVariant("0"), 0, "0", false},
      {TVariant("1.5"), 2, "1.5", true},
      {TVariant("2,5"), 2, "2,5", true},
      {TVariant("True"), -1, "True", true},
      {TVariant("false"), 0, "false", false},
      {TVariant("$1F"), 31, "$1F", true},
  };
  for (const auto& c : cases) {
    // ToString runs here before the checks, so a row whose text conversion raises, such as Null in
    // strict mode, cannot be part of this table.
    SCOPED_TRACE(c.value.ToString().toStdString());
    EXPECT_EQ(c.value.ToInteger(), c.integer);
    EXPECT_EQ(c.value.ToString(), QString::fromUtf8(c.text));
    EXPECT_EQ(c.value.ToBoolean(), c.boolean);
    EXPECT_EQ(c.value.ToWordBool(), c.boolean ? -1 : 0);
  }
}

// An empty text raises, whereas an Empty variant converts to false in the table above. "1x" shows
// that a leading number is not enough.
TEST_F(VariantTest, TextToBooleanAcceptsWordsAndNumbersOnly) {
  EXPECT_TRUE(TVariant("TRUE").ToBoolean());
  EXPECT_TRUE(TVariant("tRuE").ToBoolean());
  EXPECT_FALSE(TVariant("False").ToBoolean());
  EXPECT_TRUE(TVariant("-1").ToBoolean());
  EXPECT_TRUE(TVariant("0.5").ToBoolean());
  EXPECT_FALSE(TVariant("0").ToBoolean());
  for (const char* bad : {"", "Да", "yes", "1x"}) EXPECT_THROW(TVariant(bad).ToBoolean(), EVariantTypeCastError) << bad;
}

TEST_F(VariantTest, NullRaisesInStrictModeAndIsZeroOrEmptyOtherwise) {
  const TVariant null = TVariant::Null();
  EXPECT_TRUE(NullStrictConvert());
  EXPECT_THROW(null.ToInteger(), EVariantTypeCastError);
  EXPECT_THROW(null.ToString(), EVariantTypeCastError);
  EXPECT_THROW(null.ToDouble(), EVariantTypeCastError);
  EXPECT_THROW(null.ToBoolean(), EVariantTypeCastError);
  EXPECT_EQ(VarToStr(null), "");  // VarToStr never raises for Null

  // The same variant now converts, which shows that the mode is looked up at conversion time and
  // is not stored in the value.
  SetNullStrictConvert(false);
  EXPECT_EQ(null.ToInteger(), 0);
  EXPECT_EQ(null.ToDouble(), 0.0);
  EXPECT_EQ(null.ToString(), "");
  EXPECT_FALSE(null.ToBoolean());
  EXPECT_EQ(null.ToDate(), 0.0);
}

// The whole part counts days and the fraction is the time of day: .25 is 06:00, .5 is noon, .75 is
// 18:00. At midnight the text leaves the time out. An impossible day such as 31.02 raises instead
// of rolling over into March.
TEST_F(VariantTest, DatesAreDaysSince30December1899) {
  const TVariant d = TVariant::Date(45000.5);
  EXPECT_DOUBLE_EQ(d.ToDouble(), 45000.5);
  EXPECT_EQ(d.ToString(), "15.03.2023 12:00:00");
  EXPECT_EQ(TVariant::Date(2).ToString(), "01.01.1900");
  EXPECT_EQ(TVariant::Date(0).ToString(), "30.12.1899");
  EXPECT_DOUBLE_EQ(TVariant("15.03.2023").ToDate(), 45000.0);
  EXPECT_DOUBLE_EQ(TVariant("15.03.2023 18:00").ToDate(), 45000.75);
  EXPECT_DOUBLE_EQ(TVariant("01.01.1900 06:00:00").ToDate(), 2.25);
  EXPECT_DOUBLE_EQ(TVariant(45000).ToDate(), 45000.0);
  EXPECT_EQ(TVariant("15.03.2023").AsType(varDate).VarType(), varDate);
  EXPECT_THROW(TVariant("31.02.2023").ToDate(), EVariantTypeCastError);
  EXPECT_THROW(TVariant("вчера").ToDate(), EVariantTypeCastError);
}

TEST_F(VariantTest, StrictConversionsRaise) {
  EXPECT_THROW(TVariant("abc").ToInteger(), EVariantTypeCastError);
  EXPECT_THROW(TVariant("abc").ToDouble(), EVariantTypeCastError);
  // A lone comma is read as the decimal sign ("2,5" above), but a comma that groups thousands is
  // refused.
  EXPECT_THROW(TVariant("1,000.5").ToDouble(), EVariantTypeCastError);
  EXPECT_THROW(TVariant::Error(5).ToInteger(), EVariantTypeCastError);
  EXPECT_THROW(TVariant::ArrayOf({1}).ToString(), EVariantTypeCastError);
  EXPECT_THROW(TVariant(5).ToDispatch(), EVariantTypeCastError);
  EXPECT_THROW(TVariant(int64_t(1) << 40).ToInteger(), EVariantOverflowError);
  EXPECT_THROW(TVariant(1e10).ToInteger(), EVariantOverflowError);
  // AsType checks the range of the target kind instead of wrapping: 300 is above a byte's 255, and
  // -1 is below a word's 0.
  EXPECT_THROW(TVariant(300).AsType(varByte), EVariantOverflowError);
  EXPECT_THROW(TVariant(-1).AsType(varWord), EVariantOverflowError);
  // The throw itself is checked at the top of this test; this block pins the message, with the
  // source kind first and the target second.
  try {
    TVariant("abc").ToInteger();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (OleStr) into type (Integer)");
  }
  EXPECT_EQ(TVariant(int64_t(1) << 40).ToInt64(), int64_t(1) << 40);
}

// Plain notation holds down to 0.0001 and gives way to an exponent at 0.00001. At the upper end
// 1e15, which would need sixteen digits, is also written with one. The exponent has no plus sign
// and no padding zeros.
TEST_F(VariantTest, FloatTextUsesFifteenDigitsAndShortExponents) {
  EXPECT_EQ(TVariant(1.0 / 3).ToString(), "0.333333333333333");
  EXPECT_EQ(TVariant(1e15).ToString(), "1E15");
  EXPECT_EQ(TVariant(0.00001).ToString(), "1E-5");
  EXPECT_EQ(TVariant(0.0001).ToString(), "0.0001");
  EXPECT_EQ(TVariant(123456.0).ToString(), "123456");
  EXPECT_DOUBLE_EQ(TVariant("1E-5").ToDouble(), 0.00001);
}

// Rounding happens when the value is made: 1.23456 is 12345.6 ten-thousandths, kept as 12346, so
// the double read back is 1.2346 and not the original.
TEST_F(VariantTest, CurrencyKeepsFourDecimals) {
  const TVariant c = TVariant::Currency(1.23456);
  EXPECT_EQ(c.ToCurrencyScaled(), 12346);
  EXPECT_EQ(c.ToString(), "1.2346");
  EXPECT_DOUBLE_EQ(c.ToDouble(), 1.2346);
  EXPECT_EQ(TVariant("10,5").AsType(varCurrency).ToCurrencyScaled(), 105000);
}

TEST_F(VariantTest, ArraysAndBytes) {
  TVariant a = TVariant::CreateArray(1, 3, varInteger);
  EXPECT_EQ(a.VarType(), varArray | varInteger);
  EXPECT_EQ(a.ArrayLowBound(), 1);
  EXPECT_EQ(a.ArrayHighBound(), 3);
  EXPECT_EQ(a.GetElement(2).ToInteger(), 0);
  // The text is converted on the way in, so the element stays an integer and the array keeps one
  // element kind.
  a.PutElement(2, TVariant("17"));
  EXPECT_EQ(a.GetElement(2).VarType(), varInteger);
  EXPECT_EQ(a.GetElement(2).ToInteger(), 17);
  EXPECT_THROW(a.GetElement(4), EVariantBadIndexError);
  EXPECT_THROW(a.PutElement(1, TVariant("x")), EVariantTypeCastError);

  // Array data is held through a shared pointer, so a write has to detach it first or it would
  // show in the copy.
  const TVariant copy = a;  // a copy is a value: writing one leaves the other
  a.PutElement(1, TVariant(5));
  EXPECT_EQ(copy.GetElement(1).ToInteger(), 0);
  EXPECT_EQ(a.GetElement(1).ToInteger(), 5);

  // The length is given because the first byte is zero and would otherwise end the literal. The
  // last byte must read back as 255, not -1.
  const QByteArray bytes("\x00\x01\xff", 3);
  const TVariant b = TVariant::FromBytes(bytes);
  EXPECT_EQ(b.VarType(), varArray | varByte);
  EXPECT_EQ(b.ArrayCount(), 3);
  EXPECT_EQ(b.GetElement(2).ToInteger(), 255);
  EXPECT_EQ(b.ToBytes(), bytes);
  EXPECT_EQ(TVariant::ArrayOf({1, 2, 255}).ToBytes(), QByteArray("\x01\x02\xff", 3));
}

// Numbers are equal across kinds, and the text "5" equals the number 5, but two texts differ by
// case alone. Empty equals neither Null nor 0, even though it converts to 0.
TEST_F(VariantTest, EqualityComparesValues) {
  EXPECT_EQ(TVariant(1), TVariant(1.0));
  EXPECT_EQ(TVariant(int16_t(5)), TVariant(int64_t(5)));
  EXPECT_EQ(TVariant("5"), TVariant(5));
  EXPECT_NE(TVariant("a"), TVariant("A"));
  EXPECT_EQ(TVariant(), TVariant());
  EXPECT_NE(TVariant(), TVariant::Null());
  EXPECT_NE(TVariant(0), TVariant());
  EXPECT_EQ(TVariant::ArrayOf({1, "x"}), TVariant::ArrayOf({1, "x"}));
  EXPECT_NE(TVariant::ArrayOf({1, "x"}), TVariant::ArrayOf({1, "y"}));
}

// A QVariant that has a type but no value is a database NULL and becomes Null; one without a type
// becomes Empty. 6:00 on 1 January 1900 is day 2.25 in both directions.
TEST_F(VariantTest, DatabaseValuesThroughQVariant) {
  EXPECT_TRUE(VariantFromQVariant(QVariant(QMetaType(QMetaType::Int))).IsNull());
  EXPECT_TRUE(VariantFromQVariant(QVariant()).IsEmpty());
  EXPECT_EQ(VariantFromQVariant(QVariant(7)).VarType(), varInteger);
  EXPECT_EQ(VariantFromQVariant(QVariant(QStringLiteral("Подстанция"))).ToString(), "Подстанция");
  const TVariant d = VariantFromQVariant(QVariant(QDateTime(QDate(1900, 1, 1), QTime(6, 0))));
  EXPECT_EQ(d.VarType(), varDate);
  EXPECT_DOUBLE_EQ(d.ToDate(), 2.25);
  EXPECT_EQ(VariantToQVariant(TVariant::Date(2.25)).toDateTime(), QDateTime(QDate(1900, 1, 1), QTime(6, 0)));
  EXPECT_TRUE(VariantToQVariant(TVariant::Null()).isNull());
  EXPECT_EQ(VariantToQVariant(TVariant(true)).toBool(), true);
}

class TPlain : public TAutoObject {};

TEST_F(VariantTest, InterfacesAreCountedReferences) {
  // This pointer holds the one reference that the counts below start from.
  ComPtr<TPlain> object = MakeComObject<TPlain>();
  {
    const TVariant v = TVariant::Dispatch(static_cast<IDispatch*>(object.get()));
    EXPECT_EQ(object->RefCount(), 2u);
    const TVariant copy = v;
    EXPECT_EQ(object->RefCount(), 3u);
    // ToDispatch returns a counted pointer of its own, which is released at the end of this
    // statement and so does not disturb the final count.
    EXPECT_EQ(copy.ToDispatch().get(), static_cast<IDispatch*>(object.get()));
    EXPECT_EQ(v, copy);
    EXPECT_THROW(v.ToInteger(), EVariantTypeCastError);
  }
  EXPECT_EQ(object->RefCount(), 1u);
  // Empty gives a null interface, while a number raises.
  EXPECT_FALSE(TVariant().ToDispatch());
}

}  // namespace
}  // namespace tavex
