// Geometry value objects driven by name through dispatch, as scripts drive
// them, and the readers of script-supplied arrays.
#include "framework/coordinates/geometry_values.h"

#include <gtest/gtest.h>

#include "core/geometry/parallelograms.h"

namespace tavex {
namespace {

// The returned pointer holds its own reference, so a test that wants the object to die must
// release this one as well.
ComPtr<IDispatch> GvDispatch(const ComPtr<IUnknown>& object) { return object.As<IDispatch>(); }

// The message of a call that must fail.
QString GvFailure(const std::function<void()>& call) {
  // Only this library's Exception is turned into text; any other exception type escapes and fails
  // the test. A call that returns normally gives the marker string below, which no expected
  // message equals.
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no failure>");
}

TEST(GeometryValues, RectMembersReadAndWriteTheRecordAsItStands) {
  int calls = 0;
  TRect received{};
  void* tag = nullptr;
  int marker = 0;
  // The record's order is Xmin, Ymax, Xmax, Ymin. So Width is 30 - 10 = 20 and Height is 5 - 20 =
  // -15, with the sign kept.
  ComPtr<IRect> rect = RectToIntf(TRect{10, 20, 30, 5}, &marker, [&](const TRect& r, void* data) {
    ++calls;
    received = r;
    tag = data;
  });
  ComPtr<IDispatch> d = GvDispatch(rect);
  EXPECT_EQ(OleGetProperty(d.get(), "Xmin").ToInteger(), 10);
  EXPECT_EQ(OleGetProperty(d.get(), "Ymax").ToInteger(), 20);
  EXPECT_EQ(OleGetProperty(d.get(), "Height").ToInteger(), -15) << "no normalisation";
  EXPECT_EQ(OleGetProperty(d.get(), "Width").ToInteger(), 20);
  // Four reads so far, and none of them may reach the callback.
  EXPECT_EQ(calls, 0);

  OleSetProperty(d.get(), "Ymin", TVariant(40));
  // Bottom is a second name for Ymin, so the value just put must come back through it.
  EXPECT_EQ(OleGetProperty(d.get(), "Bottom").ToInteger(), 40);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(received, (TRect{10, 20, 30, 40})) << "the callback gets the whole rectangle";
  EXPECT_EQ(tag, &marker);
  EXPECT_EQ(IntfToRect(rect.get()), (TRect{10, 20, 30, 40}));

  // Device rectangles are Y down: Top 20 ≤ Y ≤ Bottom 40.
  EXPECT_EQ(OleCallMethod(d.get(), "IsInside", {TVariant(30), TVariant(40)}).ToInteger(), -1);
  // X = 31 is one past the right edge of 30, while 30 itself counted as inside.
  EXPECT_EQ(OleCallMethod(d.get(), "IsInside", {TVariant(31), TVariant(40)}).ToInteger(), 0);
  // The nearest corner is (30, 40), so the offsets are 3 and 4 and the distance is 5. For a point
  // inside, the third argument comes back unchanged, as the next check shows with -1.
  EXPECT_DOUBLE_EQ(OleCallMethod(d.get(), "DistanceTo", {TVariant(33), TVariant(44), TVariant(-1.0)}).ToDouble(), 5);
  EXPECT_DOUBLE_EQ(OleCallMethod(d.get(), "DistanceTo", {TVariant(15), TVariant(25), TVariant(-1.0)}).ToDouble(), -1);
}

TEST(GeometryValues, ModelRectAndPointsAnswerByName) {
  TModelRect last{};
  ComPtr<IModelRect> rect =
      ModelRectToIntf(DoubleRect(0, 0, 10, 5), nullptr, [&](const TModelRect& r, void*) { last = r; });
  ComPtr<IDispatch> d = GvDispatch(rect);
  EXPECT_EQ(OleCallMethod(d.get(), "IsInside", {TVariant(10.0), TVariant(2.5)}).ToInteger(), -1) << "the edge is inside";
  EXPECT_EQ(OleCallMethod(d.get(), "IsInside", {TVariant(10.5), TVariant(2.5)}).ToInteger(), 0);
  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "Height").ToDouble(), 5);
  // Xmin stays 0, so moving Xmax to 4 must make Width 4, and the callback must see the new edge.
  OleSetProperty(d.get(), "Xmax", TVariant(4.0));
  EXPECT_DOUBLE_EQ(last.Xmax, 4);
  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "Width").ToDouble(), 4);

  ComPtr<IModelPoint> point = ModelPointToIntf({3, 4});
  ComPtr<IDispatch> pd = GvDispatch(point);
  // Integer arguments must be accepted where the method works in doubles; 3 and 4 give the
  // distance 5.
  EXPECT_DOUBLE_EQ(OleCallMethod(pd.get(), "DistanceTo", {TVariant(0), TVariant(0)}).ToDouble(), 5);
  OleSetProperty(pd.get(), "Y", TVariant(-1.5));
  EXPECT_DOUBLE_EQ(IntfToModelPoint(point.get()).Y, -1.5) << "a point without a callback still keeps its value";
  EXPECT_FALSE(point.As<IFlatPoint>()) << "a model point is no flat point";

  ComPtr<IPoint3D> p3 = Point3DToIntf({1, 2, 3});
  // The dispatch pointer is a temporary that lives to the end of this statement. The put lands in
  // the object p3 still holds, so the next line can read it.
  OleSetProperty(GvDispatch(p3).get(), "Z", TVariant(7));
  EXPECT_DOUBLE_EQ(IntfToPoint3D(p3.get()).Z, 7);

  ComPtr<IPoint> ip = PointToIntf({3, 4});
  EXPECT_DOUBLE_EQ(OleCallMethod(GvDispatch(ip).get(), "DistanceTo", {TVariant(0.0), TVariant(0.0)}).ToDouble(), 5);
}

