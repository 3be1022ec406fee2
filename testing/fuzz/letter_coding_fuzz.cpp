// Letter texts and compressed texts stand in attributes of property streams
// read from files and the database.

#include <cstring>
#include <vector>

#include "core/coding/letter_coding.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

// The first byte chooses what the rest is; the next two (little-endian) are
// the byte count the caller expects.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t mode = data[0] % 3;
  const int32_t count = data[1] + 256 * data[2];
  data += 3;
  size -= 3;
  std::vector<uint8_t> buffer(static_cast<size_t>(count) + 1, 0xA5);

  if (mode == 0) {
    // Any text at all, as a letter text and as a compressed one.
    const QString text = fuzz::Text(data, size);
    LetterTextByteCount(text);
    LetterTextToBytes(text, buffer.data(), count);
    TAVEX_FUZZ_CHECK(buffer[static_cast<size_t>(count)] == 0xA5);
    DecompressTextToBuffer(text, buffer.data(), count);
    TAVEX_FUZZ_CHECK(buffer[static_cast<size_t>(count)] == 0xA5);
  } else if (mode == 1) {
    // The rest as a zlib stream (valid or not) in letter text: the decoder
    // must neither overrun the buffer nor claim success for a wrong size.
    const QString text = BytesToLetterText(data, static_cast<int32_t>(size));
    TAVEX_FUZZ_CHECK(LetterTextByteCount(text) == static_cast<int32_t>(size));
    std::vector<uint8_t> back(size + 1);
    TAVEX_FUZZ_CHECK(LetterTextToBytes(text, back.data(), static_cast<int32_t>(size)));
    TAVEX_FUZZ_CHECK(std::memcmp(back.data(), data, size) == 0);
    DecompressTextToBuffer(text, buffer.data(), count);
    TAVEX_FUZZ_CHECK(buffer[static_cast<size_t>(count)] == 0xA5);
  } else {
    // Compressing and restoring gives the bytes back.
    const QString text = CompressBufferToText(data, static_cast<int32_t>(size));
    std::vector<uint8_t> back(size + 1, 0xA5);
    TAVEX_FUZZ_CHECK(DecompressTextToBuffer(text, back.data(), static_cast<int32_t>(size)));
    TAVEX_FUZZ_CHECK(std::memcmp(back.data(), data, size) == 0 && back[size] == 0xA5);
    if (size > 0) TAVEX_FUZZ_CHECK(!DecompressTextToBuffer(text, back.data(), static_cast<int32_t>(size) - 1));
  }
  return 0;
}
