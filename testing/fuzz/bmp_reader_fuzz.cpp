// Windows bitmaps arrive as picture files from anywhere: the reader checks
// every stored size before it reads pixels or palettes.

#include "framework/rasters/bmp_reader.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzz::Bytes(data, size);
  try {
    const TBmpImage image = ReadBmp(bytes);
    TAVEX_FUZZ_CHECK(image.Pixels.size() == qsizetype(int64_t(image.RowMemory) * image.Height));
    TAVEX_FUZZ_CHECK(int64_t(image.RowMemory) * image.Height <= 8 * int64_t(bytes.size()) + 64);
  } catch (const ERasterError&) {
  }
  return 0;
}
