// TPropertyTree: the tree of property rows, their editors and captions.
#include "controls/inspector/property_tree.h"

#include <QLineEdit>
#include "controls/inspector/property_editors.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "controls/cursors/cursors.h"
#include "controls/inspector/memo_editor.h"
#include "controls/inspector/property_tree_internal.h"
#include "controls/kit/kit.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/property_ids.h"

namespace tavex {

namespace {

// In the two local modes the expansion state lives in the row alone. For the other modes
// NodeExpandedChanged and ExpandOnDemand also write it to the node collapser.
bool IsLocalMode(TPropertyExpanding Mode) { return Mode == peExpandedLocal || Mode == peCollapsedLocal; }

}  // namespace

// ---------------------------------------------------------------------------
// TPropertyTree

TPropertyTree::TPropertyTree(QWidget* Parent) : TCustomPropTreeView(Parent), FProperties(std::make_unique<TTreeProperties>()) {
  // The list needs its way back to the tree before rows are added; the destructor clears this link
  // before it frees the list.
  FProperties->FPropertyTree = this;
  InstallMemoEditor();
  InstallPropertyWidgets();
  // Captions carry the formatted-text mark-up (indices, symbols).
  SetFormatted(true);
  setColumnCount(2);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setUniformRowHeights(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // With no triggers set, a key or a click does not open the caption editor. SetReadOnly(false)
  // turns the edit key on, and EditCaption goes to edit() directly, past the triggers.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Without tracking, Qt sends move events only while a button is held, and the hint chosen in
  // mouseMoveEvent would not follow the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setIndentation(RowUnit);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Expanding and collapsing share one handler. Code that changes a node itself raises FQuiet
  // first, so that its own change does not come back as the user's.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Node) { NodeExpandedChanged(Node, true); });
  // clear() takes every node away at once, without removing rows one by one.
  connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // The nodes still exist at this signal, so the rows can be detached from them. Passing the top
    // level is enough, because ForgetNodes descends into the children.
    for (int i = 0; i < topLevelItemCount(); ++i) ForgetNodes(topLevelItem(i));
    // ForgetNodes sets FWindowHandleDestroyed when a row has lost its node. FRebuildPosted folds
    // several losses into one rebuild.
    if (FWindowHandleDestroyed && !FRebuildPosted) {
      FRebuildPosted = true;
      // Queued, because nodes cannot be added while the model is in the middle of its reset.
      QMetaObject::invokeMethod(this, [this] { RebuildNodes(); }, Qt::QueuedConnection);
    }
  });
  connect(this, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* Node) { NodeExpandedChanged(Node, false); });
}

TPropertyTree::~TPropertyTree() {
  // The nodes outlive the rows below: nothing may read a row through them.
  disconnect(model(), nullptr, this, nullptr);
  Container = nullptr;
  // Cleared before the rows die, so that nothing later hides the editor of a freed row.
  FEditorRow = nullptr;
  // The rows go first (they free their editors), then the nodes.
  FProperties->FPropertyTree = nullptr;
  // reset() nulls the pointer before it deletes the list. PlaceEditor, NodeExpandedChanged and
  // RebuildNodes test it and return if they are reached while the rows are being freed.
  FProperties.reset();
}

// Gives null for a null row and for a row that has no node at the moment, for instance after
// ForgetNodes.
TPropertyNode* TPropertyTree::NodeOf(const TProperty* Row) const {
  return Row ? static_cast<TPropertyNode*>(Row->Node()) : nullptr;
}

TProperty* TPropertyTree::Current() const {
  auto* node = property_tree_internal::AsNode(currentItem());
  return node ? node->Row() : nullptr;
}

void TPropertyTree::SetCurrent(TProperty* Row) {
  TPropertyNode* node = NodeOf(Row);
  // A row that is null, has no node or sits in another tree clears the current item instead of
  // leaving the old one selected.
  if (node && node->treeWidget() == this)
    setCurrentItem(node);
  else
    setCurrentItem(nullptr);
}

// X and Y are viewport coordinates, as itemAt expects. Empty space and nodes without a row both
// give null.
TProperty* TPropertyTree::FindPropertyAt(int32_t X, int32_t Y) const {
  auto* node = property_tree_internal::AsNode(itemAt(X, Y));
  return node ? node->Row() : nullptr;
}

// Hit-tests against the horizontal extent recorded when each action was last drawn, both ends
// included; the caller has already settled the row. UpdateAction runs first so that visibility is
// current. The first match wins, and a disabled action is still found.
TPropertyAction* TPropertyTree::FindPropertyActionAt(TProperty* Prop, int32_t X) const {
  if (!Prop) return nullptr;
  for (int32_t i = 0; i < Prop->ActionCount(); ++i) {
    TPropertyAction* a = Prop->GetAction(i);
    UpdateAction(a);
    if (a->Visible() && X >= a->LastDrawLeft() && X <= a->LastDrawRight()) return a;
  }
  return nullptr;
}

