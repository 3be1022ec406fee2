/*
 * Exercises TRaster on pictures made in memory: the layout of its levels and cells, loading, the
 * trip through RST, property ranges and the memory budget. Pictures enter through AssignImage,
 * CreateNew or a stream. Cells receive their data when Prepare or PrepareData is called, and
 * MakeBitmap joins the main level back into a QImage for comparison. Since that filling can happen
 * late, a source stream has to live until the cells are read. The last tests let Pillow and GDAL
 * read written files and damage an RST blob on purpose.
 */
#include "framework/rasters/raster.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

namespace tavex {
namespace {

// With alpha the format is ARGB32, which is not premultiplied, so nearly transparent pixels keep
// their exact colours: pixel (1, 0) is (7, 3, 1) with alpha 1. Without alpha the fourth value is
// 255 throughout.
QImage Colours(int w, int h, bool alpha = false) {
  QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgba((x * 7 + y) & 0xFF, (x * 3 + y * 5) & 0xFF, (x ^ y) & 0xFF, alpha ? (x + y) & 0xFF : 255));
  return image;
}

// Encodes through Qt's own writers, so the loading tests do not depend on TRaster's saving code. A
// format Qt cannot write gives an empty array.
QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  image.save(&b, format);
  return bytes;
}

// PrepareData fetches the cells while the buffer still exists; without it a later MakeBitmap would
// read from a destroyed stream. If loading raises, the exception passes through and PrepareData is
// skipped. After a quiet failure it runs on an empty raster and must accept that.
void LoadBytes(TRaster& raster, const QByteArray& bytes) {
  QBuffer b;
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  raster.LoadFromStream(b);
  raster.PrepareData();  // the buffer goes out of scope
}

QImage Argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

