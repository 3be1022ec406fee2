/*
 * Turns bytes into letters and back by treating each pair of bytes as one number written in base
 * 51, with an optional zlib layer on top. Compressing runs zlib first and then the letter coding;
 * restoring undoes them in reverse order. Both directions share the rule that Count bytes take 3 *
 * (Count / 2) + 2 * (Count % 2) letters.
 */
#include "core/coding/letter_coding.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavex {

namespace {
// Three digits reach 51^3 = 132651, enough for the 65536 values of a pair; two reach 2601, enough
// for a single byte.
constexpr int kBase = 51;
constexpr char16_t kFirst = 65;
}  // namespace

QString BytesToLetterText(const void* Buffer, int32_t Count) {
  if (Count <= 0) return QString();
  const auto* b = static_cast<const uint8_t*>(Buffer);
  QString result(3 * (Count / 2) + 2 * (Count % 2), Qt::Uninitialized);
  QChar* out = result.data();
  int32_t i = 0;
  for (; i + 1 < Count; i += 2) {
    // The first byte is the low one, and the lowest digit is written first: ff ff is 65535 = 0 +
    // 51 * 10 + 2601 * 25, giving "AKZ".
    const uint32_t w = b[i] + 256u * b[i + 1];
    *out++ = QChar(char16_t(kFirst + w % kBase));
    *out++ = QChar(char16_t(kFirst + (w / kBase) % kBase));
    *out++ = QChar(char16_t(kFirst + (w / (kBase * kBase)) % kBase));
  }
  if (i < Count) {
    *out++ = QChar(char16_t(kFirst + b[i] % kBase));
    *out++ = QChar(char16_t(kFirst + (b[i] / kBase) % kBase));
  }
  return result;
}

bool LetterTextToBytes(const QString& Text, void* Buffer, int32_t Count) {
  if (Count < 0 || Text.size() != 3 * (Count / 2) + 2 * (Count % 2)) return false;
  // Every letter must be a digit and every group a value its bytes can
  // hold; the buffer is written only once the whole text has passed.
  for (const QChar ch : Text)
    if (ch.unicode() < kFirst || ch.unicode() >= kFirst + kBase) return false;
  const QChar* c = Text.constData();
  auto digit = [](QChar ch) { return int32_t(ch.unicode()) - kFirst; };
  int32_t i = 0;
  for (; i + 1 < Count; i += 2, c += 3)
    if (digit(c[0]) + kBase * digit(c[1]) + kBase * kBase * digit(c[2]) > 0xFFFF) return false;
  if (i < Count && digit(c[0]) + kBase * digit(c[1]) > 0xFF) return false;

  auto* b = static_cast<uint8_t*>(Buffer);
  c = Text.constData();
  for (i = 0; i + 1 < Count; i += 2, c += 3) {
    const auto w = static_cast<uint16_t>(digit(c[0]) + kBase * digit(c[1]) + kBase * kBase * digit(c[2]));
    b[i] = uint8_t(w & 0xFF);
    b[i + 1] = uint8_t(w >> 8);
  }
  if (i < Count) b[i] = static_cast<uint8_t>(digit(c[0]) + kBase * digit(c[1]));
  return true;
}

int32_t LetterTextByteCount(const QString& Text) {
  const auto l = static_cast<int32_t>(Text.size());
  return 2 * (l / 3) + (l % 3 > 0 ? 1 : 0);
}

QString CompressBufferToText(const void* Buffer, int32_t Count) {
  // A negative count is treated as empty input, which still gives text, as a zlib stream of no
  // bytes has a header and a checksum.
  if (Count < 0) Count = 0;
  // The worst-case size goes in; compress2 replaces it with the size really used.
  uLongf size = compressBound(static_cast<uLong>(Count));
  std::vector<Bytef> out(size);
  static const Bytef kNothing = 0;
  const auto* source = Count > 0 ? static_cast<const Bytef*>(Buffer) : &kNothing;
  if (compress2(out.data(), &size, source, static_cast<uLong>(Count), Z_BEST_COMPRESSION) != Z_OK) return QString();
  return BytesToLetterText(out.data(), static_cast<int32_t>(size));
}

bool DecompressTextToBuffer(const QString& Text, void* Buffer, int32_t Count) {
  if (Text.size() % 3 == 1 || Count < 0) return false;
  const int32_t n = LetterTextByteCount(Text);
  // The extra byte keeps the vector non-empty when n is 0.
  std::vector<Bytef> packed(static_cast<size_t>(n) + 1);
  if (!LetterTextToBytes(Text, packed.data(), n)) return false;

  // Inflate into at most Count + 1 bytes: the caller knows the size, so
  // anything longer is wrong and is not inflated further.
  std::vector<Bytef> out(static_cast<size_t>(Count) + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = packed.data();
  z.avail_in = static_cast<uInt>(n);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_FINISH);
  const size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  // Corrupt or cut-off input, and output that fills the buffer before the stream ends, all stop
  // here with Buffer untouched.
  if (rc != Z_STREAM_END) return false;
  // A size mismatch can still write: a shorter result leaves its bytes in Buffer although the
  // function returns false.
  if (Count > 0) std::memcpy(Buffer, out.data(), std::min(produced, static_cast<size_t>(Count)));
  return produced == static_cast<size_t>(Count);
}

}  // namespace tavex
