/*
 * Checks the factor table, the suffixes and the formatted text of model units against tables of
 * cases. Values outside the enumeration go through the same calls as real units, to pin that they
 * behave like muUnknown.
 */
#include "framework/coordinates/model_units.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace tavex {
namespace {

TEST(ModelUnits, FactorsMultiplyTwoFixedTables) {
  const struct { TModelUnit from, to; double factor; } cases[] = {
      {muMeters, muMeters, 1},
      {muEngMiles, muEngMiles, 0.9999999999999999},  // 1609 × (1/1609 as stored)
      {muKilometers, muMeters, 1000},
      {muDegrees, muMeters, 111111.11111111111},
      {muMeters, muDegrees, 0.000009},
      {muMeters, muFeet, 3.2808398950131235},
      {muNautMiles, muMeters, 1853},
      {muUnknown, muMillimeters, 1000},
      {static_cast<TModelUnit>(42), muMeters, 1},  // out of the table: as unknown
  };
  // Compared exactly, not within a tolerance, so a change in how the table entries are stored or
  // multiplied shows in the last bit. The casts to int make a failure print numbers: the enum's
  // underlying type is uint8_t, which streams as a character.
  for (const auto& c : cases) {
    EXPECT_EQ(ModelUnitFactor(c.from, c.to), c.factor) << int(c.from) << " -> " << int(c.to);
  }
  EXPECT_DOUBLE_EQ(ConvertModelUnits(muCentimeters, muMillimeters, 2.5), 25);
}

TEST(ModelUnits, SuffixesAndFormattedValues) {
  EXPECT_EQ(ModelUnitSuffix(muUnknown), QString());
  EXPECT_EQ(ModelUnitSuffix(muDegrees), QStringLiteral("°"));
  EXPECT_EQ(ModelUnitSuffix(muNautMiles), QStringLiteral(" морск.мил."));
  // 11 is the first value past muNautMiles, the edge of the table.
  EXPECT_EQ(ModelUnitSuffix(static_cast<TModelUnit>(11)), QString());

  // Taken from the default locale, so the expected texts hold whether it writes 1.50 or 1,50.
  const QString p = QLocale().decimalPoint();
  const struct { TModelUnit from, to; double value; QString text; } cases[] = {
      {muMeters, muKilometers, 1500, "1" + p + "50 км"},
      {muMeters, muMeters, -2.5, "-2" + p + "50 м"},
      {muMeters, muMeters, 0.004, "0" + p + "00 м"},
      {muMeters, muMeters, 1234567.891, "1234567" + p + "90 м"},  // 8 significant digits
      {muMeters, muMeters, 12345678.9, "12345679" + p + "00 м"},
      {muMeters, muUnknown, 7, "7" + p + "00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatModelUnitValue(c.from, c.to, c.value), c.text);
  // More integer digits than the precision: exponent notation.
  EXPECT_TRUE(FormatModelUnitValue(muMeters, muMeters, 123456789).contains(QLatin1Char('E')));
}

}  // namespace
}  // namespace tavex
