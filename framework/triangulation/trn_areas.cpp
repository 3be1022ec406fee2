/*
 * Keeps a polygonal region of a triangulated surface as a list of parts, each a byte array of
 * packed X, Y, Z records whose size and layout follow the triangulation's data format. Readers
 * unpack vertices from those bytes; setters make their changes inside Edit, and resizing or
 * removing a part leaves a snapshot for undo. Changing the number of points or parts invalidates
 * the cached point count. A second, integer view of the outline is a list of ribs between nodes,
 * whose bounds must be current before a point is tested against it. The remaining code turns the
 * vertices into shapes, drag handles and stream data.
 */
#include "framework/triangulation/trn_elements.h"

#include <QPainter>
#include <cstring>
#include <limits>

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
// TTrnArea

TTrnArea::TTrnArea(IFigureEvents* AEvents) : TTrnStruct(AEvents) {}
TTrnArea::~TTrnArea() = default;

// Decided by the kind alone: the packed points have room for Z in the other kinds too, but a
// change in their point count is not reported as a change of heights.
bool TTrnArea::HasHeights() const {
  switch (Kind()) {
    case takRegionZ:
    case takRegionComZ:
    case takBoundaryZ:
    case takBoundaryComZ:
    case takHoleZ:
    case takHoleComZ:
    case takEqualZ:
      return true;
    default:
      return false;
  }
}

// The kind shares the FOptions byte, so Mask must not touch the bits of kKindMask. A mask of
// several bits counts as set as soon as one of them is.
void TTrnArea::SetOption(uint8_t Mask, bool Value, const QString& Caption) {
  if (bool(FOptions & Mask) == Value) return;
  Edit(Caption, false, [&] { FOptions = Value ? uint8_t(FOptions | Mask) : uint8_t(FOptions & ~Mask); });
}

void TTrnArea::SetKind(TTrnAreaKind Value) {
  if (Kind() == Value) return;
  // Only the bits under kKindMask are replaced; the option flags in the rest of the byte survive.
  Edit(QStringLiteral("Изменение типа региона"), false,
       [&] { FOptions = uint8_t((FOptions & ~kKindMask) | (Value & kKindMask)); });
}

void TTrnArea::CheckPart(int32_t PartIndex) const {
  if (PartIndex < 0 || PartIndex >= PartNumber()) throw Exception(QStringLiteral("Недопустимый номер контура"));
}

// A figure keeps at least one part, so 0 and negative values become 1. Shrinking drops parts from
// the end, growing appends parts without points.
void TTrnArea::SetPartNumber(int32_t Value) {
  Value = std::max(Value, 1);
  if (Value == PartNumber()) return;
  Edit(QStringLiteral("Изменение числа контуров фигуры"), true, [&] {
    FPoints.resize(size_t(Value));
    InvalidateCache(kCachePointCount);
  });
}

int32_t TTrnArea::PointNumber() const {
  TTriangulation* t = Triangulation();
  // Without a triangulation the record size is unknown, so the bytes cannot be counted and the
  // answer is 0.
  if (!t) return 0;
  const int32_t size = TrnPointSize(t->DataFormat());
  int32_t n = 0;
  for (const QByteArray& part : FPoints) n += int32_t(part.size() / size);
  return n;
}

int32_t TTrnArea::GetPartPointCount(int32_t PartIndex) const {
  CheckPart(PartIndex);
  return int32_t(FPoints[size_t(PartIndex)].size() / PointSize());
}

void TTrnArea::SetPartPointCount(int32_t PartIndex, int32_t Value) { DoSetPartPointCount(PartIndex, Value, nullptr); }

