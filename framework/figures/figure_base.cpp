/*
 * Searches and summarises the figure sets of one document, and keeps data about a set's figures in
 * step as they are added, moved, sorted or removed. A base query goes through the visible sets to
 * the spatial index of each, which rebuilds its tree when it is stale and then searches it. User
 * data blocks and attribute strings are found by figure position instead, so each change of order
 * has to reach them through the view hooks. Both are created on first need, and until then their
 * hooks do nothing.
 */
#include "framework/figures/figure_base.h"

#include <algorithm>
#include <cstring>

#include "core/geometry/rects.h"

namespace tavex {

namespace {

// Carries the typed filter and its data through the tree's single untyped data pointer. It lives
// on the stack of the search that uses it.
struct TFigureFilterCall {
  TFigureFilterProc Filter;
  void* Data;
};

// Calls Filter without a nil check, so the search passes this adapter to the tree only when a
// filter was given.
bool FigurePassesFilter(void* Shape, void* Data) {
  const auto* call = static_cast<const TFigureFilterCall*>(Data);
  return call->Filter(static_cast<TFigure*>(Shape), call->Data);
}

}  // namespace

// ---------------------------------------------------------------------------
// TFigureBase

TFigureBase::TFigureBase(IFigureBaseEvents* AEvents) : FEvents(AEvents) {}

// Descendants are already destroyed when this body runs, so virtual calls from here reach the
// versions of this class or its ancestors: GetFigureSetCount answers 0 here.
TFigureBase::~TFigureBase() {
  BeforeDestruction();
  UnlinkFigureBaseCom(this);
  FUndoManager.reset();
}

// With an own journal the sink is not asked, even if it has one.
TUndoManager* TFigureBase::GetUndoManager() {
  if (FOwnUndoManager) {
    if (!FUndoManager) FUndoManager = std::make_unique<TUndoManager>();
    return FUndoManager.get();
  }
  return FEvents ? FEvents->GetUndoManager() : nullptr;
}

QString TFigureBase::GetCaption() { return QStringLiteral("Фигуры"); }

// The sink learns which base changed and how, but not which set.
void TFigureBase::FigureSetChanged(TFigureSet* FigureSet, TFiguresChanges Changes) {
  (void)FigureSet;
  if (FEvents) FEvents->FigureBaseChanged(this, Changes);
}

void TFigureBase::SetOwnUndoManager(bool Value) {
  if (FOwnUndoManager == Value) return;
  FOwnUndoManager = Value;
  if (!Value) FUndoManager.reset();
}

// FModified is stored before the sets are walked, and ModifiedChanged comes last, so an override
// sees the sets already updated.
void TFigureBase::SetModified(bool Value) {
  if (FModified == Value) return;
  FModified = Value;
  if (!Value) {
    for (int32_t i = 0; i < GetFigureSetCount(); ++i)
      if (auto* set = dynamic_cast<TEditableFigureSet*>(GetFigureSet(i))) set->SetModified(false);
  }
  ModifiedChanged();
}

void TFigureBase::FindFiguresAt(const TModelRect& Region, TFigurePack* Result, TFigureFilterProc Filter,
                                void* FilterData) {
  if (!Result) return;
  Result->Clear();
  const int32_t n = GetFigureSetCount();
  // A single set can write straight into Result.
  if (n == 1) {
    TFigureSet* set = GetFigureSet(0);
    if (set && set->Visible()) set->SpatialIndex()->FindFiguresAt(Region, Result, Filter, FilterData);
    return;
  }
  // The index clears the pack it fills, so several sets need a scratch pack; passing Result itself
  // would keep only the last set's figures.
  TFigurePack found;
  for (int32_t i = 0; i < n; ++i) {
    TFigureSet* set = GetFigureSet(i);
    if (!set || !set->Visible()) continue;
    set->SpatialIndex()->FindFiguresAt(Region, &found, Filter, FilterData);
    for (int32_t k = 0; k < found.Count(); ++k) Result->Add(found.GetFigure(k));
  }
}

void TFigureBase::FindFiguresAt(const TModelPoint& Position, TFigurePack* Result, TFigureFilterProc Filter,
                                void* FilterData) {
  FindFiguresAt(ModelRectOfPoint(Position), Result, Filter, FilterData);
}

// Hidden sets are selected too, unlike in FindFiguresAt and Bounds, which skip them.
void TFigureBase::SelectAll() {
  for (int32_t i = 0; i < GetFigureSetCount(); ++i)
    if (TFigureSet* set = GetFigureSet(i)) set->SelectAll();
}

void TFigureBase::UnselectAll() {
  for (int32_t i = 0; i < GetFigureSetCount(); ++i)
    if (TFigureSet* set = GetFigureSet(i)) set->UnselectAll();
}

// Asking the index for its bounds builds the tree of a visible set that has no valid one yet.
TModelRect TFigureBase::Bounds() {
  TModelRect r = EmptyModelRect;
  for (int32_t i = 0; i < GetFigureSetCount(); ++i) {
    TFigureSet* set = GetFigureSet(i);
    if (set && set->Visible()) r = UnionModelRects(r, set->SpatialIndex()->Bounds());
  }
  return r;
}

// ---------------------------------------------------------------------------
// TFigureView

TFigureView::TFigureView(TFigureSet* AFigureSet) : FFigureSet(AFigureSet) {
  if (!AFigureSet) throw Exception(QStringLiteral("TFigureView не может быть создан с пустым аргументом"));
  // Registration happens while the derived part is not constructed yet, so the pure virtual hooks
  // must not be called during it.
  AFigureSet->AddView(this);
}

TFigureView::~TFigureView() {
  if (FFigureSet) FFigureSet->RemoveView(this);
}

// ---------------------------------------------------------------------------
// TFiguresUserDatas

TFiguresUserDatas::TFiguresUserDatas(TFigureSet* AFigureSet) : TFigureDataView(AFigureSet) {}

TFiguresUserDatas::~TFiguresUserDatas() = default;

// Blocks are dropped together with the heap that holds them, so no slot keeps a dangling pointer.
// Going from 16 to 8 keeps the 16-byte blocks; going on to 12 drops them all, because only the
// current size is remembered.
void TFiguresUserDatas::SetSize(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value == FSize) return;
  if (Value > FSize || Value == 0) {
    FDatas.reset();
    FHeap.Clear();
  }
  FSize = Value;
}

