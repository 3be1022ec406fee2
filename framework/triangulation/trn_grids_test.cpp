/*
 * Exercises the grid class on small files in a temporary directory: interpolation, scaling, block
 * counts, short files, the INI search and, for five cell types, agreement with gdallocationinfo.
 * The usual path is WriteFile with prepared bytes, Describe to set the fields, then LoadData; the
 * INI test leaves the last two to ReadConfigFile. Describe puts row 0 at Y 10 and each further row
 * 1 lower, so expected heights can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <random>

#include "framework/triangulation/trn_grids.h"
#include "testing/peer_tools.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_grids_test {

// The QFile destructor closes the file, so the bytes are written out before a grid opens it. A
// failed ASSERT leaves this helper but not the test that called it.
void WriteFile(const QString& Name, const QByteArray& Data) {
  QFile f(Name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Data);
}

template <class T>
QByteArray Cells(std::initializer_list<T> Values) {
  QByteArray out;
  for (T v : Values) out.append(reinterpret_cast<const char*>(&v), sizeof v);
  return out;
}

void Describe(TCustomGridData& G, const QString& File, TGridDataType Type, int32_t CX, int32_t CY) {
  G.SetFileName(File);
  G.SetDataType(Type);
  G.SetCountX(CX);
  G.SetCountY(CY);
  G.SetStepX(1);
  G.SetStepY(1);
  G.SetLeft(0);
  G.SetTop(10);
}

TEST(TrnGrids, BilinearHeightInsideTheCellsOnly) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("g.ggg"));
  WriteFile(file, Cells<double>({1, 2, 3, 5, 7, 11}));  // rows from the top
  TCustomGridData g;
  Describe(g, file, gdDouble, 3, 2);
  g.LoadData(true);
  double h = -1;
  // Halfway between columns 0 and 1 and rows 0 and 1, so the four corners weigh a quarter each: 15
  // / 4 = 3.75.
  ASSERT_TRUE(g.GetHeight(0.5, 9.5, h));
  EXPECT_DOUBLE_EQ(h, (1 + 2 + 5 + 7) / 4.0);
  ASSERT_TRUE(g.GetHeight(0, 10, h));
  EXPECT_DOUBLE_EQ(h, 1);
  // The last column and the last row have no neighbour beyond them, so X 2 and, below, Y 9 are
  // outside, as is X -0.1, whose floor is -1.
  EXPECT_FALSE(g.GetHeight(2, 9.5, h));
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(g.GetHeight(0.5, 9, h));
  EXPECT_FALSE(g.GetHeight(-0.1, 9.5, h));
}

TEST(TrnGrids, CellsScaleAndRoundToEven) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("b.ggg"));
  WriteFile(file, Cells<uint8_t>({200, 0}));
  TCustomGridData g;
  Describe(g, file, gdByte, 2, 1);
  g.SetCellFactor(0.5);
  g.SetCellOffset(100);
  g.LoadData(true);
  EXPECT_EQ(g.GetCellDouble(0, 0), 200);
  g.SetCellDouble(1, 0, 100.75);  // 1.5 stored as 2
  EXPECT_EQ(uint8_t(g.Data()[1]), 2);
  // The stored 2 reads back as 2 * 0.5 + 100 = 101, not as the 100.75 written.
  EXPECT_EQ(g.GetCellInteger(1, 0), 101);
  g.SetCellDouble(1, 0, NAN);  // no conversion: the cell stays
  EXPECT_EQ(uint8_t(g.Data()[1]), 2);
  EXPECT_TRUE(g.GetCellBoolean(1, 0));
  g.SetCellBoolean(1, 0, false);
  EXPECT_FALSE(g.GetCellBoolean(1, 0));
  // Outside: nothing, no crash.
  EXPECT_EQ(g.GetCellDouble(2, 0), 0);
  EXPECT_EQ(g.GetCellDouble(0, -1), 0);
  g.SetCellDouble(-1, 0, 5);
}

TEST(TrnGrids, BlocksShortFilesAndBadSizes) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("s.ggg"));
  // The sizes sit at the thresholds: 49999 bytes still make 1 block, 50000 make 10 of 5000 and
  // 500000 make 40 of 12500. Reading the last cell shows that the final block arrived.
  for (auto [size, blocks] : {std::pair{49999, 1}, {50000, 10}, {500000, 40}}) {
    WriteFile(file, QByteArray(size, char(7)));
    TCustomGridData g;
    Describe(g, file, gdByte, size, 1);
    g.LoadData(true);
    EXPECT_EQ(g.LastBlockCount(), blocks) << size;
    EXPECT_EQ(g.GetCellInteger(size - 1, 0), 7);
  }
  WriteFile(file, QByteArray(10, char(9)));
  TCustomGridData g;
  Describe(g, file, gdSmallInt, 10, 1);
  g.LoadData(true);
  EXPECT_EQ(g.GetCellInteger(4, 0), 0x0909);
  EXPECT_EQ(g.GetCellInteger(5, 0), 0);  // beyond the file: 0
  Describe(g, file, gdDouble, -1, 5);
  EXPECT_THROW(g.LoadData(true), EGridDataError);
  // The cell count, 4 * 10^18, still fits 64 bits, but ten times that would not, so this passes
  // only if the size is checked before multiplying.
  Describe(g, file, gdExtended, 2000000000, 2000000000);
  EXPECT_THROW(g.LoadData(true), EGridDataError);
}

// The description is outside input: the cells it claims are not allocated
// before the data file shows them. Sizes beyond 32 bits are refused, and a
// short file holds only its own bytes; its tail reads as 0 and takes writes.
TEST(TrnGrids, ClaimedSizesCostNoMoreThanTheFileHolds) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("t.ggg"));
  WriteFile(file, Cells<double>({42}).left(1));
  TCustomGridData g;
  Describe(g, file, gdDouble, 60000, 60000);  // 28.8 GB claimed
  EXPECT_THROW(g.LoadData(true), EGridDataError);
  EXPECT_FALSE(g.HasData());
  Describe(g, file, gdDouble, 16000, 16000);  // 2.048 GB, within 32 bits
  EXPECT_EQ(g.DataSize(), 2048000000);
  g.LoadData(true);
  EXPECT_TRUE(g.HasData());
  EXPECT_EQ(g.Data().size(), 1);
  EXPECT_EQ(g.GetCellDouble(15999, 15999), 0);
  EXPECT_EQ(g.GetCellDouble(0, 0), 0);  // the one byte is not a whole cell
  // Cell 3 ends at byte 32, so the one held byte is followed by 31 added ones, and cell 2 now
  // exists as a stored 0.
  g.SetCellDouble(3, 0, 2.5);
  EXPECT_EQ(g.GetCellDouble(3, 0), 2.5);
  EXPECT_EQ(g.Data().size(), 4 * 8);
  EXPECT_EQ(g.GetCellDouble(2, 0), 0);
  EXPECT_EQ(g.GetCellDouble(16000, 0), 0);  // outside stays outside
  g.SetCellDouble(16000, 0, 1);
  EXPECT_EQ(g.Data().size(), 4 * 8);

  WriteFile(file, Cells<int16_t>({5, 6, 7}));
  Describe(g, file, gdSmallInt, 2, 3);
  g.LoadData(true);
  EXPECT_EQ(g.GetCellInteger(0, 1), 7);
  EXPECT_EQ(g.GetCellInteger(1, 1), 0);
  EXPECT_EQ(g.GetCellInteger(1, 2), 0);
  double h = -1;
  // Cell (1, 1) lies past the end of the three-cell file and enters the blend as 0: 18 / 4 = 4.5.
  ASSERT_TRUE(g.GetHeight(0.5, 9.5, h));
  EXPECT_DOUBLE_EQ(h, (5 + 6 + 7 + 0) / 4.0);
}

TEST(TrnGrids, IniDescriptionAndFileSearch) {
  QTemporaryDir dir;
  WriteFile(dir.filePath(QStringLiteral("h.ggg")), Cells<float>({1.5f, 2.5f, 3.5f, 4.5f}));
  const QString ini = dir.filePath(QStringLiteral("h.ini"));
  // No FileName: the data file of the same name; "," accepted as separator.
  WriteFile(ini, "[Grid]\nDataType=3\nCountX=2\nCountY=2\nStepX=0,5\nStepY=0.5\nLeft=100\nTop=200\nCellFactor=2\n");
  TCustomGridData g;
  g.ReadConfigFile(ini);
  EXPECT_EQ(QFileInfo(g.FileName()).fileName(), QStringLiteral("h.ggg"));
  EXPECT_EQ(g.StepX(), 0.5);
  EXPECT_EQ(g.GetCellDouble(1, 1), 9);
  // A name from elsewhere found by its file part beside the INI.
  WriteFile(ini, "[Common]\nFileName=/nowhere/h.ggg\n[Grid]\nDataType=3\nCountX=2\nCountY=2\nStepX=1\nStepY=1\nLeft=0\nTop=0\n");
  // The same object is read again: this INI has no CellFactor, so the factor returns from 2 to 1
  // and the first cell reads 1.5.
  g.ReadConfigFile(ini);
  EXPECT_EQ(g.GetCellDouble(0, 0), 1.5);
  // The search fails before the [Grid] values are read, so the missing steps play no part in the
  // error.
  WriteFile(ini, "[Common]\nFileName=missing.ggg\n[Grid]\nCountX=2\n");
  try {
    g.ReadConfigFile(ini);
    ADD_FAILURE();
  } catch (const EGridDataError& E) {
    EXPECT_TRUE(E.Message().startsWith(QStringLiteral("Файл данных регулярной сети не найден (missing.ggg, ")));
  }
  EXPECT_FALSE(g.HasData());
  // Without a FileName h.ggg is found again, so it is the zero count that ends the call.
  WriteFile(ini, "[Grid]\nDataType=3\nCountX=0\nCountY=2\nStepX=1\nStepY=1\nLeft=0\nTop=0\n");
  EXPECT_THROW(g.ReadConfigFile(ini), EAbort);
}

// The cells of the types GDAL reads agree with gdallocationinfo over a VRT
// raw raster on the same file.
TEST(TrnGrids, CellsAgreeWithGdal) {
  TAVEX_REQUIRE_PEER("gdallocationinfo", "gdal-bin");
  QTemporaryDir dir;
  std::mt19937 random(3);
  const struct {
    TGridDataType Type;
    const char* Gdal;
  } types[] = {{gdByte, "Byte"}, {gdSmallInt, "Int16"}, {gdInteger, "Int32"}, {gdSingle, "Float32"}, {gdDouble, "Float64"}};
  for (const auto& t : types) {
    const int cx = 4, cy = 3, size = GridCellSize(t.Type);
    QByteArray data(cx * cy * size, 0);
    for (int i = 0; i < cx * cy; ++i) {
      // The floating types divide by 8, which a float holds exactly. Types other than Byte are
      // shifted to span -10000 to 9999, and the Int32 case below multiplies by 1000 to go past the
      // 16-bit range.
      const double v = double(int(random() % 20000) - (t.Type == gdByte ? 0 : 10000)) / (t.Type >= gdSingle ? 8 : 1);
      char* p = data.data() + i * size;
      switch (t.Type) {
        case gdByte: *p = char(uint8_t(int(v) & 0xFF)); break;
        case gdSmallInt: { int16_t s = int16_t(v); std::memcpy(p, &s, 2); break; }
        case gdInteger: { int32_t s = int32_t(v) * 1000; std::memcpy(p, &s, 4); break; }
        case gdSingle: { float s = float(v); std::memcpy(p, &s, 4); break; }
        default: std::memcpy(p, &v, 8);
      }
    }
    const QString file = dir.filePath(QStringLiteral("%1.ggg").arg(QLatin1String(t.Gdal)));
    WriteFile(file, data);
    const QString vrt = dir.filePath(QStringLiteral("%1.vrt").arg(QLatin1String(t.Gdal)));
    // Describes the file to GDAL as the grid reads it: no header, cells side by side, rows of size
    // * cx bytes, low byte first. For Int16 with 4 columns the offsets are 2 and 8.
    WriteFile(vrt, QStringLiteral("<VRTDataset rasterXSize=\"%1\" rasterYSize=\"%2\"><VRTRasterBand dataType=\"%3\" band=\"1\" "
                                  "subClass=\"VRTRawRasterBand\"><SourceFilename relativetoVRT=\"1\">%3.ggg</SourceFilename>"
                                  "<ImageOffset>0</ImageOffset><PixelOffset>%4</PixelOffset><LineOffset>%5</LineOffset>"
                                  "<ByteOrder>LSB</ByteOrder></VRTRasterBand></VRTDataset>")
                       .arg(cx).arg(cy).arg(QLatin1String(t.Gdal)).arg(size).arg(size * cx).toUtf8());
    TCustomGridData g;
    Describe(g, file, t.Type, cx, cy);
    g.LoadData(true);
    // One run for all cells: the pixel positions on standard input.
    QProcess p;
    p.start(QStringLiteral("gdallocationinfo"), {QStringLiteral("-valonly"), vrt});
    for (int r = 0; r < cy; ++r)
      for (int c = 0; c < cx; ++c) p.write(QStringLiteral("%1 %2\n").arg(c).arg(r).toUtf8());
    // End of input lets the tool finish; without it the unlimited wait below would not return.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(-1));
    // One value per line in the order asked, row by row, so the answer for column c and row r is
    // at r * cx + c.
    const QList<QByteArray> values = p.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(values.size(), cx * cy) << t.Gdal;
    for (int r = 0; r < cy; ++r)
      for (int c = 0; c < cx; ++c)
        EXPECT_DOUBLE_EQ(g.GetCellDouble(c, r), values[r * cx + c].trimmed().toDouble()) << t.Gdal << " " << c << "," << r;
  }
}

}  // namespace trn_grids_test
}  // namespace tavex
