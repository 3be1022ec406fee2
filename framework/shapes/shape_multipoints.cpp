/*
 * Implements shapes made of separate points, with optional per-point measures (M), heights (Z),
 * attached objects and selection flags held in arrays parallel to the coordinates. Inserting,
 * deleting or reversing points changes these arrays together, so an index means the same point in
 * each of them. The editing methods mostly check the read-only state, open an update bracket, give
 * the undo manager an inverse call, change the data and report what changed. Bulk setters fix the
 * point count first and then replace values, so their order matters. The rest covers cached
 * ranges, distance queries, stream storage, merging and splitting, and cuts that keep the points
 * on one side of a line.
 */
#include "framework/shapes/shape_multipoints.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/geometry/point_arrays.h"
#include "core/geometry/points.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "framework/figures/snap_collector.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

TAVEX_DEFINE_ABSTRACT_FIGURE_CLASS(TShapeNonpoint, TShapeFigure)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultipoint, TShapeNonpoint)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultipoint_Z, TShapeMultipoint)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultipointM, TShapeMultipoint)
TAVEX_DEFINE_FIGURE_CLASS(TShapeMultipointMZ, TShapeMultipointM)

namespace {

const QString& MeasureCountText() {
  static const QString text = QStringLiteral("Количество точек и соответствующих им мер различно");
  return text;
}

const QString& HeightCountText() {
  static const QString text = QStringLiteral("Количество точек и соответствующих им высотных отметок различно");
  return text;
}

// Removes Number elements from Start. An empty vector is left alone, so a caller need not test
// whether that array is filled; otherwise the run must lie wholly inside the vector.
template <class T>
void EraseRun(std::vector<T>& V, int32_t Start, int32_t Number) {
  if (V.empty()) return;
  V.erase(V.begin() + Start, V.begin() + Start + Number);
}

template <class T>
void InsertRun(std::vector<T>& V, int32_t Start, int32_t Number, const T& Value) {
  V.insert(V.begin() + Start, size_t(Number), Value);
}

}  // namespace

// A deleted point kept by the journal with its values and object.
class TShapeMultipoint_DeletePoint_UndoRec : public TObject {
 public:
  // The record holds the object by raw pointer, so the flag copied at deletion time decides
  // whether it dies with the record. UndoDeletePoint nulls the pointer once the shape has the
  // object back, which keeps this destructor from deleting it.
  ~TShapeMultipoint_DeletePoint_UndoRec() override {
    if (_OwnPointObject) delete _PointObject;
  }
  TShapeMultipoint_DeletePoint_UndoRec* it() { return this; }
  int32_t _PointIndex = 0;
  TModelPoint _Point{0, 0};
  double _M = 0;
  double _Z = 0;
  TObject* _PointObject = nullptr;
  bool _OwnPointObject = false;
  bool _Selected = false;
};

// A deleted run of points kept by the journal.
class TShapeMultipoint_DeletePoints_UndoRec : public TObject {
 public:
  TShapeMultipoint_DeletePoints_UndoRec* it() { return this; }
  int32_t _StartPointIndex = 0;
  int32_t _Number = 0;
  TModelPointDynArray _Points;
  TDoubleDynArray _Ms;
  TDoubleDynArray _Zs;
  // Stays null when the shape had no object list at the time of deletion.
  std::unique_ptr<TPointObjectList> _PointObjects;
  // Stays empty when the shape had no selection flags; UndoDeletePoints compares its size with the
  // run length to tell the two cases apart.
  TBooleanDynArray _Selecteds;
};

// ---------------------------------------------------------------------------
// TShapeNonpoint

TModelRect TShapeNonpoint::GetBounds() {
  if (!IsCacheValid(kCacheBounds)) {
    FBounds = CalcBounds();
    ValidateCache(kCacheBounds);
  }
  return FBounds;
}

// ---------------------------------------------------------------------------
// TShapeMultipoint: construction

TShapeMultipoint::TShapeMultipoint(IFigureEvents* AEvents) : TShapeNonpoint(AEvents), FPoints(1, TModelPoint{0, 0}) {}

TShapeMultipoint::~TShapeMultipoint() = default;

// The result holds PointNumber points, all at the origin; a negative number is treated as 0 and
// gives a shape without points.
std::unique_ptr<TShapeMultipoint> TShapeMultipoint::CreateEmpty(int32_t PointNumber) {
  auto s = std::make_unique<TShapeMultipoint>(nullptr);
  s->StorePoints(TModelPointDynArray(size_t(std::max(PointNumber, 0)), TModelPoint{0, 0}));
  return s;
}

std::unique_ptr<TShapeMultipoint> TShapeMultipoint::CreateNew(const TModelPointDynArray& Points) {
  auto s = std::make_unique<TShapeMultipoint>(nullptr);
  s->StorePoints(Points);
  return s;
}

// Rows are joined into one list and the row boundaries are dropped, because a multipoint has no
// parts.
std::unique_ptr<TShapeMultipoint> TShapeMultipoint::CreateNew(const TModelPointDynMatrix& Points) {
  TModelPointDynArray flat;
  TIntegerDynArray parts;
  ModelPointMatrixToParts(Points, flat, parts);
  return CreateNew(flat);
}

// Replaces the points with no read-only check, undo entry or change report, which suits the
// factories above that fill a shape nobody else holds yet. Measures and heights are reset to zero,
// and selection flags and object slots are cleared to the new length.
void TShapeMultipoint::StorePoints(const TModelPointDynArray& Points) {
  FPoints = Points;
  const size_t n = FPoints.size();
  if (TDoubleDynArray* ms = MsArrayRef()) ms->assign(n, 0.0);
  if (TDoubleDynArray* zs = ZsArrayRef()) zs->assign(n, 0.0);
  if (!FPointSelecteds.empty()) FPointSelecteds.assign(n, false);
  if (FPointObjects) {
    // The old list is held in a local until the new one exists, because its ownership flag has to
    // be carried over.
    std::unique_ptr<TPointObjectList> old = std::move(FPointObjects);
    FPointObjects = std::make_unique<TPointObjectList>(old->OwnsObjects);
    FPointObjects->Items.assign(n, nullptr);
  }
  // Changed is not called here, so the three caches are dropped by hand; otherwise the bounds and
  // ranges of the former points could still be returned.
  InvalidateCache(kCacheBounds);
  InvalidateCache(kCacheZRange);
  InvalidateCache(kCacheMRange);
}

// Unlike CreateNew, this goes through the checking setter, so it throws when the numbers of points
// and heights differ. The unique_ptr frees the half-built shape in that case.
std::unique_ptr<TShapeMultipoint_Z> TShapeMultipoint_Z::CreateNewZ(const TModelPointDynArray& Points,
                                                                   const TDoubleDynArray& Zs) {
  auto s = std::make_unique<TShapeMultipoint_Z>(nullptr);
  s->SetAllPointsZ(Points, Zs);
  return s;
}

std::unique_ptr<TShapeMultipoint_Z> TShapeMultipoint_Z::CreateNewZ(const TModelPointDynMatrix& Points,
                                                                   const TDoubleDynMatrix& Zs) {
  auto s = std::make_unique<TShapeMultipoint_Z>(nullptr);
  s->SetAllPointsZ(Points, Zs);
  return s;
}

