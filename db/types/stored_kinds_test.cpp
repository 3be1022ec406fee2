#include "db/types/stored_kinds.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

// A stored number is a kind only where an enumerator of a stored kind has it:
// the gaps between kinds, 0, the chooser groups and the pseudo codes (any
// line's 2000 among them) are none.
TEST(StoredObjectKinds, ANumberNoKindHasGivesNone) {
  static_assert(StoredObjectKind(61) == potTransformer2W);
  EXPECT_EQ(StoredObjectKind(61), potTransformer2W);
  EXPECT_EQ(StoredObjectKind(1), potLine1150);
  EXPECT_EQ(StoredObjectKind(1005), potAsyncMotor);
  EXPECT_EQ(StoredObjectKind(3000), potSwitch);
  for (int32_t code : {-1, 0, 14, 19, 114, 999, 2000, 2003, 2999, 3001, 10001, 10145})
    EXPECT_FALSE(StoredObjectKind(code)) << code;
  for (PowerObjectTypesConstants kind : kStoredObjectKinds) EXPECT_EQ(StoredObjectKind(ObjectKindNumber(kind)), kind);
  EXPECT_EQ(UnknownObjectKindText(14), QStringLiteral("неизвестный тип объекта 14"));
}

}  // namespace
}  // namespace tavex
