// The host layers' labels: their font and box, their places on a page shared
// by the page's host layers, and the labels along lines.
#include "host/window/host_feature_layer.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QImage>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QWidget>
#include <limits>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>

#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/device_view.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/fill_bands.h"
#include "framework/coordinates/stroke_runs.h"
#include "framework/coordinates/transformator.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "framework/vectors/figure_fields.h"
#include "framework/vectors/layer_dataset.h"
#include "host/model/features.h"
#include "host/model/host_object.h"
#include "platform/data/errors.h"
#include "framework/streams/property_stream.h"
#include "host/window/feature_style.h"
#include "host/window/host_layer_file.h"

namespace tavex::host {

QFont HostLabelFont(double k) {
  // The application's font at its size in screen pixels, asked once per font.
  thread_local QFont base;
  thread_local int pixels = 0;
  const QFont app = QGuiApplication::font();
  if (pixels <= 0 || !(app == base)) {
    base = app;
    pixels = QFontInfo(app).pixelSize();
  }
  QFont font = app;
  // Sizes are screen pixels: a page of another resolution takes them by k.
  font.setPixelSize(std::max(1, int(std::lround(pixels * k))));
  return font;
}

QPointF HostLabelOrigin(const QRectF& FigureBounds, double k) { return FigureBounds.topRight() + QPointF(6, -4) * k; }

QRectF HostLabelRect(const QRectF& FigureBounds, const QString& Text, double k) {
  // The metrics of the last font asked (a layer measures its labels at one size).
  thread_local QFont font;
  thread_local std::optional<QFontMetricsF> last;
  const QFont wanted = HostLabelFont(k);
  if (!last || !(wanted == font)) {
    font = wanted;
    last.emplace(font);
  }
  const QFontMetricsF& metrics = *last;
  // The ink may reach a little past the advance (italic, antialiasing).
  const QRectF text = metrics.boundingRect(Text) | QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(Text),
                                                           metrics.height());
  return text.translated(HostLabelOrigin(FigureBounds, k)).adjusted(-1, -1, 1, 1);
}

QRectF HostPlaceLabel(const QRectF& FigureBounds, const QString& Text, const QRectF& View, double k) {
  const QRectF r = HostLabelRect(FigureBounds, Text, k);
  // A figure out of sight keeps its label where it is: out of sight too.
  if (View.isEmpty() || View.contains(r) || !View.intersects(FigureBounds.adjusted(-1, -1, 1, 1))) return r;
  double dx = 0, dy = 0;
  if (r.right() > View.right()) {
    // Left of the figure when there is room there, else shifted in.
    const double left = FigureBounds.left() - 6 * k - r.width();
    dx = left >= View.left() ? left - r.left() : View.right() - r.right();
  }
  if (r.left() + dx < View.left()) dx = View.left() - r.left();
  if (r.top() < View.top()) {
    // Under the figure when there is room there, else shifted in.
    const double below = FigureBounds.bottom() + 4 * k;
    dy = below + r.height() <= View.bottom() ? below - r.top() : View.top() - r.top();
  }
  if (r.bottom() + dy > View.bottom()) dy = View.bottom() - r.bottom();
  if (r.top() + dy < View.top()) dy = View.top() - r.top();
  return r.translated(dx, dy);
}

namespace {
constexpr int kLabelCell = 64;
template <typename F>
void ForLabelCells(const QRectF& Rect, F&& Visit) {
  const int x0 = int(std::floor(Rect.left() / kLabelCell)), x1 = int(std::floor(Rect.right() / kLabelCell));
  const int y0 = int(std::floor(Rect.top() / kLabelCell)), y1 = int(std::floor(Rect.bottom() / kLabelCell));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Visit((int64_t(y) << 32) ^ int64_t(uint32_t(x)));
}
}  // namespace

void THostFeatureLayer::AddLabelCells(const QRectF& Rect) {
  ForLabelCells(Rect, [&](int64_t Cell) { FLabelCells[Cell].push_back(Rect); });
}