std::unique_ptr<TShapeMultipointM> TShapeMultipointM::CreateNewM(const TModelPointDynMatrix& Points,
                                                                 const TDoubleDynMatrix& Ms) {
  auto s = std::make_unique<TShapeMultipointM>(nullptr);
  s->SetAllPointsM(Points, Ms);
  return s;
}

std::unique_ptr<TShapeMultipointMZ> TShapeMultipointMZ::CreateNewMZ(const TModelPointDynMatrix& Points,
                                                                    const TDoubleDynMatrix& Ms,
                                                                    const TDoubleDynMatrix& Zs) {
  auto s = std::make_unique<TShapeMultipointMZ>(nullptr);
  s->SetAllPointsMZ(Points, Ms, Zs);
  return s;
}

std::unique_ptr<TShapeMultipointM> TShapeMultipointM::CreateNewM(const TModelPointDynArray& Points,
                                                                 const TDoubleDynArray& Ms) {
  auto s = std::make_unique<TShapeMultipointM>(nullptr);
  s->SetAllPointsM(Points, Ms);
  return s;
}

std::unique_ptr<TShapeMultipointMZ> TShapeMultipointMZ::CreateNewMZ(const TModelPointDynArray& Points,
                                                                    const TDoubleDynArray& Ms,
                                                                    const TDoubleDynArray& Zs) {
  auto s = std::make_unique<TShapeMultipointMZ>(nullptr);
  s->SetAllPointsMZ(Points, Ms, Zs);
  return s;
}

// ---------------------------------------------------------------------------
// Change reporting and checks

void TShapeMultipoint::PointsChanged() {
  TFigureChanges changes{fctXY};
  if (MsArrayRef()) changes.Include(fctM);
  if (ZsArrayRef()) changes.Include(fctZ);
  if (!FPointSelecteds.empty()) changes.Include(fctPointSelected);
  Changed(changes);
}

// Accepts 0 to PointNumber() - 1, so any index fails on a shape without points. Insertion
// positions have their own test because there PointNumber() is valid too.
void TShapeMultipoint::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= PointNumber()) throw EShapeError(InvalidPointIndexText());
}

// ---------------------------------------------------------------------------
// Points

void TShapeMultipoint::SetPointNumber(int32_t Value) {
  Value = std::max(Value, 0);
  const int32_t n = PointNumber();
  if (Value == n) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение числа точек в фигуре"));
  if (Value > n)
    InsertPoints(n, Value - n);
  else
    DeletePoints(Value, n - Value);
}

TModelPoint TShapeMultipoint::GetPoint(int32_t Index) const {
  CheckIndex(Index);
  return FPoints[size_t(Index)];
}

void TShapeMultipoint::SetPoint(int32_t Index, const TModelPoint& Point) {
  CheckIndex(Index);
  // Equality is tested before the read-only check, so writing the same coordinates to a read-only
  // shape passes quietly and leaves no undo entry.
  if (SameModelPoints(FPoints[size_t(Index)], Point)) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат точки фигуры"));
  // The old point has to be handed over before the assignment below, since the argument reads the
  // current slot. The inverse is SetPoint itself, so running it registers an inverse of its own.
  TUndoManager::RememberModelPointIndexed(
      GetUndoManager(), Index, FPoints[size_t(Index)],
      [this](int32_t I, const TModelPoint& Old) { SetPoint(I, Old); }, "Изменение координат точки фигуры");
  FPoints[size_t(Index)] = Point;
  Changed({fctXY});
}

void TShapeMultipoint::SetAllPoints(const TModelPointDynArray& Points) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  // Resizing first brings measures, heights, objects and flags to the new length, while values at
  // surviving indices stay. Going from 3 points to 5 inserts two origin points here, and only then
  // are all 5 coordinates overwritten.
  SetPointNumber(int32_t(Points.size()));
  // The array remembered here already has the new length. Undoing in reverse order therefore
  // restores coordinates first, without resizing, and then undoes the insertion or deletion made
  // by SetPointNumber.
  TUndoManager::RememberModelPointDynArray(
      GetUndoManager(), FPoints, [this](const TModelPointDynArray& Old) { SetAllPoints(Old); },
      "Изменение координат фигуры");
  FPoints = Points;
  Changed({fctXY});
}

void TShapeMultipoint::SetAllPoints(const TModelPointDynMatrix& Points) {
  TModelPointDynArray flat;
  TIntegerDynArray parts;
  ModelPointMatrixToParts(Points, flat, parts);
  SetAllPoints(flat);
}

// The shape is first extended with origin points and each one is then set, so the undo entries are
// one insertion plus one per point that is not already at the origin. New measures and heights are
// 0.
void TShapeMultipoint::AddPoints(const TModelPointDynArray& Points) {
  if (Points.empty()) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление точки в фигуру"));
  const int32_t old = PointNumber();
  SetPointNumber(old + int32_t(Points.size()));
  for (size_t i = 0; i < Points.size(); ++i) SetPoint(old + int32_t(i), Points[i]);
}

void TShapeMultipoint::InsertPoint(int32_t PointIndex, const TModelPoint& Point) {
  // An index out of range means append, unlike InsertPoints, which throws. With 3 points, -1 and 7
  // both become 3.
  if (PointIndex < 0 || PointIndex > PointNumber()) PointIndex = PointNumber();
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление точки в фигуру"));
  FPoints.insert(FPoints.begin() + PointIndex, Point);
  if (TDoubleDynArray* ms = MsArrayRef()) ms->insert(ms->begin() + PointIndex, 0.0);
  if (TDoubleDynArray* zs = ZsArrayRef()) zs->insert(zs->begin() + PointIndex, 0.0);
  if (FPointObjects) FPointObjects->Items.insert(FPointObjects->Items.begin() + PointIndex, nullptr);
  // Empty selection flags mean that nothing is selected, so they stay empty. Once filled, they
  // must grow with the points.
  if (!FPointSelecteds.empty()) FPointSelecteds.insert(FPointSelecteds.begin() + PointIndex, false);
  // The inverse needs only the index, because DeletePoint saves the point's values itself when it
  // runs.
  TUndoManager::RememberInteger(
      GetUndoManager(), PointIndex, [this](int32_t I) { DeletePoint(I); }, "Добавление точки в фигуру");
  PointsChanged();
}

void TShapeMultipoint::InsertPoints(int32_t PointIndex, int32_t NewPointNumber) {
  if (NewPointNumber <= 0) return;
  // PointIndex may equal PointNumber(), which appends; SetPointNumber relies on this.
  if (PointIndex < 0 || PointIndex > PointNumber()) throw EShapeError(InvalidPointIndexText());
  if (NewPointNumber == 1) {
    InsertPoint(PointIndex, TModelPoint{0, 0});
    return;
  }
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление новых точек в мультиточку"));
  InsertRun(FPoints, PointIndex, NewPointNumber, TModelPoint{0, 0});
  if (TDoubleDynArray* ms = MsArrayRef()) InsertRun(*ms, PointIndex, NewPointNumber, 0.0);
  if (TDoubleDynArray* zs = ZsArrayRef()) InsertRun(*zs, PointIndex, NewPointNumber, 0.0);
  // The element type is spelled out because it cannot be deduced from a bare nullptr.
  if (FPointObjects) InsertRun<TObject*>(FPointObjects->Items, PointIndex, NewPointNumber, nullptr);
  if (!FPointSelecteds.empty()) FPointSelecteds.insert(FPointSelecteds.begin() + PointIndex, size_t(NewPointNumber), false);
  TUndoManager::RememberIntegerIndexed(
      GetUndoManager(), PointIndex, NewPointNumber, [this](int32_t I, int32_t N) { DeletePoints(I, N); },
      "Добавление новых точек в мультиточку");
  PointsChanged();
}

