/*
 * Checks the plane helpers against values that can be worked out by hand, including level,
 * vertical, downward and zero normals, both ring directions and parallel lines. The brightness
 * test sets the shared light before reading it, and a small convertor with unequal scales
 * exercises the conversion functions. The buffer test depends on the order of its requests,
 * because each one sees the size left by those before it.
 */
#include "core/geometry/planes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/interfaces.h"
#include "core/geometry/numeric.h"

namespace tavex {
namespace {

TEST(Planes, SlopesStayWithinTheCapOfEachMode) {
  // The rad and deg columns hold uncapped angles, which is why the loop applies fmin to them; pct
  // and pml already hold the clamped results.
  const struct { TDoublePoint3D n; double rad, deg, pct, pml; } cases[] = {
      {{0, 0, 1}, 0, 0, 0, 0},                          // level
      {{1, 0, 0}, M_PI / 2, 90, 1000, 10000},           // vertical face: the caps
      {{1, 0, 1}, M_PI / 4, 45, 100, 1000},             // 45°
      {{0, -3, 4}, std::atan(0.75), std::atan(0.75) * 180 / M_PI, 75, 750},
      {{1, 0, 0.01}, std::atan(100), std::atan(100) * 180 / M_PI, 1000, 10000},  // steep: percent capped
      {{1, 0, -1}, 3 * M_PI / 4, 135, 0, 0},            // facing down: percent negative → 0
      {{0, 0, 0}, 0, 0, 1000, 10000},                   // no normal
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(NormalSlope(c.n, smRadians), std::fmin(c.rad, M_PI / 2), 1e-12) << c.n.X << c.n.Y << c.n.Z;
    EXPECT_NEAR(NormalSlope(c.n, smDegrees), std::fmin(c.deg, 90), 1e-10) << c.n.X << c.n.Y << c.n.Z;
    EXPECT_NEAR(NormalSlope(c.n, smPercents), c.pct, 1e-10) << c.n.X << c.n.Y << c.n.Z;
    EXPECT_NEAR(NormalSlope(c.n, smPermiles), c.pml, 1e-9) << c.n.X << c.n.Y << c.n.Z;
  }
  EXPECT_NEAR(NormalSlopeAngle({1, 0, -1}), 3 * M_PI / 4, 1e-12);  // uncapped
  EXPECT_DOUBLE_EQ(NormalSlopePercent({1, 0, 1}, 1000), 100);
  // The same 45° normal as above, whose 100 percent is now cut to the caller's Max.
  EXPECT_DOUBLE_EQ(NormalSlopePercent({1, 0, 1}, 50), 50);
}

// The aspect counts counter-clockwise from +X like every other angle here,
// also for normals without an X component.
TEST(Planes, AspectIsTheDirectionOfFallFromX) {
  const struct { TDoublePoint3D n; double aspect; } cases[] = {
      {{1, 0, 1}, 0},     {{0, 1, 1}, 90},    {{-1, 0, 1}, 180},  {{0, -1, 1}, 270},
      {{-1, 1, 5}, 135},  {{1, -1, 1}, 315},  {{0, 0, 1}, 0},     {{NAN, 1, 1}, 0},
  };
  // The NAN row checks that a normal that is not finite reports 0 instead of passing NaN on.
  for (const auto& c : cases) EXPECT_NEAR(NormalAspect(c.n), c.aspect, 1e-12) << c.n.X << ", " << c.n.Y;
}

TEST(Planes, IlluminationUnderTheLight) {
  SetLightDirection(135, 45);
  const TDoublePoint3D l = LightDirection();
  EXPECT_NEAR(l.X, -0.5, 1e-15);
  EXPECT_NEAR(l.Y, 0.5, 1e-15);
  EXPECT_NEAR(l.Z, std::sqrt(0.5), 1e-15);
  // The normal has length 4 and its dot product with the light is 1 + 1 + 2 = 4, so e = 1 and the
  // brightness is full. This shows that normals need not have unit length.
  EXPECT_NEAR(NormalIllumination({-2, 2, 2 * std::sqrt(2.0)}), 1, 1e-12);  // toward the light
  EXPECT_NEAR(NormalIllumination({1, 1, 0}), 0.2, 1e-12);                  // at right angles
  EXPECT_NEAR(NormalIllumination({0.5, -0.5, -std::sqrt(0.5)}), 0, 1e-12); // turned away
  EXPECT_NEAR(NormalIllumination({0, 0, 1}), 0.8 * std::sqrt(0.5) + 0.2, 1e-12);
  // Exactly 0, not the 0.2 of a face at right angles to the light: the zero length makes e NaN.
  EXPECT_EQ(NormalIllumination({0, 0, 0}), 0);
  // Replaces the light for the whole process, and it stays overhead after this test ends.
  SetLightDirection(0, 90);
  EXPECT_NEAR(NormalIllumination({0, 0, 3}), 1, 1e-12);
}

TEST(Planes, AnglesAndQuadrangles) {
  EXPECT_NEAR(AngleAtVertex({1, 0}, {0, 0}, {0, 1}), M_PI / 2, 1e-15);
  EXPECT_NEAR(AngleAtVertex({0, 1}, {0, 0}, {1, 0}), 3 * M_PI / 2, 1e-15);
  EXPECT_NEAR(AngleAtVertex({-1, 0}, {0, 0}, {1, 0}), M_PI, 1e-15);

  double maxAngle = 0;
  // Goes up first and then right, so it is clockwise with Y up and each corner measures π/2.
  const TModelQuadrangle clockwise{{{0, 0}, {0, 1}, {2, 1}, {2, 0}}};
  EXPECT_TRUE(IsRectangularQuad(clockwise, maxAngle, 0.01));
  EXPECT_NEAR(maxAngle, M_PI / 2, 1e-15);
  // The same rectangle in the opposite direction: the angles are now taken on the outside, 2π −
  // π/2 = 3π/2 each.
  const TModelQuadrangle counter{{{0, 0}, {2, 0}, {2, 1}, {0, 1}}};
  EXPECT_FALSE(IsRectangularQuad(counter, maxAngle, 0.01));
  EXPECT_NEAR(maxAngle, 3 * M_PI / 2, 1e-15);
  // Shifting the top by 0.1 over a height of 1 widens two corners by atan(0.1) ≈ 0.0997, which
  // lies between the two tolerances.
  const TModelQuadrangle skewed{{{0, 0}, {0.1, 1}, {2.1, 1}, {2, 0}}};
  EXPECT_FALSE(IsRectangularQuad(skewed, maxAngle, 0.05));
  EXPECT_TRUE(IsRectangularQuad(skewed, maxAngle, 0.2));

  // The very different Z values must not matter: the plan triangle has legs 4 and 3, so its area
  // is 6.
  EXPECT_NEAR(TriangleArea3D({0, 0, 5}, {4, 0, -1}, {0, 3, 100}), 6, 1e-12);
  // Collinear points make the longest side equal half the perimeter, so one factor of Heron's
  // formula is zero.
  EXPECT_EQ(TriangleArea3D({0, 0, 0}, {1, 1, 0}, {2, 2, 0}), 0);
}

TEST(Planes, LineMeetsSegmentIn3D) {
  TDoublePoint3D r{};
  // A horizontal plan line.
  EXPECT_TRUE(IntersectLineSegment3D({0, 2}, {5, 2}, {1, 0, 0}, {3, 4, 8}, r));
  // k = (2 − 0) / 4 = 0.5, halfway along the segment in X and Z alike.
  EXPECT_NEAR(r.X, 2, 1e-15); EXPECT_NEAR(r.Y, 2, 1e-15); EXPECT_NEAR(r.Z, 4, 1e-15);
  // A horizontal segment.
  EXPECT_TRUE(IntersectLineSegment3D({0, 0}, {2, 4}, {0, 1, 10}, {4, 1, 20}, r));
  // The line reaches Y = 1 at X = 0.5, an eighth of the way along the segment, so Z = 10 + 10 / 8.
  EXPECT_NEAR(r.X, 0.5, 1e-15); EXPECT_NEAR(r.Y, 1, 1e-15); EXPECT_NEAR(r.Z, 11.25, 1e-14);
  // General position, and a vertical segment (Z by Y).
  EXPECT_TRUE(IntersectLineSegment3D({0, 0}, {1, 1}, {0, 2, 0}, {2, 0, 2}, r));
  EXPECT_NEAR(r.X, 1, 1e-15); EXPECT_NEAR(r.Y, 1, 1e-15); EXPECT_NEAR(r.Z, 1, 1e-15);
  EXPECT_TRUE(IntersectLineSegment3D({0, 0}, {1, 1}, {3, 0, 0}, {3, 6, 3}, r));
  // X is constant along this segment, so Z comes from Y: 3 · 3 / 6 = 1.5.
  EXPECT_NEAR(r.X, 3, 1e-15); EXPECT_NEAR(r.Y, 3, 1e-15); EXPECT_NEAR(r.Z, 1.5, 1e-15);
  // Parallel plan lines.
  EXPECT_THROW(IntersectLineSegment3D({0, 0}, {1, 1}, {0, 1, 0}, {1, 2, 0}, r), EZeroDivide);
  // Both lines are horizontal, which raises through the first branch; the pair before it fails in
  // the general one, where p − q is 0.
  EXPECT_THROW(IntersectLineSegment3D({0, 0}, {1, 0}, {0, 1, 0}, {1, 1, 0}, r), EZeroDivide);
}

// Lives on the stack, so the reference counting calls return a constant and never delete the
// object.
class TShiftScale final : public ICoordinateConvertor {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  // Twice along X, three times along Y, shifted.
  TModelPoint Convert(const TModelPoint& P) override { return {2 * P.X + 100, 3 * P.Y - 7}; }
};

TEST(Planes, Convertors) {
  TShiftScale c;
  TModelPoint pts[] = {{0, 0}, {1, 2}};
  ConvertPoints(pts, 2, &c);
  EXPECT_EQ(pts[1].X, 102);
  EXPECT_EQ(pts[1].Y, -1);
  // A step of 10 becomes 20 along X and 30 along Y, with mean 25; the shift cancels out in the
  // differences.
  EXPECT_DOUBLE_EQ(ConvertorScale({5, 5}, &c, 10), 25);
  // Steps of 4 and 6 average 5, and the negative D gives the sign.
  EXPECT_DOUBLE_EQ(ConvertorScaleAtOrigin(&c, -2), -5);
}

TEST(Planes, BuffersGrowInSteps) {
  TModelPointDynArray& a = GetModelPointBuffer(1);
  // Only a lower bound, since the thread's buffer may already be larger from earlier use.
  EXPECT_GE(a.size(), 128u);
  const TModelPoint* storage = a.data();
  // 100 elements fit in the block already held, so the storage must not move.
  EXPECT_EQ(GetModelPointBuffer(100).data(), storage);
  EXPECT_EQ(ModelPointBuffer().data(), storage);
  EXPECT_EQ(GetModelPointBuffer(129).size(), 256u);
  EXPECT_EQ(GetModelPointBuffer(3).size(), 256u);  // never shrinks
  EXPECT_EQ(GetIntegerBuffer(300).size(), 384u);
  EXPECT_EQ(IntegerBuffer().size(), 384u);
  EXPECT_EQ(GetIntPointBuffer(128).size(), 128u);

  TModelPointDynArray points;
  TModelPoint* p = ModelPointAllocator(5, points);
  // Exactly 5: unlike the scratch buffers, this length is not rounded up to a multiple of 128.
  EXPECT_EQ(points.size(), 5u);
  EXPECT_EQ(p, points.data());
}

}  // namespace
}  // namespace tavex