void* TFiguresUserDatas::GetUserData(TFigure* Figure) {
  if (FSize == 0 || !Figure || !FigureSet()) return nullptr;
  // The slots are sized once from the set's count; after that only the hooks keep them matched to
  // the positions.
  if (!FDatas) FDatas = std::make_unique<std::vector<void*>>(size_t(FigureSet()->GetCount()), nullptr);
  const int32_t index = Figure->Index();
  if (index < 0 || size_t(index) >= FDatas->size()) return nullptr;
  void*& block = (*FDatas)[size_t(index)];
  const bool fresh = block == nullptr;
  if (fresh) block = FHeap.GetMem(FSize);
  if (fresh || !Figure->IsCacheValid(TFigure::kCacheUserData)) {
    InitUserData(Figure);
    Figure->ValidateCache(TFigure::kCacheUserData);
  }
  return block;
}

void TFiguresUserDatas::FiguresCleared() {
  if (!FDatas) return;
  FHeap.Clear();
  FDatas.reset();
}

void TFiguresUserDatas::FigureAdded(TFigure* Figure) {
  (void)Figure;
  if (FDatas) FDatas->push_back(nullptr);
}

// NewIndex counts after the removal: moving 0 to 2 in a, b, c, d gives b, c, a, d.
void TFiguresUserDatas::FigureMoved(int32_t CurIndex, int32_t NewIndex) {
  if (!FDatas) return;
  void* block = (*FDatas)[size_t(CurIndex)];
  FDatas->erase(FDatas->begin() + CurIndex);
  FDatas->insert(FDatas->begin() + NewIndex, block);
}

void TFiguresUserDatas::FiguresExchanged(int32_t Index1, int32_t Index2) {
  if (FDatas) std::swap((*FDatas)[size_t(Index1)], (*FDatas)[size_t(Index2)]);
}

// Only the slot goes; the block's memory stays in FHeap until a clear or a SetSize that drops the
// blocks.
void TFiguresUserDatas::FigureRemoved(TFigure* Figure) {
  if (FDatas) FDatas->erase(FDatas->begin() + Figure->Index());
}

// The old slot keeps its pointer until FiguresTruncated cuts the tail. Purging b from a, b, c
// calls this with 1 and 2, giving a, c, c, and truncating to 2 leaves a, c.
void TFiguresUserDatas::FigureIndexChanged(int32_t NewIndex, int32_t OldIndex) {
  if (FDatas) (*FDatas)[size_t(NewIndex)] = (*FDatas)[size_t(OldIndex)];
}

void TFiguresUserDatas::FiguresTruncated(int32_t NewCount) {
  if (FDatas && size_t(NewCount) < FDatas->size()) FDatas->resize(size_t(NewCount));
}

