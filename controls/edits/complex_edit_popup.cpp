/*
 * DropDown obtains a control, either a fixed one, a combo list or one from CreatePopupControl,
 * hosts it in a window that never takes focus, and puts it under or over the field. While the
 * window is visible, an application-wide event filter watches for presses elsewhere and calls
 * CloseUp. FPopupControl and FPopupTemporal carry the ownership between the two: a temporary
 * control is freed on closing, a fixed one is only detached. Mouse handling in the list just moves
 * the current row, and releasing the left button confirms it through PressReturn.
 */
#include "controls/edits/complex_edit.h"

// The edit's drop-down: its window, its list and how it opens and closes.

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>

namespace tavex {

// While the popup is open: closes it on a mouse press anywhere outside the
// edit and its popup, the way a click elsewhere cancels a drop-down.
class TEditPopupCloser : public QObject {
 public:
  explicit TEditPopupCloser(TCustomComplexEdit* Edit) : QObject(Edit), FEdit(Edit) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    // No hints while the popup is open: they would cover it.
    if (E->type() == QEvent::ToolTip && FEdit->DroppedDown()) return true;
    // An application filter also sees events of objects that are not widgets, so the type test
    // must precede the cast.
    if (E->type() == QEvent::MouseButtonPress && Watched->isWidgetType() && FEdit->DroppedDown() &&
        !FEdit->ContainsWidget(static_cast<QWidget*>(Watched)))
      FEdit->CloseUp(false);
    // The closing press is not swallowed; the widget under the mouse still receives it.
    return false;
  }

 private:
  TCustomComplexEdit* FEdit;
};

TPopupWindow::TPopupWindow(TCustomComplexEdit* Edit)
    : QWidget(Edit, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint),
      FComplexEdit(Edit) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setObjectName(QStringLiteral("PopupWindow"));
}

TPopupWindow::~TPopupWindow() {
  // Clearing the edit's pointer lets the next DropDown build a new window instead of using a
  // destroyed one.
  if (FComplexEdit && FComplexEdit->FPopupWindow == this) FComplexEdit->FPopupWindow = nullptr;
}

TPopupListBox::TPopupListBox(TCustomComplexEdit* Edit) : QListWidget(nullptr), FEdit(Edit) {
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  viewport()->setMouseTracking(true);
  setObjectName(QStringLiteral("ComboList"));
}

// A point below the last row gives row -1, which clears the choice; ComboSelect then leaves the
// text alone unless OnComboSelected is set, which receives the -1.
void TPopupListBox::SelectAt(const QPoint& P) {
  QListWidgetItem* Item = itemAt(P);
  setCurrentRow(Item ? row(Item) : -1);
}

void TPopupListBox::mousePressEvent(QMouseEvent* E) {
  if (E->button() == Qt::LeftButton) SelectAt(E->position().toPoint());
}

void TPopupListBox::mouseMoveEvent(QMouseEvent* E) { SelectAt(E->position().toPoint()); }

void TPopupListBox::mouseReleaseEvent(QMouseEvent* E) {
  if (E->button() == Qt::LeftButton && FEdit) FEdit->PressReturn();
}

void TPopupListBox::mouseDoubleClickEvent(QMouseEvent*) {}

// --- Popup ---------------------------------------------------------------------

bool TCustomComplexEdit::DroppedDown() const { return FPopupWindow && FPopupWindow->isVisible(); }

void TCustomComplexEdit::SetFixedPopupControl(QWidget* Control) {
  if (FPopupControl == Control) return;
  // Closing comes before the swap, so that CloseUp frees or detaches the old control and not the
  // new one.
  if (DroppedDown()) CloseUp(false);
  FPopupControl = Control;
  FPopupTemporal = false;
}

