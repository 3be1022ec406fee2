#pragma once
// What the tour's steps share: the running host, its main window, the
// database it works on, the output folder, and the helpers a user's hands
// stand in for (waiting, answering a modal dialog, taking a screenshot).

#include <QImage>
#include <QPointF>
#include <qnamespace.h>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/automation/dispatch.h"

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tavex::host {
class THostApplication;
class THostFeature;
class THostMapContainer;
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
  // On a real X server: the map is clicked through the server (xdotool), and
  // each step is also pictured as the screen shows it.
  bool RealDisplay = false;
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
// The main window (or the given one) as it looks now, written as Out/NN-name.png;
// on a real display the whole screen as the X server shows it beside it
// (Out/NN-name.screen.png).
QImage Screenshot(const QString& name, QWidget* window = nullptr);

// What a user's hands do in the tour's steps.

// The plug-in's information system as a script reaches it: the module's
// class factory, whose single instance is the running one; driven by
// member names.
ComPtr<IDispatch> InfoSystem();
host::THostMapContainer* Container();
// The figure of the map that links the object.
ComPtr<host::THostFeature> Figure(const QString& guid);
// The widget that shows the active map, and the pixel of it where a model
// point is shown now, whichever view the host shows the map in.
QWidget* MapWidget();
QPoint MapPixel(QPointF at);
// A click on the map where the model point is shown; on a real display a
// click of the X server's pointer, waited for until the map took it (and a
// window it opened was answered).
void ClickMap(QPointF at, Qt::MouseButton button = Qt::LeftButton);
// A click on the button of a map tool in the modes toolbar.
void ChooseTool(const QString& caption);
// A click on the button of a toolbar's command, whichever toolbar holds it.
void PressToolbarButton(const QString& caption);
// Picks the type and the name in the map search dialog as the user does;
// its find button, or null with Problem said when either is not offered.
QPushButton* PickInSearch(QWidget& Form, const QString& Type, const QString& Name, QString& Problem);
// A click on the named button of a window.
void Press(QWidget& window, const QString& name);
// Typing, a key a character (any alphabet: QTest's own typing knows ASCII only).
void Type(QWidget* widget, const QString& text);
// Chooses the item of a popup menu (or of one of its sub-menus) by keys:
// the item named text, or with Partial the first whose name holds it.
bool ChooseInMenu(QMenu* menu, const QString& text, bool Partial = false);
// Answers a file dialog asking where to save: the full path typed as a user
// types it, then Return; a question whether to replace an existing file is
// answered "yes".
void ChooseFileToSave(QWidget& dialog, const QString& file);
// The texts of a window's labels.
QStringList Texts(QWidget& window);
// A click on a message box's button by its text (any of the given).
bool PressButtonText(QWidget& box, const QStringList& texts);

}  // namespace tavex::tour
