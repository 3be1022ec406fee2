#pragma once
// Pictures as property streams keep them: a small graphic type with a class
// name, a size and a stream form. Bitmaps are BMP files (through Qt), JPEG
// images go through libjpeg-turbo; a metafile has no reader here and never
// loads.

#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/system/exception.h"

class QIODevice;

namespace tavex {

// Picture data that cannot be read.
TAVEX_EXCEPTION(EInvalidGraphic, Exception);

class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual QString ClassName() const = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  // Writes the picture's stream form at the stream's position.
  virtual void SaveToStream(QIODevice& Stream) const = 0;
  // Reads the picture from the stream's position to its end; EInvalidGraphic
  // for data that is not such a picture (the graphic is then empty).
  virtual void LoadFromStream(QIODevice& Stream) = 0;
};

// Pictures larger than this (width × height) are refused while loading, and
// so are headers that claim more pixels than their data can hold (all rows
// of an uncompressed bitmap, 256 pixels a byte when compressed), so that a
// damaged header cannot make a reader allocate without bound.
inline constexpr int64_t MaxGraphicPixels = int64_t(1) << 26;

class TBitmapImage : public TGraphic {
 public:
  TBitmapImage() = default;
  explicit TBitmapImage(const QImage& Image) : FImage(Image) {}
  QString ClassName() const override { return QStringLiteral("TBitmap"); }
  int32_t Width() const override { return FImage.width(); }
  int32_t Height() const override { return FImage.height(); }
  void SaveToStream(QIODevice& Stream) const override;
  void LoadFromStream(QIODevice& Stream) override;
  const QImage& Image() const { return FImage; }
  void SetImage(const QImage& Image) { FImage = Image; }

 private:
  QImage FImage;
};

class TJPEGImage : public TGraphic {
 public:
  TJPEGImage() = default;
  explicit TJPEGImage(const QImage& Image) : FImage(Image) {}
  QString ClassName() const override { return QStringLiteral("TJPEGImage"); }
  int32_t Width() const override { return FImage.width(); }
  int32_t Height() const override { return FImage.height(); }
  void SaveToStream(QIODevice& Stream) const override;
  void LoadFromStream(QIODevice& Stream) override;
  const QImage& Image() const { return FImage; }
  void SetImage(const QImage& Image) { FImage = Image; }
  // 1 to 100; 90 unless set.
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int Value) { FQuality = std::clamp(Value, 1, 100); }

 private:
  QImage FImage;
  int FQuality = 90;
};

// Windows metafiles: kept only as a kind; loading always fails.
class TMetafile : public TGraphic {
 public:
  QString ClassName() const override { return QStringLiteral("TMetafile"); }
  int32_t Width() const override { return 0; }
  int32_t Height() const override { return 0; }
  void SaveToStream(QIODevice& Stream) const override;
  void LoadFromStream(QIODevice& Stream) override;
};

}  // namespace tavex