bool TPropertyTree::CanResizeColumns(QTreeWidgetItem* Node, bool NameColumn) {
  TProperty* row = property_tree_internal::AsNode(Node)->Row();
  if (!row) return true;
  // Only the name column, and only on rows with a value cell.
  return NameColumn && row->HasValueArea();
}
void TPropertyTree::MeasureNode(QTreeWidgetItem* Node, bool& Resizable, int32_t& HeightFactor,
                                int32_t& MinHeightFactor, int32_t& MaxHeightFactor) {
  // The base values stand for nodes without a row; for the others they are overwritten below.
  TCustomExTreeView::MeasureNode(Node, Resizable, HeightFactor, MinHeightFactor, MaxHeightFactor);
  TProperty* row = property_tree_internal::AsNode(Node)->Row();
  if (!row) return;
  int32_t lo = 0, hi = 0;
  row->GetRowNumberRange(lo, hi);
  int32_t rows = GetPropertyNodeRowNumber()->GetRowNumber(row, row->RowNumber());
  // A resizable row stays within its range; a fixed one shows its own height.
  if (lo > 0 && hi > lo) rows = std::clamp(rows, lo, hi);
  // Heights count in row units and never fall below 1. With a range of 2 to 6, a stored 9 is
  // clamped to 6, giving factor 6, minimum 2 and maximum 6. With a range of 0 to 0 there is no
  // clamping, the limits are both 1 and the row cannot be resized.
  HeightFactor = std::max(1, rows);
  MinHeightFactor = std::max(1, lo);
  MaxHeightFactor = std::max(MinHeightFactor, hi);
  // Only rows with a value cell offer the grip.
  Resizable = lo < hi && row->HasValueArea();
}

void TPropertyTree::DoNodeResize(QTreeWidgetItem* Node, int32_t HeightFactor) {
  // The dragged height goes into the same store that MeasureNode reads, so it survives the next
  // measuring.
  if (TProperty* row = property_tree_internal::AsNode(Node)->Row()) GetPropertyNodeRowNumber()->SetRowNumber(row, HeightFactor);
  TCustomExTreeView::DoNodeResize(Node, HeightFactor);
}

// StateClicked is true when the click on a state icon raised the report; notices coming through
// event() bring their own value.
void TPropertyTree::DoPropertyChange(TProperty* Prop, bool StateClicked) {
  if (OnPropertyChange) OnPropertyChange(this, Prop, StateClicked);
}

void TPropertyTree::DoPropertyIconClick(TProperty* Prop) {
  if (OnPropertyIconClick) OnPropertyIconClick(this, Prop);
}

bool TPropertyTree::event(QEvent* Event) {
  // The event carries just a key; the notice itself waits in FPendingChanges. A key that is no
  // longer there is swallowed without a report.
  if (Event->type() == KitNotify1025) {
    auto* e = static_cast<TKitNotifyEvent*>(Event);
    const auto found = FPendingChanges.find(e->WParam());
    if (found == FPendingChanges.end()) return true;
    const TPropertyChangeNotice notice = found.value();
    // The notice was copied and its entry goes before the handler runs, so the handler may raise
    // further notices without disturbing this lookup.
    FPendingChanges.erase(found);
    // A row freed since the notice was raised is not reported.
    if (TProperty* row = FProperties->Resolve(notice)) DoPropertyChange(row, notice.StateClicked);
    return true;
  }
  if (Event->type() == QEvent::KeyPress) {
    // Tab and Shift+Tab move the row instead of the focus.
    auto* k = static_cast<QKeyEvent*>(Event);
    // QWidget::event would use these keys to move the focus before keyPressEvent saw them, so they
    // are caught here.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return TCustomExTreeView::event(Event);
}

void TPropertyTree::keyPressEvent(QKeyEvent* Event) {
  const int key = Event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // A one-time request: ShowNodeEditor reads the flag, clears it and passes it on as the wish
    // for focus.
    FActiveAndSetFocus = true;
    PlaceEditor();
    Event->accept();
    return;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier; both mean one row up.
    const bool back = key == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier);
    // The arrow key is posted without modifiers and comes back through this handler, so the row's
    // ValueKeyDown sees it like a real arrow key. The event queue takes ownership of the new
    // event.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, back ? Qt::Key_Up : Qt::Key_Down,
                                                    Qt::NoModifier));
    Event->accept();
    return;
  }
  // A digit (or the row's separator) typed on a numeric row goes into its
  // editor, which takes the focus: typing starts the edit.
  if (TProperty* row = Current(); row && key == Qt::Key_Space && DropPropertyEditor(row)) {
    Event->accept();
    return;
  }
  // Applies while the editor is on show without the focus. A key that IsPropertyStartKey turns
  // down falls through to ValueKeyDown below.
  if (TProperty* row = Current()) {
    auto* editor = qobject_cast<QWidget*>(row->Editor());
    if (editor && editor->isVisible() && !editor->hasFocus() && IsPropertyStartKey(row, Event->text())) {
      editor->setFocus(Qt::OtherFocusReason);
      // The typed character replaces the value (after the editor's own focus handling).
      if (auto* line = qobject_cast<QLineEdit*>(editor)) QMetaObject::invokeMethod(line, "selectAll", Qt::QueuedConnection);
      // Posted after the queued selectAll to the same widget, so it is delivered second: typing 5
      // over 120 leaves 5, not 1205. Sent directly, the key would arrive before the selection.
      QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, key, Event->modifiers(), Event->text()));
      Event->accept();
      return;
    }
  }
  // ValueKeyDown gets a copy it can change. A row that has used the key sets it to 0, and the tree
  // then leaves the key alone.
  int32_t k = key;
  if (TProperty* row = Current()) {
    row->ValueKeyDown(k, Event->modifiers());
    if (k == 0) {
      Event->accept();
      return;
    }
  }
  // Typing does not start the incremental search of the tree.
  const QString text = Event->text();
  // The letter a (97) stops here. Arrow keys have no text and Escape gives 27, so both go on to
  // the base class, as do combinations with Ctrl or Alt.
  if (!text.isEmpty() && text[0].unicode() >= 32 && text[0].unicode() <= 1103 &&
      !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    Event->accept();
    return;
  }
  TCustomExTreeView::keyPressEvent(Event);
}

