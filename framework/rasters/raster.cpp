/*
 * Holds a picture as a pyramid of layers, each cut into cells that are filled on first use and may
 * lose their buffers again. Loading recognises the format from the first bytes: RST keeps its
 * stream and decodes cells from it, while other formats are decoded whole and cut up. Coarser
 * cells are drawn from the next finer layer, so preparing one can prepare many below it. Cells
 * whose data cannot be read again from RST are written to a layer's temporary file before their
 * buffer goes. Saving prepares the cells and encodes them one by one or joins them into one image.
 */
#include "framework/rasters/raster.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/progress/progress.h"
#include "framework/rasters/raster_gif.h"
#include "framework/rasters/raster_jpeg.h"
#include "framework/rasters/rst_blobs.h"
#include "platform/system/save_file.h"

namespace tavex {
namespace {

QString BadRasterText() { return QStringLiteral("Неверный формат растра"); }
QString AccessErrorText() { return QStringLiteral("Ошибка доступа к данным растра"); }

// Pixels are packed from the high bit down. For 4 bits at offset 4 the shift is 8 - 4 - 4 = 0, the
// low half of byte 0; for 1 bit at offset 10 it is 8 - 1 - 2 = 5 in byte 1. A value must not cross
// a byte boundary, so Bits has to divide 8 and the offset be a multiple of it.
uint32_t BitsAt(const uint8_t* Row, int64_t BitOffset, int Bits) {
  const uint8_t b = Row[BitOffset / 8];
  const int shift = 8 - Bits - int(BitOffset % 8);
  return (b >> shift) & ((1u << Bits) - 1);
}

// The mirror of BitsAt: the mask confines the write to one pixel and the others in the byte keep
// their bits. For 4 bits at offset 0 the mask is 0xF0.
void PutBitsAt(uint8_t* Row, int64_t BitOffset, int Bits, uint32_t Value) {
  uint8_t& b = Row[BitOffset / 8];
  const int shift = 8 - Bits - int(BitOffset % 8);
  const uint8_t mask = uint8_t(((1u << Bits) - 1) << shift);
  b = uint8_t((b & ~mask) | ((Value << shift) & mask));
}

// Expects a lower-case name. Formats Qt reads but the raster has no value for become ffDefault,
// which SaveToStreamFormat treats according to its range check.
TFileFormat FormatOfReader(const QByteArray& Format) {
  if (Format == "jpeg" || Format == "jpg") return ffJpeg;
  if (Format == "png") return ffPng;
  if (Format == "gif") return ffGif;
  if (Format == "tiff" || Format == "tif") return ffTiff;
  if (Format == "bmp") return ffBmp;
  return ffDefault;
}

QList<QRgb> ColorTable(const TRasterPalette& Palette, TRasterKind Kind) {
  const std::vector<uint32_t> entries = CompletePaletteEntries(Palette, Kind);
  return QList<QRgb>(entries.begin(), entries.end());
}

// What a raster builds of a whole picture while it opens (the decoded
// picture, and its copy in 32-bit colours where the cells need one) stays
// below this many bytes.
constexpr int64_t MaxWholePictureBytes = int64_t(1) << 30;

// Whether the cells take the picture as it is (indices, 32-bit colours,
// 8-bit grey, blue-green-red bytes), else from a copy in 32-bit colours.
bool PictureNeedsCopy(QImage::Format Format) {
  return Format != QImage::Format_Indexed8 && Format != QImage::Format_Mono && Format != QImage::Format_MonoLSB &&
         Format != QImage::Format_ARGB32 && Format != QImage::Format_RGB32 && Format != QImage::Format_Grayscale8 &&
         Format != QImage::Format_BGR888;
}

// The bytes of a decoded picture of DecodedBytesPerPixel and its copy.
int64_t PictureRasterBytes(int64_t Width, int64_t Height, int64_t DecodedBytesPerPixel, bool Copied) {
  // Computed in 64 bits, so large sides do not overflow. A 10000 x 10000 picture of 4 bytes a
  // pixel with its copy takes 800,000,000 bytes and fits the limit; 12000 x 12000 takes
  // 1,152,000,000 and does not.
  return Width * Height * (DecodedBytesPerPixel + (Copied ? 4 : 0));
}

QString PictureTooLargeText(int64_t Width, int64_t Height) {
  return QStringLiteral("Изображение %1 x %2 точек слишком велико для растра").arg(Width).arg(Height);
}

// A whole JPEG through libjpeg-turbo: grey pictures as grey, the others as
// blue, green and red bytes (the layout of 24-bit cells, which copy their
// rows); null when damaged, ERasterError when too large to hold.
QImage ReadWholeJpeg(const QByteArray& Bytes) {
  int32_t width = 0, height = 0;
  bool grey = false;
  if (!ReadJpegHeader(Bytes, width, height, grey)) return QImage();
  // Known from the header: refused before a pixel is decoded.
  if (PictureRasterBytes(width, height, grey ? 1 : 4, true) > MaxWholePictureBytes)
    throw ERasterError(PictureTooLargeText(width, height));
  // PictureNeedsCopy accepts both layouts as they are, so SetPictureSource makes no 32-bit copy of
  // a picture decoded here. The check above still counts one, 5 bytes for a grey pixel and 8 for a
  // coloured one.
  QImage image(width, height, grey ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
  if (image.isNull()) return QImage();
  int32_t w = 0, h = 0;
  if (!DecodeJpeg(Bytes, grey ? TJpegPixels::Grey : TJpegPixels::Bgr, width, height, image.bits(),
                  image.bytesPerLine(), w, h, true) || w != width || h != height)
    return QImage();
  return image;
}

}  // namespace

// Gives the kind of the next coarser layer. Blending creates colours a small palette lacks, so
// 1-bit paletted goes to 4-bit paletted and from there to RGB555, where it stays. Grey ends at
// 8-bit grey, and kinds with alpha end at 32-bit ARGB. Other kinds throw, which is why BuildLayers
// reduces a grid from its visual layer and not from its values.
TRasterKind ReducedRasterKind(TRasterKind Kind) {
  switch (Kind) {
    case rtBitmap1bppPaletted: return rtBitmap4bppPaletted;
    case rtBitmap4bppPaletted:
    case rtBitmap8bppPaletted: return rtBitmap16bppRGB555;
    case rtBitmap1bppGrayscale: return rtBitmap4bppGrayscale;
    case rtBitmap4bppGrayscale:
    case rtBitmap8bppGrayscale: return rtBitmap8bppGrayscale;
    case rtBitmap16bppARGB1555:
    case rtBitmap32bppARGB: return rtBitmap32bppARGB;
    case rtBitmap16bppRGB555:
    case rtBitmap16bppRGB565:
    case rtBitmap24bppRGB:
    case rtBitmap32bppRGB: return rtBitmap16bppRGB555;
    default: throw ERasterError(QStringLiteral("Неверный формат данных"));
  }
}

// --- Cells

TRasterCell::TRasterCell(TRasterLayer& Layer, int32_t IndexX, int32_t IndexY)
    : FLayer(Layer), FIndexX(IndexX), FIndexY(IndexY) {
  // Cells on the right and bottom edges are cut to the layer, whose size may be fractional. With
  // cells 256 wide and rows of 768 bytes, a layer 300.5 wide gives cell 1 the origin 256, the
  // width 44.5 and ceil(44.5 * 768 / 256) = 134 used bytes a row.
  FOriginX = IndexX * Layer.CellWidth();
  FOriginY = IndexY * Layer.CellHeight();
  FWidth = std::min(float(Layer.CellWidth()), Layer.Width() - float(FOriginX));
  FHeight = std::min(float(Layer.CellHeight()), Layer.Height() - float(FOriginY));
  FRowMemory = int32_t(std::ceil(double(FWidth) * Layer.CellRowMemory() / Layer.CellWidth()));
}

TRasterCell::~TRasterCell() = default;

// Edge cells take the full size too, so all cells of a layer occupy equal slots in its temporary
// file.
int64_t TRasterCell::CellMemory() const { return FLayer.CellMemory(); }

// Brings the pixels into memory by the cell's state: an invalid cell is loaded from its source, a
// displaced one is read back from the temporary file, and the others already have theirs. A cell
// in error returns at once without data and is not tried again, so callers must check HasData
// afterwards. A failed read of the temporary file throws.
void TRasterCell::Prepare() {
  if (FState == rcsError) return;
  TCellLock lock(*this);
  FLayer.FRaster.FManager.AllocateCellData(*this);
  if (FState == rcsInvalid) {
    Load();
  } else if (FState == rcsDisplaced) {
    QTemporaryFile& file = FLayer.TemporalFile();
    const int64_t size = CellMemory();
    if (FTemporalFileDataOffset < 0 || !file.seek(FTemporalFileDataOffset) ||
        file.read(reinterpret_cast<char*>(Data()), size) != size) {
      // The base method is called by name to skip the override, which would change the state. The
      // cell stays displaced, and the next Prepare reads the file again.
      TRasterBudgetCell::ReleaseBuffer();
      throw ERasterError(AccessErrorText());
    }
    // Memory and file now agree, so the buffer can be dropped later without another write, unless
    // SetModified is called in between.
    FState = rcsTemporal;
  }
}

// Errors stop here: whatever a fill throws, the cell turns to rcsError without a buffer and the
// rest of the raster goes on. The state is rcsModified by default because a filled cell exists
// only in memory. Cells from RST become rcsLoaded instead, as they can be decoded again.
void TRasterCell::Load() {
  TRaster& raster = FLayer.FRaster;
  FState = rcsModified;
  try {
    if (raster.FSourceStream) {
      raster.FillFromRst(*this);
      FState = rcsLoaded;
    } else if (FLayer.Level() == 0) {
      raster.FillFromPicture(*this);
    } else if (raster.IsGrid() && FLayer.Level() == 1) {
      // No colouring of grid values exists: the visual layer of a grid not
      // read from RST stays blank.
      std::memset(Data(), 0, size_t(CellMemory()));
    } else {
      LoadFromFinerLayer();
    }
  } catch (...) {
    FState = rcsError;
    TRasterBudgetCell::ReleaseBuffer();
  }
}

// Builds the cell by drawing the finer cells beneath it into one region and scaling that down.
// With a factor of 2 and cells 256 wide, cell 1 starts at 256 and covers finer pixels 512 to 1023,
// that is finer cells 2 and 3. Finer cells are prepared through the same path, so the calls may go
// down to level 0.
void TRasterCell::LoadFromFinerLayer() {
  const TRasterLayer& finer = FLayer.FRaster.Layers(FLayer.Level() - 1);
  const int32_t factor = FLayer.Scale() / finer.Scale();
  const int32_t width = int32_t(std::ceil(FWidth));
  const int32_t height = int32_t(std::ceil(FHeight));
  const int32_t x0 = FOriginX * factor;
  const int32_t y0 = FOriginY * factor;
  // An odd finer size leaves the last coarse pixel only partly covered: 45 finer pixels make a
  // layer 22.5 wide, whose cell asks for 23 * 2 = 46. The clamp keeps the region inside the data.
  const int32_t x1 = std::min(finer.DataWidth(), x0 + width * factor);
  const int32_t y1 = std::min(finer.DataHeight(), y0 + height * factor);
  if (x1 <= x0 || y1 <= y0) throw ERasterError(AccessErrorText());
  const int32_t cx0 = x0 / finer.CellWidth(), cx1 = (x1 - 1) / finer.CellWidth();
  const int32_t cy0 = y0 / finer.CellHeight(), cy1 = (y1 - 1) / finer.CellHeight();
  // The finer cells are built first: building one takes the shared buffer
  // for its own finer pixels.
  for (int32_t cy = cy0; cy <= cy1; ++cy)
    for (int32_t cx = cx0; cx <= cx1; ++cx) finer.Cells(cx, cy).Prepare();
  // The shared buffer is taken for this cell (a build nested in it makes
  // its own picture) and given back however this ends.
  TRaster& raster = FLayer.FRaster;
  struct TTaken {
    TRaster& Raster;
    std::vector<uint32_t>* Scratch;
    ~TTaken() { Raster.FReduceScratch = Scratch; }
  } taken{raster, raster.FReduceScratch};
  // While this is null, a cell rebuilt by the Prepare in the drawing loop allocates its own
  // picture and cannot overwrite the region being drawn.
  raster.FReduceScratch = nullptr;
  QImage region;
  if (taken.Scratch) {
    const size_t pixels = size_t(x1 - x0) * size_t(y1 - y0);
    // The buffer only grows, so cells built later reuse it. The region is a view of it and copies
    // nothing.
    if (taken.Scratch->size() < pixels) taken.Scratch->resize(pixels);
    region = QImage(reinterpret_cast<uchar*>(taken.Scratch->data()), x1 - x0, y1 - y0, qsizetype(x1 - x0) * 4,
                    QImage::Format_ARGB32);
  } else {
    region = QImage(x1 - x0, y1 - y0, QImage::Format_ARGB32);
  }
  region.fill(Qt::transparent);
  {
    QPainter painter(&region);
    // Source mode stores colour and alpha as they are; the default mode would blend them over the
    // transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int32_t cy = cy0; cy <= cy1; ++cy) {
      for (int32_t cx = cx0; cx <= cx1; ++cx) {
        TRasterCell& cell = finer.Cells(cx, cy);
        // Prepared a second time because the budget may have taken this cell's buffer while its
        // neighbours were being built.
        cell.Prepare();
        if (!cell.HasData()) continue;  // a cell in error leaves its part empty
        TCellLock lock(cell);
        // Qt converts the finer cell's pixels as it draws them, over the
        // buffer itself; the fourth byte of 32-bit colours without alpha is
        // made opaque on a copy.
        const int32_t w = int32_t(std::ceil(cell.Width()));
        const int32_t h = int32_t(std::ceil(cell.Height()));
        const QImage part = finer.DataKind() == rtBitmap32bppRGB ? RstCellImage(finer.Header(), cell.Data(), w, h)
                                                                 : RstCellView(finer.Header(), cell.Data(), w, h);
        painter.drawImage(cell.OriginX() - x0, cell.OriginY() - y0, part);
      }
    }
  }
  // Smooth scaling averages the finer pixels. The region may have been clamped, so the aspect
  // ratio is ignored and the result fills the rounded-up cell size: 45 pixels become 23.
  QImage reduced = region.scaled(std::max(1, width), std::max(1, height), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
  // Edge cells use only part of their buffer, and clearing it keeps stale bytes out of the
  // temporary file and of saved RST data.
  std::memset(Data(), 0, size_t(CellMemory()));
  const TRasterKind kind = FLayer.DataKind();
  if (reduced.format() == QImage::Format_ARGB32 && (kind == rtBitmap16bppRGB555 || kind == rtBitmap16bppRGB565)) {
    // Qt packs 32-bit colours into 16 bits as the cells do (alpha dropped,
    // low bits cut), in place, and the rows are copied.
    reduced.convertTo(kind == rtBitmap16bppRGB555 ? QImage::Format_RGB555 : QImage::Format_RGB16);
    const int32_t w = std::min({width, FLayer.CellWidth(), int32_t(reduced.width())});
    const int32_t h = std::min({height, FLayer.CellHeight(), int32_t(reduced.height())});
    for (int32_t y = 0; y < h; ++y)
      std::memcpy(Data() + int64_t(y) * FLayer.CellRowMemory(), reduced.constScanLine(y), 2 * size_t(w));
    return;
  }
  PutRstCellPixels(FLayer.Header(), Data(), reduced, 0, 0, width, height);
}

// The first write takes a slot at the end of the layer's file, and later writes go over the same
// slot. This works because the cell's size does not change.
void TRasterCell::SaveToTemporal() {
  QTemporaryFile& file = FLayer.TemporalFile();
  const int64_t size = CellMemory();
  if (FTemporalFileDataOffset < 0) FTemporalFileDataOffset = file.size();
  if (!file.seek(FTemporalFileDataOffset) || file.write(reinterpret_cast<const char*>(Data()), size) != size)
    throw ERasterError(QStringLiteral("Ошибка записи данных ячейки растра. Возможно рабочий диск переполнен"));
  FState = rcsTemporal;
}

// False means that the buffer is still held, since the modified data could not be written. A cell
// in error, or one with no data, passes straight to the base method and keeps its state.
bool TRasterCell::ReleaseBuffer() {
  if (!HasData() || FState == rcsError) return TRasterBudgetCell::ReleaseBuffer();
  if (FState == rcsModified) {
    try {
      SaveToTemporal();
    } catch (...) {
      return false;  // the data exists nowhere else: the buffer stays
    }
  }
  // The state records where the data can be found again: a loaded cell returns to the RST stream,
  // and one with a copy on disk to its slot. This must follow the save above, which turns
  // rcsModified into rcsTemporal.
  FState = FState == rcsLoaded ? rcsInvalid : rcsDisplaced;
  return TRasterBudgetCell::ReleaseBuffer();
}

// Drops the pixels without saving them, even modified ones. The next Prepare fills the cell from
// its source and not from the temporary file.
void TRasterCell::Invalidate() {
  if (FState == rcsError) return;
  FState = rcsInvalid;
  TRasterBudgetCell::ReleaseBuffer();
}

// To be called after writing to Data(). Otherwise a cell still marked as loaded or temporal loses
// its changes when the buffer goes, because ReleaseBuffer believes that a valid copy exists
// elsewhere.
void TRasterCell::SetModified() {
  if (HasData() && FState != rcsError) FState = rcsModified;
}

// --- Layers

TRasterLayer::TRasterLayer(TRaster& Raster, int32_t Level, TRstLayerHeader Header)
    : FRaster(Raster), FLevel(Level), FHeader(std::move(Header)) {
  // A cell is made when first asked for: a level may have a million cells
  // of which a view needs a few.
  FCells.resize(size_t(FHeader.CellCountX) * size_t(FHeader.CellCountY));
}

TRasterLayer::~TRasterLayer() {
  // Cells give their buffers back before the temporary file goes.
  FCells.clear();
}

int64_t TRasterLayer::MadeCellCount() const {
  return std::count_if(FCells.begin(), FCells.end(), [](const auto& cell) { return cell != nullptr; });
}

// Cells lie row by row: with 5 columns, cell (2, 3) has index 3 * 5 + 2 = 17. They are held by
// pointer, so a reference stays valid while other cells are made. Making one does not load it;
// that is Prepare's work.
TRasterCell& TRasterLayer::Cells(int32_t IndexX, int32_t IndexY) const {
  if (IndexX < 0 || IndexY < 0 || IndexX >= FHeader.CellCountX || IndexY >= FHeader.CellCountY)
    throw ERasterError(AccessErrorText());
  std::unique_ptr<TRasterCell>& cell = FCells[size_t(IndexY) * size_t(FHeader.CellCountX) + size_t(IndexX)];
  if (!cell) cell = std::make_unique<TRasterCell>(const_cast<TRasterLayer&>(*this), IndexX, IndexY);
  return *cell;
}

// Coordinates are in this layer's own pixels, not in those of the full picture, and outside them
// it throws. A cell that cannot be read gives 0 instead. The cell is prepared at each call, so
// loops over many pixels do better to work on cells.
QRgb TRasterLayer::Pixel(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FHeader.DataWidth || Y >= FHeader.DataHeight) throw ERasterError(AccessErrorText());
  TRasterCell& cell = Cells(X / FHeader.CellWidth, Y / FHeader.CellHeight);
  cell.Prepare();
  if (!cell.HasData()) return 0;
  const uint8_t* row = cell.Data() + int64_t(Y - cell.OriginY()) * FHeader.CellRowMemory;
  return RstCellPixel(FHeader, row, X - cell.OriginX());
}

// Made on the first displacement, so a layer that fits in memory has no file. The member is set
// only after the file opens, and a failed attempt can therefore be repeated. Qt deletes the file
// along with the object.
QTemporaryFile& TRasterLayer::TemporalFile() {
  if (!FTemporalFile) {
    auto file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("RstXXXXXX.Rss")));
    if (!file->open())
      throw ERasterError(QStringLiteral("Ошибка записи данных ячейки растра. Возможно рабочий диск переполнен"));
    FTemporalFile = std::move(file);
  }
  return *FTemporalFile;
}

