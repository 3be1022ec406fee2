#pragma once
// Pixel checks of the drawing benchmarks: a drawing is compared with its
// peer's pixel by pixel, not by how much ink it holds.

#include <QImage>
#include <cstdio>
#include <cstdlib>

namespace tavex::bench {

// The pixels whose colours differ in A and B outside the pixels Allowed
// inks (not white): where two right drawings may legitimately part (an
// outline cut differently), and nowhere else. Images of different sizes
// differ in every pixel.
inline long PixelsDifferingOutside(const QImage& A, const QImage& B, const QImage& Allowed) {
  if (A.size() != B.size() || A.size() != Allowed.size()) return long(A.width()) * A.height() + 1;
  const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
  const QImage m = Allowed.convertToFormat(QImage::Format_RGB32);
  long outside = 0, inside = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    const QRgb* rm = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if ((ra[x] & 0xFFFFFF) == (rb[x] & 0xFFFFFF)) continue;
      if ((rm[x] & 0xFFFFFF) == 0xFFFFFF)
        ++outside;
      else
        ++inside;
    }
  }
  if (std::getenv("TAVEX_BENCH_MISMATCH"))
    std::fprintf(stderr, "pixels differing: %ld where allowed, %ld elsewhere\n", inside, outside);
  return outside;
}

}  // namespace tavex::bench
