#pragma once
// What an update from an earlier version leaves for the user to mend: objects
// without their kind's row, and rows whose references dangle. Both update
// paths name them; the program lists them where they can be mended.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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
  PowerObjectTypesConstants Type = potUnknown;  // the object's kind (potUnknown with no object)
};
struct TDanglingReferences {
  QString Table;      // the referring table and column, as the server holds them
  QString Column;
  QString RefTable;   // the table the rows' keys are missing from
  QString RefColumn;
  QString KeyColumn;  // the column Key is read from (Column for a table without a primary key)
  QString KeyType;    // its type, as the server's catalogue writes it ("integer")
  // The column naming the object the rows belong to (a key to "Объект"):
  // the table's own key where its rows are objects, else its key to the
  // object it describes (a relay's device, a work's object); empty for rows
  // of no object (a dictionary's). It may be Column itself: then every row's
  // object is gone.
  QString ObjectColumn;
  bool RowsAreObjects = false;  // each row is its object's own (Объект, a kind's table)
  // The key deletes its rows with the record they name (ON DELETE CASCADE):
  // such a row may go even while its object is there, as the server would
  // have taken it with that record (an owner history naming a gone owner).
  bool Cascades = false;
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
// The name a row's field (R.Column) is given for the user: a window that
// knows how the row's object shows the field names it so; empty keeps the
// schema's spelling (GivenName).
using TDanglingFieldName = std::function<QString(const TDanglingReferences& R, const TDanglingRow& Row)>;
// One row as the update's text names it: "опора «Опора-сирота» (код 9001):
// его владелец (код 9999) удалён"; and its part after the colon, what the
// row lacks.
QString DanglingRowText(const TDanglingReferences& R, const TDanglingRow& Row, const TDanglingFieldName& Field = {});
QString DanglingRowMissingText(const TDanglingReferences& R, const TDanglingRow& Row,
                               const TDanglingFieldName& Field = {});
// "1 объект", "3 объекта", "11 объектов": a count with its noun agreeing.
QString Counted(int Count, const QString& One, const QString& Few, const QString& Many);
// A table's or a column's name as the schema spells it, for the user (the
// server holds them folded to lower case); a name it does not know as it is.
QString GivenName(const QString& Folded);
// The row keeps its object under an owner that is gone: a move mends it.
bool DanglingRowLostItsOwner(const TDanglingReferences& R);
// The lines both update paths give about them (the tool prints them, the
// program logs and shows them); none for an empty list. Field names each
// row's field (a key's heading keeps the schema's names of its table).
QStringList DanglingReferencesText(const QList<TDanglingReferences>& References,
                                   const TDanglingFieldName& Field = {});
// The row belongs to an object that is gone (a defect of a deleted object):
// nothing in the program shows it, so it can only be deleted.
bool DanglingRowOfGoneObject(const TDanglingReferences& R, const TDanglingRow& Row);
// The row may be deleted where it is listed: its object is gone, or its key
// is one the server deletes with the record it names (R.Cascades), as it
// would have when that record went.
bool DanglingRowDeletable(const TDanglingReferences& R, const TDanglingRow& Row);

// Of Rows (rows of R as DanglingReferences read them), those that still
// dangle, in one statement: what a window re-reads after mending some rows
// instead of every key again.
QList<TDanglingRow> DanglingRowsLeft(QSqlDatabase& Db, const TDanglingReferences& R, const QList<TDanglingRow>& Rows);
// Deletes the rows of R with Row's key that still dangle and may be deleted
// (DanglingRowDeletable: of an object that is gone, or under a cascading
// key); nothing else. Returns how
// many it deleted. Raises Exception with the server's message.
int DeleteDanglingRows(QSqlDatabase& Db, const TDanglingReferences& R, const TDanglingRow& Row);
// How many rows DeleteDanglingRows would delete now (several in a table
// without a key of its own: every row of the gone object naming that key),
// for its question. No row can join them: the key holds every new write.
int DanglingRowsToDelete(QSqlDatabase& Db, const TDanglingReferences& R, const TDanglingRow& Row);

// Objects no tree from a root reaches: their owners close a circle (two
// users of an earlier version moved two nets under each other at once).
// No key is broken, so nothing else names them. One entry per circle: the
// objects on it, each owned by the next and the last by the first, and how
// many objects hang below the circle.
struct TCycleObject {
  int ID = 0;
  QString Kind;  // as the kinds' dictionary names it
  QString Name;
};
struct TOwnerCycle {
  QList<TCycleObject> Objects;
  int Under = 0;
};
// Read as the session's role in two statements: the objects no root reaches
// (one recursive walk down from the roots, an object whose owner is gone
// counting as one), then the names of those on circles. At most Limit
// circles; Count, when given, gets how many there are. Raises Exception
// with the server's message.
QList<TOwnerCycle> ObjectsInOwnerCycles(QSqlDatabase& Db, int Limit = kDanglingExamples, int* Count = nullptr);
// Whether a tree from a root reaches the object now (a walk up its owners):
// a move of one object of a circle mends the whole circle.
bool ObjectReachesARoot(QSqlDatabase& Db, int ObjectID);
// Of Objects, those on an owner circle now (their owners' walk comes back to
// them), in one statement: a circle whose object is moved out, or deleted
// with the rest of it, is mended whichever object it was.
QList<int> ObjectsOnOwnerCircles(QSqlDatabase& Db, const QList<int>& Objects);
// One circle as the texts name it: "сеть «Сеть А» (код 1) → сеть «Сеть Б» (код 2) → сеть «Сеть А»".
QString OwnerCycleText(const TOwnerCycle& Cycle);
// The lines both update paths give about them; none for an empty list.
// Count: how many circles there are, when more than Cycles (the text says so).
QStringList OwnerCyclesText(const QList<TOwnerCycle>& Cycles, int Count = 0);

}  // namespace tavex