// --- The raster

TRaster::TRaster(TRasterManager* Manager) : FManager(Manager ? *Manager : RasterManager()) {}

TRaster::~TRaster() { Close(); }

TRasterLayer& TRaster::Layers(int32_t Level) const {
  if (Level < 0 || Level >= LayerCount()) throw ERasterError(AccessErrorText());
  return *FLayers[size_t(Level)];
}

// Size, kinds and RST quality must be set before this call. Layers shrink until both sides are at
// most 128: a 24-bit picture of 1000 x 600 gets 500 x 300, 250 x 150 and 125 x 75 at scales 2, 4
// and 8. One-bit layers shrink by 4 at once, so the same size in 1 bit goes to 250 x 150 and then
// to 125 x 75. No pixels are read here.
void TRaster::BuildLayers(const TRasterPalette& Palette) {
  FLayers.clear();
  TRstLayerHeader first = MakeRstLayer(float(FWidth), float(FHeight), FKind, 1, 0, FRstQuality);
  if (!Palette.Entries.empty()) first.Palette = Palette;
  FLayers.push_back(std::make_unique<TRasterLayer>(*this, 0, std::move(first)));
  if (IsGrid())
    FLayers.push_back(std::make_unique<TRasterLayer>(
        *this, 1, MakeRstLayer(float(FWidth), float(FHeight), FVisualKind, 1, 1, FRstQuality)));
  while (FLayers.back()->Width() > 128 || FLayers.back()->Height() > 128) {
    // Refers to the layer object and not to its place in the vector, so it outlives a reallocation
    // by push_back.
    const TRasterLayer& last = *FLayers.back();
    const int32_t factor = last.DataKind() == rtBitmap1bppPaletted || last.DataKind() == rtBitmap1bppGrayscale ? 4 : 2;
    const int32_t level = LayerCount();
    FLayers.push_back(std::make_unique<TRasterLayer>(
        *this, level,
        MakeRstLayer(last.Width() / float(factor), last.Height() / float(factor), ReducedRasterKind(last.DataKind()),
                     last.Scale() * factor, level, FRstQuality)));
  }
}

