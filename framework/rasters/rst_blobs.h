#pragma once
// The blobs of RST cells: a cell buffer packed by its layer's method and
// unpacked again. Pictures inside blobs are recognised by their own
// signature, whatever the layer's header says, and never written beyond
// their cell.

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <cstdint>
#include <functional>

#include "framework/rasters/rst_headers.h"

namespace tavex {

// The most bytes a cell's blob of the layer can hold: its memory unpacked,
// a zlib stream of it, or a picture of its pixels with headers and tables.
int64_t MaxRstBlobSize(const TRstLayerHeader& Layer);
// The blob of a cell of the layer from the stream (its place was checked
// with the headers). ERasterError "Данные ячейки растра повреждены..." for
// an entry past the stream's end or longer than MaxRstBlobSize.
QByteArray ReadRstBlob(QIODevice& Stream, const TRstLayerHeader& Layer, const TRstCellEntry& Cell);

// Unpacks a blob into a buffer of the layer's cell memory. ERasterError
// "Данные ячейки растра повреждены и не могут быть загружены" for a blob
// that does not decode, inflates to another size, or holds a picture
// larger than the cell.
void DecodeRstCell(const TRstLayerHeader& Layer, const QByteArray& Blob, uint8_t* Buffer);

// Packs a cell buffer: JPEG through libjpeg-turbo, TIFF through libtiff,
// GIF through giflib, PNG through Qt.
// VisibleWidth and VisibleHeight are the cell's own size (JPEG pictures
// hold only that); Level and RstQuality choose JPEG qualities as the format
// asks. ERasterError "Ошибка сохранения ячейки растра" when encoding fails.
QByteArray EncodeRstCell(const TRstLayerHeader& Layer, const uint8_t* Buffer, int32_t VisibleWidth,
                         int32_t VisibleHeight, int32_t Level, int32_t RstQuality);

// The colour of pixel X of a cell row of a bitmap kind.
QRgb RstCellPixel(const TRstLayerHeader& Layer, const uint8_t* Row, int32_t X);
// The first Width x Height pixels of a cell buffer as a picture (indexed
// kinds with their palette, the others as 32-bit colours).
QImage RstCellImage(const TRstLayerHeader& Layer, const uint8_t* Buffer, int32_t Width, int32_t Height);
// The same picture over the buffer itself, without a copy, where Qt has the
// kind's layout (the buffer must outlive it); the other kinds (4-bit,
// ARGB1555) as RstCellImage's copy. 32-bit colours without alpha keep their
// fourth byte, which Qt takes as it is. Colours: the layer's colour table
// (RstCellColourTable), when the caller made it once for many cells.
QImage RstCellView(const TRstLayerHeader& Layer, const uint8_t* Buffer, int32_t Width, int32_t Height,
                   const QList<QRgb>* Colours = nullptr);
// The colour table of the cell pictures of an indexed kind's layer: its
// palette completed to the kind's entries (Qt reads a colour for every pixel
// value without checking the table); empty for the other kinds.
QList<QRgb> RstCellColourTable(const TRstLayerHeader& Layer);
// Puts the pixels of a picture's rectangle into a cell buffer in the
// layer's layout (colours to the nearest palette entry or grey level).
void PutRstCellPixels(const TRstLayerHeader& Layer, uint8_t* Buffer, const QImage& Image, int32_t SourceX,
                      int32_t SourceY, int32_t Width, int32_t Height);

// The cell buffer of a layer's cell, asked for once per cell while writing.
using TRstCellSource = std::function<const uint8_t*(int32_t Level, int32_t CellX, int32_t CellY)>;

// Writes a whole RST file from the stream's position: the header with 0 as
// its size, the layer headers with zeroed tables, then each cell's blob,
// its table entry filled as it is appended (offsets count from the
// stream's start), and last the size of the whole stream. A
// header without layers raises "Растр пуст. Сохранение невозможно".
void WriteRstFile(QIODevice& Stream, TRstHeader Header, const TRstCellSource& Cells, int32_t RstQuality);

}  // namespace tavex
