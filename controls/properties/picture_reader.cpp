/*
 * Decodes a bitmap in two stages: header checks come first, and Qt sees the data only if they
 * pass. ReadBlobPicture checks and strips the graphic header, then hands the rest to
 * ReadBoundedBitmap, which also works on its own. Each refusal is a null image, so a caller cannot
 * tell the reasons apart.
 */
#include "controls/properties/picture_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <cstring>

#include "core/coding/bmp_header.h"

namespace tavex {

namespace {
// Little-endian. The cast to uint8_t keeps a byte such as 0x80 from being sign-extended where char
// is signed.
uint16_t ReadU16(const char* P) {
  return uint16_t(uint8_t(P[0]) | (uint16_t(uint8_t(P[1])) << 8));
}
uint32_t ReadU32(const char* P) {
  return uint32_t(uint8_t(P[0])) | (uint32_t(uint8_t(P[1])) << 8) | (uint32_t(uint8_t(P[2])) << 16) |
         (uint32_t(uint8_t(P[3])) << 24);
}
}  // namespace

QImage ReadBoundedBitmap(const QByteArray& Bytes) {
  TBmpHeader header;
  if (!ReadBmpHeader(Bytes, header)) return QImage();
  const uint32_t infoSize = header.InfoSize;
  if (infoSize < 12 || infoSize > uint32_t(Bytes.size()) - 14) return QImage();
  if (infoSize != 12 && infoSize < 16) return QImage();
  if (header.DataOffset < 14 + int64_t(infoSize) || header.DataOffset > Bytes.size()) return QImage();
  const int64_t width = header.Width, height = header.Height;
  if (width <= 0 || height <= 0 || width > MaxBlobPictureSide || height > MaxBlobPictureSide) return QImage();
  // At four bytes a pixel 8192 x 8192 is exactly 256 MiB and passes; 16384 x 16384 keeps to the
  // side limit but fails here.
  if (width * height * 4 > int64_t(MaxBlobPictureMegabytes) * 1024 * 1024) return QImage();

  // Declared before the reader, which only points to it and so must be destroyed first.
  QBuffer buffer;
  buffer.setData(Bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return QImage();
  QImageReader reader(&buffer, "bmp");
  // A static setting in Qt, so it holds for other image readers of the process too.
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