// Before is the part's content for the undo record when the caller has already moved bytes around,
// as DeletePoint does; null means the current bytes are still the old ones.
void TTrnArea::DoSetPartPointCount(int32_t PartIndex, int32_t Value, const QByteArray* Before) {
  CheckPart(PartIndex);
  Value = std::max(Value, 0);
  const int32_t old = GetPartPointCount(PartIndex);
  if (Value == old) return;
  const int32_t size = PointSize();
  Edit(trn_internal::kChangeCount, true, [&] {
    // The snapshot has to be taken before the resize below, which cuts off the tail when the part
    // shrinks. It holds the whole part, so undo needs no knowledge of which vertex was changed.
    if (TUndoManager* m = GetUndoManager(); m && TUndoManager::Enabled(m)) {
      auto* rec = new TTrnArea_SetPartCounts_UndoRec;
      rec->PartCount = Before ? int32_t(Before->size() / size) : old;
      rec->PartIndex = PartIndex;
      rec->PartPoints = Before ? *Before : FPoints[size_t(PartIndex)];
      TUndoManager::RememberObject(m, rec, [this](TObject* R) { UndoSetPartCounts(R); }, true, QString());
    }
    QByteArray& part = FPoints[size_t(PartIndex)];
    const qsizetype was = part.size();
    part.resize(qsizetype(Value) * size);
    // QByteArray::resize leaves added bytes uninitialised; zeroing them makes each new vertex (0,
    // 0, 0) in the integer and floating-point formats alike.
    if (part.size() > was) std::memset(part.data() + was, 0, size_t(part.size() - was));
    InvalidateCache(kCachePointCount);
    if (HasHeights()) Changed({fctZ});
  });
}

// Takes over the record and frees it. The resize goes through the normal setter, which records the
// present state in turn while undo is enabled; the saved bytes are then put over the result,
// because resizing alone would bring back zeros instead of the lost vertices.
void TTrnArea::UndoSetPartCounts(TObject* Record) {
  std::unique_ptr<TTrnArea_SetPartCounts_UndoRec> rec(static_cast<TTrnArea_SetPartCounts_UndoRec*>(Record));
  SetPartPointCount(rec->PartIndex, rec->PartCount);
  FPoints[size_t(rec->PartIndex)] = rec->PartPoints;
  InvalidateCache(kCacheBounds);
  Changed({fctXY});
  InvalidateTriangulation();
}

void TTrnArea::DeletePart(int32_t PartIndex) {
  CheckPart(PartIndex);
  CheckNotReadOnly();
  // The last remaining part is left alone without an error, which keeps the minimum of one part
  // that SetPartNumber also holds.
  if (PartNumber() <= 1) return;
  Edit(QStringLiteral("Удаление контура фигуры"), true, [&] {
    if (TUndoManager* m = GetUndoManager(); m && TUndoManager::Enabled(m)) {
      auto* rec = new TTrnArea_DeletePart_UndoRec;
      rec->PartIndex = PartIndex;
      rec->PartPoints = FPoints[size_t(PartIndex)];
      TUndoManager::RememberObject(m, rec, [this](TObject* R) { UndoDeletePart(R); }, true, QString());
    }
    FPoints.erase(FPoints.begin() + PartIndex);
    InvalidateCache(kCachePointCount);
  });
}

void TTrnArea::UndoDeletePart(TObject* Record) {
  std::unique_ptr<TTrnArea_DeletePart_UndoRec> rec(static_cast<TTrnArea_DeletePart_UndoRec*>(Record));
  // The clamp keeps the insertion position valid if there are now fewer parts than the saved
  // index; position PartNumber() appends.
  const int32_t p = std::clamp(rec->PartIndex, 0, PartNumber());
  FPoints.insert(FPoints.begin() + p, rec->PartPoints);
  InvalidateCache(kCachePointCount);
  InvalidateCache(kCacheBounds);
  Changed({fctXY});
  InvalidateTriangulation();
}