// Cuts the same run out of each per-point array. It neither checks the range nor deletes attached
// objects: callers validate the indices and take the object pointers out of their slots
// beforehand, or those pointers would be lost.
void TShapeMultipoint::RemoveRun(int32_t Start, int32_t Number) {
  EraseRun(FPoints, Start, Number);
  if (TDoubleDynArray* ms = MsArrayRef()) EraseRun(*ms, Start, Number);
  if (TDoubleDynArray* zs = ZsArrayRef()) EraseRun(*zs, Start, Number);
  if (FPointObjects) EraseRun(FPointObjects->Items, Start, Number);
  if (!FPointSelecteds.empty())
    FPointSelecteds.erase(FPointSelecteds.begin() + Start, FPointSelecteds.begin() + Start + Number);
}

// Removes one point and either saves everything about it for undo or, with undo off, deletes its
// object when the shape owns its objects.
void TShapeMultipoint::DeletePoint(int32_t PointIndex) {
  CheckIndex(PointIndex);
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление точки в фигуре"));
  TUndoManager* manager = GetUndoManager();
  const size_t i = size_t(PointIndex);
  TObject* object = nullptr;
  // Swapping with null takes the object out of the list, so erasing the slot cannot affect it.
  // From here it belongs to the undo record or is deleted in the other branch.
  if (FPointObjects) std::swap(object, FPointObjects->Items[i]);
  if (manager && TUndoManager::Enabled(manager)) {
    auto rec = std::make_unique<TShapeMultipoint_DeletePoint_UndoRec>();
    rec->_PointIndex = PointIndex;
    rec->_Point = FPoints[i];
    rec->_M = MsArrayRef() ? (*MsArrayRef())[i] : 0;
    rec->_Z = ZsArrayRef() ? (*ZsArrayRef())[i] : 0;
    rec->_PointObject = object;
    rec->_OwnPointObject = OwnPointObjects();
    rec->_Selected = i < FPointSelecteds.size() && FPointSelecteds[i];
    // The record must be filled before this call, since afterwards index i refers to the next
    // point or lies past the end.
    RemoveRun(PointIndex, 1);
    TUndoManager::RememberObject(
        manager, rec.release(), [this](TObject* R) { UndoDeletePoint(R); }, true, "Удаление точки в фигуре");
  } else {
    RemoveRun(PointIndex, 1);
    if (OwnPointObjects()) delete object;
  }
  PointsChanged();
}

// Removes Number points from StartPointIndex. The start must be an existing point even when Number
// is 0; a single point is passed on to DeletePoint, which uses the smaller record.
void TShapeMultipoint::DeletePoints(int32_t StartPointIndex, int32_t Number) {
  CheckIndex(StartPointIndex);
  // The bound is written as a subtraction so that a huge Number cannot overflow. With 5 points and
  // a start of 3, at most 2 may be deleted.
  if (Number < 0 || Number > PointNumber() - StartPointIndex) throw EShapeError(InvalidPointCountText());
  if (Number == 0) return;
  if (Number == 1) {
    DeletePoint(StartPointIndex);
    return;
  }
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление точки в фигуре"));
  TUndoManager* manager = GetUndoManager();
  const auto first = size_t(StartPointIndex), last = first + size_t(Number);
  std::vector<TObject*> objects;
  if (FPointObjects) {
    // The slots are nulled as the pointers are collected, leaving each object with one holder: the
    // record's list, or the local vector whose objects are deleted below if owned.
    for (size_t i = first; i < last; ++i) objects.push_back(std::exchange(FPointObjects->Items[i], nullptr));
  }
  if (manager && TUndoManager::Enabled(manager)) {
    auto rec = std::make_unique<TShapeMultipoint_DeletePoints_UndoRec>();
    rec->_StartPointIndex = StartPointIndex;
    rec->_Number = Number;
    rec->_Points.assign(FPoints.begin() + StartPointIndex, FPoints.begin() + StartPointIndex + Number);
    if (const TDoubleDynArray* ms = MsArrayRef()) rec->_Ms.assign(ms->begin() + first, ms->begin() + last);
    if (const TDoubleDynArray* zs = ZsArrayRef()) rec->_Zs.assign(zs->begin() + first, zs->begin() + last);
    if (FPointObjects) {
      rec->_PointObjects = std::make_unique<TPointObjectList>(OwnPointObjects());
      rec->_PointObjects->Items = std::move(objects);
    }
    if (!FPointSelecteds.empty())
      rec->_Selecteds.assign(FPointSelecteds.begin() + StartPointIndex, FPointSelecteds.begin() + StartPointIndex + Number);
    RemoveRun(StartPointIndex, Number);
    TUndoManager::RememberObject(
        manager, rec.release(), [this](TObject* R) { UndoDeletePoints(R); }, true, "Удаление точки в фигуре");
  } else {
    RemoveRun(StartPointIndex, Number);
    if (OwnPointObjects())
      for (TObject* o : objects) delete o;
  }
  PointsChanged();
}

// Takes ownership of the record, which is destroyed on return. DeletePoint registers this callback
// with exactly this record type, and the static_cast depends on that.
void TShapeMultipoint::UndoDeletePoint(TObject* Record) {
  std::unique_ptr<TShapeMultipoint_DeletePoint_UndoRec> rec(static_cast<TShapeMultipoint_DeletePoint_UndoRec*>(Record));
  const int32_t i = rec->_PointIndex;
  // Insertion comes first because it creates zeroed measure, height, object and flag slots at
  // index i for the lines below to fill. It also registers DeletePoint as the inverse of this
  // undo.
  InsertPoint(i, rec->_Point);
  if (MsArrayRef()) SetPointM(i, rec->_M);
  if (ZsArrayRef()) SetPointZ(i, rec->_Z);
  // The exchange moves the object back into the shape and leaves null in the record, so the
  // record's destructor does not delete it. If the shape has no list, the record keeps it.
  if (FPointObjects) FPointObjects->Items[size_t(i)] = std::exchange(rec->_PointObject, nullptr);
  SetAdjustPointSelected(i, rec->_Selected);
}

