// DXF drawings come from other programs: the reader takes what dxflib
// parses, checks every number it keeps, and the drawing then measures and
// draws itself without trusting counts, names or nesting from the file,
// within the program's own limit of work (a file whose inserts multiply
// stops there, in about a second, not minutes).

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
  std::unique_ptr<TDwgDatabase> drawing;
  try {
    drawing = ReadDxfData(fuzz::Bytes(data, size));
  } catch (const EDwgError&) {
    return 0;  // refused with its reason
  }
  if (!drawing) return 0;
  TDrawingWork measure;
  const TModelRect extent = DrawingExtent(*drawing, &measure);
  TAVEX_FUZZ_CHECK(measure.Done() <= measure.Limit());
  QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  // Every number kept is finite, so the extents are too (or empty).
  TAVEX_FUZZ_CHECK(extent.Xmin > extent.Xmax ||
                   (std::isfinite(extent.Xmin) && std::isfinite(extent.Xmax) && std::isfinite(extent.Ymin) &&
                    std::isfinite(extent.Ymax)));
  // As the drawing windows draw it (the whole-picture drawing of the SVG
  // and PDF exports walks the same blocks the same way; both at the full
  // limit would pass the 10 s hang limit under the sanitizers): the lower
  // left quarter of the extent zoomed into the view, turned by the
  // drawing's placement, into a view of another shape (its X and Y scales
  // unequal, as a window's mostly are).
  if (extent.Xmin <= extent.Xmax) {
    TModelRect window = extent;
    window.Xmax = (extent.Xmin + extent.Xmax) / 2;
    window.Ymax = (extent.Ymin + extent.Ymax) / 2;
    if (!(window.Xmax > window.Xmin)) window.Xmax = window.Xmin + 1;
    if (!(window.Ymax > window.Ymin)) window.Ymax = window.Ymin + 1;
    TAffineMatrix placement;
    AffineRotation(placement, double(size % 360) * M_PI / 180);
    QPainter painter(&image);
    TDrawingWork draw;
    RenderDrawingWindow(*drawing, painter, QRectF(0, 0, 64, 48), window, &placement, &draw);
    TAVEX_FUZZ_CHECK(draw.Done() <= draw.Limit());
  }
  return 0;
}
