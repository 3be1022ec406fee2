#pragma once
// Font style set of a caption or a cell (bold, italic, underline, strike-out):
// one byte of bits, shared by the property rows, the browser items and the
// spreadsheet formatting.

#include <cstdint>

namespace tavex {

using TFontStyles = uint8_t;
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

}  // namespace tavex