// Arguments are checked before Close, so a refused call leaves the current raster as it was.
void TRaster::CreateNew(int32_t Width, int32_t Height, TRasterKind Kind, TRasterKind VisualKind) {
  if (Width <= 0 || Height <= 0 || Kind < 0 || Kind >= RasterKindCount || !IsBitmapRasterKind(VisualKind))
    throw ERasterError(QStringLiteral("Неверный формат данных"));
  Close();
  FWidth = Width;
  FHeight = Height;
  FKind = Kind;
  FVisualKind = VisualKind;
  BuildLayers(TRasterPalette());
  // Has to follow Close, which clears it. The flag lets FillFromPicture leave cells blank where it
  // would otherwise report a missing source.
  FCreatedNew = true;
}

void TRaster::SetWidth(int32_t) {
  throw Exception(QStringLiteral("Используйте метод CreateNew для задания ширины нового растра"));
}

void TRaster::SetHeight(int32_t) {
  throw Exception(QStringLiteral("Используйте метод CreateNew для задания высоты нового растра"));
}

// Appends to FLayers and so expects a closed raster. Only the header is read here; the cells come
// later from the stream, which has to stay open until the raster lets go of it.
void TRaster::LoadRst(QIODevice* S, bool OwnStream) {
  TRstHeader header = ReadRstHeader(*S);
  FWidth = header.Width;
  FHeight = header.Height;
  FKind = header.Kind;
  FVisualKind = IsBitmapRasterKind(header.VisualKind) ? TRasterKind(header.VisualKind) : rtBitmap24bppRGB;
  FTitle = header.Title;
  FSubject = header.Subject;
  FAuthor = header.Author;
  FCopyright = header.Copyright;
  FGridRenderer.SetRangeCount(0);
  FGridRenderer.SetDefaultColor(0);
  for (size_t i = 0; i < header.Layers.size(); ++i)
    FLayers.push_back(std::make_unique<TRasterLayer>(*this, int32_t(i), std::move(header.Layers[i])));
  // Set after everything that may throw. If the header is bad, the stream still belongs to the
  // caller alone, and Close does not delete it a second time.
  FSourceStream = S;
  FSourceStreamOwn = OwnStream;
  FSourceIsTemporal = false;
  FFileFormat = ffRst;
}

