/*
 * Turns the bytes of a Windows bitmap into a top-down image whose rows are padded to 4 bytes.
 * ReadBmp takes the header fields first, then the channel masks or the palette, and from these
 * picks the raster kind. It then checks that the stored rows fit the data, allocates the output
 * and copies each row or rebuilds it pixel by pixel through Channel. Refusals in the helpers and
 * in ReadBmp end in BadBmp, which throws, so a caller gets a whole image or an exception.
 */
#include "framework/rasters/bmp_reader.h"

#include <cstring>

namespace tavex {
namespace {

[[noreturn]] void BadBmp() { throw ERasterError(QStringLiteral("Файл растра имеет неверный формат или поврежден")); }

// The offset may be unaligned, so the bytes are copied rather than read through a cast pointer.
// They are taken in host order, which matches the file on little-endian machines only.
uint32_t U32(const QByteArray& b, int64_t at) {
  if (at < 0 || at + 4 > b.size()) BadBmp();
  uint32_t v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}
uint16_t U16(const QByteArray& b, int64_t at) {
  if (at < 0 || at + 2 > b.size()) BadBmp();
  uint16_t v;
  std::memcpy(&v, b.constData() + at, 2);
  return v;
}

// Position of the lowest set bit: 0xF800 gives 11. A zero mask gives 0 instead of looping for
// ever.
int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}
int Bits(uint32_t mask) {
  int n = 0;
  for (; mask; mask >>= 1) n += int(mask & 1);
  return n;
}
// A channel of a bit-field pixel scaled to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  // An absent channel has no bits, and max below would be 0 and divide by zero.
  if (!mask) return 0;
  const uint32_t v = (pixel & mask) >> Shift(mask);
  const int bits = Bits(mask);
  // Wide channels keep their top eight bits: ten bits of 1023 become 1023 >> 2 = 255.
  if (bits >= 8) return uint8_t(v >> (bits - 8));
  const uint32_t max = (1u << bits) - 1;
  // Adding half of max rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132.
  return uint8_t((v * 255 + max / 2) / max);
}

}  // namespace

bool IsGreyPalette(const TRasterPalette& Palette) {
  const size_t n = Palette.Entries.size();
  // Fewer than two entries make no ramp, and n - 1 below must not be zero.
  if (n < 2) return false;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t e = Palette.Entries[i];
    const uint32_t r = (e >> 16) & 0xFF, g = (e >> 8) & 0xFF, b = e & 0xFF;
    // The ramp must be linear over its own length: with 16 entries the step is 17, so entry 3 must
    // be 51 in all three channels. The top byte is ignored.
    if (r != g || g != b || r != uint32_t(i * 255 / (n - 1))) return false;
  }
  return true;
}

