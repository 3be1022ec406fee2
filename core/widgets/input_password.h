#pragma once
// The password dialog in three layouts (one password; a new one with
// confirmation; old, new and confirmation) and the check of an entered
// password against a known one. Only access codes (the MD5 digest of the
// text as a GUID) are compared; the entered text is neither logged nor kept
// in settings, and the edits are wiped after every attempt.

#include <QDialog>
#include <QString>
#include <QUuid>
#include <functional>

#include "platform/system/exception.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavex {

TAVEX_EXCEPTION(EPasswordMismatch, Exception);

enum TInputPasswordMode { ipmSingle, ipmTwice, ipmReplace };

// The access code of a text; the empty text has the all-zero code.
QUuid PasswordAccessCode(const QString& Text);

class TInputPassword : public QDialog {
  Q_OBJECT

 public:
  TInputPassword(const QString& ACaption, bool RandomInitValue, TInputPasswordMode AMode, QWidget* Parent = nullptr);
  ~TInputPassword() override;

  TInputPasswordMode Mode() const { return FMode; }
  QString Password() const;
  // Raises "Введённые пароли не совпадают" when the pair to confirm differs.
  QUuid AccessCode() const;
  QUuid OldAccessCode() const;
  // Empties every edit (and pre-fills a new random text when asked).
  void Wipe(bool RandomInitValue);

  // A random text of 6 to 15 characters from "!" to "`".
  static QString RandomFill();

  QLabel* LabelPrompt1;
  QLineEdit* EditPassword1;
  QLabel* LabelPrompt2;
  QLineEdit* EditPassword2;
  QLabel* LabelPrompt3;
  QLineEdit* EditPassword3;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool PairDiffers(QLineEdit** first) const;
  TInputPasswordMode FMode;
};

// Asks for one password; true and the text when confirmed.
bool AskPassword(const QString& Caption, QString& Password, bool RandomInitValue);

// Shows the dialog up to Attempts times (clamped into 1 .. 10) until a
// password with the expected code is confirmed; after the n-th failure the
// next attempt waits (n - 1) * 333 ms.
bool QueryPasswordByCode(const QString& Caption, const QUuid& ExpectedCode, int Attempts, bool RandomInitValue);
bool QueryPassword(const QString& Caption, const QString& Password, int Attempts, bool RandomInitValue);
// The same, with the entry judged by Check (for passwords kept as salted
// verifiers, which no access code can be compared with).
bool QueryPasswordByCheck(const QString& Caption, const std::function<bool(const QString& Entry)>& Check, int Attempts,
                          bool RandomInitValue);

// The wait before the next attempt after Failed wrong answers in a row, as
// the dialogs wait; for checks that take a password without a dialog.
void WaitAfterWrongPassword(int Failed);

// Replaces the wait between attempts (null restores it); tests use it to
// see the waits without spending them.
void SetPasswordWaitHook(std::function<void(int Milliseconds)> Hook);

}  // namespace tavex
