// Enhanced metafiles come from files and database pictures of any origin:
// no record, bitmap or string length may lead a read outside the bytes.

#include <QImage>
#include <QPainter>

#include "controls/drawing/metafile.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  try {
    const TEnhMetafile metafile = TEnhMetafile::Read(fuzz::Bytes(data, size));
    TAVEX_FUZZ_CHECK(metafile.Width() >= 0 && metafile.Height() >= 0);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile.Play(&painter, QRectF(0, 0, 64, 64), 3);
  } catch (const EMetafileError&) {
  }
  return 0;
}
