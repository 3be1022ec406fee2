/*
 * Shows the error of a failed connection and returns the button the user pressed as the modal
 * result. The constructor leaves the memo empty, so ShowConnectionFailed fills it from
 * ConnectionErrorLines before it runs the dialog.
 */
#include "ui/inventory/connection_failed_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/data/errors.h"
#include "platform/ui/dialogs.h"

namespace tavex {

TConnectionFailedForm::TConnectionFailedForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("ConnectionFailedForm"));
  setWindowTitle(QStringLiteral("Ошибка соединения с сервером"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  auto* image = new QLabel(this);
  image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  top->addWidget(image);
  auto* texts = new QVBoxLayout();
  texts->addWidget(new QLabel(QStringLiteral("При попытке открытия соединения"), this));
  texts->addWidget(new QLabel(QStringLiteral("с сервером произошла ошибка:"), this));
  top->addLayout(texts, 1);
  layout->addLayout(top);
  FErrMemo = new QPlainTextEdit(this);
  FErrMemo->setObjectName(QStringLiteral("ErrMemo"));
  FErrMemo->setReadOnly(true);
  layout->addWidget(FErrMemo, 1);
  auto* buttons = new QHBoxLayout();
  // Each button closes the dialog through done() with its own code, so the caller can tell three
  // answers apart instead of accept and reject. The slot copies Result because it runs long after
  // this lambda has returned.
  auto button = [&](const char* Name, const char* Caption, int Result) {
    auto* b = new QPushButton(QString::fromUtf8(Caption), this);
    b->setObjectName(QString::fromLatin1(Name));
    connect(b, &QPushButton::clicked, this, [this, Result] { done(Result); });
    buttons->addWidget(b);
  };
  button("RetryButton", "Повторить попытку", ui::mrRetry);
  button("SetupButton", "Настроить подключение", ui::mrYes);
  button("CancelButton", "Не подключаться", ui::mrCancel);
  layout->addLayout(buttons);
  ui::SetFormPosition(this, ui::poMainFormCenter);
}

// The list has four entries whatever the fields hold. The first joins both codes, so Number 5 and
// NativeError 7 give "5 / 7".
QStringList ConnectionErrorLines(const TADOError& Error) {
  return {QStringLiteral("Код ошибки: %1 / %2").arg(Error.Number).arg(Error.NativeError),
          QStringLiteral("Источник: ") + Error.Source, QStringLiteral("Описание: ") + Error.Description,
          QStringLiteral("Статус SQL: ") + Error.SQLState};
}

int ShowConnectionFailed(const TADOError& Error) {
  TConnectionFailedForm form(ui::MainForm());
  form.ErrMemo()->setPlainText(ConnectionErrorLines(Error).join(u'\n'));
  return ui::ShowModal(form);
}

}  // namespace tavex
