#include "core/coding/letter_coding.h"

#include <gtest/gtest.h>

#include <array>

#include <QRandomGenerator>

namespace tavex {
namespace {

// Expected texts computed independently with python3 (the coding written out
// by hand, zlib.compress(data, 9) for the compressed form).
struct TLetterCase {
  const char* Hex;
  const char* Letters;
};
const TLetterCase kLetterCases[] = {
    {"", ""},
    {"00", "AA"},
    {"0000", "AAA"},
    {"ff", "AF"},
    {"ffff", "AKZ"},
    {"48656c6c6f2c20776f726c6421", "UrJMcKCTEreLVNLEnJbA"},
    {"00070e151c232a31383f464d545b626970777e858c939aa1a8afb6bdc4cbd2d9e0e7eef5fc",
     "HdAdDCMXDikERLGn_HWsIsSK\\gLEHNa[OJoPfOROcSkCUTWVpjWYKYqE"},
    {"d094d0bed0bc", "saOjhSh^S"},  // "Дом" in UTF-8
};

TEST(LetterCoding, MatchesIndependentValuesBothWays) {
  for (const auto& c : kLetterCases) {
    const QByteArray bytes = QByteArray::fromHex(c.Hex);
    const QString letters = QString::fromLatin1(c.Letters);
    EXPECT_EQ(BytesToLetterText(bytes), letters) << c.Hex;
    EXPECT_EQ(LetterTextByteCount(letters), bytes.size()) << c.Hex;
    QByteArray back(bytes.size(), '\x55');
    ASSERT_TRUE(LetterTextToBytes(letters, back.data(), int32_t(back.size()))) << c.Hex;
    EXPECT_EQ(back, bytes) << c.Hex;
  }
}

TEST(LetterCoding, RejectsTextOfWrongLengthWithoutTouchingTheBuffer) {
  char buffer[4] = {1, 2, 3, 4};
  EXPECT_FALSE(LetterTextToBytes(QStringLiteral("AAAA"), buffer, 2));
  EXPECT_FALSE(LetterTextToBytes(QStringLiteral("AAA"), buffer, 3));
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[3], 4);
  EXPECT_EQ(LetterTextByteCount(QStringLiteral("AAAAA")), 3);
  EXPECT_EQ(LetterTextByteCount(QString()), 0);
}

// Letters outside the alphabet, or groups worth more than their bytes,
// would be read as some other bytes: they are refused, the buffer intact.
TEST(LetterCoding, RejectsLettersOutOfRange) {
  // 'A' is digit 0 and 's' (115) digit 50; '@' and 't' lie just outside.
  // "ssA" is 50 + 51 * 50 = 2600 (fine); "sss" is 132650 (> 65535); "sF"
  // is 50 + 51 * 5 = 305 (> 255).
  EXPECT_TRUE(LetterTextToBytes(QStringLiteral("ssA"), std::array<char, 2>().data(), 2));
  const struct {
    const char* Text;
    int32_t Count;
  } cases[] = {{"@AA", 2}, {"AAt", 2}, {"A\u0416A", 2}, {"sss", 2}, {"sF", 1}, {"AAAsF", 3}, {"AA ", 2}};
  for (const auto& c : cases) {
    char buffer[3] = {1, 2, 3};
    EXPECT_FALSE(LetterTextToBytes(QString::fromUtf8(c.Text), buffer, c.Count)) << c.Text;
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(buffer[2], 3);
  }
  // The largest values that fit still decode.
  uint8_t two[2] = {};
  ASSERT_TRUE(LetterTextToBytes(BytesToLetterText("\xff\xff", 2), two, 2));
  EXPECT_EQ(two[0], 0xFF);
  EXPECT_EQ(two[1], 0xFF);
  uint8_t one = 0;
  ASSERT_TRUE(LetterTextToBytes(BytesToLetterText("\xff", 1), &one, 1));
  EXPECT_EQ(one, 0xFF);
}

TEST(LetterCoding, CompressedTextMatchesPythonZlib) {
  struct TCase {
    QByteArray Data;
    const char* Letters;
  };
  const TCase cases[] = {
      {QByteArray(), "aZVDAAAAABFA"},
      {QByteArray("A"), "aZVRWAAAAPBAPB"},
      {QByteArray("abc").repeated(50), "aZVrZHsdHsKMIAAHPMNgK"},
      {QStringLiteral("Опора №12, пролёт 3").toUtf8(),
       "aZV`iEZJTKJBk`EmDJTkPAaQAKPARO_HT^qY`mVqHB_dEL\\SXLQGLB[^H^mBjA"},
  };
  for (const auto& c : cases) {
    const QString text = CompressBufferToText(c.Data.constData(), int32_t(c.Data.size()));
    EXPECT_EQ(text, QString::fromLatin1(c.Letters));
    QByteArray back(c.Data.size(), '\0');
    EXPECT_TRUE(DecompressTextToBuffer(text, back.data(), int32_t(back.size())));
    EXPECT_EQ(back, c.Data);
  }
}

TEST(LetterCoding, CompressedRoundTripOfRandomBuffers) {
  QRandomGenerator random(7);
  for (int n : {0, 1, 2, 3, 100, 4097, 70000}) {
    QByteArray data(n, '\0');
    // Half random, half repeated, so that compression has something to do.
    for (int i = 0; i < n; ++i) data[i] = char(i < n / 2 ? random.bounded(256) : i % 13);
    const QString text = CompressBufferToText(data.constData(), n);
    QByteArray back(n, '\0');
    ASSERT_TRUE(DecompressTextToBuffer(text, back.data(), n)) << n;
    EXPECT_EQ(back, data) << n;
  }
}

TEST(LetterCoding, CorruptOrMismatchedCompressedTextFailsQuietly) {
  const QByteArray data = QByteArray("power line ").repeated(20);
  const QString text = CompressBufferToText(data.constData(), int32_t(data.size()));
  QByteArray back(data.size(), '\0');

  EXPECT_FALSE(DecompressTextToBuffer(text + QLatin1Char('A'), back.data(), int32_t(back.size())));  // 3k + 1
  QString corrupt = text;
  corrupt[7] = QLatin1Char(corrupt[7] == QLatin1Char('A') ? 'B' : 'A');
  EXPECT_FALSE(DecompressTextToBuffer(corrupt, back.data(), int32_t(back.size())));
  EXPECT_FALSE(DecompressTextToBuffer(QStringLiteral("ABCDE"), back.data(), int32_t(back.size())));
  // The stored size is wrong: at most Count bytes are written, and the mismatch is reported.
  QByteArray shorter(10, '\0');
  EXPECT_FALSE(DecompressTextToBuffer(text, shorter.data(), int32_t(shorter.size())));
  QByteArray longer(data.size() + 5, '#');
  EXPECT_FALSE(DecompressTextToBuffer(text, longer.data(), int32_t(longer.size())));
  EXPECT_EQ(longer.left(data.size()), data);
  EXPECT_EQ(longer.right(5), QByteArray(5, '#'));
}

}  // namespace
}  // namespace tavex
