// RST raster files come from other installations and the network: the
// headers and cell tables are checked before anything is allocated, and
// every cell the table names lies inside the file.

#include <QBuffer>

#include "framework/rasters/rst_headers.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = fuzz::Bytes(data, size);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    const TRstHeader header = ReadRstHeader(buffer);
    for (const TRstLayerHeader& layer : header.Layers) {
      TAVEX_FUZZ_CHECK(layer.CellMemory <= MaxRstCellMemory);
      for (const TRstCellEntry& cell : layer.Cells)
        TAVEX_FUZZ_CHECK(cell.Offset >= 0 && cell.Size >= 0 && cell.Offset + cell.Size <= bytes.size());
    }
  } catch (const ERasterError&) {
  }
  return 0;
}