// Reverses DeletePoints: the run is reinserted as blank points and the saved arrays are copied
// over it directly. The inserted run registers its own deletion, which reads the values present
// when it runs, so these copies need no separate undo entries.
void TShapeMultipoint::UndoDeletePoints(TObject* Record) {
  std::unique_ptr<TShapeMultipoint_DeletePoints_UndoRec> rec(
      static_cast<TShapeMultipoint_DeletePoints_UndoRec*>(Record));
  const int32_t start = rec->_StartPointIndex, n = rec->_Number;
  InsertPoints(start, n);
  std::copy(rec->_Points.begin(), rec->_Points.end(), FPoints.begin() + start);
  if (TDoubleDynArray* ms = MsArrayRef(); ms && rec->_Ms.size() == size_t(n))
    std::copy(rec->_Ms.begin(), rec->_Ms.end(), ms->begin() + start);
  if (TDoubleDynArray* zs = ZsArrayRef(); zs && rec->_Zs.size() == size_t(n))
    std::copy(rec->_Zs.begin(), rec->_Zs.end(), zs->begin() + start);
  if (FPointObjects && rec->_PointObjects) {
    std::vector<TObject*>& saved = rec->_PointObjects->Items;
    // Saved slots are nulled one by one, so that the record's list no longer refers to objects the
    // shape holds again.
    for (size_t k = 0; k < saved.size(); ++k) FPointObjects->Items[size_t(start) + k] = std::exchange(saved[k], nullptr);
  }
  if (rec->_Selecteds.size() == size_t(n)) {
    // The flags may have been empty since the deletion, so a full-length array is created before
    // the saved run is written into it.
    if (FPointSelecteds.empty()) FPointSelecteds.assign(FPoints.size(), false);
    std::copy(rec->_Selecteds.begin(), rec->_Selecteds.end(), FPointSelecteds.begin() + start);
  }
  // InsertPoints has already reported a change, but that was before the saved values were copied
  // in, so a second report is needed.
  PointsChanged();
}

// Reverses all per-point arrays together, so each point keeps its own values. With fewer than two
// points there is nothing to do.
void TShapeMultipoint::InvertPointOrder() {
  if (PointNumber() < 2) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Инвертирование порядка точек"));
  std::reverse(FPoints.begin(), FPoints.end());
  if (TDoubleDynArray* ms = MsArrayRef()) std::reverse(ms->begin(), ms->end());
  if (TDoubleDynArray* zs = ZsArrayRef()) std::reverse(zs->begin(), zs->end());
  if (FPointObjects) std::reverse(FPointObjects->Items.begin(), FPointObjects->Items.end());
  if (!FPointSelecteds.empty()) std::reverse(FPointSelecteds.begin(), FPointSelecteds.end());
  // Reversing twice restores the original order, so the method is its own inverse and no data has
  // to be saved.
  TUndoManager::RememberMethod(GetUndoManager(), [this] { InvertPointOrder(); }, "Инвертирование порядка точек");
  PointsChanged();
}

// Adds one point outside the current extent, diagonally off its maximum corner. With Xmax 10, Ymax
// 20 and Delta 2 the new point is (12, 22).
void TShapeMultipoint::Bifurcate(double Delta) {
  const TModelRect b = GetBounds();
  AddPoint({b.Xmax + Delta, b.Ymax + Delta});
}

TObject* TShapeMultipoint::PointObject(int32_t Index) const {
  CheckIndex(Index);
  return FPointObjects ? FPointObjects->Items[size_t(Index)] : nullptr;
}

// Creates the object list on first use, with one null slot per point. The change is neither
// recorded for undo nor reported.
void TShapeMultipoint::SetPointObject(int32_t Index, TObject* Value) {
  CheckIndex(Index);
  if (!FPointObjects) {
    FPointObjects = std::make_unique<TPointObjectList>(OwnPointObjects());
    FPointObjects->Items.assign(FPoints.size(), nullptr);
  }
  TObject*& slot = FPointObjects->Items[size_t(Index)];
  // This test must stay ahead of the delete: storing the same pointer again would otherwise free
  // the object and leave it in the slot.
  if (slot == Value) return;
  if (FPointObjects->OwnsObjects) delete slot;
  slot = Value;
}

// Takes the object out of its slot without deleting it, so the caller becomes responsible for it.
// A missing list or a bad index gives null instead of an exception.
TObject* TShapeMultipoint::ExtractPointObjects(int32_t Index) {
  if (!FPointObjects || Index < 0 || Index >= int32_t(FPointObjects->Items.size())) return nullptr;
  return std::exchange(FPointObjects->Items[size_t(Index)], nullptr);
}

// The list keeps its own copy of the ownership flag. SetPointObject reads that copy while the
// delete methods ask OwnPointObjects(), so the two must be kept equal.
void TShapeMultipoint::OwnPointObjectsChanged() {
  if (FPointObjects) FPointObjects->OwnsObjects = OwnPointObjects();
}

// ---------------------------------------------------------------------------
// Measures and heights

double TShapeMultipoint::VertexM(int32_t Index) const {
  const TDoubleDynArray* ms = MsArrayRef();
  return ms ? (*ms)[size_t(Index)] : 0;
}

double TShapeMultipoint::VertexZ(int32_t Index) const {
  const TDoubleDynArray* zs = ZsArrayRef();
  return zs ? (*zs)[size_t(Index)] : 0;
}

double TShapeMultipoint::GetPointM(int32_t Index) const {
  CheckIndex(Index);
  return VertexM(Index);
}

double TShapeMultipoint::GetPointZ(int32_t Index) const {
  CheckIndex(Index);
  return VertexZ(Index);
}

// Throws on a shape that has no measures, whereas GetPointM returns 0 for it.
void TShapeMultipoint::SetPointM(int32_t Index, double M) {
  CheckIndex(Index);
  TDoubleDynArray* ms = MsArrayRef();
  if (!ms) throw EShapeError(UnsupportedShapeText());
  if ((*ms)[size_t(Index)] == M) return;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение меры точки фигуры"));
  TUndoManager::RememberDoubleIndexed(
      GetUndoManager(), Index, (*ms)[size_t(Index)], [this](int32_t I, double Old) { SetPointM(I, Old); },
      "Изменение меры точки фигуры");
  (*ms)[size_t(Index)] = M;
  Changed({fctM});
}

void TShapeMultipoint::SetPointZ(int32_t Index, double Z) {
  CheckIndex(Index);
  TDoubleDynArray* zs = ZsArrayRef();
  if (!zs) throw EShapeError(UnsupportedShapeText());
  CheckNotReadOnly();
  if ((*zs)[size_t(Index)] == Z) return;
  TUpdateBracket bracket(this, QStringLiteral("Изменение координаты Z точки фигуры"));
  TUndoManager::RememberDoubleIndexed(
      GetUndoManager(), Index, (*zs)[size_t(Index)], [this](int32_t I, double Old) { SetPointZ(I, Old); },
      "Изменение координаты Z точки фигуры");
  (*zs)[size_t(Index)] = Z;
  Changed({fctZ});
}

// The result has one entry per point in either case; a shape without measures yields zeros.
void TShapeMultipoint::GetAllMs(TDoubleDynArray& Ms) const {
  const TDoubleDynArray* ms = MsArrayRef();
  Ms = ms ? *ms : TDoubleDynArray(FPoints.size(), 0.0);
}

void TShapeMultipoint::GetAllZs(TDoubleDynArray& Zs) const {
  const TDoubleDynArray* zs = ZsArrayRef();
  Zs = zs ? *zs : TDoubleDynArray(FPoints.size(), 0.0);
}

