/*
 * Draws points, lines, polylines, ellipses, arcs, solids, text, inserts, rasters and hatches into
 * a DWG block, and offers block, colour, text style and save type helpers. Initialize stores one
 * transform for the whole process, and the drawing methods convert their input through
 * TransformPoint, ScaleLength and RotateAngle, which act only when the target block is model
 * space. Call Initialize before drawing if coordinates need changing; until then the transform is
 * the identity. In the polyline and circle methods a colour of -1 means that the outline or the
 * fill is left out. Filled shapes pass through HatchRings, which builds a solid hatch from
 * temporary boundary entities.
 */
#include "framework/drawings/dwg_utils.h"

#include <algorithm>
#include <cmath>

#include "core/angles/directions.h"
#include "core/colours/colours.h"
#include "core/geometry/bezier.h"
#include "core/geometry/ellipses.h"
#include "core/geometry/parallelograms.h"
#include "core/geometry/point_arrays.h"
#include "core/geometry/points.h"
#include "core/geometry/polygons.h"

namespace tavex {

namespace {

// The transform together with the scale and rotation derived from it. The defaults agree with each
// other (identity, 1, 0), so drawing works before Initialize has run. Change the three together,
// or points and lengths will no longer match.
struct TDwgState {
  TAffineMatrix Transform;
  double Scale = 1;
  double Rotation = 0;
  TDwgState() { AffineIdentity(Transform); }
};

// One instance is created on first use and shared by all callers and drawings, so a new transform
// affects everything drawn afterwards, whichever database it goes to.
TDwgState& State() {
  static TDwgState state;
  return state;
}

TDoublePoint3D P3(const TModelPoint& P) { return TDoublePoint3D{P.X, P.Y, 0}; }

// Used by the drawing methods once the entity exists, so a refused layer costs only the layer
// assignment and the entity is still returned.
void PutLayer(TDwgEntity& E, const QString& Layer) {
  // A layer the drawing refuses leaves the entity where it is.
  try {
    E.SetLayer(Layer);
  } catch (const Exception&) {
  }
}

uint8_t R(TColor C) { return GetRValue(ColorToRGB(C)); }
uint8_t G(TColor C) { return GetGValue(ColorToRGB(C)); }
uint8_t B(TColor C) { return GetBValue(ColorToRGB(C)); }

// The 13 control points of a circle's Bezier form, flattened.
TModelPointDynArray CirclePolyline(const TModelPoint& Center, double Radius) {
  // The result stays in the caller's coordinates. AddPolyline and AddHatch apply the transform to
  // it later, so transforming here as well would apply it twice.
  TModelEllipse ellipse;
  CircleToEllipse(Center, ellipse, Radius);
  TModelPointDynArray bezier, points;
  EllipseToBezier(ellipse, bezier);
  BezierToPolyline(bezier.data(), int32_t(bezier.size()), points, 0.0, 0, false);
  return points;
}

// Builds the 256 indexed colours: 0 to 9 are fixed, 10 to 249 are 24 hues with ten shades each,
// and 250 to 255 are greys from dark to white.
std::array<TColor, 256> BuildColorTable() {
  std::array<TColor, 256> t{};
  const uint8_t fixed[10][3] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},   {0, 255, 255},
                                {0, 0, 255},   {255, 0, 255}, {0, 0, 0},     {128, 128, 128}, {192, 192, 192}};
  for (int i = 0; i < 10; ++i) t[size_t(i)] = RGB(fixed[i][0], fixed[i][1], fixed[i][2]);
  const int values[5] = {255, 204, 153, 127, 76};
  for (int i = 10; i < 250; ++i) {
    // The integer division must come before the multiplication, so that ten neighbouring indices
    // share one hue. Index 30 gives 20 / 10 * 15 = 30 degrees, and index 249 gives 23 * 15 = 345,
    // the largest hue.
    const int hue = (i - 10) / 10 * 15;
    const int k = (i - 10) % 10;
    // The ten shades form five brightness pairs. The even one of a pair is fully saturated and the
    // odd one is paler, because its lowest channel is raised to half the brightness: index 10 is
    // (255, 0, 0) and index 11 is (255, 127, 127).
    const int v = values[k / 2];
    const int low = k % 2 == 0 ? 0 : v / 2;
    const int sector = hue / 60;
    // Position within the 60 degree sector, from 0 up to but not including 1. For index 30 it is
    // 0.5, so rising is int(127.5) = 127 and the colour becomes (255, 127, 0).
    const double f = (hue % 60) / 60.0;
    const int rising = int(low + (v - low) * f);
    const int falling = int(low + (v - low) * (1 - f));
    int r = 0, g = 0, b = 0;
    switch (sector) {
      case 0: r = v, g = rising, b = low; break;
      case 1: r = falling, g = v, b = low; break;
      case 2: r = low, g = v, b = rising; break;
      case 3: r = low, g = falling, b = v; break;
      case 4: r = rising, g = low, b = v; break;
      // Only sector 5 arrives here, since the hue never exceeds 345. Index 240 has a fraction of
      // 0.75, so falling is int(63.75) = 63 and the colour is (255, 0, 63).
      default: r = v, g = low, b = falling; break;
    }
    t[size_t(i)] = RGB(uint8_t(r), uint8_t(g), uint8_t(b));
  }
  const uint8_t greys[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) t[size_t(250 + i)] = RGB(greys[i], greys[i], greys[i]);
  return t;
}

