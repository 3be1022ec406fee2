// Property streams of the old format arrive in documents and files from
// anywhere: every item of every directory is read by every reader, then an
// item is appended where the format allows it.

#include "framework/streams/property_stream_old.h"
#include "testing/fuzz/property_stream_walk.h"

using namespace tavex;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartPropertyStreamFuzzing(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComPtr<IStream> memory = CreateMemoryIStream(fuzz::Bytes(data, size));
  try {
    TPropertyStreamOld s(memory, QString());
    int budget = 1 << 20;
    fuzz::ReadEveryItem(s, 0, budget);
    s.OpenRoot();
    s.Close();  // the top level, which holds "Root"
    fuzz::ReadEveryItem(s, 0, budget);
    s.OpenRoot();
    s.WriteInteger(QStringLiteral("fuzz"), 1, 0);
  } catch (const EPropertyStream&) {
  } catch (const EStreamError&) {
  }
  return 0;
}
