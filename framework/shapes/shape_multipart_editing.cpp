/*
 * Edits the parts and points of a multipart shape in place and registers a reverse for the edits
 * with the undo manager. The points, M and Z values, selection flags and attached objects lie in
 * parallel containers, so an edit has to treat them alike. Deletions move what they remove into a
 * record, and the restorers call the insertion methods, which in turn register a deletion as their
 * own reverse. Reversals and shifts need no record, since the same method undoes them. Index and
 * read-only checks come before the data is touched, and the change notice comes after the caches
 * are dropped.
 */
#include "framework/shapes/shape_multiparts.h"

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

// ---------------------------------------------------------------------------
// Undo records of the deletions: each owns the objects it holds until a
// restorer takes them back.

class TShapeMultipart_DeletePart_UndoRec : public TObject {
 public:
  // Frees the object only if it is still here: the restorer sets _PartObject to null when it hands
  // the object back, so a restored object is not deleted along with its record.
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
  // A whole list moved out of the shape rather than a copy, so there is a single holder of the
  // objects at any time.
  std::unique_ptr<TPointObjectList> _PointObjects;
  TBooleanDynArray _PointSelecteds;
};

class TShapeMultipart_DeletePoint_UndoRec : public TObject {
 public:
  // As with a part's record, the pointer is nulled on restoring, which makes this delete do
  // nothing.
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
  // This record has no destructor of its own; whether the objects are freed with it is decided by
  // the list's OwnsObjects flag, copied from the list they came from.
  std::unique_ptr<TPointObjectList> _PointObjects;
  TBooleanDynArray _Selecteds;
};

// ---------------------------------------------------------------------------
// Deletion

