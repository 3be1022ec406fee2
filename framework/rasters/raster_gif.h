#pragma once
// GIF pictures through giflib: whole-file GIFs and the GIF blobs of RST
// cells (8-bit paletted kinds), read from memory with the size checked
// before any pixel is decoded.

#include <QByteArray>
#include <QImage>
#include <cstdint>

namespace tavex {

// True when the bytes start with a GIF signature.
bool IsGif(const QByteArray& Bytes);

// The first picture, as an indexed picture of the logical screen's size
// with the colour map it uses (a transparent index becomes a transparent
// entry); the part of the screen the picture leaves is the background
// index. A null picture when the bytes are not a GIF giflib decodes, when
// the screen is wider or higher than the limits (checked before decoding),
// when its area passes MaxPixels (so a small file cannot ask for
// gigabytes), or when the picture does not lie inside its screen.
QImage ReadGif(const QByteArray& Bytes, int32_t MaxWidth = 1 << 16, int32_t MaxHeight = 1 << 16,
               int64_t MaxPixels = int64_t(1) << 28);

// An indexed or monochrome picture keeps its indices and colours (the map
// padded to a power of two); any other is reduced to at most 256 colours
// first. An empty array when the picture is null, larger than GIF's 65535
// pixels a side, or giflib fails.
QByteArray WriteGif(const QImage& Image);

}  // namespace tavex
