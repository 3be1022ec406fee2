#pragma once
// Pixel checks of the drawing benchmarks: a drawing is compared with its
// peer's pixel by pixel, not by how much ink it holds.

#include <QImage>
#include <cstdio>
#include <cstdlib>

namespace tavex::bench {

// The share of pixels whose colours differ, among the pixels inked (not
// white) in either image; images of different sizes differ wholly.
inline double PixelMismatch(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return 1;
  const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
  long inked = 0, differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const QRgb pa = ra[x] & 0xFFFFFF, pb = rb[x] & 0xFFFFFF;
      if (pa == 0xFFFFFF && pb == 0xFFFFFF) continue;
      ++inked;
      differing += pa != pb;
    }
  }
  const double share = inked ? double(differing) / double(inked) : 0;
  if (std::getenv("TAVEX_BENCH_MISMATCH")) std::fprintf(stderr, "pixel mismatch %.4f of %ld\n", share, inked);
  return share;
}

}  // namespace tavex::bench
