#include "framework/projections/projection.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cmath>

#include "framework/coordinates/geometry_values.h"
#include "framework/projections/float_guard.h"
#include "framework/projections/projection_automation.h"
#include "framework/projections/projection_catalogue.h"
#include "framework/projections/projection_ids.h"
#include "framework/projections/world_projection.h"
#include "framework/streams/property_stream.h"

namespace tavex {
namespace {

// A projection with one stored parameter of its own: flat = model × Scale
// plus the origin.
class TScaledTestProjection : public TProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  double Scale = 1;
  int Projected = 0;  // points seen by Project
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override {
    // Adds the size of the whole batch, so a caller may pass points in one call or several and the
    // total stays the same.
    Projected += PointNumber;
    for (int32_t I = 0; I < PointNumber; ++I)
      FlatPoints[I] = {ModelPoints[I].X * Scale + OriginX(), ModelPoints[I].Y * Scale + OriginY()};
  }
  void SaveTo(TPropertyStream* Stream) override {
    // The base items go first and the own item after them. LoadFrom reads in the same order and
    // with the same default of 1.
    TProjection::SaveTo(Stream);
    Stream->WriteDouble(QStringLiteral("Scale"), Scale, 1);
  }
  void LoadFrom(TPropertyStream* Stream) override {
    TProjection::LoadFrom(Stream);
    Scale = Stream->ReadDouble(QStringLiteral("Scale"), 1);
  }
};

const TProjectionClassDesc& TScaledTestProjection::StaticClass() {
  // The descriptor is a function-local static, so its address stays the same for the whole run.
  // The tests compare ClassType() with that address to tell which class an object has.
  static const TProjectionClassDesc Desc = TProjection::StaticClass().Derive(
      QStringLiteral("TScaledTestProjection"), &MakeProjection<TScaledTestProjection>);
  return Desc;
}

// The same items under another class.
class TOtherTestProjection : public TScaledTestProjection {
  // Inherits Project, SaveTo and LoadFrom unchanged, so a difference in hash or equality against
  // the parent can come from the class alone.
  TAVEX_PROJECTION_CLASS()
};

const TProjectionClassDesc& TOtherTestProjection::StaticClass() {
  static const TProjectionClassDesc Desc = TScaledTestProjection::StaticClass().Derive(
      QStringLiteral("TOtherTestProjection"), &MakeProjection<TOtherTestProjection>);
  return Desc;
}

// The defaults are reset on both sides: before, so that a test starts from known values, and
// after, so that an origin set here does not reach the next test.
class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectionDefaults();
    RegisterProjectionClass(&TScaledTestProjection::StaticClass());
  }
  void TearDown() override {
    UnregisterProjectionClass(&TScaledTestProjection::StaticClass());
    // Just one test registers this class, so unregistering a class that is not in the registry has
    // to be harmless.
    UnregisterProjectionClass(&TOtherTestProjection::StaticClass());
    ResetProjectionDefaults();
  }
};

TEST_F(ProjectionTest, BaseConversionShiftsByTheOrigin) {
  TProjection P;
  TModelPoint Points[2] = {{1, 2}, {200, -95}};
  // Source and target are the same array, so a conversion must read a point completely before it
  // writes the result over it.
  P.Project(2, Points, Points);
  EXPECT_EQ(Points[0].X, 1);
  EXPECT_EQ(Points[1].Y, -95);
  P.SetOriginX(10);
  P.Project(2, Points, Points);  // in place
  EXPECT_EQ(Points[0].X, 11);
  EXPECT_EQ(Points[0].Y, 2);
  EXPECT_EQ(Points[1].X, 210);

  // The way back is clamped to the geographic range once an origin is set.
  P.SetOriginX(0);
  // With the origin at (0, 5) the point (200, 5) goes back to (200, 0), and the clamp then makes
  // it (180, 0). With both origins at zero the same point returns as it came, 200 included.
  P.SetOriginY(5);
  EXPECT_EQ(P.PointUnproject({200, 5}).X, 180);
  EXPECT_EQ(P.PointUnproject({200, 5}).Y, 0);
  P.SetOriginY(0);
  EXPECT_EQ(P.PointUnproject({200, 5}).X, 200);

  EXPECT_EQ(P.RectProject(EmptyModelRect).Xmin, EmptyFlatRect.Xmin);
  EXPECT_EQ(P.GetFlatExtent(EmptyModelRect).Xmax, EmptyFlatRect.Xmax);
  EXPECT_EQ(P.GetDomainCount(), 1);
  EXPECT_EQ(P.GetMainScale(), 1);
  EXPECT_DOUBLE_EQ(P.GetScaleAt({3, 4}), 1);
}

