/*
 * Checks that cells packed by EncodeRstCell come back through DecodeRstCell, that damaged or
 * overlong blobs raise ERasterError, and that files from WriteRstFile can be read again. Tests
 * start from a layer made by MakeRstLayer, and its CellMemory gives the size of the source and
 * result buffers. Lossless cells are compared byte for byte, while JPEG cells get smooth content
 * and are judged by their signal-to-noise ratio. The file tests read back through ReadRstHeader,
 * ReadRstBlob and DecodeRstCell in that order, or through a Python script that shares no code with
 * the writer.
 */
#include "framework/rasters/rst_blobs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QImage>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace tavex {
namespace {

// A cell buffer with a pattern in every pixel of the full cell and zero
// row padding; 32-bit RGB keeps its unused byte at 255, as decoding gives.
std::vector<uint8_t> Pattern(const TRstLayerHeader& L, int32_t seed) {
  std::vector<uint8_t> buffer(size_t(L.CellMemory), 0);
  const int bits = RasterKindBits(L.DataKind);
  const int64_t used = RasterRowBytes(L.DataKind, L.CellWidth);
  for (int32_t y = 0; y < L.CellHeight; ++y) {
    uint8_t* row = buffer.data() + int64_t(y) * L.CellRowMemory;
    // Neighbouring bytes, rows and seeds give different values, so a shifted row or swapped cell
    // shows up. Byte 40 of row 2 with seed 31 is 280 + 26 + 31 = 337, stored as 81.
    for (int64_t i = 0; i < used; ++i) row[i] = uint8_t((i * 7 + y * 13 + seed) & 0xFF);
    // Kinds under 8 bits may end a row inside a byte; the bits after the last pixel are cleared,
    // as they belong to no pixel. A 4-bit row one pixel wide has remainder 4 and mask 0xF0. With
    // remainder 0 the shift would be 8 and wipe a full byte, hence the condition.
    if (bits < 8 && (L.CellWidth * bits) % 8) row[used - 1] &= uint8_t(0xFF << (8 - (L.CellWidth * bits) % 8));
    if (L.DataKind == rtBitmap32bppRGB)
      for (int32_t x = 0; x < L.CellWidth; ++x) row[4 * x + 3] = 255;
    // RGB555 uses 15 of its 16 bits; the spare one is the top bit of the second byte and is kept
    // at zero.
    if (L.DataKind == rtBitmap16bppRGB555)
      for (int32_t x = 0; x < L.CellWidth; ++x) row[2 * x + 1] &= 0x7F;
  }
  return buffer;
}

TEST(RstBlobs, EveryKindRoundTripsLosslessly) {
  for (int32_t kind = 0; kind < RasterKindCount; ++kind) {
    for (const QSize size : {QSize(1, 1), QSize(1025, 1), QSize(40, 30)}) {
      const TRstLayerHeader L = MakeRstLayer(size.width(), size.height(), TRasterKind(kind), 1, 0, -1);
      const TCellGeometry g = CellGeometry(size.width(), size.height(), kind);
      for (int32_t cx = 0; cx < L.CellCountX; ++cx) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind << " size " << size.width() << "x" << size.height()
                                        << " cell " << cx);
        // The seed depends on both kind and column, so a cell decoded from its neighbour's data
        // would not match.
        const std::vector<uint8_t> source = Pattern(L, kind * 31 + cx);
        // The last column may be narrower than a full cell, and its width can be fractional, so it
        // is rounded up to take in a partly covered pixel.
        const int32_t visible = cx == L.CellCountX - 1 ? int32_t(std::ceil(g.LastCellWidth)) : L.CellWidth;
        const QByteArray blob = EncodeRstCell(L, source.data(), visible, L.CellHeight, 0, -1);
        // The 0xEE filling makes a byte that DecodeRstCell leaves unwritten differ from the
        // source, row padding included.
        std::vector<uint8_t> decoded(size_t(L.CellMemory), 0xEE);
        DecodeRstCell(L, blob, decoded.data());
        // The whole buffer is compared, beyond the visible width too, so a lossless blob has to
        // carry the full cell and not just its visible part.
        EXPECT_EQ(source, decoded);
      }
    }
  }
}