void TPropertyTree::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (Event->button() == Qt::LeftButton && GetColumnResizeHit(p) > 0) {
    TCustomPropTreeView::mousePressEvent(Event);  // a column drag
    return;
  }
  auto* node = property_tree_internal::AsNode(itemAt(p));
  // A plain left click in the value part of another row should also put the focus in its editor.
  // The flag must be set before the base class handles the press, since that changes the current
  // row. With a SourceWidth of 150, the first x that counts is 154.
  if (node && node != currentItem() && Event->button() == Qt::LeftButton && Event->buttons() == Qt::LeftButton &&
      Event->modifiers() == Qt::NoModifier && p.x() > SourceWidth() + 3)
    FActiveAndSetFocus = true;
  TCustomPropTreeView::mousePressEvent(Event);
  // If no editor took the request, it ends here; otherwise a later, unrelated placement would grab
  // the focus.
  FActiveAndSetFocus = false;
  if (ResizingNode()) return;
  // Looked up again, because the base class may have changed or scrolled the nodes during the
  // press.
  node = property_tree_internal::AsNode(itemAt(p));
  TProperty* row = node ? node->Row() : nullptr;
  if (!row) return;
  const QRect cell = ValueRect(node);
  const QRect caption = NodeLabelRect(node);
  const TTreeHitTest hit = HitTest(p);
  TPropertyMouseHitTest rowHit = phtOnLabel;
  const bool mapped = MapHitTest(hit, rowHit);
  // The handler gets coordinates relative to the top left of the caption, so they can be negative.
  // A press on an action is not reported to it.
  if (mapped && row->OnMouse && !FindPropertyActionAt(row, p.x()))
    row->OnMouse(row, rowHit, true, Event->button(), Event->modifiers(), p.x() - caption.left(),
                 p.y() - caption.top());
  if (Event->button() != Qt::LeftButton) return;
  FPressingButton = -1;
  // True when a state icon is really there: the draw options ask for it, and the node has either a
  // state of its own or an index into the state images.
  const bool hasState = (GetNodeDrawOptions(node) & tdoDrawStateImage) &&
                        (GetNodeState(node) != tnsStandard || (StateImages && NodeStateIndex(node) >= 0));
  // A boolean shown on its icon toggles by the state icon if there is one, else by the ordinary
  // icon. This comes before the general icon handling, which would otherwise report the click as
  // an icon click.
  if (auto* b = dynamic_cast<TPropertyBoolean*>(row); b && b->StateOnIcon && !b->ReadOnly()) {
    if ((hasState && hit == thtOnStateIcon) || (!hasState && hit == thtOnIcon)) {
      b->Toggle();
      return;
    }
  }
  if (hit == thtOnIcon) {
    DoPropertyIconClick(row);
    return;
  }
  if (hit == thtOnStateIcon && hasState) {
    DoPropertyChange(row, true);
    return;
  }
  // Left of the value cell no press is recorded, so the release does not count as a value click.
  if (p.x() < cell.left()) return;
  // Kept for mouseReleaseEvent, which hands the row both the press and the release position.
  FPressingDownPosition = ValueX(p.x());
  FPressingProperty = row;
  // Looks for an action that can do something: a button with a handler or a menu with verbs. Over
  // any other kind FPressingButton stays at -1 and the press counts as a click on the value.
  for (int32_t i = 0; i < row->ActionCount(); ++i) {
    TPropertyAction* a = row->GetAction(i);
    UpdateAction(a);
    bool usable = a->Visible() && a->Enabled();
    if (auto* b = dynamic_cast<TPropertyButton*>(a)) usable = usable && bool(b->OnClick);
    else if (auto* m = dynamic_cast<TPropertyMenu*>(a)) usable = usable && m->VerbCount() > 0;
    else usable = false;
    if (usable && p.x() >= a->LastDrawLeft() && p.x() <= a->LastDrawRight()) {
      FPressingButton = i;
      break;
    }
  }
  viewport()->update();
}
void TPropertyTree::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  // Read before the base class handles the move, so the answer reflects the state in which the
  // event arrived.
  const bool columns = ColumnResizing() && (Event->buttons() & Qt::LeftButton);
  TCustomPropTreeView::mouseMoveEvent(Event);
  if (columns) return;
  if (ResizingNode()) return;
  // The hint follows the row, or the action, under the mouse.
  QString hint;
  if (TProperty* row = FindPropertyAt(p.x(), p.y())) {
    // A row without a hint shows its name. A button or icon under the mouse replaces that text
    // with its own, even an empty one, which turns the hint off.
    hint = row->Hint().isEmpty() ? row->Name() : row->Hint();
    if (TPropertyAction* a = FindPropertyActionAt(row, p.x())) {
      if (auto* b = dynamic_cast<TPropertyButton*>(a)) hint = b->Hint;
      else if (auto* ic = dynamic_cast<TPropertyIcon*>(a)) hint = ic->Hint;
    }
  }
  SetHint(hint);
  if (FPressingProperty) viewport()->update();
}

