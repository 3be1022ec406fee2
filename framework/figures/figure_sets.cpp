/*
 * Implements figure containers in three layers: a base set that refuses edits, an editable set
 * that runs the editing protocol, and a list that stores the figures in a vector. An edit
 * typically checks the read-only flag, opens an update bracket, records its inverse for undo,
 * changes storage through a Do... hook, tells the views, renumbers the figures and ends in
 * SetChanged. Changes gather in FChanges while an update is open and reach the figure base when
 * DoNotifyChanged runs. The count, pack and bounds of the selection are caches that depend on the
 * Selection... methods being called around storage changes. FState tells normal editing from
 * destruction, which keeps removals out of the journal.
 */
#include "framework/figures/figure_sets.h"

#include <algorithm>
#include <numeric>

#include "core/geometry/rects.h"
#include "core/progress/progress.h"
#include "framework/figures/figure_base.h"

namespace tavex {

namespace {

[[noreturn]] void RaiseSetReadOnly() { throw Exception(QStringLiteral("Набор фигур не может быть изменён")); }

[[noreturn]] void RaiseNotImplemented(const char* Method) {
  throw Exception(QStringLiteral("Метод %1 не реализован").arg(QLatin1String(Method)));
}

[[noreturn]] void RaiseNoAttrs() {
  throw Exception(QStringLiteral("Стандартные атрибуты Attrs не поддерживаются"));
}

// Restores a set's state word when leaving a scope.
class TSetStateScope {
 public:
  // FSaved is read in the initialiser list, before the body overwrites the state, so nested scopes
  // each return to the value they found, also when an exception unwinds them.
  TSetStateScope(TFigureSetState& AState, TFigureSetState Value) : FState(AState), FSaved(AState) {
    FState = Value;
  }
  ~TSetStateScope() { FState = FSaved; }
  TSetStateScope(const TSetStateScope&) = delete;
  TSetStateScope& operator=(const TSetStateScope&) = delete;

 private:
  TFigureSetState& FState;
  TFigureSetState FSaved;
};

}  // namespace

// ---------------------------------------------------------------------------
// TFigureSet

TFigureSet::TFigureSet(TFigureBase* AFigureBase) : FFigureBase(AFigureBase) {
  FSpatialIndex = std::make_unique<TFiguresSpatialIndex>(this);
  FUserDatas = std::make_unique<TFiguresUserDatas>(this);
  FState = fssNormal;
}

TFigureSet::~TFigureSet() {
  BeforeDestruction();
  UnlinkFigureSetCom(this);
  FState = fssDestroying;
  FUserDatas.reset();
  FSpatialIndex.reset();
  // The views are not owned and may outlive the set, so their back pointers are cleared instead of
  // being left dangling.
  for (TFigureView* view : FViews) view->FFigureSet = nullptr;
  FViews.clear();
}

bool TFigureSet::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IFigureSetProvider::IID) {
    *obj = static_cast<IFigureSetProvider*>(this);
    return true;
  }
  if (iid == IFigureEvents::IID) {
    *obj = static_cast<IFigureEvents*>(this);
    return true;
  }
  return TCustomUpdatableObject::GetInterface(iid, obj);
}

TUndoManager* TFigureSet::GetUndoManager() { return FFigureBase ? FFigureBase->GetUndoManager() : nullptr; }

void TFigureSet::FigureChanged(TFigure* Figure, TFigureChanges Changes) {
  (void)Figure;
  if (FFigureBase) FFigureBase->FigureSetChanged(this, Changes);
}

QString TFigureSet::GetCaption() { return QStringLiteral("Фигуры"); }
QString TFigureSet::GetFigureName() { return QStringLiteral("Фигура"); }

