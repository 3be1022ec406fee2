/*
 * Checks the shape twins from both sides: native shapes are changed directly and read through
 * interfaces, then changed through interfaces or by member name and read back natively. TwinBytes
 * compares whole shapes by their saved form, TwinFailure turns a raised error into text, and
 * TTwinSetFixture supplies a set with a journal wherever undo matters. TForeignShapeObject stands
 * for an implementation that is not a twin, and TShiftTransformer for a callback that can fail.
 * Tests that count undo steps clear the journal after preparing their shapes, or the preparation
 * would be counted too.
 */
#include "framework/shapes/shape_automation.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "framework/figures/figure_test_support.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_linestrings.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/factory.h"

namespace tavex {
namespace {

using figuretest::TTestBase;

// Two shapes count as equal when their saved streams match byte for byte. The array is returned by
// value, so it outlives the local buffer.
QByteArray TwinBytes(TShapeFigure& S) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  S.SaveToStream(b);
  return b.data();
}

// The message of a member called by name, as a script would see it fail;
// empty when the call succeeds.
QString TwinFailure(IDispatch* Object, const QString& Name, const TVariantArgs& Args) {
  // Catches Exception alone; any other type escapes and fails the test. An error with an empty
  // message would look like success.
  try {
    OleCallMethod(Object, Name, Args);
  } catch (const Exception& E) {
    return E.Message();
  }
  return QString();
}

// A base with one editable set of Class, with its own journal.
struct TTwinSetFixture {
  // Base is already built when this body runs, although it is declared last. The class has to be
  // set before Add, which takes no class of its own.
  explicit TTwinSetFixture(TFigureClass Class) { Base.List().SetFigureClass(Class); }
  // The cast is unchecked, so Class must be a shape class; the tests narrow the result further on
  // the same terms.
  TShapeFigure* Add() { return static_cast<TShapeFigure*>(Base.List().Add()); }
  TUndoManager* Journal() { return Base.UndoManager(); }
  TTestBase Base;
};

// An object that offers nothing of the figure interfaces.
class TForeignShapeObject : public TComAutoObject, public virtual IShapeFigure {
 public:
  // The answers here are fixed stubs. Those that matter to the tests are ShapeType, IsInside and
  // DistanceTo, chosen to differ from what a twin says about nil.
  ComPtr<IFigureSet> FigureSet() override { return nullptr; }
  int32_t Index() override { return 0; }
  bool Selected() override { return false; }
  void SetSelected(bool) override {}
  bool ReadOnly() override { return false; }
  void SetReadOnly(bool) override {}
  bool Visible() override { return true; }
  void SetVisible(bool) override {}
  int32_t Tag() override { return 0; }
  void SetTag(int32_t) override {}
  QString Caption() override { return QString(); }
  ComPtr<IModelRect> Bounds() override { return nullptr; }
  double DistanceTo(double, double, double) override { return 0; }
  void TransformCoordinatesBy(ICoordinateTransformer*) override {}
  void TransformCoordinates(double, double, double, double, double, double) override {}
  void MoveDelta(double, double) override {}
  int32_t AdjustPointCount() override { return 0; }
  int32_t AdjustPointCursor(int32_t) override { return 0; }
  int32_t AdjustPointType(int32_t) override { return 0; }
  ComPtr<IModelPoint> AdjustPoint(int32_t) override { return nullptr; }
  void MoveAdjustPointTo(int32_t, double, double) override {}
  int32_t ContactCount() override { return 0; }
  ComPtr<IModelPoint> ContactPos(int32_t) override { return nullptr; }
  void Assign(IFigure*) override {}
  ComPtr<IFigure> Clone(bool) override { return nullptr; }
  ComPtr<IFigure> CloneEmpty(IFigureSet*) override { return nullptr; }
  void Delete() override {}
  int32_t RememberState() override { return 0; }
  void RestoreState(int32_t) override {}
  void BeginUpdate(const QString&) override {}
  void RollbackAfterUpdated() override {}
  void EndUpdate() override {}
  bool IsUpdating() override { return false; }
  // A valid code for a point, so ShapeFigureFromInterface gets past the code and fails at the
  // point interface this object does not offer.
  int32_t ShapeType() override { return 1; }
  ComPtr<IModelPoint> Centroid() override { return nullptr; }
  ComPtr<IModelPoint> Centroid2() override { return nullptr; }
  bool HasZ() override { return false; }
  bool HasM() override { return false; }
  ComPtr<IShapeFigure> CloneShape() override { return nullptr; }
  // True here, while a twin asked about this object says false; that shows the twin did not pass
  // the question on. DistanceTo's 0 against 1.7e308 works the same way.
  bool IsInside(IShapeFigure*, double) override { return true; }
  bool IsIntersectedWith(IShapeFigure*, double) override { return true; }
  double DistanceTo(IShapeFigure*) override { return 0; }

