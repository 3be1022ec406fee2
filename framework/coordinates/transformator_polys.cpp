// Polyline and polygon conversion of the coordinate transformator, with the
// densification of segments that a non-affine chain bends.

#include <algorithm>

#include "core/geometry/points.h"
#include "framework/coordinates/transformator.h"
#include "framework/coordinates/view_mapping.h"

namespace tavex {

namespace {

// Each level cuts a segment into three, so one segment can yield at most 3^10 = 59049 pieces.
constexpr int32_t PlyMaxDepth = 10;
// Below this depth a segment is refined further only near the visible area.
constexpr int32_t PlyVisibleDepth = 5;

// Rounds the new size up to a multiple of Step, so 129 elements with a step of 128 make 256. The
// buffer never shrinks and its size is not the number of valid elements, which is why callers
// carry a separate count. A resize may move the storage, so earlier data pointers go stale.
template <class V>
void PlyGrow(V& Buffer, size_t Count, size_t Step) {
  if (Buffer.size() < Count) Buffer.resize((Count + Step - 1) / Step * Step);
}

}  // namespace

// Working state of one PolyFlat call on a non-affine chain. It appends to the transformator's own
// FFlatPoints, overwriting the previous result from index 0. PolyFlat fills the fields by
// position, so their order here matters.
struct TCoordinateTransformator::TDensifier {
  const TCoordinateTransformator& T;
  // Largest accepted deviation in flat units; PolyFlat passes at least 1.
  double Precision;
  // This and the next three fields are read from the transformator once per call, because Visible
  // needs them for many points.
  TFlatPoint O;
  double S;
  double K;
  TRect Device;
  int32_t Count = 0;  // points appended so far

  void Append(const TFlatPoint& P) {
    PlyGrow(T.FFlatPoints, static_cast<size_t>(Count) + 1, 128);
    T.FFlatPoints[static_cast<size_t>(Count++)] = P;
  }

  // The device image of P within the device rectangle, bounds included.
  bool Visible(const TFlatPoint& P) const {
    const TViewMapping v{O, S, K};
    const TPoint d = v.ToDevice(P);
    return d.X >= Device.Left && d.X <= Device.Right && d.Y >= Device.Top && d.Y <= Device.Bottom;
  }

  // Appends the points after A up to B; A's own image must already be in the buffer, or the line
  // would lack its start. FA and FB are the known flat images of the ends, handed down so that
  // they are not converted again. AppendEnd false leaves out B's image but still keeps the
  // interior points.
  void Segment(const TModelPoint& A, const TModelPoint& B, const TFlatPoint& FA, const TFlatPoint& FB,
               int32_t Depth, bool AppendEnd) {
    // The points at one third and two thirds: from (0, 0) to (9, 0) they are (3, 0) and (6, 0).
    // Two probes also catch an S-shaped bend, which can cross the chord at its middle and look
    // straight to a single midpoint.
    const TModelPoint m[2] = {{A.X * 2 / 3 + B.X / 3, A.Y * 2 / 3 + B.Y / 3},
                              {A.X / 3 + B.X * 2 / 3, A.Y / 3 + B.Y * 2 / 3}};
    TFlatPoint fm[2];
    T.PointsModelToFlat(2, m, fm);
    // Where the same two points would lie if the flat image were straight. Their distance from the
    // converted points measures the bend.
    const TFlatPoint c1{FA.X * 2 / 3 + FB.X / 3, FA.Y * 2 / 3 + FB.Y / 3};
    const TFlatPoint c2{FA.X / 3 + FB.X * 2 / 3, FA.Y / 3 + FB.Y * 2 / 3};
    // The tolerance grows with the chord so that long segments are not cut needlessly fine: with a
    // precision of 1, a chord of 50000 allows 5, while one of 5000 still allows 1.
    const double tolerance = std::max(Precision, FlatDistance(FA, FB) / 10000);
    // Depth counts down from 10. At depths 10 to 6 the bend alone decides, giving up to 3^5 = 243
    // pieces; from 5 down, one end must also be visible; at 0 the recursion stops.
    const bool split = Depth > 0 && (FlatDistance(fm[0], c1) > tolerance || FlatDistance(fm[1], c2) > tolerance) &&
                       (Depth > PlyVisibleDepth || Visible(FA) || Visible(FB));
    if (split) {
      // The first two thirds end at interior points and must append them. Only the last third ends
      // at B, so it alone inherits AppendEnd.
      Segment(A, m[0], FA, fm[0], Depth - 1, true);
      Segment(m[0], m[1], fm[0], fm[1], Depth - 1, true);
      Segment(m[1], B, fm[1], FB, Depth - 1, AppendEnd);
    } else if (AppendEnd) {
      Append(FB);
    }
  }

