#pragma once
// What the works, defects and measures share beyond the rows toolkit: the
// date of a column, the list's index error and the failure report of a
// save. A failed save writes the log lines and raises again, so the caller
// learns of it at once; the save's level goes back as its scope ends.

#include <QString>
#include <cstdint>
#include <exception>

#include "objects/rows/rows.h"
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

}  // namespace tavex
