#pragma once
// What the classes of nets and line parts share: reading their own row by
// its key, the values of a row with NULL read as zero, and the enclosing
// line of a line-bound object.

#include <QString>
#include <cstdint>

#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

class TField;

// Opens a query of its own on "SELECT * FROM Table WHERE KeyColumn = :ID"
// (the id bound); Found when the row is there. Closed with the reader.
class TLineRowReader {
 public:
  TLineRowReader(const QString& Table, const QString& KeyColumn, int32_t ID);
  ~TLineRowReader();
  TLineRowReader(const TLineRowReader&) = delete;
  TLineRowReader& operator=(const TLineRowReader&) = delete;

  bool Found() const { return FFound; }
  const TField& Field(const char* Column) const;
  bool IsNull(const char* Column) const;
  // NULL gives 0 (or Null for Int).
  int32_t Int(const char* Column, int32_t Null = 0) const;
  double Float(const char* Column) const;
  QString Str(const char* Column) const;
  bool Bool(const char* Column) const;

 private:
  mutable TRowsQuery FQuery;
  bool FFound = false;
};

// "Наименование" of the object's common row into Name; false (Name as it
// was) when there is no row.
bool FetchObjectName(int32_t ObjectID, QString& Name);

// The line of voltage class UnomID that encloses ObjectID, loaded through
// the information system; none when there is no such line.
ComPtr<IPowerObject> ParentLineObject(const ComPtr<IPowerInfoSystem>& InfoSystem, int32_t UnomID, int32_t ObjectID);

// A plain setter: stores Value and sets Modified only when it differs
// (numbers compared exactly, texts case-sensitively).
template <class T>
void StoreChanged(T& Field, const T& Value, bool& Modified) {
  if (Field == Value) return;
  Field = Value;
  Modified = true;
}

// An integer property value: the value's text read as a decimal integer
// (EConvertError otherwise).
int32_t PropertyInt(const TVariant& Value);
// A number property value: the value's text with "." or "," as the decimal
// separator (EConvertError otherwise).
double PropertyFloat(const TVariant& Value);

}  // namespace tavex
