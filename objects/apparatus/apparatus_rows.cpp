/*
 * Turns nullable columns and looked-up values into plain C++ values, so callers need no null
 * checks. The column readers share one look-up by UTF-8 name and test for NULL before converting.
 * Afterwards a stored 0 and a NULL can't be told apart.
 */
#include "objects/apparatus/apparatus_rows.h"

#include "platform/data/dataset.h"

namespace tavex {

namespace {
const TField& ApparatusField(const TCustomADODataSet& Row, const char* Column) {
  return Row.FieldByName(QString::fromUtf8(Column));
}
}  // namespace

int32_t ApparatusInt(const TCustomADODataSet& Row, const char* Column) {
  const TField& f = ApparatusField(Row, Column);
  return f.IsNull() ? 0 : f.AsInteger();
}

double ApparatusFloat(const TCustomADODataSet& Row, const char* Column) {
  const TField& f = ApparatusField(Row, Column);
  return f.IsNull() ? 0.0 : f.AsFloat();
}

QString ApparatusText(const TCustomADODataSet& Row, const char* Column) {
  const TField& f = ApparatusField(Row, Column);
  return f.IsNull() ? QString() : f.AsString();
}

TDateTime ApparatusDate(const TCustomADODataSet& Row, const char* Column) {
  const TField& f = ApparatusField(Row, Column);
  return f.IsNull() ? TDateTime(0) : f.AsDateTime();
}

QString ApparatusValueText(const TVariant& Value) {
  // Both states are tested before the conversion, so ToString gets neither an empty nor a null
  // variant.
  return Value.IsNull() || Value.IsEmpty() ? QString() : Value.ToString();
}

int32_t ApparatusValueInt(const TVariant& Value) {
  return Value.IsNull() || Value.IsEmpty() ? 0 : Value.ToInteger();
}

}  // namespace tavex
