#include "framework/figures/rect_tree.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>

#include "core/containers/object.h"
#include "core/geometry/rects.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

QString RectTreeInternalError() { return QStringLiteral("Внутренняя ошибка R-дерева"); }

int32_t IndexOfEntry(const TRectTree::TRectNode* Node, const void* Entry) {
  for (int32_t i = 0; i < Node->ItemCount; ++i) {
    if (Node->Items[i] == Entry) return i;
  }
  return -1;
}

// Inline forms of the rectangle algebra of core/geometry (same rules, the
// same results): the tree evaluates them millions of times per build and
// search, where a call into another unit costs more than the test itself.
inline bool TreeRectEmpty(const TModelRect& R) { return R.Xmin > R.Xmax || R.Ymin > R.Ymax; }

inline double TreeRectArea(const TModelRect& R) {
  return TreeRectEmpty(R) ? 0.0 : (R.Xmax - R.Xmin) * (R.Ymax - R.Ymin);
}

inline TModelRect TreeRectUnion(const TModelRect& A, const TModelRect& B) {
  if (TreeRectEmpty(A)) return B;
  if (TreeRectEmpty(B)) return A;
  return ModelRect(std::min(A.Xmin, B.Xmin), std::min(A.Ymin, B.Ymin), std::max(A.Xmax, B.Xmax),
                   std::max(A.Ymax, B.Ymax));
}

// ModelRectEnlargement.
inline double TreeEnlargement(const TModelRect& A, const TModelRect& B) {
  if (TreeRectEmpty(A)) return TreeRectArea(B);
  if (TreeRectEmpty(B)) return 0;
  return TreeRectArea(TreeRectUnion(A, B)) - (A.Xmax - A.Xmin) * (A.Ymax - A.Ymin);
}

// ModelRectsIntersect with touching allowed: a < b or a = b within the
// default tolerance.
inline bool TreeNotAbove(double A, double B) {
  if (A <= B) return true;
  // Far apart beyond any tolerance SameValue could grant: decided without it.
  if (A - B > (std::fabs(A) + std::fabs(B)) * DefaultTolerance + DefaultTolerance) return false;
  return SameValue(A, B);
}
inline bool TreeRectsMeet(const TModelRect& A, const TModelRect& B) {
  return TreeNotAbove(A.Xmin, B.Xmax) && TreeNotAbove(B.Xmin, A.Xmax) &&
         TreeNotAbove(B.Ymin, A.Ymax) && TreeNotAbove(A.Ymin, B.Ymax);
}

// The region widened by more than the tolerance TreeNotAbove grants: a
// rectangle wholly outside it cannot meet the region, so a search rejects
// most nodes with four plain comparisons.
inline TModelRect TreeLooseRegion(const TModelRect& R) {
  const auto slack = [](double V) { return 4 * (std::fabs(V) + 1) * DefaultTolerance; };
  return ModelRect(R.Xmin - slack(R.Xmin), R.Ymin - slack(R.Ymin), R.Xmax + slack(R.Xmax),
                   R.Ymax + slack(R.Ymax));
}

// TreeRectsMeet(A, Region), with Loose = TreeLooseRegion(Region).
inline bool TreeRectMeetsRegion(const TModelRect& A, const TModelRect& Region,
                                const TModelRect& Loose) {
  if (A.Xmin > Loose.Xmax || A.Xmax < Loose.Xmin || A.Ymin > Loose.Ymax || A.Ymax < Loose.Ymin) {
    return false;
  }
  if (A.Xmin <= Region.Xmax && Region.Xmin <= A.Xmax && Region.Ymin <= A.Ymax &&
      A.Ymin <= Region.Ymax) {
    return true;
  }
  return TreeRectsMeet(A, Region);
}

// ModelRectInRect, with the mode fixed at compile time so that a leaf's
// loop holds no switch.
template <TRectInRectMode Mode>
inline bool TreeRectInRect(const TModelRect& A, const TModelRect& B) {
  if constexpr (Mode == rrmInside) {
    return A.Xmin >= B.Xmin && A.Xmax <= B.Xmax && A.Ymin >= B.Ymin && A.Ymax <= B.Ymax;
  } else if constexpr (Mode == rrmInsideStrong) {
    return A.Xmin > B.Xmin && A.Xmax < B.Xmax && A.Ymin > B.Ymin && A.Ymax < B.Ymax;
  } else if constexpr (Mode == rrmIntersect) {
    return A.Xmin < B.Xmax && B.Xmin < A.Xmax && B.Ymin < A.Ymax && A.Ymin < B.Ymax;
  } else {
    return A.Xmin <= B.Xmax && B.Xmin <= A.Xmax && B.Ymin <= A.Ymax && A.Ymin <= B.Ymax;
  }
}

