#pragma once
// Pictures stored in database BLOBs: an 8-byte graphic header (16-bit count
// 1, 16-bit type 0x0100, 32-bit size of what follows) and a Windows bitmap.
// The bytes come from outside: every length is checked against the buffer,
// and the bitmap's size and memory are capped before it is decoded.

#include <QByteArray>
#include <QImage>

namespace tavex {

// Largest width or height, and largest decoded size, of a BLOB picture.
constexpr int32_t MaxBlobPictureSide = 16384;
constexpr int32_t MaxBlobPictureMegabytes = 256;

// The picture of a BLOB with the graphic header; a null image for anything
// else (wrong header, lengths that do not match, a bitmap that does not
// decode or exceeds the caps). Never reads outside Bytes.
QImage ReadBlobPicture(const QByteArray& Bytes);
// A Windows bitmap file (from "BM" on) under the same caps.
QImage ReadBoundedBitmap(const QByteArray& Bytes);

}  // namespace tavex
