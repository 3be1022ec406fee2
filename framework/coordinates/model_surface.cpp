/*
 * Draws lines, curves, polygons, ellipses and text on a Qt paint device in one of two modes, and
 * offers the same operations to scripts through COM wrappers. Attaching only records a target and
 * a mode; Canvas (GDI) or Graphics (GDI+) begins the painter on first use. Coordinates are then
 * rounded to whole device units and passed to helpers that paint in parts. In GDI mode the pen,
 * brush and font live in the painter; in GDI+ mode they are separate objects, and a null pen or
 * brush paints nothing. Surface and wrapper hold raw pointers to each other, which their
 * destructors clear.
 */
#include "framework/coordinates/model_surface.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/colours/colours.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/path_parts.h"
#include "framework/coordinates/geometry_values.h"
#include "platform/automation/handles.h"
#include "framework/coordinates/stroke_runs.h"

namespace tavex {

namespace {
// Qt draws glyphs this high on the device from its cache; a glyph counts
// its pixels' worth, a larger one's outline its building.
constexpr double TextCacheGlyphPixels = 64;
// Both charges are per UTF-16 unit of the text: ten characters cost 640 from the cache or 160 as
// outlines, plus the fixed cost of the paint call.
constexpr int64_t GlyphWork = 64;
constexpr int64_t GlyphOutlineWork = 16;

// Being noreturn lets callers test a pointer with this call and use it on the next line. Text must
// be UTF-8.
[[noreturn]] void SurfaceError(const char* Text) { throw ESurfaceException(QString::fromUtf8(Text)); }

// Converting an out-of-range double to int is undefined in C++, so the limits are tested first:
// NaN gives 0, and infinities and huge values stop at the int32 ends. In the default rounding mode
// halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int32_t SurfRound(double V) {
  constexpr double kMax = 2147483647.0;
  if (std::isnan(V)) return 0;
  const double r = std::nearbyint(V);
  if (r >= kMax) return 2147483647;
  if (r <= -kMax - 1) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

// A style not listed here draws solid, so a stray number from a script still gives a visible line.
Qt::PenStyle QtPenStyle(TPenStyle Style) {
  switch (Style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// Unlike the pen, an unlisted style here means no fill at all.
Qt::BrushStyle QtBrushStyle(TBrushStyle Style) {
  switch (Style) {
    case bsSolid: return Qt::SolidPattern;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
  }
}

Qt::PenCapStyle QtCap(TSurfaceLineCap Cap) {
  switch (Cap) {
    case slcSquare: return Qt::SquareCap;
    case slcRound: return Qt::RoundCap;
    default: return Qt::FlatCap;
  }
}

// System colour codes resolve through the palette in both modes.
QColor GdiColor(TColor Color) { return ToQColor(ColorToRGB(Color)); }
// fromRgba keeps the alpha byte; the plain QColor constructor for a QRgb would drop it and make
// every colour opaque.
QColor GdiPlusColor(TColor Color) { return QColor::fromRgba(ColorToARGB(Color)); }

// Style is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out, so 5 is bold and underlined. Qt
// rejects point sizes of zero or less, so for those the font keeps its default size.
QFont SurfaceFont(const QString& Name, double PointSize, uint8_t Style) {
  QFont font(Name);
  if (PointSize > 0) font.setPointSizeF(PointSize);
  font.setBold((Style & 1) != 0);
  font.setItalic((Style & 2) != 0);
  font.setUnderline((Style & 4) != 0);
  font.setStrikeOut((Style & 8) != 0);
  return font;
}

// Relies on Qt numbering its six line patterns consecutively, from HorPattern to DiagCrossPattern.
bool IsHatch(const QBrush& Brush) {
  return Brush.style() >= Qt::HorPattern && Brush.style() <= Qt::DiagCrossPattern;
}

}  // namespace

// ---- TModelSurface ----

TModelSurface::TModelSurface() = default;

// The wrapper may outlive the surface in a script's hands. Clearing its pointer makes later calls
// fail in Required instead of touching freed memory.
TModelSurface::~TModelSurface() {
  if (FCom) FCom->FSurface = nullptr;
  Detach();
}

// The old attachment is dropped before the argument is checked, so a failed call leaves the
// surface detached. The device is not owned and must outlive the attachment.
void TModelSurface::AttachDC(QPaintDevice* ADC, bool AGdiPlusMode) {
  Detach();
  if (!ADC) SurfaceError("Параметр ADC не задан");
  SetDevice(ADC);
  FMode = AGdiPlusMode ? smGdiPlus : smGdi;
}

// No painter is begun and no handle is registered here; in GDI mode Canvas takes the widget as the
// device when it is first needed.
void TModelSurface::AttachWindow(QWidget* AWnd, bool AGdiPlusMode) {
  Detach();
  if (!AWnd) SurfaceError("Параметр ADC не задан");
  FWnd = AWnd;
  FMode = AGdiPlusMode ? smGdiPlus : smGdi;
}

// Destroying a QPainter ends its painting, so this must run while the device still exists and
// before another painter begins on it.
void TModelSurface::FreeTools() {
  FCanvas.reset();  // ends the painting
  FGPPen.reset();
  FGPFont.reset();
  FGPBrush.reset();
  FGPGraphics.reset();
}

// The old handle is withdrawn before the device changes, so a script still holding it cannot reach
// a device this surface has let go. Handle 0 stands for no device.
void TModelSurface::SetDevice(QPaintDevice* Device) {
  if (FDCHandle) AutomationHandles().Remove(FDCHandle);
  FDCHandle = 0;
  FDC = Device;
  if (FDC) FDCHandle = AutomationHandles().Add<QPaintDevice>(FDC);
}

void TModelSurface::Detach() {
  // The painters go first because they still refer to the device that the next line forgets.
  FreeTools();
  SetDevice(nullptr);
  FWnd = nullptr;
  FMode = smNone;
}

void TModelSurface::SetMode(TSurfaceMode Value) {
  // Setting the current mode again keeps the painter and its tools. A real change discards them,
  // so the pen, brush and font have to be selected anew.
  if (Value == FMode) return;
  FreeTools();
  // A window's device is taken again when a canvas is next made.
  if (FWnd) SetDevice(nullptr);
  FMode = Value;
}

// Both attach calls set the mode and Detach clears it, so the mode also serves as the attached
// flag.
void TModelSurface::RequireAttached() const {
  if (FMode == smNone) SurfaceError("Метод Attach не вызван");
}

QPaintDevice* TModelSurface::DC() {
  if (FMode != smGdi) SurfaceError("Surface находится не в режиме GDI");
  return FDC;
}

uint32_t TModelSurface::DCHandle() {
  // Called only for its mode check. For a window the handle stays 0 until Canvas has taken the
  // widget as its device.
  DC();
  return FDCHandle;
}

QPainter* TModelSurface::Canvas() {
  if (FMode != smGdi) SurfaceError("Surface находится не в режиме GDI");
  if (!FCanvas) {
    if (FWnd) SetDevice(FWnd);
    auto canvas = std::make_unique<QPainter>();
    if (!FDC || !canvas->begin(FDC)) SurfaceError("Устройство не принимает рисование");
    canvas->setRenderHint(QPainter::Antialiasing, false);
    canvas->setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    canvas->setBrush(QBrush(Qt::white));
    // Stored only after begin has succeeded, so a refused device leaves no half-made canvas and
    // the next call tries again.
    FCanvas = std::move(canvas);
  }
  return FCanvas.get();
}

QPainter* TModelSurface::Graphics() {
  if (FMode != smGdiPlus) SurfaceError("Surface находится не в режиме GDI+");
  if (!FGPGraphics) {
    // A window's widget is used directly, without registering a handle, since DCHandle refuses
    // this mode anyway.
    QPaintDevice* device = FWnd ? static_cast<QPaintDevice*>(FWnd) : FDC;
    auto graphics = std::make_unique<QPainter>();
    if (!device || !graphics->begin(device)) SurfaceError("Устройство не принимает рисование");
    graphics->setRenderHint(QPainter::Antialiasing, true);
    graphics->setRenderHint(QPainter::TextAntialiasing, true);
    // Whole device coordinates name pixel centres, so a one-pixel line at a
    // whole coordinate covers exactly one row of pixels.
    graphics->translate(0.5, 0.5);
    FGPGraphics = std::move(graphics);
    // Default tools are made together with the painter. A pen or brush that is null later
    // therefore means one was deselected, not that none was ever made.
    FGPPen = std::make_unique<QPen>(QBrush(Qt::black), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    FGPBrush = std::make_unique<QBrush>(Qt::black);
    FGPFont = std::make_unique<QFont>(SurfaceFont(QStringLiteral("Arial"), 10, 0));
  }
  return FGPGraphics.get();
}

// No scaling takes place, only rounding: (10.4, -3.6) becomes (10, -4). Both modes go through
// here, so their shapes share the same vertices.
TPoint TModelSurface::PointToDevice(const TDoublePoint& Point) { return {SurfRound(Point.X), SurfRound(Point.Y)}; }

void TModelSurface::PointsToDevice(std::span<const TDoublePoint> Points, std::span<TPoint> DevicePoints) {
  // The shorter span sets the count; surplus input points or output slots are left alone.
  const size_t n = std::min(Points.size(), DevicePoints.size());
  for (size_t i = 0; i < n; ++i) DevicePoints[i] = PointToDevice(Points[i]);
}

// Hands out the front of one shared buffer that grows on demand and is not cleared. Asking for 100
// points and then 10 gives the first 10 with their old values. A span is good only until the next
// request, which may reallocate or overwrite it.
std::span<TPoint> TModelSurface::NeedDevicePoints(int32_t PointNumber) {
  if (PointNumber <= 0) return {};
  if (FPoints.size() < static_cast<size_t>(PointNumber)) FPoints.resize(PointNumber);
  return {FPoints.data(), static_cast<size_t>(PointNumber)};
}

std::span<QPointF> TModelSurface::NeedDevicePointsF(int32_t PointNumber) {
  if (PointNumber <= 0) return {};
  if (FPointsF.size() < static_cast<size_t>(PointNumber)) FPointsF.resize(PointNumber);
  return {FPointsF.data(), static_cast<size_t>(PointNumber)};
}

std::span<TPoint> TModelSurface::ToDevice(std::span<const TDoublePoint> Points) {
  std::span<TPoint> device = NeedDevicePoints(static_cast<int32_t>(Points.size()));
  PointsToDevice(Points, device);
  return device;
}

// The results are floating-point in type only: 10.4 still becomes 10.0. Together with the
// half-pixel shift set in Graphics, each vertex then falls on a pixel centre.
std::span<QPointF> TModelSurface::ToDeviceF(std::span<const TDoublePoint> Points) {
  std::span<QPointF> device = NeedDevicePointsF(static_cast<int32_t>(Points.size()));
  for (size_t i = 0; i < Points.size(); ++i) {
    const TPoint p = PointToDevice(Points[i]);
    device[i] = QPointF(p.X, p.Y);
  }
  return device;
}

// ---- Tools ----

void TModelSurface::PenSelect(TColor AColor, TPenStyle Style, double Width, TSurfaceLineCap LineCap) {
  RequireAttached();
  if (FMode == smGdi) {
    // This mode ignores LineCap and rounds the width. A width of 0.4 becomes 0, which Qt draws as
    // a one-pixel line whatever the scale.
    QPen pen(QBrush(GdiColor(AColor)), SurfRound(Width), QtPenStyle(Style), Qt::RoundCap, Qt::RoundJoin);
    Canvas()->setPen(pen);
    return;
  }
  // Must come before the pen is replaced: the first call creates the default tools and would
  // overwrite a pen chosen earlier. BrushSelect and FontSelect rely on the same order.
  Graphics();
  FGPPen.reset();
  if (Style == psClear) return;
  // Qt has no inset pen alignment: an inside-frame pen draws centred.
  FGPPen = std::make_unique<QPen>(QBrush(GdiPlusColor(AColor)), static_cast<float>(Width), QtPenStyle(Style),
                                  QtCap(LineCap), Qt::RoundJoin);
}

void TModelSurface::BrushSelect(TColor AColor, TBrushStyle Style) {
  RequireAttached();
  if (FMode == smGdi) {
    Canvas()->setBrush(QBrush(GdiColor(AColor), QtBrushStyle(Style)));
    return;
  }
  Graphics();
  // The brush stays null for a clear style. Text in this mode is filled with the brush too, so it
  // disappears along with the fills.
  FGPBrush.reset();
  const Qt::BrushStyle style = QtBrushStyle(Style);
  if (style != Qt::NoBrush) FGPBrush = std::make_unique<QBrush>(GdiPlusColor(AColor), style);
}

void TModelSurface::FontSelect(const QString& FontName, double Size, uint8_t Style) {
  RequireAttached();
  if (FMode == smGdi) {
    // The size is rounded in this mode, so 10.4 points become 10; GDI+ mode keeps the fraction.
    Canvas()->setFont(SurfaceFont(FontName, SurfRound(Size), Style));
    return;
  }
  Graphics();
  FGPFont = std::make_unique<QFont>(SurfaceFont(FontName, Size, Style));
}

// ---- Painting helpers ----

void TModelSurface::GPPaint(const QPainterPath& Path, bool Fill) {
  QPainter* g = Graphics();
  if (Fill && FGPBrush) {
    // Hatches of this mode lay their lines on an opaque black ground.
    const bool hatch = IsHatch(*FGPBrush);
    if (hatch) {
      g->setBackgroundMode(Qt::OpaqueMode);
      g->setBackground(QBrush(Qt::black));
    }
    FillPathInParts(*g, Path, *FGPBrush);
    // Background mode is painter state that also affects text and dashed lines, so it must not
    // stay opaque after the fill.
    if (hatch) g->setBackgroundMode(Qt::TransparentMode);
  }
  // Stroked after the fill so that the outline lies on top of it.
  if (FGPPen) StrokePathInParts(*g, Path, *FGPPen);
}

void TModelSurface::GdiPaint(const QPainterPath& Path, bool Fill) {
  // The tools are read back from the painter, the only place this mode keeps them.
  QPainter* c = Canvas();
  if (Fill) FillPathInParts(*c, Path, c->brush());
  StrokePathInParts(*c, Path, c->pen());
}

QPainterPath TModelSurface::BezierPath(std::span<const TDoublePoint> Points, bool Float) {
  QPainterPath path;
  // Keeps one start point plus whole groups of three: 9 points give 1 + 8 / 3 * 3 = 7, two curves,
  // and the last two points are dropped. Points must not be empty, as the unsigned size - 1 would
  // wrap; DrawBeziers ensures at least four.
  const size_t n = 1 + (Points.size() - 1) / 3 * 3;
  std::vector<QPointF> p(n);
  if (Float) {
    std::span<QPointF> d = ToDeviceF(Points.first(n));
    std::copy(d.begin(), d.end(), p.begin());
  } else {
    std::span<TPoint> d = ToDevice(Points.first(n));
    for (size_t i = 0; i < n; ++i) p[i] = QPointF(d[i].X, d[i].Y);
  }
  path.moveTo(p[0]);
  for (size_t i = 1; i + 2 < n; i += 3) path.cubicTo(p[i], p[i + 1], p[i + 2]);
  return path;
}

QPainterPath TModelSurface::PolypolygonPath(const std::vector<TModelPointDynArray>& Parts, bool Float) {
  QPainterPath path;
  // With the odd-even rule a ring lying inside another cuts a hole, whichever way either of them
  // runs.
  path.setFillRule(Qt::OddEvenFill);
  for (const TModelPointDynArray& part : Parts) {
    if (part.empty()) continue;
    // Each part is copied out before the next one is converted, because the conversions share one
    // buffer.
    QPolygonF ring;
    if (Float) {
      for (const QPointF& p : ToDeviceF(part)) ring << p;
    } else {
      for (const TPoint& p : ToDevice(part)) ring << QPointF(p.X, p.Y);
    }
    path.addPolygon(ring);
    path.closeSubpath();
  }
  return path;
}

QPainterPath TModelSurface::ArcPath(const TDoubleRect& Rect, const TDoublePoint& StartArc,
                                    const TDoublePoint& EndArc) {
  const TPoint a = PointToDevice({Rect.Xmin, Rect.Ymax});
  const TPoint b = PointToDevice({Rect.Xmax, Rect.Ymin});
  const TPoint s = PointToDevice(StartArc);
  const TPoint e = PointToDevice(EndArc);
  const QRectF box = QRectF(QPointF(a.X, a.Y), QPointF(b.X, b.Y)).normalized();
  const double cx = box.center().x(), cy = box.center().y();
  // A box without width or height would make the angle computation divide by zero, so each radius
  // has a tiny minimum.
  const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
  // The rays meet the ellipse at these parameter angles (degrees, counter-
  // clockwise on the device, Y down).
  auto angle = [&](const TPoint& p) {
    // Dividing by the radii turns the ellipse into a circle, and the minus turns Y upwards as Qt's
    // angles expect. In a 20 by 10 box centred at (10, 5), the point (20, 0) gives atan2(1, 1),
    // which is 45 degrees.
    return std::atan2(-(p.Y - cy) / ry, (p.X - cx) / rx) * 180 / std::numbers::pi;
  };
  const double start = angle(s);
  // The arc runs counter-clockwise from start to end. From 90 to 0 degrees the difference of -90
  // becomes 270, and equal angles give 360, the full ellipse.
  double sweep = angle(e) - start;
  while (sweep <= 0) sweep += 360;
  QPainterPath path;
  // Moves to the arc's first point without drawing; otherwise arcTo would join the arc to the
  // path's origin with a line.
  path.arcMoveTo(box, start);
  path.arcTo(box, start, sweep);
  return path;
}

// ---- Drawing ----

void TModelSurface::DrawLine(double X1, double Y1, double X2, double Y2) {
  RequireAttached();
  const TPoint a = PointToDevice({X1, Y1});
  const TPoint b = PointToDevice({X2, Y2});
  if (FMode == smGdi) {
    Canvas()->drawLine(a.X, a.Y, b.X, b.Y);
    return;
  }
  // Graphics must run before the pen is tested, since it creates the default pen on first use. The
  // other outline methods keep this order.
  QPainter* g = Graphics();
  if (FGPPen) {
    g->setPen(*FGPPen);
    g->drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y));
  }
}

void TModelSurface::DrawPolyline(std::span<const TDoublePoint> Points) {
  RequireAttached();
  if (Points.empty()) return;
  if (FMode == smGdi) {
    QPainter* c = Canvas();
    std::span<TPoint> d = ToDevice(Points);
    QPolygon poly;
    for (const TPoint& p : d) poly << QPoint(p.X, p.Y);
    StrokePolylineInRuns(*c, poly.constData(), int(poly.size()), false);
    return;
  }
  QPainter* g = Graphics();
  if (!FGPPen) return;
  std::span<QPointF> d = ToDeviceF(Points);
  g->setPen(*FGPPen);
  StrokePolylineInRuns(*g, d.data(), static_cast<int>(d.size()), false);
}

void TModelSurface::DrawBeziers(std::span<const TDoublePoint> Points) {
  RequireAttached();
  // One curve needs four points. This also keeps empty input away from BezierPath.
  if (Points.size() < 4) return;
  if (FMode == smGdi) {
    GdiPaint(BezierPath(Points, false), false);
    return;
  }
  Graphics();
  if (FGPPen) GPPaint(BezierPath(Points, true), false);
}

void TModelSurface::DrawPolygon(std::span<const TDoublePoint> Points) {
  RequireAttached();
  if (Points.empty()) return;
  if (FMode == smGdi) {
    QPainter* c = Canvas();
    // Here the brush belongs to the painter, so it is set aside for an outline-only shape and put
    // back for later fills.
    const QBrush brush = c->brush();
    c->setBrush(Qt::NoBrush);
    QPolygon poly;
    for (const TPoint& p : ToDevice(Points)) poly << QPoint(p.X, p.Y);
    StrokePolylineInRuns(*c, poly.constData(), int(poly.size()), true);
    c->setBrush(brush);
    return;
  }
  QPainter* g = Graphics();
  if (!FGPPen) return;
  std::span<QPointF> d = ToDeviceF(Points);
  g->setPen(*FGPPen);
  // Nothing to restore in this mode: the chosen brush is kept in FGPBrush, not in the painter.
  g->setBrush(Qt::NoBrush);
  StrokePolylineInRuns(*g, d.data(), static_cast<int>(d.size()), true);
}

void TModelSurface::FillPolygon(std::span<const TDoublePoint> Points) {
  RequireAttached();
  if (Points.empty()) return;
  if (FMode == smGdi) {
    QPainter* c = Canvas();
    QPolygon poly;
    for (const TPoint& p : ToDevice(Points)) poly << QPoint(p.X, p.Y);
    // No tools are passed: the canvas's current pen and brush apply, so the polygon is outlined as
    // well as filled.
    DrawPolygonInParts(*c, poly.constData(), int(poly.size()));
    return;
  }
  Graphics();
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  std::span<QPointF> d = ToDeviceF(Points);
  path.addPolygon(QPolygonF(QList<QPointF>(d.begin(), d.end())));
  path.closeSubpath();
  GPPaint(path, true);
}

void TModelSurface::DrawPolypolygon(const std::vector<TModelPointDynArray>& Parts) {
  RequireAttached();
  // In the GDI+ branch Graphics runs inside the if statement, ahead of the test, so that the
  // default pen exists by then.
  if (FMode == smGdi)
    GdiPaint(PolypolygonPath(Parts, false), false);
  else if (Graphics(); FGPPen)
    GPPaint(PolypolygonPath(Parts, true), false);
}

void TModelSurface::FillPolypolygon(const std::vector<TModelPointDynArray>& Parts) {
  RequireAttached();
  if (FMode == smGdi)
    GdiPaint(PolypolygonPath(Parts, false), true);
  else
    GPPaint(PolypolygonPath(Parts, true), true);
}

namespace {
// The corners go round the rectangle in order; swapping two neighbours would give a bow-tie
// instead.
std::array<TDoublePoint, 4> SurfRectCorners(const TDoubleRect& R) {
  return {TDoublePoint{R.Xmin, R.Ymax}, {R.Xmax, R.Ymax}, {R.Xmax, R.Ymin}, {R.Xmin, R.Ymin}};
}
}  // namespace

void TModelSurface::DrawRectangle(const TDoubleRect& Rect) {
  const auto corners = SurfRectCorners(Rect);
  // The attach check and the handling of both modes come from DrawPolygon.
  DrawPolygon(corners);
}

void TModelSurface::FillRectangle(const TDoubleRect& Rect) {
  const auto corners = SurfRectCorners(Rect);
  FillPolygon(corners);
}

void TModelSurface::DrawEllipse(const TDoubleRect& Rect) {
  RequireAttached();
  const TPoint a = PointToDevice({Rect.Xmin, Rect.Ymax});
  const TPoint b = PointToDevice({Rect.Xmax, Rect.Ymin});
  // Y may run either way, so the height can be negative: corners (0, 20) and (30, 5) give -15,
  // which normalized turns into a box from Y = 5 with height 15.
  const QRectF box = QRectF(a.X, a.Y, b.X - a.X, b.Y - a.Y).normalized();
  if (FMode == smGdi) {
    QPainter* c = Canvas();
    const QBrush brush = c->brush();
    c->setBrush(Qt::NoBrush);
    c->drawEllipse(box);
    c->setBrush(brush);
    return;
  }
  Graphics();
  QPainterPath path;
  path.addEllipse(box);
  if (FGPPen) GPPaint(path, false);
}

void TModelSurface::FillEllipse(const TDoubleRect& Rect) {
  RequireAttached();
  const TPoint a = PointToDevice({Rect.Xmin, Rect.Ymax});
  const TPoint b = PointToDevice({Rect.Xmax, Rect.Ymin});
  const QRectF box = QRectF(a.X, a.Y, b.X - a.X, b.Y - a.Y).normalized();
  if (FMode == smGdi) {
    // One Qt call fills and outlines with the canvas's current tools, so nothing is set aside as
    // in DrawEllipse.
    Canvas()->drawEllipse(box);
    return;
  }
  QPainterPath path;
  path.addEllipse(box);
  GPPaint(path, true);
}

void TModelSurface::DrawArc(const TDoubleRect& Rect, const TDoublePoint& StartArc, const TDoublePoint& EndArc) {
  RequireAttached();
  if (FMode == smGdi) {
    GdiPaint(ArcPath(Rect, StartArc, EndArc), false);
    return;
  }
  Graphics();
  if (FGPPen) GPPaint(ArcPath(Rect, StartArc, EndArc), false);
}

void TModelSurface::DrawText(const TDoublePoint& Point, const QString& Text) {
  RequireAttached();
  const TPoint p = PointToDevice(Point);
  if (FMode == smGdi) {
    QPainter* c = Canvas();
    // Text takes the brush's colour, while Qt draws it with the pen. The pen is swapped for the
    // call and restored at the end, even when the text is skipped.
    const QPen pen = c->pen();
    c->setPen(QPen(c->brush().color()));
    const QFontMetricsF metrics(c->font(), c->device());
    // Point is the top of the text but Qt wants the baseline, so the ascent is added: Y = 100 with
    // an ascent of 12 draws at 112.
    const QPointF origin(p.X, p.Y + metrics.ascent());
    // Qt draws glyphs of up to 64 pixels from its cache, a unit's worth
    // each; larger ones it fills as outlines, which go in parts here.
    const QTransform toDevice = c->combinedTransform();
    // The root of the determinant is the mean scale of the transform. Scaling both axes by 2 gives
    // a determinant of 4 and a factor of 2, so a 40-unit font counts as 80 pixels and is filled as
    // outlines.
    const double height = metrics.height() * std::sqrt(std::abs(toDevice.determinant()));
    // Without a current work budget text is drawn unconditionally; with one, a refused charge
    // skips the text without an error.
    TFigureWork* const work = CurrentFigureWork();
    if (height <= TextCacheGlyphPixels) {
      if (!work || work->Spend(PaintCallWork + GlyphWork * Text.size())) c->drawText(origin, Text);
    } else if (!work || work->Spend(PaintCallWork + GlyphOutlineWork * Text.size())) {
      QPainterPath path;
      path.addText(origin, c->font(), Text);
      FillPathInParts(*c, path, c->pen().brush());
    }
    c->setPen(pen);
    return;
  }
  QPainter* g = Graphics();
  if (!FGPBrush || Text.isEmpty()) return;
  const QFontMetricsF metrics(*FGPFont, g->device());
  // Each glyph's outline counted before it is built.
  if (TFigureWork* work = CurrentFigureWork(); work && !work->Spend(PaintCallWork + GlyphOutlineWork * Text.size()))
    return;
  QPainterPath path;
  path.addText(QPointF(p.X, p.Y + metrics.ascent()), *FGPFont, Text);
  // The hatch set-up of GPPaint is repeated here because calling GPPaint would also stroke each
  // glyph with the pen.
  const bool hatch = IsHatch(*FGPBrush);
  if (hatch) {
    g->setBackgroundMode(Qt::OpaqueMode);
    g->setBackground(QBrush(Qt::black));
  }
  FillPathInParts(*g, path, *FGPBrush);
  if (hatch) g->setBackgroundMode(Qt::TransparentMode);
}

void TModelSurface::TextExtent(const QString& Text, double& AWidth, double& AHeight) {
  RequireAttached();
  if (FMode == smGdi) {
    QPainter* c = Canvas();
    // This mode measures the text as a single line in whole units. The GDI+ branch lays it out, so
    // line breaks add to the height and the sizes may be fractional.
    const QFontMetrics metrics(c->font(), c->device());
    AWidth = metrics.horizontalAdvance(Text);
    AHeight = metrics.height();
    return;
  }
  QPainter* g = Graphics();
  const QFontMetricsF metrics(*FGPFont, g->device());
  // The empty rectangle does not limit the result, because no word-wrap flag is given.
  const QRectF box = metrics.boundingRect(QRectF(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, Text);
  AWidth = box.width();
  AHeight = box.height();
}

// ---- Automation ----

ComPtr<ICustomSurface> TModelSurface::Com() {
  // While a wrapper is alive, repeated calls return that same one, so scripts see one identity per
  // surface.
  if (FCom) return ComPtr<ICustomSurface>(static_cast<ICustomSurface*>(FCom));
  ComPtr<TCModelSurface> object = MakeComObject<TCModelSurface>(this);
  // A plain pointer that does not keep the wrapper alive. The wrapper's destructor clears it, and
  // the next call then makes a new one.
  FCom = object.get();
  return ComPtr<ICustomSurface>(static_cast<ICustomSurface*>(object.get()));
}

namespace {

// Flattens the points to X, Y, X, Y, the same layout scripts pass in; two points give four
// numbers.
std::vector<int32_t> SurfPointsToInts(std::span<const TPoint> Points) {
  std::vector<int32_t> r;
  r.reserve(Points.size() * 2);
  for (const TPoint& p : Points) {
    r.push_back(p.X);
    r.push_back(p.Y);
  }
  return r;
}

// The first Count points of a script's X, Y array.
TModelPointDynArray SurfCountedPoints(const TVariant& Points, int32_t Count) {
  TModelPointDynArray points;
  // A count of zero or less, or an unreadable array, gives no points and no error. Only a count
  // beyond the array's points is refused, such as 5 for an array holding 3.
  if (Count <= 0 || !VariantToModelPointArray(Points, points)) return {};
  if (static_cast<size_t>(Count) > points.size())
    throw ESurfaceException(
        QStringLiteral("Число точек %1 больше, чем их в массиве (%2)").arg(Count).arg(points.size()));
  points.resize(Count);
  return points;
}

// The reader's verdict is dropped: an unreadable array is not reported to the script, and the
// shape methods return at once for an empty list.
TModelPointDynArray SurfArrayPoints(const TVariant& Points) {
  TModelPointDynArray points;
  VariantToModelPointArray(Points, points);
  return points;
}

}  // namespace

TCCustomSurface::~TCCustomSurface() {
  if (FSurface) {
    // Cleared before the delete, because the surface's destructor would otherwise write into this
    // wrapper while it is being destroyed.
    FSurface->FCom = nullptr;
    if (FSurfaceOwn) delete FSurface;
  }
}

void TCCustomSurface::Initialize() {
  TComAutoObject::Initialize();
  // A wrapper made by Com already has its surface. One created on its own makes a surface here,
  // owns it and links it back, so Com returns this same object.
  if (!FSurface) {
    FSurface = new TModelSurface();
    FSurfaceOwn = true;
    FSurface->FCom = this;
  }
}

// Script calls pass through here, so a wrapper whose surface has gone raises an error instead of
// following a null pointer.
TModelSurface& TCCustomSurface::Required() const {
  if (!FSurface) throw ESurfaceException(QStringLiteral("Поверхность рисования уже уничтожена"));
  return *FSurface;
}

std::vector<int32_t> TCCustomSurface::NeedDevicePoints(int32_t PointNumber) {
  // A script's number sizes a buffer: bound it, so a stray value fails the
  // call instead of exhausting the process's memory.
  constexpr int32_t kMaxScriptPoints = 1 << 24;
  if (PointNumber > kMaxScriptPoints)
    throw ESurfaceException(QStringLiteral("Слишком много точек: %1 (не более %2)").arg(PointNumber).arg(kMaxScriptPoints));
  // The limit of 2^24 points means up to 33,554,432 returned numbers. They are whatever the shared
  // buffer holds from earlier conversions; zero or a negative count gives an empty array.
  return SurfPointsToInts(Required().NeedDevicePoints(PointNumber));
}

std::vector<int32_t> TCCustomSurface::PointToDevice(double X, double Y) {
  const TPoint p = Required().PointToDevice({X, Y});
  return {p.X, p.Y};
}

std::vector<int32_t> TCCustomSurface::PointsToDevice(const TVariant& Points, int32_t PointNumber) {
  // The surface is resolved before the array is read, so a destroyed surface is reported ahead of
  // a bad count. The drawing methods below do the same.
  TModelSurface& surface = Required();
  const TModelPointDynArray points = SurfCountedPoints(Points, PointNumber);
  std::span<TPoint> device = surface.NeedDevicePoints(static_cast<int32_t>(points.size()));
  surface.PointsToDevice(points, device);
  return SurfPointsToInts(device);
}

uint32_t TCCustomSurface::DC() { return Required().DCHandle(); }

int32_t TCCustomSurface::Canvas() {
  // Scripts cannot use a QPainter, so they get 0. The call still begins the painter, and fails in
  // the wrong mode or on a device that refuses painting.
  Required().Canvas();
  return 0;
}

int32_t TCCustomSurface::Graphics() {
  Required().Graphics();
  return 0;
}

void TCCustomSurface::PenSelect(int32_t Color, double Width, int32_t Style) {
  // Clamped before the cast, so -1 becomes 0 and 300 becomes 255; numbers QtPenStyle does not list
  // end up solid. Scripts have no say over the line cap, which is round.
  Required().PenSelect(Color, static_cast<TPenStyle>(std::clamp(Style, 0, 255)), Width, slcRound);
}

void TCCustomSurface::BrushSelect(int32_t Color, int32_t Style) {
  Required().BrushSelect(Color, static_cast<TBrushStyle>(std::clamp(Style, 0, 255)));
}

void TCCustomSurface::FontSelect(const QString& Name, double Size, int32_t Style) {
  // Keeps the four bits SurfaceFont reads and drops the rest: 0x15 becomes 5, bold and underlined.
  Required().FontSelect(Name, Size, static_cast<uint8_t>(Style & 0x0F));
}

void TCCustomSurface::DrawLine(double X1, double Y1, double X2, double Y2) { Required().DrawLine(X1, Y1, X2, Y2); }

void TCCustomSurface::DrawPolylineArray(const TVariant& Points) {
  TModelSurface& s = Required();
  // The point list is a temporary that lives until DrawPolyline returns, which is as long as the
  // span over it is used.
  s.DrawPolyline(SurfArrayPoints(Points));
}
void TCCustomSurface::DrawPolyline(const TVariant& Points, int32_t Count) {
  TModelSurface& s = Required();
  s.DrawPolyline(SurfCountedPoints(Points, Count));
}
void TCCustomSurface::DrawBeziersArray(const TVariant& Points) {
  TModelSurface& s = Required();
  s.DrawBeziers(SurfArrayPoints(Points));
}
void TCCustomSurface::DrawBeziers(const TVariant& Points, int32_t Count) {
  TModelSurface& s = Required();
  // Count is in points, not numbers. A count of 6 draws one curve from the first four, as
  // BezierPath drops an incomplete group.
  s.DrawBeziers(SurfCountedPoints(Points, Count));
}

void TCCustomSurface::DrawArc(double X1, double Y1, double X2, double Y2, double StartX, double StartY, double EndX,
                              double EndY) {
  // The two corners may be any opposite pair, since ArcPath normalises its box.
  Required().DrawArc(DoubleRect(X1, Y1, X2, Y2), {StartX, StartY}, {EndX, EndY});
}

void TCCustomSurface::DrawPolygonArray(const TVariant& Points) {
  TModelSurface& s = Required();
  s.DrawPolygon(SurfArrayPoints(Points));
}
void TCCustomSurface::DrawPolygon(const TVariant& Points, int32_t Count) {
  TModelSurface& s = Required();
  s.DrawPolygon(SurfCountedPoints(Points, Count));
}
void TCCustomSurface::DrawRectangle(double X1, double Y1, double X2, double Y2) {
  Required().DrawRectangle(DoubleRect(X1, Y1, X2, Y2));
}
void TCCustomSurface::DrawEllipse(double X1, double Y1, double X2, double Y2) {
  Required().DrawEllipse(DoubleRect(X1, Y1, X2, Y2));
}
void TCCustomSurface::FillPolygonArray(const TVariant& Points) {
  TModelSurface& s = Required();
  s.FillPolygon(SurfArrayPoints(Points));
}
void TCCustomSurface::FillPolygon(const TVariant& Points, int32_t Count) {
  TModelSurface& s = Required();
  s.FillPolygon(SurfCountedPoints(Points, Count));
}
void TCCustomSurface::FillRectangle(double X1, double Y1, double X2, double Y2) {
  Required().FillRectangle(DoubleRect(X1, Y1, X2, Y2));
}
void TCCustomSurface::FillEllipse(double X1, double Y1, double X2, double Y2) {
  Required().FillEllipse(DoubleRect(X1, Y1, X2, Y2));
}
void TCCustomSurface::DrawText(double X, double Y, const QString& Text) { Required().DrawText({X, Y}, Text); }

const TDispatchTable& TCCustomSurface::DispatchTable() const {
  return InterfaceDispatchTable<TCCustomSurface, ICustomSurface>();
}

bool TCCustomSurface::GetInterface(const TGUID& iid, void** obj) {
  // The cast selects the base subobject that belongs to this interface; handing out plain this
  // could give callers the wrong method table.
  if (iid == ICustomSurface::IID) {
    *obj = static_cast<ICustomSurface*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

int32_t TCModelSurface::Mode() { return Required().Mode(); }

void TCModelSurface::AttachDC(uint32_t DC, bool GdiPlus) {
  TModelSurface& s = Required();
  // Handle 0 becomes a null device, so the call fails with the missing-parameter error after the
  // previous attachment has already been dropped.
  s.AttachDC(DC ? AutomationHandles().Find<QPaintDevice>(DC) : nullptr, GdiPlus);
}

void TCModelSurface::AttachWindow(uint32_t Wnd, bool GdiPlus) {
  TModelSurface& s = Required();
  s.AttachWindow(Wnd ? AutomationHandles().Find<QWidget>(Wnd) : nullptr, GdiPlus);
}

const TDispatchTable& TCModelSurface::DispatchTable() const {
  // Both interfaces are listed so that scripts can reach the attach methods and the drawing
  // methods by name on one object.
  return InterfaceDispatchTable<TCModelSurface, ICustomSurface, IModelSurface>();
}

bool TCModelSurface::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IModelSurface::IID) {
    *obj = static_cast<IModelSurface*>(this);
    return true;
  }
  // Other interfaces are left to the base class, which answers for ICustomSurface and passes the
  // rest further down.
  return TCCustomSurface::GetInterface(iid, obj);
}

}  // namespace tavex
