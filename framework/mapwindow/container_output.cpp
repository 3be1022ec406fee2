/*
 * Takes the map window's picture out of the window: as a bitmap, a file, a metafile, clipboard
 * data or a printed page. The file and clipboard paths are built on the bitmap and metafile
 * methods, and the clipboard calls them only when a reader asks for the data. The last two methods
 * open and close an undo step on the current undo manager.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPrinter>

#include "core/colours/colours.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_cache.h"
#include "framework/coordinates/model_units.h"
#include "framework/mapwindow/composition_render.h"
#include "framework/mapwindow/container.h"
#include "framework/rasters/raster.h"
#include "framework/undo/undo_manager.h"
#include "platform/system/exception.h"

namespace tavex {
namespace container_output_impl {

const QString kImageMime = QStringLiteral("application/x-qt-image");
const QString kEmfMime = QStringLiteral("image/emf");

// Clipboard data that draws the window's screenshot when a reader asks for
// it; a window gone by then gives nothing.
class TDelayedScreenshot : public QMimeData {
 public:
  explicit TDelayedScreenshot(TCustomContainer* AWindow) : FWindow(AWindow) {}
  QStringList formats() const override { return {kImageMime, kEmfMime}; }
  // Must name the same types as formats() and retrieveData().
  bool hasFormat(const QString& MimeType) const override { return MimeType == kImageMime || MimeType == kEmfMime; }

 protected:
  QVariant retrieveData(const QString& MimeType, QMetaType Type) const override {
    Q_UNUSED(Type);
    if (!FWindow) return QVariant();
    if (MimeType == kImageMime) return QVariant(FWindow->ScreenshotToBitmap(0));
    if (MimeType == kEmfMime) return QVariant(FWindow->ScreenshotToMetafile());
    return QVariant();
  }

 private:
  // Turns null when the window is deleted, as the clipboard can outlive it.
  QPointer<TCustomContainer> FWindow;
};

}  // namespace container_output_impl

QImage TCustomContainer::ScreenshotToBitmap(uint8_t SmoothFactor) {
  // A factor of 0 takes the content as it is, without drawing it again.
  if (SmoothFactor != 0) DrawContentSmooth(SmoothFactor);
  // At least one pixel each way: a QImage of zero size is null and would be reported below as a
  // lack of memory.
  QImage result(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
  if (result.isNull()) throw Exception(QStringLiteral("Недостаточно памяти для снимка окна"));
  // A new QImage has undefined pixels, so the fill is needed wherever the content does not cover
  // it, or when there is none.
  result.fill(ToQColor(Color()));
  if (QImage* content = GetContent()) {
    QPainter painter(&result);
    painter.drawImage(0, 0, *content);
  }
  return result;
}

void TCustomContainer::ScreenshotToFile(const QString& AFileName, int32_t FileFormat, uint8_t SmoothFactor) {
  if (AFileName.isEmpty()) throw Exception(QStringLiteral("Не задано имя файла для снимка окна"));
  TRaster raster;
  raster.AssignImage(ScreenshotToBitmap(SmoothFactor));
  raster.SaveToFileFormat(AFileName, TFileFormat(FileFormat));
}

QByteArray TCustomContainer::ScreenshotToMetafile() {
  TFlatRect extent = VisibleFlatExtent();
  const double millimetres = ConvertModelUnits(GetFlatUnit(), muMillimeters, extent.Xmax - extent.Xmin);
  // So the metafile has the window's pixel size.
  const double dpi = millimetres > 0 ? qMax(1, width()) / millimetres * 25.4 : 96;
  return MakeCompositionImage(this, true, 1, extent, dpi, true, false, 0, false, 4, QStringLiteral("Screenshot"))
      .Metafile;
}

void TCustomContainer::ScreenshotToClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  // The clipboard takes ownership of the object. The picture shows the window as it is when read,
  // not when copied.
  clipboard->setMimeData(new container_output_impl::TDelayedScreenshot(this));
}

void TCustomContainer::PrintView(const QString& ATitle) {
  TComposition* composition = Composition();
  if (!composition) return;
  // The page is filled: the view grows about its centre to the printable
  // page's proportions (more of the map beside it, nothing stretched), or
  // a wide window would sit in a strip of a tall page.
  TFlatRect extent = VisibleFlatExtent();
  const QPrinter& printer = CompositionPrinter();
  const double pageW = printer.width(), pageH = printer.height();
  const double w = extent.Xmax - extent.Xmin, h = extent.Ymax - extent.Ymin;
  // Any zero size leaves the extent as it is and keeps the divisions below defined.
  if (pageW > 0 && pageH > 0 && w > 0 && h > 0) {
    const double page = pageW / pageH;
    if (w / h > page) {
      // A 200 × 100 view on a page of ratio 0.5 grows by (200 / 0.5 − 100) / 2 = 150 at top and
      // bottom, to 200 × 400.
      const double grow = (w / page - h) / 2;
      extent.Ymin -= grow;
      extent.Ymax += grow;
    } else {
      const double grow = (h * page - w) / 2;
      extent.Xmin -= grow;
      extent.Xmax += grow;
    }
  }
  composition->Print(ATitle, extent, muUnknown);
}

void TCustomContainer::UndoManagerStart(const QString& Caption) {
  // Without a current manager nothing is recorded.
  if (TUndoManager* manager = GetCurrentUndoManager()) TUndoManager::Start(manager, TUndoCaption(Caption));
}

void TCustomContainer::UndoManagerFinish() {
  // The manager is looked up again, not remembered from the start.
  if (TUndoManager* manager = GetCurrentUndoManager()) TUndoManager::Finish(manager);
}

}  // namespace tavex
