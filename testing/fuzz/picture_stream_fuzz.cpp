// Pictures embedded in streams (a graphic's class name, then its data) come
// with documents and property files from anywhere: an input either reads
// into a picture or gives none, and a picture read writes out and reads
// back the same size.

#include <QBuffer>

#include "framework/rasters/file_pictures.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {
// Pictures larger than this are read by the program (up to a gigabyte),
// which is no fault, but would only cost the fuzzer its time.
constexpr int64_t kPixelBudget = int64_t(1) << 24;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The formats the program registers at start-up.
  RegisterRasterFileFormats();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = fuzz::Bytes(data, size);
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
