#include "framework/drawings/dwg_output.h"

#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/stroke_runs.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRawFont>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include "core/log/log.h"
#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_utils.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

constexpr double Degrees = 180.0 / M_PI;
// What a text counts: setting up its font and layout, and each glyph, which
// Qt rasterises anew for every turn and scale it meets (texts repeated
// through turned and stretched inserts are drawn as slowly as that).
constexpr int64_t TextRenderCost = 64;
constexpr int64_t GlyphRenderCost = 64;
// Device pixels of a glyph above which a text is drawn as its outline here.
// Qt draws glyphs up to 64 pixels (QT_MAX_CACHED_GLYPH_SIZE, its glyph
// cache's limit) from pictures of them it caches; larger ones, or any under
// a perspective, it fills as one outline of the whole text, uncounted and
// unclipped. So every text past that size is outlined here, by the larger
// stretch of the transform, which is never less than what Qt's rule
// measures (the square root of the area's stretch).
constexpr double TextOutlineHeight = 64;
// SVG and PDF keep their texts as text, which costs nothing to rasterise:
// only glyphs of a size that would make their files enormous are outlined.
constexpr double VectorTextOutlineHeight = 512;
// What a curve counts: Qt strokes it in about as many short segments.
constexpr int64_t CurveRenderCost = 16;
// What any one call of the painter counts besides what it draws: setting
// up the stroke or fill costs about as much as a curve (300,000 lines of a
// pixel counted by their points alone took 1.4 s).
constexpr int64_t DrawCallCost = 16;
// What each edge of a hatch counts: Qt converts, sorts and walks every
// edge of the fill (one of 600,000 edges round a circle took 0.6 s, a
// microsecond an edge).
constexpr int64_t HatchEdgeCost = 4;
// Device pixels across above which a curve is drawn as chords: Qt flattens
// a curve into segments by its length on the device, which takes minutes
// for a circle millions of pixels round.
constexpr double LargeCurvePixels = 65536;

