#pragma once
// The figure base, the document-level owner of figure sets (a shape file, a
// triangulation): it gives its sets and figures the journal, holds the
// document's Modified flag, passes the sets' changes to its own sink and
// searches over its visible sets.
//
// Figure views are companions of one set that keep per-figure data in step
// with the set's positions: the spatial index (an R-tree over the figures'
// bounds, built by the first query), the per-figure user data blocks and the
// per-figure attribute strings.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/local_heap.h"
#include "framework/figures/figure_sets.h"
#include "framework/figures/rect_tree.h"

namespace tavex {

class TCFigureBase;
class IFigureBase;

class TFigureBase : public TCustomUpdatableObject {
 public:
  // AEvents (may be nil) is not kept alive.
  explicit TFigureBase(IFigureBaseEvents* AEvents);
  ~TFigureBase() override;
  TFigureBase(const TFigureBase&) = delete;
  TFigureBase& operator=(const TFigureBase&) = delete;

  // The own journal with OwnUndoManager (made on first request), otherwise
  // the sink's; nil without either.
  TUndoManager* GetUndoManager() override;
  void ResetChanges() override {}

  virtual int32_t GetFigureSetCount() { return 0; }
  virtual TFigureSet* GetFigureSet(int32_t Index) {
    (void)Index;
    return nullptr;
  }
  virtual QString GetCaption();
  // FigureBaseChanged of the sink.
  virtual void FigureSetChanged(TFigureSet* FigureSet, TFiguresChanges Changes);
  // An editable set removed Figure (which may be on its way to being freed).
  virtual void FigureDeleted(TFigure* Figure) { (void)Figure; }
  virtual void ModifiedChanged() {}
  virtual void FigureSetVisibleChanged(TFigureSet* FigureSet) { (void)FigureSet; }

  int32_t FigureSetCount() { return GetFigureSetCount(); }
  QString Caption() { return GetCaption(); }
  IFigureBaseEvents* Events() const { return FEvents; }
  bool OwnUndoManager() const { return FOwnUndoManager; }
  // Switching it off frees the own journal.
  void SetOwnUndoManager(bool Value);
  TUndoManager* UndoManager() { return GetUndoManager(); }
  bool Modified() const { return FModified; }
  // False also clears Modified of every editable set of the base.
  void SetModified(bool Value);

  // Result is cleared first; only visible sets are searched.
  void FindFiguresAt(const TModelRect& Region, TFigurePack* Result, TFigureFilterProc Filter = nullptr,
                     void* FilterData = nullptr);
  void FindFiguresAt(const TModelPoint& Position, TFigurePack* Result, TFigureFilterProc Filter = nullptr,
                     void* FilterData = nullptr);
  void SelectAll();
  void UnselectAll();
  // The union of the index bounds of the visible sets.
  TModelRect Bounds();
  // The automation twin (figure_automation.h), linked and made on first
  // request by CreateCom, kept while it lives.
  ComPtr<IFigureBase> Com();

 protected:
  // A new twin linked to this base; descendants answer their own twin class.
  virtual TCFigureBase* CreateCom();

 private:
  friend class TCFigureBase;
  TCFigureBase* FCom = nullptr;
  IFigureBaseEvents* FEvents;
  bool FOwnUndoManager = false;
  std::unique_ptr<TUndoManager> FUndoManager;
  bool FModified = false;
};

class TFigureView : public TObject {
 public:
  // Raises "TFigureView не может быть создан с пустым аргументом" for nil.
  explicit TFigureView(TFigureSet* AFigureSet);
  ~TFigureView() override;
  TFigureView(const TFigureView&) = delete;
  TFigureView& operator=(const TFigureView&) = delete;

  TFigureSet* FigureSet() const { return FFigureSet; }
  TFigureView* it() { return this; }

  virtual void FiguresCleared() = 0;
  // The figure's Index is the new last position.
  virtual void FigureAdded(TFigure* Figure) = 0;
  // Before the storage moves.
  virtual void FigureMoved(int32_t CurIndex, int32_t NewIndex) {
    (void)CurIndex;
    (void)NewIndex;
  }
  virtual void FiguresExchanged(int32_t Index1, int32_t Index2) {
    (void)Index1;
    (void)Index2;
  }
  // After the storage dropped it; its Index is still the removed position.
  virtual void FigureRemoved(TFigure* Figure) { (void)Figure; }
  virtual void FigureGeometryChanged(TFigure* Figure) { (void)Figure; }
  // The figure at OldIndex moves down to NewIndex (purging marked figures).
  virtual void FigureIndexChanged(int32_t NewIndex, int32_t OldIndex) {
    (void)NewIndex;
    (void)OldIndex;
  }
  virtual void FiguresTruncated(int32_t NewCount) = 0;
  // After a sort: position i now holds what was at Order[i].
  virtual void FiguresReordered(const std::vector<int32_t>& Order) { (void)Order; }

