/*
 * Implements two editable elements of a triangulation: a flip, held as a quadrangle of four
 * corners, and a modifier, held as a polyline of any length. Most setters make their change inside
 * Edit, which is given the kind of change, while operations made of several setters open an update
 * bracket or an outer Edit around them. Bounds are computed on request and cached. Loading reads
 * the whole record into locals before it touches the element, and the read order must mirror
 * SaveToStream.
 */
#include "framework/triangulation/trn_elements.h"

#include <QPainter>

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

namespace {

void WriteModelPoint(QIODevice& S, const TModelPoint& P) {
  StreamWriteDouble(S, P.X);
  StreamWriteDouble(S, P.Y);
}

TModelPoint ReadModelPoint(QIODevice& S) {
  // Read in its own statement so that X comes first, as WriteModelPoint wrote it.
  const double x = StreamReadDouble(S);
  return {x, StreamReadDouble(S)};
}

}  // namespace

// ---------------------------------------------------------------------------
// TTrnFlip

void TTrnFlip::CheckCorner(int32_t Index) {
  if (Index < 0 || Index > 3)
    throw ETrnException(
        QStringLiteral("Индекс (%1) контрольной точки переброски рёбер выходит за допустимый диапазон 0..3").arg(Index));
}

TModelPoint TTrnFlip::GetCorner(int32_t Index) const {
  CheckCorner(Index);
  return FQuadrangle[size_t(Index)];
}

void TTrnFlip::SetCorner(int32_t Index, const TModelPoint& Point) {
  CheckCorner(Index);
  Edit(trn_internal::kChangePoint, true, [&] {
    FQuadrangle[size_t(Index)] = Point;
    // A changed corner describes a different flip, so the applied mark is dropped together with
    // the old position, even if the new point equals the old one.
    FApplied = false;
  });
}

void TTrnFlip::SetQuadrangle(const TModelQuadrangle& Value) {
  Edit(trn_internal::kChangeFigure, true, [&] {
    FQuadrangle = Value;
    FApplied = false;
  });
}

std::unique_ptr<TShapeFigure> TTrnFlip::AsShape() {
  return TShapePolygon::CreateNew(TModelPointDynArray(FQuadrangle.begin(), FQuadrangle.end()));
}

TModelRect TTrnFlip::GetBounds() {
  // Recomputed only when the cache mark is not valid; ValidateCache comes after the assignment so
  // that the mark never covers an old rectangle.
  if (!IsCacheValid(kCacheBounds)) {
    FBounds = PointsBounds(FQuadrangle.data(), 4);
    ValidateCache(kCacheBounds);
  }
  return FBounds;
}

double TTrnFlip::DistanceTo(TModelPoint& Point, double InsideDistance) {
  return DistanceToPolygon(Point, FQuadrangle.data(), 4, InsideDistance);
}

void TTrnFlip::TransformCoordinates(ICoordinateConvertor* Convertor) {
  CheckNotReadOnly();
  // All corners are converted in a copy, so an exception from Convert leaves the quadrangle as it
  // was, and SetQuadrangle then replaces the four in one edit.
  TModelQuadrangle q = FQuadrangle;
  for (TModelPoint& p : q) p = Convertor->Convert(p);
  TUpdateBracket bracket(this, trn_internal::kTransform);
  SetQuadrangle(q);
}

void TTrnFlip::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  // No count is written: the reader relies on exactly four corners following the header.
  for (const TModelPoint& p : FQuadrangle) WriteModelPoint(S, p);
}

void TTrnFlip::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  const uint32_t flags = ReadHeader(S, QStringLiteral("переброска рёбер"));
  // A stream that ends too early throws while the corners are still in this local, before the
  // element changes.
  TModelQuadrangle q;
  for (TModelPoint& p : q) p = ReadModelPoint(S);
  TUpdateBracket bracket(this, trn_internal::kChangeFigure);
  ApplyStreamFlags(flags);
  // SetCorner also clears FApplied, so a loaded flip counts as not applied.
  for (int32_t i = 0; i < 4; ++i) SetCorner(i, q[size_t(i)]);
}

// ---------------------------------------------------------------------------
// TTrnModifier

void TTrnModifier::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= PointCount()) ThrowListIndexError(Index);
}

TModelPoint TTrnModifier::GetPoint(int32_t Index) const {
  CheckIndex(Index);
  return FPoints[size_t(Index)];
}

void TTrnModifier::SetPoint(int32_t Index, const TModelPoint& P) {
  CheckIndex(Index);
  Edit(trn_internal::kChangePoint, true, [&] { FPoints[size_t(Index)] = P; });
}

void TTrnModifier::SetPointCount(int32_t Value) {
  // Negative counts become 0. Growing appends points at (0, 0) and shrinking cuts from the end;
  // SetNewPointCount is the variant that places the new points sensibly.
  Value = std::max(Value, 0);
  if (Value == PointCount()) return;
  Edit(trn_internal::kChangeCount, true, [&] { FPoints.resize(size_t(Value), TModelPoint{0, 0}); });
}

