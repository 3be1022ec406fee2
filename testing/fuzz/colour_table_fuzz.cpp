// Colour tables are map properties, read from project files.

#include "testing/fuzz/fuzz_support.h"
#include "ui/switching/colour_tables.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzz::Text(data, size);
  for (size_t entries : {size_t(0), size_t(1), size_t(11), size_t(300)}) {
    TColorTable table(entries, 7);
    const TColorTable before = table;
    const bool read = ReadColorTableText(text, table);
    TAVEX_FUZZ_CHECK(table.size() == entries);
    if (!read) TAVEX_FUZZ_CHECK(table == before);
    // What is written reads back the same.
    TColorTable again(table.size(), 0);
    TAVEX_FUZZ_CHECK(ReadColorTableText(ColorTableText(table), again));
    TAVEX_FUZZ_CHECK(again == table || table.empty());
  }
  return 0;
}
