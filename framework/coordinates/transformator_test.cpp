/*
 * Checks how points travel from model coordinates through a chain of transformation steps to flat
 * coordinates, and from there through a view of origin, scale and Y factor to surface or device
 * coordinates, and back. The small step classes have formulas simple enough to work expected
 * values out by hand, and the fixture hands its public fields to the transformator through virtual
 * getters. A test therefore changes the view or the chain by assigning a field between two calls.
 * The later tests cover polylines and polygons, where a non-affine chain makes the transformator
 * insert points so that the result follows the curve.
 */
#include "framework/coordinates/transformator.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <cfenv>
#include <cmath>
#include <cstring>

#include "core/geometry/numeric.h"
#include "core/geometry/rects.h"

namespace tavex {
namespace {

// x' = 2x + 1, y' = 3y − 2.
class TTrfAffineStep : public TTransformationStep {
 public:
  TGUID Hash{};
  void ModelToFlat(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    // Both coordinates are computed before D[i] is written, so S and D may be the same array. The
    // chain test relies on this when it passes one point as source and destination.
    for (int32_t i = 0; i < N; ++i) D[i] = {2 * S[i].X + 1, 3 * S[i].Y - 2};
  }
  void FlatToModel(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    for (int32_t i = 0; i < N; ++i) D[i] = {(S[i].X - 1) / 2, (S[i].Y + 2) / 3};
  }
  TGUID CalcHash() override { return Hash; }
};

// y' = y + x²/10: bends every segment along which x varies.
class TTrfBendStep : public TTransformationStep {
 public:
  void ModelToFlat(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    for (int32_t i = 0; i < N; ++i) D[i] = {S[i].X, S[i].Y + S[i].X * S[i].X / 10};
  }
  void FlatToModel(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    // X passes through the bend unchanged, so the same x²/10 can be taken off again. Flat (3, 1.9)
    // gives back y = 1.9 − 0.9 = 1.
    for (int32_t i = 0; i < N; ++i) D[i] = {S[i].X, S[i].Y - S[i].X * S[i].X / 10};
  }
  bool IsAffine() override { return false; }
};

// Lifts every point but the two ends 0 and 90 of the X range by 1000, so the
// pieces touching an end never straighten: only the depth limit stops them.
class TTrfJumpStep : public TTransformationStep {
 public:
  void ModelToFlat(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    // The ends are recognised by exact comparison, so this step only suits a segment that runs
    // from X = 0 to X = 90.
    for (int32_t i = 0; i < N; ++i) D[i] = {S[i].X, S[i].Y + ((S[i].X == 0 || S[i].X == 90) ? 0 : 1000)};
  }
  bool IsAffine() override { return false; }
};

// Turns points by 30 degrees about the origin: (1, 0) goes to about (0.866, 0.5). Lengths are
// kept, so any change in a distance must come from the view scale.
class TTrfRotateStep : public TTransformationStep {
 public:
  void ModelToFlat(int32_t N, const TDoublePoint* S, TDoublePoint* D) override {
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    for (int32_t i = 0; i < N; ++i) D[i] = {S[i].X * c - S[i].Y * s, S[i].X * s + S[i].Y * c};
  }
};

// A view and a chain that the tests set.
class TTrfFixture : public TCoordinateTransformator {
 public:
  // The flat point that lands on surface and device (0, 0).
  TFlatPoint Origin{0, 0};
  double Scale = 1;
  // Multiplies the scale for Y only; X uses Scale alone.
  double K = 1;
  TRect Rect{0, 0, 100, 100};
  TModelUnit Unit = muUnknown;
  // Holds plain pointers to steps that each test keeps as local variables, so a step must live as
  // long as the fixture is used with it.
  TTransformationStepList Steps;

