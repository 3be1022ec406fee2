#pragma once
// Buffered panels and the hue/saturation/brightness controls of the colour
// dialog. A colour panel paints its colour space once into an off-screen
// buffer and afterwards only copies it and draws an inverting marker over it.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "controls/cursors/cursors.h"
#include "core/colours/colours.h"

namespace tavex {

class TColorMultiplier;

using TPanelNotifyEvent = std::function<void(QObject* Sender)>;

// The screen cursor shown while a colour marker is dragged or hovered.
constexpr TCursor crColorSelect = 139;
// Installs the colour-select picture under crColorSelect (done on first use
// of a colour panel; also registered for start-up by RegisterColorPanelProcedures).
void LoadColorSelectCursor();
void RegisterColorPanelProcedures();
// The 32 x 32 picture of the colour-select cursor with its hot spot.
QImage ColorSelectCursorPicture(int& HotX, int& HotY);

// A paint box that paints only through OnPaint and never erases.
class TNoEraseBKPaintBox : public QWidget {
 public:
  explicit TNoEraseBKPaintBox(QWidget* Parent = nullptr);
  std::function<void(QObject* Sender, QPainter& Canvas)> OnPaint;

 protected:
  void paintEvent(QPaintEvent* E) override;
};

// A panel that paints the parent's background (or its colour without visual
// styles) and then its own content; double buffered by the toolkit.
class TCustomBufferedPanel : public QWidget {
 public:
  explicit TCustomBufferedPanel(QWidget* Parent = nullptr);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  // The colour the panel fills with: its own, or its parent's background.
  QColor PanelColor() const;

 protected:
  void paintEvent(QPaintEvent* E) override;
  virtual void Paint(QPainter& Canvas);

 private:
  TColor FColor = clBtnFace;
  bool FParentColor = true;
};

enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TBufferedPanel : public TCustomBufferedPanel {
 public:
  explicit TBufferedPanel(QWidget* Parent = nullptr);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);

 protected:
  void Paint(QPainter& Canvas) override;

 private:
  QString FCaption;
  TPanelBevel FBevelOuter = bvRaised;
  int FBorderWidth = 0;
};

struct TRGBTriple {
  uint8_t rgbtBlue = 0;
  uint8_t rgbtGreen = 0;
  uint8_t rgbtRed = 0;
};

// A rectangle with an exclusive right and bottom edge.
struct TEdgeRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

class TColorPanel : public TCustomBufferedPanel {
 public:
  explicit TColorPanel(QWidget* Parent = nullptr);

  TPanelNotifyEvent OnChange;

  // The colour of the control's colour space at a client point and whether
  // the point lies in it.
  virtual void GetPixelAt(int X, int Y, bool& Inside, TRGBTriple& Pixel);
  TColor GetColorAt(int X, int Y, bool& Inside);
  // Marks the buffer stale and repaints.
  void NeedRepaint();
  bool NeedRepaintBuffer() const { return FNeedRepaintBuffer; }
  const QImage& Buffer() const { return FBuffer; }
  bool Panning() const { return FPanning; }
  // The key handling of the control (also reached through the mouse wheel).
  virtual void KeyDown(int Key, Qt::KeyboardModifiers Shift) { (void)Key, (void)Shift; }

 protected:
  virtual void ResizeBuffer();
  virtual void PaintBuffer();
  // Draws the marker over a copy of the buffer with an inverting pen.
  virtual void PaintMarker(QImage& Image) { (void)Image; }
  void Paint(QPainter& Canvas) override;
  void DoChange();
  void SetSelectCursor(bool Select);
  void WritePixel(int X, int Y, TColor Color);
  TColor ReadPixel(int X, int Y) const;

  void resizeEvent(QResizeEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  bool event(QEvent* E) override;

  bool FPanning = false;
  QImage FBuffer;
  bool FNeedRepaintBuffer = true;
  bool FBufferThemed = false;
};

enum TColorCircleType { ccVerticalBar, ccHorizontalBar, ccCircle };

// A hue bar, a hue-by-saturation field or a hue wheel.
class TColorCircle : public TColorPanel {
 public:
  explicit TColorCircle(QWidget* Parent = nullptr);