// Whether a text of glyphs PixelSize units high is filled as its outline
// (FillTextOutline) rather than drawn by Qt from its glyph cache.
bool OutlinedText(const QPainter& P, double PixelSize) {
  const QTransform& m = P.combinedTransform();
  if (m.type() == QTransform::TxProject) return true;
  const QPaintEngine* engine = P.paintEngine();
  const bool vector = engine && (engine->type() == QPaintEngine::SVG || engine->type() == QPaintEngine::Pdf);
  const double stretch = std::max(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
  return !(PixelSize * stretch <= (vector ? VectorTextOutlineHeight : TextOutlineHeight));
}

// The larger stretch of the painter's transform: device pixels per unit.
double DeviceStretch(const QPainter& P) {
  const QTransform& m = P.combinedTransform();
  return std::max(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
}

// The chords of an ellipse arc (radii Rx, Ry, through Sweep radians) close
// enough to the curve on the device: a quarter pixel off, or as near as
// 65,536 chords come. None for a size on the device that is not a number
// (a drawing 1e-308 across fitted to a window stretches it past the largest
// double, and a turn of that is not a number): such an arc has no shape.
int LargeArcChords(const QPainter& P, double Rx, double Ry, double Sweep) {
  const double radius = DeviceStretch(P) * std::max(std::abs(Rx), std::abs(Ry));
  const double chords = std::ceil(M_PI * std::sqrt(2 * radius)) * std::abs(Sweep) / (2 * M_PI);
  if (std::isnan(chords)) return 0;
  return int(std::clamp(chords, 8.0, 65536.0));
}

// An ellipse arc (radii Rx, Ry about Centre, from Start through Sweep
// radians, counter-clockwise with Y up) as chords, when the work of drawing
// them is left; false when it is not.
bool DrawLargeArc(QPainter& P, TDrawingWork& Work, QPointF Centre, double Rx, double Ry, double Start, double Sweep) {
  const int n = LargeArcChords(P, Rx, Ry, Sweep);
  if (n == 0) return Work.Spend(1);
  if (!Work.Spend(n)) return false;
  QPolygonF chords;
  chords.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = Start + Sweep * i / n;
    chords << QPointF(Centre.x() + Rx * std::cos(t), Centre.y() + Ry * std::sin(t));
  }
  P.drawPolyline(chords);
  return true;
}

// One side of a rectangle: the part of a closed ring on the inner side of
// the line where coordinate Axis (0: X, 1: Y) is Bound (Above: the side of
// greater values). A point the cut makes lies on the line exactly: one
// interpolated between coordinates of 1e300 would stray from it by more
// than the view is wide.
QPolygonF ClipRingToSide(const QPolygonF& Ring, int Axis, double Bound, bool Above) {
  QPolygonF out;
  out.reserve(Ring.size() + 4);
  const auto along = [&](QPointF p) { return Axis == 0 ? p.x() : p.y(); };
  const auto across = [&](QPointF p) { return Axis == 0 ? p.y() : p.x(); };
  const auto inside = [&](QPointF p) { return Above ? along(p) >= Bound : along(p) <= Bound; };
  for (qsizetype i = 0; i < Ring.size(); ++i) {
    const QPointF a = Ring[i], b = Ring[(i + 1) % Ring.size()];
    const bool ina = inside(a), inb = inside(b);
    if (ina) out << a;
    if (ina == inb) continue;
    const double t = (Bound - along(a)) / (along(b) - along(a));
    const double other = across(a) + (across(b) - across(a)) * std::clamp(t, 0.0, 1.0);
    out << (Axis == 0 ? QPointF(Bound, other) : QPointF(other, Bound));
  }
  return out;
}

// The part of a closed ring inside a rectangle (the ring's edges along the
// rectangle's sides are new), every point within it: what Qt is handed to
// fill is bounded by the view whatever the ring's coordinates were. A ring
// with a point that is not finite (a corner at 1e300 through nested
// scales) gives nothing: it has no shape to clip.
QPolygonF ClipRing(const QPolygonF& Ring, const QRectF& R) {
  for (const QPointF& p : Ring)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return QPolygonF();
  QPolygonF ring = ClipRingToSide(Ring, 0, R.left(), true);
  ring = ClipRingToSide(ring, 0, R.right(), false);
  ring = ClipRingToSide(ring, 1, R.top(), true);
  ring = ClipRingToSide(ring, 1, R.bottom(), false);
  // Rounding of the cuts along one axis may leave a point a hair outside
  // the other's sides (or far off, from coordinates near the largest).
  for (QPointF& p : ring) {
    p.setX(std::clamp(p.x(), R.left(), R.right()));
    p.setY(std::clamp(std::isfinite(p.y()) ? p.y() : R.top(), R.top(), R.bottom()));
    if (!std::isfinite(p.x())) p.setX(R.left());
  }
  return ring;
}

// The part of segment A-B inside a rectangle; false when none (or when an
// end is not finite). Its ends are kept within the rectangle.
bool ClipSegment(QPointF& A, QPointF& B, const QRectF& R) {
  if (!std::isfinite(A.x()) || !std::isfinite(A.y()) || !std::isfinite(B.x()) || !std::isfinite(B.y())) return false;
  double t0 = 0, t1 = 1;
  if (!SegmentInRect(A, B, R, t0, t1)) return false;
  const QPointF d = B - A;
  const QPointF a = A;
  const auto within = [&](QPointF p) {
    return QPointF(std::clamp(p.x(), R.left(), R.right()), std::clamp(p.y(), R.top(), R.bottom()));
  };
  A = within(a + d * t0);
  B = within(a + d * t1);
  return std::isfinite(A.x()) && std::isfinite(A.y()) && std::isfinite(B.x()) && std::isfinite(B.y());
}

// A filled path reaching far beyond the view (a hatch stretched a million
// pixels by nested inserts): Qt's rasteriser spends time on the whole of it,
// so each ring is clipped to the view first. Clipping each ring to a
// rectangle keeps either fill rule inside the rectangle.
// False when the path stays near enough the view for Qt.
bool FillLargePath(QPainter& P, const QPainterPath& Local, const QColor& Colour) {
  const QTransform world = P.worldTransform();
  const QRectF clip = QRectF(P.window()).adjusted(-4, -4, 4, 4);
  if (clip.adjusted(-1024, -1024, 1024, 1024).contains(world.mapRect(Local.boundingRect()))) return false;
  QPainterPath clipped;
  clipped.setFillRule(Local.fillRule());
  if (clip.intersects(world.mapRect(Local.controlPointRect()))) {
    for (const QPolygonF& loop : Local.toSubpathPolygons(world)) {
      const QPolygonF ring = ClipRing(loop, clip);
      if (ring.size() >= 3) clipped.addPolygon(ring);
    }
  }
  P.save();
  P.setWorldTransform(QTransform());
  P.fillPath(clipped, Colour);
  P.restore();
  return true;
}

// The bounds of a polygon's points mapped by Map (as Map.map(Poly).boundingRect(), no copy made).
QRectF MappedBounds(const QTransform& Map, const QPolygonF& Poly) {
  if (Poly.isEmpty()) return QRectF();
  const QPointF first = Map.map(Poly[0]);
  double left = first.x(), right = first.x(), top = first.y(), bottom = first.y();
  bool finite = true;
  for (qsizetype i = 0; i < Poly.size(); ++i) {
    const QPointF at = i == 0 ? first : Map.map(Poly[i]);
    finite = finite && std::isfinite(at.x()) && std::isfinite(at.y());
    left = std::min(left, at.x()), right = std::max(right, at.x());
    top = std::min(top, at.y()), bottom = std::max(bottom, at.y());
  }
  // A point that is not finite (which std::min passes over) reaches
  // everywhere: such a shape is never handed to Qt unclipped.
  if (!finite) return QRectF(QPointF(-INFINITY, -INFINITY), QPointF(INFINITY, INFINITY));
  return QRectF(left, top, right - left, bottom - top);
}

// Lines and polygons reaching far beyond the view: Qt strokes and fills
// them at their full size, which took tens of seconds for the solids of a
// damaged drawing. They are clipped to the view (a few pixels beyond it, so
// the edges the clip adds are not seen) and drawn there, the pen one pixel
// at most. False when the shape stays near enough the view for Qt.
bool DrawLargePolygon(QPainter& P, const QPolygonF& Local, bool Closed, const QBrush& Fill) {
  const QTransform world = P.worldTransform();
  const QRectF clip = QRectF(P.window()).adjusted(-4, -4, 4, 4);
  if (clip.adjusted(-1024, -1024, 1024, 1024).contains(MappedBounds(world, Local))) return false;
  const QPolygonF view = world.map(Local);
  QPen pen = P.pen();
  pen.setWidthF(std::min(1.0, pen.widthF() * std::max(std::hypot(world.m11(), world.m12()),
                                                      std::hypot(world.m21(), world.m22()))));
  P.save();
  P.setWorldTransform(QTransform());
  P.setPen(pen);
  if (Closed) {
    const QPolygonF ring = ClipRing(view, clip);
    if (ring.size() >= 3) {
      P.setBrush(Fill);
      P.drawPolygon(ring);
    }
  } else {
    for (qsizetype i = 0; i + 1 < view.size(); ++i) {
      QPointF a = view[i], b = view[i + 1];
      if (ClipSegment(a, b, clip)) P.drawLine(a, b);
    }
  }
  P.restore();
  return true;
}

// Whether a curve of these local bounds is too large (or too stretched) to
// stroke as a curve;
// Skip tells that it lies wholly off the device, where nothing would show.
bool LargeCurve(const QPainter& P, const QRectF& Bounds, bool& Skip) {
  Skip = false;
  const QRectF device = P.combinedTransform().mapRect(Bounds);
  // Stroked by Qt in a block stretched far more on one axis than the other,
  // a curve is cut into thousands of pieces (a millisecond each): chords.
  const QTransform& m = P.combinedTransform();
  const double x = std::hypot(m.m11(), m.m12()), y = std::hypot(m.m21(), m.m22());
  const bool stretched = !(x <= 8 * y && y <= 8 * x);
  if (!stretched && !(std::max(device.width(), device.height()) > LargeCurvePixels)) return false;
  const QPaintDevice* d = P.device();
  Skip = d && !device.intersects(QRectF(0, 0, d->width(), d->height()));
  return true;
}


QColor Colour(const TAcadColor& C) { return QColor(C.Red(), C.Green(), C.Blue()); }

// A polyline is stroked this many segments at a time. Qt fills the outline
// of one stroke at once, and segments of one outline that cross each other
// cost it their count for every scanline: a zigzag of a thousand vertices
// across the view took half a second as one stroke.
constexpr int PolylineRun = 32;
// Segments of a polyline reaching far beyond the view counted at a time.
constexpr qsizetype LargePolylineRun = 1024;
// Device pixels of a stroke, and scanlines an edge of a fill crosses, that
// count a unit of work.
constexpr double StrokePixelsPerUnit = 8;
constexpr double FillScanlinesPerUnit = 1;
// The work of the glyphs of a text's outline filled at once.
constexpr int64_t TextFillPartWork = 4096;

// The work of drawing one entity besides its visit, inserts not included;
// curves as Qt strokes them at an ordinary size.
int64_t DrawWork(const TDwgEntity& E) {
  switch (E.Kind()) {
    case TDwgEntityKind::Arc:
    case TDwgEntityKind::Circle:
    case TDwgEntityKind::Ellipse:
      return CurveRenderCost;
    case TDwgEntityKind::Text:
    case TDwgEntityKind::MText:
      return TextRenderCost + GlyphRenderCost * E.Text.size();
    case TDwgEntityKind::Hatch: {
      int64_t edges = 0;
      for (const auto& loop : E.Loops) edges += int64_t(loop.size());
      return DrawCallCost + HatchEdgeCost * edges;
    }
    case TDwgEntityKind::Insert:
      // The copies of an array beyond the first.
      return int64_t(std::max(E.Columns, 1)) * std::max(E.Rows, 1) - 1;
    case TDwgEntityKind::Raster:
      return DrawCallCost + 4;
    case TDwgEntityKind::LWPolyline:
    case TDwgEntityKind::Polyline3D:
      // Its runs count their calls as they are drawn (DrawPolylineRuns).
      return int64_t(E.Points.size());
    default:
      return DrawCallCost + int64_t(E.Points.size());
  }
}

// The work of the pixels an entity of these local bounds covers on the
// device (as far as Qt paints it rather than our clipping): a solid or a
// text across the view costs as much as a thousand vertices.
// Curves Qt strokes whole, the part off the device too, at a cost that
// grows with their length there (up to LargeCurvePixels, past which they
// are drawn as chords and count those).
int64_t PixelWork(const QPainter& P, const TModelRect& Bounds, bool Filled, bool Curve) {
  if (!(Bounds.Xmin <= Bounds.Xmax && Bounds.Ymin <= Bounds.Ymax)) return 0;
  const QRectF local(Bounds.Xmin, Bounds.Ymin, Bounds.Xmax - Bounds.Xmin, Bounds.Ymax - Bounds.Ymin);
  QRectF device = P.worldTransform().mapRect(local);
  if (Curve) {
    const double across = std::min(std::max(device.width(), device.height()), LargeCurvePixels);
    return std::isfinite(across) ? int64_t(across / 2) : 0;
  }
  device = device.intersected(QRectF(P.window()).adjusted(-1024, -1024, 1024, 1024));
  const double w = std::max(0.0, device.width()), h = std::max(0.0, device.height());
  return int64_t((w + h) / 8 + (Filled ? w * h / 256 : 0));
}

// What drawing Block takes, inserts of inserts included, up to Cap: the
// measure of a drawing's progress. Each block is summed once per depth.
int64_t EstimateWork(const TDwgDatabase& Db, const TDwgBlock& Block, int Depth, int64_t Cap,
                     QHash<QPair<const TDwgBlock*, int>, int64_t>& Known) {
  if (Depth > MaxInsertDepth) return 0;
  const auto key = qMakePair(&Block, Depth);
  if (const auto it = Known.constFind(key); it != Known.cend()) return *it;
  int64_t sum = 0;
  for (int32_t i = 0; i < Block.Count() && sum < Cap; ++i) {
    const TDwgEntity& e = Block.Item(i);
    sum += 1;
    if (!Db.LayerState(e.Layer())) continue;
    sum += DrawWork(e);
    if (e.Kind() == TDwgEntityKind::Insert)
      if (const TDwgBlock* b = Db.FindBlock(e.BlockName)) {
        const int64_t copies = int64_t(std::max(e.Columns, 1)) * std::max(e.Rows, 1);
        const int64_t one = EstimateWork(Db, *b, Depth + 1, Cap, Known);
        sum += one > 0 && copies > Cap / one ? Cap : copies * one;
      }
  }
  sum = std::min(sum, Cap);
  Known.insert(key, sum);
  return sum;
}

// The work of stroking segment A-B (device points): a unit, and its pixels
// within reach of the view or, when more, the scanlines it crosses there (a
// turned or stretched pen is outlined and filled, and the outlines of a
// run's crossing segments all take part on each of those scanlines).
int64_t StrokeWork(QPointF A, QPointF B, const QRectF& View) {
  if (!ClipSegment(A, B, View)) return 1;
  const double pixels = std::hypot(B.x() - A.x(), B.y() - A.y()) / StrokePixelsPerUnit;
  const double scanlines = std::abs(B.y() - A.y()) / FillScanlinesPerUnit;
  const double work = std::max(pixels, scanlines);
  return 1 + (std::isfinite(work) ? int64_t(work) : 0);
}

// Draws a polyline (Closed: back to its start) a run of segments at a time,
// each run counted before it is drawn: a polyline past the work left stops
// there, its segments that fitted drawn and shown. Each vertex is mapped to
// the device once, and a run is drawn from a copy on the stack.
void DrawPolylineRuns(QPainter& P, const QPolygonF& Poly, bool Closed, TDrawingWork& Work) {
  const QTransform world = P.worldTransform();
  const QRectF view = QRectF(P.window()).adjusted(-4, -4, 4, 4);
  const qsizetype size = Poly.size();
  if (size == 0) return;
  const qsizetype segments = size - 1 + (Closed ? 1 : 0);
  std::array<int64_t, PolylineRun> costs{};
  std::array<QPointF, PolylineRun + 1> run;
  QPointF from = world.map(Poly[0]);
  for (qsizetype first = 0; first < segments; first += PolylineRun) {
    const qsizetype last = std::min(segments, first + PolylineRun);
    const int count = int(last - first + 1);
    int64_t work = 0;
    double left = from.x(), right = from.x(), top = from.y(), bottom = from.y();
    run[0] = Poly[first];
    for (int k = 1; k < count; ++k) {
      const qsizetype i = first + k;
      run[size_t(k)] = Poly[i < size ? i : 0];
      const QPointF at = world.map(run[size_t(k)]);
      left = std::min(left, at.x()), right = std::max(right, at.x());
      top = std::min(top, at.y()), bottom = std::max(bottom, at.y());
      work += costs[size_t(k - 1)] = StrokeWork(from, at, view);
      from = at;
    }

    // A run wholly off the view is not stroked: Qt would outline it all
    // before clipping it away.
    const bool shows = left <= view.right() && right >= view.left() && top <= view.bottom() && bottom >= view.top();
    if (shows) costs[0] += DrawCallCost, work += DrawCallCost;
    const int64_t room = Work.Limit() - Work.Done();
    if (work > room && Work.Going()) {
      // The segments of the run that fit, then the walk stops.
      int fit = 0;
      int64_t part = 0;
      while (fit < count - 1 && part + costs[size_t(fit)] <= room) part += costs[size_t(fit++)];
      if (fit > 0 && Work.Spend(part) && shows) P.drawPolyline(run.data(), fit + 1);
      Work.Spend(work - part);
      return;
    }
    if (!Work.Spend(work)) return;
    if (shows) P.drawPolyline(run.data(), count);
  }
}

// The work of filling a hatch's loops: Qt's fill visits every edge on every
// scanline it crosses, so a hatch of many long crossing edges costs edges
// times scanlines.
int64_t FillWork(const QPainter& P, const std::vector<std::vector<TDoublePoint3D>>& Loops) {
  const QTransform world = P.worldTransform();
  const double top = QRectF(P.window()).top() - 1, bottom = QRectF(P.window()).bottom() + 1;
  double scanlines = 0;
  for (const auto& loop : Loops)
    for (size_t k = 0; k < loop.size(); ++k) {
      const TDoublePoint3D& a = loop[k];
      const TDoublePoint3D& b = loop[(k + 1) % loop.size()];
      const double y1 = world.map(QPointF(a.X, a.Y)).y(), y2 = world.map(QPointF(b.X, b.Y)).y();
      const double from = std::max(std::min(y1, y2), top), to = std::min(std::max(y1, y2), bottom);
      if (to > from) scanlines += to - from;
    }
  return std::isfinite(scanlines) ? int64_t(std::min(scanlines / FillScanlinesPerUnit, 1e15)) : 0;
}

// The scanlines of the view (as FillWork counts them) that the edges of
// rings already on the device cross.
int64_t DeviceFillWork(const QPainter& P, const QPolygonF& Ring) {
  const double top = QRectF(P.window()).top() - 1, bottom = QRectF(P.window()).bottom() + 1;
  double scanlines = 0;
  for (qsizetype k = 0; k < Ring.size(); ++k) {
    const double y1 = Ring[k].y(), y2 = Ring[(k + 1) % Ring.size()].y();
    const double from = std::max(std::min(y1, y2), top), to = std::min(std::max(y1, y2), bottom);
    if (to > from) scanlines += to - from;
  }
  return std::isfinite(scanlines) ? int64_t(std::min(scanlines / FillScanlinesPerUnit, 1e15)) : 0;
}

// What building one glyph's outline counts (FreeType loads and converts
// it), before it is built.
constexpr int64_t GlyphOutlineCost = 16;
// Each scanline a glyph's edge crosses counts this many units: the many
// short edges of glyphs, antialiased, measured at twice a hatch's cost.
constexpr int64_t GlyphScanlineCost = 2;
// Laying a text out looks a fallback font up for each character its own
// font lacks, beyond what a glyph's drawing counts (15,000 letters
// alternating with ideographs took 0.6 s before a glyph was counted).
constexpr int64_t FallbackGlyphCost = 256;

// The work of the characters of Text that Font does not hold, counted once
// per character before the text is laid out.
int64_t FallbackWork(const QFont& Font, const QString& Text) {
  const QFontMetrics metrics(Font);
  int64_t missing = 0;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    char32_t c = Text[i].unicode();
    if (Text[i].isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(Text[i], Text[++i]);
    if (c > 0x20 && !metrics.inFontUcs4(c)) ++missing;
  }
  return FallbackGlyphCost * missing;
}

// What flattening an outline of these bounds on the device counts: Qt
// splits each curve into chords by its size there, up to 512 of them.
int64_t FlattenWork(const QPainterPath& Path, const QRectF& Device) {
  const double across = std::max(Device.width(), Device.height());
  const double chords = std::isfinite(across) ? std::clamp(std::sqrt(2 * std::max(across, 0.0)), 1.0, 512.0) : 512;
  return int64_t(Path.elementCount()) * (1 + int64_t(chords));
}

// Glyphs too large on the device for Qt's glyph cache, filled as their
// outlines, glyph by glyph: Qt itself would fill a whole text's outline at
// once, which for a line of glyphs squeezed across and stretched along (a
// thousand letters a pixel wide and hundreds high) took seconds, and would
// build the outline of every glyph of a long text (a path of hundreds of
// megabytes) to show the few in view. Here a glyph off the view is skipped
// by its bounds before its outline is built; each glyph's outline is
// counted before it is built and again before it is flattened, and the
// glyphs are filled a few at a time, each part counted before it is filled
// by the scanlines its edges cross as a hatch's are (progress, Esc, the
// limit between parts). Rings reaching far beyond the view are clipped to
// it. The outline of each glyph of the text is built once.
void FillTextOutline(QPainter& P, const QFont& Font, QPointF Origin, const QString& Text, const QColor& Colour,
                     TDrawingWork& Work) {
  if (!Work.Going()) return;
  const QTransform world = P.worldTransform();
  const QRectF clip = QRectF(P.window()).adjusted(-4, -4, 4, 4);
  const QRectF near = clip.adjusted(-1024, -1024, 1024, 1024);
  QTextLayout layout(Text, Font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  // The glyph runs place the line's top at the origin; the text's baseline is there.
  const QPointF shift = Origin - QPointF(0, line.ascent());
  struct TGlyph {
    QRectF Bounds;
    QPainterPath Outline;
    bool Measured = false, Built = false;
  };
  QPainterPath part;
  part.setFillRule(Qt::WindingFill);
  int64_t partWork = 0;
  auto fill = [&] {
    if (partWork > 0 && !Work.Spend(partWork)) return false;
    if (!part.isEmpty()) P.fillPath(part, Colour);
    part = QPainterPath();
    part.setFillRule(Qt::WindingFill);
    partWork = 0;
    return true;
  };
  P.save();
  P.setWorldTransform(QTransform());
  const QList<QGlyphRun> runs = layout.glyphRuns();
  bool going = true;
  for (const QGlyphRun& run : runs) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QHash<quint32, TGlyph> known;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size() && going; ++i) {
      TGlyph& glyph = known[glyphs[i]];
      if (!glyph.Measured) glyph.Bounds = font.boundingRect(glyphs[i]), glyph.Measured = true;
      const QPointF at = shift + positions[i];
      const QRectF device = world.mapRect(glyph.Bounds.translated(at));
      if (glyph.Bounds.isEmpty() || !device.intersects(clip)) continue;
      if (!glyph.Built) {
        if (!(going = Work.Spend(GlyphOutlineCost))) break;
        glyph.Outline = font.pathForGlyph(glyphs[i]);
        glyph.Built = true;
      }
      if (!(going = Work.Spend(FlattenWork(glyph.Outline, device)))) break;
      const QList<QPolygonF> rings = glyph.Outline.translated(at).toSubpathPolygons(world);
      for (const QPolygonF& ring : rings) {
        const QRectF bounds = ring.boundingRect();
        if (!bounds.intersects(clip)) continue;
        if (near.contains(bounds)) {
          partWork = std::min<int64_t>(partWork + GlyphScanlineCost * DeviceFillWork(P, ring), int64_t(1e15));
          part.addPolygon(ring);
        } else if (const QPolygonF inside = ClipRing(ring, clip); inside.size() >= 3) {
          partWork = std::min<int64_t>(partWork + GlyphScanlineCost * DeviceFillWork(P, inside), int64_t(1e15));
          part.addPolygon(inside);
        } else {
          continue;
        }
        part.closeSubpath();
      }
      if (partWork >= TextFillPartWork) going = fill();
    }
    if (!going) break;
  }
  if (going && Work.Going()) fill();
  P.restore();
}

