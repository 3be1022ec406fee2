// The transformator's automation object, driven by name as scripts drive it.
#include "framework/coordinates/transformator_automation.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavex {
namespace {

// Flat = model; device X = (x − 10)·2, Y = −(y − 20)·2.
class TTaViewTransformator : public TCoordinateTransformator {
 public:
  // With this origin and the scale of 2, model (15, 10) lands on device X = (15 − 10)·2 = 10 and Y
  // = −(10 − 20)·2 = 20, the numbers the first test expects.
  TFlatPoint ViewOrigin() const override { return {10, 20}; }
  double ViewScale() const override { return 2; }
  TRect DeviceRect() const override { return {0, 0, 200, 100}; }
  // A nonzero unit, so a forwarded answer differs from the 0 that a detached object gives.
  TModelUnit FlatUnit() const override { return static_cast<TModelUnit>(1); }
};

// A script's own implementation of the interface: every member answers its
// type's empty value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define TAVEX_TA_STUB(kind, slot, id, R, Name, Params, ...) \
  R Name Params override { return R(); }
// Implements the public interface without being a TCTransformator, which is the case
// TransformatorFromIntf has to answer with nil.
class TTaForeignTransformator : public TAutoObject, public ICoordinateTransformator {
 public:
  // Expands the shared member list into overrides, so a member added to the list is stubbed here
  // without further edits. ViewScale, for example, answers double(), which is 0.
  TAVEX_ICOORDINATETRANSFORMATOR_MEMBERS(TAVEX_TA_STUB)

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == ICoordinateTransformator::IID) {
      *obj = static_cast<ICoordinateTransformator*>(this);
      return true;
    }
    // The private id is not handled here and goes on to the base class like any other unknown id.
    return TAutoObject::GetInterface(iid, obj);
  }
};
#undef TAVEX_TA_STUB
#pragma GCC diagnostic pop

ComPtr<IDispatch> TaDispatch(const ComPtr<ICoordinateTransformator>& t) { return t.As<IDispatch>(); }

TEST(TransformatorAutomation, MembersForwardAndHandOutUnlinkedCopies) {
  TTaViewTransformator trf;
  ComPtr<ICoordinateTransformator> com = trf.Com();
  // The variable com still holds a reference, so FCom is set and Com returns the same object.
  EXPECT_EQ(trf.Com().get(), com.get()) << "one object while it lives";
  ComPtr<IDispatch> d = TaDispatch(com);

  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "ViewScale").ToDouble(), 2);
  EXPECT_EQ(OleGetProperty(d.get(), "FlatUnit").ToInteger(), 1);
  // An automation boolean reads as −1 for true, hence −1 and not 1.
  EXPECT_EQ(OleGetProperty(d.get(), "IsAffine").ToInteger(), -1);
  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "DeltaDevicePixels").ToDouble(), 5);

  ComPtr<IModelPoint> model = ModelPointToIntf({15, 10});
  ComPtr<IDispatch> device =
      OleCallMethod(d.get(), "PointModelToDevice", {TVariant::Dispatch(model.get())}).ToDispatch();
  ASSERT_TRUE(device);
  // The native result is compared with the automation result first and then pinned to fixed
  // numbers, so an error shared by both paths would still show.
  const TPoint expected = trf.PointModelToDevice({15, 10});
  EXPECT_EQ(OleGetProperty(device.get(), "X").ToInteger(), expected.X);
  EXPECT_EQ(OleGetProperty(device.get(), "Y").ToInteger(), expected.Y);
  EXPECT_EQ(expected, (TPoint{10, 20}));

  ComPtr<IDispatch> back =
      OleCallMethod(d.get(), "PointDeviceToModel", {TVariant::Dispatch(device.get())}).ToDispatch();
  // The way back undoes the mapping: 10 / 2 + 10 = 15 and 20 − 20 / 2 = 10.
  EXPECT_DOUBLE_EQ(OleGetProperty(back.get(), "X").ToDouble(), 15);
  EXPECT_DOUBLE_EQ(OleGetProperty(back.get(), "Y").ToDouble(), 10);

  // A nil point gives nil, and the call succeeds.
  TVariant none = OleCallMethod(d.get(), "PointModelToDevice", {TVariant()});
  EXPECT_FALSE(none.ToUnknown());
  EXPECT_DOUBLE_EQ(OleCallMethod(d.get(), "RotationModelToDevice", {TVariant(0.5), TVariant()}).ToDouble(), 0.5);

  // Editing the view origin handed out moves nothing.
  ComPtr<IDispatch> origin = OleGetProperty(d.get(), "ViewOrigin").ToDispatch();
  OleSetProperty(origin.get(), "X", TVariant(99.0));
  ComPtr<IDispatch> again = OleGetProperty(d.get(), "ViewOrigin").ToDispatch();
  EXPECT_DOUBLE_EQ(OleGetProperty(again.get(), "X").ToDouble(), 10);

  ComPtr<IDispatch> view = OleGetProperty(d.get(), "ViewRect").ToDispatch();
  const TModelRect vr = trf.ViewModelRect();
  EXPECT_DOUBLE_EQ(OleGetProperty(view.get(), "Xmax").ToDouble(), vr.Xmax);
  ComPtr<IDispatch> dr = OleGetProperty(d.get(), "DeviceRect").ToDispatch();
  EXPECT_EQ(OleGetProperty(dr.get(), "Right").ToInteger(), 200);

  // The rectangle is 10 wide and 20 high. Flat equals model here, so the parallelogram keeps the
  // area of 200, while the surface width is scaled to 10·2 = 20.
  ComPtr<IModelRect> flat = ModelRectToIntf(DoubleRect(10, 0, 20, 20));
  ComPtr<IDispatch> par =
      OleCallMethod(d.get(), "FlatRectToModelParallelogram", {TVariant::Dispatch(flat.get())}).ToDispatch();
  EXPECT_DOUBLE_EQ(OleGetProperty(par.get(), "Square").ToDouble(), 200);
  ComPtr<IDispatch> surface =
      OleCallMethod(d.get(), "RectFlatToSurface", {TVariant::Dispatch(flat.get())}).ToDispatch();
  EXPECT_DOUBLE_EQ(OleGetProperty(surface.get(), "Width").ToDouble(), 20);

  EXPECT_EQ(TransformatorFromIntf(com.get()), &trf);
}