TEST(RasterPyramid, LevelsFollowTheKindTable) {
  struct Level {
    // Floating point, because reduced sizes are not rounded: 5000 / 16 is kept as 312.5.
    float Width, Height;
    int32_t Scale;
    TRasterKind Kind;
  };
  // Reduction divides both sides by two, except for the first step of 1-bit pictures, which
  // divides by four (1000 to 250) and moves to a 4-bit kind. It ends once the longer side is at
  // most 128: 300 x 20 goes on to 150 x 10 and 75 x 5. A float grid first gets a full-size colour
  // level, and the smaller ones follow from that. Pictures with alpha keep their kind at all
  // sizes.
  const struct {
    int32_t Width, Height;
    TRasterKind Kind;
    std::vector<Level> Levels;
  } cases[] = {
      {5000, 3000, rtBitmap24bppRGB,
       {{5000, 3000, 1, rtBitmap24bppRGB},
        {2500, 1500, 2, rtBitmap16bppRGB555},
        {1250, 750, 4, rtBitmap16bppRGB555},
        {625, 375, 8, rtBitmap16bppRGB555},
        {312.5f, 187.5f, 16, rtBitmap16bppRGB555},
        {156.25f, 93.75f, 32, rtBitmap16bppRGB555},
        {78.125f, 46.875f, 64, rtBitmap16bppRGB555}}},
      {1000, 1000, rtBitmap1bppPaletted,
       {{1000, 1000, 1, rtBitmap1bppPaletted},
        {250, 250, 4, rtBitmap4bppPaletted},
        {125, 125, 8, rtBitmap16bppRGB555}}},
      {1000, 1000, rtBitmap1bppGrayscale,
       {{1000, 1000, 1, rtBitmap1bppGrayscale},
        {250, 250, 4, rtBitmap4bppGrayscale},
        {125, 125, 8, rtBitmap8bppGrayscale}}},
      {200, 200, rtGrid32bppFloat,
       {{200, 200, 1, rtGrid32bppFloat}, {200, 200, 1, rtBitmap24bppRGB}, {100, 100, 2, rtBitmap16bppRGB555}}},
      {300, 20, rtBitmap32bppARGB, {{300, 20, 1, rtBitmap32bppARGB}, {150, 10, 2, rtBitmap32bppARGB}, {75, 5, 4, rtBitmap32bppARGB}}},
      {1, 1, rtBitmap8bppPaletted, {{1, 1, 1, rtBitmap8bppPaletted}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height << " kind " << c.Kind);
    TRaster raster;
    raster.CreateNew(c.Width, c.Height, c.Kind);
    ASSERT_EQ(raster.LayerCount(), int32_t(c.Levels.size()));
    for (size_t i = 0; i < c.Levels.size(); ++i) {
      const TRasterLayer& l = raster.Layers(int32_t(i));
      EXPECT_FLOAT_EQ(l.Width(), c.Levels[i].Width) << i;
      EXPECT_FLOAT_EQ(l.Height(), c.Levels[i].Height) << i;
      EXPECT_EQ(l.Scale(), c.Levels[i].Scale) << i;
      EXPECT_EQ(l.DataKind(), c.Levels[i].Kind) << i;
    }
  }
  EXPECT_THROW(ReducedRasterKind(rtGrid8bppInt), ERasterError);
}

// 1025 columns split into 516 and 1025 - 516 = 509. Their rows take 516 * 3 = 1548 and 509 * 3 =
// 1527 bytes, so rows of the last cell are shorter and are not padded to four bytes. Code that
// walks that cell must use its own RowMemory, not the layer's CellRowMemory.
TEST(RasterPyramid, CellsKnowTheirOwnPart) {
  TRaster raster;
  raster.CreateNew(1025, 1, rtBitmap24bppRGB);
  const TRasterLayer& l = raster.MainLayer();
  ASSERT_EQ(l.CellCountX(), 2);
  EXPECT_EQ(l.CellWidth(), 516);
  EXPECT_EQ(l.CellRowMemory(), 1548);
  EXPECT_FLOAT_EQ(l.Cells(1, 0).Width(), 509);
  EXPECT_EQ(l.Cells(1, 0).OriginX(), 516);
  EXPECT_EQ(l.Cells(1, 0).RowMemory(), 1527);
  EXPECT_THROW(l.Cells(2, 0), ERasterError);
  // The size is fixed once a raster is open, since the levels and cells have been laid out for it.
  EXPECT_THROW(raster.SetWidth(5), Exception);
}

TEST(RasterLoading, PicturesComeBackPixelExactThroughRst) {
  QImage indexed(70, 33, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int i = 0; i < 256; ++i) colours << qRgb(i, 255 - i, (i * 3) & 0xFF);
  indexed.setColorTable(colours);
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 70; ++x) indexed.setPixel(x, y, uint((x * 11 + y) & 0xFF));
  QImage grey(40, 20, QImage::Format_Grayscale8);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) grey.scanLine(y)[x] = uint8_t(x * 6 + y);
  // Lossless formats, so the source picture itself is the expected result. 1300 and 1030 columns
  // of 24-bit colour go past the 1025 that already need two cells, which brings the seam between
  // cells into the test. A BMP row of 1030 pixels is 3090 bytes, padded to 3092.
  const struct {
    const char* Name;
    QByteArray Bytes;
    QImage Expected;
    TRasterKind Kind;
    TFileFormat Format;
  } cases[] = {
      {"png rgb", Encode(Colours(1300, 200), "PNG"), Colours(1300, 200), rtBitmap24bppRGB, ffPng},
      {"png alpha", Encode(Colours(130, 90, true), "PNG"), Colours(130, 90, true), rtBitmap32bppARGB, ffPng},
      {"png paletted", Encode(indexed, "PNG"), indexed, rtBitmap8bppPaletted, ffPng},
      {"png grey", Encode(grey, "PNG"), grey, rtBitmap8bppGrayscale, ffPng},
      {"bmp", Encode(Colours(1030, 3), "BMP"), Colours(1030, 3), rtBitmap24bppRGB, ffBmp},
      {"bmp paletted", Encode(indexed, "BMP"), indexed, rtBitmap8bppPaletted, ffBmp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRaster raster;
    LoadBytes(raster, c.Bytes);
    ASSERT_TRUE(raster.IsOpen());
    EXPECT_EQ(raster.Kind(), c.Kind);
    EXPECT_EQ(raster.FileFormat(), c.Format);
    EXPECT_EQ(Argb(raster.MakeBitmap()), Argb(c.Expected));

    QBuffer rst;
    rst.open(QIODevice::ReadWrite);
    raster.SaveToStream(rst);
    rst.seek(0);
    TRaster back;
    back.LoadFromStream(rst);
    // The format names the container just read, so it changes to RST, while the kind describes the
    // pixels and has to stay.
    EXPECT_EQ(back.FileFormat(), ffRst);
    EXPECT_EQ(back.Kind(), c.Kind);
    EXPECT_EQ(back.LayerCount(), raster.LayerCount());
    EXPECT_EQ(Argb(back.MakeBitmap()), Argb(c.Expected));
    back.Close();
  }
}

