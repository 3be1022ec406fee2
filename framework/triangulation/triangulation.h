#pragma once
// The triangulated surface model: a figure base with five input sets
// (sources, structure lines, regions, flips, modifiers) and three network
// sets (nodes, hard ribs, triangles). The network lives in a 32-bit integer
// space; model values map onto it per axis by a scale and an origin that a
// build fixes from the extent of its input (floating formats), or one to
// one (integer format).
//
// Network conventions: triangles are stored clockwise,
// (X1 − X0)(Y2 − Y0) − (Y1 − Y0)(X2 − X0) < 0; T[i] is the neighbour across
// the edge opposite P[i] and R[i] the hard rib on it (nil for a soft edge).

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "framework/figures/figure_base.h"
#include "framework/triangulation/trn_elements.h"

class QXmlStreamWriter;

namespace tavex {

class TCustomGridData;
class TShapePolygon;
// Profiles: where a profile point lies in its triangle, and what a profile
// piece joins (pstRib is never produced, but keeps its value).
enum TProfilePointType : uint8_t { pptInside, pptNode, pptRib };
enum TProfileSegmentType : uint8_t { pstRib, pstRibToRib, pstInsideToRib, pstRibToInside, pstInside };
// Isolines and bands
class TBergstrich;
enum TCurveKind : uint8_t;
enum TEdgeCurvature : uint8_t;
enum TBSplineEdge : uint8_t;

TAVEX_EXCEPTION(ETrnNoTriangles, ETrnException);
TAVEX_EXCEPTION(ETrnNeedAtLeast3Point, ETrnException);
TAVEX_EXCEPTION(ETrnNeedAtLeast3DifferentPoint, ETrnException);
TAVEX_EXCEPTION(ETrnInvalidXYRange, ETrnException);
TAVEX_EXCEPTION(ETrnInvalidSignature, ETrnException);
TAVEX_EXCEPTION(ETrnInternalError, ETrnException);
TAVEX_EXCEPTION(ETrnStructCross, ETrnException);

// The texts of the exception classes, for raising them.
QString TrnNoTrianglesText();
QString TrnNeedAtLeast3PointText();
QString TrnNeedAtLeast3DifferentPointText();
QString TrnInvalidXYRangeText();
QString TrnInvalidSignatureText();
QString TrnInternalErrorText();
QString TrnStructCrossText();

// How the triangles around a node weigh in its normal.
enum TNodeWeightMode : uint8_t { nwmSquare, nwmAngle, nwmLengths, nwmReverse, nwmRootCos };

// Compression of a saved body (clNone spelt inside the class: clNone is also a colour).
enum class TCompressionLevel : uint8_t { clNone, clFastest, clDefault, clMax };

// What a saved stream holds: everything, the input only, the network only.
enum TTriangulationSaveMode : uint8_t { tsmNormal, tsmSourceOnly, tsmModelOnly };

// Earth volumes of height bands: vtSolid the body between the zero level and
// the surface, vtLayers only the slab of the band itself.
enum TVolumeType : uint8_t { vtSolid, vtLayers };

// A surface digest: the 16 MD5 bytes in order, laid out like a GUID.
using TTrnHash = TGUID;

class TTriangulation;
// Makes the model a cut or a difference is made as; empty for TTriangulation.
using TTriangulationClass = std::function<std::unique_ptr<TTriangulation>()>;

// Whether the rib at a point can be turned.
enum TTrnFlipAbility : uint8_t { tfaNoRib, tfaCanFlip, tfaCannotFlip };

// The prism over the plan triangle A, B, C cut exactly by a horizontal level:
// the volumes and plan areas below and above it (a triangle at the level
// counts wholly below, with no volume).
void SplitPrismAtLevel(const TDoublePoint3D& A, const TDoublePoint3D& B, const TDoublePoint3D& C, double Level,
                       double& BelowVolume, double& BelowSquare, double& AboveVolume, double& AboveSquare);

class TTriangulation : public TFigureBase {
 public:
  static constexpr int32_t kIntOrg = -500000000;
  static constexpr int32_t kIntRange = 1000000000;

  // With a nil sink the model keeps its own journal.
  explicit TTriangulation(IFigureBaseEvents* AEvents = nullptr);
  ~TTriangulation() override;

  int32_t GetFigureSetCount() override { return 8; }
  // 0 sources, 1 lines, 2 regions, 3 flips, 4 modifiers, 5 nodes,
  // 6 triangles, 7 ribs.
  TFigureSet* GetFigureSet(int32_t Index) override;
  QString GetCaption() override { return QStringLiteral("Триангуляция"); }

  // --- Sets (each getter reads a deferred file first)
  TTrnSourceSet* Sources();
  TTrnBreakSet* Breaks();
  TTrnAreaSet* Areas();
  TTrnFlipSet* Flips();
  TTrnModifierSet* Modifiers();
  TTrnNodeSet* Nodes();
  TTriangleSet* Triangles();
  TTrnRibSet* Ribs();

  // --- Settings
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& Value) { FFileName = Value; }
  bool Built() const { return FBuilt; }
  bool DataLoaded() const { return FDataLoaded; }
  TTriangulationFormat DataFormat() const { return FDataFormat; }
  // Ignored beyond tfDouble or for the current format; otherwise clears.
  void SetDataFormat(TTriangulationFormat Value);
  bool UseProgress() const { return FUseProgress; }
  void SetUseProgress(bool Value) { FUseProgress = Value; }
  TCompressionLevel CompressionLevel() const { return FCompressionLevel; }
  void SetCompressionLevel(TCompressionLevel Value) { FCompressionLevel = Value; }
  bool AllowNodeDuplicates() const { return FAllowNodeDuplicates; }
  void SetAllowNodeDuplicates(bool Value) { FAllowNodeDuplicates = Value; }
  bool IgnoreRibSourceLines() const { return FIgnoreRibSourceLines; }
  void SetIgnoreRibSourceLines(bool Value) { FIgnoreRibSourceLines = Value; }
  bool ForbidStructCross() const { return FForbidStructCross; }
  void SetForbidStructCross(bool Value) { FForbidStructCross = Value; }
  bool PrepareRibStructs() const { return FPrepareRibStructs; }
  void SetPrepareRibStructs(bool Value) { FPrepareRibStructs = Value; }
  TColor DefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(TColor Value) { FDefaultColor = Value; }
  double PreferredRibDirection() const { return FPreferredRibDirection; }
  void SetPreferredRibDirection(double Value) { FPreferredRibDirection = Value; }
  double PreferredAnglePrecision() const { return FPreferredAnglePrecision; }
  void SetPreferredAnglePrecision(double Value) { FPreferredAnglePrecision = Value; }
  uint32_t BuildTime() const { return FBuildTime; }
  // Negative values are stored as 0.
  int32_t SourcePrecision() const { return FSourcePrecision; }
  void SetSourcePrecision(int32_t Value) { FSourcePrecision = std::max(Value, 0); }
  int32_t CrossPrecision() const { return FCrossPrecision; }
  void SetCrossPrecision(int32_t Value) { FCrossPrecision = std::max(Value, 0); }
  int32_t LinePrecision() const { return FLinePrecision; }
  void SetLinePrecision(int32_t Value) { FLinePrecision = std::max(Value, 0); }
  const std::array<uint8_t, 256>& Hashes() const { return FHashes; }

