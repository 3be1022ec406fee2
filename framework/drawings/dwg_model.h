#pragma once
// The drawing the writer fills: a database of blocks (model space, paper
// space and block definitions), text styles and layers, and the entities of
// each block with their layer, true colour and geometry. It offers what the
// writer calls of a CAD library's object model, and nothing is saved from
// it except through the outputs (DXF, SVG, PDF).

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/records.h"
#include "framework/drawings/dwg_work.h"
#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(EDwgError, Exception);

class TDwgBlock;
class TDwgDatabase;

// A live colour object: what an entity's TrueColor gives is changed in place.
class TAcadColor {
 public:
  int32_t Red() const { return FRed; }
  int32_t Green() const { return FGreen; }
  int32_t Blue() const { return FBlue; }
  void SetRGB(int32_t Red, int32_t Green, int32_t Blue);

 private:
  int32_t FRed = 0, FGreen = 0, FBlue = 0;
};

enum class TDwgEntityKind {
  Point, Line, LWPolyline, Polyline3D, Arc, Circle, Ellipse, Solid, Face3D, Text, MText, Insert, Hatch, Raster
};

// Text alignment values of the drawing model.
enum TAcHorizontalAlignment { acHorizontalAlignmentLeft, acHorizontalAlignmentCenter, acHorizontalAlignmentRight };
enum TAcVerticalAlignment { acVerticalAlignmentBaseline, acVerticalAlignmentBottom, acVerticalAlignmentMiddle,
                            acVerticalAlignmentTop };

// A line of a hatch's pattern, as the hatch keeps it (scaled and turned):
// lines at Angle (radians) through Base, each the next at Offset from the
// last; Dashes the lengths of its dashes (positive) and gaps (negative),
// repeating; none: solid lines.
struct TDwgPatternLine {
  double Angle = 0;
  TDoublePoint Base{0, 0}, Offset{0, 0};
  std::vector<double> Dashes;
};

class TDwgEntity {
 public:
  TDwgEntity(TDwgBlock& Block, TDwgEntityKind Kind) : FBlock(&Block), FKind(Kind) {}
  TDwgEntityKind Kind() const { return FKind; }
  TDwgBlock* Block() const { return FBlock; }
  TDwgDatabase& Database() const;
  const QString& Layer() const { return FLayer; }
  // An empty name is refused.
  void SetLayer(const QString& Value);
  TAcadColor& TrueColor() { return FTrueColor; }
  const TAcadColor& TrueColor() const { return FTrueColor; }
  void SetTrueColor(const TAcadColor& Value) { FTrueColor = Value; }
  // Removes the entity from its block (and frees it).
  void Delete();
  // Drawing coordinates; an empty rectangle for an entity without extent.
  // Blocks inserted into one another count to MaxInsertDepth, as drawing
  // does (a block that inserts itself, directly or not, ends there), within
  // the program's limit of work (what is measured past it is left out).
  TModelRect GetBoundingBox() const;
  // The same within a count of work shared by several calls (a whole
  // drawing measured item by item).
  TModelRect GetBoundingBox(TDrawingWork& Work) const { return Bounds(0, Work); }

