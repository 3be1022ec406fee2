/*
 * Checks text measuring, wrapping, label corners and label drawing without stored reference
 * images. The measuring tests mostly compare one extent with another, so they depend little on the
 * exact metrics of the face. The drawing tests render a label on a small white image, in most
 * cases through TxtTestLabel, and then count pixels of a colour or take the bounding box of the
 * dark ones. Their limits are loose on purpose, because antialiasing changes the shade of edge
 * pixels.
 */
#include "controls/drawing/text_drawing.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace tavex {
namespace {

const QString TxtTestFace = QStringLiteral("DejaVu Sans");

// Regular style and charset 1, as in the direct measuring calls below, so the widths can be
// compared with their results.
double TxtW(const QString& S, double Size = 10) { return GetTextWidthByName(S, TxtTestFace, 0, Size, 1); }

// The stored symbols name Windows faces: under the tests they resolve to
// their metric twins of one fixed font set, so pixel counts hold everywhere.
TEST(TextMeasuring, WindowsFacesResolveToTheirMetricTwins) {
  // An unset variable reads as an empty string and skips the test too, since the twins are only
  // guaranteed under the fixed font set.
  if (!qEnvironmentVariable("FONTCONFIG_FILE").endsWith(QLatin1String("fonts.conf"))) GTEST_SKIP() << "own font set";
  const std::pair<const char*, const char*> Faces[] = {
      {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
  for (const auto& [Face, Twin] : Faces) {
    QFont Font(QString::fromLatin1(Face));
    Font.setPixelSize(20);
    // QFont keeps the requested name; QFontInfo reports the family that was actually matched,
    // which is what has to be the twin.
    EXPECT_EQ(QFontInfo(Font).family(), QString::fromLatin1(Twin)) << Face;
  }
}

TEST(TextMeasuring, LinesAndScale) {
  // The height of one line serves as the unit for the checks that follow.
  const double Line = GetTextHeightByName(QStringLiteral("M"), TxtTestFace, 0, 10, 1);
  ASSERT_GT(Line, 10);
  double W, H;
  MeasureTextByName(QStringLiteral("ab\r\nc"), TxtTestFace, 0, 1, 10, W, H);
  EXPECT_DOUBLE_EQ(H, 2 * Line);
  EXPECT_DOUBLE_EQ(W, TxtW(QStringLiteral("ab")));
  // A trailing line break adds no empty line: "ab" with a CR behind it is still one line high,
  // while "ab", CR LF, "c" above is two.
  MeasureTextByName(QStringLiteral("ab\r"), TxtTestFace, 0, 1, 10, W, H);
  EXPECT_DOUBLE_EQ(H, Line);
  MeasureTextByName(QString(), TxtTestFace, 0, 1, 10, W, H);
  EXPECT_EQ(W, 0);
  EXPECT_EQ(H, 0);
  // Device-independent: twice the size, exactly twice the extent; a
  // negative size measures as its magnitude.
  EXPECT_DOUBLE_EQ(TxtW(QStringLiteral("Label"), 20), 2 * TxtW(QStringLiteral("Label"), 10));
  EXPECT_DOUBLE_EQ(TxtW(QStringLiteral("Label"), -10), TxtW(QStringLiteral("Label"), 10));
  EXPECT_GT(GetTextWidthByName(QStringLiteral("Label"), TxtTestFace, ExtendedFontStyleBit(efsBold), 10, 1), TxtW(QStringLiteral("Label")));
}

TEST(TextMeasuring, Wrapping) {
  // The width includes the trailing space because the break comes after it: the space stays on the
  // first line and counts towards its width.
  const double Fits = TxtW(QStringLiteral("abc "));
  EXPECT_EQ(WrapTextToWidth(QStringLiteral("abc def"), TxtTestFace, 0, 10, 1, Fits),
            QStringLiteral("abc \r\ndef\r\n"));
  // At width 1000 nothing needs wrapping, so the only break is the one in the text, and a lone LF
  // comes out as CR LF.
  EXPECT_EQ(WrapTextToWidth(QStringLiteral("ab\ncd"), TxtTestFace, 0, 10, 1, 1000), QStringLiteral("ab\r\ncd\r\n"));
  // A word wider than the width is cut inside, each piece fitting, and
  // never less than one character per line.
  const QString Cut = WrapTextToWidth(QStringLiteral("abcdefgh"), TxtTestFace, 0, 10, 1, TxtW(QStringLiteral("abc")));
  // The last line ends in CR LF too, so splitting leaves an empty tail that has to be dropped.
  const QStringList Pieces = Cut.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  EXPECT_EQ(Pieces.join(QString()), QStringLiteral("abcdefgh"));
  for (const QString& P : Pieces) EXPECT_LE(TxtW(P), TxtW(QStringLiteral("abc")));
  EXPECT_EQ(WrapTextToWidth(QStringLiteral("abc"), TxtTestFace, 0, 10, 1, 0.5), QStringLiteral("a\r\nb\r\nc\r\n"));
}

TEST(TextMeasuring, ParallelogramByPlacement) {
  double W, H;
  MeasureTextByName(QStringLiteral("Text"), TxtTestFace, 0, 1, 12, W, H);
  const TDoublePoint Base{100, 200};
  const TTextParallelogram C =
      GetTextParallelogram(Base, QStringLiteral("Text"), TxtTestFace, false, 1, 0, ptpCenter, 0, 12, 1, 0);
  // P0 is the top-left and P2 the bottom-right corner, so their midpoint is the centre of the box,
  // which ptpCenter puts on the base point.
  EXPECT_NEAR((C.P0.X + C.P2.X) / 2, Base.X, 1e-9);
  EXPECT_NEAR((C.P0.Y + C.P2.Y) / 2, Base.Y, 1e-9);
  const TTextParallelogram L =
      GetTextParallelogram(Base, QStringLiteral("Text"), TxtTestFace, false, 1, 0, ptpLeftTop, 0, 12, 1, 0);
  EXPECT_NEAR(L.P0.X, Base.X, 1e-9);
  EXPECT_NEAR(L.P0.Y, Base.Y, 1e-9);  // Y up: the top edge is the base point
  EXPECT_NEAR(L.P1.Y, Base.Y - H, 1e-9);
  EXPECT_NEAR(L.P2.X, Base.X + W, 1e-9);
  // A quarter turn counter-clockwise would send the baseline up, but mirroring reverses it, so P2
  // lies W below the base. The letters' up direction turns towards negative X, and the ratio of 2
  // stretches only the height, which puts P0 at 2 * H to the left.
  const TTextParallelogram M =
      GetTextParallelogram(Base, QStringLiteral("Text"), TxtTestFace, true, 2, 0, ptpLeftBottom, M_PI / 2, 12, 1, 0);
  EXPECT_NEAR(M.P1.X, Base.X, 1e-9);
  EXPECT_NEAR(M.P2.Y, Base.Y - W, 1e-9);  // mirrored and turned a quarter
  EXPECT_NEAR(M.P0.X, Base.X - 2 * H, 1e-9);
}

// The anchor is the middle of the image, which leaves 100 pixels on each side for any placement or
// rotation. Painting has to end before the image is returned.
QImage TxtTestLabel(const TLabelStyle& Style, const QString& Text = QStringLiteral("Label")) {
  QImage I(200, 200, QImage::Format_ARGB32);
  I.fill(Qt::white);
  QPainter P(&I);
  P.setPen(Qt::black);
  DrawTextAtPointEx(&P, TDoublePoint{100, 100}, Text, Style);
  P.end();
  return I;
}

// Counts pixels whose grey levels differ by more than 96 of 255, so slightly different
// antialiasing does not count. The loops follow the size of A, and B must be at least as large.
int TxtTestDiff(const QImage& A, const QImage& B) {
  int N = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X)
      if (std::abs(qGray(A.pixel(X, Y)) - qGray(B.pixel(X, Y))) > 96) ++N;
  return N;
}

int TxtTestCount(const QImage& I, auto Pred) {
  int N = 0;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (Pred(I.pixelColor(X, Y))) ++N;
  return N;
}

// A ratio of 1.001 must give practically the same picture as exactly 1, neither flipped nor
// shifted, with and without rotation and for three anchors.
TEST(TextLabels, RatioJustAboveOneStaysUpright) {
  for (double Rotation : {0.0, 0.5}) {
    for (TPointTextPlacement Place : {ptpLeftBottom, ptpCenter, ptpRightTop}) {
      TLabelStyle S;
      S.FontName = TxtTestFace;
      S.Size = 16;
      S.Rotation = Rotation;
      S.Placement = Place;
      const QImage Direct = TxtTestLabel(S);
      S.RatioXY = 1.001;
      const QImage Area = TxtTestLabel(S);
      const int Ink = TxtTestCount(Direct, [](const QColor& C) { return C.lightness() < 128; });
      // Enough ink is required first, or the limit below would mean nothing: with 100 dark pixels,
      // fewer than 20 may differ.
      ASSERT_GT(Ink, 50);
      EXPECT_LT(TxtTestDiff(Direct, Area), Ink / 5) << Rotation << " " << int(Place);
    }
  }
}

TEST(TextLabels, HaloOutlineAndBox) {
  TLabelStyle S;
  S.FontName = TxtTestFace;
  S.Size = 16;
  S.Selected = true;
  S.SelectionColor = clYellow;
  const QImage Halo = TxtTestLabel(S);
  auto Yellow = [](const QColor& C) { return C.red() > 200 && C.green() > 200 && C.blue() < 60; };
  auto Black = [](const QColor& C) { return C.lightness() < 60; };
  EXPECT_GT(TxtTestCount(Halo, Yellow), 30);
  EXPECT_GT(TxtTestCount(Halo, Black), 30);

  // Hollow letters with an outline show the outline pass only.
  TLabelStyle O;
  O.FontName = TxtTestFace;
  O.Size = 16;
  O.Outline = true;
  O.OutlineWidth = 3;
  O.OutlineColor = clRed;
  const QImage Outline = TxtTestLabel(O);
  EXPECT_GT(TxtTestCount(Outline, [](const QColor& C) { return C.red() > 200 && C.green() < 60; }), 30);
  // The pen is black, so a single dark pixel would mean that the letters were filled with the text
  // colour. Pure red has a lightness of 127 and does not match the predicate, whose limit is 60.
  EXPECT_EQ(TxtTestCount(Outline, Black), 0);

  // In opaque background mode a rotated box in the background colour.
  QImage I(200, 200, QImage::Format_ARGB32);
  I.fill(Qt::white);
  QPainter P(&I);
  P.setPen(Qt::black);
  P.setBackgroundMode(Qt::OpaqueMode);
  P.setBackground(QColor(Qt::green));
  TLabelStyle B;
  B.FontName = TxtTestFace;
  B.Size = 16;
  B.Rotation = M_PI / 6;
  B.Placement = ptpCenter;
  DrawTextAtPointEx(&P, TDoublePoint{100, 100}, QStringLiteral("Box"), B);
  // Drawing the box must leave the painter's background mode as the caller set it.
  EXPECT_EQ(P.backgroundMode(), Qt::OpaqueMode);
  P.end();
  // The comparison is exact, so blended pixels along the slanted edges and under the letters are
  // left out of the count.
  EXPECT_GT(TxtTestCount(I, [](const QColor& C) { return C == QColor(Qt::green); }), 300);
}

TEST(TextLabels, PlacementAnchorsTheBox) {
  TLabelStyle S;
  S.FontName = TxtTestFace;
  S.Size = 16;
  S.Placement = ptpLeftTop;
  const QImage I = TxtTestLabel(S, QStringLiteral("HH"));
  // A default QRect is null, and uniting it with the first dark pixel gives just that pixel. The
  // right and bottom of an integer QRect are the last pixels inside, so they compare directly with
  // the anchor.
  QRect Ink;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (qGray(I.pixel(X, Y)) < 128) Ink |= QRect(X, Y, 1, 1);
  // The letters hang below and to the right of the anchor.
  EXPECT_GE(Ink.left(), 100);
  // Up to four pixels are left for the blank space before the stem of the first H.
  EXPECT_LE(Ink.left(), 104);
  EXPECT_GT(Ink.top(), 100);
  S.Placement = ptpRightBottom;
  const QImage R = TxtTestLabel(S, QStringLiteral("HH"));
  QRect InkR;
  for (int Y = 0; Y < R.height(); ++Y)
    for (int X = 0; X < R.width(); ++X)
      if (qGray(R.pixel(X, Y)) < 128) InkR |= QRect(X, Y, 1, 1);
  EXPECT_LE(InkR.right(), 100);
  // H has no descender, so the ink ends above the anchor: the bottom placement refers to the text
  // box, not to the letters.
  EXPECT_LT(InkR.bottom(), 100);
}

TEST(TextLabels, OffsetForCanvasByPlacement) {
  QImage I(10, 10, QImage::Format_ARGB32);
  QPainter P(&I);
  P.setFont(QFont(TxtTestFace, 10));
  const double H = GetTextHeightByName(QStringLiteral("M"), TxtTestFace, 0, 12, 1);
  struct Case {
    TPointTextPlacement Place;
    double Rotation;
    double Dx, Dy;
  };
  for (const Case C : {Case{ptpLeftBottom, 0, 0, 0}, Case{ptpCenter, 0, 0, H / 2}, Case{ptpTop, 0, 0, H},
                       Case{ptpLeftTop, M_PI / 2, H, 0}}) {
    TSurfacePoint Pt{50, 60};
    // The size of 12.7 has to give the offsets measured at 12, so the fraction is dropped rather
    // than rounded to 13. The painter's own font size of 10 must play no part.
    OffsetTextForCanvas(&P, Pt, QStringLiteral("M"), nullptr, false, C.Place, C.Rotation, 12.7);
    EXPECT_NEAR(Pt.X, 50 + C.Dx, 1e-9) << int(C.Place);
    EXPECT_NEAR(Pt.Y, 60 + C.Dy, 1e-9) << int(C.Place);
  }
  // Starts negative so that the check below proves the function wrote to it.
  double Descent = -1;
  TSurfacePoint Pt{0, 0};
  OffsetTextForCanvas(&P, Pt, QStringLiteral("M"), &Descent, true, ptpLeftBottom, 0, 12);
  EXPECT_GT(Descent, 0);
  EXPECT_NEAR(Pt.Y, -Descent, 1e-9);  // up by the descent onto the baseline
}

}  // namespace
}  // namespace tavex
