/*
 * Tests how edits of document objects turn into undo blocks and change notifications. An item of
 * the fixture's document opens a bracket, its setters put old values into the shared journal, and
 * the outermost EndUpdate closes the block and reports once. The tests then undo, redo, roll back
 * or abort and compare values, list sizes, captions and the document's notification count. One
 * test plays random edits against a plain list of past states, and another repeats the bracket
 * checks on the component twin, which has a journal of its own.
 */
#include "framework/undo/updatable.h"

#include <gtest/gtest.h>

#include <random>

#include "framework/streams/property_stream_old.h"
#include "framework/undo/undo_test_document.h"

namespace tavex {
namespace {

using undotest::Sample;
using undotest::SameUndoValue;
using undotest::TDocItem;
using undotest::TDocRoot;
using undotest::TValueOps;

// Gives each test a fresh document with its own journal and a notification count of zero, so the
// expected counts are absolute numbers within one test.
class UpdatableDocument : public ::testing::Test {
 protected:
  // The setting is made through a free function and is not part of the fixture, so TearDown sets
  // it to false again and later tests do not inherit it.
  void SetUp() override { SetPropertyStreamStrictDuplicates(true); }
  void TearDown() override { SetPropertyStreamStrictDuplicates(false); }
  TUndoManager* M() { return Doc.Manager.get(); }

