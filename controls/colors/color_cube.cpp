/*
 * Converts between points of a hexagon and RGB colours in both directions: GetPixelAt turns a
 * point into a colour, and the handle positions turn FValue back into points. Both read the centre
 * and radius that Geometry computes, so it has to run again after a resize. Clicks, drags and keys
 * end in SetValue, which also records the colour's ratios and reports the change. The slider comes
 * in through ReSetValue, which scales those ratios and leaves them unchanged. PaintBuffer draws
 * the coloured faces, and PaintMarker draws the axes, handles and box for the current value.
 */
#include "controls/colors/color_cube.h"

#include <QMouseEvent>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavex {

namespace {

// Measures to the endless line through both points, not to the segment. Line (0,0)-(3,4) and point
// (3,0) give 12 / 5 = 2.4. If both ends coincide there is no direction to divide by, so it returns
// the distance to that point.
double PointLineDistance(double PX, double PY, double X1, double Y1, double X2, double Y2) {
  const double DX = X2 - X1, DY = Y2 - Y1;
  const double Len = std::sqrt(DX * DX + DY * DY);
  if (Len == 0) return std::sqrt((PX - X1) * (PX - X1) + (PY - Y1) * (PY - Y1));
  return std::abs(DX * (Y1 - PY) - (X1 - PX) * DY) / Len;
}

// Limits before narrowing: 300 becomes 255, where a plain cast would wrap it to 44.
uint8_t CubeClamp8(int V) { return static_cast<uint8_t>(std::clamp(V, 0, 255)); }

}  // namespace

// Steps one pixel at a time along the longer axis, so the line has no gaps, and blends the pixel
// on the line and one neighbour on either side. One pixel off a horizontal black line on white, t
// is 1 / 1.5, so a third of the pen gives 170. With SqrtFallOff t rises to 0.816 and gives 208.
void DrawSmoothLine(QImage& Image, TColor Color, int X1, int Y1, int X2, int Y2, bool SqrtFallOff) {
  const double dx = X2 - X1, dy = Y2 - Y1;
  const double Len = std::sqrt(dx * dx + dy * dy);
  auto Blend = [&](int X, int Y, double W) {
    // The neighbours of a line along the border can fall outside the image, where pixels can't be
    // read or written.
    if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height()) return;
    double t = PointLineDistance(X, Y, X1, Y1, X2, Y2) / W;
    if (SqrtFallOff) t = std::sqrt(t);
    const QRgb Old = Image.pixel(X, Y);
    const TColor Mixed = MixColorsWeighted(Color, RGB(qRed(Old), qGreen(Old), qBlue(Old)), 1 - t, t);
    Image.setPixel(X, Y, qRgb(GetRValue(Mixed), GetGValue(Mixed), GetBValue(Mixed)));
  };
  if (std::abs(dx) > std::abs(dy)) {
    const double Slope = dx == 0 ? 0 : dy / dx;
    const double W = dy < 0.0001 ? 1.5 : 1.5 * std::abs(dx) / Len;
    const int Step = X2 >= X1 ? 1 : -1;
    for (int x = X1;; x += Step) {
      const int y = static_cast<int>(std::nearbyint((x - X1) * Slope + Y1));
      Blend(x, y, W);
      Blend(x, y - 1, W);
      Blend(x, y + 1, W);
      // Tested after drawing, so both end points are painted.
      if (x == X2) break;
    }
  } else {
    const double Slope = dy == 0 ? 0 : dx / dy;
    const double W = dx < 0.0001 ? 1.5 : (Len == 0 ? 1.5 : 1.5 * std::abs(dy) / Len);
    const int Step = Y2 >= Y1 ? 1 : -1;
    for (int y = Y1;; y += Step) {
      const int x = static_cast<int>(std::nearbyint((y - Y1) * Slope + X1));
      Blend(x, y, W);
      Blend(x - 1, y, W);
      Blend(x + 1, y, W);
      if (y == Y2) break;
    }
  }
}

TColorCube::TColorCube(QWidget* Parent)
    : TColorPanel(Parent),
      Cos30(std::cos(std::numbers::pi / 6)),
      Sin30(0.5),  // exactly, so a full component truncates to half the radius
      tan30(std::tan(std::numbers::pi / 6)) {
  // Gives the hit tests a centre, radius and region for the initial size, before the first
  // ResizeBuffer.
  Geometry();
}

// The stored colour stays as it is, but the faces and handle positions are inverted, so the buffer
// has to be redrawn too.
void TColorCube::SetDecremental(bool Value) {
  if (FDecremental == Value) return;
  FDecremental = Value;
  NeedRepaint();
}

