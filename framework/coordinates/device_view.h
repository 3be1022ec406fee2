#pragma once
// The painter's device in the painter's own coordinates: what lies wholly
// off it draws nothing and is left out before Qt is handed it, so what a
// drawing of many pieces costs is bounded by what of it is on the view.
// Empty when unknown (no device, or a transform that cannot be inverted):
// then nothing is left out.

#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QTransform>

namespace tavex {

// The painter's device as a rectangle of its pixels, empty when it has none.
inline QRectF DeviceView(const QPainter& P) {
  const QPaintDevice* device = P.device();
  return device ? QRectF(0, 0, device->width(), device->height()) : QRectF();
}

inline QRectF DeviceInPainter(const QPainter& P) {
  const QRectF device = DeviceView(P);
  if (device.isEmpty()) return {};
  const QTransform toDevice = P.combinedTransform();
  if (!toDevice.isInvertible()) return {};
  return toDevice.inverted().mapRect(device);
}

}  // namespace tavex
