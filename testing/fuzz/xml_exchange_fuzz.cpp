// Exchange documents of network objects come from other databases and
// other machines: every input either reads into the in-memory document or
// is refused with the reader's own error, and what is read keeps the
// reader's limits.

#include "testing/fuzz/fuzz_support.h"
#include "ui/inventory/exchange/document/exchange_document.h"

using namespace tavex;

namespace {

int CheckObject(const TExchangeObject& Object, int Depth) {
  TAVEX_FUZZ_CHECK(Depth < kExchangeMaxDepth);
  TAVEX_FUZZ_CHECK(CanonicalGUIDText(Object.GUID) == Object.GUID);
  TAVEX_FUZZ_CHECK(CanonicalGUIDText(Object.OwnerGUID) == Object.OwnerGUID);
  int count = 1;
  for (const TExchangeEntry& entry : Object.Entries) {
    TAVEX_FUZZ_CHECK(entry.Name.size() <= kExchangeMaxNameLength);
    TAVEX_FUZZ_CHECK(entry.Value.size() <= kExchangeMaxTextLength);
    if (entry.Object) count += CheckObject(*entry.Object, Depth + 1);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TExchangeDocument document = ReadExchangeDocument(fuzz::Bytes(data, size));
    int count = 0;
    for (const auto& object : document.Objects) count += CheckObject(*object, 1);
    TAVEX_FUZZ_CHECK(count == document.ObjectsRead);
  } catch (const EXmlExchangeError&) {
  }
  return 0;
}
