/*
 * Builds dump lines by collecting the hexadecimal digits and the characters side by side, then
 * padding and joining them so that columns align between lines.
 */
#include "core/coding/hex_dump.h"

namespace tavex {

QString HexByte(uint8_t B) {
  static const char kDigits[] = "0123456789ABCDEF";
  const QChar digits[2] = {QLatin1Char(kDigits[B >> 4]), QLatin1Char(kDigits[B & 15])};
  return QString(digits, 2);
}

QString Spaces(int32_t N) { return N <= 0 ? QString() : QString(N, QLatin1Char(' ')); }

QString HexDumpLine(int32_t Offset, int32_t TotalSize, int32_t BytesPerLine, TBinaryViewerOptions Options,
                    const QByteArray& Bytes) {
  QString line, chars;
  for (int32_t i = 0; i < BytesPerLine && i < Bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(Bytes[i]);
    line += HexByte(b);
    line += QLatin1Char(' ');
    chars += (Options.testFlag(bvoCtrlCharAsDots) && b < 32) ? QChar(u'.') : QChar(char16_t(b));
  }
  if (line.isEmpty()) return line;
  const int32_t width = 3 * BytesPerLine;
  if (line.size() < width) line += Spaces(width - static_cast<int32_t>(line.size()));
  // Each byte adds three characters, the last a space. With 16 per line, two bytes give 6, padded
  // to 48 and cut to 47.
  line.truncate(width - 1);
  // The address width follows TotalSize, not Offset, so it is the same throughout one dump.
  if (Options.testFlag(bvoShowAddress))
    line = QStringLiteral("%1").arg(uint32_t(Offset), TotalSize <= 65535 ? 4 : 8, 16, QLatin1Char('0')).toUpper() +
           Spaces(2) + line;
  if (Options.testFlag(bvoShowAsText)) line += Spaces(2) + chars;
  return line;
}

}  // namespace tavex