void TTrnModifier::InsertPoint(int32_t PointIndex, const TModelPoint& Point) {
  // Any index is accepted: one below 0 inserts at the front, and one past the end appends.
  PointIndex = std::clamp(PointIndex, 0, PointCount());
  Edit(trn_internal::kAddPoint, true, [&] { FPoints.insert(FPoints.begin() + PointIndex, Point); });
}

void TTrnModifier::DeletePoint(int32_t PointIndex) {
  // A wrong index is ignored here, while GetPoint and SetPoint raise an error for it.
  if (PointIndex < 0 || PointIndex >= PointCount()) return;
  Edit(trn_internal::kDeletePoint, true, [&] { FPoints.erase(FPoints.begin() + PointIndex); });
}

void TTrnModifier::SetNewPointCount(int32_t Value) {
  // Growing divides the last segment evenly and keeps its end as the last point. With fewer than
  // two points there is no segment to divide, and the added points stay at (0, 0).
  const int32_t p = PointCount();
  if (Value == p) return;
  Edit(trn_internal::kChangeCount, true, [&] {
    SetPointCount(Value);
    // Read again, because SetPointCount turns a negative Value into 0.
    const int32_t v = PointCount();
    if (v > p && p > 1) {
      // Copies, not references: the loop overwrites slot p - 1, where the old last point was.
      const TModelPoint last = FPoints[size_t(p - 1)], from = FPoints[size_t(p - 2)];
      FPoints[size_t(v - 1)] = last;
      for (int32_t q = p - 1; q <= v - 2; ++q) {
        // Going from 3 points to 5, slots 2 and 3 get t = 1/3 and 2/3 between old points 1 and 2,
        // and slot 4 holds the old end.
        const double t = double(q - p + 2) / double(v - p + 1);
        FPoints[size_t(q)] = {from.X + (last.X - from.X) * t, from.Y + (last.Y - from.Y) * t};
      }
    }
  });
}

void TTrnModifier::GetModelPoints(TModelPoint* LinePoints) const {
  // The caller's buffer must have room for PointCount() points.
  std::copy(FPoints.begin(), FPoints.end(), LinePoints);
}

void TTrnModifier::SetModelPoints(int32_t PointNumber, std::span<const TModelPoint> LinePoints) {
  const int32_t n = std::max(PointNumber, 0);
  // Checked before the edit starts, so a short span changes nothing. Extra points in the span are
  // ignored.
  if (LinePoints.size() < size_t(n))
    throw ETrnException(QStringLiteral("Для модификатора из %1 точек передано %2 точек").arg(n).arg(LinePoints.size()));
  Edit(trn_internal::kChangeFigure, true, [&] {
    // The copy below writes into existing elements, so the size has to be set first.
    SetPointCount(n);
    std::copy(LinePoints.begin(), LinePoints.begin() + n, FPoints.begin());
  });
}

void TTrnModifier::Validate() {
  // Removes repeated neighbouring points. Walking backwards keeps the indices still to come valid
  // after an erase: A, A, A, B loses index 1, then index 0, and ends as A, B.
  for (int32_t p = PointCount() - 1; p >= 0; --p) {
    if (p + 1 >= PointCount()) continue;
    const TModelPoint &a = FPoints[size_t(p)], &b = FPoints[size_t(p + 1)];
    if (!(SameValue(a.X, b.X) && SameValue(a.Y, b.Y))) continue;
    // Asked only when a point has to go, so a read-only modifier without repeats passes
    // validation.
    CheckNotReadOnly();
    FPoints.erase(FPoints.begin() + p);
  }
}

void TTrnModifier::FindIntersections(const TShapeMultipart* Poly, bool BezierPoly,
                                     const TShapeMultipart::TPolyCrossFoundProc& CrossFound, bool ReversePolyline,
                                     double BezierPrecision, int32_t BezierMaxPointNumber) {
  if (!Poly || !CrossFound || PointCount() < 2) return;
  // A cheap test that skips the curve conversion and the pairwise search when the two cannot meet.
  if (!ModelRectsIntersect(const_cast<TShapeMultipart*>(Poly)->Bounds(), GetBounds(), true)) return;
  // Declared outside the branch because Poly points into it until the search ends.
  std::unique_ptr<TShapeMultipart> flat;
  if (BezierPoly) {
    TModelPointDynArray pts, out;
    TIntegerDynArray parts, outParts;
    Poly->GetAllPoints(pts, parts);
    BezierPartsToPolyline(pts.data(), parts.data(), int32_t(parts.size()), out, outParts, BezierPrecision,
                          BezierMaxPointNumber, false);
    flat = TShapePolyline::CreateNew(out, outParts);
    Poly = flat.get();
  }
  auto self = TShapePolyline::CreateNew(FPoints);
  self->FindIntersections(Poly, CrossFound, ReversePolyline);
}

