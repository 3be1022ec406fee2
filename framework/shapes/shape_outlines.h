#pragma once
// New shapes approximating simple outlines: ellipses, rectangles with
// divided sides, regular polygons around a point, the winding buffer of
// lines and rings, and hulls of point sets. Every routine returns a new
// shape owned by the caller.

#include <memory>

#include "framework/shapes/shape_multiparts.h"

namespace tavex {

// Which radius the vertices of a regular polygon around a circle take:
// on the circle, sides touching it, or the polygon's area equal to it.
enum TBufferApproximationMode : uint8_t { bamInternal, bamExternal, bamEqualArea };

// One part tracing the ellipse clockwise from its rightmost point: N points
// for a polygon code, N + 1 (ending on the first) for a polyline code; N < 1
// means 90. The codes are those of CreateShapeMultipart.
std::unique_ptr<TShapeMultipart> CreateEllipseShape(int32_t N, uint8_t TypeCode, IFigureEvents* AEvents,
                                                    double CenterX, double CenterY, double RadiusX,
                                                    double RadiusY);
// One part tracing the rectangle clockwise from its top-left corner, each
// side divided into N + 1 segments; a polyline ends on its first point.
std::unique_ptr<TShapeMultipart> CreateRectShape(const TModelRect& Rect, int32_t N, uint8_t TypeCode,
                                                 IFigureEvents* AEvents);
// A regular polygon of SegmentCount (3..256) vertices clockwise from the
// top; nil for Radius ≤ 0.
std::unique_ptr<TShapePolygon> CreateCirclePolygon(const TModelPoint& Center, int32_t SegmentCount,
                                                   TBufferApproximationMode Mode, double Radius);
// One ring winding around the line at Distance (it may overlap itself where
// the line turns sharply), with half circles of SegmentCount / 2 segments at
// the ends and arcs on the outer side of turns; nil for no points or
// Distance ≤ 0. A closed line runs on to its first point.
std::unique_ptr<TShapePolygon> BufferPolyline(const TModelPointDynArray& Points, bool Closed,
                                              int32_t SegmentCount, double Distance);
// The rings of every part's buffer in part order (appended, not merged).
std::unique_ptr<TShapePolygon> BufferPolylines(const TModelPointDynMatrix& Parts, bool Closed,
                                               int32_t SegmentCount, double Distance);
// Raise "Неверное количество точек для построения оболочки" for Count < 1.
std::unique_ptr<TShapePolygon> ConvexHullPolygon(int32_t Count, const TModelPoint* Points);
std::unique_ptr<TShapePolygon> StarHullPolygon(int32_t Count, const TModelPoint* Points);

// The buffer of all parts (closed for a polygon); for a polygon, united
// with the polygon itself.
std::unique_ptr<TShapeMultipart> MakeWindingBuffer(const TShapeMultipart* Shape, double Distance,
                                                   int32_t SegmentCount);

}  // namespace tavex
