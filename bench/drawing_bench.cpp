// A huge bitmap under a strong zoom: a 10,000 x 10,000 image magnified 50
// times, of which a 1,000 x 1,000 canvas shows 20 x 20 source pixels.
// DrawBitmapClipped crops the source to the clip before scaling; the peer is
// QPainter::drawImage of the source already cropped by hand, the least any
// drawing of that view can cost.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <functional>
#include <memory>

#include "bench_pairs.h"
#include "controls/drawing/drawing.h"

namespace {

using tavex::bench::Pair;

constexpr int DrwZoom = 50;
constexpr int DrwFirst = 1234;  // first visible source pixel on each axis

std::shared_ptr<QImage> DrwSource(int Side) {
  auto I = std::make_shared<QImage>(Side, Side, QImage::Format_RGB32);
  for (int Y = 0; Y < Side; ++Y) {
    auto* Line = reinterpret_cast<uint32_t*>(I->scanLine(Y));
    for (int X = 0; X < Side; ++X) Line[X] = 0xFF000000u | uint32_t((X * 7919u) ^ (Y * 104729u)) & 0xFFFFFFu;
  }
  return I;
}

uint64_t DrwChecksum(const QImage& I) {
  uint64_t H = 1469598103934665603ull;
  for (int Y = 0; Y < I.height(); ++Y) {
    const auto* Line = reinterpret_cast<const uint32_t*>(I.constScanLine(Y));
    for (int X = 0; X < I.width(); ++X) H = (H ^ Line[X]) * 1099511628211ull;
  }
  return H;
}

uint64_t DrwTavex(const QImage& Source, QImage& Canvas, int Side) {
  Canvas.fill(Qt::white);
  QPainter P(&Canvas);
  const int Offset = DrwFirst * DrwZoom;
  tavex::DrawBitmapClipped(QRect(-Offset, -Offset, Side * DrwZoom, Side * DrwZoom), Source, &P, 0);
  P.end();
  return DrwChecksum(Canvas);
}

uint64_t DrwPeer(const QImage& Cropped, QImage& Canvas) {
  Canvas.fill(Qt::white);
  QPainter P(&Canvas);
  P.drawImage(QRect(0, 0, Canvas.width(), Canvas.height()), Cropped);
  P.end();
  return DrwChecksum(Canvas);
}

void AddCases() {
  const int Side = tavex::bench::Size(10000, 2000);
  const int View = 1000;
  auto Source = DrwSource(Side);
  auto Cropped = std::make_shared<QImage>(Source->copy(DrwFirst, DrwFirst, View / DrwZoom, View / DrwZoom));
  auto Canvas = std::make_shared<QImage>(View, View, QImage::Format_RGB32);
  Pair<uint64_t>(
      "zoomed_bitmap_" + std::to_string(Side), "qpainter_cropped",
      [=] { return DrwTavex(*Source, *Canvas, Side); }, [=] { return DrwPeer(*Cropped, *Canvas); },
      [=](benchmark::State& State) {
        for (auto _ : State) {
          Canvas->fill(Qt::white);
          QPainter P(Canvas.get());
          const int Offset = DrwFirst * DrwZoom;
          tavex::DrawBitmapClipped(QRect(-Offset, -Offset, Side * DrwZoom, Side * DrwZoom), *Source, &P, 0);
        }
      },
      [=](benchmark::State& State) {
        for (auto _ : State) {
          Canvas->fill(Qt::white);
          QPainter P(Canvas.get());
          P.drawImage(QRect(0, 0, View, View), *Cropped);
        }
      },
      benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  AddCases();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