TModelPoint TTrnArea::GetPoint(int32_t PartIndex, int32_t Index) const {
  const TDoublePoint3D p = GetPoint3D(PartIndex, Index);
  return {p.X, p.Y};
}
// PartIndex is not checked here, unlike in GetPartPointCount, so callers must pass a valid one.
TDoublePoint3D TTrnArea::GetPoint3D(int32_t PartIndex, int32_t Index) const {
  return TrnReadPoint(FPoints[size_t(PartIndex)], Index, Format());
}
// Moves the vertex in plan only: the old Z is read first and written back, which is why insertion
// and coordinate transformation keep heights.
void TTrnArea::SetPoint(int32_t PartIndex, int32_t Index, const TModelPoint& P) {
  const TDoublePoint3D old = GetPoint3D(PartIndex, Index);
  SetPoint3D(PartIndex, Index, {P.X, P.Y, old.Z});
}
void TTrnArea::SetPoint3D(int32_t PartIndex, int32_t Index, const TDoublePoint3D& P) {
  const TTriangulationFormat f = Format();
  Edit(trn_internal::kChangePoint, true, [&] { TrnWritePoint(FPoints[size_t(PartIndex)], Index, f, P); });
}

// Raw access for code that needs the stored values without conversion to double. The format is
// required first because the same 12 bytes per vertex mean something else in the single format;
// memcpy avoids any demand on the alignment of the byte array.
TTrnIntPoint TTrnArea::IntPoints(int32_t PartIndex, int32_t Index) const {
  Triangulation()->RequireIntegerFormat();
  TTrnIntPoint r;
  std::memcpy(&r, FPoints[size_t(PartIndex)].constData() + qsizetype(Index) * 12, 12);
  return r;
}
TTrnSglPoint TTrnArea::SglPoints(int32_t PartIndex, int32_t Index) const {
  Triangulation()->RequireSingleFormat();
  TTrnSglPoint r;
  std::memcpy(&r, FPoints[size_t(PartIndex)].constData() + qsizetype(Index) * 12, 12);
  return r;
}
TDoublePoint3D TTrnArea::DblPoints(int32_t PartIndex, int32_t Index) const {
  Triangulation()->RequireDoubleFormat();
  return TrnReadPoint(FPoints[size_t(PartIndex)], Index, tfDouble);
}

// A negative PartIndex means the last part, and a PointIndex outside 0..n means the end of the
// part.
void TTrnArea::InsertPoint(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point) {
  CheckNotReadOnly();
  const int32_t size = PointSize();
  Edit(trn_internal::kAddPoint, true, [&] {
    if (PartIndex < 0) {
      if (PartNumber() == 0) SetPartNumber(1);
      PartIndex = PartNumber() - 1;
    }
    const int32_t n = GetPartPointCount(PartIndex);
    if (PointIndex < 0 || PointIndex > n) PointIndex = n;
    // The array must grow before its data pointer is taken, since resizing may move the buffer.
    SetPartPointCount(PartIndex, n + 1);
    char* d = FPoints[size_t(PartIndex)].data();
    // Shifts the tail up one record, with memmove because the ranges overlap. Inserting at 1 in A,
    // B, C gives A, B, B, C, and SetPoint then overwrites the X and Y of the first B. The new
    // vertex therefore takes over B's height, while one appended at the end starts from height 0.
    std::memmove(d + qsizetype(PointIndex + 1) * size, d + qsizetype(PointIndex) * size,
                 size_t(n - PointIndex) * size_t(size));
    if (PointIndex == n) std::memset(d + qsizetype(PointIndex) * size, 0, size_t(size));
    SetPoint(PartIndex, PointIndex, Point);
  });
}

void TTrnArea::DeletePoint(int32_t PartIndex, int32_t PointIndex) {
  if (PartIndex < 0 || PartIndex >= PartNumber()) return;
  const int32_t n = GetPartPointCount(PartIndex);
  if (PointIndex < 0 || PointIndex >= n) return;
  const int32_t size = PointSize();
  Edit(trn_internal::kDeletePoint, true, [&] {
    // Qt shares the bytes until data() below detaches the part, so this copy keeps the old
    // content. Without it the undo record would hold the already shifted vertices.
    const QByteArray before = FPoints[size_t(PartIndex)];
    char* d = FPoints[size_t(PartIndex)].data();
    std::memmove(d + qsizetype(PointIndex) * size, d + qsizetype(PointIndex + 1) * size,
                 size_t(n - PointIndex - 1) * size_t(size));
    DoSetPartPointCount(PartIndex, n - 1, &before);
  });
}