// A new text cancels the hint on show and switches hints off and on again,
// so the next row's hint comes up on its own; an empty one leaves them off.
void TPropertyTree::SetHint(const QString& Hint) {
  // Moves within one row bring the same text; returning here keeps them from hiding a hint that is
  // already on show.
  if (Hint == FCurrentHint) return;
  FCurrentHint = Hint;
  QToolTip::hideText();
  FHintsOn = false;
  setToolTip(FShowHint ? Hint : QString());
  FHintsOn = !Hint.isEmpty();
}

void TPropertyTree::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) QToolTip::hideText();
  // FCurrentHint is kept while hints are off, so switching them on restores the text without a
  // mouse move.
  setToolTip(Value ? FCurrentHint : QString());
}

// The items carry no tool tips of their own: the viewport shows the tree's hint.
bool TPropertyTree::viewportEvent(QEvent* Event) {
  // Returning true keeps the item view from asking the item under the mouse for a tool tip.
  if (Event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(Event);
    if (FShowHint && FHintsOn && !FCurrentHint.isEmpty())
      QToolTip::showText(help->globalPos(), FCurrentHint, viewport());
    else
      QToolTip::hideText();
    return true;
  }
  return TCustomPropTreeView::viewportEvent(Event);
}
void TPropertyTree::mouseReleaseEvent(QMouseEvent* Event) {
  if (ColumnResizing()) {
    TCustomPropTreeView::mouseReleaseEvent(Event);
    return;
  }
  TCustomPropTreeView::mouseReleaseEvent(Event);
  const QPoint p = Event->position().toPoint();
  auto* node = property_tree_internal::AsNode(itemAt(p));
  TProperty* row = node ? node->Row() : nullptr;
  TPropertyMouseHitTest rowHit = phtOnLabel;
  if (row && row->OnMouse && MapHitTest(HitTest(p), rowHit) && !FindPropertyActionAt(row, p.x())) {
    const QRect caption = NodeLabelRect(node);
    row->OnMouse(row, rowHit, false, Event->button(), Event->modifiers(), p.x() - caption.left(),
                 p.y() - caption.top());
  }
  // The press is copied and cleared before any handler runs. A handler that opens its own event
  // loop or refills the list then finds no press pending.
  TProperty* pressed = FPressingProperty;
  const int32_t button = FPressingButton;
  FPressingButton = -1;
  FPressingProperty = nullptr;
  // A release on another row cancels the press. The pressed pointer is merely compared, not
  // followed; the row used below comes from the node now under the mouse.
  if (Event->button() == Qt::LeftButton && pressed && row == pressed) {
    if (button < 0) {
      row->ValueClick(FPressingDownPosition, ValueX(p.x()));
    } else if (button < row->ActionCount()) {
      TPropertyAction* a = row->GetAction(button);
      UpdateAction(a);
      // The press has to end on the same action, and that action may have been hidden or disabled
      // since.
      if (a->Visible() && a->Enabled() && p.x() >= a->LastDrawLeft() && p.x() <= a->LastDrawRight())
        RunButton(row, button, QRect(QPoint(a->LastDrawLeft(), visualItemRect(node).top()),
                                     QPoint(a->LastDrawRight(), visualItemRect(node).bottom())));
    }
  }
  viewport()->update();
}

