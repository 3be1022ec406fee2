/*
 * Checks that a window is listed by exactly the composition it is currently attached to, through a
 * switch and its destruction.
 */
#include "framework/container/container.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/compositions/composition.h"

namespace tavex {
namespace container_test {

TEST(CustomContainer, JoinsAndLeavesTheCompositionsWindowList) {
  TComposition first;
  TComposition second;
  {
    // The inner block ends the window's life while both compositions still exist to be asked.
    TCustomContainer window;
    window.SetComposition(&first);
    ASSERT_EQ(first.ContainerCount(), 1);
    EXPECT_EQ(first.Containers(0), static_cast<ICompositionContainer*>(&window));

    window.SetComposition(&second);
    EXPECT_EQ(first.ContainerCount(), 0);
    EXPECT_EQ(second.ContainerCount(), 1);
  }
  // A destroyed window leaves its composition.
  EXPECT_EQ(second.ContainerCount(), 0);
}

}  // namespace container_test
}  // namespace tavex