  // Geometry, as each kind uses it.
  std::vector<TDoublePoint3D> Points;  // vertices, corners, insertion point
  // A polyline's arcs: the bulge of the segment from each vertex to the
  // next (the tangent of a quarter of its turn, counter-clockwise when
  // positive; the last closes a closed one); empty when all are straight.
  std::vector<double> Bulges;
  bool Closed = false;
  // A hatch filled solid, or drawn by its pattern's lines (PatternLines;
  // none: its boundary's outline only).
  bool SolidFill = true;
  double Radius = 0, StartAngle = 0, EndAngle = 0;  // arcs and circles, radians
  // An ellipse's arc is from its parameter StartAngle to EndAngle (radians,
  // counter-clockwise from the major axis); equal ones: the whole ellipse.
  TDoublePoint3D MajorAxis{0, 0, 0};
  double RadiusRatio = 1;
  QString Text;
  double Height = 0;
  double Width = 0;  // multiline text
  double Rotation = 0;
  // A text's width factor and the slant of its glyphs (radians, from upright).
  double WidthFactor = 1, Oblique = 0;
  int32_t Alignment = 0, HorizontalAlignment = 0, VerticalAlignment = 0, AttachmentPoint = 1;
  TDoublePoint3D TextAlignmentPoint{0, 0, 0};
  QString StyleName = QStringLiteral("Standard");
  QString BlockName;
  TDoublePoint3D Scales{1, 1, 1};
  // An array of copies of the block: columns along the insert's turned X,
  // rows along its Y, the spacing in the insert's units (not scaled).
  int32_t Columns = 1, Rows = 1;
  double ColumnSpacing = 0, RowSpacing = 0;
  // An insert on a plane tilted to the drawing's: the plane's normal (of
  // unit length), whose axes by the arbitrary-axis rule carry the block
  // (after its scales, turn and array) into the drawing, seen from above;
  // (0, 0, 1) for one in the drawing's plane. The point stays the drawing's.
  // A light polyline's the same: its points are then the plane's.
  TDoublePoint3D Extrusion{0, 0, 1};
  std::vector<std::vector<TDoublePoint3D>> Loops;  // hatch: outer loop first
  // A hatch's style (0 every loop filled by nesting, 1 the outermost ring
  // only, 2 the outer area whole) and each loop's boundary flags (1
  // external, 16 outermost; none kept: all 0).
  int32_t HatchStyle = 0;
  std::vector<int32_t> LoopFlags;
  // A 2D polyline drawn as a band: the width at the start and at the end
  // of the segment from each vertex (drawing units); none: a line.
  std::vector<double> StartWidths, EndWidths;
  // A 3D face's edges left undrawn: bit k the edge from corner k to the next.
  int32_t InvisibleEdges = 0;
  // A TEXT's generation flags: 2 mirrored in X, 4 upside down (MTEXT: 4 only).
  int32_t TextGeneration = 0;
  QString PatternName;
  std::vector<TDwgPatternLine> PatternLines;
  QString FileName;  // raster
  double ImageWidth = 0, ImageHeight = 0;

 private:
  friend TModelRect BlockExtentInSpace(const TDwgBlock& Block, int Depth, TDrawingWork& Work, double* Z);
  TModelRect Bounds(int Depth, TDrawingWork& Work) const;
  TModelRect PlaneBounds(TDrawingWork& Work) const;
  TModelRect BoundsInSpace(int Depth, TDrawingWork& Work, double* Z) const;
  void SpatialInsertBounds(const TDwgBlock& Block, int Depth, TDrawingWork& Work, TModelRect& r, double* Z,
                           const struct TInsertMatrix* Outer = nullptr) const;
  void NestedInsertBounds(int Depth, TDrawingWork& Work, const struct TInsertMatrix* Maps, int Count, TModelRect& r,
                          double* Z) const;
  TDwgBlock* FBlock;
  TDwgEntityKind FKind;
  QString FLayer = QStringLiteral("0");
  TAcadColor FTrueColor;
};

// The extent of Block's entities in its own coordinates as drawn Depth
// inserts deep (the depth its entities are drawn at), the heights they
// reach widening Z[0]..Z[1], within Work: what a copy of the block can
// cover, whatever plane it is inserted on.
TModelRect BlockExtentInSpace(const TDwgBlock& Block, int Depth, TDrawingWork& Work, double* Z);

// Whether an insert lies on a plane tilted to the drawing's.
inline bool InsertTilted(const TDwgEntity& E) {
  return E.Extrusion.X != 0 || E.Extrusion.Y != 0 || E.Extrusion.Z != 1;
}

// Whether a polyline lies on a plane tilted to the drawing's: its vertices
// (Z its elevation), bulges and arcs are then the plane's, Extrusion its
// normal, and its points are made in the plane as it is drawn.
inline bool PolylineTilted(const TDwgEntity& E) {
  return E.Kind() == TDwgEntityKind::LWPolyline && InsertTilted(E);
}