// The handler may refill the list: the row is found again by its ids
// afterwards, and the change is reported once, after the handler returned.
void TPropertyTree::RunButton(TProperty* Row, int32_t ActionIndex, const QRect& Cell) {
  // The ids are taken while the row surely exists; after a handler has run, Row and its action may
  // be gone.
  const QList<TPropertyIds> path = Row->ChangeNotice(false).Path;
  const QRect screen(viewport()->mapToGlobal(Cell.topLeft()), viewport()->mapToGlobal(Cell.bottomRight()));
  TPropertyAction* action = Row->GetAction(ActionIndex);
  if (auto* b = dynamic_cast<TPropertyButton*>(action)) {
    TPropertyButtonClickData data;
    data.Prop = Row;
    // QRect corners are inclusive, while the right and bottom here are exclusive: a button
    // covering 10 to 29 is passed as 10 and 30, a width of 20.
    data.ButtonScreenRect = TRect{screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1};
    // The handler sets this to have the change reported below.
    bool force = false;
    if (b->OnClick) b->OnClick(data, force);
    TProperty* again = FProperties->FindByPath(path);
    if (again && ActionIndex < again->ActionCount())
      if (auto* b2 = dynamic_cast<TPropertyButton*>(again->GetAction(ActionIndex)); b2 && OnButtonClick)
        OnButtonClick(b2);
    // Found once more, because OnButtonClick can refill the list just as the first handler can.
    again = FProperties->FindByPath(path);
    if (force && again) again->Changed(false);
  } else if (auto* m = dynamic_cast<TPropertyMenu*>(action)) {
    QMenu menu(this);
    for (int32_t i = 0; i < m->VerbCount(); ++i) {
      TPropertyVerb* v = m->GetVerb(i);
      if (v->IsSeparator()) {
        menu.addSeparator();
        continue;
      }
      QAction* qa = menu.addAction(v->Caption());
      qa->setEnabled(v->Runnable());
      // The item carries the verb's index with separators counted in: for Open, separator, Close
      // the last item carries 2, the number GetVerb expects.
      qa->setData(i);
    }
    QAction* chosen = menu.exec(KitPopupPosition(screen, menu.sizeHint(), screen.adjusted(-4000, -4000, 4000, 4000)));
    if (!chosen) return;
    // The menu ran its own event loop: the row is looked up again.
    TProperty* again = FProperties->FindByPath(path);
    if (!again || ActionIndex >= again->ActionCount()) return;
    auto* m2 = dynamic_cast<TPropertyMenu*>(again->GetAction(ActionIndex));
    const int32_t index = chosen->data().toInt();
    // The new menu may have fewer verbs than the one shown, so the index is checked against it.
    if (m2 && index < m2->VerbCount()) m2->ExecuteVerb(index);
  }
}

void TPropertyTree::scrollContentsBy(int Dx, int Dy) {
  TCustomExTreeView::scrollContentsBy(Dx, Dy);
  // Follows the base call, so the editor is laid out against the new scroll position.
  PlaceEditor();
}

void TPropertyTree::updateGeometries() {
  QTreeWidget::updateGeometries();
  PlaceEditor();
}

void TPropertyTree::PlaceEditor() {
  // No placement during a refill, a draw lock or destruction, when rows and nodes need not match.
  if (!FProperties || FProperties->IsUpdating() || DrawLocked()) return;
  TProperty* row = Current();
  if (FEditorRow && FEditorRow != row) {
    // FEditorRow is cleared before the editor is hidden. Hiding can move the focus and lead back
    // here, and this row must not be found a second time.
    TProperty* old = FEditorRow;
    FEditorRow = nullptr;
    old->HideEditor();
  }
  if (row) TCustomPropTreeView::LayoutChanged();
}

void TPropertyTree::ShowNodeEditor(QTreeWidgetItem* Node, QWidget* Parent, const QRect& Rect) {
  TProperty* row = property_tree_internal::AsNode(Node)->Row();
  if (!row) return;
  // A read-only row gets no editor, and one still open from before it became read-only is closed.
  if (row->ReadOnly()) {
    HideNodeEditor(Node);
    return;
  }
  QRect r = Rect;
  QPainter* none = nullptr;
  // The editor leaves room for the actions at the right end: with a right edge of 299 and 40
  // pixels of actions it ends at 259.
  r.setRight(r.right() - row->GetActionsWidth(none, this));
  FEditorRow = row;
  // Taken and cleared before ShowEditor, so a nested placement does not claim the focus again.
  const bool focus = FActiveAndSetFocus;
  FActiveAndSetFocus = false;
  row->ShowEditor(Parent, r, focus);
}

void TPropertyTree::HideNodeEditor(QTreeWidgetItem* Node) {
  TProperty* row = Node ? property_tree_internal::AsNode(Node)->Row() : nullptr;
  // Does nothing unless this row holds the editor; PlaceEditor may have hidden it already.
  if (row && FEditorRow == row) {
    FEditorRow = nullptr;
    row->HideEditor();
  }
}

