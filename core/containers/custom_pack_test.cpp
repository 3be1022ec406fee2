// The pack engine, driven through the integer pack: a randomised comparison
// with a sorted vector, and the notification, walk-guard and ownership rules.
#include "core/containers/custom_pack.h"

#include <gtest/gtest.h>

#include "core/containers/test_support.h"

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "core/containers/packs.h"

namespace tavex {
namespace {

// An entry of the reference: the key and the object that must travel with it.
struct TEntry {
  int32_t Key;
  TObject* Object;
};

class TDifferential {
 public:
  TDifferential(bool AllowDuplicates, int32_t KeyRange, uint32_t Seed, int RisingPercent = 0)
      : FAllow(AllowDuplicates), FRange(KeyRange), FRising(RisingPercent), FRandom(Seed) {}

  // Runs Steps random operations; the full tree check runs every CheckEvery steps.
  void Run(int Steps, int CheckEvery) {
    FTags.resize(Steps);
    for (FStep = 0; FStep < Steps; ++FStep) {
      // Phases of growth and shrinkage, so that the pack also runs empty.
      const bool growing = (FStep / 3000) % 2 == 0;
      const int op = Pick(100);
      if (op < (growing ? 45 : 20))
        Insert();
      else if (op < 60)
        DeleteAt();
      else if (op < 68)
        RemoveKey();
      else if (op < 78)
        CheckNodeAt();
      else if (op < 88)
        CheckKeyIndex();
      else
        CheckNearest();
      ASSERT_EQ(FPack.Count(), static_cast<int32_t>(FRef.size())) << "step " << FStep;
      if (::testing::Test::HasFatalFailure()) return;
      if (FStep % CheckEvery == 0) {
        CheckAll();
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
    CheckAll();
  }

  int MaxCount = 0;
  int TimesEmptied = 0;

 private:
  int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRandom); }
  int32_t RandomKey() { return Pick(FRange); }
  std::vector<TEntry>::iterator Lower(int32_t K) {
    return std::lower_bound(FRef.begin(), FRef.end(), K, [](const TEntry& E, int32_t V) { return E.Key < V; });
  }
  std::vector<TEntry>::iterator Upper(int32_t K) {
    return std::upper_bound(FRef.begin(), FRef.end(), K, [](int32_t V, const TEntry& E) { return V < E.Key; });
  }

  void Insert() {
    // Rising: some keys at or just past the greatest, as a sorted source gives them.
    const int32_t k = !FRef.empty() && Pick(100) < FRising ? FRef.back().Key + Pick(2) : RandomKey();
    TObject* tag = &FTags[FStep];
    const bool present = Lower(k) != Upper(k);
    TPackNode node = FPack.AddObject(k, tag, FAllow);
    if (present && !FAllow) {
      ASSERT_EQ(node, nullptr) << "step " << FStep;
      return;
    }
    ASSERT_NE(node, nullptr);
    // A key equal to existing keys goes after all of them.
    const auto at = Upper(k);
    EXPECT_EQ(FPack.NodeIndex(node), at - FRef.begin()) << "step " << FStep;
    FRef.insert(at, {k, tag});
    MaxCount = std::max(MaxCount, static_cast<int>(FRef.size()));
  }

  void DeleteAt() {
    if (FRef.empty()) {
      EXPECT_THROW(FPack.Delete(0), EPackError);
      return;
    }
    const int i = Pick(static_cast<int>(FRef.size()));
    FPack.Delete(i);
    FRef.erase(FRef.begin() + i);
    if (FRef.empty()) {
      ++TimesEmptied;
      EXPECT_TRUE(FPack.Heap().Blocks().empty());
    }
  }

  void RemoveKey() {
    const int32_t k = RandomKey();
    const auto lo = Lower(k), hi = Upper(k);
    const bool all = Pick(2) == 0;
    // A single removal takes the entry that the search meets first; its position is IndexOf.
    const int32_t index = FPack.IndexOf(k);
    EXPECT_EQ(FPack.Remove(k, all), lo != hi);
    if (lo == hi) return;
    ASSERT_GE(index, lo - FRef.begin());
    ASSERT_LT(index, hi - FRef.begin());
    if (all)
      FRef.erase(lo, hi);
    else
      FRef.erase(FRef.begin() + index);
    if (FRef.empty()) ++TimesEmptied;
  }

  void CheckNodeAt() {
    EXPECT_THROW(FPack.NodeAt(static_cast<int32_t>(FRef.size())), EPackError);
    EXPECT_THROW(FPack.NodeAt(-1), EPackError);
    if (FRef.empty()) return;
    const int i = Pick(static_cast<int>(FRef.size()));
    TPackNode node = FPack.NodeAt(i);
    EXPECT_EQ(FPack.NodeValue(node), FRef[i].Key) << "step " << FStep;
    EXPECT_EQ(FPack.NodeObject(node), FRef[i].Object) << "step " << FStep;
    EXPECT_EQ(FPack.NodeIndex(node), i);
    EXPECT_TRUE(FPack.HasNode(node));
  }