  TDocRoot Doc;
};

TEST_F(UpdatableDocument, UpdateWithTwoSettersMakesOneBlockAndOneNotification) {
  TDocItem& item = Doc.AddItem();
  item.BeginUpdate(QStringLiteral("Два свойства"));
  item.Set<udtInteger>(5);
  item.Set<udtDouble>(2.5);
  // The setters have stored their values by now, but the open bracket holds the report back until
  // EndUpdate.
  EXPECT_EQ(Doc.Notifications, 0);
  item.EndUpdate();
  EXPECT_EQ(Doc.Notifications, 1);
  EXPECT_EQ(Doc.LastChanges, 1u);
  // ASSERT rather than EXPECT, because the next line reads the caption at index 0 and needs the
  // block to exist.
  ASSERT_EQ(TUndoManager::UndoCount(M()), 1);
  EXPECT_EQ(TUndoManager::GetUndoCaption(M(), 0), QStringLiteral("Два свойства"));

  // The replay runs inside the object's own bracket: one notification again.
  TUndoManager::Undo(M());
  EXPECT_EQ(item.Slot<udtInteger>().Plain, 0);
  EXPECT_EQ(item.Slot<udtDouble>().Plain, 0.0);
  EXPECT_EQ(Doc.Notifications, 2);
  EXPECT_FALSE(item.IsUpdating());
  // Undo moves the block to the redo list with its caption, so the same text is expected on both
  // sides.
  ASSERT_EQ(TUndoManager::RedoCount(M()), 1);
  EXPECT_EQ(TUndoManager::GetRedoCaption(M(), 0), QStringLiteral("Два свойства"));

  TUndoManager::Redo(M());
  EXPECT_EQ(item.Slot<udtInteger>().Plain, 5);
  EXPECT_EQ(item.Slot<udtDouble>().Plain, 2.5);
  EXPECT_EQ(Doc.Notifications, 3);
  EXPECT_EQ(TUndoManager::UndoCount(M()), 1);
  EXPECT_EQ(TUndoManager::RedoCount(M()), 0);

  // And back again: the redone block carries the same bracket.
  TUndoManager::Undo(M());
  EXPECT_EQ(item.Slot<udtInteger>().Plain, 0);
  EXPECT_EQ(Doc.Notifications, 4);
}

TEST_F(UpdatableDocument, RollbackAndAbortMarks) {
  TDocItem& item = Doc.AddItem();
  item.Set<udtInteger>(5);  // a block of its own
  ASSERT_EQ(TUndoManager::UndoCount(M()), 1);
  // The setter above has already notified, so the rollback is measured against this count and not
  // against zero.
  const int before = Doc.Notifications;

  // Rollback: the old value is back at once, notified, and nothing journalled.
  item.BeginUpdate(QStringLiteral("Отменяемое"));
  item.Set<udtInteger>(7);
  item.Set<udtString>(QStringLiteral("временно"));
  item.RollbackAfterUpdated();
  item.EndUpdate();
  EXPECT_EQ(item.Slot<udtInteger>().Plain, 5);
  EXPECT_EQ(item.Slot<udtString>().Plain, QString());
  EXPECT_EQ(TUndoManager::UndoCount(M()), 1);
  // Only the fact of a notification is checked here, not how many the rollback makes.
  EXPECT_GT(Doc.Notifications, before);
  EXPECT_FALSE(item.IsUpdating());
  // A rollback must leave the journal balanced: no block still open and no lock left on it, or the
  // edits that follow would not be recorded.
  EXPECT_EQ(TUndoManager::StartLevel(M()), 0);
  EXPECT_FALSE(TUndoManager::IsLocked(M()));

  // Abort: the change stays but is not journalled.
  item.BeginUpdate(QStringLiteral("Без журнала"));
  item.Set<udtInteger>(9);
  item.AbortAfterUpdated();
  item.EndUpdate();
  EXPECT_EQ(item.Slot<udtInteger>().Plain, 9);
  EXPECT_EQ(TUndoManager::UndoCount(M()), 1);

  // Both marks: committed.
  item.BeginUpdate(QStringLiteral("Оба"));
  item.Set<udtInteger>(11);
  item.RollbackAfterUpdated();
  item.AbortAfterUpdated();
  item.EndUpdate();
  EXPECT_EQ(item.Slot<udtInteger>().Plain, 11);
  // The count goes from 1 to 2. Captions are indexed from the oldest block, so the one just
  // committed stands at index 1.
  ASSERT_EQ(TUndoManager::UndoCount(M()), 2);
  EXPECT_EQ(TUndoManager::GetUndoCaption(M(), 1), QStringLiteral("Оба"));

  // The marks are cleared by the next outermost BeginUpdate.
  item.BeginUpdate(QStringLiteral("Снова"));
  item.Set<udtInteger>(12);
  item.EndUpdate();
  EXPECT_EQ(TUndoManager::UndoCount(M()), 3);
}

TEST_F(UpdatableDocument, NestedUpdatesFormOneBlockAndAMarkAtAnyDepthActsAtTheEnd) {
  TDocItem& item = Doc.AddItem();
  item.BeginUpdate(QStringLiteral("Внешнее"));
  item.Set<udtInteger>(1);
  item.BeginUpdate(QStringLiteral("Внутреннее"));
  item.Set<udtCardinal>(2);
  item.EndUpdate();
  // The inner EndUpdate only takes the nesting count from 2 to 1; block and notification wait for
  // the outer one.
  EXPECT_EQ(TUndoManager::UndoCount(M()), 0);
  EXPECT_EQ(Doc.Notifications, 0);
  item.EndUpdate();
  ASSERT_EQ(TUndoManager::UndoCount(M()), 1);
  // The outer caption names the block; the inner one does not show up in the journal.
  EXPECT_EQ(TUndoManager::GetUndoCaption(M(), 0), QStringLiteral("Внешнее"));
  EXPECT_EQ(Doc.Notifications, 1);

  item.BeginUpdate(QStringLiteral("Внешнее 2"));
  item.Set<udtInteger>(3);
  item.BeginUpdate(QStringLiteral("Внутреннее 2"));
  item.Set<udtCardinal>(4);
  // The mark is set at depth 2 but belongs to the whole update. The inner EndUpdate leaves the 4
  // in place, and the outer one takes back both edits: the integer goes from 3 to 1 and the
  // cardinal from 4 to 2.
  item.RollbackAfterUpdated();
  item.EndUpdate();
  EXPECT_EQ(item.Slot<udtCardinal>().Plain, 4u);  // not yet
  item.EndUpdate();
  EXPECT_EQ(item.Slot<udtInteger>().Plain, 1);
  EXPECT_EQ(item.Slot<udtCardinal>().Plain, 2u);
  EXPECT_EQ(TUndoManager::UndoCount(M()), 1);
}

TEST_F(UpdatableDocument, BracketErrorsAndLimits) {
  TDocItem& item = Doc.AddItem();
  try {
    item.EndUpdate();
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    FAIL() << "EndUpdate without BeginUpdate";
  } catch (const EUndoException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Невозможно вызвать метод EndUpdate без предшествующего вызова BeginUpdate"));
  }
  // The nesting count takes the low 16 bits of the flags, so 65535 is the deepest level. One more
  // would carry into bit 16, where the count of notification locks begins.
  for (int i = 0; i < 65535; ++i) item.BeginUpdate(QStringLiteral("Глубоко"));
  EXPECT_EQ(item.GetUpdateCount(), 65535);
  try {
    item.BeginUpdate(QStringLiteral("Глубоко"));
    FAIL() << "65536th BeginUpdate";
  } catch (const EUndoException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Слишком много вложенных вызовов BeginUpdate"));
  }
  EXPECT_EQ(item.GetUpdateCount(), 65535);
  EXPECT_EQ(item.GetLockNotificationsCount(), 0);  // the count did not spill over
  // An edit at the greatest depth still belongs to the outermost bracket: 65535 EndUpdate calls
  // later there is one block.
  item.Set<udtByte>(3);
  for (int i = 0; i < 65535; ++i) item.EndUpdate();
  EXPECT_EQ(TUndoManager::UndoCount(M()), 1);
  EXPECT_EQ(TUndoManager::StartLevel(M()), 0);

  // A read-only object refuses the outermost BeginUpdate before counting it.
  item.ReadOnly = true;
  try {
    item.BeginUpdate(QStringLiteral("Нельзя"));
    FAIL() << "read-only";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Объект не может быть модифицирован"));
  }
  // The refused call left no count and no open journal level behind, so the caller owes no
  // EndUpdate for it.
  EXPECT_EQ(item.GetUpdateCount(), 0);
  EXPECT_EQ(TUndoManager::StartLevel(M()), 0);
  // The setter is refused outside a bracket as well, and the value keeps the 3 stored before.
  EXPECT_THROW(item.Set<udtByte>(4), Exception);
  EXPECT_EQ(item.Slot<udtByte>().Plain, 3);
}

TEST_F(UpdatableDocument, NotificationLockConsumesChangesAndKeepsItsCountInRange) {
  TDocItem& item = Doc.AddItem();
  item.LockNotifications();
  item.Set<udtBoolean>(true);
  EXPECT_EQ(Doc.Notifications, 0);
  EXPECT_EQ(item.Changes(), 0u);  // consumed, not deferred
  item.UnlockNotifications();
  // Sets the opposite value on purpose: a setter given the current value returns early and would
  // prove nothing about the unlock.
  item.Set<udtBoolean>(false);
  EXPECT_EQ(Doc.Notifications, 1);

  // The lock count has 8 bits. Of 300 locks the first 255 count and the other 45 change nothing;
  // of 300 unlocks 255 count down to zero and the rest are ignored too. The update count in the
  // neighbouring bits must stay untouched.
  for (int i = 0; i < 300; ++i) item.LockNotifications();
  EXPECT_EQ(item.GetLockNotificationsCount(), 255);
  for (int i = 0; i < 300; ++i) item.UnlockNotifications();
  EXPECT_EQ(item.GetLockNotificationsCount(), 0);
  EXPECT_EQ(item.GetUpdateCount(), 0);

  // Destroying: nothing is reported any more.
  item.BeforeDestruction();
  // The value was false, so this is a real change; the notification count stays at 1 only because
  // the object is marked as being destroyed.
  item.Set<udtBoolean>(true);
  EXPECT_EQ(Doc.Notifications, 1);
}

TEST_F(UpdatableDocument, OwnedObjectWithoutOwnerAppliesEditsWithoutJournal) {
  TDocItem orphan(nullptr);
  EXPECT_EQ(orphan.GetUndoManager(), nullptr);
  // A bracket has to work without a journal too: the item has no undo manager, yet BeginUpdate and
  // EndUpdate must pair up without raising.
  orphan.BeginUpdate(QStringLiteral("Сирота"));
  orphan.Set<udtString>(QStringLiteral("значение"));
  orphan.EndUpdate();
  orphan.Set<udtInteger>(4);
  EXPECT_EQ(orphan.Slot<udtString>().Plain, QStringLiteral("значение"));
  EXPECT_EQ(orphan.Slot<udtInteger>().Plain, 4);

  // The interfaces answer without counting references.
  ComPtr<IUnknown> unknown(static_cast<IUnknown*>(static_cast<IUndoableObject*>(&orphan)));
  EXPECT_TRUE(unknown.As<IObjectEvents>());
  EXPECT_TRUE(unknown.As<IUndoableObject>());
  EXPECT_FALSE(unknown.As<IUndoMemoryUsage>());
}

// Every value type, plain, indexed and indexed twice: two edits, undone and
// redone one by one, then all of them inside one update.
template <TUndoDataType K>
void CheckValueKind(TDocRoot& Doc, TDocItem& Item) {
  using T = typename TValueOps<K>::Type;
  // Puts the type's name into each failure message; the same lines run for many types and would
  // otherwise look alike.
  SCOPED_TRACE(TValueOps<K>::TypeName);
  TUndoManager* m = Doc.Manager.get();
  // Document and item are shared by all the value types, so the journal is emptied first and the
  // counts below start from zero.
  TUndoManager::Clear(m);
  const T initial = Item.Slot<K>().Plain;
  // The two samples must differ from each other and from the initial value, or a setter would see
  // no change, keep no block, and the count of 4 would fail.
  const T a = Sample<T>(1);
  const T b = Sample<T>(2);

  Item.template Set<K>(a);
  Item.template Set<K>(b);
  // One index writes Row[1] and two write Grid[2][1]. The unequal indices 2 and 1 make a swap
  // visible.
  Item.template Set<K>(1, a);
  Item.template Set<K>(2, 1, a);
  ASSERT_EQ(TUndoManager::UndoCount(m), 4);
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Grid[2][1], a));

