// PNG pictures are opened as rasters from any folder through Qt's reader,
// whose format the raster takes over as its file format.

#include <QImageReader>

#include "testing/fuzz/raster_file_walk.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = fuzz::WithSignature(data, size, QByteArray("\x89PNG\r\n\x1A\n", 8));
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize declared = QImageReader(&buffer, "png").size();
    if (declared.isValid() && int64_t(declared.width()) * declared.height() > fuzz::kRasterPixelBudget) return 0;
  }
  fuzz::OpenWholeRaster(bytes);
  return 0;
}
