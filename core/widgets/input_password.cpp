/*
 * Password dialog with one, two or three fields, and helpers that run it and check the entry.
 * Entries are compared as GUID hash codes made by PasswordAccessCode or handed to a caller's
 * check. The query functions funnel into QueryPasswordByCheck, which reuses one dialog for all
 * attempts, waits longer before later ones and wipes the fields in between.
 */
#include "core/widgets/input_password.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <chrono>
#include <thread>

#include "core/coding/hashes.h"
#include "core/geometry/numeric.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

const QString kMismatch = QStringLiteral("Введённые пароли не совпадают");

// Being a function-local static, the hook is created on first use and shared by all waits in the
// process.
std::function<void(int)>& WaitHook() {
  static std::function<void(int)> hook;
  return hook;
}

// Waits without handling events: the user cannot hurry the next attempt.
void Wait(int milliseconds) {
  if (WaitHook()) {
    WaitHook()(milliseconds);
    return;
  }
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void WipeEdit(QLineEdit* edit) {
  // Overwrite before clearing so the old text does not linger in the
  // edit's undo buffer.
  edit->setText(QString(edit->text().size(), QLatin1Char(' ')));
  edit->clear();
}

}  // namespace

// Codes are comparable only if both sides come from here, so a change to this call invalidates
// codes kept from before.
QUuid PasswordAccessCode(const QString& Text) { return StringHashGuid(Text, true); }

// Passing an empty function brings the real sleep back.
void SetPasswordWaitHook(std::function<void(int)> Hook) { WaitHook() = std::move(Hook); }

void WaitAfterWrongPassword(int Failed) {
  // The first failure costs nothing, the second 333 ms, and from the tenth on the wait stays at 9
  // * 333 = 2997 ms.
  if (Failed > 1) Wait(std::min(Failed - 1, 9) * 333);
}

// Gives 6 to 15 characters with codes 33 to 96, that is printable ASCII without the space.
QString TInputPassword::RandomFill() {
  QRandomGenerator* random = QRandomGenerator::system();
  const int length = 6 + int(random->bounded(10));
  QString text;
  for (int i = 0; i < length; ++i) text += QChar(char16_t(33 + random->bounded(64)));
  return text;
}

// All three rows are built first and the mode then removes those it does not use. Height starts at
// 182 and shrinks by the distance between rows: 182 - 84 = 98 for one field, 182 - 42 = 140 for
// two.
TInputPassword::TInputPassword(const QString& ACaption, bool RandomInitValue, TInputPasswordMode AMode,
                               QWidget* Parent)
    : QDialog(Parent), FMode(AMode) {
  setObjectName(QStringLiteral("InputPassword"));
  setWindowTitle(ACaption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  ui::SetFormPosition(this, ui::poMainFormCenter);

  auto makeEdit = [this](const char* name, int top) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setGeometry(8, top, 236, 21);
    return edit;
  };
  auto makeLabel = [this](const char* name, const QString& text, int top) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(8, top, 236, 15);
    return label;
  };
  LabelPrompt1 = makeLabel("LabelPrompt1", QStringLiteral("Старый пароль:"), 8);
  EditPassword1 = makeEdit("EditPassword1", 24);
  LabelPrompt2 = makeLabel("LabelPrompt2", QStringLiteral("Новый пароль:"), 50);
  EditPassword2 = makeEdit("EditPassword2", 66);
  LabelPrompt3 = makeLabel("LabelPrompt3", QStringLiteral("Подтверждение пароля:"), 92);
  EditPassword3 = makeEdit("EditPassword3", 108);
  LabelPrompt1->setBuddy(EditPassword1);
  LabelPrompt2->setBuddy(EditPassword2);
  LabelPrompt3->setBuddy(EditPassword3);

  int height = 150 + 32;
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, &TInputPassword::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &TInputPassword::reject);

  if (AMode == ipmSingle) {
    LabelPrompt1->setText(QStringLiteral("Пароль:"));
    height -= LabelPrompt3->y() - LabelPrompt1->y();
    delete LabelPrompt2;
    delete EditPassword2;
    delete LabelPrompt3;
    delete EditPassword3;
    // The null pointers tell Wipe which fields are gone; EditPassword1 exists in every mode.
    LabelPrompt2 = LabelPrompt3 = nullptr;
    EditPassword2 = EditPassword3 = nullptr;
  } else if (AMode == ipmTwice) {
    LabelPrompt1->setText(QStringLiteral("Пароль:"));
    // The second row takes over the confirmation prompt, so its text and position must be read
    // before the third row is deleted.
    LabelPrompt2->setText(LabelPrompt3->text());
    height -= LabelPrompt3->y() - LabelPrompt2->y();
    delete LabelPrompt3;
    delete EditPassword3;
    LabelPrompt3 = nullptr;
    EditPassword3 = nullptr;
  }
  ButtonOK->setGeometry(88, height - 33, 75, 25);
  ButtonCancel->setGeometry(169, height - 33, 75, 25);
  setFixedSize(252, height);

  if (RandomInitValue) EditPassword1->setText(RandomFill());
}

