#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <map>

#include "framework/triangulation/trn_grids.h"
#include "framework/triangulation/trn_isolines.h"
#include "testing/peer_tools.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_isolines_test {

using THeight = std::function<double(double X, double Y)>;

// An integer-format model of the grid points (0..NX·Step, 0..NY·Step).
std::unique_ptr<TTriangulation> IntegerModel(int NX, int NY, double Step, const THeight& Z) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  t->SetDataFormat(tfInteger);
  for (int i = 0; i <= NX; ++i)
    for (int j = 0; j <= NY; ++j) t->AddSource({i * Step, j * Step}, Z(i * Step, j * Step), 0, false);
  t->Build(false);
  return t;
}

double SignedArea(const TModelPointDynArray& P) {
  double s = 0;
  for (size_t i = 0; i < P.size(); ++i) {
    const TModelPoint& a = P[i];
    const TModelPoint& b = P[(i + 1) % P.size()];
    s += a.X * b.Y - b.X * a.Y;
  }
  return s / 2;
}

double VisibleArea(TTriangulation& T) {
  double s = 0;
  for (int32_t i = 0; i < T.Triangles()->Count(); ++i)
    if (TTrnTriangle* t = T.Triangles()->GetItem(i); TTriangulation::IsVisibleSurfaceTriangle(t)) s += t->Square();
  return s;
}

TEST(TrnIsolines, ValidateLevels) {
  auto t = IntegerModel(4, 4, 10, [](double X, double) { return X * 5; });  // heights 0 .. 200
  struct TCase {
    TDoubleDynArray In, Out;
  };
  const TCase cases[] = {
      {{150, 50, 100}, {50, 100, 150}},     // sorted
      {{50, 50, 120}, {50, 120}},           // an exact duplicate goes
      {{100.2, 100.4, 30}, {30, 100.4}},    // same integer height: the higher stays
      {{0, 200, 250, -5, 199.6}, {}},       // extremes and beyond; 199.6 rounds to the highest node
      {{0.2, 199.4}, {0.2, 199.4}},         // just inside
  };
  for (const TCase& c : cases) {
    TDoubleDynArray levels = c.In;
    EXPECT_TRUE(t->ValidateLevels(levels, true));
    EXPECT_EQ(levels, c.Out);
  }
  TDoubleDynArray loose{3, 1, 1 + 1e-14, 2};
  EXPECT_TRUE(t->ValidateLevels(loose, false));
  EXPECT_EQ(loose, (TDoubleDynArray{1, 2, 3}));

  TTriangulation empty;
  TDoubleDynArray levels{1, 2};
  EXPECT_FALSE(empty.ValidateLevels(levels, true));
  TTriangulation::TIsolineList out;
  empty.BuildIsolines(levels, out, true, skLine, ecNull, 1, beNone, nullptr, nullptr, 0, -1);
  EXPECT_TRUE(out.empty());
}

