#pragma once
// The in-place editors of the property kinds and the value cells the kinds
// draw with the control library (flag strips, check boxes). Every editor
// knows its row, hands Tab (and Enter, except in a memo) back to the tree,
// and is parted from its row before it goes, so it never writes to a freed row.

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include "controls/edits/complex_edit.h"
#include "controls/edits/date_time_edits.h"
#include "controls/edits/numeric_edits.h"
#include "controls/edits/picket_scale_edits.h"
#include "controls/edits/text_edits.h"
#include "controls/properties/property_kinds.h"

namespace tavex {

class TPropertyTree;

// The tree that shows Editor's row: the first TPropertyTree among its parents.
TPropertyTree* TreeOfEditor(QWidget* Editor);
// Gives the focus to the tree and posts it a Tab (Shift+Tab with Backward).
void HandTabToTree(QWidget* Editor, bool Backward);

template <class Base>
class TInPropertyEditor : public Base {
 public:
  TInPropertyEditor(TProperty* Row, QWidget* Parent) : Base(Parent), FRow(Row) {}
  TProperty* Row() const { return FRow; }
  // The row lets go of the editor: no more edits reach it.
  void Detach() { FRow = nullptr; }

 protected:
  bool event(QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(Event);
      const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
      const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !DropDownOpen();
      if (tab || enter) {
        HandTabToTree(this, k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier));
        return true;
      }
    }
    return Base::event(Event);
  }
  virtual bool DropDownOpen() const { return this->DroppedDown(); }

 private:
  TProperty* FRow;
};

// The text rows' editor.
class TComplexEditInProperty : public TInPropertyEditor<TComplexEdit> {
 public:
  TComplexEditInProperty(TPropertyText* Row, QWidget* Parent);
  TPropertyText* Property() const { return static_cast<TPropertyText*>(Row()); }
};

class TIntegerEditInProperty : public TInPropertyEditor<TIntegerEdit> {
 public:
  using TInPropertyEditor<TIntegerEdit>::TInPropertyEditor;
};

// The main editor of a double row; with a paired factor it carries the
// paired editor beside it (and frees it with itself).
class TFloatEditInProperty : public TInPropertyEditor<TFloatEdit> {
 public:
  using TInPropertyEditor<TFloatEdit>::TInPropertyEditor;
  ~TFloatEditInProperty() override { delete Paired.data(); }
  QPointer<TCustomFloatEdit> Paired;
};

class TFloatEditInPropertyPaired : public TInPropertyEditor<TFloatEdit> {
 public:
  using TInPropertyEditor<TFloatEdit>::TInPropertyEditor;
};

class TPicketEditInProperty : public TInPropertyEditor<TPicketEdit> {
 public:
  using TInPropertyEditor<TPicketEdit>::TInPropertyEditor;
};

class TScaleEditInProperty : public TInPropertyEditor<TScaleEdit> {
 public:
  using TInPropertyEditor<TScaleEdit>::TInPropertyEditor;
};

class TTimeEditInProperty : public TInPropertyEditor<TTimeEdit> {
 public:
  using TInPropertyEditor<TTimeEdit>::TInPropertyEditor;
};

// The width an editor of limited width takes of the value cell.
int32_t PropertyEditorWidth(TProperty* Row, int32_t CellWidth);
// Whether the typed text starts editing of Row (digits for every numeric
// row; ".", "," for doubles, "." for dates, ":" for scales).
bool IsPropertyStartKey(TProperty* Row, const QString& Text);

// Installs the editors and cell painters above for the widget-free kinds.
void InstallPropertyWidgets();

}  // namespace tavex
