#pragma once
// Reshaping whole contours of multipart shapes: rounding a corner with an
// arc, splitting a polyline at a position, joining polyline parts whose ends
// meet, densifying contours and thinning out close points. Every change is
// one undo step.

#include <memory>

#include "framework/shapes/shape_multiparts.h"

namespace tavex {

// The largest radius whose arc's tangent points stay on the vertex's sides;
// 0 where no fillet is possible (ends of a polyline, parts of two points,
// zero-length sides, bad indices). A polygon's neighbours are cyclic.
double GetMaxFilletRadius(const TShapeMultipart& Shape, int32_t PartIndex, int32_t PointIndex);
// The vertex replaced by FilletPointNumber (at least 2) points of an arc of
// min(Radius, the largest radius) from one tangent point to the other, as
// "Скругление угла фигуры". False (nothing changed) when no fillet fits;
// only the read-only check raises.
bool MakeFillet(TShapeMultipart& Shape, int32_t PartIndex, int32_t PointIndex, int32_t FilletPointNumber,
                double Radius);

// Whether SplitPolyline would succeed at Point.
bool CanSplitPolyline(const TShapeMultipart& Shape, const TModelPoint& Point, double Delta);
// Two new shapes of the shape's class: the line before Point and after it
// (a vertex belongs to both; a point on a segment is added to both with its
// interpolated measure and height). False when nothing lies within Delta or
// Point is at the line's very start or end; the shape does not change.
bool SplitPolyline(TShapeMultipart& Shape, const TModelPoint& Point, double Delta,
                   std::unique_ptr<TShapeMultipart>& NewLine1, std::unique_ptr<TShapeMultipart>& NewLine2);
// The shape keeps the first piece ("Расщепление полилинии"), NewLine gets
// the second; a failed split changes nothing and leaves NewLine nil.
bool SplitPolyline(TShapeMultipart& Shape, const TModelPoint& Point, double Delta,
                   std::unique_ptr<TShapeMultipart>& NewLine);

// Parts whose ends lie within MaxDistance joined into one (reversed where
// needed), as "Объединение контуров полилинии". Polylines only
// ("Данная операция может быть применена только для полилиний").
bool UnitePolylineContoursByEnds(TShapeMultipart& Shape, double MaxDistance, bool CheckOnly);
// Figure's parts appended and joined when an end of each meets; Figure
// does not change.
bool UnitePolylinesByEnds(TShapeMultipart& Shape, const TShapeMultipart& Figure, double MaxDistance, bool CheckOnly);

// Points inserted on segments longer than MaxRibLength (a polygon's closing
// segment too); with MaxRibLength ≤ 0 the length is the total over
// MaxPointNumber. "Вставка промежуточных точек"; False changes nothing.
bool Intermediate(TShapeMultipart& Shape, double MaxRibLength, int32_t MaxPointNumber);
// Points within Precision of the next kept point removed, keeping 3 points
// per polygon part and 2 per polyline part, and a polyline's last point.
// "Удаление близких точек", one undo step.
bool DeleteClosePoints(TShapeMultipart& Shape, double Precision, bool CheckOnly);

// Points on the line of their neighbours (within Precision of the segment
// between them) removed, a polygon's point 0 never; when there are none,
// DeleteClosePoints. "Удаление лишних точек", one undo step.
bool DeleteExcessPoints(TShapeMultipart& Shape, double Precision, bool CheckOnly);

// Parallel copies of the shape (its class, values kept): RightLineNumber
// copies at Step, 2·Step, ... to the right of travel, then LeftLineNumber to
// the left. Each vertex moves by the offset along the bisector of its
// corner (a polygon's parts read as closed), so sharp corners come nearer
// than the offset. Copies without points are left out.
void MakeParallelPolylines(const TShapeMultipart& Shape, double Step, int32_t RightLineNumber,
                           int32_t LeftLineNumber, std::vector<std::unique_ptr<TShapeMultipart>>& NewLines);

// Every part's corners made right angles with sides along AlignDirection
// (radians) or across it, as "Выпрямление углов полигона"; a ring that
// cannot be rectified raises before anything changes.
void PolygonRectifyAlong(TShapeMultipart& Shape, double AlignDirection);
// Along the shape's average direction.
void PolygonRectify(TShapeMultipart& Shape);

}  // namespace tavex