TEST(GeometryValues, ACallbackFailureIsThePutsFailure) {
  // The callback throws on each put, and the script must receive that same text from the
  // assignment itself.
  ComPtr<IFlatPoint> point = FlatPointToIntf({0, 0}, nullptr, [](const TFlatPoint&, void*) {
    throw Exception(QStringLiteral("Объект только для чтения"));
  });
  ComPtr<IDispatch> d = GvDispatch(point);
  EXPECT_EQ(GvFailure([&] { OleSetProperty(d.get(), "X", TVariant(2.0)); }), "Объект только для чтения");
}

TEST(GeometryValues, ConvertersRefuseANilInterface) {
  // A null pointer must raise an error, not yield a zeroed record that would pass for real
  // coordinates.
  EXPECT_EQ(GvFailure([] { IntfToModelPoint(nullptr); }), "COM-объект недоступен");
  EXPECT_EQ(GvFailure([] { IntfToRect(nullptr); }), "COM-объект недоступен");
  EXPECT_EQ(GvFailure([] { IntfToFlatRect(nullptr); }), "COM-объект недоступен");
}

// Three corners define the shape: index 1 is the main corner and 0 and 2 are its neighbours. The
// fourth follows as corner 0 + corner 2 - corner 1, here (10, 10).
TModelParallelogram GvSquare() {
  TModelParallelogram p;
  p.Corners = {TModelPoint{0, 10}, TModelPoint{0, 0}, TModelPoint{10, 0}};
  return p;
}

