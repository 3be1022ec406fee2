// The TIFF reader against what a small file can ask of it.
#include "framework/rasters/raster_tiff.h"

#include <gtest/gtest.h>

#include <QImage>

namespace tavex {
namespace {

// 200 bytes declaring a 6 x 14879 picture of 41728 samples a pixel in one
// PackBits strip: libtiff would allocate 3.7 GB for the strip before
// decoding a pixel. Refused before the strip is read; a sound picture of
// the same size reads.
TEST(TiffReader, APixelOfThousandsOfSamplesIsRefusedBeforeItsStripIsRead) {
  const QByteArray bytes = QByteArray::fromBase64(
      "TU0AKgAAABYLABQoPFBkeIygtMjcAAAJAQAAAwAAAAEABgAAAQEAAwAAAAE6HwAAAQIAAwAAAAEACAAAAQMAAwAAAAGABQAAAQYAAwAAAAEAAQ"
      "AAAREABAAAAAABALMIARUAAwAAAAGjAAAAAAAAAAAAAAEAAgAAARcABAAAAAEAAAANAAAAAA==");
  EXPECT_TRUE(ReadTiff(bytes).isNull());

  QImage sound(6, 14879, QImage::Format_RGB32);
  sound.fill(Qt::red);
  const QImage back = ReadTiff(WriteTiff(sound, rtcDefault, rtcdDefault));
  ASSERT_EQ(back.size(), sound.size());
  EXPECT_EQ(back.pixel(5, 14878), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace tavex
