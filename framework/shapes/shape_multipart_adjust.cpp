// The handles of a multipart shape on the map: each part of n points owns
// 2n + 1 adjust indices (vertex k at 2k, a new point after vertex k at
// 2k + 1, a new point before the first vertex at 2n).

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_multiparts.h"

namespace tavex {

namespace {

// The new-point handles beyond a polyline's ends sit this many device
// pixels out from the end vertex.
constexpr double kEndHandlePixels = 5 + 6;

// The point Distance beyond From on the ray coming from Other: From (10,10), Other (10,0) and 11
// give (10,21). Coinciding points have no direction, so From itself comes back and the division by
// zero is avoided.
TModelPoint Away(const TModelPoint& From, const TModelPoint& Other, double Distance) {
  const double dx = From.X - Other.X, dy = From.Y - Other.Y;
  const double l = std::hypot(dx, dy);
  if (l == 0) return From;
  return {From.X + dx / l * Distance, From.Y + dy / l * Distance};
}

// Emph(2) gives "$ic2$i0", the form in which the cursor texts carry their numbers.
QString Emph(int32_t N) { return QStringLiteral("$ic%1$i0").arg(N); }

}  // namespace

// The sum of 2n + 1 over the parts: two triangles give 2 * 6 + 2 = 14. A read-only shape offers no
// handles.
int32_t TShapeMultipart::GetAdjustPointCount() { return ReadOnly() ? 0 : 2 * PointNumber() + PartNumber(); }

// Peels off the indices of each part until the offset falls inside one, then places the handle
// from that offset. An index below zero or past the last part yields the default point at the
// origin.
TAdjustPoint TShapeMultipart::GetAdjustPoint(int32_t AdjustPointIndex, TCoordinateTransformator* Transformator) {
  TAdjustPoint result{TModelPoint{0, 0}, atMain, true};
  const bool polyline = IsPolyline();
  int32_t offset = AdjustPointIndex;
  for (int32_t part = 0; part < PartNumber() && offset >= 0; ++part) {
    const int32_t n = GetPartPointNumber(part);
    const int32_t owned = 2 * n + 1;
    if (offset >= owned) {
      offset -= owned;
      continue;
    }
    if (n == 0) return TAdjustPoint{TModelPoint{0, 0}, atHidden, false};
    // A single point has no neighbour to give a direction or a midpoint, so its handles sit on the
    // point itself and only offset 1 is not hidden.
    if (n == 1) {
      const TModelPoint p = GetPoint(part, 0);
      return offset == 1 ? TAdjustPoint{p, atMain, true} : TAdjustPoint{p, atHidden, false};
    }
    // Turned from pixels into model units, so the end handles keep their distance on screen at any
    // scale. Without a transformator they coincide with the end vertices.
    const double away = Transformator ? Transformator->DistanceDeviceToModel(kEndHandlePixels) : 0;
    // Only a polyline has room before its first vertex. In a closed part the edge from last to
    // first is already served by offset 2n - 1, so this index is kept but hidden.
    if (offset == 2 * n) {
      if (polyline) return TAdjustPoint{Away(GetPoint(part, 0), GetPoint(part, 1), away), atNew, false};
      return TAdjustPoint{TModelPoint{0, 0}, atHidden, true};
    }
    const int32_t k = offset / 2;
    if (offset % 2 == 0)
      return TAdjustPoint{GetPoint(part, k), polyline && (k == 0 || k == n - 1) ? atContact : atMain, true};
    if (polyline && k == n - 1)
      return TAdjustPoint{Away(GetPoint(part, n - 1), GetPoint(part, n - 2), away), atNew, false};
    // The remainder closes the ring: in a triangle offset 5 gives k = 2, and the midpoint lies
    // between vertices 2 and 0. A polyline's last vertex has been handled above.
    const TModelPoint a = GetPoint(part, k), b = GetPoint(part, (k + 1) % n);
    return TAdjustPoint{TModelPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2}, atNew, false};
  }
  return result;
}