// Built once on the first call and constant afterwards, so the reference stays valid and lookups
// cost no more than an array access.
const std::array<TColor, 256>& ColorTable() {
  static const std::array<TColor, 256> table = BuildColorTable();
  return table;
}

}  // namespace

// --- State

void Dwg::Initialize() {
  TAffineMatrix m;
  AffineIdentity(m);
  Initialize(m);
}

// Measures scale and rotation by sending the origin and the point (1, 0) through the matrix. With
// a doubling and a quarter turn the two images lie 2 apart, one straight above the other, so Scale
// becomes 2 and Rotation a quarter turn. The X axis thus stands for all directions when lengths
// and angles are converted, while points use the full matrix.
void Dwg::Initialize(const TAffineMatrix& M) {
  TDwgState& s = State();
  s.Transform = M;
  const TModelPoint a = AffineTransformModelPoint(M, TModelPoint{0, 0});
  const TModelPoint b = AffineTransformModelPoint(M, TModelPoint{1, 0});
  s.Scale = ModelDistance(a, b);
  s.Rotation = SegmentDirection(a, b, true);
}

const TAffineMatrix& Dwg::DwgTransform() { return State().Transform; }
double Dwg::DwgScale() { return State().Scale; }
double Dwg::DwgRotation() { return State().Rotation; }

// Outside model space the point is returned unchanged. Contents of a block definition therefore
// keep their own coordinates, and AddInsert applies the transform once, when the block is placed
// in model space. Z is passed through in either case.
TDoublePoint3D Dwg::TransformPoint(const TDwgBlock& Entities, const TDoublePoint3D& P) {
  if (!Entities.IsModelSpace()) return P;
  const TModelPoint m = AffineTransformModelPoint(State().Transform, TModelPoint{P.X, P.Y});
  return TDoublePoint3D{m.X, m.Y, P.Z};
}

// Keeps the sign of the length, so negative insert scales stay negative as long as the stored
// scale is positive, which a distance is unless it is zero.
double Dwg::ScaleLength(const TDwgBlock& Entities, double Length) {
  return Entities.IsModelSpace() ? Length * State().Scale : Length;
}

// Angles are in radians, as the sine and cosine calls on the result require. The sum is not
// wrapped into a single turn.
double Dwg::RotateAngle(const TDwgBlock& Entities, double Angle) {
  return Entities.IsModelSpace() ? Angle + State().Rotation : Angle;
}

// --- Entities

TDwgEntity* Dwg::AddPoint(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Point, TColor Color) {
  return AddPoint(Entities, Layer, P3(Point), Color);
}

TDwgEntity* Dwg::AddPoint(TDwgBlock& Entities, const QString& Layer, const TDoublePoint3D& Point, TColor Color) {
  TDwgEntity* e = Entities.AddPoint(TransformPoint(Entities, Point));
  PutLayer(*e, Layer);
  SetColor(e->TrueColor(), Color);
  return e;
}

TDwgEntity* Dwg::AddPoint(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Point, double Radius,
                          TColor Color) {
  return AddHatch(Entities, Layer, {CirclePolyline(Point, Radius / 2)}, Color);
}

TDwgEntity* Dwg::AddLine(TDwgBlock& Entities, const QString& Layer, const TModelPoint& StartPoint,
                         const TModelPoint& EndPoint, TColor Color) {
  return AddLine(Entities, Layer, P3(StartPoint), P3(EndPoint), Color);
}

TDwgEntity* Dwg::AddLine(TDwgBlock& Entities, const QString& Layer, const TDoublePoint3D& StartPoint,
                         const TDoublePoint3D& EndPoint, TColor Color) {
  TDwgEntity* e = Entities.AddLine(TransformPoint(Entities, StartPoint), TransformPoint(Entities, EndPoint));
  PutLayer(*e, Layer);
  SetColor(e->TrueColor(), Color);
  return e;
}

// Adds the outline and the fill as separate entities and returns only the outline. With LineColor
// -1 the result is null even though a hatch may have been added, so null does not prove that
// nothing was drawn. Fewer than two points draw nothing.
TDwgEntity* Dwg::AddPolyline(TDwgBlock& Entities, const QString& Layer, const TModelPoint* Points,
                             int32_t PointNumber, bool IsPolygon, TColor LineColor, TColor FillColor) {
  if (!Points || PointNumber < 2) return nullptr;
  TDwgEntity* e = nullptr;
  if (LineColor != -1) {
    std::vector<double> xy;
    xy.reserve(size_t(PointNumber) * 2);
    for (int32_t i = 0; i < PointNumber; ++i) {
      const TDoublePoint3D p = TransformPoint(Entities, P3(Points[i]));
      xy.push_back(p.X);
      xy.push_back(p.Y);
    }
    e = Entities.AddLightWeightPolyline(xy);
    e->Closed = IsPolygon;
    SetEntityColor(*e, LineColor);
    PutLayer(*e, Layer);
  }
  // The hatch receives the original points, not the converted ones in xy, because its boundary
  // builder runs TransformPoint itself.
  if (FillColor != -1) AddHatch(Entities, Layer, Points, PointNumber, FillColor);
  return e;
}

