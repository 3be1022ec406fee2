#pragma once
// The headers and cell tables of RST tiled raster files: everything but
// the pixel blobs. Opening a file reads only these; every stored number is
// checked before anything is allocated or read, so a damaged or hostile
// file is refused with a message rather than trusted.

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <vector>

#include "framework/rasters/raster_kinds.h"

namespace tavex {

inline constexpr char RstSignature[] = "TAVEXRST";
// No cell buffer is larger.
inline constexpr int32_t MaxRstCellMemory = 8 << 20;

struct TRstCellEntry {
  int64_t Offset = 0;
  int64_t Size = 0;
};

struct TRstLayerHeader {
  float Width = 0;
  float Height = 0;
  int32_t DataWidth = 0;
  int32_t DataHeight = 0;
  TRasterKind DataKind = rtBitmap24bppRGB;
  int32_t Scale = 1;
  TRasterPalette Palette;
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  int32_t CellCountX = 0;
  int32_t CellCountY = 0;
  int32_t CellRowMemory = 0;
  int32_t CellMemory = 0;
  TCompressionMethod Compression = cmNone;
  // Row by row, left to right.
  std::vector<TRstCellEntry> Cells;
};

struct TRstHeader {
  int64_t FileSize = 0;
  int32_t Version = 1;
  int32_t Width = 0;
  int32_t Height = 0;
  TRasterKind Kind = rtBitmap24bppRGB;
  int32_t VisualKind = rtBitmap24bppRGB;
  QString Title;
  QString Subject;
  QString Author;
  QString Copyright;
  std::vector<TRstLayerHeader> Layers;
};

// Reads from the stream's position (the signature first). ERasterError
// "Файл растра имеет неверный формат или поврежден" with the reason the
// format names (size, raster size, layer size, scale) or without one.
TRstHeader ReadRstHeader(QIODevice& Stream);
// Writes the header and every layer header with its cell table as given;
// returns the position of each layer's table. The file size is written as
// given (the writer patches it at the end).
std::vector<int64_t> WriteRstHeader(QIODevice& Stream, const TRstHeader& Header);

// A layer header of the writer's geometry for a layer of that size and kind,
// its table empty (all zero).
TRstLayerHeader MakeRstLayer(float Width, float Height, TRasterKind Kind, int32_t Scale, int32_t Level,
                             int32_t RstQuality);

}  // namespace tavex