QString TShapeMultipart::GetAdjustPointCursorText(int32_t AdjustPointIndex, bool) {
  int32_t part = -1, point = -1;
  bool newPoint = false;
  // The range is worked out here and not taken from GetAdjustPointCount, which is zero for a
  // read-only shape.
  if (AdjustPointIndex < 0 || AdjustPointIndex >= 2 * PointNumber() + PartNumber()) return QString();
  AdjustIndexToIndices(AdjustPointIndex, part, point, newPoint);
  if (part < 0) return QString();
  const int32_t n = GetPartPointNumber(part);
  QString text;
  if (!newPoint) {
    text = QStringLiteral("Перемещение точки %1").arg(Emph(point + 1));
  } else if (IsPolyline() && point < 0) {
    text = QStringLiteral("Добавление новой точки\r\nперед первой точкой");
  } else if (IsPolyline() && point == n - 1) {
    text = QStringLiteral("Добавление новой точки\r\nпосле последней точки");
  } else {
    // Texts count from 1 and wrap at the end of the part: in a triangle k = 2 reads as between
    // points 3 and 1.
    const int32_t k = std::max(point, 0);
    text = QStringLiteral("Добавление новой точки\r\nмежду точками %1 и %2")
               .arg(Emph(k + 1), Emph(n > 0 ? (k + 1) % n + 1 : 1));
  }
  if (PartNumber() > 1) text = QStringLiteral("%1 в контуре %2").arg(text, Emph(part + 1));
  return text;
}

// Draws the rubber band while dragging and changes the shape only in the phases mppSimple and
// mppMoved. An index out of range returns before the read-only check.
void TShapeMultipart::MoveAdjustPoint(int32_t AdjustPointIndex, TModelPoint& PrevPos, TModelPoint& CurPos,
                                      TMoveAdjustPointPhase Phase, QPainter* Canvas,
                                      TCoordinateTransformator* Transformator) {
  if (AdjustPointIndex < 0 || AdjustPointIndex >= 2 * PointNumber() + PartNumber()) return;
  CheckNotReadOnly();
  int32_t part = -1, point = -1;
  bool newPoint = false;
  AdjustIndexToIndices(AdjustPointIndex, part, point, newPoint);
  if (part < 0) return;
  const int32_t n = GetPartPointNumber(part);
  if (n == 0) return;

  if (Phase != mppSimple && Canvas && Transformator) {
    // The neighbours the rubber band runs to.
    std::vector<TModelPoint> ends;
    const bool polygon = BaseShapeType() == 5;
    if (newPoint && point < 0) {
      ends.push_back(GetPoint(part, 0));
    } else if (newPoint && IsPolyline() && point == n - 1) {
      ends.push_back(GetPoint(part, n - 1));
    } else if (newPoint) {
      ends.push_back(GetPoint(part, point));
      ends.push_back(GetPoint(part, (point + 1) % n));
    } else if (polygon) {
      // Adding n before the remainder keeps the index from going negative at vertex 0, whose
      // predecessor is n - 1.
      ends.push_back(GetPoint(part, (point - 1 + n) % n));
      ends.push_back(GetPoint(part, (point + 1) % n));
    } else {
      // An open line's end vertex has one neighbour, so the band there is a single segment.
      if (point > 0) ends.push_back(GetPoint(part, point - 1));
      if (point + 1 < n) ends.push_back(GetPoint(part, point + 1));
    }
    auto band = [&](const TModelPoint& At) {
      const TPoint p = Transformator->PointModelToDevice(At);
      for (const TModelPoint& e : ends) {
        const TPoint q = Transformator->PointModelToDevice(e);
        Canvas->drawLine(q.X, q.Y, p.X, p.Y);
      }
    };
    Canvas->save();
    // Inverting the same pixels twice restores them, so a band is erased by drawing it again at
    // PrevPos and no background needs saving. This holds only if the caller passes back as PrevPos
    // the position last drawn.
    Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
    Canvas->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    if (Phase != mppStart) band(PrevPos);
    if (Phase == mppMoving) band(CurPos);
    Canvas->restore();
  }
  if (Phase != mppSimple && Phase != mppMoved) return;
  TUpdateBracket bracket(this, QStringLiteral("Перемещение точки настройки"));
  // A new point goes after vertex point; for the handle before the first vertex point is -1, so it
  // is inserted at 0.
  if (newPoint)
    InsertPoint(part, point + 1, CurPos);
  else
    SetPoint(part, point, CurPos);
}