int64_t HatchEdges(const TDwgEntity& E) {
  int64_t edges = 0;
  for (const auto& loop : E.Loops) edges += int64_t(loop.size());
  return edges;
}

// Hatches of more edges than this are filled band by band.
constexpr int64_t HatchBandEdges = 16384;

// A hatch of many edges, filled in horizontal bands of the view (see
// fill_bands.h), each band counted (its edges and the scanlines they cross)
// before it is filled, so progress and Esc come between bands: one fill of
// 600,000 edges took 0.6 s in one step. The pass that cuts the edges into
// the bands counts them as it goes, a part at a time.
void FillHatchInBands(QPainter& P, const std::vector<std::vector<TDoublePoint3D>>& Loops, const QColor& Colour,
                      TDrawingWork& Work) {
  const QTransform world = P.worldTransform();
  const QRectF view = QRectF(P.window()).adjusted(-4, -4, 4, 4);
  int64_t edges = 0;
  for (const auto& loop : Loops) edges += int64_t(loop.size());
  TFillBands bands(view, int(std::clamp<int64_t>(edges / HatchBandEdges, 2, 64)));
  int64_t uncounted = 0;
  for (const auto& loop : Loops) {
    if (loop.size() < 3) continue;
    for (size_t k = 0; k < loop.size(); ++k) {
      if (++uncounted == HatchBandEdges) {
        if (!Work.Spend(HatchEdgeCost * uncounted)) return;
        uncounted = 0;
      }
      bands.Edge(world.map(QPointF(loop[k].X, loop[k].Y)),
                 world.map(QPointF(loop[(k + 1) % loop.size()].X, loop[(k + 1) % loop.size()].Y)));
    }
    bands.EndRing();
  }
  if (!Work.Spend(HatchEdgeCost * uncounted)) return;
  for (int k = 0; k < bands.Count(); ++k) {
    const std::vector<QPolygonF>& band = bands.Band(k);
    if (band.empty()) continue;
    int64_t work = DrawCallCost + int64_t(view.width() * bands.Rows(k).height() / 256);
    for (const QPolygonF& ring : band) work += HatchEdgeCost * ring.size() + DeviceFillWork(P, ring);
    if (!Work.Spend(work)) break;
    bands.Fill(P, k, QBrush(Colour), Qt::OddEvenFill);
  }
}

// Whether a hatch's style fills by its loop K, as ezdxf takes them: every
// loop (normal, by nesting), the external and outermost ones (outermost),
// the external ones only (ignore).
bool HatchLoopFilled(const TDwgEntity& E, size_t K) {
  if (E.HatchStyle != 1 && E.HatchStyle != 2) return true;
  const int32_t flags = K < E.LoopFlags.size() ? E.LoopFlags[K] : 0;
  return (flags & (E.HatchStyle == 1 ? 1 | 16 : 1)) != 0;
}

// A hatch's loops as one path, and their bounds, in its block's units.
struct THatchOutline {
  QPainterPath Path;
  TModelRect Bounds;
};

// What one drawing walk keeps between entities: a hatch inserted many times
// is outlined once (Qt then keeps its flattened form too), and polylines
// are put into one array, not a new one each.
struct TRenderScratch {
  QPolygonF Points;
  const THatchOutline& Hatch(const TDwgEntity& E) {
    auto it = Hatches.find(&E);
    if (it == Hatches.end()) {
      THatchOutline h;
      h.Path.setFillRule(Qt::OddEvenFill);
      for (size_t k = 0; k < E.Loops.size(); ++k) {
        if (!HatchLoopFilled(E, k)) continue;
        const auto& loop = E.Loops[k];
        QPolygonF poly;
        poly.reserve(qsizetype(loop.size()));
        for (const auto& v : loop) poly << QPointF(v.X, v.Y);
        h.Path.addPolygon(poly);
        h.Path.closeSubpath();
      }
      h.Bounds = E.GetBoundingBox();
      it = Hatches.insert(&E, std::move(h));
    }
    return *it;
  }
  // A passing copy's outline (a hatch moved by its heights under a tilted
  // insert), so that it is not taken for another's made at its address.
  void Forget(const TDwgEntity& E) { Hatches.remove(&E); }

  // Whether an entity's points (a hatch's, its loops') lie at one height,
  // and which. Under a tilted array every copy asks again: an entity of
  // many points is walked once, counted before (false: past the work left).
  struct TLevel {
    bool Level = true;
    double Z = 0;
    // The points' box in the block and their heights.
    TModelRect Box = NoBox();
    double Low = INFINITY, High = -INFINITY;
    static TModelRect NoBox() {
      TModelRect r;
      r.Xmin = r.Ymin = INFINITY;
      r.Xmax = r.Ymax = -INFINITY;
      return r;
    }
  };
  bool Level(const TDwgEntity& E, TDrawingWork& Work, TLevel& Out) {
    int64_t points = int64_t(E.Points.size());
    for (const auto& loop : E.Loops) points += int64_t(loop.size());
    const bool kept = points > LevelKeptPoints;
    if (kept)
      if (const auto it = Levels.constFind(&E); it != Levels.cend()) {
        Out = *it;
        return true;
      }
    if (kept && !Work.Spend(points)) return false;
    TLevel level;
    bool first = true;
    const auto at = [&](const TDoublePoint3D& p) {
      if (first) level.Z = p.Z, first = false;
      level.Level = level.Level && p.Z == level.Z;
      level.Box.Xmin = std::min(level.Box.Xmin, p.X), level.Box.Xmax = std::max(level.Box.Xmax, p.X);
      level.Box.Ymin = std::min(level.Box.Ymin, p.Y), level.Box.Ymax = std::max(level.Box.Ymax, p.Y);
      level.Low = std::min(level.Low, p.Z), level.High = std::max(level.High, p.Z);
    };
    for (const TDoublePoint3D& p : E.Points) at(p);
    for (const auto& loop : E.Loops)
      for (const TDoublePoint3D& p : loop) at(p);
    if (kept) Levels.insert(&E, level);
    Out = level;
    return true;
  }

  // What a block drawn Depth inserts deep can cover, in its coordinates
  // and heights (Known false: not measured within the work left), measured
  // once and counted as measured.
  struct TBlockBox {
    TModelRect Extent;
    double Z[2] = {0, 0};
    bool Known = false;
  };
  const TBlockBox& Box(const TDwgBlock& Block, int Depth, TDrawingWork& Work) {
    const auto key = qMakePair(&Block, Depth);
    auto it = Boxes.find(key);
    if (it == Boxes.end()) {
      TBlockBox box;
      double z[2] = {INFINITY, -INFINITY};
      box.Extent = BlockExtentInSpace(Block, Depth, Work, z);
      box.Known = Work.Going();
      if (z[0] <= z[1]) box.Z[0] = z[0], box.Z[1] = z[1];
      it = Boxes.insert(key, box);
    }
    return *it;
  }

 private:
  // Entities of fewer points are walked each time, cheaper than looked up.
  static constexpr int64_t LevelKeptPoints = 64;
  QHash<const TDwgEntity*, THatchOutline> Hatches;
  QHash<const TDwgEntity*, TLevel> Levels;
  QHash<QPair<const TDwgBlock*, int>, TBlockBox> Boxes;
};

// Sets an entity's pen (and no brush) unless the painter has them already:
// a pen made for each of a million entities was much of their drawing.
void UsePen(QPainter& P, const QColor& Colour, double Width, bool Cosmetic) {
  const QPen& current = P.pen();
  if (current.color() != Colour || current.widthF() != Width || current.isCosmetic() != Cosmetic ||
      current.style() != Qt::SolidLine || current.capStyle() != Qt::SquareCap ||
      current.joinStyle() != Qt::BevelJoin || current.brush().style() != Qt::SolidPattern) {
    QPen pen(Colour, Width);
    pen.setCosmetic(Cosmetic);
    P.setPen(pen);
  }
  if (P.brush().style() != Qt::NoBrush) P.setBrush(Qt::NoBrush);
}

