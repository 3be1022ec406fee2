#pragma once
// A planar graph built from polygon boundaries: nodes at every vertex (close
// vertices merge) and crossing, ribs between neighbouring nodes counting how
// often each polygon's boundary runs along them, and the tracing of clean
// rings from it. Repairs of self-touching polygons and the polygon overlay
// are built on it.

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/containers/local_heap.h"
#include "core/containers/object.h"
#include "core/geometry/records.h"
#include "framework/figures/rect_tree.h"
#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(EForbidNodeDuplicates, Exception);
TAVEX_EXCEPTION(EForbidSegmentCross, Exception);

class TGeomNetRib;

// Edges sorted into horizontal bands of about two edges' share of the
// height, so that a horizontal ray through a point meets only the edges of
// its own band: even-odd tests against rings of many edges. Each edge is
// listed in every band its height range touches, horizontal ones in none.
class TEdgeBands {
 public:
  struct TEdge {
    TModelPoint A, B;
  };
  void Add(const TModelPoint& A, const TModelPoint& B) {
    if (A.Y != B.Y) FEdges.push_back({A, B});
  }
  void Build();
  bool Empty() const { return FEdges.empty(); }
  // Calls F(Edge) for the edges whose height range holds Y, and perhaps a
  // few more of the same band.
  template <class F>
  void ForEachAt(double Y, F&& Visit) const {
    if (FBands.empty() || Y < FYmin || Y > FYmax) return;
    const std::vector<uint32_t>& band = FBands[Band(Y)];
    for (uint32_t e : band) Visit(FEdges[e]);
  }

 private:
  size_t Band(double Y) const;
  std::vector<TEdge> FEdges;
  std::vector<std::vector<uint32_t>> FBands;
  size_t FBandCount = 0;
  double FBandHeight = 0;
  double FYmin = 1.7e308, FYmax = -1.7e308;
};

class TGeomNetNode : public TObject {
 public:
  TGeomNetNode(const TModelPoint& AP, double AZ, double AM) : FP(AP), FZ(AZ), FM(AM) {}
  const TModelPoint& P() const { return FP; }
  double Z() const { return FZ; }
  void SetZ(double Value) { FZ = Value; }
  double M() const { return FM; }
  void SetM(double Value) { FM = Value; }
  int32_t RibCount() const { return static_cast<int32_t>(Ribs.size()); }

  // Filled by BuildTopology, consumed by ring tracing.
  std::vector<TGeomNetRib*> Ribs;
  int32_t TempRibCount = 0;

 private:
  friend class TGeometricNet;
  TModelPoint FP;
  double FZ;
  double FM;
  uint32_t FPlanned = 0;  // while ProceedStack plans ribs: the node's last one + 1
};

// A rib's counts per polygon: kept in the rib itself for the one or two
// polygons of a repair or an overlay, so that a rib costs one allocation.
class TRibUsages {
 public:
  explicit TRibUsages(size_t Count) : FSize(Count) {
    if (Count > 2) FMore.assign(Count, 0);
  }
  size_t size() const { return FSize; }
  int32_t* begin() { return FSize > 2 ? FMore.data() : FInline; }
  int32_t* end() { return begin() + FSize; }
  const int32_t* begin() const { return FSize > 2 ? FMore.data() : FInline; }
  const int32_t* end() const { return begin() + FSize; }
  int32_t& operator[](size_t Index) { return begin()[Index]; }
  int32_t operator[](size_t Index) const { return begin()[Index]; }
  bool operator==(const TRibUsages& Other) const {
    return std::equal(begin(), end(), Other.begin(), Other.end());
  }

 private:
  size_t FSize;
  int32_t FInline[2] = {0, 0};
  std::vector<int32_t> FMore;
};

class TGeomNetRib : public TObject {
 public:
  TGeomNetRib(int32_t APolygonCount, TGeomNetNode* AFromNode, TGeomNetNode* AToNode);
  TGeomNetNode* FromNode() const { return FFromNode; }
  TGeomNetNode* ToNode() const { return FToNode; }
  // Raises "Недопустимый номер полигона (%d)" for an index outside the polygons.
  // Inline: the overlay asks for the counts of every rib several times.
  int32_t Usages(int32_t Index) const {
    CheckIndex(Index);
    return FUsages[static_cast<size_t>(Index)];
  }
  void SetUsages(int32_t Index, int32_t Value) {
    CheckIndex(Index);
    FUsages[static_cast<size_t>(Index)] = Value;
  }
  const TModelRect& BoundsRect() const { return FBoundsRect; }
  void UpdateBounds();
  TModelPoint Center() const;
  TGeomNetNode* OtherNode(const TGeomNetNode* Node) const {
    return Node == FFromNode ? FToNode : FFromNode;
  }
  // The rib's place in the net's list, valid while the list is unchanged.
  int32_t ListIndex() const { return FListIndex; }

