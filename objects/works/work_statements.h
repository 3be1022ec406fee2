#pragma once
// What the works, defects and measures share beyond the rows toolkit: the
// date of a column, the list's index error and the failure report of a
// save. A failed save writes the log lines and raises again, so the caller
// learns of it at once; the save's level goes back as its scope ends.

#include <QString>
#include <cstdint>
#include <exception>

#include "objects/rows/rows.h"
#include "platform/data/errors.h"
#include "platform/system/datetime.h"

namespace tavex {

class TField;
class TTransactionLevel;

// A date column: 0 for NULL.
TDateTime WorksFieldDate(const TField& Field);

// The list's index error (EObjectListIndexError).
[[noreturn]] void WorksListIndexError(int32_t Index);

// Logs Where + the message and the connection's errors, and raises the
// exception again (call it inside the catch).
[[noreturn]] void FailWorksSave(const QString& Where, const std::exception& e);
// An item's save that waited in vain for rows another user's transaction
// held (a lock timeout, a deadlock): Where + the message logged, Level
// undone, then ERowsLocked in the user's words, NotWritten ("работа не
// записана") first. Nothing for any other error. Call it inside the catch.
void RaiseItemRowsLocked(TTransactionLevel& Level, const std::exception& e, const QString& NotWritten,
                         const QString& Where);

// An item row (a defect, work, measure, fitting, insulator or bus) is
// written under a lock of its object, held to the end of the save's
// transaction: a delete of the object waits for the save, and an object
// another user deleted first refuses it with EDatabaseError,
// "Объект ... удалён другим пользователем: " + NotWritten. On PostgreSQL
// the lock is the one the item's raise of the object's version takes,
// noted as the program's own (LockObjectForOwnItems). Nothing for an item
// of no object (ObjectID < 1).
void LockItemObject(int32_t ObjectID, const QString& NotWritten);
// What LockItemObject raises when the object is gone.
EDatabaseError ItemObjectGone(int32_t ObjectID, const QString& NotWritten);

// An item read from its row (ID > 0) is saved over that row only: one
// another user deleted since is refused rather than stored again under a new
// key, which would undo their delete unseen. The row stays locked to the end
// of the save's transaction. Gone is the refusal (EItemDeleted), %1 the
// deleter as the deletion's audit row names them (" (user, date)" or
// nothing). KeyShare locks the row only against its delete, for a row the
// save refers to rather than writes (a sub-work's owner work).
TAVEX_EXCEPTION(EItemDeleted, EDatabaseError);
void LockStoredItem(const QString& Table, const QString& KeyColumn, int32_t ID, const QString& Gone,
                    bool KeyShare = false);

// What a save whose commit's answer was lost with the link may have stored:
// the key it wrote and its own audit row.
struct TMaybeStoredItem {
  int32_t ID = 0;
  int32_t Change = 0;
};

// Commits an item's save. A COMMIT whose answer was lost with the link may
// have been stored: Pending keeps the key and audit row the save wrote, and
// the user is told so (EDatabaseError, "Связь с сервером потеряна при
// записи: " + MayBeStored + ...), not that nothing was written.
void CommitItemSave(TTransactionLevel& Level, const QString& MayBeStored, TMaybeStoredItem& Pending, int32_t Key,
                    int32_t Change);

// The next save after such a loss: when the server holds the lost save's
// own audit row, the item is the row it wrote (ID and LastChange take it),
// so saving again neither stores it twice nor takes it for another user's
// change. True when it was taken.
bool TakeMaybeStoredItem(const QString& Table, TMaybeStoredItem& Pending, int32_t& ID, int32_t& LastChange);

// A save refused by a foreign key: the user's words, and the server's error
// for a caller that says it otherwise (the XML import).
class EForeignKeyRefusal : public EDatabaseError {
 public:
  EForeignKeyRefusal(const QString& Message, const TADOError& Error) : EDatabaseError(Message), FError(Error) {}
  const char* ClassName() const override { return "EForeignKeyRefusal"; }
  const TADOError& Error() const { return FError; }

 private:
  TADOError FError;
};

// A save refused by a foreign key (a dictionary record or an object deleted
// meanwhile) raises EForeignKeyRefusal in the user's words, NotWritten
// naming the row ("неисправность не записана"); any other error is left as
// it is. Call it inside the catch, before FailWorksSave.
void RaiseForeignKeyRefusal(const std::exception& e, const QString& NotWritten);

}  // namespace tavex
