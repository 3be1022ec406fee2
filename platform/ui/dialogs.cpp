/*
 * Turns VCL-style calls for messages, files and modal forms into requests to UiService(), which
 * does the actual asking, so the functions here open no window themselves. Message boxes and modal
 * dialogs travel as a TQuestion, file choices as TFileDialogOptions through AskFile. The hooks,
 * counters and main form are file-level state without locking, so calls belong on one thread.
 */
#include "platform/ui/dialogs.h"
#include "platform/ui/user_turns.h"

#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

namespace tavex::ui {

namespace {

// QPointer turns null when the widget is destroyed, so MainForm() then returns null instead of a
// dangling pointer.
QPointer<QWidget> gMainForm;
TModalHook gBeforeModal;
TModalHook gAfterModal;
int gUserTurns = 0;
int gCancelledDialogs = 0;
constexpr const char* kPositionProperty = "tavexFormPosition";

QString TypeCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QStringLiteral("Предупреждение");
    case mtError: return QStringLiteral("Ошибка");
    case mtInformation: return QStringLiteral("Информация");
    case mtConfirmation: return QStringLiteral("Подтверждение");
    default: return QString();
  }
}

QStringList AskFile(TQuestionKind kind, const TFileDialogOptions& options) {
  return UiService().FileDialog(kind, options);
}

}  // namespace

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& caption) {
  TQuestion q;
  q.Kind = TQuestionKind::MessageBox;
  q.Text = text;
  q.Type = type;
  // An empty button set becomes OK alone, so the box can be answered.
  q.Buttons = buttons ? buttons : mbOKOnly;
  q.Caption = caption.isEmpty() ? TypeCaption(type) : caption;
  // Counted before the question is asked, so the turn stands even if the service throws.
  ++gUserTurns;
  return UiService().MessageBox(q);
}

void ShowMessage(const QString& text) { MessageDlg(text, mtCustom, mbOKOnly); }

void ShowError(const QString& text) { MessageDlg(text, mtError, mbOKOnly); }

int MessageBox(const QString& text, const QString& caption, uint32_t flags) {
  TMsgDlgButtons buttons = mbOKOnly;
  // The low four bits choose the buttons and the next four the icon, independently: MB_YESNO |
  // MB_ICONQUESTION gives mbYesNo with mtConfirmation. Unmatched values fall back to OK alone and
  // mtCustom. Unlike in MessageDlg, an empty caption stays empty.
  switch (flags & 0x0F) {
    case MB_OKCANCEL: buttons = mbOKCancel; break;
    case MB_ABORTRETRYIGNORE: buttons = mbAbortRetryIgnore; break;
    case MB_YESNOCANCEL: buttons = mbYesNoCancel; break;
    case MB_YESNO: buttons = mbYesNo; break;
    case MB_RETRYCANCEL: buttons = mbRetryCancel; break;
    default: break;
  }
  TMsgDlgType type = mtCustom;
  switch (flags & 0xF0) {
    case MB_ICONERROR: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONWARNING: type = mtWarning; break;
    case MB_ICONINFORMATION: type = mtInformation; break;
    default: break;
  }
  TQuestion q;
  q.Text = text;
  q.Caption = caption;
  q.Type = type;
  q.Buttons = buttons;
  ++gUserTurns;
  return UiService().MessageBox(q);
}

int ShowModal(QDialog& dialog) {
  TQuestion q;
  q.Kind = TQuestionKind::ModalDialog;
  q.Caption = dialog.windowTitle();
  q.DialogClass = PlainClassName(&dialog);
  q.ObjectName = dialog.objectName();
  if (gBeforeModal) gBeforeModal(dialog);
  int result = mrCancel;
  // Once the before hook has returned, the after hook runs on both the normal and the throwing
  // path, so whatever the first set up can be undone.
  try {
    result = UiService().ExecModal(dialog, q);
  } catch (...) {
    if (gAfterModal) gAfterModal(dialog);
    throw;
  }
  if (gAfterModal) gAfterModal(dialog);
  // Only a cancelled dialog counts as a turn here; other results leave both counters alone. Qt's
  // Rejected (0) is returned as mrCancel, so callers test a single value.
  if (result == QDialog::Rejected || result == mrCancel) {
    ++gUserTurns;
    ++gCancelledDialogs;
  }
  return result == QDialog::Rejected ? int(mrCancel) : result;
}

QString OpenFileName(const TFileDialogOptions& options) {
  // value(0) gives an empty string when the list is empty.
  return AskFile(TQuestionKind::OpenFile, options).value(0);
}

QStringList OpenFileNames(const TFileDialogOptions& options) {
  return AskFile(TQuestionKind::OpenFiles, options);
}

QString SaveFileName(const TFileDialogOptions& options) {
  return AskFile(TQuestionKind::SaveFile, options).value(0);
}

QString SelectDirectory(const QString& caption, const QString& directory) {
  TFileDialogOptions o;
  o.Caption = caption;
  o.Directory = directory;
  return AskFile(TQuestionKind::Folder, o).value(0);
}

QString VclFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Parts are read in pairs of description and masks, and a last part without a partner is
  // dropped. "Excel (*.xlsx)|*.xlsx;*.xls|All|*.*" becomes "Excel (*.xlsx *.xls);;All (*)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& m : masks) {
      m = m.trimmed();
      // In Qt "*.*" would match only names containing a dot.
      if (m == QLatin1String("*.*")) m = QStringLiteral("*");
    }
    QString name = parts[i].trimmed();
    // A description that already shows its masks keeps them once.
    name.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
    out << name + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

void ProcessMessages() { UiService().ProcessEvents(); }

THourglass::THourglass() { UiService().SetBusyCursor(true); }
// Runs on leaving the scope, exceptions included.
THourglass::~THourglass() { UiService().SetBusyCursor(false); }

QWidget* MainForm() { return gMainForm.data(); }
void SetMainForm(QWidget* form) { gMainForm = form; }

void SetFormPosition(QWidget* form, TPosition position) {
  if (form) form->setProperty(kPositionProperty, int(position));
}

TPosition FormPosition(const QWidget* form) {
  if (!form) return poDesigned;
  const QVariant v = form->property(kPositionProperty);
  // A form whose position was never set has no such property, and the invalid QVariant reads as
  // poDesigned.
  return v.isValid() ? TPosition(v.toInt()) : poDesigned;
}

int UserTurns() { return gUserTurns; }
int CancelledDialogs() { return gCancelledDialogs; }

// Replaces both hooks at once; ShowModal skips an empty one.
void SetModalHooks(TModalHook before, TModalHook after) {
  gBeforeModal = std::move(before);
  gAfterModal = std::move(after);
}

}  // namespace tavex::ui
