#include "controls/properties/picture_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>

namespace tavex {

namespace {
uint16_t ReadU16(const char* P) {
  return uint16_t(uint8_t(P[0]) | (uint16_t(uint8_t(P[1])) << 8));
}
uint32_t ReadU32(const char* P) {
  return uint32_t(uint8_t(P[0])) | (uint32_t(uint8_t(P[1])) << 8) | (uint32_t(uint8_t(P[2])) << 16) |
         (uint32_t(uint8_t(P[3])) << 24);
}
int32_t ReadI32(const char* P) { return int32_t(ReadU32(P)); }
}  // namespace

QImage ReadBoundedBitmap(const QByteArray& Bytes) {
  // File header (14 bytes) and at least the size field of the info header.
  if (Bytes.size() < 14 + 12 || Bytes[0] != 'B' || Bytes[1] != 'M') return QImage();
  const char* p = Bytes.constData();
  const uint32_t offBits = ReadU32(p + 10);
  const uint32_t infoSize = ReadU32(p + 14);
  if (infoSize < 12 || infoSize > uint32_t(Bytes.size()) - 14) return QImage();
  if (offBits < 14 + infoSize || offBits > uint32_t(Bytes.size())) return QImage();
  int64_t width, height;
  if (infoSize == 12) {
    width = ReadU16(p + 18);
    height = int16_t(ReadU16(p + 20));
  } else {
    if (infoSize < 16) return QImage();
    width = ReadI32(p + 18);
    height = ReadI32(p + 22);
  }
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > MaxBlobPictureSide || height > MaxBlobPictureSide) return QImage();
  if (width * height * 4 > int64_t(MaxBlobPictureMegabytes) * 1024 * 1024) return QImage();

  QBuffer buffer;
  buffer.setData(Bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  QImageReader reader(&buffer, "bmp");
  reader.setAllocationLimit(MaxBlobPictureMegabytes);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > MaxBlobPictureSide || size.height() > MaxBlobPictureSide) return QImage();
  QImage image;
  if (!reader.read(&image)) return QImage();
  return image;
}

QImage ReadBlobPicture(const QByteArray& Bytes) {
  if (Bytes.size() <= 8) return QImage();
  const char* p = Bytes.constData();
  if (ReadU16(p) != 1 || ReadU16(p + 2) != 0x0100) return QImage();
  if (int64_t(ReadU32(p + 4)) != int64_t(Bytes.size()) - 8) return QImage();
  return ReadBoundedBitmap(Bytes.mid(8));
}

}  // namespace tavex