TEST_F(ProjectionTest, RectanglesGoThroughThePointsAlongTheirSides) {
  TScaledTestProjection P;
  P.Scale = 2;
  P.SetOriginX(1);
  const TFlatRect R = P.RectProject(ModelRect(10, 40, 20, 50));
  // Each of the four sides is sampled at 65 points, 260 in all. With Scale 2 and OriginX 1 the
  // longitudes 10 and 20 become 21 and 41, while the latitudes 40 and 50 become 80 and 100.
  EXPECT_EQ(P.Projected, 4 * 65);
  EXPECT_DOUBLE_EQ(R.Xmin, 21);
  EXPECT_DOUBLE_EQ(R.Xmax, 41);
  EXPECT_DOUBLE_EQ(R.Ymin, 80);
  EXPECT_DOUBLE_EQ(R.Ymax, 100);
  P.Projected = 0;
  EXPECT_EQ(P.RectProject(EmptyModelRect).Xmin, EmptyFlatRect.Xmin);
  // The empty rectangle is answered before any point is projected, so its marker coordinates never
  // go through the formula.
  EXPECT_EQ(P.Projected, 0);

  // Without a projection the rectangle and points come back unchanged.
  const TModelRect M = ModelRect(1, 2, 3, 4);
  EXPECT_EQ(RectProject(nullptr, M).Xmax, 3);
  EXPECT_EQ(PointUnproject(nullptr, {7, 8}).Y, 8);
  EXPECT_EQ(CopyProjection(nullptr), nullptr);
}

TEST_F(ProjectionTest, SaveWritesTheClassNameIntoTheProjectionDirectory) {
  auto Stream = CreatePropertyStreamInMemory(QString());
  TScaledTestProjection P;
  P.Scale = 3;
  P.SetOriginX(500000);
  P.Save(Stream.get(), QStringLiteral("Layer1"));
  Stream->OpenRoot();
  // The items sit in the directory "Projection", not at the root, and "Layer1" is no part of the
  // path that is opened here.
  EXPECT_FALSE(Stream->ItemExists(QStringLiteral("Name")));
  ASSERT_TRUE(Stream->OpenDir(QStringLiteral("Projection")));
  EXPECT_EQ(Stream->ReadString(QStringLiteral("Name"), QString()), QStringLiteral("TScaledTestProjection"));
  EXPECT_EQ(Stream->ReadDouble(QStringLiteral("OriginX"), 0), 500000);
  EXPECT_FALSE(Stream->ItemExists(QStringLiteral("OriginY")));  // default 0 is not written
  EXPECT_EQ(Stream->ReadDouble(QStringLiteral("Scale"), 1), 3);

  // Loading replaces the caller's object with a new one of the stored class.
  Stream->OpenRoot();
  std::unique_ptr<TProjection> Loaded = std::make_unique<TProjection>();
  // Load receives the owning pointer by reference, since the stored class can differ from the
  // present one and the object itself must then be replaced.
  TProjection::Load(Stream.get(), Loaded, QStringLiteral("Layer1"));
  auto* Scaled = dynamic_cast<TScaledTestProjection*>(Loaded.get());
  ASSERT_NE(Scaled, nullptr);
  EXPECT_EQ(Scaled->Scale, 3);
  EXPECT_EQ(Scaled->OriginX(), 500000);

  // Without the directory nothing changes.
  auto Empty = CreatePropertyStreamInMemory(QString());
  TProjection* Before = Loaded.get();
  TProjection::Load(Empty.get(), Loaded, QStringLiteral("Layer1"));
  EXPECT_EQ(Loaded.get(), Before);
}