// Growing keeps the shape of the line: the old last vertex moves to the new end and the added ones
// are spread over the old last segment. With fewer than two old points there is no segment, and
// the added vertices stay zero.
void TTrnArea::SetNewPointCount(int32_t PartIndex, int32_t Value) {
  const int32_t p = GetPartPointCount(PartIndex);
  if (Value == p) return;
  Edit(trn_internal::kChangeCount, true, [&] {
    SetPartPointCount(PartIndex, Value);
    const int32_t v = GetPartPointCount(PartIndex);
    if (v > p && p > 1) {
      const TTriangulationFormat f = Format();
      QByteArray& part = FPoints[size_t(PartIndex)];
      // Both ends are read before writing, as the loop overwrites slot p - 1. Going from p = 3 to
      // v = 5, the old vertex 2 goes to slot 4, and slots 2 and 3 get the fractions 1/3 and 2/3
      // between the old vertices 1 and 2.
      const TDoublePoint3D last = TrnReadPoint(part, p - 1, f);
      const TDoublePoint3D from = TrnReadPoint(part, p - 2, f);
      TrnWritePoint(part, v - 1, f, last);
      for (int32_t q = p - 1; q <= v - 2; ++q)
        TrnWritePoint(part, q, f, trn_internal::Spread(from, last, double(q - p + 2) / double(v - p + 1)));
    }
  });
}

// Only adds parts; a Value that is not larger is ignored. Each new part is a square of side
// RectangleSize at the lower right of the figure, at the mean height of the old vertices.
void TTrnArea::SetNewPartNumber(int32_t Value, double RectangleSize) {
  const int32_t a = PartNumber();
  if (Value <= a) return;
  CheckNotReadOnly();
  Edit(QStringLiteral("Изменение числа контуров фигуры"), true, [&] {
    // The mean height of the old vertices; none at all gives height 0.
    double sum = 0;
    int32_t count = 0;
    for (int32_t p = 0; p < a; ++p)
      for (int32_t i = 0; i < GetPartPointCount(p); ++i) {
        sum += GetPoint3D(p, i).Z;
        ++count;
      }
    const double h = count > 0 ? sum / count : 0;
    SetPartNumber(Value);
    if (a == 0) return;
    for (int32_t q = a; q < Value; ++q) {
      // The bounds must take in the square made in the previous pass, so the cache is dropped each
      // time.
      InvalidateCache(kCacheBounds);
      const TModelRect b = GetBounds();
      // For the first new part the square overlaps the corner of the bounds by a third of its
      // side. With Xmax = 10, Ymin = 0 and size 3 it spans X from 9 to 12 and Y from 1 down to -2.
      const double x0 = b.Xmax + (q - a - 1.0 / 3) * RectangleSize;
      const double y0 = b.Ymin + (a - q + 1.0 / 3) * RectangleSize;
      const double x1 = x0 + RectangleSize, y1 = y0 - RectangleSize;
      SetPartPointCount(q, 4);
      SetPoint3D(q, 0, {x0, y0, h});
      SetPoint3D(q, 1, {x1, y0, h});
      SetPoint3D(q, 2, {x1, y1, h});
      SetPoint3D(q, 3, {x0, y1, h});
    }
  });
}

// Plain indices number the vertices through all parts in order. With parts of 4 and 3 points, 5
// becomes part 1, point 1; a negative index or one past the end leaves both results at -1.
void TTrnArea::PlainIndexToIndices(int32_t PointPlainIndex, int32_t& PartIndex, int32_t& PointIndex) const {
  PartIndex = -1;
  PointIndex = -1;
  if (PointPlainIndex < 0) return;
  for (int32_t p = 0; p < PartNumber(); ++p) {
    const int32_t n = GetPartPointCount(p);
    if (PointPlainIndex < n) {
      PartIndex = p;
      PointIndex = PointPlainIndex;
      return;
    }
    PointPlainIndex -= n;
  }
}

