/*
 * Draws the fields a colour is picked from and turns mouse, wheel and arrow input into colours. A
 * panel keeps its pixel field in FBuffer and rebuilds it only when marked; each paint copies it
 * and inverts a marker on the copy. Input ends in MoveMarkerTo or SetValue, which keep the
 * position or value in range and report through DoChange. TColorCircle can be tied to a
 * TColorMultiplier: the slider supplies the brightness the circle draws with, and a new circle
 * value sets the slider. TColorBar shows saturation and brightness for one hue.
 */
#include "controls/colors/color_panels.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "controls/kit/themes.h"
#include "core/startup/startup.h"

namespace tavex {

namespace {

// LoadColorSelectCursor sets this but does not test it; the test is in EnsureColorSelectCursor. A
// panel built before the startup procedure has run can thus still get the cursor, and a later load
// registers the same picture again.
bool GCursorLoaded = false;

void EnsureColorSelectCursor() {
  if (!GCursorLoaded) LoadColorSelectCursor();
}

double Distance(double X, double Y) { return std::sqrt(X * X + Y * Y); }

uint8_t Clamp8(int V) { return static_cast<uint8_t>(std::clamp(V, 0, 255)); }

TColor FromTriple(const TRGBTriple& P) { return RGB(P.rgbtRed, P.rgbtGreen, P.rgbtBlue); }

TRGBTriple ToTriple(TColor C) {
  TRGBTriple P;
  P.rgbtRed = GetRValue(C);
  P.rgbtGreen = GetGValue(C);
  P.rgbtBlue = GetBValue(C);
  return P;
}

void DrawEditBoxElement(QPainter& P, const QRect& R, const QWidget* W) {
  P.fillRect(R, QApplication::palette().color(QPalette::Active, QPalette::Base));
  QStyleOptionFrame O;
  O.rect = R;
  O.palette = W ? W->palette() : QApplication::palette();
  O.state = QStyle::State_Enabled;
  O.lineWidth = 1;
  O.frameShape = QFrame::StyledPanel;
  QApplication::style()->drawPrimitive(QStyle::PE_FrameLineEdit, &O, &P, W);
}

}  // namespace

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4. NaN
// and infinities give 0, since converting them to int is undefined; finite values must fit an int.
int RoundHalfEven(double Value) {
  if (!std::isfinite(Value)) return 0;
  return static_cast<int>(std::nearbyint(Value));
}

// X2 and Y2 are exclusive. Each pixel of the frame must be inverted exactly once, because a second
// inversion would restore it: the rows take the corners, the side loop skips them, and the two
// inner tests stop a frame one pixel high or wide from being done twice. Parts outside the image
// are left out.
void InvertFrame(QImage& Image, int X1, int Y1, int X2, int Y2) {
  if (X2 <= X1 || Y2 <= Y1) return;
  auto Invert = [&Image](int X, int Y) {
    if (X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height()) return;
    const QRgb C = Image.pixel(X, Y);
    Image.setPixel(X, Y, qRgb(255 - qRed(C), 255 - qGreen(C), 255 - qBlue(C)));
  };
  for (int X = X1; X < X2; ++X) {
    Invert(X, Y1);
    if (Y2 - 1 != Y1) Invert(X, Y2 - 1);
  }
  for (int Y = Y1 + 1; Y < Y2 - 1; ++Y) {
    Invert(X1, Y);
    if (X2 - 1 != X1) Invert(X2 - 1, Y);
  }
}

void DrawPanelFocusRect(QPainter& Canvas, const QRect& Rect) {
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setBrush(Qt::NoBrush);
  Canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
  Canvas.drawRect(Rect.adjusted(0, 0, -1, -1));
  Canvas.restore();
}

// --- The colour-select cursor ------------------------------------------------

QImage ColorSelectCursorPicture(int& HotX, int& HotY) {
  // A cross hair with an open centre, drawn twice (white under black) so it
  // shows on any colour.
  QImage Image(32, 32, QImage::Format_ARGB32);
  Image.fill(Qt::transparent);
  auto Put = [&Image](int X, int Y, QRgb C) { Image.setPixel(X, Y, C); };
  const QRgb Black = qRgba(0, 0, 0, 255), White = qRgba(255, 255, 255, 255);
  // White goes first, one pixel nearer the centre on the arms and at radius 8 on the ring; black
  // then covers the arms but for their inner tips and draws its ring at radius 7. On the top arm
  // white fills rows 1 to 6 and black rows 0 to 5, so row 6 stays white.
  for (int Pass = 0; Pass < 2; ++Pass) {
    const QRgb C = Pass == 0 ? White : Black;
    const int O = Pass == 0 ? 1 : 0;
    for (int I = 0; I <= 5; ++I) {
      Put(15, I + O, C);
      Put(15, 25 + I - O, C);
      Put(I + O, 15, C);
      Put(25 + I - O, 15, C);
    }
    for (int A = 0; A < 64; ++A) {
      const double T = A * 2 * std::numbers::pi / 64;
      Put(15 + RoundHalfEven(std::cos(T) * (7 + O)), 15 + RoundHalfEven(std::sin(T) * (7 + O)), C);
    }
  }
  HotX = 15;
  HotY = 15;
  return Image;
}

void LoadColorSelectCursor() {
  GCursorLoaded = true;
  TScreenCursor Entry;
  Entry.Picture = ColorSelectCursorPicture(Entry.HotX, Entry.HotY);
  SetScreenCursor(crColorSelect, Entry);
}

void RegisterColorPanelProcedures() { RegisterInitProcedure(&LoadColorSelectCursor, 0); }

// --- TNoEraseBKPaintBox ------------------------------------------------------

TNoEraseBKPaintBox::TNoEraseBKPaintBox(QWidget* Parent) : QWidget(Parent) {
  // Qt no longer clears the widget before a paint, so OnPaint has to cover the whole area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void TNoEraseBKPaintBox::paintEvent(QPaintEvent*) {
  QPainter P(this);
  if (OnPaint) OnPaint(this, P);
}

// --- TCustomBufferedPanel / TBufferedPanel -----------------------------------

TCustomBufferedPanel::TCustomBufferedPanel(QWidget* Parent) : QWidget(Parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCustomBufferedPanel::SetColor(TColor Value) {
  FColor = Value;
  FParentColor = false;
  update();
}

void TCustomBufferedPanel::SetParentColor(bool Value) {
  FParentColor = Value;
  update();
}

QColor TCustomBufferedPanel::PanelColor() const {
  if (FParentColor) {
    const QWidget* P = parentWidget();
    return (P ? P->palette() : palette()).color(QPalette::Window);
  }
  return ToQColor(FColor);
}

void TCustomBufferedPanel::paintEvent(QPaintEvent*) {
  QPainter P(this);
  Paint(P);
}

void TCustomBufferedPanel::Paint(QPainter& Canvas) { Canvas.fillRect(rect(), PanelColor()); }

TBufferedPanel::TBufferedPanel(QWidget* Parent) : TCustomBufferedPanel(Parent) {}

void TBufferedPanel::SetCaption(const QString& Value) {
  FCaption = Value;
  update();
}

void TBufferedPanel::SetBevelOuter(TPanelBevel Value) {
  FBevelOuter = Value;
  update();
}

void TBufferedPanel::SetBorderWidth(int Value) {
  FBorderWidth = std::max(Value, 0);
  setContentsMargins(FBorderWidth, FBorderWidth, FBorderWidth, FBorderWidth);
  update();
}

void TBufferedPanel::Paint(QPainter& Canvas) {
  TCustomBufferedPanel::Paint(Canvas);
  if (FBevelOuter != bvNone) {
    const QRect R = rect().adjusted(0, 0, -1, -1);
    const QColor Light = palette().color(QPalette::Light), Dark = palette().color(QPalette::Dark);
    const QColor TopLeft = FBevelOuter == bvRaised ? Light : Dark;
    const QColor BottomRight = FBevelOuter == bvRaised ? Dark : Light;
    Canvas.setPen(TopLeft);
    Canvas.drawLine(R.topLeft(), R.topRight());
    Canvas.drawLine(R.topLeft(), R.bottomLeft());
    Canvas.setPen(BottomRight);
    Canvas.drawLine(R.bottomLeft(), R.bottomRight());
    Canvas.drawLine(R.topRight(), R.bottomRight());
  }
  if (!FCaption.isEmpty()) {
    Canvas.setPen(palette().color(QPalette::WindowText));
    Canvas.drawText(rect(), Qt::AlignCenter, FCaption);
  }
}

// --- TColorPanel --------------------------------------------------------------

TColorPanel::TColorPanel(QWidget* Parent) : TCustomBufferedPanel(Parent) {
  EnsureColorSelectCursor();
  setMinimumSize(12, 12);
  resize(16, 256);
  setFocusPolicy(Qt::StrongFocus);
  // Moves must arrive with no button down too, since the cursor changes when the mouse passes over
  // the marker.
  setMouseTracking(true);
}

void TColorPanel::GetPixelAt(int, int, bool& Inside, TRGBTriple& Pixel) {
  Inside = false;
  Pixel = TRGBTriple();
}

TColor TColorPanel::GetColorAt(int X, int Y, bool& Inside) {
  TRGBTriple P;
  GetPixelAt(X, Y, Inside, P);
  return FromTriple(P);
}

// For changes that alter the field itself. When only the marker or the focus moves, update() is
// enough and the kept buffer is reused.
void TColorPanel::NeedRepaint() {
  FNeedRepaintBuffer = true;
  update();
}

void TColorPanel::DoChange() {
  if (OnChange) OnChange(this);
}

void TColorPanel::SetSelectCursor(bool Select) {
  if (Select) setCursor(ScreenCursor(crColorSelect));
  else setCursor(Qt::ArrowCursor);
}

// Writing QRgb values straight into the scan line relies on the 32-bit format chosen in
// ResizeBuffer. The bounds test lets painting loops run over the edge of a small buffer.
void TColorPanel::WritePixel(int X, int Y, TColor Color) {
  if (X < 0 || Y < 0 || X >= FBuffer.width() || Y >= FBuffer.height()) return;
  reinterpret_cast<QRgb*>(FBuffer.scanLine(Y))[X] = qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}

TColor TColorPanel::ReadPixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FBuffer.width() || Y >= FBuffer.height()) return clBlack;
  const QRgb C = reinterpret_cast<const QRgb*>(FBuffer.constScanLine(Y))[X];
  return RGB(qRed(C), qGreen(C), qBlue(C));
}

