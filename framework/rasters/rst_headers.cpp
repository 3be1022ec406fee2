/*
 * Reads the front part of a tiled raster file into a TRstHeader, writes it back, and builds a
 * fresh layer header from a size and kind. Reading runs straight through the stream: signature,
 * file size, version, raster fields, then one ReadLayer call per layer, each ending with its cell
 * table. Blob positions are checked last, because the end of the tables is known only then.
 * ReadLayer and WriteRstHeader must keep the same field order and widths, as the format has no
 * field tags. A failed check throws through Damaged, so a caller gets a complete header or an
 * exception.
 */
#include "framework/rasters/rst_headers.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"

namespace tavex {
namespace {

QString DamagedText() { return QStringLiteral("Файл растра имеет неверный формат или поврежден"); }
// With a reason the message has a second part after a carriage return, in parentheses; without one
// it is the general text alone. It never returns, so code after a failed check can rely on the
// checked value.
[[noreturn]] void Damaged(const char16_t* Reason = nullptr) {
  throw ERasterError(Reason ? DamagedText() + QStringLiteral("\r(") + QString::fromUtf16(Reason) + QLatin1Char(')')
                            : DamagedText());
}

// Bytes from the current position to the end, used to test a stored count before memory is
// reserved for it.
int64_t Left(QIODevice& S) { return S.size() - S.pos(); }

float ReadSingle(QIODevice& S) { return StreamReadSingle(S); }

// The smallest layer record: 16 fields of 4 bytes.
constexpr int64_t kMinLayerBytes = 16 * 4;

// Reads one layer record and its cell table, leaving the stream at the next layer. Each field is
// tested before a later step uses it: the kind limits the palette, the data size limits the cell
// grid, and the grid gives the table length.
TRstLayerHeader ReadLayer(QIODevice& S) {
  TRstLayerHeader l;
  l.Width = ReadSingle(S);
  l.Height = ReadSingle(S);
  l.DataWidth = StreamReadInteger(S);
  l.DataHeight = StreamReadInteger(S);
  // The float tests are written as a negated "in range" so that a NaN, which fails each
  // comparison, is refused too. The data size may differ by one from the rounded-up layer size: a
  // width of 100.2 rounds up to 101, so 100, 101 and 102 pass.
  if (!(l.Width > 0 && l.Width <= 1000000) || !(l.Height > 0 && l.Height <= 1000000) || l.DataWidth < 1 ||
      l.DataWidth > 1000000 || l.DataHeight < 1 || l.DataHeight > 1000000 ||
      std::abs(l.DataWidth - std::ceil(double(l.Width))) > 1 || std::abs(l.DataHeight - std::ceil(double(l.Height))) > 1)
    Damaged(u"неверный размер слоя растра");
  const int32_t kind = StreamReadInteger(S);
  if (kind < 0 || kind >= RasterKindCount) Damaged();
  l.DataKind = TRasterKind(kind);
  l.Scale = StreamReadInteger(S);
  if (l.Scale < 1 || l.Scale > 1000000) Damaged(u"неверный масштаб слоя растра");
  const int32_t paletteCount = StreamReadInteger(S);
  l.Palette.Flags = StreamReadInteger(S);
  // The product is taken in 64 bits and compared with the bytes left, so a false count is refused
  // before the resize. Zero is valid and leaves the palette empty.
  if (paletteCount < 0 || paletteCount > RasterKindPaletteEntries(l.DataKind) || int64_t(paletteCount) * 4 > Left(S))
    Damaged();
  l.Palette.Entries.resize(size_t(paletteCount));
  for (uint32_t& e : l.Palette.Entries) e = StreamReadCardinal(S);
  l.CellWidth = StreamReadInteger(S);
  l.CellHeight = StreamReadInteger(S);
  l.CellCountX = StreamReadInteger(S);
  l.CellCountY = StreamReadInteger(S);
  l.CellRowMemory = StreamReadInteger(S);
  l.CellMemory = StreamReadInteger(S);
  const int32_t method = StreamReadInteger(S);
  if (method < 0 || method >= CompressionMethodCount) Damaged();
  l.Compression = TCompressionMethod(method);
  // The cells cover the data, each column and row but the last in full.
  auto covers = [](int32_t cell, int32_t count, int32_t data) {
    // For data 1000 wide and cells of 256, four cells pass: 1024 reaches 1000 and 768 does not.
    // Five fail, since the first four already cover it. As data is at most 1000000, this also
    // holds count to 1000000.
    return cell >= 1 && cell <= 1000000 && count >= 1 && int64_t(cell) * count >= data &&
           int64_t(cell) * (count - 1) < data;
  };
  if (!covers(l.CellWidth, l.CellCountX, l.DataWidth) || !covers(l.CellHeight, l.CellCountY, l.DataHeight)) Damaged();
  // Rows are padded to a multiple of four bytes and must hold a full cell width. A negative value
  // divisible by four is stopped by the second test.
  if (l.CellRowMemory % 4 != 0 || l.CellRowMemory < RasterRowBytes(l.DataKind, l.CellWidth)) Damaged();
  // The 64-bit product keeps a large row size times height from wrapping round to match the stored
  // value.
  if (int64_t(l.CellRowMemory) * l.CellHeight != l.CellMemory || l.CellMemory > MaxRstCellMemory) Damaged();
  const int64_t cells = int64_t(l.CellCountX) * l.CellCountY;
  // Each entry takes 16 bytes, an offset and a size of 8 each. With both counts at most 1000000,
  // cells * 16 stays well inside 64 bits.
  if (cells * 16 > Left(S)) Damaged();
  l.Cells.resize(size_t(cells));
  // The table is read in blocks, not two reads a cell: a level of a million
  // small cells has a 16 MB table.
  constexpr size_t kBlockCells = 1024;
  char block[kBlockCells * 16];
  for (size_t first = 0; first < l.Cells.size(); first += kBlockCells) {
    // The last block may be short: 2500 cells are read as 1024, 1024 and 452.
    const size_t n = std::min(kBlockCells, l.Cells.size() - first);
    ReadBuffer(S, block, int64_t(n * 16));
    for (size_t i = 0; i < n; ++i) {
      l.Cells[first + i].Offset = qFromLittleEndian<int64_t>(block + i * 16);
      l.Cells[first + i].Size = qFromLittleEndian<int64_t>(block + i * 16 + 8);
    }
  }
  return l;
}

void WriteSingle(QIODevice& S, float V) { StreamWriteSingle(S, V); }

}  // namespace

TRstHeader ReadRstHeader(QIODevice& S) {
  TRstHeader h;
  try {
    const qint64 start = S.pos();
    char signature[8];
    ReadBuffer(S, signature, 8);
    if (std::memcmp(signature, RstSignature, 8) != 0) Damaged();
    h.FileSize = StreamReadInt64(S);
    // From here on FileSize is known to match the stream, so it can serve as the upper bound for
    // the blobs below.
    if (h.FileSize != S.size()) Damaged(u"размер файла в заголовке не соответствует действительности");
    StreamReadVersion(S, h.Version, 1, QStringLiteral("растр"));
    h.Width = StreamReadInteger(S);
    h.Height = StreamReadInteger(S);
    if (h.Width < 1 || h.Width > 1000000 || h.Height < 1 || h.Height > 1000000) Damaged(u"неверный размер растра");
    const int32_t kind = StreamReadInteger(S);
    if (kind < 0 || kind >= RasterKindCount) Damaged();
    h.Kind = TRasterKind(kind);
    h.VisualKind = StreamReadInteger(S);
    // VisualKind stays a plain integer in the header but must lie in the same range as Kind.
    if (h.VisualKind < 0 || h.VisualKind >= RasterKindCount) Damaged();
    h.Title = StreamReadString(S);
    h.Subject = StreamReadString(S);
    h.Author = StreamReadString(S);
    h.Copyright = StreamReadString(S);
    const int32_t layers = StreamReadInteger(S);
    if (layers > 0 && int64_t(layers) * kMinLayerBytes > Left(S)) Damaged();
    for (int32_t i = 0; i < layers; ++i) h.Layers.push_back(ReadLayer(S));
    // Every blob lies past the tables and inside the file.
    const int64_t tablesEnd = S.pos();
    // The size is compared with FileSize - Offset because Offset + Size could overflow. In a file
    // of 1000 bytes, offset 900 allows size 100 but not 101; offset 1100 leaves -100, so even size
    // 0 is refused.
    for (const TRstLayerHeader& l : h.Layers)
      for (const TRstCellEntry& c : l.Cells)
        if (c.Offset < tablesEnd || c.Size < 0 || c.Size > h.FileSize - c.Offset || c.Offset < start) Damaged();
  } catch (const ERasterError&) {
    // Passed on unchanged to keep the reason in its text; other Exception types from the stream
    // helpers become the general message.
    throw;
  } catch (const Exception&) {
    Damaged();
  }
  return h;
}

// Writes the fields in the order ReadRstHeader takes them, without checking them. The returned
// positions, one per layer in order, let a caller go back and overwrite a table once its blobs are
// placed.
std::vector<int64_t> WriteRstHeader(QIODevice& S, const TRstHeader& h) {
  WriteBuffer(S, RstSignature, 8);
  StreamWriteInt64(S, h.FileSize);
  StreamWriteInteger(S, h.Version);
  StreamWriteInteger(S, h.Width);
  StreamWriteInteger(S, h.Height);
  StreamWriteInteger(S, h.Kind);
  StreamWriteInteger(S, h.VisualKind);
  StreamWriteString(S, h.Title);
  StreamWriteString(S, h.Subject);
  StreamWriteString(S, h.Author);
  StreamWriteString(S, h.Copyright);
  StreamWriteInteger(S, int32_t(h.Layers.size()));
  std::vector<int64_t> tables;
  for (const TRstLayerHeader& l : h.Layers) {
    WriteSingle(S, l.Width);
    WriteSingle(S, l.Height);
    StreamWriteInteger(S, l.DataWidth);
    StreamWriteInteger(S, l.DataHeight);
    StreamWriteInteger(S, l.DataKind);
    StreamWriteInteger(S, l.Scale);
    StreamWriteInteger(S, int32_t(l.Palette.Entries.size()));
    // An empty palette is written with flags 0, whatever the layer holds.
    StreamWriteInteger(S, l.Palette.Entries.empty() ? 0 : l.Palette.Flags);
    for (uint32_t e : l.Palette.Entries) StreamWriteCardinal(S, e);
    StreamWriteInteger(S, l.CellWidth);
    StreamWriteInteger(S, l.CellHeight);
    StreamWriteInteger(S, l.CellCountX);
    StreamWriteInteger(S, l.CellCountY);
    StreamWriteInteger(S, l.CellRowMemory);
    StreamWriteInteger(S, l.CellMemory);
    StreamWriteInteger(S, l.Compression);
    tables.push_back(S.pos());
    // The grid, not Cells.size(), sets the table length, so the table keeps its full size before
    // the entries are known. Missing entries are written as zeros and surplus ones are left out.
    const size_t cells = size_t(l.CellCountX) * size_t(l.CellCountY);
    for (size_t i = 0; i < cells; ++i) {
      const TRstCellEntry c = i < l.Cells.size() ? l.Cells[i] : TRstCellEntry();
      StreamWriteInt64(S, c.Offset);
      StreamWriteInt64(S, c.Size);
    }
  }
  return tables;
}

// CellGeometry supplies the data size, grid and memory sizes, and the kind decides palette and
// compression. The zero entries are placeholders: ReadRstHeader refuses offset 0 even for size 0,
// so each needs a real offset before the file can be read.
TRstLayerHeader MakeRstLayer(float Width, float Height, TRasterKind Kind, int32_t Scale, int32_t Level,
                             int32_t RstQuality) {
  const TCellGeometry g = CellGeometry(Width, Height, Kind);
  TRstLayerHeader l;
  l.Width = Width;
  l.Height = Height;
  l.DataWidth = g.DataWidth;
  l.DataHeight = g.DataHeight;
  l.DataKind = Kind;
  l.Scale = Scale;
  l.Palette = DefaultRasterPalette(Kind);
  l.CellWidth = g.CellWidth;
  l.CellHeight = g.CellHeight;
  l.CellCountX = g.CellCountX;
  l.CellCountY = g.CellCountY;
  l.CellRowMemory = g.CellRowMemory;
  l.CellMemory = g.CellMemory;
  l.Compression = RasterKindCompression(Kind, Level, RstQuality);
  l.Cells.assign(size_t(g.CellCountX) * size_t(g.CellCountY), TRstCellEntry());
  return l;
}

}  // namespace tavex
