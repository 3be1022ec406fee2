// Composition documents arrive from anywhere: embedded in other documents,
// as depot images and as the XML form of a depot. The reader must refuse
// damage with a clear error; whatever it accepts is written again, and the
// written form reads back and writes the same bytes.

#include <QBuffer>

#include "framework/compositions/composition.h"
#include "framework/depots/storage_depot.h"
#include "testing/fuzz/property_stream_walk.h"

using namespace tavex;

namespace {

QByteArray Saved(TComposition& C) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  C.SaveToStream(buffer);
  return bytes;
}

void Load(TComposition& C, QByteArray Bytes) {
  QBuffer buffer(&Bytes);
  buffer.open(QIODevice::ReadOnly);
  C.LoadFromStream(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartPropertyStreamFuzzing(argc, argv);
  // What the process makes once on first use (the user's name, the list of
  // compositions, Qt's per-thread data) is made here, by a composition in
  // both forms: libFuzzer runs again every input that ends with more
  // allocations than frees, to look for leaks, and the first would run twice.
  TComposition empty;
  std::unique_ptr<TStorageDepot> depot = CreateMemoryDepot();
  empty.SaveToDepot(depot->Root());
  for (const QByteArray& form : {Saved(empty), depot->SaveToBytes()})
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(form.constData()), size_t(form.size()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TComposition read;
  try {
    // The input itself, not a copy: inputs run to tens of megabytes.
    Load(read, QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const Exception&) {
    return 0;  // refused with its reason
  }
  TAVEX_FUZZ_CHECK(!read.IsLoading());
  const QByteArray saved = Saved(read);
  TComposition again;
  try {
    Load(again, saved);
  } catch (const Exception& e) {
    std::fprintf(stderr, "a saved composition does not read back: %s\n", qUtf8Printable(e.Message()));
    std::abort();
  }
  TAVEX_FUZZ_CHECK(Saved(again) == saved);
  return 0;
}