void RemoveEntryAt(TRectTree::TRectNode* Node, int32_t Index) {
  const auto after = static_cast<size_t>(Node->ItemCount - Index - 1);
  std::memmove(&Node->Items[Index], &Node->Items[Index + 1], sizeof(void*) * after);
  std::memmove(&Node->Boxes[Index], &Node->Boxes[Index + 1], sizeof(TModelRect) * after);
  --Node->ItemCount;
  Node->Items[Node->ItemCount] = nullptr;
}

struct TWalkQuery {
  TModelRect Region;
  TModelRect Loose;
  TRectTree::TConditionFunc ConditionFunc;
  void* ConditionData;
};

template <TRectInRectMode Mode, class F>
bool WalkLeaf(const TRectTree::TRectNode* Leaf, const TWalkQuery& Query, F& Hit) {
  for (int32_t i = 0; i < Leaf->ItemCount; ++i) {
    if (!TreeRectInRect<Mode>(Leaf->Boxes[i], Query.Region)) continue;
    void* shape = Leaf->Items[i];
    if (Query.ConditionFunc && !Query.ConditionFunc(shape, Query.ConditionData)) continue;
    if (Hit(shape)) return true;
  }
  return false;
}

// Depth first, children in entry order; the leaves under a level-2 node are
// scanned in its own loop, which saves a call per leaf visited.
// The children to visit are gathered first and their first lines fetched
// together, so that the cache misses of a node's children overlap.
inline void PrefetchNode(const TRectTree::TRectNode* Node) {
  const char* p = reinterpret_cast<const char*>(Node);
  for (size_t offset = 0; offset < offsetof(TRectTree::TRectNode, Items); offset += 64) {
    __builtin_prefetch(p + offset);
  }
}

template <TRectInRectMode Mode, class F>
bool WalkNode(const TRectTree::TRectNode* Node, int32_t Level, const TWalkQuery& Query, F& Hit) {
  if (Level == 1) return WalkLeaf<Mode>(Node, Query, Hit);
  const TRectTree::TRectNode* visit[TRectTree::MaxEntries + 1];
  int32_t count = 0;
  for (int32_t i = 0; i < Node->ItemCount; ++i) {
    if (!TreeRectMeetsRegion(Node->Boxes[i], Query.Region, Query.Loose)) continue;
    visit[count] = static_cast<const TRectTree::TRectNode*>(Node->Items[i]);
    PrefetchNode(visit[count++]);
  }
  for (int32_t i = 0; i < count; ++i) {
    if (Level == 2 ? WalkLeaf<Mode>(visit[i], Query, Hit) : WalkNode<Mode>(visit[i], Level - 1, Query, Hit)) {
      return true;
    }
  }
  return false;
}

template <class F>
bool WalkTree(const TRectTree::TRectNode* Root, int32_t Level, const TWalkQuery& Query, TRectInRectMode Mode,
              F Hit) {
  switch (Mode) {
    case rrmInside:
      return WalkNode<rrmInside>(Root, Level, Query, Hit);
    case rrmInsideStrong:
      return WalkNode<rrmInsideStrong>(Root, Level, Query, Hit);
    case rrmIntersect:
      return WalkNode<rrmIntersect>(Root, Level, Query, Hit);
    default:
      return WalkNode<rrmTouch>(Root, Level, Query, Hit);
  }
}

}  // namespace

TRectTree::TRectTree(bool /*AOwnsShapes*/) {
  // The owner sets OwnsShapes itself when it wants Clear to free the shapes.
  Clear();
}

TRectTree::~TRectTree() = default;

void TRectTree::FreeShape(void* Shape) { delete static_cast<TObject*>(Shape); }