 protected:
  // IShapePoint is not matched here, so a request for it falls through to the base class.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IShapeFigure::IID || iid == IFigure::IID) {
      *obj = static_cast<IShapeFigure*>(this);
      return true;
    }
    return TComAutoObject::GetInterface(iid, obj);
  }
};

TEST(ShapeTwins, TheTwinIsCachedWhileItLivesAndAnswersNeutrallyAfterItsShape) {
  auto shape = std::make_unique<TShapePolygonMZ>(nullptr);
  shape->SetAllPoints(TModelPointDynArray{{0, 0}, {4, 0}, {4, 3}});
  ComPtr<IFigure> first = shape->Com();
  // Two requests give the same object while a reference is held, so interface pointers can be
  // compared for identity.
  EXPECT_EQ(first, shape->Com());
  ComPtr<IShapePolygon> polygon = first.As<IShapePolygon>();
  ASSERT_TRUE(polygon);
  EXPECT_FALSE(first.As<IShapePolyline>());
  EXPECT_EQ(15, polygon->ShapeType());
  EXPECT_EQ(TVariant(15), OleGetProperty(polygon.get(), QStringLiteral("ShapeType")));
  // Half of 4 by 3.
  EXPECT_DOUBLE_EQ(6, OleGetProperty(polygon.get(), QStringLiteral("Square")).ToDouble());
  // DistanceTo by name: the figure's form with a point, the shape's with a shape.
  EXPECT_DOUBLE_EQ(1, OleCallMethod(polygon.get(), QStringLiteral("DistanceTo"), {5.0, 1.0, 0.0}).ToDouble());

  // Released, the next request makes a new twin.
  TComObject* firstObject = dynamic_cast<TComObject*>(first.get());
  // Both references have to go: either one alone would keep the old twin alive and cached. The new
  // twin's address is not compared with the old, since a new object may land in the same memory.
  first.reset();
  polygon.reset();
  EXPECT_NE(nullptr, shape->Com().get());
  (void)firstObject;

  ComPtr<IFigure> held = shape->Com();
  // Destroys the shape while held still refers to its twin; the calls below reach a twin with
  // nothing behind it.
  shape.reset();
  EXPECT_EQ(-1, held->Index());
  EXPECT_EQ(1.7e308, held->DistanceTo(1, 1, 0));
  // The same answer is expected by name, so a script sees the neutral value and not an error.
  EXPECT_EQ(1.7e308, OleCallMethod(held.get(), QStringLiteral("DistanceTo"), {1.0, 1.0, 0.0}).ToDouble());
  EXPECT_EQ(0, held.As<IShapeFigure>()->ShapeType());
  EXPECT_FALSE(held.As<IShapeFigure>()->CloneShape());
  // The put is silently dropped, and the tag still reads as 0.
  held->SetTag(5);
  EXPECT_EQ(0, held->Tag());
}