// Selection changes made by a refill are not the user's: the editor stays.
void TPropertyTree::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  // The call names TExTreeView to step past the handling in TCustomPropTreeView.
  if (FProperties && FProperties->IsUpdating()) {
    TExTreeView::currentChanged(Current, Previous);
    return;
  }
  TCustomPropTreeView::currentChanged(Current, Previous);
}
void TPropertyTree::RunLazyFiller(QTreeWidgetItem* Item) {
  auto* node = property_tree_internal::AsNode(Item);
  TProperty* row = node->Row();
  if (!row || !row->OnExpand) return;
  // The filler is taken off the row before it runs, so it cannot start again if it expands the
  // node itself.
  TPropertyExpandEvent filler = std::move(row->OnExpand);
  // A moved-from handler is not guaranteed to be empty, hence the explicit null.
  row->OnExpand = nullptr;
  // A node that already has children loses its filler without running it.
  if (node->childCount() > 0) return;
  const QList<TPropertyIds> path = row->ChangeNotice(false).Path;
  filler(row, Container);
  row = FProperties->FindByPath(path);
  // The filler may have rebuilt the list. Unless the row found by its ids still sits on this node,
  // the node is not touched.
  if (row && row->Node() == node) {
    if (row->HasSubProperties()) FProperties->SyncNodes(row->SubProperties());
    // If the filler added nothing, the expand button disappears; otherwise it depends on the
    // children as usual.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }
}

// A childless row with a filler, asked by its button or the right arrow:
// the filler runs without the tree painting half-made rows.
void TPropertyTree::ExpandOnDemand(QTreeWidgetItem* Item) {
  auto* node = property_tree_internal::AsNode(Item);
  TProperty* row = node ? node->Row() : nullptr;
  if (!row || !row->OnExpand) return;
  const QList<TPropertyIds> path = row->ChangeNotice(false).Path;
  // Remembers the topmost line. A persistent index stays right while rows are inserted, which a
  // row number would not.
  const QPersistentModelIndex top = indexAt(QPoint(0, 0));
  // Must be matched by UnlockDraw at the end, so nothing in between may return early.
  LockDraw();
  RunLazyFiller(node);
  row = FProperties->FindByPath(path);
  if (row && row->Node() == node && node->childCount() > 0) {
    setCurrentItem(node);
    // Expanding emits itemExpanded. With FQuiet raised NodeExpandedChanged ignores it, and the new
    // state is recorded by the lines below instead.
    ++FQuiet;
    node->setExpanded(true);
    --FQuiet;
    if (IsLocalMode(row->Expanding())) {
      row->SetExpandingMode(peExpandedLocal);
    } else {
      row->SetExpandingMode(peExpanded);
      GetPropertyNodeCollapser()->SetExpanded(row, true);
    }
  }
  // Making the node current and expanding it may have scrolled the tree; this puts the former top
  // line back.
  if (top.isValid()) scrollTo(top, QAbstractItemView::PositionAtTop);
  UnlockDraw();
}

void TPropertyTree::NodeExpandedChanged(QTreeWidgetItem* Item, bool Expanded) {
  if (!FProperties || FProperties->IsUpdating() || FQuiet > 0) return;
  auto* node = property_tree_internal::AsNode(Item);
  TProperty* row = node->Row();
  if (!row) return;
  // The signal comes after the node has collapsed, so the veto works by expanding it again, with
  // FQuiet up to keep that from counting as a new change.
  if (!Expanded && row->DisableCollapse()) {
    ++FQuiet;
    node->setExpanded(true);
    --FQuiet;
    return;
  }
  if (IsLocalMode(row->Expanding())) {
    row->SetExpandingMode(Expanded ? peExpandedLocal : peCollapsedLocal);
  } else {
    row->SetExpandingMode(Expanded ? peExpanded : peCollapsed);
    GetPropertyNodeCollapser()->SetExpanded(row, Expanded);
  }
  // A lazy filler runs once, on the first expansion.
  if (Expanded && row->OnExpand) {
    // The filler may free the row, so it is found again by its ids and can be null from here on.
    const QList<TPropertyIds> path = row->ChangeNotice(false).Path;
    RunLazyFiller(node);
    row = FProperties->FindByPath(path);
  }
  if (row && row->Node() == node && row->OnExpanded) row->OnExpanded(row, Expanded);
  PlaceEditor();
}

// --- the tree's hooks for rows ----------------------------------------------------

TColor TPropertyTree::GetNodeBackground(QTreeWidgetItem* Node) {
  TProperty* row = property_tree_internal::AsNode(Node)->Row();
  // clDefault leaves the colour to the base class. A row with its own colour bypasses it, so
  // OnGetNodeBackground is called here.
  if (!row || row->BackColor() == clDefault) return TCustomExTreeView::GetNodeBackground(Node);
  TColor colour = row->BackColor();
  if (OnGetNodeBackground) OnGetNodeBackground(this, Node, colour);
  return colour;
}

void TPropertyTree::DoBeforeDrawNode(QTreeWidgetItem* Node) {
  TProperty* row = property_tree_internal::AsNode(Node)->Row();
  // The font is shared between rows. All four attributes are set each time, to 0 for a node
  // without a row, or the style of the row drawn before would carry over.
  const TFontStyles style = row ? row->NameStyle() : 0;
  RowFont().setBold(style & fsBold);
  RowFont().setItalic(style & fsItalic);
  RowFont().setUnderline(style & fsUnderline);
  RowFont().setStrikeOut(style & fsStrikeOut);
  TCustomExTreeView::DoBeforeDrawNode(Node);
}

TTreeDrawOptions TPropertyTree::GetNodeDrawOptions(QTreeWidgetItem* Node) {
  TTreeDrawOptions options = TCustomExTreeView::GetNodeDrawOptions(Node);
  TProperty* row = property_tree_internal::AsNode(Node)->Row();
  if (!row) return options;
  // A row with a waiting filler has no children yet; this option gives it an expand button all the
  // same.
  if (row->OnExpand) options |= tdoForceExpand;
  if (row->DisableCollapse()) options |= tdoDisableCollapse;
  if (row->ShortBackground()) options |= tdoShortBackground;
  if (row->NoGridLines()) options |= tdoNoGridLines;
  auto* boolean = dynamic_cast<TPropertyBoolean*>(row);
  if (row->StateIndex() != -1 || (boolean && boolean->StateOnIcon)) options |= tdoDrawStateImage;
  // The row comes last and can alter what was gathered above.
  row->GetDrawOptions(options);
  return options;
}

TTreeNodeState TPropertyTree::GetNodeState(QTreeWidgetItem* Node) {
  if (auto* b = dynamic_cast<TPropertyBoolean*>(property_tree_internal::AsNode(Node)->Row()); b && b->StateOnIcon)
    return b->GetStateIconState();
  return TCustomExTreeView::GetNodeState(Node);
}

bool TPropertyTree::IsNodeEnabled(QTreeWidgetItem* Node, bool ForLayerIcon) {
  TProperty* row = property_tree_internal::AsNode(Node)->Row();
  // The row's answer holds for caption and layer icon alike; ForLayerIcon matters just for nodes
  // without a row.
  if (row) return !row->Disabled();
  return TCustomExTreeView::IsNodeEnabled(Node, ForLayerIcon);
}

void TPropertyTree::DoBeforeDrawNodeText(QTreeWidgetItem* Node, QPainter* Canvas, QRect& TextRect,
                                         bool& EndEllipsis) {
  TProperty* row = property_tree_internal::AsNode(Node)->Row();
  if (row) {
    TextRect.setLeft(TextRect.left() + row->NameOffset());
    const int32_t source = GetValueLeft();
    auto* boolean = dynamic_cast<TPropertyBoolean*>(row);
    // Labels and booleans shown on their icon run across the value column up to the actions; other
    // captions stop at the column edge. With a viewport of 300, actions of 40 and the value column
    // at 120, the first kind ends at 259 and the second at 119. The max keeps a narrow viewport
    // from cutting into the name column.
    if (dynamic_cast<TPropertyLabel*>(row) || (boolean && boolean->StateOnIcon)) {
      QPainter* none = nullptr;
      TextRect.setRight(std::max(viewport()->width() - row->GetActionsWidth(none, this), source) - 1);
      EndEllipsis = true;
    } else if (TextRect.right() >= source) {
      TextRect.setRight(source - 1);
    }
  }
  TCustomExTreeView::DoBeforeDrawNodeText(Node, Canvas, TextRect, EndEllipsis);
}

void TPropertyTree::DoAfterDrawNodeText(QTreeWidgetItem* Node, QPainter* Canvas, const QRect& TextRect,
                                        TCustomDrawState State) {
  TCustomExTreeView::DoAfterDrawNodeText(Node, Canvas, TextRect, State);
  if (TProperty* row = property_tree_internal::AsNode(Node)->Row(); row && row->OnNamePaint && Canvas)
    row->OnNamePaint(row, Canvas, TextRect, State);
}

void TPropertyTree::DoBeforeDrawFocusRect(QTreeWidgetItem* Node, QRect& FocusRect) {
  TCustomExTreeView::DoBeforeDrawFocusRect(Node, FocusRect);
  if (TProperty* row = property_tree_internal::AsNode(Node)->Row()) row->AdjustFocusRect(nullptr, FocusRect);
}

// Returns false and leaves Result alone for places that have no counterpart for rows; callers then
// skip the row's handler.
bool TPropertyTree::MapHitTest(TTreeHitTest Hit, TPropertyMouseHitTest& Result) {
  switch (Hit) {
    case thtOnLabel: Result = phtOnLabel; return true;
    case thtOnRight: Result = phtOnRight; return true;
    case thtOnIcon: Result = phtOnIcon; return true;
    case thtOnStateIcon: Result = phtOnStateIcon; return true;
    default: return false;
  }
}

std::optional<QCursor> TPropertyTree::GetCursorAt(int32_t X, int32_t Y) {
  const QPoint p(X, Y);
  const bool down = QApplication::mouseButtons() & Qt::LeftButton;
  // The column border decides first, but with the button down only during a real column drag: some
  // other drag crossing the border does not change the cursor.
  if ((down && ColumnResizing()) || (!down && GetColumnResizeHit(p) > 0)) return TCustomPropTreeView::GetCursorAt(X, Y);
  auto* node = property_tree_internal::AsNode(itemAt(p));
  TProperty* row = node ? node->Row() : nullptr;
  TPropertyMouseHitTest hit = phtOnLabel;
  if (row && row->OnGetCursor && MapHitTest(HitTest(p), hit) && !FindPropertyActionAt(row, X)) {
    const QRect caption = NodeLabelRect(node);
    int32_t cursor = crDefault;
    row->OnGetCursor(row, hit, X - caption.left(), Y - caption.top(), cursor);
    // A handler that leaves crDefault passes the choice on to the base class.
    if (cursor != crDefault) return ScreenCursor(TCursor(cursor));
  }
  return TCustomPropTreeView::GetCursorAt(X, Y);
}

// --- caption editing ----------------------------------------------------------------

void TPropertyTree::SetReadOnly(bool Value) {
  FReadOnly = Value;
  // The trigger covers the edit key alone. FReadOnly is tested again in edit(), which EditCaption
  // reaches without any trigger.
  setEditTriggers(Value ? QAbstractItemView::NoEditTriggers : QAbstractItemView::EditKeyPressed);
}

bool TPropertyTree::EditCaption(TProperty* Row) {
  TPropertyNode* node = NodeOf(Row);
  if (!node || node->treeWidget() != this) return false;
  setCurrentItem(node);
  // Gives false if edit() refuses, as it does for a read-only tree or a row without OnNameEdited.
  return edit(indexFromItem(node, 0), QAbstractItemView::EditKeyPressed, nullptr);
}

bool TPropertyTree::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  if (Trigger == QAbstractItemView::AllEditTriggers || Trigger == QAbstractItemView::NoEditTriggers ||
      Trigger == QAbstractItemView::CurrentChanged)
    return TCustomExTreeView::edit(Index, Trigger, Event);
  auto* node = property_tree_internal::AsNode(itemFromIndex(Index));
  // Just the caption column can be edited here; values have their own editors.
  if (!node || FReadOnly || ResizingNode() || Index.column() != 0) return false;
  TProperty* row = node->Row();
  // A row has to supply OnNameEdited to be renamed, while a node without a row needs no handler.
  if (row && !row->OnNameEdited) return false;
  // Qt refuses to edit an item without this flag; closeEditor takes it off again.
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  // Set before the editor opens, so that closeEditor finds the node and ForgetNodes can clear it
  // if the node goes away.
  FCaptionEditNode = node;
  const bool started = TCustomExTreeView::edit(Index, Trigger, Event);
  if (!started) FCaptionEditNode = nullptr;
  return started;
}

