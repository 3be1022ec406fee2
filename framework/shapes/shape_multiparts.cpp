#include "framework/shapes/shape_multiparts.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/angles/angles.h"
#include "core/angles/directions.h"
#include "core/geometry/numeric.h"
#include "core/geometry/point_arrays.h"
#include "core/geometry/points.h"
#include "core/geometry/polygons.h"
#include "core/geometry/polylines.h"
#include "framework/figures/snap_collector.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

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

namespace {

QString MultipartPartIndexText() { return QStringLiteral("Недопустимый номер контура"); }
QString MultipartMeasureCountText() { return QStringLiteral("Количество точек и соответствующих им мер различно"); }
QString MultipartHeightCountText() {
  return QStringLiteral("Количество точек и соответствующих им высотных отметок различно");
}
QString MultipartNegativePartCountText() { return QStringLiteral("Отрицательное число точек в контуре недопустимо"); }
QString MultipartPartSumText() {
  return QStringLiteral("Суммарное число точек в Points и сумма длин контуров в PartCounts разные");
}

template <class T>
void InsertInto(std::vector<T>& Row, int32_t At, int32_t Number, const T& Value) {
  Row.insert(Row.begin() + At, size_t(Number), Value);
}

template <class T>
void EraseFrom(std::vector<T>& Row, int32_t At, int32_t Number) {
  Row.erase(Row.begin() + At, Row.begin() + At + Number);
}

// The rows of Values split as the points are, checked row by row.
void CheckRows(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Values, const QString& Message) {
  if (Values.empty()) return;
  if (Values.size() != Points.size()) throw EShapeError(Message);
  for (size_t i = 0; i < Points.size(); ++i)
    if (Values[i].size() != Points[i].size()) throw EShapeError(Message);
}

// Flat values split by the part counts.
TDoubleDynMatrix SplitValues(const TDoubleDynArray& Values, const TIntegerDynArray& PartCounts) {
  TDoubleDynMatrix m;
  if (Values.empty()) return m;
  size_t at = 0;
  for (int32_t n : PartCounts) {
    m.emplace_back(Values.begin() + std::ptrdiff_t(at), Values.begin() + std::ptrdiff_t(at + size_t(n)));
    at += size_t(n);
  }
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// Undo records of the deletions: each owns the objects it holds until a
// restorer takes them back.

class TShapeMultipart_DeletePart_UndoRec : public TObject {
 public:
  ~TShapeMultipart_DeletePart_UndoRec() override {
    if (_OwnPartObject) delete _PartObject;
  }
  TShapeMultipart_DeletePart_UndoRec* it() { return this; }
  int32_t _PartIndex = 0;
  TModelPointDynArray _Points;
  TDoubleDynArray _Ms;
  TDoubleDynArray _Zs;
  TObject* _PartObject = nullptr;
  bool _OwnPartObject = false;
  std::unique_ptr<TPointObjectList> _PointObjects;
  TBooleanDynArray _PointSelecteds;
};

class TShapeMultipart_DeletePoint_UndoRec : public TObject {
 public:
  ~TShapeMultipart_DeletePoint_UndoRec() override {
    if (_OwnPointObject) delete _PointObject;
  }
  TShapeMultipart_DeletePoint_UndoRec* it() { return this; }
  int32_t _PartIndex = 0;
  int32_t _PointIndex = 0;
  TModelPoint _Point{0, 0};
  double _M = 0;
  double _Z = 0;
  TObject* _PointObject = nullptr;
  bool _OwnPointObject = false;
  bool _Selected = false;
};

class TShapeMultipart_DeletePoints_UndoRec : public TObject {
 public:
  TShapeMultipart_DeletePoints_UndoRec* it() { return this; }
  int32_t _PartIndex = 0;
  int32_t _StartPointIndex = 0;
  int32_t _Number = 0;
  TModelPointDynArray _Points;
  TDoubleDynArray _Ms;
  TDoubleDynArray _Zs;
  std::unique_ptr<TPointObjectList> _PointObjects;
  TBooleanDynArray _Selecteds;
};

// ---------------------------------------------------------------------------
// Construction

TShapeMultipart::TShapeMultipart(IFigureEvents* AEvents) : TShapeNonpoint(AEvents) {
  InitPolyType();
  InitDefaultPart();
}

TShapeMultipart::~TShapeMultipart() = default;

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

TShapeMultipartMZ::TShapeMultipartMZ(IFigureEvents* AEvents) : TShapeMultipartM(AEvents) {
  InitPolyType();
  InitDefaultPart();
}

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
  if (PartIndex < 0 || PartIndex >= PartNumber()) throw EShapeError(MultipartPartIndexText());
}

void TShapeMultipart::CheckPoint(int32_t PartIndex, int32_t PointIndex) const {
  CheckPart(PartIndex);
  if (PointIndex < 0 || PointIndex >= int32_t(FPoints[size_t(PartIndex)].size()))
    throw EShapeError(InvalidPointIndexText());
}

TFigureChanges TShapeMultipart::StructureChanges() const {
  TFigureChanges changes{fctXY};
  if (PMs()) changes.Include(fctM);
  if (PZs()) changes.Include(fctZ);
  if (!FPointSelecteds.empty()) changes.Include(fctPointSelected);
  return changes;
}

void TShapeMultipart::StructureChanged() {
  InvalidateCache(kCachePointCount);
  InvalidateCache(kCacheArea);
  Changed(StructureChanges());
}

void TShapeMultipart::ApplyChanges(TFigureChanges& Changes) {
  TShapeNonpoint::ApplyChanges(Changes);
  if (Changes.Contains(fctXY)) {
    InvalidateCache(kCacheArea);
    InvalidateCache(kCacheBounds);
  }
}

TPointObjectList* TShapeMultipart::PartPointObjects(int32_t PartIndex) const {
  if (!FPointObjects || PartIndex < 0 || size_t(PartIndex) >= FPointObjects->Items.size()) return nullptr;
  return FPointObjects->Items[size_t(PartIndex)].get();
}

void TShapeMultipart::InsertRun(int32_t PartIndex, int32_t PointIndex, int32_t Number) {
  const auto p = size_t(PartIndex);
  InsertInto(FPoints[p], PointIndex, Number, TModelPoint{0, 0});
  if (TDoubleDynMatrix* ms = PMs()) InsertInto((*ms)[p], PointIndex, Number, 0.0);
  if (TDoubleDynMatrix* zs = PZs()) InsertInto((*zs)[p], PointIndex, Number, 0.0);
  if (!FPointSelecteds.empty()) InsertInto(FPointSelecteds[p], PointIndex, Number, false);
  if (TPointObjectList* list = PartPointObjects(PartIndex)) InsertInto<TObject*>(list->Items, PointIndex, Number, nullptr);
}

void TShapeMultipart::EraseRun(int32_t PartIndex, int32_t Start, int32_t Number) {
  const auto p = size_t(PartIndex);
  EraseFrom(FPoints[p], Start, Number);
  if (TDoubleDynMatrix* ms = PMs()) EraseFrom((*ms)[p], Start, Number);
  if (TDoubleDynMatrix* zs = PZs()) EraseFrom((*zs)[p], Start, Number);
  if (!FPointSelecteds.empty()) EraseFrom(FPointSelecteds[p], Start, Number);
  if (TPointObjectList* list = PartPointObjects(PartIndex)) EraseFrom(list->Items, Start, Number);
}

void TShapeMultipart::InsertPartRows(int32_t PartIndex) {
  const auto at = std::ptrdiff_t(PartIndex);
  FPoints.insert(FPoints.begin() + at, TModelPointDynArray());
  if (TDoubleDynMatrix* ms = PMs()) ms->insert(ms->begin() + at, TDoubleDynArray());
  if (TDoubleDynMatrix* zs = PZs()) zs->insert(zs->begin() + at, TDoubleDynArray());
  if (!FPointSelecteds.empty()) FPointSelecteds.insert(FPointSelecteds.begin() + at, TBooleanDynArray());
  if (FPartObjects) FPartObjects->Items.insert(FPartObjects->Items.begin() + at, nullptr);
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
    if (FPartObjects->OwnsObjects) delete FPartObjects->Items[size_t(at)];
    FPartObjects->Items.erase(FPartObjects->Items.begin() + at);
  }
  if (FPointObjects) FPointObjects->Items.erase(FPointObjects->Items.begin() + at);
  if (size_t(at) < FPartTags.size()) FPartTags.erase(FPartTags.begin() + at);
}