bool THostFeatureLayer::LabelCovered(const QRectF& Rect) const {
  bool covered = false;
  ForLabelCells(Rect, [&](int64_t Cell) {
    auto It = FLabelCells.find(Cell);
    if (It == FLabelCells.end() || covered) return;
    for (const QRectF& other : It->second)
      if (other.intersects(Rect)) covered = true;
  });
  return covered;
}

bool THostFeatureLayer::TakeLabelPlace(TFigure* Figure, const QRectF& Rect) {
  // Drawn again where it stands (its figure reaches into a part redrawn).
  if (auto own = FLabelRects.find(Figure); own != FLabelRects.end() && own->second == Rect) return true;
  bool covered = false;
  for (THostFeatureLayer* layer : PageHostLayers()) covered = covered || layer->LabelCovered(Rect);
  if (covered) {
    FLabelRects.erase(Figure);
    return false;
  }
  FLabelRects[Figure] = Rect;
  AddLabelCells(Rect);
  return true;
}

void THostFeatureLayer::UpdateContentFigures(QPainter* Canvas, TCompositionCache* Cache, TCoordinateTransformator* T,
                                             uint32_t TimeOverTick, bool Flag1, bool Flag2,
                                             int32_t& CurrentUpdateFigure, int32_t& CurrentDefId,
                                             int32_t& CurrentRenderer, bool& UpdateFinished) {
  if (Canvas && T && CurrentRenderer == TCompositionLayerUpdateContentData::kNotStarted) {
    // Labels of a picture given up are not drawn into the next one.
    FQueuedLabels.clear();
    FDoneLabels.clear();
    // A new picture: the labels kept are those of the last one outside the
    // part drawn again (all of them go when the whole picture is).
    QRectF part(Canvas->viewport());
    const TRect device = T->DeviceRect();
    if (device.Right > device.Left && device.Bottom > device.Top)
      part &= QRectF(device.Left, device.Top, device.Right - device.Left, device.Bottom - device.Top);
    if (Canvas->hasClipping()) part &= Canvas->clipBoundingRect();
    const bool whole = part.contains(QRectF(Canvas->viewport()));
    FLabelCells.clear();
    for (auto It = FLabelRects.begin(); It != FLabelRects.end();) {
      if (whole || It->second.intersects(part)) {
        It = FLabelRects.erase(It);
      } else {
        AddLabelCells(It->second);
        ++It;
      }
    }
  }
  TShapeFiguresLayer::UpdateContentFigures(Canvas, Cache, T, TimeOverTick, Flag1, Flag2, CurrentUpdateFigure,
                                           CurrentDefId, CurrentRenderer, UpdateFinished);
}

void THostFeatureLayer::QueueLabel(TFigure* Figure, const QRectF& FigureBounds, TCoordinateTransformator* T,
                                   const QString& Text, double k, const QPolygonF& Outline) {
  if (!T) return;
  const QRect device = FigureBounds.toAlignedRect();
  TQueuedLabel queued{Figure, T->PointDeviceToFlat(TPoint{device.left(), device.top()}),
                      T->PointDeviceToFlat(TPoint{device.right() + 1, device.bottom() + 1}), Text, k, {}};
  queued.Outline.reserve(size_t(Outline.size()));
  for (const QPointF& p : Outline) queued.Outline.push_back(T->PointDeviceToFlat(TPoint{qRound(p.x()), qRound(p.y())}));
  FQueuedLabels.push_back(std::move(queued));
}