  // The blocks come back in reverse order: the grid cell, the row cell, then the plain value from
  // b to a and from a to the initial one.
  TUndoManager::Undo(m);
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Grid[2][1], T{}));
  TUndoManager::Undo(m);
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Row[1], T{}));
  TUndoManager::Undo(m);
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Plain, a));
  TUndoManager::Undo(m);
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Plain, initial));
  EXPECT_EQ(TUndoManager::RedoCount(m), 4);

  // Redo in steps of two: the first call replays both plain edits and ends at b, the second
  // replays the row and grid edits.
  TUndoManager::Redo(m, 2);
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Plain, b));
  TUndoManager::Redo(m, 2);
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Row[1], a));
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Grid[2][1], a));
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Grid[1][2], T{}));  // the indices were not swapped

  Item.BeginUpdate(QStringLiteral("Все сразу"));
  Item.template Set<K>(Sample<T>(3));
  Item.template Set<K>(0, Sample<T>(4));
  Item.template Set<K>(0, 2, Sample<T>(3));
  Item.EndUpdate();
  // One Undo takes back all three edits. The plain value returns to b, its state before the
  // bracket, not to the initial one.
  TUndoManager::Undo(m);
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Plain, b));
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Row[0], T{}));
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Grid[0][2], T{}));
  TUndoManager::Redo(m);
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Plain, Sample<T>(3)));
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Row[0], Sample<T>(4)));
  EXPECT_TRUE(SameUndoValue(Item.Slot<K>().Grid[0][2], Sample<T>(3)));
}

