#include "framework/shapes/shape_hashes.h"

#include <QBuffer>
#include <QUuid>

#include "core/coding/hashes.h"
#include "framework/shapes/shape_multiparts.h"

namespace tavex {

QString GetShapeMultipartHash(const TShapeMultipart* Shape) {
  if (!Shape) return QString();
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Writing reads the shape only; the stream form is not declared const.
    const_cast<TShapeMultipart*>(Shape)->SaveToStream(buffer);
  }
  uint8_t digest[16];
  if (!CryptHashBuffer(bytes.constData(), int32_t(bytes.size()), digest, CALG_MD5, PROV_RSA_FULL, 16))
    return QString();
  return GuidFromBytes(digest).toString(QUuid::WithBraces).toUpper();
}

}  // namespace tavex
