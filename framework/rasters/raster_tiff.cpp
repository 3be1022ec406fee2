/*
 * Reads and writes TIFF pictures held in memory, with libtiff doing the coding and QImage holding
 * the pixels. Both directions open a TMemory, whose position the callbacks share, so that object
 * has to outlive the TIFF handle. ReadTiff takes the tags first, refuses a picture outside its
 * limits, and then picks one of three ways to fetch the rows: 1-bit rows, plain 8-bit colour rows,
 * or libtiff's RGBA conversion. WriteTiff settles depth and compression, brings the picture to a
 * matching format, sets the tags and packs row after row. Its result is complete only after
 * TIFFClose, since closing still writes.
 */
#include "framework/rasters/raster_tiff.h"

#include <tiffio.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace tavex {
namespace {

// libtiff's memory I/O: the bytes and a position.
struct TMemory {
  // Reading goes through constData, so the caller's array stays shared and is not duplicated;
  // writing grows this array.
  QByteArray Bytes;
  int64_t Pos = 0;
};

// A position beyond the end makes the remainder negative, which is raised to zero: libtiff then
// sees a short read and the copy is skipped. With 12 bytes held and the position at 8, a request
// for 10 returns 4.
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t size) {
  auto* m = static_cast<TMemory*>(h);
  const int64_t n = std::max<int64_t>(0, std::min<int64_t>(size, m->Bytes.size() - m->Pos));
  if (n > 0) std::memcpy(buf, m->Bytes.constData() + m->Pos, size_t(n));
  m->Pos += n;
  return tmsize_t(n);
}

// Writes land at the position, not at the end, because libtiff goes back to patch offsets it has
// written before. The array grows only by what sticks out: 10 bytes written at position 8 of a
// 12-byte array make it 18 bytes long.
tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t size) {
  auto* m = static_cast<TMemory*>(h);
  if (size < 0) return 0;
  if (m->Pos + size > m->Bytes.size()) m->Bytes.resize(qsizetype(m->Pos + size));
  std::memcpy(m->Bytes.data() + m->Pos, buf, size_t(size));
  m->Pos += size;
  return size;
}

toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<TMemory*>(h);
  // The offset type is unsigned, so a step backwards arrives as a huge number; the signed cast
  // turns it into a negative step again. A target before the start is refused and leaves the
  // position as it was, while one beyond the end is accepted.
  int64_t pos = int64_t(off);
  if (whence == SEEK_CUR) pos += m->Pos;
  else if (whence == SEEK_END) pos += m->Bytes.size();
  if (pos < 0) return toff_t(-1);
  m->Pos = pos;
  return toff_t(pos);
}

// There is nothing to release: the bytes belong to the caller's TMemory, and WriteTiff still takes
// them after the close.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return toff_t(static_cast<TMemory*>(h)->Bytes.size()); }
// Zero tells libtiff that the file cannot be mapped, so it fetches everything through MemRead.
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