TBmpImage ReadBmp(const QByteArray& B) {
  // 26 bytes are the 14-byte file header plus the smallest info header, 12 bytes.
  if (B.size() < 26 || B[0] != 'B' || B[1] != 'M') BadBmp();
  const uint32_t offBits = U32(B, 10);
  const uint32_t infoSize = U32(B, 14);
  int64_t width, height;
  uint16_t planes, bitCount;
  uint32_t compression = 0, clrUsed = 0;
  int64_t paletteAt = 14 + int64_t(infoSize);
  int entrySize = 4;
  // The short header has 16-bit sizes and three-byte palette entries, and no compression or colour
  // count, so those two stay 0.
  if (infoSize == 12) {
    width = U16(B, 18);
    height = int16_t(U16(B, 20));
    planes = U16(B, 22);
    bitCount = U16(B, 24);
    entrySize = 3;
  } else if (infoSize >= 40 && infoSize <= 124) {
    width = int32_t(U32(B, 18));
    height = int32_t(U32(B, 22));
    planes = U16(B, 26);
    bitCount = U16(B, 28);
    compression = U32(B, 30);
    clrUsed = U32(B, 46);
  } else {
    BadBmp();
  }
  const bool bottomUp = height > 0;
  // A negative height marks rows stored top first. In 64 bits even the lowest 32-bit value can be
  // negated, and the limit below then refuses it.
  if (height < 0) height = -height;
  if (planes != 1 || width < 1 || width > 1000000 || height < 1 || height > 1000000) BadBmp();
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) BadBmp();
  if (compression != 0 && !(compression == 3 && (bitCount == 16 || bitCount == 32))) BadBmp();

  uint32_t red = 0, green = 0, blue = 0, alpha = 0;
  if (compression == 3) {
    // The masks follow a 40-byte header, or are part of a larger one.
    const int64_t at = 14 + 40;
    red = U32(B, at);
    green = U32(B, at + 4);
    blue = U32(B, at + 8);
    if (infoSize >= 56) alpha = U32(B, at + 12);
    if (infoSize == 40) paletteAt += 12;
  } else if (bitCount == 16) {
    red = 0x7C00, green = 0x03E0, blue = 0x001F;
  } else if (bitCount == 32) {
    red = 0x00FF0000, green = 0x0000FF00, blue = 0x000000FF;
  }

  TBmpImage image;
  image.Width = int32_t(width);
  image.Height = int32_t(height);
  if (bitCount <= 8) {
    const uint32_t maxEntries = 1u << bitCount;
    // A colour count of 0 means the full palette for the depth.
    const uint32_t count = clrUsed ? clrUsed : maxEntries;
    if (count > maxEntries || paletteAt + int64_t(count) * entrySize > offBits) BadBmp();
    for (uint32_t i = 0; i < count; ++i) {
      const int64_t at = paletteAt + int64_t(i) * entrySize;
      if (at + entrySize > B.size()) BadBmp();
      const uint8_t b = uint8_t(B.at(qsizetype(at))), g = uint8_t(B.at(qsizetype(at + 1))),
                    r = uint8_t(B.at(qsizetype(at + 2)));
      image.Palette.Entries.push_back(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
    }
    const bool grey = IsGreyPalette(image.Palette);
    image.Palette.Flags = grey ? 2 : 0;
    image.Kind = bitCount == 1   ? (grey ? rtBitmap1bppGrayscale : rtBitmap1bppPaletted)
                 : bitCount == 4 ? (grey ? rtBitmap4bppGrayscale : rtBitmap4bppPaletted)
                                 : (grey ? rtBitmap8bppGrayscale : rtBitmap8bppPaletted);
  } else if (bitCount == 16 && green == 0x07E0 && red == 0xF800 && blue == 0x1F && !alpha) {
    image.Kind = rtBitmap16bppRGB565;
  } else if (bitCount == 16 && green == 0x03E0 && red == 0x7C00 && blue == 0x1F) {
    image.Kind = alpha == 0x8000 ? rtBitmap16bppARGB1555 : rtBitmap16bppRGB555;
  } else if (bitCount == 24) {
    image.Kind = rtBitmap24bppRGB;
  } else {
    // Other bit fields are unpacked to 32 bits a pixel.
    image.Kind = alpha ? rtBitmap32bppARGB : rtBitmap32bppRGB;
  }

  // Stored rows are padded to 32 bits: 33 pixels of 1 bit take (33 + 31) / 32 * 4 = 8 bytes.
  const int64_t stride = (width * bitCount + 31) / 32 * 4;
  // Done before the pixel buffer is allocated, so a header claiming a huge image over little data
  // costs no memory.
  if (int64_t(offBits) + stride * height > B.size()) BadBmp();
  image.RowMemory = int32_t((RasterRowBytes(image.Kind, width) + 3) / 4 * 4);
  image.Pixels = QByteArray(qsizetype(int64_t(image.RowMemory) * height), '\0');
  const bool unpack = bitCount == 16 && RasterKindBits(image.Kind) == 32;
  const bool repack = bitCount == 32 && !(red == 0x00FF0000 && green == 0x0000FF00 && blue == 0xFF &&
                                          (alpha == 0 || alpha == 0xFF000000u));
  for (int64_t y = 0; y < height; ++y) {
    // In a bottom-up file of 3 rows, output row 0 comes from stored row 2.
    const char* src = B.constData() + offBits + stride * (bottomUp ? height - 1 - y : y);
    uint8_t* dst = reinterpret_cast<uint8_t*>(image.Pixels.data()) + int64_t(image.RowMemory) * y;
    if (!unpack && !repack) {
      std::memcpy(dst, src, size_t(RasterRowBytes(image.Kind, width)));
      // The fourth byte carries no alpha in this kind, so it is made opaque whatever the file
      // held.
      if (image.Kind == rtBitmap32bppRGB)
        for (int64_t x = 0; x < width; ++x) dst[4 * x + 3] = 255;
      continue;
    }
    for (int64_t x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, src + x * (bitCount / 8), size_t(bitCount / 8));
      dst[4 * x] = Channel(pixel, blue);
      dst[4 * x + 1] = Channel(pixel, green);
      dst[4 * x + 2] = Channel(pixel, red);
      dst[4 * x + 3] = alpha ? Channel(pixel, alpha) : 255;
    }
  }
  return image;
}

}  // namespace tavex
