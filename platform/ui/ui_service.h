#pragma once
// The one service behind every question a window asks the user (message
// boxes, modal dialogs, file and folder dialogs), the hourglass cursor,
// processing pending events and starting outside programs. The application
// runs on the Qt implementation; a test installs ScriptedAnswers in its place
// to answer the questions and to see what was asked and launched.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QAction;
class QDialog;
class QMenu;
class QObject;
class QPoint;

namespace tavex::ui {

// Modal results, numbered as the forms and message boxes of the system expect
// (1 = OK, 2 = Cancel, 6 = Yes, 7 = No ...).
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
  mrClose = 11,
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// One button of a message box; a set of them is a bit mask of TMsgDlgButtons.
enum TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons Btn(TMsgDlgBtn b) { return TMsgDlgButtons(1) << b; }

// The button sets the windows use.
constexpr TMsgDlgButtons mbOKOnly = Btn(mbOK);
constexpr TMsgDlgButtons mbOKCancel = Btn(mbOK) | Btn(mbCancel);
constexpr TMsgDlgButtons mbYesNo = Btn(mbYes) | Btn(mbNo);
constexpr TMsgDlgButtons mbYesCancel = Btn(mbYes) | Btn(mbCancel);
constexpr TMsgDlgButtons mbYesNoCancel = Btn(mbYes) | Btn(mbNo) | Btn(mbCancel);
constexpr TMsgDlgButtons mbYesNoCancelAll = Btn(mbYes) | Btn(mbNo) | Btn(mbCancel) | Btn(mbAll);
constexpr TMsgDlgButtons mbYesNoYesToAll = Btn(mbYes) | Btn(mbNo) | Btn(mbYesToAll);
constexpr TMsgDlgButtons mbAbortRetryIgnore = Btn(mbAbort) | Btn(mbRetry) | Btn(mbIgnore);
constexpr TMsgDlgButtons mbRetryCancel = Btn(mbRetry) | Btn(mbCancel);

// The modal result a button gives, and the buttons of a set in display order.
int ButtonResult(TMsgDlgBtn button);
QList<TMsgDlgBtn> ButtonList(TMsgDlgButtons buttons);
// The result of pressing Escape or closing the box: Cancel, else No, else OK,
// else the last button.
int EscapeResult(TMsgDlgButtons buttons);
// Russian button caption ("Да", "Нет", "Отмена" ...).
QString ButtonCaption(TMsgDlgBtn button);

enum class TQuestionKind { MessageBox, ModalDialog, OpenFile, OpenFiles, SaveFile, Folder, PopupMenu };

// What a window asked: filled by the service for every question.
struct TQuestion {
  TQuestionKind Kind = TQuestionKind::MessageBox;
  QString Caption;
  QString Text;  // message text; for file dialogs the initial file name
  TMsgDlgType Type = mtCustom;
  TMsgDlgButtons Buttons = 0;
  QString Directory;  // file and folder dialogs
  QString Filter;     // file dialogs, Qt form "Name (*.ext);;All (*)"
  QString DialogClass;  // modal dialogs: the class name (without namespace)
  QString ObjectName;   // modal dialogs
  // Popup menus: the items as the user sees them, "-" for a separator, a
  // sub-menu as "Title/" followed by its items; hidden items left out and
  // disabled ones in brackets.
  QStringList Items;
};

struct TFileDialogOptions {
  QString Caption;
  QString Directory;
  QString FileName;
  QString Filter;
  QString DefaultSuffix;  // save dialogs
  bool ConfirmOverwrite = true;
};

class TUiService {
 public:
  virtual ~TUiService() = default;

  // A message box; returns the modal result of the pressed button.
  virtual int MessageBox(const TQuestion& question) = 0;
  // Shows the dialog modally and returns its result (QDialog::Accepted is
  // mrOk, QDialog::Rejected is mrCancel, done(n) gives n).
  virtual int ExecModal(QDialog& dialog, const TQuestion& question) = 0;
  // File and folder dialogs: the chosen names, empty when cancelled.
  virtual QStringList FileDialog(TQuestionKind kind, const TFileDialogOptions& options) = 0;
  // Pops a menu up at a screen position and runs the chosen item (its
  // triggered signal); returns that item, nullptr when the menu was
  // dismissed.
  virtual QAction* PopupMenu(QMenu& menu, const QPoint& globalPos) = 0;

  virtual void SetBusyCursor(bool busy) = 0;
  virtual void ProcessEvents() = 0;

  // Starts a program with its arguments, each passed as one argument, no
  // shell between; true when it started.
  virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
  // Full path of a program on PATH, empty when there is none.
  virtual QString FindExecutable(const QString& program) = 0;
};

// The service in use (the Qt one unless a test replaced it).
TUiService& UiService();
// Installs a service (nullptr restores the Qt one); returns the previous one.
TUiService* SetUiService(TUiService* service);
// The Qt implementation, for services that pass some calls on to it.
TUiService& QtUiService();

// The class name of a widget without its C++ namespace ("TSetupGISForm").
QString PlainClassName(const QObject* object);

}  // namespace tavex::ui
