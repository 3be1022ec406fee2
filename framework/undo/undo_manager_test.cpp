/*
 * Checks the undo journal by running scripted edits and comparing the values, captions, counts and
 * nesting level they leave. Most edits go through setters that hand the old value to the manager
 * and then store the new one. The restore callback is usually the setter itself, so an undo
 * records the inverse step, and that is what a later redo replays. Edits between Start and Finish
 * form one block, and an edit outside them forms its own. The process-wide strict switch is set
 * before each fixture test and cleared after it.
 */
#include "framework/undo/undo_manager.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <any>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "framework/streams/property_stream_old.h"

namespace tavex {
namespace {

// Three integer values edited through a journalled setter.
class TJournalValues {
 public:
  explicit TJournalValues(TUndoManager* AManager) : Manager(AManager) {}
  // Index must be 0 to 2, as it is not checked here. The restore callback captures this, so the
  // object has to be alive whenever one of its steps is replayed.
  void Set(int32_t Index, int32_t Value) {
    // Setting an equal value records no step, so a script that expects a block has to change
    // something. On a fresh object Set(0, 0) would leave the journal empty.
    if (FValues[size_t(Index)] == Value) return;
    // Has to come before the assignment, because it reads the old value. On undo the lambda calls
    // Set again, which records the value being replaced and so supplies the redo step.
    TUndoManager::RememberIntegerIndexed(
        Manager, Index, FValues[size_t(Index)], [this](int32_t I, int32_t Old) { Set(I, Old); },
        QStringLiteral("Значение %1").arg(Index));
    FValues[size_t(Index)] = Value;
  }
  std::array<int32_t, 3> Values() const { return FValues; }

  // May be null: Set then stores its values as usual and nothing is journalled.
  TUndoManager* Manager;

 private:
  std::array<int32_t, 3> FValues{};
};

class UndoManagerJournal : public ::testing::Test {
 protected:
  // With the switch on, Start refuses a block without a name. The switch belongs to no manager, so
  // it has to be put back in TearDown or it would carry over into later tests.
  void SetUp() override { SetPropertyStreamStrictDuplicates(true); }
  void TearDown() override { SetPropertyStreamStrictDuplicates(false); }