// Below the field is preferred, then above, then the screen edge on the roomier side. On a screen
// 0 to 1080, a field at 1000, 21 high, with a popup of 200 would end at 1221, so it opens at 800.
// On a 600 screen, a field at 300 with a popup of 400 fits neither way; 300 above against 279
// below puts it at 0, over the field.
QPoint TCustomComplexEdit::PopupPosition(const QPoint& Origin, int Height, const QSize& Size, const QRect& Screen,
                                         bool Bordered) {
  (void)Bordered;  // Qt's widget geometry already includes the frame
  const int W = Size.width(), H = Size.height();
  int X = Origin.x();
  int Y = Origin.y() + Height;
  const int ScreenBottom = Screen.top() + Screen.height();
  if (Y + H > ScreenBottom) {
    Y = Origin.y() - H;
    if (Y < Screen.top()) {
      const int Above = Origin.y() - Screen.top();
      const int Below = ScreenBottom - Origin.y() - Height;
      Y = Above < Below ? ScreenBottom - H : Screen.top();
    }
  }
  if (X < Screen.left()) X = Screen.left();
  if (X + W > Screen.left() + Screen.width()) X = Screen.left() + Screen.width() - W;
  return QPoint(X, Y);
}

namespace {

// Hands the painting of each combo row to the edit's OnComboDraw.
class TEditComboDelegate : public QStyledItemDelegate {
 public:
  TEditComboDelegate(TCustomComplexEdit* Edit, QObject* Parent) : QStyledItemDelegate(Parent), FEdit(Edit) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool Selected = Option.state & QStyle::State_Selected;
    // Saving the painter keeps a handler's pen, font or clip from leaking into the next row.
    Painter->save();
    Painter->fillRect(Option.rect, Option.palette.color(Selected ? QPalette::Highlight : QPalette::Base));
    if (FEdit->OnComboDraw) FEdit->OnComboDraw(FEdit, *Painter, Index.row(), Option.rect, Selected);
    Painter->restore();
  }

 private:
  TCustomComplexEdit* FEdit;
};

}  // namespace