// ---------------------------------------------------------------------------
// Structure and points

void TShapeMultipart::SetPolyType(TPolyType Value) {
  if (Value == FPolyType) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение типа многоконтурной фигуры"));
  TUndoManager::RememberByte(
      GetUndoManager(), uint8_t(FPolyType), [this](uint8_t Old) { SetPolyType(TPolyType(Old)); },
      "Изменение типа многоконтурной фигуры");
  FPolyType = Value;
  InvalidateCache(kCacheArea);
  Changed({fctPolyType});
}

int32_t TShapeMultipart::GetPartPointNumber(int32_t PartIndex) const {
  CheckPart(PartIndex);
  return int32_t(FPoints[size_t(PartIndex)].size());
}

void TShapeMultipart::SetPartNumber(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value == PartNumber()) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение числа контуров фигуры"));
  while (PartNumber() > Value) DeletePart(PartNumber() - 1);
  while (PartNumber() < Value) AddPart();
}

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
  if (SameModelPoints(stored, Point)) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат точки фигуры"));
  TUndoManager::RememberModelPointIndexed2(
      GetUndoManager(), PartIndex, PointIndex, stored,
      [this](int32_t P, int32_t I, const TModelPoint& Old) { SetPoint(P, I, Old); },
      "Изменение координат точки фигуры");
  FPoints[size_t(PartIndex)][size_t(PointIndex)] = Point;
  Changed({fctXY});
}

TModelPoint TShapeMultipart::GetPlainPoint(int32_t PointPlainIndex) const {
  int32_t part = -1, point = -1;
  PlainIndexToIndices(PointPlainIndex, part, point);
  return GetPoint(part, point);
}

void TShapeMultipart::SetPlainPoint(int32_t PointPlainIndex, const TModelPoint& Point) {
  int32_t part = -1, point = -1;
  PlainIndexToIndices(PointPlainIndex, part, point);
  SetPoint(part, point, Point);
}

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

void TShapeMultipart::SetAllPartCounts(const TIntegerDynArray& PartCounts) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение числа точек в контурах"));
  SetPartNumber(int32_t(PartCounts.size()));
  for (size_t i = 0; i < PartCounts.size(); ++i) SetPartPointNumber(int32_t(i), PartCounts[i]);
}

void TShapeMultipart::SetAllPoints(const TModelPoint* Points, int32_t PointNumber) {
  if (PointNumber < 0) throw EShapeError(QStringLiteral("Отрицательное число точек недопустимо"));
  if (!Points) return;
  CheckNotReadOnly();
  TModelPointDynMatrix m;
  if (PointNumber > 0) m.emplace_back(Points, Points + PointNumber);
  SetAllPoints(m);
}

void TShapeMultipart::SetAllPoints(const TModelPointDynArray& Points) {
  SetAllPoints(Points.empty() ? &ZeroModelPoint : Points.data(), int32_t(Points.size()));
}

void TShapeMultipart::SetAllPoints(const TModelPoint* Points, const int32_t* PartCounts, int32_t PartNumber) {
  if (!PartCounts) return;
  for (int32_t i = 0; i < PartNumber; ++i)
    if (PartCounts[i] < 0) throw EShapeError(MultipartNegativePartCountText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetPartNumber(PartNumber);
  const TModelPoint* next = Points;
  for (int32_t i = 0; i < PartNumber; ++i) {
    SetPartPointNumber(i, PartCounts[i]);
    if (next) {
      SetPartPoints(i, TModelPointDynArray(next, next + PartCounts[i]));
      next += PartCounts[i];
    }
  }
}

void TShapeMultipart::SetAllPoints(const TModelPointDynArray& Points, const TIntegerDynArray& PartCounts) {
  int64_t sum = 0;
  for (int32_t n : PartCounts) {
    if (n < 0) throw EShapeError(MultipartNegativePartCountText());
    sum += n;
  }
  if (sum != int64_t(Points.size())) throw EShapeError(MultipartPartSumText());
  static const int32_t noCounts = 0;
  SetAllPoints(Points.empty() ? &ZeroModelPoint : Points.data(), PartCounts.empty() ? &noCounts : PartCounts.data(),
               int32_t(PartCounts.size()));
}

void TShapeMultipart::SetAllPoints(const TModelPointDynMatrix& Points) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetPartNumber(int32_t(Points.size()));
  for (size_t i = 0; i < Points.size(); ++i) SetPartPoints(int32_t(i), Points[i]);
}

void TShapeMultipart::SetPartPoints(int32_t PartIndex, const TModelPointDynArray& PartPoints) {
  CheckPart(PartIndex);
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат контура фигуры"));
  SetPartPointNumber(PartIndex, int32_t(PartPoints.size()));
  TModelPointDynArray& row = FPoints[size_t(PartIndex)];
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

int32_t TShapeMultipart::IndicesToPlainIndex(int32_t PartIndex, int32_t PointIndex) const {
  int32_t before = 0;
  for (int32_t p = 0; p < PartIndex && p < PartNumber(); ++p) before += int32_t(FPoints[size_t(p)].size());
  return PointIndex + before;
}

int32_t TShapeMultipart::IndicesToAdjustIndex(int32_t PartIndex, int32_t PointIndex) const {
  int32_t before = 0;
  for (int32_t p = 0; p < PartIndex && p < PartNumber(); ++p) before += 2 * int32_t(FPoints[size_t(p)].size()) + 1;
  return 2 * PointIndex + before;
}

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
  if (!Obj && !FPartObjects) return;
  if (!FPartObjects) {
    FPartObjects = std::make_unique<TPointObjectList>(OwnPartObjects());
    FPartObjects->Items.assign(FPoints.size(), nullptr);
  }
  TObject*& slot = FPartObjects->Items[size_t(PartIndex)];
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
  if (list->OwnsObjects) delete slot;
  slot = Obj;
}

TObject* TShapeMultipart::ExtractPointObjects(int32_t PartIndex, int32_t PointIndex) {
  CheckPoint(PartIndex, PointIndex);
  TPointObjectList* list = PartPointObjects(PartIndex);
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
    for (const TModelPointDynArray& row : FPoints) FPointSelecteds.emplace_back(row.size(), false);
  }
  auto flag = FPointSelecteds[size_t(PartIndex)][size_t(PointIndex)];
  if (flag == Value) return;
  flag = Value;
  Changed({fctPointSelected});
}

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
  return IsCacheValid(kCachePointCount) ? PointNumber() == [&] {
    size_t n = 0;
    for (const auto& row : FPoints) n += row.size();
    return int32_t(n);
  }() : true;
}

void TShapeMultipart::OwnPointObjectsChanged() {
  if (!FPointObjects) return;
  for (auto& list : FPointObjects->Items)
    if (list) list->OwnsObjects = OwnPointObjects();
}

