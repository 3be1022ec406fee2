// Reading every cell of a 20000 x 20000 colour raster stored as an RST file
// of JPEG cells, against GDAL reading the same picture from a tiled JPEG
// GeoTIFF (1024 x 1024 tiles, YCbCr, quality 75): both decode the whole
// picture once into pixel-interleaved rows. Each side's picture is compared
// byte by byte with the one written: no byte may stray from it by more than
// one bound, the same for both sides.
//
// Drawing a 1920 x 1080 view of the same raster at 1/8 (cells warm, nearest
// sampling), against QPainter::drawImage of the same pixels from one image
// prepared beforehand: both must give the same bytes.

#include <gdal.h>

#include <QGuiApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_pairs.h"
#include "framework/rasters/raster.h"
#include "framework/rasters/rst_blobs.h"

namespace tavex {
namespace {

constexpr int TileSize = 1024;

// A colour picture with smooth parts and fine texture, so JPEG has real
// work; its rows are generated on demand, as blue, green, red bytes.
class TPicture {
 public:
  explicit TPicture(int32_t Size) : FSize(Size), FSinX(size_t(Size)), FCosY(size_t(Size)) {
    for (int32_t i = 0; i < Size; ++i) {
      FSinX[size_t(i)] = std::sin(i / 53.0);
      FCosY[size_t(i)] = std::cos(i / 71.0);
    }
  }
  int32_t Size() const { return FSize; }
  void Row(int32_t X, int32_t Y, int32_t Width, uint8_t* Bgr) const {
    for (int32_t i = 0; i < Width; ++i) {
      const int32_t x = X + i;
      Bgr[3 * i] = uint8_t(96 + ((x ^ Y) & 0x3F));
      Bgr[3 * i + 1] = uint8_t((x / 5 + Y / 3) & 0xFF);
      Bgr[3 * i + 2] = uint8_t(128 + 100 * FSinX[size_t(x)] * FCosY[size_t(Y)]);
    }
  }

 private:
  int32_t FSize;
  std::vector<double> FSinX, FCosY;
};

// How far a decoded picture strays from the one written: the largest luma
// difference of any pixel, and the largest difference of any 16 x 16
// block's mean chroma. JPEG keeps chroma at half the resolution and
// quantises it coarsely, so a one-pixel colour texture cannot come back
// pixel for pixel in colour; its luma does, and the colour of each block
// does (a swapped channel shifts it far). Rows come cell by cell (or tile by
// tile) from the cell's top, Last on its last row.
class TStray {
 public:
  void Row(const uint8_t* Decoded, const uint8_t* Written, int32_t Width, int32_t Y, bool Last) {
    if (Y % kBlock == 0) FBlocks.assign(size_t(Width + kBlock - 1) / kBlock, TBlock());
    for (int32_t x = 0; x < Width; ++x) {
      const uint8_t* a = Decoded + 3 * x;
      const uint8_t* b = Written + 3 * x;
      // Luma and the two chroma differences, in 1/256 of a level.
      const int32_t ya = 29 * a[0] + 150 * a[1] + 77 * a[2], yb = 29 * b[0] + 150 * b[1] + 77 * b[2];
      FLuma = std::max<int64_t>(FLuma, (std::abs(ya - yb) + 128) >> 8);
      TBlock& block = FBlocks[size_t(x / kBlock)];
      block.Blue += (256 * a[0] - ya) - (256 * b[0] - yb);
      block.Red += (256 * a[2] - ya) - (256 * b[2] - yb);
      ++block.Pixels;
    }
    if (Y % kBlock == kBlock - 1 || Last)
      for (const TBlock& block : FBlocks)
        FChroma = std::max<int64_t>({FChroma, std::llabs(block.Blue) / (256 * block.Pixels),
                                     std::llabs(block.Red) / (256 * block.Pixels)});
  }
  // Luma in the low 16 bits, chroma above.
  int64_t Packed() const { return FLuma | FChroma << 16; }
  static int64_t Luma(int64_t Packed) { return Packed & 0xFFFF; }
  static int64_t Chroma(int64_t Packed) { return Packed >> 16; }

 private:
  static constexpr int32_t kBlock = 16;
  struct TBlock {
    long long Blue = 0, Red = 0, Pixels = 0;
  };
  int64_t FLuma = 0, FChroma = 0;
  std::vector<TBlock> FBlocks;
};

struct TInput {
  QTemporaryDir Dir;
  QString Rst, Tiff;
  int32_t Size;

