// Telemetry frames come from the network: the receipt, then any bytes.

#include <algorithm>

#include "testing/fuzz/fuzz_support.h"
#include "ui/telemetry/protocol/fdst_protocol.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFDSTFrameReader reader;
  // The first byte splits the stream into reads of that size, as a socket may.
  const size_t chunk = size ? 1 + data[0] % 64 : 1;
  for (size_t at = 0; at < size; at += chunk) {
    reader.Feed(reinterpret_cast<const char*>(data) + at, std::min(chunk, size - at));
    if (at == 0) reader.TakeReceipt();
    for (;;) {
      const TFDSTFrameReader::TResult r = reader.Next();
      if (r == TFDSTFrameReader::frNeedMore) break;
      if (r == TFDSTFrameReader::frMalformed) {
        TAVEX_FUZZ_CHECK(!reader.Error.isEmpty());
        continue;
      }
      TFDSTMessage& m = *reader.Message;
      m.OwnTime();
      for (int i = 0; i <= m.ParamCount(); ++i) {
        TFDSTParam* p = m.Params(i);
        if (!p) {
          TAVEX_FUZZ_CHECK(i == m.ParamCount());
          continue;
        }
        p->ParamType();
        p->ParamQuality();
        p->ParamID();
        p->AsWord();
        p->AsInt();
        p->AsLong();
        p->AsFloat();
        p->AsByte();
        p->AsBoolean();
      }
      // What was read goes back on the wire unchanged.
      TAVEX_FUZZ_CHECK(m.GetSolidBuffer() ==
                       QByteArray(reinterpret_cast<const char*>(reader.HeadBytes.data()), 12) + m.Tail1() + m.Tail2());
      FDSTEchoBytes(m.Head());
    }
  }
  return 0;
}