  // --- Integer extent
  int32_t MinX() const { return FMinX; }
  int32_t MaxX() const { return FMaxX; }
  int32_t MinY() const { return FMinY; }
  int32_t MaxY() const { return FMaxY; }
  int32_t MinZ() const { return FMinZ; }
  int32_t MaxZ() const { return FMaxZ; }

  // --- Model range and conversions
  double ModelOrgX() const { return FModelOrgX; }
  double ModelOrgY() const { return FModelOrgY; }
  double ModelOrgZ() const { return FModelOrgZ; }
  double ModelMaxX() const { return FModelMaxX; }
  double ModelMaxY() const { return FModelMaxY; }
  double ModelMaxZ() const { return FModelMaxZ; }
  double MIScaleX() const { return FMIScaleX; }
  double MIScaleY() const { return FMIScaleY; }
  double MIScaleZ() const { return FMIScaleZ; }
  double IMScaleX() const { return FIMScaleX; }
  double IMScaleY() const { return FIMScaleY; }
  double IMScaleZ() const { return FIMScaleZ; }
  int32_t IntOrgX() const { return FIntOrgX; }
  int32_t IntOrgY() const { return FIntOrgY; }
  int32_t IntOrgZ() const { return FIntOrgZ; }
  // Sets the model range (a caller that fixes it itself), then CalcScales.
  void SetModelRange(double OrgX, double OrgY, double OrgZ, double MaxX, double MaxY, double MaxZ);
  // The range from every input point (heights only of points that have
  // one), made square in plan, then CalcScales.
  void CalcModelRangeFromInput();
  // Scales and origins from the model range; ETrnNeedAtLeast3DifferentPoint
  // when X or Y spans nothing.
  void CalcScales();

  // Rounded (ETrnException for a value beyond int32 or NaN).
  int32_t ModelToIntX(double V) const;
  int32_t ModelToIntY(double V) const;
  int32_t ModelToIntZ(double V) const;
  double IntToModelX(int32_t V) const { return IntToModelXD(V); }
  double IntToModelY(int32_t V) const { return IntToModelYD(V); }
  double IntToModelZ(int32_t V) const { return IntToModelZD(V); }
  double IntToModelXD(double V) const;
  double IntToModelYD(double V) const;
  double IntToModelZD(double V) const;
  double ModelToIntXD(double V) const;
  double ModelToIntYD(double V) const;
  double ModelToIntZD(double V) const;

  // --- Life cycle
  void Clear();
  void Reset();
  void Invalidate();
  void RemoveSources();
  void TrnToSources();
  void TrnToBreaks(bool VisibleOnly);
  // Reads a deferred file (the reader is set by the file layer).
  void EnsureDataLoaded();

  // --- Format guards and the file reader's stores
  void RequireIntegerFormat() const;
  void RequireSingleFormat() const;
  void RequireDoubleFormat() const;
  void StoreIntSource(int32_t Index, int32_t X, int32_t Y, int32_t Z, int32_t Id, bool WithoutZ);
  void StoreSglSource(int32_t Index, float X, float Y, float Z, int32_t Id, bool WithoutZ);
  void StoreDblSource(int32_t Index, double X, double Y, double Z, int32_t Id, bool WithoutZ);

  // --- Input
  TTrnSource* AddSource(const TModelPoint& Pos, double AZ, int32_t AId, bool WithoutZ);
  // Listed, or bound to the region set but owned by the caller.
  TTrnArea* NewArea(bool AddToList);

  // --- Network (for the build and the readers)
  TTrnNode* AddNode(int32_t X, int32_t Y, int32_t Z, TTrnNodeKind Kind = tpkNormal);
  // A triangle of the three nodes (clockwise expected), without neighbours.
  TTrnTriangle* AddTriangle(TTrnNode* P0, TTrnNode* P1, TTrnNode* P2);
  TTrnRib* AddRib(TTrnNode* A, TTrnNode* B);
  // Links the edges the triangles share (T of both sides).
  void LinkTriangles();

  // --- Build
  using TTrnSourceList = std::vector<TTrnSource*>;
  using TTrnBreakList = std::vector<TTrnBreak*>;
  using TTrnAreaList = std::vector<TTrnArea*>;
  using TTrnFlipList = std::vector<TTrnFlip*>;
  using TTrnModifierList = std::vector<TTrnModifier*>;
  // A node inside a triangle; kept valid by the flips of LegalizeEdge.
  struct TCorner {
    TTrnTriangle* Triangle = nullptr;
    int32_t Index = 0;
  };
  // Told the quadrangle (T1's node opposite the edge, the edge's first end,
  // T2's node opposite it, the second end) before the edge is turned.
  using TLegalizeCallback = std::function<void(const std::array<TTrnNode*, 4>& Quadrangle, TTrnTriangle* T1,
                                               TTrnTriangle* T2)>;

