// Conversions of database values as fields and parameters read them.
#include <QDateTime>
#include <QMetaType>

#include "platform/data/dataset.h"

namespace tavex {
namespace {

// Bool is left out on purpose, so callers test for it themselves before they rely on this answer.
bool IsNumeric(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar: case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

// Being noreturn lets a converter end with this call and no return after it, as VariantAsDateTime
// does. The message quotes the value as it came in, not the trimmed or altered text that failed to
// parse.
[[noreturn]] void Unconvertible(const QVariant& v, const char* what) {
  throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value").arg(v.toString(), QLatin1String(what)));
}

}  // namespace

QString VariantAsString(const QVariant& Value) {
  if (Value.isNull()) return QString();
  switch (Value.metaType().id()) {
    case QMetaType::Bool:
      return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
      // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0.3", not
      // "0.30000000000000004".
      return QString::number(Value.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
      const QDateTime dt = Value.toDateTime();
      // A time of exactly midnight is dropped, so 5 March 2024 00:00:00 reads "05.03.2024", the
      // same as a plain date.
      if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
      return dt.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
    }
    case QMetaType::QDate:
      return Value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
      return Value.toTime().toString(QStringLiteral("H:mm:ss"));
    case QMetaType::QByteArray:
      return QString::fromUtf8(Value.toByteArray());
    default:
      return Value.toString();
  }
}

// Null reads as 0, so a caller that must tell the two apart has to test for null first. Floating
// values are rounded (2.6 gives 3), but text must be a whole number: "2.6" throws, and so does
// empty text.
int64_t VariantAsLargeInt(const QVariant& Value) {
  if (Value.isNull()) return 0;
  const int id = Value.metaType().id();
  if (id == QMetaType::Double || id == QMetaType::Float) return qRound64(Value.toDouble());
  if (id == QMetaType::Bool) return Value.toBool() ? 1 : 0;
  if (IsNumeric(Value)) return Value.toLongLong();
  bool ok = false;
  const QString text = VariantAsString(Value).trimmed();
  const qlonglong v = text.toLongLong(&ok);
  if (!ok) Unconvertible(Value, "integer");
  return v;
}

int32_t VariantAsInteger(const QVariant& Value) {
  const int64_t v = VariantAsLargeInt(Value);
  // The range is checked on the 64-bit value, before the cast could cut it: 2147483648 throws
  // instead of turning negative.
  if (v < INT32_MIN || v > INT32_MAX) Unconvertible(Value, "integer");
  return int32_t(v);
}

double VariantAsFloat(const QVariant& Value) {
  if (Value.isNull()) return 0;
  if (Value.metaType().id() == QMetaType::Bool) return Value.toBool() ? 1 : 0;
  if (IsNumeric(Value)) return Value.toDouble();
  if (Value.metaType().id() == QMetaType::QDateTime || Value.metaType().id() == QMetaType::QDate)
    return VariantAsDateTime(Value);
  bool ok = false;
  QString text = VariantAsString(Value).trimmed();
  double v = text.toDouble(&ok);
  // Text with a decimal point is tried first, then commas are turned into points: "1,5" gives 1.5.
  // A comma is never a thousands mark, so "1,234" gives 1.234 and "1,234.5" throws.
  if (!ok) v = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok) Unconvertible(Value, "floating point");
  return v;
}

// Unlike the number conversions, this one does not throw on text it can't read. The first letter
// decides ("True", "yes"); otherwise the text must be a non-zero number, so "2" is true while "0",
// "no" and "abc" are false.
bool VariantAsBoolean(const QVariant& Value) {
  if (Value.isNull()) return false;
  if (Value.metaType().id() == QMetaType::Bool) return Value.toBool();
  if (IsNumeric(Value)) return Value.toDouble() != 0;
  const QString text = VariantAsString(Value).trimmed();
  if (text.isEmpty()) return false;
  const QChar c = text[0].toUpper();
  if (c == QLatin1Char('T') || c == QLatin1Char('Y')) return true;
  bool ok = false;
  const double v = text.toDouble(&ok);
  return ok && v != 0;
}

TDateTime VariantAsDateTime(const QVariant& Value) {
  if (Value.isNull()) return 0;
  switch (Value.metaType().id()) {
    case QMetaType::QDateTime:
      return QDateTimeToDateTime(Value.toDateTime());
    case QMetaType::QDate:
      return QDateToDateTime(Value.toDate());
    case QMetaType::QTime:
      // A time alone becomes a fraction of a day: 6:00 is 21600000 ms, which gives 0.25.
      return Value.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
      break;
  }
  // A number is taken as a date value already and passes through unchanged.
  if (IsNumeric(Value)) return Value.toDouble();
  const QString text = VariantAsString(Value).trimmed();
  for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "dd.MM.yyyy H:mm:ss",
                             "dd.MM.yyyy"}) {
    // The whole text has to match a format, so a date with trailing fractions of a second fits
    // none of them and throws. The date-only formats give midnight.
    const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
    if (dt.isValid()) return QDateTimeToDateTime(dt);
  }
  Unconvertible(Value, "date and time");
}

}  // namespace tavex