TEST(RasterLoading, ReducedLevelsAverageTheFinerOne) {
  QImage image(512, 256, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  for (int y = 0; y < 256; ++y)
    for (int x = 256; x < 512; ++x) image.setPixel(x, y, qRgb(200, 100, 50));
  TRaster raster;
  raster.AssignImage(image);
  ASSERT_EQ(raster.LayerCount(), 3);
  const TRasterLayer& l1 = raster.Layers(1);
  const TRasterLayer& l2 = raster.Layers(2);
  // The colour edge at x = 256 falls on 128 in level 1 and on 64 in level 2, so both samples lie
  // well inside their halves. Tolerances of 8 per channel come from the 16-bit cells, which keep
  // five bits: 100 is stored as 12, which stands for about 96 to 99.
  const QRgb left = l1.Pixel(10, 10);
  const QRgb right = l2.Pixel(100, 50);
  EXPECT_LE(qRed(left) + qGreen(left) + qBlue(left), 24);
  EXPECT_NEAR(qRed(right), 200, 8);
  EXPECT_NEAR(qGreen(right), 100, 8);
  EXPECT_NEAR(qBlue(right), 50, 8);

  // Through RST with lossy level 0 the picture stays close.
  raster.SetRstQuality(50);
  QBuffer rst;
  rst.open(QIODevice::ReadWrite);
  raster.SaveToStream(rst);
  rst.seek(0);
  TRaster back;
  back.LoadFromStream(rst);
  // x = 400 is 144 columns away from the colour edge, far enough that JPEG's ripples around the
  // edge do not reach it.
  const QRgb p = back.MainLayer().Pixel(400, 100);
  EXPECT_NEAR(qRed(p), 200, 8);
  EXPECT_NEAR(qBlue(back.Layers(2).Pixel(100, 50)), 50, 8);
  back.Close();
}

TEST(RasterLoading, BadInputLeavesTheRasterEmpty) {
  TRaster raster;
  // A damaged bitmap: silently empty.
  QByteArray bmp = Encode(Colours(20, 20), "BMP");
  // 60 bytes leave the 54 bytes of headers and six bytes of pixels: the data is still recognised
  // as a bitmap, but its picture is cut off.
  bmp.truncate(60);
  EXPECT_NO_THROW(LoadBytes(raster, bmp));
  EXPECT_FALSE(raster.IsOpen());
  // Not a picture at all.
  EXPECT_THROW(LoadBytes(raster, QByteArray("hello, world")), ERasterError);
  EXPECT_TRUE(raster.Empty());

  // A corrupt RST file: empty, the name kept, nothing raised.
  QTemporaryDir dir;
  TRaster good;
  good.AssignImage(Colours(50, 50));
  const QString name = dir.filePath(QStringLiteral("a.rst"));
  good.SaveToFile(name);
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Bytes 8 to 15 hold the file's total length as a 64-bit number. Eight bytes of 0x7f make it far
  // larger than the real file, while the signature before it stays intact.
  f.seek(8);
  f.write(QByteArray(8, '\x7f'));  // the size field
  f.close();
  EXPECT_NO_THROW(raster.LoadFromFile(name));
  EXPECT_FALSE(raster.IsOpen());
  EXPECT_EQ(raster.FileName(), name);
  // A file that cannot be opened raises an error, in contrast to one that opens and turns out to
  // be corrupt.
  EXPECT_THROW(raster.LoadFromFile(dir.filePath(QStringLiteral("missing.rst"))), ERasterError);
}

// A JPEG of 16x16 pixels whose frame header says Width x Height.
QByteArray JpegClaiming(uint16_t Width, uint16_t Height, bool Grey) {
  QImage image = Colours(16, 16);
  if (Grey) image = image.convertToFormat(QImage::Format_Grayscale8);
  QByteArray bytes = Encode(image, "JPEG");
  // FF C0 opens the frame header of a baseline JPEG. Two bytes of length and one of precision
  // follow, which puts the height at offset 5 and the width at offset 7, high byte first: 16384 is
  // written as 40 00. The compressed data still describes 16 x 16 pixels.
  const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  EXPECT_GT(sof, 0);
  for (auto [at, v] : {std::pair{sof + 5, Height}, std::pair{sof + 7, Width}}) {
    bytes[at] = char(v >> 8);
    bytes[at + 1] = char(v & 0xFF);
  }
  return bytes;
}

// What a raster builds of a picture counts, not only the decoded picture:
// a colour JPEG of 16384² decodes to 1 GB and the cells' copy of it is as
// much again. Such pictures are refused from their header, before decoding.
// The bytes of every cell of every level, the levels built as they are
// first asked for (finer levels first).
std::vector<QByteArray> LevelBytes(const TRaster& raster) {
  // Bytes are gathered by level, then cell row, then cell column. Two results can be compared when
  // both rasters have the same size and kind, as these decide the cell layout.
  std::vector<QByteArray> levels;
  for (int32_t level = 0; level < raster.LayerCount(); ++level) {
    const TRasterLayer& layer = raster.Layers(level);
    QByteArray bytes;
    for (int32_t y = 0; y < layer.CellCountY(); ++y)
      for (int32_t x = 0; x < layer.CellCountX(); ++x) {
        TRasterCell& cell = layer.Cells(x, y);
        // Has to come before Data(), since this call is what fills the cell.
        cell.Prepare();
        bytes.append(reinterpret_cast<const char*>(cell.Data()), qsizetype(cell.CellMemory()));
      }
    levels.push_back(bytes);
  }
  return levels;
}

TEST(RasterLoading, LevelsHoldTheSameBytesWhateverTheWayThePictureCame) {
  // Long enough for several cells along each of the first levels.
  const QImage colours = Colours(2600, 300);
  // The reference is the RGB32 path; the other ways of filling the cells are measured against its
  // bytes, reduced levels included.
  TRaster expected;
  expected.AssignImage(colours);
  ASSERT_EQ(expected.Kind(), rtBitmap24bppRGB);
  ASSERT_GE(expected.LayerCount(), 5);
  const std::vector<QByteArray> levels = LevelBytes(expected);
  // 32-bit colours, their bytes, and a copy in 32-bit colours fill the cells
  // each their own way; PrepareData builds the reduced levels in one go,
  // a picture never prepared builds them cell by cell.
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888, QImage::Format_RGB888}) {
    SCOPED_TRACE(format);
    TRaster raster;
    raster.AssignImage(colours.convertToFormat(format));
    EXPECT_EQ(raster.Kind(), rtBitmap24bppRGB);
    // Compared inside EXPECT_TRUE, so a mismatch does not print whole levels of pixel data.
    EXPECT_TRUE(LevelBytes(raster) == levels);
  }
  // 16-bit reduced cells keep the top five bits of each colour.
  QImage flat(700, 300, QImage::Format_RGB32);
  flat.fill(qRgb(201, 99, 54));
  TRaster reduced;
  reduced.AssignImage(flat);
  const TRasterLayer& half = reduced.Layers(1);
  ASSERT_EQ(half.DataKind(), rtBitmap16bppRGB555);
  // Averaging equal colours leaves them unchanged, so the packed value is known beforehand: 201,
  // 99 and 54 become 25, 12 and 6, which gives 25 * 1024 + 12 * 32 + 6 = 25990. The low bits are
  // cut and not rounded, or 54 / 8 = 6.75 would give 7.
  const uint16_t packed = uint16_t((201 >> 3) << 10 | (99 >> 3) << 5 | (54 >> 3));
  TRasterCell& cell = half.Cells(0, 0);
  cell.Prepare();
  // The first row, a middle one and the last of the 350 x 150 level, and likewise for the columns.
  // A pixel takes two bytes, hence 2 * x; memcpy reads the word without relying on its alignment.
  for (const int32_t y : {0, 77, 149}) {
    const uint8_t* row = cell.Data() + int64_t(y) * half.CellRowMemory();
    for (const int32_t x : {0, 200, 349}) {
      uint16_t word = 0;
      std::memcpy(&word, row + 2 * x, 2);
      EXPECT_EQ(word, packed) << x << "," << y;
    }
  }

  TRaster lazy;
  QBuffer png;
  png.setData(Encode(colours, "PNG"));
  png.open(QIODevice::ReadOnly);
  // Loaded directly and not with LoadBytes, whose PrepareData would build the levels in one go and
  // bypass the cell-by-cell path meant here.
  lazy.LoadFromStream(png);
  EXPECT_TRUE(LevelBytes(lazy) == levels);

  // Grey levels as they are, and indices into a grey ramp.
  QImage grey(2600, 300, QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) grey.scanLine(y)[x] = uint8_t((x * 7) ^ (y * 3));
  // The conversion is used for an indexed image of the right size; its table and pixels are both
  // replaced below. Copied grey values then serve as indices into a table whose entry i is grey
  // level i, so both pictures look the same. Rows are copied one by one, because scan lines may be
  // padded.
  QImage ramp = grey.convertToFormat(QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < 256; ++i) table << qRgb(i, i, i);
  ramp.setColorTable(table);
  for (int y = 0; y < grey.height(); ++y) std::memcpy(ramp.scanLine(y), grey.constScanLine(y), size_t(grey.width()));
  TRaster fromGrey, fromRamp;
  fromGrey.AssignImage(grey);
  fromRamp.AssignImage(ramp);
  EXPECT_EQ(fromGrey.Kind(), rtBitmap8bppGrayscale);
  EXPECT_EQ(fromRamp.Kind(), rtBitmap8bppGrayscale);
  EXPECT_TRUE(LevelBytes(fromGrey) == LevelBytes(fromRamp));
}