void TShapeMultipart::OwnPartObjectsChanged() {
  if (FPartObjects) FPartObjects->OwnsObjects = OwnPartObjects();
}

// ---------------------------------------------------------------------------
// Measures and heights

double TShapeMultipart::GetPointM(int32_t PartIndex, int32_t PointIndex) const {
  CheckPoint(PartIndex, PointIndex);
  const TDoubleDynMatrix* ms = PMs();
  return ms ? (*ms)[size_t(PartIndex)][size_t(PointIndex)] : 0;
}

double TShapeMultipart::GetPointZ(int32_t PartIndex, int32_t PointIndex) const {
  CheckPoint(PartIndex, PointIndex);
  const TDoubleDynMatrix* zs = PZs();
  return zs ? (*zs)[size_t(PartIndex)][size_t(PointIndex)] : 0;
}

void TShapeMultipart::SetPointM(int32_t PartIndex, int32_t PointIndex, double M) {
  CheckPoint(PartIndex, PointIndex);
  TDoubleDynMatrix* ms = PMs();
  if (!ms) throw EShapeError(UnsupportedShapeText());
  double& stored = (*ms)[size_t(PartIndex)][size_t(PointIndex)];
  if (stored == M) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение меры точки фигуры"));
  TUndoManager::RememberDoubleIndexed2(
      GetUndoManager(), PartIndex, PointIndex, stored,
      [this](int32_t P, int32_t I, double Old) { SetPointM(P, I, Old); }, "Изменение меры точки фигуры");
  stored = M;
  Changed({fctM});
}

void TShapeMultipart::SetPointZ(int32_t PartIndex, int32_t PointIndex, double Z) {
  CheckPoint(PartIndex, PointIndex);
  TDoubleDynMatrix* zs = PZs();
  if (!zs) throw EShapeError(UnsupportedShapeText());
  double& stored = (*zs)[size_t(PartIndex)][size_t(PointIndex)];
  if (stored == Z) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координаты Z точки фигуры"));
  TUndoManager::RememberDoubleIndexed2(
      GetUndoManager(), PartIndex, PointIndex, stored,
      [this](int32_t P, int32_t I, double Old) { SetPointZ(P, I, Old); }, "Изменение координаты Z точки фигуры");
  stored = Z;
  Changed({fctZ});
}

namespace {

void FlattenInto(const TDoubleDynMatrix* Values, const TModelPointDynMatrix& Points, TDoubleDynArray& Flat) {
  Flat.clear();
  for (size_t p = 0; p < Points.size(); ++p) {
    if (Values)
      Flat.insert(Flat.end(), (*Values)[p].begin(), (*Values)[p].end());
    else
      Flat.insert(Flat.end(), Points[p].size(), 0.0);
  }
}

TDoubleDynMatrix ZerosLike(const TModelPointDynMatrix& Points) {
  TDoubleDynMatrix m;
  for (const TModelPointDynArray& row : Points) m.emplace_back(row.size(), 0.0);
  return m;
}

}  // namespace

void TShapeMultipart::GetAllMs(TDoubleDynArray& Ms) const { FlattenInto(PMs(), FPoints, Ms); }
void TShapeMultipart::GetAllZs(TDoubleDynArray& Zs) const { FlattenInto(PZs(), FPoints, Zs); }
void TShapeMultipart::GetAllMs(TDoubleDynMatrix& Ms) const { Ms = PMs() ? *PMs() : ZerosLike(FPoints); }
void TShapeMultipart::GetAllZs(TDoubleDynMatrix& Zs) const { Zs = PZs() ? *PZs() : ZerosLike(FPoints); }

void TShapeMultipart::SetValuesMatrix(TDoubleDynMatrix* Target, const TDoubleDynMatrix& Values, bool Heights) {
  const QString caption =
      Heights ? QStringLiteral("Изменение координат Z точек фигуры") : QStringLiteral("Изменение меры точек фигуры");
  CheckNotReadOnly();
  TUpdateBracket bracket(this, caption);
  TUndoManager::RememberDoubleDynMatrix(
      GetUndoManager(), *Target,
      [this, Heights](const TDoubleDynMatrix& Old) {
        if (Heights)
          SetAllZs(Old);
        else
          SetAllMs(Old);
      },
      caption);
  SetPartNumber(int32_t(Values.size()));
  for (size_t i = 0; i < Values.size(); ++i) {
    SetPartPointNumber(int32_t(i), int32_t(Values[i].size()));
    (*Target)[i] = Values[i];
  }
  Changed({Heights ? fctZ : fctM});
}

void TShapeMultipart::SetAllMs(const TDoubleDynMatrix& Ms) {
  TDoubleDynMatrix* ms = PMs();
  if (!ms) throw EShapeError(UnsupportedShapeText());
  SetValuesMatrix(ms, Ms, false);
}

void TShapeMultipart::SetAllZs(const TDoubleDynMatrix& Zs) {
  // Heights asked of a class without them change nothing.
  TDoubleDynMatrix* zs = PZs();
  if (!zs) return;
  SetValuesMatrix(zs, Zs, true);
}

void TShapeMultipart::SetAllMs(const double* Ms, const int32_t* PartCounts, int32_t PartNumber) {
  if (!Ms || !PartCounts) return;
  TDoubleDynMatrix m;
  for (int32_t i = 0; i < PartNumber; ++i) {
    if (PartCounts[i] < 0) throw EShapeError(MultipartNegativePartCountText());
    m.emplace_back(Ms, Ms + PartCounts[i]);
    Ms += PartCounts[i];
  }
  SetAllMs(m);
}

void TShapeMultipart::SetAllZs(const double* Zs) {
  if (!Zs || !PZs()) return;
  TDoubleDynMatrix m;
  for (const TModelPointDynArray& row : FPoints) {
    m.emplace_back(Zs, Zs + row.size());
    Zs += row.size();
  }
  SetAllZs(m);
}

void TShapeMultipart::GetPartMs(int32_t PartIndex, TDoubleDynArray& Ms) const {
  CheckPart(PartIndex);
  Ms = PMs() ? (*PMs())[size_t(PartIndex)] : TDoubleDynArray(FPoints[size_t(PartIndex)].size(), 0.0);
}

void TShapeMultipart::GetPartZs(int32_t PartIndex, TDoubleDynArray& Zs) const {
  CheckPart(PartIndex);
  Zs = PZs() ? (*PZs())[size_t(PartIndex)] : TDoubleDynArray(FPoints[size_t(PartIndex)].size(), 0.0);
}

void TShapeMultipart::SetPartValues(int32_t PartIndex, const TDoubleDynArray& Values, bool Heights) {
  CheckPart(PartIndex);
  TDoubleDynMatrix* target = Heights ? PZs() : PMs();
  if (!target) throw EShapeError(UnsupportedShapeText());
  const QString caption = Heights ? QStringLiteral("Изменение координаты Z точек контура фигуры")
                                  : QStringLiteral("Изменение меры точек контура фигуры");
  CheckNotReadOnly();
  TUpdateBracket bracket(this, caption);
  SetPartPointNumber(PartIndex, int32_t(Values.size()));
  TUndoManager::RememberDoubleDynArrayIndexed(
      GetUndoManager(), PartIndex, (*target)[size_t(PartIndex)],
      [this, Heights](int32_t I, const TDoubleDynArray& Old) { SetPartValues(I, Old, Heights); }, caption);
  (*target)[size_t(PartIndex)] = Values;
  Changed({Heights ? fctZ : fctM});
}

void TShapeMultipart::SetPartMs(int32_t PartIndex, const TDoubleDynArray& Ms) { SetPartValues(PartIndex, Ms, false); }
void TShapeMultipart::SetPartZs(int32_t PartIndex, const TDoubleDynArray& Zs) { SetPartValues(PartIndex, Zs, true); }