// On a plane every isoline is straight and exact; an integer model traces
// level 100 at 100.5, and the line runs with the higher ground on its left.
TEST(TrnIsolines, PlaneIsStraightAtHalfHeight) {
  auto t = IntegerModel(10, 5, 20, [](double X, double) { return X; });
  auto line = t->BuildIsoline(100, skLine, ecNull, 1, beNone, -1);
  ASSERT_TRUE(line);
  ASSERT_EQ(line->PartNumber(), 1);
  TModelPointDynArray p;
  line->GetPartPoints(0, p);
  ASSERT_GE(p.size(), 2u);
  for (const TModelPoint& v : p) EXPECT_DOUBLE_EQ(v.X, 100.5);
  // Higher ground (+X) on the left: the line runs towards −Y.
  EXPECT_GT(p.front().Y, p.back().Y);
  EXPECT_DOUBLE_EQ(p.front().Y, 100);
  EXPECT_DOUBLE_EQ(p.back().Y, 0);

  // A node on the level lies below it; nothing is traced along an extreme.
  EXPECT_FALSE(t->BuildIsoline(0, skLine, ecNull, 1, beNone, -1));
  EXPECT_FALSE(t->BuildIsoline(200, skLine, ecNull, 1, beNone, -1));

  // The same on a floating model built from a grid, sloped both ways.
  QTemporaryDir dir;
  TCustomGridData grid;
  {
    QByteArray data;
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 15; ++c) {
        const double v = 3.0 * c + 2.0 * (11 - r);
        data.append(reinterpret_cast<const char*>(&v), 8);
      }
    QFile f(dir.filePath(QStringLiteral("p.ggg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  grid.SetFileName(dir.filePath(QStringLiteral("p.ggg")));
  grid.SetDataType(gdDouble);
  grid.SetCountX(15);
  grid.SetCountY(12);
  grid.SetStepX(1);
  grid.SetStepY(1);
  grid.SetLeft(0);
  grid.SetTop(11);
  grid.LoadData(true);
  TTriangulation g;
  g.SetUseProgress(false);
  g.BuildFromGrid(grid, 0, 0);
  TDoubleDynArray levels{10.3, 25.7, 40.1};
  TTriangulation::TIsolineList lines;
  g.BuildIsolines(levels, lines, false, skLine, ecNull, 1, beNone, nullptr, nullptr, 0, -1);
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(lines[i]);
    ASSERT_EQ(lines[i]->PartNumber(), 1);
    TModelPointDynArray q;
    lines[i]->GetPartPoints(0, q);
    for (const TModelPoint& v : q) EXPECT_NEAR(3 * v.X + 2 * v.Y, levels[i], 1e-6);
  }
}

// A peak's closed isoline runs counter-clockwise; with bands it bounds both
// bands it separates, and the band areas add up to the surface.
TEST(TrnIsolines, PeakRingAndBands) {
  auto t = IntegerModel(6, 6, 10, [](double X, double Y) { return 100 - 2 * (std::abs(X - 30) + std::abs(Y - 30)); });
  auto ring = t->BuildIsoline(80, skLine, ecNull, 1, beNone, -1);
  ASSERT_TRUE(ring);
  ASSERT_EQ(ring->PartNumber(), 1);
  TModelPointDynArray p;
  ring->GetPartPoints(0, p);
  ASSERT_GE(p.size(), 4u);
  EXPECT_EQ(p.front().X, p.back().X);
  EXPECT_EQ(p.front().Y, p.back().Y);
  p.pop_back();
  EXPECT_GT(SignedArea(p), 0);
  const double inner = std::abs(SignedArea(p));

  TDoubleDynArray levels{80};
  TTriangulation::TIsolineList bands;
  t->BuildIsolines(levels, bands, true, skLine, ecNull, 1, beNone, nullptr, nullptr, 0, -1);
  EXPECT_EQ(levels, (TDoubleDynArray{-20, 80, 100}));
  ASSERT_EQ(bands.size(), 2u);
  ASSERT_TRUE(bands[0] && bands[1]);
  EXPECT_EQ(bands[0]->PartNumber(), 2);
  EXPECT_EQ(bands[1]->PartNumber(), 1);
  EXPECT_NEAR(bands[1]->PolygonSquare(false), inner, 1e-9);
  EXPECT_NEAR(bands[0]->PolygonSquare(false) + bands[1]->PolygonSquare(false), 3600, 1e-6);

  std::unique_ptr<TShapeMultipart> above, below;
  t->BuildIsobandsAboveBelow(80, above, below, skLine, ecNull, 1, beNone);
  ASSERT_TRUE(above && below);
  EXPECT_NEAR(above->PolygonSquare(false), inner, 1e-9);
  // No surviving level: one band of the whole surface.
  t->BuildIsobandsAboveBelow(500, above, below, skLine, ecNull, 1, beNone);
  EXPECT_FALSE(above);
  ASSERT_TRUE(below);
  EXPECT_NEAR(below->PolygonSquare(false), 3600, 1e-6);
  EXPECT_FALSE(t->BuildIsoband(300, 400, skLine, ecNull, 1, beNone));
  auto all = t->BuildIsoband(-100, 400, skLine, ecNull, 1, beNone);
  ASSERT_TRUE(all);
  EXPECT_NEAR(all->PolygonSquare(false), 3600, 1e-6);
  auto middle = t->BuildIsoband(50, 80, skLine, ecNull, 1, beNone);
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->PartNumber(), 2);
}

// Hidden, no-isoline, level and other-tag triangles end lines and are holes
// of every band; the bands still add up to the eligible area.
TEST(TrnIsolines, IneligibleTrianglesEndLinesAndHoleBands) {
  const THeight z = [](double X, double Y) { return X + 0.3 * Y; };
  struct TCase {
    const char* Name;
    std::function<void(TTrnTriangle*)> Mark;
    int32_t Tag;
  };
  const TCase cases[] = {
      {"hidden", [](TTrnTriangle* T) { T->SetVisible(false); }, -1},
      {"no isolines", [](TTrnTriangle* T) { T->SetNoIsolines(true); }, -1},
      {"level", [](TTrnTriangle* T) { T->SetKind(trkEqualZ); }, -1},
      {"other tag", [](TTrnTriangle* T) { T->SetTag(3); }, 7},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto t = IntegerModel(10, 10, 10, z);
    double eligible = 0, total = 0;
    for (int32_t i = 0; i < t->Triangles()->Count(); ++i) {
      TTrnTriangle* tr = t->Triangles()->GetItem(i);
      tr->SetTag(7);
      total += tr->Square();
      const TModelPoint m = tr->ModelCentroid();
      if (m.X > 30 && m.X < 70 && m.Y > 40 && m.Y < 60)
        c.Mark(tr);
      else
        eligible += tr->Square();
    }
    TDoubleDynArray levels{50};
    TTriangulation::TIsolineList lines;
    t->BuildIsolines(levels, lines, false, skLine, ecNull, 1, beNone, nullptr, nullptr, 0, c.Tag);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0]);
    EXPECT_EQ(lines[0]->PartNumber(), 2);  // cut by the marked block
    // The tags come back.
    for (int32_t i = 0; i < t->Triangles()->Count(); ++i) {
      const int32_t tag = t->Triangles()->GetItem(i)->Tag();
      EXPECT_TRUE(tag == 7 || tag == 3) << tag;
    }

    levels = {40, 60};
    TTriangulation::TIsolineList bands;
    t->BuildIsolines(levels, bands, true, skLine, ecNull, 1, beNone, nullptr, nullptr, 0, c.Tag);
    ASSERT_EQ(bands.size(), 3u);
    double sum = 0;
    for (auto& b : bands) {
      ASSERT_TRUE(b);
      sum += b->PolygonSquare(false);
    }
    EXPECT_NEAR(sum, eligible, 1e-6);
    EXPECT_LT(sum, total - 1);
  }
}