TDwgEntity* Dwg::AddPolyline(TDwgBlock& Entities, const QString& Layer, const std::vector<TModelPoint>& Points,
                             bool IsPolygon, TColor LineColor, TColor FillColor) {
  return AddPolyline(Entities, Layer, Points.data(), int32_t(Points.size()), IsPolygon, LineColor, FillColor);
}

// Parts holds point counts, taken one after another from Points: with {4, 3} the first part uses
// points 0 to 3 and the second 4 to 6. Each part gets its own outline and its own fill, so an
// inner ring is filled rather than cut out. For holes use the AddHatch overload that takes Parts.
void Dwg::AddPolyline(TDwgBlock& Entities, const QString& Layer, const std::vector<TModelPoint>& Points,
                      const std::vector<int32_t>& Parts, bool IsPolygon, TColor LineColor, TColor FillColor) {
  size_t start = 0;
  for (int32_t count : Parts) {
    // A negative count or one that runs past the points ends the loop, because the start of later
    // parts could no longer be trusted. Parts already drawn remain.
    if (count < 0 || start + size_t(count) > Points.size()) break;
    // A part of one point draws nothing, but its count is still added to start below so that the
    // following parts stay aligned.
    if (count > 1) AddPolyline(Entities, Layer, Points.data() + start, count, IsPolygon, LineColor, FillColor);
    start += size_t(count);
  }
}

// Widens the points to the model point type and delegates. A null pointer or a count of zero
// leaves the list empty, which AddPolyline answers with null.
TDwgEntity* Dwg::AddPolylineSingle(TDwgBlock& Entities, const QString& Layer, const TSinglePoint* Points,
                                   int32_t PointNumber, bool IsPolygon, TColor LineColor, TColor FillColor) {
  std::vector<TModelPoint> wide;
  for (int32_t i = 0; Points && i < PointNumber; ++i) wide.push_back(TModelPoint{Points[i].x, Points[i].y});
  return AddPolyline(Entities, Layer, wide, IsPolygon, LineColor, FillColor);
}

// The points are Bezier control points, flattened before the transform is applied. Missing input
// leaves no vertices, and AddPolyline then returns null.
TDwgEntity* Dwg::AddPolylineBezier(TDwgBlock& Entities, const QString& Layer, const TModelPoint* Points,
                                   int32_t PointNumber, bool IsPolygon, TColor LineColor, TColor FillColor) {
  TModelPointDynArray vertices;
  if (Points && PointNumber > 0) BezierToPolyline(Points, PointNumber, vertices, 0.0, 100, false);
  return AddPolyline(Entities, Layer, vertices, IsPolygon, LineColor, FillColor);
}

// Works like AddPolyline but keeps the Z of each vertex, which is why it needs a 3D polyline
// entity and AddHatch3D for the fill. The same rule holds for the result: null when only a fill
// was asked for.
TDwgEntity* Dwg::AddPolyline3D(TDwgBlock& Entities, const QString& Layer, const TDoublePoint3D* Points,
                               int32_t PointNumber, bool IsPolygon, TColor LineColor, TColor FillColor) {
  if (!Points || PointNumber < 2) return nullptr;
  TDwgEntity* e = nullptr;
  if (LineColor != -1) {
    std::vector<double> xyz;
    for (int32_t i = 0; i < PointNumber; ++i) {
      const TDoublePoint3D p = TransformPoint(Entities, Points[i]);
      xyz.insert(xyz.end(), {p.X, p.Y, p.Z});
    }
    e = Entities.Add3DPoly(xyz);
    e->Closed = IsPolygon;
    SetEntityColor(*e, LineColor);
    PutLayer(*e, Layer);
  }
  if (FillColor != -1)
    AddHatch3D(Entities, Layer, {std::vector<TDoublePoint3D>(Points, Points + PointNumber)}, FillColor);
  return e;
}

TDwgEntity* Dwg::AddEllipse(TDwgBlock& Entities, const QString& Layer, const TModelRect& Rect, TColor Color) {
  const double w = Rect.Xmax - Rect.Xmin, h = Rect.Ymax - Rect.Ymin;
  // Refuses a rectangle that is flat in either direction, which also keeps the ratio below from
  // dividing by zero. The absolute values let swapped minimum and maximum corners through.
  if (std::abs(w) <= 1e-12 || std::abs(h) <= 1e-12) return nullptr;
  // The entity is described by the vector from its centre to the end of the longer half axis, plus
  // the ratio of the shorter to the longer side. At scale 1 a 10 by 4 rectangle gives (5, 0) and
  // 0.4, and a 4 by 10 one gives (0, 5) and 0.4.
  const TDoublePoint3D axis = std::abs(w) >= std::abs(h)
                                  ? TDoublePoint3D{ScaleLength(Entities, std::abs(w) / 2), 0, 0}
                                  : TDoublePoint3D{0, ScaleLength(Entities, std::abs(h) / 2), 0};
  const double ratio = std::min(std::abs(w), std::abs(h)) / std::max(std::abs(w), std::abs(h));
  const TDoublePoint3D center =
      TransformPoint(Entities, TDoublePoint3D{(Rect.Xmin + Rect.Xmax) / 2, (Rect.Ymin + Rect.Ymax) / 2, 0});
  TDwgEntity* e = Entities.AddEllipse(center, axis, ratio);
  PutLayer(*e, Layer);
  SetColor(e->TrueColor(), Color);
  return e;
}