void TFigureSet::Clear() {
  // Clearing an empty set passes silently since nothing would change; the other editing methods of
  // this class throw regardless of content.
  if (GetCount() > 0) RaiseSetReadOnly();
}
TFigure* TFigureSet::Add() { RaiseSetReadOnly(); }
void TFigureSet::Add(TFigure* Figure) {
  (void)Figure;
  RaiseSetReadOnly();
}
void TFigureSet::Remove(TFigure* Figure) {
  (void)Figure;
  RaiseSetReadOnly();
}
void TFigureSet::Move(int32_t CurIndex, int32_t NewIndex) {
  (void)CurIndex;
  (void)NewIndex;
  RaiseSetReadOnly();
}
void TFigureSet::Exchange(int32_t Index1, int32_t Index2) {
  (void)Index1;
  (void)Index2;
  RaiseSetReadOnly();
}
void TFigureSet::TransformCoordinates(TFigure* Figure, ICoordinateConvertor* Convertor) {
  (void)Figure;
  (void)Convertor;
  RaiseSetReadOnly();
}

// Add puts the figure at the end, then Move takes it to Position. Restoring B at 1 into [A, C]
// gives [A, C, B] and then Move(2, 1). A Position that is negative or past the end leaves the
// figure last. Position is a copy, so a caller may pass Figure->Index() although Add overwrites
// that index.
void TFigureSet::Insert(int32_t Position, TFigure* Figure) {
  TUpdateBracket bracket(this, QStringLiteral("Добавление новой фигуры"));
  Add(Figure);
  const int32_t index = Figure->Index();
  if (index >= 0 && Position >= 0 && Position < GetCount() && Position != index) Move(index, Position);
}

void TFigureSet::TransformCoordinates(TFigurePack* Figures, ICoordinateConvertor* Convertor) {
  if (!Figures) return;
  // One bracket spans the whole pack, so the per-figure changes are grouped under a single
  // caption. Progress is closed on the exception path too, before the error travels on.
  TUpdateBracket bracket(this, QStringLiteral("Преобразование координат фигур"));
  BeginProgress(Figures->Count(), QStringLiteral("Преобразование координат фигур..."), 150);
  try {
    for (int32_t i = 0; i < Figures->Count(); ++i) {
      IncProgress(1);
      TransformCoordinates(Figures->GetFigure(i), Convertor);
    }
  } catch (...) {
    EndProgress();
    throw;
  }
  EndProgress();
}

void TFigureSet::SetAllTags(int32_t ATag) {
  for (int32_t i = 0; i < GetCount(); ++i) GetFigure(i)->SetTag(ATag);
}

void TFigureSet::SetAllTags(int32_t ATag, bool VisibleOnly) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    TFigure* f = GetFigure(i);
    if (!VisibleOnly || f->Visible()) f->SetTag(ATag);
  }
}

void TFigureSet::SetAllTags(int32_t ATag, TFigureFilterProc Filter, void* FilterData) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    TFigure* f = GetFigure(i);
    // An empty filter accepts each figure, which makes this the same as the unfiltered overload.
    if (!Filter || Filter(f, FilterData)) f->SetTag(ATag);
  }
}

void TFigureSet::SetAllTags(int32_t ATag, const TFigureFilterMethod& Filter) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    TFigure* f = GetFigure(i);
    if (!Filter || Filter(f)) f->SetTag(ATag);
  }
}

QList<TFigure*> TFigureSet::CreateFigureList() const {
  QList<TFigure*> list;
  ExtractFigureList(&list);
  return list;
}

// Appends without clearing L, so the figures of several sets can be collected in one list.
void TFigureSet::ExtractFigureList(QList<TFigure*>* L) const {
  if (!L) return;
  for (int32_t i = 0; i < GetCount(); ++i) L->append(GetFigure(i));
}

std::unique_ptr<TFigurePack> TFigureSet::CreateFigurePack() const {
  auto pack = std::make_unique<TFigurePack>();
  ExtractFigurePack(pack.get());
  return pack;
}

void TFigureSet::ExtractFigurePack(TFigurePack* L) const {
  if (!L) return;
  for (int32_t i = 0; i < GetCount(); ++i) L->Add(GetFigure(i));
}

