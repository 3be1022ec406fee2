#include "platform/system/ansi_codec.h"

#include <array>

namespace tavex {
namespace {

// Characters of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr char16_t kAnsi1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// The byte of a character, or -1 when the code page lacks it.
int Ansi1251ByteOf(char16_t c) {
  if (c < 0x80) return c;
  if (c >= 0x0410 && c <= 0x044F) return 0xC0 + (c - 0x0410);
  for (int i = 0; i < 64; ++i)
    if (kAnsi1251High[i] == c) return 0x80 + i;
  return -1;
}

}  // namespace

QString AnsiToString(QByteArrayView Bytes) {
  QString result(Bytes.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (qsizetype i = 0; i < Bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(Bytes[i]);
    if (b < 0x80)
      out[i] = QChar(b);
    else if (b >= 0xC0)
      out[i] = QChar(static_cast<char16_t>(0x0410 + (b - 0xC0)));
    else
      out[i] = QChar(kAnsi1251High[b - 0x80]);
  }
  return result;
}

QByteArray StringToAnsi(QStringView Text) {
  QByteArray result(Text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const int b = Ansi1251ByteOf(Text[i].unicode());
    result[i] = static_cast<char>(b < 0 ? '?' : b);
  }
  return result;
}

bool TryStringToAnsi(QStringView Text, QByteArray& Bytes) {
  // Every item name written passes here: raw pointers, no checks per byte.
  const qsizetype n = Text.size();
  Bytes.resize(n);
  char* out = Bytes.data();
  const char16_t* in = Text.utf16();
  // Names are nearly always ASCII: checked at once, then copied byte for byte.
  if (QtPrivate::isAscii(Text)) {
    for (qsizetype i = 0; i < n; ++i) out[i] = static_cast<char>(in[i]);
    return true;
  }
  for (qsizetype i = 0; i < n; ++i) {
    const int b = Ansi1251ByteOf(in[i]);
    if (b < 0) {
      Bytes.clear();
      return false;
    }
    out[i] = static_cast<char>(b);
  }
  return true;
}

bool IsAnsiRepresentable(QStringView Text) {
  for (const QChar c : Text)
    if (Ansi1251ByteOf(c.unicode()) < 0) return false;
  return true;
}

}  // namespace tavex
