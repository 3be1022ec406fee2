// The host layers' renderer: the features' colours, switch symbols and labels.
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

const TRendererClassDesc THostFeatureRenderer::ClassInfo{
    "THostFeatureRenderer", &TRenderer::ClassInfo,
    [](TRenderers* O) -> TRenderer* { return new THostFeatureRenderer(O); }, &THostFeatureRenderer::Description,
    &TRenderer::NewImageIndex, [] { return std::vector<uint8_t>{1, 3, 5}; }};

QString THostFeatureRenderer::Description() { return QStringLiteral("Цвета и состояния объектов"); }

void RegisterHostFeatureRenderer() { RegisterRendererClass(&THostFeatureRenderer::ClassInfo); }

double THostFeatureRenderer::GetDrawReach() {
  auto* layer = dynamic_cast<THostFeatureLayer*>(Layer());
  // Sizes are screen pixels: a page of another resolution takes them by k.
  const double k = Transformator() && Transformator()->SizeFactor() > 0 ? Transformator()->SizeFactor() : 1;
  return (layer ? layer->LabelReach() : kHostFigureSlack) * k;
}

void THostFeatureRenderer::RenderPoint(TFigure* Point) { Render(Point, 1); }
void THostFeatureRenderer::RenderPolyline(TFigure* Polyline) { Render(Polyline, 3); }
void THostFeatureRenderer::RenderPolygon(TFigure* Polygon) { Render(Polygon, 5); }

namespace {
// A switching symbol about Centre: off is hollow, unknown grey, error crossed.
void DrawSymbol(QPainter& p, const QPointF& Centre, const QColor& Color, int32_t State, bool Selected, double k) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Color, (Selected ? 3 : 2) * k));
  p.setBrush(State == 0 ? QBrush(Qt::white) : State == 2 ? QBrush(Qt::gray) : QBrush(Color));
  p.drawEllipse(Centre, 5 * k, 5 * k);
  if (State == 3) {
    p.drawLine(Centre + QPointF(-6, -6) * k, Centre + QPointF(6, 6) * k);
    p.drawLine(Centre + QPointF(-6, 6) * k, Centre + QPointF(6, -6) * k);
  }
}

// The symbol of one look drawn about the centre of a square picture, kept
// for the next figure of that look (a map has few looks).
const QImage& SymbolImage(const QColor& Color, int32_t State, bool Selected, double k) {
  struct TKey {
    QRgb Color;
    int32_t State;
    bool Selected;
    double K;
    bool operator==(const TKey&) const = default;
  };
  struct THash {
    size_t operator()(const TKey& Key) const {
      return std::hash<uint64_t>()((uint64_t(Key.Color) << 32) ^ (uint64_t(uint32_t(Key.State)) << 1) ^
                                   uint64_t(Key.Selected)) ^
             std::hash<double>()(Key.K);
    }
  };
  static std::unordered_map<TKey, QImage, THash> images;
  const TKey key{Color.rgba(), State, Selected, k};
  auto found = images.find(key);
  if (found != images.end()) return found->second;
  if (images.size() > 1024) images.clear();
  // Room for the cross's ends and the pen about them.
  const int half = int(std::ceil(11 * k)) + 2;
  QImage image(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  DrawSymbol(painter, QPointF(half, half), Color, State, Selected, k);
  painter.end();
  return images.emplace(key, std::move(image)).first->second;
}
// The piece of a polyline between two fractions of its length.
QPolygonF LinePiece(const QPolygonF& Line, double From, double To) {
  double length = 0;
  for (int i = 1; i < Line.size(); ++i) length += QLineF(Line[i - 1], Line[i]).length();
  QPolygonF piece;
  if (length <= 0) return piece;
  const double from = From * length, to = To * length;
  double at = 0;
  for (int i = 1; i < Line.size(); ++i) {
    const double span = QLineF(Line[i - 1], Line[i]).length();
    const double next = at + span;
    if (next >= from && at <= to && span > 0) {
      const QPointF a = Line[i - 1], d = Line[i] - a;
      if (piece.isEmpty()) piece << a + d * (std::max(from - at, 0.0) / span);
      piece << a + d * (std::min(to - at, span) / span);
    }
    at = next;
  }
  return piece;
}
}  // namespace

int64_t HostLabelCellWork(const QRectF& View, const QPolygonF& Line) {
  if (View.isEmpty()) return 0;
  constexpr double cell = 64;
  const QRectF near = View.adjusted(-cell, -cell, cell, cell);
  int64_t cells = 0;
  for (qsizetype i = 1; i < Line.size(); ++i) {
    const QRectF box = QRectF(Line[i - 1], Line[i]).normalized() & near;
    if (box.isNull() && !near.contains(Line[i])) continue;
    cells += (int64_t(box.width() / cell) + 2) * (int64_t(box.height() / cell) + 2);
  }
  return cells;
}