void TRaster::SetBmpSource(TBmpImage Bmp) {
  FWidth = Bmp.Width;
  FHeight = Bmp.Height;
  FKind = Bmp.Kind;
  FFileFormat = ffBmp;
  // Copied out because Bmp is moved from on the next line while BuildLayers still needs the
  // palette.
  TRasterPalette palette = Bmp.Palette;
  FSourceBmp = std::make_unique<TBmpImage>(std::move(Bmp));
  BuildLayers(palette);
  // Counts the level 0 cells still to be filled; FillFromPicture frees the whole picture when it
  // reaches 0.
  FBitmapCellToLoad = MainLayer().CellCount();
}

void TRaster::SetPictureSource(QImage Image, TFileFormat Format) {
  const bool copied = PictureNeedsCopy(Image.format());
  // Passing 0 decoded bytes counts the copy alone. A 14000 x 14000 RGB16 picture takes 392,000,000
  // bytes plus 784,000,000 for its 32-bit copy and is refused, though it would fit without the
  // copy.
  if (Image.sizeInBytes() + (copied ? PictureRasterBytes(Image.width(), Image.height(), 0, true) : 0) >
      MaxWholePictureBytes)
    throw ERasterError(PictureTooLargeText(Image.width(), Image.height()));
  TRasterPalette palette;
  const QList<QRgb> table = Image.colorTable();
  for (QRgb c : table) palette.Entries.push_back(uint32_t(c) | 0xFF000000u);
  switch (Image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      FKind = rtBitmap1bppPaletted;
      break;
    case QImage::Format_Indexed8:
      // The smallest kind that holds the colour table: 2 colours take 1 bit, 3 to 16 take 4 bits
      // and more take 8.
      FKind = table.size() <= 2 ? rtBitmap1bppPaletted : table.size() <= 16 ? rtBitmap4bppPaletted : rtBitmap8bppPaletted;
      break;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
      FKind = rtBitmap8bppGrayscale;
      palette = DefaultRasterPalette(rtBitmap8bppGrayscale);
      break;
    case QImage::Format_RGB16:
      FKind = rtBitmap16bppRGB565;
      break;
    case QImage::Format_RGB555:
      FKind = rtBitmap16bppRGB555;
      break;
    default:
      FKind = Image.hasAlphaChannel() ? rtBitmap32bppARGB : rtBitmap24bppRGB;
      break;
  }
  if (FKind <= rtBitmap8bppPaletted) {
    // A palette short of the kind's size is padded with black; a grey ramp
    // of the kind's size makes the kind grey.
    palette.Entries.resize(size_t(RasterKindPaletteEntries(FKind)), 0xFF000000u);
    // Moves a paletted kind to the grey kind of equal depth. This counts on the paletted kinds
    // starting at 0 and following the same 1, 4, 8 bit order as the grey ones.
    if (IsGreyPalette(palette)) FKind = TRasterKind(FKind + rtBitmap1bppGrayscale);
  }
  FWidth = Image.width();
  FHeight = Image.height();
  FFileFormat = Format;
  // Cells take their pixels from 32-bit colours or indices: converted once
  // here, not for every cell.
  if (copied) Image = Image.convertToFormat(QImage::Format_ARGB32);
  FSourcePicture = std::move(Image);
  BuildLayers(palette);
  FBitmapCellToLoad = MainLayer().CellCount();
}