  void GetModelFlatSteps(TTransformationStepList& List) const override {
    // Appends to the list and leaves what it already holds in place.
    List.insert(List.end(), Steps.begin(), Steps.end());
  }
  TFlatPoint ViewOrigin() const override { return Origin; }
  double ViewScale() const override { return Scale; }
  double ScaleXY() const override { return K; }
  TRect DeviceRect() const override { return Rect; }
  TModelUnit ModelUnit() const override { return Unit; }
};

TEST(CoordinateTransformator, BaseAnswersAndViewMapping) {
  TCoordinateTransformator base;
  // Device Y grows downwards while flat Y grows upwards, hence the changed sign even with origin 0
  // and scale 1.
  EXPECT_EQ(base.PointFlatToDevice({10, 20}), (TPoint{10, -20}));
  const TSurfacePoint s = base.PointFlatToSurface({10, 20});
  EXPECT_EQ(s.X, 10.0);
  EXPECT_EQ(s.Y, -20.0);
  const TFlatPoint f = base.PointDeviceToFlat({3, 4});
  EXPECT_EQ(f.X, 3.0);
  EXPECT_EQ(f.Y, -4.0);
  EXPECT_EQ(base.PointModelToDevice({10, 20}), (TPoint{10, -20}));  // model = flat without steps
  EXPECT_EQ(base.DistanceModelToDevice(0), 0);
  EXPECT_NEAR(base.DistanceModelToDevice(7), 7, 1e-9);
  EXPECT_NEAR(base.DeltaModelPixels(UndefinedPoint), 5, 1e-9);
  EXPECT_EQ(TCoordinateTransformator::DeltaDevicePixels(), 5);
  EXPECT_FALSE(base.HasModelFlatSteps());
  EXPECT_TRUE(base.IsAffine());
  EXPECT_EQ(base.DeviceWidth(), 100);
  EXPECT_EQ(base.XCoordNameFull(), QStringLiteral("Координата X"));
  EXPECT_EQ(base.ZCoordNameShort(), QStringLiteral("Z"));

  TTrfFixture geo;
  // Degrees switch the X and Y names to longitude and latitude, and Z becomes height.
  geo.Unit = muDegrees;
  EXPECT_EQ(geo.XCoordNameFull(), QStringLiteral("Долгота"));
  EXPECT_EQ(geo.YCoordNameShort(), QStringLiteral("Шир"));
  EXPECT_EQ(geo.ZCoordNameFull(), QStringLiteral("Высота"));

  // As the controls see it.
  const TCustomCoordinateTransformator& custom = base;
  EXPECT_EQ(custom.PointModelToDevice({1, 2}), (TPoint{1, -2}));
}

TEST(CoordinateTransformator, RoundingHalvesToEvenAndSaturation) {
  TTrfFixture t;
  t.Scale = 2;
  t.K = 1.5;
  t.Origin = {100, 50};
  // X is (101.25 − 100) · 2 = 2.5. Y is −(49.5 − 50) · 2 · 1.5 = 1.5, the factor 1.5 acting on Y
  // alone.
  const TSurfacePoint s = t.PointFlatToSurface({101.25, 49.5});
  EXPECT_EQ(s.X, 2.5);
  EXPECT_EQ(s.Y, 1.5);
  // The same 2.5 and 1.5 both round to 2, since halves go to the even neighbour.
  EXPECT_EQ(t.PointFlatToDevice({101.25, 49.5}), (TPoint{2, 2}));
  // The 5 device pixels of DeltaDevicePixels divided by the scale 2.
  EXPECT_NEAR(t.DeltaFlatPixels(), 2.5, 1e-15);

  t.Scale = 1;
  t.K = 1;
  t.Origin = {0, 0};
  struct Case {
    TFlatPoint Flat;
    TPoint Device;
  };
  // Y is rounded and saturated first and negated afterwards. The lower limit is therefore
  // −2147483647 and not −2147483648, whose negation would overflow. NaN saturates to the upper
  // limit, which is why its Y comes out as −2147483647.
  const Case cases[] = {
      {{0.5, -0.5}, {0, 0}},     {{1.5, -1.5}, {2, 2}},     {{-2.5, 2.5}, {-2, -2}},
      {{1e300, -1e300}, {2147483647, 2147483647}},          {{-1e300, 1e300}, {-2147483647, -2147483647}},
      {{NAN, NAN}, {2147483647, -2147483647}},              {{UndefinedValue, 3}, {2147483647, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Flat.X << " " << c.Flat.Y);
    EXPECT_EQ(t.PointFlatToDevice(c.Flat), c.Device);
  }

  // A zero scale cannot map back.
  t.Scale = 0;
  EXPECT_THROW(t.PointDeviceToFlat({1, 1}), EZeroDivide);
  EXPECT_THROW(t.PointSurfaceToFlat({1, 1}), EZeroDivide);
  t.Origin = {7, 8};
  // Unlike the point conversions, ViewRect does not throw on a zero scale: the rectangle shrinks
  // to the origin (7, 8).
  const TFlatRect v = t.ViewRect();
  EXPECT_EQ(v.Xmin, 7);
  EXPECT_EQ(v.Ymax, 8);
  EXPECT_EQ(v.Xmax, 7);
  EXPECT_EQ(v.Ymin, 8);
  t.Scale = 2;
  t.K = 0;
  EXPECT_THROW(t.PointDeviceToFlat({1, 1}), EZeroDivide);
  // A zero K does not collapse the rectangle. The 100 by 100 device area at scale 2 spans 50 flat
  // units each way: 7 + 50 = 57 and 8 − 50 = −42.
  const TFlatRect w = t.ViewRect();
  EXPECT_EQ(w.Xmax, 57);
  EXPECT_EQ(w.Ymin, -42);
}

// Device rounding follows the current rounding mode as nearbyint does, at
// the edges of the 32-bit range too, where the processor's own conversion
// would give up, and raises no invalid-operation flag on the way.
TEST(CoordinateTransformator, DeviceRoundingMatchesNearbyintInEveryMode) {
  const auto expected = [](double v) {
    if (std::isnan(v)) return 2147483647;
    // Reading the value through a volatile keeps the compiler from working out nearbyint in
    // advance in the default mode, so the mode set at run time counts.
    const volatile double in = v;
    const double r = std::nearbyint(in);
    // The limits are compared after rounding, so the cast only sees values that fit. In the upward
    // mode 2147483646.5 becomes 2147483647, while to nearest it stays at the even 2147483646.
    return r >= 2147483647.0 ? 2147483647 : r <= -2147483647.0 ? -2147483647 : static_cast<int32_t>(r);
  };
  // 0.49999999999999994 is the largest double below one half; adding 0.5 and truncating would
  // wrongly make it 1. The values around ±2147483647 lie on both sides of the saturation limits.
  const double values[] = {0.5,           -0.5,          2.5,           -2.5,         -0.4,
                           0.49999999999999994,          4503599627370497.0,           2147483646.5,
                           2147483646.6,  2147483647.0,  2147483647.4,  2147483647.5, 2147483648.0,
                           -2147483646.5, -2147483647.0, -2147483647.5, -2147483648.0,
                           -2147483648.4, -2147483648.6, -2147483649.0, 1e300,        -1e300,
                           INFINITY,      -INFINITY,     NAN,           -NAN,         UndefinedValue};
  TTrfFixture t;
  const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  for (const int mode : modes) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const double v : values) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " value " << v);
      // The flag is sticky, so it is cleared for each value and read straight after the
      // conversion, before expected() does arithmetic of its own.
      std::feclearexcept(FE_INVALID);
      const TPoint d = t.PointFlatToDevice({v, v});
      // A projection's float guard would take a raised flag for its own failure.
      EXPECT_FALSE(std::fetestexcept(FE_INVALID));
      EXPECT_EQ(d.X, expected(v));
      EXPECT_EQ(d.Y, -expected(v));
    }
  }
  // The rounding mode belongs to the thread and outlives the test; later tests count on halves
  // going to even.
  std::fesetround(FE_TONEAREST);
}

