#pragma once
// The general-purpose fields forms place directly: a text field with a grey
// "(нет)" placeholder for no value, and a field that leaves its button,
// arrows, character filter and value check to the form's handlers.

#include "controls/edits/complex_edit.h"

class QPlainTextEdit;

namespace tavex {

using TCheckValueEvent = std::function<void(TCustomComplexEdit* Sender)>;
using TCharValidateEvent = std::function<void(TCustomComplexEdit* Sender, QChar Key, bool& Valid)>;
using TUpDownEvent = std::function<void(TCustomComplexEdit* Sender, TUpDownDirection Direction)>;

class TCustomTextEdit : public TCustomComplexEdit {
 public:
  using TCustomComplexEdit::TCustomComplexEdit;
};

class TTextEdit : public TCustomTextEdit {
 public:
  explicit TTextEdit(QWidget* Parent = nullptr);

  QString NoneText() const { return FNoneText; }
  void SetNoneText(const QString& Value);

  TNotifyEvent OnButtonClick;
  TCharValidateEvent OnCharValidate;
  TCheckValueEvent OnCheckValue;

 protected:
  bool GetNone() const override { return FNone; }
  void SetNone(bool Value) override;
  QString GetDisplayValue() const override;
  void CheckValue() override;
  bool IsValidChar(QChar Key) override;
  void ButtonClick() override;
  void Change() override;
  void TextChangedMessage() override;

 private:
  bool FNone = false;
  QString FNoneText;
};

class TCustomUpDownEdit : public TCustomTextEdit {
 public:
  using TCustomTextEdit::TCustomTextEdit;
};

class TComplexEdit : public TCustomUpDownEdit {
 public:
  explicit TComplexEdit(QWidget* Parent = nullptr) : TCustomUpDownEdit(Parent) {}

  // Shown in the popup on the button; never freed by the edit.
  QWidget* PopupControl() const { return CurrentPopupControl(); }
  void SetPopupControl(QWidget* Control) { SetFixedPopupControl(Control); }

  TNotifyEvent OnButtonClick;
  TCharValidateEvent OnCharValidate;
  TCheckValueEvent OnCheckValue;
  TUpDownEvent OnUpDown;

 protected:
  void CheckValue() override;
  bool IsValidChar(QChar Key) override;
  void ButtonClick() override;
  void UpDown(TUpDownDirection Direction) override;
};

// Keeps a memo's text to Limit characters, typed or pasted (what passes the
// limit is cut as it comes); Limit <= 0 leaves it free.
void LimitPlainTextLength(QPlainTextEdit* Memo, int Limit);

}  // namespace tavex