// An index beyond the stored cells throws, which Load turns into an error of this one cell.
// Decoding reads the shared stream at the time of the call, not when the raster is opened.
void TRaster::FillFromRst(TRasterCell& Cell) {
  const TRstLayerHeader& header = Cell.Layer().Header();
  const size_t index = size_t(Cell.IndexY()) * size_t(header.CellCountX) + size_t(Cell.IndexX());
  if (index >= header.Cells.size()) throw ERasterError(AccessErrorText());
  DecodeRstCell(header, ReadRstBlob(*FSourceStream, header, header.Cells[index]), Cell.Data());
}

// Fills a level 0 cell from whichever source is held: the raw bitmap, the decoded picture, or
// nothing for a new raster. Without any of them it throws and the cell ends in error.
void TRaster::FillFromPicture(TRasterCell& Cell) {
  const TRasterLayer& layer = Cell.Layer();
  std::memset(Cell.Data(), 0, size_t(layer.CellMemory()));
  const int32_t width = int32_t(std::ceil(Cell.Width()));
  const int32_t height = int32_t(std::ceil(Cell.Height()));
  if (FSourceBmp) {
    const int bits = RasterKindBits(layer.DataKind());
    for (int32_t y = 0; y < height; ++y) {
      const auto* from = reinterpret_cast<const uint8_t*>(FSourceBmp->Pixels.constData()) +
                         int64_t(Cell.OriginY() + y) * FSourceBmp->RowMemory;
      uint8_t* to = Cell.Data() + int64_t(y) * layer.CellRowMemory();
      const int64_t firstBit = int64_t(Cell.OriginX()) * bits;
      // Rows that begin on a byte boundary are copied whole. With 1-bit pixels an origin of 100
      // begins at bit 4 of byte 12, so each pixel has to be moved to its new place separately.
      if (bits >= 8 || firstBit % 8 == 0) {
        std::memcpy(to, from + firstBit / 8, size_t(Cell.RowMemory()));
      } else {
        for (int32_t x = 0; x < width; ++x) PutBitsAt(to, int64_t(x) * bits, bits, BitsAt(from, firstBit + int64_t(x) * bits, bits));
      }
    }
  } else if (!FSourcePicture.isNull()) {
    PutRstCellPixels(layer.Header(), Cell.Data(), FSourcePicture, Cell.OriginX(), Cell.OriginY(), width, height);
  } else if (FCreatedNew) {
    // A raster made by CreateNew starts blank.
    return;
  } else {
    throw ERasterError(AccessErrorText());
  }
  // Reached after a successful fill. Once the last cell has its pixels, the source is freed, since
  // from then on the cells live in memory or in the temporary file.
  if (FBitmapCellToLoad > 0 && --FBitmapCellToLoad == 0) PictureConsumed();
}

void TRaster::PictureConsumed() {
  FSourcePicture = QImage();
  FSourceBmp.reset();
}

