#pragma once
// Animated zoom: the picture of the old view is stretched from one rectangle
// of a window to another over a short time with a sine-shaped speed curve,
// the area it no longer covers filled with the window's background colour.
// Frames are paced by the event loop, so the program keeps handling events
// while the animation runs.

#include <QImage>
#include <QRect>

#include "core/colours/colours.h"

class QWidget;

namespace tavex {

// The duration of a zoom and the divisor of a quick one (0: quick zooms are
// not animated).
constexpr int ZoomDuration = 400;
constexpr int ZoomQuickDivisor = 0;

// (sin((x - 0.5) pi) + 1) / 2: slow at both ends.
double ZoomEase(double X);

// The frames of one zoom drawn into a canvas picture. Rectangles are given
// as QRect; edges are interpolated on their exclusive right and bottom.
class TZoomAnimator {
 public:
  TZoomAnimator(QImage& Canvas, const QRect& Clip, const QRect& StartRect, const QRect& EndRect, const QImage& Source,
                const QRect& SourceRect, TColor Color);

  // False when the source part is empty (after clipping): nothing to draw.
  bool Valid() const { return FValid; }
  QRect StartRect() const { return FStart; }
  QRect EndRect() const { return FEnd; }
  QRect SourceRect() const { return FSource; }
  // The rectangle at eased time t (0..1).
  QRect RectAt(double T) const;
  // Draws the frame of rectangle R unless it equals the previous one; true
  // when it drew.
  bool DrawFrame(const QRect& R);
  int FramesDrawn() const { return FFrames; }

 private:
  QImage& FCanvas;
  QRect FClip, FStart, FEnd, FSource;
  QImage FPicture;
  QColor FColor;
  QRect FPrevious;
  int FFrames = 0;
  bool FValid = false;
};

// Runs the zoom over Dest (a picture of it shown above it until the end) and
// returns when it is over; true when frames were drawn. Nothing happens for
// a quick zoom while quick zooms are not animated, for an empty source part,
// or while another zoom runs.
bool AnimateZoom(QWidget* Dest, const QRect& StartRect, const QRect& EndRect, const QImage& Source,
                 const QRect& SourceRect, TColor Color, bool Quick, int* Frames = nullptr);

}  // namespace tavex
