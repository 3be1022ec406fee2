#pragma once
// Reading helpers of the switching devices: a column of the current row by
// its full name (the joined load of a breaker reads prefixed aliases), with
// NULL as 0, false or empty text.

#include <QString>
#include <cstdint>

#include "platform/data/dataset.h"

namespace tavex::switching_rows {

inline int32_t Int(const TCustomADODataSet& Row, const QString& Column) {
  const TField& f = Row.FieldByName(Column);
  return f.IsNull() ? 0 : f.AsInteger();
}

inline double Float(const TCustomADODataSet& Row, const QString& Column) {
  const TField& f = Row.FieldByName(Column);
  return f.IsNull() ? 0.0 : f.AsFloat();
}

inline bool Bool(const TCustomADODataSet& Row, const QString& Column) {
  const TField& f = Row.FieldByName(Column);
  return !f.IsNull() && f.AsBoolean();
}

inline QString Text(const TCustomADODataSet& Row, const QString& Column) {
  const TField& f = Row.FieldByName(Column);
  return f.IsNull() ? QString() : f.AsString();
}

inline bool IsNull(const TCustomADODataSet& Row, const QString& Column) { return Row.FieldByName(Column).IsNull(); }

}  // namespace tavex::switching_rows
