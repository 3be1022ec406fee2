/*
 * Reduces the convenience calls on a snap collector to the virtual methods that a concrete
 * collector implements. Short forms fill in empty texts and, where the method takes options, an
 * empty option set; polylines, parallelograms and rectangles become AddSegment calls, and device
 * paths become AddBezier3 calls. Nothing is stored here, and UserData travels through unchanged,
 * so the elements arrive in the order of the loops below.
 */
#include "framework/figures/snap_collector.h"

#include "core/geometry/bezier.h"

namespace tavex {

void TGeometryCollector::AddPoint(const TModelPoint& Point, void* UserData) {
  // The added QString picks the virtual overload with three parameters; without it this method
  // would call itself.
  AddPoint(Point, QString(), UserData);
}
void TGeometryCollector::AddPoints(const TModelPointDynArray& Points, void* UserData) {
  AddPoints(Points, QString(), UserData);
}
void TGeometryCollector::AddPoints(const TModelPointDynMatrix& Points, void* UserData) {
  AddPoints(Points, QString(), UserData);
}
void TGeometryCollector::AddSegment(const TModelPoint& A, const TModelPoint& B, void* UserData) {
  AddSegment(A, B, QString(), QString(), QString(), {}, UserData);
}
void TGeometryCollector::AddSegment(const TModelSegment& Segment, void* UserData) {
  AddSegment(Segment.A, Segment.B, QString(), QString(), QString(), {}, UserData);
}
void TGeometryCollector::AddSegment(const TModelSegment& Segment, const QString& Description,
                                    const QString& BeginningDescription,
                                    const QString& EndingDescription, TSnapOptions Options,
                                    void* UserData) {
  AddSegment(Segment.A, Segment.B, Description, BeginningDescription, EndingDescription, Options,
             UserData);
}
void TGeometryCollector::AddCircle(const TModelPoint& Center, double Radius, void* UserData) {
  AddCircle(Center, Radius, QString(), {}, UserData);
}
void TGeometryCollector::AddArc(const TModelPoint& Center, double Radius, double StartAngle,
                                double EndAngle, void* UserData) {
  AddArc(Center, Radius, StartAngle, EndAngle, QString(), QString(), QString(), {}, UserData);
}
void TGeometryCollector::AddEllipse(const TModelEllipse& Ellipse, void* UserData) {
  AddEllipse(Ellipse, QString(), {}, UserData);
}
void TGeometryCollector::AddEllipseArc(const TModelEllipseArc& Arc, void* UserData) {
  AddEllipseArc(Arc, QString(), QString(), QString(), {}, UserData);
}
void TGeometryCollector::AddBezier3(const TModelBezier3Segment& Bezier3, void* UserData) {
  AddBezier3(Bezier3, QString(), QString(), QString(), {}, UserData);
}
void TGeometryCollector::AddBezier5(const TModelBezier5Segment& Bezier5, void* UserData) {
  AddBezier5(Bezier5, QString(), QString(), QString(), {}, UserData);
}
void TGeometryCollector::AddClothoid(const TClothoidFull& Clothoid, void* UserData) {
  AddClothoid(Clothoid, QString(), QString(), QString(), {}, UserData);
}
void TGeometryCollector::AddClothoidPart(const TClothoidPart& ClothoidPart, void* UserData) {
  AddClothoidPart(ClothoidPart, QString(), QString(), QString(), {}, UserData);
}

void TGeometryCollector::AddPoly(const TModelPointDynArray& Points, bool Polygon,
                                 const QString& /*Description*/, void* UserData) {
  const size_t n = Points.size();
  // Written as i + 1 < n because n - 1 would wrap around to a huge value for an empty array. One
  // point gives no segment.
  for (size_t i = 0; i + 1 < n; ++i) AddSegment(Points[i], Points[i + 1], UserData);
  // With two points the closing side would repeat the only segment backwards, so closing starts at
  // three.
  if (Polygon && n > 2) AddSegment(Points[n - 1], Points[0], UserData);
}
void TGeometryCollector::AddPoly(const TModelPointDynArray& Points, bool Polygon, void* UserData) {
  AddPoly(Points, Polygon, QString(), UserData);
}
void TGeometryCollector::AddPoly(const TModelPointDynMatrix& Points, bool Polygon,
                                 const QString& Description, void* UserData) {
  // Each row is a contour of its own: it is closed separately, and no segment joins one row to the
  // next.
  for (const TModelPointDynArray& row : Points) AddPoly(row, Polygon, Description, UserData);
}
void TGeometryCollector::AddPoly(const TModelPointDynMatrix& Points, bool Polygon, void* UserData) {
  AddPoly(Points, Polygon, QString(), UserData);
}

void TGeometryCollector::AddParallelogram(const TModelParallelogram& Parallelogram,
                                          const QString& Description,
                                          const QString& BeginningDescription,
                                          const QString& EndingDescription, TSnapOptions Options,
                                          void* UserData) {
  const auto& c = Parallelogram.Corners;
  // The fourth corner lies opposite c[1]: from (0, 1), (0, 0), (2, 0) it comes out as (0 + 2 - 0,
  // 1 + 0 - 0) = (2, 1).
  const TModelPoint c3{c[0].X + c[2].X - c[1].X, c[0].Y + c[2].Y - c[1].Y};
  const TModelPoint ring[4] = {c[0], c[1], c[2], c3};
  for (int i = 0; i < 4; ++i) {
    // The remainder leads the last side back to ring[0]. Each corner ends one side and begins the
    // next, and all sides get the same options, so soNoEndingPoint alone still leaves the corner
    // as a beginning point. Both options are needed to leave the corners out.
    AddSegment(ring[i], ring[(i + 1) % 4], Description, BeginningDescription, EndingDescription,
               Options, UserData);
  }
}
void TGeometryCollector::AddParallelogram(const TModelParallelogram& Parallelogram,
                                          void* UserData) {
  AddParallelogram(Parallelogram, QString(), QString(), QString(), {}, UserData);
}

void TGeometryCollector::AddRectSnapInfo(const TModelRect& Rect, const QString& Description,
                                         const QString& BeginningDescription,
                                         const QString& EndingDescription, TSnapOptions Options,
                                         void* UserData) {
  const TModelPoint ring[4] = {
      {Rect.Xmin, Rect.Ymin}, {Rect.Xmax, Rect.Ymin}, {Rect.Xmax, Rect.Ymax}, {Rect.Xmin, Rect.Ymax}};
  // No test for a degenerate rectangle: a single point still yields four zero-length sides.
  for (int i = 0; i < 4; ++i) {
    AddSegment(ring[i], ring[(i + 1) % 4], Description, BeginningDescription, EndingDescription,
               Options, UserData);
  }
}
void TGeometryCollector::AddRectSnapInfo(const TModelRect& Rect, void* UserData) {
  AddRectSnapInfo(Rect, QString(), QString(), QString(), {}, UserData);
}

void TGeometryCollector::AddPolyDraw(const TModelPointDynArray& Points,
                                     const TByteDynArray& PolyDrawCodes, const QString& Description,
                                     const QString& BeginningDescription,
                                     const QString& EndingDescription, void* UserData) {
  TModelPointDynArray data;
  TIntegerDynArray counts;
  // data receives the runs of the path one after another, and counts the number of points in each
  // run.
  PolyDrawToBeziers(Points, PolyDrawCodes, data, counts);
  size_t start = 0;
  for (int32_t count : counts) {
    // Neighbouring pieces share a point, so a run of 7 points gives (7 - 1) / 3 = 2 pieces, from
    // points 0..3 and 3..6. A run of one point gives none.
    for (int32_t k = 0; k < (count - 1) / 3; ++k) {
      TModelBezier3Segment piece;
      for (int j = 0; j < 4; ++j) piece.P[j] = data[start + static_cast<size_t>(3 * k + j)];
      // Both options go with every piece, so the ends of the path itself are left out as well as
      // the joints.
      AddBezier3(piece, Description, BeginningDescription, EndingDescription,
                 {soNoBeginningPoint, soNoEndingPoint}, UserData);
    }
    // Advances even after a run without pieces; otherwise the next run would read this one's
    // points.
    start += static_cast<size_t>(count);
  }
}
void TGeometryCollector::AddPolyDraw(const TModelPointDynArray& Points,
                                     const TByteDynArray& PolyDrawCodes, void* UserData) {
  AddPolyDraw(Points, PolyDrawCodes, QString(), QString(), QString(), UserData);
}

}  // namespace tavex