TDwgEntity* Dwg::AddEllipse(TDwgBlock& Entities, const QString& Layer, const TModelParallelogram& Parallelogram,
                            TColor Color) {
  double width = 0, height = 0, rotation = 0, skew = 0;
  bool mirrored = false;
  EllipseParameters(Parallelogram, width, height, rotation, skew, mirrored);
  if (width <= 1e-12 || height <= 1e-12) return nullptr;
  // Half the longer side, along that side's direction (the width side runs
  // at the rotation, the height side a right angle further).
  const double half = std::max(width, height) / 2;
  // Choosing the longer side keeps the ratio at or below 1. With width 4, height 10, rotation 0
  // and an identity transform, half is 5 and the direction a right angle, so the axis is (0, 5)
  // and the ratio 0.4, apart from rounding.
  const double direction = RotateAngle(Entities, width >= height ? rotation : rotation + M_PI / 2);
  const double length = ScaleLength(Entities, half);
  const TDoublePoint3D axis{length * std::cos(direction), length * std::sin(direction), 0};
  const TModelPoint c = EllipseCenter(Parallelogram);
  TDwgEntity* e = Entities.AddEllipse(TransformPoint(Entities, P3(c)), axis,
                                      std::min(width, height) / std::max(width, height));
  PutLayer(*e, Layer);
  SetColor(e->TrueColor(), Color);
  return e;
}

TDwgEntity* Dwg::AddArc(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Center, double Radius,
                        double StartAngle, double FinishAngle, TColor Color) {
  // An arc has no fill here, so without a line colour there is nothing to draw.
  if (Color == -1) return nullptr;
  TModelEllipseArc arc;
  CircleToEllipse(Center, arc.Ellipse, Radius);
  const double a = RotateAngle(Entities, StartAngle), b = RotateAngle(Entities, FinishAngle);
  arc.Start = TModelPoint{Center.X + Radius * std::cos(a), Center.Y + Radius * std::sin(a)};
  arc.Finish = TModelPoint{Center.X + Radius * std::cos(b), Center.Y + Radius * std::sin(b)};
  TModelPointDynArray bezier, points;
  EllipseArcToBezier(arc, bezier);
  BezierToPolyline(bezier.data(), int32_t(bezier.size()), points, 0.0, 0, false);
  return AddPolyline(Entities, Layer, points, false, Color, -1);
}

// Adds an arc entity where AddArc adds a flattened polyline. The entity takes centre, radius and
// angles separately, so each is converted with its own helper.
TDwgEntity* Dwg::AddArcTrue(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Center, double Radius,
                            double StartAngle, double FinishAngle, TColor Color) {
  TDwgEntity* e = Entities.AddArc(TransformPoint(Entities, P3(Center)), ScaleLength(Entities, Radius),
                                  RotateAngle(Entities, StartAngle), RotateAngle(Entities, FinishAngle));
  PutLayer(*e, Layer);
  SetColor(e->TrueColor(), Color);
  return e;
}

// Draws the circle as a closed polyline of flattened points; AddCircleTrue adds a real circle
// entity instead. The result follows AddPolyline: null when only the fill is drawn.
TDwgEntity* Dwg::AddCircle(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Center, double Radius,
                           TColor Color, TColor FillColor) {
  if (Color == -1 && FillColor == -1) return nullptr;
  return AddPolyline(Entities, Layer, CirclePolyline(Center, Radius), true, Color, FillColor);
}

TDwgEntity* Dwg::AddCircleTrue(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Center, double Radius,
                               TColor Color, TColor FillColor) {
  TDwgEntity* e = nullptr;
  if (Color != -1) {
    e = Entities.AddCircle(TransformPoint(Entities, P3(Center)), ScaleLength(Entities, std::abs(Radius)));
    PutLayer(*e, Layer);
    SetEntityColor(*e, Color);
  }
  // The fill is still bounded by the flattened circle, so its edge follows the circle entity only
  // as closely as the flattening does. The hatch is not returned.
  if (FillColor != -1) AddHatch(Entities, Layer, {CirclePolyline(Center, Radius)}, FillColor);
  return e;
}

TDwgEntity* Dwg::AddSolid(TDwgBlock& Entities, const QString& Layer, const TModelRect& Rect, TColor Color) {
  return AddSolid(Entities, Layer,
                  {TDoublePoint3D{Rect.Xmin, Rect.Ymax, 0}, TDoublePoint3D{Rect.Xmin, Rect.Ymin, 0},
                   TDoublePoint3D{Rect.Xmax, Rect.Ymin, 0}, TDoublePoint3D{Rect.Xmax, Rect.Ymax, 0}},
                  Color);
}