std::unique_ptr<TShapeFigure> TTrnModifier::AsShape() { return TShapePolyline::CreateNew(FPoints); }

TModelRect TTrnModifier::GetBounds() {
  if (!IsCacheValid(kCacheBounds)) {
    FBounds = PointsBounds(FPoints.data(), PointCount());
    ValidateCache(kCacheBounds);
  }
  return FBounds;
}

double TTrnModifier::DistanceTo(TModelPoint& Point, double) {
  return DistanceToPolyline(Point, FPoints.data(), PointCount(), true);
}

void TTrnModifier::TransformCoordinates(ICoordinateConvertor* Convertor) {
  Edit(trn_internal::kTransform, true, [&] {
    for (int32_t i = 0; i < PointCount(); ++i) SetPoint(i, Convertor->Convert(FPoints[size_t(i)]));
  });
}

// Each point has a handle and so has the middle of each segment: 3 points give 2 * 3 - 1 = 5
// handles. Even indices are points and odd ones middles, so handle 3 lies between points 1 and 2.
int32_t TTrnModifier::GetAdjustPointCount() { return ReadOnly() || FPoints.empty() ? 0 : 2 * PointCount() - 1; }

TAdjustPoint TTrnModifier::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator*) {
  const int32_t k = AdjustPointIndex / 2;
  if (AdjustPointIndex % 2 == 0) {
    // The first and last points are contacts, the inner ones main points.
    const bool end = AdjustPointIndex == 0 || AdjustPointIndex == 2 * PointCount() - 2;
    return {GetPoint(k), end ? atContact : atMain, true};
  }
  const TModelPoint a = GetPoint(k), b = GetPoint(k + 1);
  return {{(a.X + b.X) / 2, (a.Y + b.Y) / 2}, atNew, false};
}

void TTrnModifier::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                                   TMoveAdjustPointPhase Phase, QPainter* Canvas,
                                   TCoordinateTransformator* Transformator) {
  const int32_t n = PointCount();
  // Without points the upper limit is -1, so this also turns away every index of an empty
  // modifier.
  if (AdjustPointIndex < 0 || AdjustPointIndex >= 2 * n - 1) return;
  CheckNotReadOnly();
  const int32_t k = AdjustPointIndex / 2;
  const bool vertex = AdjustPointIndex % 2 == 0;
  // The band shows the segments that the move would change: both neighbours for an inner point or
  // a segment's middle, and one for an end point. A lone point draws nothing.
  trn_internal::RubberBand(Phase, Canvas, Transformator, PrevPos, CurPos, [&](const TModelPoint& At) {
    if (!vertex)
      trn_internal::DrawBand(Canvas, Transformator, {FPoints[size_t(k)], At, FPoints[size_t(k + 1)]});
    else if (k > 0 && k + 1 < n)
      trn_internal::DrawBand(Canvas, Transformator, {FPoints[size_t(k - 1)], At, FPoints[size_t(k + 1)]});
    else if (k > 0)
      trn_internal::DrawBand(Canvas, Transformator, {FPoints[size_t(k - 1)], At});
    else if (k + 1 < n)
      trn_internal::DrawBand(Canvas, Transformator, {At, FPoints[size_t(k + 1)]});
  });
  // The other phases are feedback only; the points change in these two.
  if (Phase != mppSimple && Phase != mppMoved) return;
  TUpdateBracket bracket(this, trn_internal::kMoveAdjust);
  // Dragging a middle handle adds a point after point k, which splits that segment in two.
  if (vertex)
    SetPoint(k, CurPos);
  else
    InsertPoint(k + 1, CurPos);
}

bool TTrnModifier::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  CheckNotReadOnly();
  return trn_internal::DeleteMarkedVertices(*this, AdjustPointIndices);
}

void TTrnModifier::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  StreamWriteByte(S, uint8_t(FKind));
  StreamWriteInteger(S, FColor);
  StreamWriteInteger(S, PointCount());
  for (const TModelPoint& p : FPoints) WriteModelPoint(S, p);
}

void TTrnModifier::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  const uint32_t flags = ReadHeader(S, QStringLiteral("модификатор"));
  const uint8_t kind = StreamReadByte(S);
  const TColor color = StreamReadInteger(S);
  // 16 is the size of one point in the stream, the two 8-byte doubles written by WriteModelPoint.
  const int32_t n = ReadCount(S, 16);
  TModelPointDynArray pts(static_cast<size_t>(n));
  for (TModelPoint& p : pts) p = ReadModelPoint(S);
  // From here on nothing is read, so a damaged stream has thrown by now with the old points still
  // in place.
  TUpdateBracket bracket(this, trn_internal::kChangeFigure);
  ApplyStreamFlags(flags);
  FKind = TTrnModifierKind(kind);
  FColor = color;
  SetPointCount(n);
  for (int32_t i = 0; i < n; ++i) SetPoint(i, pts[size_t(i)]);
}

}  // namespace tavex
