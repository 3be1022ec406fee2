#pragma once
// For tests of drawing many pieces, which read what Qt was given rather than
// how long it took: a paint device of a given size over an engine of the
// test's own that draws nothing; an engine that counts what it is handed
// (the calls, and the points, lines and polygon points in them, with the
// most of each one call held and, when asked, the lines and the last pen);
// and a count of the pixels two pictures differ in.

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace tavex {

class TCountingEngine : public QPaintEngine {
 public:
  TCountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& State) override {
    if (State.state() & QPaintEngine::DirtyPen) Pen = State.pen();
  }
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++Calls; }
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++Calls; }
  void drawPath(const QPainterPath&) override { ++Calls; }
  void drawEllipse(const QRectF&) override { ++Calls; }
  void drawEllipse(const QRect&) override { ++Calls; }
  void drawRects(const QRectF*, int Count) override { Calls += Count; }
  void drawRects(const QRect*, int Count) override { Calls += Count; }
  void drawPoints(const QPointF*, int Count) override { Counted(Points, MostPoints, Count); }
  void drawPoints(const QPoint*, int Count) override { Counted(Points, MostPoints, Count); }
  void drawLines(const QLineF* Given, int Count) override {
    Counted(Lines, MostLines, Count);
    if (KeepLines)
      for (int i = 0; i < Count; ++i) Kept.push_back(Given[i].toLine());
  }
  void drawLines(const QLine* Given, int Count) override {
    Counted(Lines, MostLines, Count);
    if (KeepLines) Kept.insert(Kept.end(), Given, Given + Count);
  }
  void drawPolygon(const QPointF*, int Count, PolygonDrawMode) override {
    Counted(PolygonPoints, MostPolygonPoints, Count);
  }
  void drawPolygon(const QPoint*, int Count, PolygonDrawMode) override {
    Counted(PolygonPoints, MostPolygonPoints, Count);
  }

  int64_t Calls = 0;
  int64_t Points = 0, Lines = 0, PolygonPoints = 0;
  int MostPoints = 0, MostLines = 0, MostPolygonPoints = 0;
  bool KeepLines = false;
  std::vector<QLine> Kept;
  QPen Pen;

 private:
  void Counted(int64_t& Total, int& Most, int Count) {
    ++Calls;
    Total += Count;
    Most = std::max(Most, Count);
  }
};

// A device of AWidth x AHeight pixels at 96 dpi drawn by a TEngine.
template <class TEngine>
class TEngineDevice : public QPaintDevice {
 public:
  TEngineDevice(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight) {}
  QPaintEngine* paintEngine() const override { return &Engine; }
  mutable TEngine Engine;

 protected:
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
      case PdmWidth: return FWidth;
      case PdmHeight: return FHeight;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      case PdmWidthMM: return FWidth * 254 / 960;
      case PdmHeightMM: return FHeight * 254 / 960;
      default: return 0;
    }
  }

 private:
  int FWidth, FHeight;
};

using TCountingDevice = TEngineDevice<TCountingEngine>;

// Pixels whose colours differ by more than Tolerance in a channel.
inline int PixelsUnlike(const QImage& A, const QImage& B, int Tolerance = 0) {
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
      n += std::abs(qRed(a) - qRed(b)) > Tolerance || std::abs(qGreen(a) - qGreen(b)) > Tolerance ||
           std::abs(qBlue(a) - qBlue(b)) > Tolerance;
    }
  return n;
}

}  // namespace tavex
