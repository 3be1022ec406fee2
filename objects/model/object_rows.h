#pragma once
// The statements a save of the common row of "Объект" shares between the
// automation object and the simple object: every value is a bound parameter.
// They run on the data module's queries over the main connection, inside
// whatever transaction the caller holds.

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <utility>

#include "db/dialect/dialect.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "platform/system/datetime.h"

namespace tavex {

// An id parameter that is NULL when not positive.
QVariant NullableKey(int32_t Value);

// Whether two owner keys name one owner: every key not positive is none
// (stored as NULL, read back as 0, set as -1).
inline bool SameOwner(int32_t A, int32_t B) { return (A > 0 ? A : 0) == (B > 0 ? B : 0); }

// "История_изменения_владельца": one row for a move of the object away from
// OldOwnerID (NULL when none, or when that row is gone); the date is
// MoveDateTime, the server's now when that is 0.
void WriteOwnerHistory(int32_t ObjectID, int32_t OldOwnerID, TDateTime MoveDateTime, const QString& Comment);
// The statement WriteOwnerHistory sends, for a caller that sends it with
// others in one.
TSQLStatement OwnerHistoryStatement(int32_t ObjectID, int32_t OldOwnerID, TDateTime MoveDateTime, const QString& Comment);
// After the stored object ObjectID's own "В_проекте" was written as
// Designed: the flag goes down its subtree (Designed), or off up the chain
// of its owners from OwnerID (not Designed), as the card and the catalogue
// both mark it. Each other object whose flag changes gets an audit row, so
// a card open on it is refused as changed instead of writing the old flag
// back.
void MarkDesignedRelatives(int32_t ObjectID, int32_t OwnerID, bool Designed);
// The refusal of an owner that lies below the object itself.
QString OwnerIsDescendantText(const QString& Name, const QString& OwnerName);
// A move of the stored object ObjectID (Name) from OldOwnerID to NewOwnerID,
// inside its transaction, before it writes: locks the object's row, the
// former owner's and the new owner's with every owner above it to the root
// (by depth below the root, then by key: as a delete takes them), then
// checks that chain as the locked rows hold it; raises
// EPowerObjectChanged when the object is in it (it would become its own
// owner's owner). Two moves at once of rows of one chain take turns.
// Gives back the object's row as held (Found false when it is gone) and
// whether the new owner's row is there.
struct TMovedRow {
  bool Found = false;
  bool NewOwnerFound = false;
  int32_t OwnerID = 0;
  int32_t Number = 0;
  QString Name;
  QString GUID;
};
TMovedRow LockMoveRows(int32_t ObjectID, int32_t OldOwnerID, int32_t NewOwnerID, const QString& Name);
// Locks the rows (depth below the root, key) in the order a move and a
// delete take theirs: by depth, then by key, each once.
void LockObjectRowsByDepth(QList<std::pair<int32_t, int32_t>> Rows);
// Locks the rows of the objects whose keys Select gives (its one column), in
// that order: what a writer of many objects' rows does before it writes, so
// a save of one of them (which takes its object's row first) waits for it
// instead of meeting it halfway.
void LockObjectRowsOf(const QString& Select, const QList<TSQLParameter>& Params = {});
// The statement giving the keys (its one column "id") of the objects the
// rows of Table chosen by Where (a condition on Table's columns) belong to,
// as the schema says (the server's ObjectOwnedTables); empty when Table's
// rows belong to no object. Table and Where are the program's own text.
QString OwningObjectsSelect(const QString& Table, const QString& Where);
// The siblings numbered after Number under the owner left behind move up by
// one: those of the same type when the owner shows that type as a folder
// (also when the pair is not described), else those of its non-folder
// child types. Nothing when the former owner has no row.
// OwnerLocked: the caller holds the former owner's row already (a move's
// LockMoveRows), so it is not locked again.
void RenumberLeftSiblings(int32_t OldOwnerID, PowerObjectTypesConstants ObjectTypeID, int32_t Number,
                          bool OwnerLocked = false);
// Raises EDatabaseError naming the id when the object's row has gone: a
// stored object is never written again under another id.
void RequireObjectRow(int32_t ObjectID);
// The words of that refusal.
QString ObjectRowGoneText(int32_t ObjectID);

// The owner row a save writes its object under, locked against deletion
// until the save's transaction ends (a delete of the owner waits for it, and
// an owner deleted first is found missing): what stops a child being stored
// under an owner another user has just deleted. Found false when the row is
// gone; then Name and TypeID are left empty.
struct TLockedOwner {
  bool Found = false;
  QString Name;
  PowerObjectTypesConstants TypeID = potUnknown;
};
TLockedOwner LockOwnerRow(int32_t OwnerID);
// The statement that does it, for a server type (the owner's key the
// parameter :OwnerID).
QString LockOwnerRowSQL(const QString& ServerType);
// Before a save writes Number as the object's own "Порядковый_номер" (the
// owner locked as for a new child): a sibling numbered with it (of its type
// when the owner shows that type as a folder, else of the owner's
// non-folder child types) that holds Number takes the number the object
// holds now, with an audit row, so no two share it.
void GiveNumberUpAmongSiblings(int32_t ObjectID, int32_t OwnerID, PowerObjectTypesConstants ObjectTypeID,
                               int32_t Number);
// "Порядковый_номер" of the object, written at once.
void WriteObjectNumber(int32_t ObjectID, int32_t Number);

// Another copy of the program saving the same object in between must not be
// overwritten unseen. The server holds each object's version ("Версия" of
// "Объект", db/schema/postgresql/070_object_versions.sql): every
// transaction that writes a row belonging to the object raises it once,
// under the object's row lock, whoever the writer is. A load reads it with
// this column ("Последнее_изменение"; Alias names the loaded row of
// "Объект").
QString VersionColumn(const QString& Alias);
// The start of a save of the stored object ObjectID (Name), before it writes
// anything: takes the object's row (its lock held to the end of the
// transaction) and raises its version, so every later statement of the
// transaction finds it raised. With Known >= 0 (the version read with the
// object), raises EPowerObjectChanged naming who changed the object last
// and when, when the version stored before this transaction is not Known;
// EDatabaseError when the row is gone. Gives back the version the save
// commits and the transaction's id (to tell later whether a commit whose
// answer was lost was stored).
struct TObjectVersion {
  int32_t Version = 0;
  QString Transaction;
};
TObjectVersion LockObjectVersion(int32_t ObjectID, int32_t Known, const QString& Name);
// Whether the transaction of that id (TObjectVersion::Transaction) was
// committed.
bool TransactionCommitted(const QString& Transaction);
// A writer of an object's item rows on the object's own behalf (its
// fittings' list, saved from its card or its properties), inside its
// transaction before it writes: takes the object's row and raises its
// version as LockObjectVersion does, and notes the raise as this program's
// own. A save of a copy read before it then takes it as its own (a raise
// noted so, whose transaction committed, is no other user's change),
// while a raise by anyone else still refuses the save.
void LockObjectForOwnItems(int32_t ObjectID);
// The same, false (nothing taken) when the object's row is gone.
bool TryLockObjectForOwnItems(int32_t ObjectID);
// The raise of TryLockObjectForOwnItems as the first CTE "raised" of a
// writer's own statement (its version and its transaction's id as
// "Версия" and "t"), with the object's key as the parameter ObjectID, so
// the item's write costs no statement of its own; the writer's statement
// takes the object's row before the item's by waiting on "raised"
// (EXISTS (SELECT 1 FROM raised)) and selects "Версия" and "t" from it
// first, which NoteOwnItemsRaise reads.
QString OwnItemsRaiseCTE();
// The raise the open statement Raised gave back (its first row's first two
// columns) noted as the program's own; false when it found no row (the
// object is gone).
bool NoteOwnItemsRaise(int32_t ObjectID, TRowsQuery& Raised);
// The same for every object of ObjectIDs, taken by depth then key, on the
// server that holds versions (PostgreSQL); ids of no object (gone, or
// below 1) are passed by.
// For the program's writers of items outside a card's save (documents,
// couplings, works, defects, measures): its own open card of the object is
// then not refused for them.
void LockObjectsForOwnItems(QList<int32_t> ObjectIDs);

}  // namespace tavex
