// RST raster files come from other installations and the network: the
// headers and cell tables are checked before anything is allocated, and
// every cell the table names lies inside the file. What opens is drawn
// whole, as a map window draws it, and a few pixels of it again, within
// the program's limit of work.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "framework/drawings/dwg_work.h"
#include "framework/rasters/raster.h"
#include "framework/rasters/rst_headers.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  return 0;
}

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
    return 0;
  }
  // Cells decode (zlib, PNG, JPEG, TIFF blobs) into their buffers or fall
  // into error one by one; a few of each layer are enough.
  buffer.seek(0);
  TRasterManager manager(int64_t(256) << 20);
  TRaster raster(&manager);
  try {
    raster.LoadFromStream(buffer);
    for (int32_t level = 0; level < raster.LayerCount(); ++level) {
      const TRasterLayer& layer = raster.Layers(level);
      for (int32_t i = 0; i < std::min(layer.CellCount(), 4); ++i)
        layer.Cells(i % layer.CellCountX(), i / layer.CellCountX()).Prepare();
    }
    if (raster.IsOpen()) {
      // As a map window draws it: the whole raster into 800 x 600 (its two
      // scales unequal, as a window's mostly are), then a repaint of a few
      // pixels of it, each within the program's limit of work.
      QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      QPainter painter(&image);
      TParallelogramF dest = MakeParallelogramF(0, 0, 800, 0, 0, 600);
      QRectF source(0, 0, raster.Width(), raster.Height());
      for (const QRectF clip : {QRectF(0, 0, 800, 600), QRectF(400, 300, 8, 6)}) {
        TDrawingWork work;
        raster.DrawTo(&painter, dest, source, nullptr, &clip, &work);
        TAVEX_FUZZ_CHECK(work.Done() <= work.Limit());
      }
    }
  } catch (const ERasterError&) {
  }
  raster.Close();
  return 0;
}
