/*
 * Holds the structure of a multi-part shape: its points, the rows that run parallel to them, and
 * the conversions, combining and stream form built on both. Measures, heights, selection flags,
 * attached objects and part tags are optional rows that must follow each insertion or removal of
 * points or parts, which the row helpers do and IsConsistent verifies. Whole-shape setters narrow
 * down to parts, then to a single part, each inside its own TUpdateBracket and with undo recorded
 * where data is replaced. The point count is cached, so code that edits the rows directly must
 * invalidate it. Loading and combining build local matrices first and store them at the end,
 * points before values.
 */
#include "framework/shapes/shape_multiparts.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>

#include "core/angles/angles.h"
#include "core/angles/directions.h"
#include "core/geometry/numeric.h"
#include "core/geometry/point_arrays.h"
#include "core/geometry/points.h"
#include "core/geometry/polygons.h"
#include "core/geometry/polylines.h"
#include "framework/figures/snap_collector.h"
#include "framework/shapes/shape_multipart_internal.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

namespace {

// At may equal the row size, which appends. Callers check the range, as the vector does not.
template <class T>
void InsertInto(std::vector<T>& Row, int32_t At, int32_t Number, const T& Value) {
  Row.insert(Row.begin() + At, size_t(Number), Value);
}

// Removes the half-open range from At to At + Number, which must lie inside the row.
template <class T>
void EraseFrom(std::vector<T>& Row, int32_t At, int32_t Number) {
  Row.erase(Row.begin() + At, Row.begin() + At + Number);
}

}  // namespace

TAVEX_DEFINE_FIGURE_CLASS(TShapeMultipart, TShapeNonpoint)
TAVEX_DEFINE_FIGURE_CLASS(TShapePolyline, TShapeMultipart)
TAVEX_DEFINE_FIGURE_CLASS(TShapePolygon, TShapeMultipart)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultipart_Z, TShapeMultipart)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultipartM, TShapeMultipart)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultipartMZ, TShapeMultipartM)
TAVEX_DEFINE_FIGURE_CLASS(TShapePolyline_Z, TShapeMultipart_Z)
TAVEX_DEFINE_FIGURE_CLASS(TShapePolygon_Z, TShapeMultipart_Z)
TAVEX_DEFINE_FIGURE_CLASS(TShapePolylineM, TShapeMultipartM)
TAVEX_DEFINE_FIGURE_CLASS(TShapePolygonM, TShapeMultipartM)
TAVEX_DEFINE_FIGURE_CLASS(TShapePolylineMZ, TShapeMultipartMZ)
TAVEX_DEFINE_FIGURE_CLASS(TShapePolygonMZ, TShapeMultipartMZ)

// ---------------------------------------------------------------------------
// Construction

TShapeMultipart::TShapeMultipart(IFigureEvents* AEvents) : TShapeNonpoint(AEvents) {
  // Virtual calls made in a constructor reach the class under construction and not a derived one.
  // Each derived constructor therefore repeats these two steps, so that the final type and its
  // value rows are what the default part is built for.
  InitPolyType();
  InitDefaultPart();
}

TShapeMultipart::~TShapeMultipart() = default;

// Fills the shape with one part of zero points, three for base type 5 and two otherwise, with
// value rows of the same length. The rows are assigned directly, without undo or notification, so
// the cached point count must be dropped by hand.
void TShapeMultipart::InitDefaultPart() {
  const size_t n = ShapeBaseType(GetShapeType()) == 5 ? 3 : 2;
  FPoints.assign(1, TModelPointDynArray(n, TModelPoint{0, 0}));
  if (TDoubleDynMatrix* ms = PMs()) ms->assign(1, TDoubleDynArray(n, 0.0));
  if (TDoubleDynMatrix* zs = PZs()) zs->assign(1, TDoubleDynArray(n, 0.0));
  InvalidateCache(kCachePointCount);
}

TShapePolygon::TShapePolygon(IFigureEvents* AEvents) : TShapeMultipart(AEvents) {
  InitPolyType();
  InitDefaultPart();
}

TShapeMultipart_Z::TShapeMultipart_Z(IFigureEvents* AEvents) : TShapeMultipart(AEvents) {
  InitPolyType();
  InitDefaultPart();
}

TShapeMultipartM::TShapeMultipartM(IFigureEvents* AEvents) : TShapeMultipart(AEvents) {
  InitPolyType();
  InitDefaultPart();
}

// Descends from the class with measures, not from TShapeMultipart_Z, so a cast to the latter does
// not find shapes that have both values.
TShapeMultipartMZ::TShapeMultipartMZ(IFigureEvents* AEvents) : TShapeMultipartM(AEvents) {
  InitPolyType();
  InitDefaultPart();
}

// The base constructors run first, so the default part of a TShapePolygonMZ is built four times
// along the chain and the last build stands.
#define TAVEX_MULTIPART_VARIANT_CTOR(Class, Base)              \
  Class::Class(IFigureEvents* AEvents) : Base(AEvents) {       \
    InitPolyType();                                            \
    InitDefaultPart();                                         \
  }
TAVEX_MULTIPART_VARIANT_CTOR(TShapePolyline_Z, TShapeMultipart_Z)
TAVEX_MULTIPART_VARIANT_CTOR(TShapePolygon_Z, TShapeMultipart_Z)
TAVEX_MULTIPART_VARIANT_CTOR(TShapePolylineM, TShapeMultipartM)
TAVEX_MULTIPART_VARIANT_CTOR(TShapePolygonM, TShapeMultipartM)
TAVEX_MULTIPART_VARIANT_CTOR(TShapePolylineMZ, TShapeMultipartMZ)
TAVEX_MULTIPART_VARIANT_CTOR(TShapePolygonMZ, TShapeMultipartMZ)
#undef TAVEX_MULTIPART_VARIANT_CTOR

