#pragma once
// The raster image: a pyramid of layers, each cut into cells of at most
// 1024 x 1024 pixels whose buffers exist only while needed. A buffer is
// filled on first use from the raster's source (an RST stream or a decoded
// picture) or drawn from the next finer layer, and the shared manager keeps
// the buffers' total under its limit, parking data that exists nowhere else
// in the layer's temporary file.

#include <QIODevice>
#include <QImage>
#include <QString>
#include <QTemporaryFile>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/drawing/parallelogram_raster.h"
#include "framework/drawings/dwg_work.h"
#include "framework/rasters/bmp_reader.h"
#include "framework/rasters/raster_draw.h"
#include "framework/rasters/raster_grid.h"
#include "framework/rasters/raster_kinds.h"
#include "framework/rasters/raster_manager.h"
#include "framework/rasters/raster_tiff.h"
#include "framework/rasters/rst_headers.h"

class QMimeData;
class QPainter;

namespace tavex {

class TRaster;
class TRasterLayer;

enum TRasterCellState { rcsInvalid, rcsDisplaced, rcsLoaded, rcsModified, rcsTemporal, rcsError };

class TRasterCell : public TRasterBudgetCell {
 public:
  TRasterCell(TRasterLayer& Layer, int32_t IndexX, int32_t IndexY);
  ~TRasterCell() override;

  TRasterLayer& Layer() const { return FLayer; }
  int32_t IndexX() const { return FIndexX; }
  int32_t IndexY() const { return FIndexY; }
  TRasterCellState State() const { return FState; }
  bool IsLoaded() const { return HasData(); }
  // The cell's own size in layer pixels (smaller in the last column and row).
  float Width() const { return FWidth; }
  float Height() const { return FHeight; }
  int32_t OriginX() const { return FOriginX; }
  int32_t OriginY() const { return FOriginY; }
  // Bytes of the cell's own part of a row.
  int32_t RowMemory() const { return FRowMemory; }
  int64_t TemporalFileDataOffset() const { return FTemporalFileDataOffset; }
  int64_t CellMemory() const override;

  // Gives the cell its buffer, filled; a cell in error stays without one.
  // ERasterError "Ошибка доступа к данным растра" when parked data cannot
  // be read back.
  void Prepare();
  // Parks data that exists nowhere else, then drops the buffer; false when
  // the data could not be parked (the cell keeps its buffer).
  bool ReleaseBuffer() override;
  // Drops the buffer without saving (not in error).
  void Invalidate();
  // Marks the buffer's data as changed (it then exists nowhere else).
  void SetModified();

 private:
  friend class TRasterLayer;
  void Load();
  void LoadFromFinerLayer();
  void SaveToTemporal();

  TRasterLayer& FLayer;
  int32_t FIndexX;
  int32_t FIndexY;
  TRasterCellState FState = rcsInvalid;
  int64_t FTemporalFileDataOffset = -1;
  float FWidth = 0;
  float FHeight = 0;
  int32_t FOriginX = 0;
  int32_t FOriginY = 0;
  int32_t FRowMemory = 0;
};

class TRasterLayer {
 public:
  // The header gives geometry, kind, palette, compression and (for a layer
  // read from RST) the cells' blobs.
  TRasterLayer(TRaster& Raster, int32_t Level, TRstLayerHeader Header);
  ~TRasterLayer();
  TRasterLayer(const TRasterLayer&) = delete;
  TRasterLayer& operator=(const TRasterLayer&) = delete;

