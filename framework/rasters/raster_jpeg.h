#pragma once
// JPEG pictures through libjpeg-turbo, decoded straight into caller rows
// and encoded straight from them, so cell buffers in the pixel layouts of
// the raster kinds need no intermediate picture.

#include <QByteArray>
#include <cstdint>

namespace tavex {

// Pixel layouts of the rows: one grey byte; blue, green, red; blue, green,
// red and an opaque fourth byte.
enum class TJpegPixels { Grey, Bgr, Bgrx };

// Decodes into Buffer, Height rows of Stride bytes. False when the bytes
// are not a JPEG libjpeg decodes, when the picture is wider or higher than
// the limits (checked from the header, before decoding), or when libjpeg
// warns of damage (a picture cut short or corrupt data): nothing half-grey
// is taken as good, unless AcceptDamage (whole pictures from elsewhere
// open as far as they decode). Width and Height receive the picture's size.
bool DecodeJpeg(const QByteArray& Bytes, TJpegPixels Pixels, int32_t MaxWidth, int32_t MaxHeight, uint8_t* Buffer,
                int64_t Stride, int32_t& Width, int32_t& Height, bool AcceptDamage = false);

// The size and colour of a JPEG from its header alone; false when the
// header does not read.
bool ReadJpegHeader(const QByteArray& Bytes, int32_t& Width, int32_t& Height, bool& Grey);

// A JFIF picture of Width x Height pixels from rows Stride bytes apart
// (grey pictures for Grey); an empty array when libjpeg fails.
QByteArray EncodeJpeg(const uint8_t* Buffer, int64_t Stride, int32_t Width, int32_t Height, TJpegPixels Pixels,
                      int Quality);

}  // namespace tavex