TEST(CoordinateTransformator, RectanglesAndUntouchedDestinations) {
  TTrfFixture t;
  // An empty rectangle has its minimum above its maximum. It has to be carried over as empty,
  // because the view mapping would saturate its huge bounds into ordinary device numbers.
  EXPECT_EQ(t.SimpleRectModelToDevice(EmptyModelRect), EmptyRect);
  const TFlatRect f = t.SimpleRectModelToFlat(EmptyModelRect);
  EXPECT_EQ(f.Xmin, 1.7e308);
  EXPECT_EQ(f.Ymax, -1.7e308);
  EXPECT_EQ(f.Xmax, -1.7e308);
  EXPECT_EQ(f.Ymin, 1.7e308);
  EXPECT_TRUE(IsEmptyModelRect(t.SimpleRectDeviceToModel(EmptyRect)));

  t.Scale = 2;
  t.Origin = {10, 10};
  // The top edge comes from the largest Y: model Y 10 is the origin and gives 0, while Y 0 gives
  // −(0 − 10) · 2 = 20.
  EXPECT_EQ(t.SimpleRectModelToDevice(ModelRect(10, 0, 20, 10)), (TRect{0, 0, 20, 20}));
  const TFlatRect back = t.RectDeviceToFlat({0, 0, 20, 20});
  EXPECT_EQ(back.Xmin, 10);
  EXPECT_EQ(back.Ymin, 0);
  EXPECT_EQ(back.Ymax, 10);
  EXPECT_EQ(t.RectFlatToDevice(back), (TRect{0, 0, 20, 20}));
  const TModelRect view = t.ViewModelRect();
  // The device area of 100 by 100 at scale 2 covers 50 units: 10 + 50 = 60 to the right and 10 −
  // 50 = −40 downwards.
  EXPECT_EQ(view.Xmax, 60);
  EXPECT_EQ(view.Ymin, -40);
  // Corner 0 lies on the upper edge, Y = 4, and corner 2 on the right edge, X = 3.
  const TModelParallelogram p = t.FlatRectToModelParallelogram(FlatRect(1, 2, 3, 4));
  EXPECT_EQ(p.Corners[0].Y, 4);
  EXPECT_EQ(p.Corners[2].X, 3);

  // The −9 values are markers: a count of zero or less must leave the destination as it was.
  TPoint device[1] = {{-9, -9}};
  const TModelPoint model[1] = {{1, 1}};
  t.ModelToDevice(0, model, device);
  t.ModelToDevice(-1, model, device);
  EXPECT_EQ(device[0], (TPoint{-9, -9}));
  TModelPoint m[1] = {{-9, -9}};
  t.DeviceToModel(0, device, m);
  t.PointsFlatToModel(0, model, m);
  EXPECT_EQ(m[0].X, -9);
}

