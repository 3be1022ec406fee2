/*
 * Keeps the per-point measures and heights of a multi-part shape in step with its points. PMs()
 * and PZs() give the value matrix, or null when the class has none: getters then answer 0 or zero
 * rows, while the setters differ in whether they throw or ignore the call. Writers share one
 * order: check indices and read-only state, open a TUpdateBracket, record the old value for undo,
 * store, then call Changed. Whole-matrix and whole-part writes also resize the shape, so the
 * combined setters put the points in first and the values after. Ranges are computed on demand and
 * kept in a cache, while means are recomputed on each call.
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

namespace {

QString MultipartMeasureCountText() { return QStringLiteral("Количество точек и соответствующих им мер различно"); }

QString MultipartHeightCountText() {
  return QStringLiteral("Количество точек и соответствующих им высотных отметок различно");
}

// The rows of Values split as the points are, checked row by row.
void CheckRows(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Values, const QString& Message) {
  // An empty matrix means the values were not given, so it passes whatever the points are.
  // Otherwise both the number of rows and each row length must match: points in rows of 3 and 2
  // with values in rows of 3 and 1 throw at the second row.
  if (Values.empty()) return;
  if (Values.size() != Points.size()) throw EShapeError(Message);
  for (size_t i = 0; i < Points.size(); ++i)
    if (Values[i].size() != Points[i].size()) throw EShapeError(Message);
}

// Flat values split by the part counts.
TDoubleDynMatrix SplitValues(const TDoubleDynArray& Values, const TIntegerDynArray& PartCounts) {
  // The counts must be non-negative and add up to no more than Values.size(), since the slices are
  // cut without a check. Five values with counts 3 and 2 give the ranges [0, 3) and [3, 5). Empty
  // input gives an empty matrix, which CheckRows reads as not given.
  TDoubleDynMatrix m;
  if (Values.empty()) return m;
  size_t at = 0;
  for (int32_t n : PartCounts) {
    m.emplace_back(Values.begin() + std::ptrdiff_t(at), Values.begin() + std::ptrdiff_t(at + size_t(n)));
    at += size_t(n);
  }
  return m;
}

// Rows are joined in part order, so a position in Flat equals the plain index of the point. With
// null Values each point still gets a 0, which keeps Flat as long as the point list.
void FlattenInto(const TDoubleDynMatrix* Values, const TModelPointDynMatrix& Points, TDoubleDynArray& Flat) {
  Flat.clear();
  for (size_t p = 0; p < Points.size(); ++p) {
    if (Values)
      Flat.insert(Flat.end(), (*Values)[p].begin(), (*Values)[p].end());
    else
      Flat.insert(Flat.end(), Points[p].size(), 0.0);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Measures and heights

double TShapeMultipart::GetPointM(int32_t PartIndex, int32_t PointIndex) const {
  // The index check comes before the null test, so a bad index throws even in a class that has no
  // measures.
  CheckPoint(PartIndex, PointIndex);
  const TDoubleDynMatrix* ms = PMs();
  return ms ? (*ms)[size_t(PartIndex)][size_t(PointIndex)] : 0;
}

double TShapeMultipart::GetPointZ(int32_t PartIndex, int32_t PointIndex) const {
  CheckPoint(PartIndex, PointIndex);
  const TDoubleDynMatrix* zs = PZs();
  return zs ? (*zs)[size_t(PartIndex)][size_t(PointIndex)] : 0;
}

// Storing an equal value returns before the read-only check, so it raises no error on a read-only
// shape and leaves no undo entry. The old value has to be recorded before the assignment, and undo
// comes back through this same setter.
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
  // The single-point setter throws when the class has no heights, unlike SetAllZs, which returns
  // quietly.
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

void TShapeMultipart::GetAllMs(TDoubleDynArray& Ms) const { FlattenInto(PMs(), FPoints, Ms); }
void TShapeMultipart::GetAllZs(TDoubleDynArray& Zs) const { FlattenInto(PZs(), FPoints, Zs); }
void TShapeMultipart::GetAllMs(TDoubleDynMatrix& Ms) const { Ms = PMs() ? *PMs() : multipart_internal::ZerosLike(FPoints); }
void TShapeMultipart::GetAllZs(TDoubleDynMatrix& Zs) const { Zs = PZs() ? *PZs() : multipart_internal::ZerosLike(FPoints); }

// Values dictates the structure: parts and points are added or removed at the end until the shape
// matches it. A shape with one part of 4 points given rows of 2 and 3 ends with two parts of 2 and
// 3 points. An empty matrix therefore removes every part. Target must be the matrix that Heights
// names, because undo picks SetAllZs or SetAllMs by that flag.
void TShapeMultipart::SetValuesMatrix(TDoubleDynMatrix* Target, const TDoubleDynMatrix& Values, bool Heights) {
  const QString caption =
      Heights ? QStringLiteral("Изменение координат Z точек фигуры") : QStringLiteral("Изменение меры точек фигуры");
  CheckNotReadOnly();
  TUpdateBracket bracket(this, caption);
  // Recorded before any resizing, while Target still holds the old rows in full.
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

// The matrix is built completely before anything is stored, so a negative count throws with the
// shape unchanged. Counts 2 and 3 take Ms[0..1] and Ms[2..4]. A PartNumber of 0 yields an empty
// matrix, which removes all parts.
void TShapeMultipart::SetAllMs(const double* Ms, const int32_t* PartCounts, int32_t PartNumber) {
  if (!Ms || !PartCounts) return;
  TDoubleDynMatrix m;
  for (int32_t i = 0; i < PartNumber; ++i) {
    if (PartCounts[i] < 0) throw EShapeError(multipart_internal::MultipartNegativePartCountText());
    m.emplace_back(Ms, Ms + PartCounts[i]);
    Ms += PartCounts[i];
  }
  SetAllMs(m);
}

// There are no counts to pass: the rows are cut by the current part sizes, so the array must hold
// at least PointNumber() values.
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

// Replaces one row of measures or heights and gives the part as many points as there are values. A
// shorter array thus cuts points off the end of the part, not just their values.
void TShapeMultipart::SetPartValues(int32_t PartIndex, const TDoubleDynArray& Values, bool Heights) {
  CheckPart(PartIndex);
  TDoubleDynMatrix* target = Heights ? PZs() : PMs();
  if (!target) throw EShapeError(UnsupportedShapeText());
  const QString caption = Heights ? QStringLiteral("Изменение координаты Z точек контура фигуры")
                                  : QStringLiteral("Изменение меры точек контура фигуры");
  CheckNotReadOnly();
  TUpdateBracket bracket(this, caption);
  // Resizing goes before the undo record, so the recorded row belongs to the part at its new
  // length, and the row is looked up again afterwards.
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
  // With no parts the indices become -1 and -1, and with an empty last part the point index is -1;
  // GetPointM refuses both with an exception.
  const int32_t part = PartNumber() - 1;
  return GetPointM(part, part >= 0 ? int32_t(FPoints[size_t(part)].size()) - 1 : -1);
}

void TShapeMultipart::SetLastM(double M) {
  const int32_t part = PartNumber() - 1;
  SetPointM(part, part >= 0 ? int32_t(FPoints[size_t(part)].size()) - 1 : -1, M);
}

namespace {

// Without values Min stays at UndefinedValue and Max at its negation, so callers can get Min above
// Max and must be ready for that.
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

// The mean is taken over points, not over parts: rows {1, 2} and {6} give 9 / 3 = 3. The count
// guards the division when all rows are empty.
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

// One pass fills both ends of the range under a single cache flag, which is why Mmax calls this
// method and then reads FMmax.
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

// All reasons to refuse are tested before the first change, so a size mismatch or a class without
// the values leaves the shape as it was. The outer bracket encloses the separate updates made
// below.
void TShapeMultipart::SetAllPointsMZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms,
                                     const TDoubleDynMatrix& Zs) {
  CheckRows(Points, Ms, MultipartMeasureCountText());
  CheckRows(Points, Zs, MultipartHeightCountText());
  if ((!Ms.empty() && !PMs()) || (!Zs.empty() && !PZs())) throw EShapeError(UnsupportedShapeText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Изменение координат фигуры"));
  SetAllPoints(Points);
  // Skipped when empty, because an empty matrix passed on to SetValuesMatrix would remove the
  // parts just set. After SetAllPoints the row sizes already agree, so no resizing happens here.
  if (!Ms.empty()) SetAllMs(Ms);
  if (!Zs.empty()) SetAllZs(Zs);
}

void TShapeMultipart::SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms,
                                     const TDoubleDynArray& Zs) {
  if (!Ms.empty() && Ms.size() != Points.size()) throw EShapeError(MultipartMeasureCountText());
  if (!Zs.empty() && Zs.size() != Points.size()) throw EShapeError(MultipartHeightCountText());
  TModelPointDynMatrix m;
  // No points means no parts, rather than one part without points. Values are then empty too, as
  // the checks above demand equal sizes.
  if (!Points.empty()) m.push_back(Points);
  SetAllPointsMZ(m, Ms.empty() ? TDoubleDynMatrix() : TDoubleDynMatrix{Ms},
                 Zs.empty() ? TDoubleDynMatrix() : TDoubleDynMatrix{Zs});
}

void TShapeMultipart::SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms,
                                     const TDoubleDynArray& Zs, const TIntegerDynArray& PartCounts) {
  if (!Ms.empty() && Ms.size() != Points.size()) throw EShapeError(MultipartMeasureCountText());
  if (!Zs.empty() && Zs.size() != Points.size()) throw EShapeError(MultipartHeightCountText());
  // Has to run before the loop, which slices Points by these counts without looking at its end.
  multipart_internal::CheckPartCounts(PartCounts, Points.size());
  TModelPointDynMatrix m;
  size_t at = 0;
  for (int32_t n : PartCounts) {
    m.emplace_back(Points.begin() + std::ptrdiff_t(at), Points.begin() + std::ptrdiff_t(at + size_t(n)));
    at += size_t(n);
  }
  SetAllPointsMZ(m, SplitValues(Ms, PartCounts), SplitValues(Zs, PartCounts));
}

void TShapeMultipart::SetAllPointsM(const TModelPointDynArray& Points, const TDoubleDynArray& Ms) {
  // Stricter than SetAllPointsMZ: there an empty Ms means not given, here it is an error unless
  // Points is empty too.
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
  // The indices are read after AddPoint, since the new point is the last one of the last part by
  // then. M or Z is ignored when the class does not store it.
  const int32_t part = PartNumber() - 1;
  const int32_t point = int32_t(FPoints[size_t(part)].size()) - 1;
  if (PMs()) SetPointM(part, point, M);
  if (PZs()) SetPointZ(part, point, Z);
}

void TShapeMultipart::InsertPointMZ(int32_t PartIndex, int32_t PointIndex, const TModelPoint& Point, double M,
                                    double Z) {
  // Checked first: a refused call inserts nothing.
  CheckPart(PartIndex);
  // CheckPoint would not do here, as an index equal to the size is valid and inserts at the end: a
  // part of 4 points accepts 0 to 4.
  if (PointIndex < 0 || PointIndex > int32_t(FPoints[size_t(PartIndex)].size()))
    throw EShapeError(InvalidPointIndexText());
  CheckNotReadOnly();
  TUpdateBracket bracket(this, QStringLiteral("Добавление точки в фигуру"));
  InsertPoint(PartIndex, PointIndex, Point);
  if (PMs()) SetPointM(PartIndex, PointIndex, M);
  if (PZs()) SetPointZ(PartIndex, PointIndex, Z);
}

double TShapeMultipart::PolylineLength3D() const {
  // Without heights the result falls back to the length in the plane.
  return PZs() ? PolylinesLength3D(FPoints, *PZs()) : PolylinesLength(FPoints);
}

double TShapeMultipart::PolygonPerimeter3D() const {
  return PZs() ? PolygonsPerimeter3D(FPoints, *PZs()) : PolygonsPerimeter(FPoints);
}

bool TShapeMultipart::ZByPosition(const TModelPoint& Position, double& Z) const {
  // Returns false with Z untouched when the class has no heights.
  if (!PZs()) return false;
  return InterpolateAlongPolylines(FPoints, *PZs(), Position, Z);
}

}  // namespace tavex
