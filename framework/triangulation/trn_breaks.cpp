/*
 * Stores a structure line as a packed byte buffer, FPoints, whose record size follows the data
 * format of the owning triangulation, and converts to and from double coordinates on access.
 * Geometry changes run inside Edit, with ResizePoints adjusting the buffer underneath; composite
 * operations call the simpler setters from within their own Edit. Validate alone removes records
 * directly, under an update bracket. The adjust-point methods map one handle index onto vertices
 * and segment midpoints, so dragging either moves a vertex or inserts one. Streaming goes through
 * double coordinates, independent of the stored format.
 */
#include "framework/triangulation/trn_elements.h"

#include <QPainter>
#include <cstring>

#include "core/geometry/bezier.h"
#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_points.h"
#include "framework/streams/stream_primitives.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_elements_internal.h"
#include "platform/system/exception.h"

namespace tavex {

// ---------------------------------------------------------------------------
// TTrnBreak

int32_t TTrnBreak::PointCount() const {
  // The count is derived from the buffer length, so it needs the owner's format; a line without a
  // triangulation reports 0.
  TTriangulation* t = Triangulation();
  return t ? int32_t(FPoints.size() / TrnPointSize(t->DataFormat())) : 0;
}

// Resizes the raw buffer without an Edit of its own, so callers wrap it. Added bytes are zeroed,
// which makes new vertices read as (0, 0, 0) in integer and floating formats alike.
void TTrnBreak::ResizePoints(int32_t Count) {
  const qsizetype old = FPoints.size();
  FPoints.resize(qsizetype(Count) * PointSize());
  if (FPoints.size() > old) std::memset(FPoints.data() + old, 0, size_t(FPoints.size() - old));
}

void TTrnBreak::SetPointCount(int32_t Value) {
  // A line set through here has at least two vertices: a request for 0 or 1 becomes 2.
  Value = std::max(Value, 2);
  if (Value == PointCount()) return;
  Edit(trn_internal::kChangeCount, true, [&] { ResizePoints(Value); });
}

TModelPoint TTrnBreak::GetPoint(int32_t Index) const {
  const TDoublePoint3D p = GetPoint3D(Index);
  return {p.X, p.Y};
}
TDoublePoint3D TTrnBreak::GetPoint3D(int32_t Index) const { return TrnReadPoint(FPoints, Index, Format()); }

void TTrnBreak::SetPoint(int32_t Index, const TModelPoint& P) {
  // The plan position changes while the stored height is read back and kept.
  const TDoublePoint3D old = GetPoint3D(Index);
  SetPoint3D(Index, {P.X, P.Y, old.Z});
}
void TTrnBreak::SetPoint3D(int32_t Index, const TDoublePoint3D& P) {
  const TTriangulationFormat f = Format();
  Edit(trn_internal::kChangePoint, true, [&] { TrnWritePoint(FPoints, Index, f, P); });
}

TTrnIntPoint TTrnBreak::IntPoints(int32_t Index) const {
  Triangulation()->RequireIntegerFormat();
  TTrnIntPoint r;
  // Copied bytewise because the buffer is plain bytes with no alignment promise for the record
  // type. Index is not range-checked here.
  std::memcpy(&r, FPoints.constData() + qsizetype(Index) * 12, 12);
  return r;
}
TTrnSglPoint TTrnBreak::SglPoints(int32_t Index) const {
  Triangulation()->RequireSingleFormat();
  TTrnSglPoint r;
  std::memcpy(&r, FPoints.constData() + qsizetype(Index) * 12, 12);
  return r;
}
TDoublePoint3D TTrnBreak::DblPoints(int32_t Index) const {
  Triangulation()->RequireDoubleFormat();
  return TrnReadPoint(FPoints, Index, tfDouble);
}

// PointIndex must lie in 0..PointCount(); the upper end appends.
void TTrnBreak::InsertPoint(int32_t PointIndex, const TModelPoint& Point) {
  const int32_t size = PointSize();
  Edit(trn_internal::kAddPoint, true, [&] {
    const int32_t n = PointCount();
    ResizePoints(n + 1);
    // Taken after the resize, which may have moved the buffer.
    char* d = FPoints.data();
    std::memmove(d + qsizetype(PointIndex + 1) * size, d + qsizetype(PointIndex) * size,
                 size_t(n - PointIndex) * size_t(size));
    if (PointIndex == n) std::memset(d + qsizetype(PointIndex) * size, 0, size_t(size));
    // SetPoint keeps the height already at this index. The shift left the old record's bytes in
    // place, so an inserted vertex inherits the height of the vertex it pushed back; an appended
    // one gets 0.
    SetPoint(PointIndex, Point);
  });
}

void TTrnBreak::DeletePoint(int32_t PointIndex) {
  const int32_t n = PointCount();
  if (PointIndex < 0 || PointIndex >= n) return;
  const int32_t size = PointSize();
  Edit(trn_internal::kDeletePoint, true, [&] {
    char* d = FPoints.data();
    std::memmove(d + qsizetype(PointIndex) * size, d + qsizetype(PointIndex + 1) * size,
                 size_t(n - PointIndex - 1) * size_t(size));
    ResizePoints(std::max(n - 1, 2));
  });
}

// Keeps the last vertex at the end of the grown line and spaces the added ones along the former
// last segment. Growing from 2 to 4 puts the old end at index 3 and fills indices 1 and 2 at
// fractions 1/3 and 2/3.
void TTrnBreak::SpreadNewPoints(int32_t OldCount, int32_t NewCount) {
  const TTriangulationFormat f = Format();
  // Both ends are read first, because the loop overwrites index OldCount - 1.
  const TDoublePoint3D last = TrnReadPoint(FPoints, OldCount - 1, f);
  const TDoublePoint3D from = TrnReadPoint(FPoints, OldCount - 2, f);
  TrnWritePoint(FPoints, NewCount - 1, f, last);
  for (int32_t q = OldCount - 1; q <= NewCount - 2; ++q)
    TrnWritePoint(FPoints, q, f, trn_internal::Spread(from, last, double(q - OldCount + 2) / double(NewCount - OldCount + 1)));
}

void TTrnBreak::SetNewPointCount(int32_t Value) {
  const int32_t p = PointCount();
  if (Value == p) return;
  Edit(trn_internal::kChangeCount, true, [&] {
    SetPointCount(Value);
    // Read again because SetPointCount may have raised the value to 2. Spreading needs two old
    // vertices to define a segment.
    const int32_t v = PointCount();
    if (v > p && p > 1) SpreadNewPoints(p, v);
  });
}

// Either output may be null to skip it; a non-null one must have room for PointCount() elements.
void TTrnBreak::GetAllPoints(TModelPoint* LinePoints, double* Zs) const {
  const int32_t n = PointCount();
  for (int32_t i = 0; i < n; ++i) {
    const TDoublePoint3D p = GetPoint3D(i);
    if (LinePoints) LinePoints[i] = {p.X, p.Y};
    if (Zs) Zs[i] = p.Z;
  }
}

void TTrnBreak::SetAllPoints(int32_t APointNumber, std::span<const TModelPoint> LinePoints,
                             std::span<const double> Zs) {
  const int32_t n = std::max(APointNumber, 2);
  // Checked before the edit starts, so a short input leaves the line unchanged. The minimum of two
  // applies here as well: APointNumber 1 with a single point throws. An empty Zs is allowed and
  // gives every vertex height 0.
  if (LinePoints.size() < size_t(n) || (!Zs.empty() && Zs.size() < size_t(n)))
    throw ETrnException(QStringLiteral("Для структурной линии из %1 точек передано %2 точек")
                            .arg(n)
                            .arg(Zs.empty() ? LinePoints.size() : std::min(LinePoints.size(), Zs.size())));
  const TTriangulationFormat f = Format();
  Edit(trn_internal::kChangeFigure, true, [&] {
    SetPointCount(n);
    for (int32_t i = 0; i < n; ++i)
      TrnWritePoint(FPoints, i, f, {LinePoints[size_t(i)].X, LinePoints[size_t(i)].Y, Zs.empty() ? 0 : Zs[size_t(i)]});
  });
}

void TTrnBreak::SetAllPoints(std::span<const TDoublePoint3D> Points) {
  const TTriangulationFormat f = Format();
  Edit(trn_internal::kChangeFigure, true, [&] {
    SetPointCount(int32_t(Points.size()));
    for (size_t i = 0; i < Points.size(); ++i) TrnWritePoint(FPoints, int32_t(i), f, Points[i]);
  });
}

void TTrnBreak::Validate() {
  const int32_t size = PointSize();
  TUpdateBracket bracket(this, trn_internal::kValidate);
  // Walking from the end means a removal shifts only vertices already compared. Of two neighbours
  // with the same plan position the earlier goes, so the later one's height survives.
  for (int32_t i = PointCount() - 2; i >= 0; --i) {
    if (!SameModelPoints(GetPoint(i + 1), GetPoint(i))) continue;
    // Reached only when there is something to remove, so a read-only line without repeated
    // neighbours passes.
    CheckNotReadOnly();
    FPoints.remove(qsizetype(i) * size, size);
  }
}

bool TTrnBreak::IsClosed() const {
  const int32_t n = PointCount();
  // Two coinciding vertices do not count as a closed line. Beyond that the ends must agree in
  // height as well as in plan.
  if (n <= 2) return false;
  const TDoublePoint3D a = GetPoint3D(0), b = GetPoint3D(n - 1);
  return SameValue(a.X, b.X) && SameValue(a.Y, b.Y) && SameValue(a.Z, b.Z);
}

void TTrnBreak::SetOption(uint8_t Mask, bool Value, const QString& Caption) {
  // Setting an option to its present value makes no edit.
  if (bool(FOptions & Mask) == Value) return;
  Edit(Caption, false, [&] { FOptions = Value ? uint8_t(FOptions | Mask) : uint8_t(FOptions & ~Mask); });
}

std::unique_ptr<TShapeFigure> TTrnBreak::AsShape() {
  const int32_t n = PointCount();
  TModelPointDynArray pts(static_cast<size_t>(n));
  TDoubleDynArray zs(static_cast<size_t>(n));
  GetAllPoints(pts.data(), zs.data());
  return TShapePolylineMZ::CreateNewZ(pts, zs);
}

TModelRect TTrnBreak::GetBounds() {
  // Bounds are recomputed only while the cache flag is unset; heights play no part in them.
  if (!IsCacheValid(kCacheBounds)) {
    const int32_t n = PointCount();
    TModelPointDynArray pts(static_cast<size_t>(n));
    GetAllPoints(pts.data(), nullptr);
    FBounds = PointsBounds(pts.data(), n);
    ValidateCache(kCacheBounds);
  }
  return FBounds;
}

double TTrnBreak::DistanceTo(TModelPoint& Point, double) {
  const int32_t n = PointCount();
  TModelPointDynArray pts(static_cast<size_t>(n));
  GetAllPoints(pts.data(), nullptr);
  return DistanceToPolyline(Point, pts.data(), n, true);
}

void TTrnBreak::TransformCoordinates(ICoordinateConvertor* Convertor) {
  Edit(trn_internal::kTransform, true, [&] {
    for (int32_t i = 0; i < PointCount(); ++i) SetPoint(i, Convertor->Convert(GetPoint(i)));
  });
}

int32_t TTrnBreak::GetAdjustPointCount() {
  const int32_t n = PointCount();
  // One handle per vertex and one per segment: 3 vertices give 3 + 2 = 5 handles.
  return ReadOnly() || n == 0 ? 0 : 2 * n - 1;
}

TAdjustPoint TTrnBreak::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator*) {
  // Even indices are vertices, odd ones midpoints: index 4 is vertex 2, index 3 lies between
  // vertices 1 and 2.
  const int32_t k = AdjustPointIndex / 2;
  if (AdjustPointIndex % 2 == 0) return {GetPoint(k), atMain, true};
  const TModelPoint a = GetPoint(k), b = GetPoint(k + 1);
  return {{(a.X + b.X) / 2, (a.Y + b.Y) / 2}, atNew, false};
}