TEST_F(UpdatableDocument, EveryValueTypeIsUndoneAndRedone) {
  TDocItem& item = Doc.AddItem();
// Only Kind is used from each entry of the type list, so a type added to the list is tested here
// without further code.
#define TAVEX_UNDOTEST_CHECK(Name, Kind, Type, Plain, Indexed, Indexed2) CheckValueKind<Kind>(Doc, item);
  TAVEX_UNDO_VALUE_TYPES(TAVEX_UNDOTEST_CHECK)
#undef TAVEX_UNDOTEST_CHECK
}

TEST_F(UpdatableDocument, TextsOutsideTheAnsiCodePageComeBack) {
  TDocItem& item = Doc.AddItem();
  // The text mixes Cyrillic, Chinese and Greek, and its emoji takes two UTF-16 units, so a detour
  // through an 8-bit code page would damage it.
  const QString text = QStringLiteral("Подстанция 中 😀 Ω");
  item.Set<udtString>(text);
  item.Set<udtString>(QStringLiteral("другое"));
  item.Set<udtChar>(QChar(u'Ω'));
  item.Set<udtChar>(QChar(u'Я'));
  TUndoManager::Undo(M());
  EXPECT_EQ(item.Slot<udtChar>().Plain, QChar(u'Ω'));
  // Two steps back take away the first character edit and the second text, which leaves the first
  // text in place.
  TUndoManager::Undo(M(), 2);
  EXPECT_EQ(item.Slot<udtString>().Plain, text);
}

