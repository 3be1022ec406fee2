/*
 * Drives CompositionImageSize and MakeCompositionImage with a scene whose picture is known
 * beforehand: a red square on a white window. The scene's Dpi makes one flat unit one pixel, so
 * expected sizes and sample points follow directly from flat coordinates. The tests go by format
 * number: bitmaps with their depths and palettes, rasters saved and read back by other software,
 * metafiles replayed or checked by their first bytes, and numbers that must raise an exception.
 * The scene holds a widget, so a QApplication has to exist before it is made.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "core/colours/colours.h"
#include "framework/compositions/composition.h"
#include "controls/drawing/metafile.h"
#include "framework/mapwindow/composition_render.h"
#include "framework/mapwindow/container.h"
#include "framework/coordinates/model_units.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/rasters/raster.h"
#include "platform/system/exception.h"

namespace tavex {
namespace composition_render_test {

// A window over a composition that paints a red square on the flat
// rectangle (10, -10) .. (30, -30), whatever view it is drawn in.
struct TSquareScene {
  TSquareScene() {
    window.SetColor(clWhite);
    window.setGeometry(0, 0, 100, 100);
    composition.OnUpdateContent = [](TComposition*, QPainter* Canvas, TCoordinateTransformator* T, TDrawPhase Phase,
                                     uint32_t, std::unique_ptr<TObject>&, bool& Finished) {
      // Set before the phase test, so phases that paint nothing also report themselves finished.
      Finished = true;
      if (Phase != dpDrawing) return;
      // Flat Y grows upwards and device Y downwards: (10, -10) is the top left corner of the
      // square and (30, -30) its bottom right.
      const TPoint a = T->PointFlatToDevice(TFlatPoint{10, -10});
      const TPoint b = T->PointFlatToDevice(TFlatPoint{30, -30});
      // A QRect made from two points includes both corners, hence the minus one: at one pixel per
      // unit the fill covers pixels 10 to 29 in each direction.
      Canvas->fillRect(QRect(QPoint(a.X, a.Y), QPoint(b.X - 1, b.Y - 1)), Qt::red);
    };
    window.SetComposition(&composition);
  }
  // Detaches while both members are alive. The window is declared last and therefore destroyed
  // first; swapping the two members would let the composition go before its window.
  ~TSquareScene() { window.SetComposition(nullptr); }
  // The resolution at which one flat unit of the window is one pixel.
  double Dpi() { return 25.4 / ConvertModelUnits(window.CurrentTransformator()->FlatUnit(), muMillimeters, 1); }
  TComposition composition;
  TCustomContainer window;
};

TEST(CompositionRender, SizeFollowsMillimetresResolutionAndScale) {
  TPaintFlatTransformator mm(TRect{0, 0, 10, 10}, TFlatPoint{0, 0}, 1, 1, 1, muMillimeters);
  TPaintFlatTransformator metres(TRect{0, 0, 10, 10}, TFlatPoint{0, 0}, 1, 1, 1, muMeters);
  struct Case {
    const TCoordinateTransformator* T;
    int32_t Scale;
    TFlatRect Rect;
    double DPI;
    int32_t W, H;
  } cases[] = {
      {&mm, 1, FlatRect(0, 0, 254, 127), 100, 1000, 500},
      {&mm, 2, FlatRect(0, 0, 254, 127), 100, 2000, 1000},
      {&metres, 1, FlatRect(0, 0, 0.254, 0.0254), 100, 1000, 100},
      // An empty or turned-over rectangle still gives one pixel.
      {&mm, 1, FlatRect(5, 5, 5, 5), 300, 1, 1},
      {&mm, 1, FlatRect(10, 10, 0, 0), 300, 1, 1},
  };
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    // Size is length in inches times DPI times Scale: 254 mm is 10 inches, so 1000 pixels at 100
    // DPI and 2000 at scale 2. In metres, 0.0254 is one inch and gives 100.
    CompositionImageSize(c.T, c.Scale, c.Rect, c.DPI, w, h);
    EXPECT_EQ(w, c.W);
    EXPECT_EQ(h, c.H);
  }
}

TEST(CompositionRender, FormatsGiveTheirPixelFormatsAndPalettes) {
  TSquareScene scene;
  struct Case {
    TCompositionImageFormat Format;
    TCompositionImageKind Kind;
    int Depth;  // of the bitmap (4-bit pictures are 8-bit indexed)
    int Colours;
  } cases[] = {
      {2, cikBitmap, 32, 0}, {3, cikBitmap, 24, 0}, {4, cikBitmap, 16, 0}, {5, cikBitmap, 16, 0},
      {6, cikBitmap, 8, 256}, {7, cikBitmap, 8, 256}, {8, cikBitmap, 8, 16}, {9, cikBitmap, 8, 16},
      {10, cikBitmap, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Format));
    TFlatRect rect = FlatRect(0, -40, 40, 0);
    TCompositionImage image =
        MakeCompositionImage(&scene.window, false, 1, rect, scene.Dpi(), true, false, c.Format, false, 4, "Test");
    // A wrong kind ends the whole test here, because the checks below read Bitmap, which the other
    // kinds do not fill.
    ASSERT_EQ(image.Kind, c.Kind);
    EXPECT_EQ(image.Bitmap.size(), QSize(40, 40));
    EXPECT_EQ(image.Bitmap.depth(), c.Depth);
    EXPECT_EQ(image.Bitmap.colorCount(), c.Colours);
    // The square is drawn where its flat rectangle lies, on the window's colour.
    const QRgb inside = image.Bitmap.pixel(20, 20) & 0xFFFFFF;
    // The image's top left is flat (0, 0), so pixel (35, 5) is flat (35, -5), right of the square,
    // while (20, 20) is its centre.
    const QRgb outside = image.Bitmap.pixel(35, 5) & 0xFFFFFF;
    EXPECT_EQ(outside, 0xFFFFFFu);
    // Just a difference is required, since grey and two-colour palettes cannot hold the red
    // itself.
    EXPECT_NE(inside, outside);
  }
  TFlatRect rect = FlatRect(0, -40, 40, 0);
  TCompositionImage grey16 = MakeCompositionImage(&scene.window, false, 1, rect, scene.Dpi(), true, false, 9, false, 4, "");
  // Sixteen greys spread evenly over 0 to 255 lie 17 apart: entry 1 is 17 (0x11) and entry 15 is
  // 255. With 256 greys the entry number is the grey level, so entry 128 is 0x80.
  EXPECT_EQ(grey16.Bitmap.color(15) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(grey16.Bitmap.color(1) & 0xFFFFFF, 0x111111u);
  TCompositionImage grey256 = MakeCompositionImage(&scene.window, false, 1, rect, scene.Dpi(), true, false, 7, false, 4, "");
  EXPECT_EQ(grey256.Bitmap.color(128) & 0xFFFFFF, 0x808080u);
}

TEST(CompositionRender, TransparentBitmapKeepsTheBackgroundClear) {
  TSquareScene scene;
  TFlatRect rect = FlatRect(0, -40, 40, 0);
  TCompositionImage image = MakeCompositionImage(&scene.window, true, 1, rect, scene.Dpi(), true, false, 2, false, 4, "");
  EXPECT_EQ(qAlpha(image.Bitmap.pixel(35, 5)), 0);
  // qRgb sets alpha to 255, so this comparison also proves that the square is opaque on the clear
  // background.
  EXPECT_EQ(image.Bitmap.pixel(20, 20), qRgb(255, 0, 0));
}

TEST(CompositionRender, RasterFormatsGiveARasterThatSavesAndReadsBack) {
  TSquareScene scene;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (TCompositionImageFormat format : {11, 47}) {
    SCOPED_TRACE(int(format));
    // Twice as wide as high, so swapped dimensions would show. The view ends at flat Y -20, which
    // leaves just the upper half of the square; the samples below therefore stay above row 20.
    TFlatRect rect = FlatRect(0, -20, 40, 0);
    TCompositionImage image =
        MakeCompositionImage(&scene.window, false, 1, rect, scene.Dpi(), true, false, format, false, 4, "");
    ASSERT_EQ(image.Kind, cikRaster);
    ASSERT_TRUE(image.Raster);
    EXPECT_TRUE(image.Bitmap.isNull());
    EXPECT_EQ(image.Raster->Width(), 40);
    EXPECT_EQ(image.Raster->Height(), 20);
    const QString bmp = dir.filePath(QStringLiteral("image%1.bmp").arg(int(format)));
    image.Raster->SaveCopyToFileFormat(bmp, ffBmp);
    QImage back(bmp);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(40, 20));
    EXPECT_NE(back.pixel(20, 15) & 0xFFFFFF, back.pixel(35, 2) & 0xFFFFFF);
    const QString file = dir.filePath(QStringLiteral("image%1.tif").arg(int(format)));
    image.Raster->SaveCopyToFileFormat(file, ffTiff);
    QProcess gdal;
    gdal.start(QStringLiteral("gdalinfo"), {file});
    // Needs gdalinfo on the search path: if it cannot be started, waitForFinished returns false
    // and the test fails. The -1 waits without a time limit.
    ASSERT_TRUE(gdal.waitForFinished(-1));
    EXPECT_EQ(gdal.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(gdal.readAllStandardOutput()).contains(QStringLiteral("Size is 40, 20")));
  }
}

TEST(CompositionRender, RefusesUnknownFormats) {
  TSquareScene scene;
  TFlatRect rect = FlatRect(0, -40, 40, 0);
  for (TCompositionImageFormat format : {48, 255}) {
    SCOPED_TRACE(int(format));
    try {
      MakeCompositionImage(&scene.window, false, 1, rect, scene.Dpi(), true, false, format, false, 4, "");
      // Reached when no exception came; it records the failure and leaves the test.
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Неверный формат для формирования изображения композиции"));
    }
  }
}

// The metafile formats draw the composition anew: the enhanced one replays
// as the bitmap of the same view, the plain one is a placeable WMF.
TEST(CompositionRender, MetafilesDrawTheCompositionAnew) {
  TSquareScene scene;
  TFlatRect rect = FlatRect(0, -40, 40, 0);
  const TCompositionImage emf =
      MakeCompositionImage(&scene.window, false, 1, rect, scene.Dpi(), true, false, 0, false, 4, "Композиция");
  EXPECT_EQ(emf.Kind, cikMetafile);
  const TEnhMetafile metafile = TEnhMetafile::Read(emf.Metafile);
  EXPECT_EQ(metafile.Width(), 40);
  EXPECT_EQ(metafile.Height(), 40);
  const TCompositionImage bitmap =
      MakeCompositionImage(&scene.window, false, 1, rect, scene.Dpi(), true, false, 2, false, 4, "");
  QImage replayed(40, 40, QImage::Format_RGB32);
  replayed.fill(Qt::white);
  {
    // The inner block ends the painter before the image's pixels are read.
    QPainter p(&replayed);
    metafile.Play(&p, QRectF(0, 0, 40, 40), 255);
  }
  const QImage expected = bitmap.Bitmap.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) differing += (replayed.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
  // The 20 by 20 square has a border of about 4 * 20 = 80 pixels, so the two drawings may round
  // its edges differently by one pixel, out of 1600 compared.
  EXPECT_LE(differing, 80) << "within the square's edges";
  EXPECT_EQ(replayed.pixel(20, 20) & 0xFFFFFF, 0xFF0000u);
  const TCompositionImage wmf =
      MakeCompositionImage(&scene.window, false, 1, rect, scene.Dpi(), true, false, 1, false, 4, "");
  ASSERT_GE(wmf.Metafile.size(), 4);
  EXPECT_EQ(wmf.Metafile.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
}

}  // namespace composition_render_test
}  // namespace tavex
