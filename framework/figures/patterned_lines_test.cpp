#include "framework/figures/patterned_lines.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <vector>

#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/path_parts.h"

namespace tavex {
namespace patternedlinestest {

QImage Blank(int W = 60, int H = 30) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// The row from X0 as "#" for drawn pixels and "." for background.
std::string Row(const QImage& Img, int Y, int X0, int X1) {
  std::string s;
  for (int x = X0; x < X1; ++x) s += Img.pixelColor(x, Y) == Qt::white ? '.' : '#';
  return s;
}
std::string Column(const QImage& Img, int X, int Y0, int Y1) {
  std::string s;
  for (int y = Y0; y < Y1; ++y) s += Img.pixelColor(X, y) == Qt::white ? '.' : '#';
  return s;
}

TEST(PatternedLines, DottedPenOfWidthOneDrawsTwoPixelDotsAndGaps) {
  QImage img = Blank();
  {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    const QPoint line[2] = {{0, 5}, {20, 5}};
    DrawPatternedPolyline(p, line, 2, false);
  }
  EXPECT_EQ(Row(img, 5, 0, 22), "##..##..##..##..##....");
}

TEST(PatternedLines, ShortPatternsAndEmptyPatternsDrawPlainLines) {
  const QPoint line[2] = {{0, 5}, {20, 5}};
  const double pattern[] = {2};
  for (double scale : {0.99, 0.0, -1.0}) {
    QImage img = Blank();
    {
      QPainter p(&img);
      p.setPen(QPen(Qt::black, 1));
      DrawPatternedPart(p, line, 2, pattern, 0, false, scale, false);
    }
    EXPECT_EQ(Row(img, 5, 0, 20), std::string(20, '#')) << scale;
  }
  QImage img = Blank();
  {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    DrawPatternedPart(p, line, 2, pattern, -1, false, 1, false);
  }
  EXPECT_EQ(Row(img, 5, 0, 20), std::string(20, '#'));
}

// A dash that runs past a corner ends there and goes on along the next
// segment, with or without breaking at vertices.
TEST(PatternedLines, DashesFollowCorners) {
  const QPoint corner[3] = {{0, 5}, {4, 5}, {4, 25}};
  const double pattern[] = {6, 4};
  for (bool breakAtVertices : {false, true}) {
    QImage img = Blank();
    {
      QPainter p(&img);
      p.setPen(QPen(Qt::black, 1));
      DrawPatternedPart(p, corner, 3, pattern, 1, breakAtVertices, 1, false);
    }
    // 4 pixels across, the corner pixel opening the vertical stroke: 2 more
    // pixels of the first dash, a gap of 4, the next dash of 6.
    EXPECT_EQ(Row(img, 5, 0, 6), "#####.") << breakAtVertices;
    EXPECT_EQ(Column(img, 4, 5, 20), "##....######...") << breakAtVertices;
  }
}

TEST(PatternedLines, LongLinesAreDrawnInBatchesOfStrokes) {
  QImage img = Blank(1000, 10);
  {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));  // 6 on, 6 off
    const QPoint line[2] = {{0, 5}, {999, 5}};
    DrawPatternedPolyline(p, line, 2, false);
  }
  int strokes = 0;
  for (int x = 0; x < 1000; ++x)
    if (img.pixelColor(x, 5) != Qt::white && (x == 0 || img.pixelColor(x - 1, 5) == Qt::white)) ++strokes;
  EXPECT_EQ(strokes, 84);
  EXPECT_EQ(Row(img, 5, 984, 1000), "######......###.");
}

