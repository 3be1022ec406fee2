#pragma once
// Small helpers shared by the fuzz targets.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tavex::fuzz {

// The input as text: UTF-8, or UTF-16 (any code units, unpaired surrogates
// too) when it starts with the byte order mark FF FE.
inline QString Text(const uint8_t* data, size_t size) {
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
    return QString(reinterpret_cast<const QChar*>(data + 2), static_cast<qsizetype>((size - 2) / 2));
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A property every input must keep; a broken one stops the run like a crash.
#define TAVEX_FUZZ_CHECK(condition)                                                        \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)

// A QApplication on Qt's offscreen platform for targets that measure or
// draw text or build host objects; created once, before the first input.
void StartGuiApplication(int* argc, char*** argv);

}  // namespace tavex::fuzz
