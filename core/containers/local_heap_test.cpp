#include "core/containers/local_heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace tavex {
namespace {

bool AllZero(const void* P, int32_t Size) {
  const auto* b = static_cast<const uint8_t*>(P);
  for (int32_t i = 0; i < Size; ++i)
    if (b[i]) return false;
  return true;
}

TEST(LocalHeap, BumpsWithinBlocksAndNeverLooksBack) {
  TLocalHeap heap;
  EXPECT_EQ(heap.GetMem(0), nullptr);
  EXPECT_EQ(heap.GetMem(-5), nullptr);
  EXPECT_TRUE(heap.Blocks().empty());

  auto* a = static_cast<uint8_t*>(heap.GetMem(100));
  auto* b = static_cast<uint8_t*>(heap.GetMem(100));
  EXPECT_EQ(b, a + 100);
  ASSERT_EQ(heap.Blocks().size(), 1u);
  EXPECT_EQ(heap.Blocks()[0]->Capacity(), 8192);
  EXPECT_EQ(heap.UsedMemory(), 200);

  // An odd size moves the next allocation by exactly that much.
  auto* c = static_cast<uint8_t*>(heap.GetMem(18));
  EXPECT_EQ(static_cast<uint8_t*>(heap.GetMem(1)), c + 18);

  // 8000 does not fit the rest of the first block: a new block, although
  // later small requests would still have fitted into the first one.
  heap.GetMem(8000);
  ASSERT_EQ(heap.Blocks().size(), 2u);
  heap.GetMem(100);
  EXPECT_EQ(heap.Blocks().size(), 2u);
  EXPECT_EQ(heap.Blocks()[0]->Used, 219);
  EXPECT_EQ(heap.AllocatedMemory(), 2 * 8192);
}

TEST(LocalHeap, OversizedRequestsGetTheirOwnRoundedBlock) {
  TLocalHeap heap;
  auto* big = static_cast<uint8_t*>(heap.GetMem(10000));
  ASSERT_EQ(heap.Blocks().size(), 1u);
  EXPECT_EQ(heap.Blocks()[0]->Capacity(), 12288);
  EXPECT_EQ(static_cast<uint8_t*>(heap.GetMem(100)), big + 10000);
  EXPECT_EQ(heap.Blocks().size(), 1u);
}

TEST(LocalHeap, MemoryIsZeroAlsoAfterClear) {
  TLocalHeap heap;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) {
      void* p = heap.GetMem(300);
      ASSERT_TRUE(AllZero(p, 300));
      std::memset(p, 0xAB, 300);
    }
    heap.Clear();
    EXPECT_EQ(heap.UsedMemory(), 0);
    EXPECT_TRUE(heap.Blocks().empty());
  }
}

TEST(LocalHeap, BlockSizeIsRoundedToMultiplesOf32) {
  TLocalHeap heap;
  for (auto [value, expected] : {std::pair{1, 32}, {100, 128}, {8192, 8192}, {-7, 32}, {33, 64}}) {
    heap.SetBlockSize(value);
    EXPECT_EQ(heap.BlockSize(), expected) << value;
  }
  heap.SetBlockSize(100);
  heap.GetMem(10);
  EXPECT_EQ(heap.Blocks()[0]->Capacity(), 128);
}

TEST(LocalHeap, WithoutAHeapTheMemoryComesFromTheGeneralManager) {
  void* p = TLocalHeap::GetMemFrom(nullptr, 64);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 64));
  std::free(p);
  EXPECT_EQ(TLocalHeap::GetMemFrom(nullptr, 0), nullptr);
}

}  // namespace
}  // namespace tavex