TEST(CoordinateTransformator, ArrayFormsAndOwnBuffers) {
  TTrfAffineStep affine;
  TTrfFixture t;
  t.Steps = {&affine};
  // The empty part in the middle must stay as an empty row, so that part indices match between
  // source and result. The point (2, 2) becomes flat (5, 4) and device (5, −4).
  const TModelPointDynMatrix parts = {{{0, 0}, {1, 1}}, {}, {{2, 2}}};
  const TPointDynMatrix device = t.PointsModelToDevice(parts);
  ASSERT_EQ(device.size(), 3u);
  EXPECT_TRUE(device[1].empty());
  EXPECT_EQ(device[2][0], (TPoint{5, -4}));
  const TSurfacePointDynMatrix surface = t.PointsModelToSurface(parts);
  EXPECT_EQ(surface[0][1].Y, -1);

  // The pointer is taken by reference: the call sets it to the converted points and returns the
  // same address.
  TPoint* own = nullptr;
  TPoint* returned = t.PointsModelToDevice(2, parts[0].data(), own);
  EXPECT_EQ(returned, own);
  EXPECT_EQ(own[1], (TPoint{3, -1}));
  const TFlatPointDynArray flat = t.PointsModelToFlat(std::span<const TModelPoint>(parts[0]));
  const TModelPointDynArray model = t.PointsFlatToModel(std::span<const TFlatPoint>(flat));
  EXPECT_EQ(model[1].X, 1);
  EXPECT_EQ(t.PointsFlatToDevice(std::span<const TFlatPoint>(flat))[1], (TPoint{3, -1}));

  // Appended after what the list holds, each part in turn.
  std::vector<QPoint> painted{{7, 7}};
  t.AppendModelToDevice(parts[0], painted);
  t.AppendModelToDevice(parts[2], painted);
  // Model (0, 0) becomes flat (1, −2) and so device (1, 2); the point (7, 7) put in beforehand
  // stays first.
  EXPECT_EQ(painted, (std::vector<QPoint>{{7, 7}, {1, 2}, {3, -1}, {5, -4}}));
}