  // Converts one part. The first point is appended here and the segments add the rest, so no
  // shared vertex appears twice.
  void Part(const TModelPoint* P, int32_t PointCount, bool IsPolygon) {
    if (PointCount <= 0) return;
    TFlatPoint first = T.PointModelToFlat(P[0]);
    Append(first);
    TFlatPoint previous = first;
    for (int32_t i = 1; i < PointCount; ++i) {
      const TFlatPoint f = T.PointModelToFlat(P[i]);
      Segment(P[i - 1], P[i], previous, f, PlyMaxDepth, true);
      previous = f;
    }
    // The closing edge is refined like the others but does not repeat the first point, so a
    // triangle with straight edges gives 3 points and not 4. With two points or fewer there is no
    // area to close.
    if (IsPolygon && PointCount > 2) Segment(P[PointCount - 1], P[0], previous, first, PlyMaxDepth, false);
  }
};

bool TCoordinateTransformator::PolyFlat(const TModelPoint* Points, const int32_t* PartCounts, int32_t PartNumber,
                                        bool IsPolygon, double Precision, int32_t& OutPointNumber) const {
  // Returning false leaves OutPointNumber untouched, so the caller has to handle this case.
  if (PartNumber <= 0) return false;
  PlyGrow(FFlatPartCounts, static_cast<size_t>(PartNumber), 4);
  // The chain is read into the kept list: IsAffine's own list would cost an
  // allocation for every polyline drawn.
  FSteps.clear();
  GetModelFlatSteps(FSteps);
  // An affine chain maps straight lines to straight lines, so converting the vertices is enough.
  // An empty chain also takes this branch, as all_of is true for an empty range.
  if (std::all_of(FSteps.begin(), FSteps.end(), [](TTransformationStep* s) { return s->IsAffine(); })) {
    int32_t n = 0;
    for (int32_t i = 0; i < PartNumber; ++i) n += PartCounts[i];
    OutPointNumber = n;
    if (n <= 0) return true;
    PlyGrow(FFlatPoints, static_cast<size_t>(n), 128);
    // The parts lie one after another in Points, so a single batch converts them all and the part
    // counts stay as given.
    PointsModelToFlat(n, Points, FFlatPoints.data());
    std::copy(PartCounts, PartCounts + PartNumber, FFlatPartCounts.begin());
    return true;
  }
  // The floor of 1 flat unit keeps a requested precision of 0 from splitting every slightly bent
  // segment down to the depth limit.
  TDensifier d{*this, std::max(Precision, 1.0), ViewOrigin(), ViewScale(), ScaleXY(), DeviceRect()};
  const TModelPoint* p = Points;
  for (int32_t i = 0; i < PartNumber; ++i) {
    const int32_t before = d.Count;
    d.Part(p, PartCounts[i], IsPolygon);
    // The part's count after refinement: a two-point line split once becomes its start plus three
    // segment ends, 4 points.
    FFlatPartCounts[static_cast<size_t>(i)] = d.Count - before;
    // Part appends nothing for a count of zero or less, and the guard keeps a negative one from
    // moving the read position backwards.
    if (PartCounts[i] > 0) p += PartCounts[i];
  }
  OutPointNumber = d.Count;
  return true;
}

// Runs PolyFlat first whatever the target, then maps the flat points on if needed. The output
// pointers refer to buffers the transformator owns and reuses, so callers must not free them and
// must copy what they need before the next conversion.
template <TCoordinateTransformator::TPolyTarget Target, class T>
void TCoordinateTransformator::PolyTo(const TModelPoint* Points, const int32_t* PartCounts, int32_t PartNumber,
                                      bool IsPolygon, double Precision, T*& OutPoints, int32_t*& OutPartCounts,
                                      int32_t& OutPointNumber) const {
  if constexpr (Target == ptgFlat) {
    if (!PolyFlat(Points, PartCounts, PartNumber, IsPolygon, Precision, OutPointNumber)) return;
    OutPoints = FFlatPoints.data();
    OutPartCounts = FFlatPartCounts.data();
  } else {
    int32_t n = 0;
    // Precision arrives in device units for these targets, while refinement works on flat points,
    // hence the conversion. With no parts the call goes on with zero points, whereas the flat
    // target returns with its outputs unchanged.
    if (!PolyFlat(Points, PartCounts, PartNumber, IsPolygon, DistanceDeviceToFlat(Precision), n)) n = 0;
    auto& buffer = [this]() -> auto& {
      if constexpr (Target == ptgDevice) return FDevicePoints;
      else return FSurfacePoints;
    }();
    // A negative n cast to size_t would ask for a huge buffer, so it is raised to 0 first.
    PlyGrow(buffer, static_cast<size_t>(std::max(n, 0)), 128);
    if constexpr (Target == ptgDevice) FlatToDevice(n, FFlatPoints.data(), buffer.data());
    else FlatToSurface(n, FFlatPoints.data(), buffer.data());
    // Taken after PlyGrow, which may have moved the storage.
    OutPoints = buffer.data();
    // Surface and device points correspond one to one to the flat points, so the flat part counts
    // serve for them too.
    OutPartCounts = FFlatPartCounts.data();
    OutPointNumber = n;
  }
}

// The four input shapes of one kind and target.
#define TAVEX_POLY_DEFINE(Name, Target, TOut, IsPolygonParam, IsPolygonArg)                                       \
  void TCoordinateTransformator::Name(const TModelPoint* Points, int32_t PointNumber IsPolygonParam,            \
                                      TOut*& OutPoints, int32_t& OutPointNumber, double Precision) const {      \
    int32_t* counts = nullptr;                                                                                  \
    PolyTo<Target>(Points, &PointNumber, 1, IsPolygonArg, Precision, OutPoints, counts, OutPointNumber);        \
  }                                                                                                             \
  void TCoordinateTransformator::Name(std::span<const TModelPoint> Points IsPolygonParam, TOut*& OutPoints,     \
                                      int32_t& OutPointNumber, double Precision) const {                        \
    const int32_t n = static_cast<int32_t>(Points.size());                                                      \
    int32_t* counts = nullptr;                                                                                  \
    PolyTo<Target>(Points.data(), &n, 1, IsPolygonArg, Precision, OutPoints, counts, OutPointNumber);           \
  }                                                                                                             \
  void TCoordinateTransformator::Name(const TModelPoint* Points, const int32_t* PartCounts,                     \
                                      int32_t PartNumber IsPolygonParam, TOut*& OutPoints,                      \
                                      int32_t*& OutPartCounts, int32_t& OutPointNumber, double Precision)       \
      const {                                                                                                   \
    PolyTo<Target>(Points, PartCounts, PartNumber, IsPolygonArg, Precision, OutPoints, OutPartCounts,           \
                   OutPointNumber);                                                                             \
  }                                                                                                             \
  void TCoordinateTransformator::Name(const TModelPointDynMatrix& Points IsPolygonParam, TOut*& OutPoints,      \
                                      int32_t*& OutPartCounts, int32_t& OutPointNumber, double Precision)       \
      const {                                                                                                   \
    TModelPointDynArray all;                                                                                    \
    TIntegerDynArray counts;                                                                                    \
    counts.reserve(Points.size());                                                                              \
    for (const auto& part : Points) {                                                                           \
      all.insert(all.end(), part.begin(), part.end());                                                          \
      counts.push_back(static_cast<int32_t>(part.size()));                                                      \
    }                                                                                                           \
    PolyTo<Target>(all.data(), counts.data(), static_cast<int32_t>(counts.size()), IsPolygonArg, Precision,     \
                   OutPoints, OutPartCounts, OutPointNumber);                                                   \
  }
// Carries its own comma so that the parameter can be present or absent. Written directly in the
// invocation, the comma would split the macro arguments; inside a macro name it is expanded only
// after they are separated.
#define TAVEX_POLY_COMMA_ISPOLYGON , bool IsPolygon
#define TAVEX_POLY_NONE
// Each line defines four overloads. The Poly names take IsPolygon at run time, the Polyline and
// Polygon names fix it. Single-part overloads pass the address of their point count as a
// one-element count list, and the matrix overload first joins its parts into one array. Those
// temporaries may end with the call, since the results live in the transformator's buffers.
TAVEX_POLY_DEFINE(PolyModelToFlat, ptgFlat, TFlatPoint, TAVEX_POLY_COMMA_ISPOLYGON, IsPolygon)
TAVEX_POLY_DEFINE(PolyModelToSurface, ptgSurface, TSurfacePoint, TAVEX_POLY_COMMA_ISPOLYGON, IsPolygon)
TAVEX_POLY_DEFINE(PolyModelToDevice, ptgDevice, TPoint, TAVEX_POLY_COMMA_ISPOLYGON, IsPolygon)
TAVEX_POLY_DEFINE(PolylineModelToFlat, ptgFlat, TFlatPoint, TAVEX_POLY_NONE, false)
TAVEX_POLY_DEFINE(PolylineModelToSurface, ptgSurface, TSurfacePoint, TAVEX_POLY_NONE, false)
TAVEX_POLY_DEFINE(PolylineModelToDevice, ptgDevice, TPoint, TAVEX_POLY_NONE, false)
TAVEX_POLY_DEFINE(PolygonModelToFlat, ptgFlat, TFlatPoint, TAVEX_POLY_NONE, true)
TAVEX_POLY_DEFINE(PolygonModelToSurface, ptgSurface, TSurfacePoint, TAVEX_POLY_NONE, true)
TAVEX_POLY_DEFINE(PolygonModelToDevice, ptgDevice, TPoint, TAVEX_POLY_NONE, true)
#undef TAVEX_POLY_DEFINE
#undef TAVEX_POLY_COMMA_ISPOLYGON
#undef TAVEX_POLY_NONE

void TCoordinateTransformator::SegmentModelToDevice(const TModelPoint& SegmentA, const TModelPoint& SegmentB,
                                                    TPoint*& DevicePoints, int32_t& DevicePointNumber) const {
  const TModelPoint p[2] = {SegmentA, SegmentB};
  // A precision of 0 leaves the tolerance to PolyFlat's floor. An affine chain gives 2 points, a
  // bent one may give more, so callers must use the returned number.
  PolylineModelToDevice(p, 2, DevicePoints, DevicePointNumber, 0);
}

void TCoordinateTransformator::SegmentModelToSurface(const TModelPoint& SegmentA, const TModelPoint& SegmentB,
                                                     TSurfacePoint*& SurfacePoints,
                                                     int32_t& SurfacePointNumber) const {
  const TModelPoint p[2] = {SegmentA, SegmentB};
  PolylineModelToSurface(p, 2, SurfacePoints, SurfacePointNumber, 0);
}

void TCoordinateTransformator::RectModelToDevice(const TModelRect& Rect, TPoint*& DevicePoints,
                                                 int32_t& DevicePointNumber) const {
  // The corners run round the perimeter, so each consecutive pair is an edge; another order would
  // draw the diagonals. The edge from the fourth corner to the first is implied by the polygon and
  // its end point is not repeated, so an affine chain returns exactly 4 points.
  const TModelPoint p[4] = {{Rect.Xmin, Rect.Ymax}, {Rect.Xmax, Rect.Ymax}, {Rect.Xmax, Rect.Ymin},
                            {Rect.Xmin, Rect.Ymin}};
  PolygonModelToDevice(p, 4, DevicePoints, DevicePointNumber, 0);
}

void TCoordinateTransformator::RectModelToSurface(const TModelRect& Rect, TSurfacePoint*& SurfacePoints,
                                                  int32_t& SurfacePointNumber) const {
  // Same corner order as for the device. The points go to the surface buffer, so this call leaves
  // device points from an earlier one in place, though the part counts are shared.
  const TModelPoint p[4] = {{Rect.Xmin, Rect.Ymax}, {Rect.Xmax, Rect.Ymax}, {Rect.Xmax, Rect.Ymin},
                            {Rect.Xmin, Rect.Ymin}};
  PolygonModelToSurface(p, 4, SurfacePoints, SurfacePointNumber, 0);
}

}  // namespace tavex