// Stores the array as it is, with no length check or read-only check. Callers must already have
// made the point count equal to Ms.size(), or measures and points would no longer correspond.
void TShapeMultipoint::SetAllMsRaw(const TDoubleDynArray& Ms) {
  TDoubleDynArray* ms = MsArrayRef();
  if (!ms) throw EShapeError(UnsupportedShapeText());
  TUndoManager::RememberDoubleDynArray(
      GetUndoManager(), *ms, [this](const TDoubleDynArray& Old) { SetAllMs(Old); }, "Изменение меры точек фигуры");
  *ms = Ms;
  Changed({fctM});
}

void TShapeMultipoint::SetAllMs(const TDoubleDynArray& Ms) {
  if (!MsArrayRef()) throw EShapeError(UnsupportedShapeText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение меры точек фигуры"));
  // The measures dictate the point count: 5 measures given to a 3-point shape append two points at
  // the origin, and 2 measures remove the last point. SetAllZs never resizes.
  SetPointNumber(int32_t(Ms.size()));
  SetAllMsRaw(Ms);
}

// Needs at least one height per point and uses only as many as there are points. For 3 points, 5
// heights store the first 3, while 2 heights throw.
void TShapeMultipoint::SetAllZs(const TDoubleDynArray& Zs) {
  TDoubleDynArray* zs = ZsArrayRef();
  if (!zs) throw EShapeError(UnsupportedShapeText());
  if (Zs.size() < FPoints.size()) throw EShapeError(HeightCountText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат Z точек фигуры"));
  TUndoManager::RememberDoubleDynArray(
      GetUndoManager(), *zs, [this](const TDoubleDynArray& Old) { SetAllZs(Old); },
      "Изменение координат Z точек фигуры");
  zs->assign(Zs.begin(), Zs.begin() + std::ptrdiff_t(FPoints.size()));
  Changed({fctZ});
}

// An empty Ms or Zs means "not given". Values the shape already has then stay at the indices that
// survive: measures 5, 6, 7 become 5, 6, 7, 0 when 4 points are set without measures. All length
// and support checks come before the first change, so a rejected call leaves the shape as it was.
void TShapeMultipoint::SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms,
                                      const TDoubleDynArray& Zs) {
  if (!Ms.empty() && Ms.size() != Points.size()) throw EShapeError(MeasureCountText());
  if (!Zs.empty() && Zs.size() != Points.size()) throw EShapeError(HeightCountText());
  if (!Ms.empty() && !MsArrayRef()) throw EShapeError(UnsupportedShapeText());
  if (!Zs.empty() && !ZsArrayRef()) throw EShapeError(UnsupportedShapeText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  // Coordinates go first because they settle the point count; SetAllMsRaw does not check it, and
  // SetAllZs compares against it.
  SetAllPoints(Points);
  if (!Ms.empty()) SetAllMsRaw(Ms);
  if (!Zs.empty()) SetAllZs(Zs);
}

void TShapeMultipoint::SetAllPointsM(const TModelPointDynArray& Points, const TDoubleDynArray& Ms) {
  // SetAllPointsMZ would take an empty Ms as "not given", so the count is checked strictly here.
  if (Ms.size() != Points.size()) throw EShapeError(MeasureCountText());
  SetAllPointsMZ(Points, Ms, {});
}

void TShapeMultipoint::SetAllPointsZ(const TModelPointDynArray& Points, const TDoubleDynArray& Zs) {
  if (Zs.size() != Points.size()) throw EShapeError(HeightCountText());
  SetAllPointsMZ(Points, {}, Zs);
}

namespace {

// The rows of Values flattened, after checking that they match the points'
// rows one by one; an empty matrix stays empty (not given).
TDoubleDynArray FlattenValues(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Values,
                              const QString& Message) {
  TDoubleDynArray flat;
  if (Values.empty()) return flat;
  if (Values.size() != Points.size()) throw EShapeError(Message);
  for (size_t i = 0; i < Points.size(); ++i) {
    // Comparing totals would not be enough: rows of 2 and 1 points against rows of 1 and 2 values
    // both add up to 3, yet the values would land on the wrong points.
    if (Points[i].size() != Values[i].size()) throw EShapeError(Message);
    flat.insert(flat.end(), Values[i].begin(), Values[i].end());
  }
  return flat;
}

TModelPointDynArray FlattenPoints(const TModelPointDynMatrix& Points) {
  TModelPointDynArray flat;
  for (const TModelPointDynArray& row : Points) flat.insert(flat.end(), row.begin(), row.end());
  return flat;
}

}  // namespace

void TShapeMultipoint::SetAllPointsM(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms) {
  // FlattenValues lets an empty matrix through, so the row count is compared here first.
  if (Ms.size() != Points.size()) throw EShapeError(MeasureCountText());
  SetAllPointsM(FlattenPoints(Points), FlattenValues(Points, Ms, MeasureCountText()));
}

void TShapeMultipoint::SetAllPointsZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Zs) {
  if (Zs.size() != Points.size()) throw EShapeError(HeightCountText());
  SetAllPointsZ(FlattenPoints(Points), FlattenValues(Points, Zs, HeightCountText()));
}

void TShapeMultipoint::SetAllPointsMZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms,
                                      const TDoubleDynMatrix& Zs) {
  const TDoubleDynArray ms = FlattenValues(Points, Ms, MeasureCountText());
  const TDoubleDynArray zs = FlattenValues(Points, Zs, HeightCountText());
  SetAllPointsMZ(FlattenPoints(Points), ms, zs);
}

void TShapeMultipoint::InsertPointMZ(int32_t PointIndex, const TModelPoint& Point, double M, double Z) {
  // The same clamping is done in InsertPoint, but there it changes only that method's own
  // parameter. The index actually used is needed here for the measure and height; M or Z is
  // ignored when the shape has no such array.
  if (PointIndex < 0 || PointIndex > PointNumber()) PointIndex = PointNumber();
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление точки в фигуру"));
  InsertPoint(PointIndex, Point);
  if (MsArrayRef()) SetPointM(PointIndex, M);
  if (ZsArrayRef()) SetPointZ(PointIndex, Z);
}

// Plain mean of the heights; 0 when the shape has none, which cannot be told apart from a true
// average of 0.
double TShapeMultipoint::AverageZ() {
  const TDoubleDynArray* zs = ZsArrayRef();
  if (!zs || zs->empty()) return 0;
  return std::accumulate(zs->begin(), zs->end(), 0.0) / double(zs->size());
}

double TShapeMultipointM::AverageM() {
  const TDoubleDynArray* ms = MsArrayRef();
  if (!ms || ms->empty()) return 0;
  return std::accumulate(ms->begin(), ms->end(), 0.0) / double(ms->size());
}

double TShapeMultipoint::Mmin() {
  if (!IsCacheValid(kCacheMRange)) {
    const TDoubleDynArray* ms = MsArrayRef();
    // One pass fills both ends of the range, and both are covered by the same cache flag. A shape
    // without measures passes an empty array.
    DoubleArrayMinMax(ms ? *ms : TDoubleDynArray(), FMmin, FMmax);
    ValidateCache(kCacheMRange);
  }
  return FMmin;
}