// The 16 memory bytes of a GUID, as the steps' hashes are laid end to end.
QByteArray TrfGuidBytes(const TGUID& G) {
  return QByteArray(reinterpret_cast<const char*>(&G), sizeof(TGUID));
}

QByteArray TrfOpensslMd5(const QByteArray& Data) {
  QProcess p;
  p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-md5"), QStringLiteral("-binary")});
  if (!p.waitForStarted()) return {};
  p.write(Data);
  // The digest command reads its input to the end, so without closing the channel it would keep
  // waiting and never answer. If the program cannot be started the result is empty, which the
  // caller detects by the size.
  p.closeWriteChannel();
  p.waitForFinished();
  return p.readAllStandardOutput();
}

TEST(CoordinateTransformator, ChainHashIsMd5OfStepHashes) {
  TTrfAffineStep a, b;
  a.Hash = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"_guid;
  b.Hash = "{11223344-5566-7788-99AA-BBCCDDEEFF00}"_guid;
  TTrfFixture t;
  // An empty chain gives the null GUID, and a single step gives its own hash undigested. Only from
  // two steps on is MD5 taken, here over 32 bytes in chain order.
  EXPECT_TRUE(t.CalcModelFlatHash().IsNull());
  t.Steps = {&a};
  EXPECT_EQ(t.CalcModelFlatHash(), a.Hash);
  t.Steps = {&a, &b};
  const TGUID ab = t.CalcModelFlatHash();
  const QByteArray expected = TrfOpensslMd5(TrfGuidBytes(a.Hash) + TrfGuidBytes(b.Hash));
  ASSERT_EQ(expected.size(), 16) << "openssl did not answer";
  EXPECT_EQ(TrfGuidBytes(ab), expected);
  // The order of steps changes the mapping, so swapping them has to change the hash too.
  t.Steps = {&b, &a};
  EXPECT_FALSE(t.CalcModelFlatHash() == ab);
}

