#pragma once
// What the tour's steps share: the running host, its main window, the
// database it works on, the output folder, and the helpers a user's hands
// stand in for (waiting, answering a modal dialog, taking a screenshot).

#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace tavex::host {
class THostApplication;
class TMainWindow;
}  // namespace tavex::host

namespace tavex::tour {

struct TTour {
  host::THostApplication* App = nullptr;
  host::TMainWindow* Window = nullptr;
  QString Plugin;          // the plug-in module
  QString Out;             // the output folder: screenshots, exported files
  QString DatabaseDir;     // the cluster's socket folder
  int Port = 5432;
  QString DatabaseName;
  QString FdstServer;      // the telemetry test server program
  QString CreateDatabase;  // the tool that makes an empty database from the schema
  int FdstPort = 0;        // where the plug-in's settings look for it
  int Unexpected = 0;      // modal windows nobody answered
};

TTour& Tour();

// The database the host works on, as a second connection of the test.
QSqlDatabase Db();
// The first column of the first row of a query (an invalid value when none).
QVariant Value(const QString& sql);

// Runs the event loop until Done answers true or the time is up.
bool WaitFor(const std::function<bool()>& Done, int ms = 5000);
// Answers the next modal window (a dialog or a message box) when it shows:
// Answer runs on it (with real input events) and must close it. Modal loops
// nest, so the answer is queued before the call that opens the window.
void WhenModal(std::function<void(QWidget& modal)> Answer, int ms = 10000);
// Whether every queued answer found its window.
bool ModalAnswersDone();
// Closes a modal window no answer waits for, after a few seconds.
void StartWatchdog();
// The main window (or the given one) as it looks now, written as Out/NN-name.png.
QImage Screenshot(const QString& name, QWidget* window = nullptr);

}  // namespace tavex::tour