void TShapeMultipart::DeletePart(int32_t PartIndex) {
  CheckPart(PartIndex);
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление контура фигуры"));
  TUndoManager* manager = GetUndoManager();
  const auto p = size_t(PartIndex);
  const TFigureChanges changes = StructureChanges();
  // Without an active undo manager nothing is saved, and the detaching inside this branch is
  // skipped as well, so that erasing the rows can free the objects.
  if (manager && TUndoManager::Enabled(manager)) {
    auto rec = std::make_unique<TShapeMultipart_DeletePart_UndoRec>();
    rec->_PartIndex = PartIndex;
    rec->_Points = FPoints[p];
    if (const TDoubleDynMatrix* ms = PMs()) rec->_Ms = (*ms)[p];
    if (const TDoubleDynMatrix* zs = PZs()) rec->_Zs = (*zs)[p];
    if (!FPointSelecteds.empty()) rec->_PointSelecteds = FPointSelecteds[p];
    if (FPartObjects) {
      // The slot is emptied before ErasePartRows runs; otherwise the erasing could free an object
      // that the record now holds.
      rec->_PartObject = std::exchange(FPartObjects->Items[p], nullptr);
      rec->_OwnPartObject = OwnPartObjects();
    }
    if (FPointObjects) rec->_PointObjects = std::move(FPointObjects->Items[p]);
    ErasePartRows(PartIndex);
    // The record is released to the manager here and must not be used afterwards. UndoDeletePart
    // later takes it back into a unique_ptr.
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
  // InsertPart makes an empty part and registers DeletePart as the reverse of this step. The rows
  // are then filled directly, which adds no further undo entries for the points and values.
  InsertPart(p);
  const size_t n = rec->_Points.size();
  FPoints[size_t(p)] = rec->_Points;
  // If the shape got M values after the deletion, the record has none and its size differs from n.
  // The row is then filled with n zeros, so that it stays as long as the row of points; Z is
  // treated the same way.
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
    // The ownership setting may have changed since the deletion, so the list takes the shape's
    // present one.
    rec->_PointObjects->OwnsObjects = OwnPointObjects();
    FPointObjects->Items[size_t(p)] = std::move(rec->_PointObjects);
  }
  if (rec->_PointSelecteds.size() == n && n > 0) {
    // The flags may have been dropped altogether since then. They are rebuilt for all parts, sized
    // from FPoints, which already holds the restored row, before this part's flags are set.
    if (FPointSelecteds.empty())
      for (const TModelPointDynArray& row : FPoints) FPointSelecteds.emplace_back(row.size(), false);
    FPointSelecteds[size_t(p)] = rec->_PointSelecteds;
  }
  // InsertPart has already given its notice, but at that time the part was still empty, so another
  // one is needed now that it is filled.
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
  // The object is detached before EraseRun on both paths: with undo the record takes it, without
  // undo it is deleted below if the list owns it.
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
  // This shifts the later points and their values, and registers DeletePoint as the reverse. The
  // indices in the record fit only if the later edits have already been undone, so that the part
  // is as the deletion left it.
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
      // The list gets one slot per point. The point is already back in FPoints, so slot i exists
      // even if it was the last one.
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
  // An empty run returns before the read-only check, so it is no error on a read-only shape. A run
  // of one goes to DeletePoint and its simpler record, hence the records made below hold at least
  // two points.
  if (Number == 0) return;
  if (Number == 1) {
    DeletePoint(PartIndex, StartPointIndex);
    return;
  }
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление точки в фигуре"));
  TUndoManager* manager = GetUndoManager();
  const auto p = size_t(PartIndex);
  // The run is the half-open range from first to last: start 3 and Number 2 take points 3 and 4.
  const auto first = std::ptrdiff_t(StartPointIndex), last = first + Number;
  const TFigureChanges changes = StructureChanges();
  TPointObjectList* list = PartPointObjects(PartIndex);
  std::vector<TObject*> objects;
  // The slots are nulled before EraseRun, and the objects are held in this vector until the record
  // or the delete loop takes them; empty slots come along as null to keep the positions.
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
  // InsertPoints opens a gap of n points and registers DeletePoints as the reverse. The copies
  // below overwrite that gap, so they must come after it.
  InsertPoints(p, start, n);
  const auto row = size_t(p);
  std::copy(rec->_Points.begin(), rec->_Points.end(), FPoints[row].begin() + start);
  // If the saved values do not match the run, for example because the shape had no M at the
  // deletion, the row keeps what the insertion put there.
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
    // Each saved slot is nulled as its object moves over, otherwise the record's list, which may
    // own its objects, would still hold them when the record is destroyed at the end of this
    // method.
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

// A part with fewer than three points has no orientation and counts as clockwise, so
// CorrectPartPointOrder leaves it alone.
bool TShapeMultipart::IsClockwisePartPointOrder(int32_t PartIndex) const {
  CheckPart(PartIndex);
  const TModelPointDynArray& row = FPoints[size_t(PartIndex)];
  return row.size() < 3 || IsClockwiseRing(row.data(), int32_t(row.size()));
}

// Returns true only if the points were turned. The test and the turn concern the shape as a whole;
// a single part is handled by the method for parts.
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

// Reverses the order of the parts as well as the points within them: parts (a, b, c) and (d, e)
// become (e, d) and (c, b, a). Part objects and tags therefore have to be reversed too, or they
// would belong to the wrong parts.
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
  // The entry calls this same method, which registers itself again, so the step can be reversed
  // repeatedly. It holds a bare this and must not be run after the shape is gone.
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
  // The selection flags were not reversed here: they stay with their indices, not with the points,
  // so the notice leaves them out. InvertPointOrder, in contrast, moves them along.
  changes.Exclude(fctPointSelected);
  // The number of points is the same as before, so only the area is dropped from the cache.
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
  // Both directions read begin() + 1 as the new start, which is past the end in an empty row; a
  // row of one would not change anyway.
  if (Row.size() < 2) return;
  // Backward brings the last item to the front: 1, 2, 3, 4 becomes 4, 1, 2, 3. Forward moves the
  // first item to the end and gives 2, 3, 4, 1, so either direction undoes the other.
  if (Backward)
    std::rotate(Row.rbegin(), Row.rbegin() + 1, Row.rend());
  else
    std::rotate(Row.begin(), Row.begin() + 1, Row.end());
}

}  // namespace

