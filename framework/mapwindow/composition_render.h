#pragma once
// The composition shown in a map window drawn into a new picture of a given
// flat rectangle, resolution and scale: a bitmap in one of the pixel formats
// of TCompositionImageFormat, or that bitmap wrapped as a raster.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/geometry/records.h"

class QPainter;

namespace tavex {

class TCompositionLayer;
class TCoordinateTransformator;
class TCustomContainer;
class TRaster;

// 0 enhanced metafile, 1 plain metafile, 2..10 bitmaps, 11..47 rasters.
using TCompositionImageFormat = uint8_t;
constexpr TCompositionImageFormat kCompositionImageFormatCount = 48;

enum TCompositionImageKind : uint8_t { cikMetafile, cikBitmap, cikRaster };
// Bits per pixel of a format's picture (0 for the metafiles).
int CompositionImageBits(TCompositionImageFormat Format);
// True for the 8- and 4-bit formats with a grey palette.
bool CompositionImageGrey(TCompositionImageFormat Format);
TCompositionImageKind CompositionImageKind(TCompositionImageFormat Format);

// The picture made: Bitmap for the bitmap formats, Raster for the raster
// ones. 4-bit pictures are indexed 8-bit images with a 16-entry palette
// (the image library has no 4-bit format).
// The raster kinds' names clash with the window's: only composition_render.cpp
// sees the raster header.
struct TCompositionImage {
  TCompositionImage();
  TCompositionImage(TCompositionImage&&) noexcept;
  TCompositionImage& operator=(TCompositionImage&&) noexcept;
  ~TCompositionImage();
  TCompositionImageKind Kind = cikBitmap;
  QImage Bitmap;
  // The enhanced metafile (format 0) or the plain metafile (format 1).
  QByteArray Metafile;
  std::unique_ptr<TRaster> Raster;
};

// The pixel size of Rect (in the transformator's flat unit) at DPI and
// Scale, each side in [1, 1e9].
void CompositionImageSize(const TCoordinateTransformator* Transformator, int32_t Scale, const TFlatRect& Rect,
                          double DPI, int32_t& Width, int32_t& Height);

// Raises Exception for a format of 48 or more. The metafile formats draw
// the composition anew onto a metafile of the picture's pixel size.
TCompositionImage MakeCompositionImage(TCustomContainer* Container, bool Transparent, int32_t Scale,
                                       TFlatRect& Rect, double DPI, bool AllLayers, bool SelectedOnly,
                                       TCompositionImageFormat Format, bool Smooth, uint8_t SmoothFactor,
                                       const QString& Description);

void DrawCompositionImage(QPainter* Canvas, int32_t Width, int32_t Height, TCustomContainer* Container,
                          bool Transparent, TFlatPoint& ViewOrigin, double ViewScale, bool AllLayers,
                          bool SelectedOnly, bool Smooth, uint8_t SmoothFactor);

// Service layers are drawn only with AllLayers.
bool ServiceLayerFilter(TCompositionLayer* Layer, bool AllLayers);

}  // namespace tavex