TRectTree::TRectNode* TRectTree::AllocNode() {
  TRectNode* Node;
  if (!FFreeNodes.empty()) {
    Node = FFreeNodes.back();
    FFreeNodes.pop_back();
  } else {
    Node = static_cast<TRectNode*>(FHeap.GetMem(static_cast<int32_t>(sizeof(TRectNode))));
  }
  Node->Parent = nullptr;
  Node->BoundsRect = EmptyModelRect;
  Node->ItemCount = 0;
  std::memset(Node->Items, 0, sizeof(Node->Items));
  return Node;
}

void TRectTree::ReleaseNode(TRectNode* Node) { FFreeNodes.push_back(Node); }

void TRectTree::AddEntry(TRectNode* Node, void* Entry, const TModelRect& Box) {
  Node->Boxes[Node->ItemCount] = Box;
  Node->Items[Node->ItemCount++] = Entry;
}

void TRectTree::TPendingShapes::MakeSet() const {
  if (FSetMade || FOrder.empty()) return;
  FMembers.Reserve(static_cast<int32_t>(FOrder.size()));
  // A shape added twice before the set was made is in the order twice:
  // once is kept.
  size_t kept = 0;
  for (size_t i = 0; i < FOrder.size(); ++i) {
    if (i + 8 < FOrder.size()) FMembers.Prefetch(FOrder[i + 8]);
    if (FMembers.Add(FOrder[i])) FOrder[kept++] = FOrder[i];
  }
  FOrder.resize(kept);
  FSetMade = true;
}

bool TRectTree::TPendingShapes::Remove(const void* Shape) {
  MakeSet();
  if (!FMembers.Remove(Shape)) return false;
  // Leftovers of deleted shapes are dropped before they outgrow the shapes.
  if (FOrder.size() > 2 * static_cast<size_t>(FMembers.Count()) + 64) {
    std::erase_if(FOrder, [this](void* S) { return !FMembers.Exists(S); });
    // A shape deleted and added again is in the order twice.
    std::sort(FOrder.begin(), FOrder.end(), std::less<void*>());
    FOrder.erase(std::unique(FOrder.begin(), FOrder.end()), FOrder.end());
  }
  return true;
}

void TRectTree::TPendingShapes::Clear() {
  FMembers.Clear();
  FOrder.clear();
  FSetMade = false;
}

std::vector<void*> TRectTree::TPendingShapes::Take() {
  std::vector<void*> shapes;
  shapes.swap(FOrder);
  if (!std::is_sorted(shapes.begin(), shapes.end(), std::less<void*>()))
    std::sort(shapes.begin(), shapes.end(), std::less<void*>());
  shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
  // With the set made, every shape waiting is in the order; anything more
  // is a leftover of a deleted one.
  if (FSetMade && shapes.size() != static_cast<size_t>(FMembers.Count()))
    std::erase_if(shapes, [this](void* S) { return !FMembers.Exists(S); });
  Clear();
  return shapes;
}

void TRectTree::MakePlacedSet() {
  if (FPlacedSetMade) return;
  FInsertedShapes.Clear();
  FInsertedShapes.Reserve(FPlacedCount);
  const auto walk = [this](auto&& self, const TRectNode* Node, int32_t Level) -> void {
    for (int32_t i = 0; i < Node->ItemCount; ++i) {
      if (Level > 1)
        self(self, static_cast<const TRectNode*>(Node->Items[i]), Level - 1);
      else
        FInsertedShapes.Add(Node->Items[i]);
    }
  };
  walk(walk, FRoot, FLevelNumber);
  FPlacedSetMade = true;
}

void TRectTree::Clear() {
  std::vector<void*> owned;
  if (FOwnsShapes) {
    MakePlacedSet();
    owned = FPending.Take();
    const auto placed = static_cast<std::ptrdiff_t>(owned.size());
    owned.reserve(static_cast<size_t>(Count()) + owned.size());
    FInsertedShapes.ForEach([&](void* s) { owned.push_back(s); });
    // Placed shapes are freed in address order, as the pending ones are.
    std::sort(owned.begin() + placed, owned.end(), std::less<void*>());
  }
  FPending.Clear();
  FInsertedShapes.Clear();
  FPlacedCount = 0;
  FPlacedSetMade = true;
  FFreeNodes.clear();
  FHeap.Clear();
  FRoot = AllocNode();
  FLevelNumber = 1;
  // The structure is sound before any shape is freed, so a failing
  // destructor leaves an empty, usable tree.
  for (void* s : owned) FreeShape(s);
}

