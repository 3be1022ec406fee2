/*
 * Keeps the list of value ranges and their colours, and saves and restores it as a versioned
 * binary record. The stream holds a version, the default colour and a count, then the ranges, each
 * with its own version. Saving and loading must go through the fields in the same order and
 * widths, since nothing in the stream marks where a field begins.
 */
#include "framework/rasters/raster_grid.h"

#include <algorithm>

#include "framework/rasters/raster_kinds.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"

namespace tavex {
namespace {
// Bytes of one stored range: version, two doubles, hidden, style, two
// colours, colour row.
constexpr int64_t RangeRecordSize = 4 + 8 + 8 + 1 + 1 + 4 + 4 + 1;
}  // namespace

void TRasterGridRenderer::SetRangeCount(int32_t Value) {
  const size_t count = size_t(std::max(Value, 0));
  if (count < FRanges.size()) FRanges.resize(count);
  while (FRanges.size() < count) AddRange();
}

// Although the method is const, the range it returns can be modified, because constness does not
// pass through the unique_ptr.
TRasterGridRange& TRasterGridRenderer::Ranges(int32_t Index) const {
  if (Index < 0 || Index >= RangeCount())
    throw ERasterError(QStringLiteral("Индекс диапазона вне допустимых пределов (%1)").arg(Index));
  return *FRanges[size_t(Index)];
}

// Ranges are held by pointer, so the returned reference survives later growth of the vector. It
// ends when SetRangeCount drops the range or a load replaces the list.
TRasterGridRange& TRasterGridRenderer::AddRange() {
  FRanges.push_back(std::make_unique<TRasterGridRange>());
  return *FRanges.back();
}

void TRasterGridRenderer::SaveToStream(QIODevice& S) const {
  StreamWriteVersion(S, 1);
  StreamWriteCardinal(S, FDefaultColor);
  StreamWriteInteger(S, RangeCount());
  for (const auto& r : FRanges) {
    StreamWriteVersion(S, 1);
    StreamWriteDouble(S, r->MinValue);
    StreamWriteDouble(S, r->MaxValue);
    StreamWriteBoolean(S, r->Hidden);
    StreamWriteByte(S, r->Style);
    StreamWriteCardinal(S, r->MinColor);
    StreamWriteCardinal(S, r->MaxColor);
    StreamWriteByte(S, r->ColorRow);
  }
}

void TRasterGridRenderer::LoadFromStream(QIODevice& S) {
  int32_t version = 0;
  StreamReadVersion(S, version, 1, QStringLiteral("параметров отрисовки регулярной сети данных"));
  const uint32_t defaultColor = StreamReadCardinal(S);
  const int32_t count = StreamReadInteger(S);
  // A record takes 31 bytes, so a count of 3 needs at least 93 bytes left. The product is 64-bit
  // so that a huge count cannot wrap and pass.
  if (count < 0 || int64_t(count) * RangeRecordSize > S.bytesAvailable())
    throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  std::vector<std::unique_ptr<TRasterGridRange>> ranges;
  ranges.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    StreamReadVersion(S, version, 1, QStringLiteral("параметров отрисовки диапазона данных"));
    auto r = std::make_unique<TRasterGridRange>();
    r->MinValue = StreamReadDouble(S);
    r->MaxValue = StreamReadDouble(S);
    r->Hidden = StreamReadBoolean(S);
    const uint8_t style = StreamReadByte(S);
    // A style byte above rgsColorRow, such as 4, becomes rgsFixed, so the enum holds only its
    // named values.
    r->Style = style <= rgsColorRow ? TRasterGridRangeStyle(style) : rgsFixed;
    r->MinColor = StreamReadCardinal(S);
    r->MaxColor = StreamReadCardinal(S);
    r->ColorRow = StreamReadByte(S);
    ranges.push_back(std::move(r));
  }
  // Nothing changes until the whole stream was read.
  FDefaultColor = defaultColor;
  FRanges = std::move(ranges);
}

}  // namespace tavex