TEST(RasterLoading, PicturesTooLargeForARasterAreRefusedFromTheirHeader) {
  // The 16 x 16 case shows that a file from JpegClaiming can be loaded, so the other two are
  // refused for their claimed size and not for a broken header. At 16384 x 16384 pixels and four
  // bytes each, one copy takes 1073741824 bytes.
  struct {
    uint16_t Width, Height;
    bool Grey, Opens;
  } cases[] = {
      {16, 16, false, true},
      {16384, 16384, false, false},  // 1 GB decoded and 1 GB copied
      {16384, 16384, true, false},   // 256 MB decoded and 1 GB copied
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height << (c.Grey ? " grey" : " colour"));
    TRaster raster;
    QBuffer b;
    b.setData(JpegClaiming(c.Width, c.Height, c.Grey));
    b.open(QIODevice::ReadOnly);
    if (c.Opens) {
      raster.LoadFromStream(b);
      EXPECT_TRUE(raster.IsOpen());
      continue;
    }
    try {
      raster.LoadFromStream(b);
      ADD_FAILURE() << "opened";
    } catch (const ERasterError& e) {
      // The message carries the size from the header, which tells this refusal apart from a
      // decoder that gave up on too little data.
      EXPECT_EQ(e.Message(), QStringLiteral("Изображение %1 x %2 точек слишком велико для растра").arg(c.Width).arg(c.Height));
    }
    EXPECT_FALSE(raster.IsOpen());
  }
}

