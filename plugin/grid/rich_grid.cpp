/*
 * Shows a table on top of a tree widget: rows are top-level items, and the current cell is the
 * tree's current item together with FColumn. Keys, clicks and posted events lead to StartEdit,
 * which lays an editor widget over the cell; StopEdit lets OnStopEdit supply the text, stores it
 * and gives the editor back. StopEdit writes to the current cell, so it has to run before FColumn
 * changes. OnSelectCell can refuse a cell, and a refused row change returns to FLastGoodCell.
 * Painting bypasses the item delegate: drawRow has PaintCell draw the cells, with handlers
 * adjusting text, colours and images.
 */
#include "plugin/grid/rich_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/ui/image_list.h"

namespace tavex {

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kStateRole = Qt::UserRole + 2;

const QEvent::Type kStartEditEvent = QEvent::Type(QEvent::User + TRichGrid::StartEditMessage);
const QEvent::Type kColumnResizedEvent = QEvent::Type(QEvent::User + TRichGrid::ColumnResizedMessage);

const QString kBadCell = QStringLiteral("Неверный номер ячейки грида");

// The start-edit request, with the typed character when there is one.
class TStartEditEvent : public QEvent {
 public:
  TStartEditEvent(const QString& text, int key, Qt::KeyboardModifiers modifiers)
      : QEvent(kStartEditEvent), Text(text), Key(key), Modifiers(modifiers) {}
  QString Text;
  int Key;
  Qt::KeyboardModifiers Modifiers;
};

class TColumnResizedEvent : public QEvent {
 public:
  explicit TColumnResizedEvent(int column) : QEvent(kColumnResizedEvent), Column(column) {}
  int Column;
};

// The keypad modifier is not tested, so Enter on the numeric keypad counts as plain.
bool IsPlain(Qt::KeyboardModifiers m) {
  return !(m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Whether w is the widget or inside it, also across its pop-up windows.
bool IsInside(const QWidget* outer, const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (w == outer) return true;
  return false;
}

// The cast relies on both enumerations numbering their shared styles alike; gcsOwnerDraw is mapped
// by hand, for the cells its handler leaves to default drawing.
TTextLabelStyle LabelStyle(TGridColumnStyle style) {
  return style == gcsOwnerDraw ? tlsFormattedEndEllipsis : TTextLabelStyle(int(style));
}

}  // namespace

// ---- TGridColumn ----

TGridColumn::TGridColumn(TRichGrid* Grid, int OriginalIndex) : FGrid(Grid), FOriginalIndex(OriginalIndex) {}

int TGridColumn::Index() const { return FGrid->header()->visualIndex(FOriginalIndex); }

QString TGridColumn::Caption() const { return FGrid->headerItem()->text(FOriginalIndex); }

void TGridColumn::SetCaption(const QString& Value) { FGrid->headerItem()->setText(FOriginalIndex, Value); }

int TGridColumn::Width() const { return FGrid->header()->sectionSize(FOriginalIndex); }

void TGridColumn::SetWidth(int Value) { FGrid->header()->resizeSection(FOriginalIndex, qMax(0, Value)); }

void TGridColumn::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  FGrid->viewport()->update();
}

void TGridColumn::SetStyle(TGridColumnStyle Value) {
  FStyle = Value;
  FGrid->viewport()->update();
}

void TGridColumn::SetColor(TColor Value) {
  FColor = Value;
  FGrid->viewport()->update();
}

// ---- TRichGrid ----

TRichGrid::TRichGrid(QWidget* Parent) : QTreeWidget(Parent) {
  setColumnCount(0);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(0);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Keeps Qt's own delegate editors out; editing goes through StartEdit alone.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // EnsureColumnVisible adds a pixel distance to the scroll bar value, which fits only with
  // per-pixel scrolling.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFocusPolicy(Qt::StrongFocus);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(false);
  header()->setStretchLastSection(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { CurrentRowChanged(current); });
  // Scrolling and dragging a header divider end an edit.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { StopEdit(true); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { StopEdit(true); });
  connect(header(), &QHeaderView::sectionResized, this, [this](int logical, int, int) {
    StopEdit(true);
    // A column already waiting is not posted again: three resizes of column 2 before the event
    // loop runs give one OnColumnResized call.
    if (std::find(FPendingResized.begin(), FPendingResized.end(), logical) != FPendingResized.end()) return;
    FPendingResized.push_back(logical);
    QCoreApplication::postEvent(this, new TColumnResizedEvent(logical));
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { EditorFocusChanged(now); });
}

TRichGrid::~TRichGrid() {
  FDestroying = true;
  // The connections end with QObject's destructor, but QWidget's and the
  // tree's, which run before it, move the focus and clear the rows when this
  // part of the grid is gone: its handlers must not hear them.
  for (const QObject* sender : std::initializer_list<const QObject*>{
           this, horizontalScrollBar(), verticalScrollBar(), header(), qApp})
    disconnect(sender, nullptr, this, nullptr);
  // An editor borrowed from elsewhere goes back to its owner.
  if (FEditor) {
    WatchEditor(FEditor, false);
    FEditor->hide();
    // Left as a child of the viewport, the editor would be deleted together with the grid.
    if (FEditor->parentWidget() != FEditorOldParent) FEditor->setParent(FEditorOldParent);
  }
}

void TRichGrid::SetAllowEdit(bool Value) {
  if (FAllowEdit == Value) return;
  if (!Value) StopEdit(true);
  FAllowEdit = Value;
}

// Gives the width shared by all columns, or -1 when they differ: 100, 100, 80 gives -1. Without
// columns it is the default for new ones.
int TRichGrid::ColumnsWidth() const {
  if (FColumns.empty()) return FColumnsWidth;
  const int width = FColumns.front()->Width();
  for (const auto& c : FColumns)
    if (c->Width() != width) return -1;
  return width;
}

void TRichGrid::SetColumnsWidth(int Value) {
  if (Value <= 0) return;
  FColumnsWidth = Value;
  for (const auto& c : FColumns) c->SetWidth(Value);
}

TGridColumn* TRichGrid::AddColumn(const QString& Caption, int Width) {
  const int index = int(FColumns.size());
  FColumns.push_back(std::make_unique<TGridColumn>(this, index));
  setColumnCount(index + 1);
  headerItem()->setText(index, Caption);
  FColumns.back()->SetWidth(Width < 0 ? FColumnsWidth : Width);
  // The grid owns the column; the pointer stays valid while others are added and ends when
  // SetColumnCount drops the column.
  return FColumns.back().get();
}

void TRichGrid::SetColumnCount(int Value) {
  Value = qMax(0, Value);
  // The edited column may be among those dropped, so its text is stored while the cell still
  // exists.
  if (Value < ColumnCount()) StopEdit(true);
  while (ColumnCount() < Value) AddColumn(QString());
  if (Value < ColumnCount()) {
    FColumns.resize(size_t(Value));
    setColumnCount(Value);
  }
  // Without columns FColumn becomes 0, which is then out of range; users of FColumn have to test
  // it, as StartEdit does.
  if (FColumn >= Value) FColumn = qMax(0, Value - 1);
}

void TRichGrid::SetRowCount(int Value) {
  if (Value < 0) return;
  const int count = RowCount();
  if (Value == count) return;
  StopEdit(true);
  setUpdatesEnabled(false);
  if (Value > count) {
    QList<QTreeWidgetItem*> items;
    for (int i = count; i < Value; ++i) items.append(new QTreeWidgetItem());
    addTopLevelItems(items);
  } else {
    // From the end, so the remaining indexes stay right: going from 5 rows to 3 removes 4, then 3.
    // takeTopLevelItem hands the item over, hence the delete.
    for (int i = count - 1; i >= Value; --i) delete takeTopLevelItem(i);
  }
  setUpdatesEnabled(true);
  if (Row() >= 0) SetRow(Row());
}

int TRichGrid::Row() const { return currentItem() ? indexOfTopLevelItem(currentItem()) : -1; }

void TRichGrid::SetRow(int Value) {
  const int count = RowCount();
  if (count == 0) return;
  // Out-of-range rows are clamped: with 10 rows, 99 selects row 9 and -5 selects row 0.
  Value = qBound(0, Value, count - 1);
  QTreeWidgetItem* item = topLevelItem(Value);
  // Setting the current item runs CurrentRowChanged at once, so OnSelectCell is asked here when
  // the row changes.
  setCurrentItem(item);
  item->setSelected(true);
  scrollToItem(item);
}

void TRichGrid::SetColumn(int Value) {
  Value = qBound(0, Value, qMax(0, ColumnCount() - 1));
  if (Value == FColumn) return;
  // StopEdit stores into the cell at FColumn, so it has to run before FColumn changes.
  StopEdit(true);
  InvalidateCurrentCell();
  FColumn = Value;
  InvalidateCurrentCell();
  if (QTreeWidgetItem* item = currentItem()) item->setSelected(true);
  EnsureColumnVisible(Value);
}

void TRichGrid::SetScrollBars(bool Value) {
  FScrollBars = Value;
  const Qt::ScrollBarPolicy policy = Value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  setHorizontalScrollBarPolicy(policy);
  setVerticalScrollBarPolicy(policy);
}

void TRichGrid::SetGridLines(bool Value) {
  FGridLines = Value;
  viewport()->update();
}

void TRichGrid::SetHideSelection(bool Value) {
  FHideSelection = Value;
  viewport()->update();
}

void TRichGrid::SetSmallImages(ui::TImageList* Value) {
  FSmallImages = Value;
  viewport()->update();
}

void TRichGrid::SetStateImages(ui::TImageList* Value) {
  FStateImages = Value;
  viewport()->update();
}

void TRichGrid::SetItemImage(int Row, int ImageIndex) {
  if (QTreeWidgetItem* item = topLevelItem(Row)) item->setData(0, kImageRole, ImageIndex);
}

void TRichGrid::SetItemStateIndex(int Row, int StateIndex) {
  if (QTreeWidgetItem* item = topLevelItem(Row)) item->setData(0, kStateRole, StateIndex);
}

void TRichGrid::SetSubItemImage(int Row, int SubItem, int ImageIndex) {
  if (QTreeWidgetItem* item = topLevelItem(Row)) item->setData(SubItem + 1, kImageRole, ImageIndex);
}

int TRichGrid::SubItemCount(int Row) const {
  const QTreeWidgetItem* item = topLevelItem(Row);
  return item ? qMax(0, item->columnCount() - 1) : 0;
}

TGridColumn* TRichGrid::GetColumnByOriginal(int OriginalIndex) const {
  if (OriginalIndex >= 0 && OriginalIndex < ColumnCount()) return FColumns[size_t(OriginalIndex)].get();
  return GetViewColumn(OriginalIndex);
}

int TRichGrid::GetColumnIndexByOriginal(int OriginalIndex) const {
  if (OriginalIndex >= 0 && OriginalIndex < ColumnCount()) return header()->visualIndex(OriginalIndex);
  return OriginalIndex;
}

TGridColumn* TRichGrid::GetViewColumn(int Position) const {
  if (Position < 0 || Position >= ColumnCount()) return nullptr;
  const int logical = header()->logicalIndex(Position);
  return logical >= 0 ? FColumns[size_t(logical)].get() : nullptr;
}

// ---- cells ----

QString TRichGrid::CellText(int Column, int Row) {
  QTreeWidgetItem* item = topLevelItem(Row);
  if (!item) return QString();
  QString text = item->text(Column);
  if (OnGetCellText) {
    const QString before = text;
    // The handler may replace the stored text, and a replacement is kept in the item: reading a
    // cell can change its data.
    OnGetCellText(this, Row, Column, text);
    if (text != before) StoreCellText(Column, Row, text);
  }
  return text;
}

void TRichGrid::StoreCellText(int Column, int Row, const QString& Text) {
  QTreeWidgetItem* item = topLevelItem(Row);
  if (!item || Column < 0 || Column >= ColumnCount()) return;
  // Sub-items up to the column are created empty.
  item->setText(Column, Text);
}

QString TRichGrid::Cells(int Column, int Row) {
  if (Column < 0 || Column >= ColumnCount() || Row < 0 || Row >= RowCount()) throw EListError(kBadCell);
  return CellText(Column, Row);
}

void TRichGrid::SetCells(int Column, int Row, const QString& Text) {
  if (Column < 0 || Column >= ColumnCount() || Row < 0 || Row >= RowCount()) throw EListError(kBadCell);
  StoreCellText(Column, Row, Text);
}

QRect TRichGrid::CellRect(int Column, int Row) const {
  QTreeWidgetItem* item = topLevelItem(Row);
  if (!item || Column < 0 || Column >= ColumnCount()) return QRect();
  QRect r = visualItemRect(item);
  r.setLeft(header()->sectionViewportPosition(Column));
  r.setWidth(header()->sectionSize(Column));
  // One pixel is left free on the left, except in column 0, and one at the bottom for the grid
  // line. A section at 100, 50 wide, gives 101 to 149.
  if (Column > 0) r.setLeft(r.left() + 1);
  r.setBottom(r.bottom() - 1);
  return r;
}

TGridCell TRichGrid::CellAtPos(const QPoint& Point) const {
  QTreeWidgetItem* item = itemAt(Point);
  const int column = header()->logicalIndexAt(Point.x());
  // A point beyond the rows or columns gives a default cell, which the mouse handlers tell by
  // testing Row.
  if (!item || column < 0) return TGridCell();
  return TGridCell{column, indexOfTopLevelItem(item)};
}

bool TRichGrid::InGrid(const TGridCell& cell) const {
  return cell.Column >= 0 && cell.Column < ColumnCount() && cell.Row >= 0 && cell.Row < RowCount();
}

void TRichGrid::EnsureRowVisible(int Row) {
  if (QTreeWidgetItem* item = topLevelItem(Row)) scrollToItem(item);
}

void TRichGrid::EnsureColumnVisible(int Column) {
  if (Column < 0 || Column >= ColumnCount()) return;
  const int left = header()->sectionViewportPosition(Column);
  const int right = left + header()->sectionSize(Column);
  const int client = viewport()->width();
  // The distance to scroll, in pixels. With a client width of 200, a column from 150 to 250 moves
  // by min(150, 50) = 50; one from 30 to 330 does not fit and moves by 30, to its left edge.
  int delta = 0;
  if (left < 0)
    delta = left;
  else if (right > client)
    delta = qMin(left, right - client);  // the right edge, without losing the left one
  // A changed scroll value also ends a running edit, through the connection made in the
  // constructor.
  if (delta) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + delta);
}

void TRichGrid::EnsureCellVisible(int Column, int Row) {
  EnsureRowVisible(Row);
  EnsureColumnVisible(Column);
}

void TRichGrid::InvalidateCell(int Column, int Row) {
  if (!InGrid(TGridCell{Column, Row})) return;
  viewport()->update(CellRect(Column, Row).adjusted(-4, 0, 1, 1));
}

void TRichGrid::InvalidateRow(int Row) {
  if (QTreeWidgetItem* item = topLevelItem(Row)) viewport()->update(visualItemRect(item).adjusted(0, 0, 0, 1));
}

void TRichGrid::InvalidateColumn(int Column) {
  if (Column < 0 || Column >= ColumnCount()) return;
  viewport()->update(QRect(header()->sectionViewportPosition(Column) - 4, 0, header()->sectionSize(Column) + 5,
                           viewport()->height()));
}

void TRichGrid::InvalidateCurrentCell() { InvalidateCell(FColumn, Row()); }
void TRichGrid::InvalidateCurrentRow() { InvalidateRow(Row()); }
void TRichGrid::InvalidateCurrentColumn() { InvalidateColumn(FColumn); }

// ---- selection ----

bool TRichGrid::AllowSelect(int Column, int Row) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, Row, Column, can);
  return can;
}