TEST(PatternedLines, BezierPathsAndArrows) {
  QImage img = Blank();
  {
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // One Bezier segment and a closing straight line.
    const QPoint part[4] = {{10, 20}, {10, 0}, {30, 0}, {30, 20}};
    const int32_t count = 4;
    EXPECT_TRUE(DrawPolyBezierPath(p, part, &count, 2, 1));
    const int32_t bad = 0;
    EXPECT_FALSE(DrawPolyBezierPath(p, part, &bad, 2, 1));
    EXPECT_FALSE(DrawBezierPath(p, part, 3, 0));
  }
  EXPECT_NE(img.pixelColor(20, 12), Qt::white);  // inside the arch
  EXPECT_EQ(img.pixelColor(20, 22), Qt::white);  // below the closing line

  QImage arrow = Blank();
  {
    QPainter p(&arrow);
    p.setPen(QPen(Qt::black, 1));
    DrawArrowLine(p, {5, 15}, {45, 15}, true, 1, false);
  }
  EXPECT_NE(arrow.pixelColor(41, 14), Qt::white);  // the head's wing
  EXPECT_EQ(arrow.pixelColor(9, 14), Qt::white);   // no head at the start
}

// Past the figure's limit of work a dashed line's walk stops, having drawn
// the dashes that fitted: one segment ten million pixels long (2.5 million
// dashes, nearly all off the device) and a zigzag of many segments across
// it. With no work installed the zigzag is drawn whole.
TEST(PatternedLines, DashesStopAtTheFiguresLimit) {
  std::vector<QPoint> zigzag;
  for (int i = 0; i < 4000; ++i) zigzag.emplace_back(i % 2 ? 0 : 199, i / 40);
  const std::vector<QPoint> far = {{0, 50}, {10000000, 50}};
  for (const std::vector<QPoint>* line : std::initializer_list<const std::vector<QPoint>*>{&far, &zigzag}) {
    QImage img = Blank(200, 100);
    TFigureWork work(20000);
    {
      const TFigureWorkScope scope(&work);
      QPainter p(&img);
      p.setPen(QPen(Qt::black, 1, Qt::DashLine));
      DrawPatternedPolyline(p, line->data(), int32_t(line->size()), false);
    }
    EXPECT_TRUE(work.Stopped());
    int ink = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) ink += img.pixelColor(x, y) != Qt::white;
    EXPECT_GT(ink, 0);
    if (line == &zigzag) {
      EXPECT_EQ(Row(img, 99, 0, 200).find('#'), std::string::npos) << "the last rows were drawn";
      QImage whole = Blank(200, 100);
      QPainter p(&whole);
      p.setPen(QPen(Qt::black, 1, Qt::DashLine));
      DrawPatternedPolyline(p, line->data(), int32_t(line->size()), false);
      EXPECT_NE(Row(whole, 99, 0, 200).find('#'), std::string::npos);
    }
  }
}

// A Bezier outline of many curves goes through the parted path: it looks
// as Qt's own drawing of the same path, filled and stroked.
TEST(PatternedLines, LargeBezierPathsAreDrawnInParts) {
  std::vector<QPoint> points = {{10, 10}};
  for (int i = 0; i < 300; ++i) {
    const int y0 = 10 + i * 80 / 300, y1 = 10 + (i + 1) * 80 / 300, x0 = i % 2 ? 190 : 10, x1 = 200 - x0;
    points.insert(points.end(), {{x0, y0 + 10}, {x1, y1 + 10}, {x1, y1}});
  }
  for (const uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
    QImage parts = Blank(200, 100), once = Blank(200, 100);
    for (QImage* img : {&parts, &once}) {
      QPainter p(img);
      p.setPen(QPen(Qt::black, 2));
      p.setBrush(Qt::gray);
      if (img == &parts) {
        EXPECT_TRUE(DrawBezierPath(p, points.data(), int32_t(points.size()), mode));
        continue;
      }
      QPainterPath path(points[0]);
      for (size_t i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
      path.closeSubpath();
      if (mode == 0) p.drawPath(path);
      else if (mode == 1) p.strokePath(path, p.pen());
      else p.fillPath(path, p.brush());
    }
    int unlike = 0, ink = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) unlike += parts.pixel(x, y) != once.pixel(x, y), ink += once.pixelColor(x, y) != Qt::white;
    EXPECT_GT(ink, 2000) << int(mode);
    EXPECT_LE(unlike, ink / 50) << int(mode);
  }
}

}  // namespace patternedlinestest
}  // namespace tavex