double TShapeMultipart::LastM() const {
  const int32_t part = PartNumber() - 1;
  return GetPointM(part, part >= 0 ? int32_t(FPoints[size_t(part)].size()) - 1 : -1);
}

void TShapeMultipart::SetLastM(double M) {
  const int32_t part = PartNumber() - 1;
  SetPointM(part, part >= 0 ? int32_t(FPoints[size_t(part)].size()) - 1 : -1, M);
}

namespace {

void MatrixRange(const TDoubleDynMatrix* Values, double& Min, double& Max) {
  Min = UndefinedValue;
  Max = -UndefinedValue;
  if (!Values) return;
  for (const TDoubleDynArray& row : *Values)
    for (double v : row) {
      Min = std::min(Min, v);
      Max = std::max(Max, v);
    }
}

double MatrixMean(const TDoubleDynMatrix* Values) {
  if (!Values) return 0;
  double sum = 0;
  size_t n = 0;
  for (const TDoubleDynArray& row : *Values) {
    for (double v : row) sum += v;
    n += row.size();
  }
  return n ? sum / double(n) : 0;
}

}  // namespace

double TShapeMultipart::Mmin() {
  if (!IsCacheValid(kCacheMRange)) {
    MatrixRange(PMs(), FMmin, FMmax);
    ValidateCache(kCacheMRange);
  }
  return FMmin;
}

double TShapeMultipart::Mmax() {
  Mmin();
  return FMmax;
}

double TShapeMultipart::Zmin() {
  if (!IsCacheValid(kCacheZRange)) {
    MatrixRange(PZs(), FZmin, FZmax);
    ValidateCache(kCacheZRange);
  }
  return FZmin;
}

double TShapeMultipart::Zmax() {
  Zmin();
  return FZmax;
}

double TShapeMultipart::AverageM() { return MatrixMean(PMs()); }
double TShapeMultipart::AverageZ() { return MatrixMean(PZs()); }

void TShapeMultipart::SetAllPointsMZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms,
                                     const TDoubleDynMatrix& Zs) {
  CheckRows(Points, Ms, MultipartMeasureCountText());
  CheckRows(Points, Zs, MultipartHeightCountText());
  if ((!Ms.empty() && !PMs()) || (!Zs.empty() && !PZs())) throw EShapeError(UnsupportedShapeText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetAllPoints(Points);
  if (!Ms.empty()) SetAllMs(Ms);
  if (!Zs.empty()) SetAllZs(Zs);
}

void TShapeMultipart::SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms,
                                     const TDoubleDynArray& Zs) {
  if (!Ms.empty() && Ms.size() != Points.size()) throw EShapeError(MultipartMeasureCountText());
  if (!Zs.empty() && Zs.size() != Points.size()) throw EShapeError(MultipartHeightCountText());
  TModelPointDynMatrix m;
  if (!Points.empty()) m.push_back(Points);
  SetAllPointsMZ(m, Ms.empty() ? TDoubleDynMatrix() : TDoubleDynMatrix{Ms},
                 Zs.empty() ? TDoubleDynMatrix() : TDoubleDynMatrix{Zs});
}

void TShapeMultipart::SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms,
                                     const TDoubleDynArray& Zs, const TIntegerDynArray& PartCounts) {
  if (!Ms.empty() && Ms.size() != Points.size()) throw EShapeError(MultipartMeasureCountText());
  if (!Zs.empty() && Zs.size() != Points.size()) throw EShapeError(MultipartHeightCountText());
  int64_t sum = 0;
  for (int32_t n : PartCounts) {
    if (n < 0) throw EShapeError(MultipartNegativePartCountText());
    sum += n;
  }
  if (sum != int64_t(Points.size())) throw EShapeError(MultipartPartSumText());
  TModelPointDynMatrix m;
  size_t at = 0;
  for (int32_t n : PartCounts) {
    m.emplace_back(Points.begin() + std::ptrdiff_t(at), Points.begin() + std::ptrdiff_t(at + size_t(n)));
    at += size_t(n);
  }
  SetAllPointsMZ(m, SplitValues(Ms, PartCounts), SplitValues(Zs, PartCounts));
}

void TShapeMultipart::SetAllPointsM(const TModelPointDynArray& Points, const TDoubleDynArray& Ms) {
  if (Ms.size() != Points.size()) throw EShapeError(MultipartMeasureCountText());
  SetAllPointsMZ(Points, Ms, {});
}

void TShapeMultipart::SetAllPointsM(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms) {
  if (Ms.size() != Points.size()) throw EShapeError(MultipartMeasureCountText());
  SetAllPointsMZ(Points, Ms, {});
}

void TShapeMultipart::SetAllPointsZ(const TModelPointDynArray& Points, const TDoubleDynArray& Zs) {
  if (Zs.size() != Points.size()) throw EShapeError(MultipartHeightCountText());
  SetAllPointsMZ(Points, {}, Zs);
}

void TShapeMultipart::SetAllPointsZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Zs) {
  if (Zs.size() != Points.size()) throw EShapeError(MultipartHeightCountText());
  SetAllPointsMZ(Points, {}, Zs);
}

void TShapeMultipart::AddPointMZ(const TModelPoint& Point, double M, double Z) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление точки в фигуру"));
  AddPoint(Point);
  const int32_t part = PartNumber() - 1;
  const int32_t point = int32_t(FPoints[size_t(part)].size()) - 1;
  if (PMs()) SetPointM(part, point, M);
  if (PZs()) SetPointZ(part, point, Z);
}