void TRichGrid::CurrentRowChanged(QTreeWidgetItem* current) {
  // FInSelectCheck marks the return below, whose setCurrentItem comes back here; without it the
  // handler would be asked again about the good cell.
  if (FDestroying || FInSelectCheck || !current) return;
  const int row = indexOfTopLevelItem(current);
  if (AllowSelect(FColumn, row)) {
    FLastGoodCell = TGridCell{FColumn, row};
    return;
  }
  // With no allowed cell so far, or one that has since been removed, there is nowhere to return to
  // and the new row stays current.
  if (!InGrid(FLastGoodCell)) return;
  // Refused: back to the last cell that was allowed.
  FInSelectCheck = true;
  FColumn = FLastGoodCell.Column;
  QTreeWidgetItem* good = topLevelItem(FLastGoodCell.Row);
  setCurrentItem(good);
  good->setSelected(true);
  FInSelectCheck = false;
  viewport()->update();
}

void TRichGrid::MoveColumnByKey(int Position) {
  TGridColumn* target = GetViewColumn(Position);
  if (!target || Row() < 0) return;
  const int column = target->OriginalIndex();
  if (column == FColumn || !AllowSelect(column, Row())) return;
  InvalidateCurrentCell();
  FColumn = column;
  // A column move leaves the current item alone, so CurrentRowChanged does not run and the allowed
  // cell is recorded here.
  FLastGoodCell = TGridCell{column, Row()};
  InvalidateCurrentCell();
  EnsureColumnVisible(column);
}

