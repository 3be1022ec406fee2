#pragma once
// Geometry of raster drawing (also used by the map controls) and what a
// draw may be given besides the destination: the colour key and gamma that
// GDI+ image attributes carried, and the interpolation of pixel reads.

#include <QRectF>
#include <QRgb>
#include <QString>
#include <cstdint>

#include "core/geometry/records.h"

namespace tavex {

enum TInterpolationMode { pimNone, pimBilinear, pimBisquare, pimBicubic };

// The colour key and gamma a draw applies to the pixels of bitmap kinds.
// A caller's object is changed by the raster's own settings while drawing.
struct TRasterDrawAttributes {
  bool ColorKey = false;
  QRgb ColorKeyLow = 0;
  QRgb ColorKeyHigh = 0;
  // 1: none; otherwise each colour channel becomes (c / 255)^Gamma.
  double Gamma = 1.0;
  bool Empty() const { return !ColorKey && Gamma == 1.0; }
};

QRectF MakeRectF(double X, double Y, double Width, double Height);
TParallelogramF MakeParallelogramF(float X0, float Y0, float X1, float Y1, float X2, float Y2);
// (Left, Top, Right − Left, Bottom − Top).
QRectF RectToRectF(const TRect& R);
// Corners (Left, Top), (Right, Top), (Left, Bottom).
TParallelogramF RectToParallelogramF(const TRect& R);
TParallelogramF RectFToParallelogramF(const QRectF& R);
QRectF ParallelogramFBounds(const TParallelogramF& P);
// The parallelogram of the fraction rectangle [U0, U1] x [V0, V1] of P
// (corner 0 at (0, 0), 1 at (1, 0), 2 at (0, 1)); fractions outside 0..1
// extrapolate.
TParallelogramF SubParallelogramF(const TParallelogramF& P, double U0, double U1, double V0, double V1);

class TDrawingWork;

// The work of decoding and drawing one cell of that many pixels: a unit per
// 16 pixels, so that the program's limit of work (32 million pixels, several
// screens of cells) is about as long a wait for a raster as for a drawing,
// and RasterCellCost for the cell itself (its blob read and decoded, its
// picture made and drawn), which a level of a million one-pixel cells costs
// whatever their pixels: measured, a cell of one pixel takes about as long
// as 4,000 pixels of a large cell.
constexpr int64_t RasterCellCost = 256;
// StoredBytes: the bytes its blob reads from the file, a unit per 16.
int64_t RasterCellWork(int64_t Pixels, int64_t StoredBytes = 0);
// Empty for a complete draw; else, in the user's words, why the raster
// shows only in part.
QString RasterDrawMessage(const TDrawingWork& Work);

// How many source pixels fall on one destination pixel: the largest ratio
// of the source's sides and diagonal to the destination's; 0 when two
// corners coincide.
double ParallelogramReduction(const TParallelogramF& Dest, const QRectF& Source);

}  // namespace tavex