TDwgEntity* Dwg::AddSolid(TDwgBlock& Entities, const QString& Layer, const std::array<TDoublePoint3D, 4>& P,
                          TColor Color) {
  TDwgEntity* e = Entities.AddSolid(TransformPoint(Entities, P[0]), TransformPoint(Entities, P[1]),
                                    TransformPoint(Entities, P[2]), TransformPoint(Entities, P[3]));
  PutLayer(*e, Layer);
  SetColor(e->TrueColor(), Color);
  return e;
}

TDwgEntity* Dwg::Add3DFace(TDwgBlock& Entities, const QString& Layer, const std::array<TDoublePoint3D, 4>& P,
                           TColor Color) {
  TDwgEntity* e = Entities.Add3DFace(TransformPoint(Entities, P[0]), TransformPoint(Entities, P[1]),
                                     TransformPoint(Entities, P[2]), TransformPoint(Entities, P[3]));
  PutLayer(*e, Layer);
  SetColor(e->TrueColor(), Color);
  return e;
}

TDwgEntity* Dwg::AddText(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Position, const QString& Text,
                         double Size, double Angle, int32_t Alignment, int32_t HorzJustification,
                         int32_t VertJustification, TColor TextColor, const QString& FontName, bool Bold, bool Italic,
                         int32_t Charset) {
  const TDoublePoint3D position = TransformPoint(Entities, P3(Position));
  TDwgEntity* e = Entities.AddText(Text, position, ScaleLength(Entities, Size));
  PutLayer(*e, Layer);
  SetEntityColor(*e, TextColor);
  e->Rotation = RotateAngle(Entities, Angle);
  e->HorizontalAlignment = HorzJustification;
  e->VerticalAlignment = VertJustification;
  e->Alignment = Alignment;
  // Justified text is placed by its alignment point rather than its insertion point, so both
  // receive the same converted position and the text stays anchored there for any justification.
  e->TextAlignmentPoint = position;
  e->StyleName = RequireTextStyle(Entities.Database(), FontName, Bold, Italic, Charset).Name();
  return e;
}

// Width is the wrapping width and Size the character height, and both are scaled as lengths. The
// text goes in as given, so it may carry formatting codes such as those from
// GetMTextFormattedText.
TDwgEntity* Dwg::AddMText(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Position, double Width,
                          const QString& Text, double Size, double Angle, int32_t AttachmentPoint, TColor TextColor,
                          const QString& FontName, bool Bold, bool Italic, int32_t Charset) {
  TDwgEntity* e = Entities.AddMText(TransformPoint(Entities, P3(Position)), ScaleLength(Entities, Width), Text);
  PutLayer(*e, Layer);
  SetEntityColor(*e, TextColor);
  e->Height = ScaleLength(Entities, Size);
  e->Rotation = RotateAngle(Entities, Angle);
  // Attachment points run from 1 (top left) to 9 (bottom right). Values outside are moved to the
  // nearest end, so 0 becomes 1 and 12 becomes 9.
  e->AttachmentPoint = std::clamp(AttachmentPoint, 1, 9);
  e->StyleName = RequireTextStyle(Entities.Database(), FontName, Bold, Italic, Charset).Name();
  return e;
}

// In model space the block scales are multiplied by the stored scale and the rotation is added, so
// contents drawn untransformed in the block end up at the right size: at scale 1000 an insert
// scale of 1 becomes 1000.
TDwgEntity* Dwg::AddInsert(TDwgBlock& Entities, const QString& Layer, const TModelPoint& InsertionPoint,
                           const QString& BlockName, const TDoublePoint3D& Scales, double Rotation) {
  TDwgEntity* e = Entities.InsertBlock(TransformPoint(Entities, P3(InsertionPoint)), BlockName,
                                       ScaleLength(Entities, Scales.X), ScaleLength(Entities, Scales.Y),
                                       ScaleLength(Entities, Scales.Z), RotateAngle(Entities, Rotation));
  PutLayer(*e, Layer);
  return e;
}

TDwgEntity* Dwg::AddRaster(TDwgBlock& Entities, const QString& FileName, const TModelParallelogram& Parallelogram) {
  double width = 0, height = 0, rotation = 0, skew = 0;
  bool mirrored = false;
  EllipseParameters(Parallelogram, width, height, rotation, skew, mirrored);
  // Corner 1 anchors the image; the side to corner 2 sets its width and the side to corner 0 its
  // height. The order of the corners therefore matters.
  const TDoublePoint3D corner = TransformPoint(Entities, P3(Parallelogram.Corners[1]));
  TDwgEntity* e = Entities.AddRaster(FileName, TDoublePoint{corner.X, corner.Y}, 1.0, RotateAngle(Entities, rotation));
  // No entity is an accepted outcome here, and the null is passed on, so callers must check the
  // result.
  if (e) {
    e->ImageWidth = ScaleLength(Entities, ModelDistance(Parallelogram.Corners[1], Parallelogram.Corners[2]));
    e->ImageHeight = ScaleLength(Entities, ModelDistance(Parallelogram.Corners[1], Parallelogram.Corners[0]));
  }
  return e;
}