  void CheckKeyIndex() {
    const int32_t k = RandomKey();
    const auto lo = Lower(k), hi = Upper(k);
    const int32_t index = FPack.IndexOf(k);
    EXPECT_EQ(FPack.Exists(k), lo != hi);
    if (lo == hi) {
      EXPECT_EQ(index, -1) << "step " << FStep;
      return;
    }
    // With duplicates any of the equal entries may be found; it is the one FindNode finds.
    EXPECT_GE(index, lo - FRef.begin());
    EXPECT_LT(index, hi - FRef.begin());
    EXPECT_EQ(index, FPack.NodeIndex(FPack.FindNode(k)));
  }

  void CheckNearest() {
    // Keys a little outside the range too, to reach the ends.
    const int32_t k = RandomKey() - 5 + Pick(11);
    TPackNode node = FPack.FindNode(k, true);
    if (FRef.empty()) {
      EXPECT_EQ(node, nullptr);
      return;
    }
    ASSERT_NE(node, nullptr);
    const auto lo = Lower(k);
    int64_t best = std::numeric_limits<int64_t>::max();
    if (lo != FRef.end()) best = std::min<int64_t>(best, int64_t(lo->Key) - k);
    if (lo != FRef.begin()) best = std::min<int64_t>(best, int64_t(k) - (lo - 1)->Key);
    EXPECT_EQ(std::abs(int64_t(FPack.NodeValue(node)) - k), best) << "step " << FStep << " key " << k;
    EXPECT_EQ(FPack.FindNode(k, false) != nullptr, lo != FRef.end() && lo->Key == k);
  }

  void CheckAll() {
    ASSERT_EQ(FPack.CheckTree().toStdString(), "") << "step " << FStep;
    ASSERT_EQ(FPack.Count(), static_cast<int32_t>(FRef.size()));
    size_t i = 0;
    for (TPackNode n = FPack.FirstNode(); n; n = FPack.NextNode(n), ++i) {
      ASSERT_LT(i, FRef.size());
      ASSERT_EQ(FPack.NodeValue(n), FRef[i].Key) << "step " << FStep << " index " << i;
      ASSERT_EQ(FPack.NodeObject(n), FRef[i].Object) << "step " << FStep << " index " << i;
    }
    ASSERT_EQ(i, FRef.size());
    // Backwards as well.
    for (TPackNode n = FPack.LastNode(); n; n = FPack.PrevNode(n)) ASSERT_EQ(FPack.NodeValue(n), FRef[--i].Key);
  }

