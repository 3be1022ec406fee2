#include "core/containers/local_heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tavex {

namespace {
constexpr std::align_val_t kLineAlignment{64};
}

TLocalBlock::TLocalBlock(int32_t ACapacity)
    : FCapacity(ACapacity), FMemory(static_cast<uint8_t*>(::operator new[](size_t(ACapacity), kLineAlignment))) {
  std::memset(FMemory.get(), 0, size_t(ACapacity));
}

void TLocalBlock::TFree::operator()(uint8_t* P) const { ::operator delete[](P, kLineAlignment); }

void* TLocalHeap::GetMem(int32_t MemSize) {
  if (MemSize <= 0) return nullptr;
  FUsedMemory += MemSize;
  if (!FBlocks.empty()) {
    TLocalBlock& last = *FBlocks.back();
    if (last.Capacity() - last.Used >= MemSize) {
      void* p = last.Memory() + last.Used;
      last.Used += MemSize;
      return p;
    }
  }
  const int32_t capacity = FBlockSize >= MemSize ? FBlockSize : (MemSize + 4095) / 4096 * 4096;
  FBlocks.push_back(std::make_unique<TLocalBlock>(capacity));
  FBlocks.back()->Used = MemSize;
  return FBlocks.back()->Memory();
}

void* TLocalHeap::GetMemFrom(TLocalHeap* Heap, int32_t MemSize) {
  if (MemSize <= 0) return nullptr;
  if (Heap) return Heap->GetMem(MemSize);
  return std::calloc(static_cast<size_t>(MemSize), 1);
}

void TLocalHeap::Clear() {
  FUsedMemory = 0;
  FBlocks.clear();
}

int32_t TLocalHeap::AllocatedMemory() const { return static_cast<int32_t>(FBlocks.size()) * FBlockSize; }

void TLocalHeap::SetBlockSize(int32_t Value) {
  if (Value < 32) Value = 32;
  FBlockSize = (Value + 31) / 32 * 32;
}

}  // namespace tavex