// An insert's copy (Column, Row of its array) as a map in space from its
// block's coordinates (Origin its base point) to the drawing's: rows x, y
// and z of a 3x4 matrix, the last column the shift. Inserts within inserts
// compose these, the inner plane lifting points off the outer one, which
// its own tilt then moves sideways in the view.
struct TInsertMatrix {
  double M[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};
TInsertMatrix InsertMatrix(const TDwgEntity& E, const TDoublePoint3D& Origin, int32_t Column, int32_t Row);
// A tilted polyline's plane as a map in space from its coordinates to the
// drawing's (the plane's axes by the arbitrary-axis rule, no shift).
TInsertMatrix PlaneMatrix(const TDwgEntity& E);

// Whether an ellipse is an arc of it (its parameters not a whole turn apart).
bool EllipseArc(const TDwgEntity& E);

// The arc of a polyline's segment from A to B by its bulge: centre,
// radius, the angle of A from the centre and the signed turn to B
// (radians, counter-clockwise when positive). False for a straight one (a
// bulge of 0, or A and B one point).
struct TBulgeArc {
  double Cx = 0, Cy = 0, Radius = 0, Start = 0, Sweep = 0;
};
bool BulgeArc(const TDoublePoint3D& A, const TDoublePoint3D& B, double Bulge, TBulgeArc& Arc);

// Where a line of text (a TEXT or an attribute) lies, by its alignment
// (horizontal 0-5: left, centre, right, aligned, middle, fit; vertical 0-3:
// baseline, bottom, middle, top), as ezdxf's drawing places one: the text's
// own frame, its baseline's left end at the origin, X along it and Y up,
// in drawing units, goes to the block's by
//   block = At + turn(Rotation) · scale(ScaleX, ScaleY) · (own + shear − Anchor),
// the shear slanting a point by its height (X += Y · tan Oblique).
// Measures: the line's advance width (width factor 1), its capitals' and
// small letters' heights and its descent, in drawing units.
struct TTextMeasures {
  double Width = 0, CapHeight = 0, XHeight = 0, Descent = 0;
};
struct TTextFrame {
  TDoublePoint At{0, 0};
  double Rotation = 0, ScaleX = 1, ScaleY = 1, Oblique = 0;
  TDoublePoint Anchor{0, 0};
};
TTextFrame TextFrame(const TDwgEntity& Text, const TTextMeasures& Measures);

// Where an MTEXT's point lies from its first line's baseline start, by its
// attachment point (1-9: the top, middle and bottom rows of left, centre
// and right), as ezdxf's drawing places it: in its own frame (X along its
// lines, Y up, drawing units), a cap height above the baseline for the top
// row, half a small letter's for the middle, a descent below the last line
// for the bottom; its lines 5/3 of its height apart. Measures: its widest
// line's.
TDoublePoint MTextAnchor(const TDwgEntity& Text, const TTextMeasures& Measures);

class TDwgBlock {
 public:
  TDwgBlock(TDwgDatabase& Database, const QString& Name, bool ModelSpace);
  ~TDwgBlock();
  TDwgBlock(const TDwgBlock&) = delete;
  TDwgBlock& operator=(const TDwgBlock&) = delete;

  const QString& Name() const { return FName; }
  bool IsModelSpace() const { return FModelSpace; }
  TDwgDatabase& Database() const { return FDatabase; }
  TDoublePoint3D Origin{0, 0, 0};
  int32_t Count() const { return int32_t(FEntities.size()); }
  TDwgEntity& Item(int32_t Index) const { return *FEntities.at(size_t(Index)); }

  TDwgEntity* AddPoint(const TDoublePoint3D& Point);
  TDwgEntity* AddLine(const TDoublePoint3D& Start, const TDoublePoint3D& End);
  TDwgEntity* AddLightWeightPolyline(const std::vector<double>& XY);
  TDwgEntity* Add3DPoly(const std::vector<double>& XYZ);
  TDwgEntity* AddArc(const TDoublePoint3D& Center, double Radius, double StartAngle, double EndAngle);
  TDwgEntity* AddCircle(const TDoublePoint3D& Center, double Radius);
  TDwgEntity* AddEllipse(const TDoublePoint3D& Center, const TDoublePoint3D& MajorAxis, double RadiusRatio);
  TDwgEntity* AddSolid(const TDoublePoint3D& P1, const TDoublePoint3D& P2, const TDoublePoint3D& P3,
                       const TDoublePoint3D& P4);
  TDwgEntity* Add3DFace(const TDoublePoint3D& P1, const TDoublePoint3D& P2, const TDoublePoint3D& P3,
                        const TDoublePoint3D& P4);
  TDwgEntity* AddText(const QString& Text, const TDoublePoint3D& Position, double Height);
  TDwgEntity* AddMText(const TDoublePoint3D& Position, double Width, const QString& Text);
  // EDwgError for a block the drawing lacks.
  TDwgEntity* InsertBlock(const TDoublePoint3D& Point, const QString& Name, double XScale, double YScale,
                          double ZScale, double Rotation);
  TDwgEntity* AddHatch(int32_t PatternType, const QString& PatternName, bool Associativity);
  TDwgEntity* AddRaster(const QString& FileName, const TDoublePoint& Point, double ScaleFactor, double Rotation);