void TColorPanel::ResizeBuffer() { FBuffer = QImage(size(), QImage::Format_RGB32); }

// Lays down the background only: a themed edit frame or the panel colour. Derived versions call
// this first and then draw their field over it. The look is noted so that Paint can tell when the
// frame is out of date.
void TColorPanel::PaintBuffer() {
  FNeedRepaintBuffer = false;
  FBufferThemed = UseVisualStyles();
  if (FBuffer.width() == 0) ResizeBuffer();
  if (FBuffer.isNull()) return;
  QPainter P(&FBuffer);
  if (UseVisualStyles()) DrawEditBoxElement(P, FBuffer.rect(), this);
  else P.fillRect(FBuffer.rect(), PanelColor());
}

void TColorPanel::Paint(QPainter& Canvas) {
  TCustomBufferedPanel::Paint(Canvas);
  // The frame of the buffer follows the look.
  if (FBufferThemed != UseVisualStyles()) FNeedRepaintBuffer = true;
  if (FNeedRepaintBuffer) PaintBuffer();
  if (FBuffer.width() == 0) ResizeBuffer();
  // The marker inverts what is under it, on a copy so the buffer stays clean.
  QImage Shown = FBuffer;
  PaintMarker(Shown);
  Canvas.drawImage(0, 0, Shown);
  if (hasFocus()) {
    QRect R = rect();
    if (UseVisualStyles()) R.adjust(2, 2, -2, -2);
    DrawPanelFocusRect(Canvas, R);
  }
}

