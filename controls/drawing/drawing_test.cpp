/*
 * Checks the drawing routines by painting onto small in-memory images and reading pixels back, or
 * by comparing returned widths, modes and matrices directly. Most painting tests share two
 * helpers, one that makes a filled canvas and one that finds the box of changed pixels. Painters
 * are ended or go out of scope before their image is inspected. Fuzzy bounds are used where
 * blending, rotation or fonts make exact pixels unpredictable.
 */
#include "controls/drawing/drawing.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPicture>
#include <cmath>

#include "controls/kit/themes.h"
#include "platform/ui/image_list.h"

namespace tavex {
namespace {

QImage DrwTestCanvas(int W, int H, QColor Fill = Qt::white) {
  QImage I(W, H, QImage::Format_ARGB32);
  I.fill(Fill);
  return I;
}

// The bounding box of the pixels that differ from the background.
QRect DrwInk(const QImage& I, QRgb Background) {
  // Starts as a null rectangle, which a union ignores, so an untouched image yields an empty box
  // and the first differing pixel sets it.
  QRect Box;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X)
      if (I.pixel(X, Y) != Background) Box |= QRect(X, Y, 1, 1);
  return Box;
}

TEST(DrawingSwatch, MarginFrameAndInterior) {
  struct Case {
    TColor Color;
    bool Selected;
  };
  for (const Case C : {Case{clRed, false}, Case{clRed, true}, Case{clNone, false}, Case{-1, false}}) {
    QImage I = DrwTestCanvas(20, 16);
    QPainter P(&I);
    // The unselected margin takes the painter's brush colour, so a green brush makes it easy to
    // tell from the white canvas and the silver frame.
    P.setBrush(QColor(Qt::green));
    DrawColorSwatch(&P, C.Color, QRect(0, 0, 20, 16), C.Selected);
    P.end();
    const QColor Margin = C.Selected ? ToQColor(ColorToRGB(clHighlight)) : QColor(Qt::green);
    SCOPED_TRACE(C.Color);
    EXPECT_EQ(I.pixelColor(0, 0), Margin);
    EXPECT_EQ(I.pixelColor(1, 8), Margin);
    EXPECT_EQ(I.pixelColor(19, 15), Margin);
    // The third ring from the outside, after two margin pixels; its far corner is at (19 - 2, 15 -
    // 2) = (17, 13).
    EXPECT_EQ(I.pixelColor(2, 2), QColor(192, 192, 192));
    EXPECT_EQ(I.pixelColor(17, 13), QColor(192, 192, 192));
    if (C.Color == clRed) {
      EXPECT_EQ(I.pixelColor(3, 3), QColor(Qt::red));
      EXPECT_EQ(I.pixelColor(16, 12), QColor(Qt::red));
    } else if (C.Color == clNone) {
      // White box crossed corner to corner.
      EXPECT_EQ(I.pixelColor(3, 3), QColor(Qt::black));
      EXPECT_EQ(I.pixelColor(16, 12), QColor(Qt::black));
      EXPECT_EQ(I.pixelColor(16, 3), QColor(Qt::black));
      // Lies above both diagonals, which at column 9 pass near row 7, so it shows that the box was
      // filled and not only crossed.
      EXPECT_EQ(I.pixelColor(9, 4), QColor(Qt::white));
    } else {
      // White box with a black "?" near the middle.
      EXPECT_EQ(I.pixelColor(3, 3), QColor(Qt::white));
      // Crops to the 14 x 10 interior so that the frame and margin do not count as ink; the + 3
      // below turns the result back into canvas columns.
      const QRect Ink = DrwInk(I.copy(3, 3, 14, 10), qRgb(255, 255, 255));
      ASSERT_FALSE(Ink.isEmpty());
      // The text box starts at column 8, and the range around it allows for the differing shapes
      // and side bearings of the glyph in whatever font is picked.
      EXPECT_GE(Ink.left() + 3, 6);
      EXPECT_LE(Ink.right() + 3, 14);
    }
  }
}

TEST(DrawingButtons, Widths) {
  QImage I = DrwTestCanvas(10, 10);
  QPainter P(&I);
  P.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  // Measured with the painter's own font, so the expected widths hold even where the named family
  // is replaced by another.
  const int Text = QFontMetrics(P.font()).horizontalAdvance(QStringLiteral("OK"));
  EXPECT_EQ(GetButtonWidth(&P, QString(), -1, false), 17);
  EXPECT_EQ(GetButtonWidth(&P, QString(), -1, true), 11);
  EXPECT_EQ(GetButtonWidth(&P, QString(), 3, true), 21);
  EXPECT_EQ(GetButtonWidth(&P, QStringLiteral("OK"), -1, false), Text + 9);
  EXPECT_EQ(GetButtonWidth(&P, QStringLiteral("OK"), 0, false), Text + 20);
  // The natural width of 17 is cut to the 12 pixels the rectangle offers.
  EXPECT_EQ(GetButtonWidthInRect(&P, QRect(0, 0, 12, 10), QString(), false, -1), 12);
}

TEST(DrawingButtons, ClassicAndThemedFaces) {
  for (bool Themed : {false, true}) {
    // DrawButton takes no style argument but asks UseVisualStyles(), so the test flips that shared
    // setting and must set it again at the end for the tests that follow.
    SetUseVisualStyles(Themed);
    QImage I = DrwTestCanvas(60, 20);
    QPainter P(&I);
    // A drop-down button at the right end of the row.
    const int W = DrawButton(&P, QRect(0, 0, 60, 20), false, false, -1, nullptr, false, true, QString(), false);
    P.end();
    EXPECT_EQ(W, 17);
    const QRect Ink = DrwInk(I, qRgb(255, 255, 255));
    // A 17-pixel button at the right end of 60 starts at column 60 - 17 = 43 and ends at 59, and
    // nothing left of it may be touched.
    EXPECT_EQ(Ink.left(), 43) << Themed;
    EXPECT_EQ(Ink.right(), 59) << Themed;
    if (!Themed) {
      // The arrow in the button text colour at the centre (51, 10).
      EXPECT_EQ(I.pixelColor(51, 10), ToQColor(ColorToRGB(clBtnText)));
      // A face pixel inside the border and above the arrow, whose top edge is at row 8.
      EXPECT_EQ(I.pixelColor(45, 3), ToQColor(ColorToRGB(clBtnFace)));
    }
  }
  SetUseVisualStyles(true);
}

TEST(DrawingOpacity, BitmapHalfImageQuarter) {
  QImage Red(8, 8, QImage::Format_ARGB32);
  Red.fill(Qt::red);
  ui::TImageList List(8, 8);
  List.Add(Red);
  QImage I = DrwTestCanvas(40, 10);
  QPainter P(&I);
  // State 0 maps to opacity 128. The bitmap is faded once, the image list's picture twice, so the
  // same red square comes out at two strengths.
  DrawBitmapForState(&P, 0, 0, 0, &Red);
  DrawImageForState(&P, 10, 0, 0, 0, &List);
  DrawBitmapForState(&P, 20, 0, 1, &Red);
  DrawImageForState(&P, 30, 0, 1, 0, &List);
  P.end();
  // Green left of white after blending red at opacity a is 255 (1 - a).
  const double A = 128.0 / 255;
  // Works out at about 127 here and 191 for the second square; the tolerance of 2 absorbs integer
  // rounding in the blending.
  EXPECT_NEAR(I.pixelColor(4, 4).green(), 255 * (1 - A), 2);
  EXPECT_NEAR(I.pixelColor(14, 4).green(), 255 * (1 - A * A), 2);
  // State 1 is fully opaque, so both routes must give pure red with no rounding loss.
  EXPECT_EQ(I.pixelColor(24, 4), QColor(Qt::red));
  EXPECT_EQ(I.pixelColor(34, 4), QColor(Qt::red));
  EXPECT_EQ(PremultiplyColor(0x00FF8000u, 128), 0x80804000u);
}

TEST(DrawingGradient, EndsInTheirColours) {
  QImage I = DrwTestCanvas(100, 100);
  QPainter P(&I);
  FillGradient(&P, clBlack, clWhite, 0, QRect(0, 0, 100, 50));
  FillGradient(&P, clRed, clBlue, 1, QRect(0, 50, 100, 50));
  P.end();
  // The colour is sampled inside the pixel and not at its edge, so the first and last columns only
  // come close to the end colours.
  EXPECT_LT(I.pixelColor(0, 10).red(), 5);
  EXPECT_GT(I.pixelColor(99, 10).red(), 250);
  EXPECT_NEAR(I.pixelColor(50, 10).red(), 128, 4);
  // Two rows of the same column must match exactly: direction 0 varies along x alone.
  EXPECT_EQ(I.pixelColor(0, 10), I.pixelColor(0, 40));
  EXPECT_GT(I.pixelColor(50, 50).red(), 250);
  EXPECT_GT(I.pixelColor(50, 99).blue(), 250);
}

TEST(DrawingStretch, ChooseStretchMode) {
  using enum TStretchMode;
  struct Case {
    uint8_t Smoothing;
    int W, H;
    double Scale;
    TStretchMode Mode;
  };
  // The cases pin the edges of the choice: 5000 x 4000 is 20,000,000 pixels and over the limit,
  // 4096 x 4096 sits exactly on it, and a scale of 300 exceeds 256. Smoothing 4, 128 and 255 all
  // lie outside the table and give smNone.
  for (const Case C : {Case{3, 5000, 4000, 1, smColorOnColor}, Case{3, 100, 100, 2, smHalftone},
                       Case{255, 100, 100, 2, smNone}, Case{128, 10, 10, 1, smNone}, Case{4, 10, 10, 1, smNone},
                       Case{0, 10, 10, 1, smColorOnColor}, Case{1, 10, 10, 1, smBlackOnWhite},
                       Case{2, 10, 10, 1, smWhiteOnBlack}, Case{3, 10, 10, 300, smColorOnColor},
                       Case{3, 4096, 4096, 1, smHalftone}, Case{3, 4097, 4096, 1, smColorOnColor}})
    EXPECT_EQ(ChooseStretchMode(C.Smoothing, C.W, C.H, C.Scale), int32_t(C.Mode)) << int(C.Smoothing) << " " << C.W;
}

TEST(DrawingParallelogram, TransformCornersAndDegenerateCases) {
  QTransform T;
  ASSERT_TRUE(ParallelogramTransform({10, 20}, {10, 120}, 1000, {210, 120}, T));
  // The matrix factors are rounded to float before use, so corners are compared within a
  // thousandth and not exactly.
  auto Near = [](QPointF A, QPointF B) { return QLineF(A, B).length() < 1e-3; };
  EXPECT_TRUE(Near(T.map(QPointF(0, 0)), QPointF(10, 20)));
  EXPECT_TRUE(Near(T.map(QPointF(0, 1000)), QPointF(10, 120)));
  EXPECT_TRUE(Near(T.map(QPointF(1000, 1000)), QPointF(210, 120)));
  // The first two corners coincide, which leaves the y axis without a direction.
  EXPECT_FALSE(ParallelogramTransform({10, 20}, {10, 20}, 1000, {210, 120}, T));
  EXPECT_FALSE(ParallelogramTransform({0, 0}, {10, 10}, 1000, {20, 20}, T));  // all on a line

  QImage I = DrwTestCanvas(50, 50);
  QPainter P(&I);
  // A painter that is already shifted lets the comparison below catch a failed call that resets
  // the transform as well as one that multiplies into it.
  P.translate(3, 4);
  const QTransform Before = P.worldTransform();
  EXPECT_FALSE(SetParallelogramTransform(&P, {1, 1}, {1, 1}, 1000, {5, 5}));
  EXPECT_EQ(P.worldTransform(), Before);
  QImage Red(10, 10, QImage::Format_ARGB32);
  Red.fill(Qt::red);
  // With P0 equal to P1 no transform exists, so the drawing must be skipped altogether instead of
  // appearing untransformed.
  DrawGraphicInParallelogram(&P, {5, 5}, {5, 5}, {30, 30}, TDrawGraphic::FromBitmap(Red), 3, false);
  P.end();
  EXPECT_TRUE(DrwInk(I, qRgb(255, 255, 255)).isEmpty());
}

TEST(DrawingParallelogram, RotatedPictureCoversTurnedFootprint) {
  QImage Pic(100, 50, QImage::Format_ARGB32);
  Pic.fill(Qt::red);
  QImage I = DrwTestCanvas(200, 200);
  QPainter P(&I);
  // A quarter turn swaps the 100 x 50 footprint to 50 x 100 about the same centre, (100, 100). One
  // pixel of slack covers edge rounding.
  DrawBitmapInRectRotated(&P, QRect(50, 75, 100, 50), TDrawGraphic::FromBitmap(Pic), 0, false, M_PI / 2);
  P.end();
  const QRect Ink = DrwInk(I, qRgb(255, 255, 255));
  EXPECT_NEAR(Ink.width(), 50, 1);
  EXPECT_NEAR(Ink.height(), 100, 1);
  EXPECT_NEAR(Ink.center().x(), 100, 1);
  EXPECT_NEAR(Ink.center().y(), 100, 1);
}

TEST(DrawingParallelogram, SkewedPictureAndRecordedMetafile) {
  QPicture Meta;
  {
    // The inner scope destroys this painter and so completes the recording before the picture is
    // copied into a graphic.
    QPainter R(&Meta);
    R.fillRect(QRect(0, 0, 10, 10), Qt::blue);
  }
  QImage I = DrwTestCanvas(100, 100);
  QPainter P(&I);
  // A metafile of nominal 10 x 10 into the square (20, 20)-(80, 80).
  DrawGraphicInParallelogram(&P, {20, 20}, {20, 80}, {80, 80}, TDrawGraphic::FromMetafile(Meta, 10, 10), 3, false);
  P.end();
  const QRect Ink = DrwInk(I, qRgb(255, 255, 255));
  // The second point is inclusive: the target's exclusive edge of 80 makes 79 the last painted
  // column and row, which gives 60 pixels each way.
  EXPECT_EQ(Ink, QRect(QPoint(20, 20), QPoint(79, 79)));
  EXPECT_EQ(I.pixelColor(50, 50), QColor(Qt::blue));
}

// A raster that records how it was asked to draw itself.
class DrwTestRaster : public IParallelogramRaster {
 public:
  int32_t Width() const override { return 40; }
  int32_t Height() const override { return 20; }
  void SetSmoothDraw(bool Value) override { Smooth = Value; }
  // Stores what it was given and paints nothing, so the test judges the hand-over of corners,
  // source and smoothing and not any pixels.
  void DrawTo(QPainter*, TParallelogramF& Dest, QRectF& Source) override {
    Seen = Dest;
    SeenSource = Source;
  }
  bool Smooth = false;
  TParallelogramF Seen{};
  QRectF SeenSource;
};

TEST(DrawingParallelogram, RasterDrawsItself) {
  DrwTestRaster Raster;
  QImage I = DrwTestCanvas(10, 10);
  QPainter P(&I);
  // The graphic holds only a pointer to Raster, which lives until the end of the test. Smoothing 3
  // is the one value that asks a raster for smooth drawing.
  DrawGraphicInParallelogram(&P, {0, 0}, {0, 20}, {40, 20}, TDrawGraphic::FromRaster(&Raster), 3, false);
  P.end();
  EXPECT_TRUE(Raster.Smooth);
  EXPECT_EQ(Raster.SeenSource, QRectF(0, 0, 40, 20));
  EXPECT_FLOAT_EQ(Raster.Seen.Corners[1].x, 40);  // top-right: P0 + P2 - P1
  EXPECT_FLOAT_EQ(Raster.Seen.Corners[1].y, 0);
  EXPECT_FLOAT_EQ(Raster.Seen.Corners[2].y, 20);
}

TEST(DrawingStretch, ClippedZoomKeepsThePixelGrid) {
  // A 100 x 100 checkerboard magnified 10 times; the clip starts in the
  // middle of a source pixel, which must still land where the unclipped
  // copy puts it.
  QImage Board(100, 100, QImage::Format_RGB32);
  // Odd cells are black, and even cells carry their position: green is 2X, which stays below 256
  // for 100 columns, and blue is Y. A copy shifted by whole source pixels therefore cannot pass as
  // equal.
  for (int Y = 0; Y < 100; ++Y)
    for (int X = 0; X < 100; ++X) Board.setPixel(X, Y, ((X + Y) % 2) ? qRgb(0, 0, 0) : qRgb(255, (X * 2) % 256, Y));
  QImage Full = DrwTestCanvas(300, 300);
  {
    QPainter P(&Full);
    // Brings world columns 205 to 505 and rows 133 to 433 into view. With cells of 10 units the
    // view starts half-way through column 20 and three tenths into row 13.
    P.translate(-205, -133);
    // NoClip draws the whole board and leaves the cropping to the painter, which gives the
    // reference picture.
    StretchBitmapClipped(QRect(0, 0, 1000, 1000), Board, &P, 0, true, QPainter::CompositionMode_SourceOver, {});
  }
  QImage Clipped = DrwTestCanvas(300, 300);
  {
    QPainter P(&Clipped);
    P.translate(-205, -133);
    // Derives its clip from the size and transform of the image, so the source is cropped before
    // scaling, yet every pixel must match the reference.
    EXPECT_TRUE(DrawBitmapClipped(QRect(0, 0, 1000, 1000), Board, &P, 0));
  }
  EXPECT_EQ(Full, Clipped);
  // Nothing to draw outside the clip.
  QImage Off = DrwTestCanvas(10, 10);
  QPainter P(&Off);
  // The clip and the target do not overlap, so the call reports false instead of drawing an empty
  // piece.
  EXPECT_FALSE(StretchBitmapClipped(QRect(0, 0, 100, 100), Board, &P, 0, false, QPainter::CompositionMode_SourceOver,
                                    QRect(200, 200, 10, 10)));
  // An empty target is refused even with NoClip, before its width could be used as a divisor.
  EXPECT_FALSE(StretchBitmapClipped(QRect(0, 0, 0, 100), Board, &P, 0, true, QPainter::CompositionMode_SourceOver, {}));
}

// Stand in for the installed-family test, so the order of preference can be checked whatever fonts
// the machine has.
bool DrwTestHasOnlySans(const QString& Name) { return Name == QLatin1String("Microsoft Sans Serif"); }
bool DrwTestHasTahoma(const QString& Name) { return Name == QLatin1String("Tahoma"); }
bool DrwTestHasNone(const QString&) { return false; }

TEST(DrawingFonts, DefaultFace) {
  EXPECT_EQ(PickDefaultFontName(&DrwTestHasTahoma), QStringLiteral("Tahoma"));
  EXPECT_EQ(PickDefaultFontName(&DrwTestHasOnlySans), QStringLiteral("Microsoft Sans Serif"));
  // With both names refused the system's general font is used; its name varies, so only its
  // presence is checked.
  EXPECT_FALSE(PickDefaultFontName(&DrwTestHasNone).isEmpty());
  // The lower-case spelling shows that the match ignores case. This line needs DejaVu Sans to be
  // installed where the tests run.
  EXPECT_TRUE(FontFamilyExists(QStringLiteral("dejavu sans")));
  EXPECT_FALSE(FontFamilyExists(QStringLiteral("No Such Face 42")));
  EXPECT_FALSE(DefaultFontName().isEmpty());
}

}  // namespace
}  // namespace tavex
