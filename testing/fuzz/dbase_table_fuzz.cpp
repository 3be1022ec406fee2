// dBase tables come from anywhere (the address classifier, shapefiles'
// attribute parts). Every count read from the header must be checked against
// the bytes that are there; a failure is the reader's own error.

#include "framework/files/dbase/dbf_table.h"
#include "platform/system/oem_codec.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TDbfTable t(fuzz::Bytes(data, size), OemToString);
    TAVEX_FUZZ_CHECK(int64_t(t.RecordCount()) * t.Layout().RecordLength <= int64_t(size));
    for (int32_t r = 0; r < t.RecordCount() && r < 4096; ++r) {
      (void)t.IsDeleted(r);
      for (int32_t f = 0; f < t.FieldCount(); ++f) (void)t.Value(r, f);
    }
  } catch (const EDbfError&) {
  }
  return 0;
}