// ---- editing ----

void TRichGrid::PostStartEdit(const QString& Text, int Key, Qt::KeyboardModifiers Modifiers) {
  // Posted so that the key event ends before the editor appears and takes the focus. The event
  // queue owns and deletes the event.
  QCoreApplication::postEvent(this, new TStartEditEvent(Text, Key, Modifiers));
}

void TRichGrid::WatchEditor(QWidget* editor, bool watch) {
  // In a compound editor a child has the focus and gets the keys, so the filter goes on each
  // descendant too. Widgets the editor creates later are not covered.
  QList<QWidget*> widgets = editor->findChildren<QWidget*>();
  widgets.prepend(editor);
  for (QWidget* w : widgets) {
    if (watch)
      w->installEventFilter(this);
    else
      w->removeEventFilter(this);
  }
}

void TRichGrid::StartEdit(QTreeWidgetItem* Item) {
  if (!FAllowEdit) return;
  if (!Item) Item = currentItem();
  if (!Item) return;
  setCurrentItem(Item);
  Item->setSelected(true);
  if (IsEditing() || FStartingEdit) return;
  if (FColumn < 0 || FColumn >= ColumnCount()) return;
  // Until it is cleared, a nested StartEdit returns early and EditorFocusChanged ignores the focus
  // moves of the setup.
  FStartingEdit = true;
  const int row = indexOfTopLevelItem(Item);
  const QRect rect = CellRect(FColumn, row);
  QWidget* const columnEditor = FColumns[size_t(FColumn)]->Editor();
  // Remembered before the editor moves to the viewport, as StopEdit or a refusal has to put it
  // back.
  QWidget* const columnParent = columnEditor ? columnEditor->parentWidget() : nullptr;
  QWidget* editor = columnEditor;
  if (editor) {
    editor->hide();
    editor->setParent(viewport());
    editor->setGeometry(rect);
  }
  bool allow = true;
  // The handler sees the column's editor already in place and may swap it, drop it by setting
  // null, or refuse through allow.
  if (OnStartEdit) OnStartEdit(this, row, FColumn, CellText(FColumn, row), rect, editor, allow);
  if (!allow) editor = nullptr;
  // A column editor that is not used after all goes back where it was.
  if (columnEditor && editor != columnEditor && columnParent != viewport()) columnEditor->setParent(columnParent);
  if (editor) {
    QWidget* oldParent = editor == columnEditor ? columnParent : editor->parentWidget();
    if (editor->parentWidget() != viewport()) editor->setParent(viewport());
    editor->setGeometry(rect);
    // setParent hides a widget, so showing it comes after the move.
    editor->show();
    editor->raise();
    FEditor = editor;
    FEditorOldParent = oldParent;
    WatchEditor(editor, true);
    FEditorExitAttached = true;
    // The focus comes last: FEditor and the key filter have to be in place when it arrives.
    editor->setFocus(Qt::OtherFocusReason);
  }
  FStartingEdit = false;
}