namespace {
// A segment is measured exactly only when it may be within a label's reach:
// the bounding boxes' gap, taken with this much room for rounding, shows
// the others farther.
constexpr double kSegmentSlack = 1e-3;

// How far a segment is from a rectangle (0 when it touches it), or infinity
// when it is farther than sqrt(Far2). Squared distances pick the nearest of
// the twelve point-to-segment ones; only those as near as the least (ties)
// are measured by hypot, so the figure is the one the twelve hypots give.
double SegmentToRect(const QPointF& A, const QPointF& B, const QRectF& R, double Far2, bool MayCross) {
  auto inside = [&](const QPointF& P) {
    return P.x() >= R.left() && P.x() <= R.right() && P.y() >= R.top() && P.y() <= R.bottom();
  };
  if (inside(A) || inside(B)) return 0;
  double dx[12], dy[12], d2[12];
  int n = 0;
  auto pointToSegment = [&](const QPointF& P, const QPointF& S0, const QPointF& S1) {
    const QPointF d = S1 - S0;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(P - S0, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = S0 + d * t;
    dx[n] = P.x() - q.x();
    dy[n] = P.y() - q.y();
    d2[n] = dx[n] * dx[n] + dy[n] * dy[n];
    ++n;
  };
  const QPointF corners[4] = {R.topLeft(), R.topRight(), R.bottomRight(), R.bottomLeft()};
  for (int i = 0; i < 4; ++i) {
    const QPointF &c0 = corners[i], &c1 = corners[(i + 1) % 4];
    QPointF cross;
    if (MayCross && QLineF(A, B).intersects(QLineF(c0, c1), &cross) == QLineF::BoundedIntersection) return 0;
    pointToSegment(c0, A, B);
    pointToSegment(A, c0, c1);
    pointToSegment(B, c0, c1);
  }
  const double least = *std::min_element(d2, d2 + n);
  if (least > Far2) return std::numeric_limits<double>::infinity();
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < n; ++i)
    if (least < 1e-200 || d2[i] <= least * (1 + 1e-9)) best = std::min(best, std::hypot(dx[i], dy[i]));
  return best;
}

// The pieces of a polyline inside View (a segment cut at the view's edge).
std::vector<QLineF> VisiblePieces(const QPolygonF& Line, const QRectF& View) {
  std::vector<QLineF> pieces;
  for (int i = 1; i < Line.size(); ++i) {
    QPointF a = Line[i - 1], b = Line[i];
    // Liang-Barsky: the part of a-b with every coordinate inside View.
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - View.left(), View.right() - a.x(), a.y() - View.top(), View.bottom() - a.y()};
    bool out = false;
    for (int k = 0; k < 4 && !out; ++k) {
      if (p[k] == 0) {
        out = q[k] < 0;
      } else {
        const double t = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        out = t0 > t1;
      }
    }
    if (out) continue;
    pieces.emplace_back(a + QPointF(dx, dy) * t0, a + QPointF(dx, dy) * t1);
  }
  return pieces;
}

// The lines of a picture by cells, so that a label is measured against the
// lines about it only.
constexpr int kLineCell = 64;
struct TLineCells {
  struct TSegment {
    QLineF Line;
    double X0, Y0, X1, Y1;  // its bounding box, as it was dealt into the cells
    TFigure* Owner;
  };
  std::unordered_map<int64_t, std::vector<TSegment>> Cells;
  static int CellOf(double V) { return int(std::floor(V / kLineCell)); }
  void Add(const QLineF& L, TFigure* Owner) {
    const QRectF box = QRectF(L.p1(), L.p2()).normalized();
    const TSegment s{L, box.left(), box.top(), box.right(), box.bottom(), Owner};
    ForLabelCells(box, [&](int64_t Cell) { Cells[Cell].push_back(s); });
  }
  // Whether Rect is nearer Own's line than every other line of the picture,
  // that line being at most Reach from it and off it. A line farther than
  // Reach decides nothing, one touching Rect decides at once.
  bool NearestIs(const QRectF& Rect, TFigure* Own, double Reach) const {
    const QRectF around = Rect.adjusted(-Reach, -Reach, Reach, Reach);
    const double al = around.left(), ar = around.right(), at = around.top(), ab = around.bottom();
    const double rl = Rect.left(), rr = Rect.right(), rt = Rect.top(), rb = Rect.bottom();
    const double far = Reach + kSegmentSlack, far2 = far * far;
    const int x0 = CellOf(al), x1 = CellOf(ar), y0 = CellOf(at), y1 = CellOf(ab);
    double own = std::numeric_limits<double>::max(), other = own;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        auto It = Cells.find((int64_t(y) << 32) ^ int64_t(uint32_t(x)));
        if (It == Cells.end()) continue;
        for (const TSegment& s : It->second) {
          const double gx = std::max({s.X0 - rr, rl - s.X1, 0.0}), gy = std::max({s.Y0 - rb, rt - s.Y1, 0.0});
          if (gx * gx + gy * gy > far2) continue;
          // Measured once, in the first cell of those visited that holds it.
          if (CellOf(std::min(std::max(s.X0, al), ar)) != x || CellOf(std::min(std::max(s.Y0, at), ab)) != y)
            continue;
          const double d = SegmentToRect(s.Line.p1(), s.Line.p2(), Rect, far2,
                                         gx <= kSegmentSlack && gy <= kSegmentSlack);
          // It crosses or touches the label: its own line or another's, the place is not the label's.
          if (d == 0) return false;
          if (s.Owner == Own) own = std::min(own, d);
          else other = std::min(other, d);
        }
      }
    return own <= Reach && own < other;
  }
};
static_assert(kLineCell == kLabelCell, "lines and labels share the cells' walk");
}  // namespace