  TRaster& Raster() const { return FRaster; }
  int32_t Level() const { return FLevel; }
  int32_t Scale() const { return FHeader.Scale; }
  TRasterKind DataKind() const { return FHeader.DataKind; }
  float Width() const { return FHeader.Width; }
  float Height() const { return FHeader.Height; }
  int32_t DataWidth() const { return FHeader.DataWidth; }
  int32_t DataHeight() const { return FHeader.DataHeight; }
  int32_t CellWidth() const { return FHeader.CellWidth; }
  int32_t CellHeight() const { return FHeader.CellHeight; }
  int32_t CellCountX() const { return FHeader.CellCountX; }
  int32_t CellCountY() const { return FHeader.CellCountY; }
  int32_t CellRowMemory() const { return FHeader.CellRowMemory; }
  int32_t CellMemory() const { return FHeader.CellMemory; }
  TCompressionMethod CompressionMethod() const { return FHeader.Compression; }
  const TRasterPalette& Palette() const { return FHeader.Palette; }
  const TRstLayerHeader& Header() const { return FHeader; }
  int32_t CellCount() const { return int32_t(FCells.size()); }
  TRasterCell& Cells(int32_t IndexX, int32_t IndexY) const;
  // How many cells Cells() has made so far.
  int64_t MadeCellCount() const;
  // The colour of a layer pixel (its cell prepared); transparent black for
  // a cell in error.
  QRgb Pixel(int32_t X, int32_t Y) const;
  // Whether the layer's temporary file exists yet.
  bool HasTemporalFile() const { return FTemporalFile != nullptr; }
  // Draws the Source rectangle (level-0 pixels) into Dest (the painter's
  // coordinates): each cell that can be seen within Clip (device pixels)
  // whole into its own part of Dest. Cells in error are left out.
  // Each cell costs Work its pixels and the bytes it reads (RasterCellWork);
  // the cells past its limit or its cancelling are left out. A cell off the
  // clip is neither made nor read.
  void Draw(QPainter& Painter, const TParallelogramF& Dest, const QRectF& Source,
            const TRasterDrawAttributes* Attributes, const QRectF& Clip, bool Smooth, TDrawingWork& Work) const;

 private:
  friend class TRasterCell;
  QTemporaryFile& TemporalFile();

  TRaster& FRaster;
  int32_t FLevel;
  TRstLayerHeader FHeader;
  // Made on first use by Cells().
  mutable std::vector<std::unique_ptr<TRasterCell>> FCells;
  std::unique_ptr<QTemporaryFile> FTemporalFile;
};

class TRaster : public IParallelogramRaster {
 public:
  // No manager: the shared one.
  explicit TRaster(TRasterManager* Manager = nullptr);
  ~TRaster() override;
  TRaster(const TRaster&) = delete;
  TRaster& operator=(const TRaster&) = delete;

  TRasterManager& Manager() const { return FManager; }
  int32_t LayerCount() const { return int32_t(FLayers.size()); }
  TRasterLayer& Layers(int32_t Level) const;
  TRasterLayer& MainLayer() const { return Layers(0); }
  // Layer 1 for grids, else layer 0.
  TRasterLayer& MainDrawLayer() const { return Layers(IsGrid() ? 1 : 0); }
  int32_t Width() const override { return FWidth; }
  int32_t Height() const override { return FHeight; }
  TRasterKind Kind() const { return FKind; }
  TRasterKind VisualKind() const { return FVisualKind; }
  // Value ranges for colouring a grid.
  TRasterGridRenderer& GridRenderer() { return FGridRenderer; }
  bool IsGrid() const { return FKind >= rtGrid8bppInt; }
  bool IsBitmap() const { return IsBitmapRasterKind(FKind); }
  bool IsOpen() const { return !FLayers.empty(); }
  bool Empty() const { return !IsOpen(); }
  QString FileName() const { return FFileName; }
  int64_t FileSize() const { return FFileSize; }
  TFileFormat FileFormat() const { return FFileFormat; }

  // A new raster of that size and kinds (the size cannot be set otherwise).
  void CreateNew(int32_t Width, int32_t Height, TRasterKind Kind, TRasterKind VisualKind = rtBitmap24bppRGB);
  void SetWidth(int32_t);
  void SetHeight(int32_t);

