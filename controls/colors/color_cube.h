#pragma once
// The RGB colour cube seen along its black-white diagonal: a hexagon with
// black at the centre, three handles on the red, green and blue axes and the
// wireframe of the box they span. Subtractive mode inverts every component,
// which shows the CMY cube with white at the centre.

#include <QPoint>
#include <QRegion>

#include "controls/colors/color_panels.h"

namespace tavex {

// Draws a three pixels wide line in Color by blending it into the pixels of
// Image by their distance from the line.
void DrawSmoothLine(QImage& Image, TColor Color, int X1, int Y1, int X2, int Y2, bool SqrtFallOff);

class TColorCube : public TColorPanel {
 public:
  explicit TColorCube(QWidget* Parent = nullptr);

  bool Decremental() const { return FDecremental; }
  void SetDecremental(bool Value);
  TColorMultiplier* ColorMultiplier() const { return FColorMultiplier; }
  void SetColorMultiplier(TColorMultiplier* Value) { FColorMultiplier = Value; }
  TColor Value() const { return FValue; }
  void SetValue(TColor Value);
  // Scales the colour's chromaticity by the linked slider, without events.
  void ReSetValue();

  QPoint GetRedPos() const;
  QPoint GetGreenPos() const;
  QPoint GetBluePos() const;
  QPoint Center() const { return FCenter; }
  int MinRadius() const { return FMinRadius; }
  QPoint Vertex(int I) const { return P[I]; }
  // The handle under a client point (0 red, 1 green, 2 blue), -1 when none.
  int HandleAt(int X, int Y) const;
  int PaningNumber() const { return FPaningNumber; }

  void GetPixelAt(int X, int Y, bool& Inside, TRGBTriple& Pixel) override;
  void KeyDown(int Key, Qt::KeyboardModifiers Shift) override;

 protected:
  void ResizeBuffer() override;
  void PaintBuffer() override;
  void PaintMarker(QImage& Image) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;

 private:
  void Geometry();
  int Component(int Channel) const;

  TColor FValue = clBlack;
  QPoint FCenter;
  int FMinRadius = 0;
  QRegion RGN;
  double Cos30, Sin30, tan30;
  double fr = 0, fg = 0, fb = 0;
  bool FDecremental = false;
  int FPaningNumber = -1;
  TColorMultiplier* FColorMultiplier = nullptr;
  QPoint P[6];
};

}  // namespace tavex