// Keeps each component's share of the largest one: RGB(40, 160, 80) gives 0.25, 1 and 0.5. Black
// has no largest component to divide by, so its shares become 0 and the slider then leaves it
// black.
void TColorCube::SetValue(TColor Value) {
  if (FValue == Value) return;
  FValue = Value;
  const int R = GetRValue(Value), G = GetGValue(Value), B = GetBValue(Value);
  const int Max = std::max({R, G, B});
  if (Max == 0) fr = fg = fb = 0;
  else {
    fr = double(R) / Max;
    fg = double(G) / Max;
    fb = double(B) / Max;
  }
  // Comes after the shares are set, because a handler may call ReSetValue, which reads them.
  DoChange();
  update();
}

// With shares 0.25, 1 and 0.5 and the slider at 0.5 the result is RGB(32, 128, 64). The shares
// themselves are not recomputed from the rounded result, so moving the slider back up restores the
// proportions.
void TColorCube::ReSetValue() {
  if (!FColorMultiplier) return;
  const double V = FColorMultiplier->Value();
  FValue = RGB(CubeClamp8(RoundHalfEven(fr * V * 255)), CubeClamp8(RoundHalfEven(fg * V * 255)),
               CubeClamp8(RoundHalfEven(fb * V * 255)));
  update();
}

// Tells how far a handle is from the centre, 0 to 255. Subtractive mode measures from white, so
// white puts the three handles at the centre.
int TColorCube::Component(int Channel) const {
  const int V = Channel == 0 ? GetRValue(FValue) : Channel == 1 ? GetGValue(FValue) : GetBValue(FValue);
  return FDecremental ? 255 - V : V;
}

QPoint TColorCube::GetRedPos() const {
  const double t = Component(0) / 255.0 * FMinRadius;
  return QPoint(FCenter.x(), FCenter.y() - int(std::trunc(t)));
}

// The green axis points 30 degrees below the left. At radius 130 a full component lands 112 left
// (112.58 truncated) and 65 down; blue mirrors this on the right.
QPoint TColorCube::GetGreenPos() const {
  const double t = Component(1) / 255.0 * FMinRadius;
  return QPoint(FCenter.x() - int(std::trunc(Cos30 * t)), FCenter.y() + int(std::trunc(t * Sin30)));
}

QPoint TColorCube::GetBluePos() const {
  const double t = Component(2) / 255.0 * FMinRadius;
  return QPoint(FCenter.x() + int(std::trunc(Cos30 * t)), FCenter.y() + int(std::trunc(t * Sin30)));
}

void TColorCube::Geometry() {
  FCenter = QPoint(width() / 2, height() / 2);
  // The 6 pixels leave room above and below for handle frames, which reach 3 pixels past their
  // point. A 270 by 266 widget gets radius 130 around (135, 133). A tiny widget gets 0, not a
  // negative radius.
  FMinRadius = std::max(std::min(width(), height() - 6) / 2, 0);
  for (int I = 0; I < 6; ++I) {
    const double A = I * std::numbers::pi / 3;
    // Vertex 0 is at the bottom and the numbers run anticlockwise on screen, so 1 is lower right
    // and 3 is the top.
    P[I] = QPoint(RoundHalfEven(std::sin(A) * FMinRadius) + FCenter.x(),
                  RoundHalfEven(std::cos(A) * FMinRadius) + FCenter.y());
  }
  P[2].ry() += 1;
  P[4].rx() += 1;
  P[5].rx() += 1;
  RGN = QRegion(QPolygon(QList<QPoint>(std::begin(P), std::end(P))), Qt::WindingFill);
}

void TColorCube::ResizeBuffer() {
  TColorPanel::ResizeBuffer();
  Geometry();
}