// Peak signal-to-noise ratio in decibels over the bytes of the first w pixels of h rows, skipping
// row padding. For 32-bit RGB the fourth byte counts in n as well; when it is 255 on both sides it
// adds no error and lifts the result by about 1.25 dB.
double Psnr(const TRstLayerHeader& L, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t w,
            int32_t h) {
  double sum = 0;
  int64_t n = 0;
  const int64_t bytes = RasterRowBytes(L.DataKind, w);
  for (int32_t y = 0; y < h; ++y)
    for (int64_t i = 0; i < bytes; ++i) {
      const double d = double(a[size_t(y * L.CellRowMemory + i)]) - double(b[size_t(y * L.CellRowMemory + i)]);
      sum += d * d;
      ++n;
    }
  // Equal buffers would divide by zero, so they score 99. A mean square error of 65 gives 65025 /
  // 65, about 1000, which is 30 dB.
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

TEST(RstBlobs, JpegCellsKeepTheirQuality) {
  for (TRasterKind kind : {rtBitmap24bppRGB, rtBitmap8bppGrayscale, rtBitmap32bppRGB}) {
    SCOPED_TRACE(kind);
    const TRstLayerHeader L = MakeRstLayer(300, 200, kind, 1, 0, 50);
    std::vector<uint8_t> source(size_t(L.CellMemory), 0);
    // Bytes follow a slow wave between 28 and 228, which never clips and loses little in JPEG. The
    // fourth byte of 32-bit RGB is set to 255.
    for (int32_t y = 0; y < 200; ++y)
      for (int64_t i = 0; i < RasterRowBytes(kind, 300); ++i)
        source[size_t(y * L.CellRowMemory + i)] =
            kind == rtBitmap32bppRGB && i % 4 == 3 ? 255 : uint8_t(128 + 100 * std::sin(double(i) / 40 + y / 30.0));
    if (kind == rtBitmap8bppGrayscale) {
      EXPECT_EQ(cmJpegGray, L.Compression);
    }
    const QByteArray blob = EncodeRstCell(L, source.data(), 300, 200, 0, 50);
    EXPECT_TRUE(blob.startsWith("\xFF\xD8")) << "JPEG of quality RstQuality on level 0";
    std::vector<uint8_t> decoded(size_t(L.CellMemory), 0);
    DecodeRstCell(L, blob, decoded.data());
    EXPECT_GT(Psnr(L, source, decoded, 300, 200), 30.0);
  }
}

// Every kind at the sizes that matter (one pixel, just past one cell, and
// the last cell of a 3000 x 2000 layer) with RstQuality 50 on level 0: the
// picture kinds that take JPEG there keep above 30 dB, every other kind
// comes back exactly.
TEST(RstBlobs, EveryKindWithRstQuality50) {
  // Red and blue stay within 38 to 218 and green within 40 to 166, so no channel clips and the
  // slow gradients suit JPEG.
  QImage smooth(1024, 1000, QImage::Format_ARGB32);
  for (int y = 0; y < smooth.height(); ++y)
    for (int x = 0; x < smooth.width(); ++x)
      smooth.setPixel(x, y, qRgb(128 + int(90 * std::sin(x / 60.0 + y / 90.0)), 40 + (x + y) / 16,
                                 128 + int(90 * std::cos(y / 50.0))));
  for (int32_t kind = 0; kind < RasterKindCount; ++kind) {
    for (const QSize size : {QSize(1, 1), QSize(1025, 1), QSize(3000, 2000)}) {
      SCOPED_TRACE(::testing::Message() << "kind " << kind << " size " << size.width() << "x" << size.height());
      const TRstLayerHeader L = MakeRstLayer(size.width(), size.height(), TRasterKind(kind), 1, 0, 50);
      const TCellGeometry g = CellGeometry(size.width(), size.height(), kind);
      const int32_t w = int32_t(std::ceil(g.LastCellWidth));
      const int32_t h = std::min(L.CellHeight, size.height());
      std::vector<uint8_t> source(size_t(L.CellMemory), 0);
      // Bitmap kinds receive real colours in their own layout and leave the rest of the cell zero;
      // the other kinds have no colours to put and take the byte pattern.
      if (IsBitmapRasterKind(kind)) PutRstCellPixels(L, source.data(), smooth, 0, 0, w, h);
      else source = Pattern(L, kind);
      const QByteArray blob = EncodeRstCell(L, source.data(), w, h, 0, 50);
      const bool jpeg = blob.startsWith("\xFF\xD8");
      // The kinds expected as JPEG are one run of TRasterKind values, so this check depends on the
      // order of the enumeration: a kind inserted between these two would be expected to take JPEG
      // as well.
      EXPECT_EQ(jpeg, kind >= rtBitmap8bppGrayscale && kind <= rtBitmap32bppARGB);
      std::vector<uint8_t> decoded(size_t(L.CellMemory), 0xEE);
      DecodeRstCell(L, blob, decoded.data());
      if (!jpeg) {
        EXPECT_EQ(source, decoded);
        continue;
      }
      // Errors are summed over colours from RstCellPixel, not over raw bytes, because 16-bit kinds
      // pack several channels into two bytes. Alpha is left out, and pixels outside w x h are not
      // compared, as a JPEG blob does not hold them.
      double sum = 0;
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          const QRgb a = RstCellPixel(L, source.data() + int64_t(y) * L.CellRowMemory, x);
          const QRgb b = RstCellPixel(L, decoded.data() + int64_t(y) * L.CellRowMemory, x);
          sum += std::pow(qRed(a) - qRed(b), 2) + std::pow(qGreen(a) - qGreen(b), 2) + std::pow(qBlue(a) - qBlue(b), 2);
        }
      const double mse = sum / (3.0 * w * h);
      EXPECT_GT(mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse), 30.0);
    }
  }
}