TEST(ShapeTwins, CopiesAreOwnedByTheirTwinAndClonesInASetAreOneStep) {
  TTwinSetFixture set(&TShapePolyline::ClassInfo);
  auto* line = static_cast<TShapeMultipart*>(set.Add());
  line->SetAllPoints(TModelPointDynArray{{0, 0}, {10, 0}});
  // Taken before any cloning, to show later that neither the edited copy nor the foreign Assign
  // touched the source.
  const QByteArray original = TwinBytes(*line);

  ComPtr<IShapeFigure> copy = line->Com().As<IShapeFigure>()->CloneShape();
  ASSERT_TRUE(copy);
  EXPECT_EQ(-1, copy->Index());  // in no set
  // The copy has the line's two points, so this makes three; the source must stay at two.
  copy.As<IShapeMultipart>()->AddPoint(20, 5);
  EXPECT_EQ(3, copy.As<IShapeMultipart>()->PointNumber());
  EXPECT_EQ(original, TwinBytes(*line));
  copy.reset();  // frees the clone (AddressSanitizer would see a leak or a double free)

  // Drops the steps recorded by Add and SetAllPoints, leaving the clone's step as the only one
  // counted below.
  TUndoManager::Clear(set.Journal());
  // With true the clone joins the source's set, here at index 1. CloneShape above leaves its copy
  // outside any set.
  ComPtr<IFigure> added = line->Com()->Clone(true);
  EXPECT_EQ(2, set.Base.List().Count());
  EXPECT_EQ(1, added->Index());
  EXPECT_EQ(1, TUndoManager::UndoCount(set.Journal()));
  EXPECT_EQ(QStringLiteral("Создание копии фигуры"), TUndoManager::GetUndoCaption(set.Journal(), 0));
  TUndoManager::Undo(set.Journal());
  EXPECT_EQ(1, set.Base.List().Count());

  // A foreign object counts as nil.
  ComPtr<IShapeFigure> foreign = MakeComObject<TForeignShapeObject>();
  ComPtr<IShapeFigure> twin = line->Com().As<IShapeFigure>();
  EXPECT_EQ(1.7e308, twin->DistanceTo(foreign.get()));
  EXPECT_FALSE(twin->IsInside(foreign.get(), 1));
  // Assigning from an object that counts as nil changes nothing and raises nothing.
  twin->Assign(foreign.get());
  EXPECT_EQ(original, TwinBytes(*line));
}

TEST(ShapeTwins, RememberedStatesAreOpaqueNumbersUsedOnce) {
  auto point = std::make_unique<TShapePoint>(nullptr);
  point->SetPosition({1, 2});
  ComPtr<IShapePoint> twin = point->Com().As<IShapePoint>();
  // Records X = 1; the number is good for one RestoreState.
  const int32_t state = twin->RememberState();
  twin->SetX(7);
  EXPECT_EQ(7, point->PositionX());
  EXPECT_EQ(QString(), TwinFailure(twin.get(), QStringLiteral("RestoreState"), {state}));
  EXPECT_EQ(1, point->PositionX());
  // In turn: a state already used up, a number not handed out, and zero. All must fail with the
  // same message.
  for (int32_t bad : {state, state + 1000, 0})
    EXPECT_EQ(QStringLiteral("Вызов RestoreState невозможно выполнить"),
              TwinFailure(twin.get(), QStringLiteral("RestoreState"), {bad}));
}