  // The network of every input element: the sources in a random order
  // (from the model's generator), the elements with heights triangulated
  // first, those without heights draped over that surface. With
  // CatchExceptions a failure leaves the model reset and silent.
  void Build(bool CatchExceptions);
  // The same without region classification; failures propagate.
  void BuildNoAreaClassify();
  // The two passes over the given work lists (nil lists allowed): the first
  // takes the elements with heights (a model of fewer than three such points
  // is left to the second), the second drapes the rest without flipping an
  // edge. The elements taken by the first pass leave the lists.
  void CustomBuild(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard, bool NoAreaClassify,
                   TTrnSourceList* WorkSources, TTrnBreakList* WorkLines, TTrnAreaList* WorkAreas,
                   TTrnFlipList* WorkFlips, TTrnModifierList* WorkModifiers);
  // The triangle holding the integer point, or the hull triangle the walk
  // left through when it lies outside; nil beyond ±500000000.
  TTrnTriangle* LocateTriangle(int32_t X, int32_t Y);
  // The node now standing at N's position: N itself or the one it met.
  TTrnNode* InsertNode(TTrnNode* N, bool AllowDuplicates, bool NoDelone, bool InterpolateZ, int32_t Precision);
  // Flips the shared edge while it is not locally Delaunay, and so on
  // outwards (on an explicit stack, in the order a recursion would take);
  // true when a flip happened. SameAttributesOnly turns only edges between
  // triangles of equal colour, selection, visibility and options.
  bool LegalizeEdge(TTrnTriangle* T1, TTrnTriangle* T2, bool SameAttributesOnly = false,
                    const TLegalizeCallback& Callback = {}, TCorner* Keep1 = nullptr, TCorner* Keep2 = nullptr);
  bool CanFlipEdge(TTrnTriangle* T1, TTrnTriangle* T2);
  // The shared edge turned to the other diagonal, without legalizing.
  bool FlipEdge(TTrnTriangle* T1, TTrnTriangle* T2, bool RemoveHardRib);
  // The vertex of the located triangle at (X, Y); with FindNearest the
  // nearest of its vertices (ties to the later one). Nil without triangles.
  TTrnNode* FindNode(int32_t X, int32_t Y, bool FindNearest);
  TTrnNode* FindNodeModel(const TModelPoint& Pos, bool FindNearest);
  // Nil unless built or outside the model range (the integer extent for
  // integer models).
  TTrnNode* GetNodeAtPoint(const TModelPoint& Pos);
  // The triangle holding the unrounded integer-space point; outside the hull
  // nil, or with OrHull the hull triangle the walk ended in.
  TTrnTriangle* LocateTriangleF(bool OrHull, double X, double Y);
  // The triangle under the model point: nil unless built, outside the model
  // range or outside every triangle.
  TTrnTriangle* GetTriangleAtPoint(const TModelPoint& Pos);
  // ETrnNoTriangles when every triangle is deleted.
  TTrnTriangle* FirstLiveTriangle();
  // Orientation, adjacency and ribs of every live triangle. The first fault
  // raises ETrnInternalError with RaiseException; otherwise it is shown as
  // an error message and the answer is false.
  bool Verify(bool RaiseException);
  // Turns diagonals toward PreferredRibDirection where the other diagonal's
  // minimum angles are about as good; nothing with a negative precision.
  void AlignToPreferredDirection();
  // The flip's rib turned in the network when its corners still match nodes
  // forming its two triangles.
  bool ApplyFlip(TTrnFlip* Flip);
  // --- Around a node: the fan of its triangles in order (rewound to the
  // border for a border node). The node forms find their start triangle by
  // location and answer false, calling nothing, when the node is no vertex.
  using TEnumerateNodesProc = std::function<void(TTrnNode* Node)>;
  using TEnumerateTrianglesProc = std::function<void(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle)>;
  using TEnumerateAllRibsProc = std::function<void(TTrnNode* CenterNode, TTrnNode* NeighbourNode,
                                                   TTrnTriangle* Triangle, int32_t RibIndexInTriangle)>;
  using TEnumerateRibsProc = std::function<void(TTrnRib* Rib)>;
  bool EnumerateTrianglesForNodeInTriangle(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle,
                                           const TEnumerateTrianglesProc& Proc, bool* IsInternalNode = nullptr);
  bool EnumerateTrianglesForNode(TTrnNode* Node, const TEnumerateTrianglesProc& Proc, bool* IsInternalNode = nullptr);
  bool EnumerateNodesForNodeInTriangle(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle,
                                       const TEnumerateNodesProc& Proc);
  bool EnumerateNodesForNode(TTrnNode* Node, const TEnumerateNodesProc& Proc);
  bool EnumerateAllRibsForNodeInTriangle(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle,
                                         const TEnumerateAllRibsProc& Proc);
  bool EnumerateAllRibsForNode(TTrnNode* Node, const TEnumerateAllRibsProc& Proc);
  bool EnumerateRibsForNode(TTrnNode* Node, const TEnumerateRibsProc& Proc);
  // The node's height less the inverse-distance weighted mean of its
  // neighbours' heights, in integer units, stored in its FZError.
  void CalculateNodeInTriangleZError(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle);
  void CalculateNodeZError(TTrnNode* Node);
  void CalculateAllZErrors();

  // --- Deleting a node with its triangles (the hole closed by the
  // remaining ones). False, with nothing removed, when the node is no vertex
  // or its fan cannot be reduced; forced flips made on the way stay.
  bool DeleteNode(TTrnNode* Node);
  bool DeleteNodeInTriangle(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle);
  // Deletes every node all of whose triangles meet the condition, with those
  // triangles; Exception without a condition.
  using TTriangleDeleteCondition = std::function<bool(TTrnTriangle* Triangle)>;
  void DeleteTriangles(const TTriangleDeleteCondition& Condition);
  void DeleteExternalTriangles();
  static bool IsVisibleSurfaceTriangle(TTrnTriangle* T);
  static bool IsExternalOrHidden(TTrnTriangle* T);

  // --- Taking a node out without a rebuild: its fan is marked Deleted and
  // the hole filled with new triangles over its neighbours, made locally
  // Delaunay. False when the hole cannot be filled: the fan is then put
  // back as it was. The new triangles are reported in creation order.
  using TGetFragmentCallback = std::function<void(TTrnTriangle* Triangle)>;
  bool DeleteNodeFragment(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle,
                          const TGetFragmentCallback& GetFragmentCallback = {});
  // A series of fragment deletions shares its work lists.
  void BeginNodeDeleting();
  void EndNodeDeleting();
  int32_t DeletingCount() const { return FDeletingCount; }

