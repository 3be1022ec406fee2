#pragma once
// The LibreOffice of a test run: one office per test executable, with its
// own profile in a temporary folder and a pipe of its own (process id and a
// random part). The first Office() points the spreadsheet connector at them
// (TAVEX_OFFICE_PIPE, TAVEX_OFFICE_PROFILE); the connector starts the office
// on its first creation. A guard process stops it by its process id when the
// test process ends, however it ends; ShutdownOffice (called by the test
// main) stops it and waits.
//
//   tavex::testing::Office();
//   ComPtr<IUnknown> app = CreateComObject(CLSID_OOApplication);
//
// And the workbook checker (testing/workbook_check.h).

#include <QJsonObject>
#include <QString>
#include <sys/types.h>

#include "testing/workbook_check.h"

namespace tavex::testing {

struct OfficeServer {
  QString Program;  // soffice.bin
  QString Profile;  // the profile folder, removed at the end
  QString Pipe;
};

// Prepares the run's office (once); throws std::runtime_error naming the
// Debian package when LibreOffice is not installed.
const OfficeServer& Office();

// The process id of the office the connector started for this run; -1 when
// none has been started.
pid_t OfficePid();

// Stops the office (TERM, KILL after a limit), waits for it and removes its
// profile; the next Office() prepares a new one.
void ShutdownOffice();

}  // namespace tavex::testing