void TShapeMultipart::InsertPointMZ(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point, double M,
                                    double Z) {
  // Checked first: a refused call inserts nothing.
  CheckPart(PartIndex);
  if (PointIndex < 0 || PointIndex > int32_t(FPoints[size_t(PartIndex)].size()))
    throw EShapeError(InvalidPointIndexText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление точки в фигуру"));
  InsertPoint(PartIndex, PointIndex, Point);
  if (PMs()) SetPointM(PartIndex, PointIndex, M);
  if (PZs()) SetPointZ(PartIndex, PointIndex, Z);
}

double TShapeMultipart::PolylineLength3D() const {
  return PZs() ? PolylinesLength3D(FPoints, *PZs()) : PolylinesLength(FPoints);
}

double TShapeMultipart::PolygonPerimeter3D() const {
  return PZs() ? PolygonsPerimeter3D(FPoints, *PZs()) : PolygonsPerimeter(FPoints);
}

bool TShapeMultipart::ZByPosition(const TModelPoint& Position, double& Z) const {
  if (!PZs()) return false;
  return InterpolateAlongPolylines(FPoints, *PZs(), Position, Z);
}

// ---------------------------------------------------------------------------
// Deletion

void TShapeMultipart::DeletePart(int32_t PartIndex) {
  CheckPart(PartIndex);
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление контура фигуры"));
  TUndoManager* manager = GetUndoManager();
  const auto p = size_t(PartIndex);
  const TFigureChanges changes = StructureChanges();
  if (manager && TUndoManager::Enabled(manager)) {
    auto rec = std::make_unique<TShapeMultipart_DeletePart_UndoRec>();
    rec->_PartIndex = PartIndex;
    rec->_Points = FPoints[p];
    if (const TDoubleDynMatrix* ms = PMs()) rec->_Ms = (*ms)[p];
    if (const TDoubleDynMatrix* zs = PZs()) rec->_Zs = (*zs)[p];
    if (!FPointSelecteds.empty()) rec->_PointSelecteds = FPointSelecteds[p];
    if (FPartObjects) {
      rec->_PartObject = std::exchange(FPartObjects->Items[p], nullptr);
      rec->_OwnPartObject = OwnPartObjects();
    }
    if (FPointObjects) rec->_PointObjects = std::move(FPointObjects->Items[p]);
    ErasePartRows(PartIndex);
    TUndoManager::RememberObject(
        manager, rec.release(), [this](TObject* R) { UndoDeletePart(R); }, true, "Удаление контура фигуры");
  } else {
    // The lists free what they own with the rows.
    ErasePartRows(PartIndex);
  }
  InvalidateCache(kCachePointCount);
  InvalidateCache(kCacheArea);
  Changed(changes);
}

void TShapeMultipart::UndoDeletePart(TObject* Record) {
  std::unique_ptr<TShapeMultipart_DeletePart_UndoRec> rec(static_cast<TShapeMultipart_DeletePart_UndoRec*>(Record));
  const int32_t p = rec->_PartIndex;
  InsertPart(p);
  const size_t n = rec->_Points.size();
  FPoints[size_t(p)] = rec->_Points;
  if (TDoubleDynMatrix* ms = PMs()) (*ms)[size_t(p)] = rec->_Ms.size() == n ? rec->_Ms : TDoubleDynArray(n, 0.0);
  if (TDoubleDynMatrix* zs = PZs()) (*zs)[size_t(p)] = rec->_Zs.size() == n ? rec->_Zs : TDoubleDynArray(n, 0.0);
  if (!FPointSelecteds.empty()) FPointSelecteds[size_t(p)].assign(n, false);
  if (rec->_PartObject) {
    TObject* o = std::exchange(rec->_PartObject, nullptr);
    SetPartObject(p, o);
  }
  if (rec->_PointObjects) {
    if (!FPointObjects) {
      FPointObjects = std::make_unique<TPartPointObjects>();
      FPointObjects->Items.resize(FPoints.size());
    }
    rec->_PointObjects->OwnsObjects = OwnPointObjects();
    FPointObjects->Items[size_t(p)] = std::move(rec->_PointObjects);
  }
  if (rec->_PointSelecteds.size() == n && n > 0) {
    if (FPointSelecteds.empty())
      for (const TModelPointDynArray& row : FPoints) FPointSelecteds.emplace_back(row.size(), false);
    FPointSelecteds[size_t(p)] = rec->_PointSelecteds;
  }
  StructureChanged();
}

void TShapeMultipart::DeletePoint(int32_t PartIndex, int32_t PointIndex) {
  CheckPoint(PartIndex, PointIndex);
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление точки в фигуре"));
  TUndoManager* manager = GetUndoManager();
  const auto p = size_t(PartIndex), i = size_t(PointIndex);
  const TFigureChanges changes = StructureChanges();
  TPointObjectList* list = PartPointObjects(PartIndex);
  TObject* object = list ? std::exchange(list->Items[i], nullptr) : nullptr;
  if (manager && TUndoManager::Enabled(manager)) {
    auto rec = std::make_unique<TShapeMultipart_DeletePoint_UndoRec>();
    rec->_PartIndex = PartIndex;
    rec->_PointIndex = PointIndex;
    rec->_Point = FPoints[p][i];
    if (const TDoubleDynMatrix* ms = PMs()) rec->_M = (*ms)[p][i];
    if (const TDoubleDynMatrix* zs = PZs()) rec->_Z = (*zs)[p][i];
    rec->_PointObject = object;
    rec->_OwnPointObject = OwnPointObjects();
    rec->_Selected = !FPointSelecteds.empty() && FPointSelecteds[p][i];
    EraseRun(PartIndex, PointIndex, 1);
    TUndoManager::RememberObject(
        manager, rec.release(), [this](TObject* R) { UndoDeletePoint(R); }, true, "Удаление точки в фигуре");
  } else {
    EraseRun(PartIndex, PointIndex, 1);
    if (list && list->OwnsObjects) delete object;
  }
  InvalidateCache(kCachePointCount);
  InvalidateCache(kCacheArea);
  Changed(changes);
}

void TShapeMultipart::UndoDeletePoint(TObject* Record) {
  std::unique_ptr<TShapeMultipart_DeletePoint_UndoRec> rec(
      static_cast<TShapeMultipart_DeletePoint_UndoRec*>(Record));
  const int32_t p = rec->_PartIndex, i = rec->_PointIndex;
  InsertPoint(p, i, rec->_Point);
  if (PMs()) SetPointM(p, i, rec->_M);
  if (PZs()) SetPointZ(p, i, rec->_Z);
  if (rec->_PointObject) {
    TObject* o = std::exchange(rec->_PointObject, nullptr);
    // Put back as it was, whoever owns it now.
    if (!FPointObjects) {
      FPointObjects = std::make_unique<TPartPointObjects>();
      FPointObjects->Items.resize(FPoints.size());
    }
    auto& list = FPointObjects->Items[size_t(p)];
    if (!list) {
      list = std::make_unique<TPointObjectList>(OwnPointObjects());
      list->Items.assign(FPoints[size_t(p)].size(), nullptr);
    }
    list->Items[size_t(i)] = o;
  }
  if (rec->_Selected) SetPointSelected(p, i, true);
}

void TShapeMultipart::DeletePoints(int32_t PartIndex, int32_t StartPointIndex, int32_t Number) {
  CheckPoint(PartIndex, StartPointIndex);
  const int32_t count = int32_t(FPoints[size_t(PartIndex)].size());
  // The run must stay within the part: checked here, not left to callers.
  if (Number < 0 || Number > count - StartPointIndex) throw EShapeError(InvalidPointCountText());
  if (Number == 0) return;
  if (Number == 1) {
    DeletePoint(PartIndex, StartPointIndex);
    return;
  }
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление точки в фигуре"));
  TUndoManager* manager = GetUndoManager();
  const auto p = size_t(PartIndex);
  const auto first = std::ptrdiff_t(StartPointIndex), last = first + Number;
  const TFigureChanges changes = StructureChanges();
  TPointObjectList* list = PartPointObjects(PartIndex);
  std::vector<TObject*> objects;
  if (list)
    for (std::ptrdiff_t k = first; k < last; ++k) objects.push_back(std::exchange(list->Items[size_t(k)], nullptr));
  if (manager && TUndoManager::Enabled(manager)) {
    auto rec = std::make_unique<TShapeMultipart_DeletePoints_UndoRec>();
    rec->_PartIndex = PartIndex;
    rec->_StartPointIndex = StartPointIndex;
    rec->_Number = Number;
    rec->_Points.assign(FPoints[p].begin() + first, FPoints[p].begin() + last);
    if (const TDoubleDynMatrix* ms = PMs()) rec->_Ms.assign((*ms)[p].begin() + first, (*ms)[p].begin() + last);
    if (const TDoubleDynMatrix* zs = PZs()) rec->_Zs.assign((*zs)[p].begin() + first, (*zs)[p].begin() + last);
    if (list) {
      rec->_PointObjects = std::make_unique<TPointObjectList>(list->OwnsObjects);
      rec->_PointObjects->Items = std::move(objects);
    }
    if (!FPointSelecteds.empty())
      rec->_Selecteds.assign(FPointSelecteds[p].begin() + first, FPointSelecteds[p].begin() + last);
    EraseRun(PartIndex, StartPointIndex, Number);
    TUndoManager::RememberObject(
        manager, rec.release(), [this](TObject* R) { UndoDeletePoints(R); }, true, "Удаление точки в фигуре");
  } else {
    EraseRun(PartIndex, StartPointIndex, Number);
    if (list && list->OwnsObjects)
      for (TObject* o : objects) delete o;
  }
  InvalidateCache(kCachePointCount);
  InvalidateCache(kCacheArea);
  Changed(changes);
}

void TShapeMultipart::UndoDeletePoints(TObject* Record) {
  std::unique_ptr<TShapeMultipart_DeletePoints_UndoRec> rec(
      static_cast<TShapeMultipart_DeletePoints_UndoRec*>(Record));
  const int32_t p = rec->_PartIndex, start = rec->_StartPointIndex, n = rec->_Number;
  InsertPoints(p, start, n);
  const auto row = size_t(p);
  std::copy(rec->_Points.begin(), rec->_Points.end(), FPoints[row].begin() + start);
  if (TDoubleDynMatrix* ms = PMs(); ms && rec->_Ms.size() == size_t(n))
    std::copy(rec->_Ms.begin(), rec->_Ms.end(), (*ms)[row].begin() + start);
  if (TDoubleDynMatrix* zs = PZs(); zs && rec->_Zs.size() == size_t(n))
    std::copy(rec->_Zs.begin(), rec->_Zs.end(), (*zs)[row].begin() + start);
  if (rec->_PointObjects) {
    if (!FPointObjects) {
      FPointObjects = std::make_unique<TPartPointObjects>();
      FPointObjects->Items.resize(FPoints.size());
    }
    auto& list = FPointObjects->Items[row];
    if (!list) {
      list = std::make_unique<TPointObjectList>(OwnPointObjects());
      list->Items.assign(FPoints[row].size(), nullptr);
    }
    std::vector<TObject*>& saved = rec->_PointObjects->Items;
    for (size_t k = 0; k < saved.size(); ++k) list->Items[size_t(start) + k] = std::exchange(saved[k], nullptr);
  }
  if (rec->_Selecteds.size() == size_t(n)) {
    if (FPointSelecteds.empty())
      for (const TModelPointDynArray& r : FPoints) FPointSelecteds.emplace_back(r.size(), false);
    std::copy(rec->_Selecteds.begin(), rec->_Selecteds.end(), FPointSelecteds[row].begin() + start);
  }
  StructureChanged();
}

// ---------------------------------------------------------------------------
// Orientation and order

bool TShapeMultipart::IsClockwisePointOrder() const { return IsClockwisePolygons(FPoints); }

bool TShapeMultipart::IsClockwisePartPointOrder(int32_t PartIndex) const {
  CheckPart(PartIndex);
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  return row.size() < 3 || IsClockwiseRing(row.data(), int32_t(row.size()));
}

bool TShapeMultipart::CorrectPointOrder() {
  if (IsClockwisePointOrder()) return false;
  InvertPointOrder();
  return true;
}

bool TShapeMultipart::CorrectPartPointOrder(int32_t PartIndex) {
  if (IsClockwisePartPointOrder(PartIndex)) return false;
  InvertPartPointOrder(PartIndex);
  return true;
}

void TShapeMultipart::InvertPointOrder() {
  if (FPoints.empty() || (FPoints.size() == 1 && FPoints[0].size() < 2)) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Инвертирование порядка точек"));
  // Everything is permuted in place, objects and flags with their points;
  // reversing again is the undo.
  auto reverseAll = [](auto& Matrix) {
    std::reverse(Matrix.begin(), Matrix.end());
    for (auto& row : Matrix) std::reverse(row.begin(), row.end());
  };
  reverseAll(FPoints);
  if (TDoubleDynMatrix* ms = PMs()) reverseAll(*ms);
  if (TDoubleDynMatrix* zs = PZs()) reverseAll(*zs);
  if (!FPointSelecteds.empty()) reverseAll(FPointSelecteds);
  if (FPartObjects) std::reverse(FPartObjects->Items.begin(), FPartObjects->Items.end());
  if (FPointObjects) {
    std::reverse(FPointObjects->Items.begin(), FPointObjects->Items.end());
    for (auto& list : FPointObjects->Items)
      if (list) std::reverse(list->Items.begin(), list->Items.end());
  }
  std::reverse(FPartTags.begin(), FPartTags.end());
  TUndoManager::RememberMethod(GetUndoManager(), [this] { InvertPointOrder(); }, "Инвертирование порядка точек");
  StructureChanged();
}

void TShapeMultipart::InvertPartPointOrder(int32_t PartIndex) {
  CheckPart(PartIndex);
  const auto p = size_t(PartIndex);
  if (FPoints[p].size() < 2) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Инвертирование порядка точек в контуре"));
  std::reverse(FPoints[p].begin(), FPoints[p].end());
  if (TDoubleDynMatrix* ms = PMs()) std::reverse((*ms)[p].begin(), (*ms)[p].end());
  if (TDoubleDynMatrix* zs = PZs()) std::reverse((*zs)[p].begin(), (*zs)[p].end());
  if (TPointObjectList* list = PartPointObjects(PartIndex)) std::reverse(list->Items.begin(), list->Items.end());
  TUndoManager::RememberMethod(
      GetUndoManager(), [this, PartIndex] { InvertPartPointOrder(PartIndex); },
      "Инвертирование порядка точек в контуре");
  TFigureChanges changes = StructureChanges();
  changes.Exclude(fctPointSelected);
  InvalidateCache(kCacheArea);
  Changed(changes);
}

namespace {

QString ShiftCaption(bool Backward) {
  return Backward ? QStringLiteral("Сдвиг точек назад в контуре фигуры")
                  : QStringLiteral("Сдвиг точек вперёд в контуре фигуры");
}

template <class T>
void Rotate(std::vector<T>& Row, bool Backward) {
  if (Row.size() < 2) return;
  if (Backward)
    std::rotate(Row.rbegin(), Row.rbegin() + 1, Row.rend());
  else
    std::rotate(Row.begin(), Row.begin() + 1, Row.end());
}

}  // namespace

void TShapeMultipart::ShiftPoints(bool Backward) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, ShiftCaption(Backward));
  for (int32_t p = 0; p < PartNumber(); ++p) ShiftPartPoints(p, Backward);
}

