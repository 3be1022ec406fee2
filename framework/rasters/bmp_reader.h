#pragma once
// Windows bitmaps read from memory by a reader of our own, so the raster
// kind follows the file's real depth and bit masks: uncompressed (BI_RGB)
// and bit-field (BI_BITFIELDS) bitmaps of 1 to 32 bits, with every stored
// size checked against the bytes before it is used.

#include <QByteArray>
#include <cstdint>

#include "framework/rasters/raster_kinds.h"

namespace tavex {

struct TBmpImage {
  int32_t Width = 0;
  int32_t Height = 0;
  TRasterKind Kind = rtBitmap24bppRGB;
  TRasterPalette Palette;
  // Top row first, rows in the kind's layout, each RowMemory bytes (a
  // multiple of 4).
  int32_t RowMemory = 0;
  QByteArray Pixels;
};

// ERasterError "Файл растра имеет неверный формат или поврежден" for a
// damaged or unsupported bitmap.
TBmpImage ReadBmp(const QByteArray& Bytes);

// True when the palette is a grey ramp of its size (black to white).
bool IsGreyPalette(const TRasterPalette& Palette);

}  // namespace tavex