// Ticks at tick modifiers: two modifiers through one point of the line give
// one tick, pointing to the higher ground; the level index is one higher
// with bands. Labels go to their own list.
TEST(TrnIsolines, LabelsAndTicksAtModifiers) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  t->SetDataFormat(tfInteger);
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 5; ++j) t->AddSource({i * 20.0, j * 20.0}, i * 20.0, 0, false);
  const TModelPoint a[] = {{80, 50}, {120, 50}}, b[] = {{80, 40}, {121, 60}}, c[] = {{10, 10}, {160, 10}};
  const int32_t two[] = {2};
  t->AddModifier(a, two, 1, tmkBergstrich, 0);
  t->AddModifier(b, two, 1, tmkBergstrich, 0);
  t->AddModifier(c, two, 1, tmkIsolineLabel, 0);
  t->Build(false);
  for (bool bands : {false, true}) {
    SCOPED_TRACE(bands);
    TDoubleDynArray levels{20, 100};
    TTriangulation::TIsolineList lines;
    TTriangulation::TBergstrichList labels, ticks;
    t->BuildIsolines(levels, lines, bands, skLine, ecNull, 1, beNone, &labels, &ticks, 0, -1);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_DOUBLE_EQ(ticks[0]->Position().X, 100.5);
    EXPECT_DOUBLE_EQ(ticks[0]->Position().Y, 50);
    EXPECT_NEAR(std::cos(ticks[0]->Rotation()), 1, 1e-9);
    EXPECT_EQ(ticks[0]->IsolineLevel(), bands ? 2 : 1);
    ASSERT_EQ(labels.size(), 2u);
    for (auto& l : labels) {
      EXPECT_DOUBLE_EQ(l->Position().Y, 10);
      EXPECT_NEAR(std::cos(l->Rotation()), 1, 1e-9);
    }
  }
}

