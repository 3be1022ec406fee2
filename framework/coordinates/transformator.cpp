/*
 * Converts points, rectangles, rotations and distances between the model, flat, surface and device
 * spaces. Model points reach flat space through a chain of steps that is asked for again on each
 * run, and a view mapping built from origin, scale and vertical factor then takes them to surface
 * or device space; the reverse runs both halves backwards. The array conversions do the work, and
 * the single-point, rectangle and distance methods call them with a few points. They share the
 * mutable step list and two intermediate buffers, so CollectSteps has to run before a reverse pass
 * or any use of those buffers.
 */
#include "framework/coordinates/transformator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/angles/directions.h"
#include "core/coding/hashes.h"
#include "core/geometry/numeric.h"
#include "core/geometry/points.h"
#include "core/geometry/rects.h"
#include "framework/coordinates/view_mapping.h"

namespace tavex {

namespace {

// Uses memmove because Source and Dest may overlap. Equal pointers and counts of zero or less do
// nothing.
void TrfCopy(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) {
  if (PointNumber > 0 && Source != Dest) {
    std::memmove(Dest, Source, sizeof(TDoublePoint) * static_cast<size_t>(PointNumber));
  }
}

using transformator_impl::TrfRound;
using transformator_impl::TrfZeroDivide;

// Rounds the wanted count up to a multiple of Step, so 129 with Step 128 gives 256 elements. The
// buffer never shrinks, and growing it may move the storage, which invalidates pointers taken from
// it earlier.
template <class V>
void TrfGrow(V& Buffer, size_t Count, size_t Step) {
  if (Buffer.size() < Count) Buffer.resize((Count + Step - 1) / Step * Step);
}

// TrfBoundsAdd only widens by min and max, so it depends on this start value being one that the
// first point replaces on all four sides.
void TrfBoundsInit(TDoubleRect& R) { R = EmptyModelRect; }

void TrfBoundsAdd(TDoubleRect& R, const TDoublePoint& P) {
  R.Xmin = std::min(R.Xmin, P.X);
  R.Xmax = std::max(R.Xmax, P.X);
  R.Ymin = std::min(R.Ymin, P.Y);
  R.Ymax = std::max(R.Ymax, P.Y);
}

// C needs room for four points. It is filled and handed back so that the call can stand directly
// as the Source argument of a conversion.
const TDoublePoint* TrfCorners(const TDoubleRect& R, TDoublePoint* C) {
  C[0] = {R.Xmin, R.Ymax};
  C[1] = {R.Xmax, R.Ymax};
  C[2] = {R.Xmax, R.Ymin};
  C[3] = {R.Xmin, R.Ymin};
  return C;
}

// A Count of zero returns EmptyModelRect unchanged. The order of the points does not matter, nor
// which of them holds which corner.
TDoubleRect TrfBounds(const TDoublePoint* P, int Count) {
  TDoubleRect r;
  TrfBoundsInit(r);
  for (int i = 0; i < Count; ++i) TrfBoundsAdd(r, P[i]);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// TTransformationStep

void TTransformationStep::ModelToFlat(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) {
  // The base step is the identity: points pass through unchanged, in place or into another array.
  TrfCopy(PointNumber, Source, Dest);
}

void TTransformationStep::FlatToModel(int32_t PointNumber, const TDoublePoint* Source, TDoublePoint* Dest) {
  TrfCopy(PointNumber, Source, Dest);
}

// Finds the direction by converting two points, Point and a neighbour along +X, and measuring the
// segment between their images. The neighbour lies a tenth of the distance from the origin away,
// so the offset keeps pace with the size of the coordinates: (30, 40) gives 50 / 10 = 5 and the
// neighbour (35, 40).
double TTransformationStep::DirectionModelToFlat(const TModelPoint& Point, double Rotation) {
  double d = std::hypot(Point.X, Point.Y) / 10;
  // At the origin the offset would be zero, both points would coincide and the segment would have
  // no direction.
  if (IsZero(d)) d = 1;
  TDoublePoint p[2] = {Point, {Point.X + d, Point.Y}};
  // Source and Dest are the same array here, so an overriding step has to read a point before it
  // overwrites it.
  ModelToFlat(2, p, p);
  return Rotation + SegmentDirection(p[0], p[1], false);
}

// The same two-point measurement as DirectionModelToFlat, with Point and the +X neighbour taken in
// the step's output space and sent back through FlatToModel.
double TTransformationStep::DirectionFlatToModel(const TModelPoint& Point, double Rotation) {
  double d = std::hypot(Point.X, Point.Y) / 10;
  if (IsZero(d)) d = 1;
  TDoublePoint p[2] = {Point, {Point.X + d, Point.Y}};
  FlatToModel(2, p, p);
  return Rotation + SegmentDirection(p[0], p[1], false);
}

// ---------------------------------------------------------------------------
// View mapping

void transformator_impl::TrfZeroDivide() { throw EZeroDivide(QStringLiteral("Деление на ноль с плавающей точкой")); }

// Reads the three virtual view slots once, so an array conversion uses one consistent set of
// values for all its points and makes no virtual call per point.
TCoordinateTransformator::TViewMapping TCoordinateTransformator::Mapping() const {
  return {ViewOrigin(), ViewScale(), ScaleXY()};
}

// ---------------------------------------------------------------------------
// Slots and chain queries

void TCoordinateTransformator::GetModelFlatSteps(TTransformationStepList&) const {}

double TCoordinateTransformator::RotationModelToDevice(const TModelPoint& ModelPoint, double Rotation) const {
  // A local list is used instead of FSteps, so this query leaves the state of the conversions
  // alone.
  TTransformationStepList steps;
  GetModelFlatSteps(steps);
  if (steps.empty()) return Rotation;
  bool affine = true;
  for (auto* s : steps) affine = affine && s->IsAffine();
  TModelPoint p = ModelPoint;
  double r = Rotation;
  for (size_t i = 0; i < steps.size(); ++i) {
    r = steps[i]->DirectionModelToFlat(p, r);
    // Each step has to measure its direction at the point as it stands in that step's input space,
    // so the point moves on along with the rotation. An affine chain skips this because an affine
    // step turns +X equally at every point, and the last step has no successor that needs the
    // point.
    if (!affine && i + 1 < steps.size()) steps[i]->ModelToFlat(1, &p, &p);
  }
  return r;
}

bool TCoordinateTransformator::HasModelFlatSteps() const {
  TTransformationStepList steps;
  GetModelFlatSteps(steps);
  return !steps.empty();
}

// An empty chain counts as affine, since all_of over no steps is true.
bool TCoordinateTransformator::IsAffine() const {
  TTransformationStepList steps;
  GetModelFlatSteps(steps);
  return std::all_of(steps.begin(), steps.end(), [](TTransformationStep* s) { return s->IsAffine(); });
}

bool TCoordinateTransformator::IsMirror() const {
  TTransformationStepList steps;
  GetModelFlatSteps(steps);
  return std::any_of(steps.begin(), steps.end(), [](TTransformationStep* s) { return s->IsMirror(); });
}

TGUID TCoordinateTransformator::CalcModelFlatHash() const {
  TTransformationStepList steps;
  GetModelFlatSteps(steps);
  if (steps.empty()) return TGUID{};
  if (steps.size() == 1) return steps[0]->CalcHash();
  // The hashes are passed on as raw bytes and the 16-byte MD5 is written straight into a TGUID, so
  // the type must be exactly that size. Three steps give 48 bytes of input, and the order of the
  // steps is part of the result.
  static_assert(sizeof(TGUID) == 16);
  std::vector<TGUID> hashes;
  hashes.reserve(steps.size());
  for (auto* s : steps) hashes.push_back(s->CalcHash());
  TGUID result;
  CryptHashBuffer(hashes.data(), static_cast<int32_t>(hashes.size() * sizeof(TGUID)), &result, CALG_MD5,
                  PROV_RSA_FULL, 16);
  return result;
}

// ---------------------------------------------------------------------------
// View geometry

TPoint TCoordinateTransformator::DeviceOrigin() const {
  const TRect r = DeviceRect();
  return {r.Left, r.Top};
}

int32_t TCoordinateTransformator::DeviceWidth() const {
  const TRect r = DeviceRect();
  return r.Right - r.Left;
}

int32_t TCoordinateTransformator::DeviceHeight() const {
  const TRect r = DeviceRect();
  return r.Bottom - r.Top;
}

// ViewOrigin is the upper left corner, because flat Y grows upwards while device Y grows
// downwards. With origin (10, 50), scale 2 and a device area of 100 by 100, X runs from 10 to 10 +
// 50 = 60 and Y from 50 - 50 = 0 to 50.
TFlatRect TCoordinateTransformator::ViewRect() const {
  const TFlatPoint o = ViewOrigin();
  const double s = ViewScale();
  TFlatRect r = FlatRect(o.X, o.Y, o.X, o.Y);
  if (s == 0) return r;  // no extent can be computed
  r.Xmax = o.X + DeviceWidth() / s;
  r.Ymin = o.Y - DeviceHeight() / s;
  return r;
}

TModelRect TCoordinateTransformator::ViewModelRect() const {
  const TRect d = DeviceRect();
  // All four corners are converted because the chain may rotate the view, and then two opposite
  // corners no longer span its bounds.
  const TPoint corners[4] = {{d.Left, d.Top}, {d.Right, d.Top}, {d.Right, d.Bottom}, {d.Left, d.Bottom}};
  TModelPoint m[4];
  DeviceToModel(4, corners, m);
  return TrfBounds(m, 4);
}

// ---------------------------------------------------------------------------
// Array conversions

void TCoordinateTransformator::FlatToDevice(int32_t PointNumber, const TFlatPoint* Source, TPoint* Dest) const {
  if (PointNumber <= 0) return;
  const TViewMapping v = Mapping();
  for (int32_t i = 0; i < PointNumber; ++i) Dest[i] = v.ToDevice(Source[i]);
}

void TCoordinateTransformator::FlatToSurface(int32_t PointNumber, const TFlatPoint* Source,
                                             TSurfacePoint* Dest) const {
  if (PointNumber <= 0) return;
  const TViewMapping v = Mapping();
  for (int32_t i = 0; i < PointNumber; ++i) Dest[i] = v.ToSurface(Source[i]);
}

void TCoordinateTransformator::DeviceToFlat(int32_t PointNumber, const TPoint* Source, TFlatPoint* Dest) const {
  if (PointNumber <= 0) return;
  const TViewMapping v = Mapping();
  // The integer pixel coordinates go in as surface positions as they stand, with no half-pixel
  // offset.
  for (int32_t i = 0; i < PointNumber; ++i) Dest[i] = v.FromSurface(Source[i].X, Source[i].Y);
}

void TCoordinateTransformator::SurfaceToFlat(int32_t PointNumber, const TSurfacePoint* Source,
                                             TFlatPoint* Dest) const {
  if (PointNumber <= 0) return;
  const TViewMapping v = Mapping();
  for (int32_t i = 0; i < PointNumber; ++i) Dest[i] = v.FromSurface(Source[i].X, Source[i].Y);
}

// The chain is fetched anew for each run, so a change in what GetModelFlatSteps answers takes
// effect at the next conversion. Without steps the buffers are not grown and may be empty, so
// callers must test FSteps before they write to them. PointNumber must not be negative, as the
// cast would turn it into a huge size.
void TCoordinateTransformator::CollectSteps(int32_t PointNumber) const {
  FSteps.clear();
  GetModelFlatSteps(FSteps);
  if (!FSteps.empty()) {
    TrfGrow(FDoublePoints1, static_cast<size_t>(PointNumber), 128);
    TrfGrow(FDoublePoints2, static_cast<size_t>(PointNumber), 128);
  }
}

// The steps write to the two buffers in turn, so that the input and output of a middle step are
// different arrays. Three steps with a null Dest go Source, buffer 1, buffer 2, buffer 1, and
// buffer 1 is returned; with a Dest the third step writes there instead.
const TDoublePoint* TCoordinateTransformator::RunModelToFlat(int32_t PointNumber, const TDoublePoint* Source,
                                                             TDoublePoint* Dest) const {
  CollectSteps(PointNumber);
  const size_t n = FSteps.size();
  if (n == 0) {
    if (Dest) TrfCopy(PointNumber, Source, Dest);
    // With no steps and no Dest the caller's own array comes back, not a copy, so the result must
    // be treated as read-only and lives only as long as Source.
    return Dest ? Dest : Source;
  }
  const TDoublePoint* in = Source;
  for (size_t i = 0; i < n; ++i) {
    TDoublePoint* out = (i + 1 == n && Dest) ? Dest : (i % 2 == 0 ? FDoublePoints1.data() : FDoublePoints2.data());
    FSteps[i]->ModelToFlat(PointNumber, in, out);
    in = out;
  }
  return in;
}

// Relies on a preceding CollectSteps for at least PointNumber points; it neither fetches the steps
// nor grows the buffers. The steps run from last to first, and the first one writes to Dest.
void TCoordinateTransformator::RunFlatToModel(int32_t PointNumber, const TDoublePoint* Source,
                                              TDoublePoint* Dest) const {
  const size_t n = FSteps.size();
  if (n == 0) {
    TrfCopy(PointNumber, Source, Dest);
    return;
  }
  const TDoublePoint* in = Source;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = n - 1 - k;
    // The order of the buffers is the reverse of RunModelToFlat, because DeviceToModel and
    // SurfaceToModel pass FDoublePoints1 as Source. With three steps the data goes from buffer 1
    // to buffer 2, back to buffer 1 and then to Dest, so no middle step writes over its own input.
    TDoublePoint* out = i == 0 ? Dest : (k % 2 == 0 ? FDoublePoints2.data() : FDoublePoints1.data());
    FSteps[i]->FlatToModel(PointNumber, in, out);
    in = out;
  }
}

void TCoordinateTransformator::PointsModelToFlat(int32_t PointNumber, const TModelPoint* Source,
                                                 TFlatPoint* Dest) const {
  // Stops a negative count before CollectSteps casts it to size_t.
  if (PointNumber <= 0) return;
  RunModelToFlat(PointNumber, Source, Dest);
}

void TCoordinateTransformator::PointsFlatToModel(int32_t PointNumber, const TFlatPoint* Source,
                                                 TModelPoint* Dest) const {
  if (PointNumber <= 0) return;
  CollectSteps(PointNumber);
  RunFlatToModel(PointNumber, Source, Dest);
}

// Long arrays go through the chain in pieces that stay in the processor's
// cache: the steps work point by point, and a buffer of a million points
// written and read again cost more than the arithmetic.
constexpr int32_t TrfChunk = 1024;

// 2500 points run as pieces of 1024, 1024 and 452. The chain is collected for each piece, and the
// intermediate buffers need no more than 1024 points however long the array is. A count of zero or
// less never enters the loop.
void TCoordinateTransformator::ModelToDevice(int32_t PointNumber, const TModelPoint* Source, TPoint* Dest) const {
  for (int32_t at = 0; at < PointNumber; at += TrfChunk) {
    const int32_t n = std::min(TrfChunk, PointNumber - at);
    // The null Dest leaves the flat points in an intermediate buffer, which FlatToDevice reads in
    // full before the next piece overwrites it.
    FlatToDevice(n, RunModelToFlat(n, Source + at, nullptr), Dest + at);
  }
}

void TCoordinateTransformator::ModelToSurface(int32_t PointNumber, const TModelPoint* Source,
                                              TSurfacePoint* Dest) const {
  for (int32_t at = 0; at < PointNumber; at += TrfChunk) {
    const int32_t n = std::min(TrfChunk, PointNumber - at);
    const TDoublePoint* flat = RunModelToFlat(n, Source + at, nullptr);
    // Without steps flat is the caller's source, which may be Dest itself:
    // the mapping reads each point before writing it.
    FlatToSurface(n, flat, Dest + at);
  }
}

void TCoordinateTransformator::DeviceToModel(int32_t PointNumber, const TPoint* Source, TModelPoint* Dest) const {
  if (PointNumber <= 0) return;
  CollectSteps(PointNumber);
  // Flat and model coordinates coincide without steps, so the result goes directly into Dest. The
  // intermediate buffer cannot be used here, as CollectSteps has not grown it.
  if (FSteps.empty()) {
    DeviceToFlat(PointNumber, Source, Dest);
    return;
  }
  // Unlike the forward direction this takes the whole array at once, so both buffers grow to
  // PointNumber points and keep that size.
  DeviceToFlat(PointNumber, Source, FDoublePoints1.data());
  RunFlatToModel(PointNumber, FDoublePoints1.data(), Dest);
}

void TCoordinateTransformator::SurfaceToModel(int32_t PointNumber, const TSurfacePoint* Source,
                                              TModelPoint* Dest) const {
  if (PointNumber <= 0) return;
  CollectSteps(PointNumber);
  if (FSteps.empty()) {
    SurfaceToFlat(PointNumber, Source, Dest);
    return;
  }
  SurfaceToFlat(PointNumber, Source, FDoublePoints1.data());
  RunFlatToModel(PointNumber, FDoublePoints1.data(), Dest);
}

// ---------------------------------------------------------------------------
// Single points

TFlatPoint TCoordinateTransformator::PointModelToFlat(const TModelPoint& P) const {
  TFlatPoint r;
  // The single-point forms are array conversions with a count of one. Each call collects the chain
  // and reads the view slots it needs again, so many points are better sent as one array.
  PointsModelToFlat(1, &P, &r);
  return r;
}

TModelPoint TCoordinateTransformator::PointFlatToModel(const TFlatPoint& P) const {
  TModelPoint r;
  PointsFlatToModel(1, &P, &r);
  return r;
}

TPoint TCoordinateTransformator::PointModelToDevice(const TModelPoint& P) const {
  TPoint r;
  ModelToDevice(1, &P, &r);
  return r;
}

TSurfacePoint TCoordinateTransformator::PointModelToSurface(const TModelPoint& P) const {
  TSurfacePoint r;
  ModelToSurface(1, &P, &r);
  return r;
}

TModelPoint TCoordinateTransformator::PointDeviceToModel(const TPoint& P) const {
  TModelPoint r;
  DeviceToModel(1, &P, &r);
  return r;
}

TModelPoint TCoordinateTransformator::PointSurfaceToModel(const TSurfacePoint& P) const {
  TModelPoint r;
  SurfaceToModel(1, &P, &r);
  return r;
}

TPoint TCoordinateTransformator::PointFlatToDevice(const TFlatPoint& P) const {
  TPoint r;
  FlatToDevice(1, &P, &r);
  return r;
}

TSurfacePoint TCoordinateTransformator::PointFlatToSurface(const TFlatPoint& P) const {
  TSurfacePoint r;
  FlatToSurface(1, &P, &r);
  return r;
}

TFlatPoint TCoordinateTransformator::PointDeviceToFlat(const TPoint& P) const {
  TFlatPoint r;
  DeviceToFlat(1, &P, &r);
  return r;
}

TFlatPoint TCoordinateTransformator::PointSurfaceToFlat(const TSurfacePoint& P) const {
  TFlatPoint r;
  SurfaceToFlat(1, &P, &r);
  return r;
}

// ---------------------------------------------------------------------------
// Arrays returned

TPointDynArray TCoordinateTransformator::PointsFlatToDevice(std::span<const TFlatPoint> Points) const {
  // The result gets its full size first because the conversion writes through the raw pointer and
  // does not grow the target. An empty span gives an empty array.
  TPointDynArray r(Points.size());
  FlatToDevice(static_cast<int32_t>(Points.size()), Points.data(), r.data());
  return r;
}

TSurfacePointDynArray TCoordinateTransformator::PointsFlatToSurface(std::span<const TFlatPoint> Points) const {
  TSurfacePointDynArray r(Points.size());
  FlatToSurface(static_cast<int32_t>(Points.size()), Points.data(), r.data());
  return r;
}

TFlatPointDynArray TCoordinateTransformator::PointsModelToFlat(std::span<const TModelPoint> Points) const {
  TFlatPointDynArray r(Points.size());
  PointsModelToFlat(static_cast<int32_t>(Points.size()), Points.data(), r.data());
  return r;
}

TModelPointDynArray TCoordinateTransformator::PointsFlatToModel(std::span<const TFlatPoint> Points) const {
  TModelPointDynArray r(Points.size());
  PointsFlatToModel(static_cast<int32_t>(Points.size()), Points.data(), r.data());
  return r;
}

TPoint* TCoordinateTransformator::PointsModelToDevice(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                      TPoint*& DevicePoints) const {
  // The buffer may be longer than PointNumber and then holds leftovers of earlier calls behind the
  // new points, so the caller must go by its own count. A negative count is raised to zero before
  // the cast.
  TrfGrow(FDevicePoints, static_cast<size_t>(std::max(PointNumber, 0)), 128);
  ModelToDevice(PointNumber, ModelPoints, FDevicePoints.data());
  DevicePoints = FDevicePoints.data();
  return DevicePoints;
}

TPointDynArray TCoordinateTransformator::PointsModelToDevice(std::span<const TModelPoint> Points) const {
  TPointDynArray r(Points.size());
  ModelToDevice(static_cast<int32_t>(Points.size()), Points.data(), r.data());
  return r;
}

void TCoordinateTransformator::AppendModelToDevice(std::span<const TModelPoint> Points, std::vector<QPoint>& Out) const {
  TPoint* Device = nullptr;
  PointsModelToDevice(static_cast<int32_t>(Points.size()), Points.data(), Device);
  const size_t At = Out.size();
  Out.resize(At + Points.size());
  // Taken only after the resize, which may move the storage of Out. The points already in Out stay
  // in front of the new ones.
  QPoint* To = Out.data() + At;
  for (size_t i = 0; i < Points.size(); ++i) To[i] = QPoint(Device[i].X, Device[i].Y);
}

TPointDynMatrix TCoordinateTransformator::PointsModelToDevice(const TModelPointDynMatrix& Points) const {
  TPointDynMatrix r(Points.size());
  // The explicit span selects the overload that returns a new array, so the rows do not share the
  // transformator's own buffer.
  for (size_t i = 0; i < Points.size(); ++i) r[i] = PointsModelToDevice(std::span<const TModelPoint>(Points[i]));
  return r;
}

TSurfacePoint* TCoordinateTransformator::PointsModelToSurface(int32_t PointNumber, const TModelPoint* ModelPoints,
                                                              TSurfacePoint*& SurfacePoints) const {
  // FSurfacePoints is separate from the two buffers the chain writes to, so the conversion can
  // fill it without disturbing its own intermediate points.
  TrfGrow(FSurfacePoints, static_cast<size_t>(std::max(PointNumber, 0)), 128);
  ModelToSurface(PointNumber, ModelPoints, FSurfacePoints.data());
  SurfacePoints = FSurfacePoints.data();
  return SurfacePoints;
}

TSurfacePointDynArray TCoordinateTransformator::PointsModelToSurface(std::span<const TModelPoint> Points) const {
  TSurfacePointDynArray r(Points.size());
  ModelToSurface(static_cast<int32_t>(Points.size()), Points.data(), r.data());
  return r;
}

TSurfacePointDynMatrix TCoordinateTransformator::PointsModelToSurface(const TModelPointDynMatrix& Points) const {
  TSurfacePointDynMatrix r(Points.size());
  for (size_t i = 0; i < Points.size(); ++i) r[i] = PointsModelToSurface(std::span<const TModelPoint>(Points[i]));
  return r;
}

// ---------------------------------------------------------------------------
// Rectangles

TFlatRect TCoordinateTransformator::RectDeviceToFlat(const TRect& R) const {
  // Two opposite corners are enough because the view mapping only shifts and scales along the
  // axes. The Y flip swaps top and bottom, and TrfBounds puts them in order again.
  const TPoint c[2] = {{R.Left, R.Top}, {R.Right, R.Bottom}};
  TFlatPoint f[2];
  DeviceToFlat(2, c, f);
  return TrfBounds(f, 2);
}

TFlatRect TCoordinateTransformator::RectSurfaceToFlat(const TSurfaceRect& R) const {
  const TSurfacePoint c[2] = {{R.Xmin, R.Ymax}, {R.Xmax, R.Ymin}};
  TFlatPoint f[2];
  SurfaceToFlat(2, c, f);
  return TrfBounds(f, 2);
}

TRect TCoordinateTransformator::RectFlatToDevice(const TFlatRect& R) const {
  const TFlatPoint c[2] = {{R.Xmin, R.Ymax}, {R.Xmax, R.Ymin}};
  TPoint d[2];
  FlatToDevice(2, c, d);
  // Min and max restore Left ≤ Right and Top ≤ Bottom even when a negative scale swaps the
  // corners.
  return {std::min(d[0].X, d[1].X), std::min(d[0].Y, d[1].Y), std::max(d[0].X, d[1].X), std::max(d[0].Y, d[1].Y)};
}

TSurfaceRect TCoordinateTransformator::RectFlatToSurface(const TFlatRect& R) const {
  const TFlatPoint c[2] = {{R.Xmin, R.Ymax}, {R.Xmax, R.Ymin}};
  TSurfacePoint s[2];
  FlatToSurface(2, c, s);
  return TrfBounds(s, 2);
}

// Four corners are needed because the chain may rotate. Turned by 45 degrees, the corners (0, 0)
// and (1, 1) of a unit square land on one vertical line and would give a width of zero, while all
// four give about 1.41.
TRect TCoordinateTransformator::SimpleRectModelToDevice(const TModelRect& R) const {
  if (IsEmptyModelRect(R)) return EmptyRect;
  TDoublePoint c[4];
  TPoint d[4];
  ModelToDevice(4, TrfCorners(R, c), d);
  TRect r = EmptyRect;
  for (const TPoint& p : d) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

TSurfaceRect TCoordinateTransformator::SimpleRectModelToSurface(const TModelRect& R) const {
  if (IsEmptyModelRect(R)) return EmptyDoubleRect;
  TDoublePoint c[4];
  TSurfacePoint s[4];
  ModelToSurface(4, TrfCorners(R, c), s);
  return TrfBounds(s, 4);
}

TFlatRect TCoordinateTransformator::SimpleRectModelToFlat(const TModelRect& R) const {
  if (IsEmptyModelRect(R)) return EmptyFlatRect;
  TDoublePoint c[4];
  TFlatPoint f[4];
  PointsModelToFlat(4, TrfCorners(R, c), f);
  return TrfBounds(f, 4);
}

TModelRect TCoordinateTransformator::SimpleRectDeviceToModel(const TRect& R) const {
  if (IsEmptyRect(R)) return EmptyModelRect;
  const TPoint c[4] = {{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}};
  TModelPoint m[4];
  DeviceToModel(4, c, m);
  return TrfBounds(m, 4);
}

TModelRect TCoordinateTransformator::SimpleRectSurfaceToModel(const TSurfaceRect& R) const {
  if (IsEmptyModelRect(R)) return EmptyModelRect;
  TDoublePoint c[4];
  TModelPoint m[4];
  SurfaceToModel(4, TrfCorners(R, c), m);
  return TrfBounds(m, 4);
}

TModelRect TCoordinateTransformator::SimpleRectFlatToModel(const TFlatRect& R) const {
  if (IsEmptyModelRect(R)) return EmptyModelRect;
  TDoublePoint c[4];
  TModelPoint m[4];
  PointsFlatToModel(4, TrfCorners(R, c), m);
  return TrfBounds(m, 4);
}

TModelParallelogram TCoordinateTransformator::FlatRectToModelParallelogram(const TFlatRect& R) const {
  // The second corner is the one shared by both sides. For an affine chain the fourth corner
  // follows as first plus third minus second, so it is not converted.
  const TFlatPoint c[3] = {{R.Xmin, R.Ymax}, {R.Xmin, R.Ymin}, {R.Xmax, R.Ymin}};
  TModelParallelogram p;
  PointsFlatToModel(3, c, p.Corners.data());
  return p;
}

// ---------------------------------------------------------------------------
// Distances

double TCoordinateTransformator::DistanceDeviceToFlat(double D) const {
  const double s = ViewScale();
  // Floating-point division by zero would quietly give an infinity or NaN, so the zero scale is
  // turned into an exception first.
  if (s == 0) TrfZeroDivide();
  return D / s;
}

double TCoordinateTransformator::DistanceFlatToDevice(double D) const { return D * ViewScale(); }

// An area scales with the square of ViewScale: at scale 2, 100 square pixels are 100 / 4 = 25 flat
// units. ScaleXY does not enter here or in the flat distances.
double TCoordinateTransformator::SquareDeviceToFlat(double S) const {
  const double s = ViewScale();
  if (s == 0) TrfZeroDivide();
  return S / (s * s);
}

double TCoordinateTransformator::SquareFlatToDevice(double S) const {
  const double s = ViewScale();
  return S * s * s;
}

// Measures at device point (0, 0). Where the chain is not affine the scale varies over the view,
// and the overload with a position gives the local value.
double TCoordinateTransformator::DistanceDeviceToModel(double Distance) const {
  return DistanceDeviceToModel(TPoint{0, 0}, Distance);
}

double TCoordinateTransformator::DistanceDeviceToModel(const TPoint& DevicePos, double Distance) const {
  const TPoint d[2] = {DevicePos, {DevicePos.X, DevicePos.Y + 1}};
  TModelPoint m[2];
  DeviceToModel(2, d, m);
  // The length of one pixel is extended linearly: if it covers 0.5 model units, a Distance of 5
  // gives 2.5.
  return ModelDistance(m[0], m[1]) * Distance;
}

double TCoordinateTransformator::DistanceModelToDevice(double Distance) const {
  return DistanceModelToDevice(TModelPoint{0, 0}, Distance);
}

// Probes the local scale along the model's Y axis: it converts ModelPos and a point slightly above
// it and divides the surface distance by the step. Surface coordinates are used because device
// coordinates are rounded to whole pixels and would lose so small a step.
double TCoordinateTransformator::DistanceModelToDevice(const TModelPoint& ModelPos, double Distance) const {
  // A zero distance would make the step zero and the ratio below 0 / 0.
  if (IsZero(Distance)) return 0;
  const double m = std::max(std::fabs(ModelPos.X), std::fabs(ModelPos.Y));
  // The step follows the size of the coordinates, since a tiny step added to a large number is
  // lost in rounding. For a largest coordinate of 5,000,000 and Distance 1 it starts at 0.0005.
  // The lower limit keeps it above zero at the origin.
  double s = m * 1e-10;
  if (s <= 1e-20) s = 1e-20;
  double step = Distance * s;
  for (int i = 0; i < 20; ++i) {
    const TSurfacePoint a = PointModelToSurface(ModelPos);
    const TSurfacePoint b = PointModelToSurface({ModelPos.X, ModelPos.Y + step});
    const double ratio = PointsDistance(a, b) / step;
    // A zero ratio means that both points fell on the same surface position, so the step grows
    // tenfold and the probe repeats, at most 20 times.
    if (!IsZero(ratio)) return Distance * ratio;
    step *= 10;
  }
  return DeltaFlatPixels();
}

// With ViewScale 2 the tolerance of 5 pixels is 2.5 flat units. A zero ViewScale raises, as in
// DistanceDeviceToFlat.
double TCoordinateTransformator::DeltaFlatPixels() const { return DistanceDeviceToFlat(DeltaDevicePixels()); }

double TCoordinateTransformator::DeltaModelPixels() const { return DistanceDeviceToModel(DeltaDevicePixels()); }

double TCoordinateTransformator::DeltaModelPixels(const TPoint& DevicePos) const {
  return DistanceDeviceToModel(DevicePos, DeltaDevicePixels());
}

double TCoordinateTransformator::DeltaModelPixels(const TModelPoint& ModelPos) const {
  // An undefined position is measured at the model origin instead.
  const TModelPoint p = IsUndefinedPoint(ModelPos) ? TModelPoint{0, 0} : ModelPos;
  try {
    // Here d is the number of pixels per model unit, so d = 0.25 gives a tolerance of 5 / 0.25 =
    // 20 model units.
    const double d = DistanceModelToDevice(p, 1);
    const double r = DeltaDevicePixels() / d;
    // The quotient may be taken before this test because dividing doubles by zero gives an
    // infinity and does not raise; that and NaN lead to the flat tolerance.
    if (d == 0 || !std::isfinite(r)) return DeltaFlatPixels();
    return r;
  } catch (const Exception&) {
    return DeltaFlatPixels();
  }
}

// ---------------------------------------------------------------------------
// Captions

QString TCoordinateTransformator::XCoordNameFull() const {
  // Only muDegrees selects the geographic words; other units, including the base answer muUnknown,
  // get the plain axis letters. The five captions below follow the same rule.
  return ModelUnit() == muDegrees ? QStringLiteral("Долгота") : QStringLiteral("Координата X");
}
QString TCoordinateTransformator::YCoordNameFull() const {
  return ModelUnit() == muDegrees ? QStringLiteral("Широта") : QStringLiteral("Координата Y");
}
QString TCoordinateTransformator::ZCoordNameFull() const {
  return ModelUnit() == muDegrees ? QStringLiteral("Высота") : QStringLiteral("Координата Z");
}
QString TCoordinateTransformator::XCoordNameShort() const {
  return ModelUnit() == muDegrees ? QStringLiteral("Дол") : QStringLiteral("X");
}
QString TCoordinateTransformator::YCoordNameShort() const {
  return ModelUnit() == muDegrees ? QStringLiteral("Шир") : QStringLiteral("Y");
}
QString TCoordinateTransformator::ZCoordNameShort() const {
  return ModelUnit() == muDegrees ? QStringLiteral("Выс") : QStringLiteral("Z");
}

// ---------------------------------------------------------------------------
// Convertors

bool TTransformatorConvertor::GetInterface(const TGUID& iid, void** obj) {
  // The cast has to come before the pointer is stored as void*, because with two base classes the
  // ICoordinateConvertor part may lie at another address than the object itself.
  if (iid == ICoordinateConvertor::IID) {
    *obj = static_cast<ICoordinateConvertor*>(this);
    return true;
  }
  return TComObject::GetInterface(iid, obj);
}

// Detects only a null pointer. The transformator is borrowed, so it has to outlive the convertor.
TCoordinateTransformator* TTransformatorConvertor::Required() const {
  if (!FTransformator) throw Exception(QStringLiteral("Не задан преобразователь координат"));
  return FTransformator;
}

// Flat and model points pass for one another here without a cast, so the compiler does not notice
// when the two convertors are mixed up.
TModelPoint TModelToFlatConvertor::Convert(const TModelPoint& P) { return Required()->PointModelToFlat(P); }

TModelPoint TFlatToModelConvertor::Convert(const TModelPoint& P) { return Required()->PointFlatToModel(P); }

}  // namespace tavex