TEST(GeometryValues, ParallelogramCornersLinkBackExceptTheFourth) {
  int calls = 0;
  TModelParallelogram received{};
  ComPtr<IModelParallelogram> par = ModelParallelogramToIntf(GvSquare(), nullptr, [&](const TModelParallelogram& p, void*) {
    ++calls;
    received = p;
  });
  ComPtr<IDispatch> d = GvDispatch(par);

  // Index 3 can be read although it is not stored; its point is computed from the other three.
  ComPtr<IDispatch> fourth = OleGetProperty(d.get(), "Corner", {TVariant(3)}).ToDispatch();
  ASSERT_TRUE(fourth);
  EXPECT_DOUBLE_EQ(OleGetProperty(fourth.get(), "X").ToDouble(), 10);
  EXPECT_DOUBLE_EQ(OleGetProperty(fourth.get(), "Y").ToDouble(), 10);
  OleSetProperty(fourth.get(), "X", TVariant(99.0));
  EXPECT_EQ(calls, 0) << "the fourth corner is unlinked";
  // Reads the record straight from the implementing object, past dispatch, to prove that the put
  // of 99 left the shape alone.
  EXPECT_DOUBLE_EQ(ModelParallelogramFourthCorner(static_cast<TCModelParallelogram*>(par.get())->Parallelogram()).X, 10);

  ComPtr<IDispatch> main = OleGetProperty(d.get(), "Corner", {TVariant(1)}).ToDispatch();
  // A point obtained for a stored corner writes back into its parallelogram, so this put must run
  // the parallelogram's callback once.
  OleSetProperty(main.get(), "X", TVariant(5.0));
  EXPECT_EQ(calls, 1);
  EXPECT_DOUBLE_EQ(received.Corners[1].X, 5);
  ComPtr<IDispatch> mainCopy = OleGetProperty(d.get(), "MainCorner").ToDispatch();
  EXPECT_DOUBLE_EQ(OleGetProperty(mainCopy.get(), "X").ToDouble(), 5);
  OleSetProperty(mainCopy.get(), "X", TVariant(-7.0));
  EXPECT_DOUBLE_EQ(IntfToModelPoint(par->MainCorner().get()).X, 5) << "MainCorner hands out a copy";

  // Puts: 0..2 only; a nil point changes nothing.
  ComPtr<IModelPoint> p = ModelPointToIntf({1, 1});
  // Reading allows 0 to 3 but writing only 0 to 2, since the fourth corner has no storage of its
  // own.
  EXPECT_EQ(GvFailure([&] { OleSetProperty(d.get(), "Corner", TVariant::Dispatch(p.get()), {TVariant(3)}); }),
            "Номер точек имеет недопустимое значение");
  EXPECT_EQ(GvFailure([&] { OleGetProperty(d.get(), "Corner", {TVariant(4)}); }),
            "Номер точек имеет недопустимое значение");
  EXPECT_EQ(GvFailure([&] { OleGetProperty(d.get(), "Corner", {TVariant(-1)}); }),
            "Номер точек имеет недопустимое значение");
  // An empty variant arrives as a nil point: no error, no change and no callback, so the count
  // stays at 1.
  OleSetProperty(d.get(), "Corner", TVariant(), {TVariant(0)});
  EXPECT_EQ(calls, 1);
  OleSetProperty(d.get(), "Corner", TVariant::Dispatch(p.get()), {TVariant(0)});
  EXPECT_EQ(calls, 2);
  EXPECT_DOUBLE_EQ(received.Corners[0].X, 1);

  // MainCorner and the shape parameters change without the callback.
  OleSetProperty(d.get(), "MainCorner", TVariant::Dispatch(ModelPointToIntf({0, 0}).get()));
  EXPECT_DOUBLE_EQ(IntfToModelPoint(par->MainCorner().get()).X, 0);
  OleSetProperty(d.get(), "Width", TVariant(20.0));
  EXPECT_NEAR(OleGetProperty(d.get(), "Width").ToDouble(), 20, 1e-9);
  EXPECT_EQ(calls, 2);

  // A linked corner that outlives its parallelogram edits nothing.
  par.reset();
  // Both references have to go; with d still held the parallelogram would live on and the put
  // below would reach it.
  d.reset();
  OleSetProperty(main.get(), "Y", TVariant(3.0));
  EXPECT_EQ(calls, 2);
}