void TFigureSet::SelectAll() {
  for (int32_t i = 0; i < GetCount(); ++i) GetFigure(i)->SetSelected(true);
}

void TFigureSet::UnselectAll() {
  for (int32_t i = 0; i < GetCount(); ++i) GetFigure(i)->SetSelected(false);
}

// The pack is built on first demand and afterwards kept in step by the selection methods below.
// The result is null while nothing has been selected and no pack exists, but an existing pack that
// has become empty is returned as such, so callers must handle both. The set keeps ownership.
TPointerPack* TFigureSet::Selected() {
  if (!FSelected && FSelectedCount > 0) {
    FSelected = std::make_unique<TPointerPack>();
    for (int32_t i = 0; i < GetCount(); ++i) {
      TFigure* f = GetFigure(i);
      if (f->Selected() && f->Visible()) FSelected->Add(f, false);
    }
  }
  return FSelected.get();
}

TModelRect TFigureSet::SelectedBounds() {
  if (!FSelectedBoundsValid) {
    TModelRect r = EmptyModelRect;
    // A positive count guarantees that Selected() returns a pack; with a zero count it may be
    // null, so the empty rectangle is used without asking.
    if (FSelectedCount > 0) {
      TPointerPack* selected = Selected();
      for (int32_t i = 0; i < selected->Count(); ++i)
        r = UnionModelRects(r, static_cast<TFigure*>(selected->Values(i))->Bounds());
    }
    FSelectedBounds = r;
    FSelectedBoundsValid = true;
  }
  return FSelectedBounds;
}

void TFigureSet::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FFigureBase) FFigureBase->FigureSetVisibleChanged(this);
}

// Duplicates are not filtered and RemoveView erases one entry, so each AddView needs its own
// RemoveView. Removing an unknown view is harmless.
void TFigureSet::AddView(TFigureView* View) {
  if (View) FViews.push_back(View);
}

void TFigureSet::RemoveView(TFigureView* View) {
  auto it = std::find(FViews.begin(), FViews.end(), View);
  if (it != FViews.end()) FViews.erase(it);
}

// A figure counts as selected only while it is both selected and visible. SelectionFigureLeft
// applies the same test, so the count balances only if the two flags do not change unreported
// between entering and leaving.
void TFigureSet::SelectionFigureEntered(TFigure* Figure) {
  if (!Figure->Selected() || !Figure->Visible()) return;
  ++FSelectedCount;
  if (FSelected) FSelected->Add(Figure, false);
  FSelectedBoundsValid = false;
}

void TFigureSet::SelectionFigureLeft(TFigure* Figure) {
  if (!Figure->Selected() || !Figure->Visible()) return;
  --FSelectedCount;
  if (FSelected) FSelected->Remove(Figure, true);
  FSelectedBoundsValid = false;
}

// Resets the caches without touching the figures' own Selected flags, which suits callers that are
// about to free the figures.
void TFigureSet::SelectionCleared() {
  FSelectedCount = 0;
  if (FSelected) FSelected->Clear();
  FSelectedBoundsValid = false;
}

void TFigureSet::SelectionChanged(TFigure* Figure, TFigureChanges Changes) {
  // The figure already carries its new flags here. Hiding a selected figure arrives with
  // fctVisible and Selected() true, so it is concerned, and as Visible() is now false the count
  // drops by one. Selecting a hidden figure is not concerned and leaves the count alone.
  const bool concerned = (Changes.Contains(fctSelected) && Figure->Visible()) ||
                         (Changes.Contains(fctVisible) && Figure->Selected());
  if (!concerned) return;
  if (Figure->Selected() && Figure->Visible()) {
    ++FSelectedCount;
    if (FSelected) FSelected->Add(Figure, false);
  } else {
    --FSelectedCount;
    if (FSelected) FSelected->Remove(Figure, true);
  }
  FSelectedBoundsValid = false;
}