// Scans the measures on each call and does not touch the cached range. Without measures it returns
// -UndefinedValue.
double TShapeMultipoint::Mmax() {
  const TDoubleDynArray* ms = MsArrayRef();
  if (!ms || ms->empty()) return -UndefinedValue;
  return *std::max_element(ms->begin(), ms->end());
}

double TShapeMultipoint::Zmin() {
  if (!IsCacheValid(kCacheZRange)) {
    const TDoubleDynArray* zs = ZsArrayRef();
    DoubleArrayMinMax(zs ? *zs : TDoubleDynArray(), FZmin, FZmax);
    ValidateCache(kCacheZRange);
  }
  return FZmin;
}

double TShapeMultipoint::Zmax() {
  // Called for its side effect: Zmin refreshes FZmin and FZmax together when the cache is stale.
  Zmin();
  return FZmax;
}

// ---------------------------------------------------------------------------
// Queries

int32_t TShapeMultipoint::FindNearestPoint(const TModelPoint& Point, double MaxDistance) const {
  int32_t found = -1;
  double best = MaxDistance;
  for (size_t i = 0; i < FPoints.size(); ++i) {
    const double d = ModelDistance(Point, FPoints[i]);
    if (d < best) {
      best = d;
      found = int32_t(i);
    }
  }
  return found;
}

// Compares each pair once, so the cost grows with the square of the point count: 4 points need up
// to 6 comparisons. The limit is inclusive, so Precision 0 finds exact duplicates; a negative one
// finds nothing.
bool TShapeMultipoint::HasCoincidentPoints(double Precision) const {
  if (Precision < 0) return false;
  for (size_t i = 1; i < FPoints.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (ModelDistance(FPoints[i], FPoints[j]) <= Precision) return true;
  return false;
}

// Returns the smallest distance between two points of the shape, whatever the name suggests. With
// fewer than two points there is no pair and UndefinedValue is returned.
double TShapeMultipoint::Diameter() const {
  double best = UndefinedValue;
  for (size_t i = 1; i < FPoints.size(); ++i)
    for (size_t j = 0; j < i; ++j) best = std::min(best, ModelDistance(FPoints[i], FPoints[j]));
  return best;
}

// Deletes each point that lies within Precision of one with a lower index, so the earlier point
// survives. For x = 0, 1, 2 and Precision 1, point 2 goes because of point 1, then point 1 because
// of point 0. With CheckOnly it merely reports whether such a pair exists, which also works on
// read-only shapes.
bool TShapeMultipoint::DeleteClosePoints(double Precision, bool CheckOnly) {
  if (Precision < 0) return false;
  // Held by pointer so that the bracket opens only when points may be deleted, yet lasts until the
  // method returns.
  std::unique_ptr<TUpdateBracket> bracket;
  if (!CheckOnly) {
    CheckNotReadOnly();
    bracket = std::make_unique<TUpdateBracket>(this, QStringLiteral("Удаление близких точек"));
  }
  bool found = false;
  // Going from the end down means a deletion shifts only points already examined.
  for (int32_t i = PointNumber() - 1; i >= 1; --i) {
    for (int32_t j = 0; j < i; ++j) {
      if (ModelDistance(FPoints[size_t(j)], FPoints[size_t(i)]) <= Precision) {
        if (!CheckOnly) DeletePoint(i);
        found = true;
        // Leaving the inner loop is required: after the deletion, index i holds a different point
        // or none.
        break;
      }
    }
  }
  return found;
}

// ---------------------------------------------------------------------------
// Selection and adjust points

bool TShapeMultipoint::GetAdjustPointSelected(int32_t AdjustPointIndex) const {
  CheckIndex(AdjustPointIndex);
  // The flags array is created lazily, so an index beyond its end means "not selected".
  return size_t(AdjustPointIndex) < FPointSelecteds.size() && FPointSelecteds[size_t(AdjustPointIndex)];
}

void TShapeMultipoint::SetAdjustPointSelected(int32_t AdjustPointIndex, bool ASelected) {
  CheckIndex(AdjustPointIndex);
  if (size_t(AdjustPointIndex) >= FPointSelecteds.size()) {
    // Deselecting needs no array; one is created only when the first point gets selected.
    if (!ASelected) return;
    FPointSelecteds.resize(FPoints.size(), false);
  }
  if (FPointSelecteds[size_t(AdjustPointIndex)] == ASelected) return;
  FPointSelecteds[size_t(AdjustPointIndex)] = ASelected;
  Changed({fctPointSelected});
}

int32_t TShapeMultipoint::GetSelectedAdjustPointCount() const {
  const size_t n = std::min(FPoints.size(), FPointSelecteds.size());
  return int32_t(std::count(FPointSelecteds.begin(), FPointSelecteds.begin() + std::ptrdiff_t(n), true));
}

void TShapeMultipoint::ConvertSelectedAdjustPoints(ICoordinateConvertor* Convertor) {
  if (GetSelectedAdjustPointCount() == 0) return;
  TUpdateBracket bracket(this, QStringLiteral("Преобразование координат фигуры"));
  // Each point goes through SetPoint, so it gets its own undo entry, and a point the conversion
  // leaves in place adds none.
  for (int32_t i = 0; i < PointNumber(); ++i)
    if (GetAdjustPointSelected(i)) SetPoint(i, Convertor->Convert(FPoints[size_t(i)]));
}

// When all points are selected nothing is deleted; DeleteFigure is set and false returned, leaving
// removal of the whole figure to the caller. With 4 points, 4 selected gives that case, while 3
// selected leaves one point and returns true. A shape with no points also sets DeleteFigure.
bool TShapeMultipoint::DeleteSelectedAdjustPoints(bool& DeleteFigure) {
  const int32_t count = GetSelectedAdjustPointCount();
  DeleteFigure = count == PointNumber();
  if (DeleteFigure || count == 0) return false;
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Удаление точек настройки"));
  // Runs backwards because each deletion moves the later points and their flags down by one.
  for (int32_t i = PointNumber() - 1; i >= 0; --i)
    if (GetAdjustPointSelected(i)) DeletePoint(i);
  return true;
}

// A read-only shape offers no adjust points.
int32_t TShapeMultipoint::GetAdjustPointCount() { return ReadOnly() ? 0 : PointNumber(); }

TAdjustPoint TShapeMultipoint::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) {
  (void)Transformator;
  return TAdjustPoint{GetPoint(AdjustPointIndex), atMain, true};
}

QString TShapeMultipoint::GetAdjustPointCursorText(int32_t AdjustPointIndex, bool Moving) {
  (void)Moving;
  // The text counts points from 1, so index 0 is shown as 1.
  return QStringLiteral("Перемещение точки %1 мультиточки").arg(AdjustPointIndex + 1);
}

void TShapeMultipoint::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                                       TMoveAdjustPointPhase Phase, QPainter* Canvas,
                                       TCoordinateTransformator* Transformator) {
  (void)PrevPos;
  (void)Canvas;
  (void)Transformator;
  CheckNotReadOnly();
  // Only these two phases write the new position. Other phases leave the point alone, though the
  // read-only check above applies to them too.
  if (Phase == mppSimple || Phase == mppMoved) {
    TUpdateBracket bracket(this, QStringLiteral("Перемещение точки настройки"));
    SetPoint(AdjustPointIndex, CurPos);
  }
}

