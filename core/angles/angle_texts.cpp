/*
 * Writes angles as degrees, minutes and seconds or as a quadrant with an angle of up to 90
 * degrees, and reads both notations back. FormatRhumb takes its direction in radians, while the
 * two parsers return degrees. Typed parts are whole numbers, and a text that cannot be read raises
 * an Exception quoting it as it was typed.
 */
#include "core/angles/angle_texts.h"

#include <QLocale>
#include <cmath>

#include "core/angles/angles.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

const QChar kDegreeSign(0x00B0);

// "%.*d": at least Width digits, zero-padded.
QString ZeroPadded(long long Value, int Width) {
  return QString::number(Value).rightJustified(Width, QLatin1Char('0'));
}

// Marked noreturn, so a caller can go straight on as if the check had passed.
[[noreturn]] void RaiseBadDirectionalAngle(const QString& Text) {
  throw Exception(QStringLiteral("Величина \"") + Text +
                  QStringLiteral("\" не допустима в качестве значения дирекционного угла"));
}

[[noreturn]] void RaiseBadRhumb(const QString& Text) {
  throw Exception(QStringLiteral("Величина \"") + Text +
                  QStringLiteral("\" не допустима в качестве значения румба"));
}

// A trimmed part of a typed angle: empty is 0, otherwise a decimal integer.
bool ParseIntegerPart(const QString& Part, int& Value) {
  // toInt accepts a sign, so "-5" gets through and the caller has to check the range; "12.5"
  // fails.
  const QString s = Part.trimmed();
  if (s.isEmpty()) {
    Value = 0;
    return true;
  }
  bool ok = false;
  Value = s.toInt(&ok, 10);
  return ok;
}

// Looks for the digits 0 to 9 alone and gives -1 if there are none from From on.
int FirstDigit(const QString& S, int From) {
  for (int i = From; i < S.size(); ++i) {
    if (S[i] >= QLatin1Char('0') && S[i] <= QLatin1Char('9')) return i;
  }
  return -1;
}

}  // namespace

QString FormatAngle(uint8_t Format, uint8_t PadDigits, double A) {
  // An undefined, infinite or NaN angle becomes an empty text, not an error.
  if (IsAngleUndefined(A) || !std::isfinite(A)) return {};
  if (Format == 255) Format = DefaultAngleFormat;
  // Rounding comes before the split, so degrees and minutes are taken from the rounded angle.
  A = RoundAngle(Format, A);
  bool negative = false;
  uint32_t degrees = 0;
  uint8_t minutes = 0;
  double seconds = 0;
  SplitAngle(A, negative, degrees, minutes, seconds);

  // With PadDigits 1 five minutes are written 05', with 0 they are written 5'.
  const int width = PadDigits + 1;
  QString text = negative ? QStringLiteral("-") : QString();
  text += QString::number(degrees) + kDegreeSign;
  // Codes from 128 up compare as negative bytes and so take the seconds form.
  const int code = static_cast<int8_t>(Format);
  // Codes 0 to 2 stop after the degrees and 3 and 4 after the minutes. The rest go on to seconds,
  // with one, two or three decimals for 7, 8 and 9 and none otherwise.
  if (code >= 0 && code <= 2) return text;
  text += ZeroPadded(minutes, width) + QLatin1Char('\'');
  if (code == 3 || code == 4) return text;

  const int decimals = code == 7 ? 1 : code == 8 ? 2 : code == 9 ? 3 : 0;
  QString secondsText;
  if (decimals == 0) {
    secondsText = ZeroPadded(std::llround(std::nearbyint(seconds)), width);
  } else {
    // The width covers the decimals, the point and the whole digits. With two decimals and
    // PadDigits 1 it is 5, so 7.25 is first padded to " 7.25" and then becomes 07.25, with the
    // locale's decimal sign in place of the point.
    secondsText = QString::asprintf("%*.*f", decimals + 2 + PadDigits, decimals, seconds)
                      .replace(QLatin1Char(' '), QLatin1Char('0'))
                      .replace(QLatin1Char('.'), QLocale().decimalPoint());
  }
  return text + secondsText + QLatin1Char('"');
}