// ---------------------------------------------------------------------------
// TEditableFigureSet

TEditableFigureSet::TEditableFigureSet(TFigureBase* AFigureBase) : TFigureSet(AFigureBase) {}

TEditableFigureSet::~TEditableFigureSet() = default;

TUndoManager* TEditableFigureSet::GetUndoManager() {
  return FigureBase() ? FigureBase()->GetUndoManager() : nullptr;
}

void TEditableFigureSet::CheckNotReadOnly() const {
  if (FReadOnly) RaiseSetReadOnly();
}

void TEditableFigureSet::FigureChanged(TFigure* Figure, TFigureChanges Changes) {
  SetModified(true);
  // A figure made with the set as its sink but not added yet (CreateFigure)
  // is in no selection and no index.
  const int32_t index = Figure->Index();
  // The range test must come first because GetFigure may throw for an index outside the set; the
  // pointer comparison then rejects a figure whose index happens to match another figure's slot.
  if (index >= 0 && index < GetCount() && GetFigure(index) == Figure) {
    SelectionChanged(Figure, Changes);
    if (Changes.Contains(fctXY)) SpatialIndex()->FigureGeometryChanged(Figure);
  }
  SetChanged(Changes);
}

void TEditableFigureSet::SetChanged(TFiguresChanges Changes) {
  // Flags accumulate while an update is open, so adding a figure and moving it inside one bracket
  // yields one notification carrying both fctAdd and fctMove.
  FChanges |= Changes;
  if (!IsUpdating()) NotifyChanged();
}

void TEditableFigureSet::DoNotifyChanged() {
  if (FChanges.Empty()) return;
  try {
    ContentChanged(FChanges);
    // ContentChanged receives FChanges by reference and an override may remove flags, hence the
    // second test for emptiness. The flags are reset on the failure path as well, so a failed
    // notification is not repeated with the next change.
    if (!FChanges.Empty() && FigureBase()) FigureBase()->FigureSetChanged(this, FChanges);
  } catch (...) {
    ResetChanges();
    throw;
  }
  ResetChanges();
}

void TEditableFigureSet::ContentChanged(TFiguresChanges& Changes) {
  (void)Changes;
  SetModified(true);
  // The base is marked directly because SetModified returns early when this set is already
  // modified, and would then not reach a base whose own flag had been cleared in the meantime.
  if (FigureBase()) FigureBase()->SetModified(true);
}

void TEditableFigureSet::SetModified(bool Value) {
  if (FModified == Value) return;
  FModified = Value;
  // Outside fssNormal the flag still changes, but ModifiedChanged is not called and the base is
  // not told.
  if (FState == fssNormal) ModifiedChanged();
}

void TEditableFigureSet::ModifiedChanged() {
  if (FModified && FigureBase()) FigureBase()->SetModified(true);
}

// The new figure reports to this set but is not part of it yet; the caller owns it until it is
// added. A class without a Create function counts as abstract.
TFigure* TEditableFigureSet::CreateFigure() {
  if (!FFigureClass) throw Exception(QStringLiteral("FigureClass не задан"));
  if (!FFigureClass->Create)
    throw Exception(QStringLiteral("Нельзя создать фигуру абстрактного класса %1").arg(FFigureClass->Name));
  return FFigureClass->Create(this);
}

TFigure* TEditableFigureSet::Add() {
  // The smart pointer frees the new figure if Add refuses it, for instance because the set is
  // read-only; after release it belongs to the set.
  std::unique_ptr<TFigure> figure(CreateFigure());
  Add(figure.get());
  return figure.release();
}