void TColorPanel::resizeEvent(QResizeEvent* E) {
  TCustomBufferedPanel::resizeEvent(E);
  if (parentWidget()) {
    ResizeBuffer();
    NeedRepaint();
  }
}

void TColorPanel::keyPressEvent(QKeyEvent* E) {
  switch (E->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      KeyDown(E->key(), E->modifiers());
      E->accept();
      return;
    default:
      TCustomBufferedPanel::keyPressEvent(E);
  }
}

void TColorPanel::wheelEvent(QWheelEvent* E) {
  // Qt turns the wheel sideways while Alt is held.
  const int Delta = E->angleDelta().y() != 0 ? E->angleDelta().y() : E->angleDelta().x();
  const Qt::KeyboardModifiers Shift = E->modifiers();
  // One notch is 120 units, so a delta of 240 makes two key steps and 180 makes one. Ctrl is added
  // to each, which gives a step of 1 instead of 10 in the circle and the bar.
  const int Notches = std::abs(Delta) / 120;
  for (int I = 0; I < Notches; ++I) {
    int Key;
    if (Shift & Qt::AltModifier) Key = Delta > 0 ? Qt::Key_Right : Qt::Key_Left;
    else if (Shift & Qt::ControlModifier) Key = Delta > 0 ? Qt::Key_Left : Qt::Key_Right;
    else Key = Delta > 0 ? Qt::Key_Up : Qt::Key_Down;
    KeyDown(Key, Shift | Qt::ControlModifier);
  }
  E->accept();
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* E) {
  TCustomBufferedPanel::mouseReleaseEvent(E);
  FPanning = false;
  SetSelectCursor(false);
}

void TColorPanel::focusInEvent(QFocusEvent* E) {
  TCustomBufferedPanel::focusInEvent(E);
  update();
}

