/*
 * Saves rasters through TRaster, has programs that share no code with it read the results, and
 * loads the same data back for comparison. The pictures come from arithmetic formulas, so expected
 * pixels are computed again in place of stored reference files. GDAL's command line tools and
 * Python with Pillow run as child processes and must be installed, or the tests that use them
 * fail. Lossless paths are compared pixel by pixel, JPEG by its noise level. The later tests cover
 * the name and format a save chooses, what a failed save leaves behind, and the passage through
 * QMimeData.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "framework/rasters/raster.h"
#include "framework/rasters/raster_gif.h"

namespace tavex {
namespace raster_save_test {
namespace {

// QImage equality also compares the pixel format, so both sides are brought to one format first.
// Palette indices turn into colours here, and two pictures with differently ordered palettes still
// compare equal if they look the same.
QImage Argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// The three channels mix x and y differently, so swapped channels, swapped axes or a shifted row
// show up as wrong pixels. Pixel (10, 20) is (90, 130, 30).
QImage Colours(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x * 3 + y * 5) & 0xFF, (x ^ y) & 0xFF));
  return image;
}

// Inside this function the parameter Colours hides the function of that name. It must lie between
// 1 and 256, as it is a divisor and the indices are 8-bit. No entry is grey, since i never equals
// 255 - i, so these pictures are not taken for a grey ramp.
QImage Paletted(int w, int h, int Colours) {
  QImage image(w, h, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < Colours; ++i) table << qRgb(i, 255 - i, (i * 37) & 0xFF);
  image.setColorTable(table);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, uint((x * 5 + y * 3) % Colours));
  return image;
}

// Waits without a time limit, so output files are complete on return. A program that cannot be
// started gives an empty string, which then fails the callers' checks on the text or on the file
// it should have made.
QString Tool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  if (!p.waitForFinished(-1)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A file that cannot be opened gives an empty array, the same as an empty file; callers notice
// through their size or signature checks.
QByteArray ReadAll(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// PNG, GIF and BMP files we write: gdalinfo sees their size, bands and
// palette, and gdal_translate to ENVI gives every pixel back.
TEST(RasterFiles, PicturesWeWriteReadInGdal) {
  QTemporaryDir dir;
  // Expected holds fragments looked for anywhere in gdalinfo's output. The 77-pixel BMP has rows
  // of 77 index bytes, which the format pads to 80, so a mistake in row padding would show.
  const struct {
    const char* Name;
    QImage Picture;
    QStringList Expected;
  } cases[] = {
      {"rgb.png", Colours(301, 40), {"Driver: PNG", "Size is 301, 40", "Band 3"}},
      {"paletted.png", Paletted(64, 20, 200), {"Driver: PNG", "Size is 64, 20", "Color Table"}},
      {"paletted.gif", Paletted(130, 17, 100), {"Driver: GIF", "Size is 130, 17", "Color Table"}},
      {"rgb.bmp", Colours(75, 33), {"Driver: BMP", "Size is 75, 33", "Band 3"}},
      {"paletted.bmp", Paletted(77, 9, 256), {"Driver: BMP", "Size is 77, 9", "Color Table"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRaster raster;
    raster.AssignImage(c.Picture);
    const QString name = dir.filePath(QString::fromLatin1(c.Name));
    raster.SaveToFile(name);
    const QString info = Tool(QStringLiteral("gdalinfo"), {name});
    for (const QString& e : c.Expected) EXPECT_TRUE(info.contains(e)) << info.toStdString();
    // ENVI of the expanded colours, band by band.
    const QString raw = name + QStringLiteral(".raw");
    // -expand rgb turns palette indices into three colour bands and needs a colour table, so this
    // run counts for the paletted pictures. The raw file of the others comes from the plain run
    // below.
    Tool(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("ENVI"),
                                            QStringLiteral("-expand"), QStringLiteral("rgb"), name, raw});
    const bool paletted = c.Picture.format() == QImage::Format_Indexed8;
    if (!paletted) {
      Tool(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("ENVI"),
                                              QStringLiteral("-co"), QStringLiteral("INTERLEAVE=BSQ"), name, raw});
    }
    const QByteArray bytes = ReadAll(raw);
    const int w = c.Picture.width(), h = c.Picture.height();
    // Checked before the pointer arithmetic below, which would read past the end of a short file.
    // For 301 x 40 pixels three planes make 36120 bytes.
    ASSERT_EQ(bytes.size(), qsizetype(w) * h * 3);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QRgb p = c.Picture.pixel(x, y);
        // The planes follow one another, red, green, blue. In the 64 x 20 picture a plane is 1280
        // bytes, so pixel (2, 1) has its red at 66, green at 1346 and blue at 2626.
        const qsizetype i = qsizetype(y) * w + x, plane = qsizetype(w) * h;
        ASSERT_EQ(qRgb(b[i], b[plane + i], b[2 * plane + i]), p) << x << "," << y;
      }
    // And we read it back ourselves, in its own format.
    TRaster back;
    back.LoadFromFile(name);
    ASSERT_TRUE(back.IsOpen());
    EXPECT_EQ(Argb(back.MakeBitmap()), Argb(c.Picture));
  }
}

// Whole-file GIFs load with the kind their palette gives (a grey ramp is
// grey) and come back pixel-exact through RST, whose 8-bit paletted cells
// are GIF blobs.
TEST(RasterFiles, GifsLoadWithTheirKind) {
  // Steps of 17 spread 16 levels evenly from 0 to 15 * 17 = 255, the greys that four bits can
  // express. The image is 8-bit indexed, yet 4-bit grey is expected, because the kind follows the
  // palette.
  QImage grey(50, 30, QImage::Format_Indexed8);
  QList<QRgb> ramp;
  for (int i = 0; i < 16; ++i) ramp << qRgb(i * 17, i * 17, i * 17);
  grey.setColorTable(ramp);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) grey.setPixel(x, y, uint((x + y) % 16));
  // Two things decide the kind: whether the palette is grey, and whether its indices fit into four
  // bits. 16 entries give a 4-bit kind, 256 an 8-bit one.
  const struct {
    const char* Name;
    QImage Picture;
    TRasterKind Kind;
  } cases[] = {{"grey ramp", grey, rtBitmap4bppGrayscale},
               {"256 colours", Paletted(1100, 20, 256), rtBitmap8bppPaletted},
               {"16 colours", Paletted(40, 40, 16), rtBitmap4bppPaletted}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Declared before the raster so that it is destroyed after it: a raster may still read cells
    // from its stream after LoadFromStream has returned. setData has to come before open, as
    // QBuffer ignores it once open.
    QBuffer gif;
    gif.setData(WriteGif(c.Picture));
    gif.open(QIODevice::ReadOnly);
    TRaster raster;
    raster.LoadFromStream(gif);
    ASSERT_TRUE(raster.IsOpen());
    EXPECT_EQ(raster.FileFormat(), ffGif);
    EXPECT_EQ(raster.Kind(), c.Kind);
    EXPECT_EQ(Argb(raster.MakeBitmap()), Argb(c.Picture));

    QBuffer rst;
    rst.open(QIODevice::ReadWrite);
    raster.SaveToStream(rst);
    // Saving leaves the position behind the written data, and reading the header moves it again,
    // hence a rewind before each of the two reads.
    rst.seek(0);
    const TRstHeader header = ReadRstHeader(rst);
    if (c.Kind == rtBitmap8bppPaletted) {
      EXPECT_EQ(header.Layers[0].Compression, cmGif);
      // Cell offsets count from the start of the stream, so they can be passed to seek as they
      // are. Six bytes are the length of a GIF signature.
      rst.seek(header.Layers[0].Cells[0].Offset);
      EXPECT_TRUE(IsGif(rst.read(6)));
    }
    rst.seek(0);
    TRaster back;
    back.LoadFromStream(rst);
    EXPECT_EQ(back.Kind(), c.Kind);
    EXPECT_EQ(Argb(back.MakeBitmap()), Argb(c.Picture));
    back.Close();
  }
}

// Large RST files as another program reads them: a few lines of Python
// with struct and Pillow put the level-0 cells of our files together
// (CCITT G4 and LZW TIFF, GIF, PNG and JPEG blobs) and get our pixels, the
// indices of paletted kinds and the colours of the others; JPEG cells of
// RstQuality 50 stay above 30 dB. We read the files back the same way.
TEST(RasterFiles, RstFilesReadInPillow) {
  // Red and blue instead of black and white, because a black and white table would make the raster
  // rtBitmap1bppGrayscale and the paletted 1-bit kind would go untested.
  QImage mono(1100, 700, QImage::Format_Mono);
  mono.setColorTable({qRgb(200, 0, 0), qRgb(0, 0, 200)});
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 1100; ++x) mono.setPixel(x, y, uint((x / 3 + y / 2) % 2));
  // Slow waves keep the loss at quality 50 small. Red stays within 28..228 and blue within
  // 10..110, while green climbs to 249 + 249 = 498 and wraps, which leaves some sharp edges. Rows
  // are written through scanLine, as setPixel would be slow for six million pixels.
  QImage smooth(3000, 2000, QImage::Format_RGB32);
  for (int y = 0; y < 2000; ++y) {
    auto* row = reinterpret_cast<QRgb*>(smooth.scanLine(y));
    for (int x = 0; x < 3000; ++x)
      row[x] = qRgb(128 + int(100 * std::sin(x / 90.0)), (x / 12 + y / 8) & 0xFF, 60 + int(50 * std::cos(y / 70.0)));
  }
  // RstQuality -1 asks for lossless cells, whose compression then depends on the kind; 50 turns
  // the same smooth picture from PNG into JPEG cells.
  const struct {
    const char* Name;
    QImage Picture;
    int32_t RstQuality;
    TRasterKind Kind;
    TCompressionMethod Method;
  } cases[] = {{"mono", mono, -1, rtBitmap1bppPaletted, cmTiff4},
               {"sixteen", Paletted(1100, 700, 16), -1, rtBitmap4bppPaletted, cmTiffLZW},
               {"palette", Paletted(1100, 700, 256), -1, rtBitmap8bppPaletted, cmGif},
               {"rgb", smooth, -1, rtBitmap24bppRGB, cmPng},
               {"rgb50", smooth, 50, rtBitmap24bppRGB, cmJpegRGB}};
  // The script steps p over the signature and total length (16 bytes), five integers, four
  // length-prefixed strings, one more integer, the first layer's 32 bytes with its palette, and 28
  // bytes of cell geometry. p then points at the cell table, with 16 bytes per entry in row order:
  // with three cells across, column 1 of row 1 is entry 4, at p + 64. Palettes in the blobs are
  // ignored: 1-bit cells become 0 or 1 and the other indexed cells give their raw index bytes,
  // ready to compare with pixelIndex. A change to the RST layout has to be repeated here.
  const char* script = R"PY(
import io, math, struct, sys
from PIL import Image, ImageChops, ImageStat
name, raw, mode, lossy = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == '1'
d = open(name, 'rb').read()
assert d[:8] == b'TAVEXRST' and struct.unpack_from('<q', d, 8)[0] == len(d)
p = 16
ver, w, h, kind, vis = struct.unpack_from('<5i', d, p); p += 20
for _ in range(4):
    n = struct.unpack_from('<i', d, p)[0]; p += 4 + n
p += 4
lw, lh, dw, dh, dk, scale, pc, pf = struct.unpack_from('<2f6i', d, p); p += 32 + 4 * pc
cw, ch, cx, cy, rowmem, cellmem, method = struct.unpack_from('<7i', d, p); p += 28
whole = Image.new(mode, (dw, dh))
for j in range(cy):
    for i in range(cx):
        off, size = struct.unpack_from('<2q', d, p + 16 * (j * cx + i))
        cell = Image.open(io.BytesIO(d[off:off + size]))
        if mode == 'RGB':
            cell = cell.convert('RGB')
        elif cell.mode == '1':
            cell = cell.convert('L').point(lambda v: 1 if v else 0)
        else:
            cell = Image.frombytes('L', cell.size, cell.tobytes())
        whole.paste(cell, (i * cw, j * ch))
expected = Image.frombytes(mode, (w, h), open(raw, 'rb').read())
if lossy:
    rms = ImageStat.Stat(ImageChops.difference(whole, expected)).rms
    mse = sum(r * r for r in rms) / len(rms)
    print('psnr %.1f' % (10 * math.log10(255 * 255 / mse)))
else:
    print('same' if whole.tobytes() == expected.tobytes() else 'differ')
)PY";
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRaster raster;
    raster.AssignImage(c.Picture);
    ASSERT_EQ(raster.Kind(), c.Kind);
    raster.SetRstQuality(c.RstQuality);
    const QString name = dir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".rst"));
    raster.SaveToFile(name);
    const bool indexed = c.Picture.format() != QImage::Format_RGB32;
    const int w = c.Picture.width(), h = c.Picture.height();
    // The layout Image.frombytes expects: one index byte per pixel for mode L, three colour bytes
    // for RGB, rows without padding. The mono picture takes 1100 * 700 = 770000 bytes. The loops
    // below fill the whole array, so it needs no initial value.
    QByteArray raw(qsizetype(w) * h * (indexed ? 1 : 3), Qt::Uninitialized);
    char* to = raw.data();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (indexed) {
          *to++ = char(c.Picture.pixelIndex(x, y));
        } else {
          const QRgb p = reinterpret_cast<const QRgb*>(c.Picture.constScanLine(y))[x];
          *to++ = char(qRed(p));
          *to++ = char(qGreen(p));
          *to++ = char(qBlue(p));
        }
      }
    QFile rawFile(name + QStringLiteral(".raw"));
    ASSERT_TRUE(rawFile.open(QIODevice::WriteOnly));
    rawFile.write(raw);
    // Closed before Python starts, since bytes still in QFile's buffer would not be in the file
    // yet.
    rawFile.close();
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QString::fromUtf8(script), name, rawFile.fileName(),
              indexed ? QStringLiteral("L") : QStringLiteral("RGB"), c.RstQuality >= 0 ? QStringLiteral("1") : QStringLiteral("0")});
    ASSERT_TRUE(py.waitForFinished(-1));
    const QString out = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
    // A failed assert or another exception in the script ends Python with a non-zero code, and its
    // traceback becomes the test's message.
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // The lossy output reads like "psnr 41.3"; mid(5) cuts the word and the space. Text that is
    // not a number converts to 0 and fails as well.
    if (c.RstQuality < 0) EXPECT_EQ(out, QStringLiteral("same"));
    else EXPECT_GT(out.mid(5).toDouble(), 30.0) << out.toStdString();

    TRaster back;
    back.LoadFromFile(name);
    ASSERT_TRUE(back.IsOpen());
    EXPECT_EQ(back.MainLayer().Header().Compression, c.RstQuality < 0 ? c.Method : cmJpegRGB);
    if (c.RstQuality < 0) {
      EXPECT_EQ(Argb(back.MakeBitmap()), Argb(c.Picture));
    }
  }
}

// Whole JPEG files through libjpeg-turbo: colour pictures as 24-bit RGB,
// grey ones as 8-bit grey, close to what was written.
TEST(RasterFiles, JpegsLoadWithTheirKind) {
  // The value reaches 119 * 2 + 69 = 307 and wraps to 51 in uint8_t, so the lower right corner has
  // a hard edge inside an otherwise smooth ramp.
  QImage grey(120, 70, QImage::Format_Grayscale8);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 120; ++x) grey.scanLine(y)[x] = uint8_t(x * 2 + y);
  // Gentle ramps that stay in range, with red 216 and blue 38 at x = 1299, as JPEG reproduces such
  // gradients closely.
  QImage colour(1300, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 1300; ++x) colour.setPixel(x, y, qRgb(x / 6, 100 + y, 200 - x / 8));
  const struct {
    const char* Name;
    QImage Picture;
    TRasterKind Kind;
  } cases[] = {{"grey", grey, rtBitmap8bppGrayscale}, {"colour", colour, rtBitmap24bppRGB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(c.Picture.save(&out, "JPEG", 95));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TRaster raster;
    raster.LoadFromStream(in);
    ASSERT_TRUE(raster.IsOpen());
    EXPECT_EQ(raster.FileFormat(), ffJpeg);
    EXPECT_EQ(raster.Kind(), c.Kind);
    const QImage back = Argb(raster.MakeBitmap());
    const QImage expected = Argb(c.Picture);
    double sum = 0;
    for (int y = 0; y < back.height(); ++y)
      for (int x = 0; x < back.width(); ++x) {
        const QRgb a = back.pixel(x, y), b = expected.pixel(x, y);
        sum += std::pow(qRed(a) - qRed(b), 2) + std::pow(qGreen(a) - qGreen(b), 2) + std::pow(qBlue(a) - qBlue(b), 2);
      }
    // Mean squared error over three channels. 35 dB corresponds to an error of about 20.6, or some
    // 4.5 levels per channel. The lower bound of 1e-9 avoids a division by zero when both pictures
    // are identical.
    const double mse = sum / (3.0 * back.width() * back.height());
    EXPECT_GT(10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9)), 35.0);
  }
  // CMYK pictures, as Pillow writes them, open as colour pictures too.
  QTemporaryDir dir;
  const QString cmyk = dir.filePath(QStringLiteral("cmyk.jpg"));
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"),
            QStringLiteral("import sys\nfrom PIL import Image\nImage.new('CMYK', (30, 20), (0, 255, 255, 0)).save(sys.argv[1])"),
            cmyk});
  ASSERT_TRUE(py.waitForFinished(-1));
  TRaster ink;
  ink.LoadFromFile(cmyk);
  ASSERT_TRUE(ink.IsOpen());
  EXPECT_EQ(ink.Kind(), rtBitmap24bppRGB);
  EXPECT_EQ(ink.Width(), 30);

  // Not a JPEG past its signature.
  QBuffer bad;
  bad.setData(QByteArray("\xFF\xD8\xFF\xE0 nothing more"));
  bad.open(QIODevice::ReadOnly);
  TRaster raster;
  // A broken JPEG raises an error, unlike the truncated BMP in BadInputLeavesTheRasterEmpty, which
  // quietly gives an empty raster.
  EXPECT_THROW(raster.LoadFromStream(bad), ERasterError);
  EXPECT_FALSE(raster.IsOpen());
}

TEST(RasterFiles, SavingChoosesNameAndFormat) {
  QTemporaryDir dir;
  auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
  TRaster raster;
  raster.AssignImage(Colours(60, 40));

  // The format's extension replaces the name's; FileName keeps the name given.
  raster.SaveToFileFormat(path("a.bmp"), ffRst);
  EXPECT_TRUE(ReadAll(path("a.rst")).startsWith("TAVEXRST"));
  EXPECT_FALSE(QFile::exists(path("a.bmp")));
  EXPECT_EQ(raster.FileName(), path("a.bmp"));
  raster.SaveToFile(path("b.tiff"));
  // The length is given explicitly because the TIFF signature ends in a zero byte, where a plain C
  // string would stop.
  EXPECT_TRUE(ReadAll(path("b.tiff")).startsWith(QByteArray("II*\0", 4)));
  // Without an extension the raster is written as RST and the name stays as given.
  raster.SaveToFile(path("noext"));
  EXPECT_TRUE(ReadAll(path("noext")).startsWith("TAVEXRST"));
  EXPECT_EQ(raster.FileName(), path("noext"));
  try {
    raster.SaveToFile(path("a.xyz"));
    ADD_FAILURE() << "an unknown extension was accepted";
  } catch (const ERasterError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Неподдерживаемое расширение файла"));
  }
  raster.SaveCopyToFile(path("copy.png"));
  EXPECT_TRUE(ReadAll(path("copy.png")).startsWith("\x89PNG"));
  // Neither the refused a.xyz nor the copy has changed FileName, so the Save() that follows goes
  // to noext.
  EXPECT_EQ(raster.FileName(), path("noext"));
  raster.Save();
  EXPECT_TRUE(ReadAll(path("noext")).startsWith("TAVEXRST"));

  // The quality of whole-file JPEGs follows JpegQuality.
  raster.SetJpegQuality(10);
  raster.SaveCopyToFile(path("low.jpg"));
  raster.SetJpegQuality(95);
  raster.SaveCopyToFile(path("high.jpg"));
  EXPECT_LT(ReadAll(path("low.jpg")).size() * 2, ReadAll(path("high.jpg")).size());

  // GIF cannot hold a picture 70000 pixels wide: the save fails and leaves
  // no file, and a failed save over an older file leaves that file whole.
  TRaster wide;
  // GIF stores width and height in 16 bits, so 65535 is the largest it can express.
  wide.CreateNew(70000, 1, rtBitmap1bppGrayscale);
  try {
    wide.SaveCopyToFile(path("wide.gif"));
    ADD_FAILURE() << "GIF took 70000 pixels";
  } catch (const ERasterError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ошибка сохранения растра"));
  }
  EXPECT_FALSE(QFile::exists(path("wide.gif")));
  // What the older file contains does not matter, here PNG data under a GIF name; its bytes are
  // compared before and after the failed save.
  QFile::copy(path("copy.png"), path("old.gif"));
  const QByteArray before = ReadAll(path("old.gif"));
  EXPECT_THROW(wide.SaveToFile(path("old.gif")), ERasterError);
  EXPECT_EQ(ReadAll(path("old.gif")), before);
  // A failed save does not take over the name, so Save() still has no file to write to and raises
  // its own message.
  EXPECT_TRUE(wide.FileName().isEmpty());
  try {
    wide.Save();
    ADD_FAILURE() << "saved without a name";
  } catch (const ERasterError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Сохранение невозможно, т.к. предыдущее имя файла не задано"));
  }
  TRaster empty;
  try {
    empty.SaveToFile(path("empty.rst"));
    ADD_FAILURE() << "saved an empty raster";
  } catch (const ERasterError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Растр пуст. Сохранение невозможно"));
  }
  EXPECT_FALSE(QFile::exists(path("empty.rst")));

  // Writing over the file the raster reads from.
  TRaster reread;
  reread.LoadFromFile(path("a.rst"));
  ASSERT_TRUE(reread.IsOpen());
  // The new title proves that a.rst was really written again, the unchanged pixels that the cells
  // survived the replacement of their own source.
  reread.SetTitle(QStringLiteral("Снимок"));
  reread.SaveToFile(path("a.rst"));
  TRaster again;
  again.LoadFromFile(path("a.rst"));
  EXPECT_EQ(again.Title(), QStringLiteral("Снимок"));
  EXPECT_EQ(Argb(again.MakeBitmap()), Argb(Colours(60, 40)));
}

TEST(RasterClipboard, PicturesGoOutAndComeIn) {
  TRaster raster;
  // With no picture on either side nothing is raised: saving adds no image, and loading returns
  // false.
  QMimeData empty;
  raster.SaveToClipboardFormat(empty);
  EXPECT_FALSE(empty.hasImage());
  EXPECT_FALSE(raster.LoadFromClipboardFormat(empty));

  // 40 colours do not fit into four bits, so the pasted raster has to be of the 8-bit paletted
  // kind. The palette must survive the trip for that.
  raster.AssignImage(Paletted(90, 31, 40));
  EXPECT_EQ(raster.GetBitmapFormat(), QImage::Format_Indexed8);
  QMimeData data;
  raster.SaveToClipboardFormat(data);
  ASSERT_TRUE(data.hasImage());
  TRaster pasted;
  ASSERT_TRUE(pasted.LoadFromClipboardFormat(data));
  EXPECT_EQ(pasted.Width(), 90);
  EXPECT_EQ(pasted.Kind(), rtBitmap8bppPaletted);
  EXPECT_EQ(Argb(pasted.MakeBitmap()), Argb(Paletted(90, 31, 40)));
  QMimeData text;
  text.setText(QStringLiteral("не картинка"));
  // Data without an image is refused before the raster is touched: the picture pasted earlier
  // stays open.
  EXPECT_FALSE(pasted.LoadFromClipboardFormat(text));
  EXPECT_TRUE(pasted.IsOpen());
}

}  // namespace
}  // namespace raster_save_test
}  // namespace tavex
