#pragma once
// The colouring of grid values: ranges of values with their colours, kept
// in RST files beside the grid. Drawing does not use them yet.

#include <QIODevice>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavex {

enum TRasterGridRangeStyle : uint8_t { rgsFixed, rgsLinear, rgsSmooth, rgsColorRow };

class TRasterGridRenderer;

class TRasterGridRange {
 public:
  double MinValue = 0;
  double MaxValue = 0;
  bool Hidden = false;
  TRasterGridRangeStyle Style = rgsFixed;
  uint32_t MinColor = 0;
  uint32_t MaxColor = 0;
  uint8_t ColorRow = 0;
};

class TRasterGridRenderer {
 public:
  int32_t RangeCount() const { return int32_t(FRanges.size()); }
  // Below the count ranges go from the end, above new ones are appended;
  // negative is 0.
  void SetRangeCount(int32_t Value);
  TRasterGridRange& Ranges(int32_t Index) const;
  // A new range at the end.
  TRasterGridRange& AddRange();
  uint32_t DefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(uint32_t Value) { FDefaultColor = Value; }

  void SaveToStream(QIODevice& S) const;
  // Versions above 1 raise EVersionMismatch; a range count beyond the bytes
  // left raises EReadError before anything is allocated.
  void LoadFromStream(QIODevice& S);

 private:
  std::vector<std::unique_ptr<TRasterGridRange>> FRanges;
  uint32_t FDefaultColor = 0;
};

}  // namespace tavex
