/*
 * Implements the editor that opens inside a grid cell: a line edit with an optional button and a
 * drop-down list that is a window of its own. UpdateContents() derives the edit style from the
 * column and sets the active list, and until it has done so DropDown() does nothing. The editor
 * keeps the keyboard focus throughout; ListKey() takes the keys meant for the list and hands them
 * over. An accepted choice goes through CloseUp(), which writes it to the field at once by way of
 * the grid, while losing the focus closes the list without writing.
 */
#include "framework/databrowser/dbx_inplace_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <qdrawutil.h>

#include "framework/databrowser/dbx_grid.h"
#include "platform/data/ado_components.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// Milliseconds since the first call, which starts the timer. Differences between two calls are
// what counts, not the value itself.
int64_t MonotonicMilliseconds() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

// A gap of exactly 2000 ms still continues the search; the text is dropped only beyond that.
constexpr int64_t kSearchPause = 2000;
constexpr int kSearchLength = 32;
// Data role of a lookup list's items: the key value the item stands for.
constexpr int kKeyRole = Qt::UserRole + 1;

}  // namespace

// --- Drop-down list ----------------------------------------------------------

TPopupListbox::TPopupListbox(TDBXGridInplaceEdit& Owner)
    : QListWidget(nullptr), Clock(MonotonicMilliseconds), FOwner(Owner) {
  // A bordered window on top of everything that never becomes the active
  // window: the editor keeps the focus and hands the list its keys (a list
  // that took the activation would make the view close the editor).
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Box);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows are at least 11 pixels high, however small the font. DropDown() uses this height both for
  // the items and for the size of the list.
  FItemHeight = std::max(11, fontMetrics().height());
}

// Called by the editor for keys pressed while the list is open, as the list itself has no focus.
// Printable characters extend the search text; arrows and the other keys go to the list widget for
// normal navigation.
void TPopupListbox::HandleKey(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Escape) {
    FSearchText.clear();
    return;
  }
  const QString text = Event->text();
  // Accepts a single character from the space up to U+044F, which takes in the basic Russian
  // letters. Combinations with Ctrl or Alt are left to the list widget.
  if (text.size() == 1 && text.at(0).unicode() >= 0x20 && text.at(0).unicode() <= 0x44F &&
      !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const int64_t now = Clock();
    if (now - FSearchTickCount > kSearchPause) FSearchText.clear();
    FSearchTickCount = now;
    // At 32 characters the text stops growing, though the search still runs with what it has.
    if (FSearchText.size() < kSearchLength) FSearchText += text;
    // The first item from the top that starts with the text wins, ignoring case. If none does, the
    // current row stays and the text is kept, so further characters go on extending it.
    for (int i = 0; i < count(); ++i)
      if (item(i)->text().startsWith(FSearchText, Qt::CaseInsensitive)) {
        setCurrentRow(i);
        break;
      }
    return;
  }
  QListWidget::keyPressEvent(Event);
}

void TPopupListbox::keyPressEvent(QKeyEvent* Event) { HandleKey(Event); }

// Releasing the button inside the list accepts the current row, outside it closes without a
// choice. The base class handles the event first, before CloseUp() hides the list.
void TPopupListbox::mouseReleaseEvent(QMouseEvent* Event) {
  QListWidget::mouseReleaseEvent(Event);
  FOwner.CloseUp(rect().contains(Event->position().toPoint()));
}

// --- Editor ------------------------------------------------------------------

TDBXGridInplaceEdit::TDBXGridInplaceEdit(TCustomDBXGrid& Grid, TColumn& Column, QWidget* Parent)
    : QLineEdit(Parent), FGrid(Grid), FColumn(Column) {
  FButtonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  setFrame(false);
  // Without tracking, moves would arrive only while a button is held, and the cursor could not
  // change over the drop-down button.
  setMouseTracking(true);
  // textEdited is sent for typing but not for setText(), so typing over a choice cancels it while
  // the caption that CloseUp() puts in does not.
  connect(this, &QLineEdit::textEdited, this, [this] { FHasChosen = false; });
}

// Neither list has a parent widget that would delete it. A list that was not needed is null, which
// delete ignores.
TDBXGridInplaceEdit::~TDBXGridInplaceEdit() {
  // The lists are top-level windows: they go with the editor.
  delete FPickList;
  delete FDataList;
}