  // --- Questions about the built surface (model coordinates). Points off
  // the model answer false with zero or default outputs; nothing raises.
  // The mean of the unit normals of the node's fan, weighted by WeightMode,
  // between the hard ribs around it (across them with IgnoreSmooth).
  TDoublePoint3D NodeNormal(TTrnTriangle* Triangle, int32_t NodeIndex, TNodeWeightMode WeightMode,
                            double ZStretching, bool IgnoreSmooth);
  bool NormalAtPoint(const TModelPoint& Pos, TNodeWeightMode WeightMode, TDoublePoint3D& Normal);
  bool SlopeAtPoint(const TModelPoint& Pos, TSlopeMode SlopeMode, TNodeWeightMode WeightMode, double& Slope);
  // The direction of fall in degrees; false where the slope is not above MinSlope.
  bool ExpositionAtPoint(const TModelPoint& Pos, double MinSlope, TSlopeMode MinSlopeMode,
                         TNodeWeightMode WeightMode, double& Exposition);
  // The median of nine samples around the point (so a point on a rib or a
  // node has one height whichever triangle a lookup would find).
  bool HeightAtPoint(const TModelPoint& Pos, double& Height, double DefaultHeight = 0,
                     TTrnTriangle** Triangle = nullptr, bool OnlyVisibleTriangles = false);
  // Hides visible triangles with an open rib that meets a plan angle below
  // MinAngle (radians); with Recursive their neighbours in turn.
  int32_t HideBoundaryTriangles(double MinAngle, bool Recursive);
  int32_t HideLongTriangles(double MaxRibLength);
  void CalcSquare(double& Flat, double& Spatial, bool UsePositiveTag = false);
  TModelRect BoundsRect(bool CheckSources, bool CheckLines, bool CheckAreas, bool CheckNodes, bool CheckRibs,
                        bool CheckModifiers, bool CheckHiddenObjects);
  bool FindHeightModelRange(double& Min, double& Max, bool VisibleTrianglesOnly);
  // --- Picking. The kinds to look at by flag; external nodes, cut ribs and
  // triangles other than normal and level ones only with GetCutted.
  struct TPickKinds {
    bool Sources = false, Breaks = false, Areas = false, Flips = false, Modifiers = false, Nodes = false,
         Ribs = false, Triangles = false, Cutted = false;
  };
  // Every visible element of the kinds in (sources and nodes) or touching
  // (the rest) the rectangle; Items is emptied first.
  void GetObjectsAtRect(const TModelRect& ARect, TFigurePack* Items, const TPickKinds& Kinds,
                        TFigureFilterProc FilterProc = nullptr, void* Data = nullptr);
  // Those nearer than Delta, kind by kind (nodes first); Items is kept.
  void GetObjectsAtPoint(const TModelPoint& P, double Delta, TFigurePack* Items, const TPickKinds& Kinds,
                         TFigureFilterProc FilterProc = nullptr, void* Data = nullptr);
  // The nearest element within Delta of the first kind (nodes, sources,
  // lines, modifiers, ribs, regions, flips, triangles) that has one.
  TTrnFigure* GetObjectAtPoint(const TModelPoint& P, double Delta, const TPickKinds& Kinds,
                               TFigureFilterProc FilterProc = nullptr, void* Data = nullptr);
  // The rib of the visible surface triangle under Pos nearest to it, when
  // nearer than Delta and shared with a neighbour.
  bool GetSoftRibAtPoint(const TModelPoint& Pos, double Delta, TTrnTriangle*& Triangle1, TTrnTriangle*& Triangle2,
                         int32_t& Link1, int32_t& Link2, TTrnRib*& HardRib);

  // --- Stream form (trn_files.cpp). A damaged body raises ETrnException
  // naming the damage and leaves the model empty.
  void SaveToStream(QIODevice& S, TTriangulationSaveMode SaveMode = tsmNormal);
  void LoadFromStream(QIODevice& S);
  void LoadFromOldStream(QIODevice& S);
  // A new model loaded from this one's stream in the given mode.
  std::unique_ptr<TTriangulation> MakeCopy(TTriangulationSaveMode SaveMode = tsmNormal);
  // Replaces this model's content by a copy of Source's.
  void CreateCopy(TTriangulation& Source);

  // --- Files (trn_document.cpp). A file opened by CreateFromFile is read
  // at the first request for its elements; a file that fails to read is
  // never written over by Save.
  static std::unique_ptr<TTriangulation> CreateFromFile(const QString& AFileName);
  static std::unique_ptr<TTriangulation> CreateFromStream(QIODevice& S);
  static std::unique_ptr<TTriangulation> CreateNewFile(const QString& AFileName);
  void LoadFromFile(const QString& AFileName, bool NeedLoadItems);
  // All three write a temporary file beside the target and rename it over.
  void SaveToFile(const QString& AFileName);
  void SaveCopyTo(const QString& AFileName);
  void SaveAsToFile(const QString& AFileName);
  void Save();
  // Told each exported element after its attributes, before its children.
  using TXmlExportCallback = std::function<void(TTrnFigure* Figure, QXmlStreamWriter& Writer)>;
  void ExportToXmlFile(const QString& AFileName, TTriangulationSaveMode SaveMode, bool AFormat,
                       const TXmlExportCallback& Callback = {});
  void ExportToXml(QXmlStreamWriter& Writer, TTriangulationSaveMode SaveMode, const TXmlExportCallback& Callback = {});