  // RST streams stay the source (cells read on demand); BMP, PNG, JPEG, GIF
  // and the other pictures Qt reads are decoded whole and copied into cells
  // on first use. ERasterError "Неверный формат растра" and the RST
  // reader's messages; a damaged BMP leaves the raster empty silently.
  void LoadFromStreamRelease(QIODevice* S, bool ReleaseFile, bool OwnStream);
  void LoadFromStream(QIODevice& S) { LoadFromStreamRelease(&S, false, false); }
  // Errors of reading leave the raster empty with the file name set; only
  // a file that cannot be opened raises.
  void LoadFromFileRelease(const QString& FileName, bool ReleaseFile);
  void LoadFromFile(const QString& FileName) { LoadFromFileRelease(FileName, false); }
  // Writes from the stream's position (the stream is cut there): RST for
  // ffRst and ffDefault, else one whole picture of the main draw layer
  // (JPEG with JpegQuality, TIFF with TiffCompression and TiffColorDepth).
  // "Растр пуст. Сохранение невозможно", "Ошибка сохранения растра".
  void SaveToStreamFormat(QIODevice& S, TFileFormat FileFormat, bool UseProgress);
  // The raster's RST data, with progress.
  void SaveToStream(QIODevice& S) { SaveToStreamFormat(S, ffRst, true); }
  // The name gets the format's extension (ffDefault keeps it) and the file
  // the format of that extension. The file is written aside and put in
  // place only when complete: a failed save leaves whatever was there.
  // FileName becomes the name as passed.
  void SaveToFileFormat(const QString& FileName, TFileFormat FileFormat);
  // In the format of the extension; "Неподдерживаемое расширение файла".
  void SaveToFile(const QString& FileName) { SaveToFileFormat(FileName, FileFormatByExt(FileName)); }
  // The same without changing FileName.
  void SaveCopyToFileFormat(const QString& FileName, TFileFormat FileFormat);
  void SaveCopyToFile(const QString& FileName) { SaveCopyToFileFormat(FileName, FileFormatByExt(FileName)); }
  // Saves under FileName; "Сохранение невозможно, т.к. предыдущее имя файла
  // не задано" without one.
  void Save();
  void SetFileName(const QString& Value) { FFileName = Value; }

  // The clipboard: an open raster goes out as a picture of its main draw
  // layer; a picture of non-zero size comes in as the raster's data.
  void SaveToClipboardFormat(QMimeData& Data) const;
  // False when the data holds no usable picture (the raster is unchanged).
  bool LoadFromClipboardFormat(const QMimeData& Data);

  // Copies an RST source into a private temporary file, so the original
  // file is no longer held; a picture source is consumed by PrepareData.
  void ReleaseSourceStream();
  // Fills every cell of every level once (and frees a picture source).
  void PrepareData();
  void Close();
  // Copies another raster (through an RST stream in this raster's format).
  void Assign(const TRaster& Source);
  // A picture of Source becomes this raster's data.
  void AssignImage(const QImage& Source);
  // Dest copies this raster.
  void AssignTo(TRaster& Dest) const { Dest.Assign(*this); }
  // The picture format of the main draw layer as a whole picture: indexed
  // kinds Indexed8 with their palette, kinds with alpha ARGB32, the others
  // RGB32. Grids have no picture: "Внутренняя ошибка сохранения растра".
  QImage::Format GetBitmapFormat() const;
  // The main draw layer as a whole picture, with progress per cell.
  void AssignToBitmap(QImage& Bitmap) const;
  QImage MakeBitmap() const;