// With OwnStream the stream is taken over on every path, failures included. RST data keeps it in
// use, while the other formats read it to the end and need it no more. ReleaseFile makes the
// raster independent of the stream before returning. Failures other than a damaged BMP throw
// ERasterError and leave the raster closed.
void TRaster::LoadFromStreamRelease(QIODevice* S, bool ReleaseFile, bool OwnStream) {
  Close();
  FBitmapCellToLoad = 0;
  FFileSize = 0;
  // Deletes a stream taken over whenever this method leaves, unless LoadRst has put it into the
  // raster.
  std::unique_ptr<QIODevice> owned(OwnStream ? S : nullptr);
  const qint64 start = S->pos();
  // Peeking leaves the position alone, so the chosen reader still finds the signature at the start
  // of its data.
  const QByteArray signature = S->peek(8);
  try {
    if (signature == QByteArray(RstSignature, 8)) {
      LoadRst(S, OwnStream);
      owned.release();
    } else if (signature.startsWith("BM")) {
      // A damaged bitmap leaves the raster empty without an error.
      try {
        SetBmpSource(ReadBmp(S->readAll()));
      } catch (...) {
        Close();
        return;
      }
    } else if (signature.startsWith("\xFF\xD8\xFF")) {
      const QByteArray bytes = S->readAll();
      QImage image = ReadWholeJpeg(bytes);
      // CMYK pictures, which libjpeg gives only as ink, go through Qt.
      if (image.isNull() && bytes.size() < MaxWholePictureBytes) image = QImage::fromData(bytes, "JPEG");
      if (image.isNull()) throw ERasterError(BadRasterText());
      SetPictureSource(std::move(image), ffJpeg);
    } else if (IsGif(signature)) {
      QImage image = ReadGif(S->readAll());
      if (image.isNull()) throw ERasterError(BadRasterText());
      SetPictureSource(std::move(image), ffGif);
    } else if (signature.startsWith(QByteArray("II*\0", 4)) || signature.startsWith(QByteArray("MM\0*", 4))) {
      // Both byte orders of TIFF arrive here. Their signatures contain a zero byte, hence the
      // explicit length of 4 in the test.
      QImage image = ReadTiff(S->readAll());
      if (image.isNull()) throw ERasterError(BadRasterText());
      SetPictureSource(std::move(image), ffTiff);
    } else {
      // Whatever has no signature above is left to Qt, which recognises the format from the bytes,
      // not from a file name.
      QBuffer buffer;
      buffer.setData(S->readAll());
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer);
      const TFileFormat format = FormatOfReader(reader.format().toLower());
      QImage image = reader.read();
      if (image.isNull()) throw ERasterError(BadRasterText());
      SetPictureSource(std::move(image), format);
    }
  } catch (const ERasterError&) {
    Close();
    throw;
  } catch (...) {
    Close();
    throw ERasterError(BadRasterText());
  }
  // Taken before the release below, which may delete S. Until then S is held by the raster, by the
  // local owner or by the caller.
  FFileSize = S->size() - start;
  if (ReleaseFile) ReleaseSourceStream();
}

// Only a file that cannot be opened throws. Unreadable content leaves the raster closed with the
// file name set, so callers have to check whether it is open.
void TRaster::LoadFromFileRelease(const QString& FileName, bool ReleaseFile) {
  Close();
  FFileName.clear();
  auto file = std::make_unique<QFile>(FileName);
  if (!file->open(QIODevice::ReadOnly))
    throw ERasterError(QStringLiteral("Не удается открыть файл \"%1\"").arg(FileName));
  try {
    LoadFromStreamRelease(file.release(), ReleaseFile, true);
  } catch (...) {
    // The raster stays empty; the caller sees the name of what it opened.
  }
  FFileName = FileName;
}

void TRaster::DetachSourceStream() {
  if (!FSourceStream) return;
  if (FSourceStreamOwn) delete FSourceStream;
  FSourceStream = nullptr;
  FSourceStreamOwn = false;
  FSourceIsTemporal = false;
  // Called last, when the raster no longer refers to the stream, so the handler may delete or
  // replace a stream it owns.
  if (OnSourceRelease) OnSourceRelease();
}

// Makes the raster independent of its source. An RST stream is copied to a temporary file that
// takes its place, and a picture is cut into cells in full. A second call finds the copy already
// made and returns.
void TRaster::ReleaseSourceStream() {
  if (FSourceStream) {
    if (FSourceIsTemporal) return;
    auto copy = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("RstmpXXXXXX.Tmp")));
    // The copy starts at 0 even if the raster begins further on, so every byte keeps its position
    // and the cell positions read from the header remain valid.
    if (!copy->open() || !FSourceStream->seek(0))
      throw ERasterError(QStringLiteral("Ошибка записи данных ячейки растра. Возможно рабочий диск переполнен"));
    QByteArray chunk;
    while (!(chunk = FSourceStream->read(1 << 20)).isEmpty())
      if (copy->write(chunk) != chunk.size())
        throw ERasterError(QStringLiteral("Ошибка записи данных ячейки растра. Возможно рабочий диск переполнен"));
    copy->flush();
    if (FSourceStreamOwn) delete FSourceStream;
    FSourceStream = copy.release();
    FSourceStreamOwn = true;
    FSourceIsTemporal = true;
  } else if (!FSourcePicture.isNull() || FSourceBmp) {
    PrepareData();
  }
}

// Fills the whole pyramid at once. Preparing the coarsest cells is enough to start, since each of
// them prepares the finer cells it is drawn from, down to level 0 or to a grid's visual layer.
void TRaster::PrepareData() {
  if (!IsOpen()) return;
  // The reduced cells, built one after another, share one buffer of finer
  // pixels while this runs.
  std::vector<uint32_t> scratch;
  FReduceScratch = &scratch;
  // The buffer is a local, so the raster's pointer to it must be cleared even when a cell throws.
  // Being declared later, this object is destroyed before the buffer.
  struct TRelease {
    std::vector<uint32_t>*& Scratch;
    ~TRelease() { Scratch = nullptr; }
  } release{FReduceScratch};
  TRasterLayer& last = *FLayers.back();
  for (int32_t y = 0; y < last.CellCountY(); ++y)
    for (int32_t x = 0; x < last.CellCountX(); ++x) last.Cells(x, y).Prepare();
  // A grid's visual layer is not drawn from level 0: its cells are filled
  // here directly.
  if (!FSourcePicture.isNull() || FSourceBmp) {
    TRasterLayer& first = MainLayer();
    for (int32_t y = 0; y < first.CellCountY(); ++y)
      for (int32_t x = 0; x < first.CellCountX(); ++x) first.Cells(x, y).Prepare();
  }
  // Must come after the level 0 cells are filled: one that was not filled by now would have no
  // source left.
  PictureConsumed();
}

