/*
 * Checks the cache tree, the tick clock and the tile sizes through their public calls. Ownership
 * is made visible by test classes whose destructors raise one shared counter, so each expected
 * number tells exactly what has been freed by then. The layer tests take a sample composition with
 * a folder F that holds layers A and B, and a layer C directly in the root. They compare the cache
 * tree with that layer tree and make sure that refused calls leave nothing behind.
 */
#include "framework/compositions/composition_cache.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "framework/compositions/composition_base.h"
#include "framework/compositions/compositions_test_support.h"
#include "platform/automation/guid.h"
#include "testing/printers.h"

namespace tavex {
namespace {

// Counts the destructions of cached items, so a test sees what was freed.
int CacheItemsFreed = 0;

class TCacheTestItem : public TObject {
 public:
  ~TCacheTestItem() override { ++CacheItemsFreed; }
  // Tells a kept item from a new one: a test sets it, and a replacement starts again at 0.
  int Value = 0;
};

class TCacheOtherItem : public TObject {
 public:
  ~TCacheOtherItem() override { ++CacheItemsFreed; }
};

// Has no counting destructor of its own; the inherited one runs once, so freeing a derived item
// adds 1 and not 2.
class TCacheDerivedItem : public TCacheTestItem {};

// Counts itself when destroyed; counted items inside it are freed by the base class and add to the
// same counter.
class TCacheTestChild : public TCompositionCache {
 public:
  ~TCacheTestChild() override { ++CacheItemsFreed; }
};

class CompositionCacheTest : public ::testing::Test {
 protected:
  // The counter outlives a test, and the fixture's Cache adds to it when destroyed after the test
  // body, so it has to start from 0 each time.
  void SetUp() override { CacheItemsFreed = 0; }
  TCompositionCache Cache;
};

TEST_F(CompositionCacheTest, GetItemMakesKeepsAndReplacesByExactClass) {
  // Without a class a missing item stays missing.
  EXPECT_EQ(Cache.GetItem(QStringLiteral("Figures")), nullptr);
  // The failed lookup has not stored an empty entry under the name.
  EXPECT_EQ(Cache.Items().Count(), 0);

  auto* Item = Cache.GetItem<TCacheTestItem>(QStringLiteral("Figures"));
  ASSERT_NE(Item, nullptr);
  Item->Value = 7;
  EXPECT_EQ(Cache.GetItem<TCacheTestItem>(QStringLiteral("Figures")), Item);
  // Without a class any stored item is answered as it is.
  EXPECT_EQ(Cache.GetItem(QStringLiteral("Figures")), Item);
  EXPECT_EQ(CacheItemsFreed, 0);

  // Another class, and a descendant of the stored one, both replace it.
  TObject* Other = Cache.GetItem(QStringLiteral("Figures"), CacheItemClass<TCacheOtherItem>());
  EXPECT_NE(dynamic_cast<TCacheOtherItem*>(Other), nullptr);
  // The first item, the one with Value 7, is gone.
  EXPECT_EQ(CacheItemsFreed, 1);
  auto* Derived = Cache.GetItem<TCacheDerivedItem>(QStringLiteral("Figures"));
  // The derived class inherits Value, and 0 shows that nothing was carried over from the earlier
  // item.
  EXPECT_EQ(Derived->Value, 0);
  // The item freed this time is the TCacheOtherItem; the derived one is still stored, leaving one
  // entry under the name.
  EXPECT_EQ(CacheItemsFreed, 2);
  EXPECT_EQ(Cache.Items().Count(), 1);
}

TEST_F(CompositionCacheTest, NamesAreCaseSensitive) {
  auto* Lower = Cache.GetItem<TCacheTestItem>(QStringLiteral("layer"));
  auto* Upper = Cache.GetItem<TCacheTestItem>(QStringLiteral("LAYER"));
  EXPECT_NE(Lower, Upper);
  // Both children are made inside this assertion, which is where the two entries counted below
  // come from.
  EXPECT_NE(Cache.GetChild(QStringLiteral("a")), Cache.GetChild(QStringLiteral("A")));
  EXPECT_EQ(Cache.Items().Count(), 2);
  EXPECT_EQ(Cache.Childs().Count(), 2);
}

TEST_F(CompositionCacheTest, AddAndDeleteItemFreeWhatTheyDrop) {
  auto* First = new TCacheTestItem;
  Cache.AddItem(QStringLiteral("X"), First);
  EXPECT_EQ(Cache.GetItem(QStringLiteral("X")), First);
  // Storing the same object again keeps it alive.
  Cache.AddItem(QStringLiteral("X"), First);
  EXPECT_EQ(CacheItemsFreed, 0);
  // The cache takes ownership of the new object and frees First, which must not be used from here
  // on.
  Cache.AddItem(QStringLiteral("X"), new TCacheOtherItem);
  EXPECT_EQ(CacheItemsFreed, 1);
  Cache.DeleteItem(QStringLiteral("X"));
  EXPECT_EQ(CacheItemsFreed, 2);
  EXPECT_EQ(Cache.GetItem(QStringLiteral("X")), nullptr);
  // Deleting a name that is not stored is no error and frees nothing.
  Cache.DeleteItem(QStringLiteral("missing"));
  EXPECT_EQ(CacheItemsFreed, 2);
}

TEST_F(CompositionCacheTest, ChildrenAreMadeKeptAndReplacedByClass) {
  TCompositionCache* Child = Cache.GetChild(QStringLiteral("Layer1"));
  ASSERT_NE(Child, nullptr);
  EXPECT_EQ(typeid(*Child), typeid(TCompositionCache));
  EXPECT_EQ(Cache.GetChild(QStringLiteral("Layer1")), Child);
  // A plain child does not count its own destruction, so a counted item is put inside to reveal
  // when the child is freed.
  Child->GetItem<TCacheTestItem>(QStringLiteral("Inner"));

  // A child of another class replaces the plain one with all it held.
  TCompositionCache* Special = Cache.GetChild(QStringLiteral("Layer1"), CacheChildClass<TCacheTestChild>());
  EXPECT_EQ(typeid(*Special), typeid(TCacheTestChild));
  // This 1 is the Inner item, freed together with the plain child that held it.
  EXPECT_EQ(CacheItemsFreed, 1);
  EXPECT_EQ(Special->GetItem(QStringLiteral("Inner")), nullptr);
  EXPECT_EQ(Cache.GetChild(QStringLiteral("Layer1"), CacheChildClass<TCacheTestChild>()), Special);
  // Nil asks for a plain cache, so the special one goes again.
  EXPECT_NE(Cache.GetChild(QStringLiteral("Layer1")), Special);
  // The special child counted itself this time; it held no items.
  EXPECT_EQ(CacheItemsFreed, 2);

  Cache.GetChild(QStringLiteral("Layer2"), CacheChildClass<TCacheTestChild>());
  Cache.DeleteChild(QStringLiteral("Layer2"));
  EXPECT_EQ(CacheItemsFreed, 3);
  // Only Layer1 is left, now as a plain cache again.
  EXPECT_EQ(Cache.Childs().Count(), 1);
}

TEST_F(CompositionCacheTest, ClearAndDestructionFreeTheWholeTree) {
  {
    TCompositionCache Root;
    TCompositionCache* Child = Root.GetChild(QStringLiteral("A"), CacheChildClass<TCacheTestChild>());
    Child->GetItem<TCacheTestItem>(QStringLiteral("I"));
    Child->GetChild(QStringLiteral("B"))->GetItem<TCacheTestItem>(QStringLiteral("J"));
    Root.GetItem<TCacheTestItem>(QStringLiteral("K"));
    Root.Clear();
    // The four are items I, J and K and the special child A. B is a plain cache and is freed
    // without being counted.
    EXPECT_EQ(CacheItemsFreed, 4);
    EXPECT_EQ(Root.Items().Count(), 0);
    EXPECT_EQ(Root.Childs().Count(), 0);
    // A cleared cache can be used again. L is left for the destructor of Root to free, two levels
    // down, which makes the count 5.
    Root.GetChild(QStringLiteral("C"))->GetItem<TCacheTestItem>(QStringLiteral("L"));
  }
  EXPECT_EQ(CacheItemsFreed, 5);
}

TEST_F(CompositionCacheTest, EmptyNamesAreRefused) {
  const QString Message = QStringLiteral("Имя элемента кэша не задано");
  // One call for each member that takes a name; the null item given to AddItem does not matter,
  // since the name is refused first.
  const std::function<void()> Calls[] = {
      [&] { Cache.GetItem(QString(), CacheItemClass<TCacheTestItem>()); },
      [&] { Cache.AddItem(QString(), nullptr); },
      [&] { Cache.DeleteItem(QString()); },
      [&] { Cache.GetChild(QString()); },
      [&] { Cache.DeleteChild(QString()); },
  };
  for (const auto& Call : Calls) {
    try {
      Call();
      // Reached only when the call returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const ECompositionCacheError& E) {
      EXPECT_EQ(E.Message(), Message);
    }
  }
  // The refusals came before any item or child was made, even for the two calls that create
  // missing entries.
  EXPECT_EQ(Cache.Items().Count(), 0);
  EXPECT_EQ(Cache.Childs().Count(), 0);
}

TEST_F(CompositionCacheTest, NoCacheAnswersNil) {
  // A class is given, yet nothing is made, because there is no cache to own it.
  EXPECT_EQ(TCompositionCache::GetItem(nullptr, QStringLiteral("X"), CacheItemClass<TCacheTestItem>()), nullptr);
  EXPECT_EQ(TCompositionCache::GetChild(nullptr, QStringLiteral("X"), nullptr), nullptr);
  // The member form would throw for a null layer or root; the static form answers before looking
  // at them.
  EXPECT_EQ(TCompositionCache::GetLayerCacheFromRoot(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(TCompositionCache::GetLayerCacheFromPage(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CacheItemsFreed, 0);
}

TEST(DrawTickCountTest, DeadlinesOfZeroArePastAndTheNoLimitValueNeverIs) {
  const uint32_t Now = DrawTickCount();
  EXPECT_GT(Now, 0u);
  EXPECT_LT(Now, 0x7FFFFFFFu);
  EXPECT_TRUE(DrawTimeIsOver(0));
  EXPECT_FALSE(DrawTimeIsOver(kDrawNoTimeLimit));
  // A minute of margin keeps a slow run from reaching the deadline between the two clock reads.
  EXPECT_FALSE(DrawTimeIsOver(Now + 60000));
  EXPECT_GE(DrawTickCount(), Now);
}

TEST(SmoothTileSizeTest, FactorsAndTheirTiles) {
  const struct {
    uint8_t Factor;
    int32_t Tile;
  } Cases[] = {{0, 256}, {2, 256}, {4, 256}, {8, 128}, {16, 64}, {1, 0}, {3, 0}, {5, 0}, {32, 0}};
  // The cast prints the factor as a number; a uint8_t would be streamed as a character.
  for (const auto& C : Cases) EXPECT_EQ(SmoothTileSize(C.Factor), C.Tile) << int(C.Factor);
}

// The caches of layers mirror the layer tree below the folder the cache
// belongs to.
class LayerCacheTest : public ::testing::Test {
 protected:
  // Builds the name here instead of calling LayerCacheName, so the expected form does not depend
  // on the function under test.
  static QString NameOf(const TCompositionLayer* Layer) {
    return QStringLiteral("Layer") + GUIDToString(Layer->LayerID());
  }
  testing::TSampleComposition S = testing::MakeSampleComposition();
  TCompositionCache Cache;
};

TEST_F(LayerCacheTest, CachesNestLikeTheLayers) {
  // The folder that the cache belongs to is the cache itself; no child is made for it.
  EXPECT_EQ(Cache.GetLayerCacheFromRoot(S.Root, S.Root), &Cache);
  EXPECT_EQ(Cache.Childs().Count(), 0);

  // A lies in F, so this one call makes two levels: F's cache directly below Cache, and A's inside
  // that.
  TCompositionCache* A = Cache.GetLayerCacheFromRoot(S.A, S.Root);
  ASSERT_EQ(Cache.Childs().Count(), 1);
  // "Layer" and the GUID in braces with upper-case digits.
  const QString FolderName = Cache.Childs().Strings(0);
  EXPECT_EQ(FolderName, NameOf(S.F));
  const QRegularExpression Form(
      QStringLiteral("^Layer\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  EXPECT_TRUE(Form.match(FolderName).hasMatch()) << FolderName.toStdString();
  // GetChild makes what is missing, but here it finds the plain cache made above. The next line
  // needs that, since it compares A with the pointer received earlier.
  TCompositionCache* F = Cache.GetChild(FolderName);
  EXPECT_EQ(F->GetChild(NameOf(S.A)), A);
  EXPECT_EQ(Cache.GetLayerCacheFromRoot(S.A, S.Root), A);
  EXPECT_EQ(Cache.GetLayerCacheFromPage(S.A, S.Page), A);

  // A sibling shares the folder's cache; a layer of the root sits beside it.
  EXPECT_EQ(Cache.GetLayerCacheFromRoot(S.B, S.Root), F->GetChild(NameOf(S.B)));
  Cache.GetLayerCacheFromRoot(S.C, S.Root);
  // F and C sit at the top level, A and B inside F.
  EXPECT_EQ(Cache.Childs().Count(), 2);
  EXPECT_EQ(F->Childs().Count(), 2);

  // A cache that belongs to folder F holds A directly.
  TCompositionCache FolderCache;
  // With F as the starting folder the climb from A stops at once, so no level for F itself
  // appears.
  EXPECT_EQ(FolderCache.GetLayerCacheFromRoot(S.A, S.F), FolderCache.GetChild(NameOf(S.A)));
  EXPECT_EQ(FolderCache.Childs().Count(), 1);
}

// C lies directly in the root, so climbing from it never meets F and ends at a null parent. The
// other cases leave out one argument each.
TEST_F(LayerCacheTest, LayersOutsideTheFolderAndMissingArgumentsAreRefused) {
  const struct {
    std::function<void()> Call;
    const char* Message;
  } Cases[] = {
      {[&] { Cache.GetLayerCacheFromRoot(S.C, S.F); },
       "Слой композиции для поиска в кэше не принадлежит не входит в корневую папку"},
      {[&] { Cache.GetLayerCacheFromRoot(nullptr, S.Root); }, "Слой композиции для поиска в кэше не задан"},
      {[&] { Cache.GetLayerCacheFromRoot(S.A, nullptr); }, "Корневая папка слоёв для поиска в кэше не задана"},
      {[&] { Cache.GetLayerCacheFromPage(S.A, nullptr); }, "Страница композиции для поиска в кэше не задана"},
  };
  for (const auto& C : Cases) {
    try {
      C.Call();
      ADD_FAILURE() << C.Message;
    } catch (const ECompositionCacheError& E) {
      // The expected texts are narrow literals, so they are decoded as UTF-8 before being compared
      // with the QString message.
      EXPECT_EQ(E.Message(), QString::fromUtf8(C.Message));
    }
  }
  // A refused search makes no caches on the way.
  EXPECT_EQ(Cache.Childs().Count(), 0);
}

}  // namespace
}  // namespace tavex