TEST_F(ProjectionTest, LoadKeepsTheOldObjectForAnUnregisteredClass) {
  auto Stream = CreatePropertyStreamInMemory(QString());
  TOtherTestProjection Other;  // never registered
  // Saving needs no registration, but loading does: the name is written, yet no class is found for
  // it, and the caller's object stays in place.
  Other.Save(Stream.get(), QString());
  Stream->OpenRoot();
  std::unique_ptr<TProjection> Projection = std::make_unique<TScaledTestProjection>();
  TProjection* Before = Projection.get();
  TProjection::Load(Stream.get(), Projection, QString());
  EXPECT_EQ(Projection.get(), Before);

  RegisterProjectionClass(&TOtherTestProjection::StaticClass());
  // The first Load moved the position in the stream, so it is rewound before the second attempt.
  Stream->OpenRoot();
  TProjection::Load(Stream.get(), Projection, QString());
  EXPECT_EQ(Projection->ClassType(), &TOtherTestProjection::StaticClass());
}

TEST_F(ProjectionTest, OldDocumentsWithoutTheOriginReadZero) {
  auto Stream = CreatePropertyStreamInMemory(QString());
  // Here the items are written straight at the root, and Load is given an empty name to read them
  // from there. The target pointer starts out null, so Load must also create the first object.
  Stream->WriteString(QStringLiteral("Name"), QStringLiteral("TScaledTestProjection"), QString());
  Stream->WriteDouble(QStringLiteral("Scale"), 4, 1);
  Stream->OpenRoot();
  // A remembered origin must not leak into a loaded document.
  ProjectionDefault(ProjectionIds().OriginX);
  SetProjectionDefault(ProjectionIds().OriginX, 123);
  std::unique_ptr<TProjection> Projection;
  TProjection::Load(Stream.get(), Projection, QString());
  ASSERT_TRUE(Projection);
  EXPECT_EQ(Projection->OriginX(), 0);
  EXPECT_EQ(static_cast<TScaledTestProjection*>(Projection.get())->Scale, 4);
}

TEST_F(ProjectionTest, RegistryLookupsAreExactAndRegisteringTwiceKeepsOne) {
  const int Count = int(RegisteredProjectionClasses().size());
  // SetUp has already registered this class, so the list names it for the second and third time
  // and the count must not grow.
  RegisterProjectionClasses({&TScaledTestProjection::StaticClass(), &TScaledTestProjection::StaticClass()});
  EXPECT_EQ(RegisteredProjectionClasses().size(), Count);
  EXPECT_EQ(FindProjectionClass(QStringLiteral("TScaledTestProjection")), &TScaledTestProjection::StaticClass());
  EXPECT_EQ(FindProjectionClass(QStringLiteral("tscaledtestprojection")), nullptr);
  EXPECT_EQ(FindProjectionClass(QStringLiteral("taffineprojection")), nullptr);
  EXPECT_NE(FindProjectionClass(QStringLiteral("TAffineProjection")), nullptr);
  EXPECT_EQ(FindProjectionClass(QString()), nullptr);
}

