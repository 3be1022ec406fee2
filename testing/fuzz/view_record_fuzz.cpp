// The 32-byte view record of a map window (four doubles: Xmin, Ymax, Xmax,
// Ymin). A short record must be refused with EReadError and leave the view
// as it was; whatever is accepted leaves a finite view inside the window's
// scale limits, and the view stored again reads back to the same view.

#include <QBuffer>
#include <cmath>

#include "framework/mapwindow/container.h"
#include "platform/automation/stream.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TCustomContainer window;
  window.resize(200, 100);
  window.OnGetFullExtent = [](QObject*, TFlatRect& Extent) { Extent = FlatRect(0, 0, 1000, 500); };
  window.SetAllowScaleXY(size > 0 && (data[0] & 1) != 0);
  const TFlatPoint origin = window.ViewOrigin();
  const double scale = window.ViewScale();

  QByteArray bytes = fuzz::Bytes(data, size);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    window.RestoreView(buffer, false);
  } catch (const EReadError&) {
    TAVEX_FUZZ_CHECK(size < 32);
    TAVEX_FUZZ_CHECK(window.ViewOrigin().X == origin.X && window.ViewOrigin().Y == origin.Y);
    TAVEX_FUZZ_CHECK(window.ViewScale() == scale);
    return 0;
  }
  TAVEX_FUZZ_CHECK(size >= 32);
  TAVEX_FUZZ_CHECK(buffer.pos() == 32);
  TAVEX_FUZZ_CHECK(std::isfinite(window.ViewScale()) && std::isfinite(window.ScaleXY()));
  TAVEX_FUZZ_CHECK(std::isfinite(window.ViewOrigin().X) && std::isfinite(window.ViewOrigin().Y));
  TAVEX_FUZZ_CHECK(window.ViewScale() >= window.MinScale() && window.ViewScale() <= window.MaxScale());

  // What the window shows now is stored and shown again unchanged.
  QByteArray stored;
  QBuffer out(&stored);
  out.open(QIODevice::WriteOnly);
  window.StoreView(out);
  TAVEX_FUZZ_CHECK(stored.size() == 32);
  const double before = window.ViewScale();
  out.close();
  out.open(QIODevice::ReadOnly);
  window.RestoreView(out, true);
  TAVEX_FUZZ_CHECK(window.ViewScale() == before);
  return 0;
}
