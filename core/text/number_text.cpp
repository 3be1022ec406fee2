/*
 * Writes doubles and byte counts as text and reads numbers back from text. FormatFixed does the
 * rounding for the other writers: FloatToStrInf cuts its result to a length, PicketToStr uses it
 * for the part after the plus, and FormatByteSize scales the size first. Reading goes through
 * StrToFloatInf, which brings the text to a plain form for ParseInvariant; StrToPicket calls it
 * for each half of a chainage. Overloads that lack a separator argument fetch the locale's and
 * pass it on, so their results follow the default QLocale.
 */
#include "core/text/number_text.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavex {
namespace {

constexpr int kPrecision = 15;

bool SameValue(double a, double b) {
  // The tolerance is relative to the smaller magnitude but at least 1e-12: near 1e6 it is 1e-6,
  // near 0 it stays 1e-12.
  const double tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  return std::fabs(a - b) <= tolerance;
}

// Adds one unit to the last digit of a digit string; true when it grew a digit.
bool IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  // Reached when each digit was 9 and is now 0: "99" became "00" and turns into "100". Callers use
  // the result to carry further.
  digits.insert(digits.begin(), '1');
  return true;
}

bool IsSpace(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F); }

// The invariant number syntax: [+-] digits [. digits] [(e|E) [+-] digits].
bool ParseInvariant(const std::string& text, double& value) {
  size_t i = 0;
  bool negative = false;
  // The sign is taken here because from_chars does not accept a leading plus. The conversion below
  // starts after it.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t mantissaStart = i;
  size_t intDigits = 0, fracDigits = 0, leadingZeros = 0, fracLeadingZeros = 0;
  bool nonZeroSeen = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (!nonZeroSeen && text[i] == '0') ++leadingZeros;
    nonZeroSeen = nonZeroSeen || text[i] != '0';
    ++intDigits;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (!nonZeroSeen && text[i] == '0') ++fracLeadingZeros;
      nonZeroSeen = nonZeroSeen || text[i] != '0';
      ++fracDigits;
      ++i;
    }
  }
  // At least one digit is needed on either side of the point, so ".5" and "5." pass while "." and
  // "--1" fail. It also keeps out the words "inf" and "nan", which from_chars would take.
  if (intDigits + fracDigits == 0) return false;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    const size_t expStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // The exponent stops growing once it reaches 100000, so it never exceeds 999999 and a long
      // run of digits cannot overflow. That is far outside the range of a double anyway.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == expStart) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != text.size()) return false;

  double result = 0;
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, result, std::chars_format::general);
  // from_chars gives the same code for too large and too small, so the decimal place of the first
  // non-zero digit decides. "1e999" gives 1 + 999 = 1000 and is refused; "1e-400" gives 1 - 400 =
  // -399 and reads as 0.
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double reads as 0; too large is no number.
    const long magnitude = intDigits > leadingZeros ? static_cast<long>(intDigits - leadingZeros) + exponent
                                                    : exponent - static_cast<long>(fracLeadingZeros);
    if (magnitude > 0) return false;
    result = 0;
  } else if (ec != std::errc() || ptr != last) {
    return false;
  }
  value = negative ? -result : result;
  return true;
}

}  // namespace