// Reverse of PlainIndexToIndices: part 1, point 1 after a part of 4 points gives 5. PointIndex is
// not checked against its part.
int32_t TTrnArea::IndicesToPlainIndex(int32_t PartIndex, int32_t PointIndex) const {
  for (int32_t p = 0; p < PartIndex && p < PartNumber(); ++p) PointIndex += GetPartPointCount(p);
  return PointIndex;
}

// Any of the outputs may be null. The others need room for PointNumber() vertices, or PartNumber()
// counts, and the vertices of all parts follow one another without gaps.
void TTrnArea::GetAllPoints(TModelPoint* AreaPoints, int32_t* AreaPartCounts, double* Zs) const {
  int32_t k = 0;
  for (int32_t p = 0; p < PartNumber(); ++p) {
    const int32_t n = GetPartPointCount(p);
    if (AreaPartCounts) AreaPartCounts[p] = n;
    for (int32_t i = 0; i < n; ++i, ++k) {
      const TDoublePoint3D v = GetPoint3D(p, i);
      if (AreaPoints) AreaPoints[k] = {v.X, v.Y};
      if (Zs) Zs[k] = v.Z;
    }
  }
}

// Replaces the vertices but not the number of parts, which the caller must set beforehand.
// Negative counts are taken as 0, and an empty Zs gives height 0 everywhere.
void TTrnArea::SetAllPoints(std::span<const TModelPoint> AreaPoints, std::span<const int32_t> AreaPartCounts,
                            std::span<const double> Zs) {
  CheckNotReadOnly();
  const int32_t parts = PartNumber();
  if (AreaPartCounts.size() < size_t(parts))
    throw ETrnException(QStringLiteral("Для региона из %1 контуров передано %2 чисел точек").arg(parts).arg(AreaPartCounts.size()));
  // The sum is 64-bit so that large counts cannot overflow it, and all sizes are checked before
  // Edit, so a refused call leaves the figure unchanged.
  int64_t total = 0;
  for (int32_t p = 0; p < parts; ++p) total += std::max(AreaPartCounts[size_t(p)], 0);
  if (int64_t(AreaPoints.size()) < total || (!Zs.empty() && int64_t(Zs.size()) < total))
    throw ETrnException(QStringLiteral("Для региона из %1 точек передано меньше точек").arg(total));
  const TTriangulationFormat f = Format();
  Edit(trn_internal::kChangeFigure, true, [&] {
    size_t k = 0;
    for (int32_t p = 0; p < parts; ++p) {
      const int32_t n = std::max(AreaPartCounts[size_t(p)], 0);
      SetPartPointCount(p, n);
      for (int32_t i = 0; i < n; ++i, ++k)
        TrnWritePoint(FPoints[size_t(p)], i, f, {AreaPoints[k].X, AreaPoints[k].Y, Zs.empty() ? 0 : Zs[k]});
    }
  });
}

// Removes neighbouring vertices that coincide in plan. The later of the two stays, with its
// height; the last vertex is not compared with the first.
void TTrnArea::Validate() {
  const int32_t size = PointSize();
  TUpdateBracket bracket(this, trn_internal::kValidate);
  for (int32_t p = PartNumber() - 1; p >= 0; --p)
    for (int32_t n = GetPartPointCount(p) - 2; n >= 0; --n) {
      // Walking backwards keeps the indices still to be visited valid after a removal. The
      // read-only check below is reached only when there is something to remove.
      if (!SameModelPoints(GetPoint(p, n + 1), GetPoint(p, n))) continue;
      CheckNotReadOnly();
      FPoints[size_t(p)].remove(qsizetype(n) * size, size);
      InvalidateCache(kCachePointCount);
    }
}