// libtiff's complaints about damaged input would go to stderr.
void Quiet() {
  // The handlers are global to the process, so they are set once, under a guard that lets several
  // threads open pictures at the same time. Failures are still known from return values.
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

TIFF* Open(TMemory& m, const char* mode) {
  Quiet();
  return TIFFClientOpen("memory", mode, &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
}

// The weights add up to 1000 and the 500 rounds to nearest, so white stays 255. Pure green gives
// 587 * 255 + 500 = 150185, hence 150.
int Grey(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000; }

// Four samples of 32 bits a pixel at most, and tiles of 64 MB: libtiff
// allocates a whole strip or tile before it decodes a pixel, so a small
// file declaring thousands of samples a pixel would ask for gigabytes.
constexpr int64_t kMaxTiffBitsPerPixel = 128;
constexpr int64_t kMaxTiffTileBytes = int64_t(64) << 20;

}  // namespace

QImage ReadTiff(const QByteArray& Bytes, int32_t MaxWidth, int32_t MaxHeight, int64_t MaxPixels) {
  TMemory m{Bytes, 0};
  TIFF* tif = Open(m, "r");
  if (!tif) return QImage();
  QImage image;
  uint32_t w = 0, h = 0;
  // These values count when a tag is absent. Width and height then stay 0 and fail the size check
  // below; the photometric tag is asked for without libtiff's defaults, so its start value stands.
  uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  // Four samples of 32 bits make 128 and pass; five make 160 and are refused. The product is taken
  // in 64 bits, and the tile size is asked only of tiled files.
  const bool sane = samples >= 1 && int64_t(samples) * bits <= kMaxTiffBitsPerPixel &&
                    (!TIFFIsTiled(tif) || TIFFTileSize64(tif) <= kMaxTiffTileBytes);
  // The area is multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and slip under
  // MaxPixels.
  if (sane && w > 0 && h > 0 && w <= uint32_t(MaxWidth) && h <= uint32_t(MaxHeight) && int64_t(w) * h <= MaxPixels) {
    // Rows are decoded into the picture itself and converted by Qt: no
    // pixel goes through a loop of ours.
    if (bits == 1 && samples == 1 && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) &&
        TIFFScanlineSize64(tif) >= int64_t((w + 7) / 8)) {
      image = QImage(int(w), int(h), QImage::Format_Mono);
      // Index 0 is black and 1 white. In a min-is-white file a set bit means black, so its bits
      // are inverted after the last row; both kinds of file leave with this same table.
      image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      // Qt pads rows to four bytes, so a 10-pixel row takes 2 bytes in the file and 4 in the
      // image, and libtiff can decode straight into it. A longer libtiff row would run into the
      // next one, so it goes through a separate line and only the pixels' bytes are copied.
      const bool direct = !image.isNull() && TIFFScanlineSize64(tif) <= image.bytesPerLine();
      std::vector<uint8_t> line(direct ? 0 : size_t(TIFFScanlineSize64(tif)));
      for (uint32_t y = 0; y < h && !image.isNull(); ++y) {
        uint8_t* to = image.scanLine(int(y));
        if (TIFFReadScanline(tif, direct ? to : line.data(), y, 0) < 0) {
          // One unreadable row drops the whole picture, so a caller never gets a half-filled one
          // from this branch.
          image = QImage();
          break;
        }
        if (!direct) std::memcpy(to, line.data(), (w + 7) / 8);
      }
      if (photometric == PHOTOMETRIC_MINISWHITE) image.invertPixels();
    } else if (photometric == PHOTOMETRIC_RGB && bits == 8 && (samples == 3 || samples == 4) && !TIFFIsTiled(tif) &&
               TIFFScanlineSize64(tif) >= int64_t(w) * samples) {
      // Plain colour strips are read as stored: the RGBA interface would
      // premultiply an unassociated alpha.
      image = QImage(int(w), int(h), samples == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
      const bool direct = !image.isNull() && TIFFScanlineSize64(tif) <= image.bytesPerLine();
      std::vector<uint8_t> line(direct ? 0 : size_t(TIFFScanlineSize64(tif)));
      for (uint32_t y = 0; y < h && !image.isNull(); ++y) {
        uint8_t* to = image.scanLine(int(y));
        if (TIFFReadScanline(tif, direct ? to : line.data(), y, 0) < 0) {
          image = QImage();
          break;
        }
        if (!direct) std::memcpy(to, line.data(), size_t(w) * samples);
      }
      image.convertTo(samples == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    } else {
      // libtiff gives each pixel as red, green, blue and alpha from the
      // lowest byte up: Qt's RGBA8888 on a little-endian machine.
      image = QImage(int(w), int(h), QImage::Format_RGBA8888);
      auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
      // libtiff fills one unbroken block of w * h words, so the image may have no padding between
      // rows. The top-left orientation matches Qt's row order; without it the picture would come
      // upside down.
      if (!image.isNull() && image.bytesPerLine() == int64_t(w) * 4 &&
          TIFFReadRGBAImageOriented(tif, w, h, pixels, ORIENTATION_TOPLEFT, 0)) {
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
        // The words hold red in their lowest byte, which a big-endian machine stores last;
        // swapping puts red first in memory, as RGBA8888 needs.
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) pixels[i] = qbswap(pixels[i]);
#endif
        image.convertTo(QImage::Format_ARGB32);
        if (samples < 4 && photometric != PHOTOMETRIC_PALETTE) image.convertTo(QImage::Format_RGB32);
      } else {
        image = QImage();
      }
    }
  }
  // Each path after a successful open ends here; a return placed above would leak the handle.
  TIFFClose(tif);
  return image;
}

QByteArray WriteTiff(const QImage& Image, TRasterTiffCompression Compression, TRasterTiffColorDepth ColorDepth) {
  if (Image.isNull()) return QByteArray();
  int depth;
  switch (ColorDepth) {
    case rtcd1bit: depth = 1; break;
    case rtcd4bit: depth = 4; break;
    case rtcd8bit: depth = 8; break;
    case rtcd24bit: depth = 24; break;
    case rtcd32bit: depth = 32; break;
    default:
      // With no depth asked for, a palette takes the smallest depth that holds it: 2 colours take
      // 1 bit, 16 take 4, and 17 take 8.
      if (Image.format() == QImage::Format_Mono || Image.format() == QImage::Format_MonoLSB) depth = 1;
      else if (Image.format() == QImage::Format_Indexed8) depth = Image.colorCount() <= 2 ? 1 : Image.colorCount() <= 16 ? 4 : 8;
      else depth = Image.hasAlphaChannel() ? 32 : 24;
  }
  // This overrides an explicit ColorDepth: these codings know only black and white.
  if (Compression == rtcCCITT3 || Compression == rtcCCITT4 || Compression == rtcRle) depth = 1;
  uint16_t method = COMPRESSION_LZW;
  if (Compression == rtcNone) method = COMPRESSION_NONE;
  else if (Compression == rtcCCITT3) method = COMPRESSION_CCITTFAX3;
  else if (Compression == rtcRle) method = COMPRESSION_CCITTRLE;
  else if (Compression == rtcCCITT4 || (Compression == rtcDefault && depth == 1)) method = COMPRESSION_CCITTFAX4;
  // Not the same as a depth of 1: a 1-bit picture under LZW or no compression keeps its two
  // palette colours, whereas a bilevel one is reduced to black and white by brightness.
  const bool bilevel = method == COMPRESSION_CCITTFAX3 || method == COMPRESSION_CCITTFAX4 || method == COMPRESSION_CCITTRLE;

  // Pixels as the depth needs them: indices of a palette, or colours.
  QImage source = Image;
  QList<QRgb> palette;
  if (depth <= 8 && !bilevel) {
    if (source.format() != QImage::Format_Indexed8 || source.colorCount() > (1 << depth))
      source = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    // Converting an Indexed8 picture to Indexed8 changes nothing, so a palette too large for the
    // depth survives the step above. The detour through RGB32 makes Qt build a new palette from
    // the colours.
    if (source.colorCount() > (1 << depth))
      source = source.convertToFormat(QImage::Format_RGB32).convertToFormat(
          QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    palette = source.colorTable();
    // Qt may still return more colours than the depth can index. Such a picture yields an empty
    // array, since index 20, for example, needs five bits and would spill into the neighbouring
    // 4-bit pixel.
    if (palette.size() > (1 << depth)) return QByteArray();
  } else if (!bilevel) {
    source = source.convertToFormat(depth == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  } else {
    source = source.convertToFormat(QImage::Format_ARGB32);
  }

  TMemory m;
  TIFF* tif = Open(m, "w");
  if (!tif) return QByteArray();
  const uint32_t w = uint32_t(source.width()), h = uint32_t(source.height());
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, method);
  // Other than bilevel pictures, which form one strip, strips are cut to about 64 KiB at four
  // bytes a pixel: 64 rows for a width of 256. For a width of 20000 the division gives 0 and is
  // raised to one row.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, bilevel ? h : std::max<uint32_t>(1, 65536 / std::max<uint32_t>(1, w * 4)));
  std::vector<uint16_t> reds, greens, blues;
  if (bilevel) {
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  } else if (depth <= 8) {
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, depth);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    // The colour map is passed without a length, so each array must have 2^depth entries: 16 for 4
    // bits, even when the palette has 5. The remaining entries are black.
    reds.assign(size_t(1) << depth, 0);
    greens = blues = reds;
    for (qsizetype i = 0; i < palette.size(); ++i) {
      // TIFF colour maps hold 16-bit values; the factor 257 takes 0 to 0 and 255 to exactly 65535.
      reds[size_t(i)] = uint16_t(qRed(palette[i]) * 257);
      greens[size_t(i)] = uint16_t(qGreen(palette[i]) * 257);
      blues[size_t(i)] = uint16_t(qBlue(palette[i]) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, reds.data(), greens.data(), blues.data());
  } else {
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, depth == 32 ? 4 : 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (depth == 32) {
      // The colours are not multiplied by alpha, as in ARGB32, and the tag has to say so for
      // readers to interpret them correctly.
      const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
  }
  const int bits = bilevel ? 1 : depth;
  std::vector<uint8_t> line(size_t((int64_t(w) * bits + 7) / 8));
  bool ok = true;
  for (uint32_t y = 0; y < h && ok; ++y) {
    // The packing below only sets bits with OR, so the previous row's bits must be cleared first.
    std::fill(line.begin(), line.end(), 0);
    for (uint32_t x = 0; x < w; ++x) {
      // Pixels darker than 128 set a bit, the leftmost pixel being the highest one: x = 10 sets
      // 0x20 in byte 1.
      if (bilevel) {
        // Min-is-white: a set bit is black.
        if (Grey(source.pixel(int(x), int(y))) < 128) line[x / 8] |= uint8_t(0x80 >> (x % 8));
      } else if (depth <= 8) {
        const uint32_t index = uint32_t(source.pixelIndex(int(x), int(y)));
        const int64_t bit = int64_t(x) * depth;
        // At 4 bits, x = 2 starts at bit 8 and is shifted by 4 into the high half of byte 1; x = 3
        // starts at bit 12 and goes unshifted into the low half.
        line[size_t(bit / 8)] |= uint8_t(index << (8 - depth - bit % 8));
      } else {
        const QRgb c = source.pixel(int(x), int(y));
        uint8_t* p = line.data() + size_t(x) * (depth / 8);
        p[0] = uint8_t(qRed(c));
        p[1] = uint8_t(qGreen(c));
        p[2] = uint8_t(qBlue(c));
        if (depth == 32) p[3] = uint8_t(qAlpha(c));
      }
    }
    ok = TIFFWriteScanline(tif, line.data(), y, 0) >= 0;
  }
  // Closing writes the pending strip and the directory through MemWrite, so m.Bytes may be taken
  // only after it.
  TIFFClose(tif);
  return ok ? m.Bytes : QByteArray();
}

}  // namespace tavex
