#include "platform/automation/handles.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

struct THandleKindA {};
struct THandleKindB {};

TEST(HandleTable, LookupChecksLifeAndKind) {
  THandleTable table;
  THandleKindA a1, a2;
  const uint32_t h1 = table.Add(&a1);
  const uint32_t h2 = table.Add(&a2);
  EXPECT_NE(h1, 0u);
  EXPECT_NE(h1, h2);
  EXPECT_EQ(table.Find<THandleKindA>(h1), &a1);
  EXPECT_EQ(table.Find<THandleKindA>(h2), &a2);
  EXPECT_THROW(table.Find<THandleKindB>(h1), EInvalidHandle);
  EXPECT_THROW(table.Find<THandleKindA>(0), EInvalidHandle);
  EXPECT_THROW(table.Find<THandleKindA>(h2 + 1000), EInvalidHandle);

  table.Remove(h1);
  EXPECT_THROW(table.Find<THandleKindA>(h1), EInvalidHandle);
  // A released number is not handed out again to a new object.
  THandleKindA a3;
  EXPECT_NE(table.Add(&a3), h1);
  EXPECT_EQ(table.Count(), 2);
}

}  // namespace
}  // namespace tavex
