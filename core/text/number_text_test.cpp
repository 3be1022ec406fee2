/*
 * Checks number, chainage and byte size texts, mainly through tables of inputs and expected
 * results. Most writer tests pass the separator themselves and so do not depend on the machine's
 * locale, while LocaleScope switches the default locale where that dependence is the subject. Two
 * loops write values and read them back, tying the writers to the parsers.
 */
#include "core/text/number_text.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cmath>
#include <limits>

namespace tavex {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sets the user's locale for one test and restores it.
class LocaleScope {
 public:
  // FSaved is initialised before the body runs, so it holds the default locale from before the
  // change.
  explicit LocaleScope(QLocale::Language language, QLocale::Territory territory) : FSaved(QLocale()) {
    QLocale::setDefault(QLocale(language, territory));
  }
  // Runs at the end of the scope, also when a fatal assertion returns early, so later tests see
  // the previous default.
  ~LocaleScope() { QLocale::setDefault(FSaved); }

 private:
  QLocale FSaved;
};

// The rows cover cutting without rounding (123456789.123456 loses its final 6 at 15 characters), a
// length below 3 treated as 3, and an integer part longer than the length, which is kept whole:
// 999.9999 gives "1000".
TEST(NumberText, FloatToStrInf) {
  const struct {
    int digits;
    double value;
    const char* dot;
  } cases[] = {
      {15, 3.14159, "3.14159"},  {3, 2.71828, "2.7"},     {15, 5, "5"},           {15, 1e-20, "0"},
      {2, 2.71828, "2.7"},       {15, -123.456, "-123.456"}, {3, -2.71828, "-2"}, {15, 0.1, "0.1"},
      {15, 100, "100"},          {15, 1e14, "100000000000000"}, {15, 123456789.123456, "123456789.12345"},
      {6, 0.000123, "0.0001"},   {15, -0.0, "0"},         {15, 2.5e20, "2.5E+20"},
      {15, kNaN, "NaN"},         {15, kInf, "INF"},       {15, -kInf, "-INF"},    {3, 999.9999, "1000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrInf(c.digits, c.value, QLatin1Char('.')), QString::fromLatin1(c.dot))
        << c.digits << " " << c.value;
    // The same with the comma of a Russian locale.
    EXPECT_EQ(FloatToStrInf(c.digits, c.value, QLatin1Char(',')),
              QString::fromLatin1(c.dot).replace(QLatin1Char('.'), QLatin1Char(',')))
        << c.digits << " " << c.value;
  }
}

TEST(NumberText, InvariantAndLocaleForms) {
  // Stays in force to the end of the test, so each call below without a separator argument writes
  // a comma.
  LocaleScope ru(QLocale::Russian, QLocale::Russia);
  EXPECT_EQ(FloatToStrInf(15, 3.14159), QStringLiteral("3,14159"));
  EXPECT_EQ(FloatToStrDot(-123.456), QStringLiteral("-123.456"));
  EXPECT_EQ(LocaleDecimalSeparator(), QLatin1Char(','));
  // The C library's numeric locale is not touched.
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  EXPECT_EQ(FormatByteSize(1, 1536), QStringLiteral("1,5 Кб"));
  EXPECT_EQ(PicketToStr(2, 2, 1234.5), QStringLiteral("12+34,50"));
  EXPECT_DOUBLE_EQ(StrToPicket(QStringLiteral("12+34,50"), 2), 1234.5);
}

TEST(NumberText, StrToFloatInf) {
  const struct {
    const char* text;
    double value;  // NaN for the default
  } cases[] = {
      {" 1 234,5 ", 1234.5}, {"1234.5", 1234.5}, {"-0.25", -0.25}, {"+7", 7}, {"1e3", 1000}, {"1.5E-2", 0.015},
      {".5", 0.5},           {"5.", 5},          {"\t42\r\n", 42},  {"1e-400", 0}, {"0", 0},
      {"abc", kNaN},         {"", kNaN},         {"1,2,3", kNaN},   {"1e", kNaN}, {"0x10", kNaN}, {"1e999", kNaN},
      {"infinity", kNaN},    {"nan(1)", kNaN},   {"--1", kNaN},     {"١٢", kNaN},
  };
  // The whole table must read alike under both locales. In Russian the comma is the locale's
  // separator; in English it is the extra one accepted beside the point.
  for (const QLocale::Language language : {QLocale::Russian, QLocale::English}) {
    LocaleScope scope(language, language == QLocale::Russian ? QLocale::Russia : QLocale::UnitedStates);
    for (const auto& c : cases) {
      bool error = false;
      // The default -99 is the expected value of no row, so a returned default cannot pass for a
      // parsed number.
      const double got = StrToFloatInf(QString::fromUtf8(c.text), &error, -99);
      if (std::isnan(c.value)) {
        EXPECT_TRUE(error) << c.text;
        EXPECT_EQ(got, -99) << c.text;
      } else {
        EXPECT_FALSE(error) << c.text;
        EXPECT_DOUBLE_EQ(got, c.value) << c.text;
      }
    }
  }
  // Set to true beforehand, so the check proves that a successful call clears the flag and does
  // not merely leave it alone.
  bool error = true;
  EXPECT_EQ(StrToFloatInf(QStringLiteral("+inf"), &error), kInf);
  EXPECT_FALSE(error);
  EXPECT_EQ(StrToFloatInf(QStringLiteral("-INF")), -kInf);
  error = true;
  EXPECT_TRUE(std::isnan(StrToFloatInf(QStringLiteral("NAN"), &error)));
  EXPECT_FALSE(error);
  // Also covers a null Error pointer together with the default of 0.
  EXPECT_EQ(StrToFloatInf(QStringLiteral("letters")), 0);

  // What FloatToStrDot writes reads back.
  for (double v : {0.1, -123.456, 1e-7, 98765.4321, 3.0})
    EXPECT_NEAR(StrToFloatInf(FloatToStrDot(v)), v, std::fabs(v) * 1e-9) << v;
}

TEST(NumberText, UndefinedNumbers) {
  EXPECT_TRUE(IsUndefinedNumber(kNaN));
  EXPECT_TRUE(IsUndefinedNumber(UndefinedNumber));
  EXPECT_FALSE(IsUndefinedNumber(0));
  // Still a finite double, but about 6e307 away from the marker, while the tolerance there is
  // about 1.1e296.
  EXPECT_FALSE(IsUndefinedNumber(1.7e308));
  EXPECT_FALSE(IsUndefinedNumber(kInf));
}

// The rows include a PlusDigits of 7, which is treated as 0, and -0.00004, which becomes zero
// before its sign is looked at and so gets a plus.
TEST(NumberText, PicketToStr) {
  const struct {
    int decimal, plusDigits;
    double value;
    const char* text;
  } cases[] = {
      {2, 2, 1234.5, "12+34.50"},   {2, 2, -1234.5, "-12-34.50"}, {2, 3, 1234.5, "1+234.50"},
      {0, 2, 1205, "12+05"},        {2, 0, 1234.5, "1234.50"},    {2, 2, 0.00004, "0+00.00"},
      {2, 2, 1200, "12+00.00"},     {1, 2, 99.94, "0+99.9"},      {0, 3, 12345.0000004, "12+345"},
      {2, 7, 1234.5, "1234.50"},    {0, 0, 17, "17"},             {3, 1, 0.1234, "0+0.123"},
      {2, 2, 1299.996, "13+00.00"},  // the rounded remainder is carried into the step count
      {2, 2, -0.00004, "0+00.00"},
      {2, 2, UndefinedNumber, ""},  {2, 2, kNaN, ""},
      {2, 2, 1e12, "00.00"},         // beyond the step counter
  };
  for (const auto& c : cases)
    EXPECT_EQ(PicketToStr(c.decimal, c.plusDigits, c.value, QLatin1Char('.')), QString::fromLatin1(c.text))
        << c.decimal << " " << c.plusDigits << " " << c.value;
}

// Width 0 takes the step from the text itself, and unreadable text gives 0 without any error
// report.
TEST(NumberText, StrToPicket) {
  const struct {
    const char* text;
    int plusDigits;
    double value;
  } cases[] = {
      {"12+34.50", 2, 1234.5}, {"12+34.50", 0, 1234.5}, {"-12-34.5", 2, -1234.5}, {"1234.5", 2, 1234.5},
      {"", 2, 0},              {"1+234,5", 3, 1234.5},  {"12+05", 2, 1205},       {"abc", 2, 0},
      {"+5", 2, 5},            {"3+7", 0, 37},          {"x+5", 2, 5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(StrToPicket(QString::fromLatin1(c.text), c.plusDigits), c.value) << c.text;

  // Both ways for many values and step sizes.
  for (int plus = 0; plus <= 4; ++plus)
    for (double v = -5003.25; v < 5000; v += 137.75) {
      // Start and increment are multiples of 0.25, so two decimals hold each value exactly and the
      // tolerance below covers just floating-point error. The range crosses zero, so both sign
      // forms are read back, and plus = 0 tests the text without a separator.
      const QString text = PicketToStr(2, plus, v, QLatin1Char('.'));
      EXPECT_NEAR(StrToPicket(text, plus), v, 1e-9) << text.toStdString();
    }
}

// Covers sizes on a unit's limit, which move to the next unit (1024 is "1,0 Кб"), and sizes past
// the last unit, which keep it. The least int64_t has magnitude 2^63, and divided by 2^50 that is
// 8192.
TEST(NumberText, FormatByteSize) {
  const struct {
    int digits;
    int64_t size;
    const char* text;
  } cases[] = {
      {1, 1536, "1,5 Кб"},
      {0, 1023, "1023 б"},
      {2, 1048576, "1,00 Мб"},
      {1, -2048, "-2,0 Кб"},
      {0, 0, "0 б"},
      {1, 1024, "1,0 Кб"},
      {1, 3ll << 30, "3,0 Гб"},
      {1, 5ll << 40, "5,0 Тб"},
      {1, 1ll << 60, "1024,0 Пб"},
      {0, std::numeric_limits<int64_t>::min(), "-8192 Пб"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatByteSize(c.digits, c.size, QLatin1Char(',')), QString::fromUtf8(c.text)) << c.size;
  EXPECT_EQ(FormatByteSize(1, 1536, QLatin1Char('.')), QStringLiteral("1.5 Кб"));
}

}  // namespace
}  // namespace tavex
