/*
 * Moves the focus between the inspector's in-place editors and their tree, and lets combo rows
 * measure and paint their own items. A key that leaves an editor becomes a Tab posted to the
 * enclosing tree, which then changes rows. The angle editor first walks its minutes and seconds.
 * Free functions answer what depends on the row or editor kind, such as width, carried fields and
 * starting characters. Editors can outlive their link to the row, so the painting code fetches the
 * row again on each call and checks it for null.
 */
#include "controls/inspector/property_editors.h"

#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include "controls/drawing/drawing.h"
#include "controls/edits/browse_dialogs.h"
#include "controls/inspector/property_tree.h"
#include "controls/kit/themes.h"
#include "core/images/tavex_images.h"

namespace tavex {

namespace {

// --- integer combos -------------------------------------------------------------

// The list's items are measured and painted by the row.
class TComboItemPainter : public QStyledItemDelegate {
 public:
  // The editor is also the QObject parent, so Qt deletes the delegate together with the combo that
  // FEdit points to.
  explicit TComboItemPainter(TComboEditInProperty* Edit) : QStyledItemDelegate(Edit), FEdit(Edit) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    TPropertyIntComboCustom* row = FEdit->Property();
    const bool selected = Option.state & QStyle::State_Selected;
    Painter->save();
    Painter->fillRect(Option.rect, Option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    Painter->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    Painter->setBrush(Qt::NoBrush);
    // After Detach() there is no row; the item then gets its background and no content.
    if (row)
      row->DrawItem(Index.row(), Painter, Option.rect, (selected ? odSelected : 0) | (selected ? odFocused : 0), false);
    Painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    int32_t height = 14;
    if (TPropertyIntComboCustom* row = FEdit->Property()) {
      // Fourteen pixels per text row: RowNumber() of 3 gives 42 before MeasureItem is called.
      // Without a row the plain 14 stands.
      height = row->RowNumber() * 14;
      row->MeasureItem(Index.row(), height);
    }
    return QSize(Option.rect.width(), height);
  }

 private:
  TComboEditInProperty* FEdit;
};

}  // namespace

TPropertyTree* TreeOfEditor(QWidget* Editor) {
  // Climbs the whole parent chain, since the editor need not be a direct child of the tree. A null
  // Editor gives null.
  for (QWidget* w = Editor ? Editor->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* tree = dynamic_cast<TPropertyTree*>(w)) return tree;
  return nullptr;
}

void HandTabToTree(QWidget* Editor, bool Backward) {
  TPropertyTree* tree = TreeOfEditor(Editor);
  if (!tree) return;
  tree->setFocus(Qt::TabFocusReason);
  // Posted rather than sent: the tree acts on it after the editor's key handler has returned, so a
  // row change cannot remove the editor while it is still on the call stack. The event queue owns
  // the event.
  QCoreApplication::postEvent(tree, new QKeyEvent(QEvent::KeyPress, Backward ? Qt::Key_Backtab : Qt::Key_Tab,
                                                  Backward ? Qt::ShiftModifier : Qt::NoModifier));
}

TComplexEditInProperty::TComplexEditInProperty(TPropertyText* Row, QWidget* Parent)
    : TInPropertyEditor<TComplexEdit>(Row, Parent) {}

// The main widget comes first, then the carried fields that exist. A 2D point has no EditZ and
// yields two widgets, a 3D point three; a null Editor yields an empty list.
std::vector<QWidget*> PropertyEditorWidgets(QObject* Editor) {
  std::vector<QWidget*> result;
  if (auto* w = qobject_cast<QWidget*>(Editor)) result.push_back(w);
  auto add = [&](QWidget* W) {
    if (W) result.push_back(W);
  };
  if (auto* m = dynamic_cast<TFloatEditInProperty*>(Editor)) add(m->Paired);
  if (auto* p = dynamic_cast<TFloatPoint1InProperty*>(Editor)) {
    add(p->EditY);
    add(p->EditZ);
  }
  if (auto* p = dynamic_cast<TPicketPoint1InProperty*>(Editor)) add(p->EditY);
  return result;
}

TAngleEditInProperty::TAngleEditInProperty(TProperty* Row, QWidget* Parent)
    : TInPropertyEditor<TAngleEdit>(Row, Parent) {
  // Serves the degrees field alone. Null sends the focus to the tree, both for Shift+Tab and when
  // the precision stops at degrees.
  NextField = [this](bool Forward) -> QWidget* {
    if (!Forward || AnglePrecision() == apDegrees) return nullptr;
    return MinutesEdit();
  };
  // Minutes and seconds are widgets of their own, so their keys do not pass through this editor's
  // event(); the filter catches them.
  if (MinutesEdit()) MinutesEdit()->installEventFilter(this);
  if (SecondsEdit()) SecondsEdit()->installEventFilter(this);
}

// Tab in the minutes goes on to the seconds when they are shown; past the
// last field shown the tree takes over. Shift+Tab steps back field by field.
bool TAngleEditInProperty::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress && (Watched == MinutesEdit() || Watched == SecondsEdit())) {
    auto* k = static_cast<QKeyEvent*>(Event);
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (tab || enter) {
      const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
      const bool minutes = Watched == MinutesEdit();
      if (back) {
        // Seconds step back to minutes, and minutes to the degrees, which this widget edits
        // itself.
        QWidget* to = minutes ? static_cast<QWidget*>(this) : MinutesEdit();
        to->setFocus(Qt::BacktabFocusReason);
      } else if (minutes && AnglePrecision() == apDegreesMinutesSeconds) {
        SecondsEdit()->setFocus(Qt::TabFocusReason);
      } else {
        // Reached from the seconds, or from the minutes when no seconds are shown. Enter takes the
        // same way as Tab.
        HandTabToTree(this, false);
      }
      // The key is consumed, otherwise the field would handle it as well after the focus has
      // moved.
      return true;
    }
  }
  return TInPropertyEditor<TAngleEdit>::eventFilter(Watched, Event);
}