TEST(ShapeTwins, PointsHandedOutWriteBackWithUndo) {
  TTwinSetFixture set(&TShapeMultipoint::ClassInfo);
  auto* mp = static_cast<TShapeMultipoint*>(set.Add());
  mp->SetAllPoints(TModelPointDynArray{{0, 0}, {1, 1}, {2, 2}});
  TUndoManager::Clear(set.Journal());
  ComPtr<IShapeMultipoint> twin = mp->Com().As<IShapeMultipoint>();
  ComPtr<IModelPoint> p2 = twin->Point(2);
  // Goes through the live point to the shape's setter, which is why the native vertex changes and
  // the journal gains a step.
  p2->SetX(9);
  EXPECT_EQ(9, mp->GetPoint(2).X);
  EXPECT_EQ(1, TUndoManager::UndoCount(set.Journal()));
  TUndoManager::Undo(set.Journal());
  EXPECT_EQ(2, mp->GetPoint(2).X);
  EXPECT_EQ(QStringLiteral("Индекс списка слишком велик (99)"), TwinFailure(twin.get(), QStringLiteral("Point"), {99}));
  // A point of a shape that is gone changes nothing.
  ComPtr<IModelPoint> late = twin->Point(0);
  // Clearing the set destroys the shape, while late and twin still hold the twin. The put on late
  // must then be harmless.
  set.Base.List().Clear();
  late->SetX(5);
  EXPECT_EQ(0, twin->PointNumber());

  // Multipart: vertex 1 of part 0.
  TTwinSetFixture lines(&TShapePolyline::ClassInfo);
  auto* line = static_cast<TShapeMultipart*>(lines.Add());
  line->SetAllPoints(TModelPointDynArray{{0, 0}, {1, 0}, {2, 0}});
  TUndoManager::Clear(lines.Journal());
  ComPtr<IShapeMultipart> mt = line->Com().As<IShapeMultipart>();
  // The temporary point lives to the end of the statement, which is long enough for the change to
  // be written.
  mt->Point(0, 1)->SetX(5);
  EXPECT_EQ(5, line->GetPoint(0, 1).X);
  TUndoManager::Undo(lines.Journal());
  EXPECT_EQ(1, line->GetPoint(0, 1).X);
  // Both indexes lie far past the end, so the point is appended to the only part; the check reads
  // that part's last vertex.
  mt->InsertPoint(99, 99, 7, 7);
  EXPECT_EQ(7, line->GetPoint(0, line->GetPartPointNumber(0) - 1).X);
  // Not an array leaves the shape alone; an empty one leaves no parts.
  OleSetProperty(mt.get(), QStringLiteral("Points"), TVariant(5));
  EXPECT_EQ(1, line->PartNumber());
  // Bounds are inclusive, so an upper bound of -1 below a lower bound of 0 makes an array without
  // elements.
  OleSetProperty(mt.get(), QStringLiteral("Points"), TVariant::CreateArray(0, -1));
  EXPECT_EQ(0, line->PartNumber());
}

TEST(ShapeTwins, MeasuresAndHeightsGoWhereTheShapeHasThem) {
  struct TCase {
    TFigureClass Class;
    double Z, M;
  };
  // Each case gives the Z and M expected after adding a point with Z = 3 and M = 4; a 0 means the
  // value is dropped or not reported for that class.
  for (const TCase& c : {TCase{&TShapeMultipointMZ::ClassInfo, 3, 4}, TCase{&TShapeMultipointM::ClassInfo, 0, 4},
                         TCase{&TShapeMultipoint_Z::ClassInfo, 0, 0}, TCase{&TShapeMultipoint::ClassInfo, 0, 0}}) {
    std::unique_ptr<TFigure> f(c.Class->Create(nullptr));
    auto* mp = static_cast<TShapeMultipoint*>(f.get());
    ComPtr<IShapeMultipoint> twin = mp->Com().As<IShapeMultipoint>();
    mp->Clear();  // a new multipoint has a point
    OleCallMethod(twin.get(), QStringLiteral("AddPointMZ"), {1.0, 2.0, 3.0, 4.0});
    ASSERT_EQ(1, mp->PointNumber()) << c.Class->Name;
    EXPECT_EQ(1, mp->GetPoint(0).X);
    EXPECT_EQ(2, mp->GetPoint(0).Y);
    EXPECT_EQ(c.Z, twin->PointZ(0)) << c.Class->Name;
    EXPECT_EQ(c.M, twin->PointM(0)) << c.Class->Name;
  }
  for (const TCase& c : {TCase{&TShapePolylineMZ::ClassInfo, 3, 4}, TCase{&TShapePolylineM::ClassInfo, 0, 4},
                         TCase{&TShapePolyline::ClassInfo, 0, 0}}) {
    std::unique_ptr<TFigure> f(c.Class->Create(nullptr));
    static_cast<TShapeMultipart*>(f.get())->Clear();
    ComPtr<IShapeMultipart> twin = f->Com().As<IShapeMultipart>();
    // Added to a cleared shape, so the point must turn up at part 0, point 0 without a part being
    // made first.
    twin->AddPointMZ(1, 2, 3, 4);
    EXPECT_EQ(1, twin->PointNumber());
    EXPECT_EQ(c.Z, twin->PointZ(0, 0)) << c.Class->Name;
    EXPECT_EQ(c.M, twin->PointM(0, 0)) << c.Class->Name;
  }
  // A point without heights answers 0 and ignores a height.
  TShapePoint plain(nullptr);
  ComPtr<IShapePoint> p = plain.Com().As<IShapePoint>();
  p->SetZ(5);
  EXPECT_EQ(0, p->Z());
  // Point members on a multipoint twin refuse.
  TShapeMultipoint mp(nullptr);
  EXPECT_FALSE(TwinFailure(mp.Com().As<IDispatch>().get(), QStringLiteral("X"), {}).isEmpty());
  // The length in 3D only for code 13.
  TShapePolyline_Z lz(nullptr);
  lz.SetAllPoints(TModelPointDynArray{{0, 0}, {3, 4}});
  lz.SetPointZ(0, 1, 12);
  // The flat length of a 3-4-5 triangle. If the end height of 12 counted, the result would be 13.
  EXPECT_DOUBLE_EQ(5, lz.Com().As<IShapePolyline>()->Length3D());
}