TEST(RstBlobs, DamagedBlobsAreRefused) {
  const QString message = QStringLiteral("Данные ячейки растра повреждены и не могут быть загружены");
  TRstLayerHeader grid = MakeRstLayer(10, 10, rtGrid32bppFloat, 1, 0, -1);
  std::vector<uint8_t> buffer(size_t(grid.CellMemory), 0);
  // An intact blob, cut in half for one case below and decoded whole at the end to show that the
  // same layer still accepts it.
  const QByteArray good = EncodeRstCell(grid, buffer.data(), 10, 10, 0, -1);
  // A zlib stream of more bytes than the cell holds, and one of fewer.
  auto zipped = [](qsizetype n) {
    QByteArray raw(n, 'a');
    // compress2 needs room for the worst case and then sets size to the length it really used, to
    // which the array is cut.
    uLongf size = compressBound(uLong(n));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(n), 6);
    out.truncate(qsizetype(size));
    return out;
  };
  TRstLayerHeader rgb = MakeRstLayer(64, 64, rtBitmap24bppRGB, 1, 0, 50);
  std::vector<uint8_t> rgbBuffer(size_t(rgb.CellMemory), 90);
  const QByteArray jpeg = EncodeRstCell(rgb, rgbBuffer.data(), 64, 64, 0, 50);
  QByteArray bigPicture;
  {
    QBuffer b(&bigPicture);
    b.open(QIODevice::WriteOnly);
    // One column wider than the 64-pixel cell, the smallest excess. It is a PNG in a layer whose
    // own blobs are JPEG, so it is recognised by its signature and has to fail on its size.
    QImage(65, 64, QImage::Format_RGB32).save(&b, "PNG");
  }
  // A null Layer stands for the uncompressed layer, which is declared after this table.
  const struct {
    const char* Name;
    TRstLayerHeader* Layer;
    QByteArray Blob;
  } cases[] = {{"zlib inflating too far", &grid, zipped(grid.CellMemory + 1)},
               {"zlib inflating short", &grid, zipped(grid.CellMemory - 1)},
               {"zlib cut", &grid, good.left(good.size() / 2)},
               {"truncated JPEG", &rgb, jpeg.left(jpeg.size() - 40)},
               {"picture larger than the cell", &rgb, bigPicture},
               {"no picture", &rgb, QByteArray("not a picture at all")},
               {"cmNone short", nullptr, QByteArray(5, 'x')}};
  TRstLayerHeader none = grid;
  none.Compression = cmNone;
  for (const auto& c : cases) {
    const TRstLayerHeader& layer = c.Layer ? *c.Layer : none;
    std::vector<uint8_t> out(size_t(layer.CellMemory), 0);
    // The message is compared as well as the type, which EXPECT_THROW alone would not do.
    try {
      DecodeRstCell(layer, c.Blob, out.data());
      ADD_FAILURE() << c.Name << ": accepted";
    } catch (const ERasterError& e) {
      EXPECT_EQ(message, e.Message()) << c.Name;
    }
  }
  // Filled with 1 while the source is all zeros, so equality proves that decoding wrote the
  // buffer.
  std::vector<uint8_t> out(size_t(grid.CellMemory), 1);
  DecodeRstCell(grid, good, out.data());
  EXPECT_EQ(buffer, out);
}

