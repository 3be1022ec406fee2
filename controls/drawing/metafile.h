#pragma once
// Enhanced metafiles (EMF) replayed on a QPainter record by record: the
// drawing records the library's pictures use (mapping modes, pens, brushes,
// rectangles, ellipses, polygons, stretched device-independent bitmaps and
// wide text). The bytes come from outside: every length and offset is
// checked before it is read, and bitmaps are capped in size.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/system/exception.h"

class QPainter;
class QRectF;

namespace tavex {

TAVEX_EXCEPTION(EMetafileError, Exception);

constexpr int32_t MaxMetafileBitmapSide = 16384;
constexpr int64_t MaxMetafileBitmapPixels = 64ll * 1024 * 1024;

class TEnhMetafile {
 public:
  // Reads the records; raises EMetafileError for anything malformed.
  static TEnhMetafile Read(const QByteArray& Bytes);

  // The picture's bounds in device units (inclusive corners as stored).
  const QRect& Bounds() const { return FBounds; }
  int32_t Width() const { return FBounds.width(); }
  int32_t Height() const { return FBounds.height(); }
  int32_t RecordCount() const { return int32_t(FRecords.size()); }

  // Draws the picture's bounds into Rect. Smoothing 255 leaves the stretch
  // quality alone; otherwise each bitmap record chooses its own from its
  // scale. Text is always drawn as filled outlines.
  void Play(QPainter* Canvas, const QRectF& Rect, uint8_t Smoothing) const;

 private:
  struct Record {
    uint32_t Type;
    int32_t Offset;
    int32_t Size;
  };
  QByteArray FBytes;
  QRect FBounds;
  std::vector<Record> FRecords;
};

}  // namespace tavex