void TTrnBreak::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                                TMoveAdjustPointPhase Phase, QPainter* Canvas,
                                TCoordinateTransformator* Transformator) {
  const int32_t n = PointCount();
  if (AdjustPointIndex < 0 || AdjustPointIndex >= 2 * n - 1) return;
  CheckNotReadOnly();
  const int32_t k = AdjustPointIndex / 2;
  const bool vertex = AdjustPointIndex % 2 == 0;
  trn_internal::RubberBand(Phase, Canvas, Transformator, PrevPos, CurPos, [&](const TModelPoint& At) {
    if (vertex) {
      // An end vertex has one neighbour, so only one segment is drawn for it.
      if (k > 0 && k + 1 < n)
        trn_internal::DrawBand(Canvas, Transformator, {GetPoint(k - 1), At, GetPoint(k + 1)});
      else if (k > 0)
        trn_internal::DrawBand(Canvas, Transformator, {GetPoint(k - 1), At});
      else if (k + 1 < n)
        trn_internal::DrawBand(Canvas, Transformator, {At, GetPoint(k + 1)});
    } else {
      trn_internal::DrawBand(Canvas, Transformator, {GetPoint(k), At, GetPoint(k + 1)});
    }
  });
  // Other phases only draw the band; the geometry changes in these two. Dragging midpoint handle 3
  // inserts the new vertex at index 2, where it takes the height of the vertex formerly there.
  if (Phase != mppSimple && Phase != mppMoved) return;
  TUpdateBracket bracket(this, trn_internal::kMoveAdjust);
  if (vertex)
    SetPoint(k, CurPos);
  else
    InsertPoint(k + 1, CurPos);
}

bool TTrnBreak::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  CheckNotReadOnly();
  return trn_internal::DeleteMarkedVertices(*this, AdjustPointIndices);
}

void TTrnBreak::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  StreamWriteInteger(S, FId);
  StreamWriteByte(S, FOptions);
  const int32_t n = PointCount();
  StreamWriteInteger(S, n);
  for (int32_t i = 0; i < n; ++i) trn_internal::Write3D(S, GetPoint3D(i));
}

void TTrnBreak::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  const uint32_t flags = ReadHeader(S, QStringLiteral("структурная линия"));
  // Everything is read into locals before the edit, so a read that throws midway does not leave a
  // half-filled line.
  const int32_t id = StreamReadInteger(S);
  const uint8_t options = StreamReadByte(S);
  const int32_t n = ReadCount(S, 24);
  std::vector<TDoublePoint3D> pts(static_cast<size_t>(n));
  for (auto& p : pts) p = trn_internal::Read3D(S);
  Edit(trn_internal::kChangeFigure, true, [&] {
    ApplyStreamFlags(flags);
    FId = id;
    FOptions = options;
    SetPointCount(n);
    for (int32_t i = 0; i < n; ++i) SetPoint3D(i, pts[size_t(i)]);
  });
}

}  // namespace tavex