 private:
  friend class TFigureSet;
  TFigureSet* FFigureSet;
};

class TFigureDataView : public TFigureView {
 public:
  using TFigureView::TFigureView;
};

// Size bytes per figure for callers that attach their own data.
class TFiguresUserDatas : public TFigureDataView {
 public:
  explicit TFiguresUserDatas(TFigureSet* AFigureSet);
  ~TFiguresUserDatas() override;

  int32_t Size() const { return FSize; }
  // Growing (or 0) drops every block; shrinking keeps them.
  void SetSize(int32_t Value);
  // Nil while Size is 0; a new block, or one whose figure's geometry changed
  // since, is filled by InitUserData first.
  void* GetUserData(TFigure* Figure);
  virtual void InitUserData(TFigure* Figure) { (void)Figure; }

  void FiguresCleared() override;
  void FigureAdded(TFigure* Figure) override;
  void FigureMoved(int32_t CurIndex, int32_t NewIndex) override;
  void FiguresExchanged(int32_t Index1, int32_t Index2) override;
  void FigureRemoved(TFigure* Figure) override;
  void FigureIndexChanged(int32_t NewIndex, int32_t OldIndex) override;
  void FiguresTruncated(int32_t NewCount) override;
  void FiguresReordered(const std::vector<int32_t>& Order) override;

 private:
  TLocalHeap FHeap;
  int32_t FSize = 0;
  std::unique_ptr<std::vector<void*>> FDatas;
};

// The R-tree of a set: a figure's rectangle is its Bounds.
class TFiguresRectTree : public TRectTree {
 public:
  TFiguresRectTree() : TRectTree(false) {}
  // A figure being freed no longer answers its bounds: the empty rectangle
  // sends the tree's delete to its full search.
  void GetShapeRect(void* Shape, TModelRect& Rect) override;
};

class TFiguresSpatialIndex : public TFigureView {
 public:
  explicit TFiguresSpatialIndex(TFigureSet* AFigureSet);
  ~TFiguresSpatialIndex() override;

  bool Valid() const { return FValidRTree; }
  // Rebuilds the tree from every figure when it is not valid.
  void ValidateIndex();
  // Figures whose bounds touch Region; Result is cleared first.
  void FindFiguresAt(const TModelRect& Region, TFigurePack* Result, TFigureFilterProc Filter = nullptr,
                     void* FilterData = nullptr);
  void FindFiguresAt(const TModelPoint& Position, TFigurePack* Result, TFigureFilterProc Filter = nullptr,
                     void* FilterData = nullptr);
  // The nearest figure within MaxDistance (of equal distances the later in
  // pack order); nil when none.
  TFigure* FindNearestFigureAt(const TModelPoint& Position, double MaxDistance, TFigureFilterProc Filter = nullptr,
                               void* FilterData = nullptr);
  TModelRect Bounds();
  TFiguresRectTree* RectTree() const { return FRectTree.get(); }

  void FiguresCleared() override;
  void FigureAdded(TFigure* Figure) override;
  void FigureRemoved(TFigure* Figure) override;
  void FigureGeometryChanged(TFigure* Figure) override;
  void FiguresTruncated(int32_t NewCount) override;

 private:
  std::unique_ptr<TFiguresRectTree> FRectTree;
  bool FValidRTree = false;
};

// One packed attribute-value string per figure position.
class TFiguresAttrStorages : public TFigureView {
 public:
  explicit TFiguresAttrStorages(TFigureSet* AFigureSet) : TFigureView(AFigureSet) {}
  ~TFiguresAttrStorages() override;

  QStringList* Storages() const { return FStorages.get(); }
  // Creates the list with Count empty strings when it is missing.
  QStringList& NeedStorages(int32_t Count);

  void FiguresCleared() override;
  void FigureAdded(TFigure* Figure) override;
  void FigureMoved(int32_t CurIndex, int32_t NewIndex) override;
  void FiguresExchanged(int32_t Index1, int32_t Index2) override;
  void FigureRemoved(TFigure* Figure) override;
  void FigureIndexChanged(int32_t NewIndex, int32_t OldIndex) override;
  void FiguresTruncated(int32_t NewCount) override;
  void FiguresReordered(const std::vector<int32_t>& Order) override;

 private:
  std::unique_ptr<QStringList> FStorages;
};

// The abstract dataset over figures that other areas derive; its fields
// come from the sets' attribute definitions.
class TCustomFigureDataset : public TObject {
 public:
  virtual TFigure* GetFigure() = 0;
  virtual void SetFigure(TFigure* Value) = 0;
};

}  // namespace tavex
