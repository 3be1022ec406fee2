/*
 * Runs the list-backed figure set through its edits and checks after each one that indexes, views,
 * spatial index, selection, per-figure data, journal and figure lifetimes still agree. Most tests
 * start from a row of unit squares, edit the list, and compare figure pointers with a snapshot
 * taken before the edit, so identity and order are both tested. Undo and redo work on the journal
 * reached through the base, so its steps must run in the reverse order of the edits. The last
 * group compares the nearest-figure search of the spatial index with a plain scan over the
 * figures.
 */
#include "framework/figures/figure_sets.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/progress/progress.h"
#include "framework/coordinates/affines.h"
#include "framework/figures/figure_base.h"
#include "framework/figures/figure_test_support.h"
#include "testing/printers.h"

namespace tavex {
namespace {

using namespace figuretest;

// A base with one list of N unit squares along X, a recording view on the
// list, and the base's own journal.
class FigureSetTest : public ::testing::Test {
 protected:
  // Square i spans X from 10*i to 10*i+1, so figure 3 lies at 30..31 with gaps of 9 between
  // neighbours. Many expected bounds below come from this. The journal and the recorded calls are
  // emptied at the end, so a test counts only its own steps and notices.
  void Fill(int N) {
    for (int i = 0; i < N; ++i) List.Add(NewRect(nullptr, i * 10, 0, i * 10 + 1, 1));
    TUndoManager::Clear(Manager());
    View.Calls.clear();
  }
  TUndoManager* Manager() { return Base.UndoManager(); }
  std::vector<TFigure*> Figures() {
    std::vector<TFigure*> r;
    for (int32_t i = 0; i < List.GetCount(); ++i) r.push_back(List.GetFigure(i));
    return r;
  }
  // Asks the spatial index rather than the list, so a stale index entry shows up as a missing or
  // surplus pointer. A std::set is returned because the order of the hits does not matter.
  std::set<TFigure*> Found(const TModelRect& Region) {
    TFigurePack pack;
    List.SpatialIndex()->FindFiguresAt(Region, &pack);
    std::set<TFigure*> r;
    for (int32_t i = 0; i < pack.Count(); ++i) r.insert(pack.GetFigure(i));
    return r;
  }
  static TModelRect Everywhere() { return ModelRect(-1e9, -1e9, 1e9, 1e9); }