namespace {

// Shared by the flat and the 3D hatch, which differ only in two callbacks. Area measures a ring in
// the caller's coordinates, and Boundary adds a temporary polyline to the block with the transform
// applied.
template <class TPointT, class TArea, class TBoundary>
TDwgEntity* HatchRings(TDwgBlock& Entities, const QString& Layer, const std::vector<std::vector<TPointT>>& Rings,
                       TColor Color, TArea Area, TBoundary Boundary) {
  // The outer ring: the greatest area among the rings of three points or
  // more; without one nothing is written.
  int outer = -1;
  // Starting below zero lets a ring of zero area qualify, and the strict comparison keeps the
  // first of equal rings. With areas 4, 100 and 9, ring 1 becomes the outer loop and rings 0 and 2
  // the inner ones.
  double best = -1;
  for (size_t i = 0; i < Rings.size(); ++i) {
    if (Rings[i].size() <= 2) continue;
    const double a = Area(Rings[i]);
    if (a > best) {
      best = a;
      outer = int(i);
    }
  }
  if (outer < 0) return nullptr;
  TDwgEntity* hatch = Entities.AddHatch(1, QStringLiteral("SOLID"), true);
  hatch->HatchStyle = 0;
  hatch->SetLayer(Layer);  // a refused layer reaches the caller here
  // Turns one ring into a loop of the hatch. The boundary must exist while it is appended and is
  // deleted straight after, or stray outlines would stay in the drawing. Rings of fewer than two
  // points are skipped, while a two-point ring, which can never be the outer one, is still
  // appended as an inner loop.
  auto append = [&](size_t i, bool isOuter) {
    if (Rings[i].size() <= 1) return;
    TDwgEntity* b = Boundary(Rings[i]);
    b->Closed = true;
    Dwg::SetEntityColor(*b, Color);
    if (isOuter)
      TDwgBlock::AppendOuterLoop(*hatch, *b);
    else
      TDwgBlock::AppendInnerLoop(*hatch, *b);
    b->Delete();
  };
  // The outer loop has to be in place before inner loops are added, so the rings cannot simply be
  // appended in their given order.
  append(size_t(outer), true);
  for (size_t i = 0; i < Rings.size(); ++i)
    if (int(i) != outer) append(i, false);
  Dwg::SetEntityColor(*hatch, Color);
  return hatch;
}

}  // namespace

TDwgEntity* Dwg::AddHatch(TDwgBlock& Entities, const QString& Layer, const std::vector<TModelPointDynArray>& Rings,
                          TColor Color) {
  return HatchRings(
      Entities, Layer, Rings, Color,
      [](const TModelPointDynArray& r) { return RingArea(r.data(), int32_t(r.size()), true); },
      [&Entities](const TModelPointDynArray& r) {
        std::vector<double> xy;
        for (const TModelPoint& p : r) {
          const TDoublePoint3D t = TransformPoint(Entities, P3(p));
          xy.push_back(t.X);
          xy.push_back(t.Y);
        }
        return Entities.AddLightWeightPolyline(xy);
      });
}

TDwgEntity* Dwg::AddHatch(TDwgBlock& Entities, const QString& Layer, const TModelPoint* Points, int32_t PointNumber,
                          TColor Color) {
  if (!Points || PointNumber <= 0) return nullptr;
  return AddHatch(Entities, Layer, {TModelPointDynArray(Points, Points + PointNumber)}, Color);
}

// All parts become rings of one hatch, the largest being the outer boundary and the others inner
// loops, unlike the AddPolyline overload with Parts, which fills each part by itself.
TDwgEntity* Dwg::AddHatch(TDwgBlock& Entities, const QString& Layer, const std::vector<TModelPoint>& Points,
                          const std::vector<int32_t>& Parts, TColor Color) {
  TModelPointDynMatrix rings;
  // The two numeric arguments are last indices, not counts, hence the minus one; an empty vector
  // gives -1.
  PartsToModelPointMatrix(Points.data(), int32_t(Points.size()) - 1, Parts.data(), int32_t(Parts.size()) - 1, rings);
  return AddHatch(Entities, Layer, std::vector<TModelPointDynArray>(rings.begin(), rings.end()), Color);
}

TDwgEntity* Dwg::AddHatch3D(TDwgBlock& Entities, const QString& Layer,
                            const std::vector<std::vector<TDoublePoint3D>>& Rings, TColor Color) {
  return HatchRings(
      Entities, Layer, Rings, Color,
      [](const std::vector<TDoublePoint3D>& r) {
        // Rings are compared by the area of their projection onto the XY plane. A ring standing
        // upright projects to a line and has no area there, so a ring with a visible footprint is
        // preferred as the outer one.
        TModelPointDynArray flat;
        for (const auto& p : r) flat.push_back(TModelPoint{p.X, p.Y});
        return RingArea(flat.data(), int32_t(flat.size()), true);
      },
      [&Entities](const std::vector<TDoublePoint3D>& r) {
        std::vector<double> xyz;
        for (const auto& p : r) {
          const TDoublePoint3D t = TransformPoint(Entities, p);
          xyz.insert(xyz.end(), {t.X, t.Y, t.Z});
        }
        return Entities.Add3DPoly(xyz);
      });
}