  // --- Input from arrays and grids (trn_input.cpp). Parts of PartCounts
  // take their points from Points in order; Zs empty gives every point
  // EqualZ. A negative PartNumber adds nothing (nil); counts that overrun
  // Points raise ETrnException. Each addition is one undoable step.
  TTrnArea* AddPolygon(std::span<const TModelPoint> Points, std::span<const int32_t> PartCounts, int32_t PartNumber,
                       double EqualZ, std::span<const double> Zs, bool AddToAreaList = true);
  // One structure line per part; the last one.
  TTrnBreak* AddPolyline(std::span<const TModelPoint> Points, std::span<const int32_t> PartCounts, int32_t PartNumber,
                         bool Smooth, double EqualZ, std::span<const double> Zs);
  // One modifier per part; the last one (nil for no parts).
  TTrnModifier* AddModifier(std::span<const TModelPoint> Points, std::span<const int32_t> PartCounts,
                            int32_t PartNumber, TTrnModifierKind Kind, TColor Color);
  // The network of a regular grid: a node per block of (Skip + 1)² cells at
  // the block's mean height, two clockwise triangles per block square.
  // Built stays false. A failure leaves the model empty and is raised.
  void BuildFromGrid(TCustomGridData& Grid, int32_t SkipCountX, int32_t SkipCountY);
  // The same from shapes (heights from shapes with Z); ETrnException for nil.
  TTrnArea* AddPolygonFigure(const TShapeMultipart* Polygon, double EqualZ, bool AddToAreaList);
  TTrnBreak* AddPolylineFigure(const TShapeMultipart* Polyline, bool Smooth, double EqualZ);
  TTrnModifier* AddModifierFigure(const TShapeMultipart* Polyline, TTrnModifierKind Kind, TColor Color);
  // Folds a boundary into the built network as hard ribs and classifies
  // the triangles by it; the region itself is not kept. Nothing for nil or
  // a polygon wholly outside the model.
  void IncrementalAddBoundary(TShapePolygon* Polygon);

  // The shuffle of the sources draws from this generator.
  void SetRandomSeed(uint32_t Seed) { FRandomState = Seed ? Seed : 1; }

  // --- Region outlines and extraction (trn_outlines.cpp). Triangles are
  // grouped through their Tag, which these overwrite; only visible normal
  // and level triangles take part. Rings list each border node once; outer
  // rings run clockwise, holes counter-clockwise.
  using TPolygonList = std::vector<std::unique_ptr<TShapeMultipart>>;
  // One polygon per connected group of equally tagged triangles (with
  // UseTags the tags as they are, else every positive tag one class).
  void ExtractTaggedRegions(TPolygonList& DestPolygonList, bool UseTags, bool WithZ,
                            std::vector<int32_t>* DestPolygonTags);
  // The outline of Triangle's group; with BreakAtRibs hard ribs bound it too
  // and a group open to the model's border gives nil.
  std::unique_ptr<TShapeMultipart> TraceRegionOutline(TTrnTriangle* Triangle, bool WithZ, int32_t* RegionTag,
                                                      std::vector<TTrnTriangle*>* CollectedTriangles,
                                                      bool BreakAtRibs);
  std::unique_ptr<TShapePolygon> ExtractBorder(bool VisibleOnly);
  std::unique_ptr<TShapePolygonMZ> ExtractBorderZ(bool VisibleOnly);
  // The triangles of positive Tag as one polygon; nil for none.
  std::unique_ptr<TShapeMultipart> ExtractPolygon(bool WithZ);
  void ExtractPolygons(TPolygonList& DestPolygonList, bool WithZ);
  // One polygon per group (MakePolyPolygons: per distinct tag, in the order
  // of first appearance); nothing for a nil list.
  void ExtractTriangles(TPolygonList* DestPolygonList, std::vector<int32_t>* DestPolygonTags, bool MakePolyPolygons,
                        bool WithZ);
  std::unique_ptr<TShapeMultipart> ExtractPolygonFrom(const TModelPoint& Pos, bool WithZ);
  std::unique_ptr<TShapeMultipart> ExtractPolygonFrom(TTrnTriangle* T, bool WithZ);

  // --- Earth volumes (trn_volumes.cpp), over the visible normal and level
  // triangles. Levels come back sorted, duplicates dropped, the zero level
  // included; band j lies between Levels[j − 1] and Levels[j].
  void EarthVolume(double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume,
                   double& AboveSquare);
  void ZeroEarthVolumes(double ZeroLevel, TDoubleDynArray& Levels, TDoubleDynArray& Volumes, TDoubleDynArray& Squares,
                        TVolumeType CoveringVolumeType, TVolumeType ClippingVolumeType);

  // --- Hashes (trn_hash.cpp). The simple sums wrap modulo 2^64 and follow
  // the node set's order; the digest is canonical: nodes sorted by X, Y, Z
  // and triangles by centroid, written by their nodes' sorted ranks. Each
  // option combination keeps its digest until the next build, Reset, Clear
  // or flip at a point.
  uint64_t CalcSimpleHash(bool UseGeometry, bool UseZ);
  TTrnHash CalcHash(bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors);
  // The serialisation the digest is taken of.
  void WriteHashStream(QIODevice& S, bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors);
  // The same over the part touching a rectangle or the cut by a polygon
  // (a fresh model each time); 0 or the null hash when nothing is there.
  uint64_t CalcSimpleHashInRect(const TModelRect& Rect, bool UseGeometry, bool UseZ);
  uint64_t CalcSimpleHashInPolygon(TShapeMultipart* Polygon, bool UseGeometry, bool UseZ);
  TTrnHash CalcHashInRect(const TModelRect& Rect, bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors);
  TTrnHash CalcHashInPolygon(TShapeMultipart* Polygon, bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors);
  // Sums over the points of the profile walk (the bit patterns of their
  // coordinates), segment by segment for a polyline; 0 for nil.
  uint64_t CalcSimpleAlongSegment(const TModelPoint& Point1, const TModelPoint& Point2);
  uint64_t CalcSimpleAlongPolyline(const TShapeMultipart* Polyline);

