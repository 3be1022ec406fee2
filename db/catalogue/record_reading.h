#pragma once
// What the record loaders share: a query of its own on the data module's
// main connection, a statement keyed by one bound value, and the reading of
// a row's columns into record fields through the field descriptors, each
// value converted to its field's kind (NULL reads as the kind's zero).

#include <QString>
#include <cstring>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/record_fields.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex::record_reading {

inline TDBWorkModule& Module() {
  if (!DBWorkModule) throw EDatabaseError(QStringLiteral("Модуль подключения к БД не создан"));
  return *DBWorkModule;
}

// A query made for one call on the main connection, freed with the object.
class TCallQuery : public TADOQuery {
 public:
  explicit TCallQuery(const QString& Name = QStringLiteral("Query")) : TADOQuery(Name) {
    SetConnection(Module().ADOConnection());
  }
  // Opens Text with its one parameter :ID bound to ID; true when a row came.
  bool OpenByID(const QString& Text, int32_t ID) {
    Close();
    SetStatement(*this, TSQLStatement{Text, {{QStringLiteral("ID"), QVariant(ID)}}});
    Open();
    return !IsEmpty();
  }
};

// Field FieldName of record R; a name the record lacks is a fault of the
// maps, reported as such.
template <class R>
const TRecordField<R>& RequireRecordField(const char* FieldName) {
  const TRecordField<R>* f = FindRecordField<R>(FieldName);
  if (!f)
    throw EDatabaseError(QStringLiteral("В записи %1 нет поля %2")
                             .arg(QString::fromUtf8(RecordTypeOf<R>().Name), QString::fromUtf8(FieldName)));
  return *f;
}

template <class R>
void StoreField(const TRecordField<R>& F, const TField& Value, R& Record) {
  switch (F.Kind) {
    case TFieldKind::Text:
      Record.*F.Text = Value.AsString();
      break;
    case TFieldKind::Double:
      Record.*F.Double = Value.AsFloat();
      break;
    case TFieldKind::DateTime:
      Record.*F.Double = Value.AsDateTime();
      break;
    case TFieldKind::Integer:
    case TFieldKind::Enumeration:
      Record.*F.Integer = Value.AsInteger();
      break;
    case TFieldKind::WordBool:
      Record.*F.WordBool = Value.AsBoolean() ? -1 : 0;
      break;
    case TFieldKind::Record:
      throw EDatabaseError(QStringLiteral("Поле %1 - вложенная запись").arg(QString::fromUtf8(F.Name)));
  }
}

// Column of the current row into field FieldName; a column the result lacks
// raises the data layer's field-not-found error.
template <class R>
void ReadColumn(const TCustomADODataSet& DataSet, const QString& Column, const char* FieldName, R& Record) {
  StoreField(RequireRecordField<R>(FieldName), DataSet.FieldByName(Column), Record);
}

// One column and the field it fills.
struct TColumnField {
  const char* Column;
  const char* Field;
};

template <class R, size_t N>
void ReadColumns(const TCustomADODataSet& DataSet, const TColumnField (&Columns)[N], R& Record) {
  for (const TColumnField& c : Columns) ReadColumn(DataSet, QString::fromUtf8(c.Column), c.Field, Record);
}

}  // namespace tavex::record_reading