bool TShapeMultipart::DeleteAdjustPoints(std::span<const int32_t> AdjustPointIndices) {
  CheckNotReadOnly();
  // Marks are collected before anything is deleted, since each deletion shifts the adjust indices
  // that follow. A vertex named twice is still deleted once.
  std::vector<std::vector<bool>> marks(static_cast<size_t>(PartNumber()));
  for (int32_t p = 0; p < PartNumber(); ++p) marks[size_t(p)].assign(size_t(GetPartPointNumber(p)), false);
  bool any = false;
  for (int32_t index : AdjustPointIndices) {
    if (index < 0) continue;
    int32_t part = -1, point = -1;
    bool newPoint = false;
    AdjustIndexToIndices(index, part, point, newPoint);
    if (part < 0 || newPoint || point < 0) continue;
    marks[size_t(part)][size_t(point)] = true;
    any = true;
  }
  // With no vertex marked, the call ends before a bracket is opened, so no undo step arises.
  if (!any) return false;
  TUpdateBracket bracket(this, QStringLiteral("Удаление точек настройки"));
  const int32_t keepAtLeast = PolyType() == ptPolyline ? 2 : 3;
  // Parts and vertices are taken from the last down, so the numbers still to be visited stay
  // valid.
  for (int32_t p = PartNumber() - 1; p >= 0; --p) {
    bool touched = false;
    for (int32_t k = int32_t(marks[size_t(p)].size()) - 1; k >= 0; --k) {
      if (!marks[size_t(p)][size_t(k)]) continue;
      DeletePoint(p, k);
      touched = true;
    }
    // Only a part that has just lost a vertex is dropped for being too short; one that was short
    // before is left alone.
    if (touched && GetPartPointNumber(p) < keepAtLeast) DeletePart(p);
  }
  return true;
}

bool TShapeMultipart::GetAdjustPointSelected(int32_t AdjustPointIndex) const {
  int32_t part = -1, point = -1;
  bool newPoint = false;
  AdjustIndexToIndices(AdjustPointIndex, part, point, newPoint);
  return part >= 0 && point >= 0 && !newPoint && GetPointSelected(part, point);
}

// New-point handles stand for no stored vertex, so selecting them does nothing.
void TShapeMultipart::SetAdjustPointSelected(int32_t AdjustPointIndex, bool ASelected) {
  int32_t part = -1, point = -1;
  bool newPoint = false;
  AdjustIndexToIndices(AdjustPointIndex, part, point, newPoint);
  if (part >= 0 && point >= 0 && !newPoint) SetPointSelected(part, point, ASelected);
}

int32_t TShapeMultipart::GetSelectedAdjustPointCount() const {
  int32_t count = 0;
  for (int32_t p = 0; p < PartNumber(); ++p)
    for (int32_t k = 0; k < GetPartPointNumber(p); ++k) count += GetPointSelected(p, k) ? 1 : 0;
  return count;
}

// With every vertex selected the shape stays untouched, the result is false and DeleteFigure tells
// the caller to remove the whole figure. An empty shape gives the same answer, as both counts are
// 0.
bool TShapeMultipart::DeleteSelectedAdjustPoints(bool& DeleteFigure) {
  const int32_t count = GetSelectedAdjustPointCount();
  DeleteFigure = count == PointNumber();
  if (count == 0 || DeleteFigure) return false;
  TUpdateBracket bracket(this, QStringLiteral("Удаление точек настройки"));
  const int32_t keepAtLeast = IsPolygon() ? 3 : 2;
  for (int32_t p = PartNumber() - 1; p >= 0; --p) {
    bool touched = false;
    for (int32_t k = GetPartPointNumber(p) - 1; k >= 0; --k) {
      if (!GetPointSelected(p, k)) continue;
      DeletePoint(p, k);
      touched = true;
    }
    if (touched && GetPartPointNumber(p) < keepAtLeast) DeletePart(p);
  }
  // Dropping short parts can empty the shape although some vertices were not selected: one vertex
  // deleted from a lone triangle leaves two, the part goes, and DeleteFigure becomes true.
  DeleteFigure = PartNumber() == 0;
  return true;
}

}  // namespace tavex
