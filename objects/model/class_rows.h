#pragma once
// The row a network object keeps in its class table ("Оборудование",
// "Ввод", "Устройство_охлаждения_масла" ...): one row per object, its key
// column holding the object's id ("Объект"."Код_объекта").
//
// Writing looks the row up on the data as it is at that moment (a keyed
// SELECT, not a table component read once and kept open), so a row another
// user added meanwhile is updated, never taken as absent and inserted twice.
// Every value is a bound parameter. The write runs inside the caller's
// transaction level: when anything fails the level's rollback takes the row
// back, and there is no pending edit of a shared component to cancel.
//
// Reading opens the row by the same key on a query of the data module; a
// class whose row is missing calls TPowerObject::MarkClassRowAbsent.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

#include "db/statements/obj_modify_query.h"
#include "objects/rows/rows.h"
#include "platform/system/datetime.h"

namespace tavex {

class TADOQuery;

class TClassRow {
 public:
  // ObjectID: the object's id (the common row is written before).
  TClassRow(const QString& Table, const QString& KeyColumn, int32_t ObjectID);
  TClassRow(const TClassRow&) = delete;
  TClassRow& operator=(const TClassRow&) = delete;

  // The typed values of TObjModifyQuery: Str "" is NULL; FK <= 0 is NULL;
  // Int keeps 0 and negatives; DateTime <= 0 is NULL; Float refuses NaN
  // and infinities.
  TClassRow& Str(const QString& Column, const QString& Value);
  TClassRow& Int(const QString& Column, int32_t Value);
  TClassRow& FK(const QString& Column, int32_t Value);
  TClassRow& Float(const QString& Column, double Value);
  TClassRow& Bool(const QString& Column, bool Value);
  TClassRow& DateTime(const QString& Column, TDateTime Value);
  // A value bound as it is (a typed null QVariant for NULL).
  TClassRow& Value(const QString& Column, const QVariant& Value);
  // A text written only when it differs from the column's text in the row
  // as it is when posting (a new row always gets it).
  TClassRow& StrIfChanged(const QString& Column, const QString& Value);

  // Updates the row when the key has one now, else inserts it with the key.
  // Raises EDatabaseError for an object without id, for a row deleted
  // between the look-up and the update, and for any database error.
  void Post();

  const TObjModifyQuery& Statement() const { return FRow; }

 private:
  TObjModifyQuery FRow;
  int32_t FObjectID;
  QStringList FIfChanged;
};

// The save of an object not stored before, for its length: its class rows
// cannot exist yet (its id is the one the save's own insert gave), so the
// first post of each table inserts without looking the row up. ObjectID
// points at the object's id, which the save sets as it inserts; null for a
// stored object. Saves nest (an object saving another) on one thread.
class TNewObjectSave {
 public:
  explicit TNewObjectSave(const int32_t* ObjectID);
  ~TNewObjectSave();
  TNewObjectSave(const TNewObjectSave&) = delete;
  TNewObjectSave& operator=(const TNewObjectSave&) = delete;
  // True, once per table, when ObjectID is the id of the innermost such save.
  static bool FirstRowOf(int32_t ObjectID, const QString& Table);

 private:
  const int32_t* FObjectID;
  QStringList FTables;
  TNewObjectSave* FOuter;
};

// Opens Query on the class row of ObjectID ("SELECT * FROM Table WHERE
// KeyColumn = :ID"); true when there is one. The query stays open for the
// caller to read; the caller closes it.
bool OpenClassRow(TADOQuery& Query, const QString& Table, const QString& KeyColumn, int32_t ObjectID);

// Whether the class row of ObjectID exists now.
bool ClassRowExists(const QString& Table, const QString& KeyColumn, int32_t ObjectID);


}  // namespace tavex