bool TRectTree::Insert(void* Shape, TTreeOverlayMode OverlayMode) {
  if (OverlayMode != tomAllowOverlay) {
    TModelRect r;
    GetShapeRect(Shape, r);
    if (ExistsInRegion(r, OverlayMode == tomDisableOverlay ? rrmIntersect : rrmTouch)) return false;
  }
  if (FPlacedCount > 0) {
    MakePlacedSet();
    if (FInsertedShapes.Exists(Shape)) return false;
  }
  FPending.Add(Shape);
  return true;
}

void TRectTree::InsertMany(const std::vector<void*>& Shapes) {
  if (Count() == 0 && Shapes.size() >= static_cast<size_t>(MaxEntries * MaxEntries)) {
    BulkLoad(Shapes);
    return;
  }
  for (void* shape : Shapes) Insert(shape, tomAllowOverlay);
}

void TRectTree::FlushPending() {
  if (FPending.Empty()) return;
  std::vector<void*> pending = FPending.Take();
  // Many shapes into an empty tree (the first query after filling an index):
  // packed, which builds faster and gives a tree searched faster than one
  // grown an insertion at a time. The answers are the same.
  if (FPlacedCount == 0 && pending.size() >= static_cast<size_t>(MaxEntries * MaxEntries)) {
    BulkLoad(pending);
    return;
  }
  MakePlacedSet();
  FInsertedShapes.Reserve(FPlacedCount + static_cast<int32_t>(pending.size()));
  size_t i = 0;
  try {
    for (; i < pending.size(); ++i) {
      if (i + 8 < pending.size()) FInsertedShapes.Prefetch(pending[i + 8]);
      InsertPending(pending[i]);
    }
  } catch (...) {
    // The shape that failed is dropped; the ones not reached stay pending
    // rather than vanish from the index.
    for (size_t j = i + 1; j < pending.size(); ++j) FPending.Add(pending[j]);
    throw;
  }
}

// Into a tree that holds no shape; the set of the placed ones is left to be
// made when asked for.
void TRectTree::BulkLoad(const std::vector<void*>& Shapes) {
  std::vector<TPackEntry> entries;
  entries.reserve(Shapes.size());
  size_t i = 0;
  try {
    for (; i < Shapes.size(); ++i) {
      TModelRect r;
      GetShapeRect(Shapes[i], r);
      entries.push_back({r, Shapes[i]});
    }
  } catch (...) {
    // As a flush one at a time: the shapes before the failing one are
    // placed, it is dropped, the ones after it stay pending.
    for (size_t j = i + 1; j < Shapes.size(); ++j) FPending.Add(Shapes[j]);
    Pack(entries);
    throw;
  }
  Pack(entries);
}