// A table entry longer than any packing of its cell is damage, refused
// before it is read; one as long as the bound is read. The bound of a cell
// of one pixel is a few bytes zlib-packed or plain, and a picture's headers.
TEST(RstBlobs, EntriesLongerThanTheirCellCanNeedAreRefused) {
  TRstLayerHeader zlib = MakeRstLayer(64, 64, rtBitmap8bppGrayscale, 1, 0, -1);
  zlib.Compression = cmZlib;
  TRstLayerHeader none = zlib;
  none.Compression = cmNone;
  TRstLayerHeader picture = MakeRstLayer(64, 64, rtBitmap24bppRGB, 1, 0, 50);
  TRstLayerHeader onePixel = MakeRstLayer(1, 1, rtBitmap8bppGrayscale, 1, 0, -1);
  onePixel.Compression = cmZlib;
  EXPECT_EQ(MaxRstBlobSize(none), none.CellMemory);
  EXPECT_EQ(MaxRstBlobSize(zlib), int64_t(compressBound(uLong(zlib.CellMemory))));
  // 8 * 64 * 64 is 32768 bytes, well above the 12288 of the bare 24-bit pixels, leaving room for
  // pictures that grow when encoded.
  EXPECT_GE(MaxRstBlobSize(picture), 8 * 64 * 64);
  EXPECT_LT(MaxRstBlobSize(onePixel), 64);
  for (const TRstLayerHeader* layer : {&none, &zlib, &picture, &onePixel}) {
    const int64_t bound = MaxRstBlobSize(*layer);
    // Both entries below end exactly at the stream's end: 100 + bound and 99 + (bound + 1). The
    // second therefore lies inside the stream and can be refused for its length alone. The bytes
    // need not decode, since ReadRstBlob just fetches them.
    QByteArray bytes(qsizetype(bound + 100), 'b');
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadRstBlob(stream, *layer, TRstCellEntry{100, bound}).size(), bound);
    EXPECT_THROW(ReadRstBlob(stream, *layer, TRstCellEntry{99, bound + 1}), ERasterError) << bound;
  }
}

TEST(RstFiles, WrittenAtAPositionAndReadBackCellByCell) {
  TRstHeader h;
  h.Width = 1025;
  h.Height = 3;
  h.Kind = rtBitmap24bppRGB;
  h.Layers.push_back(MakeRstLayer(1025, 3, rtBitmap24bppRGB, 1, 0, -1));
  // Half of 1025 x 3 gives fractional layer sizes, which the header must carry too.
  h.Layers.push_back(MakeRstLayer(512.5f, 1.5f, rtBitmap24bppRGB, 2, 1, -1));
  // Keeps what the writer was given for the later comparison. Adding to a std::map does not move
  // its other elements, so pointers already handed out stay valid.
  std::map<std::tuple<int, int, int>, std::vector<uint8_t>> cells;
  auto source = [&](int32_t level, int32_t cx, int32_t cy) {
    auto& buffer = cells[std::make_tuple(int(level), int(cx), int(cy))];
    buffer = Pattern(h.Layers[size_t(level)], level * 100 + cx * 10 + cy);
    return buffer.data();
  };
  // The file starts after 100 foreign bytes, to tell offsets from the stream's start apart from
  // offsets from the file's start.
  QByteArray bytes(100, 'p');
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadWrite);
  stream.seek(100);
  WriteRstFile(stream, h, source, -1);
  // The size follows the 8-byte signature, at 100 + 8 = 108, and counts the 100 leading bytes too.
  EXPECT_EQ(bytes.size(), *reinterpret_cast<const int64_t*>(bytes.constData() + 108)) << "the whole stream's size";
  stream.seek(100);
  const TRstHeader read = ReadRstHeader(stream);
  ASSERT_EQ(2u, read.Layers.size());
  EXPECT_EQ(cmPng, read.Layers[0].Compression);
  EXPECT_EQ(cmJpegRGB, read.Layers[1].Compression);
  const TRstLayerHeader& l0 = read.Layers[0];
  for (int32_t cx = 0; cx < l0.CellCountX; ++cx) {
    std::vector<uint8_t> decoded(size_t(l0.CellMemory), 0);
    // The table offset is used as it stands, without adding 100, because it already counts from
    // the stream's start.
    DecodeRstCell(l0, ReadRstBlob(stream, l0, l0.Cells[size_t(cx)]), decoded.data());
    EXPECT_EQ(cells[std::make_tuple(0, cx, 0)], decoded) << cx;
  }
  std::vector<uint8_t> reduced(size_t(read.Layers[1].CellMemory), 0);
  // This layer is JPEG, so its pixels are not compared; the step passes when reading and decoding
  // raise nothing.
  DecodeRstCell(read.Layers[1], ReadRstBlob(stream, read.Layers[1], read.Layers[1].Cells[0]), reduced.data());

  TRstHeader empty;
  EXPECT_THROW(WriteRstFile(stream, empty, source, -1), ERasterError);
}