void TShapeMultipart::ShiftPartPoints(int32_t PartIndex, bool Backward) {
  CheckPart(PartIndex);
  const auto p = size_t(PartIndex);
  if (FPoints[p].size() < 2) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, ShiftCaption(Backward));
  Rotate(FPoints[p], Backward);
  if (TDoubleDynMatrix* ms = PMs()) Rotate((*ms)[p], Backward);
  if (TDoubleDynMatrix* zs = PZs()) Rotate((*zs)[p], Backward);
  if (TPointObjectList* list = PartPointObjects(PartIndex)) Rotate(list->Items, Backward);
  TUndoManager::RememberMethod(
      GetUndoManager(), [this, PartIndex, Backward] { ShiftPartPoints(PartIndex, !Backward); },
      ShiftCaption(Backward));
  TFigureChanges changes = StructureChanges();
  changes.Exclude(fctPointSelected);
  InvalidateCache(kCacheArea);
  Changed(changes);
}

// ---------------------------------------------------------------------------
// Insertion

void TShapeMultipart::InsertPoint(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление точки в фигуру"));
  if (PartNumber() == 0) SetPartNumber(1);
  if (PartIndex < 0 || PartIndex >= PartNumber()) PartIndex = PartNumber() - 1;
  const int32_t count = int32_t(FPoints[size_t(PartIndex)].size());
  if (PointIndex < 0 || PointIndex > count) PointIndex = count;
  InsertRun(PartIndex, PointIndex, 1);
  FPoints[size_t(PartIndex)][size_t(PointIndex)] = Point;
  TUndoManager::RememberIntegerIndexed(
      GetUndoManager(), PartIndex, PointIndex, [this](int32_t P, int32_t I) { DeletePoint(P, I); },
      "Добавление точки в фигуру");
  StructureChanged();
}

