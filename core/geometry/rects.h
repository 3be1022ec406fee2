#pragma once
// The algebra of integer (device, Y down) and Double rectangles: emptiness,
// normalisation, union, intersection, inflation, containment, aspect fitting.
// An integer rectangle is empty when Right < Left or Bottom < Top, a Double
// one when Xmin > Xmax or Ymin > Ymax: zero width or height is not empty.
// Every operation returns a new value except those named Normalize.

#include "core/geometry/records.h"

namespace tavex {

// ---------------------------------------------------------------------------
// Integer rectangles

bool IsEmptyRect(const TRect& R);
bool IsZeroRect(const TRect& R);
// Swaps the bounds that are the wrong way round; true when it swapped any.
bool NormalizeRect(TRect& R);
int32_t RectWidth(const TRect& R);   // Right − Left, may be negative
int32_t RectHeight(const TRect& R);  // Bottom − Top, may be negative
// Integer division truncating toward zero.
TPoint RectCenter(const TRect& R);
TPoint RectTopRight(const TRect& R);
TPoint RectBottomLeft(const TRect& R);
// (Left, Top), (Right, Top), (Right, Bottom), (Left, Bottom).
TPoint4Array RectCorners(const TRect& R);
TRect UnionIntRects(const TRect& A, const TRect& B);
// An empty operand does not restrict; an overlap without positive area
// (rectangles that only touch) is EmptyRect.
TRect IntersectIntRects(const TRect& A, const TRect& B);
bool IntRectInRect(const TRect& A, const TRect& B);
bool IntPointInRect(const TPoint& P, const TRect& R);
bool PointInIntRect(const TDoublePoint& P, const TRect& R);
// Top holds the larger Y, as for a Y-up rectangle.
TRect IntRectOfPoints(const TPoint& A, const TPoint& B);
// A rectangle with the proportions of the picture less its 4-pixel frame
// that covers Src.
TRect FitRectProportional(const TRect& Src, int32_t PictureWidth, int32_t PictureHeight);
// FitModelRectAspect on a device rectangle (modes mirrored for Y down);
// modes outside 0..7 leave R unchanged.
void FitIntRectAspect(TRect& R, int32_t Mode, double AspectX, double AspectY);

// ---------------------------------------------------------------------------
// Double rectangles: one operation serves TDoubleRect, TSurfaceRect,
// TFlatRect and TModelRect.

bool IsEmptyModelRect(const TModelRect& R);
bool IsZeroFlatRect(const TFlatRect& R);
bool SameModelRects(const TModelRect& A, const TModelRect& B);
bool NormalizeModelRect(TModelRect& R);
double ModelRectWidth(const TModelRect& R);
double ModelRectHeight(const TModelRect& R);
double ModelRectArea(const TModelRect& R);  // 0 for an empty rectangle
TModelPoint ModelRectCenter(const TModelRect& R);
TFlatPoint FlatRectCenter(const TFlatRect& R);

TFlatPoint FlatRectMinCorner(const TFlatRect& R);  // (Xmin, Ymin)
TFlatPoint FlatRectMinXMaxY(const TFlatRect& R);
TFlatPoint FlatRectMaxXMinY(const TFlatRect& R);
TFlatPoint FlatRectMaxCorner(const TFlatRect& R);  // (Xmax, Ymax)
TModelPoint ModelRectMinCorner(const TModelRect& R);
TModelPoint ModelRectMinXMaxY(const TModelRect& R);
TModelPoint ModelRectMaxXMinY(const TModelRect& R);
TModelPoint ModelRectMaxCorner(const TModelRect& R);

// Clockwise from the top-left corner: (Xmin, Ymax), (Xmax, Ymax),
// (Xmax, Ymin), (Xmin, Ymin).
TModelQuadrangle ModelRectToQuadrangle(const TModelRect& R);
// Corners (Xmin, Ymax), (Xmin, Ymin), (Xmax, Ymin); the fourth is (Xmax, Ymax).
TModelParallelogram ModelRectToParallelogram(const TModelRect& R);

TModelRect ModelRectOfPoint(const TModelPoint& P);
TFlatRect FlatRectOfPoint(const TFlatPoint& P);
TModelRect ModelRectAround(const TModelPoint& P, double D);
TModelRect ModelRectOfCorners(const TModelPoint& A, const TModelPoint& B);

TModelRect InflateModelRect(const TModelRect& R, double D);
TModelRect InflateModelRectXY(const TModelRect& R, double DX, double DY);
TFlatRect InflateFlatRectXY(const TFlatRect& R, double DX, double DY);
TFlatRect InflateFlatRectRel(const TFlatRect& R, double F);

bool PointInModelRect(const TModelPoint& P, const TModelRect& R);
bool PointInFlatRect(const TFlatPoint& P, const TFlatRect& R);
bool PointInModelRectTol(const TModelPoint& P, const TModelRect& R, double Tol);
// A within B, shared edges allowed.
bool FlatRectInRect(const TFlatRect& A, const TFlatRect& B);
bool ModelRectWithin(const TModelRect& A, const TModelRect& B);
bool ModelRectInRect(const TModelRect& A, const TModelRect& B, TRectInRectMode Mode);
// Overlap of positive area; with AllowTouch, touching within the tolerance
// counts. Emptiness is not looked at.
bool ModelRectsIntersect(const TModelRect& A, const TModelRect& B, bool AllowTouch);

TModelRect UnionModelRects(const TModelRect& A, const TModelRect& B);
TFlatRect UnionFlatRects(const TFlatRect& A, const TFlatRect& B);
// An undefined point leaves R as it is, also when R is empty.
TModelRect IncludePointInModelRect(const TModelRect& R, const TModelPoint& P);
TFlatRect IncludePointInFlatRect(const TFlatRect& R, const TFlatPoint& P);
// The area by which A must grow to hold B.
double ModelRectEnlargement(const TModelRect& A, const TModelRect& B);
TModelRect CopyModelRect(const TModelRect& R);
TFlatRect CopyFlatRect(const TFlatRect& R);

// Gives R the proportions AspectX : AspectY keeping a corner (modes 0, 2, 4,
// 6), the vertical or horizontal centre line (1, 5 and 3, 7) or the centre
// with the sum of width and height (−1). Other modes, a zero aspect or a
// result that is not finite leave R unchanged.
void FitModelRectAspect(TModelRect& R, int32_t Mode, double AspectX, double AspectY);

}  // namespace tavex
