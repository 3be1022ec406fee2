/*
 * Pins down the texts that angles and rhumbs are written to and read from, as tables of input and
 * expected result walked by a loop. The formatting tests compare whole strings, padding included.
 * The parsing tests compare degrees, then feed malformed texts that must raise an Exception with
 * the exact message. The last test joins both directions: a rhumb that was written must read back
 * as the direction it came from.
 */
#include "core/angles/angle_texts.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "core/geometry/records.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

// The parts are simply added, so a negative angle needs the minus in front of the whole call; a
// minus on d alone would leave m and s positive.
double Dms(double d, double m, double s) { return (d + m / 60 + s / 3600) * M_PI / 180; }

TEST(AngleTexts, FormatAngle) {
  // Fractional seconds are expected with the separator of the default locale, so the rows hold
  // whether it is a point or a comma.
  const QString p = QLocale().decimalPoint();
  // Code 5 rounds to 10″: 1°2'34" is 3754″ or 375.4 steps, so 375 steps or 3750″ remain, which is
  // 1°2'30". With code 6, 359°59'59.9" rounds to 1296000 steps of 1″, a full 360°, and SplitAngle
  // turns that into 0.
  const struct { uint8_t format, pad; double a; QString text; } cases[] = {
      {6, 1, M_PI / 4, "45°00'00\""},
      {255, 1, M_PI / 4, "45°00'00\""},            // the default code
      {2, 1, -M_PI / 4, "-45°"},
      {0, 1, Dms(44, 0, 0), "40°"},
      {3, 1, Dms(12, 14, 0), "12°10'"},
      {4, 1, Dms(12, 3, 29), "12°03'"},
      {5, 0, Dms(1, 2, 34), "1°2'30\""},           // PadDigits 0: no padding
      {7, 1, Dms(0, 0, 7.3), "0°00'07" + p + "3\""},
      {9, 1, Dms(12, 3, 7.25), "12°03'07" + p + "250\""},
      {6, 1, Dms(359, 59, 59.9), "0°00'00\""},     // rounds to 360°, which wraps
      {6, 2, Dms(5, 6, 7), "5°006'007\""},
      {10, 1, Dms(1, 2, 3.4), "1°02'03\""},        // outside the table: not rounded
      {200, 1, Dms(1, 2, 3.4), "1°02'03\""},       // a negative byte: seconds form
      {6, 1, UndefinedValue, ""},
      {6, 1, NAN, ""},
      {6, 1, INFINITY, ""},
  };
  for (const auto& c : cases) {
    // Without the cast a uint8_t would be streamed as a character instead of a number.
    EXPECT_EQ(FormatAngle(c.format, c.pad, c.a), c.text) << int(c.format) << " " << c.a;
  }
}

TEST(AngleTexts, FormatRhumb) {
  // Bearings (clockwise from north) as the direction angles FormatRhumb takes.
  const auto fromBearing = [](double degrees) { return M_PI / 2 - degrees * M_PI / 180; };
  // The axis directions fix which quadrant owns each boundary: east is СВ 90°, south ЮВ 0°, west
  // ЮЗ 90°. Elsewhere the angle is measured from the nearer end of the north-south line: bearing
  // 300.25 is 360 − 300.25 = 59.75°, hence СЗ 59°45'.
  const struct { double direction; QString text; } cases[] = {
      {0, "СВ: 90° 0'"},                        // east
      {M_PI / 2, "СВ:  0° 0'"},                 // north
      {fromBearing(45.5), "СВ: 45°30'"},
      {fromBearing(135), "ЮВ: 45° 0'"},
      {fromBearing(180), "ЮВ:  0° 0'"},
      {fromBearing(185 + 7.0 / 60), "ЮЗ:  5° 7'"},
      {fromBearing(270), "ЮЗ: 90° 0'"},
      {fromBearing(300.25), "СЗ: 59°45'"},
      {fromBearing(358 + 0.2 / 60), "СЗ:  2° 0'"},   // 1°59.8': minutes round up to a degree
      {UndefinedValue, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRhumb(c.direction), c.text) << c.direction;
}

TEST(AngleTexts, ParseDirectionalAngle) {
  const struct { QString text; double degrees; } cases[] = {
      {"45°30'15\"", 45.50416666694444},  // a closed seconds mark adds 1e-6″
      {"45°30'15", 45.50416666666667},
      {"120", 120},
      {"10°", 10},
      {" 10 ° 30 ", 10.5},
      {"10°30'", 10.5},
      {"   ", 0},
      {"0°0'0\"", 2.7777777777777777e-10},
      {"359°59'59\"", 359 + 59.0 / 60 + 59.0 / 3600 + 2.7777777777777777e-10},
  };
  for (const auto& c : cases) {
    // The tolerance must stay below 2.8e-10°, which is the 1e-6″ of a closed seconds mark; a
    // looser one could not tell the first two rows apart.
    EXPECT_NEAR(ParseDirectionalAngle(c.text), c.degrees, 1e-12) << c.text.toStdString();
  }

  // One text per rule: the full turn, minutes without degrees, minutes and seconds of 60, a sign,
  // letters, a blank inside a number.
  for (const QString text : {"360°", "59'", "10°60'", "10°5'60\"", "-5°", "abc", "4 5°",
                             "10°x'"}) {
    try {
      ParseDirectionalAngle(text);
      // Reached only when the parser returns normally. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "accepted " << text.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Величина \"" + text +
                                 "\" не допустима в качестве значения дирекционного угла");
    }
  }
  // The message quotes the text as typed, blanks included.
  try {
    ParseDirectionalAngle(" 59' ");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith("Величина \" 59' \""));
  }
}

TEST(AngleTexts, ParseRhumb) {
  // The quadrant decides how the rhumb r becomes a direction: СВ 90 − r, СЗ 90 + r, ЮЗ 270 − r, ЮВ
  // 270 + r. So ЮЗ 10° gives 260 and СЗ 30°15' gives 120.25.
  const struct { QString text; double degrees; } cases[] = {
      {"СВ: 45°30'", 44.5},
      {"ЮЗ: 10°00'", 260},
      {"cb 90°0'", 0},        // Latin letters for the Cyrillic ones
      {"СВ: 100°0'", 350},    // no range check: 90 − 100 wraps
      {"СЗ: 30°15'", 120.25},
      {"ЮВ: 10°0'", 280},
      {"  св:5° 7'  ", 84 + 53.0 / 60},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ParseRhumb(c.text), c.degrees, 1e-12) << c.text.toStdString();
  }

  for (const QString text : {"ЮЮ: 45°0'", "СВ: 45°", "СВ: °'", "СВ", "", "СВ: 4 5°0'",
                             "СВ: 45°x'"}) {
    try {
      ParseRhumb(text);
      ADD_FAILURE() << "accepted " << text.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Величина \"" + text + "\" не допустима в качестве значения румба");
    }
  }
}

TEST(AngleTexts, RhumbsReadBackAsTheyAreWritten) {
  // These are all whole minutes, because FormatRhumb rounds to a minute and a finer value would
  // not come back within 1e-9. 134.25 is written as СЗ 44°15' and read as 90 + 44.25.
  for (double degrees : {0.0, 12.5, 90.0, 134.25, 200.0, 269.75, 300.0, 359.5}) {
    const double direction = degrees * M_PI / 180;
    EXPECT_NEAR(ParseRhumb(FormatRhumb(direction)), degrees, 1e-9) << degrees;
  }
}

}  // namespace
}  // namespace tavex