void TShapeMultipart::AddPoints(const TModelPointDynArray& Points) {
  if (Points.empty()) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление точки в фигуру"));
  for (const TModelPoint& p : Points) AddPoint(p);
}

void TShapeMultipart::InsertPoints(int32_t PartIndex, int32_t PointIndex, int32_t NewPointNumber) {
  if (NewPointNumber <= 0) return;
  // Checked here, not left to callers: a bad place changes nothing.
  CheckPart(PartIndex);
  if (PointIndex < 0 || PointIndex > int32_t(FPoints[size_t(PartIndex)].size()))
    throw EShapeError(InvalidPointIndexText());
  if (NewPointNumber == 1) {
    InsertPoint(PartIndex, PointIndex, TModelPoint{0, 0});
    return;
  }
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление новых точек в фигуру"));
  InsertRun(PartIndex, PointIndex, NewPointNumber);
  TUndoManager::RememberIntegerIndexed2(
      GetUndoManager(), PartIndex, PointIndex, NewPointNumber,
      [this](int32_t P, int32_t I, int32_t N) { DeletePoints(P, I, N); }, "Добавление новых точек в фигуру");
  StructureChanged();
}

bool TShapeMultipart::InsertPointInside(const TModelPoint& Point, double Precision, bool CheckOnly,
                                        int32_t* PartIndex, int32_t* PointIndex) {
  CheckNotReadOnly();
  int32_t part = -1, rib = -1;
  bool isVertex = false;
  const TMultipartDistanceMode mode = BaseShapeType() == 3 ? mdmPolyline : mdmContour;
  const double d = CustomDistanceTo(Point, mode, &part, &rib, &isVertex, 0);
  if (PartIndex) *PartIndex = part;
  if (PointIndex) *PointIndex = rib;
  const bool result = d < Precision && part >= 0 && rib >= 0 && !isVertex;
  if (!result || CheckOnly) return result;
  const TModelPointDynArray& row = FPoints[size_t(part)];
  const TModelPoint a = row[size_t(rib)], b = row[size_t(rib + 1) % row.size()];
  const double da = ModelDistance(Point, a), db = ModelDistance(Point, b);
  const double t = da + db > 0 ? da / (da + db) : 0;
  InsertPoint(part, rib + 1, TModelPoint{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t});
  return true;
}

void TShapeMultipart::InsertPart(int32_t PartIndex) {
  if (PartIndex < 0 || PartIndex > PartNumber()) throw EShapeError(MultipartPartIndexText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление нового контура"));
  InsertPartRows(PartIndex);
  TUndoManager::RememberInteger(
      GetUndoManager(), PartIndex, [this](int32_t P) { DeletePart(P); }, "Добавление нового контура");
  StructureChanged();
}

void TShapeMultipart::AddPart(const TModelPointDynArray& Points) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение числа контуров фигуры"));
  SetPartNumber(PartNumber() + 1);
  SetPartPoints(PartNumber() - 1, Points);
}

void TShapeMultipart::DeleteEmptyParts() {
  if (std::none_of(FPoints.begin(), FPoints.end(), [](const auto& Row) { return Row.empty(); })) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление пустых контуров фигуры"));
  for (int32_t p = PartNumber() - 1; p >= 0; --p)
    if (FPoints[size_t(p)].empty()) DeletePart(p);
}

void TShapeMultipart::Bifurcate(double Distance) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление нового контура по умолчанию"));
  AddPart();
  const TModelRect b = CalcBounds();
  const double d = Distance;
  if (BaseShapeType() == 3)
    SetPartPoints(PartNumber() - 1, {{b.Xmax + d, b.Ymax + d}, {b.Xmax + 2 * d, b.Ymax + 2 * d}});
  else
    SetPartPoints(PartNumber() - 1, {{b.Xmax + d, b.Ymax + d},
                                     {b.Xmax + 2 * d, b.Ymax + d},
                                     {b.Xmax + 2 * d, b.Ymax + 2 * d},
                                     {b.Xmax + d, b.Ymax + 2 * d}});
}

// ---------------------------------------------------------------------------
// Searches

double TShapeMultipart::CustomDistanceTo(const TModelPoint& Point, TMultipartDistanceMode DistanceMode,
                                         int32_t* NearestPart, int32_t* NearestRib, bool* NearestIsVertex,
                                         double InsideDistance) const {
  if (DistanceMode == mdmDefault)
    DistanceMode = FPolyType == ptPolygon ? mdmPolygon : FPolyType == ptContour ? mdmContour : mdmPolyline;
  TNearestElement nearest;
  double d = UndefinedValue;
  switch (DistanceMode) {
    case mdmPoints:
      if (PointNumber() > 0) {
        d = NearestVertexInMatrix(Point, FPoints, nearest.Part, nearest.Index);
        nearest.IsVertex = nearest.Part >= 0;
      }
      break;
    case mdmPolyline:
      d = DistanceToPolylines(Point, FPoints, true, &nearest);
      break;
    case mdmContour:
      d = DistanceToContours(Point, FPoints, true, &nearest);
      break;
    case mdmPolygon:
      d = DistanceToPolygons(Point, FPoints, InsideDistance, &nearest);
      break;
    default:
      return UndefinedValue;
  }
  if (NearestPart) *NearestPart = nearest.Part;
  if (NearestRib) *NearestRib = nearest.Index;
  if (NearestIsVertex) *NearestIsVertex = nearest.IsVertex;
  return d;
}

double TShapeMultipart::DistanceTo(TModelPoint& Point, double InsideDistance) {
  // Polylines to their open parts, polygons (contours too) with their inside.
  return CustomDistanceTo(Point, IsPolygon() ? mdmPolygon : mdmPolyline, nullptr, nullptr, nullptr, InsideDistance);
}

bool TShapeMultipart::FindNearestPoint(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex,
                                       int32_t& PointIndex) const {
  const double d = CustomDistanceTo(Point, mdmPoints, &PartIndex, &PointIndex, nullptr, 0);
  return PartIndex >= 0 && d <= MaxDistance;
}

bool TShapeMultipart::FindNearestSegment(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex,
                                         int32_t& SegmentIndex) const {
  const TMultipartDistanceMode mode = BaseShapeType() == 3 ? mdmPolyline : mdmContour;
  const double d = CustomDistanceTo(Point, mode, &PartIndex, &SegmentIndex, nullptr, 0);
  return PartIndex >= 0 && SegmentIndex >= 0 && d <= MaxDistance;
}

bool TShapeMultipart::FindNearestPart(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex) const {
  const TMultipartDistanceMode mode = BaseShapeType() == 3 ? mdmPolyline : mdmContour;
  const double d = CustomDistanceTo(Point, mode, &PartIndex, nullptr, nullptr, 0);
  if (PartIndex >= 0 && d < MaxDistance) return true;
  int32_t inside = -1, count = 0;
  for (size_t p = 0; p < FPoints.size(); ++p)
    if (PointInPolygonArray(Point, FPoints[p])) {
      inside = int32_t(p);
      ++count;
    }
  PartIndex = count == 1 ? inside : -1;
  return count == 1;
}

