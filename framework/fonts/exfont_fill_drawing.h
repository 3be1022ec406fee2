#pragma once
// Ex-font fill items drawn inside polygons with holes (alternate rule) in
// device pixels: the item's pattern cell repeated on a grid aligned to the
// fill origin (so neighbouring areas join without a seam), a plain fill, one
// of the 9 built-in fills, or the missing-item marker; and the preview of
// any ex-font item fitted into a rectangle. Fill patterns never rotate or
// mirror. The pattern is copied cell by cell from a tile holding the cell's
// figures nine times (so figures crossing the cell's border wrap round); on
// a recording device (a QPicture), for a transparent fill on a device that
// is not a raster, and for tiles too large the figures are drawn cell by
// cell instead. The painter is left as it was found.

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <cstdint>

#include "framework/fonts/exfont_draw_params.h"
#include "framework/fonts/exfont_items.h"

namespace tavex {

// PartCount -1: one ring of PointCount points; otherwise PartCount rings of
// the given point counts (their sum at most PointCount). Fewer than 3 points
// draw nothing. Bounds, when given, is the polygon's bounding rectangle.
// SmoothOnly fills with the record's smooth colour; Transparent leaves the
// background as it is (the pattern is combined with it by AND).
void DrawExFill(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points, int PartCount,
                const int32_t* PartCounts, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale,
                const QRect& ClipRect, bool UseMapScale, double MapScale, const QRect* Bounds, bool SmoothOnly,
                bool Transparent);
// The rings are closed cubic Bezier chains.
void DrawExBezierFill(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points, int PartCount,
                      const int32_t* PartCounts, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale,
                      const QRect& ClipRect, bool UseMapScale, double MapScale, const QRect* Bounds, bool SmoothOnly,
                      bool Transparent);
// A sample of the fill covering Bounds.
void DrawExFillSample(QPainter* DC, HExFont Handle, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale,
                      bool UseMapScale, double MapScale, const QRect& Bounds, bool SmoothOnly, bool Transparent);

// Bits of the item types a preview shows.
inline constexpr int ExPreviewSymbols = 1;
inline constexpr int ExPreviewLines = 2;
inline constexpr int ExPreviewFills = 4;

// Any item drawn centred in Rect (and clipped to it) for lists and editors.
// The type is the font's for loaded fonts and the built-in sets, Types itself
// for any other handle; nothing is drawn when it is not among Types.
void DrawExItemPreview(QPainter* DC, HExFont Handle, int SignIndex, const QRect& Rect, bool Selected, int Types,
                       bool FitToBounds, int StateIndex = 0, int ScaleIndex = 0);

// The state of an item drawn into Rect (clipped to it) at size 10, no
// rotation or mirror: Flag bit 0 fits it to the rectangle, TypeMask as the
// preview's Types; Options is kept for callers and unused.
void DrawExSymbolInRect(QPainter* DC, HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex, int Flag,
                        int TypeMask, int Options, const QRect& Rect);

}  // namespace tavex
