// JPEG pictures are opened as rasters from any folder: libjpeg's header is
// checked against the limits before the picture is decoded, and a picture
// libjpeg cannot give (CMYK) goes through Qt's reader.

#include "framework/rasters/raster_jpeg.h"
#include "testing/fuzz/raster_file_walk.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzz::WithSignature(data, size, QByteArray("\xFF\xD8\xFF", 3));
  int32_t width = 0, height = 0;
  bool grey = false;
  if (ReadJpegHeader(bytes, width, height, grey) && int64_t(width) * height > fuzz::kRasterPixelBudget) return 0;
  fuzz::OpenWholeRaster(bytes);
  return 0;
}
