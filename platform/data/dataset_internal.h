#pragma once
// Helpers shared by the source files of the datasets.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/data/dataset.h"
#include "platform/data/sql_scan.h"

namespace tavex::dataset_internal {

inline bool IsIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }

inline bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

inline QMetaType MetaTypeOf(TFieldType t) {
  switch (t) {
    case ftSmallint: case ftWord: case ftInteger: case ftAutoInc: return QMetaType(QMetaType::Int);
    case ftLargeint: return QMetaType(QMetaType::LongLong);
    case ftBoolean: return QMetaType(QMetaType::Bool);
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return QMetaType(QMetaType::Double);
    case ftDate: return QMetaType(QMetaType::QDate);
    case ftTime: return QMetaType(QMetaType::QTime);
    case ftDateTime: case ftTimeStamp: return QMetaType(QMetaType::QDateTime);
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob:
      return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
  }
}

inline bool IsNumericVariant(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool: case QMetaType::Long: case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

inline bool IsDateVariant(const QVariant& v) {
  const int id = v.metaType().id();
  return id == QMetaType::QDateTime || id == QMetaType::QDate;
}

inline bool IsIntegralVariant(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Bool: case QMetaType::Long: case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

// Orders two non-null values: whole numbers exactly (64-bit values beyond a
// real's precision included), other numbers as reals, dates as dates, else
// texts.
inline int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
  // The common pairs of one type first, read in place.
  const int ta = a.typeId(), tb = b.typeId();
  if (ta == tb) {
    switch (ta) {
      case QMetaType::Double: {
        const double x = *static_cast<const double*>(a.constData()), y = *static_cast<const double*>(b.constData());
        return x < y ? -1 : x > y ? 1 : 0;
      }
      case QMetaType::LongLong: {
        const qlonglong x = *static_cast<const qlonglong*>(a.constData());
        const qlonglong y = *static_cast<const qlonglong*>(b.constData());
        return x < y ? -1 : x > y ? 1 : 0;
      }
      case QMetaType::Int: {
        const int x = *static_cast<const int*>(a.constData()), y = *static_cast<const int*>(b.constData());
        return x < y ? -1 : x > y ? 1 : 0;
      }
      case QMetaType::QString: {
        const int c = QString::compare(*static_cast<const QString*>(a.constData()),
                                       *static_cast<const QString*>(b.constData()),
                                       caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      default:
        break;
    }
  }
  if (IsIntegralVariant(a) && IsIntegralVariant(b)) {
    const qlonglong x = a.toLongLong(), y = b.toLongLong();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (IsNumericVariant(a) && IsNumericVariant(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (IsDateVariant(a) || IsDateVariant(b)) {
    try {
      const double x = VariantAsDateTime(a), y = VariantAsDateTime(b);
      return x < y ? -1 : x > y ? 1 : 0;
    } catch (const EDatabaseError&) {
    }
  }
  if (IsNumericVariant(a) != IsNumericVariant(b)) {
    bool okA = false, okB = false;
    const double x = VariantAsString(a).toDouble(&okA), y = VariantAsString(b).toDouble(&okB);
    if (okA && okB) return x < y ? -1 : x > y ? 1 : 0;
  }
  return QString::compare(VariantAsString(a), VariantAsString(b),
                          caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// A ":Name" parameter of a statement's text: the name and where ":Name"
// stands (from Start up to End).
struct TParameterPlace {
  qsizetype Start;
  qsizetype End;
  QString Name;
};
// The parameters of Sql in the order of their places. A statement is sent
// again and again with the same text: the places of the texts scanned
// lately are kept.
std::shared_ptr<const QList<TParameterPlace>> ParameterPlaces(const QString& Sql);

// Replaces each ":Name" whose name Wanted accepts by "?" and lists the names
// in the order of their places.
inline QString PositionalParameters(const QString& sql, const std::function<bool(const QString&)>& wanted,
                             QStringList& order) {
  const std::shared_ptr<const QList<TParameterPlace>> places = ParameterPlaces(sql);
  QString out;
  out.reserve(sql.size());
  qsizetype copied = 0;
  for (const TParameterPlace& p : *places) {
    if (!wanted(p.Name)) continue;
    out += QStringView(sql).mid(copied, p.Start - copied);
    out += QLatin1Char('?');
    copied = p.End;
    order << p.Name;
  }
  out += QStringView(sql).mid(copied);
  return out;
}

}  // namespace tavex::dataset_internal