// Ends the edit and lets OnStopEdit set the text. The editor's content is not read here, so
// without a handler the cell keeps its text. If the cell holds "5" and the handler gives "6",
// Accept stores "6", while a cancel leaves "5".
void TRichGrid::StopEdit(bool Accept) {
  if (FStoppingEdit || !FEditor) return;
  // Moving the focus and reparenting below can lead back here; the flag turns such calls into
  // nothing.
  FStoppingEdit = true;
  QWidget* editor = FEditor;
  FEditorExitAttached = false;
  WatchEditor(editor, false);
  const int row = Row();
  if (OnStopEdit && row >= 0) {
    const QString before = CellText(FColumn, row);
    QString text = before;
    OnStopEdit(this, row, FColumn, text, Accept);
    if (Accept && text != before) StoreCellText(FColumn, row, text);
  }
  // Asked before hide, which moves the focus away by itself; the grid takes it first, so it does
  // not land on some other widget.
  const bool hadFocus = IsInside(editor, QApplication::focusWidget());
  if (hadFocus && !FDestroying) setFocus(Qt::OtherFocusReason);
  editor->hide();
  if (editor->parentWidget() != FEditorOldParent) editor->setParent(FEditorOldParent);
  FEditor = nullptr;
  FEditorOldParent = nullptr;
  FStoppingEdit = false;
  InvalidateCurrentCell();
}