  QString Title() const { return FTitle; }
  QString Subject() const { return FSubject; }
  QString Author() const { return FAuthor; }
  QString Copyright() const { return FCopyright; }
  void SetTitle(const QString& Value);
  void SetSubject(const QString& Value);
  void SetAuthor(const QString& Value);
  void SetCopyright(const QString& Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  int32_t RstQuality() const { return FRstQuality; }
  void SetRstQuality(int32_t Value);
  int32_t JpegQuality() const { return FJpegQuality; }
  void SetJpegQuality(int32_t Value);
  TRasterTiffCompression TiffCompression() const { return FTiffCompression; }
  void SetTiffCompression(TRasterTiffCompression Value) { FTiffCompression = Value; }
  TRasterTiffColorDepth TiffColorDepth() const { return FTiffColorDepth; }
  void SetTiffColorDepth(TRasterTiffColorDepth Value) { FTiffColorDepth = Value; }
  double ColorGamma() const { return FColorGamma; }
  void SetColorGamma(double Value);
  bool SmoothDraw() const { return FSmoothDraw; }
  void SetSmoothDraw(bool Value) override { FSmoothDraw = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  // -1: none.
  int32_t TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(int32_t Value) { FTransparentColor = Value; }

  std::function<void()> OnSourceRelease;

  // Draws the Source rectangle (level-0 pixels) into the parallelogram Dest
  // of the painter's coordinates (corner 0 takes the source's top-left, 1
  // its top-right, 2 its bottom-left), from the pyramid level that matches
  // the reduction. Clip is the visible area in device pixels (nullptr: the
  // painter's clip or its device). Never raises. The cells are decoded
  // within Work's limit (a view of one huge level without reduced ones
  // would decode them all), reporting progress to it and stopping when it
  // is cancelled; without Work, within the program's limit.
  void DrawTo(QPainter* Target, TParallelogramF& Dest, QRectF& Source, TRasterDrawAttributes* Attributes,
              const QRectF* Clip, TDrawingWork* Work = nullptr);
  void DrawTo(QPainter* Target, TParallelogramF& Dest, QRectF& Source) override;
  void DrawTo(QPainter* Target, QRectF& Dest, QRectF& Source, TRasterDrawAttributes* Attributes = nullptr,
              const QRectF* Clip = nullptr);
  void DrawTo(QPainter* Target, TRect& Dest, TRect& Source, TRasterDrawAttributes* Attributes = nullptr,
              const QRectF* Clip = nullptr);
  // The whole raster into Rect.
  void Draw(QPainter* Target, const TRect& Rect);
  // The level DrawTo uses for that destination; -1 when nothing is drawn.
  int32_t DrawLevel(const TParallelogramF& Dest, const QRectF& Source) const;

  // Pixels of the main draw layer, coordinates clamped into the raster.
  // A pixel of a cell in error reads as transparent black.
  QRgb GetPixel(int32_t X, int32_t Y) const;
  TColor GetColor(int32_t X, int32_t Y) const;
  // Continuous coordinates, pixel centres at +0.5.
  QRgb GetPixelSmooth(double X, double Y, TInterpolationMode InterpolationMode) const;
  TColor GetColorSmooth(double X, double Y, TInterpolationMode InterpolationMode) const;

 private:
  friend class TRasterCell;
  void BuildLayers(const TRasterPalette& Palette);
  void LoadRst(QIODevice* S, bool OwnStream);
  void SetPictureSource(QImage Image, TFileFormat Format);
  void SetBmpSource(TBmpImage Bmp);
  void PictureConsumed();
  void DetachSourceStream();
  void FillFromPicture(TRasterCell& Cell);
  void FillFromRst(TRasterCell& Cell);
  void SaveToFileCommon(const QString& FileName, TFileFormat FileFormat, bool SaveCopy);
  void WriteRst(QIODevice& S, bool UseProgress);

  TRasterManager& FManager;
  QIODevice* FSourceStream = nullptr;
  bool FSourceStreamOwn = false;
  bool FSourceIsTemporal = false;
  QImage FSourcePicture;
  // A bitmap read by our own reader, rows in the kind's layout.
  std::unique_ptr<TBmpImage> FSourceBmp;
  int32_t FBitmapCellToLoad = 0;
  // While PrepareData builds the reduced cells one after another: one
  // buffer for the finer pixels of each, not a fresh allocation per cell.
  std::vector<uint32_t>* FReduceScratch = nullptr;
  // Made by CreateNew: level-0 cells start blank.
  bool FCreatedNew = false;
  TRasterKind FKind = rtBitmap24bppRGB;
  TRasterKind FVisualKind = rtBitmap24bppRGB;
  TRasterGridRenderer FGridRenderer;
  bool FModified = false;
  QString FFileName;
  int64_t FFileSize = 0;
  TFileFormat FFileFormat = ffDefault;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<std::unique_ptr<TRasterLayer>> FLayers;
  QString FTitle, FSubject, FAuthor, FCopyright;
  int32_t FRstQuality = -1;
  int32_t FJpegQuality = 75;
  TRasterTiffCompression FTiffCompression = rtcDefault;
  TRasterTiffColorDepth FTiffColorDepth = rtcdDefault;
  double FColorGamma = 1.0;
  bool FSmoothDraw = false;
  bool FTransparent = false;
  int32_t FTransparentColor = -1;
};

// The kind of the next coarser level of a pyramid; ERasterError
// "Неверный формат данных" for grid kinds.
TRasterKind ReducedRasterKind(TRasterKind Kind);

}  // namespace tavex