// Splits the offset from the centre along the two axes that bound the face under the point; the
// third component stays 0. With radius 130, a point 128 above the centre gives red 128 * 255 / 130
// = 251.
void TColorCube::GetPixelAt(int X, int Y, bool& Inside, TRGBTriple& Pixel) {
  Inside = false;
  // A point outside returns with Pixel unwritten, so callers must check Inside. The radius test
  // also protects the division below.
  if (!RGN.contains(QPoint(X, Y)) || FMinRadius <= 0) return;
  const double d = std::sqrt(double(X - FCenter.x()) * (X - FCenter.x()) + double(Y - FCenter.y()) * (Y - FCenter.y()));
  int R = 0, G = 0, B = 0;
  if (d > 0) {
    double a = std::acos(std::clamp((X - FCenter.x()) / d, -1.0, 1.0)) * 180 / std::numbers::pi;
    // acos covers just the upper half circle, and screen Y grows downwards, so points below the
    // centre take the negative angle.
    if (Y > FCenter.y()) a = -a;
    if (a < 0) a += 360;
    const double e = 255.0 / FMinRadius;
    const double dx = X - FCenter.x(), dy = FCenter.y() - Y;
    // The axes lie at 90 degrees for red, 210 for green and 330 for blue. This face is red with
    // blue, the next red with green and the last green with blue.
    if (a <= 90 || a >= 330) {
      R = RoundHalfEven(e * dy + e * dx * tan30);
      B = RoundHalfEven(e * dx / Cos30);
    } else if (a <= 210) {
      G = RoundHalfEven(e * (-dx) / std::sin(std::numbers::pi / 3));
      R = RoundHalfEven(e * dy + e * (-dx) * tan30);
    } else {
      const double f = e * (-dx);
      G = RoundHalfEven(f / Cos30 - e * dy - f * tan30);
      B = RoundHalfEven(-f / Cos30 - e * dy + f * tan30);
    }
  }
  // Rounding at the rim can step just past a channel's range.
  R = CubeClamp8(R);
  G = CubeClamp8(G);
  B = CubeClamp8(B);
  if (FDecremental) {
    R = 255 - R;
    G = 255 - G;
    B = 255 - B;
  }
  Pixel.rgbtRed = uint8_t(R);
  Pixel.rgbtGreen = uint8_t(G);
  Pixel.rgbtBlue = uint8_t(B);
  Inside = true;
}

void TColorCube::PaintBuffer() {
  TColorPanel::PaintBuffer();
  if (FBuffer.isNull()) return;
  bool Inside = false;
  for (int Y = 0; Y < FBuffer.height(); ++Y)
    for (int X = 0; X < FBuffer.width(); ++X) {
      const TColor C = GetColorAt(X, Y, Inside);
      if (Inside) WritePixel(X, Y, C);
    }
  // The middle pixel is black, or white in subtractive mode. It softens the four slanted edges;
  // the two vertical sides have no steps to smooth.
  const TColor Pen = ReadPixel(FBuffer.width() / 2, FBuffer.height() / 2);
  DrawSmoothLine(FBuffer, Pen, P[0].x(), P[0].y(), P[1].x(), P[1].y(), false);
  DrawSmoothLine(FBuffer, Pen, P[2].x(), P[2].y(), P[3].x(), P[3].y(), false);
  DrawSmoothLine(FBuffer, Pen, P[3].x(), P[3].y(), P[4].x(), P[4].y(), false);
  DrawSmoothLine(FBuffer, Pen, P[5].x(), P[5].y(), P[0].x(), P[0].y(), false);
}

void TColorCube::PaintMarker(QImage& Image) {
  const int R = FMinRadius;
  const int CX = FCenter.x(), CY = FCenter.y();
  const bool Sq = FDecremental;
  const TColor Axis = FDecremental ? 0x323232 : 0xE6E6E6;
  DrawSmoothLine(Image, Axis, CX, CY, CX, CY - R + 1, Sq);
  DrawSmoothLine(Image, Axis, CX, CY, RoundHalfEven((R - 2) * Cos30 + CX), RoundHalfEven((R - 2) * Sin30 + CY), Sq);
  DrawSmoothLine(Image, Axis, CX, CY, RoundHalfEven(CX - (R - 2) * Cos30), RoundHalfEven((R - 2) * Sin30 + CY), Sq);
  const QPoint Rd = GetRedPos(), Gn = GetGreenPos(), Bl = GetBluePos();
  InvertFrame(Image, Rd.x() - 3, Rd.y() - 3, Rd.x() + 4, Rd.y() + 4);
  // Handles that share a point get one frame, since inverting the same pixels twice would wipe it
  // out.
  if (Gn != Rd) InvertFrame(Image, Gn.x() - 3, Gn.y() - 3, Gn.x() + 4, Gn.y() + 4);
  if (Bl != Rd && Bl != Gn) InvertFrame(Image, Bl.x() - 3, Bl.y() - 3, Bl.x() + 4, Bl.y() + 4);
  const TColor Wire = FDecremental ? clBlack : clWhite;
  const double r = Component(0), b = Component(2);
  const int u = int(std::trunc(r / 255 * R));
  // K is the box corner that adds green and blue, and L is the same corner raised by red. For
  // white at radius 130, K is the bottom vertex (135, 263) and L is (135, 134), next to the
  // centre.
  const QPoint K(Gn.x() + int(std::trunc(b / 255 * R * Cos30)), Gn.y() + int(std::trunc(b / 255 * R * Sin30)));
  const QPoint L(K.x(), Gn.y() + int(std::trunc(b / 255 * R * Sin30 - r / 255 * R + 1)));
  auto Line = [&](QPoint A, QPoint B) { DrawSmoothLine(Image, Wire, A.x(), A.y(), B.x(), B.y(), Sq); };
  const QPoint BlUp(Bl.x(), Bl.y() + 1 - u), GnUp(Gn.x(), Gn.y() + 1 - u), KUp(K.x(), K.y() + 1 - u);
  // Nine of the box's twelve edges are drawn here. The other three run from the centre to the
  // handles, along the axes already drawn.
  Line(Bl, BlUp);
  Line(BlUp, Rd);
  Line(Rd, GnUp);
  Line(GnUp, Gn);
  Line(Gn, K);
  Line(K, Bl);
  Line(K, KUp);
  Line(L, GnUp);
  Line(L, BlUp);
}

