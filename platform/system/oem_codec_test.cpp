#include "platform/system/oem_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace tavex {
namespace {

// glibc's CP866 table is the peer: every byte decodes to the same character
// there, and encodes back to itself.
TEST(OemCodec, EveryByteMatchesGlibcAndRoundTrips) {
  iconv_t cd = iconv_open("UTF-16LE", "CP866");
  ASSERT_NE(cd, iconv_t(-1));
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    char16_t out[4] = {};
    char* in = &byte;
    size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    ASSERT_NE(iconv(cd, &in, &inLeft, &outPtr, &outLeft), size_t(-1)) << b;
    const QString peer = QString::fromUtf16(out, (sizeof(out) - outLeft) / 2);
    const char original = static_cast<char>(b);
    const QString s = OemToString(QByteArrayView(&original, 1));
    EXPECT_EQ(s, peer) << "byte " << b;
    EXPECT_EQ(StringToOem(s), QByteArray(1, original)) << "byte " << b;
  }
  iconv_close(cd);
  EXPECT_EQ(OemToString(StringToOem(QStringLiteral("Москва, ул. Ёлочная №5"))), QStringLiteral("Москва, ул. Ёлочная №5"));
  EXPECT_EQ(StringToOem(QStringLiteral("€")), QByteArray("?"));
}

}  // namespace
}  // namespace tavex