void TEditableFigureSet::Add(TFigure* Figure) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление новой фигуры"));
  SetFigureEvents(Figure, this);
  // The figure may be coming back from the journal through an undo, so the mark that Remove set is
  // taken off.
  SetFigureHeldByJournal(Figure, false);
  // The index is assigned before DoAdd, while GetCount() is still the slot the figure will take.
  // In a set of three it gets 3; after DoAdd the count is 4, and the undo step remembers 4 - 1 = 3
  // for Delete.
  SetFigureIndex(Figure, GetCount());
  DoAdd(Figure);
  SelectionFigureEntered(Figure);
  ForEachView([&](TFigureView* v) { v->FigureAdded(Figure); });
  TUndoManager::RememberInteger(
      GetUndoManager(), GetCount() - 1, [this](int32_t Index) { Delete(Index); }, "Добавление новой фигуры");
  SetModified(true);
  SetChanged({fctAdd});
}

// Takes the figure out of selection, storage and views without freeing it; the caller decides what
// becomes of it. The index is read first because the later figures are renumbered from that slot:
// detaching index 1 of four turns indexes 2 and 3 into 1 and 2.
void TEditableFigureSet::DetachFigure(TFigure* Figure) {
  const int32_t index = Figure->Index();
  SelectionFigureLeft(Figure);
  DoDelete(index);
  ForEachView([&](TFigureView* v) { v->FigureRemoved(Figure); });
  for (int32_t i = index; i < GetCount(); ++i) SetFigureIndex(GetFigure(i), i);
  // The figure keeps its index (where an undo puts it back) but no longer
  // reports to the set, which may be gone before the journal frees it.
  SetFigureEvents(Figure, nullptr);
  if (FigureBase()) FigureBase()->FigureDeleted(Figure);
  SetChanged({fctDelete});
}

void TEditableFigureSet::Remove(TFigure* Figure) {
  if (!Figure) return;
  CheckNotReadOnly();
  const int32_t index = Figure->Index();
  if (Figure->FigureSet() != this || index < 0 || index >= GetCount() || GetFigure(index) != Figure)
    throw Exception(QStringLiteral("Удаляемая фигура не входит в данный набор фигур"));
  TUpdateBracket bracket(this, QStringLiteral("Удаление фигуры"));
  // In any state but fssNormal there is no manager, so the figure is freed at once instead of
  // being kept for undo.
  TUndoManager* manager = FState == fssNormal ? GetUndoManager() : nullptr;
  const bool journalled = manager && TUndoManager::Enabled(manager);
  // The attribute values are taken before the storage drops them.
  std::unique_ptr<TFigureUndoData> data = journalled ? CreateUndoData(Figure) : nullptr;
  // The figure leaves storage and views before the journal takes it, so
  // nothing in the set refers to it whatever the journal does with it.
  DetachFigure(Figure);
  if (journalled) {
    // From here the undo record keeps the figure alive: release() gives the record to the journal,
    // and an undo hands it to RestoreFigure.
    SetFigureHeldByJournal(Figure, true);
    TUndoManager::RememberObject(
        manager, data.release(), [this](TObject* Value) { RestoreFigure(Value); }, true, "Удаление фигуры");
  } else {
    TSetStateScope scope(FState, fssDestroying);
    delete Figure;
  }
}

void TEditableFigureSet::FigureDestroying(TFigure* Figure) {
  // No journal step: the journal must never hold a figure being freed.
  DetachFigure(Figure);
}

std::unique_ptr<TEditableFigureSet::TFigureUndoData> TEditableFigureSet::CreateUndoData(TFigure* Figure) {
  QString attrs;
  if (FSupportAttrs) GetFigureAttrValues(Figure, attrs);
  return std::make_unique<TFigureUndoData>(Figure, attrs);
}

void TEditableFigureSet::RestoreUndoData(TFigureUndoData* UndoData) {
  TFigure* figure = UndoData->Figure;
  // The figure still carries the index it had when detached, which is where it goes back. The
  // record lets go of it only after Insert succeeds, so a throw leaves it holding the figure.
  // Attributes come last because they are stored by index and need the final position.
  Insert(figure->Index(), figure);
  UndoData->Figure = nullptr;  // the set holds it again
  if (FSupportAttrs) SetFigureAttrValues(figure, UndoData->Attrs);
}