// The nearest handle closer than 5 pixels wins. On equal distances green needs the pointer below
// the centre, and blue needs it below and to the right; otherwise red keeps it. This is how three
// handles stacked at the centre stay reachable.
int TColorCube::HandleAt(int X, int Y) const {
  auto Dist = [X, Y](QPoint H) { return std::sqrt(double(X - H.x()) * (X - H.x()) + double(Y - H.y()) * (Y - H.y())); };
  const double d0 = Dist(GetRedPos()), d1 = Dist(GetGreenPos()), d2 = Dist(GetBluePos());
  int Result = d0 < 5 ? 0 : -1;
  double Best = d0;
  if (d1 < 5 && (d1 < Best || (d1 == Best && Y > FCenter.y()))) {
    Result = 1;
    Best = d1;
  }
  if (d2 < 5 && (d2 < Best || (d2 == Best && Y > FCenter.y() && X > FCenter.x()))) Result = 2;
  return Result;
}

void TColorCube::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint Pt = E->position().toPoint();
  // A handle takes precedence over the face beneath it. A press that misses the handles picks the
  // face colour and starts no drag.
  FPaningNumber = HandleAt(Pt.x(), Pt.y());
  if (FPaningNumber < 0) {
    bool Inside = false;
    const TColor C = GetColorAt(Pt.x(), Pt.y(), Inside);
    if (Inside) SetValue(C);
    return;
  }
  FPanning = true;
  SetSelectCursor(true);
}

void TColorCube::mouseMoveEvent(QMouseEvent* E) {
  const QPoint Pt = E->position().toPoint();
  if (!FPanning) {
    SetSelectCursor(HandleAt(Pt.x(), Pt.y()) >= 0);
    return;
  }
  SetSelectCursor(true);
  bool Inside = false;
  const TColor C = GetColorAt(Pt.x(), Pt.y(), Inside);
  int R = GetRValue(FValue), G = GetGValue(FValue), B = GetBValue(FValue);
  // Outside the hexagon the dragged component jumps to an end of its range, chosen by the
  // pointer's side of the centre. The axis side gives 255, or 0 in subtractive mode.
  auto Outside = [this](bool Full) { return (Full != FDecremental) ? 255 : 0; };
  switch (FPaningNumber) {
    case 0: R = Inside ? GetRValue(C) : Outside(Pt.y() <= FCenter.y()); break;
    case 1: G = Inside ? GetGValue(C) : Outside(Pt.x() <= FCenter.x()); break;
    case 2: B = Inside ? GetBValue(C) : Outside(Pt.x() > FCenter.x()); break;
    default: return;
  }
  SetValue(RGB(uint8_t(R), uint8_t(G), uint8_t(B)));
}

void TColorCube::KeyDown(int Key, Qt::KeyboardModifiers Shift) {
  int Step = (Shift & Qt::ControlModifier) ? 1 : 10;
  // Turning the step round keeps Up moving the red handle upwards in both modes.
  if (FDecremental) Step = -Step;
  int R = GetRValue(FValue), G = GetGValue(FValue), B = GetBValue(FValue);
  const bool Alt = Shift & Qt::AltModifier;
  switch (Key) {
    case Qt::Key_Up: R += Step; break;
    case Qt::Key_Down: R -= Step; break;
    case Qt::Key_Left:
      if (Alt) G += Step;
      else B -= Step;
      break;
    case Qt::Key_Right:
      if (Alt) G -= Step;
      else B += Step;
      break;
    default: return;
  }
  // Clamping must come before packing into bytes. At a limit the colour stays equal, and SetValue
  // then reports no change.
  SetValue(RGB(CubeClamp8(R), CubeClamp8(G), CubeClamp8(B)));
}

}  // namespace tavex