void TColorPanel::focusOutEvent(QFocusEvent* E) {
  TCustomBufferedPanel::focusOutEvent(E);
  update();
}

bool TColorPanel::event(QEvent* E) {
  // The arrows belong to the control, not to focus navigation.
  if (E->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(E);
    if (K->key() == Qt::Key_Left || K->key() == Qt::Key_Right || K->key() == Qt::Key_Up ||
        K->key() == Qt::Key_Down) {
      keyPressEvent(K);
      return true;
    }
  }
  return TCustomBufferedPanel::event(E);
}

// --- TColorCircle --------------------------------------------------------------

TColorCircle::TColorCircle(QWidget* Parent) : TColorPanel(Parent) { UpdateGeometry(); }

void TColorCircle::SetColorCircleType(TColorCircleType Value) {
  if (FColorCircleType == Value) return;
  FColorCircleType = Value;
  NeedRepaint();
}

void TColorCircle::SetInsideRadius(int Value) {
  FInsideRadius = Value;
  NeedRepaint();
}

void TColorCircle::SetWithControl(bool Value) {
  FWithControl = Value;
  UpdateGeometry();
}

void TColorCircle::SetDecLightness(bool Value) {
  FDecLightness = Value;
  NeedRepaint();
}

void TColorCircle::SetValue(TColor Value) {
  if (FValue == Value) return;
  FValue = Value;
  ValueToPosition(true);
  update();
  DoChange();
}

// Despite the name, DoChange still runs; what stays unchanged is the marker. MoveMarkerTo needs
// this, because working the position back from a rounded colour could shift the marker away from
// the point just chosen.
void TColorCircle::SetValueWithOutChange(TColor Value) {
  if (FValue == Value) return;
  FValue = Value;
  ValueToPosition(false);
  update();
  DoChange();
}

void TColorCircle::ReapplyValue() {
  ValueToPosition(true);
  update();
  DoChange();
}

void TColorCircle::UpdateGeometry() {
  TEdgeRect R{0, 0, width(), height()};
  if (FWithControl) R = TEdgeRect{5, 5, width() - 5, height() - 5};
  const int NewH = R.Height(), NewW = R.Width();
  // A field of no size keeps the geometry it had.
  if (NewH <= 0 || NewW <= 0) return;
  rr = R;
  h = NewH;
  w = NewW;
  FKoefX = 360.0 / w;
  FKoefY = 255.0 / h;
  c = QPoint(w / 2, h / 2);
  m = std::min(w, h) / 2;
  k = m == 0 ? 255.0 : 255.0 / m;
  ValueToPosition(true);
  if (FColorMultiplier) FColorMultiplier->SetMultiColor(FValue);
  NeedRepaint();
}

void TColorCircle::ResizeBuffer() {
  TColorPanel::ResizeBuffer();
  UpdateGeometry();
}

// X and Y are in widget coordinates. The right and bottom edges count as inside because
// MoveMarkerTo lets the marker of a bar stand at rr.Width() or rr.Height(). Pixel is set only when
// Inside ends true.
void TColorCircle::GetPixelAt(int X, int Y, bool& Inside, TRGBTriple& Pixel) {
  Inside = X >= rr.Left && X <= rr.Right && Y >= rr.Top && Y <= rr.Bottom && w > 0 && h > 0;
  if (!Inside) return;
  const int x = X - rr.Left, y = Y - rr.Top;
  const int Brightness = FColorMultiplier ? RoundHalfEven(FColorMultiplier->Value() * 255) : 255;
  THSB HSB;
  switch (FColorCircleType) {
    case ccVerticalBar:
      HSB.Hue = static_cast<int16_t>(RoundHalfEven(double(y) / h * 360));
      HSB.Saturation = 255;
      HSB.Brightness = 255;
      break;
    case ccHorizontalBar:
      HSB.Hue = static_cast<int16_t>(RoundHalfEven(x * FKoefX));
      HSB.Saturation = Clamp8(FKoefY == 1 ? 255 - y : 255 - RoundHalfEven(y * FKoefY));
      HSB.Brightness = Clamp8(Brightness);
      break;
    case ccCircle: {
      const double d = Distance(x - c.x(), y - c.y());
      if (d > m || d < FInsideRadius) {
        Inside = false;
        return;
      }
      int Hue;
      if (x == c.x()) Hue = y < c.y() ? 90 : 270;
      else {
        // atan2 with x first measures from straight down; taking 90 off puts hue 0 at the right,
        // 90 at the top and 180 at the left. Straight left gives -90 - 90 = -180, which becomes
        // 180.
        Hue = RoundHalfEven(std::atan2(double(x - c.x()), double(y - c.y())) * 180 / std::numbers::pi) - 90;
        if (Hue < 0) Hue += 360;
      }
      HSB.Hue = static_cast<int16_t>(Hue);
      HSB.Saturation = Clamp8(RoundHalfEven(d * k));
      HSB.Brightness = Clamp8(Brightness);
      break;
    }
  }
  Pixel = ToTriple(HSBToRGB(HSB));
}