// What the drawing of a block's entities shares.
// PenWidth: at most one device pixel in the block's units, on either axis.
// (Cosmetic pens are not kept by every SVG reader, so the width is given in
// the drawing's own units.)
// Work: what is left to draw; blocks inserted into one another many times
// over (or into themselves) stop there, and so does a cancelled drawing.
// Cosmetic: pens of one device pixel whatever the transformation (a
// window's picture; files keep PenWidth). Qt draws them as lines, where a
// pen turned or stretched with the drawing is outlined and filled, which
// cost a window most of its time.
struct TRenderContext {
  const TDwgDatabase& Db;
  QPainter& P;
  int Depth;  // the inserts the block is drawn through
  double PenWidth;
  TDrawingWork& Work;
  TRenderScratch& Scratch;
  bool Cosmetic;
  // Under an insert on a tilted plane: how far a point of the block moves
  // on the device for each unit of its height (the inner plane lifts
  // points off the outer one, whose tilt moves that height sideways).
  // Not Lifted where every insert down to the block is flat: heights
  // then change nothing.
  QPointF Lift{};
  bool Lifted = false;
  // Under an insert: the layer its block's entities of layer "0" are drawn
  // on (the insert's, as ezdxf and AutoCAD draw them).
  const QString* Layer = nullptr;
};

// Whether an entity's layer is "0", the one a block's entities take their insert's by.
inline bool LayerZero(const QString& Layer) { return Layer.size() == 1 && Layer[0] == QLatin1Char('0'); }

// The layer an entity of a block is drawn on (see TRenderContext::Layer).
inline const QString& DrawnLayer(const TRenderContext& C, const TDwgEntity& E) {
  return C.Layer && LayerZero(E.Layer()) ? *C.Layer : E.Layer();
}

void RenderBlock(const TRenderContext& C, const TDwgBlock& Block);

QPointF Pt(const TDoublePoint3D& V) { return QPointF(V.X, V.Y); }

// Whether an entity has the points its kind is drawn from (a hatch, its
// loops, drawn or not).
bool HasItsPoints(const TDwgEntity& E) {
  switch (E.Kind()) {
    case TDwgEntityKind::Hatch:
      return true;
    case TDwgEntityKind::Line:
      return E.Points.size() >= 2;
    case TDwgEntityKind::Solid:
    case TDwgEntityKind::Face3D:
      return E.Points.size() >= 4;
    default:
      return !E.Points.empty();
  }
}

// Counts what an entity takes before it is drawn: its drawing and the
// pixels it covers. Large curves count their chords instead, once they are
// known; polylines count their runs as they are drawn, inserts their
// copies. False when past the work left: the walk stops there.
bool ChargeEntity(const TRenderContext& C, const TDwgEntity& E) {
  const TDwgEntityKind kind = E.Kind();
  const bool curve = kind == TDwgEntityKind::Arc || kind == TDwgEntityKind::Circle || kind == TDwgEntityKind::Ellipse;
  const bool polyline = kind == TDwgEntityKind::LWPolyline || kind == TDwgEntityKind::Polyline3D;
  // A hatch of many edges counts the scanlines its edges cross here, its
  // pass over the edges and its bands as they go.
  if (kind == TDwgEntityKind::Hatch && HatchEdges(E) > HatchBandEdges)
    return C.Work.Spend(DrawCallCost + FillWork(C.P, E.Loops));
  if (!curve && !polyline && kind != TDwgEntityKind::Insert && !C.Work.Spend(DrawWork(E))) return false;
  if (kind == TDwgEntityKind::Hatch && !C.Work.Spend(FillWork(C.P, E.Loops))) return false;
  if (kind == TDwgEntityKind::Insert || polyline) return true;
  const bool filled = kind == TDwgEntityKind::Solid || kind == TDwgEntityKind::Hatch || kind == TDwgEntityKind::Text ||
                      kind == TDwgEntityKind::MText;
  const TModelRect bounds = kind == TDwgEntityKind::Hatch ? C.Scratch.Hatch(E).Bounds : E.GetBoundingBox();
  return C.Work.Spend(PixelWork(C.P, bounds, filled, curve));
}

void RenderLine(const TRenderContext& C, const TDwgEntity& E) {
  const auto& p = E.Points;
  QPolygonF& line = C.Scratch.Points;
  line.resize(2);
  line[0] = Pt(p[0]);
  line[1] = Pt(p[1]);
  if (!DrawLargePolygon(C.P, line, false, Qt::NoBrush)) C.P.drawLine(Pt(p[0]), Pt(p[1]));
}

// Device pixels a polyline's arc may stray from the chords it is drawn as,
// and the chords of one arc at most (an arc a million pixels round).
constexpr double BulgeTolerancePixels = 0.25;
constexpr int MaxBulgeChords = 4096;

// The points of a polyline with arcs are made a part at a time, at most
// this many: its vertices, and between two joined by an arc the points of
// its chords. Each part is drawn (its runs counted) before the next is
// made, so the chords of arcs past the work left are never made, and the
// memory they take stays that of a part (a million arcs of 4,096 chords
// each once took gigabytes before the limit was looked at).
constexpr qsizetype PolylinePartPoints = 4096;

// Where the making of a polyline's points goes on: the vertex next, or
// the chords of the arc from the vertex before it.
struct TPolylinePlace {
  size_t Vertex = 0;
  int Chord = 0, Chords = 0;  // the arc's next chord point, and its chords
  TBulgeArc Arc;
  bool Done = false;
};

// Appends the polyline's next points to Poly until it holds
// PolylinePartPoints (or the polyline ends: At.Done; a closed one ends at its
// first vertex again). Between two vertices joined by an arc go as many
// chords as keep them within BulgeTolerancePixels of the arc on the device.
// An arc whose circle lies off the view is its chord alone, which lies
// within it: a zoomed view of many arcs makes chords for the few it shows.
void PolylinePart(const QPainter& P, const TDwgEntity& E, TPolylinePlace& At, QPolygonF& Poly) {
  const auto& p = E.Points;
  const size_t n = p.size();
  const QTransform world = P.worldTransform();
  const QRectF view = QRectF(P.window()).adjusted(-4, -4, 4, 4);
  const double stretch = DeviceStretch(P);
  while (Poly.size() < PolylinePartPoints) {
    if (At.Chord < At.Chords) {
      const TBulgeArc& arc = At.Arc;
      const double a = arc.Start + arc.Sweep * At.Chord++ / At.Chords;
      Poly << QPointF(arc.Cx + arc.Radius * std::cos(a), arc.Cy + arc.Radius * std::sin(a));
      continue;
    }
    if (At.Vertex >= n) {
      if (E.Closed && n > 0) Poly << Pt(p[0]);
      At.Done = true;
      return;
    }
    const size_t k = At.Vertex++;
    Poly << Pt(p[k]);
    At.Chord = At.Chords = 0;
    if (k + 1 == n && !E.Closed) continue;
    TBulgeArc arc;
    if (k >= E.Bulges.size() || !BulgeArc(p[k], p[(k + 1) % n], E.Bulges[k], arc)) continue;
    const double radius = arc.Radius * stretch;
    const QPointF centre = world.map(QPointF(arc.Cx, arc.Cy));
    if (!QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius).intersects(view)) continue;
    double chords = 1;
    if (radius > BulgeTolerancePixels) {
      const double step = 2 * std::acos(1 - BulgeTolerancePixels / radius);
      chords = step > 0 ? std::clamp(std::ceil(std::abs(arc.Sweep) / step), 1.0, double(MaxBulgeChords))
                        : double(MaxBulgeChords);
    }
    At.Arc = arc;
    At.Chord = 1;
    At.Chords = std::isfinite(chords) ? int(chords) : MaxBulgeChords;
  }
}

// Draws polyline points (Closed: back to the first), counting as it goes.
void DrawPolylinePoints(const TRenderContext& C, const QPolygonF& poly, bool Closed) {
  QPainter& P = C.P;
  // Drawn far beyond the view, it goes as clipped lines, each counted, a
  // thousand segments at a time (a zoomed view of a million crossed the
  // view in one step of 0.6 s counted whole).
  const QTransform world = P.worldTransform();
  if (!QRectF(P.window()).adjusted(-1028, -1028, 1028, 1028).contains(MappedBounds(world, poly))) {
    const QRectF view = QRectF(P.window()).adjusted(-4, -4, 4, 4);
    QPen pen = P.pen();
    pen.setWidthF(std::min(1.0, pen.widthF() * DeviceStretch(P)));
    P.save();
    P.setWorldTransform(QTransform());
    P.setPen(pen);
    const qsizetype segments = poly.size() - 1 + (Closed ? 1 : 0);
    std::vector<std::pair<QPointF, QPointF>> shown;
    for (qsizetype first = 0; first < segments; first += LargePolylineRun) {
      const qsizetype last = std::min(segments, first + LargePolylineRun);
      int64_t work = 0;
      shown.clear();
      for (qsizetype k = first; k < last; ++k) {
        QPointF a = world.map(poly[k]), b = world.map(poly[(k + 1) % poly.size()]);
        work += StrokeWork(a, b, view);
        // Each segment that shows is a call of its own.
        if (ClipSegment(a, b, view)) work += DrawCallCost, shown.emplace_back(a, b);
      }
      if (!C.Work.Spend(work)) break;
      for (const auto& [a, b] : shown) P.drawLine(a, b);
    }
    P.restore();
    return;
  }
  DrawPolylineRuns(P, poly, Closed, C.Work);
}

// Whether a block seen at Transform is drawn: one squeezed to nothing, or a
// million times more on one axis than the other (a damaged file's scales,
// or many of them multiplied through nested inserts), is left out: its pen,
// one pixel across one axis, would be a huge stroke across the other. Its
// larger stretch sizes the pen.
bool DrawnStretch(const QTransform& m, double& Stretch) {
  const double across = std::hypot(m.m11(), m.m12()), along = std::hypot(m.m21(), m.m22());
  Stretch = std::max(across, along);
  return across > 0 && along > 0 && std::isfinite(across) && std::isfinite(along) && across / along < 1e6 &&
         along / across < 1e6;
}

// A block on a plane seen edge-on (a wall's, upright in the drawing) is drawn
// onto a line, its heights across it: its X and Y kept apart by a sliver no
// pixel shows, so that the map stays invertible, and drawn with pens of a
// pixel (one of its units would be a sliver too). Not for an insert whose
// own scales squeeze it (left out as a flat one is).
// Whether a map takes the block's X and Y onto one line (or all but).
bool Flattened(const QTransform& m) {
  const double det = m.m11() * m.m22() - m.m12() * m.m21();
  return std::abs(det) <= 1e-9 * std::hypot(m.m11(), m.m12()) * std::hypot(m.m21(), m.m22());
}

// Drawn: Inner with the sliver; false for a map of no finite size.
bool Slivered(const QTransform& Inner, QTransform& Drawn, double& Stretch) {
  const double across = std::hypot(Inner.m11(), Inner.m12()), along = std::hypot(Inner.m21(), Inner.m22());
  const double wide = std::max(across, along);
  if (!(wide > 0 && std::isfinite(wide) && std::isfinite(Inner.dx()) && std::isfinite(Inner.dy()))) return false;
  const double det = Inner.m11() * Inner.m22() - Inner.m12() * Inner.m21();
  const double sliver = (det < 0 ? -1 : 1) * wide * 1e-7;
  if (across >= along) {
    // The normal of the block's X on the device, the sliver its Y gains.
    const double nx = -Inner.m12() / across, ny = Inner.m11() / across;
    Drawn = QTransform(Inner.m11(), Inner.m12(), Inner.m21() + nx * sliver, Inner.m22() + ny * sliver, Inner.dx(),
                       Inner.dy());
  } else {
    const double nx = Inner.m22() / along, ny = -Inner.m21() / along;
    Drawn = QTransform(Inner.m11() + nx * sliver, Inner.m12() + ny * sliver, Inner.m21(), Inner.m22(), Inner.dx(),
                       Inner.dy());
  }
  Stretch = wide;
  return true;
}

