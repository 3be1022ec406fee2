#pragma once
// Dashed lines drawn stroke by stroke, so that dash lengths follow the
// pen's width and a scale rather than the device's own dashed pens; arrow
// lines; and cubic Bezier outlines stroked or filled as painter paths.
//
// A dash pattern is an array of lengths (pixels before scaling) read
// cyclically, dashes and gaps alternating. Lengths are walked along the
// axis of the larger coordinate difference of each segment.

#include <QPainterPath>
#include <QPoint>
#include <cstdint>

class QPainter;

namespace tavex {

// With u = 2 x the pen's width, the pen's dash, dot, dash-dot and
// dash-dot-dot styles draw [3u], [u], [3u, u, u, u], [3u, u, u, u, u, u];
// any other style draws the parts as they are (closed parts unfilled).
void DrawPatternedPolyPolyline(QPainter& Canvas, const QPoint* Points, const int32_t* Counts, bool Closed,
                               int32_t PartCount);
void DrawPatternedPolyline(QPainter& Canvas, const QPoint* Points, int32_t Count, bool Closed);

void DrawPatternedPolyPolylineDC(QPainter& DC, const QPoint* Points, const int32_t* Counts, int32_t PartCount,
                                 const double* Pattern, int32_t PatternHigh, bool BreakAtVertices, double Scale,
                                 bool Closed);
// One part with the painter's pen made solid; a pattern length of 1.99
// pixels or less after scaling (any length with Scale 0 or less) or an
// empty pattern (PatternHigh below 0) draws the part plainly. Strokes go
// to the painter 64 at a time.
void DrawPatternedPart(QPainter& DC, const QPoint* Points, int32_t Count, const double* Pattern, int32_t PatternHigh,
                       bool BreakAtVertices, double Scale, bool Closed);

// The line P1-P2 and, when it is longer than 8 pixels, an arrowhead at P2
// (and at P1 with BothEnds) of Size: a triangle in the pen's colour when
// Filled, else two lines.
void DrawArrowLine(QPainter& Canvas, const QPoint& P1, const QPoint& P2, bool Filled, double Size, bool BothEnds);

// Mode 0 strokes and fills, 1 strokes, 2 fills. A Bezier outline of
// 3k + 1 points, closed; false for another count.
bool DrawBezierPath(QPainter& DC, const QPoint* Points, int32_t Count, uint8_t Mode);
// One path of several parts: each part's points and its first point again,
// Bezier segments for the first 3 x floor(c / 3) of them and straight
// lines after, closed.
bool DrawPolyBezierPath(QPainter& DC, const QPoint* Points, const int32_t* Counts, uint8_t Mode, int32_t PartCount);
// The path DrawPolyBezierPath draws; Ok false when a part has no points.
QPainterPath PolyBezierPath(const QPoint* Points, const int32_t* Counts, int32_t PartCount, bool& Ok);

}  // namespace tavex