namespace {
// What placing labels about a line costs once every figure is drawn: its
// vertices mapped twice and cut to the view, and its segments put in the
// cells they cross (a ring running up and down the view a million times
// filled 10^7 cells, gigabytes at a printer's resolution). Counted against
// the figure's work before the line is queued; false: no room, and the
// line is left out.
bool ChargeLabelLine(const QPainter& P, const QPolygonF& Line) {
  TFigureWork* work = CurrentFigureWork();
  if (!work || Line.size() < 2) return true;
  return work->Spend(3 * int64_t(Line.size())) && work->Spend(HostLabelCellWork(DeviceInPainter(P), Line));
}
}  // namespace

void THostFeatureRenderer::Render(TFigure* Figure, int Shape) {
  QPainter* p = Canvas();
  auto* layer = dynamic_cast<THostFeatureLayer*>(Layer());
  // The look the layer's last Sync found: a change of it is drawn again then.
  const THostFeatureStyle* found = layer ? layer->StyleOf(Figure) : nullptr;
  if (!p || !found || DevicePoints().empty()) return;
  const THostFeatureStyle& style = *found;
  // Written in place: an outline may have millions of vertices.
  QPolygonF poly(qsizetype(DevicePoints().size()));
  std::copy(DevicePoints().begin(), DevicePoints().end(), poly.data());
  const QColor color = style.Selected ? SelectedFigureColor() : style.Color;
  // Sizes are screen pixels: a printer's page takes them at its resolution.
  const double k = Transformator() && Transformator()->SizeFactor() > 0 ? Transformator()->SizeFactor() : 1;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(color, (style.Selected ? 3 : 2) * k));
  if (Shape == 1) {
    // On a raster (the window, an image) the symbol is a picture drawn once
    // per look and copied: stroking a smooth circle for each of many
    // thousands of points is most of a map's drawing. Device points are
    // whole pixels, so the copy is the same picture.
    const bool raster = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster && p->device() &&
                        p->device()->devicePixelRatio() == 1;
    if (raster) {
      const QImage& symbol = SymbolImage(color, style.State, style.Selected, k);
      const int half = symbol.width() / 2;
      p->drawImage(QPoint(qRound(poly[0].x()) - half, qRound(poly[0].y()) - half), symbol);
    } else {
      DrawSymbol(*p, poly[0], color, style.State, style.Selected, k);
    }
  } else if (Shape == 5) {
    // An object's outline of many vertices goes in counted parts, as every
    // figure of the map window does.
    p->setBrush(QColor(color.red(), color.green(), color.blue(), 50));
    DrawPolygonInParts(*p, poly.constData(), int(poly.size()));
  } else {
    p->setBrush(Qt::NoBrush);
    int start = 0;
    for (int32_t count : DevicePartCounts()) {
      if (count > 1 && start + count <= poly.size()) StrokePolylineInRuns(*p, poly.constData() + start, count, false);
      start += count;
    }
    if (!style.Selected)
      for (const THostPartStyle& part : style.Parts) {
        p->setPen(QPen(part.Color, 2 * k, Qt::SolidLine, Qt::FlatCap));
        const QPolygonF piece = LinePiece(poly, part.From, part.To);
        StrokePolylineInRuns(*p, piece.constData(), int(piece.size()), false);
      }
  }
  if (style.Text.isEmpty() && Shape != 1 && layer) {
    // Unlabelled, a line still keeps the labels of other lines off it.
    if (ChargeLabelLine(*p, poly)) layer->QueueLabel(Figure, poly.boundingRect(), Transformator(), QString(), k, poly);
  } else if (!style.Text.isEmpty()) {
    // The label stays whole inside the picture (the window, a page, an
    // exported image) while its figure is in it, over every layer's figures.
    const QRectF bounds = poly.boundingRect();
    if (layer) {
      // A line of several parts is labelled by its first.
      QPolygonF outline;
      if (Shape != 1)
        outline = Shape == 3 && DevicePartCounts().size() > 1 && DevicePartCounts()[0] <= poly.size()
                      ? poly.first(DevicePartCounts()[0])
                      : poly;
      if (ChargeLabelLine(*p, outline)) layer->QueueLabel(Figure, bounds, Transformator(), style.Text, k, outline);
    } else {
      p->setPen(Qt::black);
      p->setFont(HostLabelFont(k));
      const QRectF view = p->worldTransform().inverted().mapRect(QRectF(p->window()));
      const QRectF placed = HostPlaceLabel(bounds, style.Text, view, k);
      p->drawText(HostLabelOrigin(bounds, k) + (placed.topLeft() - HostLabelRect(bounds, style.Text, k).topLeft()),
                  style.Text);
    }
  }
  if (style.Marked) {
    p->setPen(QPen(QColor(220, 0, 0), 2 * k, Qt::DashLine));
    p->setBrush(Qt::NoBrush);
    p->drawRect(poly.boundingRect().adjusted(-8 * k, -8 * k, 8 * k, 8 * k));
  }
  p->restore();
}

}  // namespace tavex::host