TEST(TransformatorAutomation, DetachedObjectAnswersNeutralValues) {
  auto trf = std::make_unique<TTaViewTransformator>();
  // Turned on so that the later 0 can only come from detachment, not from a printing flag that was
  // off all along.
  trf->SetPrinting(true);
  ComPtr<ICoordinateTransformator> com = trf->Com();
  ComPtr<IDispatch> d = TaDispatch(com);
  EXPECT_EQ(OleGetProperty(d.get(), "Printing").ToInteger(), -1);
  // Destroys the native side while com and d keep the automation object alive.
  trf.reset();

  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "ViewScale").ToDouble(), 1);
  EXPECT_EQ(OleGetProperty(d.get(), "IsAffine").ToInteger(), -1);
  EXPECT_EQ(OleGetProperty(d.get(), "IsMirror").ToInteger(), 0);
  EXPECT_EQ(OleGetProperty(d.get(), "Printing").ToInteger(), 0);
  EXPECT_EQ(OleGetProperty(d.get(), "FlatUnit").ToInteger(), 0);
  EXPECT_DOUBLE_EQ(OleCallMethod(d.get(), "DistanceDeviceToModel", {TVariant(7)}).ToDouble(), 7);
  EXPECT_DOUBLE_EQ(OleCallMethod(d.get(), "DistanceModelToDevice", {TVariant(7)}).ToDouble(), 7);
  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "DeltaDevicePixels").ToDouble(), 1);
  EXPECT_DOUBLE_EQ(OleGetProperty(d.get(), "DeltaModelPixels").ToDouble(), 1);
  EXPECT_FALSE(OleGetProperty(d.get(), "ViewOrigin").ToUnknown());
  ComPtr<IModelPoint> p = ModelPointToIntf({1, 2});
  // The argument is a real point, so the empty result is due to the missing transformator and not
  // to a nil input.
  EXPECT_FALSE(OleCallMethod(d.get(), "PointModelToFlat", {TVariant::Dispatch(p.get())}).ToUnknown());
  EXPECT_DOUBLE_EQ(OleCallMethod(d.get(), "RotationModelToDevice", {TVariant(0.25), TVariant::Dispatch(p.get())})
                       .ToDouble(),
                   0.25);
  // The object still answers the private id; nil comes from its cleared pointer, unlike the
  // foreign case, where the query itself fails.
  EXPECT_EQ(TransformatorFromIntf(com.get()), nullptr);
}

TEST(TransformatorAutomation, ObjectGoneFirstIsMadeAgainAndOthersAreNotOurs) {
  TTaViewTransformator trf;
  ICoordinateTransformator* first = trf.Com().get();
  ASSERT_NE(first, nullptr);
  // The last reference went with the temporary; a new object answers now.
  ComPtr<ICoordinateTransformator> second = trf.Com();
  // Passes because the first object's destructor cleared FCom. The two addresses are not compared,
  // since an allocator may reuse the memory.
  EXPECT_EQ(TransformatorFromIntf(second.get()), &trf);

  ComPtr<TTaForeignTransformator> foreign = MakeComObject<TTaForeignTransformator>();
  EXPECT_EQ(TransformatorFromIntf(foreign.get()), nullptr);
  EXPECT_EQ(TransformatorFromIntf(nullptr), nullptr);
}

TEST(TransformatorAutomation, ArgumentErrorsBecomeFailedResults) {
  TTaViewTransformator trf;
  ComPtr<IDispatch> d = TaDispatch(trf.Com());
  TVariant result;
  TExcepInfo excep;
  TDispID id = DISPID_UNKNOWN;
  // Resolves the name and calls Invoke directly so that the result code itself can be checked.
  ASSERT_EQ(d->GetIDsOfNames("PointModelToFlat", &id), S_OK);
  // A rectangle where a point is expected does not convert.
  ComPtr<IModelRect> rect = ModelRectToIntf(DoubleRect(0, 0, 1, 1));
  // A wrong object type is an error, whereas a nil argument succeeds with an empty result.
  EXPECT_EQ(d->Invoke(id, DISPATCH_METHOD, {TVariant::Dispatch(rect.get())}, &result, &excep), DISP_E_TYPEMISMATCH);
}

}  // namespace
}  // namespace tavex
