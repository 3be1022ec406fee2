/*
 * Holds the string, GUID and digest hashes to fixed values, so that a changed algorithm, byte
 * order or folding rule shows as a failed constant. The GUID tests check one digest twice, as text
 * and as bytes in memory. The digest tests cover folding and failures, then hash the same data as
 * a stream and as a buffer and expect one result.
 */
#include "core/coding/hashes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryFile>

#include "platform/system/exception.h"

namespace tavex {
namespace {

TEST(StringHash, BucketOfLengthPlusCodeUnits) {
  // 2 + 65 + 66 = 133, and 133 % 10 = 3.
  EXPECT_EQ(StringHash(QStringLiteral("AB"), 10), 3);
  EXPECT_EQ(StringHash(QString(), 10), 0);
  EXPECT_EQ(StringHash(QStringLiteral("Я"), 1000), (1 + 0x42F) % 1000);
  EXPECT_EQ(StringHash(QStringLiteral("AB"), 0), 0);  // no division by zero
}

// Expected GUIDs from python3: uuid.UUID(bytes_le=hashlib.md5(s.encode('utf-16-le')).digest()).
TEST(StringHashGuid, MatchesPythonMd5OfUtf16) {
  struct TCase {
    const char16_t* Text;
    const char* Guid;
  };
  const TCase cases[] = {
      {u"", "{D98C1DD4-008F-04B2-E980-0998ECF8427E}"},
      {u"a", "{95E14441-6DF4-8AE7-3623-DA7364D04F11}"},
      {u"Hello", "{F5EE8DED-6EBA-3107-D0C0-1EE7C4BAFC36}"},
      {u"Дом", "{2C83ABEC-5DA5-000E-3941-303FBF10D15D}"},
      {u"ПС 110/10 кВ «Северная»", "{1FC30FA4-8103-4C85-CD9A-0BE8DC760319}"},
      {u"\U0001F600", "{1F433B71-AA5C-140D-2BEA-157989C96852}"},
      {u"TransverseMercator;6378245;298.3", "{76267503-D945-6AAB-62F3-5A120DFBB9A1}"},
  };
  for (const auto& c : cases) {
    const QString s = QString::fromUtf16(c.Text);
    QUuid g;
    StringHashGuid(s, false, g);
    EXPECT_EQ(g.toString(QUuid::WithBraces).toUpper(), QString::fromLatin1(c.Guid)) << s.toStdString();
  }
  // The second argument only changes the empty string: with true it gives the null GUID, with
  // false (first case above) the digest of no bytes.
  EXPECT_TRUE(StringHashGuid(QString(), true).isNull());
  EXPECT_FALSE(StringHashGuid(QStringLiteral("a"), true).isNull());
}

TEST(StringHashGuid, BytesInMemoryOrderAreTheDigest) {
  // md5 of no bytes: d41d8cd98f00b204e9800998ecf8427e.
  uint8_t bytes[16];
  GuidToBytes(StringHashGuid(QString(), false), bytes);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
  EXPECT_EQ(GuidFromBytes(bytes), StringHashGuid(QString(), false));
}

// Folded digests of "abc" computed with python3's hashlib.
TEST(CryptHash, FoldsDigestsToTheRequiredSize) {
  struct TCase {
    uint32_t AlgId;
    int32_t Size;
    const char* Hex;
  };
  // Folding XORs the digest onto itself: for MD5 at size 8 the first byte is 90 ^ d6 = 46. SHA-1
  // has 20 bytes, so at size 16 its last four are XORed onto the first four: a9 ^ 9c = 35.
  const TCase cases[] = {
      {CALG_MD5, 1, "8e"},          {CALG_MD5, 2, "0d83"},
      {CALG_MD5, 4, "52a45f27"},    {CALG_MD5, 8, "46976fe5143330c2"},
      {CALG_MD5, 16, "900150983cd24fb0d6963f7d28e17f72"},
      {CALG_SHA1, 4, "b02180dc"},   {CALG_SHA1, 16, "3549e6ab4706816aba3e25717850c26c"},
      {CALG_SHA_256, 8, "ff2ac8a3b6b882f8"},
  };
  for (const auto& c : cases) {
    uint8_t digest[16];
    ASSERT_TRUE(CryptHashBuffer("abc", 3, digest, c.AlgId, PROV_RSA_FULL, c.Size));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), c.Size).toHex(), QByteArray(c.Hex))
        << c.AlgId << " " << c.Size;
  }
}

TEST(CryptHash, WrongSizeRaisesAndUnknownAlgorithmFails) {
  uint8_t digest[16];
  for (int32_t size : {0, 3, 5, 32}) {
    try {
      CryptHashBuffer("abc", 3, digest, CALG_MD5, PROV_RSA_FULL, size);
      ADD_FAILURE() << size;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Неверное значение HashSizeRequired (допустимы только 1, 2, 4, 8 и 16)"));
    }
  }
  // Filled with a non-zero pattern first, so the zeros checked below must have been written by the
  // failing call.
  std::fill(std::begin(digest), std::end(digest), 0xAA);
  EXPECT_FALSE(CryptHashBuffer("abc", 3, digest, 0x1234, PROV_RSA_FULL, 16));
  for (uint8_t b : digest) EXPECT_EQ(b, 0);
}

TEST(CryptHash, StreamIsHashedWholeInPiecesAndKeepsItsPosition) {
  QByteArray big(1000000, '\0');
  // 31 is odd, so the pattern runs through all 256 byte values before it repeats.
  for (int i = 0; i < big.size(); ++i) big[i] = char((i * 31 + 7) % 256);
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  file.write(big);
  // A position inside the file shows both that hashing starts at byte 0 and that the position is
  // put back afterwards.
  file.seek(12345);
  uint8_t digest[16];
  // Pieces of 524288 bytes: the second is short of a full piece, as the file ends there.
  ASSERT_TRUE(CryptHashStream(&file, digest));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), 16).toHex(), QByteArray("c9bd641122080114548d4af2a41a7e11"));
  EXPECT_EQ(file.pos(), 12345);

  uint8_t viaBuffer[16];
  ASSERT_TRUE(CryptHashBuffer(big.constData(), int32_t(big.size()), viaBuffer));
  EXPECT_EQ(std::memcmp(digest, viaBuffer, 16), 0);

  // A stream that cannot be read from the start fails with a zero digest.
  QBuffer closed;
  // digest still holds the file's hash here, so the zeros below show that the failure cleared it.
  EXPECT_FALSE(CryptHashStream(&closed, digest));
  for (uint8_t b : digest) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace tavex
