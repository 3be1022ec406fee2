/*
 * Paints either the editing frame of a rectangle or the adjust points; once a frame is drawn the
 * points are not looked at. Points are handled in array order, and both the last one drawn and the
 * thinning flag carry over to the next, so the order decides which points remain in a crowd. The
 * colours are function-local statics shared by all callers. The painter's state is saved at the
 * start and restored before each return.
 */
#include "framework/figures/adjust_points_draw.h"

#include <QPainter>
#include <array>
#include <cstdlib>

#include "framework/coordinates/transformator.h"
#include "framework/figures/selection_frame.h"

namespace tavex {

namespace {

std::array<QColor, 6>& TypeColors() {
  static std::array<QColor, 6> colors{QColor(128, 255, 128), QColor(255, 255, 255), QColor(255, 128, 128),
                                      QColor(128, 255, 255), QColor(255, 255, 255), QColor(255, 255, 255)};
  return colors;
}

QColor& SelectedColor() {
  static QColor color(255, 255, 0);
  return color;
}

void Circle(QPainter& C, const QPointF& Centre, double Diameter, const QColor& Fill, bool Outline) {
  C.setBrush(Fill);
  C.setPen(Outline ? QPen(Qt::black, 1) : QPen(Qt::NoPen));
  C.drawEllipse(Centre, Diameter / 2, Diameter / 2);
}

// Empty means no extent in either direction; a rectangle with width but no height still gets a
// frame.
bool IsEmptyRect(const TFlatRect& R) { return !(R.Xmax > R.Xmin) && !(R.Ymax > R.Ymin); }

}  // namespace

// A type outside the table takes the colour of entry 0, while the setter below ignores it.
QColor AdjustPointColor(TAdjustPointType Type) { return TypeColors()[size_t(Type) < 6 ? size_t(Type) : 0]; }
void SetAdjustPointColor(TAdjustPointType Type, const QColor& Color) {
  if (size_t(Type) < 6) TypeColors()[size_t(Type)] = Color;
}
QColor SelectedAdjustPointColor() { return SelectedColor(); }
void SetSelectedAdjustPointColor(const QColor& Color) { SelectedColor() = Color; }
TColor& SelectedFiguresColor() {
  static TColor Color = 0x0000FFFF;
  return Color;
}

void DrawAdjustPoints(QPainter& Canvas, const TCoordinateTransformator& Transformator, bool ShowFrame, bool ThinOut,
                      bool NoGrips, const TFlatRect* FlatRect, const std::vector<bool>* Selected,
                      const TAdjustPointDynArray* Points) {
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, true);
  if (ShowFrame && FlatRect && !IsEmptyRect(*FlatRect)) {
    const TRect d = Transformator.RectFlatToDevice(*FlatRect);
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    QPen dashed(Qt::black, 1, Qt::CustomDashLine);
    dashed.setDashPattern({3, 3});
    Canvas.setPen(dashed);
    Canvas.setBrush(Qt::NoBrush);
    // The frame runs two pixels outside the rectangle on each side. QRect built from two points
    // includes both corners.
    Canvas.drawRect(QRect(QPoint(d.Left - 2, d.Top - 2), QPoint(d.Right + 2, d.Bottom + 2)));
    if (!NoGrips) {
      Canvas.setRenderHint(QPainter::Antialiasing, true);
      const auto grips = SelectionFrameGrips(d);
      for (size_t i = 0; i < grips.size(); ++i) {
        const QPointF c(grips[i].X, grips[i].Y);
        Canvas.setPen(QPen(Qt::black, 1));
        // Relies on the order of SelectionFrameGrips: the first eight grips are green squares, the
        // rest red circles.
        if (i < 8) {
          Canvas.setBrush(QColor(0, 255, 0));
          Canvas.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
        } else {
          Canvas.setBrush(QColor(255, 0, 0));
          Canvas.drawEllipse(c, 3, 3);
        }
      }
    }
    Canvas.restore();
    return;
  }
  if (!Points) {
    Canvas.restore();
    return;
  }
  const bool useSelected = Selected && Selected->size() == Points->size();
  const TRect view = Transformator.DeviceRect();
  // The margin of four pixels keeps points whose centre is just outside the view but whose circles
  // still reach into it.
  const QRect visible(QPoint(view.Left - 4, view.Top - 4), QPoint(view.Right + 4, view.Bottom + 4));
  bool thinning = false, haveLast = false;
  TPoint last{0, 0};
  for (size_t i = 0; i < Points->size(); ++i) {
    const TAdjustPoint& a = (*Points)[i];
    if (a.PointType == atHidden) continue;
    // The try is inside the loop, so a point that fails is left out and the next ones are still
    // painted.
    try {
      const TPoint p = Transformator.PointModelToDevice(a.Position);
      if (!visible.contains(p.X, p.Y)) {
        thinning = false;
        continue;
      }
      if (ThinOut && haveLast && a.PointType != atContact) {
        // last is the last point drawn, not the last one seen. With a main point drawn at (40,
        // 10), one at (42, 11) is 2 and 1 pixels away and is skipped, which sets thinning; a new
        // point at (50, 10) is then skipped too, although it is 10 pixels off. Contact points are
        // never thinned.
        const bool skip = (a.PointType == atNew && thinning) ||
                          (std::abs(p.X - last.X) <= 3 && std::abs(p.Y - last.Y) <= 3);
        if (skip) {
          thinning = a.PointType == atMain;
          continue;
        }
      }
      last = p;
      haveLast = true;
      thinning = false;
      const QPointF c(p.X, p.Y);
      const QColor type = AdjustPointColor(a.PointType);
      if (useSelected && (*Selected)[i] && a.Selectable) {
        // Painted from the largest circle to the smallest, each covering the middle of the one
        // before. Here that leaves a white rim, a ring in the selection colour and a core in the
        // type's colour.
        Circle(Canvas, c, 12, Qt::white, false);
        Circle(Canvas, c, 10, SelectedColor(), true);
        Circle(Canvas, c, 5, type, false);
      } else if (a.Selectable) {
        Circle(Canvas, c, 10, Qt::white, false);
        Circle(Canvas, c, 8, Qt::black, false);
        Circle(Canvas, c, 6, type, false);
      } else {
        Circle(Canvas, c, 8, Qt::white, false);
        Circle(Canvas, c, 6, type, true);
      }
      if (a.PointType == atNew) {
        // Smoothing is off for the small plus sign, three pixels each way, and on again for the
        // circles of the next point.
        Canvas.setRenderHint(QPainter::Antialiasing, false);
        Canvas.setPen(QPen(Qt::black, 1));
        Canvas.drawLine(p.X - 1, p.Y, p.X + 1, p.Y);
        Canvas.drawLine(p.X, p.Y - 1, p.X, p.Y + 1);
        Canvas.setRenderHint(QPainter::Antialiasing, true);
      }
    } catch (const std::exception&) {
    }
  }
  Canvas.restore();
}

}  // namespace tavex