bool EdgeOn(const TDwgEntity& E, const QTransform& Inner, QTransform& Drawn, double& Stretch) {
  const double sx = std::abs(E.Scales.X), sy = std::abs(E.Scales.Y);
  if (!(sx > 0 && sy > 0 && std::isfinite(sx) && std::isfinite(sy) && sx / sy < 1e6 && sy / sx < 1e6)) return false;
  return Slivered(Inner, Drawn, Stretch);
}

// A polyline's points go into the walk's scratch array (no new one an
// entity), a part at a time, each part going on from the last point of the
// one before: the memory a polyline takes is a part's, with arcs or not.
void RenderPolylineParts(const TRenderContext& C, const TDwgEntity& E) {
  QPolygonF& poly = C.Scratch.Points;
  TPolylinePlace at;
  poly.clear();  // its room is kept
  for (;;) {
    PolylinePart(C.P, E, at, poly);
    DrawPolylinePoints(C, poly, false);
    if (at.Done || !C.Work.Going()) return;
    const QPointF last = poly.back();
    poly.clear();
    poly << last;
  }
}

// A polyline on a tilted plane is drawn in its plane, as a flat one is:
// the plane's map (heights lifted as the tilted inserts above it lift
// them) goes before the painter's, so its arcs are made as chords of
// circles in the plane by their size on the device. A plane seen edge-on
// is drawn onto its line with pens of a pixel, as such a block is.
void RenderPolyline(const TRenderContext& C, const TDwgEntity& E) {
  if (!PolylineTilted(E)) {
    RenderPolylineParts(C, E);
    return;
  }
  QPainter& P = C.P;
  const QTransform world = P.worldTransform();
  const TInsertMatrix m = PlaneMatrix(E);
  const double z = E.Points[0].Z;
  QTransform plane(m.M[0][0], m.M[1][0], m.M[0][1], m.M[1][1], m.M[0][2] * z, m.M[1][2] * z);
  QTransform drawn;
  if (world.type() == QTransform::TxProject) {
    drawn = plane * world;
  } else {
    const double lx = C.Lifted ? C.Lift.x() : 0, ly = C.Lifted ? C.Lift.y() : 0;
    const auto x = [&](int j) { return world.m11() * m.M[0][j] + world.m21() * m.M[1][j] + lx * m.M[2][j]; };
    const auto y = [&](int j) { return world.m12() * m.M[0][j] + world.m22() * m.M[1][j] + ly * m.M[2][j]; };
    drawn = QTransform(x(0), y(0), x(1), y(1), x(2) * z + world.dx(), y(2) * z + world.dy());
  }
  double stretch = 1;
  bool cosmetic = C.Cosmetic;
  if (!DrawnStretch(drawn, stretch) || (drawn.type() != QTransform::TxProject && Flattened(drawn))) {
    if (drawn.type() == QTransform::TxProject || !Slivered(QTransform(drawn), drawn, stretch)) return;
    cosmetic = true;
  }
  P.setWorldTransform(drawn);
  UsePen(P, Colour(E.TrueColor()), cosmetic ? 1 : 1 / stretch, cosmetic);
  RenderPolylineParts(C, E);
  P.setWorldTransform(world);
  UsePen(P, Colour(E.TrueColor()), C.Cosmetic ? 1 : C.PenWidth, C.Cosmetic);
}

void RenderArc(const TRenderContext& C, const TDwgEntity& E) {
  QPainter& P = C.P;
  const auto& p = E.Points;
  QPainterPath path;
  const QRectF r(p[0].X - E.Radius, p[0].Y - E.Radius, 2 * E.Radius, 2 * E.Radius);
  double sweep = std::fmod((E.EndAngle - E.StartAngle) * Degrees, 360.0);
  if (!(sweep > 0)) sweep += 360;
  if (bool skip; LargeCurve(P, r, skip)) {
    if (!skip)
      DrawLargeArc(P, C.Work, Pt(p[0]), E.Radius, E.Radius, std::fmod(E.StartAngle, 2 * M_PI), sweep / Degrees);
    return;
  }
  if (!C.Work.Spend(CurveRenderCost)) return;
  // The painter's Y runs up here, so Qt's angles turn the same way.
  const double start = -std::fmod(E.StartAngle * Degrees, 360.0);
  path.arcMoveTo(r, start);
  path.arcTo(r, start, -sweep);
  P.drawPath(path);
}

void RenderCircle(const TRenderContext& C, const TDwgEntity& E) {
  const auto& p = E.Points;
  if (bool skip; LargeCurve(C.P, QRectF(p[0].X - E.Radius, p[0].Y - E.Radius, 2 * E.Radius, 2 * E.Radius), skip)) {
    if (!skip) DrawLargeArc(C.P, C.Work, Pt(p[0]), E.Radius, E.Radius, 0, 2 * M_PI);
    return;
  }
  if (!C.Work.Spend(CurveRenderCost)) return;
  C.P.drawEllipse(Pt(p[0]), E.Radius, E.Radius);
}

void RenderEllipse(const TRenderContext& C, const TDwgEntity& E) {
  QPainter& P = C.P;
  const double a = std::hypot(E.MajorAxis.X, E.MajorAxis.Y);
  P.save();
  P.translate(Pt(E.Points[0]));
  P.rotate(std::atan2(E.MajorAxis.Y, E.MajorAxis.X) * Degrees);
  const double b = a * E.RadiusRatio;
  // An arc from its start parameter to its end, counter-clockwise.
  const bool arc = EllipseArc(E);
  double start = 0, sweep = 2 * M_PI;
  if (arc) {
    start = std::fmod(E.StartAngle, 2 * M_PI);
    sweep = std::fmod(E.EndAngle - E.StartAngle, 2 * M_PI);
    if (!(sweep > 0)) sweep += 2 * M_PI;
  }
  if (bool skip; LargeCurve(P, QRectF(-a, -b, 2 * a, 2 * b), skip)) {
    if (!skip) DrawLargeArc(P, C.Work, QPointF(0, 0), a, b, start, sweep);
  } else if (C.Work.Spend(CurveRenderCost)) {
    if (arc) {
      // The painter's Y runs up here, so Qt's angles turn the same way.
      QPainterPath path;
      const QRectF r(-a, -b, 2 * a, 2 * b);
      path.arcMoveTo(r, -start * Degrees);
      path.arcTo(r, -start * Degrees, -sweep * Degrees);
      P.drawPath(path);
    } else {
      P.drawEllipse(QPointF(0, 0), a, b);
    }
  }
  P.restore();
}

// Solids (filled) and 3D faces (their outline).
void RenderSolid(const TRenderContext& C, const TDwgEntity& E) {
  // A solid's third and fourth corners come in zigzag order. The scratch
  // polygon: one allocated for each of many inserted copies was much of
  // their drawing.
  QPainter& P = C.P;
  const auto& p = E.Points;
  QPolygonF& poly = C.Scratch.Points;
  const bool solid = E.Kind() == TDwgEntityKind::Solid;
  poly.resize(4);
  poly[0] = Pt(p[0]);
  poly[1] = Pt(p[1]);
  poly[2] = Pt(p[solid ? 3 : 2]);
  poly[3] = Pt(p[solid ? 2 : 3]);
  if (solid) P.setBrush(Colour(E.TrueColor()));
  if (!DrawLargePolygon(P, poly, true, P.brush())) P.drawPolygon(poly);
}

// The tangent of a text's slant, kept short of upright glyphs lying flat.
double Slant(double Oblique) { return std::tan(std::clamp(Oblique, -85 / Degrees, 85 / Degrees)); }

// Whether a text lies wholly off the view, by a box sure to hold its glyphs
// (each at most one and a half heights wide, MTEXT's lines below its point,
// two heights more around): such a text is neither laid out nor counted
// past its visit. 15,000 texts of which a zoomed view showed a hundred
// took the whole limit (0.6 s), and the drawing showed only in part.
bool TextOffView(const QPainter& P, const TDwgEntity& E) {
  if (E.Points.empty() || !(E.Height > 0) || P.worldTransform().type() == QTransform::TxProject) return false;
  const double h = E.Height;
  const double lines = 1 + E.Text.count(QStringLiteral("\\P")) + E.Text.count(QLatin1Char('\n'));
  const double along = (double(E.Text.size()) + 2) * 1.5 * h, below = (lines + 2) * 1.5 * h;
  const double slant = std::abs(Slant(E.Oblique)) * (below + 2 * h);
  QTransform local;
  QRectF box;
  if (E.Kind() == TDwgEntityKind::Text) {
    // Placed by its alignment, up to its whole length before its point; one
    // stretched between two points has its size only once measured.
    if (E.HorizontalAlignment == 3 || E.HorizontalAlignment == 5) return false;
    const TTextFrame f = TextFrame(E, TTextMeasures{along, h, h, h});
    local = QTransform::fromTranslate(f.At.X, f.At.Y).rotateRadians(f.Rotation).scale(f.ScaleX, 1);
    box = QRectF(-along - 2 * h - slant, -below, 2 * along + 4 * h + 2 * slant, below + 3 * h);
  } else {
    local = QTransform::fromTranslate(E.Points[0].X, E.Points[0].Y).rotateRadians(E.Rotation);
    // Upside down (seen from below), its lines go up from its point.
    local.scale(E.WidthFactor > 0 ? E.WidthFactor : 1, (E.TextGeneration & 4) != 0 ? -1 : 1);
    box = QRectF(-2 * h - slant, -below, along + 2 * h + 2 * slant, below + 2 * h);
  }
  const QRectF device = (local * P.worldTransform()).mapRect(box);
  const QRectF view = QRectF(P.window()).adjusted(-4, -4, 4, 4);
  return std::isfinite(device.left()) && std::isfinite(device.right()) && std::isfinite(device.top()) &&
         std::isfinite(device.bottom()) && !device.intersects(view);
}

// Whether an entity lies wholly off the view (a pixel and the pen's width
// around it): it costs its visit only. A dense drawing zoomed into (300,000
// small lines, a view showing a few) took the whole limit drawing what
// could not be seen, and showed only in part. Inserts and polylines are
// left to their own walk (their blocks' entities, their runs).
bool OffView(const TRenderContext& C, const TDwgEntity& E) {
  const QTransform& world = C.P.worldTransform();
  if (world.type() == QTransform::TxProject) return false;
  QRectF local;
  switch (E.Kind()) {
    case TDwgEntityKind::Text:
    case TDwgEntityKind::MText:
      return TextOffView(C.P, E);
    case TDwgEntityKind::Point:
    case TDwgEntityKind::Line:
    case TDwgEntityKind::Solid:
    case TDwgEntityKind::Face3D:
    {
      double left = E.Points[0].X, right = left, bottom = E.Points[0].Y, top = bottom;
      for (const TDoublePoint3D& p : E.Points) {
        left = std::min(left, p.X), right = std::max(right, p.X);
        bottom = std::min(bottom, p.Y), top = std::max(top, p.Y);
      }
      local = QRectF(left, bottom, right - left, top - bottom);
      break;
    }
    case TDwgEntityKind::Arc:
    case TDwgEntityKind::Circle: {
      const double r = std::abs(E.Radius);
      local = QRectF(E.Points[0].X - r, E.Points[0].Y - r, 2 * r, 2 * r);
      break;
    }
    case TDwgEntityKind::Ellipse: {
      const double r = std::hypot(E.MajorAxis.X, E.MajorAxis.Y) * std::max(1.0, std::abs(E.RadiusRatio));
      local = QRectF(E.Points[0].X - r, E.Points[0].Y - r, 2 * r, 2 * r);
      break;
    }
    case TDwgEntityKind::Hatch: {
      // One of many edges goes by its bands, counted as it is cut.
      if (HatchEdges(E) > HatchBandEdges) return false;
      const TModelRect& b = C.Scratch.Hatch(E).Bounds;
      if (!(b.Xmin <= b.Xmax && b.Ymin <= b.Ymax)) return false;
      local = QRectF(b.Xmin, b.Ymin, b.Xmax - b.Xmin, b.Ymax - b.Ymin);
      break;
    }
    default:
      return false;
  }
  const QRectF device = world.mapRect(local);
  const double pen = C.Cosmetic ? 1 : C.PenWidth * DeviceStretch(C.P);
  const double margin = 4 + (std::isfinite(pen) ? std::min(pen, 1e6) : 0);
  const QRectF view = QRectF(C.P.window()).adjusted(-margin, -margin, margin, margin);
  return std::isfinite(device.left()) && std::isfinite(device.right()) && std::isfinite(device.top()) &&
         std::isfinite(device.bottom()) && !device.adjusted(-1, -1, 1, 1).intersects(view);
}