// The reverse of GetPixelAt, in coordinates relative to rr. With MoveMarker false only the slider
// follows the value.
void TColorCircle::ValueToPosition(bool MoveMarker) {
  const THSB HSB = RGBToHSB(FValue);
  if (MoveMarker) {
    switch (FColorCircleType) {
      case ccVerticalBar:
        FCurentPosition = QPoint(width() / 2, RoundHalfEven(HSB.Hue / 360.0 * h));
        break;
      case ccHorizontalBar:
        FCurentPosition = QPoint(RoundHalfEven(HSB.Hue / 360.0 * w), h - RoundHalfEven(HSB.Saturation / 255.0 * h));
        break;
      case ccCircle: {
        const int R = std::min(rr.Width() / 2, rr.Height() / 2);
        const double r = HSB.Saturation / 255.0 * R;
        const double A = HSB.Hue * std::numbers::pi / 180;
        // y is subtracted because it grows downwards on screen. In a 256 by 256 field, hue 90 at
        // saturation 255 lands at (128, 0), the top of the circle.
        FCurentPosition = QPoint(RoundHalfEven(std::cos(A) * r + rr.Width() / 2),
                                 RoundHalfEven(rr.Height() / 2 - std::sin(A) * r));
        break;
      }
    }
  }
  // The linked slider shows the value's brightness.
  if (FColorMultiplier && FColorMultiplier->Value() != HSB.Brightness / 255.0) {
    FColorMultiplier->SetValueDirect(HSB.Brightness / 255.0);
    FColorMultiplier->update();
    // The field is drawn with the slider's brightness, so it is out of date too. Only the flag is
    // set here; the callers follow with update() or NeedRepaint().
    FNeedRepaintBuffer = true;
  }
}

// Takes the colour under the resting marker into FValue without calling DoChange, so a caller that
// changes the value this way has to report it.
bool TColorCircle::UpdateColor() {
  bool Inside = false;
  const TColor C = GetColorAt(FCurentPosition.x() + rr.Left, FCurentPosition.y() + rr.Top, Inside);
  if (Inside) FValue = C;
  return Inside;
}

void TColorCircle::MoveMarkerTo(QPoint P) {
  // -1 and -1000 mean not known; KeyDown then works the radius and angle out from the position.
  FCurentRadius = -1;
  FCurentAngle = -1000;
  if (FColorCircleType == ccCircle) {
    const int cx = rr.Width() / 2, cy = rr.Height() / 2;
    const int R = std::min(cx, cy);
    const double D = Distance(P.x() - cx, P.y() - cy);
    if (D > R) {
      if (P.x() == cx) P = QPoint(cx, P.y() < cy ? cy - (R - 1) : cy + (R - 1));
      else {
        // A point outside is drawn in along its ray to one pixel short of the rim, so that
        // rounding cannot put it outside the circle: with R = 128, a point 200 to the right of the
        // centre moves to 127.
        const double F = (R - 1) / D;
        P = QPoint(RoundHalfEven(cx + (P.x() - cx) * F), RoundHalfEven(cy + (P.y() - cy) * F));
      }
    }
  } else {
    P = QPoint(std::clamp(P.x(), 0, rr.Width()), std::clamp(P.y(), 0, rr.Height()));
  }
  if (P == FCurentPosition) return;
  FCurentPosition = P;
  bool Inside = false;
  const TColor C = GetColorAt(P.x() + rr.Left, P.y() + rr.Top, Inside);
  // SetValueWithOutChange returns early when the new point has the same colour, so the update()
  // below is what redraws the marker then.
  if (Inside) SetValueWithOutChange(C);
  update();
}

