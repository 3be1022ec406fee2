#pragma once
// Figure sets: ordered collections of figures that keep every figure's Index
// equal to its position, act as the figures' events sink, keep the count,
// pack and bounds of the selected figures, and tell their attached views of
// every structural change so that per-figure data follows the positions.
//
// TFigureSet is read-only over abstract storage; TEditableFigureSet builds
// the journalled edits on five storage operations; TFigureList keeps the
// figures in a list. TFigurePack passes groups of figures around.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/containers/object_pack.h"
#include "core/containers/packs.h"
#include "framework/figures/figure.h"

namespace tavex {

class TFigureView;
class TFiguresSpatialIndex;
class TFiguresUserDatas;
class TFiguresAttrStorages;

// Figures ordered by reference, not owned, no duplicates.
class TCFigureSet;
class IFigureSet;

class TFigurePack : public TObjectPackOf<TFigure, TObject> {
 public:
  TFigurePack() : TObjectPackOf(false, false, false) {}
  TFigure* GetFigure(int32_t Index) const { return Objects(Index); }
  void Add(TFigure* Figure) { TObjectPackOf::Add(Figure, false); }
};

using TFigureFilterProc = bool (*)(TFigure* Figure, void* Data);
using TFigureFilterMethod = std::function<bool(TFigure* Figure)>;
// Below zero when A comes first.
using TFigureSortCompare = std::function<int(TFigure* A, TFigure* B)>;

enum TFigureSetState : uint8_t { fssNormal, fssCreating, fssDestroying, fssLoading };

class TFigureSet : public TCustomUpdatableObject,
                   public virtual IFigureSetProvider,
                   public virtual IFigureEvents {
 public:
  explicit TFigureSet(TFigureBase* AFigureBase);
  // Clears the set, frees its own views and detaches the others.
  ~TFigureSet() override;
  TFigureSet(const TFigureSet&) = delete;
  TFigureSet& operator=(const TFigureSet&) = delete;

  bool CanModify() override { return false; }
  TUndoManager* GetUndoManager() override;
  void ResetChanges() override {}
  TFigureSet* GetFigureSet() override { return this; }
  // Passed on to the base at once.
  void FigureChanged(TFigure* Figure, TFigureChanges Changes) override;

  virtual int32_t GetCount() const = 0;
  // Raises for an index out of range.
  virtual TFigure* GetFigure(int32_t Index) const = 0;
  virtual QString GetCaption();
  virtual QString GetFigureName();
  virtual void Clear();
  virtual TFigure* Add();
  virtual void Add(TFigure* Figure);
  virtual void Remove(TFigure* Figure);
  virtual void Move(int32_t CurIndex, int32_t NewIndex);
  virtual void Exchange(int32_t Index1, int32_t Index2);
  virtual void TransformCoordinates(TFigure* Figure, ICoordinateConvertor* Convertor);
  // A figure of this set is being freed by someone else: it must leave the
  // set without a journal step. A plain set cannot let it go.
  virtual void FigureDestroying(TFigure* Figure) { (void)Figure; }

  int32_t Count() const { return GetCount(); }
  TFigure* operator[](int32_t Index) const { return GetFigure(Index); }
  TFigure* First() const { return GetFigure(0); }
  TFigure* Last() const { return GetFigure(GetCount() - 1); }
  TFigureSetState State() const { return FState; }
  TFigureBase* FigureBase() const { return FFigureBase; }
  QString Caption() { return GetCaption(); }
  QString FigureName() { return GetFigureName(); }

  // Add under "Добавление новой фигуры", then moved to Position when that
  // is a valid other index.
  void Insert(int32_t Position, TFigure* Figure);
  void Delete(int32_t Index) { Remove(GetFigure(Index)); }
  // Under one update and a progress, in pack order.
  void TransformCoordinates(TFigurePack* Figures, ICoordinateConvertor* Convertor);

  // Tags are set directly: no change kind, no journal step.
  void SetAllTags(int32_t ATag);
  void SetAllTags(int32_t ATag, bool VisibleOnly);
  void SetAllTags(int32_t ATag, TFigureFilterProc Filter, void* FilterData);
  void SetAllTags(int32_t ATag, const TFigureFilterMethod& Filter);
  QList<TFigure*> CreateFigureList() const;
  void ExtractFigureList(QList<TFigure*>* L) const;
  std::unique_ptr<TFigurePack> CreateFigurePack() const;
  void ExtractFigurePack(TFigurePack* L) const;
  void SelectAll();
  void UnselectAll();

  int32_t SelectedCount() const { return FSelectedCount; }
  // Built on first request while something is selected; nil when nothing ever was.
  TPointerPack* Selected();
  TModelRect SelectedBounds();

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  int32_t ViewCount() const { return int32_t(FViews.size()); }
  TFigureView* View(int32_t Index) const { return FViews.at(size_t(Index)); }
  void AddView(TFigureView* View);
  void RemoveView(TFigureView* View);
  TFiguresSpatialIndex* SpatialIndex() const { return FSpatialIndex.get(); }
  TFiguresUserDatas* UserDatas() const { return FUserDatas.get(); }
  // The automation twin (figure_automation.h), made on first request and
  // kept while it lives.
  ComPtr<IFigureSet> Com();

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void SetFigureIndex(TFigure* Figure, int32_t Index) { Figure->FIndex = Index; }
  void SetFigureEvents(TFigure* Figure, IFigureEvents* Events) { Figure->FEvents = Events; }
  void SetFigureHeldByJournal(TFigure* Figure, bool Value) { Figure->FHeldByJournal = Value; }
  // The selection follows a figure that enters or leaves the set.
  void SelectionFigureEntered(TFigure* Figure);
  void SelectionFigureLeft(TFigure* Figure);
  void SelectionCleared();
  void SelectionChanged(TFigure* Figure, TFigureChanges Changes);
  // Runs F on every view in attachment order.
  template <class F>
  void ForEachView(F&& Fn) {
    for (size_t i = 0; i < FViews.size(); ++i) Fn(FViews[i]);
  }
  // Signals construction finished (the descendant's constructor may call it
  // earlier; the first call counts).
  void SetState(TFigureSetState Value) { FState = Value; }

  TFigureSetState FState = fssCreating;

 private:
  TFigureBase* FFigureBase;
  std::vector<TFigureView*> FViews;
  bool FVisible = true;
  std::unique_ptr<TFiguresSpatialIndex> FSpatialIndex;
  std::unique_ptr<TFiguresUserDatas> FUserDatas;
  std::unique_ptr<TPointerPack> FSelected;
  int32_t FSelectedCount = 0;
  TModelRect FSelectedBounds = EmptyModelRect;
  bool FSelectedBoundsValid = false;
  friend class TCFigureSet;
  TCFigureSet* FCom = nullptr;
};

class TEditableFigureSet : public TFigureSet {
 public:
  // A removed figure kept by the journal; owns it until it is put back.
  class TFigureUndoData : public TObject {
   public:
    TFigureUndoData(TFigure* AFigure, const QString& AAttrs) : Figure(AFigure), Attrs(AAttrs) {}
    ~TFigureUndoData() override { delete Figure; }
    TFigureUndoData* it() { return this; }
    TFigure* Figure;
    QString Attrs;
  };