QChar LocaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QString FormatFixed(double Value, int32_t Decimals, QChar DecimalSeparator, int32_t Precision) {
  if (std::isnan(Value)) return QStringLiteral("NaN");
  if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (Decimals < 0) Decimals = 0;
  Precision = std::clamp(Precision, 1, 17);
  // signbit also reports -0.0 as negative; the zero test near the end drops that sign again.
  const bool negative = std::signbit(Value);
  const double magnitude = std::fabs(Value);

  std::string digits;  // Precision significant digits, the first before the point
  int exponent = 0;
  if (magnitude != 0) {
    char buffer[64];
    // The first rounding, to Precision significant digits. Rounding to Decimals then works on
    // these decimal digits and not on the binary value: 0.15 is stored slightly below 0.15, but
    // its 15 digits are 150000000000000, so one decimal gives 0.2.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                      Precision - 1);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
      if (text[i] != '.') digits += text[i];
    exponent = std::stoi(text.substr(e + 1));
  }

  // This branch also guarantees that the fixed form below has enough digits for its integer part.
  // With Precision 15, 1E14 is still written out and 1E15 becomes "1E+15".
  if (exponent >= Precision) {
    // More integer digits than the precision: the exponent form.
    std::string mantissa = digits;
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    QString out = negative ? QStringLiteral("-") : QString();
    out += QLatin1Char(mantissa[0]);
    if (mantissa.size() > 1) out += DecimalSeparator + QString::fromLatin1(mantissa.substr(1));
    out += QStringLiteral("E+") + QString::number(exponent).rightJustified(2, QLatin1Char('0'));
    return out;
  }

  std::string integer, fraction;
  if (digits.empty()) {
    integer = "0";
  } else if (exponent >= 0) {
    integer = digits.substr(0, static_cast<size_t>(exponent) + 1);
    fraction = digits.substr(static_cast<size_t>(exponent) + 1);
  } else {
    integer = "0";
    // The zeros between the point and the first significant digit: 0.000123 has exponent -4, which
    // gives three zeros before "123".
    fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  if (fraction.size() > static_cast<size_t>(Decimals)) {
    const bool up = fraction[static_cast<size_t>(Decimals)] >= '5';
    fraction.resize(static_cast<size_t>(Decimals));
    if (up) {
      // A carry out of the fraction goes into the integer part. For 9.96 with one decimal, "9"
      // grows to "10", its leading 1 is erased to leave "0", and the integer 9 becomes 10, giving
      // "10.0". With no decimals the integer is raised directly.
      if (fraction.empty() || IncrementDigits(fraction)) {
        if (!fraction.empty()) fraction.erase(fraction.begin());
        IncrementDigits(integer);
      }
    }
  }
  fraction.resize(static_cast<size_t>(Decimals), '0');
  // Decided after rounding, so -0.001 with two decimals is "0.00" and not "-0.00".
  const bool zero = integer.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  QString out = negative && !zero ? QStringLiteral("-") : QString();
  out += QString::fromLatin1(integer);
  if (Decimals > 0) out += DecimalSeparator + QString::fromLatin1(fraction);
  return out;
}

QString FloatToStrInf(int32_t Digits, double Value) { return FloatToStrInf(Digits, Value, LocaleDecimalSeparator()); }

QString FloatToStrInf(int32_t Digits, double Value, QChar DecimalSeparator) {
  if (std::isnan(Value)) return QStringLiteral("NaN");
  if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Digits past these change nothing: a double's 15 digits end within 340
  // places after the point (its least is 4.9E-324), and the cut below takes
  // fewer than 20 characters of the zeros beyond them. So a text of millions
  // of zeros (STR(1.5, 100000000)) is never made only to be cut again.
  constexpr int32_t MostDigits = 400;
  const int d = std::clamp(Digits, 3, MostDigits);
  QString text = FormatFixed(Value, d, DecimalSeparator);
  // With at least three decimals asked for, a text without a separator is an exponent form with a
  // one-digit mantissa, such as "1E+15". It is returned whole, whatever its length.
  if (!text.contains(DecimalSeparator)) return text;
  const int e = text.indexOf(QLatin1Char('E'));
  // q is the last character of the mantissa, so the exponent survives the cut but counts towards
  // the length. With 15, "1.23456789012346E+20" is cut to "1.234567890E+20" and then loses its
  // zero.
  int q = (e >= 0 ? e : text.size()) - 1;
  // Cut from the right down to d characters, never into the integer part.
  while (q > 0 && text[q] != DecimalSeparator && text.size() > d) text.remove(q--, 1);
  while (q > 0 && text[q] == QLatin1Char('0')) text.remove(q--, 1);
  // A separator left bare goes too: -2.71828 with 3 is cut from "-2.718" to "-2." and ends as
  // "-2".
  if (q > 0 && text[q] == DecimalSeparator) text.remove(q, 1);
  return text;
}

QString FloatToStrDot(double Value) { return FloatToStrInf(15, Value, QLatin1Char('.')); }

double StrToFloatInf(const QString& S, bool* Error, double Default) {
  QString upper = S;
  for (QChar& c : upper)
    if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
  if (upper == QLatin1String("INF") || upper == QLatin1String("+INF") || upper == QLatin1String("-INF") ||
      upper == QLatin1String("NAN")) {
    if (Error) *Error = false;
    if (upper == QLatin1String("NAN")) return std::numeric_limits<double>::quiet_NaN();
    return upper.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity();
  }

  // Trim spaces and control characters at both ends, drop spaces inside.
  int first = 0, last = S.size();
  while (first < last && (S[first].unicode() <= ' ' || IsSpace(S[first]))) ++first;
  while (last > first && (S[last - 1].unicode() <= ' ' || IsSpace(S[last - 1]))) --last;
  const QChar locale = LocaleDecimalSeparator();
  // A point is accepted in each locale, next to the locale's own separator, or a comma where that
  // is a point. A comma is never a thousands mark there: "1,234" reads as 1.234, and "1,234.5"
  // fails for its two points.
  const QChar other = locale == QLatin1Char('.') ? QLatin1Char(',') : locale;
  std::string text;
  bool ascii = true;
  for (int i = first; i < last; ++i) {
    QChar c = S[i];
    if (IsSpace(c)) continue;
    if (c == other) c = QLatin1Char('.');
    // The flag is what rejects such text, because the mask below could turn a foreign character
    // into a digit: U+0131 would become "1".
    if (c.unicode() > 0x7F) ascii = false;
    text += static_cast<char>(c.unicode() & 0x7F);
  }
  double value = 0;
  if (!ascii || !ParseInvariant(text, value)) {
    if (Error) *Error = true;
    return Default;
  }
  if (Error) *Error = false;
  return value;
}

bool IsUndefinedNumber(double Value) { return std::isnan(Value) || SameValue(Value, UndefinedNumber); }

QString PicketToStr(uint8_t Decimal, uint8_t PlusDigits, double Value) {
  return PicketToStr(Decimal, PlusDigits, Value, LocaleDecimalSeparator());
}

QString PicketToStr(uint8_t Decimal, uint8_t PlusDigits, double Value, QChar DecimalSeparator) {
  if (IsUndefinedNumber(Value)) return QString();
  if (std::isinf(Value)) return QString();
  const double nearest = std::nearbyint(Value);
  // Snaps values within 1e-6 of a whole number, so 12345.0000004 does not leave a stray remainder.
  // The next line clears tiny values, which also removes their minus sign.
  if (std::fabs(Value - nearest) <= 1e-6) Value = nearest;
  if (std::fabs(Value) < 0.0001) Value = 0;

  QString head = Value >= 0 ? QString() : QStringLiteral("-");
  // A negative value repeats its minus as the separator, and StrToPicket relies on that form. It
  // is cleared below when PlusDigits is 0 or above 6.
  QString separator = Value >= 0 ? QStringLiteral("+") : QStringLiteral("-");
  if (PlusDigits > 6) PlusDigits = 0;
  if (PlusDigits == 0) separator.clear();
  const double step = std::pow(10.0, PlusDigits);
  const double x = std::fabs(Value);

  const double r = x / step;
  double whole;
  double remainder;
  const double rn = std::nearbyint(r);
  // A quotient a hair below a whole number would be truncated one step too low and leave a
  // remainder of nearly a full step. Within the tolerance it is taken as whole.
  if (SameValue(r, rn)) {
    whole = rn;
    remainder = 0;
  } else {
    whole = std::trunc(r);
    remainder = (r - whole) * step;
  }
  // The carry is judged on the rounded text: a remainder of 99.996 is below the step of 100, but
  // its text "100.00" is not.
  QString rest = FormatFixed(remainder, Decimal, DecimalSeparator);
  // A remainder that rounds up to the step is carried: 1299.996 is 13+00.00.
  if (StrToFloatInf(QString(rest).replace(DecimalSeparator, QLatin1Char('.'))) >= step) {
    whole += 1;
    rest = FormatFixed(0, Decimal, DecimalSeparator);
  }
  // The step count is cast to int32_t at the end, which is undefined beyond that range. Larger
  // counts return just the zeros of both parts, such as "00.00".
  if (whole > std::numeric_limits<int32_t>::max()) {
    return head + QString(PlusDigits, QLatin1Char('0')) +
           (Decimal > 0 ? DecimalSeparator + QString(Decimal, QLatin1Char('0')) : QString());
  }
  // point is now the number of integer digits in rest, with or without decimals. It sets the
  // padding: 1205 with PlusDigits 2 has rest "5", which becomes "05".
  int point = rest.indexOf(DecimalSeparator);
  if (point < 0) point = rest.size();
  if (PlusDigits > 0) {
    if (point < PlusDigits) rest.prepend(QString(PlusDigits - point, QLatin1Char('0')));
  } else {
    rest.remove(0, point);  // the integer part of a remainder below 1 is not written
  }
  return head + QString::number(static_cast<int32_t>(whole)) + separator + rest;
}

double StrToPicket(const QString& S, uint8_t PlusDigits) {
  if (S.isEmpty()) return 0;
  const bool negative = S.startsWith(QLatin1Char('-'));
  const QString w = negative ? S.mid(1) : S;
  // The leading minus is already off, so a minus found here is taken as the separator, as in
  // "12-34.50".
  int a = w.indexOf(QLatin1Char('-'));
  if (a < 0) a = w.indexOf(QLatin1Char('+'));
  double value;
  // A separator at position 0 has no step count before it, so "+5" is read as a plain number.
  if (a > 0) {
    const QString rest = w.mid(a + 1);
    int digits = PlusDigits;
    // Without a given width, the leading digits of the second part set the step: "3+7" is 3 * 10 +
    // 7 = 37, and "12+34.50" uses 100.
    if (digits == 0)
      while (digits < rest.size() && rest[digits].isDigit() && rest[digits].unicode() < 0x80) ++digits;
    // A half that cannot be read counts as 0, so "x+5" is 5.
    value = StrToFloatInf(w.left(a), nullptr, 0) * std::pow(10.0, digits) + StrToFloatInf(rest, nullptr, 0);
  } else {
    value = StrToFloatInf(w, nullptr, 0);
  }
  if (!std::isfinite(value)) return 0;
  return negative ? -value : value;
}

QString FormatByteSize(uint8_t Digits, int64_t Size) {
  return FormatByteSize(Digits, Size, LocaleDecimalSeparator());
}

QString FormatByteSize(uint8_t Digits, int64_t Size, QChar DecimalSeparator) {
  const QString sign = Size < 0 ? QStringLiteral("-") : QString();
  // The magnitude as unsigned: |INT64_MIN| does not fit the signed type.
  const uint64_t size = Size < 0 ? 0 - static_cast<uint64_t>(Size) : static_cast<uint64_t>(Size);
  static const struct {
    uint64_t Limit;
    const char16_t* Unit;
  } units[] = {
      {1ull << 10, u"б"}, {1ull << 20, u"Кб"}, {1ull << 30, u"Мб"}, {1ull << 40, u"Гб"}, {1ull << 50, u"Тб"},
  };
  // Used when the loop finds no limit above the size, that is from 2^50 upwards.
  uint64_t divisor = 1ull << 50;
  QString unit = QStringLiteral("Пб");
  uint64_t previous = 1;
  for (const auto& u : units) {
    // Limit is the first size too large for its unit, and the limit before it is the divisor. 1536
    // is not below 1024 but is below 2^20, so it is divided by 1024 and shown as 1.5 Кб.
    if (size < u.Limit) {
      divisor = previous;
      unit = QString::fromUtf16(u.Unit);
      break;
    }
    previous = u.Limit;
  }
  return sign + FormatFixed(static_cast<double>(size) / static_cast<double>(divisor), Digits, DecimalSeparator) +
         QLatin1Char(' ') + unit;
}

}  // namespace tavex
