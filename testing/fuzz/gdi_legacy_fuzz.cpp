// Database-interface documents of the older binary form arrive as files
// from other installations: every stored size and count is checked against
// the bytes left, and a failure is a stream, version or document error.

#include <QBuffer>

#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linkeddb_test_engine.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An engine with a dataset class, so database records and item trees are
  // read rather than passed over.
  static const bool registered = [] {
    testing::RegisterTestEngine();
    return true;
  }();
  (void)registered;
  QByteArray bytes = fuzz::Bytes(data, size);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    TDatabaseInterface doc;
    doc.LoadFromStream(buffer);
    TAVEX_FUZZ_CHECK(doc.DatabaseCount() <= bytes.size() / 8 + 1);
  } catch (const Exception&) {
  }
  return 0;
}