TEST(CoordinateTransformator, ChainInPlaceAndThroughBuffersMatchesPointByPoint) {
  TTrfAffineStep affine;
  TTrfBendStep bend;
  TTrfFixture t;
  // Scale and Y factor multiply to 1, so X is halved while Y keeps its size; applying the factor
  // to the wrong axis would show.
  t.Scale = 0.5;
  t.K = 2;
  t.Origin = {-3, 4};
  // Odd and even chain lengths use the two buffers differently.
  const std::vector<TTransformationStepList> chains = {{&affine, &bend}, {&affine, &bend, &affine}};
  for (const auto& chain : chains) {
    SCOPED_TRACE(chain.size());
    t.Steps = chain;
    EXPECT_FALSE(t.IsAffine());
    // Beyond one buffer step of 128, and over two of the pieces long arrays
    // are converted in, the last one partial.
    TModelPointDynArray model(2600);
    for (size_t i = 0; i < model.size(); ++i) model[i] = {i * 0.37 - 20, 5 - i * 0.11};

    TFlatPointDynArray expected(model.size());
    for (size_t i = 0; i < model.size(); ++i) {
      TDoublePoint p = model[i];
      // The reference result sends each point alone through the steps, without any buffer. The
      // array forms perform the same operations in the same order, so flat results are compared
      // for exact equality.
      for (auto* s : chain) s->ModelToFlat(1, &p, &p);
      expected[i] = p;
    }
    const int32_t n = static_cast<int32_t>(model.size());
    TFlatPointDynArray through(model.size());
    t.PointsModelToFlat(n, model.data(), through.data());
    // A copy, since converting in place overwrites the source and the model points are still
    // needed below.
    TModelPointDynArray inPlace = model;
    t.PointsModelToFlat(n, inPlace.data(), inPlace.data());
    TPointDynArray device(model.size());
    t.ModelToDevice(n, model.data(), device.data());
    TSurfacePointDynArray surface(model.size());
    t.ModelToSurface(n, model.data(), surface.data());
    TModelPointDynArray back(model.size());
    // The way back starts from surface points because device points have lost their fractions to
    // rounding. Its divisions are inexact, hence the tolerance of 1e-9.
    t.SurfaceToModel(n, surface.data(), back.data());
    for (size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(through[i].X, expected[i].X);
      ASSERT_EQ(through[i].Y, expected[i].Y);
      ASSERT_EQ(inPlace[i].X, expected[i].X);
      ASSERT_EQ(inPlace[i].Y, expected[i].Y);
      ASSERT_EQ(device[i], t.PointFlatToDevice(expected[i]));
      ASSERT_NEAR(back[i].X, model[i].X, 1e-9);
      ASSERT_NEAR(back[i].Y, model[i].Y, 1e-9);
    }
    // Flat → model in place runs the chain backwards.
    TFlatPointDynArray flat = expected;
    // With the chain affine, bend, model (1, 1) goes to (3, 1) and then (3, 1.9). Undoing the bend
    // first gives (3, 1), and then the affine step gives (1, 1); the other order would miss.
    t.PointsFlatToModel(n, flat.data(), flat.data());
    EXPECT_NEAR(flat.back().X, model.back().X, 1e-9);
    EXPECT_NEAR(flat.back().Y, model.back().Y, 1e-9);
  }
}

TEST(CoordinateTransformator, RotationAndDistancesThroughTheChain) {
  TTrfRotateStep rotate;
  TTrfFixture t;
  // Without steps the angle comes back exactly; the rotating step adds its own 30 degrees.
  EXPECT_EQ(t.RotationModelToDevice({5, 5}, 0.25), 0.25);
  t.Steps = {&rotate};
  EXPECT_NEAR(t.RotationModelToDevice({5, 5}, 0.25), 0.25 + M_PI / 6, 1e-12);
  t.Scale = 4;
  EXPECT_NEAR(t.DistanceModelToDevice({100, 100}, 2), 8, 1e-5);
  EXPECT_NEAR(t.DistanceDeviceToModel({10, 10}, 8), 2, 1e-12);
  // 5 device pixels at scale 4 are 1.25 model units, as the rotation does not stretch.
  EXPECT_NEAR(t.DeltaModelPixels(TModelPoint{3, 3}), 1.25, 1e-5);

  ComPtr<TModelToFlatConvertor> c = MakeComObject<TModelToFlatConvertor>(&t);
  const TModelPoint r = c->Convert({1, 0});
  EXPECT_NEAR(r.X, std::cos(M_PI / 6), 1e-12);
  // A convertor may be created without a transformator; the exception comes only when it is asked
  // to convert.
  ComPtr<TFlatToModelConvertor> none = MakeComObject<TFlatToModelConvertor>(nullptr);
  EXPECT_THROW(none->Convert({1, 0}), Exception);
}

