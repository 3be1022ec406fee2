/*
 * Draws the plug-in's marks over the host's map through the host's own painter. TMapHints owns the
 * hints, sets up a common font, pen and brush, and has each hint draw itself with them. A
 * TMapObjectHint takes its texts from the object when it is made, turns its model position into
 * device coordinates on each drawing and picks the shape by its style. Without a container or a
 * painter nothing is drawn.
 */
#include "plugin/core/map_hints.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "platform/host/model_point.h"

namespace tavex {

namespace {

// The device rectangle of a model rectangle x, y .. x + 5, y + 5.
QRect DeviceRect(host::IMapContainer* MC, QPointF Model) {
  // Without a transformator the model coordinates serve as device coordinates unchanged.
  ComPtr<host::ICoordinateTransformator> t = MC->Transformator();
  auto device = [&](double x, double y) {
    if (!t) return QPointF(x, y);
    ComPtr<host::IModelPoint> p = t->ModelToFlat(host::CoModelPoint::Create(x, y).get());
    return QPointF(p->X(), p->Y());
  };
  const QPointF a = device(Model.x(), Model.y());
  const QPointF b = device(Model.x() + 5, Model.y() + 5);
  // The conversion may swap the order of the corners, for instance when the vertical axis is
  // turned over; normalized() makes left and top the smaller values again.
  return QRectF(a, b).normalized().toRect();
}

// Text whose x is its horizontal centre and y its top.
void CentredText(QPainter& P, int X, int Y, const QString& Text) {
  const QFontMetrics metrics(P.font());
  // drawText expects the baseline, so the ascent is added to the top.
  P.drawText(X - metrics.horizontalAdvance(Text) / 2, Y + metrics.ascent(), Text);
}

}  // namespace

TMapObjectHint::TMapObjectHint(IPowerObject* AObject) {
  FDataLink = ComPtr<IUnknown>(static_cast<IUnknown*>(static_cast<IDispatch*>(AObject)));
  Update();
}

ComPtr<IPowerObject> TMapObjectHint::PowerObject() const {
  return FDataLink ? FDataLink.As<IPowerObject>() : ComPtr<IPowerObject>();
}

void TMapObjectHint::Update() {
  ComPtr<IPowerObject> object = PowerObject();
  if (!object) return;
  object->Refresh();
  FText << object->Name() << object->GUID() << object->ObjectTypeString();
}

void TMapObjectHint::Render(host::IMapContainer* MC) {
  QPainter* p = MC ? MC->DC() : nullptr;
  if (!p) return;
  const QRect r = DeviceRect(MC, FModelPosition);
  const int L = r.left(), T = r.top();
  switch (FHintStyle) {
    case hsTextAtRect:
      // The cut counts the line breaks too: the name "ВЛ-1" gives 4 characters, the break 2, and 4
      // of the GUID follow.
      CentredText(*p, L, T, FText.join(QStringLiteral("\r\n")).left(10));
      break;
    case hsPropList:
      for (int i = 0; i < FText.size(); ++i) CentredText(*p, L, T + 10 * i, FText[i]);
      break;
    case hsColor:
      p->drawEllipse(r);
      break;
    case hsInactive: {
      const QFontMetrics metrics(p->font());
      const int w = metrics.horizontalAdvance(kInactiveHintText);
      const int h = metrics.height();
      // With w = 40 and h = 12 the box runs from L - 23 to L + 23 and from T - 2 to T + 15, around
      // text whose top is T.
      p->drawRect(QRect(QPoint(L - w / 2 - 3, T - h / 2 + 4), QPoint(L + w / 2 + 3, T + h / 2 + 9)));
      CentredText(*p, L, T, kInactiveHintText);
      break;
    }
  }
}

TMapHints::TMapHints() = default;
TMapHints::~TMapHints() = default;

// Takes ownership; the returned index holds until ClearHints.
int TMapHints::AddHint(std::unique_ptr<TMapHint> Hint) {
  FHints.push_back(std::move(Hint));
  return int(FHints.size()) - 1;
}

void TMapHints::ClearHints() { FHints.clear(); }

void TMapHints::Render() {
  if (!FMapContainer || FHints.empty()) return;
  QPainter* p = FMapContainer->DC();
  if (!p) return;
  // The painter is the host's: its state comes back however drawing ends.
  p->save();
  struct TRestore {
    QPainter* P;
    ~TRestore() { P->restore(); }
  } restore{p};
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(10);
  font.setBold(true);
  p->setFont(font);
  p->setBrush(QColor(255, 128, 128));
  p->setPen(QPen(Qt::black, 2));
  p->setBackgroundMode(Qt::TransparentMode);
  for (const auto& hint : FHints) hint->Render(FMapContainer.get());
}

}  // namespace tavex
