/*
 * Compares the codec with glibc's iconv for every single byte and encodes each result back, then
 * runs fixed mixed text and an unmappable character through the encoding functions.
 */
#include "platform/system/ansi_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace tavex {
namespace {

// glibc's own CP1251 table is the peer: every assigned byte must decode to
// the same character there.
QString IconvDecode(char byte, bool* ok) {
  // Naming the byte order keeps iconv from writing a byte order mark, which would count as an
  // extra character.
  iconv_t cd = iconv_open("UTF-16LE", "CP1251");
  char16_t out[4] = {};
  char* in = &byte;
  size_t inLeft = 1;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof(out);
  *ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  // iconv lowers outLeft by the bytes it wrote: 8 - 6 = 2 bytes, so one character; a rejected byte
  // gives an empty string.
  return QString::fromUtf16(out, (sizeof(out) - outLeft) / 2);
}

TEST(AnsiCodec, EveryByteMatchesGlibcAndRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const QString s = AnsiToString(QByteArrayView(&byte, 1));
    ASSERT_EQ(s.size(), 1);
    bool ok = false;
    const QString peer = IconvDecode(byte, &ok);
    if (b == 0x98) {
      EXPECT_FALSE(ok);  // unassigned in the code page
      EXPECT_EQ(s[0].unicode(), 0x98);
    } else {
      ASSERT_TRUE(ok) << b;
      EXPECT_EQ(s, peer) << b;
    }
    EXPECT_EQ(StringToAnsi(s), QByteArray(1, byte)) << b;
  }
}

TEST(AnsiCodec, RussianTextAndUnmappableCharacters) {
  const QString text = QStringLiteral("Поток №1 «Ёж» — €");
  QByteArray bytes;
  ASSERT_TRUE(TryStringToAnsi(text, bytes));
  // The digit 1 is written \x31 because a plain 1 would be read as part of the \xB9 escape.
  EXPECT_EQ(bytes, QByteArray("\xCF\xEE\xF2\xEE\xEA \xB9\x31 \xAB\xA8\xE6\xBB \x97 \x88"));
  EXPECT_EQ(AnsiToString(bytes), text);

  const QString greek = QStringLiteral("aΩb");
  EXPECT_FALSE(IsAnsiRepresentable(greek));
  EXPECT_FALSE(TryStringToAnsi(greek, bytes));
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_EQ(StringToAnsi(greek), QByteArray("a?b"));
  EXPECT_TRUE(IsAnsiRepresentable(QString()));
}

}  // namespace
}  // namespace tavex
