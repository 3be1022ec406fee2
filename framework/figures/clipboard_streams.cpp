/*
 * Packs bytes into one length-prefixed clipboard block and unpacks them again, with the copy side
 * raising errors and the paste side turning them into false.
 */
#include "framework/figures/clipboard_streams.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>

#include "platform/automation/stream.h"

namespace tavex {

void PutClipboardBlock(const QString& Format, const void* Buffer, int32_t Size) {
  if (Size < 0) Size = 0;
  // Five bytes make a 9-byte block: 05 00 00 00, then the data.
  QByteArray block(4 + Size, '\0');
  qToLittleEndian<qint32>(Size, block.data());
  if (Size > 0) std::memcpy(block.data() + 4, Buffer, size_t(Size));
  auto* mime = new QMimeData;
  mime->setData(Format, block);
  // The clipboard takes ownership of mime, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(mime);
}

void CopyStreamToClipboard(const QString& Format, QIODevice& Stream, int64_t Size) {
  // A sequential device has no size or position to subtract, so only what is already available
  // counts as the rest.
  if (Size < 0) Size = Stream.isSequential() ? Stream.bytesAvailable() : Stream.size() - Stream.pos();
  if (Size <= 0) return;
  // Leaves room for the 4-byte prefix within a 32-bit total.
  if (Size > INT32_MAX - 4) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  QByteArray data(Size, '\0');
  ReadBuffer(Stream, data.data(), Size);
  PutClipboardBlock(Format, data.constData(), int32_t(Size));
}

bool PasteStreamFromClipboard(const QString& Format, QIODevice& Stream) {
  try {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(Format)) return false;
    const QByteArray block = mime->data(Format);
    if (block.size() < 4) return false;
    const qint32 size = qFromLittleEndian<qint32>(block.constData());
    // The block's own length is never trusted beyond what it holds.
    if (size < 0 || size > block.size() - 4) return false;
    return Stream.write(block.constData() + 4, size) == size;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tavex