// Texts and MTEXT: glyphs Qt caches, or, large on the device, an outline
// filled a few glyphs at a time.
void RenderText(const TRenderContext& C, const TDwgEntity& E) {
  if (E.Height <= 0) return;
  QPainter& P = C.P;
  QFont font(QStringLiteral("DejaVu Sans"));
  if (const TDwgTextStyle* style = C.Db.FindTextStyle(E.StyleName)) {
    // The style's font where the system has it.
    if (!style->TypeFace().isEmpty()) font.setFamilies({style->TypeFace(), QStringLiteral("DejaVu Sans")});
    font.setBold(style->Bold());
    font.setItalic(style->Italic());
  }
  font.setPixelSize(100);
  P.save();
  QString text = E.Text;
  text.replace(QStringLiteral("\\P"), QStringLiteral("\n"));
  if (E.Kind() == TDwgEntityKind::Text) {
    // Placed by its alignment, measured in the font it is drawn in (one at
    // its first point, left on its baseline, needs no measure).
    TTextMeasures measures;
    if (E.HorizontalAlignment != 0 || E.VerticalAlignment != 0) {
      const QFontMetricsF metrics(font);
      const double unit = E.Height / 100.0;
      measures = TTextMeasures{metrics.horizontalAdvance(text) * unit, metrics.capHeight() * unit,
                               metrics.xHeight() * unit, metrics.descent() * unit};
    }
    const TTextFrame f = TextFrame(E, measures);
    P.translate(f.At.X, f.At.Y);
    P.rotate(f.Rotation * Degrees);
    P.scale(f.ScaleX, f.ScaleY);
    P.translate(-f.Anchor.X, -f.Anchor.Y);
  } else {
    P.translate(Pt(E.Points[0]));
    P.rotate(E.Rotation * Degrees);
    P.scale(E.WidthFactor > 0 ? E.WidthFactor : 1, (E.TextGeneration & 4) != 0 ? -1 : 1);
    // Placed by its attachment point (its first line's baseline drawn at
    // the origin), measured in the font it is drawn in.
    const QFontMetricsF metrics(font);
    const double unit = E.Height / 100.0;
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    const TDoublePoint anchor = MTextAnchor(
        E, TTextMeasures{widest * unit, metrics.capHeight() * unit, metrics.xHeight() * unit, metrics.descent() * unit});
    P.translate(-anchor.X, -anchor.Y);
  }
  if (E.Oblique != 0) P.shear(Slant(E.Oblique), 0);
  // Back to Y down for the glyphs, a height of 100 units scaled to the text's.
  P.scale(E.Height / 100.0, -E.Height / 100.0);
  P.setFont(font);
  const QPointF origin(0, 0);
  if (!C.Work.Spend(FallbackWork(font, text))) {
    P.restore();
    return;
  }
  if (OutlinedText(P, 100)) FillTextOutline(P, font, origin, text, P.pen().color(), C.Work);
  else P.drawText(origin, text);
  P.restore();
}


// Whether a box of a block (Extent, heights Low to High) drawn by Drawn,
// its heights moved by Lift, lies wholly off the view, a margin of Pen
// block units and two pixels around it. An empty box shows nothing; one
// whose corners are not finite on the device is left to what it holds.
bool BoxOffView(const QPainter& P, const TModelRect& Extent, double Low, double High, const QTransform& Drawn,
                QPointF Lift, double Pen) {
  const TModelRect& b = Extent;
  if (!(b.Xmin <= b.Xmax && b.Ymin <= b.Ymax)) return true;
  if (!(Low <= High)) Low = High = 0;
  const double xs[] = {b.Xmin - Pen, b.Xmax + Pen}, ys[] = {b.Ymin - Pen, b.Ymax + Pen}, zs[] = {Low, High};
  double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
  for (int k = 0; k < 8; ++k) {
    const QPointF at = Drawn.map(QPointF(xs[k & 1], ys[(k >> 1) & 1])) + Lift * zs[k >> 2];
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) return false;
    left = std::min(left, at.x()), right = std::max(right, at.x());
    top = std::min(top, at.y()), bottom = std::max(bottom, at.y());
  }
  const QRectF view = QRectF(P.window()).adjusted(-2, -2, 2, 2);
  return right < view.left() || left > view.right() || bottom < view.top() || top > view.bottom();
}

// Whether a copy of a block (Box, its extent and heights) drawn by Drawn
// lies wholly off the view. The box is widened by half its size on each
// side, for what is measured by an estimate (a text's cell), and by a pen
// of a pixel (Stretch: device pixels a block unit).
bool BlockOffView(const QPainter& P, const TRenderScratch::TBlockBox& Box, const QTransform& Drawn, QPointF Lift,
                  double Stretch) {
  const TModelRect& b = Box.Extent;
  if (!(b.Xmin <= b.Xmax && b.Ymin <= b.Ymax)) return true;
  const double w = (b.Xmax - b.Xmin) / 2, h = (b.Ymax - b.Ymin) / 2, d = (Box.Z[1] - Box.Z[0]) / 2;
  TModelRect wide = b;
  wide.Xmin -= w, wide.Xmax += w, wide.Ymin -= h, wide.Ymax += h;
  return BoxOffView(P, wide, Box.Z[0] - d, Box.Z[1] + d, Drawn, Lift, Stretch > 0 ? 1 / Stretch : 0);
}

// An insert on a tilted plane, or any insert under one: each copy of its
// block by the map in space of the inserts down to it, of which the
// painter's transformation is the part that takes the block's X and Y to
// the device and Lift the part that takes its height there.
void RenderInsertInSpace(const TRenderContext& C, const TDwgEntity& E, const TDwgBlock& B) {
  QPainter& P = C.P;
  TDrawingWork& Work = C.Work;
  const QTransform outer = P.worldTransform();
  const double lx = C.Lifted ? C.Lift.x() : 0, ly = C.Lifted ? C.Lift.y() : 0;
  Work.EnterInsert();
  // What the block can cover, by which a copy off the view is passed by
  // before its entities are walked (a tilted array of a million copies of
  // a hatch took minutes walking those no pixel showed).
  const TRenderScratch::TBlockBox& box = C.Scratch.Box(B, C.Depth + 1, Work);
  for (int32_t row = 0; row < std::max(E.Rows, 1) && Work.Going(); ++row)
    for (int32_t column = 0; column < std::max(E.Columns, 1); ++column) {
      if ((row > 0 || column > 0) && !Work.Spend(1)) break;
      const TInsertMatrix m = InsertMatrix(E, B.Origin, column, row);
      const auto x = [&](int j) { return outer.m11() * m.M[0][j] + outer.m21() * m.M[1][j] + lx * m.M[2][j]; };
      const auto y = [&](int j) { return outer.m12() * m.M[0][j] + outer.m22() * m.M[1][j] + ly * m.M[2][j]; };
      // A view in perspective takes the block's X and Y through its
      // plane, heights left out.
      const bool projective = outer.type() == QTransform::TxProject;
      const QTransform inner =
          projective ? QTransform(m.M[0][0], m.M[1][0], m.M[0][1], m.M[1][1], m.M[0][3], m.M[1][3]) * outer
                     : QTransform(x(0), y(0), x(1), y(1), x(3) + outer.dx(), y(3) + outer.dy());
      double stretch = 1;
      bool cosmetic = C.Cosmetic;
      QTransform drawn = inner;
      const bool drawable = DrawnStretch(inner, stretch);
      if (!drawable || (!projective && Flattened(inner))) {
        if (projective || !EdgeOn(E, inner, drawn, stretch)) continue;
        cosmetic = true;
      }
      const QPointF lift(x(2), y(2));
      const bool lifted = !projective && (lift.x() != 0 || lift.y() != 0);
      if (!projective && box.Known && BlockOffView(P, box, drawn, lift, stretch)) continue;
      P.setWorldTransform(drawn);
      RenderBlock(TRenderContext{C.Db, P, C.Depth + 1, 1 / stretch, Work, C.Scratch, cosmetic, lift, lifted, &DrawnLayer(C, E)},
                  B);
    }
  Work.LeaveInsert();
  P.setWorldTransform(outer);
}

// An insert's block, once for each copy of its array, a level deeper.
void RenderInsert(const TRenderContext& C, const TDwgEntity& E) {
  const TDwgBlock* b = C.Db.FindBlock(E.BlockName);
  if (!b) return;
  if (C.Depth + 1 > MaxInsertDepth) {
    if (b->Count() > 0) C.Work.NoteTooDeep();
    return;
  }
  QPainter& P = C.P;
  TDrawingWork& Work = C.Work;
  // The transformation alone is kept and put back (pens and brushes are set
  // for each entity): a painter's whole state saved for each of many
  // thousands of inserts was most of their drawing.
  const QTransform outer = P.worldTransform();
  if (C.Lifted || InsertTilted(E)) {
    RenderInsertInSpace(C, E, *b);
    return;
  }
  P.translate(Pt(E.Points[0]));
  P.rotate(E.Rotation * Degrees);
  const QTransform turned = P.worldTransform();
  Work.EnterInsert();
  // Every copy of an array counts a unit (the first was counted with the
  // insert): a grid of empty blocks is work too.
  for (int32_t row = 0; row < std::max(E.Rows, 1) && Work.Going(); ++row)
    for (int32_t column = 0; column < std::max(E.Columns, 1); ++column) {
      if ((row > 0 || column > 0) && !Work.Spend(1)) break;
      P.setWorldTransform(turned);
      P.translate(column * E.ColumnSpacing, row * E.RowSpacing);
      P.scale(E.Scales.X, E.Scales.Y);
      if (double stretch = 1; DrawnStretch(P.worldTransform(), stretch)) {
        P.translate(-b->Origin.X, -b->Origin.Y);
        RenderBlock(TRenderContext{C.Db, P, C.Depth + 1, 1 / stretch, Work, C.Scratch, C.Cosmetic, {}, false, &DrawnLayer(C, E)},
                    *b);
      }
    }
  Work.LeaveInsert();
  P.setWorldTransform(outer);
}

// Lines closer on the device than this are not drawn one by one: the
// pattern's area is tinted instead.
constexpr double DensestPatternPixels = 1.5;