TEST(ShapeTwins, AShapeFromInterfacesEqualsItsSourceByteForByte) {
  const TModelPointDynMatrix parts{{{0, 0}, {4, 0}, {4, 3}}, {{10, 10}, {12, 10}, {12, 12}}};
  // Four base codes, 1, 8, 3 and 5, each with 0, 10, 20 and 30 added, so every branch of the
  // switch runs four times.
  for (uint8_t code : {1, 11, 21, 31, 8, 18, 28, 38, 3, 13, 23, 33, 5, 15, 25, 35}) {
    std::unique_ptr<TShapeFigure> source = CreateShapeByType(code, nullptr);
    switch (ShapeBaseType(code)) {
      case 1: {
        auto* p = static_cast<TShapePoint*>(source.get());
        p->SetPosition({3, 4});
        // The HasM and HasZ checks keep each source to the values its class holds.
        if (p->HasM()) p->SetM(5);
        if (p->HasZ()) p->SetZ(6);
        break;
      }
      case 8: {
        auto* mp = static_cast<TShapeMultipoint*>(source.get());
        mp->SetAllPoints(parts[0]);
        for (int i = 0; i < 3; ++i) {
          // Measures run 10 to 12 and heights 20 to 22, so swapping the two during the copy would
          // change the bytes.
          if (mp->HasM()) mp->SetPointM(i, 10 + i);
          if (mp->HasZ()) mp->SetPointZ(i, 20 + i);
        }
        break;
      }
      // Base codes 3 and 5 share this branch, since both are multiparts with the same setters.
      default: {
        auto* mp = static_cast<TShapeMultipart*>(source.get());
        mp->SetAllPoints(parts);
        for (int k = 0; k < 2; ++k)
          for (int i = 0; i < 3; ++i) {
            // Part 1 gets measures 10 to 12 and heights 20 to 22. In part 0 both run 0 to 2, so it
            // is part 1 that would reveal a swap.
            if (mp->HasM()) mp->SetPointM(k, i, 10 * k + i);
            if (mp->HasZ()) mp->SetPointZ(k, i, 20 * k + i);
          }
        break;
      }
    }
    std::unique_ptr<TShapeFigure> copy = ShapeFigureFromInterface(source->Com().As<IShapeFigure>().get());
    ASSERT_TRUE(copy) << int(code);
    // The reference is CloneSame's copy, not the source, so both sides of the comparison are fresh
    // copies in no set.
    EXPECT_EQ(TwinBytes(*source->CloneSame()), TwinBytes(*copy)) << int(code);
  }
  EXPECT_EQ(nullptr, ShapeFigureFromInterface(nullptr));
  // A source whose own interface is missing leaves nothing behind.
  ComPtr<IShapeFigure> foreign = MakeComObject<TForeignShapeObject>();
  EXPECT_THROW(ShapeFigureFromInterface(foreign.get()), Exception);
}