// Order 2, 0, 1 turns a, b, c into c, a, b. A second vector is needed because writing in place
// would overwrite slots still to be read.
void TFiguresUserDatas::FiguresReordered(const std::vector<int32_t>& Order) {
  if (!FDatas) return;
  std::vector<void*> reordered(FDatas->size());
  for (size_t i = 0; i < Order.size(); ++i) reordered[i] = (*FDatas)[size_t(Order[i])];
  FDatas->swap(reordered);
}

// ---------------------------------------------------------------------------
// TFiguresRectTree, TFiguresSpatialIndex

void TFiguresRectTree::GetShapeRect(void* Shape, TModelRect& Rect) {
  auto* figure = static_cast<TFigure*>(Shape);
  Rect = figure->IsDestroying() ? EmptyModelRect : figure->Bounds();
}

TFiguresSpatialIndex::TFiguresSpatialIndex(TFigureSet* AFigureSet)
    : TFigureView(AFigureSet), FRectTree(std::make_unique<TFiguresRectTree>()) {}

TFiguresSpatialIndex::~TFiguresSpatialIndex() = default;

void TFiguresSpatialIndex::ValidateIndex() {
  if (FValidRTree) return;
  // Raised before the inserts, so a nested call during the rebuild returns at once instead of
  // starting another one.
  FValidRTree = true;
  FRectTree->Clear();
  TFigureSet* set = FigureSet();
  if (!set) return;
  for (int32_t i = 0; i < set->GetCount(); ++i) FRectTree->Insert(set->GetFigure(i), tomAllowOverlay);
}

void TFiguresSpatialIndex::FindFiguresAt(const TModelRect& Region, TFigurePack* Result, TFigureFilterProc Filter,
                                         void* FilterData) {
  if (!Result) return;
  ValidateIndex();
  Result->Clear();
  std::vector<void*> found;
  TFigureFilterCall call{Filter, FilterData};
  FRectTree->RegionSearch(Region, found, rrmTouch, Filter ? &FigurePassesFilter : nullptr, Filter ? &call : nullptr);
  for (void* shape : found) Result->Add(static_cast<TFigure*>(shape));
}

void TFiguresSpatialIndex::FindFiguresAt(const TModelPoint& Position, TFigurePack* Result, TFigureFilterProc Filter,
                                         void* FilterData) {
  FindFiguresAt(ModelRectOfPoint(Position), Result, Filter, FilterData);
}

// Works in two stages: a growing rectangle finds some candidates by their bounds, then real
// distances choose among them and a second search corrects the choice.
TFigure* TFiguresSpatialIndex::FindNearestFigureAt(const TModelPoint& Position, double MaxDistance,
                                                   TFigureFilterProc Filter, void* FilterData) {
  TFigureSet* set = FigureSet();
  if (!set || set->GetCount() == 0) return nullptr;
  auto passes = [&](TFigure* f) { return !Filter || Filter(f, FilterData); };
  auto distanceOf = [&](TFigure* f) {
    TModelPoint p = Position;
    return f->DistanceTo(p, 0);
  };
  // One figure is measured directly, without the tree; a distance equal to MaxDistance still
  // counts.
  if (set->GetCount() == 1) {
    TFigure* f = set->GetFigure(0);
    return passes(f) && distanceOf(f) <= MaxDistance ? f : nullptr;
  }

  TFigurePack candidates;
  // Position is included so that the size also covers the gap between a distant point and the set.
  const TModelRect bounds = IncludePointInModelRect(Bounds(), Position);
  const double size = std::max(bounds.Xmax - bounds.Xmin, bounds.Ymax - bounds.Ymin);
  double step = size / 2147483648.0;
  // With no usable extent the rectangle could not grow, so every figure that passes the filter
  // becomes a candidate.
  if (IsZero(step)) {
    for (int32_t i = 0; i < set->GetCount(); ++i)
      if (passes(set->GetFigure(i))) candidates.Add(set->GetFigure(i));
  } else {
    ValidateIndex();
    // Up to 32 doublings. The rectangle grown last is searched too: after
    // 32 of them it spans twice the bounds, so nothing of the set is out of
    // reach, and once the step passes 2 × MaxDistance it holds every figure
    // within MaxDistance.
    TModelRect region = ModelRectOfPoint(Position);
    bool last = false;
    for (int32_t round = 0;; ++round) {
      FindFiguresAt(region, &candidates, Filter, FilterData);
      if (candidates.Count() > 0 || last) break;
      region = InflateModelRect(region, step);
      // The flag allows one more search of the rectangle just grown. With a first step of 1 and
      // MaxDistance 5, the steps 1, 2, 4 and 8 do not exceed 10; 16 does, and the search after it
      // is the last.
      last = round == 31 || step > 2 * MaxDistance;
      step *= 2;
    }
  }
  if (candidates.Count() == 0) return nullptr;

  TFigure* result = nullptr;
  double best = MaxDistance;
  auto pass = [&]() {
    best = MaxDistance;
    TFigure* passResult = nullptr;
    for (int32_t i = 0; i < candidates.Count(); ++i) {
      TFigure* f = candidates.GetFigure(i);
      const double d = distanceOf(f);
      // On equal distances the later candidate wins.
      if (d <= best) {
        passResult = f;
        best = d;
      }
    }
    return passResult;
  };
  result = pass();
  if (result && IsZero(best)) return result;
  // Touching bounds do not prove the nearest figure: a candidate may measure 10 while another,
  // whose bounds were not reached yet, lies at 9. Searching 10.1 to each side finds it, the extra
  // hundredth leaving room for rounding. If the first pass found nothing, best is still
  // MaxDistance and the square covers that whole range.
  const double half = best * 1.01;
  TModelRect square =
      ModelRect(Position.X - half, Position.Y - half, Position.X + half, Position.Y + half);
  FindFiguresAt(square, &candidates, Filter, FilterData);
  if (TFigure* second = pass()) result = second;
  return result;
}

