/*
 * Checks the value objects made by CoModelPoint and CoModelRect: typed and late-bound access reach
 * the same coordinates, corners are put in order, and remote creation raises.
 */
#include "platform/host/model_point.h"

#include <gtest/gtest.h>

#include "platform/host/events.h"

namespace tavex::host {
namespace {

TEST(HostModelPoint, OffersItsInterfaceAndLateBoundCoordinates) {
  ComPtr<IModelPoint> p = CoModelPoint::Create(1.5, -2);
  ComPtr<IDispatch> d = p.As<IDispatch>();
  ASSERT_TRUE(d);
  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "x").ToDouble(), 1.5);
  OleSetProperty(d.get(), "Y", TVariant(7.0));
  EXPECT_DOUBLE_EQ(p->Y(), 7.0);
  EXPECT_FALSE(p.As<IModelRect>());
}

TEST(HostModelRect, NormalisesCornersAndContainsItsEdges) {
  // The corners arrive swapped on both axes: left 10 and right 0 become 0 and 10, top 0 and bottom
  // 5 become 5 and 0. Edges count as inside.
  ComPtr<IModelRect> r = CoModelRect::Create(10, 0, 0, 5);
  EXPECT_DOUBLE_EQ(r->Left(), 0);
  EXPECT_DOUBLE_EQ(r->Right(), 10);
  EXPECT_DOUBLE_EQ(r->Bottom(), 0);
  EXPECT_DOUBLE_EQ(r->Top(), 5);
  EXPECT_TRUE(r->Contains(10, 5));
  EXPECT_FALSE(r->Contains(10.01, 5));
}

TEST(HostModelRect, RemoteCreationFailsNamingTheClass) {
  try {
    CoModelRect::CreateRemote("server1");
    FAIL() << "no distributed creation here";
  } catch (const EOleSysError& e) {
    EXPECT_TRUE(e.Message().endsWith(", ClassID: {7770400E-170B-11D7-A13A-0050BF5A903A}")) << e.what();
    EXPECT_TRUE(e.Message().contains("server1"));
  }
}

}  // namespace
}  // namespace tavex::host