  explicit TInput(int32_t N) : Size(N) {
    const TPicture picture(N);
    Rst = Dir.filePath(QStringLiteral("picture.rst"));
    Tiff = Dir.filePath(QStringLiteral("picture.tif"));
    WriteRst(picture);
    WriteTiff(picture);
  }

  void WriteRst(const TPicture& Picture) const {
    TRstHeader header;
    header.Width = header.Height = Picture.Size();
    header.Kind = rtBitmap24bppRGB;
    header.Layers.push_back(MakeRstLayer(float(Picture.Size()), float(Picture.Size()), rtBitmap24bppRGB, 1, 0, 75));
    const TRstLayerHeader& layer = header.Layers[0];
    std::vector<uint8_t> cell(size_t(layer.CellMemory));
    QFile file(Rst);
    file.open(QIODevice::ReadWrite | QIODevice::Truncate);
    WriteRstFile(file, header, [&](int32_t, int32_t X, int32_t Y) -> const uint8_t* {
      const int32_t x0 = X * layer.CellWidth, y0 = Y * layer.CellHeight;
      const int32_t w = std::min(layer.CellWidth, Picture.Size() - x0);
      const int32_t h = std::min(layer.CellHeight, Picture.Size() - y0);
      for (int32_t y = 0; y < h; ++y) Picture.Row(x0, y0 + y, w, cell.data() + int64_t(y) * layer.CellRowMemory);
      return cell.data();
    }, 75);
  }

  void WriteTiff(const TPicture& Picture) const {
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    const char* options[] = {"TILED=YES", "BLOCKXSIZE=1024", "BLOCKYSIZE=1024", "COMPRESS=JPEG", "JPEG_QUALITY=75",
                             "PHOTOMETRIC=YCBCR", "INTERLEAVE=PIXEL", nullptr};
    GDALDatasetH ds = GDALCreate(driver, Tiff.toLocal8Bit().constData(), Picture.Size(), Picture.Size(), 3, GDT_Byte,
                                 const_cast<char**>(options));
    std::vector<uint8_t> rgb(size_t(TileSize) * TileSize * 3);
    int bands[] = {3, 2, 1};  // our rows are blue, green, red
    for (int32_t y0 = 0; y0 < Picture.Size(); y0 += TileSize)
      for (int32_t x0 = 0; x0 < Picture.Size(); x0 += TileSize) {
        const int32_t w = std::min(TileSize, Picture.Size() - x0), h = std::min(TileSize, Picture.Size() - y0);
        for (int32_t y = 0; y < h; ++y) Picture.Row(x0, y0 + y, w, rgb.data() + size_t(y) * w * 3);
        (void)GDALDatasetRasterIO(ds, GF_Write, x0, y0, w, h, rgb.data(), w, h, GDT_Byte, 3, bands, 3, 3 * w, 1);
      }
    GDALClose(ds);
  }

  // Whole: how far the picture strays from the one written (the check,
  // TStray::Packed); otherwise the sum of the first byte of each row (the
  // timed runs: decoding is what they measure).
  int64_t Tavex(bool Whole) const {
    // A budget of about 256 MiB: the picture passes through it.
    TRasterManager manager(int64_t(640) << 20);
    TRaster raster(&manager);
    raster.LoadFromFile(Rst);
    const TRasterLayer& layer = raster.MainLayer();
    const TPicture picture(Whole ? Size : 1);
    std::vector<uint8_t> source(size_t(layer.CellRowMemory()));
    int64_t sum = 0;
    TStray stray;
    for (int32_t cy = 0; cy < layer.CellCountY(); ++cy)
      for (int32_t cx = 0; cx < layer.CellCountX(); ++cx) {
        TRasterCell& cell = layer.Cells(cx, cy);
        cell.Prepare();
        const int32_t w = int32_t(std::ceil(cell.Width())), h = int32_t(std::ceil(cell.Height()));
        for (int32_t y = 0; y < h; ++y) {
          const uint8_t* row = cell.Data() + int64_t(y) * layer.CellRowMemory();
          if (!Whole) {
            sum += row[0];
            continue;
          }
          const int32_t x0 = cx * layer.CellWidth(), y0 = cy * layer.CellHeight();
          picture.Row(x0, y0 + y, w, source.data());
          stray.Row(row, source.data(), w, y, y == h - 1);
        }
      }
    return Whole ? stray.Packed() : sum;
  }

