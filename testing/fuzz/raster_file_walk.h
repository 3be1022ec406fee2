#pragma once
// The whole-file raster targets (JPEG, TIFF, PNG): the input, with the
// format's signature put in front so the fuzzer stays on that reader, opened
// as the raster of a picture file is, and every cell of every level filled.
// A picture whose header asks for more than the target's budget of pixels
// is not opened: the program reads such pictures (up to a gigabyte), which
// is no fault, but a fuzzer would spend its time allocating them.

#include <QBuffer>
#include <QByteArray>

#include "framework/rasters/raster.h"
#include "framework/rasters/raster_manager.h"
#include "testing/fuzz/fuzz_support.h"

namespace tavex::fuzz {

constexpr int64_t kRasterPixelBudget = int64_t(1) << 24;

inline void OpenWholeRaster(QByteArray Bytes) {
  QBuffer buffer(&Bytes);
  buffer.open(QIODevice::ReadOnly);
  TRasterManager manager(int64_t(256) << 20);
  TRaster raster(&manager);
  try {
    raster.LoadFromStream(buffer);
  } catch (const ERasterError&) {
    TAVEX_FUZZ_CHECK(!raster.IsOpen());
    return;
  }
  TAVEX_FUZZ_CHECK(raster.IsOpen());
  TAVEX_FUZZ_CHECK(raster.Width() > 0 && raster.Height() > 0);
  try {
    raster.PrepareData();
  } catch (const ERasterError&) {
    return;
  }
  for (int32_t level = 0; level < raster.LayerCount(); ++level) {
    const TRasterLayer& layer = raster.Layers(level);
    for (int32_t y = 0; y < layer.CellCountY(); ++y)
      for (int32_t x = 0; x < layer.CellCountX(); ++x) TAVEX_FUZZ_CHECK(layer.Cells(x, y).State() != rcsInvalid);
  }
  raster.Close();
}

// The input with Signature over its first bytes (the shorter inputs padded).
inline QByteArray WithSignature(const uint8_t* data, size_t size, const QByteArray& Signature) {
  QByteArray bytes = Bytes(data, size);
  if (bytes.size() < Signature.size()) bytes.resize(Signature.size(), '\0');
  bytes.replace(0, Signature.size(), Signature);
  return bytes;
}

}  // namespace tavex::fuzz