 private:
  friend class TGeometricNet;
  void CheckIndex(int32_t Index) const {
    if (Index < 0 || static_cast<size_t>(Index) >= FUsages.size()) BadIndex(Index);
  }
  [[noreturn]] static void BadIndex(int32_t Index);
  TGeomNetNode* FFromNode;
  TGeomNetNode* FToNode;
  TRibUsages FUsages;
  TModelRect FBoundsRect;
  int32_t FListIndex = -1;  // place in the net's rib list
};

class TNetPointTree : public TPointTree {
 public:
  TModelPoint GetShapePoint(void* Shape) override { return static_cast<TGeomNetNode*>(Shape)->P(); }
};

class TNetRectTree : public TRectTree {
 public:
  void GetShapeRect(void* Shape, TModelRect& Rect) override {
    Rect = static_cast<TGeomNetRib*>(Shape)->BoundsRect();
  }
};

class TGeometricNet : public TObject {
 public:
  explicit TGeometricNet(int32_t APolygonCount);
  ~TGeometricNet() override;
  TGeometricNet(const TGeometricNet&) = delete;
  TGeometricNet& operator=(const TGeometricNet&) = delete;

  double Precision() const { return FPrecision; }
  void SetPrecision(double Value) { FPrecision = Value; }
  int32_t PolygonCount() const { return FPolygonCount; }
  bool Complex() const { return FComplex; }
  bool ForbidNodeDuplicates() const { return FForbidNodeDuplicates; }
  void SetForbidNodeDuplicates(bool Value) { FForbidNodeDuplicates = Value; }
  bool ForbidSegmentCross() const { return FForbidSegmentCross; }
  void SetForbidSegmentCross(bool Value) { FForbidSegmentCross = Value; }

  int32_t RibCount();
  TGeomNetRib* Ribs(int32_t Index);
  int32_t NodeCount() const { return static_cast<int32_t>(FNodes.size()); }
  TGeomNetNode* Nodes(int32_t Index) const { return FNodes[static_cast<size_t>(Index)].get(); }

  // Precision := 1e-9 of the larger side of the bounds of all input points.
  void SetPrecisionByBounds(const TModelRect& R);
  // P on the grid of Precision / 10.
  TModelPoint RoundPoint(const TModelPoint& P) const;
  TGeomNetNode* GetNodeAt(const TModelPoint& P);
  TGeomNetNode* InsertNode(const TModelPoint& P, double AM, double AZ);
  void PushSegment(TGeomNetNode* A, TGeomNetNode* B, int32_t PolygonIndex);
  void ProceedStack();
  // Puts a node at every crossing of two waiting segments, all found in one
  // sweep, so that ProceedStack meets each segment already split there
  // instead of splitting ribs one crossing at a time. Meant for a net whose
  // boundaries all still wait on the stack (ribs already placed are not
  // paired here; ProceedStack still splits them).
  void NodeStackCrossings();
  int32_t StackCount() const { return static_cast<int32_t>(FStack.size()); }