  TIntegerPack FPack;
  std::vector<TEntry> FRef;
  std::vector<TObject> FTags;  // distinct addresses that stand for objects
  bool FAllow;
  int32_t FRange;
  int FRising;
  std::mt19937 FRandom;
  int FStep = 0;
};

// The full O(n) tree check after every step, on small packs.
TEST(PackDifferential, EveryStepCheckedOnSmallPacks) {
  for (bool allow : {true, false}) {
    TDifferential run(allow, allow ? 60 : 200, allow ? 11 : 12);
    run.Run(12000, 1);
    EXPECT_GT(run.TimesEmptied, 0);
  }
}

// Keys that keep arriving at the top end (insertion after the greatest
// entry), mixed with deletions of it, the full check after every step.
TEST(PackDifferential, RisingKeysCheckedEveryStep) {
  for (bool allow : {true, false}) {
    TDifferential run(allow, 200, allow ? 31 : 32, 40);
    run.Run(12000, 1);
    EXPECT_GT(run.TimesEmptied, 0);
  }
}

// 100,000 steps each with and without duplicates; the full check every 500 steps.
TEST(PackDifferential, LongRunsCheckedPeriodically) {
  for (bool allow : {true, false}) {
    TDifferential run(allow, allow ? 3000 : 20000, allow ? 21 : 22);
    run.Run(100000, 500);
    EXPECT_GT(run.MaxCount, 1000);
  }
}

// ---- notification ----

struct TCounted : TIntegerPack {
  int Changes = 0;
  TCounted() {
    OnChange = [this](TCustomPack* Sender) {
      EXPECT_EQ(Sender, this);
      ++Changes;
    };
  }
};

TEST(PackChange, DuplicatesAndRefusals) {
  TCounted pack;
  pack.Add(5, true);
  pack.Add(3, true);
  TPackNode second = pack.Add(5, true);
  EXPECT_EQ(pack.Count(), 3);
  EXPECT_EQ(pack.Values(0), 3);
  EXPECT_EQ(pack.Values(1), 5);
  EXPECT_EQ(pack.LastNode(), second);
  EXPECT_EQ(pack.Changes, 3);

  EXPECT_EQ(pack.Add(3, false), nullptr);
  EXPECT_EQ(pack.Count(), 3);
  EXPECT_EQ(pack.Changes, 3);

  pack.Add(5, true);
  pack.Changes = 0;
  EXPECT_TRUE(pack.Remove(5, true));
  EXPECT_EQ(pack.Count(), 1);
  EXPECT_EQ(pack.Changes, 1);
  EXPECT_FALSE(pack.Remove(5, true));
  EXPECT_EQ(pack.Changes, 1);
}

TEST(PackChange, OneNotificationPerOutermostBatch) {
  TCounted pack;
  pack.BeginUpdate();
  for (int i = 0; i < 10; ++i) pack.Add(i, false);
  EXPECT_EQ(pack.Changes, 0);
  pack.EndUpdate();
  EXPECT_EQ(pack.Changes, 1);

  // A batch without changes fires nothing, also after a batch that did fire.
  pack.BeginUpdate();
  pack.Add(3, false);  // refused
  pack.EndUpdate();
  EXPECT_EQ(pack.Changes, 1);

  pack.BeginUpdate();
  pack.BeginUpdate();
  pack.Delete(0);
  pack.EndUpdate();
  EXPECT_EQ(pack.Changes, 1);
  pack.BeginUpdate();
  pack.Clear();
  pack.EndUpdate();
  EXPECT_EQ(pack.Changes, 1);
  pack.EndUpdate();
  EXPECT_EQ(pack.Changes, 2);

  try {
    pack.EndUpdate();
    ADD_FAILURE() << "EndUpdate without BeginUpdate";
  } catch (const EPackError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Метод EndUpdate нельзя вызывать без\rпредшествующего парного вызова BeginUpdate"));
  }
  // Clear of an empty pack changes nothing.
  pack.Clear();
  EXPECT_EQ(pack.Changes, 2);
}

TEST(PackChange, HandlerExceptionComesAfterTheUpdate) {
  TIntegerPack pack;
  pack.OnChange = [](TCustomPack*) { throw Exception(QStringLiteral("handler")); };
  EXPECT_THROW(pack.Add(1, false), Exception);
  EXPECT_EQ(pack.Count(), 1);
  EXPECT_EQ(pack.CheckTree().toStdString(), "");
}

// ---- search and positions ----

TEST(PackSearch, NearestPrefersTheNodeHigherInTheTreeOnTies) {
  TIntegerPack pack;
  EXPECT_EQ(pack.FindNode(1, true), nullptr);
  pack.Add(5, false);
  pack.Add(9, false);
  EXPECT_EQ(pack.NodeValue(pack.FindNode(6, true)), 5);
  EXPECT_EQ(pack.NodeValue(pack.FindNode(8, true)), 9);
  EXPECT_EQ(pack.NodeValue(pack.FindNode(7, true)), 5);
  EXPECT_EQ(pack.NodeValue(pack.FindNode(-100, true)), 5);
  EXPECT_EQ(pack.NodeValue(pack.FindNode(100, true)), 9);
  EXPECT_EQ(pack.FindNode(7, false), nullptr);
}

TEST(PackSearch, NodesOfAnotherPackAreNotOurs) {
  TIntegerPack a, b;
  for (int i = 0; i < 20; ++i) {
    a.Add(i, false);
    b.Add(i, false);
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(a.HasNode(a.NodeAt(i)));
    EXPECT_FALSE(a.HasNode(b.NodeAt(i)));
  }
  EXPECT_FALSE(a.HasNode(nullptr));
  EXPECT_EQ(a.NodeIndex(nullptr), -1);
  EXPECT_EQ(a.NextNode(nullptr), nullptr);
  EXPECT_EQ(a.NextNode(a.LastNode()), nullptr);
  EXPECT_EQ(a.PrevNode(a.FirstNode()), nullptr);
}

// ---- walks ----

TEST(PackWalk, DeletingTheNodeTheWalkStandsOnIsRefused) {
  TIntegerPack pack;
  for (int i = 0; i < 8; ++i) pack.Add(i, false);
  int visited = 0;
  pack.Enumerate(TIntegerPack::TMethod([&](const int32_t& Value) {
    ++visited;
    try {
      pack.Remove(Value, false);
      ADD_FAILURE() << "deletion inside a walk";
    } catch (const EPackError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Удаление элементов из дерева невозможно,\rпока выполняется метод Enumerate"));
    }
    EXPECT_THROW(pack.DeleteNode(pack.FindNode(Value)), EPackError);
    EXPECT_THROW(pack.Delete(0), EPackError);
    // Clearing would release the nodes under the walk.
    EXPECT_THROW(pack.Clear(), EPackError);
  }));
  EXPECT_EQ(visited, 8);
  EXPECT_EQ(pack.Count(), 8);
  EXPECT_EQ(pack.CheckTree().toStdString(), "");
  // After the walk the same deletion succeeds.
  EXPECT_TRUE(pack.Remove(3, false));
  EXPECT_EQ(pack.Count(), 7);
}

TEST(PackWalk, GuardIsRestoredWhenTheCallbackRaises) {
  TIntegerPack pack;
  for (int i = 0; i < 5; ++i) pack.Add(i, false);
  std::vector<int32_t> seen;
  EXPECT_THROW(pack.Enumerate(TIntegerPack::TMethod([&](const int32_t& Value) {
                 seen.push_back(Value);
                 if (Value == 2) throw Exception(QStringLiteral("stop"));
               })),
               Exception);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2}));
  pack.Delete(0);
  EXPECT_EQ(pack.Count(), 4);
}