// Sums the triangles that list this area, so the result reflects the triangulation as it stands,
// not the outline itself. Triangles of kinds other than normal and equal-height are left out.
void TTrnArea::CalcSquares(double& ASquare, double& ASpaceSquare) {
  ASquare = 0;
  ASpaceSquare = 0;
  TTriangulation* t = Triangulation();
  if (!t) return;
  TTriangleSet* triangles = t->Triangles();
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* tr = triangles->GetItem(i);
    if (tr->Kind() != trkNormal && tr->Kind() != trkEqualZ) continue;
    bool listed = false;
    for (int32_t a = 0; a < tr->AreaCount() && !listed; ++a) listed = tr->GetArea(a) == this;
    if (!listed) continue;
    ASquare += tr->Square();
    ASpaceSquare += tr->SpaceSquare(1);
  }
}

// The list is created on first use; a null FRibs means no ribs. It holds plain pointers, so
// dropping it does not free the ribs.
std::vector<TTrnRib*>& TTrnArea::EnsureRibs() {
  if (!FRibs) FRibs = std::make_unique<std::vector<TTrnRib*>>();
  return *FRibs;
}

// Has to follow changes to the ribs or their nodes, because IsPointInside rejects points by
// FBounds before it looks at any rib.
void TTrnArea::UpdateRibBounds() {
  if (!FRibs || FRibs->empty()) {
    FBounds = {0, 0, 0, 0};
    return;
  }
  FBounds = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
             std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  for (TTrnRib* r : *FRibs)
    for (TTrnNode* n : r->P) {
      FBounds.Left = std::min(FBounds.Left, n->FX);
      FBounds.Top = std::min(FBounds.Top, n->FY);
      FBounds.Right = std::max(FBounds.Right, n->FX);
      FBounds.Bottom = std::max(FBounds.Bottom, n->FY);
    }
}

// Takes coordinates multiplied by three, so a triangle's centroid can be passed exactly as the sum
// of its corners, without division. An odd number of ribs crossed to the left of the point means
// inside.
bool TTrnArea::IsPointInside(int64_t X3, int64_t Y3) const {
  if (3 * int64_t(FBounds.Left) > X3 || 3 * int64_t(FBounds.Right) < X3 || 3 * int64_t(FBounds.Top) > Y3 ||
      3 * int64_t(FBounds.Bottom) < Y3)
    return false;
  if (!FRibs) return false;
  int32_t count = 0;
  for (TTrnRib* r : *FRibs) {
    const TTrnNode* a = r->P[0];
    const TTrnNode* b = r->P[1];
    if (a->FY == b->FY) continue;
    // An end exactly at the point's Y counts as not below, so where two ribs pass through such a
    // node only one is counted, and at a peak none or both.
    const bool aBelow = 3 * int64_t(a->FY) < Y3, bBelow = 3 * int64_t(b->FY) < Y3;
    if (aBelow == bBelow) continue;
    // The products span up to 98 bits when the rib and the point cover the
    // whole coordinate range.
    const __int128 dy = int64_t(a->FY) - int64_t(b->FY);
    // Compares the point's X with the crossing, multiplied by |dy| to stay in integers. For a rib
    // from (0, 0) to (4, 4) and the point (3, 1), X3 = 9 and Y3 = 3 give 36 > 12, so the rib
    // counts. A point exactly on the rib gives equality and does not.
    const __int128 lhs = (__int128(X3) - 3 * __int128(a->FX)) * (dy < 0 ? -dy : dy);
    const __int128 rhs = (__int128(b->FX) - a->FX) * (3 * __int128(a->FY) - Y3) * (dy > 0 ? 1 : -1);
    if (lhs > rhs) ++count;
  }
  return count % 2 == 1;
}

std::unique_ptr<TShapeFigure> TTrnArea::AsShape() {
  TModelPointDynMatrix pts(static_cast<size_t>(PartNumber()));
  TDoubleDynMatrix zs(static_cast<size_t>(PartNumber()));
  for (int32_t p = 0; p < PartNumber(); ++p)
    for (int32_t i = 0; i < GetPartPointCount(p); ++i) {
      const TDoublePoint3D v = GetPoint3D(p, i);
      pts[size_t(p)].push_back({v.X, v.Y});
      zs[size_t(p)].push_back(v.Z);
    }
  return TShapePolygonMZ::CreateNewZ(pts, zs);
}