TEST(RasterLoading, ReleasedSourceOutlivesTheFileAndAssignCopies) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("b.rst"));
  {
    // The inner block destroys the source before the file is loaded and removed below, so it
    // cannot be holding the file.
    TRaster source;
    source.AssignImage(Colours(300, 200));
    source.SetTitle(QStringLiteral("Подстанция"));
    EXPECT_TRUE(source.Modified());
    source.SaveToFile(name);
  }
  TRaster raster;
  raster.LoadFromFileRelease(name, true);
  ASSERT_TRUE(raster.IsOpen());
  EXPECT_EQ(raster.Title(), QStringLiteral("Подстанция"));
  // From here on the pixels can no longer come from the disk, so the comparison below shows that
  // the raster kept what it needs.
  ASSERT_TRUE(QFile::remove(name));
  EXPECT_EQ(Argb(raster.MakeBitmap()), Argb(Colours(300, 200)));
  // A failed load closes the raster even though it held a good picture before.
  EXPECT_THROW(raster.LoadFromFile(name), ERasterError);
  EXPECT_FALSE(raster.IsOpen());

  // Saving over the file it reads from: the raster reads from a copy first.
  const QString other = dir.filePath(QStringLiteral("c.rst"));
  TRaster writer;
  writer.AssignImage(Colours(1100, 30));
  writer.SaveToFile(other);
  raster.LoadFromFile(other);
  ASSERT_TRUE(raster.IsOpen());
  raster.SaveToFile(other);
  TRaster again;
  again.LoadFromFile(other);
  EXPECT_EQ(Argb(again.MakeBitmap()), Argb(Colours(1100, 30)));

  TRaster first;
  first.AssignImage(Colours(90, 40));
  TRaster copy;
  copy.Assign(first);
  // The source is closed before the copy is drawn, so the copy cannot lean on the source's cells.
  first.Close();
  EXPECT_EQ(Argb(copy.MakeBitmap()), Argb(Colours(90, 40)));
}

