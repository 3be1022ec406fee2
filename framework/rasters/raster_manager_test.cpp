/*
 * Drives the raster memory budget with cells of made-up sizes and small pretended memories, so
 * that limits are reached after a few dozen allocations. The tests cover how the limit follows
 * from memory and percentage, which buffers go first, and how many stay even over the limit.
 */
#include "framework/rasters/raster_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tavex {
namespace {

constexpr int64_t MiB = int64_t(1) << 20;

// Refuse imitates a cell that cannot save its data: it returns false and keeps its buffer.
// Otherwise the base class frees the buffer through the manager.
class TTestCell : public TRasterBudgetCell {
 public:
  explicit TTestCell(int64_t Size) : FSize(Size) {}
  int64_t CellMemory() const override { return FSize; }
  bool ReleaseBuffer() override {
    ++Releases;
    if (Refuse) return false;
    return TRasterBudgetCell::ReleaseBuffer();
  }
  int Releases = 0;
  bool Refuse = false;

 private:
  int64_t FSize;
};

TEST(RasterManager, LimitsFollowThePhysicalMemoryIn64Bits) {
  TRasterManager big(int64_t(24) << 30);
  EXPECT_EQ(40, big.MaxMemoryUsage());
  EXPECT_EQ(int64_t(std::llround(double(int64_t(24) << 30) * 0.4)), big.MaxAllocatedMemory())
      << "40 % of 24 GiB does not fit 32 bits";
  big.SetMaxMemoryUsage(0);
  EXPECT_EQ(1, big.MaxMemoryUsage());
  big.SetMaxMemoryUsage(100);
  EXPECT_EQ(95, big.MaxMemoryUsage());
  // 10 % would be 6.4 MiB, so the lower bound applies.
  TRasterManager small(64 * MiB);
  small.SetMaxMemoryUsage(10);
  EXPECT_EQ(16 * MiB, small.MaxAllocatedMemory()) << "never below 16 MiB";
  EXPECT_GT(RasterManager().MaxAllocatedMemory(), 0);
}

TEST(RasterManager, LeastRecentlyUsedBuffersGoFirstAndLockedOnesStay) {
  TRasterManager m(200 * MiB);
  m.SetMaxMemoryUsage(10);  // 20 MiB: twenty cells of 1 MiB
  std::vector<std::unique_ptr<TTestCell>> cells;
  for (int i = 0; i < 25; ++i) cells.push_back(std::make_unique<TTestCell>(MiB));
  cells[0]->LockData();
  for (int i = 0; i < 20; ++i) m.AllocateCellData(*cells[size_t(i)]);
  EXPECT_EQ(20 * MiB, m.AllocatedMemory());
  m.AllocateCellData(*cells[1]);  // a touch: cell 1 is now the most recent
  // The total reaches 21 MiB. Cell 0 is oldest but locked, and cell 1 has moved to the end, so
  // cell 2 goes.
  m.AllocateCellData(*cells[20]);
  EXPECT_EQ(20 * MiB, m.AllocatedMemory());
  EXPECT_TRUE(cells[0]->HasData()) << "locked";
  EXPECT_TRUE(cells[1]->HasData()) << "recently used";
  EXPECT_FALSE(cells[2]->HasData()) << "the oldest unlocked one";
  cells[3]->Refuse = true;
  // Cell 0 is locked and cell 3 refuses, so the search goes on to cell 4.
  m.AllocateCellData(*cells[21]);
  EXPECT_TRUE(cells[3]->HasData()) << "a cell that cannot be released is passed over";
  EXPECT_FALSE(cells[4]->HasData());
  EXPECT_EQ(20 * MiB, m.AllocatedMemory());

  // Reading everything keeps the budget at its limit.
  std::vector<std::unique_ptr<TTestCell>> many;
  for (int i = 0; i < 500; ++i) {
    many.push_back(std::make_unique<TTestCell>(MiB));
    m.AllocateCellData(*many.back());
    ASSERT_LE(m.AllocatedMemory(), 20 * MiB);
  }
  // The base destructor frees directly, without asking ReleaseBuffer or the lock, so cells 0 and 3
  // give their memory back too.
  cells.clear();
  many.clear();
  EXPECT_EQ(0, m.AllocatedMemory()) << "destroyed cells give their buffers back";
  EXPECT_EQ(0, m.UsedCellCount());
}

TEST(RasterManager, SeventeenBuffersAlwaysStay) {
  TRasterManager m(64 * MiB);
  m.SetMaxMemoryUsage(1);  // 16 MiB
  std::vector<std::unique_ptr<TTestCell>> cells;
  for (int i = 0; i < 30; ++i) {
    cells.push_back(std::make_unique<TTestCell>(2 * MiB));
    m.AllocateCellData(*cells.back());
  }
  // 17 buffers of 2 MiB exceed the 16 MiB limit, but compaction stops at that count.
  EXPECT_EQ(17, m.UsedCellCount());
  EXPECT_EQ(34 * MiB, m.AllocatedMemory());
  EXPECT_TRUE(cells.back()->HasData());
  // An explicit free is not bound by the minimum, so the count drops to 16.
  m.FreeCellData(*cells.back());
  EXPECT_FALSE(cells.back()->HasData());
  EXPECT_EQ(16, m.UsedCellCount());
}

}  // namespace
}  // namespace tavex
