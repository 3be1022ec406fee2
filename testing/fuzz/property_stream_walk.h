#pragma once
// What the property-stream fuzz targets share: a walk that reads every item of
// every directory with every reader, and the start-up they need.

#include <QtGlobal>

#include "framework/streams/graphics.h"
#include "framework/streams/property_stream.h"
#include "testing/fuzz/fuzz_support.h"

namespace tavex::fuzz {

// Several names may share one directory entry, so the walk has a budget.
inline void ReadEveryItem(TPropertyStream& s, int depth, int& budget) {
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
          ReadEveryItem(s, depth + 1, budget);
          TAVEX_FUZZ_CHECK(s.Close());
        }
      } catch (const EPropertyStream&) {
      } catch (const EStreamError&) {
      }
    }
  }
}

// Directories of more than 1000 items show progress, with a busy cursor, and
// Qt's picture readers complain about damaged pictures on stderr.
inline void StartPropertyStreamFuzzing(int* argc, char*** argv) {
  StartGuiApplication(argc, argv);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

}  // namespace tavex::fuzz
