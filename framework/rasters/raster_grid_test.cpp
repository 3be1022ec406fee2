/*
 * Saves a grid renderer with two ranges to an in-memory buffer and loads it into another, then
 * checks colours, limits and flags field by field. Hand-built damaged streams follow, each of
 * which must raise Exception and leave the ranges already held in place.
 */
#include "framework/rasters/raster_grid.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"

namespace tavex {
namespace {

TEST(RasterGridRenderer, RangesRoundTripAndCountsAdjust) {
  TRasterGridRenderer renderer;
  renderer.SetRangeCount(2);
  renderer.SetDefaultColor(0x00FF8000);
  renderer.Ranges(1).MinValue = -2.5;
  renderer.Ranges(1).MaxValue = 1e9;
  renderer.Ranges(1).Hidden = true;
  renderer.Ranges(1).Style = rgsColorRow;
  renderer.Ranges(1).MaxColor = 0xFFFFFFFF;
  renderer.Ranges(1).ColorRow = 7;
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  renderer.SaveToStream(b);
  // A 12-byte header, then 31 bytes for each range: 12 + 62 = 74 here.
  EXPECT_EQ(b.size(), 12 + 2 * 31);
  b.seek(0);
  TRasterGridRenderer back;
  // Nine ranges beforehand show that loading replaces the count instead of adding to it.
  back.SetRangeCount(9);
  back.LoadFromStream(b);
  ASSERT_EQ(back.RangeCount(), 2);
  EXPECT_EQ(back.DefaultColor(), 0x00FF8000u);
  EXPECT_DOUBLE_EQ(back.Ranges(1).MinValue, -2.5);
  EXPECT_DOUBLE_EQ(back.Ranges(1).MaxValue, 1e9);
  EXPECT_TRUE(back.Ranges(1).Hidden);
  EXPECT_EQ(back.Ranges(1).Style, rgsColorRow);
  EXPECT_EQ(back.Ranges(1).MaxColor, 0xFFFFFFFFu);
  EXPECT_EQ(back.Ranges(1).ColorRow, 7);

  back.SetRangeCount(5);
  EXPECT_EQ(back.RangeCount(), 5);
  EXPECT_DOUBLE_EQ(back.Ranges(1).MinValue, -2.5);
  // A negative count becomes 0, after which even index 0 is out of range.
  back.SetRangeCount(-1);
  EXPECT_EQ(back.RangeCount(), 0);
  EXPECT_THROW(back.Ranges(0), Exception);
}

TEST(RasterGridRenderer, DamagedStreamsChangeNothing) {
  TRasterGridRenderer renderer;
  renderer.SetRangeCount(3);
  const struct {
    const char* Name;
    int32_t Version, Count, RangeVersion;
  } cases[] = {{"version 2", 2, 0, 1}, {"huge count", 1, 1 << 30, 1}, {"range version 2", 1, 1, 2},
               {"short", 1, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    StreamWriteVersion(b, c.Version);
    StreamWriteCardinal(b, 1);
    StreamWriteInteger(b, c.Count);
    StreamWriteVersion(b, c.RangeVersion);
    // With the range version these bytes make one whole 31-byte record, so "short" announces two
    // ranges but holds only one.
    b.write(QByteArray(27, '\0'));
    b.seek(0);
    EXPECT_THROW(renderer.LoadFromStream(b), Exception);
    EXPECT_EQ(renderer.RangeCount(), 3);
  }
}

}  // namespace
}  // namespace tavex
