/*
 * Writes and reads one object's row in its class table, keyed by the object's id. The setters
 * collect values in FRow and return the row itself, so calls chain until Post, which chooses
 * between a plain insert and a looked-up update or insert. That choice rests on TNewObjectSave,
 * whose live instances form a per-thread stack headed by NewObjectSave. The free functions at the
 * end use the same keyed SELECT for reading.
 */
#include "objects/model/class_rows.h"

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "objects/model/object_rows.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

namespace {

// Innermost live save of this thread; each one links to the save around it through FOuter, and
// null means none is running.
thread_local TNewObjectSave* NewObjectSave = nullptr;

QString ClassRowSelect(const QString& Table, const QString& KeyColumn) {
  // Names cannot be bound as parameters, so both pass through SQLName before they enter the text;
  // the id stays bound.
  return QStringLiteral("SELECT * FROM %1 WHERE %2 = :ID")
      .arg(SQLName(Table, QStringLiteral("таблицы")), SQLName(KeyColumn, QStringLiteral("поля")));
}

}  // namespace

TClassRow::TClassRow(const QString& Table, const QString& KeyColumn, int32_t ObjectID)
    : FRow(Table, KeyColumn, ObjectID), FObjectID(ObjectID) {}

TClassRow& TClassRow::Str(const QString& Column, const QString& Value) {
  FRow.AddStrAttribute(Column, Value);
  return *this;
}

TClassRow& TClassRow::Int(const QString& Column, int32_t Value) {
  FRow.AddIntAttribute(Column, Value);
  return *this;
}

TClassRow& TClassRow::FK(const QString& Column, int32_t Value) {
  FRow.AddFKAttribute(Column, Value);
  return *this;
}

TClassRow& TClassRow::Float(const QString& Column, double Value) {
  FRow.AddFloatAttribute(Column, Value);
  return *this;
}

TClassRow& TClassRow::Bool(const QString& Column, bool Value) {
  FRow.AddBoolAttribute(Column, Value);
  return *this;
}

TClassRow& TClassRow::DateTime(const QString& Column, TDateTime Value) {
  FRow.AddDateTimeAttribute(Column, Value);
  return *this;
}

TClassRow& TClassRow::Value(const QString& Column, const QVariant& Value) {
  FRow.AddAttribute(Column, Value);
  return *this;
}

// The value joins the row at once like any other; FIfChanged only remembers the column so that
// Post can take it out again.
TClassRow& TClassRow::StrIfChanged(const QString& Column, const QString& Value) {
  FRow.AddStrAttribute(Column, Value);
  FIfChanged << Column;
  return *this;
}

void TClassRow::Post() {
  if (FObjectID < 1)
    throw EDatabaseError(QStringLiteral("Строка таблицы %1 не записана: у объекта нет кода").arg(FRow.TableName()));
  // The call also marks the table as used, so a second Post to it within the same save goes
  // through the look-up below.
  if (TNewObjectSave::FirstRowOf(FObjectID, FRow.TableName())) {
    if (!FRow.HasAttribute(FRow.IDFieldName())) FRow.AddIntAttribute(FRow.IDFieldName(), FObjectID);
    FRow.Exec(true, false);
    return;
  }
  if (!FIfChanged.isEmpty()) {
    TADOQuery current;
    current.SetConnection(ObjectsModule().ADOConnection());
    SetStatement(current, TSQLStatement{ClassRowSelect(FRow.TableName(), FRow.IDFieldName()),
                                        {{QStringLiteral("ID"), FObjectID}}});
    current.Open();
    if (!current.IsEmpty())
      for (const QString& column : FIfChanged) {
        // A null value counts as empty text here, so clearing a column that is already empty does
        // not name it in the update.
        const QVariant value = FRow.GetAttribute(column);
        if (current.FieldByName(column).AsString() == (value.isNull() ? QString() : value.toString()))
          FRow.DeleteAttribute(column);
      }
  }
  // The key goes with an insert; an update sets it to the value it has.
  if (!FRow.HasAttribute(FRow.IDFieldName())) FRow.AddIntAttribute(FRow.IDFieldName(), FObjectID);
  // Not forced and without identity: Exec looks the key up now and inserts
  // the row under the object's id only when there is none.
  FRow.Exec(false, false);
}

TNewObjectSave::TNewObjectSave(const int32_t* ObjectID) : FObjectID(ObjectID), FOuter(NewObjectSave) {
  NewObjectSave = this;
}

// Saves must end in the reverse order of their start, which scoped locals give.
TNewObjectSave::~TNewObjectSave() { NewObjectSave = FOuter; }

bool TNewObjectSave::FirstRowOf(int32_t ObjectID, const QString& Table) {
  TNewObjectSave* save = NewObjectSave;
  // With id 12 set, the first call for a table gives true and the second false, while another
  // table gives true again. Before the insert sets the id, nothing matches.
  if (!save || !save->FObjectID || *save->FObjectID != ObjectID || ObjectID < 1 || save->FTables.contains(Table))
    return false;
  save->FTables << Table;
  return true;
}

bool OpenClassRow(TADOQuery& Query, const QString& Table, const QString& KeyColumn, int32_t ObjectID) {
  OpenRows(Query, ClassRowSelect(Table, KeyColumn), {{QStringLiteral("ID"), ObjectID}});
  return !Query.IsEmpty();
}

bool ClassRowExists(const QString& Table, const QString& KeyColumn, int32_t ObjectID) {
  TADOQuery q;
  q.SetConnection(ObjectsModule().ADOConnection());
  SetStatement(q, TSQLStatement{ClassRowSelect(Table, KeyColumn), {{QStringLiteral("ID"), ObjectID}}});
  q.Open();
  return !q.IsEmpty();
}


}  // namespace tavex
