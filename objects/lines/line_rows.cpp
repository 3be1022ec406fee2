/*
 * Reads one row by its key and hands out its columns with NULL turned into a plain default. The
 * constructor opens the query, the getters look columns up in it by name and the destructor closes
 * it, so callers check Found first, as FetchObjectName does. Beside the reader stand the lookup of
 * an enclosing line and the converters for property values.
 */
#include "objects/lines/line_rows.h"

#include "core/text/lists.h"
#include "core/text/versions.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "objects/model/object_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

TLineRowReader::TLineRowReader(const QString& Table, const QString& KeyColumn, int32_t ID) {
  // Table and column are the classes' own constants; the id is bound.
  OpenRows(FQuery, QStringLiteral("SELECT * FROM ") + Table + QStringLiteral(" WHERE ") + KeyColumn +
                              QStringLiteral(" = :ID"),
                  {{QStringLiteral("ID"), ID}});
  FFound = !FQuery.IsEmpty();
}

TLineRowReader::~TLineRowReader() {
  // A destructor is noexcept by default, so an exception that left Close would end the program.
  try {
    FQuery.Close();
  } catch (...) {
  }
}

const TField& TLineRowReader::Field(const char* Column) const { return FQuery.FieldByName(QString::fromUtf8(Column)); }

bool TLineRowReader::IsNull(const char* Column) const { return Field(Column).IsNull(); }

int32_t TLineRowReader::Int(const char* Column, int32_t Null) const {
  const TField& f = Field(Column);
  return f.IsNull() ? Null : f.AsInteger();
}

double TLineRowReader::Float(const char* Column) const {
  const TField& f = Field(Column);
  return f.IsNull() ? 0.0 : f.AsFloat();
}

QString TLineRowReader::Str(const char* Column) const {
  const TField& f = Field(Column);
  return f.IsNull() ? QString() : f.AsString();
}

bool TLineRowReader::Bool(const char* Column) const {
  const TField& f = Field(Column);
  return !f.IsNull() && f.AsBoolean();
}

bool FetchObjectName(int32_t ObjectID, QString& Name) {
  TLineRowReader row(QStringLiteral("Объект"), QStringLiteral("Код_объекта"), ObjectID);
  if (!row.Found()) return false;
  Name = row.Str("Наименование");
  return true;
}

ComPtr<IPowerObject> ParentLineObject(const ComPtr<IPowerInfoSystem>& InfoSystem, int32_t UnomID, int32_t ObjectID) {
  const int32_t id = QueryParentObjectID(UnomID, ObjectID);
  // Tested before InfoSystem, so an object outside any line gives an empty pointer even when it
  // has no information system.
  if (id == -1) return {};
  if (!InfoSystem) throw Exception(QStringLiteral("Объект не связан с информационной системой"));
  return InfoSystem->ObjectByID(id);
}

int32_t PropertyInt(const TVariant& Value) {
  switch (Value.VarType()) {
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
      return Value.ToInteger();
    default:
      return StrToInt(Value.ToString());
  }
}

double PropertyFloat(const TVariant& Value) {
  // Booleans are kept out of the numeric branch and take the text path, as strings do: "1,5" gives
  // 1.5.
  if (Value.IsNumeric() && Value.VarType() != varBoolean) return Value.ToDouble();
  return StrToFloatDotOrComma(Value.ToString());
}

}  // namespace tavex
