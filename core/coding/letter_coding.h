#pragma once
// The letter coding of binary values: bytes in pairs as three base-51 digits
// written with the characters of codes 65 to 115 (a last single byte as two),
// as binary values are stored inside attributes of XML property streams;
// optionally after zlib compression.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tavex {

QString BytesToLetterText(const void* Buffer, int32_t Count);
inline QString BytesToLetterText(const QByteArray& Bytes) {
  return BytesToLetterText(Bytes.constData(), static_cast<int32_t>(Bytes.size()));
}
// False, with Buffer untouched, when the length of Text is not the letter-text
// length of Count bytes, when a character is outside the alphabet (codes 65
// to 115) or when a group stands for more than its bytes hold; else writes
// Count bytes.
bool LetterTextToBytes(const QString& Text, void* Buffer, int32_t Count);
// 2 * (L div 3), plus 1 when L mod 3 > 0, for a text of length L.
int32_t LetterTextByteCount(const QString& Text);

// The letter text of the zlib stream (maximum compression) of the bytes.
QString CompressBufferToText(const void* Buffer, int32_t Count);
// Restores the bytes of CompressBufferToText into Buffer, never more than
// Count; false for a text of invalid length, corrupt data or when the
// restored size is not Count. Never raises.
bool DecompressTextToBuffer(const QString& Text, void* Buffer, int32_t Count);

}  // namespace tavex
