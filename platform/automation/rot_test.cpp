#include "platform/automation/rot.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

constexpr TGUID kClass = "{7A000002-0000-4000-8000-000000000001}"_guid;
constexpr TGUID kOther = "{7A000002-0000-4000-8000-000000000002}"_guid;

class TThing : public TComObject {};

TEST(RunningObjectTable, RegistersLooksUpAndRevokesByCookie) {
  ComPtr<TThing> thing = MakeComObject<TThing>();
  uint32_t cookie = 0;
  ASSERT_EQ(RegisterActiveObject(thing.get(), kClass, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  EXPECT_EQ(thing->RefCount(), 2u) << "a strong registration holds a reference";

  ComPtr<IUnknown> found;
  EXPECT_EQ(GetActiveObject(kClass, &found), S_OK);
  EXPECT_EQ(found.get(), static_cast<IUnknown*>(thing.get()));
  EXPECT_EQ(GetActiveObject(kOther, &found), MK_E_UNAVAILABLE);
  EXPECT_FALSE(found);

  EXPECT_EQ(RevokeActiveObject(cookie), S_OK);
  EXPECT_EQ(thing->RefCount(), 1u);
  EXPECT_EQ(GetActiveObject(kClass, &found), MK_E_UNAVAILABLE);
  EXPECT_EQ(RevokeActiveObject(cookie), E_INVALIDARG) << "a cookie is revoked once";
  EXPECT_EQ(RevokeActiveObject(0), E_INVALIDARG);
}

TEST(RunningObjectTable, WeakRegistrationNeitherKeepsNorRevivesTheObject) {
  ComPtr<TThing> thing = MakeComObject<TThing>();
  uint32_t cookie = 0;
  ASSERT_EQ(RegisterActiveObject(thing.get(), kClass, ACTIVEOBJECT_WEAK, &cookie), S_OK);
  EXPECT_EQ(thing->RefCount(), 1u);
  ComPtr<IUnknown> found;
  EXPECT_EQ(GetActiveObject(kClass, &found), S_OK);
  EXPECT_EQ(found.get(), static_cast<IUnknown*>(thing.get()));
  found.reset();

  thing.reset();  // the object dies while registered
  EXPECT_EQ(GetActiveObject(kClass, &found), MK_E_UNAVAILABLE);
  EXPECT_EQ(RevokeActiveObject(cookie), S_OK);
}

TEST(RunningObjectTable, CookiesAreDistinctAndTheEarliestLivingEntryWins) {
  TRunningObjectTable table;
  ComPtr<TThing> first = MakeComObject<TThing>(), second = MakeComObject<TThing>();
  uint32_t c1 = 0, c2 = 0;
  ASSERT_EQ(table.Register(first.get(), kClass, ACTIVEOBJECT_STRONG, &c1), S_OK);
  ASSERT_EQ(table.Register(second.get(), kClass, ACTIVEOBJECT_STRONG, &c2), S_OK);
  EXPECT_NE(c1, c2);
  ComPtr<IUnknown> found;
  ASSERT_EQ(table.GetActiveObject(kClass, &found), S_OK);
  EXPECT_EQ(found.get(), static_cast<IUnknown*>(first.get()));
  ASSERT_EQ(table.Revoke(c1), S_OK);
  ASSERT_EQ(table.GetActiveObject(kClass, &found), S_OK);
  EXPECT_EQ(found.get(), static_cast<IUnknown*>(second.get()));
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Revoke(c2), S_OK);
  EXPECT_EQ(table.Count(), 0);
}

}  // namespace
}  // namespace tavex