// Values out of range are moved to the nearest limit without an error: quality 200 becomes 100, -5
// becomes -1, the setting for lossless RST, and a gamma of 0 becomes 0.01.
TEST(RasterProperties, SettersKeepTheirRanges) {
  TRaster raster;
  raster.SetRstQuality(200);
  EXPECT_EQ(raster.RstQuality(), 100);
  raster.SetRstQuality(-5);
  EXPECT_EQ(raster.RstQuality(), -1);
  raster.SetJpegQuality(-3);
  EXPECT_EQ(raster.JpegQuality(), 0);
  raster.SetColorGamma(0);
  EXPECT_DOUBLE_EQ(raster.ColorGamma(), 0.01);
  // Quality and gamma do not mark the raster as modified, and neither does setting a text to the
  // value it already has. A changed author does.
  EXPECT_FALSE(raster.Modified());
  raster.SetAuthor(QString());
  EXPECT_FALSE(raster.Modified());
  raster.SetAuthor(QStringLiteral("Иванов"));
  EXPECT_TRUE(raster.Modified());
}

// A budget of 20 cells over a raster of 400: every cell is visited, every
// seventh modified, and the modified ones come back from the temporary file.
TEST(RasterBudget, LargeRasterStaysWithinTheLimit) {
  const int64_t cell = 1000 * 1000;  // 20 x 20 cells of 1000 x 1000 bytes of grey
  // The manager allows itself 40 percent of the memory it is told about, so 50000000 bytes go in
  // to get a limit of 20000000, the size of 20 cells. It is declared before the raster that uses
  // it, so it is destroyed afterwards.
  TRasterManager manager(int64_t(20) * cell * 100 / 40);
  ASSERT_EQ(manager.MaxAllocatedMemory(), 20 * cell);
  TRaster raster(&manager);
  raster.CreateNew(20000, 20000, rtBitmap8bppGrayscale);
  const TRasterLayer& l = raster.MainLayer();
  ASSERT_EQ(l.CellCount(), 400);
  ASSERT_EQ(l.CellMemory(), cell);
  int64_t peak = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t cy = 0; cy < l.CellCountY(); ++cy) {
      for (int32_t cx = 0; cx < l.CellCountX(); ++cx) {
        TRasterCell& c = l.Cells(cx, cy);
        const int index = cy * l.CellCountX() + cx;
        // Preparing one cell can push others out of memory, so Data() is used between this call
        // and the next Prepare.
        c.Prepare();
        ASSERT_TRUE(c.HasData());
        peak = std::max(peak, manager.AllocatedMemory());
        // Cells that were not modified read as zero in both passes, the content a new grey raster
        // starts with.
        if (index % 7 != 0) {
          EXPECT_EQ(c.Data()[0], 0);
          continue;
        }
        if (pass == 0) {
          // Values run from 1 to 251, so a written cell cannot be mistaken for a blank one; cell
          // 399 gets 399 % 251 + 1 = 149. SetModified follows the write, as it is what makes the
          // raster keep the data when the cell is dropped.
          std::memset(c.Data(), index % 251 + 1, size_t(cell));
          c.SetModified();
        } else {
          // 58 cells of the 400 were modified, almost three times what the budget holds, so they
          // have to come back from disk. Checking the first and last byte catches a block that was
          // stored or read in part.
          EXPECT_EQ(c.State(), rcsTemporal);
          EXPECT_EQ(c.Data()[0], index % 251 + 1);
          EXPECT_EQ(c.Data()[cell - 1], index % 251 + 1);
        }
      }
    }
  }
  EXPECT_LE(peak, 20 * cell);
  EXPECT_TRUE(l.HasTemporalFile());
  // Close has to return what the raster took from the manager, or the count would not fall to
  // zero.
  raster.Close();
  EXPECT_EQ(manager.AllocatedMemory(), 0);
}

