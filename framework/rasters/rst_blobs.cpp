/*
 * Turns the cells of an RST raster into stored blobs and back. A cell buffer holds rows of
 * CellRowMemory bytes in the layout of the layer's DataKind; a blob is that memory as it is, its
 * zlib stream, or a picture file. Reading runs from ReadRstBlob, which checks an entry and fetches
 * its bytes, to DecodeRstCell, which unpacks them; pictures enter the buffer through PutRow.
 * WriteRstFile runs the other way: it takes buffers from a callback, packs them with
 * EncodeRstCell, and fills in the cell tables and the file size afterwards. Failures are reported
 * as ERasterError.
 */
#include "framework/rasters/rst_blobs.h"

#include <zlib.h>

#include <QBuffer>
#include <QFileDevice>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/rasters/bmp_reader.h"
#include "framework/rasters/raster_gif.h"
#include "framework/rasters/raster_jpeg.h"
#include "framework/rasters/raster_tiff.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"

namespace tavex {
namespace {

QString CorruptCellText() { return QStringLiteral("Данные ячейки растра повреждены и не могут быть загружены"); }
// Being marked as not returning, it ends the checks below: after a failed one the code goes on as
// if the condition held, for example with a format that is not null.
[[noreturn]] void CorruptCell() { throw ERasterError(CorruptCellText()); }
[[noreturn]] void CellSaveFailed() { throw ERasterError(QStringLiteral("Ошибка сохранения ячейки растра")); }

const char* PictureFormat(const QByteArray& b) {
  if (b.startsWith("\x89PNG\r\n\x1a\n")) return "png";
  if (b.startsWith("\xFF\xD8\xFF")) return "jpeg";
  if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) return "gif";
  // The length is given because both signatures contain a zero byte, at which a plain C string
  // would end: "MM" alone would then pass as TIFF.
  if (b.startsWith(QByteArray("II*\0", 4)) || b.startsWith(QByteArray("MM\0*", 4))) return "tiff";
  if (b.startsWith("BM")) return "bmp";
  return nullptr;
}

// --- Pixels of a cell buffer

uint32_t ToGrey(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000; }

// Compares squared distances in red, green and blue and ignores alpha. The strict comparison lets
// the first of equal entries win, and an empty palette gives 0. Between black and white, grey 128
// is 49152 away from black and 48387 from white, so it gets white.
int NearestIndex(const TRasterPalette& palette, QRgb c) {
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < palette.Entries.size(); ++i) {
    const uint32_t e = palette.Entries[i];
    const int64_t dr = int64_t(qRed(c)) - int64_t((e >> 16) & 0xFF);
    const int64_t dg = int64_t(qGreen(c)) - int64_t((e >> 8) & 0xFF);
    const int64_t db = int64_t(qBlue(c)) - int64_t(e & 0xFF);
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
    }
  }
  return best;
}

// Changes only the bits of pixel x and keeps its neighbours in the same byte; higher bits of the
// index are dropped. At 4 bits x = 5 is the low half of byte 2, since even pixels take the high
// half; at 1 bit x = 10 is mask 0x20 of byte 1.
void PutIndex(uint8_t* row, int32_t x, int bits, uint32_t index) {
  if (bits == 8) {
    row[x] = uint8_t(index);
  } else if (bits == 4) {
    uint8_t& b = row[x / 2];
    b = x % 2 ? uint8_t((b & 0xF0) | (index & 0x0F)) : uint8_t((b & 0x0F) | (index & 0x0F) << 4);
  } else {
    uint8_t& b = row[x / 8];
    const uint8_t mask = uint8_t(0x80 >> (x % 8));
    b = index & 1 ? uint8_t(b | mask) : uint8_t(b & ~mask);
  }
}