  // --- Surface difference (trn_difference.cpp): a new model over the common
  // outline (cut to RegionOfInterest) whose heights are this surface's less
  // the leveling surface's, with both surfaces' ribs and the zero lines as
  // hard ribs; nil without common ground.
  std::unique_ptr<TTriangulation> SurfaceDifference(TTriangulation* LevelingTriangulation,
                                                    TShapeMultipart* RegionOfInterest,
                                                    const TTriangulationClass& ResultClass = {});
  // Cut (above) and fill (below) against the leveling surface, with the
  // regions asked for; zeros without common ground, a failure raises.
  void SurfaceEarthVolume(TTriangulation* LevelingTriangulation, double& BelowVolume, double& BelowSquare,
                          double& AboveVolume, double& AboveSquare, TShapeMultipart* RegionOfInterest = nullptr,
                          std::unique_ptr<TShapeMultipart>* RegionTotal = nullptr,
                          std::unique_ptr<TShapeMultipart>* RegionBelow = nullptr,
                          std::unique_ptr<TShapeMultipart>* RegionAbove = nullptr);
  // The common outline when the two coincide or one holds the other; nil
  // otherwise.
  static std::unique_ptr<TShapeMultipart> BorderIntersectionShortcut(TShapeMultipart* O1, TShapeMultipart* O2);
  // Every rib of Other's visible surface meeting Rect as a structure line
  // of two points.
  void AddRibsAsBreaks(TTriangulation& Other, const TModelRect& Rect, bool Progress, bool CutTriangles);

  // --- Flips and thickening (trn_flips.cpp). A flip at a point is stored,
  // so every rebuild repeats it; OptimizeFlips keeps only the flips the
  // network needs (true when the stored list changed). Thicken inserts the
  // midpoints of smooth curves over long ribs where they leave the flat
  // triangles by more than HeightPrecision, level by level, without an undo
  // step.
  TTrnFlipAbility CanFlipAtPoint(const TModelPoint& Pos, double Precision);
  TTrnFlip* FlipAtPoint(const TModelPoint& Pos, double Precision, bool ImmediatelyFlip);
  bool OptimizeFlips();
  TDoublePoint3D InterpolateRibCenter(TTrnTriangle* Triangle, uint8_t RibIndex, TNodeWeightMode WeightMode,
                                      double Tension, double* LinearZ);
  void Thicken(double HeightPrecision, double MinRibLength, int32_t MaxNodeCount, int32_t MaxIterations,
               TNodeWeightMode WeightMode, double Tension);

  // --- Cut-outs (trn_cuts.cpp): new models that share this one's integer
  // space and cover only the surface inside a rectangle or polygons, their
  // triangles split exactly along the outlines; nil when nothing is inside.
  std::unique_ptr<TTriangulation> CutByRect(const TModelRect& Rect, const TTriangulationClass& ResultClass = {});
  std::unique_ptr<TTriangulation> CutByPolygon(TShapeMultipart* Polygon, const TTriangulationClass& ResultClass = {});
  std::unique_ptr<TTriangulation> CutByPolygons(const std::vector<TShapeMultipart*>& APolygons,
                                                const TTriangulationClass& ResultClass = {});
  // The flat and spatial area of the surface inside the polygons; false
  // when no triangle lies there.
  bool PolygonSquare(TShapeMultipart* Polygon, double& ASquare, double& ASpaceSquare);
  bool PolygonsSquare(const std::vector<TShapeMultipart*>& Polygons, double& ASquare, double& ASpaceSquare);
  // The triangles touching the rectangle (nodes, ribs and links with them)
  // copied into a new model; nil when none does. With MakeConvex the
  // concave corners of its border are filled with hidden external triangles.
  std::unique_ptr<TTriangulation> ExtractPartInRect(const TModelRect& Rect, const TTriangulationClass& ResultClass,
                                                    bool MakeConvex);
  void MakeBorderConvex();
  // The Voronoi cell of every node (with its Id), clipped to the nodes'
  // extent widened by its size on every side. A model with structure ribs
  // shows why it has none and answers false, as does any failure.
  bool ExtractVoronoi(TPolygonList* APolygons, std::vector<int32_t>* APolygonIds);

  // --- Isolines and bands (trn_isolines.cpp), slope ticks, iso-slopes and
  // expositions (trn_slopes.cpp), visibility zones (trn_visibility.cpp).
  // Levels are traced half an integer height above their rounded value, so
  // no node lies on one; the triangles' tags are restored afterwards.
  using TIsolineList = TPolygonList;
  using TBergstrichList = std::vector<std::unique_ptr<TBergstrich>>;
  // Sorted ascending; with MinMaxCheck only levels inside the node height
  // range with distinct integer heights stay (false for no nodes), without
  // it only duplicates go.
  bool ValidateLevels(TDoubleDynArray& ALevels, bool MinMaxCheck);
  // One polyline slot per surviving level, or with BuildBands one polygon
  // slot per band (the levels then get the lowest and highest node heights
  // at their ends); a slot without geometry stays nil. Labels and ticks at
  // the label and tick modifiers are appended to the lists given.
  void BuildIsolines(TDoubleDynArray& ALevels, TIsolineList& Isolines, bool BuildBands, TCurveKind CurveKind,
                     TEdgeCurvature Curvature, double Tension, TBSplineEdge BSplineEdge,
                     TBergstrichList* IsolineLabels, TBergstrichList* Bergstrichs, double SplinePrecision,
                     int32_t IsolineTrianglesTag);
  std::unique_ptr<TShapeMultipart> BuildIsoline(double ALevel, TCurveKind CurveKind, TEdgeCurvature Curvature,
                                                double Tension, TBSplineEdge BSplineEdge, int32_t IsolineTrianglesTag);
  // The band between the two levels; nil when it is empty.
  std::unique_ptr<TShapeMultipart> BuildIsoband(double ALevel1, double ALevel2, TCurveKind CurveKind,
                                                TEdgeCurvature Curvature, double Tension, TBSplineEdge BSplineEdge);
  void BuildIsobandsAboveBelow(double ALevel, std::unique_ptr<TShapeMultipart>& Above,
                               std::unique_ptr<TShapeMultipart>& Below, TCurveKind CurveKind,
                               TEdgeCurvature Curvature, double Tension, TBSplineEdge BSplineEdge);
  // Ticks where lines cross isolines (the isoline's direction plus pi/2),
  // with a gap carved around each into CarvedIsoline when it is asked for.
  void BuildIsolineBergstrichs(const std::vector<TShapeMultipart*>& Isolines,
                               const std::vector<TShapeMultipart*>& Lines, TBergstrichList* Bergstrichs,
                               bool AsBeziers);
  void BuildIsolineBergstrichs(const std::vector<TShapeMultipart*>& Isolines, TShapeMultipart* Line,
                               TBergstrichList* Bergstrichs, int32_t IsolineLevel, bool AsBeziers);
  void BuildIsolineBergstrichs(TShapeMultipart* Isoline, const std::vector<TShapeMultipart*>& Lines,
                               TBergstrichList* Bergstrichs, int32_t IsolineLevel, bool AsBeziers, double CarveGap,
                               std::unique_ptr<TShapeMultipart>* CarvedIsoline);
  void BuildIsolineBergstrichs(TShapeMultipart* Isoline, TShapeMultipart* Line, TBergstrichList* Bergstrichs,
                               int32_t IsolineLevel, bool AsBeziers, double CarveGap,
                               std::unique_ptr<TShapeMultipart>* CarvedIsoline);
  // Isolines (or bands) of the node slopes in the mode's unit, capped; the
  // heights come back afterwards, the nodes' tags keep the slope figures.
  void BuildIsoslopes(TDoubleDynArray& ASlopes, TIsolineList& Isoslopes, TSlopeMode SlopeMode, bool BuildBands,
                      TCurveKind CurveKind, TEdgeCurvature Curvature, double Tension, TBSplineEdge BSplineEdge);
  // One polygon per class of fall direction (degrees as NormalAspect gives
  // them): slot 0 level or too gentle ground, slot 1 from the last delimiter
  // round to the first, then one per pair of delimiters. The triangles' tags
  // keep the classes.
  void BuildIsoexpos(TDoubleDynArray& ExpoDelimiters, TIsolineList& Isoexpos, double MinSlope,
                     TSlopeMode MinSlopeMode);
  // The areas seen and not seen from the observer (Z over the surface with
  // ZOverSurface), each triangle judged by the sight line to its centroid;
  // the areas come only when both area lists are given, the line lists are
  // emptied and stay empty. The triangles' tags keep the verdicts.
  void BuildVisibilities(TDoublePoint3D& APos, bool ZOverSurface, TIsolineList* VisibleAreas,
                         TIsolineList* UnvisibleAreas, TIsolineList* VisibleLines, TIsolineList* UnvisibleLines);