  TUndoManager Manager;
  TUndoManager* M = &Manager;
  TJournalValues V{&Manager};
};

// One row of the scripted table. When UndoCaptions is empty the loop stops before the undo, so
// AfterUndo is not compared and such rows just put A{} there.
struct TJournalCase {
  const char* Name;
  std::function<void(TUndoManager*, TJournalValues&)> Script;
  std::array<int32_t, 3> After;     // the values when the script is done
  QStringList UndoCaptions;         // oldest first
  std::array<int32_t, 3> AfterUndo;  // after undoing the newest block (when there is one)
};

TEST_F(UndoManagerJournal, ScriptedJournals) {
  using A = std::array<int32_t, 3>;
  const std::vector<TJournalCase> cases = {
      {"empty Start/Finish keeps no block",
       [](TUndoManager* m, TJournalValues&) {
         TUndoManager::Start(m, "A");
         TUndoManager::Finish(m);
       },
       A{0, 0, 0}, {}, A{}},
      {"a remember outside a block makes its own block with its caption",
       [](TUndoManager*, TJournalValues& v) { v.Set(1, 5); }, A{0, 5, 0}, {"Значение 1"}, A{0, 0, 0}},
      {"inside a block the remember's caption is not used",
       [](TUndoManager* m, TJournalValues& v) {
         TUndoManager::Start(m, "A");
         v.Set(1, 5);
         // Both steps land in block A, so a single undo takes {0, 5, 6} back to zeros.
         v.Set(2, 6);
         TUndoManager::Finish(m);
       },
       A{0, 5, 6}, {"A"}, A{0, 0, 0}},
      {"inner commit joins the outer block",
       [](TUndoManager* m, TJournalValues& v) {
         TUndoManager::Start(m, "A");
         v.Set(0, 1);
         TUndoManager::Start(m, "B");
         v.Set(1, 2);
         // Only the nesting level drops here. The step for index 1 stays in the still open block
         // A, which is why one undo later clears both values.
         TUndoManager::Finish(m, ufmCommit);
         TUndoManager::Finish(m);
       },
       A{1, 2, 0}, {"A"}, A{0, 0, 0}},
      {"inner rollback restores only its own steps",
       [](TUndoManager* m, TJournalValues& v) {
         TUndoManager::Start(m, "A");
         v.Set(0, 1);
         TUndoManager::Start(m, "B");
         v.Set(1, 2);
         v.Set(1, 3);
         // Replays the steps of B newest first, so index 1 goes 3, 2, 0. Index 0 was set in A
         // before B began and keeps its 1.
         TUndoManager::Finish(m, ufmRollback);
         TUndoManager::Finish(m);
       },
       A{1, 0, 0}, {"A"}, A{0, 0, 0}},
      {"inner abort drops its steps unrestored",
       [](TUndoManager* m, TJournalValues& v) {
         TUndoManager::Start(m, "A");
         v.Set(0, 1);
         TUndoManager::Start(m, "B");
         v.Set(1, 2);
         // Forgets the step without running it: index 1 stays 2 and nothing can bring it back.
         // Undoing A therefore resets index 0 alone and gives {0, 2, 0}.
         TUndoManager::Finish(m, ufmAbort);
         TUndoManager::Finish(m);
       },
       A{1, 2, 0}, {"A"}, A{0, 2, 0}},
      {"outermost rollback restores everything and keeps no block",
       [](TUndoManager* m, TJournalValues& v) {
         // Makes a block of its own before A, to show that rolling A back leaves earlier history
         // in place.
         v.Set(2, 9);
         TUndoManager::Start(m, "A");
         v.Set(0, 1);
         v.Set(1, 2);
         // A second change to the same index makes the order matter: the rollback takes index 0
         // from 4 to 1 and then to 0. Replayed oldest first it would end at 1.
         v.Set(0, 4);
         TUndoManager::Finish(m, ufmRollback);
       },
       A{0, 0, 9}, {"Значение 2"}, A{0, 0, 0}},
      {"Append continues the last block",
       [](TUndoManager* m, TJournalValues& v) {
         TUndoManager::Start(m, "A");
         v.Set(0, 1);
         TUndoManager::Finish(m);
         // Reopens A rather than starting a block, so the caption given here is not used and one
         // undo covers both edits.
         TUndoManager::Append(m, "ignored");
         v.Set(1, 2);
         TUndoManager::Finish(m);
       },
       A{1, 2, 0}, {"A"}, A{0, 0, 0}},
      {"an aborted Append keeps the block it reopened",
       [](TUndoManager* m, TJournalValues& v) {
         TUndoManager::Start(m, "A");
         v.Set(0, 1);
         TUndoManager::Finish(m);
         TUndoManager::Append(m, "ignored");
         v.Set(1, 2);
         // Drops just the step added since Append. A survives with its first step, so undo resets
         // index 0 and leaves the 2 at index 1.
         TUndoManager::Finish(m, ufmAbort);
       },
       A{1, 2, 0}, {"A"}, A{0, 2, 0}},
      {"a locked journal nests but keeps nothing",
       [](TUndoManager* m, TJournalValues& v) {
         // Start and Finish still have to pair up under the lock, since the loop expects level 0
         // at the end. The values change as usual; only the recording is off, inside the blocks
         // and for the lone edit after them.
         TUndoManager::Lock(m);
         TUndoManager::Start(m, "A");
         v.Set(0, 1);
         TUndoManager::Start(m, "B");
         v.Set(1, 1);
         TUndoManager::Finish(m);
         TUndoManager::Finish(m);
         v.Set(2, 1);
         TUndoManager::Unlock(m);
       },
       A{1, 1, 1}, {}, A{}},
  };
  for (const TJournalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own manager and values rather than the fixture's, so no history passes
    // from one row to the next.
    TUndoManager manager;
    TJournalValues values(&manager);
    c.Script(&manager, values);
    EXPECT_EQ(values.Values(), c.After);
    // A script has to close each block it opens and release each lock it takes.
    EXPECT_EQ(TUndoManager::StartLevel(&manager), 0);
    EXPECT_FALSE(TUndoManager::IsLocked(&manager));
    QStringList captions;
    for (int32_t i = 0; i < TUndoManager::UndoCount(&manager); ++i)
      captions << TUndoManager::GetUndoCaption(&manager, i);
    EXPECT_EQ(captions, c.UndoCaptions);
    if (captions.isEmpty()) {
      EXPECT_FALSE(TUndoManager::CanUndo(&manager));
      continue;
    }
    TUndoManager::Undo(&manager);
    EXPECT_EQ(values.Values(), c.AfterUndo);
    // Works because the undo just made recorded inverse steps through Set. Ending at After again
    // shows that those steps hold the right values.
    TUndoManager::Redo(&manager);
    EXPECT_EQ(values.Values(), c.After);
  }
}

TEST_F(UndoManagerJournal, EmptyBlockLeavesRedoAlone) {
  V.Set(0, 1);
  TUndoManager::Undo(M);
  ASSERT_TRUE(TUndoManager::CanRedo(M));
  // The block gets no step and is dropped at Finish. It must not count as a new edit, or merely
  // opening and closing a block would cost the user the redo list.
  TUndoManager::Start(M, "пусто");
  TUndoManager::Finish(M);
  EXPECT_EQ(TUndoManager::RedoCount(M), 1);
  // Any real commit empties it.
  V.Set(2, 3);
  EXPECT_EQ(TUndoManager::RedoCount(M), 0);
  EXPECT_FALSE(TUndoManager::CanRedo(M));
}

TEST_F(UndoManagerJournal, GroupActionsTakeBackARunOfOneCaption) {
  const auto build = [](TUndoManager* m, TJournalValues& v) {
    TUndoManager::SetGroupActions(m, true);
    // The list's type is deduced from its first element, the only one that names std::pair; the
    // other two braces convert to it.
    for (const auto& [caption, index] : {std::pair{"A", 0}, {"B", 1}, {"B", 2}}) {
      TUndoManager::Start(m, caption);
      v.Set(index, 7);
      TUndoManager::Finish(m);
    }
  };
  {
    TUndoManager m;
    TJournalValues v(&m);
    build(&m, v);
    // With grouping on, one requested step takes a whole run of equal captions. The newest two
    // blocks are both B, so both go and A stays. The counts below are of blocks, not of runs.
    TUndoManager::Undo(&m, 1);
    EXPECT_EQ(v.Values(), (std::array<int32_t, 3>{7, 0, 0}));
    EXPECT_EQ(TUndoManager::UndoCount(&m), 1);
    EXPECT_EQ(TUndoManager::RedoCount(&m), 2);
    TUndoManager::Redo(&m, 1);  // redo groups the same way
    EXPECT_EQ(v.Values(), (std::array<int32_t, 3>{7, 7, 7}));
  }
  {
    TUndoManager m;
    TJournalValues v(&m);
    build(&m, v);
    // Asks for three steps although the blocks form just two runs, A and B B. The request empties
    // the undo list without throwing.
    TUndoManager::Undo(&m, 3);
    EXPECT_EQ(v.Values(), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(TUndoManager::UndoCount(&m), 0);
    EXPECT_EQ(TUndoManager::RedoCount(&m), 3);
  }
  {
    // Without grouping one step is one block.
    TUndoManager m;
    TJournalValues v(&m);
    build(&m, v);
    // Grouping is applied when Undo runs and is not stored with the blocks: these were built with
    // it on, yet now one step takes back only the newest B.
    TUndoManager::SetGroupActions(&m, false);
    TUndoManager::Undo(&m, 1);
    EXPECT_EQ(v.Values(), (std::array<int32_t, 3>{7, 7, 0}));
  }
}

TEST_F(UndoManagerJournal, MemoryLimitKeepsTheNewestBlockAndDropsTheOldest) {
  // A limit of 10 reads back as 1024, so smaller requests are raised to that floor.
  TUndoManager::SetMemoryLimit(M, 10);
  EXPECT_EQ(TUndoManager::MemoryLimit(M), 1024);
  V.Set(0, 1);
  std::vector<char> huge(100000, 'x');
  // The restore callback does nothing, as this block is here for its size and is not undone. Its
  // arrival pushes out the block made by the edit before it.
  TUndoManager::RememberBuffer_(M, huge.data(), int32_t(huge.size()), [](void*, int32_t) {}, nullptr,
                                QStringLiteral("Большой"));
  // The huge block alone is over the limit, and still kept.
  ASSERT_EQ(TUndoManager::UndoCount(M), 1);
  EXPECT_EQ(TUndoManager::GetUndoCaption(M, 0), QStringLiteral("Большой"));
  EXPECT_GT(TUndoManager::MemoryUsage(M), 1024);
  // Now the huge block is the older one and no longer protected, so it is dropped and the small
  // new block fits the limit.
  V.Set(1, 1);
  ASSERT_EQ(TUndoManager::UndoCount(M), 1);
  EXPECT_EQ(TUndoManager::GetUndoCaption(M, 0), QStringLiteral("Значение 1"));
  EXPECT_LE(TUndoManager::MemoryUsage(M), 1024);

  // A lowered limit drops at once; the redo list goes on that first round.
  TUndoManager::SetMemoryLimit(M, 100000);
  // The values 10 to 19 all differ from the one before, so this makes ten separate blocks, enough
  // to use more than 1024.
  for (int i = 0; i < 10; ++i) V.Set(2, i + 10);
  // Moves one block to the redo list, so that lowering the limit has something there to drop.
  TUndoManager::Undo(M);
  ASSERT_EQ(TUndoManager::RedoCount(M), 1);
  const int64_t before = TUndoManager::MemoryUsage(M);
  EXPECT_GT(before, 1024);
  TUndoManager::SetMemoryLimit(M, 1024);
  EXPECT_EQ(TUndoManager::RedoCount(M), 0);
  EXPECT_LE(TUndoManager::MemoryUsage(M), 1024);
  TUndoManager::Clear(M);
  EXPECT_EQ(TUndoManager::MemoryUsage(M), 0);
  EXPECT_EQ(TUndoManager::UndoCount(M), 0);
}

// A value short enough is kept in its step's record, a longer one apart:
// texts on both sides of that room come back through undo and redo.
TEST_F(UndoManagerJournal, TextsOfEveryLengthComeBack) {
  constexpr int kTexts = 41;
  std::vector<QString> texts(kTexts);
  // Text n has n characters, so the lengths run from 0, the empty string, to 40. The letter
  // changes with n and repeats after 32.
  for (int n = 0; n < kTexts; ++n) texts[size_t(n)] = QString(n, QChar(u'а' + n % 32));
  const std::vector<QString> first = texts;
  // Declared as std::function because the lambda passes itself on as the restore callback. It has
  // no check for equal values, so each call makes a block.
  std::function<void(int32_t, const QString&)> set = [&](int32_t I, const QString& Value) {
    TUndoManager::RememberStringIndexed(M, I, texts[size_t(I)], set, "Текст");
    texts[size_t(I)] = Value;
  };
  for (int n = 0; n < kTexts; ++n) set(n, QStringLiteral("x"));
  ASSERT_EQ(TUndoManager::UndoCount(M), kTexts);
  TUndoManager::Undo(M, kTexts);
  EXPECT_EQ(texts, first);
  // The redo records the long and short originals afresh, so the undo after it checks steps
  // written during a replay and not just those of the first edits.
  TUndoManager::Redo(M, kTexts);
  EXPECT_EQ(texts, std::vector<QString>(kTexts, QStringLiteral("x")));
  TUndoManager::Undo(M, kTexts);
  EXPECT_EQ(texts, first);
}

// The blocks' records come from the manager's pool a chunk at a time, not
// one allocation per step, and the chunks go with the last block.
TEST_F(UndoManagerJournal, BlockRecordsArePooled) {
  EXPECT_EQ(TUndoManager::BlockChunkCount(M), 0);
  // Raised so far that all ten thousand blocks are kept; with older ones dropped, the count below
  // would fall short.
  TUndoManager::SetMemoryLimit(M, 0x7fffffff);
  constexpr int kSteps = 10000;
  // The values rise by one with each call, so no call repeats what its index already holds and
  // each makes a block.
  for (int i = 0; i < kSteps; ++i) V.Set(i % 3, i + 1);
  ASSERT_EQ(TUndoManager::UndoCount(M), kSteps);
  // 8, 16, ... 1024 records, then 1024 a chunk.
  EXPECT_LE(TUndoManager::BlockChunkCount(M), 8 + kSteps / 1024);
  // Undo and redo swap blocks for their inverses. Records given up have to be used again, or the
  // chunk count would climb past the same bound.
  TUndoManager::Undo(M, kSteps / 2);
  TUndoManager::Redo(M, kSteps / 4);
  EXPECT_LE(TUndoManager::BlockChunkCount(M), 8 + kSteps / 1024);
  TUndoManager::Clear(M);
  // Clear keeps one chunk in hand. The edit and undo that follow show that the pool still works
  // after it.
  EXPECT_EQ(TUndoManager::BlockChunkCount(M), 1);
  const std::array<int32_t, 3> before = V.Values();
  V.Set(0, -5);
  TUndoManager::Undo(M);
  EXPECT_EQ(V.Values(), before);
}

TEST_F(UndoManagerJournal, LockAndUnlock) {
  TUndoManager::Lock(M);
  EXPECT_FALSE(TUndoManager::Enabled(M));
  // A mark set while the journal is locked is not kept, so it is absent after the unlock.
  TUndoManager::Mark(M, "ignored", nullptr, 1000);
  TUndoManager::Unlock(M);
  EXPECT_TRUE(TUndoManager::Enabled(M));
  EXPECT_FALSE(TUndoManager::IsMarked(M, "ignored", nullptr));
  try {
    // Locks are counted, and an Unlock without its Lock throws instead of taking the count below
    // zero.
    TUndoManager::Unlock(M);
    FAIL() << "Unlock once too often";
  } catch (const EUndoException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Невозможно вызвать метод Unlock без предшествующего вызова Lock"));
  }
  TUndoManager::SetEnabled(M, false);
  // The value still changes while the journal is disabled; it is just not recorded.
  V.Set(0, 3);
  EXPECT_EQ(TUndoManager::UndoCount(M), 0);
}

TEST_F(UndoManagerJournal, ClearingFromARestoreStepIsRefused) {
  bool refused = false;
  TUndoManager::Start(M, QStringLiteral("Правка"));
  TUndoManager::RememberInteger(
      M, 1,
      [&](int32_t) {
        try {
          TUndoManager::Clear(M);
        } catch (const EUndoException&) {
          refused = true;
        }
      },
      QStringLiteral("Число"));
  TUndoManager::Finish(M);
  TUndoManager::Undo(M);
  EXPECT_TRUE(refused);
  EXPECT_EQ(TUndoManager::UndoCount(M), 0);
  TUndoManager::Clear(M);  // outside a restore it clears as before
}

TEST_F(UndoManagerJournal, MarkLivesForItsLifetimeOnAnInjectedClock) {
  int64_t now = 1000;
  // The clock reads now by reference, so changing the variable moves time for the manager.
  TUndoManager::SetClock(M, [&] { return now; });
  int object = 0;
  TUndoManager::Mark(M, "перемещение", &object, 500);
  // A mark is matched by name and object together; the same name with another pointer, or another
  // name with the same pointer, does not match.
  EXPECT_TRUE(TUndoManager::IsMarked(M, "перемещение", &object));
  EXPECT_FALSE(TUndoManager::IsMarked(M, "перемещение", nullptr));
  EXPECT_FALSE(TUndoManager::IsMarked(M, "другое", &object));
  // The lifetime includes its last tick: set at 1000 for 500, the mark holds at 1500 and is gone
  // at 1501.
  now += 500;
  EXPECT_TRUE(TUndoManager::IsMarked(M, "перемещение", &object));
  now += 1;
  EXPECT_FALSE(TUndoManager::IsMarked(M, "перемещение", &object));

  // A mark set near the end of a 32-bit tick range still lives.
  now = int64_t(0xFFFFFF00u);
  TUndoManager::Mark(M, "перемещение", &object, 500);
  // Carries the clock 44 ticks past 2^32. Time kept in 32 bits would wrap to 44 here and the
  // comparison would go wrong.
  now += 300;
  EXPECT_TRUE(TUndoManager::IsMarked(M, "перемещение", &object));

  // Any undo clears it.
  V.Set(0, 1);
  TUndoManager::Undo(M);
  EXPECT_FALSE(TUndoManager::IsMarked(M, "перемещение", &object));

  try {
    TUndoManager::Mark(M, QString(), nullptr, 10);
    FAIL() << "Mark without name";
  } catch (const EUndoException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Имя маркера не указано"));
  }
}

TEST_F(UndoManagerJournal, AbsentManager) {
  // Code without a journal may pass null throughout: queries answer false, zero or an empty
  // caption, and recording, locking and clearing do nothing.
  TUndoManager* none = nullptr;
  TJournalValues values(none);
  EXPECT_FALSE(TUndoManager::CanUndo(none));
  EXPECT_FALSE(TUndoManager::CanRedo(none));
  EXPECT_EQ(TUndoManager::UndoCount(none), 0);
  EXPECT_FALSE(TUndoManager::Enabled(none));
  EXPECT_FALSE(TUndoManager::IsRestoring(none));
  EXPECT_EQ(TUndoManager::GetUndoCaption(none, 0), QString());
  TUndoManager::Start(none, "A");
  values.Set(0, 4);
  TUndoManager::RememberMethod(none, [] {}, "B");
  TUndoManager::Finish(none);
  TUndoManager::Lock(none);
  TUndoManager::Unlock(none);
  TUndoManager::Clear(none);
  TUndoManager::SetMemoryLimit(none, 5);
  EXPECT_EQ(values.Values(), (std::array<int32_t, 3>{4, 0, 0}));
  try {
    // Undo and Redo are the exceptions to that rule and throw on null, so callers need to ask
    // CanUndo or CanRedo first.
    TUndoManager::Undo(none);
    FAIL() << "Undo without a manager";
  } catch (const EUndoException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Операция отката в настоящее время недоступна"));
  }
  EXPECT_THROW(TUndoManager::Redo(none), EUndoException);
}

TEST_F(UndoManagerJournal, ErrorsOfTheJournal) {
  struct TErrorCase {
    const char* Name;
    std::function<void(TUndoManager*)> Call;
    QString Message;
  };
  const std::vector<TErrorCase> cases = {
      {"Finish without Start", [](TUndoManager* m) { TUndoManager::Finish(m); },
       QStringLiteral("Вызов метода Finish без предварительного\rпарного вызова метода Start недопустим")},
      {"unnamed block under the strict switch", [](TUndoManager* m) { TUndoManager::Start(m, QString()); },
       QStringLiteral("Каждый блок Undo должен быть поименован")},
      {"redo with nothing to redo", [](TUndoManager* m) { TUndoManager::Redo(m); },
       QStringLiteral("Операция возврата в настоящее время недоступна")},
      {"negative size",
       [](TUndoManager* m) {
         char b = 0;
         TUndoManager::RememberBuffer_(m, &b, -1, [](void*, int32_t) {}, nullptr, "A");
       },
       QStringLiteral("Размер Size буфера с данными не должен быть отрицательным")},
      {"no restore callback",
       [](TUndoManager* m) { TUndoManager::RememberInteger(m, 1, TUndoMethodInteger(), "A"); },
       QStringLiteral("Метод UndoMethod для отката действий не задана")},
      {"undo while a block is open",
       [](TUndoManager* m) {
         // Gives the journal a finished block, so the refusal comes from the open block B and not
         // from an empty undo list.
         TUndoManager::RememberInteger(m, 1, [](int32_t) {}, "A");
         TUndoManager::Start(m, "B");
         TUndoManager::Undo(m);
       },
       QStringLiteral("Операция отката в настоящее время недоступна")},
  };
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TUndoManager manager;
    try {
      c.Call(&manager);
      ADD_FAILURE() << "no exception";
    } catch (const EUndoException& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // Only the case of undo with an open block has a message containing this fragment, and it
    // alone recorded a block before its error. The other calls must leave nothing behind.
    EXPECT_EQ(TUndoManager::UndoCount(&manager), c.Message.contains(QStringLiteral("отката в")) ? 1 : 0);
  }
  // Without the switch (and without a debugger) an unnamed block is accepted.
  SetPropertyStreamStrictDuplicates(false);
  TUndoManager::Start(M, QString());
  V.Set(0, 1);
  TUndoManager::Finish(M);
  EXPECT_EQ(TUndoManager::UndoCount(M), 1);
  // And its undo does not trip the check either.
  SetPropertyStreamStrictDuplicates(true);
  TUndoManager::Undo(M);
  EXPECT_EQ(V.Values()[0], 0);
}

TEST_F(UndoManagerJournal, AFailingRestoreEmptiesTheJournalAndLeavesItUsable) {
  bool fail = false;
  int32_t value = 0;
  std::function<void(int32_t)> set = [&](int32_t v) {
    // Throws only when going back to 1, and before anything is recorded or stored, so value stays
    // 2 after the failed undo.
    if (fail && v == 1) throw Exception(QStringLiteral("сбой"));
    TUndoManager::RememberInteger(M, value, set, "Значение");
    value = v;
  };
  set(1);
  int afterRestore = 0;
  Manager.OnAfterRestore = [&](TUndoManager* Sender) {
    EXPECT_EQ(Sender, M);
    ++afterRestore;
  };
  // The failing step runs inside a bracket that its replay opens and would
  // close after it, as an object's update does.
  TUndoManager::Start(M, "Группа", [&] { TUndoManager::Finish(M); });
  set(2);
  TUndoManager::Finish(M, ufmCommit, [&] { TUndoManager::Start(M, "Группа"); });
  fail = true;
  try {
    TUndoManager::Undo(M);
    FAIL() << "restore failure";
  } catch (const EUndoException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Выполнение отката невозможно из-за\rрассогласования внутренних структур"));
  }
  EXPECT_EQ(TUndoManager::UndoCount(M), 0);
  EXPECT_EQ(TUndoManager::RedoCount(M), 0);
  EXPECT_EQ(TUndoManager::MemoryUsage(M), 0);
  EXPECT_EQ(TUndoManager::StartLevel(M), 0);
  EXPECT_FALSE(TUndoManager::IsRestoring(M));
  // The event is not raised for an undo that failed.
  EXPECT_EQ(afterRestore, 0);

  fail = false;
  set(5);
  set(6);
  // The edits recorded 2 and then 5, so undoing both takes value from 6 to 5 to 2. The event fires
  // once for the call, not once for each block.
  TUndoManager::Undo(M, 2);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(afterRestore, 1);
  TUndoManager::Redo(M);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(afterRestore, 2);
}

// A handler of the automation kinds that records its calls.
class TRecordingHandler : public TComObject, public IUndoRestoreBefore, public IUndoRestoreAfter {
 public:
  explicit TRecordingHandler(QStringList* ALog) : FLog(ALog) {}
  // One override serves both interfaces; the cookie given at registration is what tells the calls
  // apart in the log.
  HRESULT Restore(int32_t Cookie) override {
    *FLog << QStringLiteral("handler %1").arg(Cookie);
    return S_OK;
  }

 protected:
  // The cast to the requested base has to come before the pointer is stored as void*, because the
  // two interface bases lie at different addresses in the object. Other ids go to the base class.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IUndoRestoreBefore::IID) {
      *obj = static_cast<IUndoRestoreBefore*>(this);
      return true;
    }
    if (iid == IUndoRestoreAfter::IID) {
      *obj = static_cast<IUndoRestoreAfter*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }

 private:
  QStringList* FLog;
};

TEST_F(UndoManagerJournal, BeforeAndAfterStepsFrameTheReplay) {
  QStringList log;
  auto handler = MakeComObject<TRecordingHandler>(&log);
  // A callback given to Start runs after the block's steps on undo, and one given to Finish runs
  // before them. Nested pairs unwind like brackets, so B's handler calls sit inside A's lambdas.
  TUndoManager::Start(M, "A", [&] { log << "after"; });
  TUndoManager::Start(M, "B", ComPtr<IUndoRestoreAfter>(handler.get()), 2);
  TUndoManager::RememberMethod(M, [&] { log << "step 1"; }, "x");
  TUndoManager::RememberMethod(M, [&] { log << "step 2"; }, "x");
  TUndoManager::Finish(M, ufmCommit, ComPtr<IUndoRestoreBefore>(handler.get()), 1);
  TUndoManager::Finish(M, ufmCommit, [&] { log << "before"; });
  TUndoManager::Undo(M);
  EXPECT_EQ(log, (QStringList{"before", "handler 1", "step 2", "step 1", "handler 2", "after"}));
  // The bare steps remembered nothing, so there is nothing to redo; the system
  // steps alone make no block.
  EXPECT_EQ(TUndoManager::RedoCount(M), 0);
  handler.reset();
}

// The view state travels with each block and comes back on undo.
class TViewState : public TComObject, public IUndoViewManager {
 public:
  void SaveViewState(QIODevice& Stream) override {
    if (FailSave) throw Exception(QStringLiteral("нет вида"));
    Stream.write(QByteArray::number(Zoom));
  }
  // toInt gives 0 for empty data, so a restore from an empty stream would show up as zoom 0.
  void RestoreViewState(QIODevice& Stream) override { Zoom = Stream.readAll().toInt(); }
  int Zoom = 1;
  bool FailSave = false;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IUndoViewManager::IID) {
      *obj = static_cast<IUndoViewManager*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }
};

TEST_F(UndoManagerJournal, ViewStateAndResourceCaptions) {
  static const TResStringRec kMoveCaption = {"SUndoMove", "Перемещение"};
  auto view = MakeComObject<TViewState>();
  TUndoManager::SetViewManager(M, ComPtr<IUndoViewManager>(view.get()));
  view->Zoom = 3;
  TUndoManager::Start(M, &kMoveCaption);
  V.Set(0, 1);
  TUndoManager::Finish(M);
  view->FailSave = true;
  // A failing view save must not lose the edit: the block is recorded all the same, with no view
  // attached.
  V.Set(1, 1);  // saved without a view
  view->FailSave = false;
  EXPECT_EQ(TUndoManager::GetUndoCaption(M, 0), QStringLiteral("Перемещение"));
  // The block keeps a reference to the resource and looks the text up when asked, so an existing
  // caption follows the change of language.
  SetResString(&kMoveCaption, QStringLiteral("Move"));
  EXPECT_EQ(TUndoManager::GetUndoCaption(M, 0), QStringLiteral("Move"));
  ResetResString(&kMoveCaption);

  view->Zoom = 8;
  // This block has no view, so the zoom stays at the current 8. The next undo reaches the block
  // saved at zoom 3 and brings that back.
  TUndoManager::Undo(M);
  EXPECT_EQ(view->Zoom, 8);
  TUndoManager::Undo(M);
  EXPECT_EQ(view->Zoom, 3);
  // Index 0 is the block undone first, which is therefore the last to be redone.
  EXPECT_EQ(TUndoManager::GetRedoCaption(M, 0), QStringLiteral("Значение 1"));
  EXPECT_EQ(TUndoManager::GetRedoCaption(M, 1), QStringLiteral("Перемещение"));
  TUndoManager::SetViewManager(M, nullptr);
}

// Blocks of one repeated action share their caption's text, so each caption
// must follow the text given, not the buffer it came in: one buffer is
// rewritten between the edits.
TEST_F(UndoManagerJournal, CaptionsFollowTheTextNotItsBuffer) {
  char caption[32];
  int32_t value = 0;
  std::function<void(int32_t)> set = [&](int32_t v) {
    // During a replay this still passes the buffer, which by then holds other text. The redo
    // captions checked below show that a caption given during a replay is not used.
    TUndoManager::RememberInteger(M, value, set, caption);
    value = v;
  };
  // The first caption comes twice in a row and again after another one, which covers both sharing
  // with the previous block and returning to an earlier text.
  const std::vector<std::pair<const char*, int32_t>> edits = {
      {"Первая", 1}, {"Первая", 2}, {"Вторая", 3}, {"Первая", 4}, {"Третья", 5}};
  for (const auto& [text, v] : edits) {
    std::strcpy(caption, text);
    set(v);
  }
  std::strcpy(caption, "Чужая");  // no caption is read from the buffer afterwards
  const QStringList expected = {"Первая", "Первая", "Вторая", "Первая", "Третья"};
  QStringList captions;
  for (int32_t i = 0; i < TUndoManager::UndoCount(M); ++i) captions << TUndoManager::GetUndoCaption(M, i);
  EXPECT_EQ(captions, expected);

  // Takes value from 5 through 4 and 3 to 2.
  TUndoManager::Undo(M, 3);
  EXPECT_EQ(value, 2);
  // The inverse blocks carry the captions they mirror, newest undone first.
  EXPECT_EQ(TUndoManager::GetRedoCaption(M, 0), "Третья");
  EXPECT_EQ(TUndoManager::GetRedoCaption(M, 1), "Первая");
  EXPECT_EQ(TUndoManager::GetRedoCaption(M, 2), "Вторая");
  TUndoManager::Redo(M, 3);
  EXPECT_EQ(value, 5);
  captions.clear();
  for (int32_t i = 0; i < TUndoManager::UndoCount(M); ++i) captions << TUndoManager::GetUndoCaption(M, i);
  EXPECT_EQ(captions, expected);
}

// A step's callback lives inside its record: copies and moves keep the
// callable and release what it holds, and a read as another type fails.
TEST(UndoCallback, KeepsItsFunctionThroughCopiesAndMoves) {
  int calls = 0;
  auto held = std::make_shared<int>(0);
  {
    TUndoCallback a(TUndoMethod([&calls, held] { ++calls; }));
    TUndoCallback b = a;
    TUndoCallback c = std::move(a);
    b.As<TUndoMethod>()();
    c.As<TUndoMethod>()();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(b);
    EXPECT_THROW(c.As<TUndoMethodInteger>(), std::bad_any_cast);
    TUndoCallback& alias = b;
    // Assigning b to itself must leave it with one share of held; a leaked share would show in the
    // use count at the end.
    b = alias;
    // a was moved from above and must accept a new callable. It then holds its own copy, so
    // emptying c does not affect it.
    a = c;
    c = TUndoCallback();
    a.As<TUndoMethod>()();
    EXPECT_EQ(calls, 3);
    EXPECT_THROW(c.As<TUndoMethod>(), std::bad_any_cast);
  }
  // All the callbacks are gone with the scope, so the local pointer is the sole owner again.
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_FALSE(TUndoCallback());
  // Wrapping a function that holds no target counts as empty too, so testing the callback is
  // enough to find a missing restore method.
  EXPECT_FALSE(TUndoCallback(TUndoMethod()));
}

}  // namespace
}  // namespace tavex
