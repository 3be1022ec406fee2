// TPropertyMemo's editor: every change goes to the row at once; Tab gives
// the keyboard back to TPropertyTree, which selects the following row (Enter
// makes a new line).
#include "controls/inspector/memo_editor.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tavex {

TMemoInProperty::TMemoInProperty(TPropertyMemo* Property, QWidget* Parent)
    : QPlainTextEdit(Parent), FProperty(Property) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(false);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { TextEdited(); });
}

void TMemoInProperty::Load(const QString& Text, int32_t MaxLength) {
  FMaxLength = MaxLength;
  // Equal text is left alone, because setPlainText would reset the cursor and the undo history;
  // the new limit is stored all the same.
  if (toPlainText() == Text) return;
  FLoading = true;
  setPlainText(Text);
  FLoading = false;
}

void TMemoInProperty::TextEdited() {
  if (FLoading || !FProperty) return;
  QString text = toPlainText();
  // With a limit of 5, "abcdefgh" becomes "abcde". The cut text is set under FLoading, so the row
  // gets one EditorChange, and the cursor is moved because setPlainText puts it at the start.
  if (FMaxLength > 0 && text.size() > FMaxLength) {
    text.truncate(FMaxLength);
    FLoading = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    FLoading = false;
  }
  FProperty->EditorChange(text);
}

bool TMemoInProperty::event(QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(Event);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      // The tree is the viewport's parent.
      QWidget* tree = parentWidget() ? parentWidget()->parentWidget() : nullptr;
      if (tree) {
        tree->setFocus();
        // Posted, not sent, so this editor's handler has returned before the tree acts on the key
        // and perhaps hides the editor. The event queue owns and deletes the event.
        QCoreApplication::postEvent(tree, new QKeyEvent(QEvent::KeyPress, k->key(), k->modifiers()));
      }
      return true;
    }
  }
  return QPlainTextEdit::event(Event);
}

namespace {

void ShowMemoEditor(TPropertyMemo* Row, QPointer<QObject>& Editor, QWidget* Parent, const QRect& Rect, bool Focus) {
  // TMemoInProperty declares no Q_OBJECT, so qobject_cast reaches only QPlainTextEdit and
  // dynamic_cast goes the rest of the way.
  auto* memo = qobject_cast<QPlainTextEdit*>(Editor.data());
  auto* own = dynamic_cast<TMemoInProperty*>(memo);
  if (!own) {
    delete Editor.data();
    own = new TMemoInProperty(Row, Parent);
    Editor = own;
  }
  own->Load(Row->Text(), Row->MaxLength);
  own->setGeometry(Rect);
  own->show();
  if (Focus) own->setFocus();
  own->update();
}

}  // namespace

void InstallMemoEditor() { SetMemoEditorShow(&ShowMemoEditor); }

}  // namespace tavex
