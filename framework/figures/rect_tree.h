#pragma once
// The rectangle index of the framework: an R-tree over opaque shape
// references. The tree never looks into a shape; a descendant tells it the
// shape's current rectangle. Insertion is lazy: shapes wait in a pending set
// and are placed by one flush before the next search. A placed shape is
// judged by the rectangle it had when placed: a shape that changes its
// rectangle is reinserted (Reinsert, or Delete before the change and Insert
// after it), as the figure sets and the geometric net do on every change.

#include <QList>
#include <cstdint>
#include <random>
#include <vector>

#include "core/containers/local_heap.h"
#include "core/containers/packs.h"
#include "core/containers/pointer_set.h"
#include "core/geometry/records.h"

namespace tavex {

enum TTreeOverlayMode : uint8_t { tomAllowOverlay, tomDisableOverlay, tomDisableAny };

class TRectTree {
 public:
  // A node holds at most 15 entries at rest; the 16th triggers a split at once.
  static constexpr int32_t MaxEntries = 16;
  static constexpr int32_t MinEntries = 7;

  struct TRectNode {
    TRectNode* Parent;
    int32_t ItemCount;
    TModelRect BoundsRect;
    // Above level 1 Boxes[i] is always equal to the BoundsRect of child i; at
    // level 1 it is shape i's rectangle as placed. A search or an insertion
    // tests the entries without touching a child or asking a shape.
    TModelRect Boxes[MaxEntries + 1];
    void* Items[MaxEntries + 1];  // shapes at level 1, child nodes above
  };
  using PRectNode = TRectNode*;

  using TFoundProc = void (*)(void* Shape, void* Data);
  using TConditionFunc = bool (*)(void* Shape, void* Data);

  explicit TRectTree(bool AOwnsShapes = false);
  TRectTree(const TRectTree&) = delete;
  TRectTree& operator=(const TRectTree&) = delete;
  // Shapes are never freed here, whatever OwnsShapes says.
  virtual ~TRectTree();

  virtual void GetShapeRect(void* Shape, TModelRect& Rect) = 0;
  virtual void RegionSearchCustom(const TModelRect& Region, TFoundProc FoundProc, void* FoundData,
                                  TRectInRectMode RectInRectMode,
                                  TConditionFunc ConditionFunc = nullptr,
                                  void* ConditionData = nullptr);
  virtual bool ExistsInRegion(const TModelRect& Region, TRectInRectMode RectInRectMode,
                              TConditionFunc ConditionFunc = nullptr, void* ConditionData = nullptr);

  // Empties the tree; owned shapes (OwnsShapes) are freed, pending ones first.
  void Clear();
  // True when the shape was accepted; it is then pending until the next search.
  bool Insert(void* Shape, TTreeOverlayMode OverlayMode = tomAllowOverlay);
  // Inserts distinct shapes the tree does not hold; into an empty tree many
  // are packed at once, with no pending set in between.
  void InsertMany(const std::vector<void*>& Shapes);
  // Removes the shape (not freeing it); false when the tree did not hold it.
  bool Delete(void* Shape);
  // For a shape whose rectangle changed: deleted and, when found, inserted again.
  void Reinsert(void* Shape);

  // Hits are appended; Result is not cleared first.
  void RegionSearch(const TModelRect& Region, QList<void*>& Result, TRectInRectMode RectInRectMode,
                    TConditionFunc ConditionFunc = nullptr, void* ConditionData = nullptr);
  void RegionSearch(const TModelRect& Region, std::vector<void*>& Result,
                    TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc = nullptr,
                    void* ConditionData = nullptr);
  void RegionSearch(const TModelRect& Region, TPointerPack& Result, TRectInRectMode RectInRectMode,
                    TConditionFunc ConditionFunc = nullptr, void* ConditionData = nullptr);

  TModelRect BoundsRect();
  int32_t Count() const { return FPlacedCount + FPending.Count(); }
  bool OwnsShapes() const { return FOwnsShapes; }
  void SetOwnsShapes(bool Value) { FOwnsShapes = Value; }
  bool FullDelete() const { return FFullDelete; }
  void SetFullDelete(bool Value) { FFullDelete = Value; }