void TRectTree::Pack(std::vector<TPackEntry>& Entries) {
  if (Entries.empty()) return;
  FInsertedShapes.Clear();
  FPlacedCount = static_cast<int32_t>(Entries.size());
  FPlacedSetMade = false;
  // The tree holds no shape: its nodes (empty ones left by plain deletes) go.
  FFreeNodes.clear();
  FHeap.Clear();
  constexpr size_t fill = MaxEntries - 1;
  // A key that orders: a centre that is not a number sorts last.
  auto key = [](double A, double B) {
    const double k = A + B;
    return std::isnan(k) ? UndefinedValue : k;
  };
  // The selections move a key and an entry's index, a third of an entry:
  // they decide only by the key, so the entries end up in the groups (and
  // the tree comes out) as if the entries themselves were moved.
  struct TKeyed {
    double Key;
    uint32_t Index;
  };
  auto byKey = [](const TKeyed& A, const TKeyed& B) { return A.Key < B.Key; };
  int32_t level = 1;
  std::vector<TPackEntry> next;
  std::vector<TKeyed> order;
  for (;;) {
    const size_t n = Entries.size();
    if (n <= fill) {
      TRectNode* root = AllocNode();
      for (const TPackEntry& e : Entries) {
        AddEntry(root, e.Item, e.Rect);
        if (level > 1) static_cast<TRectNode*>(e.Item)->Parent = root;
      }
      RecalcBounds(root);
      FRoot = root;
      FLevelNumber = level;
      return;
    }
    // m nodes of n / m entries (7 to 15), in s slices of X, each sorted by Y.
    // Only the groups need the order: the slices are split at their bounds
    // by X and the nodes by Y (selection, not a full sort), and a node's few
    // entries are sorted by Y as a sorted slice would have them.
    const size_t m = (n + fill - 1) / fill;
    const auto s = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(m))));
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = {key(Entries[i].Rect.Xmin, Entries[i].Rect.Xmax), uint32_t(i)};
    const auto at = [&order](size_t i) { return order.begin() + static_cast<std::ptrdiff_t>(i); };
    // Puts the entries of groups [G0, G1) between their bounds Bound(g).
    const auto split = [&](auto&& self, size_t G0, size_t G1, auto&& Bound) -> void {
      if (G1 - G0 < 2) return;
      const size_t mid = G0 + (G1 - G0) / 2;
      std::nth_element(at(Bound(G0)), at(Bound(mid)), at(Bound(G1)), byKey);
      self(self, G0, mid, Bound);
      self(self, mid, G1, Bound);
    };
    split(split, 0, s, [m, n, s](size_t Slice) { return Slice * m / s * n / m; });
    next.clear();
    next.reserve(m);
    for (size_t slice = 0; slice < s; ++slice) {
      const size_t firstNode = slice * m / s, endNode = (slice + 1) * m / s;
      for (auto e = at(firstNode * n / m); e != at(endNode * n / m); ++e) {
        const TModelRect& r = Entries[e->Index].Rect;
        e->Key = key(r.Ymin, r.Ymax);
      }
      split(split, firstNode, endNode, [m, n](size_t Node) { return Node * n / m; });
      for (size_t k = firstNode; k < endNode; ++k) {
        std::sort(at(k * n / m), at((k + 1) * n / m), byKey);
        TRectNode* node = AllocNode();
        for (size_t e = k * n / m; e < (k + 1) * n / m; ++e) {
          const TPackEntry& entry = Entries[order[e].Index];
          AddEntry(node, entry.Item, entry.Rect);
          if (level > 1) static_cast<TRectNode*>(entry.Item)->Parent = node;
        }
        RecalcBounds(node);
        next.push_back({node->BoundsRect, node});
      }
    }
    Entries.swap(next);
    ++level;
  }
}

void TRectTree::InsertPending(void* Shape) {
  TModelRect r;
  GetShapeRect(Shape, r);
  TRectNode* node = ChooseNode(r, 1);
  AddEntry(node, Shape, r);
  AdjustTree(node, 1, node->ItemCount - 1);
  FInsertedShapes.Add(Shape);
  ++FPlacedCount;
}

void TRectTree::RecalcBounds(TRectNode* Node) {
  TModelRect r = EmptyModelRect;
  for (int32_t i = 0; i < Node->ItemCount; ++i) r = TreeRectUnion(r, Node->Boxes[i]);
  Node->BoundsRect = r;
}

TRectTree::TRectNode* TRectTree::ChooseNode(const TModelRect& Rect, int32_t Level) {
  TRectNode* node = FRoot;
  int32_t level = FLevelNumber;
  if (node->ItemCount == 0) {
    if (level == Level) return node;
    throw Exception(RectTreeInternalError());
  }
  const bool rectEmpty = TreeRectEmpty(Rect);
  const double rectArea = TreeRectArea(Rect);
  while (level > Level) {
    if (node->ItemCount == 0) throw Exception(RectTreeInternalError());
    int32_t best = 0;
    double bestEnlargement = UndefinedValue;
    double bestArea = UndefinedValue;
    for (int32_t i = 0; i < node->ItemCount; ++i) {
      const TModelRect& box = node->Boxes[i];
      // TreeEnlargement(box, Rect) and TreeRectArea(box), each product made once.
      double e, a;
      if (TreeRectEmpty(box)) {
        e = rectArea;
        a = 0;
      } else {
        a = (box.Xmax - box.Xmin) * (box.Ymax - box.Ymin);
        e = rectEmpty ? 0
                      : (std::max(box.Xmax, Rect.Xmax) - std::min(box.Xmin, Rect.Xmin)) *
                                (std::max(box.Ymax, Rect.Ymax) - std::min(box.Ymin, Rect.Ymin)) -
                            a;
      }
      // The tolerance only breaks ties: clearly larger enlargements are
      // passed over without it (this loop is the hot path of every insert).
      if (e > bestEnlargement && e - bestEnlargement > (std::fabs(e) + 1) * DefaultTolerance) {
        continue;
      }
      if (e < bestEnlargement) {
        best = i;
        bestEnlargement = e;
        bestArea = a;
      } else if (a < bestArea && SameValue(e, bestEnlargement)) {
        best = i;
        bestArea = a;
      }
    }
    FChosen[level] = best;
    node = static_cast<TRectNode*>(node->Items[best]);
    --level;
  }
  return node;
}

