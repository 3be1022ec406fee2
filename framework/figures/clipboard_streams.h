#pragma once
// A stream's bytes on the clipboard as one block under a format name (the
// MIME type the items travel under, as core/geometry/clipboard.h names the
// figures' one): a 32-bit little-endian length, then that many bytes.

#include <QIODevice>
#include <QString>
#include <cstdint>

namespace tavex {

// Puts Size bytes of Buffer on the clipboard as one block.
void PutClipboardBlock(const QString& Format, const void* Buffer, int32_t Size);
// Size bytes from the stream's position (a short stream raises EReadError),
// or with a negative Size the rest of the stream; nothing for no bytes.
void CopyStreamToClipboard(const QString& Format, QIODevice& Stream, int64_t Size);
// Writes the block's bytes at the stream's position; false when the
// clipboard holds no block in Format or the block is damaged (its length
// beyond the bytes it holds), and then nothing is written.
bool PasteStreamFromClipboard(const QString& Format, QIODevice& Stream);

}  // namespace tavex
