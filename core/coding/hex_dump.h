#pragma once
// Text forms of bytes for the binary-value viewer: hexadecimal digits and one
// fixed-width line of a hexadecimal dump.

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <cstdint>

namespace tavex {

enum TBinaryViewerOption : uint8_t { bvoShowAddress = 1, bvoShowAsText = 2, bvoCtrlCharAsDots = 4 };
Q_DECLARE_FLAGS(TBinaryViewerOptions, TBinaryViewerOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBinaryViewerOptions)

// Two upper-case hexadecimal digits, high digit first.
QString HexByte(uint8_t B);
// N spaces; empty for N <= 0.
QString Spaces(int32_t N);
// One line of a hexadecimal view of Bytes (at most BytesPerLine of them):
// the digits padded to the full width, optionally the address before and the
// characters after. Empty when there are no bytes.
QString HexDumpLine(int32_t Offset, int32_t TotalSize, int32_t BytesPerLine, TBinaryViewerOptions Options,
                    const QByteArray& Bytes);

}  // namespace tavex