// The first matching case decides: the column's button style comes before its field, and a lookup
// before a pick list. A column with both a lookup dataset and captions thus opens the lookup list.
void TDBXGridInplaceEdit::UpdateContents() {
  TField* field = FColumn.Field();
  TEditStyle style = esSimple;
  if (FColumn.ButtonStyle() == cbsEllipsis)
    style = esEllipsis;
  else if (FColumn.ButtonStyle() == cbsNone || !field)
    style = esSimple;
  else if (FColumn.LookupDataSet())
    style = esDataList;
  else if (!FColumn.PickList().isEmpty() && !FColumn.ReadOnly())
    style = esPickList;
  else if (field->DataType() == ftReference || field->DataType() == ftDataSet)
    style = esEllipsis;
  if (style != FEditStyle) {
    // Closes the old list before the style changes, because CloseUp() reads the style and the
    // active list to do its work.
    CloseUp(false);
    FEditStyle = style;
    FActiveList = nullptr;
    if (style == esPickList) {
      // Created on first need and then kept, so switching styles back and forth reuses the same
      // list.
      if (!FPickList) FPickList = new TPopupListbox(*this);
      FActiveList = FPickList;
    } else if (style == esDataList) {
      if (!FDataList) FDataList = new TPopupListbox(*this);
      FActiveList = FDataList;
    }
    if (FActiveList) FActiveList->hide();
  }
  // A lookup column takes its values from its list only.
  setReadOnly(FColumn.ReadOnly() || FColumn.LookupDataSource() != nullptr);
  setFont(FColumn.Font());
  QMargins m(2, 0, 2, 0);
  // Keeps the text clear of the button, which is on the left in right-to-left layouts.
  if (FEditStyle != esSimple) {
    if (layoutDirection() == Qt::RightToLeft)
      m.setLeft(FButtonWidth);
    else
      m.setRight(FButtonWidth);
  }
  setTextMargins(m);
  update();
}

// Empty for the simple style. An empty rectangle contains no point, so the mouse handlers then
// behave like a plain line edit without further tests.
QRect TDBXGridInplaceEdit::ButtonRect() const {
  if (FEditStyle == esSimple) return QRect();
  return layoutDirection() == Qt::RightToLeft ? QRect(0, 0, FButtonWidth, height())
                                               : QRect(width() - FButtonWidth, 0, FButtonWidth, height());
}

// Makes one item per record of the lookup dataset. Without a dataset or a known key field the list
// stays empty, since a choice would have no value to write.
void TDBXGridInplaceEdit::FillDataList(TPopupListbox& List) {
  List.clear();
  TDataSet* ds = FColumn.LookupDataSet();
  TField* key = ds ? ds->FindField(FColumn.KeyField()) : nullptr;
  if (!key) return;
  QList<TField*> shown;
  for (const QString& name : FColumn.ListField().split(QLatin1Char(';')))
    if (TField* f = ds->FindField(name.trimmed())) shown << f;
  for (int rec = 1; rec <= ds->RecordCount(); ++rec) {
    QStringList parts;
    for (TField* f : shown) {
      const QString s = VariantAsString(ds->RowValue(rec, f->Index()));
      // Empty parts are left out so that no stray comma appears: "Gamma" with an empty town is
      // shown as "Gamma".
      if (!s.isEmpty()) parts << s;
    }
    auto* item = new QListWidgetItem(parts.join(QStringLiteral(", ")), &List);
    // The key travels with the item. DropDown() uses it to find the current row and CloseUp() to
    // get the value to write.
    item->setData(kKeyRole, ds->RowValue(rec, key->Index()));
  }
}

