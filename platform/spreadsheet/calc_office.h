#pragma once
// The office behind the connector: LibreOffice started on first use, with
// a private profile (a 0700 folder of the user's cache, one per display
// where it shows its windows), reached over a pipe whose name has a random
// part drawn by the process that started it and kept in the profile. The
// pipe's socket is in the shared temporary folder (the office puts it
// there): only a socket of this user is connected to, never a link, a file
// or another account's socket, which are refused with an error. An office
// already listening on the pipe is used as it is (its profile is locked by
// it); a lost one is started anew by the next creation. The environment may
// name another office program (TAVEX_OFFICE_PROGRAM), pipe
// (TAVEX_OFFICE_PIPE) or profile folder (TAVEX_OFFICE_PROFILE), as the
// tests' office does.

#include <QString>
#include <QStringList>
#include <functional>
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
// The file in the profile folder that holds the pipe's name.
QString OfficePipeFile(const TOfficeSettings& settings);
// The socket of the office's pipe.
QString OfficeSocketPath(const TOfficeSettings& settings);
// LibreOffice's own single-instance socket for the profile, in the same
// shared folder: an office started while it is there hands its start over
// to whoever listens on it and ends.
QString OfficeInstanceSocketPath(const TOfficeSettings& settings);
// Raises ESpreadsheetError naming that socket when it is there and is not
// a socket of this user: another account listening first would keep every
// office of the profile from starting.
void CheckOfficeInstanceSocket(const TOfficeSettings& settings);

// Whether the program runs before a display a person sees: DISPLAY or
// WAYLAND_DISPLAY set, and not Qt's offscreen platform.
bool HaveDisplay();

// Whether the office can show its windows: a display, and a VCL plug-in
// for one in the office's program folder (libreoffice-calc-nogui has none;
// asking such an office to show a window aborts it).
bool OfficeShowsWindows();

// Whether the office and the connector's UNO module are there (nothing is
// started).
bool CalcRunnable();

// The office of the process, connected (and started) when needed; raises
// ESpreadsheetError naming the Debian package when LibreOffice is missing,
// and when the office does not answer within its start time.
std::shared_ptr<ICalcOffice> CalcOffice();

// A call found the office gone (its bridge disposed): unless it still
// answers (the call's own document was closed), it is dropped, stopped if
// its process hangs on, and a new office is started at once, so that the
// next report finds it up instead of waiting for its start.
void OfficeLost();

// Told, in the user's words, when the office could not be started or was
// lost (the program's execution log listens); none by default.
using TOfficeFailureHandler = std::function<void(const QString& text)>;
void SetOfficeFailureHandler(TOfficeFailureHandler handler);

// Told while the office starts and the connection waits for it (a cold
// start takes a minute): the time waited so far and the limit, in
// milliseconds, about four times a second; once more with Waited < 0 when
// the wait ends, however it ends. None by default. The handler may paint a
// window but must not ask for the office itself.
using TOfficeStartingHandler = std::function<void(int Waited, int Limit)>;
void SetOfficeStartingHandler(TOfficeStartingHandler handler);

// Starts `program` with `arguments` in a session of its own, detached (it
// outlives this process and leaves no zombie); its process id, or -1.
pid_t StartDetached(const QString& program, const QStringList& arguments);

}  // namespace tavex::spreadsheet
