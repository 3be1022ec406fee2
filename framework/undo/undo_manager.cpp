/*
 * Keeps the journal as two lists of blocks, each block holding the steps that put one action back.
 * Start opens a block or enters the open one, the remember calls add steps to it, and the
 * outermost Finish commits it. Undo and Redo replay a block from its last step to its first inside
 * a new bracket, so what the restoring setters remember becomes the inverse block on the other
 * list. FState decides which list that is: 0 for normal work, 1 during undo, 2 during redo. Block
 * records come from a pool in the manager and captions are shared, so blocks must not outlive
 * their manager.
 */
#include "framework/undo/undo_manager.h"

#include <QAnyStringView>
#include <QBuffer>
#include <algorithm>
#include <chrono>

#include "framework/streams/property_stream_old.h"
#include "platform/automation/safecall.h"
#include "platform/system/environment.h"

namespace tavex {

namespace {

// The item arena of a block starts small (most blocks hold a few items) and
// doubles up to the usual 8 KiB.
constexpr int32_t kUndoHeapFirstBlock = int32_t(sizeof(TUndoItem)) * 4;
constexpr int32_t kUndoHeapLastBlock = 8192;

// Tells steps that change something from those that merely frame a block. The comparison relies on
// the order of TUndoDataType: the place given to a new kind decides whether it counts as real, and
// DoFinish drops a fresh block that has no real step.
bool IsRealItem(const TUndoItem& Item) { return Item.DataType == udtMethod || Item.DataType >= udtBuffer; }

// Reads the next T from packed bytes and moves Offset past it. The value is copied out with memcpy
// because it may lie at an unaligned address. An 8-byte value at offset 4 of 10 bytes would end at
// 12, so it throws and leaves Offset where it was.
template <class T>
T ReadKept(QByteArrayView Bytes, int32_t& Offset) {
  T value;
  if (Offset + int32_t(sizeof(T)) > Bytes.size())
    throw EUndoException(QStringLiteral("Запись журнала отката повреждена"));
  std::memcpy(&value, Bytes.constData() + Offset, sizeof(T));
  Offset += int32_t(sizeof(T));
  return value;
}

// Turns a handler's failed HRESULT into an exception, so that it ends a replay in the same way as
// a failing C++ method.
void CheckHandlerResult(HRESULT Result) {
  if (Failed(Result)) SafeCallCheck(Result);
}

}  // namespace

// ---------------------------------------------------------------------------
// Blocks

TUndoBlock::TUndoBlock(TUndoManager* AUndoManager) : FUndoManager(AUndoManager) {}

// The records are made by placement new, so their destructors must be called by hand. Steps go
// newest first, and each leaves the list before its free step runs.
TUndoBlock::~TUndoBlock() {
  // As TruncateItems(0), without keeping the records for use again.
  while (!FItems.empty()) {
    PUndoItem item = FItems.back();
    FItems.pop_back();
    ReleaseItem(*item);
    item->~TUndoItem();
  }
  if (FMore)
    for (PUndoItem item : FMore->Spare) item->~TUndoItem();
}

// Takes a record from the first source that has one: the place inside the block, a record dropped
// by TruncateItems, then the arena. A block with a single step thus allocates no arena. The record
// belongs to the block, and the caller must not delete it.
PUndoItem TUndoBlock::AddItem() {
  PUndoItem item;
  if (!FFirstItemUsed) {
    FFirstItemUsed = true;
    item = new (FFirstItem) TUndoItem();
  } else if (FMore && !FMore->Spare.empty()) {
    item = FMore->Spare.back();
    FMore->Spare.pop_back();
  } else {
    if (!FMore) {
      FMore = std::make_unique<TMoreItems>();
      FMore->Heap.SetBlockSize(kUndoHeapFirstBlock);
    }
    TLocalHeap& heap = FMore->Heap;
    const auto& chunks = heap.Blocks();
    // The block size is doubled just when the last chunk has no room for another record. The first
    // chunk holds four records and the next is asked for at twice the size, until the upper limit
    // is reached.
    if (!chunks.empty() && chunks.back()->Capacity() - chunks.back()->Used < int32_t(sizeof(TUndoItem)))
      heap.SetBlockSize(std::min(heap.BlockSize() * 2, kUndoHeapLastBlock));
    item = new (heap.GetMem(int32_t(sizeof(TUndoItem)))) TUndoItem();
  }
  FItems.push_back(item);
  return item;
}

// Runs the free step of a record that is being dropped. A FreeMethod takes precedence over the
// automation handler, and a buffer of length zero gets no free call. The destructor uses this as
// well, where an exception getting out would end the program.
void TUndoBlock::ReleaseItem(TUndoItem& Item) {
  // Values kept in the record have no free step.
  if (Item.Buffer.isEmpty()) return;
  try {
    if (Item.FreeMethod) {
      Item.FreeMethod(Item.Buffer.data(), int32_t(Item.Buffer.size()));
    } else if (Item.DataType == udtComBuffer) {
      if (ComPtr<IUndoRestoreBuffer> handler = Item.UndoHandler.As<IUndoRestoreBuffer>())
        handler->FreeBuffer(Item.Buffer, int32_t(Item.Buffer.size()), Item.Cookie);
    }
  } catch (...) {
    // Releasing must go on for the other items.
  }
}

// Drops steps from the end until Pos are left, which is how a rolled back or aborted bracket loses
// just its own steps. A negative Pos counts as 0.
void TUndoBlock::TruncateItems(int32_t Pos) {
  if (Pos < 0) Pos = 0;
  while (int32_t(FItems.size()) > Pos) {
    PUndoItem item = FItems.back();
    FItems.pop_back();
    ReleaseItem(*item);
    if (item == reinterpret_cast<PUndoItem>(FFirstItem)) {
      // The record in the block is made again by the next AddItem.
      item->~TUndoItem();
      FFirstItemUsed = false;
    } else {
      *item = TUndoItem();
      // FMore exists here, because a record other than the one inside the block can only have come
      // from AddItem's arena.
      FMore->Spare.push_back(item);
    }
  }
}

// Blocks from the pool are destroyed in place and their slot is given back, while others are
// simply deleted.
void TUndoBlockDelete::operator()(TUndoBlock* Block) const {
  if (!Block->FPooled) {
    delete Block;
    return;
  }
  TUndoManager* manager = Block->FUndoManager;
  // Both the manager and the slot address must be read before the destructor ends the object. The
  // cast to void* gives the start of the complete object, which is the address that Take returned,
  // even through a pointer to the base class.
  void* slot = dynamic_cast<void*>(Block);
  Block->~TUndoBlock();
  manager->FBlockPool.Give(slot);
}

// ---------------------------------------------------------------------------
// The pool of block records

namespace {
// The first chunk holds a few blocks; each further one twice as many, up to
// a size that keeps a chunk within a few hundred kilobytes.
constexpr size_t kFirstChunkSlots = 8;
constexpr size_t kLastChunkSlots = 1024;
}  // namespace

// Returns raw memory for one block: a slot from the free list if there is one, otherwise the next
// unused slot of the last chunk. Chunks grow as 8, 16, 32 and so on up to 1024 slots. The caller
// constructs the block and must give the slot back if that fails.
void* TUndoBlockPool::Take() {
  TSlot* slot = FFree;
  if (slot) {
    FFree = slot->Next;
  } else {
    if (FChunks.empty() || FNext == FChunks.back().Count) {
      const size_t count = FChunks.empty() ? kFirstChunkSlots : std::min(FChunks.back().Count * 2, kLastChunkSlots);
      FChunks.push_back({std::make_unique_for_overwrite<TSlot[]>(count), count});
      FNext = 0;
    }
    slot = &FChunks.back().Slots[FNext++];
  }
  ++FLive;
  return slot;
}

// The slot must no longer hold a live object, since its memory now stores the link of the free
// list.
void TUndoBlockPool::Give(void* Slot) {
  auto* slot = static_cast<TSlot*>(Slot);
  slot->Next = FFree;
  FFree = slot;
  if (--FLive > 0 || FChunks.size() <= 1) return;
  // The last block went: a long journal's chunks are not kept for the next.
  FChunks.resize(1);
  // The free list may run through the chunks just released, so it is thrown away whole. No slot is
  // in use at this point, and the first chunk can be handed out again from its start.
  FFree = nullptr;
  FNext = 0;
}

// Estimates the cost of a block for the memory limit. CommitBlock stores the result in the block,
// and the same stored figure is taken off later, so the total stays right even if a kept object
// would report another size by then.
int32_t TUndoBlock::CalcMemoryUsage() const {
  const QString* stored = StoredCaption();
  const int64_t captionLength = stored ? stored->size() : Caption().size();
  // The block is counted as a header with a plain item vector; the record it
  // keeps inline for its first step is counted with the items, as any record.
  constexpr int64_t kListSize = int64_t(sizeof(std::vector<PUndoItem>));
  const int64_t header = InstanceSize() - int64_t(sizeof(FFirstItem)) - int64_t(sizeof(FItems)) + kListSize;
  // The caption part is rounded to a multiple of 4: five characters add (5 + 11) / 4 * 4 = 16.
  int64_t usage = header + kListSize + (captionLength + 11) / 4 * 4;
  for (PUndoItem item : FItems) {
    usage += 9;
    const int64_t n = item->Kept().size();
    // A step with 6000 kept bytes adds 9 and then 6007 / 4 = 1501, together 1510.
    if (n > 0) usage += (n + 7) / 4;
    const bool objectKind =
        item->DataType == udtObject || item->DataType == udtObjectIndexed || item->DataType == udtObjectIndexed2;
    const bool unknownKind = item->DataType == udtUnknown || item->DataType == udtUnknownIndexed ||
                             item->DataType == udtUnknownIndexed2;
    // These kinds begin their kept bytes with a pointer to the object. The object may report its
    // own size; without a report, a plain object counts by its InstanceSize and an interface with
    // a fixed 64.
    if ((objectKind || unknownKind) && n >= int64_t(sizeof(void*))) {
      void* kept;
      std::memcpy(&kept, item->Buffer.constData(), sizeof(kept));
      if (!kept) continue;
      try {
        if (objectKind) {
          if (auto* reporter = dynamic_cast<IUndoMemoryUsage*>(static_cast<TObject*>(kept)))
            usage += reporter->GetMemoryUsage();
          else
            usage += (item->InstanceSize + 3) / 4;
        } else {
          ComPtr<IUndoMemoryUsage> reporter = ComPtr<IUnknown>(static_cast<IUnknown*>(kept)).As<IUndoMemoryUsage>();
          usage += reporter ? reporter->GetMemoryUsage() : 64;
        }
      } catch (...) {
        // A failing report adds nothing.
      }
    }
  }
  // The sum is built in 64 bits and capped, so a huge report cannot turn into a negative usage.
  return int32_t(std::min<int64_t>(usage, std::numeric_limits<int32_t>::max()));
}

// The caption is not copied. The pointer leads to a text that the manager shares between blocks
// and must keep for as long as one of them lives.
TUndoBlockStr::TUndoBlockStr(TUndoManager* AUndoManager, const QString* ACaption)
    : TUndoBlock(AUndoManager), FCaption(ACaption) {}

TUndoBlockRes::TUndoBlockRes(TUndoManager* AUndoManager, PResStringRec ACaptionResource)
    : TUndoBlock(AUndoManager), FCaptionResource(ACaptionResource) {}

// ---------------------------------------------------------------------------
// The manager: state

TUndoManager::TUndoManager() = default;

// In undo_automation.cpp.
namespace undo_detail {
void DetachCom(TCUndoManager* Com);
void RestoreComItem(TUndoItem& Item);
}  // namespace undo_detail

// The twin is cut off first. The blocks are then released by hand while the pool and the captions
// still exist, because deleting a block hands its slot back to FBlockPool.
TUndoManager::~TUndoManager() {
  if (FCom) undo_detail::DetachCom(std::exchange(FCom, nullptr));
  FNewBlock.reset();
  FStartStack.clear();
  FUndoBlocks.clear();
  FRedoBlocks.clear();
}

int32_t TUndoManager::UndoCount(const TUndoManager* M) { return M ? int32_t(M->FUndoBlocks.size()) : 0; }
int32_t TUndoManager::RedoCount(const TUndoManager* M) { return M ? int32_t(M->FRedoBlocks.size()) : 0; }
bool TUndoManager::Enabled(const TUndoManager* M) { return M && M->IsEnabled(); }
void TUndoManager::SetEnabled(TUndoManager* M, bool Value) {
  if (M) M->FEnabled = Value;
}
bool TUndoManager::GroupActions(const TUndoManager* M) { return M && M->FGroupActions; }
void TUndoManager::SetGroupActions(TUndoManager* M, bool Value) {
  if (M) M->FGroupActions = Value;
}
int32_t TUndoManager::MemoryLimit(const TUndoManager* M) { return M ? M->FMemoryLimit : 0; }

// Values below 1024, including 0 and negative ones, are raised to 1024. The journal is trimmed at
// once only when the limit goes down, and not during an undo or redo, where CheckMemoryLimit
// returns without doing anything.
void TUndoManager::SetMemoryLimit(TUndoManager* M, int32_t Value) {
  if (!M) return;
  if (Value < 1024) Value = 1024;
  if (Value == M->FMemoryLimit) return;
  const bool lowered = Value < M->FMemoryLimit;
  M->FMemoryLimit = Value;
  if (lowered) M->CheckMemoryLimit();
}

int64_t TUndoManager::MemoryUsage(const TUndoManager* M) { return M ? M->FMemoryUsage : 0; }
bool TUndoManager::IsRestoring(const TUndoManager* M) { return M && M->FState != 0; }

// Locks are counted, so each Lock needs its own Unlock. An outermost Finish that runs while a lock
// is held keeps no block.
void TUndoManager::Lock(TUndoManager* M) {
  if (M) ++M->FLockCount;
}

void TUndoManager::Unlock(TUndoManager* M) {
  if (!M) return;
  if (M->FLockCount <= 0)
    throw EUndoException(QStringLiteral("Невозможно вызвать метод Unlock без предшествующего вызова Lock"));
  --M->FLockCount;
}

bool TUndoManager::IsLocked(const TUndoManager* M) { return M && M->FLockCount > 0; }

void TUndoManager::SetViewManager(TUndoManager* M, ComPtr<IUndoViewManager> ViewManager) {
  if (M) M->FViewManager = std::move(ViewManager);
}

// Only the finished blocks are dropped. An open bracket goes on, and its Finish commits into the
// emptied journal.
void TUndoManager::Clear(TUndoManager* M) {
  if (!M) return;
  // A restore step (a script's setter, say) must not free the block that is
  // being replayed under it.
  if (IsRestoring(M))
    throw EUndoException(QStringLiteral("Журнал отката нельзя очистить во время отката или повтора"));
  M->ClearLists();
}

// Has no check for a running restore, because RestoreGroups must be able to empty the journal
// after a failed step.
void TUndoManager::ClearLists() {
  FMemoryUsage = 0;
  // Blocks go one by one, so a block's free steps see a consistent journal.
  while (!FUndoBlocks.empty()) FUndoBlocks.pop_back();
  while (!FRedoBlocks.empty()) FRedoBlocks.pop_back();
}

// Index 0 is the oldest block. With three blocks, index 2 names the one that the next Undo takes.
// An index out of range gives an empty text.
QString TUndoManager::GetUndoCaption(const TUndoManager* M, int32_t Index) {
  if (!M || Index < 0 || Index >= int32_t(M->FUndoBlocks.size())) return QString();
  return M->FUndoBlocks[size_t(Index)]->Caption();
}

// Index 0 is the block undone first, and the last index is the one that the next Redo takes.
QString TUndoManager::GetRedoCaption(const TUndoManager* M, int32_t Index) {
  if (!M || Index < 0 || Index >= int32_t(M->FRedoBlocks.size())) return QString();
  return M->FRedoBlocks[size_t(Index)]->Caption();
}

void TUndoManager::SetClock(TUndoManager* M, std::function<int64_t()> Clock) {
  if (M) M->FClock = std::move(Clock);
}

TUndoBlock* TUndoManager::NewBlock(const TUndoManager* M) { return M ? M->FNewBlock.get() : nullptr; }
int32_t TUndoManager::StartLevel(const TUndoManager* M) { return M ? M->FStartLevel : 0; }
int32_t TUndoManager::BlockChunkCount(const TUndoManager* M) { return M ? M->FBlockPool.ChunkCount() : 0; }

// The default clock is steady, so a change of the system time neither prolongs nor ends a mark.
// SetClock can put another source in its place, and an empty function brings this one back.
int64_t TUndoManager::Now() const {
  if (FClock) return FClock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---------------------------------------------------------------------------
// Start, Append, Finish

void TUndoManager::Start(TUndoManager* M, const TUndoCaption& Caption) {
  if (M) M->DoStart(Caption, false, nullptr, nullptr, 0, true);
}
void TUndoManager::Start(TUndoManager* M, const TUndoCaption& Caption, TUndoMethod AfterUndo) {
  if (M) M->DoStart(Caption, false, AfterUndo, nullptr, 0, true);
}
void TUndoManager::Start(TUndoManager* M, const TUndoCaption& Caption, ComPtr<IUndoRestoreAfter> AfterRestoreHandler,
                         int32_t ComCookie) {
  if (M) M->DoStart(Caption, false, nullptr, AfterRestoreHandler, ComCookie, true);
}
void TUndoManager::Append(TUndoManager* M, const TUndoCaption& Caption) {
  if (M) M->DoStart(Caption, true, nullptr, nullptr, 0, true);
}
void TUndoManager::Append(TUndoManager* M, const TUndoCaption& Caption, TUndoMethod AfterUndo) {
  if (M) M->DoStart(Caption, true, AfterUndo, nullptr, 0, true);
}
void TUndoManager::Append(TUndoManager* M, const TUndoCaption& Caption, ComPtr<IUndoRestoreAfter> AfterRestoreHandler,
                          int32_t ComCookie) {
  if (M) M->DoStart(Caption, true, nullptr, AfterRestoreHandler, ComCookie, true);
}

// Makes a block in a pool slot. Equal texts share one kept string: FLastCaption catches the common
// run of equal captions without a search, and a UTF-8 caption is compared without being converted
// first.
TUndoBlockPtr TUndoManager::CreateBlock(const TUndoCaption& Caption) {
  if (!Caption.Resource()) {
    if (Caption.FKept) {
      FLastCaption = Caption.FKept;  // a replayed block's, kept already
    } else {
      // Blocks point into FCaptions, so the texts may go only when no block is alive.
      if (FBlockPool.Live() == 0 && !FCaptions.empty()) {
        FCaptions.clear();
        FLastCaption = nullptr;
      }
      const char* utf8 = Caption.FUtf8;
      const bool same = FLastCaption && (utf8 ? QAnyStringView::equal(*FLastCaption, QUtf8StringView(utf8))
                                              : *FLastCaption == Caption.Text());
      if (!same) FLastCaption = &*FCaptions.insert(Caption.Text()).first;
    }
  }
  void* slot = FBlockPool.Take();
  TUndoBlock* made;
  try {
    if (Caption.Resource())
      made = new (slot) TUndoBlockRes(this, Caption.Resource());
    else
      made = new (slot) TUndoBlockStr(this, FLastCaption);
  } catch (...) {
    // Without this the pool would count the slot as live for good and could not shrink again.
    FBlockPool.Give(slot);
    throw;
  }
  // Tells the deleter to return the slot to the pool. It must be set before the owning pointer
  // takes over the block.
  made->FPooled = true;
  TUndoBlockPtr block(made);
  if (FViewManager) {
    QByteArray state;
    QBuffer stream(&state);
    stream.open(QIODevice::ReadWrite);
    try {
      // The view is saved when the block is opened, before the edits, so undo can go back to what
      // the user saw then.
      FViewManager->SaveViewState(stream);
      block->FStoredViewInfo = state;
    } catch (...) {
      // The block is kept without a view to go back to.
    }
  }
  return block;
}

// Opens a bracket. Only the outermost one makes a block, or takes the newest finished one back for
// Append; inner brackets add to the block that is already open, and their captions are not used.
void TUndoManager::DoStart(const TUndoCaption& Caption, bool AppendBlock, const TUndoMethod& AfterUndo,
                           const ComPtr<IUndoRestoreAfter>& AfterRestoreHandler, int32_t ComCookie,
                           bool CheckName) {
  if (FStartLevel == 0) {
    FNewBlock.reset();
    FNewBlockTakenBack = false;
    if (AppendBlock && IsEnabled()) {
      // While an undo is running, finished blocks go to the redo list, so that is where Append
      // must look for the block to continue.
      auto& list = FState == 1 ? FRedoBlocks : FUndoBlocks;
      if (!list.empty()) {
        FNewBlock = std::move(list.back());
        list.pop_back();
        // Only blocks on the undo list are counted in FMemoryUsage. The block's share is taken off
        // here and added again when it returns.
        if (&list == &FUndoBlocks) FMemoryUsage -= FNewBlock->FMemoryUsage;
        FNewBlockTakenBack = true;
      }
    } else if (!AppendBlock && CheckName && IsEnabled() && Caption.IsEmpty() &&
               (PropertyStreamStrictDuplicates() || IsDebuggerPresent())) {
      throw EUndoException(QStringLiteral("Каждый блок Undo должен быть поименован"));
    }
    if (!FNewBlock) FNewBlock = CreateBlock(Caption);
  }
  ++FStartLevel;
  // The present count marks where this bracket's steps begin. If the outer bracket has 3 steps, an
  // inner one stores 3, and its rollback touches step 3 and later ones only. The after step below
  // is remembered past this mark, so it goes with the bracket.
  FStartStack.push_back(FNewBlock->Count());
  if (AfterUndo)
    RememberItem(this, udtSystem, nullptr, 0, 0, nullptr, TUndoCaption(), nullptr, TUndoCallback(AfterUndo));
  if (AfterRestoreHandler)
    RememberItem(this, udtSysAfter, nullptr, 0, ComCookie, ComPtr<IUnknown>(AfterRestoreHandler), TUndoCaption(),
                 nullptr, TUndoCallback());
}

void TUndoManager::Finish(TUndoManager* M, TUndoFinishMode Mode) {
  if (M) M->DoFinish(Mode, nullptr, nullptr, 0);
}
void TUndoManager::Finish(TUndoManager* M, TUndoFinishMode Mode, TUndoMethod BeforeUndo) {
  if (M) M->DoFinish(Mode, BeforeUndo, nullptr, 0);
}
void TUndoManager::Finish(TUndoManager* M, TUndoFinishMode Mode, ComPtr<IUndoRestoreBefore> BeforeRestoreHandler,
                          int32_t ComCookie) {
  if (M) M->DoFinish(Mode, nullptr, BeforeRestoreHandler, ComCookie);
}

// Closes the innermost bracket. Commit keeps its steps, rollback replays and then drops them, and
// abort drops them without replaying. Nothing reaches a list before the outermost bracket is
// closed.
void TUndoManager::DoFinish(TUndoFinishMode Mode, const TUndoMethod& BeforeUndo,
                            const ComPtr<IUndoRestoreBefore>& BeforeRestoreHandler, int32_t ComCookie) {
  if (FStartLevel == 0)
    throw EUndoException(
        QStringLiteral("Вызов метода Finish без предварительного\rпарного вызова метода Start недопустим"));
  const int32_t pos = FStartStack.back();
  FStartStack.pop_back();

  if (Mode == ufmCommit || Mode == ufmRollback) {
    bool real = false;
    // Frame steps alone make no undoable action, so such a bracket is turned into an abort. The
    // exception is an outermost Append that added nothing: pos is above 0 and the level is 1, so
    // the mode stays and the earlier steps are committed again.
    for (int32_t i = pos; i < FNewBlock->Count() && !real; ++i) real = IsRealItem(*FNewBlock->Items(i));
    if (real) {
      // The before step is added last so that the backward replay reaches it first, and a rollback
      // below replays it as well.
      if (BeforeUndo)
        RememberItem(this, udtSystem, nullptr, 0, 0, nullptr, TUndoCaption(), nullptr, TUndoCallback(BeforeUndo));
      if (BeforeRestoreHandler)
        RememberItem(this, udtSysBefore, nullptr, 0, ComCookie, ComPtr<IUnknown>(BeforeRestoreHandler),
                     TUndoCaption(), nullptr, TUndoCallback());
    } else if (pos == 0 || FStartLevel > 1) {
      Mode = ufmAbort;
    }
  }

  if (Mode == ufmRollback) {
    // The lock keeps the restoring setters' own remember calls out of the
    // journal. Every step is tried, so the brackets of the objects (their
    // EndUpdate steps) close even when a setter fails.
    ++FLockCount;
    for (int32_t i = FNewBlock->Count() - 1; i >= pos; --i) {
      try {
        RestoreItem(*FNewBlock->Items(i));
      } catch (...) {
      }
    }
    --FLockCount;
  }
  if (Mode == ufmRollback || Mode == ufmAbort) FNewBlock->TruncateItems(pos);

  --FStartLevel;
  // For an inner bracket the work ends here: its remaining steps stay in the open block and share
  // the fate of the outer bracket.
  if (FStartLevel > 0) return;

  TUndoBlockPtr block = std::move(FNewBlock);
  const bool takenBack = std::exchange(FNewBlockTakenBack, false);
  if (Mode != ufmCommit || FLockCount > 0) {
    // A block taken back by Append goes back with the items it held before:
    // dropping them would lose the undo of an earlier, finished action.
    if (takenBack && FLockCount == 0 && block->Count() > 0) {
      if (FState == 1) {
        FRedoBlocks.push_back(std::move(block));
      } else {
        // The usage stored at the earlier commit still fits, because truncation has left just the
        // steps that were there then.
        FMemoryUsage += block->FMemoryUsage;
        FUndoBlocks.push_back(std::move(block));
      }
    }
    return;
  }
  CommitBlock(std::move(block));
}

// Files a finished block by state: undo fills the redo list, while normal work and redo fill the
// undo list. The usage is worked out here because an appended block may have grown since it was
// last measured.
void TUndoManager::CommitBlock(TUndoBlockPtr Block) {
  if (FState == 1) {
    FRedoBlocks.push_back(std::move(Block));
  } else {
    Block->FMemoryUsage = Block->CalcMemoryUsage();
    FMemoryUsage += Block->FMemoryUsage;
    FUndoBlocks.push_back(std::move(Block));
  }
  // Only a new edit makes the redo list obsolete. During a redo the remaining blocks of that list
  // are still wanted.
  if (FState == 0) {
    while (!FRedoBlocks.empty()) FRedoBlocks.pop_back();
    CheckMemoryLimit();
  }
}

void TUndoManager::CheckMemoryLimit() {
  // A replay holds a pointer to a block in the list, so no block may be dropped under it.
  if (FState != 0) return;
  bool first = true;
  // The newest block stays even when it is over the limit alone, so the last action can still be
  // undone. The redo list is not part of the usage but goes as soon as trimming starts.
  while (FUndoBlocks.size() > 1 && FMemoryUsage > FMemoryLimit) {
    if (first) {
      while (!FRedoBlocks.empty()) FRedoBlocks.pop_back();
      first = false;
    }
    // The block is moved out first and destroyed at the end of the turn, so its free steps run
    // when the list and the usage are already up to date.
    TUndoBlockPtr oldest = std::move(FUndoBlocks.front());
    FUndoBlocks.pop_front();
    FMemoryUsage -= oldest->FMemoryUsage;
  }
}

void TUndoManager::RememberMethod(TUndoManager* M, TUndoMethod UndoMethod, const TUndoCaption& UndoCaption) {
  // An empty method is passed over in silence, whereas KeepItem throws when it has neither a
  // method nor a handler.
  if (!UndoMethod) return;
  RememberItem(M, udtMethod, nullptr, 0, 0, nullptr, UndoCaption, nullptr, TUndoCallback(std::move(UndoMethod)));
}

// Copies Size bytes from Data and adds them as a step. The result is null when there is no manager
// or the journal is not enabled, so callers must check it before using the record. A negative Size
// is noticed only while the journal is enabled.
PUndoItem TUndoManager::RememberItem(TUndoManager* M, TUndoDataType DataType, const void* Data, int32_t Size,
                                     int32_t Cookie, ComPtr<IUnknown> UndoHandler, const TUndoCaption& Caption,
                                     TFreeMethod FreeMethod, TUndoCallback UndoMethod, int32_t InstanceSize) {
  if (!M || !M->IsEnabled()) return nullptr;
  if (Size < 0)
    throw EUndoException(QStringLiteral("Размер Size буфера с данными не должен быть отрицательным"));
  return RememberBytes(M, DataType, Size > 0 ? QByteArray(static_cast<const char*>(Data), Size) : QByteArray(),
                       Cookie, std::move(UndoHandler), Caption, std::move(FreeMethod), std::move(UndoMethod),
                       InstanceSize);
}

// Neither overload asks whether the manager exists or is enabled; RememberItem has settled that
// before it calls. This one takes the bytes over, the next one copies from a view.
PUndoItem TUndoManager::RememberBytes(TUndoManager* M, TUndoDataType DataType, QByteArray Bytes, int32_t Cookie,
                                      ComPtr<IUnknown> UndoHandler, const TUndoCaption& Caption,
                                      TFreeMethod FreeMethod, TUndoCallback UndoMethod, int32_t InstanceSize) {
  return KeepItem(M, DataType, &Bytes, {}, Cookie, std::move(UndoHandler), Caption, std::move(FreeMethod),
                  std::move(UndoMethod), InstanceSize);
}

PUndoItem TUndoManager::RememberBytes(TUndoManager* M, TUndoDataType DataType, QByteArrayView Bytes, int32_t Cookie,
                                      ComPtr<IUnknown> UndoHandler, const TUndoCaption& Caption,
                                      TFreeMethod FreeMethod, TUndoCallback UndoMethod, int32_t InstanceSize) {
  return KeepItem(M, DataType, nullptr, Bytes, Cookie, std::move(UndoHandler), Caption, std::move(FreeMethod),
                  std::move(UndoMethod), InstanceSize);
}

// Adds one step to the open block. Outside a bracket it opens and commits a block of its own, so a
// single remember call becomes an undoable action under its own caption.
PUndoItem TUndoManager::KeepItem(TUndoManager* M, TUndoDataType DataType, QByteArray* Bytes, QByteArrayView Copy,
                                 int32_t Cookie, ComPtr<IUnknown> UndoHandler, const TUndoCaption& Caption,
                                 TFreeMethod FreeMethod, TUndoCallback UndoMethod, int32_t InstanceSize) {
  if (!UndoHandler && !UndoMethod)
    throw EUndoException(QStringLiteral("Метод UndoMethod для отката действий не задана"));
  const bool ownBlock = M->FStartLevel == 0;
  if (ownBlock) M->DoStart(Caption, false, nullptr, nullptr, 0, true);
  PUndoItem item = nullptr;
  try {
    item = M->FNewBlock->AddItem();
    item->DataType = DataType;
    if (Bytes) {
      // Bytes taken over go into Buffer however few they are. Short copies go into the record
      // itself and save an allocation, but ReleaseItem looks at Buffer alone, so data with a free
      // step must come this way.
      item->Buffer = std::move(*Bytes);
    } else if (Copy.size() > 0 && Copy.size() <= TUndoItem::kInlineCapacity) {
      std::memcpy(item->Inline, Copy.data(), size_t(Copy.size()));
      item->InlineSize = uint8_t(Copy.size());
    } else {
      item->Buffer = Copy.toByteArray();
    }
    item->UndoMethod = std::move(UndoMethod);
    item->UndoHandler = std::move(UndoHandler);
    item->FreeMethod = std::move(FreeMethod);
    item->Cookie = Cookie;
    item->InstanceSize = InstanceSize;
  } catch (...) {
    // Closes the bracket opened above, as a level left open would block every later Undo and Redo.
    if (ownBlock) M->DoFinish(ufmCommit, nullptr, nullptr, 0);
    throw;
  }
  if (ownBlock) M->DoFinish(ufmCommit, nullptr, nullptr, 0);
  // The record is owned by its block, and the pointer is good only while that block lives.
  return item;
}

// ---------------------------------------------------------------------------
// Undo and redo

bool TUndoManager::CanUndo(const TUndoManager* M) { return M && !M->FUndoBlocks.empty() && M->FStartLevel == 0; }
bool TUndoManager::CanRedo(const TUndoManager* M) { return M && !M->FRedoBlocks.empty() && M->FStartLevel == 0; }

// Undoes up to GroupCount groups: 5 with two blocks is cut to 2, and 0 or less restores nothing.
// Unlike Start or Clear, a null manager is an error here. FState must return to 0 on both ways
// out, or later edits would be filed as part of an undo.
void TUndoManager::Undo(TUndoManager* M, int32_t GroupCount) {
  if (!CanUndo(M)) throw EUndoException(QStringLiteral("Операция отката в настоящее время недоступна"));
  M->FState = 1;
  try {
    M->RestoreGroups(std::min(GroupCount, int32_t(M->FUndoBlocks.size())));
  } catch (...) {
    M->FState = 0;
    throw;
  }
  M->FState = 0;
}

// Mirrors Undo with state 2, in which the inverse blocks go to the undo list and the rest of the
// redo list is kept.
void TUndoManager::Redo(TUndoManager* M, int32_t GroupCount) {
  if (!CanRedo(M)) throw EUndoException(QStringLiteral("Операция возврата в настоящее время недоступна"));
  M->FState = 2;
  try {
    M->RestoreGroups(std::min(GroupCount, int32_t(M->FRedoBlocks.size())));
  } catch (...) {
    M->FState = 0;
    throw;
  }
  M->FState = 0;
}

// Replays the groups one after another. A mark ends with the first undo or redo, even if its
// lifetime is not over.
void TUndoManager::RestoreGroups(int32_t Count) {
  if (Count <= 0) return;
  FMark.clear();
  int32_t done = 0;
  bool failed = false;
  try {
    for (int32_t i = 0; i < Count; ++i) {
      // With grouping, one group can use up several blocks, so the list may run out before Count
      // is reached.
      if ((FState == 1 ? FUndoBlocks : FRedoBlocks).empty()) break;
      RestoreGroup(i == Count - 1);
      ++done;
    }
  } catch (...) {
    failed = true;
  }
  if (failed) {
    // The journal no longer matches the document: it is emptied, and a
    // bracket the failed step left open is closed with it, so the journal
    // works again for new edits.
    ClearLists();
    FNewBlock.reset();
    FNewBlockTakenBack = false;
    FStartLevel = 0;
    FStartStack.clear();
  }
  // Runs while FState is still set, so the callback sees IsRestoring as True. It is also called
  // after a failure if at least one group was restored before it.
  if (done > 0 && OnAfterRestore) OnAfterRestore(this);
  // The text depends on the direction only, and the message of the failing step is not passed on.
  if (failed)
    throw EUndoException(FState == 1
                             ? QStringLiteral("Выполнение отката невозможно из-за\rрассогласования внутренних структур")
                             : QStringLiteral("Выполнение возврата невозможно из-за\rрассогласования внутренних структур"));
}

// Replays the newest block and, with GroupActions on, goes on through neighbours with the same
// caption. With the captions A, B, B one undo takes both B blocks and stops at A.
void TUndoManager::RestoreGroup(bool IsLast) {
  QString previous;
  for (;;) {
    auto& list = FState == 1 ? FUndoBlocks : FRedoBlocks;
    if (list.empty()) return;
    TUndoBlock* block = list.back().get();
    const bool only = list.size() == 1;
    const QString* stored = block->StoredCaption();
    // The inverse block: an empty caption is no error here, the block only
    // carries the caption it mirrors.
    TUndoCaption inverse;
    // The inverse block shares the kept text, which spares CreateBlock the comparison and the
    // search.
    if (stored)
      inverse.FKept = stored;
    else
      inverse = TUndoCaption(block->Caption());
    const QString& caption = inverse.Text();
    if (!previous.isEmpty() && previous != caption) return;

    // Only the last of several groups moves the view, so it does not jump about on the way. The
    // view is an extra, and a failure to restore it does not stop the undo.
    if (IsLast && FViewManager && !block->FStoredViewInfo.isEmpty()) {
      QByteArray copy = block->FStoredViewInfo;
      QBuffer stream(&copy);
      stream.open(QIODevice::ReadOnly);
      try {
        FViewManager->RestoreViewState(stream);
      } catch (...) {
      }
    }

    DoStart(inverse, false, nullptr, nullptr, 0, false);
    std::exception_ptr failure;
    try {
      // Steps run from last to first because each one was remembered against the state its
      // predecessors had left. What the setters remember meanwhile lands in the inverse block, in
      // reverse order, ready for the opposite direction.
      for (int32_t i = block->Count() - 1; i >= 0; --i) RestoreItem(*block->Items(i));
    } catch (...) {
      failure = std::current_exception();
    }
    {
      // The replayed block leaves the list even after a failure, and the usage is corrected before
      // the block is destroyed at the end of this scope.
      TUndoBlockPtr done = std::move(list.back());
      list.pop_back();
      if (FState == 1) FMemoryUsage -= done->FMemoryUsage;
    }
    // After a failure RestoreGroups empties the journal and the open block.
    if (failure) std::rethrow_exception(failure);
    // Commits the inverse block to the other list. If the steps remembered nothing real, DoFinish
    // discards it and the action cannot be redone.
    DoFinish(ufmCommit, nullptr, nullptr, 0);
    if (only || !FGroupActions) return;
    previous = caption;
  }
}

// Keeps a single mark, so a new one replaces the old. While the manager is locked the call is
// ignored, wrong arguments included.
void TUndoManager::Mark(TUndoManager* M, const QString& Name, const void* Obj, uint32_t LifeTimeMSec) {
  if (!M || M->FLockCount > 0) return;
  if (Name.isEmpty() && !Obj) throw EUndoException(QStringLiteral("Имя маркера не указано"));
  M->FMark = M->MarkText(Name, Obj);
  M->FMarkTimeOut = M->Now() + int64_t(LifeTimeMSec);
}

// The deadline itself still counts: a mark set at 1000 for 500 ms holds at 1500 and is over at
// 1501. During an undo or redo nothing is marked.
bool TUndoManager::IsMarked(const TUndoManager* M, const QString& Name, const void* Obj) {
  if (!M || M->FState != 0 || M->FMark.isEmpty()) return false;
  if (M->Now() > M->FMarkTimeOut) return false;
  return M->FMark == M->MarkText(Name, Obj);
}

// The separator keeps the name and the number apart; without it "a1" with 0 and "a" with 10 would
// both give "a10". It also means that the result is not empty, so an empty FMark can stand for no
// mark.
QString TUndoManager::MarkText(const QString& Name, const void* Obj) const {
  return Name + QChar(1) + QString::number(quintptr(Obj));
}

// ---------------------------------------------------------------------------
// Restoring one item

namespace {

// Texts are kept as a length in bytes followed by UTF-16 units, so "Ёж" is the length 4 and then 4
// bytes. An odd length cannot be a text and is refused. A character is kept in the same form, and
// an empty one gives a null QChar. Other types are read as raw bytes.
template <class T>
T DecodeValue(QByteArrayView Bytes, int32_t& Offset) {
  if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QChar>) {
    const int32_t length = ReadKept<int32_t>(Bytes, Offset);
    if (length < 0 || length % 2 != 0 || Offset + length > Bytes.size())
      throw EUndoException(QStringLiteral("Запись журнала отката повреждена"));
    QString text(length / 2, Qt::Uninitialized);
    std::memcpy(text.data(), Bytes.constData() + Offset, size_t(length));
    Offset += length;
    if constexpr (std::is_same_v<T, QChar>)
      return text.isEmpty() ? QChar() : text.at(0);
    else
      return text;
  } else {
    return ReadKept<T>(Bytes, Offset);
  }
}

// For texts and characters the indices stand before the value, for other types after it. The code
// that remembers values must write them in this same order.
template <class T>
constexpr bool kIndicesFirst = std::is_same_v<T, QString> || std::is_same_v<T, QChar>;

template <class T>
void RestoreValueItem(TUndoItem& Item, TUndoDataType Plain) {
  const QByteArrayView bytes = Item.Kept();
  int32_t offset = 0;
  // The three kinds of a value type follow one another, so the distance from the plain kind is the
  // number of indices. An int32_t with one index takes 8 bytes: the value at offset 0, the index
  // at 4.
  const int arity = Item.DataType - Plain;
  int32_t index1 = 0;
  int32_t index2 = 0;
  if (kIndicesFirst<T>) {
    if (arity >= 1) index1 = ReadKept<int32_t>(bytes, offset);
    if (arity == 2) index2 = ReadKept<int32_t>(bytes, offset);
  }
  const T value = DecodeValue<T>(bytes, offset);
  if (!kIndicesFirst<T>) {
    if (arity >= 1) index1 = ReadKept<int32_t>(bytes, offset);
    if (arity == 2) index2 = ReadKept<int32_t>(bytes, offset);
  }
  if (arity == 0)
    Item.UndoMethod.As<TUndoMethodOf<T>>()(value);
  else if (arity == 1)
    Item.UndoMethod.As<TUndoMethodIndexedOf<T>>()(index1, value);
  else
    Item.UndoMethod.As<TUndoMethodIndexed2Of<T>>()(index1, index2, value);
}

}  // namespace

// In remembered_values.cpp.
namespace undo_detail {
void RestoreStreamItem(TUndoItem& Item);
void RestoreBlobItem(TUndoItem& Item);
void RestoreFileItem(TUndoItem& Item);
void RestoreObjectItem(TUndoItem& Item);
void RestoreUnknownItem(TUndoItem& Item);
}  // namespace undo_detail

// Replays one step according to its kind, for undo, redo and rollback alike. The callback is
// fetched by the type that belongs to the kind, so whoever remembers a step must pair the two
// correctly.
void TUndoManager::RestoreItem(TUndoItem& Item) {
  switch (Item.DataType) {
    case udtMethod:
    case udtSystem:
      Item.UndoMethod.As<TUndoMethod>()();
      return;
    case udtSysBefore: {
      ComPtr<IUndoRestoreBefore> handler = Item.UndoHandler.As<IUndoRestoreBefore>();
      // A handler that does not offer the needed interface fails the step instead of being
      // skipped.
      if (!handler) OleCheck(E_NOINTERFACE);
      CheckHandlerResult(handler->Restore(Item.Cookie));
      return;
    }
    case udtSysAfter: {
      ComPtr<IUndoRestoreAfter> handler = Item.UndoHandler.As<IUndoRestoreAfter>();
      if (!handler) OleCheck(E_NOINTERFACE);
      CheckHandlerResult(handler->Restore(Item.Cookie));
      return;
    }
    case udtBuffer:
      // If the method throws, FreeMethod is still set and the data is freed with the block.
      Item.UndoMethod.As<TUndoMethodBuffer>()(Item.Buffer.data(), int32_t(Item.Buffer.size()));
      Item.FreeMethod = nullptr;  // the restored contents belong to the restorer
      return;
    case udtStream:
      undo_detail::RestoreStreamItem(Item);
      return;
    case udtBlob:
      undo_detail::RestoreBlobItem(Item);
      return;
    case udtFile:
      undo_detail::RestoreFileItem(Item);
      return;
    case udtObject:
    case udtObjectIndexed:
    case udtObjectIndexed2:
      undo_detail::RestoreObjectItem(Item);
      return;
    case udtUnknown:
    case udtUnknownIndexed:
    case udtUnknownIndexed2:
      undo_detail::RestoreUnknownItem(Item);
      return;
    case udtComMethod:
    case udtComBuffer:
    case udtComArray:
    case udtComUnknown:
    case udtComBoolean:
    case udtComInteger:
    case udtComDouble:
    case udtComString:
      undo_detail::RestoreComItem(Item);
      return;
    // Value kinds are not listed above; they are matched by range below.
    default:
      break;
  }
// Each value type owns three kinds in a row, from Kind to Kind + 2. A gap or an overlap in that
// numbering would send a step to the wrong type.
#define TAVEX_UNDO_RESTORE_VALUE(Name, Kind, Type, Plain, Indexed, Indexed2) \
  if (Item.DataType >= Kind && Item.DataType <= Kind + 2) return RestoreValueItem<Type>(Item, Kind);
  TAVEX_UNDO_VALUE_TYPES(TAVEX_UNDO_RESTORE_VALUE)
#undef TAVEX_UNDO_RESTORE_VALUE
  throw EUndoException(QStringLiteral("Неизвестный вид записи журнала отката (%1)").arg(int(Item.DataType)));
}

}  // namespace tavex
