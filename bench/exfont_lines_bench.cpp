// A lines-only ex-font pattern (a dash of 10 in a period of 20 px) along a
// zigzag polyline of 10,000 segments (9 to 10 px each) on a 1,000 x 1,000 canvas. The peer is
// QPainter stroking the same polyline with a QPen dash pattern of the same
// lengths. The two dash the line differently (an ex-font's dash is a figure
// laid straight from where its period starts, QPainter's bends with the
// line), so each drawing is checked pixel by pixel against the line itself:
// every inked pixel within 2 px of it, and between a third and two thirds
// of the solid line's pixels inked.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_pairs.h"
#include "framework/fonts/exfont_lines.h"

namespace {

using tavex::bench::Pair;

constexpr int ElbSide = 1000;

std::vector<QPoint> ElbPoints(int Segments) {
  std::vector<QPoint> P;
  P.reserve(Segments + 1);
  for (int i = 0; i <= Segments; ++i) {
    // 100 rows of 100 segments, each row a zigzag walked the other way.
    const int Row = (i / 100) % 100;
    const int Col = i % 100;
    P.push_back({40 + (Row % 2 ? 99 - Col : Col) * 9, 40 + Row * 9 + (Col % 2) * 4});
  }
  return P;
}

std::unique_ptr<tavex::TLine> ElbLine() {
  auto Line = std::make_unique<tavex::TLine>(nullptr);
  Line->PeriodLength = 20;
  auto F = tavex::TFigures::NewFigure(tavex::fkLine);
  static_cast<tavex::TLineFigure*>(F.get())->Pos = {tavex::TSinglePoint{0, 0}, tavex::TSinglePoint{10, 0}};
  Line->PeriodFigures.AddFigure(std::move(F));
  return Line;
}

void ElbTavex(QImage& Canvas, const std::vector<QPoint>& Points, const tavex::TLine& Line) {
  Canvas.fill(Qt::white);
  QPainter P(&Canvas);
  tavex::TExDrawParams R;
  tavex::TDrawLine3 D(&P, Points, Line, R, false, 1.0);
  D.Draw();
}

void ElbPeer(QImage& Canvas, const std::vector<QPoint>& Points) {
  Canvas.fill(Qt::white);
  QPainter P(&Canvas);
  QPen Pen(Qt::black, 1);
  Pen.setDashPattern({10, 10});
  Pen.setCapStyle(Qt::FlatCap);
  P.setPen(Pen);
  P.drawPolyline(Points.data(), int(Points.size()));
}

// Whether the canvas holds a dashed form of the polyline and nothing else.
bool ElbDashed(const QImage& Canvas, const std::vector<QPoint>& Points) {
  auto solid = [&](int Width) {
    QImage I(Canvas.size(), QImage::Format_RGB32);
    I.fill(Qt::white);
    QPainter P(&I);
    P.setPen(QPen(Qt::black, Width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    P.drawPolyline(Points.data(), int(Points.size()));
    return I;
  };
  const QImage Thin = solid(1), Near = solid(5);
  long Line = 0, Inked = 0, Astray = 0;
  for (int y = 0; y < Canvas.height(); ++y) {
    const QRgb* C = reinterpret_cast<const QRgb*>(Canvas.constScanLine(y));
    const QRgb* T = reinterpret_cast<const QRgb*>(Thin.constScanLine(y));
    const QRgb* N = reinterpret_cast<const QRgb*>(Near.constScanLine(y));
    for (int x = 0; x < Canvas.width(); ++x) {
      Line += (T[x] & 0xFFFFFF) != 0xFFFFFF;
      if ((C[x] & 0xFFFFFF) == 0xFFFFFF) continue;
      ++Inked;
      Astray += (N[x] & 0xFFFFFF) == 0xFFFFFF;
    }
  }
  const double Share = Line ? double(Inked) / double(Line) : 0;
  return Astray == 0 && Share > 1.0 / 3 && Share < 2.0 / 3;
}

void AddCases() {
  const int Segments = tavex::bench::Size(10000, 400);
  auto Points = std::make_shared<std::vector<QPoint>>(ElbPoints(Segments));
  auto Line = std::shared_ptr<tavex::TLine>(ElbLine());
  auto Canvas = std::make_shared<QImage>(ElbSide, ElbSide, QImage::Format_RGB32);
  Pair<bool>(
      "lines_only_pattern_" + std::to_string(Segments), "qpainter_dash",
      [=] {
        ElbTavex(*Canvas, *Points, *Line);
        return ElbDashed(*Canvas, *Points);
      },
      [=] {
        ElbPeer(*Canvas, *Points);
        return ElbDashed(*Canvas, *Points);
      },
      [=](benchmark::State& State) {
        for (auto _ : State) ElbTavex(*Canvas, *Points, *Line);
      },
      [=](benchmark::State& State) {
        for (auto _ : State) ElbPeer(*Canvas, *Points);
      });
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