TEST(PackWalk, EnumerateOrderObjectsAndData) {
  TIntegerPack pack;
  TObject a, b;
  pack.AddObject(2, &b, false);
  pack.AddObject(1, &a, false);
  std::vector<std::pair<int32_t, TObject*>> seen;
  int data = 0;
  pack.Enumerate(TIntegerPack::TObjectDataProc([&](const int32_t& V, TObject* O, void* D) {
                   EXPECT_EQ(D, &data);
                   seen.emplace_back(V, O);
                 }),
                 &data, true);
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, TObject*>>{{2, &b}, {1, &a}}));
  EXPECT_EQ(pack.FindObject(&b), pack.FindNode(2));
  EXPECT_EQ(pack.FindObject(nullptr), nullptr);
  pack.Enumerate(TIntegerPack::TMethod());  // unassigned: nothing
}

TEST(PackWalk, EnumeratorRestartsAndStopsOnReleasedNodes) {
  TIntegerPack pack;
  for (int i : {3, 1, 2}) pack.Add(i, false);
  auto e = pack.GetEnumerator();
  std::vector<int32_t> seen;
  while (e.MoveNext()) seen.push_back(e.Current());
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
  ASSERT_TRUE(e.MoveNext());  // starts again
  EXPECT_EQ(e.Current(), 1);
  pack.Clear();
  pack.Add(7, false);
  // The node it stood on went with the arena: it stops instead of touching it.
  EXPECT_FALSE(e.MoveNext());
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), 7);
}

// ---- memory and ownership ----


TEST(PackOwnership, DeletionFreesTheEntrysObjectAlsoWithTwoChildren) {
  std::multiset<int> freed;
  {
    TIntegerPack pack(true, true);
    for (int i = 0; i < 15; ++i) pack.AddObject(i, new TTracked(&freed, i), false);
    // An inner node with two children: its successor's entry moves into it.
    TPackNode inner = nullptr;
    for (int i = 0; i < pack.Count() && !inner; ++i) {
      TPackNode n = pack.NodeAt(i);
      if (n->Left->Count > 0 && n->Right->Count > 0) inner = n;
    }
    ASSERT_NE(inner, nullptr);
    const int32_t key = pack.NodeValue(inner);
    pack.DeleteNode(inner);
    EXPECT_EQ(freed, std::multiset<int>{key});
    EXPECT_FALSE(pack.Exists(key));
    EXPECT_EQ(static_cast<TTracked*>(pack.ObjectOf(key + 1))->Id, key + 1);

    // Replacing an object does not free the old one.
    TTracked* old = static_cast<TTracked*>(pack.ReplaceNodeObject(pack.FindNode(0), nullptr));
    TObject* taken = pack.Objects(1);
    pack.SetObjects(1, nullptr);
    EXPECT_EQ(freed.size(), 1u);
    delete old;
    delete taken;
    pack.Remove(3, false);
  }
  // Each of the 15 objects exactly once.
  EXPECT_EQ(freed.size(), 15u);
  for (int id : freed) EXPECT_EQ(freed.count(id), 1u) << id;
}

TEST(PackOwnership, TheArenaIsReleasedWhenThePackRunsEmpty) {
  TIntegerPack pack;
  for (int i = 0; i < 1000; ++i) pack.Add(i, false);
  EXPECT_FALSE(pack.Heap().Blocks().empty());
  while (!pack.IsEmpty()) pack.Delete(pack.Count() / 2);
  EXPECT_TRUE(pack.Heap().Blocks().empty());
  pack.Add(1, false);
  pack.Clear();
  EXPECT_TRUE(pack.Heap().Blocks().empty());
}

}  // namespace
}  // namespace tavex
