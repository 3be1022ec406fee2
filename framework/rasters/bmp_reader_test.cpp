/*
 * Checks the bitmap reader in three ways: against Qt's own writer and decoder, against hand-built
 * files whose masks and palettes decide the kind, and against damaged files that must throw.
 * Sample and SaveBmp supply the files for the first test, Bmp builds those for the other two.
 * PixelOf decodes the reader's output independently, so a wrong row order or channel order shows
 * up as a wrong colour.
 */
#include "framework/rasters/bmp_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstring>

namespace tavex {
namespace {

// Channels of 5 and 6 bits are only shifted up, without filling the low bits, so full red in a
// 16-bit kind comes out as 248, not 255.
QRgb PixelOf(const TBmpImage& image, int32_t x, int32_t y) {
  const uint8_t* row = reinterpret_cast<const uint8_t*>(image.Pixels.constData()) + int64_t(image.RowMemory) * y;
  const int bits = RasterKindBits(image.Kind);
  if (RasterKindPaletteEntries(image.Kind) > 0) {
    // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 is the low half of byte 0; at
    // 1 bit, x = 9 is bit 6 of byte 1.
    uint32_t index = bits == 8 ? row[x] : bits == 4 ? (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4)
                                                    : (row[x / 8] >> (7 - x % 8)) & 1;
    return QRgb(image.Palette.Entries.at(index));
  }
  uint16_t w = 0;
  switch (image.Kind) {
    case rtBitmap16bppRGB565:
      std::memcpy(&w, row + 2 * x, 2);
      return qRgb((w >> 11) << 3, ((w >> 5) & 63) << 2, (w & 31) << 3);
    case rtBitmap16bppRGB555:
      std::memcpy(&w, row + 2 * x, 2);
      return qRgb(((w >> 10) & 31) << 3, ((w >> 5) & 31) << 3, (w & 31) << 3);
    case rtBitmap24bppRGB:
      return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
      return qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
  }
}

QByteArray SaveBmp(const QImage& image) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  image.save(&b, "BMP");
  return bytes;
}

QImage Sample(QImage::Format format, int w, int h) {
  // Drawn in RGB32 first because setPixel expects a palette index, not a colour, on indexed
  // images. The uneven steps make neighbours differ: (1, 2) is 37, 118, 2.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 37) & 255, (y * 59) & 255, (x * y) & 255));
  return image.convertToFormat(format);
}

TEST(BmpReader, BitmapsQtWritesReadToTheSamePixels) {
  const struct {
    QImage::Format Format;
  } cases[] = {{QImage::Format_RGB32}, {QImage::Format_Indexed8}, {QImage::Format_Mono}, {QImage::Format_Grayscale8},
               {QImage::Format_ARGB32}};
  for (const auto& c : cases) {
    // The widths exercise row padding: at 1 bit, 33 pixels need 5 bytes and are stored in 8, and
    // 100 pixels need 13 and are stored in 16.
    for (const QSize size : {QSize(1, 1), QSize(33, 7), QSize(100, 3)}) {
      // A failed pixel assertion prints only its coordinates; this adds the format and size of the
      // case.
      SCOPED_TRACE(::testing::Message() << int(c.Format) << " " << size.width() << "x" << size.height());
      const QImage source = Sample(c.Format, size.width(), size.height());
      const QByteArray bytes = SaveBmp(source);
      const TBmpImage image = ReadBmp(bytes);
      const QImage qt = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_ARGB32);
      // Qt picks the depth it writes; the pixels are what counts here.
      ASSERT_EQ(qt.width(), image.Width);
      ASSERT_EQ(qt.height(), image.Height);
      EXPECT_EQ(0, image.RowMemory % 4);
      for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) ASSERT_EQ(qt.pixel(x, y), PixelOf(image, x, y)) << x << "," << y;
    }
  }
}

// A bitmap built field by field: 40-byte header, optional masks, palette.
QByteArray Bmp(int32_t w, int32_t h, uint16_t bits, uint32_t compression, const std::vector<uint32_t>& extra,
               const QByteArray& pixels) {
  QByteArray b;
  auto u32 = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
  // Each extra value takes four bytes, so three masks put the pixels at 54 + 12 = 66.
  const uint32_t off = 14 + 40 + uint32_t(extra.size()) * 4;
  b.append("BM");
  u32(off + uint32_t(pixels.size()));
  u32(0);
  u32(off);
  u32(40);
  u32(uint32_t(w));
  // A negative height keeps its bits through the cast and is read back as negative, which makes
  // the file top-down.
  u32(uint32_t(h));
  u16(1);
  u16(bits);
  u32(compression);
  u32(uint32_t(pixels.size()));
  u32(0);
  u32(0);
  // The extra values count as colours only at palette depths; above 8 bits they are masks.
  u32(bits <= 8 ? uint32_t(extra.size()) : 0);
  u32(0);
  for (uint32_t e : extra) u32(e);
  b.append(pixels);
  return b;
}