void TColorCircle::PaintBuffer() {
  TColorPanel::PaintBuffer();
  if (FBuffer.isNull() || w <= 0 || h <= 0) return;
  bool Inside = false;
  switch (FColorCircleType) {
    case ccVerticalBar:
      for (int y = 0; y < h; ++y) {
        const TColor C = GetColorAt(rr.Left, rr.Top + y, Inside);
        if (Inside)
          for (int X = rr.Left; X < rr.Right; ++X) WritePixel(X, rr.Top + y, C);
      }
      break;
    case ccHorizontalBar:
      if (FDecLightness) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const TColor C = GetColorAt(rr.Left + x, rr.Top + y, Inside);
            if (Inside) WritePixel(rr.Left + x, rr.Top + y, C);
          }
      } else {
        for (int x = 0; x < w; ++x) {
          const TColor C = GetColorAt(rr.Left + x, rr.Top, Inside);
          if (Inside)
            for (int Y = rr.Top; Y < rr.Bottom; ++Y) WritePixel(rr.Left + x, Y, C);
        }
      }
      break;
    case ccCircle: {
      const int R = std::min(w / 2, h / 2);
      for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x) {
          const int X = rr.Left + x, Y = rr.Top + y;
          if (X >= FBuffer.width() || Y >= FBuffer.height()) continue;
          TColor C = GetColorAt(X, Y, Inside);
          if (!Inside) continue;
          // The outermost ring is blended into the background for a smooth rim.
          const double t = R - Distance(x - w / 2, y - h / 2) - 1;
          // t runs from 0 one pixel inside the rim to -1 on it, and its size is the weight of the
          // background. Half a pixel in, t is -0.5 and both colours count the same. ReadPixel must
          // come before WritePixel, while the background is still there.
          if (t >= -1 && t <= 0) C = MixColorsWeighted(C, ReadPixel(X, Y), 1 - std::abs(t), std::abs(t));
          WritePixel(X, Y, C);
        }
      break;
    }
  }
}

void TColorCircle::PaintMarker(QImage& Image) {
  if (!FWithControl) return;
  const int X = FCurentPosition.x() + rr.Left, Y = FCurentPosition.y() + rr.Top;
  if (FColorCircleType == ccVerticalBar) InvertFrame(Image, 1, Y - 4, width() - 1, Y + 4);
  else InvertFrame(Image, X - 3, Y - 4, X + 4, Y + 4);
}

void TColorCircle::KeyDown(int Key, Qt::KeyboardModifiers Shift) {
  if (Key != Qt::Key_Left && Key != Qt::Key_Right && Key != Qt::Key_Up && Key != Qt::Key_Down) return;
  const int Step = (Shift & Qt::ControlModifier) ? 1 : 10;
  if (FColorCircleType != ccCircle) {
    QPoint P = FCurentPosition;
    if (Key == Qt::Key_Left) P.rx() -= Step;
    else if (Key == Qt::Key_Right) P.rx() += Step;
    else if (Key == Qt::Key_Up) P.ry() -= Step;
    else P.ry() += Step;
    MoveMarkerTo(P);
    return;
  }
  const int cx = rr.Width() / 2, cy = rr.Height() / 2;
  double Radius = FCurentRadius, Angle = FCurentAngle;
  if (Radius == -1) Radius = Distance(FCurentPosition.x() - cx, FCurentPosition.y() - cy);
  // The angle is measured clockwise from the top, unlike the hue, which runs anticlockwise from
  // the right.
  if (Angle == -1000) Angle = std::atan2(double(FCurentPosition.x() - cx), double(cy - FCurentPosition.y()));
  if (Radius < 0.0001) Angle = 0;
  if (Key == Qt::Key_Up) Radius += Step;
  else if (Key == Qt::Key_Down) Radius -= Step;
  else if (Radius >= 0.0001) {
    // The turn grows as the radius shrinks, so a press covers about the same arc at any distance:
    // for a Step of 10 it is 10 degrees at half the radius and 5 at the rim.
    const double Turn = Step * std::numbers::pi / 180 * (std::min(cx, cy) / Radius) / 2;
    Angle += Key == Qt::Key_Left ? -Turn : Turn;
  }
  Radius = std::min(Radius, double(std::min(cx, cy)));
  const double Rp = std::max(Radius, 0.0);
  // MoveMarkerTo clears the stored radius and angle, so they are written back after it. Worked out
  // from whole pixels at each press, the radius would drift.
  MoveMarkerTo(QPoint(RoundHalfEven(std::sin(Angle) * Rp + cx), RoundHalfEven(cy - Rp * std::cos(Angle))));
  // Repeated presses turn on a steady circle.
  FCurentRadius = Radius;
  FCurentAngle = Angle;
}

void TColorCircle::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint P = E->position().toPoint();
  MoveMarkerTo(QPoint(P.x() - rr.Left, P.y() - rr.Top));
  FPanning = true;
  SetSelectCursor(true);
}

