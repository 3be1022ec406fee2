// The drawing rule, held over the code: every call of the painter in the
// drawing code the map and drawing windows reach is listed here with how
// its cost is bounded. The list is compared with the sources, so a new
// call (or a changed one) fails until it is charged and listed.
//
// Work: counted against the limit of work (TDrawingWork, or a map figure's
//   TFigureWork) before it runs, by a bound no smaller than what it then
//   costs.
// Parts: done a part at a time, each counted before it runs, with progress
//   and Esc between parts.
// Fixed: a handle, marker or picture of a fixed size on the device.
// View: bounded by the view: a picture or background of the window's
//   size, or a shape of a few points, which Qt strokes and fills only
//   where it lies on the device (a dashed line, an ellipse or a hatched
//   polygon 2·10^7 pixels across each take under 3 ms).
// Open: not charged: the call draws what it is given at once. No branch
//   may be open (NoBranchIsOpen); the mark is there for a call being listed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QTextStream>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace tavex {
namespace {

// The tests tell only two of these values apart from the rest: kFixed, refused in the drawing
// windows' own folders, and kOpen, refused everywhere. Choosing between kWork, kParts and kView
// changes no result, so that choice rests on whoever lists the call and has read the code around
// it. The enum is unscoped, so a failed comparison prints the charge as a number, kWork 0 up to
// kOpen 4; a value put in the middle shifts those numbers but breaks nothing else.
enum TCharge { kWork, kParts, kFixed, kView, kOpen };

// One row of the table. File and Call together are the key that is matched with the sources, Count
// is checked against the number of matching lines, and Charge is judged by the two later tests.
// All the text is held as pointers to string literals, so a row owns nothing and can be pointed to
// for the whole run.
struct TBranch {
  // Must be spelled just as PainterCalls builds it: an entry of kDrawingAreas, a forward slash,
  // then the bare file name. A row for a file outside those areas can't be matched and fails as
  // not in the sources. The folder at its start also decides whether kFixed is allowed for the
  // row.
  const char* File;  // below the top folder
  // The whole line, not just the call: a condition or loop before it on the same line belongs to
  // the text. Spaces inside the line and the case of letters count too, which is why
  // fill_bands.cpp has separate rows for "P.fillPath(path, Brush);" and "P.fillPath(path,
  // brush);". Of a call that runs over several lines only the one with the method's name is given,
  // so some rows end in a comma, as the first one for raster_draw.cpp does.
  const char* Call;  // the source line, trimmed
  // Counts lines, not calls: a line that calls the painter twice adds one. When the same text
  // stands in several places of a file they share one row, so its Charge and How have to hold for
  // each of those places. "P.drawPath(path);" in dwg_output.cpp has 2, for instance, and How
  // speaks of both an arc and an ellipse's arc.
  int Count;         // lines of this text in the file
  // Set by hand. No test works it out from the sources, so after a change to the code that counts
  // or clips before a call, the row must be checked again even when the line of the call itself is
  // the same.
  TCharge Charge;
  // The reason for the charge, for the reader only: no test compares it or prints it. It should
  // name the bound the call relies on, as a change elsewhere can take that bound away while the
  // test still passes.
  const char* How;
};

// The areas whose drawing the map and drawing windows reach, tavexgis's
// own map window among them.
const char* const kDrawingAreas[] = {
    "framework/drawings",     "framework/rasters",     "framework/figures",  "framework/shapes",
    "framework/topostyles",   "framework/compositions", "framework/fonts",    "framework/mapwindow",
    "framework/figureattrs",  "framework/vectors",     "framework/vectorwindow", "framework/previews",
    "framework/coordinates",  "framework/triangulation", "host/window"};

// Keep one row for each pair of File and Call. The first test puts the rows in a map by that pair,
// so of two equal rows the later one's Count would be used and the earlier one's not looked at.
// The order of the rows has no effect; they are grouped by folder and file to make them easy to
// find. When a listed line is edited, even just in its spacing, its row has to be edited in the
// same way.
const TBranch kBranches[] = {
    {"framework/drawings/dwg_drawing.cpp", "P.fillRect(device, QColor(Background & 0xFF, (Background >> 8) & 0xFF, (Background >> 16) & 0xFF));", 1, kView, "the window's background"},
    {"framework/drawings/dwg_output.cpp", "P.drawPolyline(chords);", 1, kWork, "a large curve's chords, counted before they are made"},
    {"framework/drawings/dwg_output.cpp", "P.fillPath(clipped, Colour);", 1, kWork, "a hatch reaching beyond the view: its edges and scanlines counted with the entity, its rings clipped to the view"},
    {"framework/drawings/dwg_output.cpp", "P.drawPolygon(ring);", 1, kWork, "a solid beyond the view: its points and pixels counted with the entity, clipped to the view"},
    {"framework/drawings/dwg_output.cpp", "if (ClipSegment(a, b, clip)) P.drawLine(a, b);", 1, kWork, "a line beyond the view: each segment counted, clipped to the view"},
    {"framework/drawings/dwg_output.cpp", "for (const auto& [a, b] : shown) P.drawLine(a, b);", 1, kParts, "a polyline reaching beyond the view, a thousand segments at a time, each part counted before"},
    {"framework/drawings/dwg_output.cpp", "if (fit > 0 && Work.Spend(part) && shows) P.drawPolyline(run.data(), fit + 1);", 1, kWork, "the run of a polyline that fits the limit, counted before"},
    {"framework/drawings/dwg_output.cpp", "if (shows) P.drawPolyline(run.data(), count);", 1, kWork, "a polyline run of 32 segments, counted (pixels, scanlines, the call) before"},
    {"framework/drawings/dwg_output.cpp", "if (!part.isEmpty()) P.fillPath(part, Colour);", 1, kParts, "a text's outline a few glyphs at a time, each part counted before"},
    {"framework/drawings/dwg_output.cpp", "if (!DrawLargePolygon(C.P, line, false, Qt::NoBrush)) C.P.drawLine(Pt(p[0]), Pt(p[1]));", 1, kWork, "a line: its points, pixels and the call counted"},
    {"framework/drawings/dwg_output.cpp", "P.drawPath(path);", 2, kWork, "an arc or an ellipse's arc within LargeCurvePixels, counted by its length"},
    {"framework/drawings/dwg_output.cpp", "P.drawLine(at(from), at(to));", 1, kWork, "a pattern hatch's line across the part of its bounds in view, each counted before, at least 1.5 px apart"},
    {"framework/drawings/dwg_output.cpp", "else P.drawLine(at(std::max(t, from)), at(std::min(t + length, to)));", 1, kWork, "a pattern line's dash within the part of the hatch in view, the dashes of the line counted before, their repeat 2 px at least"},
    {"framework/drawings/dwg_output.cpp", "if (length == 0) P.drawPoint(at(t));", 1, kWork, "a pattern line's dot, counted with its line's dashes"},
    {"framework/drawings/dwg_output.cpp", "P.fillPath(hatch.Path, tint);", 1, kWork, "a pattern hatch of lines too dense to draw, tinted: edges, scanlines and pixels counted before"},
    {"framework/drawings/dwg_output.cpp", "if (C.Work.Spend(HatchEdgeCost * HatchEdges(E))) P.drawPath(hatch.Path);", 1, kWork, "the boundary of a pattern hatch of no lines, its edges counted before"},
    {"framework/drawings/dwg_output.cpp", "C.P.drawEllipse(Pt(p[0]), E.Radius, E.Radius);", 1, kWork, "a circle within LargeCurvePixels, counted by its length"},
    {"framework/drawings/dwg_output.cpp", "P.drawEllipse(QPointF(0, 0), a, b);", 1, kWork, "an ellipse within LargeCurvePixels, counted by its length"},
    {"framework/drawings/dwg_output.cpp", "if (!DrawLargePolygon(P, poly, true, P.brush())) P.drawPolygon(poly);", 1, kWork, "a solid near the view: points, pixels and the call counted"},
    {"framework/drawings/dwg_output.cpp", "else P.drawText(origin, text);", 1, kWork, "a text of glyphs Qt draws from its cache (64 px at most): 64 a glyph and its pixels"},
    {"framework/drawings/dwg_output.cpp", "C.P.fillPath(hatch.Path, Colour(E.TrueColor()));", 1, kWork, "a hatch of up to 16,384 edges: edges, scanlines and pixels counted before"},
    {"framework/drawings/dwg_output.cpp", "if (!DrawLargePolygon(P, QPolygonF(outline), true, Qt::NoBrush)) P.drawRect(outline);", 1, kWork, "an image's outline near the view, counted with the entity"},
    {"framework/drawings/dwg_output.cpp", "if (!FillLargePath(C.P, path, colour)) C.P.fillPath(path, colour);", 1, kWork, "a polyline's band: its points and the call counted before it is made, its pixels before it is filled"},
    {"framework/drawings/dwg_output.cpp", "if (!DrawLargePolygon(P, edge, false, Qt::NoBrush)) P.drawLine(a, b);", 1, kWork, "a 3D face's visible edge: points, pixels and the call counted with the entity"},
    {"framework/drawings/dwg_output.cpp", "C.P.drawPoint(Pt(e.Points[0]));", 1, kWork, "a point, counted with the call"},
    {"framework/drawings/dwg_output.cpp", "painter.fillRect(QRectF(0, 0, Width, Height), Qt::white);", 2, kView, "an exported page's background"},
    {"framework/rasters/raster.cpp", "painter.drawImage(cell.OriginX() - x0, cell.OriginY() - y0, part);", 1, kWork, "a coarser cell made from the finer level's, within its cell's count"},
    {"framework/rasters/raster_draw.cpp", "Painter.drawImage(QRectF(c[0].x, c[0].y, double(c[1].x) - c[0].x, double(c[2].y) - c[0].y), image,", 1, kWork, "a cell under the clip, counted (pixels, stored bytes) before it is made; the cells tile the view"},
    {"framework/rasters/raster_draw.cpp", "Painter.drawImage(QRectF(0, 0, width, height), image, QRectF(0, 0, width, height));", 1, kWork, "a cell under the clip, counted (pixels, stored bytes) before it is made; the cells tile the view"},
    {"framework/figures/adjust_points_draw.cpp", "C.drawEllipse(Centre, Diameter / 2, Diameter / 2);", 1, kFixed, "a handle"},
    {"framework/figures/adjust_points_draw.cpp", "Canvas.drawRect(QRect(QPoint(d.Left - 2, d.Top - 2), QPoint(d.Right + 2, d.Bottom + 2)));", 1, kView, "the figure's frame: four sides, which Qt dashes only on the device"},
    {"framework/figures/adjust_points_draw.cpp", "Canvas.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));", 1, kFixed, "a handle"},
    {"framework/figures/adjust_points_draw.cpp", "Canvas.drawEllipse(c, 3, 3);", 1, kFixed, "a handle"},
    {"framework/figures/adjust_points_draw.cpp", "Canvas.drawLine(p.X - 1, p.Y, p.X + 1, p.Y);", 1, kFixed, "a handle"},
    {"framework/figures/adjust_points_draw.cpp", "Canvas.drawLine(p.X, p.Y - 1, p.X, p.Y + 1);", 1, kFixed, "a handle"},
    {"framework/figures/patterned_lines.cpp", "if (kept > 0) FDC.drawLines(FPoints, kept / 2);", 1, kParts, "a figure's dashes 64 at a time, each batch counted (a unit a dash, its pixels on the device) before; past the figure's limit the walk stops"},
    {"framework/figures/patterned_lines.cpp", "Canvas.drawPolygon(triangle, 3);", 1, kFixed, "an arrow head"},
    {"framework/shapes/shape_multipart_adjust.cpp", "Canvas->drawLine(q.X, q.Y, p.X, p.Y);", 1, kView, "a moved point's band: one line, clipped by Qt"},
    {"framework/topostyles/topo_symbol_style.cpp", "Canvas->fillRect(QRect(QPoint(Point.x() - C - 2, Point.y() - C - 2), QPoint(Point.x() + B - C + 1, Point.y() + B - C + 1)),", 1, kView, "a symbol's box: a rectangle filled within the device"},
    {"framework/topostyles/topo_symbol_style.cpp", "Canvas->fillRect(QRect(QPoint(Point.x() - C, Point.y() - C), QPoint(Point.x() + B - C - 1, Point.y() + B - C - 1)),", 1, kView, "a symbol's box: a rectangle filled within the device"},
    {"framework/topostyles/topo_symbol_style.cpp", "P.drawImage(Bitmap.rect(), Under);", 1, kFixed, "a style preview's picture"},
    {"framework/topostyles/topo_symbol_style.cpp", "Canvas->drawImage(Rect, Bitmap.scaled(Rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));", 1, kFixed, "a style preview's picture"},
    {"framework/topostyles/topo_text_drawing.cpp", "Canvas->drawEllipse(QRect(QPoint(P.X - 2, P.Y - 2), QPoint(P.X + 2, P.Y + 2)));", 1, kFixed, "a text's anchor mark"},
    {"framework/topostyles/topo_text_rows.cpp", "Canvas->drawText(Rect, Qt::AlignLeft | Qt::AlignTop, TTopoFontStyle::SampleText());", 1, kFixed, "a property row's sample"},
    {"framework/compositions/composition_drawing.cpp", "LargeCanvas.drawImage(QRect(0, 0, T * F, T * F), Small);", 1, kView, "a tile of the smooth picture"},
    {"framework/compositions/composition_drawing.cpp", "ACanvas->drawImage(QPoint(Column * T, Row * T), Small);", 1, kView, "a tile of the smooth picture"},
    {"framework/compositions/composition_page.cpp", "ACanvas->drawImage(QPoint(R.Left, R.Top), *Data.FLayerContent);", 1, kView, "a layer's picture of the page"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawArc(R, A, Span);", 1, kView, "an arc of a symbol: Qt strokes a curve within the device"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawPie(R, A, Span);", 1, kView, "a pie of a symbol: Qt fills it within the device"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawChord(R, A, Span);", 1, kView, "a chord of a symbol: Qt fills it within the device"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawLine(P.back(), P.front());", 1, kView, "one line"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawLine(DeviceClip(int64_t(cx) - A), DeviceClip(int64_t(cy) - A), DeviceClip(int64_t(cx) + A),", 1, kView, "a contact's cross, clipped to the device"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawLine(DeviceClip(int64_t(cx) + A), DeviceClip(int64_t(cy) - A), DeviceClip(int64_t(cx) - A),", 1, kView, "a contact's cross, clipped to the device"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawEllipse(CircleRect(C, A));", 1, kView, "a contact's circle: Qt strokes a circle within the device"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawRect(R);", 1, kView, "a picture's selection frame"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawPolygon(P.data(), int(P.size()));", 1, kView, "a built-in symbol's outline of eleven points at most"},
    {"framework/fonts/exfont_drawing.cpp", "if (ExPainterCopyMode(DC)) DC->drawPoint(A);", 1, kFixed, "a point"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawLine(A, B);", 1, kView, "one line"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawEllipse(CircleRect(C, S));", 3, kView, "a built-in symbol's circle"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawEllipse(CircleRect(C, (S + 1) / 3));", 1, kView, "a built-in symbol's circle"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawEllipse(CircleRect(C, (3 * S) / 2));", 1, kView, "a built-in symbol's circle"},
    {"framework/fonts/exfont_drawing.cpp", "if (Framed) DC->drawRect(CentredRect(QPoint(X, Y), HalfSize, HalfSize));", 1, kView, "a missing symbol's frame"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawImage(Rect, Image);", 1, kView, "a symbol's picture: Qt scales only what lies on the device"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawPoint(P.Points[0]);", 1, kFixed, "a point"},
    {"framework/fonts/exfont_drawing.cpp", "DC->drawEllipse(P.Rect);", 1, kView, "a prepared circle"},
    {"framework/fonts/exfont_fill_drawing.cpp", "for (int k = 0; k <= Cols; ++k) DC->drawLine(Pt(X0 + k * T, Y0), Pt(X0 + k * T, Y1));", 1, kView, "hatch lines over the area's part of the device, at least 4 px apart"},
    {"framework/fonts/exfont_fill_drawing.cpp", "for (int k = 0; k <= Rows; ++k) DC->drawLine(Pt(X0, Y0 + k * T), Pt(X1, Y0 + k * T));", 1, kView, "hatch lines over the area's part of the device, at least 4 px apart"},
    {"framework/fonts/exfont_fill_drawing.cpp", "for (int k = 0; k <= Cols + Rows; ++k) DC->drawLine(Pt(X0 + k * T, Y0), Pt(X0, Y0 + k * T));", 1, kView, "hatch lines over the area's part of the device, at least 4 px apart"},
    {"framework/fonts/exfont_fill_drawing.cpp", "for (int k = 0; k <= Cols + Rows; ++k) DC->drawLine(Pt(X0 + k * T, Y1), Pt(X0, Y1 - k * T));", 1, kView, "hatch lines over the area's part of the device, at least 4 px apart"},
    {"framework/fonts/exfont_fill_drawing.cpp", "DC->drawLine(Pt(X, Y), Pt(X + T / 3, Y));", 1, kView, "hatch marks over the area's part of the device, at least 4 px apart"},
    {"framework/fonts/exfont_fill_drawing.cpp", "DC->drawLine(Pt(X, Y), Pt(X, Y + T / 3));", 1, kView, "hatch marks over the area's part of the device, at least 4 px apart"},
    {"framework/fonts/exfont_fill_drawing.cpp", "DC->drawImage(X, Y, Tile);", 1, kView, "pattern tiles over the area's part of the device"},
    {"framework/fonts/exfont_fill_drawing.cpp", "DC->drawImage(QRect(X, Y, XN - X, YN - Y), Tile);", 1, kView, "pattern tiles over the area's part of the device"},
    {"framework/fonts/exfont_line_drawing.cpp", "DC->drawPolygon(Tri, 3);", 1, kFixed, "an arrow head"},
    {"framework/fonts/exfont_line_drawing.cpp", "DC->drawLine(A, T);", 1, kFixed, "an arrow head"},
    {"framework/fonts/exfont_line_drawing.cpp", "DC->drawLine(B, T);", 1, kFixed, "an arrow head"},
    {"framework/fonts/exfont_lines.cpp", "DC->drawPoint(P1);", 1, kFixed, "a point of a line's element"},
    {"framework/fonts/exfont_lines.cpp", "DC->drawLines(FBatches[i].data(), int(FBatches[i].size()));", 1, kParts, "a line style's element lines near the device, 1,024 at most a call, those off the device left out"},
    {"framework/fonts/exfont_startup.cpp", "P.drawLine(From, To);", 1, kFixed, "a cursor's picture, 32 x 32"},
    {"framework/fonts/exfont_startup.cpp", "P.fillPath(Head, Qt::black);", 1, kFixed, "a cursor's picture, 32 x 32"},
    {"framework/fonts/exfont_startup.cpp", "P.drawRect(14, 14, 6, 6);", 1, kFixed, "a cursor's picture, 32 x 32"},
    {"framework/fonts/exfont_startup.cpp", "P.drawRect(8, 11, 15, 8);", 1, kFixed, "a cursor's picture, 32 x 32"},
    {"framework/fonts/exfont_startup.cpp", "for (int x = 10; x < 23; x += 3) P.drawLine(x, 11, x, 14);", 1, kFixed, "a cursor's picture, 32 x 32"},
    {"framework/fonts/exfont_startup.cpp", "P.drawRoundedRect(8, Closed ? 13 : 15, 15, Closed ? 11 : 13, 3, 3);", 1, kFixed, "a cursor's picture, 32 x 32"},
    {"framework/fonts/exfont_startup.cpp", "for (int f = 0; f < 4; ++f) P.drawRect(9 + f * 4, 6 + (f == 0 || f == 3 ? 3 : 0), 3, 9 - (f == 0 || f == 3 ? 3 : 0));", 1, kFixed, "a cursor's picture, 32 x 32"},
    {"framework/mapwindow/composition_render.cpp", "if (!Transparent) Canvas->fillRect(QRect(0, 0, Width, Height), ToQColor(Container->Color()));", 1, kView, "the window's background"},
    {"framework/mapwindow/container.cpp", "Canvas->fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), ToQColor(FColor));", 1, kView, "the window's background"},
    {"framework/mapwindow/container_flash.cpp", "for (const int32_t r : kRadii) Canvas->drawEllipse(QRect(P.X - r, P.Y - r, 2 * r + 1, 2 * r + 1));", 1, kFixed, "a flashed point's rings"},
    {"framework/mapwindow/container_flash.cpp", "if (flash_impl::SegmentShows(linesNear, polygon[i], polygon[i + 1])) Canvas->drawLine(polygon[i], polygon[i + 1]);", 1, kView, "a flashed figure's segments on the device, one line a call, those off it left out"},
    {"framework/mapwindow/container_flash.cpp", "Canvas->drawEllipse(QPoint(centre.X, centre.Y), R, R);", 1, kFixed, "a highlighted point"},
    {"framework/mapwindow/container_navigation.cpp", "painter.drawRect(nav_impl::ToQRect(r));", 1, kView, "the master window's frame"},
    {"framework/mapwindow/container_output.cpp", "painter.drawImage(0, 0, *content);", 1, kView, "the window's picture"},
    {"framework/mapwindow/container_paint.cpp", "canvas.drawImage(QPoint(0, 0), *FContent);", 1, kView, "the window's picture"},
    {"framework/mapwindow/container_paint.cpp", "canvas.drawImage(QPoint(0, 0), *FMemory);", 1, kView, "the window's picture"},
    {"framework/mapwindow/container_paint.cpp", "if (picture) canvas.drawImage(QPoint(0, 0), *picture);", 1, kView, "the window's picture"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->drawText(QRect(7, 7, std::max(width() - 7, 0), std::max(height() - 7, 0)), Qt::AlignLeft | Qt::AlignTop,", 1, kFixed, "the design-time label"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->drawRect(paint_impl::ToQRect(frame));", 1, kView, "the master frame"},
    {"framework/mapwindow/container_paint.cpp", "if (AContent) canvas.drawImage(QPoint(-Offset.X, -Offset.Y), *AContent);", 1, kView, "the window's picture"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->drawImage(QPoint(0, 0), *memory);", 1, kView, "the window's picture"},
    {"framework/mapwindow/container_paint.cpp", "for (int64_t i = firstI; i <= lastI; ++i) Canvas->fillRect(QRect(deviceX(i), y, 1, 1), dot);", 1, kView, "the grid: lines and dots at least kMinGridStep apart within the view"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->fillRect(QRect(x - arm, y, 2 * arm + 1, 1), color);", 1, kView, "the grid: lines and dots at least kMinGridStep apart within the view"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->fillRect(QRect(x, y - arm, 1, 2 * arm + 1), color);", 1, kView, "the grid: lines and dots at least kMinGridStep apart within the view"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->fillRect(QRect(x, top, 1, boundsH), color);", 1, kView, "the grid: lines and dots at least kMinGridStep apart within the view"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->fillRect(QRect(x, y, 1, 2), color);", 1, kView, "the grid: lines and dots at least kMinGridStep apart within the view"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->fillRect(QRect(left, y, boundsW, 1), color);", 1, kView, "the grid: lines and dots at least kMinGridStep apart within the view"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->fillRect(QRect(x, y, 2, 1), color);", 1, kView, "the grid: lines and dots at least kMinGridStep apart within the view"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),", 1, kView, "the grid: lines and dots at least kMinGridStep apart within the view"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->drawLine(QPoint(x + dx, y + dy), QPoint(x - dx, y - dy));", 1, kView, "the cross cursor"},
    {"framework/mapwindow/container_paint.cpp", "Canvas->drawLine(QPoint(x + dy, y - dx), QPoint(x - dy, y + dx));", 1, kView, "the cross cursor"},
    {"framework/mapwindow/container_paint.cpp", "if (figures & DrawSnapFigureBit(dsCircle)) canvas.drawEllipse(QRect(p.X - 5, p.Y - 5, 10, 10));", 1, kFixed, "the snap marker"},
    {"framework/mapwindow/container_paint.cpp", "if (figures & DrawSnapFigureBit(dsCross)) canvas.drawRect(QRect(p.X - 3, p.Y - 3, 6, 6));", 1, kFixed, "the snap marker"},
    {"framework/mapwindow/container_paint.cpp", "canvas.drawLine(QPoint(p.X, p.Y), QPoint(FLastSnappedTrackedPointToX.X, FLastSnappedTrackedPointToX.Y));", 1, kView, "a snap guide: one line"},
    {"framework/mapwindow/container_paint.cpp", "canvas.drawLine(QPoint(p.X, p.Y), QPoint(FLastSnappedTrackedPointToY.X, FLastSnappedTrackedPointToY.Y));", 1, kView, "a snap guide: one line"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawPolygon(points, 3);", 1, kFixed, "a point marker"},
    {"framework/mapwindow/container_tracking_band.cpp", "case mtCircle1: Canvas->drawEllipse(box(2, 3)); break;", 1, kFixed, "a point marker"},
    {"framework/mapwindow/container_tracking_band.cpp", "case mtCircle2: Canvas->drawEllipse(box(3, 4)); break;", 1, kFixed, "a point marker"},
    {"framework/mapwindow/container_tracking_band.cpp", "case mtCircle3: Canvas->drawEllipse(box(4, 5)); break;", 1, kFixed, "a point marker"},
    {"framework/mapwindow/container_tracking_band.cpp", "case mtSquare1: Canvas->drawRect(box(2, 3)); break;", 1, kFixed, "a point marker"},
    {"framework/mapwindow/container_tracking_band.cpp", "case mtSquare2: Canvas->drawRect(box(3, 4)); break;", 1, kFixed, "a point marker"},
    {"framework/mapwindow/container_tracking_band.cpp", "case mtSquare3: Canvas->drawRect(box(4, 5)); break;", 1, kFixed, "a point marker"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawEllipse(first, r, r);", 1, kView, "the tracked circle"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawEllipse(QRectF(double(p.X) - 2, double(p.Y) - 2, 5, 5));", 1, kFixed, "a tracked point"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawRect(dragRect);", 3, kView, "the tracked rectangle"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawRect(QRect(p.X - w / 2, p.Y - h / 2, w, h));", 1, kView, "the tracked box"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawEllipse(dragRect);", 1, kView, "the tracked ellipse"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawPolyline(line.data(), int(line.size()));", 2, kView, "the tracked line: its points near the device, each run beyond one side of it two points"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawPolygon(line.data(), int(line.size()));", 2, kView, "the tracked line: its points near the device, each run beyond one side of it two points"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawLine(first, cursor);", 1, kView, "one line of the band"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawLine(x, first.y(), x, cursor.y());", 1, kView, "one line of the band"},
    {"framework/mapwindow/container_tracking_band.cpp", "Canvas->drawLine(first.x(), y, cursor.x(), y);", 1, kView, "one line of the band"},
    {"framework/mapwindow/layered_container.cpp", "painter.drawImage(QPoint(0, 0), FFigures);", 1, kView, "the figures' picture"},
    {"framework/mapwindow/layered_container.cpp", "painter.drawPolygon(polygon);", 1, kView, "the frame's corners"},
    {"framework/vectors/renderers.cpp", "FCanvas->drawPoint(FDevicePoints.front());", 1, kFixed, "a point"},
    {"framework/vectors/renderers.cpp", "if (View.isEmpty() || View.contains(QPointF(P))) FCanvas->drawPoint(P);", 1, kView, "a multipoint's points on the device, a call each, those off it left out"},
    {"framework/vectors/renderers.cpp", "Canvas->drawLine(P + QPoint(-9, 0), P + QPoint(9, 0));", 1, kFixed, "a handle"},
    {"framework/vectors/renderers.cpp", "Canvas->drawLine(P + QPoint(0, 9), P + QPoint(0, -9));", 1, kFixed, "a handle"},
    {"framework/vectors/renderers.cpp", "if (Kind & RendererAdjustBit(raSize)) Canvas->drawRect(QRect(P + QPoint(-4, -4), P + QPoint(4, 4)));", 1, kFixed, "a handle"},
    {"framework/vectors/renderers.cpp", "if (Kind & RendererAdjustBit(raRotate)) Canvas->drawEllipse(QRect(P + QPoint(-3, -3), P + QPoint(3, 3)));", 1, kFixed, "a handle"},
    {"framework/vectors/renderers.cpp", "Canvas->drawPolygon(Outline);", 1, kView, "a text's four corners"},
    {"framework/vectors/renderers.cpp", "Canvas->drawPolygon(Outline, 4);", 1, kView, "a moved figure's four corners"},
    {"framework/vectorwindow/vector_container.cpp", "Canvas.drawImage(QPoint(FDragOffset.X, FDragOffset.Y), *FDragImage);", 1, kView, "the dragged picture"},
    {"framework/vectorwindow/vector_container_display.cpp", "Canvas->drawImage(0, 0, *Image);", 1, kView, "the flashed picture"},
    {"framework/vectorwindow/vector_container_display.cpp", "Canvas->drawRect(QRect(X - 2, Y - 2, 5, 5));", 1, kFixed, "a handle"},
    {"framework/vectorwindow/vector_container_display.cpp", "Canvas->drawRect(QRect(X - 3, Y - 3, 6, 6));", 1, kFixed, "a handle"},
    {"framework/vectorwindow/vector_container_display.cpp", "Canvas->drawLine(X, Y - 1, X, Y + 1);", 1, kFixed, "a handle"},
    {"framework/vectorwindow/vector_container_display.cpp", "Canvas->drawLine(X - 1, Y, X + 1, Y);", 1, kFixed, "a handle"},
    {"framework/previews/drawing_dialogs.cpp", "painter.drawImage(QPoint(0, 0), picture);", 1, kView, "the drawn picture laid over the view"},
    {"framework/coordinates/stroke_runs.cpp", "P.drawPoint(Points[0]);", 1, kFixed, "a line of one point"},
    {"framework/coordinates/stroke_runs.cpp", "if (shown >= 2) P.drawPolyline(Points, shown);", 1, kWork, "a figure's line with a dashed cosmetic pen, whose dashes only Qt lays, in one call: each segment counted by its pixels on the device before, the part that fits the figure's limit drawn"},
    {"framework/coordinates/stroke_runs.cpp", "if (closing) P.drawLine(Points[Count - 1], Points[0]);", 1, kWork, "its closing line, counted with it"},
    {"framework/coordinates/stroke_runs.cpp", "P.drawPolyline(ring.data(), int(ring.size()));", 1, kWork, "a closed line of one run wholly on the device, in one call: counted before by a bound of its segments (each at most its box's width and height together); where no work is counted, a thin solid line, which Qt draws only on the device"},
    {"framework/coordinates/stroke_runs.cpp", "P.drawPolyline(Points, Count);", 1, kWork, "an open line of one run wholly on the device, counted so"},
    {"framework/coordinates/stroke_runs.cpp", "P.drawPolyline(run.data(), int(run.size()));", 1, kParts, "a figure's line (cosmetic pens too) a run of 32 segments at a time, each counted before, runs off the device left out, dashed segments cut to it"},
    {"framework/coordinates/fill_bands.cpp", "P.fillPath(path, Brush);", 1, kParts, "an area of at most 4,096 edges, in one call: the size of a band; a figure's counted before (edges, scanlines, pixels)"},
    {"framework/coordinates/fill_bands.cpp", "P.drawPolygon(Points, Count, Rule);", 1, kParts, "a polygon of 32 points at most, in one call: the size of a run; a figure's counted before"},
    {"framework/coordinates/fill_bands.cpp", "P.fillPath(path, brush);", 1, kParts, "a band of an area's (or a hatch's) edges, clipped to its rows; a drawing's and a figure's counted before"},
    {"framework/coordinates/model_surface.cpp", "Canvas()->drawLine(a.X, a.Y, b.X, b.Y);", 1, kView, "one line"},
    {"framework/coordinates/model_surface.cpp", "g->drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y));", 1, kView, "one line"},
    {"framework/coordinates/model_surface.cpp", "c->drawEllipse(box);", 1, kView, "an ellipse: Qt strokes it within the device"},
    {"framework/coordinates/model_surface.cpp", "Canvas()->drawEllipse(box);", 1, kView, "an ellipse: Qt strokes it within the device"},
    {"framework/coordinates/model_surface.cpp", "if (!work || work->Spend(PaintCallWork + GlyphWork * Text.size())) c->drawText(origin, Text);", 1, kWork, "a script's text of glyphs Qt draws from its cache (64 px at most): 64 a glyph, counted before; larger glyphs' outlines are filled in parts"},
    {"framework/coordinates/path_parts.cpp", "if (Call == pcDraw) P.drawPath(Path);", 1, kWork, "a path of 32 elements at most within 2,048 px: its chords on each scanline they cross and its pixels counted before; larger paths are flattened (counted) and filled in bands, stroked in runs"},
    {"framework/coordinates/path_parts.cpp", "else if (Call == pcFill) P.fillPath(Path, Brush);", 1, kWork, "a path of 32 elements at most within 2,048 px: its chords on each scanline they cross and its pixels counted before"},
    {"framework/coordinates/path_parts.cpp", "else P.strokePath(Path, Pen);", 1, kWork, "a path of 32 elements at most within 2,048 px: its chords on each scanline they cross and its pixels counted before"},
    {"framework/triangulation/trn_elements.cpp", "Canvas->drawLine(d.X, d.Y - 4, d.X, d.Y + 4);", 1, kFixed, "a handle"},
    {"framework/triangulation/trn_elements.cpp", "Canvas->drawLine(d.X - 4, d.Y, d.X + 4, d.Y);", 1, kFixed, "a handle"},
    {"framework/triangulation/trn_elements_internal.h", "Canvas->drawPolyline(poly);", 1, kView, "a moved point's band: two or three segments"},
    {"host/window/framework_map_view.cpp", "painter.drawEllipse(poly[0], 9, 9);", 1, kFixed, "a flashed point's ring"},
    {"host/window/framework_map_view.cpp", "painter.drawEllipse(poly[0], 7, 7);", 1, kFixed, "a dragged point's ring"},
    {"host/window/framework_map_view.cpp", "painter.drawText(rect().adjusted(6, 0, -6, -4), Qt::AlignLeft | Qt::AlignBottom, container->GraphRecord().last());", 1, kView, "the switching record's last line, in the window's corner"},
    {"host/window/host_feature_labels.cpp", "Canvas->drawText(HostLabelOrigin(bounds, L.K) + (placed.topLeft() - text.topLeft()), L.Text);", 1, kView, "a label placed whole inside the view (one that does not fit is left out)"},
    {"host/window/host_feature_renderer.cpp", "p->drawText(HostLabelOrigin(bounds, k) + (placed.topLeft() - HostLabelRect(bounds, style.Text, k).topLeft()),", 1, kView, "a label placed inside the page or picture"},
    {"host/window/host_feature_renderer.cpp", "p.drawEllipse(Centre, 5 * k, 5 * k);", 1, kFixed, "a point object's symbol"},
    {"host/window/host_feature_renderer.cpp", "p.drawLine(Centre + QPointF(-6, -6) * k, Centre + QPointF(6, 6) * k);", 1, kFixed, "a point object's symbol"},
    {"host/window/host_feature_renderer.cpp", "p.drawLine(Centre + QPointF(-6, 6) * k, Centre + QPointF(6, -6) * k);", 1, kFixed, "a point object's symbol"},
    {"host/window/host_feature_renderer.cpp", "p->drawImage(QPoint(qRound(poly[0].x()) - half, qRound(poly[0].y()) - half), symbol);", 1, kFixed, "a point object's symbol, a picture drawn once"},
    {"host/window/host_feature_renderer.cpp", "p->drawRect(poly.boundingRect().adjusted(-8 * k, -8 * k, 8 * k, 8 * k));", 1, kView, "a marked object's frame: four sides"},
};

// Finds the sources from the path the compiler put into __FILE__, so the test needs the source
// tree at run time, in the place it was built from. If that path is relative, it is resolved
// against the folder the test is run in. A wrong result is not reported here; it shows up as too
// few calls at the start of the first test.
QDir TopFolder() {
  QDir dir = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();  // framework/drawings
  // One step up for each folder this file lies below the top: from <top>/framework/drawings to
  // <top>/framework, then to <top>. If the file is moved to another depth, the number of steps
  // must change with it, or none of the areas will be found.
  dir.cdUp();
  dir.cdUp();
  // The areas in kDrawingAreas and the File texts of the table are both relative to this folder,
  // so they stay the same wherever the tree is checked out.
  return dir;
}

// Every line of the areas' production sources that calls the painter's
// draw*, fill*, stroke* or erase*, with how often each text occurs.
std::map<std::pair<QString, QString>, int> PainterCalls() {
  // A call is a dot or an arrow, then a lower-case draw, fill, stroke or erase, a capital letter,
  // the rest of the name and an opening bracket. "P.drawLine(" and "Canvas->fillRect(" match.
  // "DrawLargePolygon(" doesn't, having no dot or arrow before it, nor does "image.fill(", with no
  // capital after the verb. The look-ahead leaves out "path.fillRule(", which only reads a
  // setting. The object's type isn't known here, so a method of such a name on another class
  // matches as well and needs a row too. Static, so the pattern is built only once.
  static const QRegularExpression call(QStringLiteral(R"((?:\.|->)(?:draw|fill|stroke|erase)(?!Rule\b)[A-Z]\w*\s*\()"));
  // Keyed by file and trimmed line, the same pair the first test builds from File and Call. The
  // two sides can be compared only while both are put together in the same way.
  std::map<std::pair<QString, QString>, int> calls;
  const QDir root = TopFolder();
  // An area must stand in the list only once: reading a folder twice would double each of its
  // counts, and rows with a Count of 1 would fail against 2. An area may have no rows at all, as
  // framework/figureattrs has none; it is still read, so the first painter call added there is
  // reported.
  for (const char* area : kDrawingAreas) {
    // A folder that doesn't exist gives an empty list of files and no error. If an area is renamed
    // or moved, its calls simply drop out of the result, and it is the last loop of the first test
    // that then reports its rows as missing from the sources.
    const QDir dir(root.filePath(QString::fromLatin1(area)));
    // Only files directly in the folder are read, not those in folders below it; a new subfolder
    // with drawing code needs its own entry in kDrawingAreas. Headers are read as well as sources
    // since inline code can draw too, as the row for trn_elements_internal.h shows. The sorting by
    // name doesn't matter to the result, which is a map.
    for (const QString& name : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDir::Name)) {
      // Test code may paint as it likes and is not held to the rule. The skip is also needed for
      // this very file: it lies in framework/drawings, and the rows of its table contain the text
      // of the calls, so without the skip each such row would be found as a painter call that
      // isn't listed. Test helpers must therefore keep one of these three name patterns, and
      // production files must not use them.
      if (name.endsWith(QStringLiteral("_test.cpp")) || name.contains(QStringLiteral("test_support")) ||
          name.contains(QStringLiteral("test_window")))
        continue;
      QFile file(dir.filePath(name));
      // A file that can't be opened is passed over without a message. The rows listed for it then
      // fail in the first test as not in the sources, so such a failure can mean an unreadable
      // file as well as a removed call.
      if (!file.open(QIODevice::ReadOnly)) continue;
      QTextStream in(&file);
      // Each line is matched by itself, with nothing carried over from the one before. The dot or
      // arrow, the name and the opening bracket must therefore stand on one line for the call to
      // be found, while its arguments may go on below.
      while (!in.atEnd()) {
        // Trimming takes the indentation out of the key, so moving a call into or out of a block
        // doesn't touch the table. Spaces within the line stay, and so does a comment at its end,
        // which becomes part of the text to be listed.
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QStringLiteral("//")) || !call.match(line).hasMatch()) continue;
        // The map makes a missing entry with the value 0 and then adds one.
        // "Canvas->drawRect(dragRect);" stands on three lines of container_tracking_band.cpp, so
        // its entry goes 0, 1, 2, 3 and equals the Count of 3 in its row. The same text in another
        // file has its own entry, because the path is part of the key.
        ++calls[{QString::fromLatin1(area) + QLatin1Char('/') + name, line}];
      }
    }
  }
  // An entry comes into being only by being counted, so each value is 1 or more. That is why the
  // last loop of the first test need only ask whether a key is there and not look at its number.
  return calls;
}

// Each painter call of the drawing code is in the table, as often as the
// sources have it, and each entry of the table is still in the sources.
TEST(DrawingRule, EveryPainterCallIsListedWithItsCharge) {
  // The sources are read once and the result is used in both directions below: from the sources to
  // the table, then from the table to the sources. Neither direction is enough alone, as the first
  // would miss stale rows and the second new calls.
  const auto calls = PainterCalls();
  // Stops the test when the source tree wasn't found, since otherwise nearly every row would fail
  // and hide the real cause. The size is the number of different file and line pairs, not of all
  // lines. 100 is a rough floor, well below the number of rows in the table; it would need
  // lowering only if the drawing code shrank a great deal.
  ASSERT_GT(calls.size(), 100u) << "the sources were not found from " << TopFolder().path().toStdString();
  // The values point into kBranches, which lives as long as the program, so they stay valid and no
  // row is copied.
  std::map<std::pair<QString, QString>, const TBranch*> listed;
  // File holds plain ASCII paths, for which Latin-1 is enough; Call is source text and is read as
  // UTF-8. A row whose pair is already in the map replaces the earlier one.
  for (const TBranch& b : kBranches) listed[{QString::fromLatin1(b.File), QString::fromUtf8(b.Call)}] = &b;
  // From the sources to the table: finds calls that are new or whose line was changed, and those
  // that now occur more or less often than listed.
  for (const auto& [key, count] : calls) {
    const auto it = listed.find(key);
    // An edited line causes two failures in one run: its new text is reported here as not in the
    // table, and its old text by the last loop as not in the sources. Both go away when the row's
    // Call is updated, once its Charge and How have been checked against the new code.
    if (it == listed.end()) {
      // Records the failure without ending the test, so one run names all the calls that still
      // need a row. The text printed is the trimmed line, and it can be copied into Call, with any
      // quotes or backslashes in it escaped.
      ADD_FAILURE() << key.first.toStdString() << ": a painter call not in the table: " << key.second.toStdString()
                    << "\n  count it before it runs (or draw it in counted parts) and list it here";
      // Needed because there is no row to compare with: the iterator is at the end of the map and
      // must not be followed by the check below.
      continue;
    }
    // Catches a call that is copied within its file. A third "P.drawPath(path);" in dwg_output.cpp
    // has a known text and so gets past the look-up, but 3 against the listed 2 fails. Before
    // raising Count, make sure the new place is bounded in the way the row says. A place that was
    // removed fails likewise, with 1 against 2.
    EXPECT_EQ(it->second->Count, count) << key.first.toStdString() << ": " << key.second.toStdString();
  }
  // From the table to the sources: a row whose call is gone has to be taken out. Left in, it would
  // vouch for a line of the same text added later, and nobody would be asked how that one is
  // bounded.
  for (const auto& [key, branch] : listed)
    EXPECT_TRUE(calls.count(key)) << key.first.toStdString() << ": listed but not in the sources: "
                                  << key.second.toStdString();
}

// The drawing windows' own code (drawings, rasters, their previews) draws
// nothing of a fixed size: each branch is counted, in parts, or bounded by
// the view.
TEST(DrawingRule, DrawingWindowsDrawNothingOfAFixedSize) {
  // Walks the table itself and doesn't read the sources. It relies on the first test to show that
  // the table and the code agree, so a pass here means something only when that test passes too.
  for (const TBranch& b : kBranches) {
    const QString file = QString::fromLatin1(b.File);
    // The slash at the end of each prefix keeps out other folders whose names merely begin the
    // same way. Rows of the remaining areas are skipped, as the handles, markers and cursor
    // pictures listed there may well be kFixed. If the drawing windows get code of their own in
    // another folder, its prefix belongs here as well as in kDrawingAreas.
    if (!file.startsWith(QStringLiteral("framework/drawings/")) && !file.startsWith(QStringLiteral("framework/rasters/")) &&
        !file.startsWith(QStringLiteral("framework/previews/")))
      continue;
    // A handle or marker added in these folders can't be passed by listing it as kFixed: it has to
    // be counted as work, drawn in parts, or be bounded by the view. The existing row for
    // drawing_dialogs.cpp passes as kView, because its picture is laid over the view.
    EXPECT_NE(b.Charge, kFixed) << b.File << ": " << b.Call << " (nothing of a fixed size is drawn there)";
  }
}

// No branch of the map or drawing windows is left open.
TEST(DrawingRule, NoBranchIsOpen) {
  // Covers the rows of all areas, not only the drawing windows' folders. The first test compares
  // just text and Count, so a call listed as kOpen satisfies it and fails here instead. The mark
  // thus lets a new call be written down while work on it goes on, but the tests as a whole don't
  // pass until it has a real charge.
  for (const TBranch& b : kBranches)
    EXPECT_NE(b.Charge, kOpen) << b.File << ": an open branch: " << b.Call
                               << "\n  count it before it runs, or draw it in counted parts";
}

}  // namespace
}  // namespace tavex