void TPropertyTree::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
  TCustomExTreeView::closeEditor(Editor, Hint);
  auto* node = property_tree_internal::AsNode(FCaptionEditNode);
  // Cleared before the handlers run, which may start another edit or remove the node.
  FCaptionEditNode = nullptr;
  if (!node) return;
  node->setFlags(node->flags() & ~Qt::ItemIsEditable);
  // The delegate wrote the text into the item; the row takes it from there.
  QString text = node->text(0);
  TProperty* row = node->Row();
  // After a cancelled edit the text still equals the name, so OnNameEdited is not called; OnEdited
  // below is called even then.
  if (row && row->Name() != text) {
    const QList<TPropertyIds> path = row->ChangeNotice(false).Path;
    if (row->OnNameEdited) row->OnNameEdited(row, text);
    row = FProperties->FindByPath(path);
    // The row is gone or sits on another node, so this node may have been deleted; null keeps the
    // lines below off it.
    if (!row || row->Node() != node) node = nullptr;
  }
  if (node && OnEdited) OnEdited(this, node, text);
  // The row's name has the last word: if Width was edited to W and the handler did not take it,
  // the caption goes back to Width.
  if (node && row) node->setText(0, row->Name());
}

// --- nodes lost underneath the list --------------------------------------------

void TPropertyTree::ForgetNodes(QTreeWidgetItem* Item) {
  auto* node = property_tree_internal::AsNode(Item);
  if (node == FCaptionEditNode) FCaptionEditNode = nullptr;
  // A row that has already moved to another node keeps it; only a link to the node now going away
  // is cut.
  if (TProperty* row = node->Row(); row && row->Node() == node) {
    row->SetNode(nullptr);
    FWindowHandleDestroyed = true;
    // An editor must not stay on show for a row without a place in the tree. The field is cleared
    // first, as in PlaceEditor.
    if (FEditorRow == row) {
      FEditorRow = nullptr;
      row->HideEditor();
    }
  }
  for (int i = 0; i < node->childCount(); ++i) ForgetNodes(node->child(i));
}