TEST(BmpReader, DepthsAndMasksChooseTheKind) {
  // 565 bit fields, two pixels, one row (padded to 4 bytes), top-down.
  QByteArray px565;
  const uint16_t red = 0xF800, blue = 0x001F;
  px565.append(reinterpret_cast<const char*>(&red), 2).append(reinterpret_cast<const char*>(&blue), 2);
  const TBmpImage b565 = ReadBmp(Bmp(2, -1, 16, 3, {0xF800, 0x07E0, 0x001F}, px565));
  EXPECT_EQ(rtBitmap16bppRGB565, b565.Kind);
  EXPECT_EQ(qRgb(248, 0, 0), PixelOf(b565, 0, 0));
  // The same pixel bytes without masks fall back to the 5-5-5 layout.
  EXPECT_EQ(rtBitmap16bppRGB555, ReadBmp(Bmp(2, 1, 16, 0, {}, px565)).Kind);
  // Unusual 32-bit masks are unpacked.
  QByteArray px32(4, '\0');
  const uint32_t v = 0x000003FFu;  // the low ten bits: the red mask below
  std::memcpy(px32.data(), &v, 4);
  const TBmpImage odd = ReadBmp(Bmp(1, 1, 32, 3, {0x000003FF, 0x000FFC00, 0x3FF00000}, px32));
  EXPECT_EQ(rtBitmap32bppRGB, odd.Kind);
  // Ten red bits of 1023 scale to 255, and the missing alpha mask gives an opaque pixel.
  EXPECT_EQ(qRgb(255, 0, 0), PixelOf(odd, 0, 0));
  // 4 bits with a 16-entry grey ramp is a grey kind; with colours, paletted.
  std::vector<uint32_t> ramp;
  // Entry i has i * 17 in every channel, which is exactly the i * 255 / 15 that IsGreyPalette
  // expects.
  for (uint32_t i = 0; i < 16; ++i) ramp.push_back(i * 0x111111u);
  EXPECT_EQ(rtBitmap4bppGrayscale, ReadBmp(Bmp(3, 1, 4, 0, ramp, QByteArray(4, '\x12'))).Kind);
  ramp[3] = 0xFF0000;
  const TBmpImage colours = ReadBmp(Bmp(3, 1, 4, 0, ramp, QByteArray(4, '\x13')));
  EXPECT_EQ(rtBitmap4bppPaletted, colours.Kind);
  // Byte 0x13 holds index 1 for pixel 0 and index 3, the entry just made red, for pixel 1.
  EXPECT_EQ(qRgb(255, 0, 0), PixelOf(colours, 1, 0));
}

TEST(BmpReader, DamagedBitmapsAreRefused) {
  const QByteArray row(8, '\0');
  const QByteArray good = Bmp(2, 1, 24, 0, {}, row);
  // The unchanged file must load, or the refusals below would prove nothing about their one
  // altered detail.
  EXPECT_NO_THROW(ReadBmp(good));
  // Most cases break a single rule. The run-length one has a valid two-colour palette, so only its
  // compression is refused, and 300 colours exceed the 256 that 8 bits can index.
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {{"cut pixels", good.left(good.size() - 1)},
               {"cut header", good.left(20)},
               {"not BM", QByteArray("XX") + good.mid(2)},
               {"width 0", Bmp(0, 1, 24, 0, {}, row)},
               {"height beyond the pixels", Bmp(2, 100000, 24, 0, {}, row)},
               {"width of a million and one", Bmp(1000001, 1, 24, 0, {}, row)},
               {"7 bits", Bmp(2, 1, 7, 0, {}, row)},
               {"run-length", Bmp(2, 1, 8, 1, {0, 0xFFFFFF}, row)},
               {"bit fields on 24 bits", Bmp(2, 1, 24, 3, {0xFF, 0xFF00, 0xFF0000}, row)},
               {"palette of 300 for 8 bits", Bmp(2, 1, 8, 0, std::vector<uint32_t>(300, 0), row)}};
  for (const auto& c : cases) EXPECT_THROW(ReadBmp(c.Bytes), ERasterError) << c.Name;
}

}  // namespace
}  // namespace tavex
