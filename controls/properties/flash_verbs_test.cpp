/*
 * Checks the flash verbs against a fake container that records calls in lists instead of drawing.
 * The tests add verbs to a menu, run them by index and compare the recorded points, sequences and
 * arrow lines. The fake transformator doubles coordinates and turns Y over, so the expected device
 * points can be worked out by hand. One test makes the view lookup throw, and another clones a
 * menu to see that the verbs keep their data.
 */
#include "controls/properties/flash_verbs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "controls/properties/properties.h"
#include "controls/properties/property_kinds.h"

namespace tavex {
namespace {

// Device = model * ViewScale, Y down.
class TFakeTransformator : public TCustomCoordinateTransformator {
 public:
  // Model (10, 20) becomes device (20, -40).
  TPoint PointModelToDevice(const TModelPoint& P) const override {
    return {int32_t(std::lround(P.X * 2)), int32_t(std::lround(-P.Y * 2))};
  }
  // Must match the factor 2 used above: the verb divides its pixel lengths by this scale, and the
  // conversion multiplies them back.
  double ViewScale() const override { return 2; }
};

class TFakeContainer : public TComObject, public IContainer {
 public:
  // The three interface methods are forwarded to TComObject, which does the reference counting for
  // the fake.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TComObject::QueryInterface(iid, obj); }
  uint32_t AddRef() override { return TComObject::AddRef(); }
  uint32_t Release() override { return TComObject::Release(); }
  void FlashModelPoint(const TModelPoint& P, void*) override { Points << P; }
  void FlashModelPoints(const QList<TModelPoint>& Ps, TFlashPointsMode Mode, void* Data, const TFlashDrawProc& Draw,
                        bool Option, int32_t) override {
    Sequences << Ps;
    Modes << Mode;
    Options << Option;
    // The callback runs at once on a recording surface, so its lines can be checked after the
    // click. A flash without a callback adds nothing to Drawn.
    if (Draw) {
      struct TRecorder : IFlashSurface {
        QList<QList<TPoint>> Lines;
        void Polyline(const QList<TPoint>& P) override { Lines << P; }
      } surface;
      Draw(surface, Data);
      Drawn << surface.Lines;
    }
  }
  TCustomCoordinateTransformator* GetTransformator(int32_t) override {
    // Stands for a map that cannot supply its view; the verb meets the exception before it has
    // flashed anything.
    if (Broken) throw Exception("no view");
    return &Transformator;
  }
  QList<TModelPoint> Points;
  QList<QList<TModelPoint>> Sequences;
  QList<TFlashPointsMode> Modes;
  QList<bool> Options;
  QList<QList<TPoint>> Drawn;
  TFakeTransformator Transformator;
  bool Broken = false;
};

// Lets EXPECT_EQ compare whole lists of device points.
bool operator==(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y == B.Y; }

TEST(FlashVerbs, DirectionFlashesThePointAndDrawsArrowWithBarbs) {
  auto* fake = new TFakeContainer;
  // Keeps the fake alive for the whole test; the raw pointer is there to reach the recorded lists.
  ComPtr<IContainer> container(fake);
  TRootProperties list;
  TPropertyMenu* menu = list.AddLabel("x", {1})->AddMenu();
  // Direction 0 runs along +X, so the shaft is level and the barbs lie evenly above and below it.
  TPropertyVerbProc* verb = menu->AddVerbDirectionFlash({10, 20}, 0, container);
  EXPECT_EQ(verb->Caption(), "Подсветить направление");
  EXPECT_EQ(verb->ImageIndex(), 389);
  menu->ExecuteVerb(0);
  ASSERT_EQ(fake->Points.size(), 1);
  EXPECT_DOUBLE_EQ(fake->Points[0].X, 10);
  ASSERT_EQ(fake->Sequences.size(), 1);
  EXPECT_EQ(fake->Modes[0], fpmPolyline);
  EXPECT_FALSE(fake->Options[0]);
  ASSERT_EQ(fake->Drawn.size(), 2);
  // The shaft: 100 device pixels along +X from (20, -40).
  EXPECT_EQ(fake->Drawn[0], (QList<TPoint>{{20, -40}, {120, -40}}));
  // The barbs: 15 pixels back from the tip at +-153 degrees.
  const double dx = 15 * std::cos(2.670353755551324), dy = 15 * std::sin(2.670353755551324);
  // The cosine is negative, so both barbs end left of the tip: dx is about -13.4 and dy about 6.8,
  // giving (107, -47) and (107, -33). Device Y grows downwards, which is why the +153 degree barb
  // subtracts dy.
  const TPoint up{int32_t(std::lround(120 + dx)), int32_t(std::lround(-40 - dy))};
  const TPoint down{int32_t(std::lround(120 + dx)), int32_t(std::lround(-40 + dy))};
  EXPECT_EQ(fake->Drawn[1], (QList<TPoint>{up, {120, -40}, down}));

  fake->Broken = true;  // errors of the map are swallowed
  EXPECT_NO_THROW(menu->ExecuteVerb(0));
}

TEST(FlashVerbs, PointAndPolylineFlashOnlyWhatIsDefined) {
  auto* fake = new TFakeContainer;
  ComPtr<IContainer> container(fake);
  TRootProperties list;
  TPropertyMenu* menu = list.AddLabel("x", {1})->AddMenu();
  // An undefined point together with a single vertex leaves neither part of the verb anything to
  // flash.
  menu->AddVerbFlash({UndefinedValue, UndefinedValue}, {{1, 1}}, container, fpmLines);
  menu->AddVerbFlash("Линия", {3, 4}, {{0, 0}, {5, 5}}, container, fpmPolygon);
  menu->ExecuteVerb(0);
  EXPECT_TRUE(fake->Points.isEmpty());
  EXPECT_TRUE(fake->Sequences.isEmpty());
  menu->ExecuteVerb(1);
  ASSERT_EQ(fake->Points.size(), 1);
  ASSERT_EQ(fake->Sequences.size(), 1);
  EXPECT_EQ(fake->Modes[0], fpmPolygon);
  EXPECT_TRUE(fake->Options[0]);
  // The polyline verb passes no drawing callback, unlike the direction verb.
  EXPECT_TRUE(fake->Drawn.isEmpty());
}

TEST(FlashVerbs, RowPointFlashesOnlyPointRowsInModelCoordinates) {
  auto* fake = new TFakeContainer;
  ComPtr<IContainer> container(fake);
  TRootProperties list;
  TPropertyPoint* point = list.AddPoint("Точка", {7, 8}, 1, {1});
  point->AddMenu()->AddVerbPointFlash(container);
  EXPECT_EQ(static_cast<TPropertyMenu*>(point->GetAction(0))->GetVerb(0)->Caption(), "Подсветить точку");
  static_cast<TPropertyMenu*>(point->GetAction(0))->ExecuteVerb(0);
  ASSERT_EQ(fake->Points.size(), 1);
  EXPECT_DOUBLE_EQ(fake->Points[0].Y, 8);

  TPropertyMenu* other = list.AddLabel("Не точка", {2})->AddMenu();
  other->AddVerbPointFlash("Точка", container);
  other->ExecuteVerb(0);
  // Still the one flash from the point row: a label fails the cast to TPropertyPoint, even though
  // its verb has a container.
  EXPECT_EQ(fake->Points.size(), 1);

  TPropertyMenu* none = point->AddMenu();
  none->AddVerbPointFlash(nullptr);  // without container: nothing
  EXPECT_NO_THROW(none->ExecuteVerb(0));
}

TEST(FlashVerbs, CloningAMenuCopiesContainerPointPolylineAndMode) {
  auto* fake = new TFakeContainer;
  ComPtr<IContainer> container(fake);
  TPropertyMenu menu;
  menu.AddVerbFlash("Линия", 5, {3, 4}, {{0, 0}, {5, 5}}, container, fpmPolyline);
  menu.AddVerbDirectionFlash({1, 2}, 0.5, container);
  auto clone = menu.Clone();
  auto* copy = static_cast<TPropertyMenu*>(clone.get());
  // The cast shows that cloning made the derived verb class through NewInstance; an object of a
  // base class would have no place for the geometry.
  auto* points = dynamic_cast<TPropertyVerbModelPointProc*>(copy->GetVerb(0));
  ASSERT_NE(points, nullptr);
  // The clone refers to the same container object, not to a copy of it.
  EXPECT_EQ(points->Container.get(), container.get());
  EXPECT_DOUBLE_EQ(points->Point.Y, 4);
  ASSERT_EQ(points->Polyline.size(), 2);
  EXPECT_EQ(points->FlashMode, fpmPolyline);
  // The procedure has to come across along with the data, or a click on the clone would do
  // nothing.
  EXPECT_EQ(points->OnClick, &FlashVerbPoints);
  auto* direction = dynamic_cast<TPropertyVerbDirectionProc*>(copy->GetVerb(1));
  ASSERT_NE(direction, nullptr);
  EXPECT_DOUBLE_EQ(direction->Direction, 0.5);
  // Emptying the clone's list shows that the two verbs do not share their points.
  points->Polyline.clear();
  EXPECT_EQ(static_cast<TPropertyVerbModelPointProc*>(menu.GetVerb(0))->Polyline.size(), 2);
}

}  // namespace
}  // namespace tavex
