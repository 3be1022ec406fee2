#pragma once
// An arena for owners that create many small records of their own (tree
// nodes, edge records, undo items): memory is handed out by bumping a pointer
// and released only all at once, by Clear or by destroying the heap.

#include <cstdint>
#include <memory>
#include <vector>

namespace tavex {

class TLocalBlock {
 public:
  explicit TLocalBlock(int32_t ACapacity);
  int32_t Used = 0;
  int32_t Capacity() const { return FCapacity; }
  uint8_t* Memory() const { return FMemory.get(); }

 private:
  int32_t FCapacity;
  // Zero-filled at creation and aligned to a cache line, so that records of
  // 64 bytes (or a divisor of it) never straddle two lines.
  struct TFree {
    void operator()(uint8_t* P) const;
  };
  std::unique_ptr<uint8_t[], TFree> FMemory;
};

class TLocalHeap {
 public:
  TLocalHeap() = default;
  TLocalHeap(const TLocalHeap&) = delete;
  TLocalHeap& operator=(const TLocalHeap&) = delete;

  // MemSize zero-filled bytes, never handed out again until Clear; nil for
  // MemSize <= 0. No padding is added: the caller rounds sizes it needs aligned.
  void* GetMem(int32_t MemSize);
  template <class P>
  void GetMem(P*& Ptr, int32_t MemSize) { Ptr = static_cast<P*>(GetMem(MemSize)); }

  // GetMem on a heap that may be nil: without a heap the bytes come zero-filled
  // from the general memory manager and the caller releases them with std::free.
  static void* GetMemFrom(TLocalHeap* Heap, int32_t MemSize);

  void Clear();
  // Number of blocks times the current block size: an estimate (oversized
  // blocks and blocks made before a change of BlockSize count at the current size).
  int32_t AllocatedMemory() const;

  int32_t UsedMemory() const { return FUsedMemory; }
  const std::vector<std::unique_ptr<TLocalBlock>>& Blocks() const { return FBlocks; }
  int32_t BlockSize() const { return FBlockSize; }
  // Below 32 becomes 32, other values are rounded up to a multiple of 32;
  // applies to blocks created afterwards.
  void SetBlockSize(int32_t Value);

 private:
  int32_t FUsedMemory = 0;
  std::vector<std::unique_ptr<TLocalBlock>> FBlocks;
  int32_t FBlockSize = 8192;
};

}  // namespace tavex