// A hatch of a pattern: each family of its lines across the part of its
// bounds in view, clipped to its boundary (odd-even); dashes as the pattern
// gives them, down to a pixel or two a repeat. One of no lines shows its
// boundary.
void RenderPatternHatch(const TRenderContext& C, const TDwgEntity& E) {
  QPainter& P = C.P;
  const THatchOutline& hatch = C.Scratch.Hatch(E);
  P.save();
  P.setBrush(Qt::NoBrush);
  if (E.PatternLines.empty()) {
    if (C.Work.Spend(HatchEdgeCost * HatchEdges(E))) P.drawPath(hatch.Path);
    P.restore();
    return;
  }
  const TModelRect& b = hatch.Bounds;
  bool invertible = false;
  const QTransform local = P.worldTransform().inverted(&invertible);
  QRectF area(b.Xmin, b.Ymin, b.Xmax - b.Xmin, b.Ymax - b.Ymin);
  if (invertible) area &= local.mapRect(QRectF(P.window()).adjusted(-2, -2, 2, 2));
  if (!(area.width() >= 0 && area.height() >= 0) || area.isNull()) {
    P.restore();
    return;
  }
  const double stretch = DeviceStretch(P);
  P.setClipPath(hatch.Path, Qt::IntersectClip);
  const QPointF corners[] = {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()};
  bool tinted = false;
  for (const TDwgPatternLine& line : E.PatternLines) {
    const double dx = std::cos(line.Angle), dy = std::sin(line.Angle);
    const double across = -dy * line.Offset.X + dx * line.Offset.Y;  // the spacing of the lines
    const double shift = dx * line.Offset.X + dy * line.Offset.Y;    // and their dashes' shift
    if (!std::isfinite(across) || !std::isfinite(shift) || !std::isfinite(line.Angle)) continue;
    if (std::abs(across) * stretch < DensestPatternPixels) {
      if (!tinted && C.Work.Spend(FillWork(P, E.Loops))) {
        QColor tint = P.pen().color();
        tint.setAlphaF(0.35f);
        P.fillPath(hatch.Path, tint);
      }
      tinted = true;
      continue;
    }
    double nmin = INFINITY, nmax = -INFINITY, tmin = INFINITY, tmax = -INFINITY;
    for (const QPointF& q : corners) {
      const double x = q.x() - line.Base.X, y = q.y() - line.Base.Y;
      nmin = std::min(nmin, -dy * x + dx * y), nmax = std::max(nmax, -dy * x + dx * y);
      tmin = std::min(tmin, dx * x + dy * y), tmax = std::max(tmax, dx * x + dy * y);
    }
    const double k0 = std::ceil(std::min(nmin / across, nmax / across)),
                 k1 = std::floor(std::max(nmin / across, nmax / across));
    // Lines between bounds that are not finite have no count: none drawn.
    const double lines = k1 - k0 + 1;
    if (!(k1 >= k0) || !(lines >= 1)) continue;
    const int64_t count = int64_t(std::min(lines, 1e12));
    if (!C.Work.Spend(count * DrawCallCost)) continue;
    double repeat = 0;
    for (const double d : line.Dashes) repeat += std::isfinite(d) ? std::abs(d) : 0;
    // Dashes longer together than the largest double never repeat: the
    // line is drawn whole (its start past them would be no number).
    const bool dashed = std::isfinite(repeat) && repeat * stretch >= 2;
    // The lines go by their count: past 2^53 (a base 1e300 off) a line's
    // number plus one is itself, and a loop on it would never end.
    for (int64_t number = 0; number < count; ++number) {
      const double k = k0 + double(number);
      // The line's own origin, its dashes' start, along it.
      const double ox = line.Base.X + k * line.Offset.X, oy = line.Base.Y + k * line.Offset.Y;
      const double from = tmin - k * shift, to = tmax - k * shift;
      auto at = [&](double T) { return QPointF(ox + dx * T, oy + dy * T); };
      if (!dashed) {
        P.drawLine(at(from), at(to));
        continue;
      }
      double t = std::floor(from / repeat) * repeat;
      const double repeats = (to - t) / repeat + 1;
      if (!(repeats >= 0)) continue;
      if (!C.Work.Spend(int64_t(std::min(repeats, 1e12)) * int64_t(line.Dashes.size()))) break;
      while (t < to) {
        const double before = t;
        for (const double d : line.Dashes) {
          const double length = std::isfinite(d) ? std::abs(d) : 0;
          if (d >= 0 && t + length > from && t < to) {
            if (length == 0) P.drawPoint(at(t));
            else P.drawLine(at(std::max(t, from)), at(std::min(t + length, to)));
          }
          t += length;
        }
        if (!(t > before)) break;  // a repeat lost against the line's length
      }
    }
  }
  P.restore();
}

void RenderHatch(const TRenderContext& C, const TDwgEntity& E) {
  if (!E.SolidFill) {
    RenderPatternHatch(C, E);
    return;
  }
  if (HatchEdges(E) > HatchBandEdges) {
    if (E.HatchStyle == 1 || E.HatchStyle == 2) {
      std::vector<std::vector<TDoublePoint3D>> filled;
      for (size_t k = 0; k < E.Loops.size(); ++k)
        if (HatchLoopFilled(E, k)) filled.push_back(E.Loops[k]);
      FillHatchInBands(C.P, filled, Colour(E.TrueColor()), C.Work);
      return;
    }
    FillHatchInBands(C.P, E.Loops, Colour(E.TrueColor()), C.Work);
    return;
  }
  const THatchOutline& hatch = C.Scratch.Hatch(E);
  if (FillLargePath(C.P, hatch.Path, Colour(E.TrueColor()))) return;
  C.P.fillPath(hatch.Path, Colour(E.TrueColor()));
}

// An image's outline.
void RenderRaster(const TRenderContext& C, const TDwgEntity& E) {
  QPainter& P = C.P;
  P.save();
  P.translate(Pt(E.Points[0]));
  P.rotate(E.Rotation * Degrees);
  const QRectF outline(0, 0, E.ImageWidth, E.ImageHeight);
  if (!DrawLargePolygon(P, QPolygonF(outline), true, Qt::NoBrush)) P.drawRect(outline);
  P.restore();
}

// A 2D polyline of widths as ezdxf draws it: each run of straight segments
// a band whose sides meet at their corners, each arc a curved band, the
// width going from a segment's start width to its end width; filled, in
// drawing units, at every zoom. Its points are counted before it is made.
void RenderBand(const TRenderContext& C, const TDwgEntity& E) {
  const auto& p = E.Points;
  const size_t n = p.size();
  if (n < 2 || E.StartWidths.size() != n || E.EndWidths.size() != n) return;
  const size_t segments = E.Closed ? n : n - 1;
  const auto bulge = [&](size_t K) { return K < E.Bulges.size() ? E.Bulges[K] : 0.0; };
  const auto arcSteps = [](const TBulgeArc& Arc) {
    return std::max(3, int(std::ceil(std::abs(Arc.Sweep) / (2 * M_PI) * 128)));
  };
  int64_t points = 0;
  for (size_t k = 0; k < segments; ++k) {
    TBulgeArc arc;
    points += bulge(k) != 0 && BulgeArc(p[k], p[(k + 1) % n], bulge(k), arc) ? 2 * (arcSteps(arc) + 1) : 4;
  }
  if (!C.Work.Spend(DrawCallCost + HatchEdgeCost * points)) return;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  // Counter-clockwise, so that overlapping parts add up.
  const auto add = [&](QPolygonF Ring) {
    double area = 0;
    for (qsizetype i = 0; i < Ring.size(); ++i) {
      const QPointF &a = Ring[i], &b = Ring[(i + 1) % Ring.size()];
      area += a.x() * b.y() - b.x() * a.y();
    }
    if (area < 0) std::reverse(Ring.begin(), Ring.end());
    path.addPolygon(Ring);
    path.closeSubpath();
  };
  struct TSide {
    QPointF LeftFrom, LeftTo, RightFrom, RightTo;
  };
  std::vector<TSide> run;
  // Where two sides' lines cross (false when they run parallel).
  const auto cross = [](QPointF A, QPointF B, QPointF C2, QPointF D, QPointF& At) {
    const QPointF r = B - A, s = D - C2;
    const double d = r.x() * s.y() - r.y() * s.x();
    if (std::abs(d) <= 1e-12 * (std::abs(r.x() * s.y()) + std::abs(r.y() * s.x())) || d == 0) return false;
    const double t = ((C2.x() - A.x()) * s.y() - (C2.y() - A.y()) * s.x()) / d;
    At = A + r * t;
    return std::isfinite(At.x()) && std::isfinite(At.y());
  };
  // Two segments' sides meet where their lines cross; a corner so sharp
  // that its point runs further than ten widths off is cut square.
  const auto meet = [&](TSide& Last, TSide& Next, QPointF Corner, double Width) {
    QPointF at;
    const double limit = 10 * std::max(Width, 1e-300);
    if (cross(Last.LeftFrom, Last.LeftTo, Next.LeftFrom, Next.LeftTo, at) && QLineF(at, Corner).length() <= limit)
      Last.LeftTo = Next.LeftFrom = at;
    if (cross(Last.RightFrom, Last.RightTo, Next.RightFrom, Next.RightTo, at) && QLineF(at, Corner).length() <= limit)
      Last.RightTo = Next.RightFrom = at;
  };
  bool allStraight = true;
  // The straight run so far, drawn.
  const auto flush = [&]() {
    for (const TSide& side : run) add(QPolygonF{side.LeftFrom, side.LeftTo, side.RightTo, side.RightFrom});
    run.clear();
  };
  for (size_t k = 0; k < segments; ++k) {
    const TDoublePoint3D &a = p[k], &b = p[(k + 1) % n];
    const double ws = E.StartWidths[k] / 2, we = E.EndWidths[k] / 2;
    TBulgeArc arc;
    if (bulge(k) != 0 && BulgeArc(a, b, bulge(k), arc)) {
      allStraight = false;
      flush();
      const int steps = arcSteps(arc);
      QPolygonF ring;
      ring.reserve(2 * (steps + 1));
      for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps, angle = arc.Start + arc.Sweep * t, r = arc.Radius + ws + (we - ws) * t;
        ring << QPointF(arc.Cx + r * std::cos(angle), arc.Cy + r * std::sin(angle));
      }
      for (int i = steps; i >= 0; --i) {
        const double t = double(i) / steps, angle = arc.Start + arc.Sweep * t, r = arc.Radius - ws - (we - ws) * t;
        ring << QPointF(arc.Cx + r * std::cos(angle), arc.Cy + r * std::sin(angle));
      }
      add(ring);
      continue;
    }
    const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length)) continue;
    const double nx = -dy / length, ny = dx / length;
    TSide side{QPointF(a.X + nx * ws, a.Y + ny * ws), QPointF(b.X + nx * we, b.Y + ny * we),
               QPointF(a.X - nx * ws, a.Y - ny * ws), QPointF(b.X - nx * we, b.Y - ny * we)};
    if (!run.empty()) meet(run.back(), side, QPointF(a.X, a.Y), std::max(2 * ws, E.EndWidths[k ? k - 1 : 0]));
    run.push_back(side);
  }
  // A closed polyline all of straight segments turns its last corner too.
  if (E.Closed && allStraight && run.size() > 2)
    meet(run.back(), run.front(), QPointF(p[0].X, p[0].Y), std::max(E.StartWidths[0], E.EndWidths[n - 1]));
  flush();
  // Its pixels, by the band's bounds, before it is filled.
  const QRectF box = path.controlPointRect();
  TModelRect bounds;
  bounds.Xmin = box.left(), bounds.Xmax = box.right(), bounds.Ymin = box.top(), bounds.Ymax = box.bottom();
  if (!C.Work.Spend(PixelWork(C.P, bounds, true, false))) return;
  const QColor colour = Colour(E.TrueColor());
  if (!FillLargePath(C.P, path, colour)) C.P.fillPath(path, colour);
}

// A 3D face's visible edges, where some are hidden.
void RenderFaceEdges(const TRenderContext& C, const TDwgEntity& E) {
  QPainter& P = C.P;
  for (int k = 0; k < 4; ++k) {
    if ((E.InvisibleEdges & (1 << k)) != 0) continue;
    const QPointF a = Pt(E.Points[size_t(k)]), b = Pt(E.Points[size_t((k + 1) % 4)]);
    if (a == b) continue;
    const QPolygonF edge{a, b};
    if (!DrawLargePolygon(P, edge, false, Qt::NoBrush)) P.drawLine(a, b);
  }
}