  // --- Profiles (trn_profiles.cpp). The walk reports, in order, each point
  // where the segment meets the network (its start, every rib crossed, every
  // node passed, its end) in model coordinates with the surface height
  // there, each with the triangle that holds the piece ending at it. It
  // stops where the segment first leaves the triangulated area.
  using TEnumerateProfilePointsProc =
      std::function<void(TTrnTriangle* Triangle, TDoublePoint3D& P, TProfilePointType ProfilePointType, int32_t Index)>;
  using TEnumerateProfileProc =
      std::function<void(TTrnTriangle* Triangle, TDoublePoint3D& P1, TDoublePoint3D& P2,
                         TProfileSegmentType SegmentType, int32_t RibIndex1, int32_t RibIndex2)>;
  using TProfileSegmentProc = std::function<void(double X1, double Y1, double Z1, double X2, double Y2, double Z2)>;
  void EnumerateProfilePoints(const TModelPoint& Point1, const TModelPoint& Point2,
                              const TEnumerateProfilePointsProc& Proc);
  // Consecutive points as pieces; the rib indexes are those the points had
  // in their own triangles (a node index n standing for rib n + 1).
  void EnumerateProfile(const TModelPoint& Point1, const TModelPoint& Point2, const TEnumerateProfileProc& Proc);
  // With VisibleTrianglesOnly pieces over hidden triangles and over kinds
  // other than normal and level ones are skipped.
  void MakeProfile(const TModelPoint& Point1, const TModelPoint& Point2, const TProfileSegmentProc& Proc,
                   bool VisibleTrianglesOnly);
  // The list is emptied, then gets the triangle of every piece.
  void FindTriangles(const TModelPoint& Point1, const TModelPoint& Point2, std::vector<TTrnTriangle*>* Triangles,
                     bool VisibleTrianglesOnly);
  // The section along a polyline with heights and measures (its own
  // increasing measures, else plan lengths running on over the parts); nil
  // unless built, for a polyline without a segment and on any failure. The
  // last ten answers are kept until the network changes.
  std::unique_ptr<TShapePolylineMZ> GetProfile(const TShapeMultipart* Polyline);
  int32_t ProfileCacheCount() const;
  // Drops cached profiles from the oldest on until at most N remain.
  void TrimProfileCache(int32_t N);
  // The build's last step for painter, cutter and no-isoline modifiers: each
  // visible normal or level triangle along the modifier is painted, hidden
  // or kept free of isolines.
  void ApplyLineModifier(TTrnModifier* Modifier);

  // --- Automation: the linked twin (trn_twin_triangulation.cpp).
  TCFigureBase* CreateCom() override;

 protected:
  void SetBuilt(bool Value) { FBuilt = Value; }
  void SetDataLoaded(bool Value) { FDataLoaded = Value; }
  // Reads the file named by FileName; nothing here.
  virtual void LoadDeferredData();
  // A network set's read-only flag lifted for one change.
  template <class TSet, class F>
  void ChangeNetwork(TSet* Set, F&& Change) {
    const bool was = Set->ReadOnly();
    Set->SetReadOnly(false);
    try {
      Change();
    } catch (...) {
      Set->SetReadOnly(was);
      throw;
    }
    Set->SetReadOnly(was);
  }

