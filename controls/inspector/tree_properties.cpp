// TTreeProperties: the property list shown by a TPropertyTree. Nodes are
// found by ids through hash maps, so refilling a long list is linear; a
// refill that keeps the ids keeps the nodes untouched.
#include "controls/inspector/property_tree.h"

#include "controls/inspector/property_editors.h"

#include <QSet>
#include <algorithm>

#include "controls/cursors/cursors.h"
#include "controls/inspector/memo_editor.h"
#include "controls/inspector/property_tree_internal.h"
#include "controls/kit/kit.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/property_ids.h"

namespace tavex {

// ---------------------------------------------------------------------------
// TTreeProperties

TTreeProperties::~TTreeProperties() {
  // The tree holds a plain pointer to the row being edited, so it is cleared before the kept row
  // and the list's rows are destroyed.
  if (FPropertyTree) FPropertyTree->FEditorRow = nullptr;
  FActiveProperty.reset();
}

// Links row and node both ways, then compares the row with the snapshot in Node->Shown and passes
// on the differences. The links are set before the early return, so a node reused for a new row
// with the same look still points at the right row.
void TTreeProperties::FillNode(TPropertyNode* Node, TProperty* Row) {
  Node->SetRow(Row);
  Row->SetNode(Node);
  // Only what changed is handed to the item: a refill of unchanged rows
  // then costs no item updates at all.
  const bool valueArea = Row->HasValueArea();
  if (const auto& s = Node->Shown; s && s->Style == Row->NameStyle() && s->Back == Row->BackColor() &&
                                   s->ShortBack == Row->ShortBackground() && s->ValueArea == valueArea &&
                                   s->Lazy == bool(Row->OnExpand) && s->Name == Row->Name() &&
                                   s->RowNumber == Row->RowNumber()) {
    // The remembered height of the ids may have changed in another tree.
    if (FPropertyTree && GetPropertyNodeRowNumber()->GetRowNumber(Row, Row->RowNumber()) != s->Remembered)
      FPropertyTree->RefreshNodeHeight(Node);
    return;
  }
  TPropertyNode::TShown shown{Row->Name(),         Row->NameStyle(),     Row->BackColor(),
                              Row->ShortBackground(), valueArea,            bool(Row->OnExpand),
                              Row->RowNumber(),       GetPropertyNodeRowNumber()->GetRowNumber(Row, Row->RowNumber())};
  // A node without a snapshot is compared with the defaults of a fresh item. A new row with style
  // 0 sets no font, while a later change from fsBold to 0 does, because the bold font must be
  // taken off again.
  const bool first = !Node->Shown;
  const TPropertyNode::TShown before = first ? TPropertyNode::TShown{} : *Node->Shown;
  if (first || before.Name != shown.Name) Node->setText(0, shown.Name);
  if (first ? shown.Style != 0 : before.Style != shown.Style) {
    QFont font = FPropertyTree ? FPropertyTree->font() : QFont();
    font.setBold(shown.Style & fsBold);
    font.setItalic(shown.Style & fsItalic);
    font.setUnderline(shown.Style & fsUnderline);
    font.setStrikeOut(shown.Style & fsStrikeOut);
    Node->setFont(0, font);
  }
  if (first ? shown.Back != clDefault
            : (before.Back != shown.Back || before.ShortBack != shown.ShortBack ||
               before.ValueArea != shown.ValueArea)) {
    if (shown.Back != clDefault) {
      Node->setBackground(0, ToQColor(shown.Back));
      // The value column stays unpainted only when the row has both a short background and a value
      // area. With ShortBack set but no value area, column 1 gets the colour as well.
      Node->setBackground(1, !shown.ShortBack || !shown.ValueArea ? QBrush(ToQColor(shown.Back)) : QBrush());
    } else {
      Node->setBackground(0, QBrush());
      Node->setBackground(1, QBrush());
    }
  }
  if (first ? shown.Lazy : before.Lazy != shown.Lazy)
    Node->setChildIndicatorPolicy(shown.Lazy ? QTreeWidgetItem::ShowIndicator
                                             : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  if (FPropertyTree) {
    FPropertyTree->RefreshNodeHeight(Node);
    if (Node->treeWidget() && (first ? !shown.ValueArea : before.ValueArea != shown.ValueArea))
      Node->setFirstColumnSpanned(!shown.ValueArea);
  }
  Node->Shown = shown;
}

// The node goes into the tree before FillNode runs, because the column span is applied only to a
// node that already has a tree widget. A row whose parent has no node gets none either.
void TTreeProperties::RowAdded(TProperty* Row, int32_t Index, bool) {
  if (!FPropertyTree) return;
  TPropertyNode* node = new TPropertyNode();
  if (TProperty* parent = Row->Parent()) {
    if (!parent->Node()) {
      delete node;
      return;
    }
    static_cast<TPropertyNode*>(parent->Node())->insertChild(Index, node);
  } else {
    FPropertyTree->insertTopLevelItem(Index, node);
  }
  FillNode(node, Row);
}

void TTreeProperties::RowSettled(TProperty* Row) {
  if (!FPropertyTree || !Row->Node()) return;
  auto* node = static_cast<TPropertyNode*>(Row->Node());
  FillNode(node, Row);
  // setExpanded emits the tree's expand and collapse signals before it returns, so FQuiet is
  // raised just around the call. It is a counter, so such brackets can nest.
  ++FPropertyTree->FQuiet;
  node->setExpanded(Row->Expanded());
  --FPropertyTree->FQuiet;
}

// Cuts the links between a row, its sub rows and the tree without deleting any item. The tree's
// plain pointers to the row are dropped too, so a row can be freed after this call.
void TTreeProperties::DetachRow(TProperty* Row) {
  if (FPropertyTree) {
    if (FPropertyTree->FEditorRow == Row) FPropertyTree->FEditorRow = nullptr;
    if (FPropertyTree->FPressingProperty == Row) FPropertyTree->FPressingProperty = nullptr;
  }
  // The node may already show another row; it becomes a placeholder only if it still points back
  // at this one.
  if (auto* node = static_cast<TPropertyNode*>(Row->Node()); node && node->Row() == Row) node->MakePlaceholder();
  Row->SetNode(nullptr);
  if (TProperties* sub = Row->SubPropertiesOrNull())
    for (int32_t i = 0; i < sub->Count(); ++i) DetachRow(sub->GetItem(i));
}

void TTreeProperties::DetachNodes(TProperties* List) {
  for (int32_t i = 0; i < List->Count(); ++i) DetachRow(List->GetItem(i));
}

// The node is read first because DetachRow clears the row's link to it. Deleting the item also
// deletes its child items, which is why the sub rows have to be detached beforehand.
void TTreeProperties::DeleteNodeOf(TProperty* Row) {
  auto* node = static_cast<TPropertyNode*>(Row->Node());
  DetachRow(Row);
  if (!node || !FPropertyTree) return;
  // For a top level node parent() is null, so the tree is left with no current item.
  if (FPropertyTree->currentItem() == node) FPropertyTree->setCurrentItem(node->parent());
  delete node;
}

// During an update the node stays in the tree, so that SyncLevel can match it by ids in EndUpdate;
// outside one it is deleted at once.
void TTreeProperties::RowRemoving(TProperty* Row) {
  if (InUpdate())
    DetachRow(Row);
  else
    DeleteNodeOf(Row);
}

void TTreeProperties::ListClearing(TProperties* List) {
  if (InUpdate()) {
    DetachNodes(List);
    return;
  }
  // Rows let go of their nodes before the nodes are deleted below, otherwise they would keep
  // dangling pointers.
  DetachNodes(List);
  if (!FPropertyTree) return;
  if (List == this) {
    FPropertyTree->clear();
  } else if (TProperty* owner = List->Owner(); owner && owner->Node()) {
    auto* node = static_cast<TPropertyNode*>(owner->Node());
    qDeleteAll(node->takeChildren());
  }
}

void TTreeProperties::RowDisplayChanged(TProperty* Row, TPropertyRowChange What) {
  if (!FPropertyTree || !Row->Node()) return;
  auto* node = static_cast<TPropertyNode*>(Row->Node());
  if (node->Row() != Row) return;
  FillNode(node, Row);
  // The snapshot used by FillNode does not hold the row's value, so a change of the value alone
  // updates no item and needs this repaint.
  FPropertyTree->viewport()->update();
}

void TTreeProperties::RowSelected(TProperty* Row) {
  if (FPropertyTree) FPropertyTree->SetCurrent(Row);
}

// The notice waits in FPendingChanges under a fresh key, and the notification carries just that
// key and the click flag. Two changes of the same row get two keys and so do not overwrite each
// other.
void TTreeProperties::RowChanged(const TPropertyChangeNotice& Notice) {
  if (!FPropertyTree) return;
  const int64_t key = FPropertyTree->FNextNotice++;
  FPropertyTree->FPendingChanges.insert(key, Notice);
  PostKitNotify(FPropertyTree, KitNotify1025, key, Notice.StateClicked ? 1 : 0);
}

void TTreeProperties::ListInvalidated(TProperties*) {
  if (FPropertyTree) FPropertyTree->viewport()->update();
}

// The outermost call saves the current row and the scroll position; nested calls just raise the
// count. Each call needs its EndUpdate.
void TTreeProperties::BeginUpdate() {
  if (FUpdateCount == 0 && FPropertyTree) {
    FNodesUpdating = true;
    TPropertyTree* tree = FPropertyTree;
    // The current row leaves the list for the time of the refill, with its
    // editor; a twin stands in for it so that Clear frees the twin instead.
    FActiveProperty.reset();
    auto* current = property_tree_internal::AsNode(tree->currentItem());
    if (current && current->Row() && current->Row()->Owner()) {
      TProperty* a = current->Row();
      TProperties* owner = a->Owner();
      // A class without a Create function yields no twin, and the row then stays in the list like
      // the others.
      std::unique_ptr<TProperty> twin(a->ClassType()->Create ? a->ClassType()->Create(nullptr) : nullptr);
      if (twin) {
        twin->Assign(a);
        twin->SetIds(a->Ids());
        // The sub rows go with the twin, so they remain in the list and are cleared or refilled
        // with it.
        TProperties::MoveSubProperties(a, twin.get());
        twin->SetNode(current);
        current->SetRow(twin.get());
        a->SetNode(nullptr);
        // From here FActiveProperty owns the row. FEditorRow may still point at it, and detaching
        // the twin does not clear that pointer because the twin is a different object.
        FActiveProperty = owner->ExchangeAt(a->Index(), std::move(twin));
      }
    }
    FTopPropertyAbsoluteIndex = -1;
    FTopPropertyIds.clear();
    if (auto* top = property_tree_internal::AsNode(tree->itemAt(0, 0))) {
      int32_t index = 0;
      // Counts items in tree order, children included: if the top item is the third one visited,
      // the index is 2. EndUpdate counts the same way.
      for (QTreeWidgetItemIterator it(tree); *it && *it != top; ++it) ++index;
      FTopPropertyAbsoluteIndex = index;
      // Walks from the row up to its root and prepends each ids, so the path reads from the
      // outermost row inwards.
      if (TProperty* t = top->Row())
        if (t->Root() == this)
          for (TProperty* p = t; p; p = p->Parent()) FTopPropertyIds.prepend(p->Ids());
    }
  }
  ++FUpdateCount;
}

// Only the call that brings the count to zero does the work: sync the nodes, restore the scroll
// position, then settle the kept row. The nodes come first because both later steps look them up.
// A call without a matching BeginUpdate is ignored.
void TTreeProperties::EndUpdate(bool PreserveActiveProperty) {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  TPropertyTree* tree = FPropertyTree;
  if (!tree) {
    FActiveProperty.reset();
    return;
  }
  // The count goes back to 1 so that the list still counts as being updated while the nodes are
  // synced.
  FUpdateCount = 1;
  tree->LockDraw();
  // Ends the update and releases the draw lock when the function is left, after the kept or
  // replaced row has been destroyed.
  struct Done {
    TTreeProperties* Self;
    ~Done() {
      Self->FUpdateCount = 0;
      Self->FNodesUpdating = false;
      Self->FPropertyTree->UnlockDraw();
    }
  } done{this};

  SyncNodes(this);

  // The top row again, by its ids path, else by its old position.
  if (FTopPropertyAbsoluteIndex >= 0) {
    QTreeWidgetItem* topNode = nullptr;
    if (!FTopPropertyIds.isEmpty()) {
      if (TProperty* t = FindByPath(FTopPropertyIds); t && t->Node()) topNode = static_cast<TPropertyNode*>(t->Node());
    }
    if (!topNode) {
      int32_t index = 0;
      for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index)
        if (index == FTopPropertyAbsoluteIndex) {
          topNode = *it;
          break;
        }
    }
    // If the ids path fails and the tree is now shorter than the old position, say index 40 among
    // 30 items, no node is found and the scroll position is left alone.
    if (topNode) tree->scrollToItem(topNode, QAbstractItemView::PositionAtTop);
  }

  // The kept row takes the place of its successor when the ids still match,
  // so its editor lives on; otherwise it goes.
  if (std::unique_ptr<TProperty> a = std::move(FActiveProperty)) {
    auto* node = property_tree_internal::AsNode(tree->currentItem());
    TProperty* n = node ? node->Row() : nullptr;
    // The successor must match in ids and class, since Assign is about to copy its state into the
    // kept row.
    const bool keep = PreserveActiveProperty && n && n->Owner() && n->Ids() == a->Ids() &&
                      n->ClassType() == a->ClassType();
    if (keep) {
      // Reverses the exchange made in BeginUpdate: the kept row takes the successor's state, sub
      // rows, node and place in the list. An FEditorRow that points at the kept row stays valid.
      a->SetNode(node);
      a->Assign(n);
      TProperties::MoveSubProperties(n, a.get());
      TProperties* owner = n->Owner();
      node->SetRow(a.get());
      n->SetNode(nullptr);
      std::unique_ptr<TProperty> old = owner->ExchangeAt(n->Index(), std::move(a));
      // The replaced row is freed at the end of this block, so the tree's pointers to it are
      // dropped first.
      if (tree->FEditorRow == old.get()) tree->FEditorRow = nullptr;
      if (tree->FPressingProperty == old.get()) tree->FPressingProperty = nullptr;
    } else {
      // The kept row is destroyed when this statement ends, and neither pointer may outlive it.
      if (tree->FEditorRow == a.get()) tree->FEditorRow = nullptr;
      if (tree->FPressingProperty == a.get()) tree->FPressingProperty = nullptr;
    }
  }
  FTopPropertyIds.clear();
  FTopPropertyAbsoluteIndex = -1;
}

void TTreeProperties::SyncNodes(TProperties* List) { SyncLevel(List, false); }

// Matches the nodes of one level to the rows of List, re-lays the level if the order differs, then
// fills each node and descends. Relaid tells the lower levels that a level above them, or their
// own, was re-laid. A sub list whose owner has no node is skipped.
void TTreeProperties::SyncLevel(TProperties* List, bool Relaid) {
  TPropertyTree* tree = FPropertyTree;
  if (!tree || !List) return;
  const bool isRoot = List == this;
  TPropertyNode* parent = nullptr;
  if (!isRoot) {
    parent = static_cast<TPropertyNode*>(List->Owner() ? List->Owner()->Node() : nullptr);
    if (!parent) return;
  }
  QTreeWidgetItem* holder = isRoot ? tree->invisibleRootItem() : parent;
  const int32_t oldCount = holder->childCount();

  QList<TPropertyNode*> old;
  old.reserve(oldCount);
  for (int32_t i = 0; i < oldCount; ++i) old << property_tree_internal::AsNode(holder->child(i));
  // A refill in the old order finds every row's node in its old place; the
  // map of the level is only built when that fails.
  int32_t inPlace = 0;
  // With five rows on both sides and a different third one, inPlace stops at 2 and the map is
  // needed. A placeholder without a row counts as in place if its ids match.
  if (oldCount == List->Count())
    while (inPlace < oldCount && old[inPlace]->Ids() == List->GetItem(inPlace)->Ids() &&
           (!old[inPlace]->Row() || old[inPlace]->Row() == List->GetItem(inPlace)))
      ++inPlace;
  QHash<TPropertyIds, QList<TPropertyNode*>> byIds;
  if (inPlace < List->Count()) {
    byIds.reserve(oldCount);
    for (TPropertyNode* n : old) byIds[n->Ids()] << n;
  }

  // Each row takes the node that shows it, else the first free one with its ids.
  QList<TPropertyNode*> placed;
  placed.reserve(List->Count());
  bool sameOrder = true;
  for (int32_t i = 0; i < List->Count(); ++i) {
    TProperty* r = List->GetItem(i);
    if (i < inPlace) {
      placed << old[i];
      continue;
    }
    TPropertyNode* hit = nullptr;
    auto found = byIds.find(r->Ids());
    if (found != byIds.end() && !found->isEmpty()) {
      QList<TPropertyNode*>& nodes = *found;
      qsizetype k = 0;
      for (qsizetype j = 0; j < nodes.size(); ++j)
        if (nodes[j]->Row() == r) {
          k = j;
          break;
        }
      hit = nodes[k];
      nodes.removeAt(k);
    }
    if (!hit) hit = new TPropertyNode();
    if (i >= oldCount || old[i] != hit) sameOrder = false;
    placed << hit;
  }
  // Catches removals at the end: three rows against five old nodes can match position by position
  // and still leave two nodes over.
  if (placed.size() != oldCount) sameOrder = false;

  if (!sameOrder) {
    Relaid = true;
    QTreeWidgetItem* current = tree->currentItem();
    // Unmatched nodes go; the current row is dropped only with its branch.
    QSet<QTreeWidgetItem*> keep(placed.begin(), placed.end());
    QList<QTreeWidgetItem*> dropped;
    for (TPropertyNode* n : old)
      if (!keep.contains(n)) dropped << n;
    // Only a current node inside a branch that goes loses the selection.
    QTreeWidgetItem* branch = current;
    while (branch && branch->parent() != (isRoot ? nullptr : holder)) branch = branch->parent();
    // At this point branch is the item of this level that holds the current item, or null if the
    // current item lies elsewhere, in which case the selection is not touched.
    const bool currentDropped = branch && !keep.contains(branch);
    if (currentDropped) tree->setCurrentItem(nullptr);
    // Appending to an unchanged head needs no rebuild of the level.
    bool headKept = placed.size() >= oldCount && dropped.isEmpty();
    // For old nodes A, B and placed nodes A, B, C, D, just C and D are added, and A and B are
    // never taken out of the tree.
    for (int32_t i = 0; headKept && i < oldCount; ++i) headKept = placed[i] == old[i];
    if (headKept) {
      QList<QTreeWidgetItem*> tail(placed.begin() + oldCount, placed.end());
      holder->addChildren(tail);
    } else {
      // Taking the children out of the tree also takes away a current item among them, so it is
      // set again once they are back.
      const bool restoreCurrent = current && !currentDropped;
      QList<QTreeWidgetItem*> taken = holder->takeChildren();
      (void)taken;
      for (QTreeWidgetItem* d : dropped) {
        auto* n = property_tree_internal::AsNode(d);
        // A dropped node can still show a row; detaching it keeps that row and its sub rows from
        // pointing at deleted items.
        if (TProperty* r = n->Row()) {
          DetachRow(r);
        }
        delete d;
      }
      holder->addChildren(QList<QTreeWidgetItem*>(placed.begin(), placed.end()));
      if (restoreCurrent) tree->setCurrentItem(current);
    }
  }

  for (int32_t i = 0; i < List->Count(); ++i) {
    TProperty* r = List->GetItem(i);
    TPropertyNode* n = placed[i];
    if (n->Row() && n->Row() != r) n->Row()->SetNode(nullptr);
    FillNode(n, r);
    if (TProperties* sub = r->SubPropertiesOrNull(); sub && sub->Count() > 0)
      SyncLevel(sub, Relaid);
    else if (n->childCount() > 0)
      qDeleteAll(n->takeChildren());
    // Spans and expand states live in the view and are lost when a level is re-laid.
    if (Relaid && n->isFirstColumnSpanned() == r->HasValueArea()) n->setFirstColumnSpanned(!r->HasValueArea());
    // Runs after the children have been synced, so childCount() is up to date. A row with OnExpand
    // may be expanded even before it has children.
    if ((n->childCount() > 0 || r->OnExpand) && n->isExpanded() != r->Expanded()) {
      ++tree->FQuiet;
      n->setExpanded(r->Expanded());
      --tree->FQuiet;
    }
  }
}

}  // namespace tavex
