#pragma once
// TIFF pictures through libtiff: whole-file TIFFs and the TIFF blobs of RST
// cells (CCITT G4 for 1-bit, LZW for the rest), read from memory with their
// size checked before anything is decoded.

#include <QByteArray>
#include <QImage>
#include <cstdint>

namespace tavex {

enum TRasterTiffCompression { rtcDefault, rtcNone, rtcLZW, rtcCCITT3, rtcCCITT4, rtcRle };
enum TRasterTiffColorDepth { rtcdDefault, rtcd1bit, rtcd4bit, rtcd8bit, rtcd24bit, rtcd32bit };

// The picture of the first page; a 1-bit picture comes as Format_Mono with
// black and white, other pictures as 32-bit colours. A null picture when
// the bytes are not a TIFF libtiff decodes, or when it is wider or higher
// than the limits (checked before decoding).
// MaxPixels bounds the area, so a small file cannot ask for gigabytes; so
// do the bounds of a pixel's samples (128 bits) and of a tile (64 MB).
QImage ReadTiff(const QByteArray& Bytes, int32_t MaxWidth = 1 << 16, int32_t MaxHeight = 1 << 16,
                int64_t MaxPixels = int64_t(1) << 28);

// The depth follows ColorDepth, or the picture (indexed pictures keep their
// palette at 1, 4 or 8 bits, others 24 bits, 32 with alpha); CCITT and RLE
// compressions need 1 bit and imply it. rtcDefault: CCITT G4 for 1 bit, LZW
// otherwise. An empty array when libtiff fails.
QByteArray WriteTiff(const QImage& Image, TRasterTiffCompression Compression = rtcDefault,
                     TRasterTiffColorDepth ColorDepth = rtcdDefault);

}  // namespace tavex
