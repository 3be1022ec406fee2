// Stored shapes arrive from outside in three forms: SQL Server geometry
// values from any database column (first byte 0 mod 3), binary shape
// records (1) and XML shape files (2). Every count and index is checked
// against what the input holds; a failure is one of the readers' own errors.

#include <QBuffer>

#include "framework/shapes/shape_values.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapestores/shape_file_xml.h"
#include "framework/shapestores/sql_geometry.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_xml.h"
#include "platform/automation/stream.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
  try {
    if (data[0] % 3 == 2) {
      std::unique_ptr<TPropertyStream> stream = OpenPropertyStreamOnIStream(
          CreateMemoryIStream(bytes), ShapeXmlStreamType(), true, &TPropertyStreamXML::Format);
      if (!stream) return 0;
      TShapeFile file;
      ShapeFileLoadFrom(file, *stream);
      TAVEX_FUZZ_CHECK(file.Shapes()->GetCount() <= bytes.size());
    } else if (data[0] % 3 == 0) {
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
  } catch (const EPropertyStream&) {
  }
  return 0;
}
