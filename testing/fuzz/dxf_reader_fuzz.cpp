// DXF drawings come from other programs: the reader takes what dxflib
// parses, checks every number it keeps, and the drawing then measures and
// draws itself without trusting counts, names or nesting from the file.

#include <QImage>
#include <QPainter>
#include <cmath>

#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_output.h"
#include "framework/drawings/dxf_reader.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<TDwgDatabase> drawing = ReadDxfData(fuzz::Bytes(data, size));
  if (!drawing) return 0;
  // The bound is the same code whatever its size; a smaller one keeps each
  // run short enough for millions of them under the sanitizers.
  constexpr int64_t budget = 100000;
  const TModelRect extent = DrawingExtent(*drawing, budget);
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  RenderDrawing(*drawing, painter, QRectF(0, 0, 64, 64), extent, budget);
  // Every number kept is finite, so the extents are too (or empty).
  TAVEX_FUZZ_CHECK(extent.Xmin > extent.Xmax ||
                   (std::isfinite(extent.Xmin) && std::isfinite(extent.Xmax) && std::isfinite(extent.Ymin) &&
                    std::isfinite(extent.Ymax)));
  return 0;
}
