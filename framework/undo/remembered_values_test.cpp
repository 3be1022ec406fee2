/*
 * Checks that whatever the undo journal takes into its keeping, be it an object, file, stream,
 * buffer or interface, is either handed to the restore callback or disposed of. The fixture gives
 * each test a fresh manager and brackets it with two leak checks, one on live figures and one on
 * MEM* files. The tests remember a value, drive it out through Undo, Clear, the memory limit or a
 * locked manager, and then compare counters. The last test watches heap growth under a long
 * journal instead.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "core/product/temporal.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/stream.h"

namespace tavex {
namespace {

// Counts its live instances, so a test sees who freed it.
class TTrackedFigure : public TObject {
 public:
  explicit TTrackedFigure(int AId) : Id(AId) { ++Live; }
  // Virtual through TObject, so a delete through a TObject pointer still lowers Live.
  ~TTrackedFigure() override { --Live; }
  int Id;
  static int Live;
};
int TTrackedFigure::Live = 0;

// A figure that reports a size of its own, 50000, to the journal's memory count. AddRef and
// Release return a constant, so references do not control its life: it goes by delete, like its
// base.
class TReportingFigure : public TTrackedFigure, public IUndoMemoryUsage {
 public:
  using TTrackedFigure::TTrackedFigure;
  HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  int32_t GetMemoryUsage() override { return 50000; }
};

// Bytes in use on the heap, from the sanitizer's allocator when it replaces
// the system's.
size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

QStringList JournalTemporaryFiles() {
  return QDir(Temporal::GetTmpFilePath()).entryList({QStringLiteral("MEM*")}, QDir::Files);
}

class RememberedValues : public ::testing::Test {
 protected:
  void SetUp() override {
    // Live is static and outlasts a test, so leftovers of a failed test would otherwise spoil the
    // next count.
    TTrackedFigure::Live = 0;
    FilesBefore = JournalTemporaryFiles();
  }
  void TearDown() override {
    // Manager is a member and still alive here, so a test must have emptied its journal of tracked
    // figures before it returns.
    EXPECT_EQ(TTrackedFigure::Live, 0);
    EXPECT_EQ(JournalTemporaryFiles(), FilesBefore);
  }

  QStringList FilesBefore;
  TUndoManager Manager;
  TUndoManager* M = &Manager;
};

TEST_F(RememberedValues, AutoFreeObjectsGoWithTheirBlockOrToTheRestorer) {
  std::unique_ptr<TTrackedFigure> restored;
  // Takes ownership of the object. The downcast holds because this test remembers nothing but
  // TTrackedFigure and its descendant through it.
  const TUndoMethodObject takeBack = [&](TObject* Value) { restored.reset(static_cast<TTrackedFigure*>(Value)); };

  // Dropped by Clear: freed.
  TUndoManager::RememberObject(M, new TTrackedFigure(1), takeBack, true, "Удаление");
  EXPECT_EQ(TTrackedFigure::Live, 1);
  TUndoManager::Clear(M);
  EXPECT_EQ(TTrackedFigure::Live, 0);

  // Dropped by the memory limit: freed; the report of the object counts.
  TUndoManager::RememberObject(M, new TReportingFigure(2), takeBack, true, "Удаление");
  // The reported 50000 alone does not exceed the bound, so the block's own overhead must be
  // counted as well.
  EXPECT_GT(TUndoManager::MemoryUsage(M), 50000);
  TUndoManager::SetMemoryLimit(M, 1024);
  TUndoManager::RememberObject(M, new TTrackedFigure(3), takeBack, true, "Удаление");
  // Figure 2 is far over the 1024 bytes and is gone; only the step of figure 3 is left.
  EXPECT_EQ(TUndoManager::UndoCount(M), 1);
  EXPECT_EQ(TTrackedFigure::Live, 1);

  // Undone: handed over, not freed by the journal.
  TUndoManager::Undo(M);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->Id, 3);
  EXPECT_EQ(TTrackedFigure::Live, 1);
  TUndoManager::Clear(M);
  EXPECT_EQ(TTrackedFigure::Live, 1);
  // Brings Live back to 0, so the count of 1 checked below stands for the figure on the stack
  // alone.
  restored.reset();

  // Indexed forms pass their indices; without AutoFree the journal never frees.
  TTrackedFigure kept(4);
  int32_t i1 = -1, i2 = -1;
  TUndoManager::RememberObjectIndexed2(
      M, 7, 9, &kept, [&](int32_t A, int32_t B, TObject* Value) {
        i1 = A;
        i2 = B;
        EXPECT_EQ(Value, &kept);
      },
      false, "Перестановка");
  TUndoManager::Undo(M);
  EXPECT_EQ(i1, 7);
  EXPECT_EQ(i2, 9);
  TUndoManager::RememberObjectIndexed(M, 5, &kept, [](int32_t, TObject*) {}, false, "Перестановка");
  TUndoManager::Clear(M);
  EXPECT_EQ(TTrackedFigure::Live, 1);

  // Nothing kept (locked, or no manager): an AutoFree object is freed at once.
  TUndoManager::Lock(M);
  TUndoManager::RememberObject(M, new TTrackedFigure(5), takeBack, true, "Удаление");
  TUndoManager::Unlock(M);
  TUndoManager::RememberObject<TTrackedFigure>(nullptr, new TTrackedFigure(6), takeBack, true, "Удаление");
  EXPECT_EQ(TTrackedFigure::Live, 1);

  // A manager destroyed with the object still in its journal frees it.
  {
    TUndoManager other;
    TUndoManager::RememberObject(&other, new TTrackedFigure(7), takeBack, true, "Удаление");
    EXPECT_EQ(TTrackedFigure::Live, 2);
  }
  EXPECT_EQ(TTrackedFigure::Live, 1);
}

TEST_F(RememberedValues, BlobsLeaveNoFileBehind) {
  QByteArray restored;
  // The stream must arrive rewound: the callback reads from the current position and does not
  // seek.
  const TUndoMethodBlob restore = [&](TFileStream& Stream) {
    EXPECT_EQ(Stream.pos(), 0);
    restored = Stream.readAll();
  };
  {
    // The inner scope ends the blob handle before Undo runs, as a caller that has finished writing
    // would.
    TUndoBlob blob = TUndoManager::RememberBlob(M, restore, "Растр");
    ASSERT_TRUE(blob.Kept());
    blob->write("старые данные растра");
    EXPECT_EQ(JournalTemporaryFiles(), FilesBefore);  // only the open handle reaches the file
  }
  TUndoManager::Undo(M);
  EXPECT_EQ(restored, QByteArray("старые данные растра"));

  // Dropped unrestored.
  TUndoManager::RememberBlob(M, restore, "Растр")->write("x");
  TUndoManager::Clear(M);

  // Nothing kept: the stream belongs to the caller.
  TUndoManager::SetEnabled(M, false);
  // A stream is supplied even when the journal keeps nothing, so callers can write without a
  // check. Release then moves it to the caller, and it is destroyed before TearDown compares the
  // files.
  TUndoBlob loose = TUndoManager::RememberBlob(M, restore, "Растр");
  EXPECT_FALSE(loose.Kept());
  ASSERT_NE(loose.Stream(), nullptr);
  EXPECT_EQ(loose->write("abc", 3), 3);
  std::unique_ptr<TFileStream> mine = loose.Release();
  EXPECT_TRUE(mine);
}

TEST_F(RememberedValues, FilesAreDeletedAfterUndoOrDrop) {
  QByteArray restored;
  QString restoredName;
  const TUndoMethodFile restore = [&](const QString& Name) {
    restoredName = Name;
    QFile file(Name);
    // ASSERT_TRUE returns from the lambda only; after a failure here the test goes on and the
    // comparison of the contents fails too.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    restored = file.readAll();
  };
  // The journal gives out just the name; the caller writes the contents. The QFile below is closed
  // by its scope so that the bytes are on disk before Undo reads them.
  const QString name = TUndoManager::RememberFile(M, restore, QStringLiteral(".shp"), "Замена файла");
  ASSERT_FALSE(name.isEmpty());
  EXPECT_TRUE(name.endsWith(QStringLiteral(".shp")));
  {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("форма");
  }
  TUndoManager::Undo(M);
  EXPECT_EQ(restoredName, name);
  EXPECT_EQ(restored, QByteArray("форма"));
  EXPECT_FALSE(QFile::exists(name));

  // Dropped: deleted too; a failing restore deletes it as well.
  const QString dropped = TUndoManager::RememberFile(M, restore, QStringLiteral(".dbf"), "Замена файла");
  // Opening for writing makes sure the file exists; without it the check after Clear would prove
  // nothing.
  QFile(dropped).open(QIODevice::WriteOnly);
  TUndoManager::Clear(M);
  EXPECT_FALSE(QFile::exists(dropped));
  const QString failing = TUndoManager::RememberFile(
      M, [](const QString&) { throw Exception(QStringLiteral("сбой")); }, QStringLiteral(".dbf"), "Замена файла");
  QFile(failing).open(QIODevice::WriteOnly);
  // The callback throws Exception, but Undo reports it as EUndoException, and the file must be
  // gone all the same.
  EXPECT_THROW(TUndoManager::Undo(M), EUndoException);
  EXPECT_FALSE(QFile::exists(failing));

  // Disabled: no name, so nothing to write.
  TUndoManager::SetEnabled(M, false);
  EXPECT_EQ(TUndoManager::RememberFile(M, restore, QStringLiteral(".shp"), "Замена файла"), QString());
}

TEST_F(RememberedValues, StreamsAndBuffers) {
  QByteArray bytes("содержимое потока");
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadWrite);
  // The position is left at the end on purpose: the journal must keep the whole contents, not just
  // what follows the current position.
  stream.seek(stream.size());
  QByteArray restored;
  TUndoManager::RememberStream(M, &stream, [&](QBuffer& Kept) {
    EXPECT_EQ(Kept.pos(), 0);
    restored = Kept.readAll();
  }, "Поток");
  // A null stream adds no step, so the count stays at 1.
  TUndoManager::RememberStream(M, nullptr, [](QBuffer&) {}, "Поток");
  EXPECT_EQ(TUndoManager::UndoCount(M), 1);
  TUndoManager::Undo(M);
  EXPECT_EQ(restored, bytes);

  // A buffer's free step runs when it is dropped unrestored, never after a
  // restore, and at once when nothing is kept.
  int freed = 0;
  const TFreeMethod free = [&](void* Buffer, int32_t Size) {
    EXPECT_EQ(Size, 4);
    EXPECT_EQ(std::memcmp(Buffer, "abcd", 4), 0);
    ++freed;
  };
  char data[4] = {'a', 'b', 'c', 'd'};
  QByteArray got;
  const TUndoMethodBuffer restore = [&](void* Buffer, int32_t Size) { got = QByteArray(static_cast<char*>(Buffer), Size); };
  TUndoManager::RememberBuffer_(M, data, 4, restore, free, QStringLiteral("Буфер"));
  data[0] = 'z';  // the journal kept its own copy
  TUndoManager::Undo(M);
  EXPECT_EQ(got, QByteArray("abcd"));
  EXPECT_EQ(freed, 0);
  // Puts the first byte back, because the free step compares the contents with "abcd".
  data[0] = 'a';
  // Static because the journal refers to the caption by record and loads the text when it is read.
  static const TResStringRec kBufferCaption = {"SUndoBuffer", "Буфер"};
  TUndoManager::RememberBuffer(M, data, 4, restore, free, &kBufferCaption);
  EXPECT_EQ(TUndoManager::GetUndoCaption(M, 0), QStringLiteral("Буфер"));
  TUndoManager::Clear(M);
  EXPECT_EQ(freed, 1);
  TUndoManager::Lock(M);
  TUndoManager::RememberBuffer_(M, data, 4, restore, free, QStringLiteral("Буфер"));
  TUndoManager::Unlock(M);
  EXPECT_EQ(freed, 2);
}

class TCountedUnknown : public TComObject {};

TEST_F(RememberedValues, InterfacesHoldOneReference) {
  auto value = MakeComObject<TCountedUnknown>();
  ComPtr<IUnknown> unknown(static_cast<IUnknown*>(value.get()));
  // Taken with value and unknown both holding the object, so the checks below measure only what
  // the journal and the callback add.
  const uint32_t base = value->RefCount();
  ComPtr<IUnknown> got;
  int32_t gotIndex = -1;
  TUndoManager::RememberUnknownIndexed(M, 4, unknown, [&](int32_t Index, const ComPtr<IUnknown>& Value) {
    gotIndex = Index;
    got = Value;
  }, "Интерфейс");
  EXPECT_EQ(value->RefCount(), base + 1);
  TUndoManager::Undo(M);
  EXPECT_EQ(gotIndex, 4);
  EXPECT_EQ(got.get(), unknown.get());
  // Drops the callback's own reference first; the count returns to base only if the undone step
  // has let go of its reference too.
  got.reset();
  EXPECT_EQ(value->RefCount(), base);

  TUndoManager::RememberUnknown(M, unknown, [](const ComPtr<IUnknown>&) {}, "Интерфейс");
  TUndoManager::RememberUnknownIndexed2(M, 1, 2, unknown, [](int32_t, int32_t, const ComPtr<IUnknown>&) {},
                                        "Интерфейс");
  // Two steps over the same object hold a reference each, hence base + 2.
  EXPECT_EQ(value->RefCount(), base + 2);
  TUndoManager::Clear(M);
  EXPECT_EQ(value->RefCount(), base);

  // A nil interface is still a value worth a step: the callback runs and receives nil.
  bool sawNil = false;
  TUndoManager::RememberUnknown(M, nullptr, [&](const ComPtr<IUnknown>& Value) { sawNil = !Value; }, "Интерфейс");
  TUndoManager::Undo(M);
  EXPECT_TRUE(sawNil);

  TUndoManager::Lock(M);
  TUndoManager::RememberUnknown(M, unknown, [](const ComPtr<IUnknown>&) {}, "Интерфейс");
  TUndoManager::Unlock(M);
  EXPECT_EQ(value->RefCount(), base);
}

// Item records are returned with their block: a long journal under a small
// limit keeps a flat heap.
TEST_F(RememberedValues, DroppedBlocksReturnTheirMemory) {
  TUndoManager::SetMemoryLimit(M, 1 << 20);
  int32_t value = 0;
  // A std::function, so that the lambda can name itself as the restore method. Each call remembers
  // the old value before it overwrites it, also when Undo makes the call.
  std::function<void(int32_t)> set = [&](int32_t v) {
    TUndoManager::RememberInteger(M, value, set, "Число");
    value = v;
  };
  size_t afterWarmUp = 0;
  for (int32_t i = 1; i <= 200000; ++i) {
    set(i);
    if (i == 50000) afterWarmUp = HeapBytesInUse();
  }
  const size_t atEnd = HeapBytesInUse();
  EXPECT_LE(TUndoManager::MemoryUsage(M), 1 << 20);
  // Guards against a limit that empties the journal: at 300 bytes a block, for example, 1,048,576
  // bytes leave room for about 3,495 steps.
  EXPECT_GT(TUndoManager::UndoCount(M), 1000);
  // 150,000 more blocks of a few hundred bytes each would be tens of MiB.
  EXPECT_LT(atEnd, afterWarmUp + (2u << 20)) << afterWarmUp << " -> " << atEnd;

  // The value stands at 200000, and the last three steps hold 199999, 199998 and 199997, restored
  // in that order.
  TUndoManager::Undo(M, 3);
  EXPECT_EQ(value, 199997);
}

}  // namespace
}  // namespace tavex
