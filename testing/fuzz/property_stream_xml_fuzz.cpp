// XML property streams arrive in documents and files from
// anywhere: every item of every directory is read by every reader, then an
// item is appended where the format allows it.

#include <QtGlobal>

#include "framework/streams/graphics.h"
#include "framework/streams/property_stream_xml.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

// Several names may share one directory entry, so the walk has a budget.
void ReadAll(TPropertyStream& s, int depth, int& budget) {
  auto items = s.GetEnumerator();
  while (items->MoveNext()) {
    const QString n = items->Current();
    s.GetItemSize(n);
    s.ReadInteger(n, 0);
    s.ReadInt64(n, 0);
    s.ReadBoolean(n, false);
    s.ReadDouble(n, 0);
    s.ReadDate(n, 0);
    s.ReadString(n, QString());
    TGUID g;
    s.ReadGUID(n, g);
    double x, y, z, m;
    int32_t id, xi, yi;
    s.ReadXY(n, x, y);
    s.ReadXYZ(n, x, y, z);
    s.ReadXYZM(n, x, y, z, m);
    s.ReadIdXY(n, id, x, y);
    s.ReadIdXYZ(n, id, x, y, z);
    s.ReadIdXYZM(n, id, x, y, z, m);
    s.ReadXYint(n, xi, yi);
    s.ReadModelParallelogram(n);
    TBitmapImage bitmap;
    s.ReadImage(n, &bitmap);
    TJPEGImage jpeg;
    s.ReadImage(n, &jpeg);
    if (items->CurrentType() == pikDirectory && depth < 16 && --budget > 0) {
      try {
        if (s.OpenDir(n)) {
          ReadAll(s, depth + 1, budget);
          TAVEX_FUZZ_CHECK(s.Close());
        }
      } catch (const EPropertyStream&) {
      } catch (const EStreamError&) {
      }
    }
  }
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Directories of more than 1000 items show progress, with a busy cursor.
  fuzz::StartGuiApplication(argc, argv);
  // Qt's picture readers complain about damaged pictures on stderr.
  qInstallMessageHandler(Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComPtr<IStream> memory = CreateMemoryIStream(fuzz::Bytes(data, size));
  try {
    TPropertyStreamXML::IsValidStream(memory.get(), TPropertyStreamXML::IgnoreStreamType);
    TPropertyStreamXML s(memory, TPropertyStreamXML::IgnoreStreamType);
    int budget = 64;
    ReadAll(s, 0, budget);
    s.WriteInteger(QStringLiteral("fuzz"), 1, 0);
    TAVEX_FUZZ_CHECK(s.ReadInteger(QStringLiteral("fuzz"), 0) == 1);
    s.Flush();
  } catch (const EPropertyStream&) {
  } catch (const EStreamError&) {
  } catch (const EAbort&) {
  }
  return 0;
}