int32_t PropertyEditorWidth(TProperty* Row, int32_t CellWidth) {
  auto* control = dynamic_cast<TPropertyControl*>(Row);
  // ControlWidth can narrow the editor but not widen it: in a cell of 200, a value of 80 gives 80,
  // while 0 or 300 gives 200.
  if (control && control->ControlWidth > 0 && control->ControlWidth < CellWidth) return control->ControlWidth;
  return CellWidth;
}

bool DropPropertyEditor(TProperty* Row) {
  if (auto* selector = dynamic_cast<TCustomSelector*>(Row ? Row->Editor() : nullptr)) {
    if (selector->hasFocus() || !selector->isVisible()) return false;
    selector->setFocus(Qt::OtherFocusReason);
    selector->DropDown();
    return true;
  }
  auto* combo = dynamic_cast<TComboEditInProperty*>(Row ? Row->Editor() : nullptr);
  // False also when the combo already has the focus or is hidden, so nothing is dropped twice.
  if (!combo || combo->hasFocus() || !combo->isVisible()) return false;
  combo->setFocus(Qt::OtherFocusReason);
  combo->showPopup();
  return true;
}

bool IsPropertyStartKey(TProperty* Row, const QString& Text) {
  // Keys without text, such as the arrows, and longer input start nothing. A null Row fails every
  // cast below and ends in false.
  if (Text.size() != 1) return false;
  const QChar c = Text[0];
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (dynamic_cast<TPropertyInteger*>(Row)) return digit;
  if (dynamic_cast<TPropertyDouble*>(Row)) return digit || c == QLatin1Char('.') || c == QLatin1Char(',');
  if (dynamic_cast<TPropertyDateTime*>(Row)) return digit || c == QLatin1Char('.');
  if (dynamic_cast<TPropertyScale*>(Row)) return digit || c == QLatin1Char(':');
  if (dynamic_cast<TPropertyPoint*>(Row) || dynamic_cast<TPropertyPoint3D*>(Row))
    return digit || c == QLatin1Char('.') || c == QLatin1Char(',');
  if (dynamic_cast<TPropertyAngle*>(Row)) return digit;
  return false;
}

TComboEditInProperty::TComboEditInProperty(TPropertyIntComboCustom* Row, QWidget* Parent)
    : TInPropertyEditor<TComboEdit>(Row, Parent) {
  SetStyle(csOwnerDrawVariable);
  setItemDelegate(new TComboItemPainter(this));
  SetDropDownCount(32);
}

// The closed field shows the chosen item as the row paints it.
void TComboEditInProperty::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // With text and icon emptied, the style draws the frame and arrow, and the field is left for the
  // row to fill.
  option.currentText.clear();
  option.currentIcon = QIcon();
  style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  if (TPropertyIntComboCustom* row = Property()) {
    painter.setPen(palette().color(QPalette::Text));
    // The index is -1 while nothing is chosen.
    row->DrawItem(currentIndex(), &painter, field, odComboBoxEdit | (hasFocus() ? odFocused : 0), true);
  }
}

}  // namespace tavex