std::unique_ptr<TShapeMultipart> TShapeMultipart::CreateEmpty(int32_t PartNumber) {
  auto s = std::make_unique<TShapeMultipart>(nullptr);
  // A new shape starts with its default part, so parts are added to or removed from that one; a
  // PartNumber of 1 leaves it as it is.
  s->SetPartNumber(PartNumber);
  return s;
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::CreateEmpty(const TIntegerDynArray& PartCounts) {
  auto s = std::make_unique<TShapeMultipart>(nullptr);
  s->SetAllPartCounts(PartCounts);
  return s;
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::CreateNew(const TModelPointDynArray& Points) {
  auto s = std::make_unique<TShapeMultipart>(nullptr);
  s->SetAllPoints(Points);
  return s;
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::CreateNew(const TModelPointDynArray& Points,
                                                            const TIntegerDynArray& PartCounts) {
  auto s = std::make_unique<TShapeMultipart>(nullptr);
  s->SetAllPoints(Points, PartCounts);
  return s;
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::CreateNew(const TModelPointDynMatrix& Points) {
  auto s = std::make_unique<TShapeMultipart>(nullptr);
  s->SetAllPoints(Points);
  return s;
}

// ---------------------------------------------------------------------------
// Checks, change kinds and the per-point rows

void TShapeMultipart::CheckPart(int32_t PartIndex) const {
  if (PartIndex < 0 || PartIndex >= PartNumber()) throw EShapeError(multipart_internal::MultipartPartIndexText());
}

// The part is checked first because the point check reads that part's row. Index pairs of -1, as
// PlainIndexToIndices gives for a bad plain index, are refused here.
void TShapeMultipart::CheckPoint(int32_t PartIndex, int32_t PointIndex) const {
  CheckPart(PartIndex);
  if (PointIndex < 0 || PointIndex >= int32_t(FPoints[size_t(PartIndex)].size()))
    throw EShapeError(InvalidPointIndexText());
}

// Adding or removing points shifts every optional row as well, so a change is reported for each
// kind of row that is present.
TFigureChanges TShapeMultipart::StructureChanges() const {
  TFigureChanges changes{fctXY};
  if (PMs()) changes.Include(fctM);
  if (PZs()) changes.Include(fctZ);
  if (!FPointSelecteds.empty()) changes.Include(fctPointSelected);
  return changes;
}

// To be called after the rows were edited directly. The bounds are not dropped here, as
// ApplyChanges does that for fctXY.
void TShapeMultipart::StructureChanged() {
  InvalidateCache(kCachePointCount);
  InvalidateCache(kCacheArea);
  Changed(StructureChanges());
}

void TShapeMultipart::ApplyChanges(TFigureChanges& Changes) {
  TShapeNonpoint::ApplyChanges(Changes);
  // Moving points affects area and bounds but not how many there are, so the point count cache is
  // left valid.
  if (Changes.Contains(fctXY)) {
    InvalidateCache(kCacheArea);
    InvalidateCache(kCacheBounds);
  }
}

// Null covers three cases: no object lists at all, an index out of range, and a part whose list
// was not created yet.
TPointObjectList* TShapeMultipart::PartPointObjects(int32_t PartIndex) const {
  if (!FPointObjects || PartIndex < 0 || size_t(PartIndex) >= FPointObjects->Items.size()) return nullptr;
  return FPointObjects->Items[size_t(PartIndex)].get();
}

// Opens a gap of Number zero points and shifts each parallel row by the same amount. It makes no
// checks, records no undo and sends no notification, so the caller must do all of that. A
// per-point row added to the class has to be handled here and in EraseRun.
void TShapeMultipart::InsertRun(int32_t PartIndex, int32_t PointIndex, int32_t Number) {
  const auto p = size_t(PartIndex);
  InsertInto(FPoints[p], PointIndex, Number, TModelPoint{0, 0});
  if (TDoubleDynMatrix* ms = PMs()) InsertInto((*ms)[p], PointIndex, Number, 0.0);
  if (TDoubleDynMatrix* zs = PZs()) InsertInto((*zs)[p], PointIndex, Number, 0.0);
  // An empty matrix means that no point was ever selected, so there is no row to shift.
  if (!FPointSelecteds.empty()) InsertInto(FPointSelecteds[p], PointIndex, Number, false);
  // The element type is spelled out because nullptr would otherwise be deduced as a type of its
  // own and conflict with TObject*.
  if (TPointObjectList* list = PartPointObjects(PartIndex)) InsertInto<TObject*>(list->Items, PointIndex, Number, nullptr);
}

void TShapeMultipart::EraseRun(int32_t PartIndex, int32_t Start, int32_t Number) {
  // Works on the range from Start to Start + Number: with Start 1 and Number 2 in a part of 5,
  // points 1 and 2 go and the old point 3 becomes point 1.
  const auto p = size_t(PartIndex);
  EraseFrom(FPoints[p], Start, Number);
  if (TDoubleDynMatrix* ms = PMs()) EraseFrom((*ms)[p], Start, Number);
  if (TDoubleDynMatrix* zs = PZs()) EraseFrom((*zs)[p], Start, Number);
  if (!FPointSelecteds.empty()) EraseFrom(FPointSelecteds[p], Start, Number);
  if (TPointObjectList* list = PartPointObjects(PartIndex)) EraseFrom(list->Items, Start, Number);
}

// The part counterpart of InsertRun: an empty row is put into each matrix at the same index.
// PartIndex may equal the number of parts, which appends.
void TShapeMultipart::InsertPartRows(int32_t PartIndex) {
  const auto at = std::ptrdiff_t(PartIndex);
  FPoints.insert(FPoints.begin() + at, TModelPointDynArray());
  if (TDoubleDynMatrix* ms = PMs()) ms->insert(ms->begin() + at, TDoubleDynArray());
  if (TDoubleDynMatrix* zs = PZs()) zs->insert(zs->begin() + at, TDoubleDynArray());
  if (!FPointSelecteds.empty()) FPointSelecteds.insert(FPointSelecteds.begin() + at, TBooleanDynArray());
  if (FPartObjects) FPartObjects->Items.insert(FPartObjects->Items.begin() + at, nullptr);
  // A null entry stands for a part without objects; SetPointObject creates the list when the first
  // object arrives.
  if (FPointObjects) FPointObjects->Items.insert(FPointObjects->Items.begin() + at, nullptr);
  if (!FPartTags.empty()) FPartTags.insert(FPartTags.begin() + at, 0);
}

void TShapeMultipart::ErasePartRows(int32_t PartIndex) {
  const auto at = std::ptrdiff_t(PartIndex);
  FPoints.erase(FPoints.begin() + at);
  if (TDoubleDynMatrix* ms = PMs()) ms->erase(ms->begin() + at);
  if (TDoubleDynMatrix* zs = PZs()) zs->erase(zs->begin() + at);
  if (!FPointSelecteds.empty()) FPointSelecteds.erase(FPointSelecteds.begin() + at);
  if (FPartObjects) {
    // An owned object must be deleted before its slot is erased, since the pointer is gone after
    // that.
    if (FPartObjects->OwnsObjects) delete FPartObjects->Items[size_t(at)];
    FPartObjects->Items.erase(FPartObjects->Items.begin() + at);
  }
  if (FPointObjects) FPointObjects->Items.erase(FPointObjects->Items.begin() + at);
  if (size_t(at) < FPartTags.size()) FPartTags.erase(FPartTags.begin() + at);
}

// ---------------------------------------------------------------------------
// Structure and points

void TShapeMultipart::SetPolyType(TPolyType Value) {
  // Setting the same type returns early, so it causes no undo entry and no read-only error.
  if (Value == FPolyType) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение типа многоконтурной фигуры"));
  TUndoManager::RememberByte(
      GetUndoManager(), uint8_t(FPolyType), [this](uint8_t Old) { SetPolyType(TPolyType(Old)); },
      "Изменение типа многоконтурной фигуры");
  FPolyType = Value;
  // The area is invalidated here because ApplyChanges drops it for fctXY and not for fctPolyType.
  InvalidateCache(kCacheArea);
  Changed({fctPolyType});
}

int32_t TShapeMultipart::GetPartPointNumber(int32_t PartIndex) const {
  CheckPart(PartIndex);
  return int32_t(FPoints[size_t(PartIndex)].size());
}

// Negative values count as 0. Parts are added and removed at the end, so the indices of the
// remaining parts do not shift.
void TShapeMultipart::SetPartNumber(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value == PartNumber()) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение числа контуров фигуры"));
  while (PartNumber() > Value) DeletePart(PartNumber() - 1);
  while (PartNumber() < Value) AddPart();
}

// Grows or cuts the part at its end, leaving earlier points in place. From 5 to 3 it deletes 2
// points starting at index 3; from 3 to 5 it inserts 2 at index 3. A negative Count empties the
// part.
void TShapeMultipart::SetPartPointNumber(int32_t PartIndex, int32_t Count) {
  CheckPart(PartIndex);
  Count = std::max(Count, 0);
  const int32_t old = int32_t(FPoints[size_t(PartIndex)].size());
  if (Count == old) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение числа точек в фигуре"));
  if (Count > old)
    InsertPoints(PartIndex, old, Count - old);
  else
    DeletePoints(PartIndex, Count, old - Count);
}

int32_t TShapeMultipart::PointNumber() const {
  // The count is recomputed when the cache was dropped. The cast is needed because the method is
  // const while ValidateCache is not.
  if (!IsCacheValid(kCachePointCount)) {
    size_t n = 0;
    for (const TModelPointDynArray& row : FPoints) n += row.size();
    FPointNumber = int32_t(n);
    const_cast<TShapeMultipart*>(this)->ValidateCache(kCachePointCount);
  }
  return FPointNumber;
}

int32_t TShapeMultipart::MaxPartCount() const {
  size_t n = 0;
  for (const TModelPointDynArray& row : FPoints) n = std::max(n, row.size());
  return int32_t(n);
}

TModelPoint TShapeMultipart::GetPoint(int32_t PartIndex, int32_t PointIndex) const {
  CheckPoint(PartIndex, PointIndex);
  return FPoints[size_t(PartIndex)][size_t(PointIndex)];
}

void TShapeMultipart::SetPoint(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point) {
  CheckPoint(PartIndex, PointIndex);
  TModelPoint& stored = FPoints[size_t(PartIndex)][size_t(PointIndex)];
  // Points that SameModelPoints treats as equal are not stored, and this test comes before the
  // read-only check.
  if (SameModelPoints(stored, Point)) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат точки фигуры"));
  // The old point is recorded before it is overwritten, and undo runs through SetPoint again, with
  // its own bracket and notification.
  TUndoManager::RememberModelPointIndexed2(
      GetUndoManager(), PartIndex, PointIndex, stored,
      [this](int32_t P, int32_t I, const TModelPoint& Old) { SetPoint(P, I, Old); },
      "Изменение координат точки фигуры");
  FPoints[size_t(PartIndex)][size_t(PointIndex)] = Point;
  Changed({fctXY});
}

TModelPoint TShapeMultipart::GetPlainPoint(int32_t PointPlainIndex) const {
  // A plain index outside the shape leaves both at -1, and GetPoint then throws.
  int32_t part = -1, point = -1;
  PlainIndexToIndices(PointPlainIndex, part, point);
  return GetPoint(part, point);
}

void TShapeMultipart::SetPlainPoint(int32_t PointPlainIndex, const TModelPoint& Point) {
  int32_t part = -1, point = -1;
  PlainIndexToIndices(PointPlainIndex, part, point);
  SetPoint(part, point, Point);
}

// K counts back from the end of the last part, starting at 1: with 5 points, K = 1 reads index 4
// and K = 5 reads index 0. K = 0 gives index 5 and is refused, as is any K when there are no
// parts.
TModelPoint TShapeMultipart::LastPointAt(int32_t K) const {
  const int32_t part = PartNumber() - 1;
  return GetPoint(part, part >= 0 ? int32_t(FPoints[size_t(part)].size()) - K : -1);
}

void TShapeMultipart::SetLastPointAt(int32_t K, const TModelPoint& Point) {
  const int32_t part = PartNumber() - 1;
  SetPoint(part, part >= 0 ? int32_t(FPoints[size_t(part)].size()) - K : -1, Point);
}

TModelPoint TShapeMultipart::Vertex(int32_t Index) const { return GetPlainPoint(Index); }

double TShapeMultipart::VertexM(int32_t Index) const {
  int32_t part = -1, point = -1;
  PlainIndexToIndices(Index, part, point);
  return GetPointM(part, point);
}

double TShapeMultipart::VertexZ(int32_t Index) const {
  int32_t part = -1, point = -1;
  PlainIndexToIndices(Index, part, point);
  return GetPointZ(part, point);
}

void TShapeMultipart::GetPartPoints(int32_t PartIndex, TModelPointDynArray& Points) const {
  CheckPart(PartIndex);
  Points = FPoints[size_t(PartIndex)];
}

void TShapeMultipart::GetAllPoints(TModelPointDynArray& Points) const {
  TIntegerDynArray parts;
  ModelPointMatrixToParts(FPoints, Points, parts);
}

void TShapeMultipart::GetAllPoints(TModelPointDynArray& Points, TIntegerDynArray& Parts) const {
  ModelPointMatrixToParts(FPoints, Points, Parts);
}

// Changes sizes and keeps the points that still fit: parts of 4 and 2 given counts 3, 2 and 1 lose
// one point and gain one part. Negative counts act as 0 through SetPartPointNumber.
void TShapeMultipart::SetAllPartCounts(const TIntegerDynArray& PartCounts) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение числа точек в контурах"));
  SetPartNumber(int32_t(PartCounts.size()));
  for (size_t i = 0; i < PartCounts.size(); ++i) SetPartPointNumber(int32_t(i), PartCounts[i]);
}

void TShapeMultipart::SetAllPoints(const TModelPoint* Points, int32_t PointNumber) {
  if (PointNumber < 0) throw EShapeError(QStringLiteral("Отрицательное число точек недопустимо"));
  // A null pointer leaves the shape alone, while a valid pointer with a count of 0 removes all
  // parts.
  if (!Points) return;
  CheckNotReadOnly();
  TModelPointDynMatrix m;
  if (PointNumber > 0) m.emplace_back(Points, Points + PointNumber);
  SetAllPoints(m);
}

void TShapeMultipart::SetAllPoints(const TModelPointDynArray& Points) {
  // data() of an empty vector may be null, which the pointer overload would take as a request to
  // do nothing. The address of ZeroModelPoint is never read at count 0 and makes the call clear
  // the shape.
  SetAllPoints(Points.empty() ? &ZeroModelPoint : Points.data(), int32_t(Points.size()));
}

void TShapeMultipart::SetAllPoints(const TModelPoint* Points, const int32_t* PartCounts, int32_t PartNumber) {
  if (!PartCounts) return;
  // All counts are checked before the first change, so a negative one in the last place does not
  // leave the shape half rebuilt.
  for (int32_t i = 0; i < PartNumber; ++i)
    if (PartCounts[i] < 0) throw EShapeError(multipart_internal::MultipartNegativePartCountText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetPartNumber(PartNumber);
  const TModelPoint* next = Points;
  for (int32_t i = 0; i < PartNumber; ++i) {
    SetPartPointNumber(i, PartCounts[i]);
    // With null Points the parts are still brought to their sizes, but no coordinates are written.
    if (next) {
      SetPartPoints(i, TModelPointDynArray(next, next + PartCounts[i]));
      next += PartCounts[i];
    }
  }
}

void TShapeMultipart::SetAllPoints(const TModelPointDynArray& Points, const TIntegerDynArray& PartCounts) {
  multipart_internal::CheckPartCounts(PartCounts, Points.size());
  // Stands in for the counts when there are none, since a null PartCounts would make the overload
  // return without clearing the parts.
  static const int32_t noCounts = 0;
  SetAllPoints(Points.empty() ? &ZeroModelPoint : Points.data(), PartCounts.empty() ? &noCounts : PartCounts.data(),
               int32_t(PartCounts.size()));
}

// Brings the number of parts into line first, so that each index passed to SetPartPoints exists.
void TShapeMultipart::SetAllPoints(const TModelPointDynMatrix& Points) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetPartNumber(int32_t(Points.size()));
  for (size_t i = 0; i < Points.size(); ++i) SetPartPoints(int32_t(i), Points[i]);
}

// Sets one part's coordinates after giving it the right number of points. Measures and heights are
// not written here; the callers that have them set them afterwards.
void TShapeMultipart::SetPartPoints(int32_t PartIndex, const TModelPointDynArray& PartPoints) {
  CheckPart(PartIndex);
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат контура фигуры"));
  SetPartPointNumber(PartIndex, int32_t(PartPoints.size()));
  TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  // Coordinates are compared exactly, unlike in SetPoint, which leaves the decision to
  // SameModelPoints. An identical row returns without an undo entry of its own or a further
  // notification.
  if (std::equal(row.begin(), row.end(), PartPoints.begin(), PartPoints.end(),
                 [](const TModelPoint& A, const TModelPoint& B) { return A.X == B.X && A.Y == B.Y; }))
    return;
  TUndoManager::RememberModelPointDynArrayIndexed(
      GetUndoManager(), PartIndex, row,
      [this](int32_t I, const TModelPointDynArray& Old) { SetPartPoints(I, Old); },
      "Изменение координат контура фигуры");
  row = PartPoints;
  Changed({fctXY});
}

// ---------------------------------------------------------------------------
// Index conversions

void TShapeMultipart::PlainIndexToIndices(int32_t PointPlainIndex, int32_t& PartIndex, int32_t& PointIndex) const {
  // Walks the parts and subtracts their sizes. With parts of 3 and 2 points, index 4 is past part
  // 0 (4 < 3 fails) and falls into part 1 (4 < 5) as point 4 - 3 = 1. Index 5 is past the end and
  // leaves both results at -1. Empty parts are passed over.
  PartIndex = PointIndex = -1;
  if (PointPlainIndex < 0) return;
  int32_t before = 0;
  for (size_t p = 0; p < FPoints.size(); ++p) {
    const int32_t n = int32_t(FPoints[p].size());
    if (PointPlainIndex < before + n) {
      PartIndex = int32_t(p);
      PointIndex = PointPlainIndex - before;
      return;
    }
    before += n;
  }
}

// The inverse of PlainIndexToIndices: part 1, point 1 after a part of 3 gives 3 + 1 = 4. The
// indices are not validated, so callers must pass existing ones.
int32_t TShapeMultipart::IndicesToPlainIndex(int32_t PartIndex, int32_t PointIndex) const {
  int32_t before = 0;
  for (int32_t p = 0; p < PartIndex && p < PartNumber(); ++p) before += int32_t(FPoints[size_t(p)].size());
  return PointIndex + before;
}

// In this numbering a part of n points takes 2n + 1 places: even ones for the points, odd ones for
// a new point following each, and a last one for the part itself. With parts of 3 and 2, point 1
// of part 1 becomes 2 * 3 + 1 + 2 * 1 = 9.
int32_t TShapeMultipart::IndicesToAdjustIndex(int32_t PartIndex, int32_t PointIndex) const {
  int32_t before = 0;
  for (int32_t p = 0; p < PartIndex && p < PartNumber(); ++p) before += 2 * int32_t(FPoints[size_t(p)].size()) + 1;
  return 2 * PointIndex + before;
}

// Reverses IndicesToAdjustIndex. With parts of 3 and 2, index 9 gives d = 9 - 7 = 2 in part 1,
// hence the existing point 1, while index 5 gives point 2 of part 0 with NewPoint set. NewPoint
// keeps the caller's value when the index is out of range, so look at PartIndex first.
void TShapeMultipart::AdjustIndexToIndices(int32_t AdjustPointIndex, int32_t& PartIndex, int32_t& PointIndex,
                                           bool& NewPoint) const {
  PartIndex = PointIndex = -1;
  if (AdjustPointIndex < 0) return;
  int32_t before = 0;
  for (size_t p = 0; p < FPoints.size(); ++p) {
    const int32_t n = int32_t(FPoints[p].size());
    const int32_t d = AdjustPointIndex - before;
    if (d < 2 * n + 1) {
      PartIndex = int32_t(p);
      if (d < 2 * n) {
        PointIndex = d / 2;
        NewPoint = (d % 2) != 0;
      } else {
        // The last place of a part, d = 6 for 3 points, names no point. A valid PartIndex beside
        // the -1 tells it apart from a failed lookup. An empty part has just this one place.
        PointIndex = -1;
        NewPoint = true;
      }
      return;
    }
    before += 2 * n + 1;
  }
}

// ---------------------------------------------------------------------------
// Objects and selections

TObject* TShapeMultipart::GetPartObject(int32_t PartIndex) const {
  CheckPart(PartIndex);
  return FPartObjects ? FPartObjects->Items[size_t(PartIndex)] : nullptr;
}

void TShapeMultipart::SetPartObject(int32_t PartIndex, TObject* Obj) {
  CheckPart(PartIndex);
  // Clearing an object that was never set must not create the list.
  if (!Obj && !FPartObjects) return;
  if (!FPartObjects) {
    FPartObjects = std::make_unique<TPointObjectList>(OwnPartObjects());
    // The list needs a slot for each part from the start, since GetPartObject indexes it without a
    // size check.
    FPartObjects->Items.assign(FPoints.size(), nullptr);
  }
  TObject*& slot = FPartObjects->Items[size_t(PartIndex)];
  // Without this test, storing an owned object again would delete it and keep a dangling pointer.
  if (slot == Obj) return;
  if (FPartObjects->OwnsObjects) delete slot;
  slot = Obj;
}

TObject* TShapeMultipart::GetPointObject(int32_t PartIndex, int32_t PointIndex) const {
  CheckPoint(PartIndex, PointIndex);
  TPointObjectList* list = PartPointObjects(PartIndex);
  return list ? list->Items[size_t(PointIndex)] : nullptr;
}

void TShapeMultipart::SetPointObject(int32_t PartIndex, int32_t PointIndex, TObject* Obj) {
  CheckPoint(PartIndex, PointIndex);
  // Storage is created in two stages, the outer list and then one list per part, and a null object
  // triggers neither. Shapes without point objects thus carry no lists.
  if (!Obj && !FPointObjects) return;
  if (!FPointObjects) {
    FPointObjects = std::make_unique<TPartPointObjects>();
    FPointObjects->Items.resize(FPoints.size());
  }
  std::unique_ptr<TPointObjectList>& list = FPointObjects->Items[size_t(PartIndex)];
  if (!list) {
    if (!Obj) return;
    list = std::make_unique<TPointObjectList>(OwnPointObjects());
    list->Items.assign(FPoints[size_t(PartIndex)].size(), nullptr);
  }
  TObject*& slot = list->Items[size_t(PointIndex)];
  if (slot == Obj) return;
  // An owning list deletes the object it replaces; a caller that wants to keep it takes it out
  // with ExtractPointObjects beforehand.
  if (list->OwnsObjects) delete slot;
  slot = Obj;
}

TObject* TShapeMultipart::ExtractPointObjects(int32_t PartIndex, int32_t PointIndex) {
  CheckPoint(PartIndex, PointIndex);
  TPointObjectList* list = PartPointObjects(PartIndex);
  // The slot is set to null without deleting, even in an owning list, so the object passes to the
  // caller.
  return list ? std::exchange(list->Items[size_t(PointIndex)], nullptr) : nullptr;
}

bool TShapeMultipart::GetPointSelected(int32_t PartIndex, int32_t PointIndex) const {
  CheckPoint(PartIndex, PointIndex);
  return !FPointSelecteds.empty() && FPointSelecteds[size_t(PartIndex)][size_t(PointIndex)];
}

void TShapeMultipart::SetPointSelected(int32_t PartIndex, int32_t PointIndex, bool Value) {
  CheckPoint(PartIndex, PointIndex);
  if (FPointSelecteds.empty()) {
    if (!Value) return;
    // The first selection builds flags for all points of all parts, since the matrix must be
    // either empty or of the same shape as FPoints.
    for (const TModelPointDynArray& row : FPoints) FPointSelecteds.emplace_back(row.size(), false);
  }
  // The rows are std::vector<bool>, so auto gives a proxy that writes through to the stored bit.
  // Declared as bool it would be a copy, and the assignment below would be lost.
  auto flag = FPointSelecteds[size_t(PartIndex)][size_t(PointIndex)];
  if (flag == Value) return;
  flag = Value;
  Changed({fctPointSelected});
}

// States the structural rule of the class: optional rows may be absent, but if present they have
// one row per part and one entry per point. For point objects a single part may lack its list.
bool TShapeMultipart::IsConsistent() const {
  const size_t parts = FPoints.size();
  auto sameShape = [&](const auto& Matrix) {
    if (Matrix.size() != parts) return false;
    for (size_t p = 0; p < parts; ++p)
      if (Matrix[p].size() != FPoints[p].size()) return false;
    return true;
  };
  if (PMs() && !sameShape(*PMs())) return false;
  if (PZs() && !sameShape(*PZs())) return false;
  if (!FPointSelecteds.empty() && !sameShape(FPointSelecteds)) return false;
  if (FPartObjects && FPartObjects->Items.size() != parts) return false;
  if (FPointObjects) {
    if (FPointObjects->Items.size() != parts) return false;
    for (size_t p = 0; p < parts; ++p) {
      const auto& list = FPointObjects->Items[p];
      if (list && list->Items.size() != FPoints[p].size()) return false;
    }
  }
  // The cached count is compared with a fresh sum while the cache is valid. An invalid cache
  // passes, as it will be recomputed before use.
  return IsCacheValid(kCachePointCount) ? PointNumber() == [&] {
    size_t n = 0;
    for (const auto& row : FPoints) n += row.size();
    return int32_t(n);
  }() : true;
}

// Each list copies the ownership flag when it is created, so a later change has to be passed on to
// the lists that exist.
void TShapeMultipart::OwnPointObjectsChanged() {
  if (!FPointObjects) return;
  for (auto& list : FPointObjects->Items)
    if (list) list->OwnsObjects = OwnPointObjects();
}

void TShapeMultipart::OwnPartObjectsChanged() {
  if (FPartObjects) FPartObjects->OwnsObjects = OwnPartObjects();
}

// ---------------------------------------------------------------------------
// Combining and splitting

void TShapeMultipart::CombineFrom(TFigurePack* Figures, bool ClearExistingParts) {
  if (!Figures) return;
  std::vector<TFigure*> items;
  for (int32_t i = 0; i < Figures->Count(); ++i) items.push_back(Figures->GetFigure(i));
  CombineFromList(items, ClearExistingParts);
}

void TShapeMultipart::CombineFrom(TShapeMultipart* A, TShapeMultipart* B, bool ClearExistingParts) {
  // In the order given (a pack would order them by address).
  std::vector<TFigure*> items;
  if (A) items.push_back(A);
  if (B) items.push_back(B);
  CombineFromList(items, ClearExistingParts);
}

// Every source is checked before anything is collected, so one null or foreign figure refuses the
// whole call with the shape unchanged. With ClearExistingParts and an empty list the shape ends up
// without parts.
void TShapeMultipart::CombineFromList(const std::vector<TFigure*>& Figures, bool ClearExistingParts) {
  CheckNotReadOnly();
  std::vector<TShapeMultipart*> sources;
  for (TFigure* f : Figures) {
    if (!f) throw EShapeError(QStringLiteral("В список фигур не могут входит пустые фигуры"));
    auto* m = dynamic_cast<TShapeMultipart*>(f);
    if (!m) throw EShapeError(QStringLiteral("Заданный в списке фигур объект не является фигурой"));
    sources.push_back(m);
  }
  TModelPointDynMatrix points;
  TDoubleDynMatrix ms, zs;
  // Adds zeros for a source without measures or heights, so that ms and zs stay parallel to
  // points. A shape with one part of 4, joined by a source with parts of 3 and 2, yields rows of
  // 4, 3 and 2 in all three.
  auto append = [&](const TShapeMultipart* S) {
    for (size_t p = 0; p < S->FPoints.size(); ++p) {
      points.push_back(S->FPoints[p]);
      ms.push_back(S->PMs() ? (*S->PMs())[p] : TDoubleDynArray(S->FPoints[p].size(), 0.0));
      zs.push_back(S->PZs() ? (*S->PZs())[p] : TDoubleDynArray(S->FPoints[p].size(), 0.0));
    }
  };
  // Copies first: a source may be this shape.
  if (!ClearExistingParts) append(this);
  for (TShapeMultipart* m : sources) append(m);
  TUpdateBracket bracket(this, QStringLiteral("Создание фигуры из других"));
  // Points go first, which gives the parts their new sizes; the value matrices then fit without
  // resizing.
  SetAllPoints(points);
  if (PMs()) SetAllMs(ms);
  if (PZs()) SetAllZs(zs);
}

void TShapeMultipart::CombineFrom(const TModelPointDynMatrix& A, const TModelPointDynMatrix& B,
                                  bool ClearExistingParts) {
  CheckNotReadOnly();
  TModelPointDynMatrix points;
  // Starting from a copy keeps the shape's own parts in front, followed by those of A and then B.
  if (!ClearExistingParts) points = FPoints;
  points.insert(points.end(), A.begin(), A.end());
  points.insert(points.end(), B.begin(), B.end());
  TUpdateBracket bracket(this, QStringLiteral("Создание фигуры из других"));
  SetAllPoints(points);
}

// Makes one new single-part shape per part, in part order. The list is cleared without deleting
// the figures it held, and the new ones are released into it as raw pointers.
void TShapeMultipart::UncombineTo(QList<TFigure*>* NewFigures, TFigureSet* NewOwner) const {
  if (!NewFigures) throw EShapeError(QStringLiteral("Список для помещения новых фигур не задан"));
  NewFigures->clear();
  for (const TModelPointDynArray& row : FPoints) {
    std::unique_ptr<TFigure> f(const_cast<TShapeMultipart*>(this)->CloneEmpty(NewOwner));
    auto* m = static_cast<TShapeMultipart*>(f.get());
    TModelPointDynMatrix one{row};
    // Set quietly: the new shape is not in its set yet.
    m->FPoints = one;
    // The rows must match the new points in size, because FPoints was assigned directly and the
    // clone's own rows do not follow by themselves.
    if (TDoubleDynMatrix* ms = m->PMs()) *ms = multipart_internal::ZerosLike(one);
    if (TDoubleDynMatrix* zs = m->PZs()) *zs = multipart_internal::ZerosLike(one);
    m->FPolyType = FPolyType;
    // Direct assignment bypasses StructureChanged, so the caches that depend on the points are
    // dropped by hand.
    m->InvalidateCache(kCachePointCount);
    m->InvalidateCache(kCacheBounds);
    NewFigures->append(f.release());
  }
}

// ---------------------------------------------------------------------------
// Figure operations

TModelRect TShapeMultipart::CalcBounds() { return PolylinesBounds(FPoints); }

void TShapeMultipart::TransformCoordinates(ICoordinateConvertor* Convertor) {
  CheckNotReadOnly();
  // Works on a copy, so an exception from Convert leaves the shape unchanged, and the new
  // coordinates are stored in one call.
  TModelPointDynMatrix converted = FPoints;
  for (TModelPointDynArray& row : converted)
    for (TModelPoint& p : row) p = Convertor->Convert(p);
  TUpdateBracket bracket(this, QStringLiteral("Преобразование координат фигуры"));
  SetAllPoints(converted);
}

void TShapeMultipart::FillupSnapInfo(TGeometryCollector* Controller, void* UserData) {
  if (!Controller) return;
  Controller->AddPoly(FPoints, FPolyType != ptPolyline, UserData);
}

// Appends the parts to matrices that may already hold those of other shapes. Ms and Zs may be null
// when they are not wanted; a shape without such values contributes zeros.
void TShapeMultipart::AppendTotalParts(bool PolygonParts, TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                                       TDoubleDynMatrix* Zs) {
  for (size_t p = 0; p < FPoints.size(); ++p) {
    TModelPointDynArray row = FPoints[p];
    TDoubleDynArray ms = PMs() ? (*PMs())[p] : TDoubleDynArray(row.size(), 0.0);
    TDoubleDynArray zs = PZs() ? (*PZs())[p] : TDoubleDynArray(row.size(), 0.0);
    // An open row is closed by repeating its first point together with its measure and height, so
    // 3 points become 4. The emptiness test is needed because front() of an empty row is
    // undefined.
    if (PolygonParts && !IsPolygon() && !row.empty()) {  // rings are taken as stored
      row.push_back(row.front());
      ms.push_back(ms.front());
      zs.push_back(zs.front());
    }
    Points.push_back(std::move(row));
    if (Ms) Ms->push_back(std::move(ms));
    if (Zs) Zs->push_back(std::move(zs));
  }
}

// Writes into arrays the caller has already sized, from Offset on, and leaves Offset behind the
// last point so the next shape can continue. Places for measures or heights this shape lacks keep
// what the caller put there.
void TShapeMultipart::AppendTotalPoints(TModelPointDynArray& Points, TDoubleDynArray* Ms, TDoubleDynArray* Zs,
                                        int32_t& Offset) {
  // Part by part, not vertex by vertex through the plain index.
  const TDoubleDynMatrix* ms = PMs();
  const TDoubleDynMatrix* zs = PZs();
  for (size_t p = 0; p < FPoints.size(); ++p)
    for (size_t i = 0; i < FPoints[p].size(); ++i, ++Offset) {
      Points[size_t(Offset)] = FPoints[p][i];
      if (Ms && ms) (*Ms)[size_t(Offset)] = (*ms)[p][i];
      if (Zs && zs) (*Zs)[size_t(Offset)] = (*zs)[p][i];
    }
}

// An estimate built from fixed sizes, 16 bytes for the two coordinates of a point and 4 for each
// row or slot, and not a measurement of the heap.
uint32_t TShapeMultipart::Memory() {
  size_t bytes = TFigure::Memory();
  bytes += 4 * (FPoints.size() + FPointSelecteds.size() + FPartTags.size());
  bytes += 16 * size_t(PointNumber());
  for (const TBooleanDynArray& row : FPointSelecteds) bytes += row.size();
  if (FPartObjects) {
    bytes += sizeof(TPointObjectList) + 4 * FPartObjects->Items.size();
    for (TObject* o : FPartObjects->Items)
      if (o) bytes += sizeof(TObject);
  }
  if (FPointObjects) {
    bytes += sizeof(TPartPointObjects) + 4 * FPointObjects->Items.size();
    for (const auto& list : FPointObjects->Items) {
      if (!list) continue;
      bytes += sizeof(TPointObjectList) + 4 * list->Items.size();
      for (TObject* o : list->Items)
        if (o) bytes += sizeof(TObject);
    }
  }
  return uint32_t(bytes);
}

uint32_t TShapeMultipart_Z::Memory() {
  return TShapeMultipart::Memory() + uint32_t(4 * FZs.size() + 8 * size_t(PointNumber()));
}

uint32_t TShapeMultipartM::Memory() {
  return TShapeMultipart::Memory() + uint32_t(4 * FMs.size() + 8 * size_t(PointNumber()));
}

uint32_t TShapeMultipartMZ::Memory() {
  // Builds on the class with measures, so a point adds 8 bytes there and 8 more here for its
  // height.
  return TShapeMultipartM::Memory() + uint32_t(4 * FZs.size() + 8 * size_t(PointNumber()));
}

// Copies through the stream form when both shapes are of exactly the same class. Another class, or
// the shape itself, is left to TShapeFigure::Assign. The class must match because the stream does
// not say whether measures or heights are in it.
void TShapeMultipart::Assign(TFigure* Source) {
  auto* m = dynamic_cast<TShapeMultipart*>(Source);
  if (!m || m == this || m->ClassType() != ClassType()) {
    TShapeFigure::Assign(Source);
    return;
  }
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Копирование параметров фигуры"));
  // Set separately because the point data written by SaveToStream has no field for it.
  SetPolyType(m->FPolyType);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  m->SaveToStream(buffer);
  // Writing leaves the position at the end, so it has to go back before reading.
  buffer.seek(0);
  LoadFromStream(buffer);
}

// ---------------------------------------------------------------------------
// Stream form

void TShapeMultipart::SaveToStream(QIODevice& S) {
  // The order is version, base figure data, number of parts, then for each part its count, all X
  // and Y pairs, all measures and all heights. LoadFromStream reads in the same order, so the two
  // must be changed together.
  StreamWriteVersion(S, 1);
  TFigure::SaveToStream(S);
  StreamWriteInteger(S, PartNumber());
  const TDoubleDynMatrix* ms = PMs();
  const TDoubleDynMatrix* zs = PZs();
  for (size_t p = 0; p < FPoints.size(); ++p) {
    StreamWriteInteger(S, int32_t(FPoints[p].size()));
    for (const TModelPoint& pt : FPoints[p]) {
      StreamWriteDouble(S, pt.X);
      StreamWriteDouble(S, pt.Y);
    }
    if (ms)
      for (double v : (*ms)[p]) StreamWriteDouble(S, v);
    if (zs)
      for (double v : (*zs)[p]) StreamWriteDouble(S, v);
  }
}

void TShapeMultipart::LoadFromStream(QIODevice& S) {
  // Everything is read into local matrices before the shape is touched, so a stream that ends
  // early or is refused leaves the old contents in place.
  CheckNotReadOnly();
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("многоточечная фигура"));
  const uint32_t flags = ReadStreamFlags(S);
  // A sequential device has no usable size or position, so what has arrived so far serves as the
  // limit there.
  auto left = [&S]() -> int64_t { return S.isSequential() ? S.bytesAvailable() : S.size() - S.pos(); };
  auto refuse = [] { throw EReadError(QStringLiteral("Ошибка чтения из потока")); };
  const int32_t parts = StreamReadInteger(S);
  // Every part holds at least its count.
  if (parts < 0 || int64_t(parts) * 4 > left()) refuse();
  // Bytes per point as SaveToStream writes them: 16 for X and Y plus 8 for each kind of value, 32
  // when the class has both.
  const int64_t perPoint = 16 + (PMs() ? 8 : 0) + (PZs() ? 8 : 0);
  TModelPointDynMatrix points(static_cast<size_t>(parts));
  TDoubleDynMatrix ms, zs;
  for (int32_t p = 0; p < parts; ++p) {
    const int32_t n = StreamReadInteger(S);
    // Tested before the resize, so a corrupt count cannot cause a huge allocation. The later parts
    // need at least 4 bytes each: 10 points at 32 bytes with 2 parts to follow need 10 * 32 + 2 *
    // 4 = 328. The 64-bit product cannot overflow for any 32-bit count.
    if (n < 0 || int64_t(n) * perPoint + int64_t(parts - p - 1) * 4 > left()) refuse();
    TModelPointDynArray& row = points[size_t(p)];
    row.resize(size_t(n));
    for (TModelPoint& pt : row) {
      pt.X = StreamReadDouble(S);
      pt.Y = StreamReadDouble(S);
    }
    auto readValues = [&](TDoubleDynMatrix& Into) {
      TDoubleDynArray values(static_cast<size_t>(n));
      for (double& v : values) v = StreamReadDouble(S);
      Into.push_back(std::move(values));
    };
    // Measures come before heights, as they were written; the class decides whether either is
    // read.
    if (PMs()) readValues(ms);
    if (PZs()) readValues(zs);
  }
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  ApplyStreamFlags(flags);
  // The points set the sizes of the parts, and the value matrices read with the same counts then
  // fit as they are.
  SetAllPoints(points);
  if (PMs()) SetAllMs(ms);
  if (PZs()) SetAllZs(zs);
}

}  // namespace tavex
