/*
 * Answers questions about pixel kinds and file formats from two tables. Kind queries go through a
 * range-checked row lookup, and both the cell geometry and the palettes are built on it. Format
 * queries search a list by format or by extension, and the dialog filters are joined from the same
 * list in its order. The tables are constant, so the functions can be called in any order.
 */
#include "framework/rasters/raster_kinds.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace tavex {
namespace {

struct TKindRow {
  int32_t Bits;
  int32_t PaletteEntries;
  int32_t CellWidthStep;  // pixels that make a row a whole number of 32-bit words
};

// Indexed by TRasterKind, so the rows must keep the order of the enum. The step follows from the
// depth: at 24 bits, 4 pixels are 96 bits, the fewest that fill whole words (three); at 1 bit it
// takes 32.
constexpr TKindRow kKinds[RasterKindCount] = {
    {1, 2, 32},  {4, 16, 8},  {8, 256, 4}, {1, 2, 32},  {4, 16, 8},  {8, 256, 4}, {16, 0, 2}, {16, 0, 2}, {16, 0, 2},
    {24, 0, 4},  {32, 0, 1},  {32, 0, 1},  {8, 0, 4},   {16, 0, 2},  {32, 0, 1},  {32, 0, 1}, {64, 0, 1}};

const TKindRow& Row(int32_t Kind) {
  if (Kind < 0 || Kind >= RasterKindCount) throw ERasterError(QStringLiteral("Неверный формат данных"));
  return kKinds[Kind];
}

// Rounds up for positive operands: 1025 over 1024 gives 2.
int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

int32_t CeilSize(float Value) {
  const double v = std::ceil(double(Value));
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. A size
  // of 0.5 counts as 1; 0 raises.
  if (!(v >= 1 && v <= 1000000)) throw ERasterError(QStringLiteral("Неверный формат данных"));
  return int32_t(v);
}

struct TFormatRow {
  TFileFormat Format;
  const char* Name;
  const char* Written;
  QStringList Recognised;
  const char16_t* Description;
};

// Built on first use and kept until the program ends, so pointers to rows stay valid. The row
// order is the order of the dialog filters.
const std::vector<TFormatRow>& Formats() {
  static const std::vector<TFormatRow> rows = {
      {ffRst, "RST", ".rst", {QStringLiteral("rst")}, u"TavexSoft Raster"},
      {ffBmp, "BMP", ".bmp", {QStringLiteral("bmp"), QStringLiteral("dib"), QStringLiteral("rle")}, u"Windows Bitmap"},
      {ffJpeg,
       "JPEG",
       ".jpg",
       {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"), QStringLiteral("jfif")},
       u"JPEG Image File"},
      // The first letter of "СompuServe" is the Cyrillic capital Es, as in
      // every text of the system.
      {ffGif, "GIF", ".gif", {QStringLiteral("gif")}, u"\u0421ompuServe GIF"},
      {ffTiff, "TIFF", ".tif", {QStringLiteral("tif"), QStringLiteral("tiff")}, u"Tagged Image File Format"},
      {ffPng, "PNG", ".png", {QStringLiteral("png")}, u"Portable Network Graphics"},
  };
  return rows;
}

// ffDefault has no row and gives null, which callers must handle.
const TFormatRow* FormatRow(TFileFormat Format) {
  for (const TFormatRow& r : Formats())
    if (r.Format == Format) return &r;
  return nullptr;
}

// The dot counts only after the last slash of either kind, so "maps.old/plan" has no suffix.
// "plan." gives an empty one as well.
QString Suffix(const QString& FileName) {
  const qsizetype delimiter = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
  return dot > delimiter ? FileName.mid(dot + 1) : QString();
}

}  // namespace

int32_t RasterKindBits(TRasterKind Kind) { return Row(Kind).Bits; }
int32_t RasterKindPaletteEntries(TRasterKind Kind) { return Row(Kind).PaletteEntries; }

TCompressionMethod RasterKindCompression(TRasterKind Kind, int32_t Level, int32_t RstQuality) {
  const bool lossless = RstQuality < 0;
  switch (Kind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale:
      return cmTiff4;
    case rtBitmap4bppPaletted:
    case rtBitmap4bppGrayscale:
      return cmTiffLZW;
    case rtBitmap8bppPaletted:
      return cmGif;
    case rtBitmap8bppGrayscale:
      // For grey and opaque colour kinds only level 0 can be PNG; other levels are JPEG whatever
      // RstQuality says. The two ARGB kinds look at RstQuality alone.
      return Level == 0 && lossless ? cmPng : cmJpegGray;
    case rtBitmap16bppARGB1555:
    case rtBitmap32bppARGB:
      return lossless ? cmPng : cmJpegRGB;
    case rtBitmap16bppRGB555:
    case rtBitmap16bppRGB565:
    case rtBitmap24bppRGB:
    case rtBitmap32bppRGB:
      return Level == 0 && lossless ? cmPng : cmJpegRGB;
    default:
      // Called for its range check: an invalid kind raises, and the number grids go on to cmZlib.
      Row(Kind);
      return cmZlib;
  }
}

int64_t RasterRowBytes(int32_t Kind, int64_t Width) { return (Width * Row(Kind).Bits + 7) / 8; }

// For 2500 pixels of 24 bits: 3 columns, 2500 / 3 rounded up is 834, and the step of 4 makes it
// 836. A row then takes 2508 bytes and the last column is 2500 - 2 * 836 = 828 wide.
TCellGeometry CellGeometry(float Width, float Height, int32_t Kind) {
  const TKindRow& row = Row(Kind);
  TCellGeometry g;
  g.DataWidth = CeilSize(Width);
  g.DataHeight = CeilSize(Height);
  g.CellCountX = CeilDiv(g.DataWidth, 1024);
  g.CellWidth = CeilDiv(g.DataWidth, g.CellCountX);
  // Every step divides 1024, so rounding up cannot take a cell past 1024 pixels.
  g.CellWidth = CeilDiv(g.CellWidth, row.CellWidthStep) * row.CellWidthStep;
  g.CellCountX = CeilDiv(g.DataWidth, g.CellWidth);
  g.CellCountY = CeilDiv(g.DataHeight, 1024);
  g.CellHeight = CeilDiv(g.DataHeight, g.CellCountY);
  g.CellCountY = CeilDiv(g.DataHeight, g.CellHeight);
  g.CellRowMemory = int32_t((RasterRowBytes(Kind, g.CellWidth) + 3) / 4 * 4);
  // Fits 32 bits: the largest cell, 1024 x 1024 at 64 bits, is 8 MiB.
  g.CellMemory = g.CellRowMemory * g.CellHeight;
  // Taken from the unrounded size, so a width of 2500.5 leaves a last column of 828.5.
  g.LastCellWidth = Width - float(g.CellCountX - 1) * float(g.CellWidth);
  g.LastCellHeight = Height - float(g.CellCountY - 1) * float(g.CellHeight);
  return g;
}

TRasterPalette DefaultRasterPalette(TRasterKind Kind) {
  TRasterPalette p;
  const int32_t entries = RasterKindPaletteEntries(Kind);
  if (entries == 2) {
    p.Flags = 2;
    p.Entries = {0xFF000000u, 0xFFFFFFFFu};
  } else if (entries == 16 && Kind == rtBitmap4bppGrayscale) {
    p.Flags = 2;
    // Both nibbles of each channel take the index: 1 gives 0x111111, 15 gives white.
    for (uint32_t i = 0; i < 16; ++i) p.Entries.push_back(0xFF000000u + i * 0x111111u);
  } else if (entries == 16) {
    p.Entries = {0xFF000000u, 0xFF000080u, 0xFF008000u, 0xFF008080u, 0xFF800000u, 0xFF800080u,
                 0xFF808000u, 0xFF808080u, 0xFF404040u, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FFFFu,
                 0xFFFF0000u, 0xFFFF00FFu, 0xFFFFFF00u, 0xFFFFFFFFu};
  } else if (entries == 256 && Kind == rtBitmap8bppGrayscale) {
    p.Flags = 6;
    for (uint32_t i = 0; i < 256; ++i) p.Entries.push_back(0xFF000000u + i * 0x010101u);
  } else if (entries == 256) {
    p.Entries = {0xFF000000u, 0xFF000080u, 0xFF008000u, 0xFF008080u, 0xFF800000u,
                 0xFF800080u, 0xFF808000u, 0xFF808080u, 0xFFC0DCC0u, 0xFFF0CAA6u};
    // Between the system colours: a 6 x 6 x 6 colour cube and a grey ramp.
    for (uint32_t r = 0; r < 6; ++r)
      for (uint32_t g = 0; g < 6; ++g)
        for (uint32_t b = 0; b < 6; ++b) p.Entries.push_back(0xFF000000u | (r * 51) << 16 | (g * 51) << 8 | b * 51);
    // 10 + 216 entries are in place, so this adds 20 greys, 12 to 240, and leaves room for the
    // last ten colours to end at exactly 256.
    for (uint32_t i = 1; p.Entries.size() < 246; ++i) p.Entries.push_back(0xFF000000u + (i * 12 % 256) * 0x010101u);
    for (uint32_t c : {0xFFF0FBFFu, 0xFFA4A0A0u, 0xFF808080u, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FFFFu, 0xFFFF0000u,
                       0xFFFF00FFu, 0xFFFFFF00u, 0xFFFFFFFFu})
      p.Entries.push_back(c);
  }
  return p;
}

std::vector<uint32_t> CompletePaletteEntries(const TRasterPalette& Palette, TRasterKind Kind) {
  const size_t needed = size_t(std::max(0, RasterKindPaletteEntries(Kind)));
  std::vector<uint32_t> entries = Palette.Entries;
  if (entries.size() < needed) {
    const TRasterPalette fallback = DefaultRasterPalette(Kind);
    // Missing entries come from the same index of the default palette: with 3 of 16 stored, 3 to
    // 15 are filled in. A palette longer than needed is kept whole.
    for (size_t i = entries.size(); i < needed; ++i)
      entries.push_back(i < fallback.Entries.size() ? fallback.Entries[i] : 0xFF000000u);
  }
  return entries;
}

QString FileFormatName(TFileFormat FileFormat) {
  const TFormatRow* r = FormatRow(FileFormat);
  return r ? QString::fromLatin1(r->Name) : QString();
}

TFileFormat FileFormatByExt(const QString& FileName) {
  const QString suffix = Suffix(FileName);
  if (suffix.isEmpty()) return ffRst;
  for (const TFormatRow& r : Formats())
    if (r.Recognised.contains(suffix, Qt::CaseInsensitive)) return r.Format;
  throw ERasterError(QStringLiteral("Неподдерживаемое расширение файла"));
}

// For ffJpeg "map.jpeg" stays and "map.bmp" becomes "map.jpg". For ffRst "map" stays, while "map."
// becomes "map.rst".
QString ChangeExtByFileFormat(const QString& FileName, TFileFormat FileFormat) {
  const TFormatRow* r = FormatRow(FileFormat);
  if (!r) return FileName;
  const QString suffix = Suffix(FileName);
  if (!suffix.isEmpty() && r->Recognised.contains(suffix, Qt::CaseInsensitive)) return FileName;
  // RST is also the format of names without an extension.
  if (suffix.isEmpty() && FileFormat == ffRst && !FileName.endsWith(QLatin1Char('.'))) return FileName;
  const QString base = suffix.isEmpty() ? (FileName.endsWith(QLatin1Char('.')) ? FileName.chopped(1) : FileName)
                                        : FileName.left(FileName.size() - suffix.size() - 1);
  return base + QString::fromLatin1(r->Written);
}

QString RasterFormatFilter(TFileFormat FileFormat) {
  const TFormatRow* r = FormatRow(FileFormat);
  if (!r) return QString();
  QStringList patterns;
  for (const QString& ext : r->Recognised) patterns << QStringLiteral("*.") + ext;
  const QString list = patterns.join(QLatin1Char(';'));
  // One arg call with all three strings replaces the markers in a single pass, so inserted text is
  // not searched for markers again.
  return QStringLiteral("%1 (%2)|%3").arg(QString::fromUtf16(r->Description), list, list);
}

QString GetRasterSaveFilter() {
  QStringList entries;
  for (const TFormatRow& r : Formats()) entries << RasterFormatFilter(r.Format);
  return entries.join(QLatin1Char('|'));
}

QString GetRasterOpenFilter() {
  // This list is written out by hand, so an extension added to the format table has to be added
  // here too.
  return QStringLiteral("Все поддерживаемые растры|*.rst;*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;"
                        "*.tiff;*.png|") +
         GetRasterSaveFilter();
}

}  // namespace tavex