// Smoothed lines are Bezier chains through the traced crossings.
TEST(TrnIsolines, SmoothedLinesAreBezierChains) {
  auto t = IntegerModel(6, 6, 10, [](double X, double Y) { return 100 - 2 * (std::abs(X - 30) + std::abs(Y - 30)); });
  auto straight = t->BuildIsoline(70, skLine, ecNull, 1, beNone, -1);
  auto smooth = t->BuildIsoline(70, skHordaA, ecNull, 1, beNone, -1);
  ASSERT_TRUE(straight && smooth);
  TModelPointDynArray s, b;
  straight->GetPartPoints(0, s);
  smooth->GetPartPoints(0, b);
  // A closed chain of n vertices: 3n + 1 points, every third one a vertex.
  ASSERT_EQ(b.size(), 3 * (s.size() - 1) + 1);
  for (size_t k = 0; k < s.size(); ++k) {
    EXPECT_NEAR(b[3 * k].X, s[k].X, 1e-9);
    EXPECT_NEAR(b[3 * k].Y, s[k].Y, 1e-9);
  }
  TDoubleDynArray levels{70};
  TTriangulation::TIsolineList bands;
  t->BuildIsolines(levels, bands, true, skHordaA, ecNull, 1, beNone, nullptr, nullptr, 0, -1);
  ASSERT_EQ(bands.size(), 2u);
  ASSERT_TRUE(bands[0] && bands[1]);
  for (auto& band : bands)
    for (int32_t i = 0; i < band->PartNumber(); ++i) EXPECT_EQ(band->GetPartPointNumber(i) % 3, 1);
}

