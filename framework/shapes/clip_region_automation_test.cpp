/*
 * Exercises the script side of clip regions: first the outline, title and copying between a linked
 * twin and one that owns its region, then clipping a real painter through the handle table. The
 * painter's clip state is checked after each step, and spent numbers and dead handles must raise.
 */
#include "framework/shapes/clip_region_automation.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "framework/coordinates/transformator.h"
#include "platform/automation/handles.h"

namespace tavex {
namespace clipregioncomtest {

TEST(ClipRegionTwin, OutlineTitleAndAssign) {
  TClipRegion region(nullptr);
  ComPtr<IClipRegion> com = region.Com();
  // While com holds the twin, a second request must give the same object.
  EXPECT_EQ(com.get(), region.Com().get());
  auto square = TShapePolygon::CreateNew(TModelPointDynArray{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  com->SetRegion(square->Com().As<IShapeFigure>().get());
  EXPECT_EQ(region.Region()->PointNumber(), 4);
  ComPtr<IShapePolygon> outline = com->Region();
  ASSERT_TRUE(outline);
  com->SetTitle(QStringLiteral("Граница"));
  EXPECT_EQ(region.Title(), QStringLiteral("Граница"));

  // A twin made without a region owns one of its own.
  auto* own = new TCClipRegion();
  ComPtr<IClipRegion> other(static_cast<IClipRegion*>(own));
  // Com() would call Initialize; a twin made by hand needs it called before use, as that is where
  // its region is made.
  own->Initialize();
  other->Assign(com.get());
  // The titles differ by now, yet the regions are equal: only outlines are copied and compared.
  EXPECT_TRUE(own->RegionObject()->IsEqualTo(&region));
  com->SetRegion(nullptr);
  EXPECT_TRUE(region.IsEmpty());
}

TEST(ClipRegionTwin, ScriptsClipByHandleAndNumber) {
  TClipRegion region(nullptr);
  auto square = TShapePolygon::CreateNew(TModelPointDynArray{{0, 0}, {0, -10}, {10, -10}, {10, 0}});
  region.SetRegion(square.get());
  ComPtr<IClipRegion> com = region.Com();
  TCoordinateTransformator t;
  QImage img(20, 20, QImage::Format_RGB32);
  QPainter painter(&img);
  const uint32_t dc = AutomationHandles().Add(&painter);
  const int32_t saved = com->IntersectClipRgn(int32_t(dc), t.Com().get());
  EXPECT_NE(saved, 0);
  EXPECT_TRUE(painter.hasClipping());
  com->RestoreClipRgn(int32_t(dc), saved);
  // The painter had no clip before, so restoring switches clipping off.
  EXPECT_FALSE(painter.hasClipping());
  // A number given back once, a made-up number or handle: refused.
  EXPECT_THROW(com->RestoreClipRgn(int32_t(dc), saved), EInvalidHandle);
  EXPECT_THROW(com->RestoreClipRgn(int32_t(dc), 987654), EInvalidHandle);
  EXPECT_THROW(com->IntersectClipRgn(int32_t(dc + 1000), t.Com().get()), EInvalidHandle);
  EXPECT_THROW(com->IntersectClipRgn(int32_t(dc), nullptr), EInvalidHandle);
  // The painter is still alive here; removing the handle alone must be enough to have it refused.
  AutomationHandles().Remove(dc);
  EXPECT_THROW(com->IntersectClipRgn(int32_t(dc), t.Com().get()), EInvalidHandle);
}

}  // namespace clipregioncomtest
}  // namespace tavex