// An entity in view: its work counted (false when none is left), then drawn.
inline bool RenderEntity(const TRenderContext& C, const TDwgEntity& e) {
  if (OffView(C, e)) return true;
  if (!ChargeEntity(C, e)) return false;
  if (e.Kind() != TDwgEntityKind::Insert) UsePen(C.P, Colour(e.TrueColor()), C.Cosmetic ? 1 : C.PenWidth, C.Cosmetic);
  switch (e.Kind()) {
    case TDwgEntityKind::Point:
      C.P.drawPoint(Pt(e.Points[0]));
      break;
    case TDwgEntityKind::Line:
      RenderLine(C, e);
      break;
    case TDwgEntityKind::LWPolyline:
    case TDwgEntityKind::Polyline3D:
      if (!e.StartWidths.empty()) RenderBand(C, e);
      else RenderPolyline(C, e);
      break;
    case TDwgEntityKind::Arc:
      RenderArc(C, e);
      break;
    case TDwgEntityKind::Circle:
      RenderCircle(C, e);
      break;
    case TDwgEntityKind::Ellipse:
      RenderEllipse(C, e);
      break;
    case TDwgEntityKind::Solid:
    case TDwgEntityKind::Face3D:
      if (e.InvisibleEdges != 0 && e.Kind() == TDwgEntityKind::Face3D) RenderFaceEdges(C, e);
      else RenderSolid(C, e);
      break;
    case TDwgEntityKind::Text:
    case TDwgEntityKind::MText:
      RenderText(C, e);
      break;
    case TDwgEntityKind::Insert:
      RenderInsert(C, e);
      break;
    case TDwgEntityKind::Hatch:
      RenderHatch(C, e);
      break;
    case TDwgEntityKind::Raster:
      RenderRaster(C, e);
      break;
  }
  return true;
}

// An entity (not an insert) of a block under a tilted plane, where its
// points' heights move it on the device: one at a single height drawn
// shifted by it, one of points at several heights drawn from a copy with
// each point moved in the block by its own.
bool RenderLiftedEntity(const TRenderContext& C, const TDwgEntity& e) {
  // A tilted polyline's heights are its plane's: it lifts itself.
  if (PolylineTilted(e)) return RenderEntity(C, e);
  TRenderScratch::TLevel at;
  if (!C.Scratch.Level(e, C.Work, at)) return false;
  const bool level = at.Level;
  const double z = at.Z;
  if (level && z == 0) return RenderEntity(C, e);
  QPainter& P = C.P;
  const QTransform world = P.worldTransform();
  if (level) {
    if (!std::isfinite(z)) return true;
    P.setWorldTransform(world * QTransform::fromTranslate(C.Lift.x() * z, C.Lift.y() * z));
    const bool going = RenderEntity(C, e);
    P.setWorldTransform(world);
    return going;
  }
  // The device's shift of a unit of height, in the block's units.
  bool invertible = false;
  const QTransform back = QTransform(world.m11(), world.m12(), world.m21(), world.m22(), 0, 0).inverted(&invertible);
  if (!invertible) return RenderEntity(C, e);
  const QPointF unit = back.map(C.Lift);
  const auto lifted = [&](TDoublePoint3D& p) {
    p.X += unit.x() * p.Z;
    p.Y += unit.y() * p.Z;
  };
  // Off the view, by its points' box and heights, it costs its visit.
  if (BoxOffView(P, at.Box, at.Low, at.High, world, C.Lift, C.Cosmetic ? 0 : C.PenWidth)) return true;
  // The copy and, for a hatch, its outline are made for this copy of the
  // block alone: counted by their points before they are made.
  int64_t points = int64_t(e.Points.size());
  for (const auto& loop : e.Loops) points += int64_t(loop.size());
  if (!C.Work.Spend(points * (e.Kind() == TDwgEntityKind::Hatch ? HatchEdgeCost : 1))) return false;
  TDwgEntity copy(e);
  for (TDoublePoint3D& p : copy.Points) lifted(p);
  for (auto& loop : copy.Loops)
    for (TDoublePoint3D& p : loop) lifted(p);
  const bool going = RenderEntity(C, copy);
  if (copy.Kind() == TDwgEntityKind::Hatch) C.Scratch.Forget(copy);
  return going;
}

// Each entity of Block on a layer switched on: its work counted, then drawn.
void RenderBlock(const TRenderContext& C, const TDwgBlock& Block) {
  // Entities read from a file share their layer's name: its state is looked
  // up once for a run of them.
  const QChar* lastLayer = nullptr;
  qsizetype lastLayerSize = -1;
  bool lastLayerOn = true;
  for (int32_t i = 0; i < Block.Count() && C.Work.Spend(1); ++i) {
    const TDwgEntity& e = Block.Item(i);
    const QString& layer = DrawnLayer(C, e);
    if (layer.constData() != lastLayer || layer.size() != lastLayerSize) {
      lastLayer = layer.constData();
      lastLayerSize = layer.size();
      lastLayerOn = C.Db.LayerState(layer);
    }
    // An insert shows whatever its layer (ezdxf's rule): its entities of
    // layer "0" go with that layer, the others with their own.
    if ((!lastLayerOn && e.Kind() != TDwgEntityKind::Insert) || !HasItsPoints(e)) continue;
    if (C.Lifted && e.Kind() != TDwgEntityKind::Insert) {
      if (!RenderLiftedEntity(C, e)) break;
    } else if (!RenderEntity(C, e)) {
      break;
    }
  }
}

}  // namespace

TModelRect DrawingExtent(const TDwgDatabase& Drawing, TDrawingWork* Work) {
  TModelRect r;
  r.Xmin = r.Ymin = 1.7e308;
  r.Xmax = r.Ymax = -1.7e308;
  const TDwgBlock& model = Drawing.ModelSpace();
  // One count for the whole drawing, as rendering has: many inserts of a
  // deeply nested block would otherwise each measure millions of entities.
  TDrawingWork own;
  TDrawingWork& work = Work ? *Work : own;
  for (int32_t i = 0; i < model.Count() && work.Going(); ++i) {
    const TModelRect b = model.Item(i).GetBoundingBox(work);
    if (b.Xmin > b.Xmax) continue;
    r.Xmin = std::min(r.Xmin, b.Xmin);
    r.Ymin = std::min(r.Ymin, b.Ymin);
    r.Xmax = std::max(r.Xmax, b.Xmax);
    r.Ymax = std::max(r.Ymax, b.Ymax);
  }
  return r;
}

int64_t EstimateDrawingWork(const TDwgDatabase& Drawing, int64_t Cap) {
  QHash<QPair<const TDwgBlock*, int>, int64_t> known;
  return EstimateWork(Drawing, Drawing.ModelSpace(), 0, Cap, known);
}

void RenderDrawing(const TDwgDatabase& Drawing, QPainter& Painter, const QRectF& Target, const TModelRect& Extent,
                   TDrawingWork* Work) {
  const double w = Extent.Xmax - Extent.Xmin, h = Extent.Ymax - Extent.Ymin;
  if (!(w > 0) || !(h > 0) || Target.isEmpty()) return;
  const double scale = std::min(Target.width() / w, Target.height() / h);
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, true);
  Painter.translate(Target.center());
  Painter.scale(scale, -scale);
  Painter.translate(-(Extent.Xmin + Extent.Xmax) / 2, -(Extent.Ymin + Extent.Ymax) / 2);
  TDrawingWork own;
  TDrawingWork& work = Work ? *Work : own;
  if (work.OnProgress) work.SetExpected(EstimateDrawingWork(Drawing, work.Limit()));
  TRenderScratch scratch;
  RenderBlock(TRenderContext{Drawing, Painter, 0, 1 / scale, work, scratch, false}, Drawing.ModelSpace());
  Painter.restore();
}

void RenderDrawingWindow(const TDwgDatabase& Drawing, QPainter& Painter, const QRectF& DeviceRect,
                         const TModelRect& ModelWindow, const TAffineMatrix* Transform, TDrawingWork* Work) {
  const double w = ModelWindow.Xmax - ModelWindow.Xmin, h = ModelWindow.Ymax - ModelWindow.Ymin;
  if (!(w > 0) || !(h > 0) || DeviceRect.isEmpty()) return;
  const double sx = DeviceRect.width() / w, sy = DeviceRect.height() / h;
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, true);
  Painter.translate(DeviceRect.left(), DeviceRect.bottom());
  Painter.scale(sx, -sy);
  Painter.translate(-ModelWindow.Xmin, -ModelWindow.Ymin);
  if (Transform) {
    const auto& a = Transform->A;
    Painter.setTransform(QTransform(a[0][0], a[0][1], a[1][0], a[1][1], a[2][0], a[2][1]) * Painter.transform());
  }
  TDrawingWork own;
  TDrawingWork& work = Work ? *Work : own;
  if (work.OnProgress) work.SetExpected(EstimateDrawingWork(Drawing, work.Limit()));
  TRenderScratch scratch;
  RenderBlock(TRenderContext{Drawing, Painter, 0, 1 / std::max(1e-12, std::max(sx, sy)), work, scratch, true},
              Drawing.ModelSpace());
  Painter.restore();
}

namespace {

// The whole model space into Target, for a file: what could not be measured
// or drawn within the limit is logged, the rest written.
void RenderWhole(const TDwgDatabase& Drawing, QPainter& Painter, const QRectF& Target, const QString& FileName) {
  TDrawingWork measure;
  const TModelRect extent = DrawingExtent(Drawing, &measure);
  if (!measure.Going()) LogMessage(QStringLiteral("%1: %2").arg(FileName, measure.ExtentMessage()), lpMain);
  TDrawingWork draw;
  RenderDrawing(Drawing, Painter, Target, extent, &draw);
  if (!draw.Going()) LogMessage(QStringLiteral("%1: %2").arg(FileName, draw.Message()), lpMain);
}

}  // namespace

void SaveDrawingSvg(const TDwgDatabase& Drawing, const QString& FileName, int32_t Width, int32_t Height) {
  // Drawn into memory, then written aside and renamed over the target.
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&bytes);
  svg.setSize(QSize(Width, Height));
  svg.setViewBox(QRect(0, 0, Width, Height));
  svg.setResolution(96);
  QPainter painter;
  if (!painter.begin(&svg)) throw EDwgError(QStringLiteral("Невозможно создать файл %1").arg(FileName));
  painter.fillRect(QRectF(0, 0, Width, Height), Qt::white);
  RenderWhole(Drawing, painter, QRectF(0, 0, Width, Height), FileName);
  painter.end();
  SaveFileContents(FileName, bytes.data());
}

void SaveDrawingPdf(const TDwgDatabase& Drawing, const QString& FileName, int32_t Width, int32_t Height) {
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  {  // the writer ends its file when it goes
    QPdfWriter pdf(&bytes);
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QSizeF(Width, Height), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&pdf)) throw EDwgError(QStringLiteral("Невозможно создать файл %1").arg(FileName));
    painter.fillRect(QRectF(0, 0, Width, Height), Qt::white);
    RenderWhole(Drawing, painter, QRectF(0, 0, Width, Height), FileName);
    painter.end();
  }
  SaveFileContents(FileName, bytes.data());
}

void SaveDrawingAs(const TDwgDatabase& Drawing, const QString& FileName, int32_t SaveAsType) {
  const QString ext = Dwg::GetAcSaveAsExt(SaveAsType);
  if (ext == QStringLiteral(".dwg")) throw EDwgError(QStringLiteral("Сохранение в формате DWG не поддерживается"));
  if (ext == QStringLiteral(".dwt")) throw EDwgError(QStringLiteral("Сохранение в формате DWT не поддерживается"));
  SaveDrawingDxf(Drawing, FileName, SaveAsType == 1 || SaveAsType == -4 || SaveAsType == -5 ? TDxfVersion::R12
                                                                                            : TDxfVersion::R2000);
}

}  // namespace tavex
