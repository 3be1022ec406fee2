#include "framework/rasters/raster_manager.h"

#include <unistd.h>

#include <cmath>
#include <new>

namespace tavex {

TRasterBudgetCell::~TRasterBudgetCell() {
  if (FManager) FManager->FreeCellData(*this);
}

bool TRasterBudgetCell::ReleaseBuffer() {
  if (FManager) FManager->FreeCellData(*this);
  return true;
}

int64_t SystemPhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? int64_t(pages) * int64_t(size) : 0;
}

TRasterManager::TRasterManager(int64_t PhysicalMemory)
    : FPhysicalMemory(PhysicalMemory > 0 ? PhysicalMemory : SystemPhysicalMemory()) {
  UpdateLimit();
}

TRasterManager::~TRasterManager() {
  while (!FUsedCells.empty()) FreeCellData(*FUsedCells.front());
}

void TRasterManager::UpdateLimit() {
  const double limit = std::round(double(FPhysicalMemory) / 100.0 * FMaxMemoryUsage);
  FMaxAllocatedMemory = std::max(MinAllocatedMemory, int64_t(limit));
}

void TRasterManager::SetMaxMemoryUsage(int32_t Value) {
  Value = std::clamp(Value, 1, 95);
  if (Value == FMaxMemoryUsage) return;
  const bool lower = Value < FMaxMemoryUsage;
  FMaxMemoryUsage = Value;
  UpdateLimit();
  if (lower) CompactMemory();
}

uint8_t* TRasterManager::AllocateCellData(TRasterBudgetCell& Cell) {
  if (Cell.FData) {
    // The most recent use goes to the end; the list node moves, nothing else.
    if (Cell.FManager == this) FUsedCells.splice(FUsedCells.end(), FUsedCells, Cell.FUsed);
    return Cell.FData.get();
  }
  const int64_t size = Cell.CellMemory();
  Cell.FData.reset(new uint8_t[size_t(std::max<int64_t>(size, 1))]);
  Cell.FDataSize = size;
  Cell.FManager = this;
  Cell.FUsed = FUsedCells.insert(FUsedCells.end(), &Cell);
  FAllocatedMemory += size;
  CompactMemory();
  return Cell.FData.get();
}

void TRasterManager::FreeCellData(TRasterBudgetCell& Cell) {
  if (Cell.FManager != this) return;
  FUsedCells.erase(Cell.FUsed);
  Cell.FManager = nullptr;
  if (Cell.FData) {
    FAllocatedMemory -= Cell.FDataSize;
    Cell.FDataSize = 0;
    Cell.FData.reset();
  }
}

void TRasterManager::CompactMemory() {
  auto it = FUsedCells.begin();
  while (FAllocatedMemory > FMaxAllocatedMemory && int32_t(FUsedCells.size()) > MinKeptBuffers &&
         it != FUsedCells.end()) {
    TRasterBudgetCell* cell = *it;
    ++it;  // the release takes the cell out of the list
    if (cell->Locked()) continue;
    try {
      cell->ReleaseBuffer();
    } catch (...) {
      // A cell that cannot be released stays; the next ones are tried.
    }
  }
}

namespace {
// Zero before any constructor runs: the counter needs no initialisation of its own.
int gManagerUses = 0;
alignas(TRasterManager) unsigned char gManagerStorage[sizeof(TRasterManager)];
TRasterManager* gManager = nullptr;
}  // namespace

TRasterManagerUse::TRasterManagerUse() {
  if (gManagerUses++ == 0 && !gManager) gManager = new (gManagerStorage) TRasterManager();
}

TRasterManagerUse::~TRasterManagerUse() {
  if (--gManagerUses > 0 || !gManager) return;
  gManager->~TRasterManager();
  gManager = nullptr;
}

TRasterManager& RasterManager() {
  // Asked after the last user went (a late static elsewhere): a new one.
  if (!gManager) gManager = new (gManagerStorage) TRasterManager();
  return *gManager;
}

}  // namespace tavex