// Computed on demand and kept until kCacheBounds is invalidated; a figure without points yields
// EmptyModelRect.
TModelRect TTrnArea::GetBounds() {
  if (!IsCacheValid(kCacheBounds)) {
    TModelRect r = EmptyModelRect;
    for (int32_t p = 0; p < PartNumber(); ++p)
      for (int32_t i = 0; i < GetPartPointCount(p); ++i) r = IncludePointInModelRect(r, GetPoint(p, i));
    FBoundsRect = r;
    ValidateCache(kCacheBounds);
  }
  return FBoundsRect;
}

double TTrnArea::DistanceTo(TModelPoint& Point, double InsideDistance) {
  const int32_t n = PointNumber();
  TModelPointDynArray pts(static_cast<size_t>(n));
  TIntegerDynArray parts(static_cast<size_t>(PartNumber()));
  GetAllPoints(pts.data(), parts.data(), nullptr);
  return DistanceToPolygonParts(Point, pts.data(), parts.data(), PartNumber(), InsideDistance);
}

void TTrnArea::TransformCoordinates(ICoordinateConvertor* Convertor) {
  Edit(trn_internal::kTransform, true, [&] {
    for (int32_t p = 0; p < PartNumber(); ++p)
      for (int32_t i = 0; i < GetPartPointCount(p); ++i) SetPoint(p, i, Convertor->Convert(GetPoint(p, i)));
  });
}

// Each vertex has two handles: the even one is the vertex itself, the odd one the middle of the
// edge that leaves it.
int32_t TTrnArea::GetAdjustPointCount() { return ReadOnly() ? 0 : 2 * PointNumber(); }

// Local counts handles within the part. With parts of 4 and 3 points, handle 11 is local 3 of part
// 1, the middle between its vertices 1 and 2.
bool TTrnArea::AdjustIndexToPart(int32_t AdjustIndex, int32_t& PartIndex, int32_t& Local) const {
  if (AdjustIndex < 0) return false;
  for (int32_t p = 0; p < PartNumber(); ++p) {
    const int32_t n = 2 * GetPartPointCount(p);
    if (AdjustIndex < n) {
      PartIndex = p;
      Local = AdjustIndex;
      return true;
    }
    AdjustIndex -= n;
  }
  return false;
}

TAdjustPoint TTrnArea::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator*) {
  int32_t p = 0, local = 0;
  if (!AdjustIndexToPart(AdjustPointIndex, p, local)) return {{0, 0}, atHidden, false};
  const int32_t n = GetPartPointCount(p);
  const int32_t k = local / 2;
  if (local % 2 == 0) return {GetPoint(p, k), atMain, true};
  // A single vertex has no edge, so its middle handle is hidden instead of lying on top of it.
  if (n == 1) return {GetPoint(p, 0), atHidden, false};
  const TModelPoint a = GetPoint(p, k), b = GetPoint(p, (k + 1) % n);
  return {{(a.X + b.X) / 2, (a.Y + b.Y) / 2}, atNew, false};
}

void TTrnArea::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                               TMoveAdjustPointPhase Phase, QPainter* Canvas, TCoordinateTransformator* Transformator) {
  int32_t p = 0, local = 0;
  if (!AdjustIndexToPart(AdjustPointIndex, p, local)) return;
  CheckNotReadOnly();
  const int32_t n = GetPartPointCount(p);
  const int32_t k = local / 2;
  const bool vertex = local % 2 == 0;
  trn_internal::RubberBand(Phase, Canvas, Transformator, PrevPos, CurPos, [&](const TModelPoint& At) {
    if (vertex)
      trn_internal::DrawBand(Canvas, Transformator, {GetPoint(p, (k - 1 + n) % n), At, GetPoint(p, (k + 1) % n)});
    else
      trn_internal::DrawBand(Canvas, Transformator, {GetPoint(p, k), At, GetPoint(p, (k + 1) % n)});
  });
  // Other phases only draw the band; the figure changes once, at the end of the drag or in a
  // simple move.
  if (Phase != mppSimple && Phase != mppMoved) return;
  TUpdateBracket bracket(this, trn_internal::kMoveAdjust);
  if (vertex)
    SetPoint(p, k, CurPos);
  else
    InsertPoint(p, k + 1, CurPos);
}