void TRectTree::AdjustTree(TRectNode* Node, int32_t Level, int32_t Index) {
  int32_t level = Level;
  while (Node) {
    if (Node->ItemCount < MaxEntries) {
      if (Index < 0 || Node->ItemCount <= 1) {
        RecalcBounds(Node);
      } else {
        Node->BoundsRect = TreeRectUnion(Node->BoundsRect, Node->Boxes[Index]);
      }
      TRectNode* parent = Node->Parent;
      if (!parent) return;
      // A split keeps the split node at its place in the parent, so the
      // path ChooseNode took still names every node's entry.
      Index = FChosen[level + 1];
      parent->Boxes[Index] = Node->BoundsRect;
      Node = parent;
      ++level;
    } else {
      if (Split(Node, level)) return;
      Node = Node->Parent;
      Index = -1;
      ++level;
    }
  }
}

bool TRectTree::Split(TRectNode* Node, int32_t Level) {
  constexpr int32_t n = MaxEntries;
  void* entries[n];
  TModelRect rects[n];
  std::memcpy(entries, Node->Items, sizeof(entries));
  std::memcpy(rects, Node->Boxes, sizeof(rects));
  int32_t iGXmin = 0, iLXmax = 0, iGYmin = 0, iLYmax = 0;
  double gXmax = rects[0].Xmax, lXmin = rects[0].Xmin, gYmax = rects[0].Ymax, lYmin = rects[0].Ymin;
  for (int32_t i = 1; i < n; ++i) {
    const TModelRect& r = rects[i];
    if (r.Xmin > rects[iGXmin].Xmin) iGXmin = i;
    if (r.Xmax < rects[iLXmax].Xmax) iLXmax = i;
    if (r.Ymin > rects[iGYmin].Ymin) iGYmin = i;
    if (r.Ymax < rects[iLYmax].Ymax) iLYmax = i;
    gXmax = std::max(gXmax, r.Xmax);
    lXmin = std::min(lXmin, r.Xmin);
    gYmax = std::max(gYmax, r.Ymax);
    lYmin = std::min(lYmin, r.Ymin);
  }
  const double wx = gXmax - lXmin, hy = gYmax - lYmin;
  const double sepX = rects[iGXmin].Xmin - rects[iLXmax].Xmax;
  const double sepY = rects[iGYmin].Ymin - rects[iLYmax].Ymax;
  int32_t seedA, seedB;
  if (sepX * hy > sepY * wx && iGXmin != iLXmax) {
    seedA = iGXmin;
    seedB = iLXmax;
  } else if (iGYmin != iLYmax) {
    seedA = iGYmin;
    seedB = iLYmax;
  } else {
    seedA = static_cast<int32_t>(FRandom() % n);
    seedB = static_cast<int32_t>(FRandom() % n);
    if (seedA == seedB) seedB = (seedA + 1) % n;
  }

  TRectNode* a = AllocNode();
  TRectNode* b = AllocNode();
  AddEntry(a, entries[seedA], rects[seedA]);
  AddEntry(b, entries[seedB], rects[seedB]);
  const TModelRect seedRectA = rects[seedA], seedRectB = rects[seedB];
  int32_t rest[n];
  int32_t restCount = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (i != seedA && i != seedB) rest[restCount++] = i;
  }
  // Every comparison is against the seed rectangles: one linear pass.
  int32_t k = restCount - 1;
  for (; k >= 0 && a->ItemCount + k >= MinEntries && b->ItemCount + k >= MinEntries; --k) {
    const int32_t e = rest[k];
    TRectNode* target = TreeEnlargement(seedRectA, rects[e]) <
                                TreeEnlargement(seedRectB, rects[e])
                            ? a
                            : b;
    AddEntry(target, entries[e], rects[e]);
  }
  if (k >= 0) {
    TRectNode* target = a->ItemCount < b->ItemCount ? a : b;
    for (; k >= 0; --k) AddEntry(target, entries[rest[k]], rects[rest[k]]);
  }
  const bool isRoot = Node->Parent == nullptr;
  if (Level > 1) {
    for (int32_t i = 0; i < a->ItemCount; ++i) static_cast<TRectNode*>(a->Items[i])->Parent = a;
    if (isRoot) {
      for (int32_t i = 0; i < b->ItemCount; ++i) static_cast<TRectNode*>(b->Items[i])->Parent = b;
    }
  }
  RecalcBounds(a);
  RecalcBounds(b);
  if (!isRoot) {
    TRectNode* parent = Node->Parent;
    a->Parent = parent;
    // The split node keeps its place in the parent and takes B's entries,
    // so B's children rightly keep it as their parent.
    Node->BoundsRect = b->BoundsRect;
    Node->ItemCount = b->ItemCount;
    std::memcpy(Node->Items, b->Items, sizeof(Node->Items));
    std::memcpy(Node->Boxes, b->Boxes, sizeof(Node->Boxes));
    ReleaseNode(b);
    parent->Boxes[FChosen[Level + 1]] = Node->BoundsRect;
    AddEntry(parent, a, a->BoundsRect);
    return false;
  }
  a->Parent = Node;
  b->Parent = Node;
  std::memset(Node->Items, 0, sizeof(Node->Items));
  Node->ItemCount = 0;
  AddEntry(Node, a, a->BoundsRect);
  AddEntry(Node, b, b->BoundsRect);
  Node->BoundsRect = TreeRectUnion(a->BoundsRect, b->BoundsRect);
  ++FLevelNumber;
  return true;
}