bool TShapeMultipart::FindNearestPolylineEndPoint(const TModelPoint& Point, double MaxDistance, int32_t& PartIndex,
                                                  int32_t& PointIndex) const {
  if (BaseShapeType() != 3)
    throw EShapeError(QStringLiteral("Данная операция может быть применена только для полилиний"));
  PartIndex = PointIndex = -1;
  double best = UndefinedValue;
  for (size_t p = 0; p < FPoints.size(); ++p) {
    const TModelPointDynArray& row = FPoints[p];
    if (row.empty()) continue;
    auto consider = [&](size_t i) {
      const double d = ModelDistance(Point, row[i]);
      if (d <= MaxDistance && d < best) {
        best = d;
        PartIndex = int32_t(p);
        PointIndex = int32_t(i);
      }
    };
    consider(0);
    if (row.size() >= 2) consider(row.size() - 1);
  }
  return PartIndex >= 0;
}

bool TShapeMultipart::DeleteNearestPoint(const TModelPoint& Point, double MaxDistance) {
  CheckNotReadOnly();
  int32_t part = -1, point = -1;
  if (!FindNearestPoint(Point, MaxDistance, part, point)) return false;
  DeletePoint(part, point);
  return true;
}

bool TShapeMultipart::DeleteNearestPart(const TModelPoint& Point, double MaxDistance) {
  CheckNotReadOnly();
  int32_t part = -1;
  if (!FindNearestPart(Point, MaxDistance, part)) return false;
  DeletePart(part);
  return true;
}

void TShapeMultipart::DeleteLastPoint() {
  int32_t part = -1, point = -1;
  PlainIndexToIndices(PointNumber() - 1, part, point);
  DeletePoint(part, point);
}

bool TShapeMultipart::LargestSegment(int32_t& PartIndex, int32_t& SegmentIndex) const {
  PartIndex = SegmentIndex = -1;
  const bool closed = BaseShapeType() != 3;
  double best = -1;
  for (size_t p = 0; p < FPoints.size(); ++p) {
    const TModelPointDynArray& row = FPoints[p];
    const size_t n = row.size();
    if (n < 2) continue;
    const size_t segments = closed ? n : n - 1;
    for (size_t k = 0; k < segments; ++k) {
      const TModelPoint a = row[k], b = row[(k + 1) % n];
      const double d = (b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y);
      if (d > best) {
        best = d;
        PartIndex = int32_t(p);
        SegmentIndex = int32_t(k);
      }
    }
  }
  return PartIndex >= 0;
}

void TShapeMultipart::GetPartPointAngles(int32_t PartIndex, TPointAnglesDynArray& PartPointAngles) const {
  CheckPart(PartIndex);
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  const size_t n = row.size();
  PartPointAngles.assign(n, TPointAngles{});
  if (n == 0) return;
  if (n == 1) {
    PartPointAngles[0].BisectorDirection = -std::numbers::pi / 2;
    return;
  }
  auto dir = [&](size_t A, size_t B) { return SegmentDirection(row[A % n], row[B % n], true); };
  auto inner = [&](size_t K) {
    TPointAngles& a = PartPointAngles[K];
    a.InputSegmentDirection = dir(K + n - 1, K);
    a.OutputSegmentDirection = dir(K, K + 1);
    a.Rotation = NormalizeSignedRadians(a.InputSegmentDirection - a.OutputSegmentDirection);
    a.BisectorDirection = BisectorDirection(row[(K + n - 1) % n], row[K], row[(K + 1) % n], 2);
  };
  if (FPolyType != ptPolyline && n != 2) {
    for (size_t k = 0; k < n; ++k) inner(k);
    return;
  }
  for (size_t k = 1; k + 1 < n; ++k) inner(k);
  const double first = dir(0, 1), last = dir(n - 2, n - 1);
  PartPointAngles[0] = {first, first, 0, first - std::numbers::pi / 2};
  PartPointAngles[n - 1] = {last, last, 0, last - std::numbers::pi / 2};
}

void TShapeMultipart::GetPointAngles(TPointAnglesDynMatrix& PointAngles) const {
  PointAngles.assign(FPoints.size(), {});
  for (size_t p = 0; p < FPoints.size(); ++p) GetPartPointAngles(int32_t(p), PointAngles[p]);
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
  SetAllPoints(points);
  if (PMs()) SetAllMs(ms);
  if (PZs()) SetAllZs(zs);
}

void TShapeMultipart::CombineFrom(const TModelPointDynMatrix& A, const TModelPointDynMatrix& B,
                                  bool ClearExistingParts) {
  CheckNotReadOnly();
  TModelPointDynMatrix points;
  if (!ClearExistingParts) points = FPoints;
  points.insert(points.end(), A.begin(), A.end());
  points.insert(points.end(), B.begin(), B.end());
  TUpdateBracket bracket(this, QStringLiteral("Создание фигуры из других"));
  SetAllPoints(points);
}

void TShapeMultipart::UncombineTo(QList<TFigure*>* NewFigures, TFigureSet* NewOwner) const {
  if (!NewFigures) throw EShapeError(QStringLiteral("Список для помещения новых фигур не задан"));
  NewFigures->clear();
  for (const TModelPointDynArray& row : FPoints) {
    std::unique_ptr<TFigure> f(const_cast<TShapeMultipart*>(this)->CloneEmpty(NewOwner));
    auto* m = static_cast<TShapeMultipart*>(f.get());
    TModelPointDynMatrix one{row};
    // Set quietly: the new shape is not in its set yet.
    m->FPoints = one;
    if (TDoubleDynMatrix* ms = m->PMs()) *ms = ZerosLike(one);
    if (TDoubleDynMatrix* zs = m->PZs()) *zs = ZerosLike(one);
    m->FPolyType = FPolyType;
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

void TShapeMultipart::AppendTotalParts(bool PolygonParts, TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                                       TDoubleDynMatrix* Zs) {
  for (size_t p = 0; p < FPoints.size(); ++p) {
    TModelPointDynArray row = FPoints[p];
    TDoubleDynArray ms = PMs() ? (*PMs())[p] : TDoubleDynArray(row.size(), 0.0);
    TDoubleDynArray zs = PZs() ? (*PZs())[p] : TDoubleDynArray(row.size(), 0.0);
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
  return TShapeMultipartM::Memory() + uint32_t(4 * FZs.size() + 8 * size_t(PointNumber()));
}

void TShapeMultipart::Assign(TFigure* Source) {
  auto* m = dynamic_cast<TShapeMultipart*>(Source);
  if (!m || m == this || m->ClassType() != ClassType()) {
    TShapeFigure::Assign(Source);
    return;
  }
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Копирование параметров фигуры"));
  SetPolyType(m->FPolyType);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  m->SaveToStream(buffer);
  buffer.seek(0);
  LoadFromStream(buffer);
}

// ---------------------------------------------------------------------------
// Stream form

void TShapeMultipart::SaveToStream(QIODevice& S) {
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
  CheckNotReadOnly();
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("многоточечная фигура"));
  const uint32_t flags = ReadStreamFlags(S);
  auto left = [&S]() -> int64_t { return S.isSequential() ? S.bytesAvailable() : S.size() - S.pos(); };
  auto refuse = [] { throw EReadError(QStringLiteral("Ошибка чтения из потока")); };
  const int32_t parts = StreamReadInteger(S);
  // Every part holds at least its count.
  if (parts < 0 || int64_t(parts) * 4 > left()) refuse();
  const int64_t perPoint = 16 + (PMs() ? 8 : 0) + (PZs() ? 8 : 0);
  TModelPointDynMatrix points(static_cast<size_t>(parts));
  TDoubleDynMatrix ms, zs;
  for (int32_t p = 0; p < parts; ++p) {
    const int32_t n = StreamReadInteger(S);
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
    if (PMs()) readValues(ms);
    if (PZs()) readValues(zs);
  }
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  ApplyStreamFlags(flags);
  SetAllPoints(points);
  if (PMs()) SetAllMs(ms);
  if (PZs()) SetAllZs(zs);
}

}  // namespace tavex