  explicit TEditableFigureSet(TFigureBase* AFigureBase);
  ~TEditableFigureSet() override;

  bool CanModify() override { return !FReadOnly; }
  void DoNotifyChanged() override;
  TUndoManager* GetUndoManager() override;
  void ResetChanges() override { FChanges = {}; }
  // Marks the set modified, keeps the selection, moves the figure in the
  // spatial index on fctXY, and gathers the kinds.
  void FigureChanged(TFigure* Figure, TFigureChanges Changes) override;

  void Clear() override;
  TFigure* Add() override;
  void Add(TFigure* Figure) override;
  void Remove(TFigure* Figure) override;
  void Move(int32_t CurIndex, int32_t NewIndex) override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  void TransformCoordinates(TFigure* Figure, ICoordinateConvertor* Convertor) override;
  using TFigureSet::TransformCoordinates;
  void FigureDestroying(TFigure* Figure) override;

  virtual std::unique_ptr<TFigureUndoData> CreateUndoData(TFigure* Figure);
  virtual void RestoreUndoData(TFigureUndoData* UndoData);
  virtual void DoClear();
  virtual void DoAdd(TFigure* Figure);
  virtual void DoMove(int32_t CurIndex, int32_t NewIndex);
  virtual void DoExchange(int32_t Index1, int32_t Index2);
  virtual void DoDelete(int32_t Index);
  virtual void MarkModified(TObject* Sender) {
    (void)Sender;
    SetModified(true);
  }
  virtual void ModifiedChanged();
  virtual void DoCopy(int32_t DestIndex, int32_t SrcIndex) {
    (void)DestIndex;
    (void)SrcIndex;
  }
  // Cuts the storage to Count entries (used when purging marked figures).
  virtual void SetStorageCount(int32_t Count) { (void)Count; }
  virtual void ContentChanged(TFiguresChanges& Changes);
  virtual void NeedAttrStorages();
  virtual bool GetFigureAttrValues(TFigure* Figure, QString& Value);
  virtual void SetFigureAttrValues(TFigure* Figure, const QString& Value);
  // A new figure of FigureClass with the set as sink, not added.
  virtual TFigure* CreateFigure();

