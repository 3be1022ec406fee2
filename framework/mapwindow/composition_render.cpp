/*
 * Paints the composition of a map window into a new picture and returns it as metafile bytes, a
 * bitmap or a raster, as the format number asks. MakeCompositionImage checks its input, turns the
 * flat rectangle into a pixel size, derives origin and scale, and has DrawCompositionImage paint
 * through a transformator made for that picture. Metafiles record the painting itself; the other
 * formats are painted in 32 bits and then reduced by ConvertBitmap. The format functions hold
 * number lists that must agree with each other when a format is added.
 */
#include "framework/mapwindow/composition_render.h"

#include <QColor>
#include <QPainter>
#include <cmath>

#include "core/colours/colours.h"
#include "controls/drawing/metafile_writer.h"
#include "core/geometry/numeric.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/layered_composition.h"
#include "framework/mapwindow/container.h"
#include "framework/coordinates/model_units.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/rasters/raster.h"
#include "platform/system/exception.h"

namespace tavex {
namespace composition_render_impl {

bool IsIn(TCompositionImageFormat Format, std::initializer_list<int> Values) {
  for (int v : Values)
    if (v == Format) return true;
  return false;
}

// The filter's parameter is a bool telling whether every layer is drawn.
bool FilterThunk(TCompositionLayer* Layer, void* Param) {
  // A null Param counts as false and leaves service layers out. Otherwise it must point to a bool
  // that lives as long as the painting.
  return ServiceLayerFilter(Layer, Param && *static_cast<const bool*>(Param));
}

// A fixed 256-colour table (a 6x6x6 cube and 40 greys), the same for every
// picture so that equal colours give equal indices.
QList<QRgb> DefaultPalette256() {
  QList<QRgb> table;
  // The cube takes the first 216 entries, with index 36r + 6g + b: pure red (r = 5) is entry 180.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) table.append(qRgb(r * 51, g * 51, b * 51));
  for (int i = 0; table.size() < 256; ++i) {
    // Forty greys from 6 to 240 in steps of 6; black and white are already corners of the cube.
    const int v = 6 + i * 6;
    table.append(qRgb(v, v, v));
  }
  return table;
}

// The 16 colours of the classic 4-bit device palette.
QList<QRgb> DefaultPalette16() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Count must be at least 2, or the step divides by zero. With 256 the step is 1 and with 16 it is
// 17, and both end exactly at 255; a count whose Count − 1 does not divide 255 would stop short of
// white.
QList<QRgb> GreyPalette(int Count) {
  QList<QRgb> table;
  const int step = 255 / (Count - 1);
  for (int i = 0; i < Count; ++i) table.append(qRgb(i * step, i * step, i * step));
  return table;
}

// The drawn picture brought to the format's pixel format and palette.
QImage ConvertBitmap(const QImage& Drawn, TCompositionImageFormat Format) {
  // Metafile formats give 0 bits and would fall into the one-bit default; MakeCompositionImage
  // returns before reaching this point for them.
  const int bits = CompositionImageBits(Format);
  const bool grey = CompositionImageGrey(Format);
  switch (bits) {
    case 32: return Drawn;
    case 24: return Drawn.convertToFormat(QImage::Format_RGB888);
    case 16: return Drawn.convertToFormat(QImage::Format_RGB16);
    case 15: return Drawn.convertToFormat(QImage::Format_RGB555);
    case 8:
    case 4: {
      const int count = bits == 8 ? 256 : 16;
      const QList<QRgb> table = grey ? GreyPalette(count) : (bits == 8 ? DefaultPalette256() : DefaultPalette16());
      QImage source = Drawn;
      // Grey pictures take each pixel's luminance, not the nearest entry's hue.
      if (grey) source = Drawn.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
      // ThresholdDither maps each pixel to the closest table entry by itself; a diffusing mode
      // would speckle areas of one colour.
      return source.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
    }
    default:
      return Drawn.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither);
  }
}

}  // namespace composition_render_impl

using namespace composition_render_impl;

// These four are defined here because destroying the unique_ptr needs the complete TRaster, which
// the header only declares.
TCompositionImage::TCompositionImage() = default;
TCompositionImage::TCompositionImage(TCompositionImage&&) noexcept = default;
TCompositionImage& TCompositionImage::operator=(TCompositionImage&&) noexcept = default;
TCompositionImage::~TCompositionImage() = default;

int CompositionImageBits(TCompositionImageFormat Format) {
  if (Format <= 1) return 0;
  if (IsIn(Format, {2, 11, 18, 37, 38})) return 32;
  if (IsIn(Format, {3, 12, 19, 35, 39})) return 24;
  if (IsIn(Format, {4, 40})) return 16;
  if (IsIn(Format, {5, 41, 42})) return 15;
  if (IsIn(Format, {6, 13, 20, 21, 33, 43, 7, 14, 22, 23, 34, 36, 44})) return 8;
  if (IsIn(Format, {8, 15, 24, 25, 45, 9, 16, 26, 27, 46})) return 4;
  // What remains is one bit: formats 10, 17, 28 to 32 and 47. A number of 48 or more would also
  // end here, so the range has to be checked beforehand.
  return 1;
}

bool CompositionImageGrey(TCompositionImageFormat Format) {
  // Each number here must also stand in the 8- or 4-bit list above, since ConvertBitmap looks at
  // greyness only for those depths.
  return IsIn(Format, {7, 14, 22, 23, 34, 36, 44, 9, 16, 26, 27, 46});
}

TCompositionImageKind CompositionImageKind(TCompositionImageFormat Format) {
  if (Format <= 1) return cikMetafile;
  return Format <= 10 ? cikBitmap : cikRaster;
}

