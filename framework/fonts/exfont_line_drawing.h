#pragma once
// Ex-font line items drawn along polylines and Bezier chains in device
// pixels: the item's pattern (through the patterned-line drawers), a plain
// line, one of the 24 built-in lines, or the marker of a missing item.
// Mode 0 draws the pattern, Mode 1 a plain line 1 pixel wide, Mode 2 a plain
// line as wide as the scale; plain lines take colour 0 of the record. A
// selected line is drawn as its halo first, then normally on top. Lines of
// fewer than two points draw nothing.

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <cstdint>

#include "framework/fonts/exfont_draw_params.h"
#include "framework/fonts/exfont_items.h"

namespace tavex {

inline constexpr int ExFontBuiltInLineCount = 24;
inline constexpr int ExFontBuiltInFillCount = 9;

// ClipRect limits the work (empty: the painter's clip or the device).
void DrawExLine(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points, const TExDrawParams& DrawRecord,
                bool Selected, double DeviceScale, bool Closed, bool UseMapScale, double MapScale,
                const QRect& ClipRect, int Mode);
// Parts follow each other in Points; each is drawn as a line of its own.
void DrawExPolyLine(QPainter* DC, HExFont Handle, const QPoint* Points, const int32_t* PartCounts, int PartCount,
                    const TExDrawParams& DrawRecord, bool Selected, double DeviceScale, bool Closed, bool UseMapScale,
                    double MapScale, const QRect& ClipRect, int Mode);
// The points are cubic Bezier chains: a start point, then three per curve.
void DrawExBezierLine(QPainter* DC, HExFont Handle, int PointCount, const QPoint* Points,
                      const TExDrawParams& DrawRecord, bool Selected, double DeviceScale, bool Closed,
                      bool UseMapScale, double MapScale, const QRect& ClipRect, int Mode);
void DrawExPolyBezierLine(QPainter* DC, HExFont Handle, const QPoint* Points, const int32_t* PartCounts,
                          int PartCount, const TExDrawParams& DrawRecord, bool Selected, double DeviceScale,
                          bool Closed, bool UseMapScale, double MapScale, const QRect& ClipRect, int Mode);

// The view scale that makes the begin part, a whole number of periods and
// the end part fill a line of Length pixels exactly. The scale stays when the
// line is empty or no whole number of parts can fill it (a period of 0 or
// less, or a line too short for any period and without begin or end part).
double FitScaleToWholePeriods(double Scale, double Length, int BeginLength, int EndLength, int PeriodLength);

// Caps of a built-in line (colours used and radius); false outside 0..23.
bool GetBuiltInLineCaps(int SignIndex, TExFontItemCaps& Caps);
// Caps of a built-in fill; false outside 0..8.
bool GetBuiltInFillCaps(int SignIndex, TExFontItemCaps& Caps);

}  // namespace tavex
