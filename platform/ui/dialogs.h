#pragma once
// What the forms call to ask the user something. Everything goes through
// UiService(), so tests answer with ScriptedAnswers.

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/ui/ui_service.h"

class QDialog;
class QWidget;

namespace tavex::ui {

// A message dialog with a caption by its type ("Ошибка", "Подтверждение" ...)
// unless one is given; returns the modal result of the pressed button.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
               const QString& caption = QString());
// A plain box with an OK button and no icon.
void ShowMessage(const QString& text);
// An error box with an OK button.
void ShowError(const QString& text);

// The system's message box with Windows-style flags; returns IDOK (1),
// IDCANCEL (2), IDYES (6), IDNO (7) ..., which equal the modal results.
enum : uint32_t {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_ABORTRETRYIGNORE = 0x02,
  MB_YESNOCANCEL = 0x03,
  MB_YESNO = 0x04,
  MB_RETRYCANCEL = 0x05,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
int MessageBox(const QString& text, const QString& caption, uint32_t flags);

// The modal show routine of a form: places it (hooks below), shows it modally
// and returns its modal result.
int ShowModal(QDialog& dialog);

// Open, save and folder dialogs; an empty result means cancelled. Filters in
// Qt form ("Текст (*.txt);;Все файлы (*)"); VclFilter converts the pipe form.
QString OpenFileName(const TFileDialogOptions& options);
QStringList OpenFileNames(const TFileDialogOptions& options);
QString SaveFileName(const TFileDialogOptions& options);
QString SelectDirectory(const QString& caption, const QString& directory);
// "Текст|*.txt|Все|*.*" -> "Текст (*.txt);;Все (*)".
QString VclFilter(const QString& filter);

// Handles the events that are waiting, so a long loop keeps the window alive.
void ProcessMessages();

// The hourglass cursor for the lifetime of the object; nests.
class THourglass {
 public:
  THourglass();
  ~THourglass();
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

// The application's main form (the host's main window); none in tests unless
// set.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// How a form is placed when shown, as the forms were designed.
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly,
  poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter
};
void SetFormPosition(QWidget* form, TPosition position);
TPosition FormPosition(const QWidget* form);

// Run around every modal show: before it (after the form was created and
// filled, before it becomes visible) and after it closed. The form helpers
// install the centring rule here.
using TModalHook = std::function<void(QDialog& dialog)>;
void SetModalHooks(TModalHook before, TModalHook after);

}  // namespace tavex::ui
