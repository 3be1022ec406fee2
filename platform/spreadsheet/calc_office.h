#pragma once
// The office behind the connector: LibreOffice started on first use and
// reached over a pipe named per user, with a private profile in the user's
// cache folder. An office already listening on the pipe is used as it is
// (its profile is locked by it); a lost one is started anew by the next
// creation. The environment may name another office program
// (TAVEX_OFFICE_PROGRAM), pipe (TAVEX_OFFICE_PIPE) or profile folder
// (TAVEX_OFFICE_PROFILE), as the tests' office does.

#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

namespace tavex::spreadsheet {

class ICalcOffice;

struct TOfficeSettings {
  QString Program;  // soffice.bin itself: the soffice wrapper forks
  QString Pipe;
  QString Profile;  // folder
  int StartSeconds = 60;
};

TOfficeSettings OfficeSettings();

// The arguments soffice.bin starts with, one list item each.
QStringList OfficeArguments(const TOfficeSettings& settings);

// The file in the profile folder that holds the process id of the office
// the connector started.
QString OfficePidFile(const TOfficeSettings& settings);

// Whether the office and the connector's UNO module are there (nothing is
// started).
bool CalcRunnable();

// The office of the process, connected (and started) when needed; raises
// ESpreadsheetError naming the Debian package when LibreOffice is missing,
// and when the office does not answer within its start time.
std::shared_ptr<ICalcOffice> CalcOffice();

// Starts `program` with `arguments` in a session of its own, detached (it
// outlives this process and leaves no zombie); its process id, or -1.
pid_t StartDetached(const QString& program, const QStringList& arguments);

}  // namespace tavex::spreadsheet
