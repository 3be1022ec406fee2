// GIF pictures arrive as whole files and as RST cell blobs from anywhere:
// the screen is checked against the limits before any pixel is decoded, and
// the picture must lie inside its screen.

#include "framework/rasters/raster_gif.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzz::Bytes(data, size);
  const QImage image = ReadGif(bytes, 4096, 4096);
  if (image.isNull()) return 0;
  TAVEX_FUZZ_CHECK(image.width() <= 4096 && image.height() <= 4096);
  TAVEX_FUZZ_CHECK(image.format() == QImage::Format_Indexed8);
  // Every index names a colour of the map.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) TAVEX_FUZZ_CHECK(image.pixelIndex(x, y) < image.colorCount());
  return 0;
}