bool TTrnArea::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  CheckNotReadOnly();
  std::vector<std::vector<int32_t>> marked(static_cast<size_t>(PartNumber()));
  const int32_t total = 2 * PointNumber();
  for (int32_t i : AdjustPointIndices) {
    int32_t p = 0, local = 0;
    // Odd handles are edge middles and have no vertex to delete, so they are skipped along with
    // indices out of range.
    if (i < 0 || i % 2 != 0 || i >= total || !AdjustIndexToPart(i, p, local)) continue;
    marked[size_t(p)].push_back(local / 2);
  }
  bool deleted = false;
  TUpdateBracket bracket(this, trn_internal::kDeleteAdjust);
  // Parts and vertices go from last to first, since each deletion shifts what follows it. Handles
  // 2 and 6 of a first part with 4 points mark vertices 1 and 3: 3 is deleted, then 1.
  for (int32_t p = PartNumber() - 1; p >= 0; --p) {
    std::vector<int32_t>& m = marked[size_t(p)];
    std::sort(m.begin(), m.end());
    // A repeated index would otherwise delete the vertex that moved into the freed place.
    m.erase(std::unique(m.begin(), m.end()), m.end());
    for (auto it = m.rbegin(); it != m.rend(); ++it) {
      DeletePoint(p, *it);
      deleted = true;
    }
    // A part with two points or fewer encloses nothing and goes too, even if none of its handles
    // was given, unless it is the only part left.
    if (GetPartPointCount(p) <= 2 && PartNumber() > 1) {
      DeletePart(p);
      deleted = true;
    }
  }
  return deleted;
}

// Vertices are written as 3D doubles whatever the storage format, so the data can be loaded into a
// triangulation with another one. LoadFromStream must read the fields in this same order.
void TTrnArea::SaveToStream(QIODevice& S) {
  WriteHeader(S);
  StreamWriteInteger(S, FId);
  StreamWriteDouble(S, FCommonZ);
  StreamWriteInteger(S, FColor);
  StreamWriteByte(S, FOptions);
  StreamWriteInteger(S, PartNumber());
  for (int32_t p = 0; p < PartNumber(); ++p) {
    const int32_t n = GetPartPointCount(p);
    StreamWriteInteger(S, n);
    for (int32_t i = 0; i < n; ++i) trn_internal::Write3D(S, GetPoint3D(p, i));
  }
}

void TTrnArea::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  const uint32_t flags = ReadHeader(S, QStringLiteral("регион"));
  const int32_t id = StreamReadInteger(S);
  const double commonZ = StreamReadDouble(S);
  const TColor color = StreamReadInteger(S);
  const uint8_t options = StreamReadByte(S);
  const int32_t parts = ReadCount(S, 4);
  // Everything is read into locals first; a read that throws midway leaves the area as it was.
  std::vector<std::vector<TDoublePoint3D>> pts(static_cast<size_t>(parts));
  for (auto& part : pts) {
    part.resize(size_t(ReadCount(S, 24)));
    for (auto& v : part) v = trn_internal::Read3D(S);
  }
  Edit(trn_internal::kChangeFigure, true, [&] {
    ApplyStreamFlags(flags);
    FId = id;
    FCommonZ = commonZ;
    FColor = color;
    FOptions = options;
    SetPartNumber(std::max(parts, 1));
    for (int32_t p = 0; p < parts; ++p) {
      SetPartPointCount(p, int32_t(pts[size_t(p)].size()));
      // The point count has to be set before the vertices, and SetPoint3D converts each one to the
      // current format.
      for (size_t i = 0; i < pts[size_t(p)].size(); ++i) SetPoint3D(p, int32_t(i), pts[size_t(p)][i]);
    }
  });
}

}  // namespace tavex
