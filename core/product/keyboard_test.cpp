#include "core/product/keyboard.h"

#include <gtest/gtest.h>

namespace tavex {
namespace {

TEST(Keyboard, NothingIsDownWithoutInput) {
  const int keys[] = {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, 0x41};
  for (const int key : keys) {
    EXPECT_FALSE(IsKeyDown(static_cast<uint16_t>(key), false)) << key;
    EXPECT_FALSE(IsKeyDown(static_cast<uint16_t>(key), true)) << key;
  }
  EXPECT_TRUE(CurrentShiftState().Empty());
}

TEST(Keyboard, ShiftStateIsASet) {
  TShiftState state{ssShift, ssLeft};
  EXPECT_TRUE(state.Contains(ssShift));
  EXPECT_TRUE(state.Contains(ssLeft));
  EXPECT_FALSE(state.Contains(ssCtrl));
  state.Include(ssCtrl).Exclude(ssShift);
  EXPECT_EQ(state, (TShiftState{ssCtrl, ssLeft}));
}

}  // namespace
}  // namespace tavex