void TCustomComplexEdit::CreateComboList() {
  auto* L = new TPopupListBox(this);
  int Widest = 0;
  const QFontMetrics Fm(L->font());
  int R = Fm.height();
  if (OnComboDraw) {
    // Owner-drawn: the items as they are, the rows as the form measures them.
    if (FComboItemHeight > 0) R = FComboItemHeight;
    // Uniform sizes let Qt measure one row for all, which would ignore the separate heights
    // OnComboMeasure gives.
    L->setUniformItemSizes(!OnComboMeasure);
    for (int I = 0; I < FComboItems.size(); ++I) {
      auto* It = new QListWidgetItem(FComboItems[I], L);
      int H = R;
      if (OnComboMeasure) OnComboMeasure(this, I, H);
      It->setSizeHint(QSize(FComboDropDownWidth, H));
    }
    L->setItemDelegate(new TEditComboDelegate(this, L));
    Widest = FComboDropDownWidth;
  } else {
    for (const QString& Item : FComboItems) {
      const QString N = NormalizeComboItem(Item);
      // A dropped item shifts those after it, so row numbers count the list's rows, not
      // FComboItems.
      if (N.isEmpty()) continue;
      auto* It = new QListWidgetItem(N, L);
      It->setSizeHint(QSize(Fm.horizontalAdvance(N) + 5, R));
      Widest = std::max(Widest, Fm.horizontalAdvance(N) + 5);
    }
  }
  L->RowHeight = R;
  // With no count set, up to 10 rows show in full, while a longer list shows 8 and scrolls: 25
  // items give 8 rows. A set count of 5 would show 5.
  const int N = FComboDropDownCount ? FComboDropDownCount : 10;
  int Rows = L->count();
  if (L->count() > N) {
    Rows = FComboDropDownCount ? N : N - 2;
    Widest += L->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    L->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  } else {
    L->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // The extra 2 pixels are the one-pixel frame at top and bottom; the list is never narrower than
  // the field.
  L->resize(std::max(Widest, width()), R * Rows + 2);
  QStringList Items;
  for (int I = 0; I < L->count(); ++I) Items << L->item(I)->text();
  // Text that matches no row gives -1, no selection; OnComboDropDown may replace the index before
  // it is applied.
  int Index = int(Items.indexOf(QLineEdit::text()));
  if (OnComboDropDown) OnComboDropDown(this, Index);
  L->setCurrentRow(Index);
  FPopupControl = L;
}

void TCustomComplexEdit::FreePopupControl(QWidget* Control) {
  if (!Control) return;
  Control->hide();
  Control->setParent(nullptr);
  // Deletion is deferred so that a control can be released while one of its own event handlers is
  // still running.
  Control->deleteLater();
}

void TCustomComplexEdit::ComboSelect(TPopupListBox* List) {
  const int Index = List->currentRow();
  if (OnComboSelected) {
    OnComboSelected(this, Index);
    return;
  }
  if (Index < 0) return;
  QString S = List->item(Index)->text();
  S.remove(QChar(1));
  // This is Qt's setText, which signals the change, unlike the silent SetText.
  setText(S);
}

void TCustomComplexEdit::DropDown() {
  QToolTip::hideText();
  if (!FPopupControl) {
    if (FComboMode && !FComboItems.isEmpty()) CreateComboList();
    else FPopupControl = CreatePopupControl();
    FPopupTemporal = FPopupControl != nullptr;
  }
  if (!FPopupControl || !isEnabled() || FReadOnly) {
    CloseUp(false);
    return;
  }
  if (!FPopupWindow) {
    FPopupWindow = new TPopupWindow(this);
    FPopupWindow->hide();
  } else if (FPopupWindow->isVisible()) {
    // A second call while the popup is open closes it, so the button works as a toggle.
    CloseUp(false);
    return;
  }
  bool Handled = false;
  if (OnDropDown) OnDropDown(this, Handled);
  // A handler that sets Handled replaces the built-in popup, so a control made for this opening is
  // discarded unseen.
  if (Handled) {
    if (FPopupTemporal) {
      FPopupTemporal = false;
      QWidget* C = FPopupControl;
      FPopupControl = nullptr;
      FreePopupControl(C);
    }
    return;
  }
  QWidget* C = FPopupControl;
  C->setParent(FPopupWindow);
  C->move(0, 0);
  C->setFocusPolicy(Qt::NoFocus);
  // Children are covered too, since a single focusable one could take the keyboard from the edit
  // on a click.
  for (QWidget* Child : C->findChildren<QWidget*>()) Child->setFocusPolicy(Qt::NoFocus);
  C->show();
  const QSize Size = C->size();
  QScreen* S = screen() ? screen() : QGuiApplication::primaryScreen();
  const QPoint Pos = PopupPosition(mapToGlobal(QPoint(0, 0)), height(), Size, S->geometry(), hasFrame());
  FPopupWindow->setMinimumWidth(C->minimumWidth());
  FPopupWindow->resize(Size);
  FPopupWindow->move(Pos);
  // Contents are prepared before the window appears; a fixed control is left as its owner set it.
  if (FPopupTemporal) PreparePopupControl(C);
  FPopupWindow->show();
  FPopupWindow->raise();
  if (!FCloser) FCloser = new TEditPopupCloser(this);
  qApp->installEventFilter(FCloser);
  if (FButton) FButton->update();
}

// Calling this with nothing open is harmless, as DropDown does when it cannot open. ValueSelected
// is only passed on to OnCloseUp; no text is written here.
void TCustomComplexEdit::CloseUp(bool ValueSelected) {
  QToolTip::hideText();
  if (!FPopupWindow || !FPopupWindow->isVisible()) return;
  if (FCloser) qApp->removeEventFilter(FCloser);
  if (QWidget* C = FPopupControl) {
    C->hide();
    if (FPopupTemporal) {
      FPopupTemporal = false;
      FPopupControl = nullptr;
      FreePopupControl(C);
    } else {
      // Without a parent, the fixed control survives the destruction of the popup window.
      C->setParent(nullptr);
    }
  }
  FPopupWindow->hide();
  // The value is checked after hiding and before OnCloseUp, so the handler finds DroppedDown false
  // and the check done.
  CheckValue();
  if (OnCloseUp) OnCloseUp(this, ValueSelected);
}

}  // namespace tavex
