/*
 * Passes a field's value check, character filter, button and arrows on to handlers that may be
 * left unset, and lets a text field display a substitute text while it has no value. That state is
 * a flag beside the text: raising it empties the text, a text change drops it.
 */
#include "controls/edits/text_edits.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace tavex {

TTextEdit::TTextEdit(QWidget* Parent) : TCustomTextEdit(Parent), FNoneText(QStringLiteral("(нет)")) {
  SetArrowsShow(false);
  SetButtonShow(false);
}

void TTextEdit::SetNoneText(const QString& Value) {
  if (FNoneText == Value) return;
  FNoneText = Value;
  if (FNone) update();
}

void TTextEdit::SetNone(bool Value) {
  if (Value == FNone) return;
  // Emptied before the flag is raised: a Change coming out of SetText calls SetNone(false), which
  // finds nothing to do yet instead of dropping the new state.
  if (Value) SetText(QString());
  FNone = Value;
  update();
}

QString TTextEdit::GetDisplayValue() const { return FNone ? FNoneText : QLineEdit::text(); }

void TTextEdit::CheckValue() {
  if (OnCheckValue) OnCheckValue(this);
}

bool TTextEdit::IsValidChar(QChar Key) {
  bool Valid = true;
  if (OnCharValidate) OnCharValidate(this, Key, Valid);
  return Valid;
}

void TTextEdit::ButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
  else TCustomTextEdit::ButtonClick();
}

void TTextEdit::Change() {
  TCustomTextEdit::Change();
  SetNone(false);
}

void TTextEdit::TextChangedMessage() { SetNone(false); }

void TComplexEdit::CheckValue() {
  if (OnCheckValue) OnCheckValue(this);
}

bool TComplexEdit::IsValidChar(QChar Key) {
  bool Valid = true;
  if (OnCharValidate) OnCharValidate(this, Key, Valid);
  return Valid;
}

void TComplexEdit::ButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
  else TCustomUpDownEdit::ButtonClick();
}

void TComplexEdit::UpDown(TUpDownDirection Direction) {
  if (OnUpDown) OnUpDown(this, Direction);
}

void LimitPlainTextLength(QPlainTextEdit* Memo, int Limit) {
  if (!Memo || Limit <= 0) return;
  QObject::connect(Memo, &QPlainTextEdit::textChanged, Memo, [Memo, Limit] {
    // characterCount counts the closing paragraph separator too, hence the - 1. With Limit 5,
    // "abcdefg" counts 8, 7 exceeds 5, and the two characters from position 5 go; the textChanged
    // this raises returns here.
    if (Memo->document()->characterCount() - 1 <= Limit) return;
    QTextCursor cursor(Memo->document());
    cursor.setPosition(Limit);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  });
}

}  // namespace tavex