 private:
  bool FDataLoaded = true;
  QString FFileName;
  TTriangulationFormat FDataFormat = tfDouble;
  std::unique_ptr<TTrnSourceSet> FSources;
  std::unique_ptr<TTrnBreakSet> FBreaks;
  std::unique_ptr<TTrnAreaSet> FAreas;
  std::unique_ptr<TTrnFlipSet> FFlips;
  std::unique_ptr<TTrnModifierSet> FModifiers;
  std::unique_ptr<TTrnNodeSet> FNodes;
  std::unique_ptr<TTriangleSet> FTriangles;
  std::unique_ptr<TTrnRibSet> FRibs;
  int32_t FMinX = 0, FMaxX = 0, FMinY = 0, FMaxY = 0;
  bool FBuilt = false;
  uint32_t FBuildTime = 0;
  int32_t FCacheSize = 0;
  std::vector<TTrnTriangle*> FCache;
  TCompressionLevel FCompressionLevel = TCompressionLevel::clNone;
  bool FUseProgress = true;
  int32_t FSourcePrecision = 0;
  int32_t FCrossPrecision = 10;
  int32_t FLinePrecision = 10;
  TColor FDefaultColor = clNone;
  int32_t FMinZ = 0, FMaxZ = 0;
  bool FAllowNodeDuplicates = false;
  bool FIgnoreRibSourceLines = false;
  bool FForbidStructCross = false;
  bool FPrepareRibStructs = false;
  std::array<uint8_t, 256> FHashes{};
  double FPreferredRibDirection = 135.0;
  double FPreferredAnglePrecision = -1.0;
  int32_t FIntOrgX = 0, FIntOrgY = 0, FIntOrgZ = 0;
  double FModelOrgX = 0, FModelOrgY = 0, FModelOrgZ = 0;
  double FModelMaxX = 0, FModelMaxY = 0, FModelMaxZ = 0;
  double FMIScaleX = 1, FMIScaleY = 1, FMIScaleZ = 1;
  double FIMScaleX = 1, FIMScaleY = 1, FIMScaleZ = 1;
  uint32_t FRandomState = 0x2545F491u;
  class TStreamIO;
  // The file named FileName failed to read: Save must not replace it.
  bool FDamaged = false;

  uint32_t NextRandom();
  // The sources shuffled from the model's generator, then in rounds of
  // doubling size sorted along the Z-order curve.
  void OrderSources(TTrnSourceList& Sources);
  void BuildFromSets(bool NoAreaClassify);
  struct TBuildPass;
  // Structure lines and region outlines forced into the network as chains
  // of hard ribs: segments queued shortest first, those with heights before
  // those without.
  struct TSegmentWork;
  TSegmentWork* FSegmentWork = nullptr;
  void InsertStructures(const TTrnBreakList* Lines, const TTrnAreaList* Areas, bool HeightsOnly, bool AllRibHard,
                        bool NoDelone, bool Progress);
  void AddSegment(TTrnFigure* Figure, TTrnNode* A, TTrnNode* B, bool WithoutZ, bool Smooth, bool Hard);
  void QueueSegment(const std::vector<TTrnFigure*>& Figures, TTrnNode* A, TTrnNode* B, bool WithoutZ, bool Smooth,
                    bool Hard);
  void InsertSegment(TTrnNode* P, TTrnNode* Q, bool Smooth, bool Hard, const std::vector<TTrnFigure*>& Figures);
  void MakeHardEdge(TTrnTriangle* T, int32_t I, bool Smooth, const std::vector<TTrnFigure*>& Figures);
  // Triangle kinds, colours and region lists from the regions' outlines;
  // external nodes and cut ribs outside boundaries and inside holes.
  void ClassifyByAreas(const TTrnAreaList* Areas, bool HeightsOnly, bool Progress);
  void BuildCore(TBuildPass& Pass);
  void CreatePassNodes(TBuildPass& Pass);
  void AccumulateModelRange(const TBuildPass& Pass);
  void MakeFirstTriangle();
  TTrnTriangle* NewTriangleLike(TTrnTriangle* Model, TTrnNode* P0, TTrnNode* P1, TTrnNode* P2);
  // The grid cell of an integer point (row-major index).
  size_t CacheCell(int32_t X, int32_t Y) const;
  void CacheTriangle(size_t Cell, TTrnTriangle* T);
  int32_t InterpolatedNodeZ(TTrnTriangle* T, const TTrnNode* N) const;
  TTrnNode* NearNode(TTrnTriangle* T, const TTrnNode* N, int32_t Precision);
  void SplitTriangle(TTrnTriangle* T, TTrnNode* N);
  void SplitEdge(TTrnTriangle* T, int32_t K, TTrnNode* N);
  void AddHullNode(TTrnTriangle* T, TTrnNode* N);
  // The triangle and rib sets' removal, at once or by a deletion mark.
  void RemoveTriangle(TTrnTriangle* T, bool Deferred);
  void RemoveRib(TTrnRib* R, bool Deferred);
  bool DeleteNodeCore(TTrnTriangle* Triangle, int32_t NodeIndexInTriangle, bool Deferred,
                      std::vector<TTrnTriangle*>& Fan);
  // The edges that new triangles of an insertion expose to legalization.
  std::vector<std::pair<TTrnTriangle*, int32_t>> FNewEdges;
  // The frames of LegalizeEdge: a triangle and the index of the neighbour
  // to test (−1: the explicit pair of the first frame).
  struct TLegalizeFrame {
    TTrnTriangle* T;
    int32_t Index;
  };
  std::vector<TLegalizeFrame> FLegalizeStack;
  // The work lists of fragment deletion, by ring position where they
  // describe the ring: fan triangles with the node's index in each, the new
  // triangles, the ring nodes, the outer neighbour of each ring edge with
  // its index there (−1 for none) and the rib on that edge.
  struct TDeletingLists {
    std::vector<TTrnTriangle*> Fan;
    std::vector<int32_t> FanIndex;
    std::vector<TTrnTriangle*> Result;
    std::vector<TTrnNode*> Ring;
    std::vector<TTrnTriangle*> Outer;
    std::vector<int32_t> Back;
    std::vector<TTrnRib*> RingRibs;
    std::vector<TTrnTriangle*> Created;
    void Clear() {
      Fan.clear();
      FanIndex.clear();
      Result.clear();
      Ring.clear();
      Outer.clear();
      Back.clear();
      RingRibs.clear();
      Created.clear();
    }
  };
  std::unique_ptr<TDeletingLists> FDeletingLists;
  int32_t FDeletingCount = 0;
  // The stand-in rib that closes the rim of a hole while it is filled.
  std::unique_ptr<TTrnRib> FRimRib;
  uint32_t FSearchCounter = 0;
  // The start triangle of a node's fan and its index there; false when the
  // node is no vertex of the located triangle.
  bool NodeStart(TTrnNode* Node, TTrnTriangle*& Triangle, int32_t& Index);
  // The fan's first triangle and the node's index in it; Internal when the
  // fan closes.
  void RewindFan(TTrnTriangle*& Triangle, int32_t& Index, bool& Internal);
  // Recent profiles, newest first (trn_profiles.cpp).
  struct TProfileCache;
  std::shared_ptr<TProfileCache> FProfileCache;
};

}  // namespace tavex