  // Negative counts as 0; shrinking removes from the end (journalled),
  // growing adds new figures.
  void SetCount(int32_t Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TFigureClass FigureClass() const { return FFigureClass; }
  void SetFigureClass(TFigureClass Value) { FFigureClass = Value; }
  bool SupportAttrs() const { return FSupportAttrs; }
  TFiguresAttrStorages* AttrStorages() const { return FAttrStorages.get(); }
  TUndoManager* UndoManager() { return GetUndoManager(); }
  // Frees every figure marked for deletion in one pass, without a journal
  // step, and closes the gaps.
  void DeleteMarkedFigures();
  void SetChanged(TFiguresChanges Changes);
  TFiguresChanges Changes() const { return FChanges; }

 protected:
  void SetSupportAttrs(bool Value) { FSupportAttrs = Value; }
  void CheckNotReadOnly() const;
  // Undo of a removal: the figure back at its index.
  void RestoreFigure(TObject* Value);
  // Takes the figure out of storage and views, renumbers the rest and keeps
  // the selection; the figure is left detached (no sink).
  void DetachFigure(TFigure* Figure);
  // Tells the views that position NewOrder[i] now holds what was at
  // OldIndex = Order[i], and renumbers the figures (after a sort).
  void FiguresReordered(const std::vector<int32_t>& Order);

 private:
  TFiguresChanges FChanges;
  bool FReadOnly = false;
  bool FModified = false;
  TFigureClass FFigureClass = nullptr;
  bool FSupportAttrs = false;
  std::unique_ptr<TFiguresAttrStorages> FAttrStorages;
};

class TFigureList : public TEditableFigureSet {
 public:
  explicit TFigureList(TFigureBase* AFigureBase);
  // Clears (freeing every figure) before the views go.
  ~TFigureList() override;

  int32_t GetCount() const override { return int32_t(FFigures.size()); }
  TFigure* GetFigure(int32_t Index) const override;
  void DoClear() override;
  void DoAdd(TFigure* Figure) override { FFigures.push_back(Figure); }
  void DoMove(int32_t CurIndex, int32_t NewIndex) override;
  void DoExchange(int32_t Index1, int32_t Index2) override;
  void DoDelete(int32_t Index) override;
  void DoCopy(int32_t DestIndex, int32_t SrcIndex) override;
  void SetStorageCount(int32_t Count) override;

  // Stable; the indexes and the views' per-index data follow the figures.
  void Sort(const TFigureSortCompare& Compare);
  void ReserveCapacity(int32_t Capacity) { FFigures.reserve(size_t(std::max(Capacity, 0))); }
  // The figures in order, unchecked: for loops over sets of millions.
  std::span<TFigure* const> Figures() const { return FFigures; }

 private:
  std::vector<TFigure*> FFigures;
};

}  // namespace tavex