// The format as another program reads it: a few lines of Python with struct
// and zlib sum the values of a grid written here.
TEST(RstFiles, APythonReaderSeesTheSameGrid) {
  TRstHeader h;
  h.Width = 1500;
  h.Height = 7;
  h.Kind = rtGrid64bppFloat;
  h.Layers.push_back(MakeRstLayer(1500, 7, rtGrid64bppFloat, 1, 0, -1));
  const TRstLayerHeader& layer = h.Layers[0];
  std::vector<std::vector<uint8_t>> buffers;
  double sum = 0;
  for (int32_t cx = 0; cx < layer.CellCountX; ++cx) {
    std::vector<uint8_t> buffer(size_t(layer.CellMemory), 0);
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < layer.CellWidth; ++x) {
        const int32_t gx = cx * layer.CellWidth + x;
        // Columns past the grid's edge stay zero, and the script skips them by the same test.
        if (gx >= 1500) continue;
        // Multiples of 0.5 of this size add up without rounding in a double, so the order of
        // summing does not matter. The total is 3934875 from the columns and 31500 from the rows,
        // 3966375 in all.
        const double v = gx * 0.5 + y;
        std::memcpy(buffer.data() + y * layer.CellRowMemory + 8 * x, &v, 8);
        sum += v;
      }
    buffers.push_back(buffer);
  }
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("grid.rst"));
  {
    // The inner block closes the file before Python opens it, so buffered data has reached the
    // disk.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    WriteRstFile(file, h, [&](int32_t, int32_t cx, int32_t) { return buffers[size_t(cx)].data(); }, -1);
  }
  // The script walks the header by fixed little-endian fields, skipping four length-prefixed
  // blocks and the palette. It handles one layer with a single row of cells, since it takes i * cw
  // + x as the column. It reads all ch rows of a cell, so rows beyond the grid must be zero. A
  // failed assert ends it with a nonzero exit code.
  const char* script = R"PY(
import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'TAVEXRST' and struct.unpack_from('<q', d, 8)[0] == len(d)
p = 16
ver, w, h, kind, vis = struct.unpack_from('<5i', d, p); p += 20
for _ in range(4):
    n = struct.unpack_from('<i', d, p)[0]; p += 4 + n
layers = struct.unpack_from('<i', d, p)[0]; p += 4
lw, lh, dw, dh, dk, scale, pc, pf = struct.unpack_from('<2f6i', d, p); p += 32 + 4 * pc
cw, ch, cx, cy, rowmem, cellmem, method = struct.unpack_from('<7i', d, p); p += 28
total = 0.0
for i in range(cx * cy):
    off, size = struct.unpack_from('<2q', d, p + 16 * i)
    cell = zlib.decompress(d[off:off + size])
    assert len(cell) == cellmem
    for y in range(ch):
        for x in range(cw):
            if i * cw + x < dw:
                total += struct.unpack_from('<d', cell, y * rowmem + 8 * x)[0]
print(repr(total))
)PY";
  QProcess py;
  py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), name});
  // Waits without a time limit; it returns false when python3 cannot be started, so the test needs
  // it on the path.
  ASSERT_TRUE(py.waitForFinished(-1));
  ASSERT_EQ(0, py.exitCode()) << py.readAllStandardError().toStdString();
  // repr prints enough digits to restore the same double, so the text loses nothing on the way
  // back.
  EXPECT_DOUBLE_EQ(sum, py.readAllStandardOutput().trimmed().toDouble());
}

}  // namespace
}  // namespace tavex