// The inverse of PutIndex: for x = 10 at 1 bit it shifts byte 1 right by 5.
uint32_t GetIndex(const uint8_t* row, int32_t x, int bits) {
  if (bits == 8) return row[x];
  if (bits == 4) return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

// One pixel of a picture into a bitmap kind's layout.
void PutPixel(const TRstLayerHeader& L, uint8_t* row, int32_t x, const QImage& image, int32_t px, int32_t py) {
  const TRasterKind kind = L.DataKind;
  const int bits = RasterKindBits(kind);
  if (RasterKindPaletteEntries(kind) > 0) {
    uint32_t index;
    // An indexed picture hands over its indices untouched and its colours are not looked at: the
    // layer's palette gives them their meaning. Other pictures go by brightness for grey kinds,
    // where grey 200 becomes 12 at 4 bits, and by the nearest entry for paletted ones.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB)
      index = uint32_t(image.pixelIndex(px, py));
    else if (kind == rtBitmap8bppGrayscale || kind == rtBitmap4bppGrayscale || kind == rtBitmap1bppGrayscale)
      index = ToGrey(image.pixel(px, py)) >> (8 - bits);
    else
      index = uint32_t(NearestIndex(L.Palette, image.pixel(px, py)));
    PutIndex(row, x, bits, index);
    return;
  }
  const QRgb c = image.pixel(px, py);
  switch (kind) {
    case rtBitmap16bppARGB1555: {
      // From the top: one bit of alpha, set from 128 on, then five bits each of red, green and
      // blue. The copy by memcpy makes no demand on the alignment of the row.
      const uint16_t v = uint16_t((qAlpha(c) >= 128 ? 0x8000 : 0) | (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 |
                                  qBlue(c) >> 3);
      std::memcpy(row + 2 * x, &v, 2);
      break;
    }
    case rtBitmap16bppRGB555: {
      const uint16_t v = uint16_t((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3);
      std::memcpy(row + 2 * x, &v, 2);
      break;
    }
    case rtBitmap16bppRGB565: {
      // Green has six bits here, so it loses two low bits and not three.
      const uint16_t v = uint16_t((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3);
      std::memcpy(row + 2 * x, &v, 2);
      break;
    }
    case rtBitmap24bppRGB:
      row[3 * x] = uint8_t(qBlue(c));
      row[3 * x + 1] = uint8_t(qGreen(c));
      row[3 * x + 2] = uint8_t(qRed(c));
      break;
    case rtBitmap32bppRGB:
    case rtBitmap32bppARGB:
      row[4 * x] = uint8_t(qBlue(c));
      row[4 * x + 1] = uint8_t(qGreen(c));
      row[4 * x + 2] = uint8_t(qRed(c));
      // The kind without alpha still has a fourth byte, which is written as opaque.
      row[4 * x + 3] = uint8_t(kind == rtBitmap32bppARGB ? qAlpha(c) : 255);
      break;
    default:
      CorruptCell();  // grids hold no pictures
  }
}

// The colour of a pixel of a bitmap kind's layout.
QRgb GetPixel(const TRstLayerHeader& L, const uint8_t* row, int32_t x) {
  const TRasterKind kind = L.DataKind;
  // Grids hold values, not colours (some narrower than a colour).
  if (!IsBitmapRasterKind(kind)) return qRgba(0, 0, 0, 0);
  const int bits = RasterKindBits(kind);
  if (RasterKindPaletteEntries(kind) > 0) {
    const uint32_t index = GetIndex(row, x, bits);
    // A stored index can exceed a short palette; it then reads as black and not as memory past the
    // entries.
    return index < L.Palette.Entries.size() ? QRgb(L.Palette.Entries[index]) : qRgb(0, 0, 0);
  }
  // The top bits are repeated in the low ones, so the full range is reached: 31 becomes 255 and 16
  // becomes 132. A bare shift would make white 248. Six-bit green does the same with its top two
  // bits.
  auto expand5 = [](uint32_t v) { return int((v << 3) | (v >> 2)); };
  uint16_t w = 0;
  switch (kind) {
    case rtBitmap16bppARGB1555:
      std::memcpy(&w, row + 2 * x, 2);
      return qRgba(expand5((w >> 10) & 31), expand5((w >> 5) & 31), expand5(w & 31), w & 0x8000 ? 255 : 0);
    case rtBitmap16bppRGB555:
      std::memcpy(&w, row + 2 * x, 2);
      return qRgb(expand5((w >> 10) & 31), expand5((w >> 5) & 31), expand5(w & 31));
    case rtBitmap16bppRGB565:
      std::memcpy(&w, row + 2 * x, 2);
      return qRgb(expand5((w >> 11) & 31), int(((w >> 5) & 63) << 2 | ((w >> 5) & 63) >> 4), expand5(w & 31));
    case rtBitmap24bppRGB:
      return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case rtBitmap32bppRGB:
      return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    default:
      return qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
  }
}

// Copies Width x Height pixels into an image that owns them, so the buffer may go away afterwards.
// Paletted kinds keep their indices unless grey is asked for; the rest become 32-bit colours.
QImage CellImage(const TRstLayerHeader& L, const uint8_t* Buffer, int32_t Width, int32_t Height, bool Grey) {
  // A grid has no picture: its cells show as transparent.
  if (!IsBitmapRasterKind(L.DataKind)) {
    QImage none(Width, Height, Grey ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    none.fill(0);
    return none;
  }
  const bool alpha = L.DataKind == rtBitmap32bppARGB || L.DataKind == rtBitmap16bppARGB1555;
  QImage image;
  if (RasterKindPaletteEntries(L.DataKind) > 0 && !Grey) {
    image = QImage(Width, Height, QImage::Format_Indexed8);
    // Every index the pixels can hold has a colour: Qt does not check.
    const std::vector<uint32_t> entries = CompletePaletteEntries(L.Palette, TRasterKind(L.DataKind));
    image.setColorTable(QList<QRgb>(entries.begin(), entries.end()));
    const int bits = RasterKindBits(L.DataKind);
    for (int32_t y = 0; y < Height; ++y) {
      const uint8_t* row = Buffer + int64_t(y) * L.CellRowMemory;
      uchar* to = image.scanLine(y);
      // Indices of 1, 4 or 8 bits are widened to the byte a pixel that Indexed8 uses.
      for (int32_t x = 0; x < Width; ++x) to[x] = uchar(GetIndex(row, x, bits));
    }
    return image;
  }
  image = QImage(Width, Height, Grey ? QImage::Format_Grayscale8 : alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int32_t y = 0; y < Height; ++y) {
    const uint8_t* row = Buffer + int64_t(y) * L.CellRowMemory;
    if (Grey) {
      uchar* to = image.scanLine(y);
      for (int32_t x = 0; x < Width; ++x) to[x] = uint8_t(ToGrey(GetPixel(L, row, x)));
      continue;
    }
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The common kinds have loops of their own; GetPixel in the default case chooses the kind
    // again for each pixel.
    switch (L.DataKind) {
      case rtBitmap24bppRGB:
        for (int32_t x = 0; x < Width; ++x) to[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        break;
      case rtBitmap32bppRGB:
        for (int32_t x = 0; x < Width; ++x) to[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        break;
      case rtBitmap32bppARGB:
        for (int32_t x = 0; x < Width; ++x) to[x] = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
        break;
      default:
        for (int32_t x = 0; x < Width; ++x) to[x] = GetPixel(L, row, x);
    }
  }
  return image;
}

// A row of a picture (ARGB32, indexed or monochrome) into a cell row: the
// common pairs of picture and kind directly, the rest pixel by pixel. The
// reduced levels of a picture pass every pixel through here: the kind is
// chosen once per row, not per pixel.
void PutRow(const TRstLayerHeader& L, uint8_t* Row, const QImage& Image, int32_t SourceX, int32_t SourceY,
            int32_t Width) {
  // The caller has to keep SourceX + Width and SourceY within the picture and Width within the
  // cell row: nothing is checked here.
  const TRasterKind kind = L.DataKind;
  if (Image.format() == QImage::Format_Grayscale8 && kind == rtBitmap8bppGrayscale) {
    // A grey level is its own grey.
    std::memcpy(Row, Image.constScanLine(SourceY) + SourceX, size_t(std::max(Width, 0)));
    return;
  }
  // The bytes have the same order on both sides. A negative Width is raised to zero because as a
  // size_t it would be enormous; the loops below simply do not run for it.
  if (Image.format() == QImage::Format_BGR888 && kind == rtBitmap24bppRGB) {
    std::memcpy(Row, Image.constScanLine(SourceY) + int64_t(SourceX) * 3, size_t(std::max(Width, 0)) * 3);
    return;
  }
  if (Image.format() == QImage::Format_ARGB32 || Image.format() == QImage::Format_RGB32) {
    const auto* from = reinterpret_cast<const QRgb*>(Image.constScanLine(SourceY)) + SourceX;
    // Colours without alpha are opaque whatever their fourth byte holds.
    const QRgb solid = Image.format() == QImage::Format_RGB32 ? 0xFF000000u : 0;
    switch (kind) {
      case rtBitmap24bppRGB:
        for (int32_t x = 0; x < Width; ++x, Row += 3) {
          const QRgb c = from[x] | solid;
          Row[0] = uint8_t(qBlue(c));
          Row[1] = uint8_t(qGreen(c));
          Row[2] = uint8_t(qRed(c));
        }
        return;
      case rtBitmap32bppRGB:
      case rtBitmap32bppARGB: {
        // Blue, green, red and alpha bytes: the colour's own layout in memory.
        const QRgb opaque = kind == rtBitmap32bppARGB ? solid : 0xFF000000u;
        uint8_t* to = Row;
        for (int32_t x = 0; x < Width; ++x, to += 4) {
          const QRgb c = from[x] | opaque;
          to[0] = uint8_t(qBlue(c));
          to[1] = uint8_t(qGreen(c));
          to[2] = uint8_t(qRed(c));
          to[3] = uint8_t(qAlpha(c));
        }
        return;
      }
      case rtBitmap16bppRGB565:
        for (int32_t x = 0; x < Width; ++x) {
          const QRgb c = from[x] | solid;
          const uint16_t v = uint16_t((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3);
          std::memcpy(Row + 2 * x, &v, 2);
        }
        return;
      case rtBitmap16bppRGB555:
      case rtBitmap16bppARGB1555: {
        // The top bit: alpha of 128 and over, where the kind keeps it.
        const uint32_t alpha = kind == rtBitmap16bppARGB1555 ? 0x8000 : 0;
        for (int32_t x = 0; x < Width; ++x) {
          const QRgb c = from[x] | solid;
          const uint16_t v =
              uint16_t((c >> 16 & alpha) | (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3);
          std::memcpy(Row + 2 * x, &v, 2);
        }
        return;
      }
      case rtBitmap8bppGrayscale:
        for (int32_t x = 0; x < Width; ++x) Row[x] = uint8_t(ToGrey(from[x] | solid));
        return;
      case rtBitmap4bppGrayscale:
      case rtBitmap1bppGrayscale: {
        const int bits = RasterKindBits(kind);
        for (int32_t x = 0; x < Width; ++x) PutIndex(Row, x, bits, ToGrey(from[x] | solid) >> (8 - bits));
        return;
      }
      case rtBitmap1bppPaletted:
      case rtBitmap4bppPaletted:
      case rtBitmap8bppPaletted: {
        // Neighbouring pixels mostly share a colour: its entry is looked up once.
        const int bits = RasterKindBits(kind);
        // Zero is also a possible colour, so the first pixel is looked up regardless of this start
        // value.
        QRgb last = 0;
        uint32_t index = 0;
        for (int32_t x = 0; x < Width; ++x) {
          if (x == 0 || (from[x] | solid) != last) {
            last = from[x] | solid;
            index = uint32_t(NearestIndex(L.Palette, last));
          }
          PutIndex(Row, x, bits, index);
        }
        return;
      }
      // Kinds without a loop here, grids among them, go on to PutPixel, which throws for a grid.
      default:
        break;
    }
  }
  // The indices are taken over without comparing the two palettes; PutIndex cuts them to the
  // depth, so 200 would become 8 at 4 bits.
  if (Image.format() == QImage::Format_Indexed8 && RasterKindPaletteEntries(kind) > 0) {
    const uchar* from = Image.constScanLine(SourceY) + SourceX;
    const int bits = RasterKindBits(kind);
    for (int32_t x = 0; x < Width; ++x) PutIndex(Row, x, bits, from[x]);
    return;
  }
  // Monochrome pictures end up here too: their bit is the index, which is how 1-bit TIFF cells
  // return.
  for (int32_t x = 0; x < Width; ++x) PutPixel(L, Row, x, Image, SourceX + x, SourceY);
}

// A negative quality leaves the choice to Qt's writer.
QByteArray WritePicture(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(image)) CellSaveFailed();
  return bytes;
}


// Kinds whose buffer rows libjpeg reads and writes as they are.
bool DirectJpegPixels(const TRstLayerHeader& L, bool Grey, TJpegPixels& Pixels) {
  if (Grey) {
    Pixels = TJpegPixels::Grey;
    return L.DataKind == rtBitmap8bppGrayscale && IsGreyPalette(L.Palette);
  }
  switch (L.DataKind) {
    case rtBitmap24bppRGB: Pixels = TJpegPixels::Bgr; return true;
    case rtBitmap32bppRGB:
    case rtBitmap32bppARGB: Pixels = TJpegPixels::Bgrx; return true;
    default: return false;
  }
}

void DecodeJpegCell(const TRstLayerHeader& L, const QByteArray& Blob, uint8_t* Buffer) {
  // The picture may be smaller than the cell, as EncodeJpegCell stores only the visible part of
  // edge cells; whatever it does not cover stays zero.
  std::memset(Buffer, 0, size_t(L.CellMemory));
  int32_t width = 0, height = 0;
  TJpegPixels pixels;
  // Colour is tried first, then grey. When either fits, libjpeg decodes straight into the cell's
  // own rows, using CellRowMemory as the step between them.
  if (DirectJpegPixels(L, false, pixels) || DirectJpegPixels(L, true, pixels)) {
    if (!DecodeJpeg(Blob, pixels, L.CellWidth, L.CellHeight, Buffer, L.CellRowMemory, width, height)) CorruptCell();
    return;
  }
  const int64_t stride = int64_t(L.CellWidth) * 3;
  // The other kinds need a conversion, so the picture is first decoded into rows of three bytes,
  // large enough for the whole cell.
  std::vector<uint8_t> rows(size_t(stride) * size_t(L.CellHeight));
  if (!DecodeJpeg(Blob, TJpegPixels::Bgr, L.CellWidth, L.CellHeight, rows.data(), stride, width, height))
    CorruptCell();
  const bool rgb565 = L.DataKind == rtBitmap16bppRGB565;
  if (L.DataKind == rtBitmap16bppRGB555 || L.DataKind == rtBitmap16bppARGB1555 || rgb565) {
    // JPEG has no alpha, so the pixels are marked opaque where the kind has a bit for it.
    const uint16_t opaque = L.DataKind == rtBitmap16bppARGB1555 ? 0x8000 : 0;
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* from = rows.data() + y * stride;
      auto* to = reinterpret_cast<uint16_t*>(Buffer + int64_t(y) * L.CellRowMemory);
      for (int32_t x = 0; x < width; ++x, from += 3)
        to[x] = rgb565 ? uint16_t((from[2] >> 3) << 11 | (from[1] >> 2) << 5 | from[0] >> 3)
                       : uint16_t(opaque | (from[2] >> 3) << 10 | (from[1] >> 3) << 5 | from[0] >> 3);
    }
    return;
  }
  // The image only refers to the decoded rows, which must therefore live as long as it does. The
  // kinds left here hold indices, so PutRow finds an index for each colour.
  const QImage image(rows.data(), width, height, qsizetype(stride), QImage::Format_BGR888);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = Buffer + int64_t(y) * L.CellRowMemory;
    PutRow(L, row, image, 0, y, width);
  }
}

// Only Width x Height pixels are stored, without the padding of edge cells: sharp edges between
// picture and padding would show in a lossy coding.
QByteArray EncodeJpegCell(const TRstLayerHeader& L, const uint8_t* Buffer, int32_t Width, int32_t Height, bool Grey,
                          int Quality) {
  TJpegPixels pixels;
  QByteArray bytes;
  if (DirectJpegPixels(L, Grey, pixels)) {
    bytes = EncodeJpeg(Buffer, L.CellRowMemory, Width, Height, pixels, Quality);
  } else {
    // 32-bit colours are blue, green, red and alpha bytes in memory.
    QImage image = CellImage(L, Buffer, Width, Height, Grey);
    // Indices cannot be passed as four-byte colours, so they are replaced by the colours of their
    // table first.
    if (image.format() == QImage::Format_Indexed8) image = image.convertToFormat(QImage::Format_RGB32);
    bytes = EncodeJpeg(image.constBits(), image.bytesPerLine(), Width, Height,
                       Grey ? TJpegPixels::Grey : TJpegPixels::Bgrx, Quality);
  }
  if (bytes.isEmpty()) CellSaveFailed();
  return bytes;
}

}  // namespace

QRgb RstCellPixel(const TRstLayerHeader& Layer, const uint8_t* Row, int32_t X) { return GetPixel(Layer, Row, X); }

QImage RstCellImage(const TRstLayerHeader& Layer, const uint8_t* Buffer, int32_t Width, int32_t Height) {
  return CellImage(Layer, Buffer, Width, Height, false);
}

// Covers the kinds whose buffer RstCellView shows together with a table; other kinds get an empty
// list. A caller showing many cells of one layer can build the table once and pass it on.
QList<QRgb> RstCellColourTable(const TRstLayerHeader& Layer) {
  switch (Layer.DataKind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale:
    case rtBitmap8bppPaletted:
    case rtBitmap8bppGrayscale: {
      const std::vector<uint32_t> entries = CompletePaletteEntries(Layer.Palette, Layer.DataKind);
      return QList<QRgb>(entries.begin(), entries.end());
    }
    default: return {};
  }
}

// Where Qt knows the layout, the image refers to the buffer itself, which must then outlive it.
// The 4-bit and 1555 kinds and the grids have no case here and come as a copy from CellImage, so
// callers should not count on sharing.
QImage RstCellView(const TRstLayerHeader& Layer, const uint8_t* Buffer, int32_t Width, int32_t Height,
                   const QList<QRgb>* Colours) {
  const qsizetype stride = Layer.CellRowMemory;
  auto palette = [&Layer, Colours] { return Colours ? *Colours : RstCellColourTable(Layer); };
  QImage image;
  switch (Layer.DataKind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale:
      image = QImage(Buffer, Width, Height, stride, QImage::Format_Mono);
      image.setColorTable(palette());
      return image;
    case rtBitmap8bppPaletted:
    case rtBitmap8bppGrayscale:
      image = QImage(Buffer, Width, Height, stride, QImage::Format_Indexed8);
      image.setColorTable(palette());
      return image;
    case rtBitmap16bppRGB555: return QImage(Buffer, Width, Height, stride, QImage::Format_RGB555);
    case rtBitmap16bppRGB565: return QImage(Buffer, Width, Height, stride, QImage::Format_RGB16);
    case rtBitmap24bppRGB: return QImage(Buffer, Width, Height, stride, QImage::Format_BGR888);
    case rtBitmap32bppRGB: return QImage(Buffer, Width, Height, stride, QImage::Format_RGB32);
    case rtBitmap32bppARGB: return QImage(Buffer, Width, Height, stride, QImage::Format_ARGB32);
    default: return CellImage(Layer, Buffer, Width, Height, false);
  }
}

void PutRstCellPixels(const TRstLayerHeader& Layer, uint8_t* Buffer, const QImage& Image, int32_t SourceX,
                      int32_t SourceY, int32_t Width, int32_t Height) {
  QImage image = Image;
  // These are the formats PutRow can take without losing indices or speed; others are converted
  // once here, not pixel by pixel.
  if (image.format() != QImage::Format_Indexed8 && image.format() != QImage::Format_Mono &&
      image.format() != QImage::Format_MonoLSB && image.format() != QImage::Format_ARGB32 &&
      image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_Grayscale8 &&
      image.format() != QImage::Format_BGR888)
    image = image.convertToFormat(QImage::Format_ARGB32);
  // The area is cut to the request, the cell and what the picture has left: with a picture 100
  // wide and SourceX 90, a request for 64 gives 10. A start beyond the picture gives a negative
  // size and copies nothing.
  Width = std::min({Width, Layer.CellWidth, image.width() - SourceX});
  Height = std::min({Height, Layer.CellHeight, image.height() - SourceY});
  for (int32_t y = 0; y < Height; ++y) {
    uint8_t* row = Buffer + int64_t(y) * Layer.CellRowMemory;
    PutRow(Layer, row, image, SourceX, SourceY + y, Width);
  }
}

int64_t MaxRstBlobSize(const TRstLayerHeader& Layer) {
  const int64_t memory = std::max<int64_t>(Layer.CellMemory, 0);
  switch (Layer.Compression) {
    case cmNone:
      // Unpacked cells have no overhead: a longer entry is refused by ReadRstBlob, a shorter one
      // by DecodeRstCell.
      return memory;
    case cmZlib:
      return int64_t(compressBound(uLong(memory)));
    default: {
      // A picture: no coding (JPEG at full quality, CCITT or LZW codes of
      // noise) takes eight bytes a pixel, and its headers, tables, palette
      // and comments are allowed 64 KiB.
      const int64_t pixels = int64_t(std::max(Layer.CellWidth, 0)) * std::max(Layer.CellHeight, 0);
      // For a 1024 x 1024 cell of 8 bits the pixels decide: 8 * 1048576 + 65536 = 8454144 bytes.
      return std::max<int64_t>(int64_t(compressBound(uLong(memory))), 8 * pixels) + 65536;
    }
  }
}

QByteArray ReadRstBlob(QIODevice& Stream, const TRstLayerHeader& Layer, const TRstCellEntry& Cell) {
  // A file's size is a system call each time it is asked: once a cell.
  const qint64 size = Stream.size();
  // The size is compared with what is left after the offset, since adding the two could overflow.
  // With 100 bytes in the stream and an offset of 90, a size of 11 is refused. The offset is
  // tested first, so the difference is not negative.
  if (Cell.Size < 0 || Cell.Offset < 0 || Cell.Offset > size || Cell.Size > size - Cell.Offset) CorruptCell();
  // An entry longer than any packing of the cell takes is damage, refused
  // before its bytes are read (a drawing charges them at most this).
  if (Cell.Size > MaxRstBlobSize(Layer)) CorruptCell();
  if (!Stream.seek(Cell.Offset)) CorruptCell();
  QByteArray bytes(qsizetype(Cell.Size), Qt::Uninitialized);
  try {
    // A failed read is reported as a damaged cell, the same as a bad entry, so callers meet one
    // kind of error.
    ReadBuffer(Stream, bytes.data(), Cell.Size);
  } catch (const Exception&) {
    CorruptCell();
  }
  return bytes;
}

// The buffer has to hold CellMemory bytes. Plain and zlib blobs are unpacked as the layer's
// compression says, but a picture is recognised by its own first bytes.
void DecodeRstCell(const TRstLayerHeader& L, const QByteArray& Blob, uint8_t* Buffer) {
  const int64_t memory = L.CellMemory;
  if (L.Compression == cmNone) {
    // Surplus bytes at the end are ignored; a shorter blob would be read past its end.
    if (Blob.size() < memory) CorruptCell();
    std::memcpy(Buffer, Blob.constData(), size_t(memory));
    return;
  }
  if (L.Compression == cmZlib) {
    // Exactly the cell: no more is written, and less is damage.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) CorruptCell();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Blob.constData()));
    z.avail_in = uInt(Blob.size());
    z.next_out = Buffer;
    z.avail_out = uInt(memory);
    const int status = inflate(&z, Z_FINISH);
    // A stream that would unpack to more than the cell runs out of output space and does not reach
    // its end, so it fails here just as a shorter one does.
    const bool ok = status == Z_STREAM_END && z.total_out == uLong(memory);
    // The zlib state is released before the check, because CorruptCell throws.
    inflateEnd(&z);
    if (!ok) CorruptCell();
    return;
  }
  const char* format = PictureFormat(Blob);
  // Any known picture format is accepted whatever the layer names: a layer marked PNG may hold
  // JPEG cells, which EncodeRstCell writes when a quality is set. Grids hold no pictures.
  if (!format || !IsBitmapRasterKind(L.DataKind)) CorruptCell();
  if (std::strcmp(format, "jpeg") == 0) {
    DecodeJpegCell(L, Blob, Buffer);
    return;
  }
  QImage image;
  if (std::strcmp(format, "tiff") == 0) {
    // libtiff refuses a picture beyond the cell before decoding it.
    image = ReadTiff(Blob, L.CellWidth, L.CellHeight);
  } else if (std::strcmp(format, "gif") == 0) {
    image = ReadGif(Blob, L.CellWidth, L.CellHeight);
  } else {
    QBuffer source;
    source.setData(Blob);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source, format);
    const QSize size = reader.size();
    // The size is known before decoding: a picture beyond its cell is
    // refused without decoding it.
    if (!size.isValid() || size.width() > L.CellWidth || size.height() > L.CellHeight) CorruptCell();
    image = reader.read();
  }
  // Covers all the decoders above: a null picture means a failed decoding, and a picture wider
  // than the cell would make PutRow write beyond the row.
  if (image.isNull() || image.width() > L.CellWidth || image.height() > L.CellHeight) CorruptCell();
  // Indexed and monochrome pictures stay as they are so that their indices reach the cell
  // unchanged.
  if (image.format() != QImage::Format_Indexed8 && image.format() != QImage::Format_Mono &&
      image.format() != QImage::Format_MonoLSB)
    image = image.convertToFormat(QImage::Format_ARGB32);
  // Done only after the picture has been accepted, so a failure before this point leaves the
  // buffer as it was. Space not covered by a smaller picture stays zero.
  std::memset(Buffer, 0, size_t(memory));
  for (int32_t y = 0; y < image.height(); ++y) {
    uint8_t* row = Buffer + int64_t(y) * L.CellRowMemory;
    PutRow(L, row, image, 0, y, image.width());
  }
}

// The visible size matters to JPEG alone; the other codings store the whole cell with its padding.
QByteArray EncodeRstCell(const TRstLayerHeader& L, const uint8_t* Buffer, int32_t VisibleWidth,
                         int32_t VisibleHeight, int32_t Level, int32_t RstQuality) {
  switch (L.Compression) {
    case cmNone:
      return QByteArray(reinterpret_cast<const char*>(Buffer), L.CellMemory);
    case cmZlib: {
      // The value is passed both ways: compress2 reads it as the room available and replaces it
      // with the length used, to which the array is then cut.
      uLongf size = compressBound(uLong(L.CellMemory));
      QByteArray out(qsizetype(size), Qt::Uninitialized);
      if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, Buffer, uLong(L.CellMemory),
                    Z_DEFAULT_COMPRESSION) != Z_OK)
        CellSaveFailed();
      out.truncate(qsizetype(size));
      return out;
    }
    case cmJpegGray:
    case cmJpegRGB:
      // The full-size level gets quality 75, the reduced ones 25.
      return EncodeJpegCell(L, Buffer, VisibleWidth, VisibleHeight, L.Compression == cmJpegGray, Level == 0 ? 75 : 25);
    case cmPng:
      // A quality given for the base level turns PNG cells into JPEG although the layer still says
      // PNG; this works because decoding goes by the blob's signature. Reduced levels stay PNG.
      if (Level == 0 && RstQuality >= 0)
        return EncodeJpegCell(L, Buffer, VisibleWidth, VisibleHeight, false, RstQuality);
      return WritePicture(CellImage(L, Buffer, L.CellWidth, L.CellHeight, false), "png", -1);
    case cmTiff4: {
      // Indices as black and white, so they come back as they were.
      QImage image = CellImage(L, Buffer, L.CellWidth, L.CellHeight, false);
      // WriteTiff decides black or white by brightness, so with the layer's own colours two dark
      // entries would both become black. With this table index 0 becomes black, and ReadTiff gives
      // black back as index 0.
      image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      const QByteArray tiff = WriteTiff(image, rtcCCITT4);
      if (tiff.isEmpty()) CellSaveFailed();
      return tiff;
    }
    case cmTiffLZW: {
      // The palette goes along in the file, but ReadTiff returns such pictures as colours, so a
      // paletted cell gets its indices back by nearest colour: of two equal entries the first is
      // found.
      const QByteArray tiff = WriteTiff(CellImage(L, Buffer, L.CellWidth, L.CellHeight, false), rtcLZW);
      if (tiff.isEmpty()) CellSaveFailed();
      return tiff;
    }
    case cmGif: {
      const QByteArray gif = WriteGif(CellImage(L, Buffer, L.CellWidth, L.CellHeight, false));
      if (gif.isEmpty()) CellSaveFailed();
      return gif;
    }
    default:
      CellSaveFailed();
  }
}

// Takes the header by value, since the cell tables and the size are rebuilt here. The stream must
// allow seeking, because table entries are filled in after the blobs' places are known. The
// callback is asked once per cell, level by level and row by row, and its buffer is used up before
// the next call.
void WriteRstFile(QIODevice& Stream, TRstHeader Header, const TRstCellSource& Cells, int32_t RstQuality) {
  if (Header.Layers.empty()) throw ERasterError(QStringLiteral("Растр пуст. Сохранение невозможно"));
  const qint64 start = Stream.pos();
  // Old content behind the start is cut off: blobs are appended at the stream's end, and leftovers
  // would otherwise lie between them and the tables.
  if (auto* file = qobject_cast<QFileDevice*>(&Stream)) file->resize(start);
  else if (auto* buffer = qobject_cast<QBuffer*>(&Stream)) buffer->buffer().truncate(start);
  // The size is not known yet; it stays zero until the last step. The empty entries assigned below
  // give each table its full length, so that its space exists before the first blob.
  Header.FileSize = 0;
  for (TRstLayerHeader& layer : Header.Layers)
    layer.Cells.assign(size_t(layer.CellCountX) * size_t(layer.CellCountY), TRstCellEntry());
  const std::vector<int64_t> tables = WriteRstHeader(Stream, Header);
  for (size_t level = 0; level < Header.Layers.size(); ++level) {
    const TRstLayerHeader& layer = Header.Layers[level];
    for (int32_t cy = 0; cy < layer.CellCountY; ++cy) {
      for (int32_t cx = 0; cx < layer.CellCountX; ++cx) {
        const uint8_t* buffer = Cells(int32_t(level), cx, cy);
        if (!buffer) throw ERasterError(QStringLiteral("Ошибка сохранения ячейки растра"));
        // The last column shows only what is left of the layer: 1025 pixels in cells of 516 leave
        // 509. Layer widths may be fractional, and a partly covered pixel counts as visible, so
        // 2.5 gives 3. Rows of cells are handled in the same way below.
        const int32_t visibleWidth = cx == layer.CellCountX - 1
                                         ? int32_t(std::ceil(layer.Width - float(cx) * float(layer.CellWidth)))
                                         : layer.CellWidth;
        const int32_t visibleHeight = cy == layer.CellCountY - 1
                                          ? int32_t(std::ceil(layer.Height - float(cy) * float(layer.CellHeight)))
                                          : layer.CellHeight;
        const QByteArray blob =
            EncodeRstCell(layer, buffer, visibleWidth, visibleHeight, int32_t(level), RstQuality);
        // The blob will go to the current end, so that length is its offset and has to be taken
        // before anything is appended.
        const int64_t offset = Stream.size();
        // Entries are 16 bytes and run row by row: with three columns, column 1 of row 2 is entry
        // 7, at 112 bytes into the table.
        Stream.seek(tables[level] + 16 * (int64_t(cy) * layer.CellCountX + cx));
        StreamWriteInt64(Stream, offset);
        StreamWriteInt64(Stream, blob.size());
        Stream.seek(offset);
        WriteBuffer(Stream, blob.constData(), blob.size());
      }
    }
  }
  // Written last, when the length is final; if a cell fails before this, the field still holds
  // zero.
  Stream.seek(start + 8);
  StreamWriteInt64(Stream, Stream.size());
}

}  // namespace tavex
