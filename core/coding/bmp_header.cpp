/*
 * Extracts the picture's dimensions, depth, compression and pixel offset from its leading bytes,
 * with the info header size deciding between 16-bit and 32-bit dimensions.
 */
#include "core/coding/bmp_header.h"

#include <QByteArray>
#include <QtEndian>
#include <cstdlib>

namespace tavex {

bool ReadBmpHeader(const QByteArray& Bytes, TBmpHeader& Header) {
  // File header (14 bytes), then at least the old 12-byte core header.
  if (Bytes.size() < 14 + 12 || !Bytes.startsWith("BM")) return false;
  const auto* b = reinterpret_cast<const uchar*>(Bytes.constData());
  TBmpHeader header;
  header.DataOffset = qFromLittleEndian<uint32_t>(b + 10);
  header.InfoSize = qFromLittleEndian<uint32_t>(b + 14);
  if (header.InfoSize == 12) {
    header.Width = qFromLittleEndian<uint16_t>(b + 18);
    header.Height = qFromLittleEndian<uint16_t>(b + 20);
    header.Bits = qFromLittleEndian<uint16_t>(b + 24);
  } else {
    // The last field read below ends at byte 30 + 4 = 34.
    if (Bytes.size() < 14 + 20) return false;
    header.Width = qFromLittleEndian<int32_t>(b + 18);
    // Widened before abs, so a stored -2147483648 becomes 2147483648 instead of overflowing.
    header.Height = std::abs(static_cast<int64_t>(qFromLittleEndian<int32_t>(b + 22)));
    header.Bits = qFromLittleEndian<uint16_t>(b + 28);
    header.Compression = qFromLittleEndian<uint32_t>(b + 30);
  }
  Header = header;
  return true;
}

}  // namespace tavex