// Indices may come unordered, repeated or out of range. For 5 points, {3, 1, 3, 9} is reduced to
// {1, 3}, then 3 is deleted before 1 so that the remaining index stays correct. Unlike
// DeleteSelectedAdjustPoints, this may remove all points.
bool TShapeMultipoint::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  CheckNotReadOnly();
  std::vector<int32_t> valid;
  for (int32_t i : AdjustPointIndices)
    if (i >= 0 && i < PointNumber()) valid.push_back(i);
  if (valid.empty()) return false;
  std::sort(valid.begin(), valid.end());
  valid.erase(std::unique(valid.begin(), valid.end()), valid.end());
  TUpdateBracket bracket(this, QStringLiteral("Удаление точек настройки"));
  for (auto it = valid.rbegin(); it != valid.rend(); ++it) DeletePoint(*it);
  return true;
}

// ---------------------------------------------------------------------------
// Figure operations

TModelRect TShapeMultipoint::CalcBounds() {
  return FPoints.empty() ? EmptyModelRect : PointsBounds(FPoints.data(), PointNumber());
}

void TShapeMultipoint::TransformCoordinates(ICoordinateConvertor* Convertor) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Преобразование координат фигуры"));
  // Undo puts back the saved coordinates instead of inverting the conversion, so the convertor is
  // not needed later. The array must be handed over before the loop overwrites it.
  TUndoManager::RememberModelPointDynArray(
      GetUndoManager(), FPoints, [this](const TModelPointDynArray& Old) { SetAllPoints(Old); },
      "Преобразование координат фигуры");
  for (TModelPoint& p : FPoints) p = Convertor->Convert(p);
  Changed({fctXY});
}

// Distance to the nearest point. UndefinedValue is the starting value and is returned unchanged
// for a shape without points.
double TShapeMultipoint::DistanceTo(TModelPoint& Point, double InsideDistance) {
  (void)InsideDistance;
  double best = UndefinedValue;
  for (const TModelPoint& p : FPoints) best = std::min(best, ModelDistance(Point, p));
  return best;
}

void TShapeMultipoint::FillupSnapInfo(TGeometryCollector* Controller, void* UserData) {
  if (!Controller) return;
  // The same storage serves shapes whose points form a line; those are offered for snapping as a
  // polyline instead of loose points.
  if (IsLinestring())
    Controller->AddPoly(FPoints, false, UserData);
  else
    Controller->AddPoints(FPoints, UserData);
}

// An estimate from element counts, not allocated capacity: 16 bytes per point for two doubles, 8
// per measure or height and 1 per selection flag. Ten points with measures and no flags add 240
// bytes to the base figure's size.
uint32_t TShapeMultipoint::Memory() {
  size_t bytes = TFigure::Memory() + 16 * FPoints.size() + FPointSelecteds.size();
  if (FPointObjects) {
    bytes += sizeof(TPointObjectList) + 4 * FPointObjects->Items.size();
    for (TObject* o : FPointObjects->Items)
      if (o) bytes += sizeof(TObject);
  }
  if (const TDoubleDynArray* ms = MsArrayRef()) bytes += 8 * ms->size();
  if (const TDoubleDynArray* zs = ZsArrayRef()) bytes += 8 * zs->size();
  return uint32_t(bytes);
}

// Writes the version, the base figure data, the count, all X/Y pairs, then all measures and then
// all heights. Nothing in this method marks whether measures or heights follow, so the reader must
// have the same HasM() and HasZ() as the writer.
void TShapeMultipoint::SaveToStream(QIODevice& S) {
  StreamWriteVersion(S, 1);
  TFigure::SaveToStream(S);
  StreamWriteInteger(S, PointNumber());
  for (const TModelPoint& p : FPoints) {
    StreamWriteDouble(S, p.X);
    StreamWriteDouble(S, p.Y);
  }
  if (HasM())
    for (int32_t i = 0; i < PointNumber(); ++i) StreamWriteDouble(S, VertexM(i));
  if (HasZ())
    for (int32_t i = 0; i < PointNumber(); ++i) StreamWriteDouble(S, VertexZ(i));
}

void TShapeMultipoint::LoadFromStream(QIODevice& S) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("многоточечная фигура"));
  const uint32_t flags = ReadStreamFlags(S);
  const int32_t n = StreamReadInteger(S);
  // Each point takes 16 bytes for X and Y plus 8 for each of M and Z, so 10 points with both need
  // 320 bytes.
  const int64_t perPoint = 16 + (HasM() ? 8 : 0) + (HasZ() ? 8 : 0);
  // A sequential device has no usable size or position, so only the bytes available at this moment
  // can be counted there.
  const int64_t left = S.isSequential() ? S.bytesAvailable() : S.size() - S.pos();
  // Rejecting a count the stream cannot hold avoids a huge allocation from damaged data. The
  // product is taken in 64 bits because n * 32 can exceed the 32-bit range.
  if (n < 0 || int64_t(n) * perPoint > left) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  TModelPointDynArray points(size_t(n), TModelPoint{0, 0});
  for (TModelPoint& p : points) {
    p.X = StreamReadDouble(S);
    p.Y = StreamReadDouble(S);
  }
  // Everything is read into locals first, so a read that throws midway leaves the existing points
  // untouched.
  TDoubleDynArray ms, zs;
  if (HasM())
    for (int32_t i = 0; i < n; ++i) ms.push_back(StreamReadDouble(S));
  if (HasZ())
    for (int32_t i = 0; i < n; ++i) zs.push_back(StreamReadDouble(S));
  ApplyStreamFlags(flags);
  // Points go in before measures and heights, so that SetAllMs finds the right count and SetAllZs
  // has enough heights.
  SetAllPoints(points);
  if (HasM()) SetAllMs(ms);
  if (HasZ()) SetAllZs(zs);
}

// ---------------------------------------------------------------------------
// Combining and splitting

void TShapeMultipoint::CombineFrom(TFigurePack* Figures, bool ClearExistingParts) {
  if (!Figures) return;
  std::vector<TShapeMultipoint*> sources;
  for (int32_t i = 0; i < Figures->Count(); ++i) {
    auto* m = dynamic_cast<TShapeMultipoint*>(Figures->GetFigure(i));
    // A single figure that is not a multipoint cancels the whole operation before anything
    // changes.
    if (!m) return;
    sources.push_back(m);
  }
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Создание мультиточки из других"));
  TModelPointDynArray points;
  // Both arrays are filled in step with points even if this shape stores neither value; sources
  // lacking one contribute 0. That keeps the lengths equal for the setters at the end.
  TDoubleDynArray ms, zs;
  if (!ClearExistingParts) {
    points = FPoints;
    for (int32_t i = 0; i < PointNumber(); ++i) {
      ms.push_back(VertexM(i));
      zs.push_back(VertexZ(i));
    }
  }
  for (TShapeMultipoint* m : sources) {
    // Copied first: a source may be this shape.
    const TModelPointDynArray sourcePoints = m->FPoints;
    for (int32_t i = 0; i < int32_t(sourcePoints.size()); ++i) {
      points.push_back(sourcePoints[size_t(i)]);
      ms.push_back(m->HasM() ? m->VertexM(i) : 0);
      zs.push_back(m->HasZ() ? m->VertexZ(i) : 0);
    }
  }
  SetAllPoints(points);
  if (MsArrayRef()) SetAllMs(ms);
  if (ZsArrayRef()) SetAllZs(zs);
}

