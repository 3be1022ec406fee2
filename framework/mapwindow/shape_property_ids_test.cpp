/*
 * Frames the block with one identifier drawn before it and one after, then checks its order, its
 * separation from other identifiers and the refusal of positions outside it. The checks also hold
 * when the block was drawn earlier in the process, since neither neighbour can then fall inside
 * it.
 */
#include <gtest/gtest.h>

#include <set>

#include "controls/properties/property_ids.h"
#include "framework/mapwindow/shape_property_ids.h"
#include "framework/figures/figure_gui.h"
#include "platform/system/exception.h"

namespace tavex {
namespace shape_property_ids_test {

TEST(ShapePropertyIds, BlockIsConsecutiveDistinctAndDrawnOnce) {
  const int32_t before = NewPropertyId();
  InitializeShapePropertyIds();
  InitializeShapePropertyIds();  // a repeated start-up draws nothing
  const int32_t first = ShapePropertyId(1);
  for (int32_t p = 2; p <= ShapePropertyIdCount; ++p) EXPECT_EQ(ShapePropertyId(p), first + p - 1) << p;
  const int32_t after = NewPropertyId();
  EXPECT_GT(after, ShapePropertyId(ShapePropertyIdCount));
  EXPECT_FALSE(IsShapePropertyId(before));
  EXPECT_FALSE(IsShapePropertyId(after));
  EXPECT_TRUE(IsShapePropertyId(ShapePropertyId(spiPoint)));

  // None equals an identifier of another unit.
  std::set<int32_t> others;
  // Figure positions run from 0, unlike the block's, which run from 1.
  for (int32_t i = 0; i < FigurePropertyIdCount; ++i) others.insert(FigurePropertyId(i));
  others.insert(before);
  others.insert(after);
  for (int32_t p = 1; p <= ShapePropertyIdCount; ++p) EXPECT_EQ(others.count(ShapePropertyId(p)), 0u) << p;

  // Positions start at 1, so position 32 lies 31 above the first identifier.
  EXPECT_EQ(ShapePropertyId(spiGeometry) - first, 31);
  EXPECT_EQ(ShapePropertyId(spiPoint) - first, 82);
}

TEST(ShapePropertyIds, PositionsOutsideTheBlockAreRefused) {
  for (int32_t p : {0, -1, ShapePropertyIdCount + 1}) EXPECT_THROW(ShapePropertyId(p), Exception) << p;
}

}  // namespace shape_property_ids_test
}  // namespace tavex
