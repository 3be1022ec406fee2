/*
 * Puts questions to the user through Qt's widgets and holds the switch that decides which service
 * the program uses. UiService returns the installed gService or, when that is null, the Qt
 * service. A set of buttons is a bit mask: ButtonList spreads it out in the order of kOrder,
 * ButtonCaption and ButtonResult give each button its text and result, and EscapeResult picks the
 * result of a dismissed box. MessageBox builds its box from these four. Message boxes and modal
 * dialogs go through PrepareQuestion before they run, while file dialogs only get a parent.
 */
#include "platform/ui/ui_service.h"

#include <QMenu>

#include <QApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include "platform/ui/dialogs.h"

namespace tavex::ui {

namespace {

// ButtonList walks this table, so a button absent from it would vanish from the sets. The order
// also matters for behaviour: the first button of a set becomes the default one, and the last may
// become the Escape answer.
constexpr TMsgDlgBtn kOrder[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry,
                                 mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose};

// The role guides Qt in placing the button. It does not affect the result, which MessageBox finds
// by the button itself.
QMessageBox::ButtonRole RoleOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: case mbYesToAll: case mbAll: return QMessageBox::YesRole;
    case mbNo: case mbNoToAll: return QMessageBox::NoRole;
    case mbOK: return QMessageBox::AcceptRole;
    case mbCancel: case mbClose: return QMessageBox::RejectRole;
    case mbHelp: return QMessageBox::HelpRole;
    default: return QMessageBox::ActionRole;
  }
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

// An open modal dialog comes first, so that a question it asks appears over it. The last resort,
// MainForm(), may be null, which leaves the question without a parent.
QWidget* DialogParent() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return MainForm();
}

// A question belongs to the window the user works in: the window manager
// keeps it above that one (a transient of it), and above any window of ours
// kept on top of the others (a journal left open), else it would come up
// hidden under it while its modality blocks the window over it. Once shown
// it is raised and given the focus, over another program's window too.
void PrepareQuestion(QWidget& question) {
  // With none of ours active (the focus in another program's window) the
  // question belongs to the window kept on top, else to the main window.
  QWidget* keptOnTop = nullptr;
  QWidget* shownMain = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Menus and tooltips are short-lived top-level widgets and must not become the owner; the
    // question itself may be in the list too.
    if (w == &question || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
    if (!keptOnTop && (w->windowFlags() & Qt::WindowStaysOnTopHint)) keptOnTop = w;
    if (!shownMain && qobject_cast<QMainWindow*>(w)) shownMain = w;
  }
  QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
  if (!owner) owner = keptOnTop;
  // A hidden main form cannot serve as owner, so the first visible QMainWindow found above takes
  // its place.
  if (!owner) owner = MainForm() && MainForm()->isVisible() ? MainForm() : shownMain;
  if (owner) owner = owner->window();
  // A window cannot be transient for itself.
  if (owner == &question) owner = nullptr;
  // A window's flags are set while it has no native window of its own.
  if (keptOnTop && !question.isVisible() && !(question.windowFlags() & Qt::WindowStaysOnTopHint))
    question.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (owner) {
    // winId() makes Qt create the native window. Before that windowHandle() may be null, and there
    // would be nothing to tie the two windows together with.
    question.winId();
    owner->winId();
    if (QWindow* handle = question.windowHandle()) handle->setTransientParent(owner->windowHandle());
  }
  QPointer<QWidget> shown(&question);
  // The zero timer fires from the event loop that the caller's exec() starts, when the question is
  // on screen. The guarded pointer covers a question destroyed before then.
  QTimer::singleShot(0, &question, [shown] {
    if (!shown || !shown->isVisible()) return;
    shown->raise();
    shown->activateWindow();
  });
}

// Keeps no state of its own, so one object serves the whole program.
class TQtUiService final : public TUiService {
 public:
  QAction* PopupMenu(QMenu& menu, const QPoint& globalPos) override { return menu.exec(globalPos); }
  int MessageBox(const TQuestion& q) override {
    QMessageBox box(IconOf(q.Type), q.Caption, q.Text, QMessageBox::NoButton, DialogParent());
    QList<QPair<QAbstractButton*, int>> results;
    QAbstractButton* escape = nullptr;
    const int escapeResult = EscapeResult(q.Buttons);
    for (TMsgDlgBtn b : ButtonList(q.Buttons)) {
      QPushButton* button = box.addButton(ButtonCaption(b), RoleOf(b));
      results.append({button, ButtonResult(b)});
      // The button that stands for Escape is the one giving the same result: for a Yes/No set
      // EscapeResult is mrNo, so it is the No button.
      if (ButtonResult(b) == escapeResult) escape = button;
    }
    if (!results.isEmpty()) box.setDefaultButton(static_cast<QPushButton*>(results.first().first));
    if (escape) box.setEscapeButton(escape);
    PrepareQuestion(box);
    box.exec();
    // With buttons added by addButton, the number exec() returns is not one of our modal results,
    // so the clicked button is looked up instead.
    for (const auto& [button, result] : results)
      if (box.clickedButton() == button) return result;
    // Reached when the clicked button is none of ours, as with an empty set, where the result is
    // mrCancel.
    return escapeResult;
  }