void TShapeMultipart::ShiftPoints(bool Backward) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, ShiftCaption(Backward));
  // Each part with at least two points registers its own reverse in ShiftPartPoints; this method
  // adds none for the whole.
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
  // The reverse is a shift by one in the other direction. The vertices of a closed ring stay the
  // same and only its starting point moves, but for an open line the segments change as well.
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
  // Bad indices are corrected, not refused: a part out of range means the last part, a point out
  // of range means its end. InsertPoint(-1, -1, P) thus appends P to the last part, and an empty
  // shape first gets a part to hold it.
  if (PartIndex < 0 || PartIndex >= PartNumber()) PartIndex = PartNumber() - 1;
  const int32_t count = int32_t(FPoints[size_t(PartIndex)].size());
  if (PointIndex < 0 || PointIndex > count) PointIndex = count;
  InsertRun(PartIndex, PointIndex, 1);
  FPoints[size_t(PartIndex)][size_t(PointIndex)] = Point;
  // The corrected indices are remembered, not the ones passed in, so DeletePoint finds the point
  // where it really went.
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

// Stricter than InsertPoint: a wrong part or position throws here. PointIndex may equal the number
// of points, which appends. The caller is expected to fill the new points, as UndoDeletePoints
// does.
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

// Adds a vertex on the nearest rib when Point is closer to it than Precision and the nearest place
// is not already a vertex. PartIndex and PointIndex receive the part and rib found even when the
// result is false, so they mean something only together with it. The read-only check applies with
// CheckOnly too.
bool TShapeMultipart::InsertPointInside(const TModelPoint& Point, double Precision, bool CheckOnly,
                                        int32_t* PartIndex, int32_t* PointIndex) {
  CheckNotReadOnly();
  int32_t part = -1, rib = -1;
  bool isVertex = false;
  // The contour mode is used for everything but polylines, so the rib from the last point back to
  // the first can be found as well.
  const TMultipartDistanceMode mode = BaseShapeType() == 3 ? mdmPolyline : mdmContour;
  const double d = CustomDistanceTo(Point, mode, &part, &rib, &isVertex, 0);
  if (PartIndex) *PartIndex = part;
  if (PointIndex) *PointIndex = rib;
  const bool result = d < Precision && part >= 0 && rib >= 0 && !isVertex;
  if (!result || CheckOnly) return result;
  const TModelPointDynArray& row = FPoints[size_t(part)];
  // The closing rib wraps round: in a ring of four points rib 3 runs from point 3 to point 0, and
  // the new vertex goes in at index 4, the end of the row.
  const TModelPoint a = row[size_t(rib)], b = row[size_t(rib + 1) % row.size()];
  const double da = ModelDistance(Point, a), db = ModelDistance(Point, b);
  // The vertex is placed on the rib, not at Point itself, dividing it in the ratio of the
  // distances to its ends: da = 3 and db = 1 give t = 0.75. If both distances are zero, t is 0 and
  // no division takes place.
  const double t = da + db > 0 ? da / (da + db) : 0;
  InsertPoint(part, rib + 1, TModelPoint{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t});
  return true;
}

void TShapeMultipart::InsertPart(int32_t PartIndex) {
  // PartIndex may equal the number of parts, which appends. The new part has no points until the
  // caller fills it.
  if (PartIndex < 0 || PartIndex > PartNumber()) throw EShapeError(multipart_internal::MultipartPartIndexText());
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
  // The count is raised first, so PartNumber() - 1 on the next line is the part just added.
  SetPartNumber(PartNumber() + 1);
  SetPartPoints(PartNumber() - 1, Points);
}

void TShapeMultipart::DeleteEmptyParts() {
  if (std::none_of(FPoints.begin(), FPoints.end(), [](const auto& Row) { return Row.empty(); })) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление пустых контуров фигуры"));
  // Going from the last part to the first keeps the indices still to be visited valid, since a
  // deletion shifts only the parts after it. Each deletion registers its own undo record.
  for (int32_t p = PartNumber() - 1; p >= 0; --p)
    if (FPoints[size_t(p)].empty()) DeletePart(p);
}

// Adds a sample part beyond the upper right corner of the bounds, at Distance from it along both
// axes. With Xmax = 10, Ymax = 5 and Distance = 2 a polyline gets the segment from (12, 7) to (14,
// 9), and other shapes get the square between these two corners.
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

}  // namespace tavex
