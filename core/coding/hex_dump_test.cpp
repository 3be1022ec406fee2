#include "core/coding/hex_dump.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

TEST(HexDump, DigitsAndSpaces) {
  EXPECT_EQ(HexByte(0), QStringLiteral("00"));
  EXPECT_EQ(HexByte(0xAF), QStringLiteral("AF"));
  EXPECT_EQ(HexByte(0x0F), QStringLiteral("0F"));
  EXPECT_EQ(Spaces(3), QStringLiteral("   "));
  EXPECT_EQ(Spaces(0), QString());
  EXPECT_EQ(Spaces(-2), QString());
}

TEST(HexDump, LinesKeepTheirWidth) {
  const TBinaryViewerOptions all = bvoShowAddress | bvoShowAsText | bvoCtrlCharAsDots;
  const QString twoBytes = QStringLiteral("41 42") + Spaces(42);
  EXPECT_EQ(HexDumpLine(16, 2, 16, all, QByteArray("AB")), QStringLiteral("0010  ") + twoBytes + QStringLiteral("  AB"));
  // Eight address digits once the data passes 65535 bytes.
  EXPECT_EQ(HexDumpLine(0x1A0, 70000, 16, bvoShowAddress, QByteArray("AB")), QStringLiteral("000001A0  ") + twoBytes);
  // A full line has no trailing space; control characters become dots only on request.
  const QByteArray full("\x01" "bcdefgh", 8);
  EXPECT_EQ(HexDumpLine(0, 8, 8, bvoShowAsText | bvoCtrlCharAsDots, full),
            QStringLiteral("01 62 63 64 65 66 67 68  .bcdefgh"));
  EXPECT_EQ(HexDumpLine(0, 8, 8, bvoShowAsText, full).right(8), QString(QChar(1)) + QStringLiteral("bcdefgh"));
  // Bytes beyond BytesPerLine are not shown; no bytes give an empty line.
  EXPECT_EQ(HexDumpLine(0, 3, 2, {}, QByteArray("xyz")), QStringLiteral("78 79"));
  EXPECT_EQ(HexDumpLine(32, 2, 16, all, QByteArray()), QString());
  // Bytes above 127 show as the Latin-1 character of their code.
  EXPECT_EQ(HexDumpLine(0, 1, 1, bvoShowAsText, QByteArray("\xE9")), QStringLiteral("E9  é"));
}

}  // namespace
}  // namespace tavex
