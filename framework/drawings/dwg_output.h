#pragma once
// What a drawing is saved as: DXF through dxflib (R12 for the R9 to R12
// kinds, 2000 for the later ones), and SVG and PDF through one QPainter
// renderer of model space. DWG, DWT and DWF are neither written nor read.

#include <QRectF>
#include <QString>
#include <cstdint>

#include "core/geometry/records.h"
#include "framework/coordinates/affines.h"
#include "framework/drawings/dwg_work.h"

class QPainter;

namespace tavex {

class TDwgDatabase;

enum class TDxfVersion { R12, R2000 };

// EDwgError when the file cannot be written. Work, when given, counts each
// entity before it is written (DxfEntityWork, and DxfVertexWork a vertex,
// hatch edge or character: dxflib formats each coordinate through a
// stream, many times the cost of a drawn vertex); past its limit the entities left are
// not written but inserts, and the work tells it; cancelled, no file is
// written and the old one stays.
void SaveDrawingDxf(const TDwgDatabase& Drawing, const QString& FileName, TDxfVersion Version,
                    TDrawingWork* Work = nullptr);
inline constexpr int64_t DxfEntityWork = 64;
inline constexpr int64_t DxfVertexWork = 16;
// Every walk below does at most the work given (TDrawingWork; without one,
// the program's limit), inserts of inserts counted: what keeps a drawing
// whose inserts multiply from freezing the window. Past it the walk stops
// and what it did stays; the work tells why (Message(), ExtentMessage()).
//
// The extent of model space (drawing coordinates, Y up); an empty rectangle
// for an empty drawing.
TModelRect DrawingExtent(const TDwgDatabase& Drawing, TDrawingWork* Work = nullptr);
// Draws model space so that Extent fills Target (aspect kept, centred).
void RenderDrawing(const TDwgDatabase& Drawing, QPainter& Painter, const QRectF& Target, const TModelRect& Extent,
                   TDrawingWork* Work = nullptr);
// Maps ModelWindow exactly onto DeviceRect (Y up), the affine
// transformation (when given) applied to the drawing first; layers switched
// off are left out.
void RenderDrawingWindow(const TDwgDatabase& Drawing, QPainter& Painter, const QRectF& DeviceRect,
                         const TModelRect& ModelWindow, const TAffineMatrix* Transform, TDrawingWork* Work = nullptr);
// What drawing the whole of model space would take, up to Cap (the drawing
// functions set it as the work's Expected() when progress is asked for).
int64_t EstimateDrawingWork(const TDwgDatabase& Drawing, int64_t Cap);
// A picture Width x Height of the whole model space, on white. (SVG and
// PDF: a drawing past the limit is written in part, and the log says so.)
void SaveDrawingSvg(const TDwgDatabase& Drawing, const QString& FileName, int32_t Width, int32_t Height);
// One page of Width x Height points.
void SaveDrawingPdf(const TDwgDatabase& Drawing, const QString& FileName, int32_t Width, int32_t Height);
// By the save-as kind of the drawing dialogs (Dwg::GetFilterSaveAsType):
// the DXF kinds; "Сохранение в формате DWG не поддерживается" (DWT, DWF
// likewise) for the others.
void SaveDrawingAs(const TDwgDatabase& Drawing, const QString& FileName, int32_t SaveAsType);

}  // namespace tavex
