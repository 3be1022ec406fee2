/*
 * Checks the pointer set with null as a member and then against std::set under a long random
 * sequence of adds and removes. Both containers receive the same operations, and their return
 * values are compared at each step. Full contents are compared at intervals through ForEach. The
 * generated addresses serve as keys and are never dereferenced.
 */
#include "core/containers/pointer_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace tavex {
namespace {

std::set<void*> PointerSetContents(const TPointerSet& Set) {
  std::set<void*> result;
  // A failed insert means ForEach has visited the same pointer twice, which a comparison of the
  // finished sets would hide.
  Set.ForEach([&](void* P) { EXPECT_TRUE(result.insert(P).second) << "visited twice"; });
  EXPECT_EQ(static_cast<int32_t>(result.size()), Set.Count());
  return result;
}

TEST(PointerSet, NullIsAnOrdinaryMember) {
  TPointerSet set;
  EXPECT_FALSE(set.Exists(nullptr));
  EXPECT_FALSE(set.Remove(nullptr));
  EXPECT_TRUE(set.Add(nullptr));
  EXPECT_FALSE(set.Add(nullptr));
  EXPECT_TRUE(set.Exists(nullptr));
  EXPECT_EQ(set.Count(), 1);
  EXPECT_EQ(PointerSetContents(set), (std::set<void*>{nullptr}));
  EXPECT_TRUE(set.Remove(nullptr));
  EXPECT_EQ(set.Count(), 0);
}

// Against std::set over random adds and removes. Addresses that are close
// together and share their low bits make long probe runs that wrap around
// the table, which is where removal by backward shift goes wrong.
TEST(PointerSet, AgreesWithStdSetThroughAddsAndRemoves) {
  struct TCase {
    const char* Name;
    uintptr_t Stride;
    int Range;
  };
  for (const TCase& c : {TCase{"dense bytes", 1, 50}, TCase{"records of 64", 64, 300},
                         TCase{"pages", 4096, 3000}, TCase{"one large stride", uintptr_t(1) << 32, 200}}) {
    SCOPED_TRACE(c.Name);
    // A fixed seed makes a reported step number reproducible.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> pick(0, c.Range), op(0, 9);
    TPointerSet set;
    std::set<void*> expected;
    for (int step = 0; step < 20000; ++step) {
      void* p = reinterpret_cast<void*>(uintptr_t(0x10000) + c.Stride * uintptr_t(pick(random)));
      // Six operations in ten add, so the set stays well filled while removals keep opening holes
      // in its probe runs.
      if (op(random) < 6) {
        ASSERT_EQ(set.Add(p), expected.insert(p).second) << "step " << step;
      } else {
        ASSERT_EQ(set.Remove(p), expected.erase(p) == 1) << "step " << step;
      }
      // Probing every possible key is costly, so it happens at 20 of the 20000 steps.
      if (step % 1000 == 0) {
        for (int k = 0; k <= c.Range; ++k) {
          void* q = reinterpret_cast<void*>(uintptr_t(0x10000) + c.Stride * uintptr_t(k));
          ASSERT_EQ(set.Exists(q), expected.count(q) == 1) << "step " << step << " key " << k;
        }
        ASSERT_EQ(PointerSetContents(set), expected);
      }
    }
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_TRUE(PointerSetContents(set).empty());
    // Clear has released the table, so this also checks that it can be built again.
    set.Reserve(1000);
    EXPECT_TRUE(set.Add(&set));
    EXPECT_TRUE(set.Exists(&set));
  }
}

}  // namespace
}  // namespace tavex
