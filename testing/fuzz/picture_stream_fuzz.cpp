// Pictures embedded in streams (a graphic's class name, then its data) come
// with documents and property files from anywhere: an input either reads
// into a picture or gives none, and a picture read writes out and reads
// back the same size.

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

#include "framework/rasters/file_pictures.h"
#include "framework/rasters/raster_jpeg.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {
// Pictures larger than this are read by the program (up to a gigabyte),
// which is no fault, but would only cost the fuzzer its time.
constexpr int64_t kPixelBudget = int64_t(1) << 24;

// The largest area a picture inside the input declares, from the headers
// alone (JPEG through the program's own header reader, the other formats
// through Qt's), wherever a picture's signature starts: such a picture is
// not read at all, as a header over the budget is not for the whole-file
// raster targets.
int64_t DeclaredPixels(const QByteArray& Bytes) {
  int64_t most = 0;
  const QByteArray signatures[] = {QByteArray("\xFF\xD8\xFF", 3), QByteArray("\x89PNG", 4), QByteArray("GIF8"),
                                   QByteArray("II*\0", 4), QByteArray("MM\0*", 4), QByteArray("BM")};
  for (const QByteArray& signature : signatures) {
    int looked = 0;
    for (qsizetype at = Bytes.indexOf(signature); at >= 0 && looked < 16;
         at = Bytes.indexOf(signature, at + 1), ++looked) {
      QByteArray rest = Bytes.mid(at);
      int32_t width = 0, height = 0;
      bool grey = false;
      if (signature.startsWith('\xFF')) {
        if (ReadJpegHeader(rest, width, height, grey)) most = std::max(most, int64_t(width) * height);
        continue;
      }
      QBuffer buffer(&rest);
      buffer.open(QIODevice::ReadOnly);
      const QSize size = QImageReader(&buffer).size();
      if (size.isValid()) most = std::max(most, int64_t(size.width()) * size.height());
    }
  }
  return most;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The formats the program registers at start-up.
  RegisterRasterFileFormats();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = fuzz::Bytes(data, size);
  if (DeclaredPixels(bytes) > kPixelBudget) return 0;
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  const std::unique_ptr<TPicture> picture = LoadPictureFromStream(in);
  if (!picture || !picture->Graphic()) return 0;
  TAVEX_FUZZ_CHECK(picture->Width() >= 0 && picture->Height() >= 0);
  if (int64_t(picture->Width()) * picture->Height() > kPixelBudget) return 0;
  QByteArray saved;
  QBuffer out(&saved);
  out.open(QIODevice::WriteOnly);
  try {
    SavePictureToStream(out, *picture);
  } catch (const Exception&) {
    return 0;  // a picture that cannot be written is refused with the writer's error
  }
  out.close();
  out.open(QIODevice::ReadOnly);
  const std::unique_ptr<TPicture> again = LoadPictureFromStream(out);
  TAVEX_FUZZ_CHECK(again && again->Width() == picture->Width() && again->Height() == picture->Height());
  return 0;
}