void TEditableFigureSet::RestoreFigure(TObject* Value) {
  // Takes ownership of the record and frees it on leaving, whether or not the restore succeeds.
  std::unique_ptr<TFigureUndoData> data(static_cast<TFigureUndoData*>(Value));
  RestoreUndoData(data.get());
}

void TEditableFigureSet::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckNotReadOnly();
  // The message names the first bad index: Move(7, 9) in a set of five reports 7, while Move(2, 9)
  // reports 9.
  if (CurIndex < 0 || CurIndex >= GetCount() || NewIndex < 0 || NewIndex >= GetCount())
    throw Exception(QStringLiteral("Индекс списка вне границ (%1)").arg(CurIndex < 0 || CurIndex >= GetCount()
                                                                             ? CurIndex
                                                                             : NewIndex));
  TUpdateBracket bracket(this, QStringLiteral("Изменение порядка фигур"));
  // The inverse is stored with the indexes swapped, so Move(1, 3) is undone by Move(3, 1). That
  // call records its own inverse in turn.
  TUndoManager::RememberIntegerIndexed(
      GetUndoManager(), NewIndex, CurIndex, [this](int32_t From, int32_t To) { Move(From, To); },
      "Изменение порядка фигур");
  // Views hear of the move while storage still has the old order, so both indexes refer to the
  // arrangement before the move.
  ForEachView([&](TFigureView* v) { v->FigureMoved(CurIndex, NewIndex); });
  DoMove(CurIndex, NewIndex);
  // Only the slots between the two positions shift, so Move(1, 3) renumbers 1, 2 and 3 and leaves
  // the rest alone.
  for (int32_t i = std::min(CurIndex, NewIndex); i <= std::max(CurIndex, NewIndex); ++i)
    SetFigureIndex(GetFigure(i), i);
  SetChanged({fctMove});
}

void TEditableFigureSet::Exchange(int32_t Index1, int32_t Index2) {
  if (Index1 == Index2) return;
  CheckNotReadOnly();
  if (Index1 < 0 || Index1 >= GetCount() || Index2 < 0 || Index2 >= GetCount())
    throw Exception(QStringLiteral("Индекс списка вне границ (%1)").arg(Index1 < 0 || Index1 >= GetCount()
                                                                             ? Index1
                                                                             : Index2));
  TUpdateBracket bracket(this, QStringLiteral("Обмен фигур местами"));
  // An exchange is its own inverse, so the same pair is remembered unswapped.
  TUndoManager::RememberIntegerIndexed(
      GetUndoManager(), Index1, Index2, [this](int32_t A, int32_t B) { Exchange(A, B); }, "Обмен фигур местами");
  ForEachView([&](TFigureView* v) { v->FiguresExchanged(Index1, Index2); });
  DoExchange(Index1, Index2);
  SetFigureIndex(GetFigure(Index1), Index1);
  SetFigureIndex(GetFigure(Index2), Index2);
  SetChanged({fctExchange});
}

void TEditableFigureSet::Clear() {
  if (GetCount() == 0) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление всех фигур"));
  {
    // The inner block ends before SetChanged and before the bracket closes, so a notification sent
    // then sees the earlier state again and SetModified can reach the base.
    TSetStateScope scope(FState, fssDestroying);
    // The selection goes first because its pack holds plain pointers to figures that DoClear may
    // free. Views are told afterwards and must drop their figure pointers without reading through
    // them.
    SelectionCleared();
    DoClear();
    ForEachView([&](TFigureView* v) { v->FiguresCleared(); });
  }
  SetChanged({fctDelete});
}

void TEditableFigureSet::TransformCoordinates(TFigure* Figure, ICoordinateConvertor* Convertor) {
  CheckNotReadOnly();
  if (!Figure) return;
  Figure->CheckNotReadOnly();
  Figure->TransformCoordinates(Convertor);
}