TEST(RasterFiles, PicturesWeWriteReadInPil) {
  QTemporaryDir dir;
  TRaster raster;
  raster.AssignImage(Colours(150, 80));
  const struct {
    const char* Name;
    const char* Expected;
  } cases[] = {{"p.png", "PNG RGB 150 80"}, {"p.bmp", "BMP RGB 150 80"}, {"p.jpg", "JPEG RGB 150 80"}};
  for (const auto& c : cases) {
    const QString name = dir.filePath(QString::fromLatin1(c.Name));
    raster.SaveToFile(name);
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys\nfrom PIL import Image\nim=Image.open(sys.argv[1])\n"
                             "print(im.format, im.mode, im.size[0], im.size[1], im.getpixel((10,20)))"),
              name});
    ASSERT_TRUE(py.waitForFinished(-1));
    const QString out = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(out.startsWith(QString::fromLatin1(c.Expected))) << out.toStdString();
    if (QString::fromLatin1(c.Name) != QStringLiteral("p.jpg")) {
      // The expected colour is (90, 130, 30), in the form Python prints a tuple. JPEG is left out,
      // as its loss can shift a channel by a few levels.
      const QRgb p = Colours(150, 80).pixel(10, 20);
      EXPECT_TRUE(out.endsWith(QStringLiteral("(%1, %2, %3)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p))))
          << out.toStdString();
    }
  }
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// Returns after the program has ended, so a file it writes can be opened straight away. Failure to
// start gives an empty string, which then fails the text checks.
QString RasterPeerTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(-1)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// TIFFs we write: gdalinfo sees size, bands, palette and compression, and
// gdal_translate gives our pixels back; we read them back ourselves too.
TEST(RasterFiles, TiffsWeWriteReadInGdal) {
  QTemporaryDir dir;
  // 101 pixels need 13 bytes per row and leave three bits unused, so a reader or writer that
  // mishandles the row end would show. The black and white table makes the raster 1-bit grey.
  QImage mono(101, 37, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < 37; ++y)
    for (int x = 0; x < 101; ++x) mono.setPixel(x, y, uint((x / 3 + y) % 2));
  QImage indexed(64, 20, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int i = 0; i < 200; ++i) colours << qRgb(i, 200 - i, (i * 7) & 0xFF);
  indexed.setColorTable(colours);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 64; ++x) indexed.setPixel(x, y, uint((x + y * 3) % 200));
  // rtcDefault leaves the choice to the raster: LZW for colours and CCITT group 4 for 1-bit
  // pictures. The uncompressed case has four bands, as the alpha channel is written too.
  const struct {
    const char* Name;
    QImage Picture;
    TRasterTiffCompression Compression;
    TRasterKind Kind;
    QStringList Expected;
  } cases[] = {
      {"rgb", Colours(300, 70), rtcDefault, rtBitmap24bppRGB, {"Size is 300, 70", "COMPRESSION=LZW", "Band 3"}},
      {"mono", mono, rtcDefault, rtBitmap1bppGrayscale, {"Size is 101, 37", "COMPRESSION=CCITTFAX4"}},
      {"palette", indexed, rtcLZW, rtBitmap8bppPaletted, {"Size is 64, 20", "COMPRESSION=LZW", "Color Table"}},
      {"plain", Colours(20, 10, true), rtcNone, rtBitmap32bppARGB, {"Size is 20, 10", "Band 4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRaster raster;
    raster.AssignImage(c.Picture);
    EXPECT_EQ(raster.Kind(), c.Kind);
    raster.SetTiffCompression(c.Compression);
    const QString name = dir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".tif"));
    raster.SaveToFile(name);
    const QString info = RasterPeerTool(QStringLiteral("gdalinfo"), {name});
    for (const QString& e : c.Expected) EXPECT_TRUE(info.contains(e)) << info.toStdString();

    TRaster back;
    back.LoadFromFile(name);
    ASSERT_TRUE(back.IsOpen());
    EXPECT_EQ(back.FileFormat(), ffTiff);
    EXPECT_EQ(Argb(back.MakeBitmap()), Argb(c.Picture));
  }
  // Band by band, the first row of the colour picture as ENVI gives it.
  const QString envi = dir.filePath(QStringLiteral("rgb.raw"));
  RasterPeerTool(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("ENVI"), QStringLiteral("-co"),
                                         QStringLiteral("INTERLEAVE=BSQ"),
                                         dir.filePath(QStringLiteral("rgb.tif")), envi});
  QFile raw(envi);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray bytes = raw.readAll();
  ASSERT_EQ(bytes.size(), 300 * 70 * 3);
  const QImage expected = Colours(300, 70);
  // Samples of each band over the whole height. A plane is 300 * 70 = 21000 bytes, so pixel (7,
  // 13) has its red at 3907, green at 24907 and blue at 45907. The size check above keeps these
  // offsets inside the array.
  for (int y = 0; y < 70; y += 13)
    for (int x = 0; x < 300; x += 7) {
      const QRgb p = expected.pixel(x, y);
      ASSERT_EQ(uint8_t(bytes[y * 300 + x]), qRed(p));
      ASSERT_EQ(uint8_t(bytes[300 * 70 + y * 300 + x]), qGreen(p));
      ASSERT_EQ(uint8_t(bytes[2 * 300 * 70 + y * 300 + x]), qBlue(p));
    }
}