// A null now means the application has no focus widget, as when the user switches to another
// program; the edit then stays open. Pop-ups of the editor count as inside it.
void TRichGrid::EditorFocusChanged(QWidget* now) {
  // The editor's exit: the focus went to a widget outside it.
  if (!FEditor || !FEditorExitAttached || !now || FStartingEdit) return;
  if (IsInside(FEditor, now)) return;
  StopEdit(true);
}

// ---- events ----

bool TRichGrid::event(QEvent* e) {
  if (e->type() == kStartEditEvent) {
    auto* request = static_cast<TStartEditEvent*>(e);
    StartEdit();
    if (FEditor && !request->Text.isEmpty()) {
      // The typed character goes on to the editor: typing starts editing.
      QWidget* target = QApplication::focusWidget();
      if (!IsInside(FEditor, target)) target = FEditor->focusProxy() ? FEditor->focusProxy() : FEditor.data();
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, request->Key, request->Modifiers,
                                                        request->Text));
    }
    return true;
  }
  if (e->type() == kColumnResizedEvent) {
    const int column = static_cast<TColumnResizedEvent*>(e)->Column;
    // Removed before the handler runs, so a resize made by the handler can post a new event.
    FPendingResized.erase(std::remove(FPendingResized.begin(), FPendingResized.end(), column),
                          FPendingResized.end());
    if (OnColumnResized) OnColumnResized(this, column);
    return true;
  }
  if (e->type() == QEvent::ShortcutOverride) {
    // Enter is the grid's own key (it starts editing), not the dialog's.
    auto* key = static_cast<QKeyEvent*>(e);
    if (IsEnter(key->key()) && IsPlain(key->modifiers()) && FAllowEdit) {
      e->accept();
      return true;
    }
  }
  return QTreeWidget::event(e);
}

