// TIFF pictures are opened as rasters from any folder: libtiff reads them
// from memory, their size checked before anything is decoded.

#include "framework/rasters/raster_tiff.h"
#include "testing/fuzz/raster_file_walk.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Either byte order, as the input's first byte chooses.
  const bool motorola = size > 0 && data[0] == 'M';
  const QByteArray bytes =
      fuzz::WithSignature(data, size, motorola ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4));
  // The same reader within the target's budget first: only what it decodes
  // is opened as a raster (whose own limit is far larger).
  const QImage small = ReadTiff(bytes, 1 << 16, 1 << 16, fuzz::kRasterPixelBudget);
  if (small.isNull()) return 0;
  TAVEX_FUZZ_CHECK(int64_t(small.width()) * small.height() <= fuzz::kRasterPixelBudget);
  fuzz::OpenWholeRaster(bytes);
  return 0;
}
