// Ex-font files and clipboard blocks come from anywhere. The input's size
// field and checksum are set right before loading, so that the fuzzer spends
// its time in the caps and item records rather than on the checksum; the
// same bytes are also read as a clipboard block of each font type.

#include <QBuffer>
#include <cstring>

#include "framework/fonts/exfont_file.h"
#include "framework/streams/stream_primitives.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

QByteArray SaveFuzzedFont(TExFont& Font) {
  QBuffer B;
  B.open(QIODevice::ReadWrite);
  Font.SaveToStream(B);
  return B.data();
}

std::unique_ptr<TExFont> LoadFuzzedFont(QByteArray Bytes) {
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  auto Font = std::make_unique<TExFont>(0);
  Font->OpenHeaderFromStream(B);
  Font->LoadItemsFromStream(B);
  return Font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray Bytes = fuzz::Bytes(data, size);
  for (int32_t Type : {1, 2, 4}) {
    QBuffer B(&Bytes);
    B.open(QIODevice::ReadOnly);
    try {
      ReadExFontItemsBlock(B, 0, Type);
    } catch (const Exception&) {
    }
  }
  if (Bytes.size() >= ExFontChecksumStart) {
    const int32_t Size = static_cast<int32_t>(Bytes.size());
    std::memcpy(Bytes.data() + 54, &Size, 4);
    const uint32_t Sum = ExFontChecksum(Bytes);
    std::memcpy(Bytes.data() + 62, &Sum, 4);
  }
  try {
    auto Font = LoadFuzzedFont(Bytes);
    // What was written reads back and writes the same bytes again.
    const QByteArray Saved = SaveFuzzedFont(*Font);
    auto Again = LoadFuzzedFont(Saved);
    TAVEX_FUZZ_CHECK(SaveFuzzedFont(*Again) == Saved);
  } catch (const Exception&) {
  }
  return 0;
}
