// Height grids (an INI description beside a raw ".ggg" file) come from other
// installations: the input is the INI text, a zero byte, then the data
// file's bytes. Whatever counts the description claims, the reader keeps no
// more than the data file holds, and every cell access stays in bounds.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

#include "framework/triangulation/trn_grids.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

void Write(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(Bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QByteArray input = fuzz::Bytes(data, size);
  const qsizetype split = input.indexOf('\0');
  const QByteArray ini = split < 0 ? input : input.left(split);
  const QByteArray cells = split < 0 ? QByteArray() : input.mid(split + 1);
  const QString iniName = dir.filePath(QStringLiteral("grid.ini"));
  Write(iniName, ini);
  Write(dir.filePath(QStringLiteral("grid.ggg")), cells);
  TCustomGridData grid;
  try {
    grid.ReadConfigFile(iniName);
  } catch (const Exception&) {
    TAVEX_FUZZ_CHECK(!grid.HasData());
    return 0;
  }
  TAVEX_FUZZ_CHECK(grid.HasData());
  TAVEX_FUZZ_CHECK(grid.DataSize() <= INT32_MAX);
  // The description names its data file, which need not be the one above.
  const qint64 held = QFileInfo(grid.FileName()).size();
  TAVEX_FUZZ_CHECK(grid.Data().size() <= held);
  const int32_t cx = grid.CountX(), cy = grid.CountY();
  for (int32_t r : {-1, 0, 1, cy / 2, cy - 2, cy - 1, cy})
    for (int32_t c : {-1, 0, 1, cx / 2, cx - 2, cx - 1, cx}) {
      const double v = grid.GetCellDouble(c, r);
      if (c < 0 || r < 0 || c >= cx || r >= cy) TAVEX_FUZZ_CHECK(v == 0);
      (void)grid.GetCellBoolean(c, r);
    }
  double h = 0;
  grid.GetHeight(grid.Left() + grid.StepX() / 2, grid.Top() - grid.StepY() / 2, h);
  // A stored cell reads back (the integer types round, NaN never stores);
  // a write past a short file's end adds only up to that cell.
  if (cx > 0 && cy > 0 && grid.CellFactor() == 1 && grid.CellOffset() == 0) {
    grid.SetCellInteger(0, 0, 1);
    TAVEX_FUZZ_CHECK(grid.GetCellInteger(0, 0) == 1);
    TAVEX_FUZZ_CHECK(grid.Data().size() <= std::max<qint64>(held, GridCellSize(grid.DataType())));
    if (grid.DataSize() <= 1 << 20) {
      grid.SetCellInteger(cx - 1, cy - 1, 1);
      TAVEX_FUZZ_CHECK(grid.GetCellInteger(cx - 1, cy - 1) == 1);
      TAVEX_FUZZ_CHECK(grid.Data().size() <= std::max<qint64>(held, grid.DataSize()));
    }
  }
  return 0;
}