// Frees the layers, sources and size, and may be called on a closed raster. Title, author, file
// name and quality settings stay as they were.
void TRaster::Close() {
  FLayers.clear();
  PictureConsumed();
  FBitmapCellToLoad = 0;
  FCreatedNew = false;
  DetachSourceStream();
  FWidth = 0;
  FHeight = 0;
}

void TRaster::WriteRst(QIODevice& S, bool UseProgress) {
  TRstHeader header;
  header.Width = FWidth;
  header.Height = FHeight;
  header.Kind = FKind;
  header.VisualKind = FVisualKind;
  header.Title = FTitle;
  header.Subject = FSubject;
  header.Author = FAuthor;
  header.Copyright = FCopyright;
  int64_t cells = 0;
  for (const auto& layer : FLayers) {
    TRstLayerHeader l = layer->Header();
    // Chosen anew from the current quality, because the layer's header may date from loading or
    // from an earlier setting.
    l.Compression = RasterKindCompression(l.DataKind, layer->Level(), FRstQuality);
    cells += layer->CellCount();
    header.Layers.push_back(std::move(l));
  }
  std::unique_ptr<TProgressScope> progress;
  if (UseProgress)
    progress = std::make_unique<TProgressScope>(
        int(std::min<int64_t>(cells, INT32_MAX)),
        QStringLiteral("Сохранение растра в формате %1...").arg(FileFormatName(ffRst)), int(std::min<int64_t>(cells, 100)));
  // The last cell handed out stays locked while it is encoded.
  TRasterCell* locked = nullptr;
  std::vector<uint8_t> blank;
  // Hands the writer one cell at a time. The pointer is good only until the next call, which
  // unlocks the cell and may let its buffer go, so at most one cell is locked however large the
  // raster is.
  auto source = [&](int32_t Level, int32_t X, int32_t Y) -> const uint8_t* {
    if (locked) locked->UnlockData();
    locked = nullptr;
    if (progress) IncProgress(1);
    TRasterCell& cell = Layers(Level).Cells(X, Y);
    cell.Prepare();
    if (!cell.HasData()) {
      // A cell that could not be read is written blank, not left out.
      blank.assign(size_t(cell.CellMemory()), 0);
      return blank.data();
    }
    cell.LockData();
    locked = &cell;
    return cell.Data();
  };
  // A failing writer would otherwise leave the last cell locked and its buffer held in memory.
  try {
    WriteRstFile(S, std::move(header), source, FRstQuality);
  } catch (...) {
    if (locked) locked->UnlockData();
    throw;
  }
  if (locked) locked->UnlockData();
}

void TRaster::SaveToStreamFormat(QIODevice& S, TFileFormat FileFormat, bool UseProgress) {
  if (!IsOpen()) throw ERasterError(QStringLiteral("Растр пуст. Сохранение невозможно"));
  // Writing over the stream that the cells are still read from would destroy the data being saved.
  if (&S == FSourceStream) throw ERasterError(QStringLiteral("Ошибка сохранения растра"));
  // Anything outside the range from ffBmp to ffGif is written as RST.
  if (FileFormat < ffBmp || FileFormat > ffGif) {
    WriteRst(S, UseProgress);
    return;
  }
  const qint64 start = S.pos();
  // Cuts off what follows the current position, so that a longer old content leaves no tail behind
  // the new data. Content before the position stays.
  if (auto* file = qobject_cast<QFileDevice*>(&S)) file->resize(start);
  else if (auto* buffer = qobject_cast<QBuffer*>(&S)) buffer->buffer().truncate(start);
  std::unique_ptr<TProgressScope> progress;
  if (UseProgress)
    progress = std::make_unique<TProgressScope>(
        1, QStringLiteral("Сохранение растра в формате %1...").arg(FileFormatName(FileFormat)), 1);
  QImage image = MakeBitmap();
  QByteArray bytes;
  if (FileFormat == ffTiff) {
    bytes = WriteTiff(image, FTiffCompression, FTiffColorDepth);
  } else if (FileFormat == ffGif) {
    bytes = WriteGif(image);
  } else {
    // JPEG has no palette, so indexed pixels are turned into colours first.
    if (FileFormat == ffJpeg && image.format() == QImage::Format_Indexed8) image = image.convertToFormat(QImage::Format_RGB32);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, FileFormat == ffBmp ? "bmp" : FileFormat == ffJpeg ? "jpeg" : "png");
    if (FileFormat == ffJpeg) writer.setQuality(FJpegQuality);
    // An empty result stands for failure with every encoder, and the one check below covers them
    // all.
    if (!writer.write(image)) bytes.clear();
  }
  if (bytes.isEmpty() || S.write(bytes) != bytes.size()) throw ERasterError(QStringLiteral("Ошибка сохранения растра"));
  if (progress) IncProgress(1);
}

void TRaster::SaveToFileCommon(const QString& FileName, TFileFormat FileFormat, bool SaveCopy) {
  if (!IsOpen()) throw ERasterError(QStringLiteral("Растр пуст. Сохранение невозможно"));
  // The extension is first fitted to the requested format and the format then taken from the
  // result, so name and content agree.
  const QString target = ChangeExtByFileFormat(FileName, FileFormat);
  const TFileFormat format = FileFormatByExt(target);
  // The file is written aside and renamed over the target when complete, so
  // the raster may keep reading its own source while it is replaced.
  // The writers seek back to fill in sizes: the file is made in memory,
  // then written aside.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  SaveToStreamFormat(buffer, format, true);
  SaveFileContents(target, bytes);
  // Reached only when the file is complete, so a failed save keeps the earlier name.
  if (!SaveCopy) FFileName = FileName;
}

void TRaster::SaveToFileFormat(const QString& FileName, TFileFormat FileFormat) {
  SaveToFileCommon(FileName, FileFormat, false);
}

void TRaster::SaveCopyToFileFormat(const QString& FileName, TFileFormat FileFormat) {
  SaveToFileCommon(FileName, FileFormat, true);
}