// A negative value counts as zero. Shrinking removes from the end, so no remaining figure changes
// its index; growing goes through Add() and therefore throws when no figure class is set. Each
// step is an ordinary Remove or Add with its own undo handling.
void TEditableFigureSet::SetCount(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value == GetCount()) return;
  CheckNotReadOnly();
  while (GetCount() > Value) Remove(GetFigure(GetCount() - 1));
  while (GetCount() < Value) Add();
}

// Compacts storage in one pass instead of erasing figures one by one. j is the next slot to fill
// and i the slot being read. With B and D marked in [A, B, C, D, E], j starts at 1, C goes to slot
// 1, E to slot 2, and storage is cut to 3. No undo step is recorded, so the freed figures cannot
// be brought back.
void TEditableFigureSet::DeleteMarkedFigures() {
  TSetStateScope scope(FState, fssDestroying);
  int32_t j = 0;
  const int32_t count = GetCount();
  while (j < count && !GetFigure(j)->MarkedForDeletion()) ++j;
  if (j == count) return;
  auto freeFigure = [this](TFigure* Figure) {
    // Must precede the delete, since it reads the figure's flags and removes its pointer from the
    // selection pack.
    SelectionFigureLeft(Figure);
    try {
      delete Figure;
    } catch (...) {
    }
  };
  try {
    freeFigure(GetFigure(j));
    for (int32_t i = j + 1; i < count; ++i) {
      TFigure* f = GetFigure(i);
      if (f->MarkedForDeletion()) {
        freeFigure(f);
        continue;
      }
      // The arguments are destination, then source, as in DoCopy; views are told before the slot
      // is overwritten.
      ForEachView([&](TFigureView* v) { v->FigureIndexChanged(j, i); });
      DoCopy(j, i);
      SetFigureIndex(f, j);
      ++j;
    }
  } catch (...) {
    ForEachView([&](TFigureView* v) { v->FiguresTruncated(j); });
    SetStorageCount(j);
    throw;
  }
  ForEachView([&](TFigureView* v) { v->FiguresTruncated(j); });
  SetStorageCount(j);
}

// Order[i] is the old index of the figure now at i. Storage must already be in the new order,
// because the indexes are assigned from what GetFigure returns.
void TEditableFigureSet::FiguresReordered(const std::vector<int32_t>& Order) {
  ForEachView([&](TFigureView* v) { v->FiguresReordered(Order); });
  for (int32_t i = 0; i < GetCount(); ++i) SetFigureIndex(GetFigure(i), i);
}

void TEditableFigureSet::NeedAttrStorages() {
  if (!FSupportAttrs) RaiseNoAttrs();
  if (!FAttrStorages) FAttrStorages = std::make_unique<TFiguresAttrStorages>(this);
  FAttrStorages->NeedStorages(GetCount());
}

bool TEditableFigureSet::GetFigureAttrValues(TFigure* Figure, QString& Value) {
  if (!FSupportAttrs || Figure->Index() < 0) return false;
  QStringList* storages = FAttrStorages ? FAttrStorages->Storages() : nullptr;
  // A missing row reads as an empty string and still returns true. False means attributes are
  // unsupported or the figure has no index, and Value is then left untouched.
  Value = storages && Figure->Index() < storages->size() ? storages->at(Figure->Index()) : QString();
  return true;
}

void TEditableFigureSet::SetFigureAttrValues(TFigure* Figure, const QString& Value) {
  if (!FSupportAttrs || Figure->Index() < 0) return;
  // An empty value equals a missing row, so storage is not created just to hold it.
  if (Value.isEmpty() && (!FAttrStorages || !FAttrStorages->Storages())) return;
  NeedAttrStorages();
  QStringList& storages = *FAttrStorages->Storages();
  if (Figure->Index() < storages.size()) storages[Figure->Index()] = Value;
}