// --- Blocks and queries

QString Dwg::MakeUniqueBlockName(const TDwgDatabase& Database, const QString& BlockPrefix) {
  const QString prefix = BlockPrefix.isEmpty() ? QStringLiteral("*Block") : BlockPrefix;
  for (int n = 1;; ++n) {
    const QString name = prefix + QLatin1Char('_') + QString::number(n);
    if (!Database.FindBlock(name)) return name;
  }
}

// The base point is the origin, so whatever is drawn at (0, 0) in the block lands on the insertion
// point used in AddInsert. Without FindUniqueName the name is handed to the database as it is.
TDwgBlock& Dwg::AddBlock(TDwgDatabase& Database, const QString& Name, bool FindUniqueName) {
  return Database.AddBlock(TDoublePoint3D{0, 0, 0}, FindUniqueName ? MakeUniqueBlockName(Database, Name) : Name);
}

TModelRect Dwg::GetEntityBounds(const TDwgEntity& Entity) { return Entity.GetBoundingBox(); }

// Replaces the previous contents of Points. The coordinates are those stored in the entity,
// without Z, and the drawing transform is not undone.
void Dwg::GetPolylinePoints(const TDwgEntity& Entity, TModelPointDynArray& Points) {
  Points.clear();
  for (const auto& p : Entity.Points) Points.push_back(TModelPoint{p.X, p.Y});
}

// Points beyond the fourth are ignored, and corners the entity lacks keep the value-initialised
// state of the array, so the result cannot tell a missing corner from one with that value.
std::array<TDoublePoint3D, 4> Dwg::GetCoordinates(const TDwgEntity& Face) {
  std::array<TDoublePoint3D, 4> r{};
  for (size_t i = 0; i < 4 && i < Face.Points.size(); ++i) r[i] = Face.Points[i];
  return r;
}

void Dwg::SetViewPortExtents(TDwgViewport& ViewPort, const TModelRect& Extents) {
  SetViewPortExtents(ViewPort, TModelPoint{(Extents.Xmin + Extents.Xmax) / 2, (Extents.Ymin + Extents.Ymax) / 2},
                     Extents.Xmax - Extents.Xmin, Extents.Ymax - Extents.Ymin);
}

// The view is made three times the given size about the same centre, so the extents cover the
// middle third in each direction: 10 by 5 gives a view of 30 by 15.
void Dwg::SetViewPortExtents(TDwgViewport& ViewPort, const TModelPoint& Center, double Width, double Height) {
  ViewPort.Center = Center;
  ViewPort.Width = 3 * Width;
  ViewPort.Height = 3 * Height;
}

// --- Colours, names and file kinds

void Dwg::SetColor(TAcadColor& AcadColor, TColor Color) { AcadColor.SetRGB(R(Color), G(Color), B(Color)); }

// Packs red into the lowest byte, then green, then blue: (255, 128, 0) becomes 255 + 128 * 256 =
// 33023. A null colour reads as black.
TColor Dwg::GetColor(const TAcadColor* AcadColor) {
  if (!AcadColor) return 0;
  return TColor(AcadColor->Red() + AcadColor->Green() * 256 + AcadColor->Blue() * 65536);
}

void Dwg::SetEntityColor(TDwgEntity& AcadEntity, TColor Color) {
  TAcadColor color;
  SetColor(color, Color);
  AcadEntity.SetTrueColor(color);
}

TColor Dwg::StandardColorTable(uint8_t ColorIndex) { return ColorTable()[ColorIndex]; }

// Indices 0 and 7 have no fixed colour and must contrast with the background, so they are decided
// here; the table itself holds black for both.
TColor Dwg::StandardColors(uint8_t ColorIndex, bool BlackBackground) {
  if (ColorIndex == 0 || ColorIndex == 7) return BlackBackground ? TColor(0xFFFFFF) : TColor(0);
  return ColorTable()[ColorIndex];
}

// Like StandardColors, but judges the background by its channel sum. The limit 384 equals 128 per
// channel, so a grey of 128 gets black and a grey of 127, with a sum of 381, gets white.
TColor Dwg::StandardColorsOn(uint8_t ColorIndex, TColor BackgroundColor) {
  if (ColorIndex == 0 || ColorIndex == 7)
    return R(BackgroundColor) + G(BackgroundColor) + B(BackgroundColor) >= 384 ? TColor(0) : TColor(0xFFFFFF);
  return ColorTable()[ColorIndex];
}

// Finds the entry with the smallest sum of channel differences. The search starts at 1, so index 0
// is never returned, and ties keep the lower index: pure red gives 1 although entry 10 is
// identical, black gives 7 and white 255.
uint8_t Dwg::RGBToStandardColor(TColor Color) {
  const int r = R(Color), g = G(Color), b = B(Color);
  int best = 1, bestDiff = INT32_MAX;
  for (int i = 1; i < 256; ++i) {
    const TColor c = ColorTable()[size_t(i)];
    const int diff = std::abs(GetRValue(c) - r) + std::abs(GetGValue(c) - g) + std::abs(GetBValue(c) - b);
    if (diff < bestDiff) {
      bestDiff = diff;
      best = i;
    }
  }
  return uint8_t(best);
}