// Random edits against a model of the document's history: every state the
// journal can go back to is kept, and undo and redo must reproduce them.
TEST_F(UpdatableDocument, RandomEditsMatchAModelHistory) {
  TDocItem& first = Doc.AddItem();
  TDocItem& second = Doc.AddItem();
  // The model keeps one state per block. If an edit were merged into the block before it, the list
  // would not grow although the state changed, and committed() would report a mismatch.
  TUndoManager::SetGroupActions(M(), false);
  struct TState {
    std::array<int32_t, 3> A;
    QString S;
    std::array<int32_t, 3> B;
    bool operator==(const TState&) const = default;
  };
  const auto snapshot = [&] {
    return TState{first.Slot<udtInteger>().Row, first.Slot<udtString>().Plain, second.Slot<udtInteger>().Row};
  };
  // history[0] is the untouched document and history[cursor] the present state. States before the
  // cursor can be undone to, those after it redone.
  std::vector<TState> history{snapshot()};
  size_t cursor = 0;
  // A fixed seed repeats the same run each time. The values are taken with % because the standard
  // fixes this generator's sequence, but not the results of its distributions.
  std::mt19937 random(20261213);
  const auto randomEdit = [&] {
    const int target = int(random() % 3);
    // Just five values, so an edit often meets the value already stored and the case of an edit
    // that changes nothing is covered as well.
    const int32_t value = int32_t(random() % 5);
    if (target == 0)
      first.Set<udtInteger>(int32_t(random() % 3), value);
    else if (target == 1)
      first.Set<udtString>(QStringLiteral("т%1").arg(value));
    else
      second.Set<udtInteger>(int32_t(random() % 3), value);
  };
  // A block was kept when the undo list grew; edits that changed nothing
  // keep none.
  const auto committed = [&] {
    if (TUndoManager::UndoCount(M()) == int32_t(cursor)) {
      EXPECT_EQ(snapshot(), history[cursor]);
      return;
    }
    // A new block ends the redo branch. With 6 states and the cursor at 2 the list is cut to 3,
    // the new state makes it 4, and the cursor moves to 3.
    history.resize(cursor + 1);
    history.push_back(snapshot());
    ++cursor;
  };

  for (int step = 0; step < 3000; ++step) {
    // Of ten draws three are single edits, two are groups, three undo and two redo, so the history
    // grows, shrinks and branches.
    const int op = int(random() % 10);
    if (op < 3) {
      randomEdit();
      committed();
    } else if (op < 5) {
      // The bracket belongs to one item while the edits inside may hit the other; both use the
      // same journal, so they still form a single block.
      TDocItem& owner = random() % 2 ? first : second;
      owner.BeginUpdate(QStringLiteral("Группа"));
      const int count = 1 + int(random() % 4);
      for (int i = 0; i < count; ++i) randomEdit();
      if (random() % 4 == 0) {
        // The model is left alone here. A rollback must restore the state and also keep the redo
        // list, which the checks at the end of the step compare with the history.
        owner.RollbackAfterUpdated();
        owner.EndUpdate();
        ASSERT_EQ(snapshot(), history[cursor]) << "step " << step;
      } else {
        owner.EndUpdate();
        committed();
      }
    } else if (op < 8) {
      if (!TUndoManager::CanUndo(M())) continue;
      const int32_t n = 1 + int32_t(random() % 3);
      TUndoManager::Undo(M(), n);
      // Undo may be asked for more steps than there are. With the cursor at 2 and n at 3 the model
      // goes to 0, and the min keeps the unsigned cursor from wrapping.
      cursor -= std::min<size_t>(cursor, size_t(n));
    } else {
      if (!TUndoManager::CanRedo(M())) continue;
      const int32_t n = 1 + int32_t(random() % 2);
      TUndoManager::Redo(M(), n);
      // Redo is capped at the newest state: with 4 states, the cursor at 2 and n at 2 it stops at
      // 3.
      cursor = std::min(history.size() - 1, cursor + size_t(n));
    }
    ASSERT_EQ(snapshot(), history[cursor]) << "step " << step;
    ASSERT_EQ(TUndoManager::UndoCount(M()), int32_t(cursor)) << "step " << step;
    ASSERT_EQ(TUndoManager::RedoCount(M()), int32_t(history.size() - 1 - cursor)) << "step " << step;
  }
}