void TRaster::Save() {
  if (!IsOpen()) throw ERasterError(QStringLiteral("Растр пуст. Сохранение невозможно"));
  if (FFileName.isEmpty())
    throw ERasterError(QStringLiteral("Сохранение невозможно, т.к. предыдущее имя файла не задано"));
  SaveToFile(FFileName);
}

void TRaster::SaveToClipboardFormat(QMimeData& Data) const {
  if (!IsOpen()) return;
  Data.setImageData(MakeBitmap());
}

// False means there was no usable image, and the raster is then untouched. An image that is too
// large makes AssignImage throw instead.
bool TRaster::LoadFromClipboardFormat(const QMimeData& Data) {
  if (!Data.hasImage()) return false;
  const QImage image = qvariant_cast<QImage>(Data.imageData());
  if (image.isNull() || image.width() == 0 || image.height() == 0) return false;
  AssignImage(image);
  return true;
}

// Copies through the stream form, so the new raster shares no cells with Source. Saving prepares
// Source's cells, hence the const_cast. Errors are not passed on: the caller finds this raster
// closed.
void TRaster::Assign(const TRaster& Source) {
  // Closing first would destroy the data about to be copied.
  if (&Source == this) return;
  Close();
  if (!Source.IsOpen() || Source.Width() == 0 || Source.Height() == 0) return;
  auto memory = std::make_unique<QBuffer>();
  memory->open(QIODevice::ReadWrite);
  try {
    const_cast<TRaster&>(Source).SaveToStream(*memory);
    memory->seek(0);
    // The stream is handed over: the raster copies it to a temporary file.
    LoadFromStreamRelease(memory.release(), true, true);
  } catch (...) {
    // A failed copy leaves this raster empty.
    Close();
  }
}

// A null image just closes the raster. Unlike Assign, errors are passed on after closing. All
// cells are filled before returning, so the raster does not hold on to the image.
void TRaster::AssignImage(const QImage& Source) {
  Close();
  if (Source.isNull()) return;
  try {
    SetPictureSource(Source, ffDefault);
    PrepareData();
  } catch (...) {
    Close();
    throw;
  }
}

// Kinds with a palette are widened to one byte a pixel, whatever their depth. Both kinds with
// alpha, the 16-bit one included, give ARGB32, and the rest give RGB32.
QImage::Format TRaster::GetBitmapFormat() const {
  if (!IsOpen()) throw ERasterError(QStringLiteral("Растр пуст. Сохранение невозможно"));
  const TRasterKind kind = MainDrawLayer().DataKind();
  if (!IsBitmapRasterKind(kind)) throw ERasterError(QStringLiteral("Внутренняя ошибка сохранения растра"));
  if (RasterKindPaletteEntries(kind) > 0) return QImage::Format_Indexed8;
  return kind == rtBitmap32bppARGB || kind == rtBitmap16bppARGB1555 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

void TRaster::AssignToBitmap(QImage& Bitmap) const {
  const QImage::Format format = GetBitmapFormat();
  const TRasterLayer& layer = MainDrawLayer();
  const bool indexed = format == QImage::Format_Indexed8;
  Bitmap = QImage(FWidth, FHeight, format);
  if (Bitmap.isNull()) throw ERasterError(QStringLiteral("Файл не может быть сохранен. Растр слишком велик"));
  if (indexed) Bitmap.setColorTable(ColorTable(layer.Palette(), layer.DataKind()));
  // Cells that cannot be read are skipped below and keep this value: index 0 in an indexed image,
  // zero bytes in the others.
  Bitmap.fill(0);
  TProgressScope progress(layer.CellCount(), QStringLiteral("Подготовка к сохранению растра..."),
                          std::min(layer.CellCount(), 100));
  for (int32_t cy = 0; cy < layer.CellCountY(); ++cy) {
    for (int32_t cx = 0; cx < layer.CellCountX(); ++cx) {
      IncProgress(1);
      TRasterCell& cell = layer.Cells(cx, cy);
      cell.Prepare();
      if (!cell.HasData()) continue;
      TCellLock lock(cell);
      // Cell sizes may be fractional and are rounded up, so they are cut again to the picture to
      // keep the copy inside Bitmap.
      const int32_t w = std::min(int32_t(std::ceil(cell.Width())), FWidth - cell.OriginX());
      const int32_t h = std::min(int32_t(std::ceil(cell.Height())), FHeight - cell.OriginY());
      const QImage part = RstCellImage(layer.Header(), cell.Data(), w, h);
      for (int32_t y = 0; y < h; ++y) {
        // An index takes 1 byte and a colour 4, so a cell at x = 256 starts at byte 256 or 1024 of
        // the row. The copy relies on RstCellImage giving pixels of the same size as Bitmap's.
        const int32_t bytes = indexed ? w : 4 * w;
        std::memcpy(Bitmap.scanLine(cell.OriginY() + y) + (indexed ? cell.OriginX() : 4 * cell.OriginX()),
                    part.constScanLine(y), size_t(bytes));
      }
    }
  }
}

QImage TRaster::MakeBitmap() const {
  QImage image;
  AssignToBitmap(image);
  return image;
}

// Only a real change raises the flag, and setting the same text again does not clear it. The other
// text properties below work alike.
void TRaster::SetTitle(const QString& Value) {
  if (Value != FTitle) FModified = true;
  FTitle = Value;
}
void TRaster::SetSubject(const QString& Value) {
  if (Value != FSubject) FModified = true;
  FSubject = Value;
}
void TRaster::SetAuthor(const QString& Value) {
  if (Value != FAuthor) FModified = true;
  FAuthor = Value;
}
void TRaster::SetCopyright(const QString& Value) {
  if (Value != FCopyright) FModified = true;
  FCopyright = Value;
}
// Values out of range move to the nearest bound and are not refused: 150 becomes 100. Layers
// already built keep their headers, and WriteRst applies the new quality when saving.
void TRaster::SetRstQuality(int32_t Value) { FRstQuality = std::clamp(Value, -1, 100); }
void TRaster::SetJpegQuality(int32_t Value) { FJpegQuality = std::clamp(Value, 0, 100); }
// The lower bound keeps gamma above zero: 0 and negative values become 0.01.
void TRaster::SetColorGamma(double Value) { FColorGamma = std::clamp(Value, 0.01, 100.0); }

}  // namespace tavex