TEST(ShapeTwins, CreatableTwinsMakeTheirOwnShape) {
  // Has to come before CreateComObject, which finds the class through its registered factory.
  RegisterShapeComClasses();
  ComPtr<IShapePolygon> polygon = CreateComObject(CLASS_ShapePolygon).As<IShapePolygon>();
  ASSERT_TRUE(polygon);
  EXPECT_EQ(5, polygon->ShapeType());
  // An empty variant is not an array, so this must pass without an error.
  polygon->SetPoints(TVariant());
  TVariant points = TVariant::CreateArray(0, 5);
  // Three points as x and y in turn: (0, 0), (2, 0), (2, 2). Their triangle has an area of 2.
  const double xy[] = {0, 0, 2, 0, 2, 2};
  for (int i = 0; i < 6; ++i) points.PutElement(i, xy[i]);
  OleSetProperty(polygon.get(), QStringLiteral("Points"), points);
  EXPECT_DOUBLE_EQ(2, polygon->Square());
}

// A script's transformer: shifts by (10, 20), or fails when asked to.
class TShiftTransformer : public TComObject, public ICoordinateTransformer {
 public:
  bool Fail = false;
  // On failure the outputs stay unset, and the text left by SetErrorInfo is what the caller is
  // expected to report. A bare E_FAIL would lose the script's message.
  HRESULT Transform(double X, double Y, double* NewX, double* NewY) override {
    if (Fail) {
      SetErrorInfo({QStringLiteral("Script"), QStringLiteral("Точка вне зоны"), GUID_NULL});
      return E_FAIL;
    }
    *NewX = X + 10;
    *NewY = Y + 20;
    return S_OK;
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == ICoordinateTransformer::IID) {
      *obj = static_cast<ICoordinateTransformer*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }
};

TEST(ShapeTwins, FigureMembersForwardAndReportTheFiguresErrors) {
  TTwinSetFixture set(&TShapePoint::ClassInfo);
  auto* point = static_cast<TShapePoint*>(set.Add());
  point->SetPosition({1, 2});
  ComPtr<IFigure> twin = point->Com();
  // The set and the base are reached through their own twins.
  ComPtr<IFigureSet> figures = twin->FigureSet();
  ASSERT_TRUE(figures);
  EXPECT_EQ(1, figures->Count());
  // The set hands out the same cached twin, not a second one for the same point.
  EXPECT_EQ(twin, figures->Figure(0));
  EXPECT_EQ(figures, set.Base.Com()->FigureSet(0));
  EXPECT_EQ(1, set.Base.Com()->FigureSetCount());

  ComPtr<ICoordinateTransformer> shift = MakeComObject<TShiftTransformer>();
  // (1, 2) shifted by (10, 20) gives (11, 22).
  OleCallMethod(twin.get(), QStringLiteral("TransformCoordinatesBy"), {TVariant::Unknown(shift.get())});
  EXPECT_EQ(11, point->PositionX());
  EXPECT_EQ(22, point->PositionY());
  static_cast<TShiftTransformer*>(shift.get())->Fail = true;
  EXPECT_EQ(QStringLiteral("Точка вне зоны"),
            TwinFailure(twin.get(), QStringLiteral("TransformCoordinatesBy"), {TVariant::Unknown(shift.get())}));
  // The failed transform must leave the earlier result in place.
  EXPECT_EQ(11, point->PositionX());

  twin->SetReadOnly(true);
  EXPECT_EQ(QStringLiteral("Фигура защищена от изменений"),
            TwinFailure(twin.get(), QStringLiteral("MoveDelta"), {1.0, 1.0}));
  // The protection has to come off again, or the MoveDelta calls below would raise.
  twin->SetReadOnly(false);
  // One update by name, captioned by the script, is one undo step.
  TUndoManager::Clear(set.Journal());
  OleCallMethod(twin.get(), QStringLiteral("BeginUpdate"), {QStringLiteral("Сдвиг опоры")});
  EXPECT_TRUE(twin->IsUpdating());
  twin->MoveDelta(1, 0);
  twin->MoveDelta(1, 0);
  // Closes the update. The two moves take X from 11 to 13, yet the journal must show a single step
  // under the script's caption.
  twin->EndUpdate();
  EXPECT_EQ(13, point->PositionX());
  EXPECT_EQ(1, TUndoManager::UndoCount(set.Journal()));
  EXPECT_EQ(QStringLiteral("Сдвиг опоры"), TUndoManager::GetUndoCaption(set.Journal(), 0));
}

}  // namespace
}  // namespace tavex