// Every vertex on a grid edge (not a diagonal) agrees with gdal_contour run
// on the same cells (pixel centres on the nodes), and the other way round.
TEST(TrnIsolines, GridEdgeVerticesAgreeWithGdalContour) {
  TAVEX_REQUIRE_PEER("gdal_contour", "gdal-bin");
  const int cx = 31, cy = 23;
  const double step = 2, left = 1000, top = 5000;
  // Heights 100k + 50, so the levels (multiples of 100) never meet a node,
  // and steps large enough that GDAL's nudge of its values by a millionth
  // of a unit moves its points by far less than the tolerance.
  auto height = [](int C, int R) {
    const double v = 20 * std::sin(C * 0.31) * std::cos(R * 0.27) + 0.4 * C - 0.2 * R;
    return std::round(v * 10) * 100 + 50;
  };
  QTemporaryDir dir;
  QByteArray cells;
  for (int r = 0; r < cy; ++r)
    for (int c = 0; c < cx; ++c) {
      const double v = height(c, r);
      cells.append(reinterpret_cast<const char*>(&v), 8);
    }
  // GDAL reads the same file as doubles through a raw VRT, pixel centres on
  // the nodes.
  const QString vrt =
      QStringLiteral("<VRTDataset rasterXSize=\"%1\" rasterYSize=\"%2\"><GeoTransform>%3, %4, 0, %5, 0, %6</GeoTransform>"
                     "<VRTRasterBand dataType=\"Float64\" band=\"1\" subClass=\"VRTRawRasterBand\">"
                     "<SourceFilename relativetoVRT=\"1\">g.ggg</SourceFilename><ImageOffset>0</ImageOffset>"
                     "<PixelOffset>8</PixelOffset><LineOffset>%7</LineOffset><ByteOrder>LSB</ByteOrder>"
                     "</VRTRasterBand></VRTDataset>")
          .arg(cx)
          .arg(cy)
          .arg(left - step / 2, 0, 'g', 17)
          .arg(step, 0, 'g', 17)
          .arg(top + step / 2, 0, 'g', 17)
          .arg(-step, 0, 'g', 17)
          .arg(8 * cx);
  {
    QFile f(dir.filePath(QStringLiteral("g.ggg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cells);
    QFile v(dir.filePath(QStringLiteral("g.vrt")));
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write(vrt.toUtf8());
  }
  TCustomGridData grid;
  grid.SetFileName(dir.filePath(QStringLiteral("g.ggg")));
  grid.SetDataType(gdDouble);
  grid.SetCountX(cx);
  grid.SetCountY(cy);
  grid.SetStepX(step);
  grid.SetStepY(step);
  grid.SetLeft(left);
  grid.SetTop(top);
  grid.LoadData(true);
  TTriangulation t;
  t.SetUseProgress(false);
  t.BuildFromGrid(grid, 0, 0);
  double lo = 1e9, hi = -1e9;
  for (int r = 0; r < cy; ++r)
    for (int c = 0; c < cx; ++c) lo = std::min(lo, height(c, r)), hi = std::max(hi, height(c, r));
  TDoubleDynArray levels;
  for (int l = int(std::ceil(lo / 100)) * 100; l < hi; l += 300) levels.push_back(l);
  const TDoubleDynArray asked = levels;
  TTriangulation::TIsolineList lines;
  t.BuildIsolines(levels, lines, false, skLine, ecNull, 1, beNone, nullptr, nullptr, 0, -1);
  ASSERT_EQ(levels, asked);

  QStringList args{QStringLiteral("-q"), QStringLiteral("-a"), QStringLiteral("elev"), QStringLiteral("-f"),
                   QStringLiteral("GeoJSON")};
  args << QStringLiteral("-fl");
  for (double l : asked) args << QString::number(l);
  args << dir.filePath(QStringLiteral("g.vrt")) << dir.filePath(QStringLiteral("c.geojson"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_contour"), args), 0);
  QFile json(dir.filePath(QStringLiteral("c.geojson")));
  ASSERT_TRUE(json.open(QIODevice::ReadOnly));
  const QJsonArray features = QJsonDocument::fromJson(json.readAll()).object()[QStringLiteral("features")].toArray();
  ASSERT_FALSE(features.isEmpty());
  std::map<double, TModelPointDynArray> gdal;
  for (const QJsonValue& f : features) {
    const double level = f.toObject()[QStringLiteral("properties")].toObject()[QStringLiteral("elev")].toDouble();
    const QJsonObject geometry = f.toObject()[QStringLiteral("geometry")].toObject();
    QJsonArray lineStrings = geometry[QStringLiteral("coordinates")].toArray();
    if (geometry[QStringLiteral("type")].toString() == QStringLiteral("LineString")) {
      QJsonArray one;
      one.append(lineStrings);
      lineStrings = one;
    }
    for (const QJsonValue& ls : lineStrings)
      for (const QJsonValue& v : ls.toArray())
        gdal[level].push_back({v.toArray()[0].toDouble(), v.toArray()[1].toDouble()});
  }
  const double tolerance = 1e-6 * step;
  auto onGridEdge = [&](const TModelPoint& P) {
    const double c = (P.X - left) / step, r = (top - P.Y) / step;
    return std::abs(c - std::round(c)) < 5e-7 || std::abs(r - std::round(r)) < 5e-7;
  };
  auto near = [&](const TModelPoint& P, const TModelPointDynArray& Set) {
    for (const TModelPoint& q : Set)
      if (std::abs(q.X - P.X) <= tolerance && std::abs(q.Y - P.Y) <= tolerance) return true;
    return false;
  };
  int compared = 0;
  for (size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(asked[i]);
    TModelPointDynArray ours;
    if (lines[i])
      for (int32_t p = 0; p < lines[i]->PartNumber(); ++p) {
        TModelPointDynArray part;
        lines[i]->GetPartPoints(p, part);
        for (const TModelPoint& v : part)
          if (onGridEdge(v)) ours.push_back(v);
      }
    const TModelPointDynArray& theirs = gdal[asked[i]];
    TModelPointDynArray theirsOnEdges;
    for (const TModelPoint& v : theirs)
      if (onGridEdge(v)) theirsOnEdges.push_back(v);
    for (const TModelPoint& v : ours) EXPECT_TRUE(near(v, theirs)) << v.X << ' ' << v.Y;
    for (const TModelPoint& v : theirsOnEdges) EXPECT_TRUE(near(v, ours)) << v.X << ' ' << v.Y;
    compared += int(ours.size());

  }
  EXPECT_GT(compared, 200);
}

}  // namespace trn_isolines_test
}  // namespace tavex
