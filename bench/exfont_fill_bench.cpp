// An ex-font fill item (a cell of 16 x 16 px holding a diagonal stroke and a
// dot) inside a wavy polygon of 10,000 vertices spanning 2,000 x 2,000 px.
// The peer is QPainter::fillPath with a texture brush of the same tile,
// aligned to the same origin. Each side's drawing is compared pixel by pixel
// with the peer's (drawn once beforehand): pixels may differ only within 2 px
// of the polygon's outline, where the two may cut the pattern differently.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench_images.h"
#include "bench_pairs.h"
#include "framework/fonts/exfont_fill_drawing.h"
#include "framework/fonts/exfont_manager.h"

namespace {

using tavex::bench::Pair;

constexpr int EfbSide = 2000;
constexpr int EfbCell = 16;

std::vector<QPoint> EfbPolygon(int Vertices) {
  std::vector<QPoint> P;
  P.reserve(Vertices);
  for (int i = 0; i < Vertices; ++i) {
    const double A = 2 * std::numbers::pi * i / Vertices;
    const double R = 900 + 60 * std::sin(37 * A);
    P.push_back({int(std::lround(1000 + R * std::cos(A))), int(std::lround(1000 + R * std::sin(A)))});
  }
  return P;
}

tavex::HExFont EfbFont() {
  tavex::TExFont* Font = tavex::ExFontManager::AddNew();
  Font->FCaps.ExFontType = tavex::ExFontTypeFills;
  Font->FCaps.Flag = 1;
  auto Item = std::make_unique<tavex::TExFontItem>(Font->Handle);
  Item->AddNew(tavex::ExFontTypeFills, QStringLiteral("bench"), 0);
  auto* Cell = static_cast<tavex::TPolygon*>(Item->GetItems(0, 0));
  Cell->XPeriod = EfbCell;
  Cell->YPeriod = EfbCell;
  auto Line = tavex::TFigures::NewFigure(tavex::fkLine);
  static_cast<tavex::TLineFigure*>(Line.get())->Pos = {tavex::TSinglePoint{1, -1}, tavex::TSinglePoint{12, -12}};
  Cell->Figures.AddFigure(std::move(Line));
  auto Dot = tavex::TFigures::NewFigure(tavex::fkPoint);
  static_cast<tavex::TPointFigure*>(Dot.get())->Pos = tavex::TSinglePoint{13, -3};
  Cell->Figures.AddFigure(std::move(Dot));
  Font->Items.push_back(std::move(Item));
  return Font->Handle;
}

QImage EfbTile() {
  QImage Tile(EfbCell, EfbCell, QImage::Format_RGB32);
  Tile.fill(Qt::white);
  QPainter P(&Tile);
  P.setPen(QPen(Qt::black, 0));
  P.drawLine(1, 1, 12, 12);
  P.drawPoint(13, 3);
  return Tile;
}

// The band where the drawings may differ: the outline stroked 5 px wide.
QImage EfbEdge(int Side, const QPainterPath& Path) {
  QImage Edge(Side, Side, QImage::Format_RGB32);
  Edge.fill(Qt::white);
  QPainter P(&Edge);
  P.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  P.drawPath(Path);
  return Edge;
}

void EfbTavex(QImage& Canvas, const std::vector<QPoint>& Points, tavex::HExFont Font) {
  Canvas.fill(Qt::white);
  QPainter P(&Canvas);
  tavex::TExDrawParams R;
  tavex::DrawExFill(&P, Font, int(Points.size()), Points.data(), -1, nullptr, R, false, 1.0, QRect(), false, 1.0,
                    nullptr, false, false);
}

void EfbPeer(QImage& Canvas, const QPainterPath& Path, const QImage& Tile) {
  Canvas.fill(Qt::white);
  QPainter P(&Canvas);
  P.fillPath(Path, QBrush(Tile));
}

void AddCases() {
  const int Vertices = tavex::bench::Size(10000, 200);
  auto Points = std::make_shared<std::vector<QPoint>>(EfbPolygon(Vertices));
  auto Path = std::make_shared<QPainterPath>();
  Path->addPolygon(QPolygonF(QPolygon(QList<QPoint>(Points->begin(), Points->end()))));
  Path->closeSubpath();
  auto Tile = std::make_shared<QImage>(EfbTile());
  const tavex::HExFont Font = EfbFont();
  const int Side = tavex::bench::Size(EfbSide, EfbSide);
  auto Canvas = std::make_shared<QImage>(Side, Side, QImage::Format_RGB32);
  auto Reference = std::make_shared<QImage>(Side, Side, QImage::Format_RGB32);
  EfbPeer(*Reference, *Path, *Tile);
  auto Edge = std::make_shared<QImage>(EfbEdge(Side, *Path));
  Pair<bool>(
      "pattern_fill_" + std::to_string(Vertices), "qpainter_fillpath",
      [=] {
        EfbTavex(*Canvas, *Points, Font);
        return tavex::bench::PixelsDifferingOutside(*Canvas, *Reference, *Edge) == 0;
      },
      [=] {
        EfbPeer(*Canvas, *Path, *Tile);
        return tavex::bench::PixelsDifferingOutside(*Canvas, *Reference, *Edge) == 0;
      },
      [=](benchmark::State& State) {
        for (auto _ : State) EfbTavex(*Canvas, *Points, Font);
      },
      [=](benchmark::State& State) {
        for (auto _ : State) EfbPeer(*Canvas, *Path, *Tile);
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