void TColorCircle::mouseMoveEvent(QMouseEvent* E) {
  const QPoint P = E->position().toPoint();
  if (FPanning) {
    MoveMarkerTo(QPoint(P.x() - rr.Left, P.y() - rr.Top));
    SetSelectCursor(true);
  } else {
    const int MX = FCurentPosition.x() + rr.Left, MY = FCurentPosition.y() + rr.Top;
    const bool NearX = std::abs(P.x() - MX) <= 4, NearY = std::abs(P.y() - MY) <= 4;
    bool Over;
    if (FColorCircleType == ccVerticalBar) Over = NearY;
    else if (FColorCircleType == ccHorizontalBar) Over = NearX;
    else Over = NearX && NearY;
    SetSelectCursor(Over);
  }
  repaint();
}

// --- TColorMultiplier -------------------------------------------------------------

TColorMultiplier::TColorMultiplier(QWidget* Parent) : TColorPanel(Parent) { resize(26, 266); }

void TColorMultiplier::SetValue(double Value) {
  if (!(Value > 0)) Value = 0;  // negative and invalid values
  if (Value > 1) Value = 1;
  if (FValue == Value) return;
  FValue = Value;
  update();
  DoChange();
}

// Splits the colour: its brightness becomes the slider value, and the same hue and saturation at
// full brightness become the top of the strip. DoChange is not called, so the circle can use this
// from UpdateGeometry without a notification coming back.
void TColorMultiplier::SetMultiColor(TColor C) {
  THSB HSB = RGBToHSB(C);
  FValue = HSB.Brightness / 255.0;
  HSB.Brightness = 255;
  FMultiColor = HSBToRGB(HSB);
  NeedRepaint();
}

void TColorMultiplier::PaintBuffer() {
  TColorPanel::PaintBuffer();
  const int CH = height(), CW = width();
  if (CH <= 10 || FBuffer.isNull()) return;
  const TColor M = ColorToRGB(FMultiColor);
  for (int I = 0; I <= CH - 10; ++I) {
    const double x = 1 - double(I) / (CH - 10);
    const TColor C = RGB(Clamp8(RoundHalfEven(GetRValue(M) * x)), Clamp8(RoundHalfEven(GetGValue(M) * x)),
                         Clamp8(RoundHalfEven(GetBValue(M) * x)));
    for (int X = 5; X <= CW - 6; ++X) WritePixel(X, 5 + I, C);
  }
}

void TColorMultiplier::PaintMarker(QImage& Image) {
  const int Y = RoundHalfEven((height() - 10) * (1 - FValue)) + 5;
  InvertFrame(Image, 1, Y - 4, width() - 1, Y + 4);
}

// The inverse of the position in PaintMarker: at height 266, y 5 gives 1, y 133 gives 0.5 and y
// 261 gives 0. A drag beyond the ends is cut off by SetValue.
void TColorMultiplier::ValueFromY(int Y) {
  if (height() <= 10) return;
  SetValue(1 - double(Y - 5) / (height() - 10));
}

void TColorMultiplier::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  ValueFromY(E->position().toPoint().y());
  FPanning = true;
  SetSelectCursor(true);
}

void TColorMultiplier::mouseMoveEvent(QMouseEvent* E) {
  const int Y = E->position().toPoint().y();
  if (FPanning) {
    ValueFromY(Y);
    SetSelectCursor(true);
  } else {
    SetSelectCursor(std::abs(Y - (height() - 10) * (1 - FValue) - 5) < 5);
  }
}

// Steps are in brightness units of 1/255, 20 for the page keys, and modifiers play no part. Left
// and Right do nothing, so neither does the wheel with Alt or Ctrl held.
void TColorMultiplier::KeyDown(int Key, Qt::KeyboardModifiers) {
  switch (Key) {
    case Qt::Key_PageUp: SetValue(FValue + 20.0 / 255); break;
    case Qt::Key_PageDown: SetValue(FValue - 20.0 / 255); break;
    case Qt::Key_Up: SetValue(FValue + 1.0 / 255); break;
    case Qt::Key_Down: SetValue(FValue - 1.0 / 255); break;
    default: break;
  }
}

// --- TColorBar -------------------------------------------------------------------

TColorBar::TColorBar(QWidget* Parent) : TColorPanel(Parent) { Coefficients(); }

// Scales from pixels to 0..255, with a margin of 5 on each side; a width of 265 gives exactly 1.
// The fallback keeps the scale finite and positive for a panel with no room for a field.
void TColorBar::Coefficients() {
  FkoeffX = width() - 10 > 0 ? 255.0 / (width() - 10) : 255;
  FkoeffY = height() - 10 > 0 ? 255.0 / (height() - 10) : 255;
}

int TColorBar::hsvSaturation() const {
  if (width() <= 10) return 0;
  return RoundHalfEven(double(FCurentPosition.x()) / (width() - 10) * 255);
}