// The editing methods above call these hooks after their checks, so a storage class must override
// the ones its operations reach. A hook deals with storage; indexes, views and undo steps stay
// with the caller.
void TEditableFigureSet::DoClear() { RaiseNotImplemented("DoClear"); }
void TEditableFigureSet::DoAdd(TFigure* Figure) {
  (void)Figure;
  RaiseNotImplemented("DoAdd");
}
void TEditableFigureSet::DoMove(int32_t CurIndex, int32_t NewIndex) {
  (void)CurIndex;
  (void)NewIndex;
  RaiseNotImplemented("DoMove");
}
void TEditableFigureSet::DoExchange(int32_t Index1, int32_t Index2) {
  (void)Index1;
  (void)Index2;
  RaiseNotImplemented("DoExchange");
}
void TEditableFigureSet::DoDelete(int32_t Index) {
  (void)Index;
  RaiseNotImplemented("DoDelete");
}

// ---------------------------------------------------------------------------
// TFigureList

TFigureList::TFigureList(TFigureBase* AFigureBase) : TEditableFigureSet(AFigureBase) {}

TFigureList::~TFigureList() {
  // The figures go before the views, without journal or notification, also
  // when the list is read-only.
  BeforeDestruction();
  FState = fssDestroying;
  SelectionCleared();
  // The list has to free its figures here: once the base destructor runs, a virtual call no longer
  // reaches this class's DoClear.
  DoClear();
  ForEachView([&](TFigureView* v) { v->FiguresCleared(); });
}

TFigure* TFigureList::GetFigure(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw Exception(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  return FFigures[size_t(Index)];
}

void TFigureList::DoClear() {
  std::vector<TFigure*> figures;
  // The member is emptied before the first delete, so code that looks at the list while a figure
  // is being destroyed finds no half-freed contents.
  figures.swap(FFigures);
  for (TFigure* f : figures) delete f;
}

void TFigureList::DoMove(int32_t CurIndex, int32_t NewIndex) {
  TFigure* f = FFigures[size_t(CurIndex)];
  FFigures.erase(FFigures.begin() + CurIndex);
  // NewIndex applies to the list after the erase, so the figure lands exactly there in both
  // directions. Moving 1 to 3 in [A, B, C, D] gives [A, C, D], then [A, C, D, B].
  FFigures.insert(FFigures.begin() + NewIndex, f);
}

void TFigureList::DoExchange(int32_t Index1, int32_t Index2) {
  std::swap(FFigures[size_t(Index1)], FFigures[size_t(Index2)]);
}

// Drops the pointer without freeing the figure, which Remove either hands to the journal or
// deletes.
void TFigureList::DoDelete(int32_t Index) { FFigures.erase(FFigures.begin() + Index); }

// The source slot keeps its pointer, so a figure is listed twice until DeleteMarkedFigures
// overwrites that slot or cuts it off.
void TFigureList::DoCopy(int32_t DestIndex, int32_t SrcIndex) { FFigures[size_t(DestIndex)] = FFigures[size_t(SrcIndex)]; }

void TFigureList::SetStorageCount(int32_t Count) { FFigures.resize(size_t(std::max(Count, 0))); }

void TFigureList::Sort(const TFigureSortCompare& Compare) {
  CheckNotReadOnly();
  if (!Compare || GetCount() < 2) return;
  // Indexes are sorted rather than pointers because the views need the permutation: keys 30, 10,
  // 20 give the order 1, 2, 0. FFigures stays intact until the swap, so a throwing Compare leaves
  // the list as it was. Compare returns a negative number when its first figure goes first, and
  // equal figures keep their relative order.
  std::vector<int32_t> order(FFigures.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t A, int32_t B) {
    return Compare(FFigures[size_t(A)], FFigures[size_t(B)]) < 0;
  });
  std::vector<TFigure*> sorted(FFigures.size());
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = FFigures[size_t(order[i])];
  FFigures.swap(sorted);
  FiguresReordered(order);
  SetChanged({fctMove});
}

}  // namespace tavex