void TDBXGridInplaceEdit::DropDown() {
  if (FListVisible || !FActiveList) return;
  TPopupListbox& list = *FActiveList;
  list.setPalette(palette());
  list.setFont(font());
  int width = this->width();
  const int rows = std::max(1, FColumn.DropDownRows());
  TField* field = FColumn.Field();
  // The view counts rows from 0, the grid's records from 1.
  const QVariant current = field ? FGrid.RowValue(FGrid.currentIndex().row() + 1, *field) : QVariant();
  if (FEditStyle == esDataList) {
    FillDataList(list);
    width = FColumn.DropDownWidth() > 0 ? FColumn.DropDownWidth() : FColumn.Width();
    list.setCurrentRow(-1);
    // Keys are compared as text, so an integer field can match a key held in another type. A null
    // value selects no row.
    for (int i = 0; i < list.count(); ++i)
      if (!current.isNull() && VariantAsString(list.item(i)->data(kKeyRole)) == VariantAsString(current)) {
        list.setCurrentRow(i);
        break;
      }
  } else {
    list.clear();
    list.addItems(FColumn.PickList());
    list.setCurrentRow(-1);
    if (!current.isNull()) {
      // Looks for the caption shown in the editor, not for the stored value: with One, Two, Three
      // and the text "Two", row 1 becomes current. Text that is no caption leaves the list without
      // a current row.
      const int i = FColumn.PickList().indexOf(text());
      if (i >= 0) list.setCurrentRow(i);
    }
    int widest = 0;
    for (const QString& s : FColumn.PickList()) widest = std::max(widest, list.fontMetrics().horizontalAdvance(s));
    width = std::max(width, widest + 2 * list.frameWidth() + 12);  // the item margins of the style
  }
  // Ten items with 7 rows of 20 pixels give 7 * 20 + 4 = 144. With 3 items it is 64, and no scroll
  // bar is needed.
  const int height = list.ItemHeight() * std::min(list.count(), rows) + 4;
  // Gives the items the same height as the calculation above, whatever the style would choose.
  for (int i = 0; i < list.count(); ++i) list.item(i)->setSizeHint(QSize(0, list.ItemHeight()));
  list.setVerticalScrollBarPolicy(list.count() > rows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  list.resize(width, height);
  // Under the cell, or above it when the screen ends first.
  QPoint at = mapToGlobal(QPoint(0, this->height()));
  if (FEditStyle == esDataList && FColumn.LookupDataSource()) {
    // A list of 240 under a cell of 150 moves 90 pixels to the left for daRight and 45 for
    // daCenter, so the right edges or the middles meet.
    if (FColumn.DropDownAlign() == daRight)
      at.rx() -= width - this->width();
    else if (FColumn.DropDownAlign() == daCenter)
      at.rx() -= (width - this->width()) / 2;
  }
  const QScreen* screen = this->screen();
  // QRect::bottom() is one less than the true edge. On a screen from 0 to 1079 a list of 80 pixels
  // at 1000 still fits; one of 81 goes above the cell.
  if (screen && at.y() + height > screen->geometry().bottom() + 1) at.setY(mapToGlobal(QPoint(0, 0)).y() - height);
  list.move(at);
  list.show();
  FListVisible = true;
  update();
  if (FGrid.OnInplaceEditDropDown) FGrid.OnInplaceEditDropDown(*this);
}

// Does nothing when no list is open, so focus loss and style changes can call it freely. The
// close-up handler gets Accept as passed in, even if there was no value to write.
void TDBXGridInplaceEdit::CloseUp(bool Accept) {
  if (!FListVisible || !FActiveList) return;
  TPopupListbox& list = *FActiveList;
  FTracking = false;
  FPressed = false;
  QVariant value;
  QString caption;
  const int row = list.currentRow();
  // A lookup gives the item's key, a pick list the stored value at the same position. Where the
  // stored values run out, the caption is the value: row 1 of A, B with the single value 7 gives
  // "B".
  if (row >= 0) {
    caption = list.item(row)->text();
    if (FEditStyle == esDataList)
      value = list.item(row)->data(kKeyRole);
    else if (FColumn.HasPickValues() && FColumn.PickValues().size() > row)
      value = FColumn.PickValues().at(row);
    else
      value = caption;
  }
  list.hide();
  // Marked closed before anything is written, so a nested call, for instance from a focus change
  // during the write, returns at once.
  FListVisible = false;
  update();
  // The value is null when no row is current or the chosen key is null; text and field then stay
  // as they are.
  if (Accept && !value.isNull()) {
    setText(caption);
    // The choice goes into the record at once; closing the editor then has
    // nothing more to write unless the text is typed over.
    FChosenValue = value;
    // Counts as chosen only if the write succeeded.
    FHasChosen = FGrid.WriteFieldValue(FColumn, value);
  }
  if (FGrid.OnInplaceEditCloseUp) FGrid.OnInplaceEditCloseUp(*this, Accept);
}

// Returns true if the key was used up and must not reach the line edit. Simple and ellipsis styles
// have no list and pass everything on.
bool TDBXGridInplaceEdit::ListKey(QKeyEvent* Event) {
  if (FEditStyle != esPickList && FEditStyle != esDataList) return false;
  const bool alt = Event->modifiers() & Qt::AltModifier;
  const int key = Event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && FListVisible && !alt) {
    CloseUp(key != Qt::Key_Escape);
    return true;
  }
  // Alt with Up or Down toggles the list. Closing it this way accepts the current row, unlike
  // Escape.
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && alt) {
    if (FListVisible)
      CloseUp(true);
    else
      DropDown();
    return true;
  }
  // While the list is open it gets all remaining keys, so typed characters search and do not
  // change the text.
  if (FListVisible && FActiveList) {
    FActiveList->HandleKey(Event);
    return true;
  }
  return false;
}