TEST_F(ProjectionTest, HashEqualityAndCopyCoverTheStoredItemsAndTheOrigin) {
  TScaledTestProjection A, B;
  const TGUID Hash = A.CalcHash();
  EXPECT_FALSE(Hash.IsNull());
  EXPECT_EQ(A.CalcHash(), Hash);
  EXPECT_EQ(B.CalcHash(), Hash);
  EXPECT_TRUE(A.IsEqualTo(&B));

  // Scale alone changes both hash and equality. Giving B the same Scale makes the two equal again,
  // so the comparison goes by value and not by object.
  A.Scale = 2;
  const TGUID Scaled = A.CalcHash();
  EXPECT_NE(Scaled, Hash);
  EXPECT_FALSE(A.IsEqualTo(&B));
  B.Scale = 2;
  EXPECT_TRUE(A.IsEqualTo(&B));

  // The origin is stored, so it counts.
  A.SetOriginX(500000);
  EXPECT_NE(A.CalcHash(), Scaled);
  EXPECT_FALSE(A.IsEqualTo(&B));
  A.SetOriginX(0);
  A.SetOriginY(-7);
  EXPECT_NE(A.CalcHash(), Scaled);

  // Same items, another class: different.
  TOtherTestProjection C;
  C.Scale = 2;
  C.SetOriginY(-7);
  EXPECT_FALSE(A.IsEqualTo(&C));
  EXPECT_NE(A.CalcHash(), C.CalcHash());
  EXPECT_TRUE(A.IsEqualTo(&A));
  EXPECT_FALSE(A.IsEqualTo(nullptr));

  // A copy keeps the origin, whatever origin was entered last.
  SetProjectionDefault(ProjectionIds().OriginY, 99);
  std::unique_ptr<TProjection> Copy = A.Copy();
  ASSERT_EQ(Copy->ClassType(), &TScaledTestProjection::StaticClass());
  EXPECT_EQ(Copy->OriginY(), -7);
  EXPECT_EQ(static_cast<TScaledTestProjection*>(Copy.get())->Scale, 2);
  EXPECT_TRUE(A.IsEqualTo(Copy.get()));
}

TEST_F(ProjectionTest, ConvertorsAreCachedAndOutliveTheirProjectionHarmlessly) {
  auto P = std::make_unique<TScaledTestProjection>();
  P->Scale = 10;
  ComPtr<ICoordinateConvertor> Forward = P->ProjectConvertor();
  // The same object comes back while Forward holds a reference to it.
  EXPECT_EQ(P->ProjectConvertor().get(), Forward.get());
  EXPECT_EQ(Forward->Convert({1, 2}).X, 10);
  EXPECT_EQ(P->UnprojectConvertor()->Convert({1, 2}).Y, 2);  // base way back

  // Once released, the next read makes a new one.
  ICoordinateConvertor* Old = Forward.get();
  // The reference is released before the next read. A new convertor may land at the old address,
  // so the test checks the converted value and not that the pointers differ.
  Forward = nullptr;
  Forward = P->ProjectConvertor();
  EXPECT_EQ(Forward->Convert({3, 0}).X, 30);
  (void)Old;

  // The convertor outlives the projection and must not reach into it any more: X comes back as 3,
  // where the projection would have given 30.
  P.reset();
  EXPECT_EQ(Forward->Convert({3, 4}).X, 3);  // no projection: unchanged
}

TEST_F(ProjectionTest, AutomationObjectForwardsAndGoesNeutral) {
  auto P = std::make_unique<TWorldProjection>();
  ComPtr<IProjection> Com = P->Com();
  EXPECT_EQ(P->Com().get(), Com.get());
  ComPtr<IDispatch> D = Com.As<IDispatch>();
  EXPECT_EQ(OleGetProperty(D.get(), "ProjectionClass").ToString(), QStringLiteral("проекция карты мира"));
  // An automation True read as an integer is −1, not 1.
  EXPECT_EQ(OleGetProperty(D.get(), "HasPreview").ToInteger(), -1);
  EXPECT_EQ(OleGetProperty(D.get(), "IsValid").ToInteger(), -1);
  EXPECT_EQ(OleGetProperty(D.get(), "MapUnit").ToInteger(), int(muDegrees));
  EXPECT_EQ(OleCallMethod(D.get(), "FlatUnit", {TVariant(int32_t(muDegrees))}).ToInteger(), int(muMeters));
  OleSetProperty(D.get(), "OriginX", TVariant(1000.0));
  EXPECT_EQ(P->OriginX(), 1000);
  EXPECT_EQ(OleGetProperty(D.get(), "OriginX").ToDouble(), 1000);

  ComPtr<IModelPoint> Model = ModelPointToIntf({10, 20});
  // The origin of 1000 set through the automation property takes part in the conversion: 10 + 1000
  // = 1010.
  ComPtr<IDispatch> Flat = OleCallMethod(D.get(), "PointProject", {TVariant::Dispatch(Model.get())}).ToDispatch();
  ASSERT_TRUE(Flat);
  EXPECT_EQ(OleGetProperty(Flat.get(), "X").ToDouble(), 1010);
  // A missing point is a failed call, not a crash.
  EXPECT_ANY_THROW(OleCallMethod(D.get(), "PointProject", {TVariant()}));

  // From here on the automation object has no projection behind it. Reads give neutral values
  // (empty name, scale 1, origin 0), and PointProject returns no object instead of failing.
  P.reset();
  EXPECT_EQ(OleGetProperty(D.get(), "Name").ToString(), QString());
  EXPECT_EQ(OleGetProperty(D.get(), "ImageIndex").ToInteger(), 0);
  EXPECT_EQ(OleGetProperty(D.get(), "MainScale").ToDouble(), 1);
  EXPECT_EQ(OleGetProperty(D.get(), "OriginX").ToDouble(), 0);
  EXPECT_FALSE(OleCallMethod(D.get(), "PointProject", {TVariant::Dispatch(Model.get())}).ToUnknown());
  OleSetProperty(D.get(), "OriginY", TVariant(5.0));  // ignored
}

