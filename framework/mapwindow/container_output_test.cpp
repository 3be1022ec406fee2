/*
 * Draws a small known scene in a map window and checks the outputs taken from it: bitmap, raster
 * files, metafile, clipboard and PDF, and at the end the routing of undo blocks. The drawing tests
 * first bring the content image up to date and then compare pixels, sizes or the text printed by
 * outside tools. gdalinfo, pdfinfo and pdftoppm must therefore be installed and on the path. The
 * two print tests share the one printer that CompositionPrinter returns, so what they set on it
 * has to be put back before they end.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "core/colours/colours.h"
#include "controls/drawing/metafile.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_cache.h"
#include "framework/mapwindow/container.h"
#include "framework/coordinates/transformator.h"
#include "framework/rasters/raster.h"
#include "framework/undo/undo_manager.h"
#include "platform/system/exception.h"

namespace tavex {
namespace container_output_test {

// A window whose composition fills the flat square (10, -10) .. (30, -30)
// in a colour the test may change.
struct TScene {
  // The handler captures this and the window keeps a pointer to the composition, so a scene must
  // stay where it was built and not be copied or moved.
  TScene() {
    window.SetColor(clWhite);
    window.setGeometry(0, 0, 60, 40);
    window.show();
    composition.OnUpdateContent = [this](TComposition*, QPainter* Canvas, TCoordinateTransformator* T,
                                         TDrawPhase Phase, uint32_t, std::unique_ptr<TObject>&, bool& Finished) {
      // The scene needs one pass: each phase reports itself finished, and only the drawing phase
      // paints.
      Finished = true;
      if (Phase != dpDrawing) return;
      // Flat Y grows upwards and device Y downwards, hence the negative Y values. With a flat unit
      // per pixel and the origin in the corner, the square covers pixels 10 to 29 both ways; the -
      // 1 below is needed because a QRect built from two points includes both.
      const TPoint a = T->PointFlatToDevice(TFlatPoint{10, -10});
      const TPoint b = T->PointFlatToDevice(TFlatPoint{30, -30});
      Canvas->fillRect(QRect(QPoint(a.X, a.Y), QPoint(b.X - 1, b.Y - 1)), Square);
    };
    window.SetComposition(&composition);
  }
  // Detaches while both objects are still alive. The members are then destroyed in reverse order,
  // the window before the composition.
  ~TScene() { window.SetComposition(nullptr); }
  // Drives the drawing by hand instead of waiting for the event loop: the request marks the whole
  // image as pending, and UpdateContent is called until it reports the end. The limit of 1000
  // turns keeps a drawing that never finishes from hanging the test.
  void Redraw() {
    window.RefreshContent(true, false);
    bool finished = false;
    for (int guard = 0; !finished && guard < 1000; ++guard) window.UpdateContent(kDrawNoTimeLimit, finished);
  }
  QColor Square = Qt::red;
  TComposition composition;
  TCustomContainer window;
};

// Waits without a time limit and returns standard output only. A program that cannot be started
// leaves the text empty, so callers check the text or the file it should make, not just the exit
// code.
QString RunTool(const QString& Program, const QStringList& Args, int* ExitCode = nullptr) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(-1);
  if (ExitCode) *ExitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ContainerOutput, ScreenshotIsTheContentAtTheClientSize) {
  TScene scene;
  scene.Redraw();
  const QImage shot = scene.window.ScreenshotToBitmap(0);
  // The content image is sized in steps of 64 pixels, so a 60 by 40 window can have one of 64 by
  // 64; the screenshot must be cut to the client area.
  EXPECT_EQ(shot.size(), QSize(60, 40));
  const QImage* content = scene.window.Content();
  ASSERT_TRUE(content);
  EXPECT_EQ(shot.pixel(20, 20), content->pixel(20, 20));
  // A point outside the square shows the window's white. The mask drops the alpha byte, which may
  // differ between image formats.
  EXPECT_EQ(shot.pixel(50, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ContainerOutput, ScreenshotSavedAsARasterFileReadsBack) {
  TScene scene;
  scene.Redraw();
  QTemporaryDir dir;
  const QString bmp = dir.filePath("shot.bmp");
  scene.window.ScreenshotToFile(bmp, ffBmp, 0);
  QImage back(bmp);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), QSize(60, 40));
  EXPECT_EQ(back.pixel(50, 5) & 0xFFFFFF, 0xFFFFFFu);
  const QString tif = dir.filePath("shot.tif");
  scene.window.ScreenshotToFile(tif, ffTiff, 0);
  int code = -1;
  EXPECT_TRUE(RunTool("gdalinfo", {tif}, &code).contains("Size is 60, 40"));
  EXPECT_EQ(code, 0);
  // An empty file name must raise an error and not be skipped silently.
  EXPECT_THROW(scene.window.ScreenshotToFile(QString(), ffBmp, 0), Exception);
}

TEST(ContainerOutput, ScreenshotMetafileHasTheWindowsPixelSize) {
  TScene scene;
  scene.Redraw();
  const QByteArray emf = scene.window.ScreenshotToMetafile();
  const TEnhMetafile metafile = TEnhMetafile::Read(emf);
  EXPECT_EQ(metafile.Width(), 60);
  EXPECT_EQ(metafile.Height(), 40);
  // The text is stored as 16-bit units, ten letters in 20 bytes. The length is given because the
  // zero bytes would otherwise end the string after its first letter.
  EXPECT_TRUE(emf.contains(QByteArray("S\0c\0r\0e\0e\0n\0s\0h\0o\0t\0", 20)));
  QImage replayed(60, 40, QImage::Format_RGB32);
  replayed.fill(Qt::white);
  {
    QPainter p(&replayed);
    metafile.Play(&p, QRectF(0, 0, 60, 40), 255);
  }
  const QImage shot = scene.window.ScreenshotToBitmap(0);
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) differing += (replayed.pixel(x, y) & 0xFFFFFF) != (shot.pixel(x, y) & 0xFFFFFF);
  // Vector replay may round edges differently from the screen, so up to 80 of the 2400 pixels may
  // differ.
  EXPECT_LE(differing, 80);
}

TEST(ContainerOutput, ClipboardPictureIsDrawnWhenPasted) {
  TScene scene;
  scene.Redraw();
  scene.window.ScreenshotToClipboard();
  // The view changes after the copy: the paste shows the new one.
  scene.Square = Qt::blue;
  scene.Redraw();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->hasImage());
  // The image is asked for only after the redraw, so blue here proves that it is made at paste
  // time and not at the copy.
  const QImage pasted = qvariant_cast<QImage>(data->imageData());
  ASSERT_EQ(pasted.size(), QSize(60, 40));
  EXPECT_EQ(pasted.pixel(20, 20) & 0xFFFFFF, 0x0000FFu);
  // The metafile is offered beside the bitmap.
  ASSERT_TRUE(data->hasFormat(QStringLiteral("image/emf")));
  EXPECT_EQ(TEnhMetafile::Read(data->data(QStringLiteral("image/emf"))).Width(), 60);
}

TEST(ContainerOutput, PrintViewWritesAPdf) {
  TScene scene;
  scene.Redraw();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("view.pdf");
  QPrinter& printer = CompositionPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  scene.window.PrintView("View");
  // The printer outlives this test; with the name cleared, later prints do not go to a file in the
  // temporary folder.
  printer.setOutputFileName(QString());
  int code = -1;
  const QString info = RunTool("pdfinfo", {pdf}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
  // The title handed to PrintView becomes the title of the document.
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+View\\n"))) << info.toStdString();
  // The square reaches the page: some pixel of it is red.
  const QString png = dir.filePath("page");
  RunTool("pdftoppm", {"-r", "20", "-png", "-singlefile", pdf, png});
  // With -singlefile the tool adds no page number, so the prefix "page" gives page.png.
  QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  bool red = false;
  for (int y = 0; y < page.height() && !red; ++y)
    for (int x = 0; x < page.width() && !red; ++x) {
      const QColor c = page.pixelColor(x, y);
      // The bounds are loose because scaling to 20 dpi blends the edges.
      red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_TRUE(red);
}

// A wide window printed on a tall page: the map fills the printable page
// (more of it above and below the view), and a square stays square.
TEST(ContainerOutput, PrintViewFillsThePrintablePage) {
  TScene scene;
  // Green everywhere about the window's red square.
  scene.composition.OnUpdateContent = [&scene](TComposition*, QPainter* Canvas, TCoordinateTransformator* T,
                                               TDrawPhase Phase, uint32_t, std::unique_ptr<TObject>&, bool& Finished) {
    Finished = true;
    if (Phase != dpDrawing) return;
    // The green spans 2000 flat units each way, far more than the window shows, so a spot the
    // print leaves out stands out as a pixel neither green nor red.
    const TPoint g0 = T->PointFlatToDevice(TFlatPoint{-1000, 1000});
    const TPoint g1 = T->PointFlatToDevice(TFlatPoint{1000, -1000});
    Canvas->fillRect(QRect(QPoint(g0.X, g0.Y), QPoint(g1.X, g1.Y)), Qt::green);
    const TPoint a = T->PointFlatToDevice(TFlatPoint{10, -10});
    const TPoint b = T->PointFlatToDevice(TFlatPoint{30, -30});
    Canvas->fillRect(QRect(QPoint(a.X, a.Y), QPoint(b.X - 1, b.Y - 1)), scene.Square);
  };
  scene.Redraw();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("view.pdf");
  QPrinter& printer = CompositionPrinter();
  // The layout is kept here and put back after printing, since the printer is shared.
  const QPageLayout before = printer.pageLayout();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                    QPageLayout::Millimeter));
  scene.window.PrintView("View");
  printer.setOutputFileName(QString());
  printer.setPageLayout(before);
  // 72 dpi: a point a pixel; the printable page is the A4 page less 10 mm
  // (28 points) each side.
  const QString png = dir.filePath("page");
  RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, png});
  const QImage page = QImage(png + ".png").convertToFormat(QImage::Format_RGB32);
  // A4 is 210 by 297 mm, which at 72 dpi gives 595.3 by 841.9 points, rounded to 595 by 842.
  ASSERT_EQ(page.size(), QSize(595, 842));
  // An inset of 30 is a little more than the margin of 28.3 points, so pixels blended at the
  // margin's edge are not counted as blank.
  const QRect printable(30, 30, 595 - 60, 842 - 60);
  auto isGreen = [](QColor c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
  auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
  int blank = 0;
  QRect red;
  for (int y = printable.top(); y <= printable.bottom(); ++y)
    for (int x = printable.left(); x <= printable.right(); ++x) {
      const QColor c = page.pixelColor(x, y);
      // Grows a bounding box over the red pixels; the first one replaces the empty rectangle.
      if (isRed(c)) red |= QRect(x, y, 1, 1);
      else if (!isGreen(c)) ++blank;
    }
  EXPECT_EQ(blank, 0) << "of the printable page's " << printable.width() * printable.height() << " points";
  ASSERT_FALSE(red.isEmpty());
  // Unequal scaling of X and Y would show as a box that is not square; two pixels are allowed for
  // rounding.
  EXPECT_NEAR(red.width(), red.height(), 2);
}

// A window with an undo manager of its own.
class TUndoWindow : public TCustomContainer {
 public:
  TUndoManager* GetCurrentUndoManager() override { return &Manager; }
  TUndoManager Manager;
};

TEST(ContainerOutput, UndoBlocksGoToTheWindowsManager) {
  TUndoWindow window;
  window.UndoManagerStart("Move");
  // The level counts open blocks: 1 after the start, 0 again after the finish.
  EXPECT_EQ(TUndoManager::StartLevel(&window.Manager), 1);
  window.UndoManagerFinish();
  EXPECT_EQ(TUndoManager::StartLevel(&window.Manager), 0);
  // A window without a manager ignores both calls.
  TCustomContainer plain;
  plain.UndoManagerStart("Move");
  plain.UndoManagerFinish();
}

}  // namespace container_output_test
}  // namespace tavex