  // The tree's own generator draws the split seeds of identical rectangles,
  // so trees never disturb each other and a test can replay a split.
  std::minstd_rand& Random() { return FRandom; }
  void SetRandomSeed(uint32_t Seed) { FRandom.seed(Seed); }

  // Inspection for tests and diagnostics.
  int32_t LevelNumber() const { return FLevelNumber; }
  const TRectNode* Root() const { return FRoot; }
  int32_t PendingCount() const { return FPending.Count(); }

 protected:
  // Frees an owned shape on Clear; the default deletes it as a TObject.
  virtual void FreeShape(void* Shape);

 private:
  // The shapes waiting for the next flush, in the order they came, put in
  // address order (and rid of repeats) when they are taken. Their set is
  // made only when a question needs it (a count, a delete): a tree filled
  // and then searched never hashes them. A shape deleted while waiting stays
  // in the order until then (or until such leftovers outnumber the shapes),
  // and is passed over.
  class TPendingShapes {
   public:
    bool Empty() const { return FOrder.empty(); }
    int32_t Count() const {
      MakeSet();
      return FMembers.Count();
    }
    void Add(void* Shape) {
      if (!FSetMade || FMembers.Add(Shape)) FOrder.push_back(Shape);
    }
    bool Remove(const void* Shape);
    void Clear();
    // The shapes in address order; nothing is left waiting.
    std::vector<void*> Take();

   private:
    void MakeSet() const;
    mutable TPointerSet FMembers;
    mutable std::vector<void*> FOrder;
    mutable bool FSetMade = false;
  };

  struct TOrphan {
    void* Entry;
    int32_t Level;
  };

  TRectNode* AllocNode();
  void ReleaseNode(TRectNode* Node);
  void AddEntry(TRectNode* Node, void* Entry, const TModelRect& Box);
  struct TPackEntry {
    TModelRect Rect;
    void* Item;
  };
  void FlushPending();
  void InsertPending(void* Shape);
  // Places many shapes at once into a tree that holds none: sorted into
  // tiles by their centres, full nodes built bottom-up.
  void BulkLoad(const std::vector<void*>& Shapes);
  void Pack(std::vector<TPackEntry>& Entries);
  void RecalcBounds(TRectNode* Node);
  TRectNode* ChooseNode(const TModelRect& Rect, int32_t Level);
  // Node is the level-Level node the last ChooseNode returned; Index its new
  // entry, or -1 to recompute its bounds.
  void AdjustTree(TRectNode* Node, int32_t Level, int32_t Index);
  // True when the split node was the root (the adjustment then ends).
  bool Split(TRectNode* Node, int32_t Level);
  TRectNode* FindLeaf(TRectNode* Node, int32_t Level, void* Shape, const TModelRect& Rect,
                      bool Prune);
  void CondenseTree(TRectNode* Leaf);
  void PlaceOrphan(void* Entry, int32_t Level);

  TLocalHeap FHeap;
  std::vector<TRectNode*> FFreeNodes;
  // FChosen[L]: the entry of the level-L node that the last ChooseNode went
  // down through, so that the adjustment after it climbs without searching.
  int32_t FChosen[64] = {};
  TRectNode* FRoot = nullptr;
  bool FOwnsShapes = false;
  int32_t FLevelNumber = 1;
  bool FFullDelete = false;
  // The placed shapes: their count, and their set, made from the leaves
  // when a question first needs it after a packing (which does not make it).
  TPointerSet FInsertedShapes;
  int32_t FPlacedCount = 0;
  bool FPlacedSetMade = true;
  void MakePlacedSet();
  TPendingShapes FPending;
  std::minstd_rand FRandom;
};

// The index of point shapes: a shape's rectangle is the degenerate one of its point.
class TPointTree : public TRectTree {
 public:
  using TRectTree::TRectTree;
  void GetShapeRect(void* Shape, TModelRect& Rect) final;
  virtual TModelPoint GetShapePoint(void* Shape) = 0;
};

}  // namespace tavex