  // A bare entity of a kind, for readers that fill it themselves.
  TDwgEntity* AddEntity(TDwgEntityKind Kind) { return Add(Kind); }
  // Removes (and frees) every entity Drop picks, in one pass.
  void DeleteEntities(const std::function<bool(const TDwgEntity&)>& Drop);
  // The hatch takes a copy of the boundary's vertices.
  static void AppendOuterLoop(TDwgEntity& Hatch, const TDwgEntity& Boundary);
  static void AppendInnerLoop(TDwgEntity& Hatch, const TDwgEntity& Boundary);

 private:
  friend class TDwgEntity;
  TDwgEntity* Add(TDwgEntityKind Kind);
  TDwgDatabase& FDatabase;
  QString FName;
  bool FModelSpace;
  std::vector<std::unique_ptr<TDwgEntity>> FEntities;
};

class TDwgTextStyle {
 public:
  explicit TDwgTextStyle(const QString& Name) : FName(Name) {}
  const QString& Name() const { return FName; }
  void SetFont(const QString& TypeFace, bool Bold, bool Italic, int32_t Charset, int32_t PitchAndFamily);
  const QString& TypeFace() const { return FTypeFace; }
  bool Bold() const { return FBold; }
  bool Italic() const { return FItalic; }
  int32_t Charset() const { return FCharset; }
  // What texts of the style take unless they give their own: the width
  // factor (0 or less: 1) and the slant of their glyphs (radians).
  double WidthFactor = 1, Oblique = 0;

 private:
  QString FName;
  QString FTypeFace = QStringLiteral("Arial");
  bool FBold = false, FItalic = false;
  int32_t FCharset = 0, FPitchAndFamily = 0;
};

struct TDwgViewport {
  TDoublePoint Center{0, 0};
  double Width = 0, Height = 0;
};

class TDwgDatabase {
 public:
  TDwgDatabase();
  ~TDwgDatabase();
  TDwgDatabase(const TDwgDatabase&) = delete;
  TDwgDatabase& operator=(const TDwgDatabase&) = delete;

  TDwgBlock& ModelSpace() const { return *FBlocks[0]; }
  TDwgBlock& PaperSpace() const { return *FBlocks[1]; }
  int32_t BlockCount() const { return int32_t(FBlocks.size()); }
  TDwgBlock& Blocks(int32_t Index) const { return *FBlocks.at(size_t(Index)); }
  // EDwgError when there is no block of that name (letter case ignored).
  TDwgBlock& BlockItem(const QString& Name) const;
  TDwgBlock* FindBlock(const QString& Name) const;
  // EDwgError for a name in use.
  TDwgBlock& AddBlock(const TDoublePoint3D& Origin, const QString& Name);

  int32_t TextStyleCount() const { return int32_t(FTextStyles.size()); }
  TDwgTextStyle& TextStyles(int32_t Index) const { return *FTextStyles.at(size_t(Index)); }
  // EDwgError when absent.
  TDwgTextStyle& TextStyleItem(const QString& Name) const;
  // Nil when absent (a drawing's texts name styles it may lack).
  TDwgTextStyle* FindTextStyle(const QString& Name) const;
  TDwgTextStyle& AddTextStyle(const QString& Name);

  // The layers entities were put on, in order of first use ("0" first).
  const QStringList& Layers() const { return FLayers; }
  void UseLayer(const QString& Name);
  // A switch per layer (on when made): entities of a layer switched off are
  // not drawn. Unknown names read as on.
  bool LayerState(const QString& Name) const;
  void SetLayerState(const QString& Name, bool Value);
  TDwgViewport& ActiveViewport() { return FViewport; }

 private:
  std::vector<std::unique_ptr<TDwgBlock>> FBlocks;
  // Blocks by case-folded name: every insert drawn looks its block up.
  QHash<QString, TDwgBlock*> FBlockIndex;
  // The same by the name as it was given, tried first: folding a name
  // makes a string, and a drawing draws millions of inserts.
  QHash<QString, TDwgBlock*> FBlockNames;
  std::vector<std::unique_ptr<TDwgTextStyle>> FTextStyles;
  QStringList FLayers;
  std::vector<bool> FLayerStates;
  // Layer positions by case-folded name: every entity drawn looks its layer
  // up, and a drawing may have tens of thousands of them.
  QHash<QString, qsizetype> FLayerIndex;
  // The same by each spelling used, tried first (no folded copy made).
  QHash<QString, qsizetype> FLayerNames;
  TDwgViewport FViewport;
  // The position of a layer, made when new.
  qsizetype LayerPosition(const QString& Name);
};

}  // namespace tavex
