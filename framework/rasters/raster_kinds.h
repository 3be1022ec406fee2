#pragma once
// The vocabulary of rasters: pixel kinds with their depth, palette size and
// the compression the RST writer gives them, the geometry of a layer's
// cells, the default palettes, and the file formats with their names,
// extensions and dialog filters.

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(ERasterError, Exception);

enum TRasterKind : int32_t {
  rtBitmap1bppPaletted, rtBitmap4bppPaletted, rtBitmap8bppPaletted, rtBitmap1bppGrayscale, rtBitmap4bppGrayscale,
  rtBitmap8bppGrayscale, rtBitmap16bppARGB1555, rtBitmap16bppRGB555, rtBitmap16bppRGB565, rtBitmap24bppRGB,
  rtBitmap32bppRGB, rtBitmap32bppARGB, rtGrid8bppInt, rtGrid16bppInt, rtGrid32bppInt, rtGrid32bppFloat,
  rtGrid64bppFloat
};
inline constexpr int32_t RasterKindCount = 17;
// Picture kinds are 0..11, grids of numbers 12..16.
inline bool IsBitmapRasterKind(int32_t Kind) { return Kind >= 0 && Kind <= rtBitmap32bppARGB; }

enum TCompressionMethod : int32_t { cmNone, cmTiff4, cmTiffLZW, cmGif, cmJpegGray, cmJpegRGB, cmPng, cmZlib };
inline constexpr int32_t CompressionMethodCount = 8;

enum TFileFormat { ffDefault, ffRst, ffBmp, ffJpeg, ffTiff, ffPng, ffGif };

int32_t RasterKindBits(TRasterKind Kind);
int32_t RasterKindPaletteEntries(TRasterKind Kind);
// The method the RST writer uses for a layer; RstQuality -1 is lossless.
TCompressionMethod RasterKindCompression(TRasterKind Kind, int32_t Level, int32_t RstQuality);

// How a layer of a size is cut into cells: at most 1024 pixels a side, as
// equal as possible, rows a whole number of 32-bit words.
struct TCellGeometry {
  int32_t DataWidth = 0;
  int32_t DataHeight = 0;
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  int32_t CellCountX = 0;
  int32_t CellCountY = 0;
  int32_t CellRowMemory = 0;
  int32_t CellMemory = 0;
  // The last column's and row's own size (the remainder; may be fractional).
  float LastCellWidth = 0;
  float LastCellHeight = 0;
};
// ERasterError "Неверный формат данных" for a kind out of range.
TCellGeometry CellGeometry(float Width, float Height, int32_t Kind);
// Bytes of one pixel row of a cell of that width, before word alignment.
int64_t RasterRowBytes(int32_t Kind, int64_t Width);

struct TRasterPalette {
  int32_t Flags = 0;
  std::vector<uint32_t> Entries;  // ARGB
};
// The palette a new layer of the kind gets; empty for kinds without one.
TRasterPalette DefaultRasterPalette(TRasterKind Kind);
// The colours of a palette for every pixel value the kind holds: a file may
// store fewer entries than its pixels index (none at all), and what it
// leaves out is taken from the kind's default palette.
std::vector<uint32_t> CompletePaletteEntries(const TRasterPalette& Palette, TRasterKind Kind);

// "RST", "BMP" ...
QString FileFormatName(TFileFormat FileFormat);
// By the extension, without regard to case; no extension is RST. Any other
// raises ERasterError "Неподдерживаемое расширение файла".
TFileFormat FileFormatByExt(const QString& FileName);
// The name with the format's extension; a name whose extension already
// belongs to the format, and ffDefault, keep their name.
QString ChangeExtByFileFormat(const QString& FileName, TFileFormat FileFormat);
// "TavexSoft Raster (*.rst)|*.rst" and the like.
QString RasterFormatFilter(TFileFormat FileFormat);
// RST, BMP, JPEG, GIF, TIFF, PNG.
QString GetRasterSaveFilter();
// "Все поддерживаемые растры" first, then the save filter.
QString GetRasterOpenFilter();

}  // namespace tavex