// --- Polylines and polygons

TEST(PolyConversion, AffineChainConvertsOneForOne) {
  TTrfAffineStep affine;
  TTrfFixture t;
  t.Steps = {&affine};
  const TModelPoint triangle[3] = {{0, 0}, {10, 0}, {5, 10}};
  TPoint* device = nullptr;
  int32_t n = 0;
  t.PolygonModelToDevice(triangle, 3, device, n, 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(device[2], t.PointModelToDevice(triangle[2]));
  // Results live in a buffer that the next call of the kind reuses, so a caller who needs them
  // longer must copy them first.
  TPoint* again = nullptr;
  t.PolylineModelToDevice(triangle, 3, again, n, 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(again, device);  // the same buffer each time

  // Parts of 2, 0 and 3 points.
  const TModelPoint points[5] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  const int32_t counts[3] = {2, 0, 3};
  TFlatPoint* flat = nullptr;
  int32_t* outCounts = nullptr;
  // All parts share one point array laid end to end: counts 2, 0, 3 put the third part at index 2.
  // The total is 5, and flat[4].X = 2 · 4 + 1 = 9.
  t.PolylineModelToFlat(points, counts, 3, flat, outCounts, n, 1);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(outCounts[0], 2);
  EXPECT_EQ(outCounts[1], 0);
  EXPECT_EQ(outCounts[2], 3);
  EXPECT_EQ(flat[4].X, 9);

  // Nothing for no parts: the out parameters stay as they were.
  TFlatPoint* untouched = nullptr;
  int32_t m = -7;
  t.PolylineModelToFlat(points, counts, 0, untouched, outCounts, m, 1);
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(m, -7);
}

TEST(PolyConversion, NonAffineChainDensifiesEverySideButRepeatsNoVertex) {
  TTrfBendStep bend;
  TTrfFixture t;
  // Places the whole bent triangle within the device rectangle, at X 10 to 40 and Y 10 to 100, as
  // visibility affects how finely sides are split.
  t.Origin = {-10, 100};
  t.Steps = {&bend};
  const TModelPoint triangle[3] = {{0, 0}, {30, 0}, {15, 30}};
  TFlatPoint* flat = nullptr;
  int32_t n = 0;
  t.PolygonModelToFlat(triangle, 3, flat, n, 0);
  // Copied so that the checks do not depend on the transformator's reused buffer.
  const TFlatPointDynArray result(flat, flat + n);
  auto indexOf = [&](const TModelPoint& vertex) {
    const TFlatPoint f = t.PointModelToFlat(vertex);
    for (int32_t i = 0; i < n; ++i)
      if (result[size_t(i)].X == f.X && result[size_t(i)].Y == f.Y) return i;
    return -1;
  };
  const int32_t i0 = indexOf(triangle[0]), i1 = indexOf(triangle[1]), i2 = indexOf(triangle[2]);
  EXPECT_EQ(i0, 0);
  EXPECT_GT(i1, i0 + 1);  // points inserted on side 0–1
  EXPECT_GT(i2, i1 + 1);  // on side 1–2
  EXPECT_GT(n - 1, i2);   // on the closing side
  EXPECT_FALSE(result.back().X == result.front().X && result.back().Y == result.front().Y);

  // A polyline leaves the closing side out.
  int32_t open = 0;
  // The open line ends at vertex 2, so it has the points up to and including index i2.
  t.PolylineModelToFlat(triangle, 3, flat, open, 0);
  EXPECT_EQ(open, i2 + 1);

  // Two points: no closing side; one point: itself.
  int32_t two = 0, twoOpen = 0, one = 0;
  // Closing a polygon of two points would only run back over the same side.
  t.PolygonModelToFlat(triangle, 2, flat, two, 0);
  t.PolylineModelToFlat(triangle, 2, flat, twoOpen, 0);
  EXPECT_EQ(two, twoOpen);
  t.PolygonModelToFlat(triangle, 1, flat, one, 0);
  EXPECT_EQ(one, 1);

  // A segment the chain maps linearly (x fixed) gets nothing inserted.
  TPoint* device = nullptr;
  int32_t d = 0;
  // With x fixed at 5 the bend adds 2.5 to both ends and to everything between, so the segment
  // stays straight.
  t.SegmentModelToDevice({5, 0}, {5, 40}, device, d);
  EXPECT_EQ(d, 2);

  // 0.3 device pixels at scale 1 is raised to the least flat precision 1.0.
  const TModelPoint arc[2] = {{0, 0}, {30, 0}};
  int32_t fine = 0, coarse = 0, atOne = 0;
  TSurfacePoint* surface = nullptr;
  t.PolylineModelToSurface(arc, 2, surface, fine, 0.3);
  t.PolylineModelToFlat(arc, 2, flat, atOne, 1.0);
  t.PolylineModelToFlat(arc, 2, flat, coarse, 5.0);
  EXPECT_EQ(fine, atOne);
  EXPECT_GT(atOne, coarse);

  // Parts of 2, 0 and 3 points, as an array of arrays.
  const TModelPointDynMatrix parts = {{{0, 0}, {10, 0}}, {}, {{0, 5}, {10, 5}, {20, 5}}};
  int32_t* counts = nullptr;
  t.PolylineModelToDevice(parts, device, counts, d, 1);
  EXPECT_GT(counts[0], 2);
  EXPECT_EQ(counts[1], 0);
  EXPECT_GT(counts[2], 3);
  EXPECT_EQ(counts[0] + counts[1] + counts[2], d);
  TPoint* second = nullptr;
  t.PolylineModelToDevice(parts, second, counts, d, 1);
  EXPECT_EQ(second, device);
}

TEST(PolyConversion, DepthLimitAndVisibilityRule) {
  // The pieces at either end of the segment never straighten; only the
  // depth limit stops them: 10 levels where an end is visible, 5 elsewhere.
  TTrfJumpStep jump;
  TTrfFixture t;
  t.Steps = {&jump};
  // The segment's points reach X 0 to 4.5 and Y 0 or 50 on the device, all within its 100 by 100.
  t.Scale = 0.05;
  t.Origin = {0, 1000};  // every flat point of the segment lies in the device rectangle
  const TModelPoint segment[2] = {{0, 0}, {90, 0}};
  TFlatPoint* flat = nullptr;
  int32_t visible = 0;
  t.PolylineModelToFlat(segment, 2, flat, visible, 1);
  // Ends 2, the first split 2, then 9 further splits of two pieces each adding 2.
  EXPECT_EQ(visible, 2 + 2 + 2 * 9 * 2);
  EXPECT_EQ(flat[visible - 1].X, 90);

  // Device X now starts at 1e6 · 0.05 = 50000, far outside the rectangle, so the lower limit
  // applies and leaves 20 points.
  t.Origin = {-1e6, 1000};  // nothing visible
  int32_t hidden = 0;
  t.PolylineModelToFlat(segment, 2, flat, hidden, 1);
  EXPECT_EQ(hidden, 2 + 2 + 2 * 4 * 2);

  // The rectangle form closes without repeating its first corner.
  TTrfBendStep bend;
  t.Steps = {&bend};
  t.Origin = {0, 0};
  t.Scale = 1;
  TPoint* device = nullptr;
  int32_t d = 0;
  t.RectModelToDevice(ModelRect(0, 0, 30, 30), device, d);
  // The two sides along X bend and gain points; the two at fixed X stay straight.
  EXPECT_GT(d, 4);
  EXPECT_FALSE(device[d - 1] == device[0]);
}

}  // namespace
}  // namespace tavex