  // Heights are taken whenever Zs is given (with or without measures).
  void InsertContour(int32_t PointNumber, const TModelPoint* Points, const double* Ms,
                     const double* Zs, int32_t PolyIndex, bool Closed);
  void InsertContour(const TModelPointDynArray& Poly, int32_t PolyIndex, bool Closed);
  void InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms,
                     int32_t PolyIndex, bool Closed);
  void InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms,
                     const TDoubleDynArray* Zs, int32_t PolyIndex, bool Closed);
  void InsertContours(int32_t PartNumber, const int32_t* PartCounts, const TModelPoint* Points,
                      const double* Ms, const double* Zs, int32_t PolyIndex, bool Closed);
  void InsertContours(const TModelPointDynMatrix& Polys, const TDoubleDynMatrix* Ms,
                      const TDoubleDynMatrix* Zs, int32_t PolyIndex, bool Closed);

  void BuildTopology();
  void RemoveSuperfluousNodes();
  void ExtractPolygon(TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms, TDoubleDynMatrix* Zs,
                      int32_t NormalizePolygonIndex, bool RemoveDoubleRibs);
  void NormalizeRibs(int32_t NormalizePolygonIndex, bool RemoveDoubleRibs);

 private:
  struct TStackEntry {
    TGeomNetNode* A;
    TGeomNetNode* B;
    int32_t PolygonIndex;
  };

  void CheckPolygonIndex(int32_t Index) const;
  void InsertSegment(TGeomNetNode* A, TGeomNetNode* B, int32_t PolygonIndex);
  // FNodeList := A, B and the nodes lying on segment A-B; gives the region
  // searched.
  TModelRect CollectSegmentNodes(TGeomNetNode* A, TGeomNetNode* B);
  // Sorts FNodeList along the segment, A and B kept at the ends.
  void OrderSegmentNodes(TGeomNetNode* A, TGeomNetNode* B, const TModelRect& Region);
  // ProceedStack for a net without ribs: the ribs are planned without the
  // rib tree, in the order one insertion at a time would give them, and
  // those that cross no other are kept; the rest go back on the stack.
  void ProceedStackAtOnce();
  // The rib tree is a cache of the rib list: after ProceedStackAtOnce it is
  // filled at its first search, packed at once.
  void RibTreeNeeded();
  TGeomNetRib* AddRib(TGeomNetNode* From, TGeomNetNode* To);
  void RemoveRib(TGeomNetRib* Rib);
  void CompactRibs();
  TGeomNetRib* RibBetween(TGeomNetNode* N1, TGeomNetNode* N2);
  TGeomNetRib* FindRib(TGeomNetNode* N1, TGeomNetNode* N2, std::vector<void*>& Found);
  bool NodeSplitsRib(const TGeomNetRib* Rib, const TModelPoint& P) const;
  bool NodeOnSegment(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B) const;
  bool NodeBetween(const TModelPoint& P, const TModelPoint& N1, const TModelPoint& N2) const;
  void TraceRings(int32_t NormalizePolygonIndex, std::vector<std::vector<TGeomNetNode*>>* Rings);
  // Until the first rib, nodes are found in a hash of square cells and kept
  // out of the node tree; they are packed into it at once when it is first
  // needed, instead of grown into it one insertion and search at a time.
  bool GridCell(double X, double Y, int64_t& Cx, int64_t& Cy) const;
  TGeomNetNode* GridNodeAt(const TModelPoint& P);
  void GridAdd(size_t NodeIndex);
  void StopNodeGrid();

  // Nodes and ribs live in blocks of the net, one block of each kind for
  // many of them instead of an allocation apiece; a removed one is only
  // destroyed, its memory goes with the net.
  struct TDestroyOnly {
    template <class T>
    void operator()(T* Object) const {
      Object->~T();
    }
  };
  using TNodePtr = std::unique_ptr<TGeomNetNode, TDestroyOnly>;
  using TRibPtr = std::unique_ptr<TGeomNetRib, TDestroyOnly>;
  template <class T, class... TArgs>
  static std::unique_ptr<T, TDestroyOnly> NewIn(TLocalHeap& Heap, TArgs&&... Args) {
    return std::unique_ptr<T, TDestroyOnly>(new (Heap.GetMem(static_cast<int32_t>(sizeof(T))))
                                                T(std::forward<TArgs>(Args)...));
  }
  TLocalHeap FNodeHeap;
  TLocalHeap FRibHeap;

  double FPrecision = 0;
  std::vector<TRibPtr> FRibs;  // may hold holes until compacted
  int32_t FRibHoles = 0;
  std::vector<TNodePtr> FNodes;
  int32_t FPolygonCount;
  bool FComplex = false;
  TNetPointTree FNodeTree;
  TNetRectTree FRibTree;
  bool FRibTreeStale = false;  // the tree holds none of the ribs yet
  std::vector<TStackEntry> FStack;
  bool FForbidNodeDuplicates = false;
  bool FForbidSegmentCross = false;
  // Scratch lists of this net: search results and the nodes of a segment.
  std::vector<void*> FFound;
  std::vector<void*> FFound2;
  std::vector<TGeomNetNode*> FNodeList;
  bool FNodeGridOn = true;
  double FGridCell = 0;
  // Open addressing, no allocation per cell: the nodes' own blocks stay
  // close together in memory.
  struct TGridSlot {
    uint64_t Key;
    uint32_t Head;  // last node index of the cell + 1; 0 for a free slot
  };
  std::vector<TGridSlot> FGridSlots;
  size_t FGridUsed = 0;
  std::vector<uint32_t> FGridNext;  // node index -> previous node of its cell + 1
  uint32_t* GridHead(uint64_t Key, bool Add);
};

// The point of segment P1-P2 at height Y, heights and measures interpolated;
// a horizontal segment gives the mean of its end values.
TModelPointMZ SegmentPointAtY(const TModelPoint& P1, const TModelPoint& P2, double Y);
TModelPointMZ SegmentPointAtYZ(const TModelPoint& P1, const TModelPoint& P2, double Z1, double Z2,
                               double Y);
TModelPointMZ SegmentPointAtYM(const TModelPoint& P1, const TModelPoint& P2, double M1, double M2,
                               double Y);
TModelPointMZ SegmentPointAtYMZ(const TModelPoint& P1, const TModelPoint& P2, double M1, double M2,
                                double Z1, double Z2, double Y);

}  // namespace tavex