  int ExecModal(QDialog& dialog, const TQuestion&) override {
    // A form shown again later is placed by the windows open then.
    const bool onTop = dialog.windowFlags() & Qt::WindowStaysOnTopHint;
    PrepareQuestion(dialog);
    const int result = dialog.exec();
    // Takes back the flag only if PrepareQuestion added it; a dialog that stays on top by its own
    // wish keeps it. Changing window flags hides a visible window, so a dialog still shown is left
    // alone.
    if (!onTop && (dialog.windowFlags() & Qt::WindowStaysOnTopHint) && !dialog.isVisible())
      dialog.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    return result;
  }

  QStringList FileDialog(TQuestionKind kind, const TFileDialogOptions& o) override {
    QWidget* parent = DialogParent();
    QString start = o.Directory;
    // Folder "/data" and name "a.shp" start the dialog at "/data/a.shp"; without a folder the name
    // stands alone.
    if (!o.FileName.isEmpty()) start = o.Directory.isEmpty() ? o.FileName : o.Directory + '/' + o.FileName;
    switch (kind) {
      case TQuestionKind::OpenFile: {
        const QString f = QFileDialog::getOpenFileName(parent, o.Caption, start, o.Filter);
        return f.isEmpty() ? QStringList() : QStringList{f};
      }
      case TQuestionKind::OpenFiles:
        return QFileDialog::getOpenFileNames(parent, o.Caption, start, o.Filter);
      case TQuestionKind::SaveFile: {
        // Built by hand because the static getSaveFileName has no parameter for a default suffix.
        QFileDialog dialog(parent, o.Caption, start, o.Filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(o.DefaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !o.ConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted) return {};
        return dialog.selectedFiles().mid(0, 1);
      }
      case TQuestionKind::Folder: {
        const QString d = QFileDialog::getExistingDirectory(parent, o.Caption, o.Directory);
        return d.isEmpty() ? QStringList() : QStringList{d};
      }
      default:
        return {};
    }
  }

  void SetBusyCursor(bool busy) override {
    // Without a GUI application (a command-line tool) there is no cursor to show.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // Override cursors stack up in Qt: each call with true needs one with false before the normal
    // cursor returns.
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }

  void ProcessEvents() override { QCoreApplication::processEvents(); }

  bool StartDetached(const QString& program, const QStringList& arguments) override {
    return QProcess::startDetached(program, arguments);
  }

  QString FindExecutable(const QString& program) override {
    return QStandardPaths::findExecutable(program);
  }
};

// Not owned: whoever installs a service keeps it alive until it is replaced. Null stands for the
// Qt one.
TUiService* gService = nullptr;

}  // namespace

int ButtonResult(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbClose: return mrClose;
    // Help has no result of its own, so a box closed by it returns mrNone.
    case mbHelp: return mrNone;
  }
  return mrNone;
}

QList<TMsgDlgBtn> ButtonList(TMsgDlgButtons buttons) {
  QList<TMsgDlgBtn> list;
  // For mbYesNoCancel the mask is 1 + 2 + 8 = 11, which gives Yes, No, Cancel.
  for (TMsgDlgBtn b : kOrder)
    if (buttons & Btn(b)) list.append(b);
  return list;
}

int EscapeResult(TMsgDlgButtons buttons) {
  if (buttons & Btn(mbCancel)) return mrCancel;
  if (buttons & Btn(mbNo)) return mrNo;
  if (buttons & Btn(mbOK)) return mrOk;
  // Sets without Cancel, No or OK end here: Abort/Retry/Ignore gives mrIgnore, its last button. An
  // empty set gives mrCancel.
  const QList<TMsgDlgBtn> list = ButtonList(buttons);
  return list.isEmpty() ? mrCancel : ButtonResult(list.last());
}

QString ButtonCaption(TMsgDlgBtn button) {
  // The letter after & is the Alt shortcut. "Нет" uses its first letter and "Нет для всех" its
  // second, so both can stand in one box.
  switch (button) {
    case mbYes: return QStringLiteral("&Да");
    case mbNo: return QStringLiteral("&Нет");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Отмена");
    case mbAbort: return QStringLiteral("&Прервать");
    case mbRetry: return QStringLiteral("&Повторить");
    case mbIgnore: return QStringLiteral("П&ропустить");
    case mbAll: return QStringLiteral("&Все");
    case mbNoToAll: return QStringLiteral("Н&ет для всех");
    case mbYesToAll: return QStringLiteral("Да для &всех");
    case mbHelp: return QStringLiteral("&Справка");
    case mbClose: return QStringLiteral("&Закрыть");
  }
  return QString();
}

TUiService& QtUiService() {
  // Created on the first call and kept until the program ends. It goes past gService, so an
  // installed service can pass calls on without reaching itself again.
  static TQtUiService service;
  return service;
}

TUiService& UiService() { return gService ? *gService : QtUiService(); }

TUiService* SetUiService(TUiService* service) {
  TUiService* previous = gService;
  gService = service;
  return previous;
}

QString PlainClassName(const QObject* object) {
  if (!object) return QString();
  const QString name = QString::fromLatin1(object->metaObject()->className());
  // Cuts after the last "::", so nested namespaces go too: in "tavex::ui::TSetupGISForm" it is at
  // 9, and the name starts at 11.
  const int colon = name.lastIndexOf(QLatin1String("::"));
  return colon < 0 ? name : name.mid(colon + 2);
}

}  // namespace tavex::ui
