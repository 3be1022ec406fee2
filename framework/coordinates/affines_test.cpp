/*
 * Checks the affine matrices, the axes orientations and the parametric transformation against
 * hand-worked points and round trips. The transformation is driven through its setters, rebuilt
 * from its own from-model matrix, watched for change notifications, and saved and reloaded through
 * the registered stream formats. The tests share no objects, but within a test the calls build on
 * one another, so their order matters.
 */
#include "framework/coordinates/affines.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cmath>

#include "core/geometry/numeric.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"

namespace tavex {
namespace {

// Makes the protected Changed hook observable, so that a test can tell an effective change from a
// call that left the parameters as they were.
class TCountedAffine : public TAffineTransformation {
 public:
  int Changes = 0;

 protected:
  void Changed() override { ++Changes; }
};

// The tolerance is needed because cos(M_PI / 2) comes out near 6e-17 rather than 0. It is
// absolute, so it suits coordinates of small magnitude.
void AffExpectPoint(const TDoublePoint& P, double X, double Y) {
  EXPECT_NEAR(P.X, X, 1e-12);
  EXPECT_NEAR(P.Y, Y, 1e-12);
}

TEST(AffineMatrix, MultiplyActsFirstOperandFirstAndInvertRoundTrips) {
  TAffineMatrix rot, shift;
  AffineRotation(rot, M_PI / 2);
  AffineTranslation(shift, 10, 0);
  // Rotate then shift: (1, 0) → (0, 1) → (10, 1).
  AffExpectPoint(AffineTransformPoint(AffineMultiply(rot, shift), {1, 0}), 10, 1);
  // Shift then rotate: (1, 0) → (11, 0) → (0, 11).
  AffExpectPoint(AffineTransformPoint(AffineMultiply(shift, rot), {1, 0}), 0, 11);

  TAffineMatrix skew;
  AffineSkew(skew, M_PI / 6);
  // With a skew, a turn and a shift combined, an inverse that merely negated the shift or the
  // angles in place would not bring the point back.
  const TAffineMatrix m = AffineMultiply(AffineMultiply(skew, rot), shift);
  const TAffineMatrix inv = AffineInvert(m);
  const TDoublePoint p{3.5, -7.25};
  const TDoublePoint back = AffineTransformPoint(inv, AffineTransformPoint(m, p));
  AffExpectPoint(back, p.X, p.Y);

  // The undefined point passes as undefined; the 3D form keeps Z.
  const TDoublePoint u = AffineTransformPoint(m, UndefinedPoint);
  EXPECT_EQ(u.X, UndefinedValue);
  EXPECT_EQ(AffineTransformPoint3D(shift, {1, 2, 7}).Z, 7);
}

TEST(AffineMatrix, SingularInverseRaisesInsteadOfInfinities) {
  TAffineMatrix m;
  AffineIdentity(m);
  m.A[1][1] = 0;
  EXPECT_THROW(AffineInvert(m), EZeroDivide);
  // Scale 0 transformation: the from-model matrix exists, the inverse does not.
  TAffineTransformation t;
  t.SetScale(0);
  EXPECT_THROW(t.MatrixToModel(), EZeroDivide);
  // Both diagonal values are nonzero, but the determinant 1e-200 * 1e-200 = 1e-400 lies below the
  // smallest double and underflows to 0.
  TAffineMatrix tiny;
  AffineIdentity(tiny);
  tiny.A[0][0] = 1e-200;
  tiny.A[1][1] = 1e-200;
  EXPECT_THROW(AffineInvert(tiny), EZeroDivide);
}

TEST(SystemAxes, TableRoundTripsAndMirrors) {
  const TDoublePoint p{1, 2};
  struct Case {
    TSystemAxes Axes;
    TDoublePoint ToAxes;
    bool Mirror;
  };
  // Expected coordinates of the standard point (1, 2). For saXdown_Yright, X counts downwards and
  // gives -2, and Y counts to the right and gives 1. Mirror is true where a turn alone cannot
  // bring the axes onto the standard ones.
  const Case cases[] = {
      {saXright_Yup, {1, 2}, false},   {saXright_Ydown, {1, -2}, true}, {saXleft_Yup, {-1, 2}, true},
      {saXleft_Ydown, {-1, -2}, false}, {saXup_Yright, {2, 1}, true},   {saXdown_Yright, {-2, 1}, false},
      {saXup_Yleft, {2, -1}, false},    {saXdown_Yleft, {-2, -1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Axes));
    const TDoublePoint a = PointStandardToAxes(c.Axes, p);
    EXPECT_EQ(a.X, c.ToAxes.X);
    EXPECT_EQ(a.Y, c.ToAxes.Y);
    const TDoublePoint s = PointAxesToStandard(c.Axes, a);
    EXPECT_EQ(s.X, p.X);
    EXPECT_EQ(s.Y, p.Y);
    EXPECT_EQ(IsMirrorSystemAxes(c.Axes), c.Mirror);
    // The angle of the axes' X direction, measured in the standard system.
    const TDoublePoint xInStandard = PointAxesToStandard(c.Axes, {1, 0});
    const double expected = std::atan2(xInStandard.Y, xInStandard.X);
    // ConvertAngleAxes does not normalise, so the difference is reduced by full turns: 3π/2 and
    // -π/2 count as the same direction.
    EXPECT_NEAR(std::remainder(ConvertAngleAxes(c.Axes, 0) - expected, 2 * M_PI), 0, 1e-12);
    EXPECT_EQ(PointStandardToAxes(c.Axes, UndefinedPoint).X, UndefinedValue);
  }
  // In place, and the plain copy of the standard axes.
  TDoublePoint pts[2] = {{1, 2}, {3, 4}};
  // In place, both coordinates have to be read before either is written: (3, 4) becomes (-4, 3),
  // while writing X first would make Y -4 as well.
  PointsStandardToAxes(saXdown_Yright, 2, pts, pts);
  EXPECT_EQ(pts[1].X, -4);
  PointsAxesToStandard(saXdown_Yright, 2, pts, pts);
  EXPECT_EQ(pts[1].X, 3);
  TDoublePoint copy[2];
  PointsStandardToAxes(saXright_Yup, 2, pts, copy);
  EXPECT_EQ(copy[1].Y, 4);
}

TEST(AffineTransformation, WorkedExamples) {
  TAffineTransformation t;
  EXPECT_TRUE(t.IsIdentity());
  AffExpectPoint(t.PointFromModel({3, 4}), 3, 4);

  // Scale 2 makes the model's X unit 2 long and ratio 0.5 makes its Y unit 2 * 0.5 = 1; the
  // quarter turn carries them to (0, 2) and (-1, 0).
  t.SetScale(2);
  t.SetRatioXY(0.5);
  t.SetRotation(M_PI / 2);
  EXPECT_FALSE(t.IsIdentity());
  AffExpectPoint(t.PointFromModel({1, 0}), 0, 2);
  AffExpectPoint(t.PointFromModel({0, 1}), -1, 0);
  AffExpectPoint(t.PointToModel({-1, 0}), 0, 1);

  TAffineTransformation skew;
  // The Y unit turns 30 degrees to (-sin 30°, cos 30°).
  skew.SetAxesAngle(M_PI / 6);
  AffExpectPoint(skew.PointFromModel({0, 1}), -0.5, 0.8660254037844386);
  AffExpectPoint(skew.PointFromModel({1, 0}), 1, 0);

  // Locked: points pass unchanged even though the mapping is not identity.
  t.Lock();
  TDoublePoint pts[1] = {{1, 0}};
  TDoublePoint out[1];
  t.FromModel(1, pts, out);
  AffExpectPoint(out[0], 1, 0);
  t.Unlock();
  t.FromModel(1, pts, pts);  // in place
  AffExpectPoint(pts[0], 0, 2);

  // The coefficients convertor.
  ComPtr<TAffineConvertor> c = MakeComObject<TAffineConvertor>(1, 0, 10, 0, 1, 20);
  const TModelPoint p = c->Convert({1, 1});
  EXPECT_EQ(p.X, 11);
  EXPECT_EQ(p.Y, 21);
  EXPECT_TRUE(c.As<ICoordinateConvertor>());
}

TEST(AffineTransformation, DecompositionReproducesParameters) {
  const double scales[] = {0.5, 1, 3.25};
  const double ratios[] = {0.25, 1, 4};
  const double rotations[] = {-3, -1.2, 0, 0.7, 3};
  const double axes[] = {-1.5, -0.3, 0, 0.9, 1.5};
  for (double s : scales)
    for (double r : ratios)
      for (double rot : rotations)
        for (double a : axes) {
          TAffineTransformation src;
          src.SetScale(s);
          src.SetRatioXY(r);
          src.SetRotation(rot);
          src.SetAxesAngle(a);
          src.SetOffsetX(12.5);
          src.SetOffsetY(-4);
          TAffineTransformation dst;
          dst.SetMatrixFromModel(src.MatrixFromModel());
          SCOPED_TRACE(testing::Message() << s << " " << r << " " << rot << " " << a);
          EXPECT_NEAR(dst.Scale(), s, 1e-12 * s);
          EXPECT_NEAR(dst.RatioXY(), r, 1e-12 * r);
          EXPECT_NEAR(dst.Rotation(), rot, 1e-12);
          EXPECT_NEAR(dst.AxesAngle(), a, 1e-12);
          EXPECT_EQ(dst.OffsetX(), 12.5);
          EXPECT_EQ(dst.OffsetY(), -4);
          // The to-model matrix inverts it.
          const TDoublePoint q = dst.PointToModel(src.PointFromModel({2, -3}));
          AffExpectPoint(q, 2, -3);
        }

  // A mirror becomes an axes angle of a half turn.
  TAffineMatrix mirror;
  AffineIdentity(mirror);
  // The X axis keeps length 1 and direction 0; the Y axis has length 1 but points to (0, -1). The
  // exact comparison below also fixes the sign of the half turn.
  mirror.A[1][1] = -1;
  TAffineTransformation m;
  m.SetMatrixFromModel(mirror);
  EXPECT_EQ(m.Scale(), 1);
  EXPECT_EQ(m.Rotation(), 0);
  EXPECT_EQ(m.RatioXY(), 1);
  EXPECT_EQ(m.AxesAngle(), -M_PI);

  // A zero scale keeps ratio and axes angle instead of turning them to NaN.
  TAffineTransformation z;
  z.SetRatioXY(2);
  // Both axes have length 0, so their ratio would be 0 / 0; the 2 set before has to survive.
  TAffineMatrix zero{};
  z.SetMatrixFromModel(zero);
  EXPECT_EQ(z.Scale(), 0);
  EXPECT_EQ(z.RatioXY(), 2);
}

TEST(AffineTransformation, ClampsChangesCentreAndClear) {
  TCountedAffine t;
  t.SetRatioXY(0);
  EXPECT_EQ(t.RatioXY(), 1e-10);
  EXPECT_EQ(t.RatioYX(), 1e10);
  t.SetRatioXY(1e12);
  EXPECT_EQ(t.RatioXY(), 1e10);
  EXPECT_EQ(t.Changes, 2);
  t.SetRatioXY(1e12);  // clamps to the value it has
  // About 1e-4 above the limit, which a double still tells apart from 1e10. Comparing with the
  // stored value before clamping would count this as a change.
  t.SetRatioXY(1e10 * (1 + 1e-14));
  EXPECT_EQ(t.Changes, 2);
  t.SetScale(1);
  t.SetRotation(0);
  EXPECT_EQ(t.Changes, 2);
  t.SetRotation(0.5);
  EXPECT_EQ(t.Changes, 3);
  t.SetRatioXY(2);
  EXPECT_EQ(t.Changes, 4);

  // The centre keeps the mapping and calls no Changed of its own.
  const TDoublePoint before = t.PointFromModel({5, 6});
  t.SetCenter({100, 200});
  EXPECT_EQ(t.Changes, 4);
  EXPECT_EQ(t.CenterY(), 200);
  const TDoublePoint after = t.PointFromModel({5, 6});
  EXPECT_NEAR(after.X, before.X, 1e-9);
  EXPECT_NEAR(after.Y, before.Y, 1e-9);
  // The centre accessors: the from-model matrix applied around the centre.
  const TDoublePoint c = AffineTransformPoint(t.CenterFromModel(), {105, 206});
  // (105, 206) lies (5, 6) from the centre, and the result equals the plain mapping of (5, 6): the
  // centre is taken off first and not added back.
  EXPECT_NEAR(c.X, after.X, 1e-9);
  EXPECT_NEAR(c.Y, after.Y, 1e-9);

  // Rotation and ratio both return to their defaults, yet Changed is counted once; the second
  // Clear finds nothing to reset.
  t.Clear();
  EXPECT_EQ(t.Changes, 5);
  EXPECT_TRUE(t.IsIdentity());
  EXPECT_EQ(t.CenterX(), 0);
  EXPECT_EQ(t.RatioXY(), 1);
  t.Clear();
  EXPECT_EQ(t.Changes, 5);
}

TEST(AffineTransformation, StoredItemsRoundTripInEveryFormat) {
  // The built-in formats as registered (test doubles of other suites have other names).
  QList<TPropertyStreamClass> formats;
  for (TPropertyStreamClass c : RegisteredPropertyStreamClasses()) {
    if (c->ClassName.startsWith(QStringLiteral("TPropertyStream"))) formats.append(c);
  }
  // Without these two checks an empty list would let the loop below pass untested.
  EXPECT_TRUE(formats.contains(&TPropertyStreamOld::Format));
  EXPECT_TRUE(formats.contains(&TPropertyStreamBinary::Format));
  for (TPropertyStreamClass format : formats) {
    SCOPED_TRACE(format->ClassName.toStdString());
    auto empty = CreatePropertyStreamInMemory(QString(), format);
    TAffineTransformation identity;
    identity.SetCenter({0, 0});
    identity.SaveTo(empty.get());
    EXPECT_EQ(empty->Count(), 0);

    QBuffer data;
    data.open(QIODevice::ReadWrite);
    auto stream = OpenPropertyStreamOnStream(&data, QString(), false, format);
    ASSERT_TRUE(stream);
    TAffineTransformation src;
    // None of the eight values set here equals its default, so none is left out of the stream.
    src.SetRotation(0.25);
    src.SetAxesAngle(-0.125);
    src.SetOffsetX(1000.5);
    src.SetOffsetY(-2000.25);
    src.SetRatioXY(1.5);
    src.SetScale(0.75);
    src.SetCenter({7, 8});
    src.SaveTo(stream.get());
    EXPECT_EQ(stream->Count(), 8);
    EXPECT_TRUE(stream->ItemExists(QStringLiteral("AxesAngle")));
    EXPECT_TRUE(stream->ItemExists(QStringLiteral("CenterY")));

    stream.reset();  // written out
    data.seek(0);
    // No format is passed this time, so it has to be recognised from the data.
    auto reopened = OpenPropertyStreamOnStream(&data, QString(), false);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Class(), format);
    TCountedAffine dst;
    dst.LoadFrom(reopened.get());
    EXPECT_DOUBLE_EQ(dst.Rotation(), 0.25);
    EXPECT_DOUBLE_EQ(dst.AxesAngle(), -0.125);
    EXPECT_DOUBLE_EQ(dst.OffsetX(), 1000.5);
    EXPECT_DOUBLE_EQ(dst.OffsetY(), -2000.25);
    EXPECT_DOUBLE_EQ(dst.RatioXY(), 1.5);
    EXPECT_DOUBLE_EQ(dst.Scale(), 0.75);
    EXPECT_DOUBLE_EQ(dst.CenterX(), 7);
    EXPECT_DOUBLE_EQ(dst.CenterY(), 8);
    EXPECT_EQ(dst.Changes, 6);  // the six parameters; the centre calls none
  }
}

}  // namespace
}  // namespace tavex
