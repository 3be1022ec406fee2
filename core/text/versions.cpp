#include "core/text/versions.h"

#include <QStringList>

#include "core/text/lists.h"
#include "core/regex/regex.h"

namespace tavex {

const QString kUnknownVersion = QStringLiteral("не определена");

namespace {

// A floating-point number as the run-time library's text-to-float reads it:
// optional sign, digits with one decimal separator, optional exponent.
bool ReadFloat(const QString& text, QChar separator, double& value) {
  const QString t = text.trimmed();
  QString normal;
  normal.reserve(t.size());
  bool digits = false;
  bool separatorSeen = false;
  bool exponent = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    // isDigit() also accepts the digits of other scripts, so the range check limits the input to 0
    // to 9.
    if (c.isDigit() && c.unicode() < 128) {
      digits = true;
      normal += c;
    } else if (c == separator && !separatorSeen && !exponent) {
      separatorSeen = true;
      normal += QLatin1Char('.');
    } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
               (i == 0 || t[i - 1] == QLatin1Char('e') || t[i - 1] == QLatin1Char('E'))) {
      normal += c;
    } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digits && !exponent) {
      exponent = true;
      normal += QLatin1Char('e');
    } else {
      return false;
    }
  }
  if (!digits) return false;
  bool ok = false;
  // Catches what the loop lets through, such as "1e" with no digits in its exponent.
  value = normal.toDouble(&ok);
  return ok;
}

}  // namespace

double StrToFloatDotOrComma(const QString& Text) {
  double value = 0;
  if (ReadFloat(Text, QLatin1Char('.'), value)) return value;
  // "1,5" fails the first attempt at the comma and is read here as 1.5; "1.5,2" fails both, as
  // only one kind of separator is accepted at a time.
  if (ReadFloat(Text, QLatin1Char(','), value)) return value;
  throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
}

int CompareVersions(const QString& Version1, const QString& Version2, uint8_t Parts) {
  if (Version1 == Version2) return 0;
  if (Version1 == kUnknownVersion) return -1;
  if (Version2 == kUnknownVersion) return 1;
  QStringList a, b;
  RegExSplit(QStringLiteral("\\."), Version1, a);
  RegExSplit(QStringLiteral("\\."), Version2, b);
  if (a.size() < Parts || b.size() < Parts)
    throw Exception(QStringLiteral("Количество частей в сравниваемых версиях меньше требуемой точности!"));
  // The bound is inclusive, so Parts + 1 parts are compared: with Parts 2, "3.5.65" against
  // "3.5.7" is decided at index 2 by 65 > 7. Only that last index can be missing after the size
  // check.
  for (int i = 0; i <= Parts; ++i) {
    const int32_t x = i < a.size() ? StrToInt(a[i]) : 0;
    const int32_t y = i < b.size() ? StrToInt(b[i]) : 0;
    if (x > y) return 1;
    if (x < y) return -1;
  }
  return 0;
}

}  // namespace tavex