  int64_t Gdal(bool Whole) const {
    GDALDatasetH ds = GDALOpen(Tiff.toLocal8Bit().constData(), GA_ReadOnly);
    std::vector<uint8_t> rgb(size_t(TileSize) * TileSize * 3);
    const TPicture picture(Whole ? Size : 1);
    std::vector<uint8_t> source(size_t(TileSize) * 3);
    int bands[] = {3, 2, 1};  // as blue, green, red, the picture's order
    int64_t sum = 0;
    TStray stray;
    for (int32_t y0 = 0; y0 < Size; y0 += TileSize)
      for (int32_t x0 = 0; x0 < Size; x0 += TileSize) {
        const int32_t w = std::min(TileSize, Size - x0), h = std::min(TileSize, Size - y0);
        (void)GDALDatasetRasterIO(ds, GF_Read, x0, y0, w, h, rgb.data(), w, h, GDT_Byte, 3, bands, 3, 3 * w, 1);
        for (int32_t y = 0; y < h; ++y) {
          const uint8_t* row = rgb.data() + size_t(y) * w * 3;
          if (!Whole) {
            sum += row[0];
            continue;
          }
          picture.Row(x0, y0 + y, w, source.data());
          stray.Row(row, source.data(), w, y, y == h - 1);
        }
      }
    GDALClose(ds);
    return Whole ? stray.Packed() : sum;
  }

  // Each side's decoded picture is compared pixel by pixel with what was
  // written: both JPEG codings lose a little, and no pixel of either may
  // stray further than the bounds. A mean (PSNR) would let one wrong cell
  // pass among hundreds of right ones; a swapped channel, a misplaced or an
  // undecoded cell strays far beyond them somewhere.
  static bool Faithful(int64_t Stray) {
    if (std::getenv("TAVEX_BENCH_MISMATCH"))
      std::fprintf(stderr, "largest luma difference %lld, block chroma %lld\n",
                   static_cast<long long>(TStray::Luma(Stray)), static_cast<long long>(TStray::Chroma(Stray)));
    return TStray::Luma(Stray) <= MaxLuma && TStray::Chroma(Stray) <= MaxChroma;
  }
  static constexpr int64_t MaxLuma = 48, MaxChroma = 10;
};

// The view drawn by the raster and by Qt from one prepared image of the
// level the raster draws from.
struct TDrawInput {
  TRasterManager Manager{int64_t(640) << 20};
  TRaster Raster{&Manager};
  int32_t ViewWidth, ViewHeight;
  TParallelogramF Dest;
  QRectF Source;
  QImage Prepared;
  QRectF PreparedSource;

  explicit TDrawInput(const TInput& Input) {
    const QString pyramid = Input.Dir.filePath(QStringLiteral("pyramid.rst"));
    WritePyramid(Input.Size, pyramid);
    Raster.LoadFromFile(pyramid);
    ViewWidth = std::min(1920, Input.Size / 8);
    ViewHeight = std::min(1080, Input.Size * 9 / 128);
    Dest = MakeParallelogramF(0, 0, float(ViewWidth), 0, 0, float(ViewHeight));
    Source = QRectF(0, 0, ViewWidth * 8.0, ViewHeight * 8.0);
    const TRasterLayer& layer = Raster.Layers(std::max(Raster.DrawLevel(Dest, Source), 0));
    const double scale = layer.Scale();
    const int32_t w = int32_t(std::ceil(Source.width() / scale)), h = int32_t(std::ceil(Source.height() / scale));
    // In the level's own pixel format, so both sides convert the same pixels.
    Prepared = QImage(w, h, layer.DataKind() == rtBitmap16bppRGB555 ? QImage::Format_RGB555 : QImage::Format_RGB32);
    QPainter p(&Prepared);
    for (int32_t cy = 0; cy * layer.CellHeight() < h && cy < layer.CellCountY(); ++cy)
      for (int32_t cx = 0; cx * layer.CellWidth() < w && cx < layer.CellCountX(); ++cx) {
        TRasterCell& cell = layer.Cells(cx, cy);
        cell.Prepare();
        p.drawImage(cell.OriginX(), cell.OriginY(),
                    RstCellImage(layer.Header(), cell.Data(), int32_t(std::ceil(cell.Width())),
                                 int32_t(std::ceil(cell.Height()))));
      }
    PreparedSource = QRectF(0, 0, Source.width() / scale, Source.height() / scale);
  }