TModelRect TFiguresSpatialIndex::Bounds() {
  ValidateIndex();
  return FRectTree->Count() > 0 ? FRectTree->BoundsRect() : EmptyModelRect;
}

// The valid flag is left alone: an empty tree is correct for an empty set, and a stale one is
// still rebuilt on the next query.
void TFiguresSpatialIndex::FiguresCleared() { FRectTree->Clear(); }

// While the tree is not valid, changes can be ignored, since the rebuild reads the whole set.
// Moves, exchanges and sorts need no hook because the tree holds figures, not positions.
void TFiguresSpatialIndex::FigureAdded(TFigure* Figure) {
  if (FValidRTree) FRectTree->Insert(Figure, tomAllowOverlay);
}

void TFiguresSpatialIndex::FigureRemoved(TFigure* Figure) {
  if (FValidRTree) FRectTree->Delete(Figure);
}

void TFiguresSpatialIndex::FigureGeometryChanged(TFigure* Figure) {
  if (FValidRTree) FRectTree->Reinsert(Figure);
}

// The tree cannot tell from a count which figures went, so it is emptied and rebuilt by the next
// query.
void TFiguresSpatialIndex::FiguresTruncated(int32_t NewCount) {
  (void)NewCount;
  FRectTree->Clear();
  FValidRTree = false;
}

// ---------------------------------------------------------------------------
// TFiguresAttrStorages

TFiguresAttrStorages::~TFiguresAttrStorages() = default;

// Count matters only when the list is created and should then be the set's figure count, since the
// hooks index the list by position; later calls return the existing list whatever Count is.
QStringList& TFiguresAttrStorages::NeedStorages(int32_t Count) {
  if (!FStorages) {
    FStorages = std::make_unique<QStringList>();
    FStorages->reserve(Count);
    for (int32_t i = 0; i < Count; ++i) FStorages->append(QString());
  }
  return *FStorages;
}

void TFiguresAttrStorages::FiguresCleared() { FStorages.reset(); }

void TFiguresAttrStorages::FigureAdded(TFigure* Figure) {
  (void)Figure;
  if (FStorages) FStorages->append(QString());
}

void TFiguresAttrStorages::FigureMoved(int32_t CurIndex, int32_t NewIndex) {
  if (FStorages) FStorages->move(CurIndex, NewIndex);
}

void TFiguresAttrStorages::FiguresExchanged(int32_t Index1, int32_t Index2) {
  if (FStorages) FStorages->swapItemsAt(Index1, Index2);
}

void TFiguresAttrStorages::FigureRemoved(TFigure* Figure) {
  if (FStorages) FStorages->removeAt(Figure->Index());
}

// Copies downwards like the user data; the leftover string at OldIndex goes when FiguresTruncated
// shortens the list.
void TFiguresAttrStorages::FigureIndexChanged(int32_t NewIndex, int32_t OldIndex) {
  if (FStorages) (*FStorages)[NewIndex] = FStorages->at(OldIndex);
}

void TFiguresAttrStorages::FiguresTruncated(int32_t NewCount) {
  if (!FStorages) return;
  while (FStorages->size() > NewCount) FStorages->removeLast();
}

void TFiguresAttrStorages::FiguresReordered(const std::vector<int32_t>& Order) {
  if (!FStorages) return;
  QStringList reordered;
  reordered.reserve(FStorages->size());
  for (int32_t old : Order) reordered.append(FStorages->at(old));
  FStorages->swap(reordered);
}

}  // namespace tavex