TEST(GeometryValues, ParallelogramMeasures) {
  ComPtr<IDispatch> d = GvDispatch(ModelParallelogramToIntf(GvSquare()));
  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "Square").ToDouble(), 100);
  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "Height").ToDouble(), 10);
  EXPECT_EQ(OleCallMethod(d.get(), "IsInside", {TVariant(5), TVariant(5)}).ToInteger(), -1);
  // X = 15 lies 5 beyond the side at X = 10. The -2 is the answer for a point inside and must not
  // appear here.
  EXPECT_DOUBLE_EQ(OleCallMethod(d.get(), "DistanceTo", {TVariant(15), TVariant(5), TVariant(-2)}).ToDouble(), 5);
}

TEST(GeometryValues, VariantArraysAcceptOnlyTheirKinds) {
  // The same array is reused for the calls below, so they also check that a read replaces earlier
  // contents instead of adding to them.
  TModelPointDynArray mp;
  EXPECT_TRUE(VariantToModelPointArray(TVariant::ArrayOf({TVariant(1), TVariant(2), TVariant(3)}), mp));
  ASSERT_EQ(mp.size(), 1u) << "a trailing odd element is ignored";
  EXPECT_DOUBLE_EQ(mp[0].X, 1);
  EXPECT_DOUBLE_EQ(mp[0].Y, 2);
  EXPECT_TRUE(VariantToModelPointArray(TVariant::ArrayOf({TVariant("a"), TVariant(2)}), mp));
  ASSERT_EQ(mp.size(), 1u);
  EXPECT_DOUBLE_EQ(mp[0].X, 0) << "a text element counts as 0";
  EXPECT_DOUBLE_EQ(mp[0].Y, 2);
  EXPECT_FALSE(VariantToModelPointArray(TVariant::ArrayOf(std::vector<TVariant>{}), mp));
  EXPECT_TRUE(mp.empty());
  EXPECT_FALSE(VariantToModelPointArray(TVariant(5), mp)) << "not an array";

  TPointDynArray ip;
  EXPECT_TRUE(VariantToPointArray(TVariant::ArrayOf({TVariant(1.5), TVariant(2)}), ip));
  ASSERT_EQ(ip.size(), 1u);
  // The refused 1.5 becomes 0 and is neither rounded nor truncated to 1; it keeps its place, so 2
  // remains the Y.
  EXPECT_EQ(ip[0], (TPoint{0, 2})) << "a double is no integer coordinate";

  TIntegerDynArray ints;
  // Refused elements still take up a slot: the double 2.5, the 2^40 that does not fit 32 bits, and
  // Null each leave a 0, so six inputs give six outputs.
  EXPECT_TRUE(VariantToIntegerArray(
      TVariant::ArrayOf({TVariant(int16_t(3)), TVariant::Currency(4), TVariant(2.5), TVariant(uint8_t(9)),
                         TVariant(int64_t(1) << 40), TVariant::Null()}),
      ints));
  EXPECT_EQ(ints, (TIntegerDynArray{3, 4, 0, 9, 0, 0})) << "doubles refused, an overflow counts as 0";

  TDoubleDynArray doubles;
  EXPECT_TRUE(VariantToDoubleArray(
      TVariant::ArrayOf({TVariant(2.5), TVariant(float(0.5)), TVariant::Currency(1.25), TVariant(true),
                         TVariant::Date(3)}),
      doubles));
  EXPECT_EQ(doubles, (TDoubleDynArray{2.5, 0.5, 1.25, 0, 0})) << "Booleans and dates are refused";

  // Arrays that do not start at 0 are read from their low bound.
  TVariant shifted = TVariant::CreateArray(5, 8, varVariant);
  for (int i = 5; i <= 8; ++i) shifted.PutElement(i, TVariant(i));
  EXPECT_TRUE(VariantToModelPointArray(shifted, mp));
  ASSERT_EQ(mp.size(), 2u);
  EXPECT_DOUBLE_EQ(mp[1].X, 7);
}

}  // namespace
}  // namespace tavex