  // The picture with every level of its pyramid, as the raster writes it;
  // a reduced level holds every scale-th pixel of the picture.
  static void WritePyramid(int32_t Size, const QString& FileName) {
    const TPicture picture(Size);
    TRstHeader header;
    header.Width = header.Height = Size;
    header.Kind = rtBitmap24bppRGB;
    TRasterKind kind = rtBitmap24bppRGB;
    for (int32_t scale = 1, level = 0;; scale *= 2, ++level) {
      header.Layers.push_back(MakeRstLayer(float(Size) / float(scale), float(Size) / float(scale), kind, scale, level, 75));
      if (float(Size) / float(scale) <= 128) break;
      kind = ReducedRasterKind(kind);
    }
    std::vector<uint8_t> cell;
    std::vector<uint8_t> row(size_t(Size) * 3);
    QFile file(FileName);
    file.open(QIODevice::ReadWrite | QIODevice::Truncate);
    WriteRstFile(file, header, [&](int32_t Level, int32_t X, int32_t Y) -> const uint8_t* {
      const TRstLayerHeader& layer = header.Layers[size_t(Level)];
      cell.assign(size_t(layer.CellMemory), 0);
      const int32_t scale = layer.Scale;
      const int32_t x0 = X * layer.CellWidth, y0 = Y * layer.CellHeight;
      const int32_t w = std::min(layer.CellWidth, layer.DataWidth - x0);
      const int32_t h = std::min(layer.CellHeight, layer.DataHeight - y0);
      QImage image(w, h, QImage::Format_ARGB32);
      for (int32_t y = 0; y < h; ++y) {
        const int32_t py = std::min(Size - 1, (y0 + y) * scale);
        const int32_t px0 = std::min(Size - 1, x0 * scale);
        picture.Row(px0, py, std::min(Size - px0, w * scale), row.data());
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < w; ++x) {
          const size_t i = size_t(std::min(Size - 1 - px0, x * scale)) * 3;
          to[x] = qRgb(row[i + 2], row[i + 1], row[i]);
        }
      }
      PutRstCellPixels(layer, cell.data(), image, 0, 0, w, h);
      return cell.data();
    }, 75);
  }

  QImage Tavex() {
    QImage view(ViewWidth, ViewHeight, QImage::Format_ARGB32_Premultiplied);
    view.fill(0);
    QPainter p(&view);
    Raster.DrawTo(&p, Dest, Source);
    return view;
  }

  QImage Qt() const {
    QImage view(ViewWidth, ViewHeight, QImage::Format_ARGB32_Premultiplied);
    view.fill(0);
    QPainter p(&view);
    p.drawImage(QRectF(0, 0, ViewWidth, ViewHeight), Prepared, PreparedSource);
    return view;
  }
};

// Two views agree when every byte does; the answer is the views' checksum.
std::string ViewAnswer(const QImage& View) {
  return std::to_string(qChecksum(QByteArrayView(reinterpret_cast<const char*>(View.constBits()), View.sizeInBytes())));
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  GDALAllRegister();
  const int n = tavex::bench::Size(20000, 1500);
  auto input = std::make_shared<std::unique_ptr<tavex::TInput>>();
  auto get = [input, n]() -> const tavex::TInput& {
    if (!*input) *input = std::make_unique<tavex::TInput>(n);
    return **input;
  };
  const std::string name = "raster_read_jpeg_" + std::to_string(n);
  tavex::bench::Pair<bool>(
      name, "gdal", [get] { return get().Faithful(get().Tavex(true)); },
      [get] { return get().Faithful(get().Gdal(true)); },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Tavex(false));
      },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Gdal(false));
      });
  auto drawInput = std::make_shared<std::unique_ptr<tavex::TDrawInput>>();
  auto draw = [drawInput, get]() -> tavex::TDrawInput& {
    if (!*drawInput) *drawInput = std::make_unique<tavex::TDrawInput>(get());
    return **drawInput;
  };
  tavex::bench::Pair<std::string>(
      "raster_draw_1_8", "qpainter", [draw] { return tavex::ViewAnswer(draw().Tavex()); },
      [draw] { return tavex::ViewAnswer(draw().Qt()); },
      [draw](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(draw().Tavex());
      },
      [draw](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(draw().Qt());
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