bool TRichGrid::eventFilter(QObject* watched, QEvent* e) {
  if (FEditor && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Only plain keys are taken: Shift+Enter still reaches the editor.
    if (IsPlain(key->modifiers()) && (key->key() == Qt::Key_Escape || IsEnter(key->key()))) {
      if (e->type() == QEvent::ShortcutOverride) {
        e->accept();  // keep Esc and Enter from the dialog's buttons
        return true;
      }
      // Enter accepts and Esc cancels, as the test is false for Esc. Returning true keeps the key
      // from the editor.
      StopEdit(IsEnter(key->key()));
      setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QTreeWidget::eventFilter(watched, e);
}

void TRichGrid::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  const bool plain = IsPlain(e->modifiers());
  if (IsEditing()) {
    if (plain && (key == Qt::Key_Escape || IsEnter(key))) {
      StopEdit(IsEnter(key));
      setFocus(Qt::OtherFocusReason);
      e->accept();
      return;
    }
    QTreeWidget::keyPressEvent(e);
    return;
  }
  // Space is taken here, before the typed-character case, so it opens the editor without entering
  // a blank.
  if (plain && (key == Qt::Key_F2 || IsEnter(key) || key == Qt::Key_Space)) {
    PostStartEdit(QString(), 0, Qt::NoModifier);
    e->accept();
    return;
  }
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    // Column moves; consumed even when nothing moves.
    setFocus(Qt::OtherFocusReason);
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Left and Right step through positions on the screen, while FColumn is a logical index, hence
    // the conversion.
    const int position = GetColumnIndexByOriginal(FColumn);
    if (key == Qt::Key_Left)
      MoveColumnByKey(ctrl ? 0 : position - 1);
    else
      MoveColumnByKey(ctrl ? ColumnCount() - 1 : position + 1);
    e->accept();
    return;
  }
  const QString text = e->text();
  // Shift is allowed, so a capital letter starts an edit; Ctrl and Alt combinations go to the
  // tree.
  if (FAutoEdit && FAllowEdit && !text.isEmpty() && text[0].isPrint() && key != Qt::Key_Escape && !IsEnter(key) &&
      !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    PostStartEdit(text, key, e->modifiers());
    e->accept();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

void TRichGrid::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    QTreeWidget::mousePressEvent(e);
    return;
  }
  const TGridCell cell = CellAtPos(e->position().toPoint());
  if (cell.Row >= 0 && AllowSelect(cell.Column, cell.Row)) {
    // A click on the cell that is already current opens the editor; if that is refused or editing
    // is off, the tree gets the press.
    if (cell.Row == Row() && cell.Column == FColumn) {
      StartEdit();
      if (IsEditing()) return;
      QTreeWidget::mousePressEvent(e);
      return;
    }
    // Ends the edit while Row and FColumn still name the edited cell.
    StopEdit(true);
    setFocus(Qt::MouseFocusReason);
    // The column first, so the row's selection check sees the clicked cell.
    InvalidateCurrentCell();
    FColumn = cell.Column;
    SetRow(cell.Row);
    InvalidateCurrentCell();
    EnsureColumnVisible(cell.Column);
    return;
  }
  StopEdit(true);
  setFocus(Qt::MouseFocusReason);
  // A press on a refused cell is not passed on, because the tree would select its row.
  if (cell.Row < 0) QTreeWidget::mousePressEvent(e);
}

void TRichGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && CellAtPos(e->position().toPoint()).Row >= 0) {
    StartEdit();
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(e);
}

// ---- painting ----

void TRichGrid::PaintCell(QPainter& p, QTreeWidgetItem* item, int row, int position) const {
  // Painting is const, but the handlers take a plain grid and CellText may store text.
  auto* self = const_cast<TRichGrid*>(this);
  TGridColumn* column = GetViewColumn(position);
  if (!column) return;
  const int col = column->OriginalIndex();
  const QRect rect = CellRect(col, row);
  const bool focused = hasFocus() || IsInside(this, QApplication::focusWidget());
  // Only the current cell is highlighted, not its row. With FHideSelection it also needs the focus
  // in the grid or in a widget inside it, such as the editor.
  const bool highlighted = col == FColumn && item == currentItem() && (!FHideSelection || focused);

  TColor background = highlighted ? clHighlight : clWindow;
  TColor fontColor = highlighted ? clHighlightText : clWindowText;
  if (column->Color() != clDefault && column->Color() != clNone) background = column->Color();
  QFont font = this->font();
  if (OnGetCellLook) OnGetCellLook(self, row, col, highlighted, font, fontColor, background);

  int imageIndex = -1, stateIndex = -1;
  if (position == 0) {
    if (FSmallImages && item->data(0, kImageRole).isValid()) imageIndex = item->data(0, kImageRole).toInt();
    if (FStateImages && item->data(0, kStateRole).isValid()) stateIndex = item->data(0, kStateRole).toInt();
  } else if (position < item->columnCount() && item->data(position, kImageRole).isValid()) {
    imageIndex = item->data(position, kImageRole).toInt();
  }
  if (OnGetCellImages) OnGetCellImages(self, row, col, highlighted, imageIndex, stateIndex);

  // Stays true unless the handler clears it, so an owner-drawn cell may still leave the drawing to
  // the code below.
  bool defaultDraw = true;
  if (column->Style() == gcsOwnerDraw && OnDrawCell) {
    p.save();
    OnDrawCell(self, row, col, imageIndex, stateIndex, rect, defaultDraw);
    p.restore();
  }
  if (defaultDraw) {
    p.fillRect(rect, ToQColor(background));
    QRect area = rect;
    area.setLeft(area.left() + 4);
    if (stateIndex >= 0 && FStateImages) {
      FStateImages->Draw(p, area.left(), area.top() + (area.height() - FStateImages->Height()) / 2, stateIndex);
      area.setLeft(area.left() + FStateImages->Width() + 2);
    }
    if (imageIndex >= 0 && FSmallImages) {
      FSmallImages->Draw(p, area.left(), area.top() + (area.height() - FSmallImages->Height()) / 2, imageIndex);
      area.setLeft(area.left() + FSmallImages->Width() + 2);
    }
    const QFontMetrics fm(font, p.device());
    // Centres one line of text, an odd pixel going above it: top 40, bottom 59 and font height 15
    // give (40 + 59 + 1 - 15 + 1) / 2 = 43, with 3 free above and 2 below.
    area.setTop((area.top() + area.bottom() + 1 - fm.height() + 1) / 2);
    p.save();
    p.setFont(font);
    p.setPen(ToQColor(fontColor));
    p.setBrush(ToQColor(background));
    DrawFormattedTextEx(p, self->CellText(col, row), LabelStyle(column->Style()), true, 2, 2, false, isEnabled(),
                        column->Alignment(), area);
    p.restore();
    if (highlighted && focused) {
      p.save();
      p.setPen(QPen(ToQColor(fontColor), 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      // A one pixel outline reaches past its rectangle on the right and bottom, so both sides are
      // drawn in by 1.
      p.drawRect(rect.adjusted(0, 0, -1, -1));
      p.restore();
    }
  }
}

// The tree's own drawRow is not called, so neither the delegate nor Qt's selection colours take
// part.
void TRichGrid::drawRow(QPainter* painter, const QStyleOptionViewItem&, const QModelIndex& index) const {
  QTreeWidgetItem* item = itemFromIndex(index);
  if (!item) return;
  const int row = indexOfTopLevelItem(item);
  // Set only while the row is painted, as the painter is not the grid's to keep.
  FCanvas = painter;
  for (int position = 0; position < ColumnCount(); ++position) PaintCell(*painter, item, row, position);
  if (FGridLines) {
    painter->save();
    painter->setPen(ToQColor(clBtnFace));
    const QRect r = visualItemRect(item);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int position = 0; position < ColumnCount(); ++position) {
      const int logical = header()->logicalIndex(position);
      // The last pixel of the section: start 100 and width 50 put the line at 149. It comes after
      // the cells, which would otherwise paint over it.
      const int x = header()->sectionViewportPosition(logical) + header()->sectionSize(logical) - 1;
      painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
  }
  FCanvas = nullptr;
}

}  // namespace tavex
