#pragma once
// Paths as QPainter::drawPath, fillPath and strokePath draw them, in parts.
// Qt flattens a path's curves and fills or outlines all of it at once: a
// closed path of a thousand cubic curves across the device took 2.6 s to
// fill and stroke antialiased, and the area of a single curve a million
// pixels across 0.8 s. Here a path of a few elements near the
// device is still one call; a larger one is flattened first as Qt
// flattens it (on the device, by the same tolerance), the flattening
// counted before by the chords its curves can make, and its area is filled
// in bands (fill_bands.h) and its outline stroked in runs (stroke_runs.h).

#include <cstdint>

class QBrush;
class QPainter;
class QPainterPath;
class QPen;

namespace tavex {

// Paths of at most this many elements, none of them farther than
// SmallPathPixels across on the device, go to Qt in one call.
inline constexpr int PathPartElements = 32;
inline constexpr double SmallPathPixels = 2048;

// The chords Qt may flatten a cubic curve into whose control points span
// Across device pixels: it halves a curve until it is flat within half a
// pixel, nine times at most.
int64_t CurveChords(double Across);

// With the painter's brush and pen.
void DrawPathInParts(QPainter& P, const QPainterPath& Path);
void FillPathInParts(QPainter& P, const QPainterPath& Path, const QBrush& Brush);
void StrokePathInParts(QPainter& P, const QPainterPath& Path, const QPen& Pen);

}  // namespace tavex