// A damaged blob puts only its own cell into error; the others load and
// the picture still comes out, the damaged part blank.
TEST(RasterFiles, ADamagedCellStaysInErrorAlone) {
  for (const bool mono : {true, false}) {
    SCOPED_TRACE(mono ? "CCITT cells" : "PNG cells");
    // Wide enough for at least two cells across, which is asserted below before the second entry
    // is used. Left as mono the picture is stored in CCITT cells, converted to 32-bit colours in
    // PNG cells.
    QImage picture(2100, 10, QImage::Format_Mono);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 2100; ++x) picture.setPixel(x, y, uint((x + y) % 3 == 0));
    if (!mono) picture = picture.convertToFormat(QImage::Format_RGB32);
    TRaster source;
    source.AssignImage(picture);
    QBuffer rst;
    rst.open(QIODevice::ReadWrite);
    source.SaveToStream(rst);
    rst.seek(0);
    const TRstHeader header = ReadRstHeader(rst);
    const TRstLayerHeader& first = header.Layers[0];
    ASSERT_GE(first.CellCountX, 2);
    const TRstCellEntry damaged = first.Cells[1];
    // Overwrites the second half of the blob without changing its length, so the header, the cell
    // table and the other blobs remain valid. With 101 bytes the first 50 stay and 51 are
    // replaced.
    rst.seek(damaged.Offset + damaged.Size / 2);
    rst.write(QByteArray(int(damaged.Size - damaged.Size / 2), '\xA5'));
    rst.seek(0);
    TRaster raster;
    raster.LoadFromStream(rst);
    const TRasterLayer& l = raster.MainLayer();
    for (int32_t x = 0; x < l.CellCountX(); ++x) {
      // Prepare reports the damage through the cell's state and does not raise, which is why the
      // loop can go on to the cells behind it.
      l.Cells(x, 0).Prepare();
      EXPECT_EQ(l.Cells(x, 0).State(), x == 1 ? rcsError : rcsLoaded) << x;
    }
    const QImage back = raster.MakeBitmap();
    EXPECT_EQ(back.pixel(5, 5), picture.pixel(5, 5));
    EXPECT_EQ(back.pixel(2099, 9), picture.pixel(2099, 9));
    // The full comparison stops at the first cell's width, since the columns after it belong to
    // the damaged cell.
    EXPECT_EQ(Argb(back).copy(0, 0, l.CellWidth(), 10), Argb(picture).copy(0, 0, l.CellWidth(), 10));
    raster.Close();
  }
}

}  // namespace
}  // namespace tavex