TEST(ProjectionFloatGuard, FailuresTakeTheFallbackAndLeaveNoTrace) {
  // The operands are volatile, so the compiler cannot work out the results in advance. The
  // operations run and raise their floating-point flags at run time.
  volatile double Zero = 0, Minus = -1;
  // The flags are cleared first, so that the check after the guarded calls sees just what those
  // calls left behind.
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(Guarded([&] { return 1 / Zero; }, 7.0), 7);
  EXPECT_EQ(Guarded([&] { return std::log(Minus); }, 8.0), 8);
  EXPECT_EQ(Guarded([&] { return std::sqrt(Minus); }, 9.0), 9);
  EXPECT_EQ(Guarded([&] { return std::exp(1e6 + Zero); }, 10.0), 10);
  EXPECT_EQ(Guarded([&] { return std::sqrt(4 + Zero); }, 0.0), 2);
  EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);

  double A = 0, B = 0;
  // The step fails as a whole, although A has already been assigned when acos(2) goes wrong.
  // Callers therefore reset or discard every output of a failed step.
  EXPECT_FALSE(GuardedStep([&] { A = 1; B = std::acos(2 + Zero); }, A, B));
  EXPECT_TRUE(GuardedStep([&] { A = 1; B = 2; }, A, B));
  // An exception thrown inside the step counts as a failure too and does not leave the guard.
  EXPECT_FALSE(GuardedStep([&] { throw EZeroDivide(QStringLiteral("x")); }, A));

  // Unguarded reports instead of replacing: a division by zero and an invalid operand raise
  // different exception classes.
  EXPECT_THROW(Unguarded([&] { return 1 / Zero; }), EZeroDivide);
  EXPECT_THROW(Unguarded([&] { return std::log(Minus); }), EInvalidOp);
  EXPECT_EQ(Unguarded([&] { return 3 + Zero; }), 3);
}

TEST(ProjectionIdsTest, TakenOnceAndDistinct) {
  const TProjectionPropertyIds& Ids = ProjectionIds();
  EXPECT_EQ(&ProjectionIds(), &Ids);
  // Reads the structure as a plain array of 32-bit ids, which holds as long as it consists of
  // ProjectionIdCount() int32_t fields and nothing else.
  const auto* Slots = reinterpret_cast<const int32_t*>(&Ids);
  QSet<int32_t> Seen;
  for (int I = 0; I < ProjectionIdCount(); ++I) {
    EXPECT_GE(Slots[I], 1000000001);
    Seen.insert(Slots[I]);
  }
  // A set drops duplicates, so equal sizes mean that no two properties share an id.
  EXPECT_EQ(Seen.size(), ProjectionIdCount());
}

}  // namespace
}  // namespace tavex
