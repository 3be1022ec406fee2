#pragma once
// "Ошибка соединения с сервером": the provider's error when the connection
// to the server could not be opened, and the user's choice: retry (4), set
// up the connection (6) or give up (2).

#include <QDialog>

class QPlainTextEdit;

namespace tavex {

struct TADOError;

class TConnectionFailedForm : public QDialog {
  Q_OBJECT

 public:
  explicit TConnectionFailedForm(QWidget* Parent = nullptr);
  QPlainTextEdit* ErrMemo() const { return FErrMemo; }

 private:
  QPlainTextEdit* FErrMemo = nullptr;
};

// The four lines of the error.
QStringList ConnectionErrorLines(const TADOError& Error);
// Shows the dialog on the error; the modal result of the pressed button.
int ShowConnectionFailed(const TADOError& Error);

}  // namespace tavex
