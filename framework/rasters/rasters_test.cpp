/*
 * Checks how raster kinds determine cell sizes, palettes and compression, how file formats follow
 * from names, and that RST headers survive a round trip while damaged ones are refused. The header
 * tests share a chain of helpers: SampleHeader describes a small raster, Write turns it into file
 * bytes with dummy blobs and optionally damages them, and Read parses the result. Damage is
 * applied to finished bytes at computed offsets, so a change of the header layout has to be
 * followed in those offsets.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "framework/rasters/raster_kinds.h"
#include "framework/rasters/rst_headers.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {
namespace {

// Pins the cutting of layers into cells, including the padding of rows, for paletted, colour and
// grid kinds.
TEST(RasterKinds, CellGeometryAsTheWriterCutsLayers) {
  // One pixel over 1024 gives two cells. A row of 516 pixels at 3 bytes takes 1548 bytes, a
  // multiple of four, which 513 pixels (1539 bytes) would not be; the last cell keeps 1025 - 516 =
  // 509 pixels.
  const TCellGeometry rgb = CellGeometry(1025, 1, rtBitmap24bppRGB);
  EXPECT_EQ(2, rgb.CellCountX);
  EXPECT_EQ(1, rgb.CellCountY);
  EXPECT_EQ(516, rgb.CellWidth);
  EXPECT_EQ(1548, rgb.CellRowMemory);
  EXPECT_EQ(509.0f, rgb.LastCellWidth);
  // 100 one-bit pixels are widened to 128, which is 16 bytes a row and 160 for ten rows.
  const TCellGeometry bits = CellGeometry(100, 10, rtBitmap1bppPaletted);
  EXPECT_EQ(128, bits.CellWidth);
  EXPECT_EQ(16, bits.CellRowMemory);
  EXPECT_EQ(160, bits.CellMemory);
  // The cases stand on the edges: 1024 pixels still fit one cell and 1025 need two, 7 pixels of 16
  // bits are padded to 8, and a fractional width of 2.5 is rounded up to 3 pixels, or 12 bytes.
  // The 64-bit grid needs no padding, so its cells are 513 wide and not 516.
  const struct {
    float Width;
    int32_t Kind;
    int32_t CellWidth, CountX, RowMemory;
  } cases[] = {{1, rtBitmap1bppGrayscale, 32, 1, 4},   {3000, rtBitmap8bppPaletted, 1000, 3, 1000},
               {1024, rtBitmap4bppPaletted, 1024, 1, 512}, {1025, rtGrid64bppFloat, 513, 2, 4104},
               {7, rtBitmap16bppRGB565, 8, 1, 16},        {2.5f, rtGrid32bppFloat, 3, 1, 12}};
  for (const auto& c : cases) {
    const TCellGeometry g = CellGeometry(c.Width, 1, c.Kind);
    EXPECT_EQ(c.CellWidth, g.CellWidth) << c.Width << " " << c.Kind;
    EXPECT_EQ(c.CountX, g.CellCountX) << c.Width << " " << c.Kind;
    EXPECT_EQ(c.RowMemory, g.CellRowMemory) << c.Width << " " << c.Kind;
  }
  // Both directions are cut independently: 2048 gives two columns, while 2049 gives three rows of
  // cells, 683 high each, and 3 * 683 is exactly 2049.
  EXPECT_EQ(2, CellGeometry(2048, 2049, rtBitmap32bppRGB).CellCountX);
  EXPECT_EQ(3, CellGeometry(2048, 2049, rtBitmap32bppRGB).CellCountY);
  EXPECT_EQ(683, CellGeometry(2048, 2049, rtBitmap32bppRGB).CellHeight);
  // An unknown kind and an empty size throw; neither yields a geometry with zero cells.
  EXPECT_THROW(CellGeometry(10, 10, 17), ERasterError);
  EXPECT_THROW(CellGeometry(0, 10, 0), ERasterError);
}

TEST(RasterKinds, PalettesAndCompressionByKind) {
  EXPECT_EQ((std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu}), DefaultRasterPalette(rtBitmap1bppPaletted).Entries);
  EXPECT_EQ(2, DefaultRasterPalette(rtBitmap1bppGrayscale).Flags);
  const TRasterPalette grey16 = DefaultRasterPalette(rtBitmap4bppGrayscale);
  ASSERT_EQ(16u, grey16.Entries.size());
  // Sixteen greys are spread over the whole range in steps of 17, so entry 1 is 0x11; with 256
  // greys the entry equals its index, as 128 gives 0x80 below.
  EXPECT_EQ(0xFF111111u, grey16.Entries[1]);
  const TRasterPalette grey256 = DefaultRasterPalette(rtBitmap8bppGrayscale);
  EXPECT_EQ(6, grey256.Flags);
  EXPECT_EQ(0xFF808080u, grey256.Entries[128]);
  const TRasterPalette colours = DefaultRasterPalette(rtBitmap8bppPaletted);
  ASSERT_EQ(256u, colours.Entries.size());
  EXPECT_EQ(0xFFF0CAA6u, colours.Entries[9]);
  EXPECT_EQ(0xFFF0FBFFu, colours.Entries[246]);
  EXPECT_EQ(0xFFFFFFFFu, colours.Entries[255]);
  // Kinds without indices have no palette at all.
  EXPECT_TRUE(DefaultRasterPalette(rtBitmap24bppRGB).Entries.empty());

  EXPECT_EQ(cmTiff4, RasterKindCompression(rtBitmap1bppGrayscale, 0, -1));
  EXPECT_EQ(cmTiffLZW, RasterKindCompression(rtBitmap4bppPaletted, 3, 50));
  EXPECT_EQ(cmGif, RasterKindCompression(rtBitmap8bppPaletted, 0, -1));
  // For 8-bit grey, a second argument of 0 with a third of -1 stays lossless; raising either one,
  // as the next two lines do, switches to JPEG. Grids ignore both and keep zlib.
  EXPECT_EQ(cmPng, RasterKindCompression(rtBitmap8bppGrayscale, 0, -1));
  EXPECT_EQ(cmJpegGray, RasterKindCompression(rtBitmap8bppGrayscale, 1, -1)) << "reduced levels are JPEG";
  EXPECT_EQ(cmJpegGray, RasterKindCompression(rtBitmap8bppGrayscale, 0, 50));
  EXPECT_EQ(cmPng, RasterKindCompression(rtBitmap32bppARGB, 2, -1)) << "alpha stays lossless on every level";
  EXPECT_EQ(cmJpegRGB, RasterKindCompression(rtBitmap24bppRGB, 1, -1));
  EXPECT_EQ(cmZlib, RasterKindCompression(rtGrid64bppFloat, 0, 50));
}

TEST(RasterFormats, NamesExtensionsAndFilters) {
  // Matching ignores case, accepts the alternative extensions of a format, and takes a name
  // without any extension as RST.
  const struct {
    const char* Name;
    TFileFormat Format;
  } names[] = {{"a.rst", ffRst}, {"a", ffRst},       {"a.BMP", ffBmp},   {"x/a.dib", ffBmp}, {"a.rle", ffBmp},
               {"a.Jpeg", ffJpeg}, {"a.jfif", ffJpeg}, {"a.jpe", ffJpeg}, {"a.TIFF", ffTiff}, {"a.png", ffPng},
               {"a.gif", ffGif}};
  for (const auto& c : names) EXPECT_EQ(c.Format, FileFormatByExt(QString::fromLatin1(c.Name))) << c.Name;
  try {
    // An unknown extension must throw with this exact text; a returned format would reach FAIL.
    FileFormatByExt(QStringLiteral("a.ecw"));
    FAIL();
  } catch (const ERasterError& e) {
    EXPECT_EQ(QStringLiteral("Неподдерживаемое расширение файла"), e.Message());
  }
  // An extension that already names the format is kept, so .jpeg does not become .jpg. A dot in a
  // directory name is no extension: "/m.d/a" gets .tif appended, and stays bare for RST. The
  // default format leaves the name alone.
  EXPECT_EQ(QStringLiteral("/m/a.jpg"), ChangeExtByFileFormat(QStringLiteral("/m/a.rst"), ffJpeg));
  EXPECT_EQ(QStringLiteral("/m/a.jpeg"), ChangeExtByFileFormat(QStringLiteral("/m/a.jpeg"), ffJpeg));
  EXPECT_EQ(QStringLiteral("/m.d/a.tif"), ChangeExtByFileFormat(QStringLiteral("/m.d/a"), ffTiff));
  EXPECT_EQ(QStringLiteral("/m.d/a"), ChangeExtByFileFormat(QStringLiteral("/m.d/a"), ffRst));
  EXPECT_EQ(QStringLiteral("/m/a.rst"), ChangeExtByFileFormat(QStringLiteral("/m/a.bmp"), ffRst));
  EXPECT_EQ(QStringLiteral("/m/a.png"), ChangeExtByFileFormat(QStringLiteral("/m/a.png"), ffDefault));
  EXPECT_EQ(QStringLiteral("TIFF"), FileFormatName(ffTiff));

  const QString save = QString::fromUtf16(
      u"TavexSoft Raster (*.rst)|*.rst|Windows Bitmap (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle|JPEG Image File "
      u"(*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif|\u0421ompuServe GIF (*.gif)|*.gif|Tagged Image File "
      u"Format (*.tif;*.tiff)|*.tif;*.tiff|Portable Network Graphics (*.png)|*.png");
  EXPECT_EQ(save, GetRasterSaveFilter());
  EXPECT_EQ(QChar(0x0421), RasterFormatFilter(ffGif).front()) << "a Cyrillic Es, as the system writes it";
  EXPECT_TRUE(GetRasterOpenFilter().startsWith(QStringLiteral(
      "Все поддерживаемые растры|*.rst;*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png|")));
  // The open filter is one combined entry followed by the whole save filter, so a format added to
  // one has to show up in both.
  EXPECT_TRUE(GetRasterOpenFilter().endsWith(save));
}

// A valid file of one layer of two cells, each blob 10 bytes.
TRstHeader SampleHeader() {
  TRstHeader h;
  // 1025 pixels at 24 bits fall into two cells, the least that lets a test check how one blob
  // follows another.
  h.Width = 1025;
  h.Height = 1;
  h.Kind = rtBitmap24bppRGB;
  h.VisualKind = rtBitmap24bppRGB;
  h.Title = QStringLiteral("Карта");
  h.Layers.push_back(MakeRstLayer(1025, 1, rtBitmap24bppRGB, 1, 0, -1));
  return h;
}

// Works in the order a real file needs: the header with its tables, then the table entries, the
// blobs, and last the total size. It fills the table of the first layer only, so the header must
// have at least one.
QByteArray Write(TRstHeader h, const std::function<void(QByteArray&, const std::vector<int64_t>&)>& damage = {}) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::ReadWrite);
  // Each returned position is where that layer's cell table starts.
  std::vector<int64_t> tables = WriteRstHeader(b, h);
  const int64_t blobs = b.pos();
  for (size_t i = 0; i < h.Layers[0].Cells.size(); ++i) {
    // An entry is 16 bytes, the blob's offset and then its size. Cell 1 is therefore written at 16
    // bytes into the table and points 10 bytes past the first blob.
    b.seek(tables[0] + 16 * int64_t(i));
    StreamWriteInt64(b, blobs + 10 * int64_t(i));
    StreamWriteInt64(b, 10);
  }
  b.seek(blobs);
  b.write(QByteArray(10 * int(h.Layers[0].Cells.size()), 'x'));
  // The file size sits at byte 8 and can be filled in only once the blobs are there; the reader
  // compares it with the real length.
  b.seek(8);
  StreamWriteInt64(b, b.size());
  b.close();
  // Damage comes after the size is written, so a case that changes the length has to rewrite the
  // size itself, unless a wrong size is what it tests.
  if (damage) damage(bytes, tables);
  return bytes;
}

TRstHeader Read(QByteArray bytes) {
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  return ReadRstHeader(b);
}

// Overwrites four bytes in place and does not grow the array, so the offset has to lie at least
// four bytes before its end.
void PutInt(QByteArray& bytes, qsizetype at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

TEST(RstHeaders, AWrittenHeaderReadsBack) {
  const TRstHeader h = Read(Write(SampleHeader()));
  EXPECT_EQ(1025, h.Width);
  EXPECT_EQ(QStringLiteral("Карта"), h.Title);
  ASSERT_EQ(1u, h.Layers.size());
  const TRstLayerHeader& l = h.Layers[0];
  EXPECT_EQ(516, l.CellWidth);
  EXPECT_EQ(1548, l.CellRowMemory);
  EXPECT_EQ(cmPng, l.Compression);
  ASSERT_EQ(2u, l.Cells.size());
  EXPECT_EQ(10, l.Cells[1].Size);
  EXPECT_EQ(l.Cells[0].Offset + 10, l.Cells[1].Offset);

  // This header is written by hand because Write needs a first layer. Its size field is patched
  // afterwards, or the reader would refuse the file for its length and not reach the layer count.
  TRstHeader empty = SampleHeader();
  empty.Layers.clear();
  QByteArray bytes;
  {
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    WriteRstHeader(b, empty);
  }
  std::memcpy(bytes.data() + 8, std::array<int64_t, 1>{bytes.size()}.data(), 8);
  EXPECT_TRUE(Read(bytes).Layers.empty()) << "no layers is an empty raster, not an error";
}

TEST(RstHeaders, DamagedFilesAreRefusedBeforeAnyAllocation) {
  const QString damaged = QStringLiteral("Файл растра имеет неверный формат или поврежден");
  // Offsets in the sample: header fields from 16, the layer record after the
  // strings (4 strings: "Карта" in the ANSI code page is 5 bytes).
  const qsizetype layer = 8 + 8 + 4 * 5 + (4 + 5) + 3 * 4 + 4;
  // The sum above puts the layer record at byte 61, so the layer count, the four bytes before it,
  // is at 57. The values sit just past the rules: two cells of 500 cover 1000 of 1025 pixels, and
  // a row memory of 1544 is four bytes short of the 1548 needed.
  const struct {
    const char* Name;
    std::function<void(QByteArray&, const std::vector<int64_t>&)> Damage;
    QString Message;
  } cases[] = {
      {"size off by one", [](QByteArray& b, auto&) { b.append('\0'); },
       damaged + QStringLiteral("\r(размер файла в заголовке не соответствует действительности)")},
      {"version 2", [](QByteArray& b, auto&) { PutInt(b, 16, 2); }, damaged},
      {"width 0", [](QByteArray& b, auto&) { PutInt(b, 20, 0); }, damaged + QStringLiteral("\r(неверный размер растра)")},
      {"kind 17", [](QByteArray& b, auto&) { PutInt(b, 28, 17); }, damaged},
      {"huge layer count", [&](QByteArray& b, auto&) { PutInt(b, layer - 4, 0x7FFFFFFF); }, damaged},
      {"layer data width 0", [&](QByteArray& b, auto&) { PutInt(b, layer + 8, 0); },
       damaged + QStringLiteral("\r(неверный размер слоя растра)")},
      {"scale 0", [&](QByteArray& b, auto&) { PutInt(b, layer + 20, 0); },
       damaged + QStringLiteral("\r(неверный масштаб слоя растра)")},
      {"palette for 24-bit", [&](QByteArray& b, auto&) { PutInt(b, layer + 24, 1); }, damaged},
      {"cells not covering", [&](QByteArray& b, auto&) { PutInt(b, layer + 32, 500); }, damaged},
      {"row memory too small", [&](QByteArray& b, auto&) { PutInt(b, layer + 48, 1544); }, damaged},
      {"cell memory not rows x height", [&](QByteArray& b, auto&) { PutInt(b, layer + 52, 1); }, damaged},
      {"method 8", [&](QByteArray& b, auto&) { PutInt(b, layer + 56, 8); }, damaged},
      {"blob past the end",
       [](QByteArray& b, const std::vector<int64_t>& t) {
         // Byte 24 of the table is the size in the second entry. The last blob ends the file, so
         // 11 instead of 10 reaches one byte beyond it.
         const int64_t size = 11;
         std::memcpy(b.data() + t[0] + 24, &size, 8);
       },
       damaged},
      {"blob inside the tables",
       [](QByteArray& b, const std::vector<int64_t>& t) {
         // Offset 0 points the first blob at the file's own header.
         const int64_t at = 0;
         std::memcpy(b.data() + t[0], &at, 8);
       },
       damaged},
      {"cut in the strings", [](QByteArray& b, auto&) {
         // The strings begin at byte 36, so 40 cuts into them. The size field is set to 40 as
         // well; otherwise the length check would refuse the file first.
         b.truncate(40);
         const int64_t size = 40;
         std::memcpy(b.data() + 8, &size, 8);
       },
       damaged},
  };
  // Each case starts from a fresh sample, and the message is compared as well as the throw, so a
  // file refused for the wrong reason fails the test. A wrongly accepted one is recorded and the
  // loop goes on.
  for (const auto& c : cases) {
    try {
      Read(Write(SampleHeader(), c.Damage));
      ADD_FAILURE() << c.Name << ": accepted";
    } catch (const ERasterError& e) {
      EXPECT_EQ(c.Message, e.Message()) << c.Name;
    }
  }

  // An 8-bit layer with 300 palette entries, and a cell of more than 8 MiB.
  TRstHeader palette = SampleHeader();
  palette.Layers[0] = MakeRstLayer(10, 10, rtBitmap8bppPaletted, 1, 0, -1);
  // Eight bits can index 256 entries at most.
  palette.Layers[0].Palette.Entries.resize(300);
  EXPECT_THROW(Read(Write(palette)), ERasterError);
  TRstHeader huge = SampleHeader();
  huge.Width = 4096;
  huge.Layers[0] = MakeRstLayer(1024, 1024, rtGrid64bppFloat, 1, 0, -1);
  // The layer as made is exactly 8 MiB: 1024 x 8 bytes x 1024 rows. Doubling the height together
  // with the memory keeps the two consistent, so the rule about rows times height is not what
  // refuses it.
  huge.Layers[0].CellHeight = 2048;
  huge.Layers[0].CellMemory = huge.Layers[0].CellRowMemory * 2048;
  EXPECT_THROW(Read(Write(huge)), ERasterError);
}

}  // namespace
}  // namespace tavex