void THostFeatureLayer::UpdateContentLabels(QPainter* Canvas, TCoordinateTransformator* T) {
  if (FQueuedLabels.empty()) return;
  std::vector<TQueuedLabel> queued;
  queued.swap(FQueuedLabels);
  if (!Canvas || !Canvas->isActive() || !T) return;
  // What the picture shows, in the painter's coordinates, inside the
  // painter's own window.
  const QTransform toLogical = Canvas->worldTransform().inverted();
  QRectF view = toLogical.mapRect(QRectF(Canvas->window()));
  const TRect device = T->DeviceRect();
  ICompositionContainer* window = Composition() ? Composition()->UpdateContainer() : nullptr;
  if (const TFlatRect shown = window ? window->VisibleFlatExtent() : TFlatRect{}; window && shown.Xmax > shown.Xmin) {
    const TPoint a = T->PointFlatToDevice(TFlatPoint{shown.Xmin, shown.Ymax});
    const TPoint b = T->PointFlatToDevice(TFlatPoint{shown.Xmax, shown.Ymin});
    QRectF visible = QRectF(QPointF(a.X, a.Y), QPointF(b.X, b.Y)).normalized();
    // The window's scroll bars stand over the map: a label stays clear of them.
    if (auto* widget = dynamic_cast<QWidget*>(window))
      for (QScrollBar* bar : widget->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isHidden()) continue;
        if (bar->orientation() == Qt::Vertical) visible.setRight(std::min(visible.right(), visible.left() + bar->x()));
        else visible.setBottom(std::min(visible.bottom(), visible.top() + bar->y()));
      }
    view &= toLogical.mapRect(visible);
  } else if (device.Right > device.Left && device.Bottom > device.Top)
    view &= toLogical.mapRect(QRectF(device.Left, device.Top, device.Right - device.Left, device.Bottom - device.Top));
  auto toDevice = [&](const std::vector<TFlatPoint>& Points) {
    QPolygonF line;
    line.reserve(qsizetype(Points.size()));
    for (const TFlatPoint& f : Points) {
      const TPoint d = T->PointFlatToDevice(f);
      line << QPointF(d.X, d.Y);
    }
    return line;
  };
  // The lines of every host layer of the page in sight (a label is kept off
  // those of the layers drawn before and after this one alike).
  TLineCells lines;
  const QRectF nearView = view.adjusted(-kLineCell, -kLineCell, kLineCell, kLineCell);
  auto addLines = [&](const std::vector<TQueuedLabel>& Labels) {
    for (const TQueuedLabel& L : Labels) {
      if (L.Outline.size() < 2) continue;
      for (const QLineF& piece : VisiblePieces(toDevice(L.Outline), nearView)) lines.Add(piece, L.Figure);
    }
  };
  addLines(queued);
  for (THostFeatureLayer* layer : PageHostLayers()) {
    addLines(layer->FDoneLabels);
    if (layer != this) addLines(layer->FQueuedLabels);
  }
  Canvas->save();
  Canvas->setPen(Qt::black);
  double font = 0;
  for (const TQueuedLabel& L : queued) {
    if (L.Text.isEmpty()) continue;
    const TPoint a = T->PointFlatToDevice(L.TopLeft), b = T->PointFlatToDevice(L.BottomRight);
    const QRectF bounds = QRectF(QPointF(a.X, a.Y), QPointF(b.X, b.Y)).normalized().adjusted(0, 0, -1, -1);
    const QRectF text = HostLabelRect(bounds, L.Text, L.K);
    QRectF placed;
    bool found = false;
    if (L.Outline.size() < 2) {
      placed = HostPlaceLabel(bounds, L.Text, view, L.K);
      // Never cut: a label of a figure in sight that cannot lie whole inside
      // the view is left out.
      found = view.contains(placed) && TakeLabelPlace(L.Figure, placed);
    } else {
      // A line's label by a point of its own line in sight, the middle of
      // what is seen first, on a side of it where no other line is nearer;
      // inside the room its figure's redraw clears (the figure's slack about
      // it, the layer's label reach to its right).
      const double gap = 4 * L.K;
      const QRectF room = bounds.adjusted(-kHostFigureSlack * L.K + 1, -kHostFigureSlack * L.K + 1,
                                          LabelReach() * L.K - 1, kHostFigureSlack * L.K - 1);
      const std::vector<QLineF> seen = VisiblePieces(toDevice(L.Outline), view);
      double length = 0;
      for (const QLineF& piece : seen) length += piece.length();
      // Drawn again where it stood, while that place is still its own.
      if (auto own = FLabelRects.find(L.Figure); own != FLabelRects.end()) {
        const QRectF was = own->second;
        if (view.contains(was) && room.contains(was) && lines.NearestIs(was, L.Figure, 2 * gap + 1) &&
            TakeLabelPlace(L.Figure, was)) {
          placed = was;
          found = true;
        }
      }
      static constexpr double kAlong[] = {0.5, 0.35, 0.65, 0.2, 0.8, 0.1, 0.9, 0.03, 0.97};
      for (size_t i = 0; !found && length > 0 && i < std::size(kAlong); ++i) {
        double at = kAlong[i] * length;
        QPointF p;
        for (const QLineF& piece : seen) {
          if (at <= piece.length()) {
            p = piece.pointAt(piece.length() > 0 ? at / piece.length() : 0);
            break;
          }
          at -= piece.length();
        }
        const QSizeF size = text.size();
        const QRectF sides[] = {QRectF(p + QPointF(-size.width() / 2, -gap - size.height()), size),
                                QRectF(p + QPointF(-size.width() / 2, gap), size),
                                QRectF(p + QPointF(gap, -gap - size.height()), size),
                                QRectF(p + QPointF(gap, gap), size),
                                QRectF(p + QPointF(-gap - size.width(), -gap - size.height()), size),
                                QRectF(p + QPointF(-gap - size.width(), gap), size)};
        for (const QRectF& side : sides) {
          if (!view.contains(side) || !room.contains(side) || !lines.NearestIs(side, L.Figure, 2 * gap + 1)) continue;
          if (!TakeLabelPlace(L.Figure, side)) continue;
          placed = side;
          found = true;
          break;
        }
      }
      if (!found) FLabelRects.erase(L.Figure);
    }
    if (!found) {
      FLabelRects.erase(L.Figure);
      continue;
    }
    if (L.K != font) {
      Canvas->setFont(HostLabelFont(L.K));
      font = L.K;
    }
    Canvas->drawText(HostLabelOrigin(bounds, L.K) + (placed.topLeft() - text.topLeft()), L.Text);
  }
  Canvas->restore();
  // Kept till the next picture: the host layers drawn after this one keep
  // their labels off these lines.
  for (TQueuedLabel& L : queued)
    if (L.Outline.size() >= 2) FDoneLabels.push_back(std::move(L));
}

QRectF THostFeatureLayer::LabelRectOf(TFigure* Figure) const {
  auto It = FLabelRects.find(Figure);
  return It == FLabelRects.end() ? QRectF() : It->second;
}

}  // namespace tavex::host
