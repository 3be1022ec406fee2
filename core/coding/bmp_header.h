#pragma once
// The headers of a Windows bitmap file, read for the checks a reader makes
// before it lets a decoder allocate the picture: the bytes come from outside.

#include <cstdint>

class QByteArray;

namespace tavex {

struct TBmpHeader {
  int64_t DataOffset = 0;    // where the pixel rows start
  uint32_t InfoSize = 0;     // size of the info header; 12 for the old core header
  int64_t Width = 0;
  int64_t Height = 0;        // rows; the negative height of a top-down picture made positive
  int32_t Bits = 0;          // bits per pixel
  uint32_t Compression = 0;  // 0 plain rows, 1 and 2 run-length coding, 3 bit fields
};

// Reads the file header and the info header's fields into Header; false when
// the bytes do not start with "BM" or are too short for the fields. The
// values themselves are not checked: each caller applies its own limits.
bool ReadBmpHeader(const QByteArray& Bytes, TBmpHeader& Header);

}  // namespace tavex
