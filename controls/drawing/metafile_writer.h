#pragma once
// Writing enhanced metafiles: a paint device on which a QPainter draws and
// which records the drawing as EMF records (through libUEMF): fills as
// polypolygons, outlines as polylines, text as EXTTEXTOUTW with its font,
// pictures as STRETCHDIBITS, the clip as a clip rectangle. Coordinates are
// the device's pixels (MM_TEXT): the painter's world transformation is
// applied to them as they are recorded, so the replay needs none.

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <memory>

namespace tavex {

class TEmfPaintEngine;

class TEmfRecorder : public QPaintDevice {
 public:
  // A picture of Size pixels at Dpi dots per inch; Description goes into
  // the header.
  TEmfRecorder(const QSize& Size, double Dpi, const QString& Description);
  ~TEmfRecorder() override;
  TEmfRecorder(const TEmfRecorder&) = delete;
  TEmfRecorder& operator=(const TEmfRecorder&) = delete;

  QPaintEngine* paintEngine() const override;
  // The finished metafile (painting must have ended); EMetafileError when
  // it could not be made.
  QByteArray Bytes() const;
  const QSize& Size() const { return FSize; }

 protected:
  int metric(PaintDeviceMetric Metric) const override;

 private:
  QSize FSize;
  double FDpi;
  std::unique_ptr<TEmfPaintEngine> FEngine;
};

// The plain (Windows) metafile of an EMF this recorder made: its polygons,
// polylines, pens, brushes, fonts, text and clip as WMF records; pictures
// are left out (a WMF bitmap record would need another device format).
// EMetafileError for data that is not such an EMF.
QByteArray EmfToWmf(const QByteArray& Emf);

}  // namespace tavex
