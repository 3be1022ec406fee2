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

// A date column: 0 for NULL.
TDateTime WorksFieldDate(const TField& Field);

// The list's index error (EObjectListIndexError).
[[noreturn]] void WorksListIndexError(int32_t Index);

// Logs Where + the message and the connection's errors, and raises the
// exception again (call it inside the catch).
[[noreturn]] void FailWorksSave(const QString& Where, const std::exception& e);

// An item row (a defect, work, measure, fitting, insulator or bus) is
// written under a key-share lock of its object, held to the end of the
// save's transaction: a delete of the object waits for the save, and an
// object another user deleted first refuses it with EDatabaseError,
// "Объект ... удалён другим пользователем: " + NotWritten. Nothing for an
// item of no object (ObjectID < 1).
void LockItemObject(int32_t ObjectID, const QString& NotWritten);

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