// Keeps at most 30 characters and swaps each disallowed one for an underscore, so the length does
// not change further. Letters, digits, dollar, hyphen, underscore and the range U+00C0 to U+00FF
// stay: "Unit 5/a" becomes "Unit_5_a".
QString Dwg::ValidDwgName(const QString& S) {
  QString r = S.left(30);
  for (QChar& c : r) {
    const char16_t u = c.unicode();
    const bool ok = u == '$' || u == '-' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
                    (u >= 'a' && u <= 'z') || (u >= 0xC0 && u <= 0xFF);
    if (!ok) c = QLatin1Char('_');
  }
  return r;
}

QString Dwg::FontStyleName(const QString& FontName, bool Bold, bool Italic, int32_t Charset) {
  // The suffix is a bold digit, an italic digit and two hex digits of the character set, with
  // trailing zeros removed. Its fixed width keeps shortened forms distinct: bold alone is 1000 and
  // becomes _1, italic alone is 0100 and becomes _01, plain with character set 204 gives _00CC,
  // and plain with 0 adds nothing.
  QString suffix = QStringLiteral("%1%2%3")
                       .arg(Bold ? 1 : 0)
                       .arg(Italic ? 1 : 0)
                       .arg(QString::number(Charset & 0xFF, 16).toUpper(), 2, QLatin1Char('0'));
  while (suffix.endsWith(QLatin1Char('0'))) suffix.chop(1);
  if (!suffix.isEmpty()) suffix.prepend(QLatin1Char('_'));
  return ValidDwgName(FontName + suffix);
}

// Looks the style up by its derived name and creates it only when the lookup throws, so texts with
// the same font settings share one style. An existing style is returned as found; its font is not
// set again.
TDwgTextStyle& Dwg::RequireTextStyle(TDwgDatabase& Database, const QString& FontName, bool Bold, bool Italic,
                                     int32_t Charset) {
  const QString name = FontStyleName(FontName, Bold, Italic, Charset);
  try {
    return Database.TextStyleItem(name);
  } catch (const EDwgError&) {
  }
  TDwgTextStyle& style = Database.AddTextStyle(name);
  style.SetFont(FontName, Bold, Italic, Charset, 0);
  return style;
}

QString Dwg::GetMTextFormattedText(const QString& Text, const QString& FontName, TColor FontColor, bool Bold,
                                   bool Italic, bool Underline, TAlignment TextAlignment) {
  const QString paragraph = TextAlignment == taRightJustify ? QStringLiteral("r")
                            : TextAlignment == taCenter    ? QStringLiteral("c")
                                                           : QStringLiteral("l");
  QString text = Text;
  // Only a carriage return followed by a line feed becomes the paragraph code, so "a\r\nb" turns
  // into "a\Pb"; a lone line feed is left alone.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\\P"));
  // Joined, not formatted: a "%" in the font name or text stays as it is.
  return QStringLiteral("\\pxi,r0.71305,q") + paragraph + QStringLiteral(";{\\f") +
         (FontName.isEmpty() ? QStringLiteral("Arial") : FontName) + QStringLiteral("|b") + QString::number(Bold ? 1 : 0) +
         QStringLiteral("|i") + QString::number(Italic ? 1 : 0) + QStringLiteral("|c0|p34;") +
         (Underline ? QStringLiteral("\\L") : QString()) + QStringLiteral("\\C") +
         QString::number(RGBToStandardColor(FontColor)) + QStringLiteral(";\\c") +
         QString::number(ColorToRGB(FontColor)) + QLatin1Char(';') + text + QLatin1Char('}');
}

// The index counts from 1 and is clamped, so 0 gives the first entry, 48, and 99 the last, -5. The
// position in the table is its meaning: inserting or moving an entry changes the type behind the
// following indices.
int32_t Dwg::GetFilterSaveAsType(int32_t FilterIndex) {
  static const int32_t types[20] = {48, 36, 24, 12, 8, 4, -3, 50, 38, 26, 14, 49, 37, 25, 13, 9, 5, 1, -4, -5};
  return types[std::clamp(FilterIndex, 1, 20) - 1];
}

// Matches the types from GetFilterSaveAsType: index 1 gives 48 and .dwg, index 8 gives 50 and
// .dwt, index 12 gives 49 and .dxf. Unlisted values fall back to .dwg, so a new template or DXF
// type needs its own case here.
QString Dwg::GetAcSaveAsExt(int32_t SaveAsType) {
  switch (SaveAsType) {
    case 1: case 5: case 9: case 13: case 25: case 37: case 49: case -4: case -5: return QStringLiteral(".dxf");
    case 14: case 26: case 38: case 50: return QStringLiteral(".dwt");
    default: return QStringLiteral(".dwg");
  }
}

}  // namespace tavex