TEST_F(UpdatableDocument, ChangesTravelUpATreeThatSharesOneJournal) {
  static const TResStringRec kLayerCaption = {"SUndoLayer", "Свойства слоя"};
  TDocItem& item = Doc.AddItem();
  // The item is the owner of the sub-object, so both the journal and the reports of sub go through
  // it to the document.
  TDocItem sub(&item);
  EXPECT_EQ(sub.GetUndoManager(), M());
  sub.Set<udtColor>(0x00FF00);
  EXPECT_EQ(Doc.Notifications, 1);
  EXPECT_EQ(TUndoManager::UndoCount(M()), 1);

  // While the parent updates, its children's changes gather there and reach
  // the document once.
  item.BeginUpdate(&kLayerCaption);
  sub.Set<udtColor>(0x0000FF);
  sub.Set<udtString>(QStringLiteral("подпись"));
  item.Set<udtInteger>(1);
  EXPECT_EQ(Doc.Notifications, 1);
  item.EndUpdate();
  EXPECT_EQ(Doc.Notifications, 2);
  ASSERT_EQ(TUndoManager::UndoCount(M()), 2);
  EXPECT_EQ(TUndoManager::GetUndoCaption(M(), 1), QStringLiteral("Свойства слоя"));

  TUndoManager::Undo(M());
  // The color returns to the value from the first block, which is still in the undo list, and not
  // to zero.
  EXPECT_EQ(sub.Slot<udtColor>().Plain, 0x00FF00);
  EXPECT_EQ(sub.Slot<udtString>().Plain, QString());
  EXPECT_EQ(item.Slot<udtInteger>().Plain, 0);
  EXPECT_EQ(Doc.Notifications, 3);

  // A caption made from a format.
  item.BeginUpdate(QStringLiteral("Опора %1 из %2"), {3, 7});
  item.Set<udtInteger>(2);
  item.EndUpdate();
  // The undone block left with the redo list when this edit was made, so the new block takes over
  // index 1.
  EXPECT_EQ(TUndoManager::GetUndoCaption(M(), 1), QStringLiteral("Опора 3 из 7"));
}

// A minimal component with one journalled property. The setter does not notify by itself, so the
// notifications counted here come from the brackets.
class TDocComponent : public TCustomUpdatableComponent {
 public:
  TUndoManager* GetUndoManager() override { return &Manager; }
  void DoNotifyChanged() override { ++Notifications; }
  void SetValue(int32_t Value) {
    if (Value == FValue) return;
    // The old value is remembered before the new one is stored. The restore callback is the setter
    // itself, so a replay takes the same early return and remembers the value it replaces.
    TUndoManager::RememberInteger(&Manager, FValue, [this](int32_t Old) { SetValue(Old); },
                                  QStringLiteral("Значение"));
    FValue = Value;
  }
  int32_t Value() const { return FValue; }

  // The journal is a member, so the callbacks in it that hold this go away together with the
  // component.
  TUndoManager Manager;
  int Notifications = 0;

 private:
  int32_t FValue = 0;
};

TEST_F(UpdatableDocument, ComponentBracketsFormOneBlock) {
  TDocComponent component;
  component.BeginUpdate(QStringLiteral("Компонент"));
  component.SetValue(3);
  component.SetValue(4);
  component.EndUpdate();
  EXPECT_EQ(component.Notifications, 1);
  ASSERT_EQ(TUndoManager::UndoCount(&component.Manager), 1);
  TUndoManager::Undo(&component.Manager);
  // Both edits are one block, so a single Undo goes from 4 past 3 to 0.
  EXPECT_EQ(component.Value(), 0);
  // The replay ran inside the component's own bracket and so notified once.
  EXPECT_EQ(component.Notifications, 2);

  component.BeginUpdate(QStringLiteral("Откат"));
  component.SetValue(8);
  component.RollbackAfterUpdated();
  component.EndUpdate();
  EXPECT_EQ(component.Value(), 0);
  // The first block has moved to the redo list and the rolled back edit was not kept, so nothing
  // is left to undo.
  EXPECT_EQ(TUndoManager::UndoCount(&component.Manager), 0);
  // The rollback closed its bracket completely; one more EndUpdate has nothing to close and
  // raises.
  EXPECT_THROW(component.EndUpdate(), EUndoException);
}

}  // namespace
}  // namespace tavex
