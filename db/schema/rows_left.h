#pragma once
// What an update from an earlier version leaves for the user to mend: objects
// without their kind's row, and rows whose references dangle. Both update
// paths name them; the program lists them where they can be mended.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "db/types/type_library.h"

class QSqlDatabase;

namespace tavex {

// Objects of "Объект" whose kind keeps a row of its own (a table that an
// earlier schema may not have had) and that have none there: such an object
// loads with id 0 and no GUID, so an export writes it as a new object. One
// entry per kind, with the first objects by id.
struct TKindlessObjects {
  PowerObjectTypesConstants Kind = potUnknown;
  QString Tables;     // the kind's table(s), for the user
  int Count = 0;
  QList<std::pair<int, QString>> Examples;  // Код_объекта, Наименование; at most kKindlessExamples
};
constexpr int kKindlessExamples = 10;
// Read in one statement, as the session's role (every name qualified).
// Raises Exception with the server's message.
QList<TKindlessObjects> ObjectsWithoutKindRows(QSqlDatabase& Db);
// The lines the tool prints about them; none for an empty list.
QStringList KindlessObjectsText(const QList<TKindlessObjects>& Objects);

// Rows that refer to a row no longer there: an earlier version stored them
// before the schema held the reference, and the key that holds it now was
// left NOT VALID for them (db/schema/postgresql/057_object_references.sql).
// They are kept; the update names them, one entry per key.
// One of the first rows, as the user knows it: the object the row is (or
// belongs to) with its kind and name, where the table's rows describe
// objects and that object is there.
struct TDanglingRow {
  QString Key;       // the row's own key (its first key column)
  QString Missing;   // the key it names that is not there
  int ObjectID = 0;  // 0: the row describes no object, or its object is gone
  QString Kind;      // the object's kind as the kinds' dictionary names it
  QString Name;
};
struct TDanglingReferences {
  QString Table;      // the referring table and column, as the server holds them
  QString Column;
  QString RefTable;   // the table the rows' keys are missing from
  int Count = 0;
  // The rows' own keys (their first key column), or the missing keys for a
  // table without one; at most kDanglingExamples, the first by key.
  QStringList Examples;
  QList<TDanglingRow> Rows;  // the same rows, named
  int MissingCount = 0;      // every key missing, counted whole
  QStringList Missing;       // the first of them, at most kDanglingExamples
};
constexpr int kDanglingExamples = 10;
// Read as the session's role (every name qualified), three statements per
// key left NOT VALID (every such key of the schema, whichever file made it);
// a key no row breaks any longer is validated on the way. Rows names the
// first Limit rows of each key (the update's text names the first few, the
// program's list of them more). Raises Exception with the server's message.
QList<TDanglingReferences> DanglingReferences(QSqlDatabase& Db, int Limit = kDanglingExamples);
// One row as the update's text names it: "опора «Опора-сирота» (код 9001):
// его владелец (код 9999) удалён"; and its part after the colon, what the
// row lacks.
QString DanglingRowText(const TDanglingReferences& R, const TDanglingRow& Row);
QString DanglingRowMissingText(const TDanglingReferences& R, const TDanglingRow& Row);
// The row keeps its object under an owner that is gone: a move mends it.
bool DanglingRowLostItsOwner(const TDanglingReferences& R);
// The lines both update paths give about them (the tool prints them, the
// program logs and shows them); none for an empty list.
QStringList DanglingReferencesText(const QList<TDanglingReferences>& References);

}  // namespace tavex