  // The order of these three members matters: List refers into Base and View attaches to List, and
  // since members are destroyed in reverse, the view goes before the set it watches.
  TTestBase Base;
  TFigureList& List = Base.List();
  TRecordingView View{&List};
};

TEST_F(FigureSetTest, AddRemoveUndoRedoKeepIndexes) {
  Fill(3);
  const std::vector<TFigure*> before = Figures();
  TFigure* middle = before[1];
  List.Remove(middle);
  EXPECT_EQ(List.GetCount(), 2);
  EXPECT_EQ(Indexes(List), Iota(2));
  // The last figure slid from index 2 to 1 to close the gap.
  EXPECT_EQ(List.GetFigure(1), before[2]);
  EXPECT_EQ(middle->Index(), 1) << "a removed figure keeps its old index";
  EXPECT_EQ(View.Calls, QStringList({"Removed(1)"}));
  EXPECT_EQ(Base.Deleted, std::vector<TFigure*>({middle}));
  EXPECT_EQ(TRectFigure::Live, 3) << "the journal keeps the figure alive";
  EXPECT_THROW(middle->Delete(), Exception) << "the journal frees it, not the caller";
  EXPECT_EQ(middle->FigureSet(), nullptr);

  TUndoManager::Undo(Manager());
  EXPECT_EQ(Figures(), before);
  EXPECT_EQ(Indexes(List), Iota(3));
  EXPECT_EQ(middle->FigureSet(), &List);

  TUndoManager::Redo(Manager());
  EXPECT_EQ(Figures(), std::vector<TFigure*>({before[0], before[2]}));
  EXPECT_EQ(Indexes(List), Iota(2));

  TUndoManager::Undo(Manager());
  EXPECT_EQ(Figures(), before);
  // Searching after undo, redo and undo shows that the restored figure is also back in the spatial
  // index, not only in the list.
  EXPECT_EQ(Found(Everywhere()), std::set<TFigure*>(before.begin(), before.end()));

  // The add itself is undone by deleting the figure at its index again.
  TFigure* added = List.Add();
  // The list made this figure itself; three were present, so the new one gets index 3.
  EXPECT_EQ(added->Index(), 3);
  EXPECT_EQ(added->ClassType(), &TRectFigure::ClassInfo);
  TUndoManager::Undo(Manager());
  EXPECT_EQ(List.GetCount(), 3);
}

TEST_F(FigureSetTest, RemovalWithoutJournalFreesAtOnce) {
  // With no journal to keep a removed figure, Remove has to free it, so the live count drops from
  // 3 to 2 at once.
  Base.SetOwnUndoManager(false);
  Fill(3);
  TFigure* f = List.GetFigure(0);
  List.Remove(f);
  EXPECT_EQ(TRectFigure::Live, 2);
  EXPECT_EQ(Indexes(List), Iota(2));

  // A disabled journal keeps nothing either.
  Base.SetOwnUndoManager(true);
  TUndoManager::SetEnabled(Manager(), false);
  List.Remove(List.GetFigure(0));
  EXPECT_EQ(TRectFigure::Live, 1);

  // This figure lives on the stack and belongs to no set. Remove must raise instead of taking it
  // as its own, while a null figure is ignored and the count stays at 1.
  TRectFigure stranger(nullptr);
  EXPECT_THROW(List.Remove(&stranger), Exception);
  List.Remove(nullptr);
  EXPECT_EQ(List.GetCount(), 1);
}

TEST_F(FigureSetTest, MoveReachesEveryViewBeforeTheStorage) {
  Fill(5);
  TRecordingView second(&List);
  const std::vector<TFigure*> before = Figures();
  // Moving or exchanging a position with itself is no change: no view is told and no journal step
  // is made.
  List.Move(2, 2);
  List.Exchange(1, 1);
  EXPECT_TRUE(View.Calls.isEmpty());
  EXPECT_EQ(TUndoManager::UndoCount(Manager()), 0);

  List.Move(0, 3);
  EXPECT_EQ(View.Calls, QStringList({"Moved(0,3)"}));
  EXPECT_EQ(second.Calls, QStringList({"Moved(0,3)"}));
  // A view notified of a move may still read the figure at its old index, so every attached view
  // has to be told first. Had the storage moved before the second view was called, that view would
  // have seen before[1] at index 0.
  EXPECT_EQ(View.AtCall, before[0]) << "the storage had not moved yet";
  EXPECT_EQ(second.AtCall, before[0]);
  // Move(0, 3) turns the order 0 1 2 3 4 into 1 2 3 0 4: the figures between the two positions
  // shift down by one.
  EXPECT_EQ(List.GetFigure(3), before[0]);
  EXPECT_EQ(Indexes(List), Iota(5));

  TUndoManager::Undo(Manager());
  EXPECT_EQ(Figures(), before);
  EXPECT_EQ(Indexes(List), Iota(5));

  List.Exchange(1, 4);
  EXPECT_EQ(View.AtCall, before[1]);
  EXPECT_EQ(List.GetFigure(1), before[4]);
  EXPECT_EQ(Indexes(List), Iota(5));
  TUndoManager::Undo(Manager());
  EXPECT_EQ(Figures(), before);
  // With five figures the valid indexes are 0 to 4, so 5 raises and is not clamped to the end.
  EXPECT_THROW(List.Move(0, 5), Exception);
}

TEST_F(FigureSetTest, PurgingMarkedFiguresCompactsAndTheIndexSeesTheSurvivors) {
  Fill(5);
  EXPECT_EQ(Found(Everywhere()).size(), 5u);  // the index is built
  List.UserDatas()->SetSize(8);
  const std::vector<TFigure*> before = Figures();
  void* block4 = before[4]->UserData();
  before[1]->SetMarkedForDeletion(true);
  before[3]->SetMarkedForDeletion(true);
  // One selected figure is marked for deletion and the other is not, so the purge has to drop
  // exactly one of the two from the selection.
  before[3]->SetSelected(true);
  before[4]->SetSelected(true);
  EXPECT_EQ(List.SelectedCount(), 2);
  ASSERT_NE(List.Selected(), nullptr);
  View.Calls.clear();
  const int undoCount = TUndoManager::UndoCount(Manager());

  List.DeleteMarkedFigures();
  // The first number is the new index and the second the old one: figure 2 goes to 1, then figure
  // 4 goes to 2. Figure 0 does not move and causes no call. Going upwards, each target slot is
  // already free or vacated, and the cut to 3 entries comes last.
  EXPECT_EQ(View.Calls, QStringList({"IndexChanged(1,2)", "IndexChanged(2,4)", "Truncated(3)"}));
  EXPECT_EQ(Figures(), std::vector<TFigure*>({before[0], before[2], before[4]}));
  EXPECT_EQ(Indexes(List), Iota(3));
  EXPECT_EQ(TRectFigure::Live, 3);
  // Purged figures are freed for good, so the journal must not gain a step that would refer to
  // them.
  EXPECT_EQ(TUndoManager::UndoCount(Manager()), undoCount);
  EXPECT_EQ(Found(Everywhere()), std::set<TFigure*>({before[0], before[2], before[4]}));
  // This region is where the purged figure 3 lay; a leftover index entry would return a freed
  // pointer here.
  EXPECT_TRUE(Found(ModelRect(30, 0, 31, 1)).empty());
  // The selection lost the purged figure; the survivor's block moved with it.
  EXPECT_EQ(List.SelectedCount(), 1);
  EXPECT_EQ(List.Selected()->Count(), 1);
  EXPECT_EQ(List.Selected()->Values(0), before[4]);
  EXPECT_TRUE(SameModelRects(List.SelectedBounds(), ModelRect(40, 0, 41, 1)));
  EXPECT_EQ(before[4]->UserData(), block4);
}

TEST_F(FigureSetTest, SelectionStaysRightWhenSelectedFiguresLeave) {
  Fill(4);
  for (TFigure* f : Figures()) f->SetSelected(true);
  EXPECT_EQ(List.SelectedCount(), 4);
  ASSERT_EQ(List.Selected()->Count(), 4);
  EXPECT_TRUE(SameModelRects(List.SelectedBounds(), ModelRect(0, 0, 31, 1)));

  // Removed, with the journal keeping it.
  TFigure* removed = List.GetFigure(3);
  List.Remove(removed);
  EXPECT_EQ(List.SelectedCount(), 3);
  EXPECT_FALSE(List.Selected()->Exists(removed));
  // Without the figure at 30..31 the selected bounds shrink to end at 21, so they have to be
  // worked out anew when a figure leaves; merely growing a stored rectangle would keep 31.
  EXPECT_TRUE(SameModelRects(List.SelectedBounds(), ModelRect(0, 0, 21, 1)));
  // Undone: it is back in the selection.
  TUndoManager::Undo(Manager());
  EXPECT_EQ(List.SelectedCount(), 4);
  EXPECT_TRUE(List.Selected()->Exists(removed));
  TUndoManager::Redo(Manager());
  EXPECT_EQ(List.SelectedCount(), 3);

  // Freed behind the set's back: out without a journal step.
  const int undoCount = TUndoManager::UndoCount(Manager());
  TFigure* freed = List.GetFigure(0);
  // Deleting the figure directly skips Remove, yet the set must drop it from storage, selection
  // and spatial index. The two left are those at 10..11 and 20..21.
  delete freed;
  EXPECT_EQ(TUndoManager::UndoCount(Manager()), undoCount);
  EXPECT_EQ(List.GetCount(), 2);
  EXPECT_EQ(Indexes(List), Iota(2));
  EXPECT_EQ(List.SelectedCount(), 2);
  EXPECT_FALSE(List.Selected()->Exists(freed));
  EXPECT_TRUE(SameModelRects(List.SelectedBounds(), ModelRect(10, 0, 21, 1)));
  EXPECT_EQ(Found(Everywhere()).size(), 2u);

  // Hidden selected figures do not count; selecting a hidden one changes nothing.
  List.GetFigure(0)->SetVisible(false);
  EXPECT_EQ(List.SelectedCount(), 1);
  // Both calls act on a figure that is already hidden and uncounted. A count that followed the
  // selected flag alone would go down and up here, or end at 2.
  List.GetFigure(0)->SetSelected(false);
  List.GetFigure(0)->SetSelected(true);
  EXPECT_EQ(List.SelectedCount(), 1);

  // Cleared: nothing is selected and nothing refers to the freed figures.
  List.Clear();
  EXPECT_EQ(List.SelectedCount(), 0);
  // The pack object still exists after Clear but is empty, unlike a set where nothing was ever
  // selected, which returns null.
  EXPECT_EQ(List.Selected()->Count(), 0);
  EXPECT_TRUE(IsEmptyModelRect(List.SelectedBounds()));
  EXPECT_EQ(View.Calls.last(), QStringLiteral("Cleared"));
  // The journal still holds the removed figure (the set no longer does) and
  // frees it with its step.
  TUndoManager::Clear(Manager());
  EXPECT_EQ(TRectFigure::Live, 0);
}

TEST_F(FigureSetTest, AFigureMadeButNotYetAddedIsNotCounted) {
  Fill(1);
  std::unique_ptr<TFigure> made(List.CreateFigure());
  // CreateFigure already makes the list the figure's set, so having a set does not prove
  // membership. The selection has to tell the two apart, or it would count a figure that is not in
  // storage.
  EXPECT_EQ(made->FigureSet(), &List);
  made->SetSelected(true);
  EXPECT_EQ(List.SelectedCount(), 0);
  // The unique_ptr is released only after Add returns, so the figure still has an owner if Add
  // throws. Since it arrives already selected, entering the list raises the count from 0 to 1.
  List.Add(made.get());
  TFigure* added = made.release();
  EXPECT_EQ(List.SelectedCount(), 1);
  added->SetSelected(false);
  EXPECT_EQ(List.SelectedCount(), 0);
}

TEST_F(FigureSetTest, NothingSelectedEver) {
  Fill(2);
  // Null is a normal answer here, so callers must test the pack before using it.
  EXPECT_EQ(List.Selected(), nullptr);
  EXPECT_TRUE(IsEmptyModelRect(List.SelectedBounds()));
}

TEST_F(FigureSetTest, InsertBeyondTheEndAppendsAndSetCountBothWays) {
  Fill(3);
  TFigure* f = NewRect(nullptr, 100, 100, 101, 101);
  // Position 10 is not a valid index among 0 to 3, so the figure stays where the append put it, at
  // 3.
  List.Insert(10, f);
  EXPECT_EQ(f->Index(), 3);
  TFigure* g = NewRect(nullptr, 200, 200, 201, 201);
  // The figure is first appended at index 4, then moved to 1, which pushes the later figures up by
  // one.
  List.Insert(1, g);
  EXPECT_EQ(g->Index(), 1);
  EXPECT_EQ(Indexes(List), Iota(5));

  List.SetCount(7);
  EXPECT_EQ(List.GetCount(), 7);
  // A negative count is treated as 0, so all seven figures go, and the search below confirms that
  // the spatial index emptied with them.
  List.SetCount(-5);
  EXPECT_EQ(List.GetCount(), 0);
  EXPECT_TRUE(Found(Everywhere()).empty());
}

TEST_F(FigureSetTest, ReadOnlyAndPlainSetsRefuseEdits) {
  Fill(2);
  List.SetReadOnly(true);
  const QString refused = QStringLiteral("Набор фигур не может быть изменён");
  // Returns the text of the exception, or an empty string when the call passes, so one comparison
  // covers both refusal and success.
  auto message = [](auto&& Fn) {
    try {
      Fn();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  };
  EXPECT_EQ(message([&] { List.Add(); }), refused);
  EXPECT_EQ(message([&] { List.Remove(List.GetFigure(0)); }), refused);
  EXPECT_EQ(message([&] { List.Move(0, 1); }), refused);
  EXPECT_EQ(message([&] { List.Exchange(0, 1); }), refused);
  EXPECT_EQ(message([&] { List.Clear(); }), refused);
  EXPECT_EQ(message([&] { List.SetCount(0); }), refused);
  // The comparison calls all figures equal and would change no order, yet the sort is still
  // refused: the read-only check does not depend on whether anything would move.
  EXPECT_EQ(message([&] { List.Sort([](TFigure*, TFigure*) { return 0; }); }), refused);
  // Read-only protects the set's contents and order, and stops an update from being opened on a
  // figure, but showing or hiding a figure is still allowed.
  EXPECT_EQ(message([&] { List.GetFigure(0)->SetVisible(false); }), QString());
  EXPECT_EQ(message([&] { List.GetFigure(0)->BeginUpdate("x"); }), QStringLiteral("Объект не может быть модифицирован"));
  EXPECT_EQ(List.GetCount(), 2);

  // The figures of a read-only list go with it.
  List.SetReadOnly(false);
  // A set that provides no storage operations.
  class TBareSet : public TEditableFigureSet {
   public:
    using TEditableFigureSet::TEditableFigureSet;
    int32_t GetCount() const override { return 0; }
    TFigure* GetFigure(int32_t) const override { return nullptr; }
  };
  TBareSet bare(nullptr);
  EXPECT_EQ(message([&] { bare.CreateFigure(); }), QStringLiteral("FigureClass не задан"));
  EXPECT_EQ(message([&] { bare.DoAdd(nullptr); }), QStringLiteral("Метод DoAdd не реализован"));
  EXPECT_EQ(message([&] { bare.NeedAttrStorages(); }),
            QStringLiteral("Стандартные атрибуты Attrs не поддерживаются"));
}

TEST_F(FigureSetTest, SortRenumbersAndCarriesThePerIndexData) {
  Fill(4);
  List.UserDatas()->SetSize(4);
  std::vector<void*> blocks;
  for (TFigure* f : Figures()) {
    // Each block stores the X of its own figure, so after the sort a block that ended up with
    // another figure is found both by its address and by its content.
    blocks.push_back(f->UserData());
    *static_cast<int32_t*>(f->UserData()) = int32_t(f->Bounds().Xmin);
  }
  const std::vector<TFigure*> before = Figures();
  // Descending by X.
  List.Sort([](TFigure* A, TFigure* B) {
    const double a = A->Bounds().Xmin, b = B->Bounds().Xmin;
    return a > b ? -1 : a < b ? 1 : 0;
  });
  EXPECT_EQ(Figures(), std::vector<TFigure*>({before[3], before[2], before[1], before[0]}));
  EXPECT_EQ(Indexes(List), Iota(4));
  // Entry i names the old index of the figure now at i. Views need this to carry their per-index
  // data over, because the figures have already been renumbered.
  EXPECT_EQ(View.Calls.last(), QStringLiteral("Reordered(3,2,1,0)"));
  for (int i = 0; i < 4; ++i) {
    TFigure* f = List.GetFigure(i);
    EXPECT_EQ(f->UserData(), blocks[size_t(3 - i)]);
    EXPECT_EQ(*static_cast<int32_t*>(f->UserData()), int32_t(f->Bounds().Xmin));
  }
  // Removing by the new indexes removes the right figure.
  List.Remove(List.GetFigure(0));
  EXPECT_EQ(Figures(), std::vector<TFigure*>({before[2], before[1], before[0]}));
}

TEST_F(FigureSetTest, ChangesReachTheBaseAndMarkItModified) {
  // The sink and the manager are declared ahead of the base that uses them, so they are destroyed
  // after it.
  TRecordingEvents sink;
  TUndoManager manager;
  sink.Manager = &manager;
  TTestBase base(2, &sink);
  TFigureList& a = base.List(0);
  TFigure* f = NewRect(nullptr, 0, 0, 1, 1);
  a.Add(f);
  EXPECT_TRUE(a.Modified());
  EXPECT_TRUE(base.Modified());
  ASSERT_FALSE(sink.Reports.empty());
  EXPECT_EQ(sink.Reports.back(), TFiguresChanges({fctAdd}));
  EXPECT_EQ(f->GetUndoManager(), &manager) << "the journal comes from the base's sink";

  sink.Reports.clear();
  // Three edits of different kinds inside one update give a single report holding the union of
  // their kinds, sent when the update closes.
  a.BeginUpdate("Пакет");
  f->SetSelected(true);
  static_cast<TRectFigure*>(f)->SetRect(ModelRect(5, 5, 6, 6));
  a.Add(NewRect(nullptr, 2, 2, 3, 3));
  a.EndUpdate();
  ASSERT_EQ(sink.Reports.size(), 1u);
  EXPECT_EQ(sink.Reports[0], TFiguresChanges({fctSelected, fctXY, fctAdd}));

  // Clearing the flag on the base also clears it on its lists, whereas setting it on one list
  // rises to the base and leaves the sibling list alone.
  base.SetModified(false);
  EXPECT_FALSE(a.Modified());
  base.List(1).SetModified(true);
  EXPECT_TRUE(base.Modified());
  EXPECT_FALSE(a.Modified()) << "true does not travel down";
}

TEST_F(FigureSetTest, BaseSearchesOnlyVisibleSets) {
  TTestBase base(2);
  base.List(0).Add(NewRect(nullptr, 0, 0, 1, 1));
  base.List(1).Add(NewRect(nullptr, 0, 0, 2, 2));
  TFigurePack found;
  base.FindFiguresAt(TModelPoint{0.5, 0.5}, &found);
  EXPECT_EQ(found.Count(), 2);
  base.List(1).SetVisible(false);
  // The same pack is used again and ends with 1 figure, so a search replaces earlier results
  // instead of adding to them.
  base.FindFiguresAt(TModelPoint{0.5, 0.5}, &found);
  EXPECT_EQ(found.Count(), 1);
  EXPECT_TRUE(SameModelRects(base.Bounds(), ModelRect(0, 0, 1, 1)));

  // Hiding also has to work for a base with just one set, where the search must not skip the
  // visibility test.
  TTestBase single(1);
  single.List().Add(NewRect(nullptr, 0, 0, 1, 1));
  single.List().SetVisible(false);
  single.FindFiguresAt(TModelPoint{0.5, 0.5}, &found);
  EXPECT_EQ(found.Count(), 0);

  // Without sink and own journal nothing is journalled.
  TTestBase plain(1, nullptr);
  plain.SetOwnUndoManager(false);
  EXPECT_EQ(plain.UndoManager(), nullptr);
  EXPECT_THROW(TRecordingView(nullptr), Exception);
}

TEST_F(FigureSetTest, UserDataBlocksAreRefilledAfterGeometryChanges) {
  class TCountingUserDatas : public TFiguresUserDatas {
   public:
    using TFiguresUserDatas::TFiguresUserDatas;
    // Counts the fills, which tells a reused block from one that was filled again at the same
    // address.
    void InitUserData(TFigure*) override { ++Inits; }
    int Inits = 0;
  };
  Fill(2);
  TCountingUserDatas datas(&List);
  TRectFigure* f = static_cast<TRectFigure*>(List.GetFigure(1));
  EXPECT_EQ(datas.GetUserData(f), nullptr) << "no size, no block";
  datas.SetSize(16);
  void* block = datas.GetUserData(f);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(datas.Inits, 1);
  EXPECT_EQ(datas.GetUserData(f), block);
  EXPECT_EQ(datas.Inits, 1);
  // A geometry change keeps the block but makes its content out of date. The refill happens at the
  // next request, so the address stays the same while the count goes from 1 to 2.
  f->SetRect(ModelRect(7, 7, 8, 8));
  EXPECT_EQ(datas.GetUserData(f), block);
  EXPECT_EQ(datas.Inits, 2);

  // A smaller size still fits the blocks already allocated, so they are kept without a refill.
  // Growing from 8 back to 16 drops them, and the next request makes the third fill.
  datas.SetSize(8);
  EXPECT_EQ(datas.GetUserData(f), block) << "shrinking keeps the blocks";
  datas.SetSize(16);
  void* again = datas.GetUserData(f);
  EXPECT_EQ(datas.Inits, 3) << "growing dropped them";
  EXPECT_NE(again, nullptr);
}

TEST_F(FigureSetTest, CloneIntoTheSetIsOneUndoStep) {
  Fill(1);
  TFigure* f = List.GetFigure(0);
  TFigure* copy = f->Clone(true);
  EXPECT_EQ(copy->Index(), 1);
  EXPECT_EQ(List.GetCount(), 2);
  // Cloning copies the figure and adds the copy to the set, yet a single undo takes it all back.
  EXPECT_EQ(TUndoManager::UndoCount(Manager()), 1);
  TUndoManager::Undo(Manager());
  EXPECT_EQ(List.GetCount(), 1);
}

TEST_F(FigureSetTest, AttributeStringsFollowTheFiguresAndComeBackWithUndo) {
  // No set of the system supports attributes yet; a descendant switches them on.
  class TAttrList : public TFigureList {
   public:
    explicit TAttrList(TFigureBase* ABase) : TFigureList(ABase) { SetSupportAttrs(true); }
  };
  TAttrList list(&Base);
  for (int i = 0; i < 4; ++i) list.Add(NewRect(nullptr, i, 0, i + 1, 1));
  EXPECT_EQ(list.GetFigure(2)->GetAttrValues(), QString());
  EXPECT_EQ(list.AttrStorages(), nullptr) << "an empty value needs no storage";
  list.GetFigure(2)->SetAttrValues(QString());
  EXPECT_EQ(list.AttrStorages(), nullptr);
  // Each string carries the figure's first index, so the orders below can be read directly as the
  // path of each figure.
  for (int i = 0; i < 4; ++i) list.GetFigure(i)->SetAttrValues(QStringLiteral("a%1").arg(i));
  auto values = [&] {
    QStringList r;
    for (int32_t i = 0; i < list.GetCount(); ++i) r << list.GetFigure(i)->GetAttrValues();
    return r;
  };
  list.Move(0, 3);
  EXPECT_EQ(values(), QStringList({"a1", "a2", "a3", "a0"}));
  // From a1 a2 a3 a0, swapping the first two gives a2 a1 a3 a0. Index 1 then holds a1, which is
  // the one removed and brought back by undo.
  list.Exchange(0, 1);
  EXPECT_EQ(values(), QStringList({"a2", "a1", "a3", "a0"}));
  list.Remove(list.GetFigure(1));
  EXPECT_EQ(values(), QStringList({"a2", "a3", "a0"}));
  TUndoManager::Undo(Manager());
  EXPECT_EQ(values(), QStringList({"a2", "a1", "a3", "a0"}));
  // Indexes 3 and 0 hold a0 and a2 at this point, so the purge leaves a1 and a3, and their strings
  // must close up in step with the figures.
  list.GetFigure(3)->SetMarkedForDeletion(true);
  list.GetFigure(0)->SetMarkedForDeletion(true);
  list.DeleteMarkedFigures();
  EXPECT_EQ(values(), QStringList({"a1", "a3"}));
  list.Clear();
  // Clear drops the strings, while the object that manages them stays and can be asked.
  EXPECT_EQ(list.AttrStorages()->Storages(), nullptr);
}

TEST_F(FigureSetTest, PackTransformIsOneStepAndStopsAtAProtectedFigure) {
  Fill(3);
  auto pack = List.CreateFigurePack();
  // Shifts X by 100 and leaves Y alone: the square at 20..21 lands at 120..121. All three squares
  // thereby leave the region 0..50 searched below.
  ComPtr<TAffineConvertor> shift = MakeComObject<TAffineConvertor>(1, 0, 100, 0, 1, 0);
  List.TransformCoordinates(pack.get(), shift.get());
  EXPECT_EQ(TUndoManager::UndoCount(Manager()), 1);
  EXPECT_TRUE(SameModelRects(List.GetFigure(2)->Bounds(), ModelRect(120, 0, 121, 1)));
  EXPECT_EQ(Found(ModelRect(0, 0, 50, 1)).size(), 0u) << "the index followed the moves";
  TUndoManager::Undo(Manager());
  EXPECT_TRUE(SameModelRects(List.GetFigure(2)->Bounds(), ModelRect(20, 0, 21, 1)));
  EXPECT_EQ(Found(ModelRect(0, 0, 50, 1)).size(), 3u);

  // One protected figure makes the whole pack transform throw. The update and the progress must
  // still be closed on that path, or the list would remain in an updating state.
  List.GetFigure(1)->SetReadOnly(true);
  EXPECT_THROW(List.TransformCoordinates(pack.get(), shift.get()), Exception);
  EXPECT_FALSE(List.IsUpdating()) << "the update was closed";
  EXPECT_FALSE(IsProgressActive());
}

// ---------------------------------------------------------------------------
// Nearest figure

class NearestFigure : public ::testing::Test {
 protected:
  // The figure a full scan finds: least distance within MaxDistance, of equal
  // distances the one latest in pack (reference) order.
  TFigure* BruteForce(const TModelPoint& P, double MaxDistance) {
    auto pack = Base.List().CreateFigurePack();
    TFigure* best = nullptr;
    double bestDistance = MaxDistance;
    for (int32_t i = 0; i < pack->Count(); ++i) {
      TModelPoint q = P;
      const double d = pack->GetFigure(i)->DistanceTo(q, 0);
      // The comparison includes equality for two reasons: a figure exactly at MaxDistance counts
      // as found, and a later figure replaces an earlier one at the same distance.
      if (d <= bestDistance) {
        best = pack->GetFigure(i);
        bestDistance = d;
      }
    }
    return best;
  }
  TTestBase Base{1, nullptr};
};

TEST_F(NearestFigure, AgreesWithAFullScanOnTenThousandFigures) {
  Base.SetOwnUndoManager(false);
  // The fixed seed makes the generator give the same sequence on every run, so a failure can be
  // repeated.
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> coordinate(0, 10000);
  std::uniform_real_distribution<double> extent(0, 30);
  for (int i = 0; i < 10000; ++i) {
    const double x = coordinate(random), y = coordinate(random);
    Base.List().Add(NewRect(nullptr, x, y, x + extent(random), y + extent(random)));
  }
  TFiguresSpatialIndex* index = Base.List().SpatialIndex();
  // Probes reach 500 beyond the range of the figures' origins on each side, so searches that start
  // outside the populated area are covered too.
  std::uniform_real_distribution<double> probe(-500, 10500);
  const double limits[] = {UndefinedValue, 50, 5, 0};
  for (int k = 0; k < 400; ++k) {
    const TModelPoint p{probe(random), probe(random)};
    // The limits take turns, 100 probes each. At limit 0 only a figure at distance zero from the
    // point qualifies, and finding none is then a valid result that both searches must share.
    const double limit = limits[k % 4];
    TFigure* expected = BruteForce(p, limit);
    TFigure* found = index->FindNearestFigureAt(p, limit);
    if (expected == found) continue;
    // Distinct figures are fine only at the same distance.
    ASSERT_TRUE(expected && found) << "at (" << p.X << ", " << p.Y << ") limit " << limit;
    TModelPoint a = p, b = p;
    // The distances are compared exactly, without tolerance: a tie may be settled differently, but
    // a slightly farther figure is an error.
    EXPECT_EQ(expected->DistanceTo(a, 0), found->DistanceTo(b, 0));
  }
  // Filtered: only figures with an even tag.
  Base.List().SetAllTags(0);
  // Figures at indexes 0, 2, 4 and so on get tag 1 and the others keep 0, so the filter rejects
  // half of the set and the nearest figure is often one that must be passed over.
  for (int32_t i = 0; i < Base.List().GetCount(); i += 2) Base.List().GetFigure(i)->SetTag(1);
  auto odd = [](TFigure* F, void*) { return F->Tag() == 1; };
  for (int k = 0; k < 50; ++k) {
    const TModelPoint p{probe(random), probe(random)};
    TFigure* found = index->FindNearestFigureAt(p, UndefinedValue, odd);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Tag(), 1);
  }
}

TEST_F(NearestFigure, AllFiguresInOnePoint) {
  // Fifty rectangles of zero size share one point, so distance cannot separate them and no split
  // of the area can either. The search must still end and apply the tie rule.
  for (int i = 0; i < 50; ++i) Base.List().Add(NewRect(nullptr, 3, 4, 3, 4));
  TFiguresSpatialIndex* index = Base.List().SpatialIndex();
  const TModelPoint at{3, 4};
  EXPECT_EQ(index->FindNearestFigureAt(at, 1), BruteForce(at, 1));
  auto pack = Base.List().CreateFigurePack();
  EXPECT_EQ(index->FindNearestFigureAt(at, 1), pack->GetFigure(pack->Count() - 1))
      << "of equal distances the last in pack order";
  const TModelPoint near{3.5, 4};
  EXPECT_EQ(index->FindNearestFigureAt(near, 1), BruteForce(near, 1));
  // The point is about 9.2 away from the figures, well over the limit of 1.
  EXPECT_EQ(index->FindNearestFigureAt(TModelPoint{10, 10}, 1), nullptr);
  // Too far for every figure even though candidates touch the search area.
  EXPECT_EQ(index->FindNearestFigureAt(TModelPoint{3.5, 4}, 0.1), nullptr);
}

TEST_F(NearestFigure, EmptyAndSingleSets) {
  TFiguresSpatialIndex* index = Base.List().SpatialIndex();
  EXPECT_EQ(index->FindNearestFigureAt(TModelPoint{0, 0}, UndefinedValue), nullptr);
  TFigure* f = NewRect(nullptr, 0, 0, 1, 1);
  Base.List().Add(f);
  // The right edge is at X = 1, so the distance from X = 5 is exactly 4. A limit of 4 still finds
  // the figure, and 3.9 does not.
  EXPECT_EQ(index->FindNearestFigureAt(TModelPoint{5, 0.5}, 4), f);
  EXPECT_EQ(index->FindNearestFigureAt(TModelPoint{5, 0.5}, 3.9), nullptr);

  // A limit below the first search step: the first grown rectangle is searched.
  Base.List().Add(NewRect(nullptr, 1000, 1000, 1000, 1000));
  // The point lies 1e-7 above the corner of the unit square, inside the limit of 2e-7. The far
  // figure at 1000 stretches the set's extent, so such a tiny limit must not be lost against the
  // size of the whole area.
  EXPECT_EQ(index->FindNearestFigureAt(TModelPoint{1, 1 + 1e-7}, 2e-7), f);
}

}  // namespace
}  // namespace tavex
