// Stored shapes arrive from outside in two binary forms: SQL Server
// geometry values from any database column (first byte 0) and binary shape
// records (first byte 1). Every count and index is checked against the
// bytes; a failure is one of the readers' own errors.

#include <QBuffer>

#include "framework/shapes/shape_values.h"
#include "framework/stores/sql_geometry.h"
#include "platform/automation/stream.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
  try {
    if (data[0] % 2 == 0) {
      TShapeTypes all;
      all.set(40);
      TShapeFigureList shapes;
      GetShapeFiguresFromData(bytes, &shapes, all);
      for (const auto& s : shapes) TAVEX_FUZZ_CHECK(s->VertexCount() <= bytes.size() / 16);
    } else {
      QBuffer b(&bytes);
      b.open(QIODevice::ReadOnly);
      std::unique_ptr<TShapeFigure> s = ReadBinaryShape(b, nullptr);
      TAVEX_FUZZ_CHECK(s->VertexCount() <= bytes.size() / 16);
    }
  } catch (const ESqlGeometry&) {
  } catch (const EShapeError&) {
  } catch (const EStreamError&) {
  }
  return 0;
}
