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

namespace {

// Draws a drawing as a drawing window does, within Limit: the lower left
// quarter of its extent turned by Degrees into 64 x 48 (Quarter), or the
// whole extent into 800 x 600, a window's size, where glyphs grow past the
// size filled as outlines.
void DrawWindow(const TDwgDatabase& Drawing, const TModelRect& Extent, int Degrees, bool Quarter, int64_t Limit) {
  const QSize size = Quarter ? QSize(64, 48) : QSize(800, 600);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  TModelRect window = Extent;
  if (Quarter) {
    window.Xmax = (Extent.Xmin + Extent.Xmax) / 2;
    window.Ymax = (Extent.Ymin + Extent.Ymax) / 2;
  }
  if (!(window.Xmax > window.Xmin)) window.Xmax = window.Xmin + 1;
  if (!(window.Ymax > window.Ymin)) window.Ymax = window.Ymin + 1;
  TAffineMatrix placement;
  AffineRotation(placement, double(Degrees) * M_PI / 180);
  QPainter painter(&image);
  TDrawingWork draw(Limit);
  RenderDrawingWindow(Drawing, painter, QRectF(QPointF(0, 0), size), window, &placement, &draw);
  TAVEX_FUZZ_CHECK(draw.Done() <= draw.Limit());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  // Qt keeps what its painting sets up at first use (the raster engine's
  // tables, shared pen and brush data): set up here, once, an input's run
  // frees all it allocates, and libFuzzer's leak check does not run every
  // drawn input a second time.
  TDwgDatabase warm;
  warm.ModelSpace().AddLine(TDoublePoint3D{0, 0, 0}, TDoublePoint3D{4, 3, 0});
  warm.ModelSpace().AddLightWeightPolyline({0, 3, 2, 0, 4, 3});
  warm.ModelSpace().AddCircle(TDoublePoint3D{1, 1, 0}, 1);
  TDwgEntity* hatch = warm.ModelSpace().AddHatch(1, QStringLiteral("SOLID"), false);
  hatch->Loops = {{TDoublePoint3D{0, 0, 0}, TDoublePoint3D{3, 0, 0}, TDoublePoint3D{0, 3, 0}}};
  DrawWindow(warm, DrawingExtent(warm), 30, true, DrawingWorkLimit);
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
  // Every number kept is finite, so the extents are too (or empty).
  TAVEX_FUZZ_CHECK(extent.Xmin > extent.Xmax ||
                   (std::isfinite(extent.Xmin) && std::isfinite(extent.Xmax) && std::isfinite(extent.Ymin) &&
                    std::isfinite(extent.Ymax)));
  // As the drawing windows draw it (the whole-picture drawing of the SVG
  // and PDF exports walks the same blocks the same way), each window with
  // half the program's limit, so that both together stay within the 10 s
  // hang limit under the sanitizers: the lower left quarter of the extent
  // zoomed into a small view of another shape, turned by the drawing's
  // placement, and the whole extent upright into a window of 800 x 600;
  // in both the X and Y scales are unequal, as a window's mostly are.
  if (extent.Xmin <= extent.Xmax) {
    DrawWindow(*drawing, extent, int(size % 360), true, DrawingWorkLimit / 2);
    DrawWindow(*drawing, extent, 0, false, DrawingWorkLimit / 2);
  }
  return 0;
}