int TColorBar::hsvValue() const {
  if (height() <= 10) return 255;
  return 255 - RoundHalfEven(double(FCurentPosition.y()) / (height() - 10) * 255);
}

// Takes the hue alone; saturation and brightness come in through SetSV. Neither calls DoChange, so
// a colour can be set from outside without an echo. The whole field depends on the hue, hence a
// rebuild only when it changes.
void TColorBar::SetValue(TColor Value) {
  const int Hue = RGBToHSB(Value).Hue;
  if (Hue != FHue) {
    FHue = Hue;
    NeedRepaint();
  }
  update();
}

void TColorBar::SetSV(TColor Color) {
  const THSB HSB = RGBToHSB(Color);
  FCurentPosition = QPoint(RoundHalfEven((width() - 10) * HSB.Saturation / 255.0),
                           RoundHalfEven((height() - 10) * (255 - HSB.Brightness) / 255.0));
  update();
}

// X and Y are relative to the field, without the margin, unlike in TColorCircle. Every point
// counts as inside; values past the edge are held to 0..255.
void TColorBar::GetPixelAt(int X, int Y, bool& Inside, TRGBTriple& Pixel) {
  Inside = true;
  THSB HSB;
  HSB.Hue = static_cast<int16_t>(FHue);
  HSB.Saturation = Clamp8(FkoeffX == 1 ? X : RoundHalfEven(FkoeffX * X));
  HSB.Brightness = Clamp8(FkoeffY == 1 ? 255 - Y : 255 - RoundHalfEven(FkoeffY * Y));
  Pixel = ToTriple(HSBToRGB(HSB));
}

void TColorBar::ResizeBuffer() {
  TColorPanel::ResizeBuffer();
  // The old scales are saved before Coefficients replaces them, so the marker keeps its saturation
  // and brightness: growing from 265 to 520 wide changes the scale from 1 to 0.5 and moves x = 100
  // to 200. A moved marker also reports through DoChange.
  const double OldX = FkoeffX, OldY = FkoeffY;
  Coefficients();
  MoveMarkerTo(QPoint(RoundHalfEven(OldX * FCurentPosition.x() / FkoeffX),
                      RoundHalfEven(OldY * FCurentPosition.y() / FkoeffY)));
}

void TColorBar::PaintBuffer() {
  TColorPanel::PaintBuffer();
  if (height() <= 10 || FBuffer.isNull()) return;
  bool Inside = false;
  for (int Y = 5; Y <= height() - 6; ++Y)
    for (int X = 5; X <= width() - 6; ++X) WritePixel(X, Y, GetColorAt(X - 5, Y - 5, Inside));
}

void TColorBar::MoveMarkerTo(QPoint P) {
  // The max keeps the upper bound from going below 0 in a panel under 10 pixels, as std::clamp
  // needs ordered bounds.
  P = QPoint(std::clamp(P.x(), 0, std::max(width() - 10, 0)), std::clamp(P.y(), 0, std::max(height() - 10, 0)));
  if (P == FCurentPosition) return;
  FCurentPosition = P;
  update();
  DoChange();
}

void TColorBar::PaintMarker(QImage& Image) {
  const int X = FCurentPosition.x() + 5, Y = FCurentPosition.y() + 5;
  InvertFrame(Image, X - 3, Y - 3, X + 4, Y + 4);
}

void TColorBar::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint P = E->position().toPoint();
  MoveMarkerTo(QPoint(P.x() - 5, P.y() - 5));
  FPanning = true;
  SetSelectCursor(true);
}

void TColorBar::mouseMoveEvent(QMouseEvent* E) {
  const QPoint P = E->position().toPoint();
  if (FPanning) {
    MoveMarkerTo(QPoint(P.x() - 5, P.y() - 5));
    SetSelectCursor(true);
  } else {
    SetSelectCursor(std::abs(P.x() - 5 - FCurentPosition.x()) <= 4 && std::abs(P.y() - 5 - FCurentPosition.y()) <= 4);
  }
}

// Page keys leave at the default case. A step past the edge is cut off by MoveMarkerTo, and with
// the marker already there nothing is reported.
void TColorBar::KeyDown(int Key, Qt::KeyboardModifiers Shift) {
  const int Step = (Shift & Qt::ControlModifier) ? 1 : 10;
  QPoint P = FCurentPosition;
  switch (Key) {
    case Qt::Key_Left: P.rx() -= Step; break;
    case Qt::Key_Right: P.rx() += Step; break;
    case Qt::Key_Up: P.ry() -= Step; break;
    case Qt::Key_Down: P.ry() += Step; break;
    default: return;
  }
  MoveMarkerTo(P);
}

}  // namespace tavex
