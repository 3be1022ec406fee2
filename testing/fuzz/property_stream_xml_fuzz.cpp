// XML property streams arrive in documents and files from
// anywhere: every item of every directory is read by every reader, then an
// item is appended where the format allows it.

#include "framework/streams/property_stream_xml.h"
#include "testing/fuzz/property_stream_walk.h"

using namespace tavex;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartPropertyStreamFuzzing(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComPtr<IStream> memory = CreateMemoryIStream(fuzz::Bytes(data, size));
  try {
    TPropertyStreamXML::IsValidStream(memory.get(), TPropertyStreamXML::IgnoreStreamType);
    TPropertyStreamXML s(memory, TPropertyStreamXML::IgnoreStreamType);
    int budget = 64;
    fuzz::ReadEveryItem(s, 0, budget);
    s.WriteInteger(QStringLiteral("fuzz"), 1, 0);
    TAVEX_FUZZ_CHECK(s.ReadInteger(QStringLiteral("fuzz"), 0) == 1);
    s.Flush();
  } catch (const EPropertyStream&) {
  } catch (const EStreamError&) {
  } catch (const EAbort&) {
  }
  return 0;
}