// The edits are child widgets, destroyed only later by the QWidget base, so they can still be
// overwritten here.
TInputPassword::~TInputPassword() { Wipe(false); }

void TInputPassword::Wipe(bool RandomInitValue) {
  for (QLineEdit* edit : {EditPassword1, EditPassword2, EditPassword3})
    if (edit) WipeEdit(edit);
  if (RandomInitValue) EditPassword1->setText(RandomFill());
}

// In replace mode the new password is read from the confirmation field, which equals the second
// one once the dialog has been accepted.
QString TInputPassword::Password() const {
  return FMode == ipmReplace ? EditPassword3->text() : EditPassword1->text();
}

// Compares fields 1 and 2 in ipmTwice, 2 and 3 in ipmReplace. A single field has no partner, so
// the result is false and *first stays unset; callers may use it only after true.
bool TInputPassword::PairDiffers(QLineEdit** first) const {
  if (FMode == ipmTwice) {
    *first = EditPassword1;
    return EditPassword1->text() != EditPassword2->text();
  }
  if (FMode == ipmReplace) {
    *first = EditPassword2;
    return EditPassword2->text() != EditPassword3->text();
  }
  return false;
}

// Repeats the comparison made by accept, so a caller that asks without an accepted dialog gets an
// EPasswordMismatch instead of the code of one of two differing entries.
QUuid TInputPassword::AccessCode() const {
  QLineEdit* first = nullptr;
  if (PairDiffers(&first)) throw EPasswordMismatch(kMismatch);
  return PasswordAccessCode(Password());
}

// Only replace mode asks for an old password; the other modes yield the code of an empty text.
QUuid TInputPassword::OldAccessCode() const {
  return PasswordAccessCode(FMode == ipmReplace ? EditPassword1->text() : QString());
}

void TInputPassword::accept() {
  QLineEdit* first = nullptr;
  if (PairDiffers(&first)) {
    ui::MessageDlg(kMismatch, ui::mtError, ui::mbOKOnly);
    first->setFocus();
    first->selectAll();
    // Returning without QDialog::accept keeps the dialog open, with the first field of the pair
    // selected for retyping.
    return;
  }
  QDialog::accept();
}

void TInputPassword::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Typing replaces a random pre-fill at once.
  EditPassword1->setFocus();
  EditPassword1->selectAll();
}

bool AskPassword(const QString& Caption, QString& Password, bool RandomInitValue) {
  TInputPassword dialog(Caption, RandomInitValue, ipmSingle, ui::MainForm());
  const bool ok = ui::ShowModal(dialog) == ui::mrOk;
  // A cancelled dialog clears the caller's string, so whatever it held before the call is lost.
  Password = ok ? dialog.Password() : QString();
  return ok;
}

bool QueryPasswordByCode(const QString& Caption, const QUuid& ExpectedCode, int Attempts, bool RandomInitValue) {
  return QueryPasswordByCheck(
      Caption, [&](const QString& Entry) { return PasswordAccessCode(Entry) == ExpectedCode; }, Attempts, RandomInitValue);
}

bool QueryPasswordByCheck(const QString& Caption, const std::function<bool(const QString& Entry)>& Check, int Attempts,
                          bool RandomInitValue) {
  int32_t attempts = Attempts;
  // Brings the count into 1 to 10, so 0 still gives one attempt and 50 gives ten; the local copy
  // exists to be adjusted in place.
  FitInRangeInt(attempts, 1, 10);
  TInputPassword dialog(Caption, RandomInitValue, ipmSingle, ui::MainForm());
  for (int failed = 0; failed < attempts; ++failed) {
    if (failed > 0) {
      // The n-th retry waits (n - 1) thirds of a second, so guessing gets slow.
      if (failed > 1) Wait((failed - 1) * 333);
      // The dialog is reused, so the previous entry has to go before it is shown again; a random
      // fill is drawn anew.
      dialog.Wipe(RandomInitValue);
    }
    if (ui::ShowModal(dialog) == ui::mrOk && Check(dialog.Password())) {
      dialog.Wipe(false);
      return true;
    }
  }
  dialog.Wipe(false);
  return false;
}

bool QueryPassword(const QString& Caption, const QString& Password, int Attempts, bool RandomInitValue) {
  // The expected password is hashed once here, and entries are then matched by code rather than by
  // text.
  return QueryPasswordByCode(Caption, PasswordAccessCode(Password), Attempts, RandomInitValue);
}

}  // namespace tavex