void TDBXGridInplaceEdit::keyPressEvent(QKeyEvent* Event) {
  if (ListKey(Event)) {
    Event->accept();
    return;
  }
  // Ctrl+Return stands in for a click on the ellipsis button.
  if (FEditStyle == esEllipsis && (Event->modifiers() & Qt::ControlModifier) &&
      (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)) {
    if (FGrid.OnEditButtonClick) FGrid.OnEditButtonClick(FGrid);
    Event->accept();
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

void TDBXGridInplaceEdit::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && ButtonRect().contains(Event->position().toPoint())) {
    // A press on the button of an open list closes it and drops the choice.
    if (FListVisible) {
      CloseUp(false);
    } else {
      FTracking = true;
      FPressed = true;
      update();
      // The ellipsis style has no list; its action waits for the release of the mouse button.
      if (FActiveList) DropDown();
    }
    Event->accept();
    return;
  }
  QLineEdit::mousePressEvent(Event);
}

void TDBXGridInplaceEdit::mouseMoveEvent(QMouseEvent* Event) {
  if (FTracking) {
    const bool over = ButtonRect().contains(Event->position().toPoint());
    // The button looks pressed only while the pointer is over it, and is redrawn only when that
    // changes.
    if (over != FPressed) {
      FPressed = over;
      update();
    }
  }
  if (ButtonRect().contains(Event->position().toPoint()))
    setCursor(Qt::ArrowCursor);
  else
    setCursor(Qt::IBeamCursor);
  QLineEdit::mouseMoveEvent(Event);
}

void TDBXGridInplaceEdit::mouseReleaseEvent(QMouseEvent* Event) {
  if (FTracking) {
    // The state is saved and then cleared before the handler runs, so the button is no longer
    // tracked if the handler opens a window. Dragging off the button before the release cancels
    // the click.
    const bool wasPressed = FPressed;
    FTracking = false;
    FPressed = false;
    update();
    if (FEditStyle == esEllipsis && wasPressed && FGrid.OnEditButtonClick) FGrid.OnEditButtonClick(FGrid);
    Event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(Event);
}

void TDBXGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
  // Swallowed so that fast clicks on the button do not select a word in the text.
  if (ButtonRect().contains(Event->position().toPoint())) {
    Event->accept();
    return;
  }
  QLineEdit::mouseDoubleClickEvent(Event);
}

void TDBXGridInplaceEdit::focusOutEvent(QFocusEvent* Event) {
  CloseUp(false);
  QLineEdit::focusOutEvent(Event);
}

void TDBXGridInplaceEdit::paintEvent(QPaintEvent* Event) {
  // The line edit paints first and the button goes on top of it.
  QLineEdit::paintEvent(Event);
  const QRect r = ButtonRect();
  if (r.isEmpty()) return;
  QPainter p(this);
  if (FEditStyle == esEllipsis) {
    qDrawShadePanel(&p, r, palette(), FPressed, 1, &palette().button());
    // The three dots scale with the button: at a width of 16 each is 2 pixels wide and they stand
    // 4 apart. Pressed, they move one pixel right and down.
    const int side = std::max(1, FButtonWidth / 8);
    const QPoint c = r.center() - (FPressed ? QPoint(0, 0) : QPoint(1, 1));
    for (int k = -1; k <= 1; ++k) p.fillRect(c.x() + k * 2 * side - side / 2, c.y() - side / 2, side, side, Qt::black);
    return;
  }
  QStyleOptionComboBox o;
  o.initFrom(this);
  o.rect = r;
  o.subControls = QStyle::SC_ComboBoxArrow;
  if (!FActiveList) o.state &= ~QStyle::State_Enabled;
  if (FPressed) o.state |= QStyle::State_Sunken;
  p.fillRect(r, palette().button());
  qDrawShadePanel(&p, r, palette(), FPressed, 1);
  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = r.adjusted(3, 3, -3, -3);
  if (!FActiveList) arrow.state &= ~QStyle::State_Enabled;
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}

}  // namespace tavex
