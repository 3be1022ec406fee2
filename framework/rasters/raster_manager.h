#pragma once
// The memory budget of raster cell buffers: every buffer is allocated
// through the manager, kept in order of last use, and the least recently
// used unlocked buffers are released whenever the total passes a share of
// the machine's physical memory. Counters are 64-bit, so shares of large
// memories fit; touching a cell moves it to the recent end in constant time.

#include <cstdint>
#include <list>
#include <memory>

namespace tavex {

class TRasterManager;

// What the budget needs of a cell: its buffer, its size, whether it is
// locked, and how to give the buffer up.
class TRasterBudgetCell {
 public:
  TRasterBudgetCell() = default;
  virtual ~TRasterBudgetCell();
  TRasterBudgetCell(const TRasterBudgetCell&) = delete;
  TRasterBudgetCell& operator=(const TRasterBudgetCell&) = delete;

  virtual int64_t CellMemory() const = 0;
  virtual bool Locked() const { return FLockCount != 0; }
  // Saves what must survive (modified data to the layer's temporary file)
  // and frees the buffer through the manager; false when it could not.
  virtual bool ReleaseBuffer();

  uint8_t* Data() const { return FData.get(); }
  bool HasData() const { return FData != nullptr; }
  void LockData() { ++FLockCount; }
  void UnlockData() {
    if (FLockCount > 0) --FLockCount;
  }

 private:
  friend class TRasterManager;
  std::unique_ptr<uint8_t[]> FData;
  // The size counted for the buffer (a destructor cannot ask the cell).
  int64_t FDataSize = 0;
  TRasterManager* FManager = nullptr;
  std::list<TRasterBudgetCell*>::iterator FUsed;
  int32_t FLockCount = 0;
};

// Holds a cell's lock for a scope.
class TCellLock {
 public:
  explicit TCellLock(TRasterBudgetCell& Cell) : FCell(Cell) { FCell.LockData(); }
  ~TCellLock() { FCell.UnlockData(); }
  TCellLock(const TCellLock&) = delete;
  TCellLock& operator=(const TCellLock&) = delete;

 private:
  TRasterBudgetCell& FCell;
};

class TRasterManager {
 public:
  // Buffers compaction never drops.
  static constexpr int32_t MinKeptBuffers = 17;
  static constexpr int64_t MinAllocatedMemory = int64_t(16) << 20;

  // PhysicalMemory 0: the machine's.
  explicit TRasterManager(int64_t PhysicalMemory = 0);
  ~TRasterManager();
  TRasterManager(const TRasterManager&) = delete;
  TRasterManager& operator=(const TRasterManager&) = delete;

  // Percent of physical memory, 1..95 (default 40).
  int32_t MaxMemoryUsage() const { return FMaxMemoryUsage; }
  void SetMaxMemoryUsage(int32_t Value);
  int64_t MaxAllocatedMemory() const { return FMaxAllocatedMemory; }
  int64_t AllocatedMemory() const { return FAllocatedMemory; }
  int64_t PhysicalMemory() const { return FPhysicalMemory; }
  int32_t UsedCellCount() const { return int32_t(FUsedCells.size()); }

  // A cell with a buffer becomes the most recent; one without gets a new
  // buffer of its cell memory (not initialised), and the budget compacts.
  uint8_t* AllocateCellData(TRasterBudgetCell& Cell);
  // Frees the buffer and forgets the cell; never raises.
  void FreeCellData(TRasterBudgetCell& Cell);
  // Releases the oldest unlocked buffers while over the limit, keeping at
  // least MinKeptBuffers.
  void CompactMemory();

 private:
  void UpdateLimit();

  std::list<TRasterBudgetCell*> FUsedCells;  // oldest use first
  int32_t FMaxMemoryUsage = 40;
  int64_t FAllocatedMemory = 0;
  int64_t FMaxAllocatedMemory = 0;
  int64_t FPhysicalMemory = 0;
};

// The process-wide manager. It is made before, and freed after, every static
// object of any file that includes this header (each such file holds one
// TRasterManagerUse, counted), so a static raster never frees its buffers
// into a manager already gone.
TRasterManager& RasterManager();

class TRasterManagerUse {
 public:
  TRasterManagerUse();
  ~TRasterManagerUse();
  TRasterManagerUse(const TRasterManagerUse&) = delete;
  TRasterManagerUse& operator=(const TRasterManagerUse&) = delete;
};
namespace {
// Defined before anything else of the including file, so made before and
// destroyed after its statics.
[[maybe_unused]] const TRasterManagerUse RasterManagerUse;
}  // namespace
// Bytes of physical memory; 0 when the system does not say.
int64_t SystemPhysicalMemory();

}  // namespace tavex
