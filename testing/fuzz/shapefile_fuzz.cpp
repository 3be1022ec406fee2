// Shapefile triples and their packed stream form come from anywhere. The
// input is one byte of flags, the 32-bit little-endian sizes of the .shp and
// the .dbf part, the two parts, and the .shx as the rest. Flag 1 reads with
// the index file, flag 2 reads the whole rest as the packed stream form.
// Every count read from a file must be checked against the bytes that are
// there; a failure is the reader's own error.

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_types.h"
#include "framework/streams/stream_primitives.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

uint32_t SizeAt(const uint8_t* P) {
  uint32_t v;
  std::memcpy(&v, P, 4);
  return v;
}

void WriteFuzzedPart(const QString& Name, const uint8_t* Data, size_t Size) {
  QFile f(Name);
  if (f.open(QIODevice::WriteOnly)) f.write(reinterpret_cast<const char*>(Data), qint64(Size));
}

// What was read stays within what the input could hold (Bytes: what the
// files held, for the packed form at most what deflate can expand to).
void CheckFuzzedFile(TShapeFile& File, size_t Bytes) {
  const int32_t count = File.Shapes()->GetCount();
  TAVEX_FUZZ_CHECK(size_t(count) <= Bytes);
  for (int32_t i = 0; i < count; ++i) {
    TShapeFigure* s = File.Shapes()->GetShape(i);
    TAVEX_FUZZ_CHECK(size_t(s->VertexCount()) <= Bytes / 16 + 1);
    File.SetCurrent(i);
    for (int32_t f = 0; f < File.FieldCount(); ++f) (void)File.GetField(f)->AsString();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Reading shows its progress, which needs the windowing system.
  fuzz::StartGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const uint8_t flags = data[0];
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("fuzz.shp"));
  TShapeFile file;
  try {
    if (flags & 2) {
      QByteArray packed = fuzz::Bytes(data + 1, size - 1);
      QBuffer b(&packed);
      b.open(QIODevice::ReadOnly);
      file.LoadFromStream(b);
    } else {
      const uint8_t* rest = data + 9;
      size_t left = size - 9;
      const size_t shp = std::min<size_t>(SizeAt(data + 1), left);
      WriteFuzzedPart(name, rest, shp);
      rest += shp;
      left -= shp;
      const size_t dbf = std::min<size_t>(SizeAt(data + 5), left);
      WriteFuzzedPart(dir.filePath(QStringLiteral("fuzz.dbf")), rest, dbf);
      WriteFuzzedPart(dir.filePath(QStringLiteral("fuzz.shx")), rest + dbf, left - dbf);
      file.SetUseIndexFile(flags & 1);
      file.OpenFromFile(name);
    }
    CheckFuzzedFile(file, flags & 2 ? size * 1032 : size);
    // What was read is written back and read again.
    file.SaveCopyTo(dir.filePath(QStringLiteral("again.shp")));
    TShapeFile again;
    again.OpenFromFile(dir.filePath(QStringLiteral("again.shp")));
    TAVEX_FUZZ_CHECK(again.Shapes()->GetCount() == file.Shapes()->GetCount());
  } catch (const EShapeError&) {
  } catch (const EStreamError&) {
  }
  return 0;
}