void TShapeMultipoint::CombineFrom(TShapeMultipoint* A, TShapeMultipoint* B, bool ClearExistingParts) {
  TFigurePack pack;
  if (A) pack.Add(A);
  if (B) pack.Add(B);
  CombineFrom(&pack, ClearExistingParts);
}

void TShapeMultipoint::CombineFrom(const TModelPointDynArray& A) {
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Создание мультиточки из других"));
  // The points are appended by rebuilding the full list, so existing measures and heights stay and
  // the added points get 0.
  TModelPointDynArray points = FPoints;
  points.insert(points.end(), A.begin(), A.end());
  SetAllPoints(points);
}

// Creates one single-point figure per point, of the same class as this shape, with its measure and
// height. Attached objects and selection are not copied. The new figures are appended as raw
// pointers, so the list's holder must dispose of them.
void TShapeMultipoint::UncombineTo(QList<TFigure*>& NewFigures) const {
  for (int32_t i = 0; i < PointNumber(); ++i) {
    std::unique_ptr<TFigure> f(ClassType()->Create(nullptr));
    auto* m = static_cast<TShapeMultipoint*>(f.get());
    // Replaces whatever points the newly created figure has; measures and heights are likewise set
    // to length 1 to match.
    m->FPoints.assign(1, FPoints[size_t(i)]);
    if (TDoubleDynArray* ms = m->MsArrayRef()) ms->assign(1, VertexM(i));
    if (TDoubleDynArray* zs = m->ZsArrayRef()) zs->assign(1, VertexZ(i));
    NewFigures.append(f.release());
  }
}

// ---------------------------------------------------------------------------
// Cuts

namespace {

// Common part of the cuts; Kept decides which points stay. There are three outcomes: null when
// none stay, Shape itself with Copy false when all stay, or a new figure of the same class with
// Copy true, which the caller then owns. Copy must be checked before deleting the result, as it
// may be the input.
template <class Keep>
TShapeFigure* MultipointCut(TShapeMultipoint* Shape, bool& Copy, Keep&& Kept) {
  Copy = false;
  if (!Shape) return nullptr;
  std::vector<int32_t> kept;
  for (int32_t i = 0; i < Shape->PointNumber(); ++i)
    if (Kept(Shape->Vertex(i))) kept.push_back(i);
  if (kept.empty()) return nullptr;
  if (int32_t(kept.size()) == Shape->PointNumber()) return Shape;
  TModelPointDynArray points;
  TDoubleDynArray ms, zs;
  for (int32_t i : kept) {
    points.push_back(Shape->Vertex(i));
    ms.push_back(Shape->VertexM(i));
    zs.push_back(Shape->VertexZ(i));
  }
  std::unique_ptr<TFigure> f(Shape->ClassType()->Create(nullptr));
  auto* result = static_cast<TShapeMultipoint*>(f.get());
  // Values the new shape cannot store are passed as empty arrays, because SetAllPointsMZ throws
  // when given measures or heights the class does not support.
  result->SetAllPointsMZ(points, result->HasM() ? ms : TDoubleDynArray(), result->HasZ() ? zs : TDoubleDynArray());
  Copy = true;
  return static_cast<TShapeFigure*>(f.release());
}

}  // namespace

// Cuts away the part below the line and keeps larger Y. With CutLine 10, a point at Y = 10 stays
// unless ExclusiveBorder is set.
TShapeFigure* MultipointCutBottom(TShapeMultipoint* Shape, double CutLine, bool& Copy, bool ExclusiveBorder) {
  return MultipointCut(Shape, Copy, [&](const TModelPoint& P) { return ExclusiveBorder ? P.Y > CutLine : P.Y >= CutLine; });
}

TShapeFigure* MultipointCutTop(TShapeMultipoint* Shape, double CutLine, bool& Copy, bool ExclusiveBorder) {
  return MultipointCut(Shape, Copy, [&](const TModelPoint& P) { return ExclusiveBorder ? P.Y < CutLine : P.Y <= CutLine; });
}

TShapeFigure* MultipointCutLeft(TShapeMultipoint* Shape, double CutLine, bool& Copy, bool ExclusiveBorder) {
  return MultipointCut(Shape, Copy, [&](const TModelPoint& P) { return ExclusiveBorder ? P.X > CutLine : P.X >= CutLine; });
}

TShapeFigure* MultipointCutRight(TShapeMultipoint* Shape, double CutLine, bool& Copy, bool ExclusiveBorder) {
  return MultipointCut(Shape, Copy, [&](const TModelPoint& P) { return ExclusiveBorder ? P.X < CutLine : P.X <= CutLine; });
}

// Keeps the points to the left of the direction from P1 to P2, with X pointing right and Y up.
// Lines parallel to an axis go to the simpler cuts, chosen to keep that same side; if P1 and P2
// coincide, the first branch cuts off the top.
TShapeFigure* MultipointCutByLine(TShapeMultipoint* Shape, const TModelPoint& P1, const TModelPoint& P2, bool& Copy,
                                  bool ExclusiveBorder) {
  // Copy is also an input here, and it has to be read before it is overwritten below.
  const bool copyAsked = Copy;
  if (SameValue(P1.Y, P2.Y))
    return P1.X >= P2.X ? MultipointCutTop(Shape, P1.Y, Copy, ExclusiveBorder)
                        : MultipointCutBottom(Shape, P1.Y, Copy, ExclusiveBorder);
  if (SameValue(P1.X, P2.X))
    return P1.Y > P2.Y ? MultipointCutLeft(Shape, P1.X, Copy, ExclusiveBorder)
                       : MultipointCutRight(Shape, P1.X, Copy, ExclusiveBorder);
  const double d = ModelDistance(P1, P2);
  // Unit normal of the line, turned left from its direction. For P1 (0, 0) and P2 (3, 4), d is 5
  // and the normal is (-0.8, 0.6).
  const double nx = -(P2.Y - P1.Y) / d, ny = (P2.X - P1.X) / d;
  // A normal that is not finite, as with NaN coordinates, defines no side, so the shape is passed
  // through whole: as itself, or as a clone if the caller asked for a copy.
  if (!std::isfinite(nx) || !std::isfinite(ny)) {
    Copy = false;
    if (!Shape) return nullptr;
    if (!copyAsked) return Shape;
    Copy = true;
    return static_cast<TShapeFigure*>(Shape->Clone(false));
  }
  return MultipointCut(Shape, Copy, [&](const TModelPoint& P) {
    // Signed distance from the line, positive on the kept side. With the normal (-0.8, 0.6) and P1
    // at the origin, point (0, 5) gives 3 and stays, while (5, 0) gives -4 and is dropped.
    const double s = (P.X - P1.X) * nx + (P.Y - P1.Y) * ny;
    return ExclusiveBorder ? s > 0 : s >= 0;
  });
}

}  // namespace tavex
