#include "framework/triangulation/trn_elements.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include <sys/mman.h>

#include "core/geometry/bezier.h"
#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "framework/coordinates/transformator.h"
#include "platform/system/exception.h"
#include "framework/shapes/shape_points.h"
#include "framework/streams/stream_primitives.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {

// ---------------------------------------------------------------------------
// The pool of network records: one free list per record size (nodes and
// triangles), blocks growing to 2 MiB. A rebuild frees the whole network and
// makes it again: while any triangulation lives, the blocks of a pool whose
// records are all gone stay and are carved again from the first, so the
// rebuild neither faults in fresh pages nor zeroes them. They go back to the
// system when the last record goes and no triangulation is left (so the
// memory leaves with the models).

namespace {

// The pools and their lock are destroyed after every other static object of
// the program (or of the plug-in module, at its unload), so a model held by
// a static still frees into them, and a module loaded again leaves none
// behind. Their owner is defined below, once the pool is.
std::mutex& PoolLock();

// The triangulations alive (counted through their element lists).
std::size_t PoolHolders = 0;

class TTrnRecordPool {
 public:
  // Records of Size bytes, each starting on an Align boundary (a power of two).
  TTrnRecordPool(std::size_t Size, std::size_t Align) : FSize((Size + Align - 1) & ~(Align - 1)), FAlign(Align) {}
  ~TTrnRecordPool() { FreeBlocks(); }
  std::size_t Size() const { return FSize; }
  void* Allocate() {
    std::lock_guard<std::mutex> lock(PoolLock());
    ++FLive;
    if (FFree) {
      void* p = FFree;
      FFree = *static_cast<void**>(p);
      return p;
    }
    if (FCur == FEnd) {
      if (FNextBlock < FBlocks.size()) {
        // A kept block, carved again front to back.
        Carve(FBlocks[FNextBlock++]);
      } else {
        // Carved front to back as records are made, so memory is touched
        // once. Blocks double from 64 KiB to 2 MiB; those of 2 MiB ask for
        // huge pages, which spares a big build a page fault every 4 KiB.
        const std::size_t bytes = FBlocks.empty() ? kFirstBlock : std::min(FBlocks.back().Bytes * 2, kHugeBlock);
        void* block = nullptr;
        if (bytes == kHugeBlock) {
          block = std::aligned_alloc(kHugeBlock, kHugeBlock);
#ifdef MADV_HUGEPAGE
          if (block) madvise(block, kHugeBlock, MADV_HUGEPAGE);
#endif
        } else {
          block = std::aligned_alloc(FAlign, bytes);
        }
        if (!block) {
          --FLive;
          throw std::bad_alloc();
        }
        try {
          FBlocks.push_back({block, bytes});
        } catch (...) {
          std::free(block);
          --FLive;
          throw;
        }
        FNextBlock = FBlocks.size();
        Carve(FBlocks.back());
      }
    }
    void* p = FCur;
    FCur += FSize;
    return p;
  }
  void Release(void* P) {
    std::lock_guard<std::mutex> lock(PoolLock());
    *static_cast<void**>(P) = FFree;
    FFree = P;
    if (--FLive == 0) Rewind();
  }
  // With the lock held: every record gone, the blocks kept or freed.
  void Rewind() {
    if (FLive != 0) return;
    FFree = nullptr;
    FCur = FEnd = nullptr;
    FNextBlock = 0;
    if (PoolHolders == 0) FreeBlocks();
  }

 private:
  struct TBlock {
    void* Data;
    std::size_t Bytes;
  };
  void Carve(const TBlock& B) {
    FCur = static_cast<char*>(B.Data);
    FEnd = FCur + (B.Bytes / FSize) * FSize;
  }
  void FreeBlocks() {
    for (const TBlock& b : FBlocks) std::free(b.Data);
    FBlocks.clear();
    FNextBlock = 0;
  }

  static constexpr std::size_t kFirstBlock = 64 * 1024, kHugeBlock = 2 * 1024 * 1024;
  std::size_t FSize;
  std::size_t FAlign;
  void* FFree = nullptr;
  char* FCur = nullptr;
  char* FEnd = nullptr;
  std::size_t FLive = 0;
  std::vector<TBlock> FBlocks;
  // The next kept block to carve after a rewind.
  std::size_t FNextBlock = 0;
};

struct TPoolsOwner {
  std::unique_ptr<std::mutex> Lock;
  std::unique_ptr<TTrnRecordPool> Nodes;
  std::unique_ptr<TTrnRecordPool> Triangles;
} gPoolsOwner __attribute__((init_priority(101)));

std::mutex& PoolLock() {
  static std::mutex* lock = [] {
    gPoolsOwner.Lock = std::make_unique<std::mutex>();
    return gPoolsOwner.Lock.get();
  }();
  return *lock;
}

TTrnRecordPool* NodePool() {
  static TTrnRecordPool* pool = [] {
    gPoolsOwner.Nodes = std::make_unique<TTrnRecordPool>(sizeof(TTrnNode), alignof(TTrnNode));
    return gPoolsOwner.Nodes.get();
  }();
  return pool;
}

TTrnRecordPool* TrianglePool() {
  // Packed at their own size: a million triangles are 2 million records,
  // and rounding each up to whole cache lines took 16 bytes of every 192.
  static TTrnRecordPool* pool = [] {
    gPoolsOwner.Triangles = std::make_unique<TTrnRecordPool>(sizeof(TTrnTriangle), alignof(TTrnTriangle));
    return gPoolsOwner.Triangles.get();
  }();
  return pool;
}

TTrnRecordPool* PoolFor(std::size_t Size) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer sees every record on its own.
  (void)Size;
  return nullptr;
#else
  if (Size == sizeof(TTrnNode)) return NodePool();
  if (Size == sizeof(TTrnTriangle)) return TrianglePool();
  return nullptr;
#endif
}

}  // namespace

void* TrnRecordAllocate(std::size_t Size) {
  if (TTrnRecordPool* pool = PoolFor(Size)) return pool->Allocate();
  return ::operator new(Size);
}

void TrnRecordRelease(void* P, std::size_t Size) {
  if (!P) return;
  if (TTrnRecordPool* pool = PoolFor(Size))
    pool->Release(P);
  else
    ::operator delete(P);
}

TTrnFigureList::TTrnFigureList(TFigureBase* AFigureBase) : TFigureList(AFigureBase) {
  std::lock_guard<std::mutex> lock(PoolLock());
  ++PoolHolders;
}

TTrnFigureList::~TTrnFigureList() {
  // The figures go after this body (in the base's destructor); the pools
  // free their blocks with the last record once no list is left.
  std::lock_guard<std::mutex> lock(PoolLock());
  if (--PoolHolders == 0) {
    NodePool()->Rewind();
    TrianglePool()->Rewind();
  }
}

}  // namespace tavex
