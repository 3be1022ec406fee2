#include "framework/streams/graphics.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace tavex {
namespace {

QImage Gradient(int W, int H) {
  QImage image(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) image.setPixel(x, y, qRgb(x * 255 / W, y * 255 / H, 128));
  return image;
}

QByteArray Saved(const TGraphic& G) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  G.SaveToStream(b);
  return b.data();
}

void Load(TGraphic& G, const QByteArray& Bytes) {
  QBuffer b;
  b.setData(Bytes);
  b.open(QIODevice::ReadOnly);
  G.LoadFromStream(b);
}

TEST(Graphics, BitmapIsABmpFile) {
  TBitmapImage bitmap(Gradient(5, 3));
  const QByteArray bytes = Saved(bitmap);
  EXPECT_TRUE(bytes.startsWith("BM"));
  TBitmapImage back;
  Load(back, bytes);
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Height(), 3);
  EXPECT_EQ(back.Image().pixel(4, 2), bitmap.Image().pixel(4, 2));
  EXPECT_THROW(Load(back, bytes.left(20)), EInvalidGraphic);
  EXPECT_TRUE(back.Empty());

  // Headers claiming more rows than the data holds are refused before the
  // picture is allocated: plain rows must all be there, run-length coding
  // may claim at most 256 pixels a byte.
  QByteArray tall = bytes;
  qToLittleEndian<int32_t>(4000, tall.data() + 22);
  EXPECT_THROW(Load(back, tall), EInvalidGraphic);
  QByteArray rle = bytes;
  qToLittleEndian<int32_t>(4000, rle.data() + 18);
  qToLittleEndian<int32_t>(4000, rle.data() + 22);
  qToLittleEndian<uint16_t>(8, rle.data() + 28);
  qToLittleEndian<uint32_t>(1, rle.data() + 30);
  EXPECT_THROW(Load(back, rle), EInvalidGraphic);
}

TEST(Graphics, JpegThroughLibjpegReadsBackInQtsReader) {
  TJPEGImage jpeg(Gradient(40, 30));
  const QByteArray bytes = Saved(jpeg);
  ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
  TJPEGImage back;
  Load(back, bytes);
  EXPECT_EQ(back.Width(), 40);
  EXPECT_EQ(back.Height(), 30);
  const QRgb p = back.Image().pixel(20, 15);
  EXPECT_NEAR(qRed(p), 20 * 255 / 40, 8);
  EXPECT_NEAR(qGreen(p), 15 * 255 / 30, 8);
  if (QImageReader::supportedImageFormats().contains("jpeg")) {
    QImage peer;
    ASSERT_TRUE(peer.loadFromData(bytes, "JPEG"));
    EXPECT_EQ(peer.size(), QSize(40, 30));
  }
  // A JPEG is no bitmap, nor the reverse, and rubbish is neither.
  TBitmapImage bitmap;
  EXPECT_THROW(Load(bitmap, bytes), EInvalidGraphic);
  EXPECT_THROW(Load(back, Saved(TBitmapImage(Gradient(2, 2)))), EInvalidGraphic);
  EXPECT_THROW(Load(back, QByteArray()), EInvalidGraphic);
  // A header claiming a huge picture is refused before anything is allocated.
  QByteArray huge = bytes;
  const int sof = huge.indexOf("\xFF\xC0");
  ASSERT_GT(sof, 0);
  huge[sof + 5] = '\xFF', huge[sof + 6] = '\xFF', huge[sof + 7] = '\xFF', huge[sof + 8] = '\xFF';
  EXPECT_THROW(Load(back, huge), EInvalidGraphic);
}

TEST(Graphics, MetafileNeverLoads) {
  TMetafile metafile;
  EXPECT_THROW(Load(metafile, QByteArray("\xD7\xCD\xC6\x9A", 4)), EInvalidGraphic);
  EXPECT_TRUE(metafile.Empty());
}

}  // namespace
}  // namespace tavex