TRectTree::TRectNode* TRectTree::FindLeaf(TRectNode* Node, int32_t Level, void* Shape,
                                          const TModelRect& Rect, bool Prune) {
  if (Level == 1) return IndexOfEntry(Node, Shape) >= 0 ? Node : nullptr;
  for (int32_t i = 0; i < Node->ItemCount; ++i) {
    if (Prune && !TreeRectsMeet(Rect, Node->Boxes[i])) continue;
    auto* child = static_cast<TRectNode*>(Node->Items[i]);
    if (TRectNode* leaf = FindLeaf(child, Level - 1, Shape, Rect, Prune)) return leaf;
  }
  return nullptr;
}

bool TRectTree::Delete(void* Shape) {
  if (!Shape) throw Exception(QStringLiteral("Нельзя удалить пустую фигуру"));
  MakePlacedSet();
  if (!FInsertedShapes.Remove(Shape)) return FPending.Remove(Shape);
  --FPlacedCount;
  TModelRect r;
  GetShapeRect(Shape, r);
  TRectNode* leaf = nullptr;
  if (TreeRectsMeet(r, FRoot->BoundsRect)) leaf = FindLeaf(FRoot, FLevelNumber, Shape, r, true);
  // The shape may have moved since it was placed: look everywhere.
  if (!leaf) leaf = FindLeaf(FRoot, FLevelNumber, Shape, r, false);
  if (!leaf) return false;
  RemoveEntryAt(leaf, IndexOfEntry(leaf, Shape));
  CondenseTree(leaf);
  return true;
}

void TRectTree::Reinsert(void* Shape) {
  if (Delete(Shape)) Insert(Shape, tomAllowOverlay);
}

void TRectTree::CondenseTree(TRectNode* Leaf) {
  if (!FFullDelete) {
    for (TRectNode* n = Leaf; n; n = n->Parent) {
      RecalcBounds(n);
      if (n->Parent) n->Parent->Boxes[IndexOfEntry(n->Parent, n)] = n->BoundsRect;
    }
    return;
  }
  std::vector<TOrphan> orphans;
  TRectNode* node = Leaf;
  int32_t level = 1;
  while (node) {
    if (node->ItemCount >= MinEntries) {
      const TModelRect old = node->BoundsRect;
      RecalcBounds(node);
      // The parent's copy is kept exact even when the change is within the
      // tolerance and the walk up ends here.
      if (TRectNode* parent = node->Parent) parent->Boxes[IndexOfEntry(parent, node)] = node->BoundsRect;
      if (SameModelRects(old, node->BoundsRect)) break;
      node = node->Parent;
      ++level;
    } else if (node->Parent) {
      TRectNode* parent = node->Parent;
      const int32_t index = IndexOfEntry(parent, node);
      if (index < 0) throw Exception(RectTreeInternalError());
      RemoveEntryAt(parent, index);
      for (int32_t i = 0; i < node->ItemCount; ++i) {
        if (level == 1) {
          FInsertedShapes.Remove(node->Items[i]);
          --FPlacedCount;
          FPending.Add(node->Items[i]);
        } else {
          orphans.push_back({node->Items[i], level});
        }
      }
      ReleaseNode(node);
      node = parent;
      ++level;
    } else {
      if (node->ItemCount == 1 && FLevelNumber > 1) {
        auto* child = static_cast<TRectNode*>(node->Items[0]);
        ReleaseNode(node);
        FRoot = child;
        child->Parent = nullptr;
        --FLevelNumber;
      } else {
        RecalcBounds(node);
      }
      break;
    }
  }
  for (const TOrphan& o : orphans) PlaceOrphan(o.Entry, o.Level);
}