  TColorCircleType ColorCircleType() const { return FColorCircleType; }
  void SetColorCircleType(TColorCircleType Value);
  int InsideRadius() const { return FInsideRadius; }
  void SetInsideRadius(int Value);
  bool WithControl() const { return FWithControl; }
  void SetWithControl(bool Value);
  bool DecLightness() const { return FDecLightness; }
  void SetDecLightness(bool Value);
  TColorMultiplier* ColorMultiplier() const { return FColorMultiplier; }
  void SetColorMultiplier(TColorMultiplier* Value) { FColorMultiplier = Value; }
  TColor Value() const { return FValue; }
  void SetValue(TColor Value);
  // Sets the value but leaves the marker where it is.
  void SetValueWithOutChange(TColor Value);

  // Places the marker by Value again and reports a change, also when the
  // value did not change.
  void ReapplyValue();
  // Takes the colour under the marker as Value without events; false when
  // the marker is outside the field.
  bool UpdateColor();
  // The marker relative to the field.
  QPoint CurentPosition() const { return FCurentPosition; }
  // The field inside the control.
  TEdgeRect FieldRect() const { return rr; }
  void MoveMarkerTo(QPoint P);

  void GetPixelAt(int X, int Y, bool& Inside, TRGBTriple& Pixel) override;
  void KeyDown(int Key, Qt::KeyboardModifiers Shift) override;

 protected:
  void ResizeBuffer() override;
  void PaintBuffer() override;
  void PaintMarker(QImage& Image) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;

 private:
  void UpdateGeometry();
  void ValueToPosition(bool MoveMarker);

  TColorCircleType FColorCircleType = ccCircle;
  int FInsideRadius = 0;
  bool FWithControl = false;
  TEdgeRect rr;
  int h = 0, w = 0;
  TColor FValue = clWhite;
  bool FDecLightness = false;
  TColorMultiplier* FColorMultiplier = nullptr;
  QPoint FCurentPosition;
  double FKoefX = 0, FKoefY = 0;
  QPoint c;
  int m = 0;
  double k = 255;
  double FCurentRadius = -1;
  double FCurentAngle = -1000;
};

// A vertical brightness slider from a colour at full brightness to black.
class TColorMultiplier : public TColorPanel {
 public:
  explicit TColorMultiplier(QWidget* Parent = nullptr);

  double Value() const { return FValue; }
  void SetValue(double Value);
  TColor MultiColor() const { return FMultiColor; }
  // Takes the colour's brightness as Value (no event) and the colour at full
  // brightness as MultiColor.
  void SetMultiColor(TColor C);
  // Set while an owner feeds the slider, to break feedback loops.
  bool FUpdating = false;
  // Sets the value without clamping or events (the wheel's own path).
  void SetValueDirect(double Value) { FValue = Value; }

  void KeyDown(int Key, Qt::KeyboardModifiers Shift) override;

 protected:
  void PaintBuffer() override;
  void PaintMarker(QImage& Image) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;

 private:
  void ValueFromY(int Y);
  double FValue = 1.0;
  TColor FMultiColor = clWhite;
};

// A saturation (across) by brightness (down) field for one hue.
class TColorBar : public TColorPanel {
 public:
  explicit TColorBar(QWidget* Parent = nullptr);

  int hsvSaturation() const;
  int hsvValue() const;
  int Hue() const { return FHue; }
  // Takes the colour's hue; the marker stays.
  void SetValue(TColor Value);
  // Moves the marker to the colour's saturation and brightness.
  void SetSV(TColor Color);
  QPoint CurentPosition() const { return FCurentPosition; }
  void MoveMarkerTo(QPoint P);

  void GetPixelAt(int X, int Y, bool& Inside, TRGBTriple& Pixel) override;
  void KeyDown(int Key, Qt::KeyboardModifiers Shift) override;

 protected:
  void ResizeBuffer() override;
  void PaintBuffer() override;
  void PaintMarker(QImage& Image) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;

 private:
  void Coefficients();
  int FHue = 0;
  QPoint FCurentPosition;
  double FkoeffX = 255, FkoeffY = 255;
};

// Rounds half to even, as the colour arithmetic of these controls expects.
int RoundHalfEven(double Value);
// Inverts the pixels under the outline of a rectangle given by its corners
// (right and bottom exclusive).
void InvertFrame(QImage& Image, int X1, int Y1, int X2, int Y2);
// A dotted focus frame.
void DrawPanelFocusRect(QPainter& Canvas, const QRect& Rect);

}  // namespace tavex