QString FormatRhumb(double Direction) {
  if (IsAngleUndefined(Direction)) return {};
  // Turns the direction into one counted the opposite way from the perpendicular axis: 0 gives 90,
  // and a quarter turn gives 0.
  const double a = NormalizeDegrees((M_PI / 2 - Direction) * (180 / M_PI));
  QString quadrant;
  double v = 0;
  // A boundary belongs to the quadrant tested first, so 90 is written as 90 in the first and 180
  // as 0 in the second.
  if (a <= 90) {
    quadrant = QStringLiteral("СВ");
    v = a;
  } else if (a <= 180) {
    quadrant = QStringLiteral("ЮВ");
    v = 180 - a;
  } else if (a <= 270) {
    quadrant = QStringLiteral("ЮЗ");
    v = a - 180;
  } else {
    quadrant = QStringLiteral("СЗ");
    v = 360 - a;
  }
  int degrees = static_cast<int>(std::trunc(v));
  int minutes = static_cast<int>(std::nearbyint((v - degrees) * 60));
  // Rounding can fill up the hour of minutes: 29.995 splits into 29 and 59.7, which rounds to 60
  // and is carried to 30 degrees 0 minutes.
  if (minutes >= 60) {
    ++degrees;
    minutes = 0;
  }
  // The numbers are padded to two places with spaces, not zeros.
  return QStringLiteral("%1: %2%3%4'")
      .arg(quadrant)
      .arg(degrees, 2)
      .arg(kDegreeSign)
      .arg(minutes, 2);
}

double ParseDirectionalAngle(const QString& Text) {
  QString s = Text.trimmed();
  // Without a degree sign the whole text counts as degrees. Parts left out stay empty and are read
  // as 0, so "45" and "45°" give the same angle.
  QString degreesText = s, minutesText, secondsText;
  bool secondsClosed = false;
  if (const int d = s.indexOf(kDegreeSign); d >= 0) {
    degreesText = s.left(d);
    s = s.mid(d + 1);
    minutesText = s;
    if (const int m = s.indexOf(QLatin1Char('\'')); m >= 0) {
      minutesText = s.left(m);
      s = s.mid(m + 1);
      secondsText = s;
      if (const int q = s.indexOf(QLatin1Char('"')); q >= 0) {
        secondsText = s.left(q);
        secondsClosed = true;
      }
    }
  }
  int degrees = 0, minutes = 0, seconds = 0;
  if (!ParseIntegerPart(degreesText, degrees) || degrees < 0 || degrees >= 360 ||
      !ParseIntegerPart(minutesText, minutes) || minutes < 0 || minutes >= 60 ||
      !ParseIntegerPart(secondsText, seconds) || seconds < 0 || seconds >= 60) {
    RaiseBadDirectionalAngle(Text);
  }
  // For 12°30'36" this is 12 + 0.5 + 0.01 = 12.51.
  double total = degrees + minutes / 60.0 + seconds / 3600.0;
  // A closed seconds mark adds a millionth of a second.
  if (secondsClosed) total += 2.7777777777777777e-10;
  if (total > 360) total -= 360;
  if (total < 0) total += 360;
  return total;
}

double ParseRhumb(const QString& Text) {
  // Upper case lets the quadrant be typed in small letters; the error text still quotes the
  // original.
  QString s = Text.trimmed().toUpper();
  if (s.size() < 2) RaiseBadRhumb(Text);
  // Latin C and B typed for the Cyrillic letters they look like.
  QString quadrant = s.left(2);
  quadrant.replace(QLatin1Char('C'), QStringLiteral("С")).replace(QLatin1Char('B'), QStringLiteral("В"));
  s = s.mid(2);

  // Each search starts where the last one ended, and a miss passes -1 down the chain, so the
  // single check on minuteSign covers all four. Degrees and minutes are therefore both required
  // with their signs, while other characters before the digits, such as a colon, are skipped.
  const int degreesFrom = FirstDigit(s, 0);
  const int degreeSign = degreesFrom < 0 ? -1 : s.indexOf(kDegreeSign, degreesFrom);
  const int minutesFrom = degreeSign < 0 ? -1 : FirstDigit(s, degreeSign + 1);
  const int minuteSign = minutesFrom < 0 ? -1 : s.indexOf(QLatin1Char('\''), minutesFrom);
  if (minuteSign < 0) RaiseBadRhumb(Text);
  int degrees = 0, minutes = 0;
  if (!ParseIntegerPart(s.mid(degreesFrom, degreeSign - degreesFrom), degrees) ||
      !ParseIntegerPart(s.mid(minutesFrom, minuteSign - minutesFrom), minutes)) {
    RaiseBadRhumb(Text);
  }
  const double v = degrees + minutes / 60.0;
  double result = 0;
  // Undoes the quadrant split of FormatRhumb, in degrees: 45°30' in the first quadrant gives 90 -
  // 45.5 = 44.5, and 30° in ЮВ gives 270 + 30 = 300.
  if (quadrant == QStringLiteral("СВ")) result = 90 - v;
  else if (quadrant == QStringLiteral("СЗ")) result = 90 + v;
  else if (quadrant == QStringLiteral("ЮВ")) result = 270 + v;
  else if (quadrant == QStringLiteral("ЮЗ")) result = 270 - v;
  else RaiseBadRhumb(Text);
  if (result > 360) result -= 360;
  if (result < 0) result += 360;
  return result;
}

}  // namespace tavex
