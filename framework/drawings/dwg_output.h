#pragma once
// What a drawing is saved as: DXF through dxflib (R12 for the R9 to R12
// kinds, 2000 for the later ones), and SVG and PDF through one QPainter
// renderer of model space. DWG, DWT and DWF are neither written nor read.

#include <QRectF>
#include <QString>
#include <cstdint>

#include "core/geometry/records.h"
#include "framework/coordinates/affines.h"

class QPainter;

namespace tavex {

class TDwgDatabase;

enum class TDxfVersion { R12, R2000 };

// EDwgError when the file cannot be written.
void SaveDrawingDxf(const TDwgDatabase& Drawing, const QString& FileName, TDxfVersion Version);
// Entities one measure or render takes at the most (inserts of inserts
// counted, texts and curves counting for more): what keeps a drawing whose
// inserts multiply from freezing the window.
constexpr int64_t DrawingRenderBudget = 4000000;
// The extent of model space (drawing coordinates, Y up); an empty rectangle
// for an empty drawing.
TModelRect DrawingExtent(const TDwgDatabase& Drawing, int64_t Budget = DrawingRenderBudget);
// Draws model space so that Extent fills Target (aspect kept, centred).
void RenderDrawing(const TDwgDatabase& Drawing, QPainter& Painter, const QRectF& Target, const TModelRect& Extent,
                   int64_t Budget = DrawingRenderBudget);
// Maps ModelWindow exactly onto DeviceRect (Y up), the affine
// transformation (when given) applied to the drawing first; layers switched
// off are left out.
void RenderDrawingWindow(const TDwgDatabase& Drawing, QPainter& Painter, const QRectF& DeviceRect,
                         const TModelRect& ModelWindow, const TAffineMatrix* Transform);
// A picture Width x Height of the whole model space, on white.
void SaveDrawingSvg(const TDwgDatabase& Drawing, const QString& FileName, int32_t Width, int32_t Height);
// One page of Width x Height points.
void SaveDrawingPdf(const TDwgDatabase& Drawing, const QString& FileName, int32_t Width, int32_t Height);
// By the save-as kind of the drawing dialogs (Dwg::GetFilterSaveAsType):
// the DXF kinds; "Сохранение в формате DWG не поддерживается" (DWT, DWF
// likewise) for the others.
void SaveDrawingAs(const TDwgDatabase& Drawing, const QString& FileName, int32_t SaveAsType);

}  // namespace tavex
