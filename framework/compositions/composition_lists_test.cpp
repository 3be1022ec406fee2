/*
 * Checks the list, the registry, the guard scope and the shutdown call through their public
 * functions. The first two tests use local objects, while the last two work on the process-wide
 * ones and so depend on no other test leaving entries there.
 */
#include "framework/compositions/composition_lists.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/compositions/composition.h"
#include "platform/system/exception.h"

namespace tavex {
namespace composition_lists_test {

// The lists hold compositions by address only; these tests never reach
// through the pointers.
TComposition* FakeComposition(int N) { return reinterpret_cast<TComposition*>(uintptr_t(0x1000 * N)); }

TEST(CompositionLists, TheCompositionListKeepsOrderAndEachCompositionOnce) {
  TCompositionList list;
  list.Add(FakeComposition(1));
  list.Add(FakeComposition(2));
  // The repeated 1 and the null are both dropped, so five calls leave 1, 2, 3.
  list.Add(FakeComposition(1));
  list.Add(nullptr);
  list.Add(FakeComposition(3));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(1), FakeComposition(2));

  list.Remove(FakeComposition(2));
  list.Remove(FakeComposition(9));
  EXPECT_EQ(list.ToVector(), (std::vector<TComposition*>{FakeComposition(1), FakeComposition(3)}));
  EXPECT_EQ(list.IndexOf(FakeComposition(2)), -1);
  // Two entries remain after the removal, so index 2, valid before it, is now the first one out of
  // range.
  EXPECT_THROW(list.Items(2), EListError);
  EXPECT_THROW(list.Items(-1), EListError);
}

TEST(CompositionLists, TheRegistryKeepsCompleteEntriesInOrder) {
  TCompositionExtenderRegistry registry;
  auto always = [](const TComposition*) { return true; };
  // A maker that returns null still makes a complete entry; only an empty function in either
  // place, as in the next two calls, is ignored.
  auto none = [](TComposition*) -> std::unique_ptr<TCompositionExtender> { return nullptr; };
  registry.Register(always, none);
  registry.Register(nullptr, none);
  registry.Register(always, nullptr);
  registry.Register([](const TComposition* c) { return c == nullptr; }, none);
  ASSERT_EQ(registry.Count(), 2);
  // Of the two kept tests only the last registered one answers false for a non-null composition,
  // which shows that it sits at index 1.
  EXPECT_FALSE(registry.Items(1).CompositionClass(FakeComposition(1)));
  EXPECT_THROW(registry.Items(2), EListError);
}

TEST(CompositionLists, TheGuardRefusesASecondUpdateOfTheSameObjectAndIsLeftOnException) {
  // Only the addresses of these two matter; they serve as distinct keys in the set.
  int composition = 0, page = 0;
  {
    TContentUpdateScope outer(&composition);
    ASSERT_TRUE(outer.Entered());
    {
      TContentUpdateScope again(&composition);
      EXPECT_FALSE(again.Entered());
      TContentUpdateScope other(&page);
      EXPECT_TRUE(other.Entered());
    }
    // The refused scope must not have taken the outer one's entry away.
    EXPECT_TRUE(ContentUpdateGuard().Exists(&composition));
    EXPECT_FALSE(ContentUpdateGuard().Exists(&page));
  }
  EXPECT_EQ(ContentUpdateGuard().Count(), 0);

  try {
    TContentUpdateScope scope(&page);
    throw std::runtime_error("drawing failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(ContentUpdateGuard().Exists(&page));
}

TEST(CompositionLists, FinalizingFreesTheListsAndASecondFinalizeDoesNothing) {
  CompositionList().Add(FakeComposition(7));
  CompositionExtenderRegistry().Register([](const TComposition*) { return true; },
                                         [](TComposition*) -> std::unique_ptr<TCompositionExtender> { return nullptr; });
  FinalizeCompositionLists();
  FinalizeCompositionLists();
  // The accessor builds a new list here, so a count of 0 shows that the entry added above went
  // with the old one.
  EXPECT_EQ(CompositionList().Count(), 0);
  EXPECT_EQ(CompositionExtenderRegistry().Count(), 0);
}

}  // namespace composition_lists_test
}  // namespace tavex