void TRectTree::PlaceOrphan(void* Entry, int32_t Level) {
  auto* child = static_cast<TRectNode*>(Entry);
  if (Level >= FLevelNumber && FLevelNumber > 1) {
    // The tree has shrunk below the orphan: place its entries one level lower.
    for (int32_t i = 0; i < child->ItemCount; ++i) {
      if (Level - 1 == 1) {
        const TModelRect r = child->Boxes[i];
        TRectNode* leaf = ChooseNode(r, 1);
        AddEntry(leaf, child->Items[i], r);
        AdjustTree(leaf, 1, leaf->ItemCount - 1);
      } else {
        PlaceOrphan(child->Items[i], Level - 1);
      }
    }
    ReleaseNode(child);
    return;
  }
  TRectNode* node = ChooseNode(child->BoundsRect, Level);
  AddEntry(node, child, child->BoundsRect);
  child->Parent = node;
  AdjustTree(node, Level, node->ItemCount - 1);
}

void TRectTree::RegionSearchCustom(const TModelRect& Region, TFoundProc FoundProc, void* FoundData,
                                   TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc,
                                   void* ConditionData) {
  if (!FoundProc) return;
  FlushPending();
  if (FRoot->ItemCount == 0 || !TreeRectsMeet(FRoot->BoundsRect, Region)) return;
  WalkTree(FRoot, FLevelNumber, {Region, TreeLooseRegion(Region), ConditionFunc, ConditionData}, RectInRectMode,
           [&](void* Shape) {
             FoundProc(Shape, FoundData);
             return false;
           });
}

bool TRectTree::ExistsInRegion(const TModelRect& Region, TRectInRectMode RectInRectMode,
                               TConditionFunc ConditionFunc, void* ConditionData) {
  FlushPending();
  if (FRoot->ItemCount == 0 || !TreeRectsMeet(FRoot->BoundsRect, Region)) return false;
  return WalkTree(FRoot, FLevelNumber, {Region, TreeLooseRegion(Region), ConditionFunc, ConditionData},
                  RectInRectMode, [](void*) { return true; });
}

void TRectTree::RegionSearch(const TModelRect& Region, QList<void*>& Result,
                             TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc,
                             void* ConditionData) {
  RegionSearchCustom(
      Region, [](void* Shape, void* Data) { static_cast<QList<void*>*>(Data)->append(Shape); },
      &Result, RectInRectMode, ConditionFunc, ConditionData);
}

void TRectTree::RegionSearch(const TModelRect& Region, std::vector<void*>& Result,
                             TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc,
                             void* ConditionData) {
  RegionSearchCustom(
      Region,
      [](void* Shape, void* Data) { static_cast<std::vector<void*>*>(Data)->push_back(Shape); },
      &Result, RectInRectMode, ConditionFunc, ConditionData);
}

void TRectTree::RegionSearch(const TModelRect& Region, TPointerPack& Result,
                             TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc,
                             void* ConditionData) {
  RegionSearchCustom(
      Region, [](void* Shape, void* Data) { static_cast<TPointerPack*>(Data)->Add(Shape, true); },
      &Result, RectInRectMode, ConditionFunc, ConditionData);
}

TModelRect TRectTree::BoundsRect() {
  FlushPending();
  return FRoot->BoundsRect;
}

void TPointTree::GetShapeRect(void* Shape, TModelRect& Rect) {
  Rect = ModelRectOfPoint(GetShapePoint(Shape));
}

}  // namespace tavex
