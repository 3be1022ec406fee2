#pragma once
// The in-place editors of the property kinds and the value cells the kinds
// draw with the control library (flag strips, check boxes). Every editor
// knows its row, hands Tab (and Enter, except in a memo) back to the tree,
// and is parted from its row before it goes, so it never writes to a freed row.

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <QLineEdit>
#include <functional>

#include "controls/colors/color_selector.h"
#include "controls/colors/pattern_selectors.h"
#include "controls/edits/angle_edits.h"
#include "controls/edits/complex_edit.h"
#include "controls/edits/date_time_edits.h"
#include "controls/edits/file_edits.h"
#include "controls/edits/numeric_edits.h"
#include "controls/edits/picket_scale_edits.h"
#include "controls/edits/text_edits.h"
#include "controls/properties/property_kinds.h"
#include "core/widgets/combo_edit.h"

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
  // Where Tab (Forward) or Shift+Tab goes from here: another field of the
  // row, or nil to leave to the tree, which moves to the next or previous row.
  std::function<QWidget*(bool Forward)> NextField;

 protected:
  bool event(QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(Event);
      const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
      const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !DropDownOpen();
      if (tab || enter) {
        const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        if (QWidget* next = NextField ? NextField(!back) : nullptr) {
          next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
          if (auto* line = qobject_cast<QLineEdit*>(next)) line->selectAll();
        } else {
          HandTabToTree(this, back);
        }
        return true;
      }
    }
    return Base::event(Event);
  }
  virtual bool DropDownOpen() const {
    if constexpr (requires(const Base& B) { B.DroppedDown(); })
      return this->DroppedDown();
    else if constexpr (requires(const Base& B) { B.IsDroppedDown(); })
      return this->IsDroppedDown();
    else
      return false;
  }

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

// The integer combo rows' editor: the row's items, painted by the row.
class TComboEditInProperty : public TInPropertyEditor<TComboEdit> {
 public:
  TComboEditInProperty(TPropertyIntComboCustom* Row, QWidget* Parent);
  TPropertyIntComboCustom* Property() const { return static_cast<TPropertyIntComboCustom*>(Row()); }

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

// The selectors of colour, text location and pattern rows.
class TColorSelectorInProperty : public TInPropertyEditor<TColorSelector> {
 public:
  using TInPropertyEditor<TColorSelector>::TInPropertyEditor;
};
class TTextAlignSelectorInProperty : public TInPropertyEditor<TTextAlignSelector> {
 public:
  using TInPropertyEditor<TTextAlignSelector>::TInPropertyEditor;
};
class TBrushSelectorInProperty : public TInPropertyEditor<TBrushSelector> {
 public:
  using TInPropertyEditor<TBrushSelector>::TInPropertyEditor;
};

// The file name rows' editor.
class TFileEditInProperty : public TInPropertyEditor<TFileEdit> {
 public:
  using TInPropertyEditor<TFileEdit>::TInPropertyEditor;
};

// The folder and computer rows' editor: a text field (the row's button browses).
class TTextEditInProperty : public TInPropertyEditor<TComplexEdit> {
 public:
  using TInPropertyEditor<TComplexEdit>::TInPropertyEditor;
};

// The fields of a point row: X is the row's editor and carries the others.
class TFloatPoint2InProperty : public TInPropertyEditor<TFloatEdit> {
 public:
  using TInPropertyEditor<TFloatEdit>::TInPropertyEditor;
  int32_t Coordinate = 1;
};

class TFloatPoint1InProperty : public TInPropertyEditor<TFloatEdit> {
 public:
  using TInPropertyEditor<TFloatEdit>::TInPropertyEditor;
  ~TFloatPoint1InProperty() override {
    delete EditY.data();
    delete EditZ.data();
  }
  QPointer<TFloatPoint2InProperty> EditY;
  QPointer<TFloatPoint2InProperty> EditZ;  // 3D points only
};

class TPicketPoint1InProperty : public TInPropertyEditor<TPicketEdit> {
 public:
  using TInPropertyEditor<TPicketEdit>::TInPropertyEditor;
  ~TPicketPoint1InProperty() override { delete EditY.data(); }
  QPointer<TFloatPoint2InProperty> EditY;
};

// Degrees, then minutes and seconds (as the precision shows them), then the tree.
class TAngleEditInProperty : public TInPropertyEditor<TAngleEdit> {
 public:
  TAngleEditInProperty(TProperty* Row, QWidget* Parent);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The row's editor widgets: the main one and the fields it carries.
std::vector<QWidget*> PropertyEditorWidgets(QObject* Editor);
// The width an editor of limited width takes of the value cell.
int32_t PropertyEditorWidth(TProperty* Row, int32_t CellWidth);
// Space on a combo row: its editor takes the focus and drops its list.
bool DropPropertyEditor(TProperty* Row);
// Whether the typed text starts editing of Row (digits for every numeric,
// point and angle row; ".", "," for doubles and points, "." for dates, ":"
// for scales).
bool IsPropertyStartKey(TProperty* Row, const QString& Text);

// Installs the editors and cell painters above for the widget-free kinds.
void InstallPropertyWidgets();

}  // namespace tavex
