// Pictures come from database BLOBs that any client may have written: the
// 8-byte graphic header and the bitmap after it must never be read past.

#include <QImage>

#include "controls/properties/picture_reader.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QImage image = ReadBlobPicture(fuzz::Bytes(data, size));
  TAVEX_FUZZ_CHECK(image.isNull() ||
                   (image.width() <= MaxBlobPictureSide && image.height() <= MaxBlobPictureSide));
  return 0;
}