void TPropertyTree::rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) {
  // An invalid parent index stands for the top level, whose nodes hang from the invisible root.
  QTreeWidgetItem* holder = Parent.isValid() ? itemFromIndex(Parent) : invisibleRootItem();
  if (holder)
    for (int i = Start; i <= End && i < holder->childCount(); ++i) ForgetNodes(holder->child(i));
  TCustomPropTreeView::rowsAboutToBeRemoved(Parent, Start, End);
  // Rebuilding waits for the event loop, since the model is still removing rows at this point.
  if (FWindowHandleDestroyed && !FRebuildPosted) {
    FRebuildPosted = true;
    QMetaObject::invokeMethod(this, [this] { RebuildNodes(); }, Qt::QueuedConnection);
  }
}

void TPropertyTree::RebuildNodes() {
  // Cleared even if nothing is done below, so that the next loss can post a rebuild again.
  FRebuildPosted = false;
  if (!FProperties || FProperties->IsUpdating()) return;
  // A first row without a node shows that the list has rows the tree does not display, even if no
  // loss was recorded.
  const bool firstLost = FProperties->Count() > 0 && !FProperties->GetItem(0)->Node();
  if (!FWindowHandleDestroyed && !firstLost) return;
  // Cleared before the sync, so a loss that happens during it is noted and not wiped out.
  FWindowHandleDestroyed = false;
  FProperties->SyncNodes(FProperties.get());
  PlaceEditor();
}

void TPropertyTree::showEvent(QShowEvent* Event) {
  TCustomExTreeView::showEvent(Event);
  // Makes up for a rebuild that was turned away during a refill: FWindowHandleDestroyed is still
  // set then, and showing the tree tries again.
  RebuildNodes();
  PlaceEditor();
}

}  // namespace tavex
