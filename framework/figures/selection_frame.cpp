/*
 * Turns a mouse drag on a selection frame into an affine transformation in flat coordinates. The
 * constructor hit-tests the start point against the grips and settles once whether the drag moves,
 * stretches or rotates. Track then works out the transformation from that fixed start for every
 * cursor position, so rounding does not build up over a long drag. Finish runs one last Track and
 * keeps or discards the result. The tracker holds the transformator by reference, so that object
 * must outlive it.
 */
#include "framework/figures/selection_frame.h"

#include <cmath>

#include "framework/coordinates/transformator.h"

namespace tavex {

std::array<TPoint, 12> SelectionFrameGrips(const TRect& R) {
  const int32_t mx = (R.Left + R.Right) / 2, my = (R.Top + R.Bottom) / 2;
  return {TPoint{R.Left - 7, R.Top - 7},     TPoint{mx, R.Top - 7},          TPoint{R.Right + 7, R.Top - 7},
          TPoint{R.Right + 7, my},           TPoint{R.Right + 7, R.Bottom + 7}, TPoint{mx, R.Bottom + 7},
          TPoint{R.Left - 7, R.Bottom + 7},  TPoint{R.Left - 7, my},         TPoint{R.Left - 14, R.Top - 14},
          TPoint{R.Right + 14, R.Top - 14},  TPoint{R.Right + 14, R.Bottom + 14}, TPoint{R.Left - 14, R.Bottom + 14}};
}

int32_t SelectionFrameGripAt(const TRect& DeviceRect, const TPoint& P) {
  int32_t best = -1;
  int64_t bestDistance = 25;
  const auto grips = SelectionFrameGrips(DeviceRect);
  for (int32_t i = 0; i < 12; ++i) {
    const int64_t dx = grips[size_t(i)].X - P.X, dy = grips[size_t(i)].Y - P.Y;
    const int64_t d = dx * dx + dy * dy;
    // At equal distance the later grip wins, so a rotation grip beats a stretch grip. With the
    // frame's corner at (100, 100), the point (90, 89) has the squared distance 25 to both grip 0
    // at (93, 93) and grip 8 at (86, 86), and the result is 8.
    if (d <= bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

TSelectionFrameTrack::TSelectionFrameTrack(const TCoordinateTransformator& Transformator, const TFlatRect& Rect,
                                           const TPoint& Start, bool ProportionalFlag, bool AllowMove)
    : FTransformator(Transformator), FRect(Rect), FStart(Start), FProportionalFlag(ProportionalFlag) {
  // The negated comparison also turns away NaN bounds. A rectangle flat in one direction only
  // still passes.
  if (!(Rect.Xmax >= Rect.Xmin && Rect.Ymax >= Rect.Ymin) || (Rect.Xmax == Rect.Xmin && Rect.Ymax == Rect.Ymin))
    return;
  FDeviceRect = Transformator.RectFlatToDevice(Rect);
  FStartFlat = Transformator.PointDeviceToFlat(Start);
  FGrip = SelectionFrameGripAt(FDeviceRect, Start);
  if (FGrip < 0 && !AllowMove) return;
  FKind = FGrip >= 8 ? 2 : 1;
  if (FKind == 2) {
    FCentre = {(Rect.Xmin + Rect.Xmax) / 2, (Rect.Ymin + Rect.Ymax) / 2};
    // The grip's corner of the rectangle: 8 top-left, 9 top-right,
    // 10 bottom-right, 11 bottom-left.
    const TFlatPoint corner{FGrip == 8 || FGrip == 11 ? Rect.Xmin : Rect.Xmax,
                            FGrip == 8 || FGrip == 9 ? Rect.Ymax : Rect.Ymin};
    FStartAngle = std::atan2(corner.Y - FCentre.Y, corner.X - FCentre.X);
  }
}

void TSelectionFrameTrack::Stretch(const TPoint& P, bool Proportional) {
  const int32_t g = FGrip;
  TRect r = FDeviceRect;
  const int32_t dx = P.X - FStart.X, dy = P.Y - FStart.Y;
  if (g <= 2) r.Top += dy;
  if (g >= 4 && g <= 6) r.Bottom += dy;
  if (g >= 2 && g <= 4) r.Right += dx;
  if (g == 0 || g == 6 || g == 7) r.Left += dx;
  if (r.Right <= r.Left || r.Bottom <= r.Top) {
    FCollapsed = true;
    return;
  }
  // Cleared so that a drag that crossed the opposite side and came back can still finish.
  FCollapsed = false;
  const TFlatRect n = FTransformator.RectDeviceToFlat(r);
  const double oldW = FRect.Xmax - FRect.Xmin, oldH = FRect.Ymax - FRect.Ymin;
  double a = oldW > 0 ? (n.Xmax - n.Xmin) / oldW : 1;
  double e = oldH > 0 ? (n.Ymax - n.Ymin) / oldH : 1;
  if (Proportional) {
    // The proportions of the rectangle kept: the dragged direction decides
    // for a side grip, the larger change for a corner.
    const bool sideX = g == 3 || g == 7, sideY = g == 1 || g == 5;
    const double s = sideX ? a : sideY ? e : (std::abs(a - 1) >= std::abs(e - 1) ? a : e);
    if (oldW > 0) a = s;
    if (oldH > 0) e = s;
  }
  const double cx = (FRect.Xmin + FRect.Xmax) / 2, cy = (FRect.Ymin + FRect.Ymax) / 2;
  const double anchorX = Proportional && (g == 1 || g == 5) ? cx : (g >= 2 && g <= 5) ? FRect.Xmin : FRect.Xmax;
  const double anchorY = Proportional && (g == 3 || g == 7) ? cy : (g >= 4 && g <= 7) ? FRect.Ymax : FRect.Ymin;
  // The anchor maps to itself: with a = 2 and anchorX = 100, C is -100, so x = 100 stays and x =
  // 200 goes to 300.
  FTransform = TFrameTransform{a, 0, (1 - a) * anchorX, 0, e, (1 - e) * anchorY};
}

void TSelectionFrameTrack::Rotate(const TPoint& P) {
  const TFlatPoint f = FTransformator.PointDeviceToFlat(P);
  // On the centre the cursor has no direction, so the last rotation stays.
  if (f.X == FCentre.X && f.Y == FCentre.Y) return;
  // phi counts clockwise: a quarter turn counter-clockwise gives -90 degrees, hence A = 0, B = -1,
  // D = 1, and the offset (50, 0) from the centre becomes (0, 50).
  const double phi = FStartAngle - std::atan2(f.Y - FCentre.Y, f.X - FCentre.X);
  TFrameTransform t;
  t.A = t.E = std::cos(phi);
  t.B = std::sin(phi);
  t.D = -std::sin(phi);
  t.C = FCentre.X - (t.A * FCentre.X + t.B * FCentre.Y);
  t.F = FCentre.Y - (t.D * FCentre.X + t.E * FCentre.Y);
  FTransform = t;
}

const TFrameTransform& TSelectionFrameTrack::Track(const TPoint& P, bool Ctrl) {
  if (FKind == 0) return FTransform;
  if (FKind == 2) {
    Rotate(P);
  } else if (FGrip < 0) {
    const TFlatPoint f = FTransformator.PointDeviceToFlat(P);
    FTransform = TFrameTransform{1, 0, f.X - FStartFlat.X, 0, 1, f.Y - FStartFlat.Y};
  } else {
    Stretch(P, Ctrl != FProportionalFlag);
  }
  return FTransform;
}

bool TSelectionFrameTrack::Finish(const TPoint& P, bool Ctrl) {
  if (FKind == 0) return false;
  // Tracked again first, so that FCollapsed describes P and not an earlier cursor position.
  Track(P, Ctrl);
  const bool ok = !(P == FStart) && !(FKind == 1 && FGrip >= 0 && FCollapsed);
  if (!ok) {
    FKind = 0;
    FTransform = TFrameTransform();
  }
  return ok;
}

}  // namespace tavex