void CompositionImageSize(const TCoordinateTransformator* Transformator, int32_t Scale, const TFlatRect& Rect,
                          double DPI, int32_t& Width, int32_t& Height) {
  const TModelUnit unit = Transformator ? Transformator->FlatUnit() : muUnknown;
  auto side = [&](double Extent) {
    // Flat units become millimetres, then inches, then pixels: 254 mm at 96 DPI and Scale 1 give
    // 960, and Scale 2 gives 1920.
    double v = ConvertModelUnits(unit, muMillimeters, Extent) * DPI * Scale / 25.4;
    if (!std::isfinite(v)) v = 1;
    // Comes after the finite check, because a NaN fails every comparison and would slip through a
    // clamp. The upper limit of 1e9 keeps the rounded value within int32_t.
    FitInRange(v, 1, 1e9);
    return int32_t(std::lround(v));
  };
  Width = side(Rect.Xmax - Rect.Xmin);
  Height = side(Rect.Ymax - Rect.Ymin);
}

bool ServiceLayerFilter(TCompositionLayer* Layer, bool AllLayers) {
  // A null layer passes the filter, so it is not dereferenced.
  return AllLayers || !Layer || !Layer->IsServiceLayer();
}

void DrawCompositionImage(QPainter* Canvas, int32_t Width, int32_t Height, TCustomContainer* Container,
                          bool Transparent, TFlatPoint& ViewOrigin, double ViewScale, bool AllLayers,
                          bool SelectedOnly, bool Smooth, uint8_t SmoothFactor) {
  if (!Canvas || !Container) return;
  // Filled before the composition is looked up, so a window without one still yields a plain
  // background. With Transparent nothing is filled, and the caller has to prepare the picture.
  if (!Transparent) Canvas->fillRect(QRect(0, 0, Width, Height), ToQColor(Container->Color()));
  TComposition* composition = Container->Composition();
  if (!composition) return;
  TPaintFlatTransformator transformator(TRect{0, 0, Width, Height}, ViewOrigin, ViewScale, 1, 1, muUnknown);
  transformator.SetPrinting(true);
  // Only a layered composition can filter; for any other kind AllLayers and SelectedOnly have no
  // effect.
  if (auto* layered = dynamic_cast<TLayeredComposition*>(composition)) {
    // The filter receives this variable's address, so it must outlive the PaintWithFilter call.
    bool all = AllLayers;
    layered->PaintWithFilter(Canvas, &transformator, &FilterThunk, &all, SelectedOnly, true, Smooth, SmoothFactor);
  } else {
    composition->Paint(Canvas, &transformator, Smooth, SmoothFactor);
  }
}

TCompositionImage MakeCompositionImage(TCustomContainer* Container, bool Transparent, int32_t Scale,
                                       TFlatRect& Rect, double DPI, bool AllLayers, bool SelectedOnly,
                                       TCompositionImageFormat Format, bool Smooth, uint8_t SmoothFactor,
                                       const QString& Description) {
  if (Format >= kCompositionImageFormatCount)
    throw Exception(QStringLiteral("Неверный формат для формирования изображения композиции"));
  if (!Container) throw Exception(QStringLiteral("Нет окна карты для формирования изображения композиции"));

  int32_t width = 1, height = 1;
  CompositionImageSize(Container->CurrentTransformator(), Scale, Rect, DPI, width, height);
  TCompositionImage result;
  result.Kind = CompositionImageKind(Format);
  const double extent = Rect.Xmax - Rect.Xmin;
  // Smallest X and largest Y: the top left corner of the picture when flat Y runs upwards and
  // pixel rows run down.
  TFlatPoint origin{Rect.Xmin, Rect.Ymax};
  // Pixels per flat unit, taken from the width and used for both axes: 960 pixels over 254 units
  // give about 3.78. An empty or reversed rectangle falls back to 1 instead of dividing by zero.
  const double scale = extent > 0 ? width / extent : 1;
  if (result.Kind == cikMetafile) {
    // The composition drawn anew onto the metafile, not a copy of pixels.
    TEmfRecorder recorder(QSize(width, height), DPI, Description);
    {
      // The block ends the painter, and with it the recording, before the recorder's bytes are
      // read.
      QPainter painter(&recorder);
      painter.setClipRect(QRect(0, 0, width, height));
      DrawCompositionImage(&painter, width, height, Container, Transparent, origin, scale, AllLayers, SelectedOnly,
                           Smooth, SmoothFactor);
    }
    result.Metafile = Format == 0 ? recorder.Bytes() : EmfToWmf(recorder.Bytes());
    return result;
  }
  // Drawn in 32 bits and then brought to the format: the painter cannot draw
  // on indexed pictures. A transparent picture starts clear in 32 bits and
  // white in the others, which have no alpha.
  const bool alpha = Transparent && CompositionImageBits(Format) == 32;
  QImage drawn(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (drawn.isNull()) throw Exception(QStringLiteral("Недостаточно памяти для изображения композиции"));
  drawn.fill(alpha ? QColor(Qt::transparent) : QColor(Qt::white));
  {
    QPainter painter(&drawn);
    painter.setClipRect(QRect(0, 0, width, height));
    DrawCompositionImage(&painter, width, height, Container, Transparent, origin, scale, AllLayers, SelectedOnly,
                         Smooth, SmoothFactor);
  }
  // Painting used premultiplied alpha; the result carries plain ARGB32, which ConvertBitmap then
  // returns unchanged.
  if (alpha) drawn = drawn.convertToFormat(QImage::Format_ARGB32);
  QImage bitmap = ConvertBitmap(drawn, Format);
  if (result.Kind == cikBitmap) {
    result.Bitmap = std::move(bitmap);
  } else {
    result.Raster = std::make_unique<TRaster>();
    result.Raster->AssignImage(bitmap);
  }
  return result;
}

}  // namespace tavex
