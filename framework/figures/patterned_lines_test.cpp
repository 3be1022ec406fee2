#include "framework/figures/patterned_lines.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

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

}  // namespace patternedlinestest
}  // namespace tavex
