/*
 * Tests the shape type table, creation by type code, and the point kinds' values, streaming,
 * journalling, protection and cuts. Whole-state comparisons go through SaveToStream: two shapes
 * count as equal when their bytes are. The journalling test attaches a local event sink that
 * supplies the fixture's undo manager and collects the change reports. Its steps build on one
 * another, so the order of its statements matters. The other tests work on shapes without events.
 */
#include "framework/shapes/shape_points.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "core/geometry/points.h"
#include "core/geometry/rects.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_types.h"
#include "framework/streams/stream_primitives.h"
#include "testing/printers.h"

namespace tavex {
namespace {

TEST(ShapeTypeCodes, TheWholeTable) {
  // In the rows below the last digit of a code is its base kind and the tens tell what it carries:
  // 10 both values, 20 a measure, 30 a height. So 25 is base 5 with a measure. Code 40 breaks the
  // pattern: its base is 9 and it has a dimension of its own, 4.
  struct Row {
    int Code, Base;
    bool M, Z;
    int Dimension;
    const char* Caption;
    int Image;
  };
  const Row rows[] = {
      {1, 1, false, false, 0, "Точка", 1300},
      {2, 2, false, false, 0, "Ломаная", 1302},
      {3, 3, false, false, 0, "Полилиния", 1224},
      {5, 5, false, false, 0, "Полигон", 1220},
      {6, 6, false, false, 0, "Мультиполигон", 1349},
      {8, 8, false, false, 0, "Мультиточка", 1299},
      {9, 9, false, false, 0, "Коллекция", 1044},
      {11, 1, true, true, 3, "Точка трёхмерная с мерой", 1229},
      {12, 2, true, true, 3, "Ломаная трёхмерная с мерой", 1231},
      {13, 3, true, true, 3, "Полилиния трёхмерная с мерой", 1227},
      {15, 5, true, true, 3, "Полигон трёхмерный с мерой", 1223},
      {16, 6, true, true, 3, "Мультиполигон трёхмерный с мерой", 1352},
      {18, 8, true, true, 3, "Мультиточка трёхмерная с мерой", 1228},
      {19, 9, true, true, 3, "Коллекция трёхмерная с мерой", 1047},
      {21, 1, true, false, 2, "Точка с мерой", 1311},
      {22, 2, true, false, 2, "Ломаная с мерой", 1313},
      {23, 3, true, false, 2, "Полилиния с мерой", 1225},
      {25, 5, true, false, 2, "Полигон с мерой", 1221},
      {26, 6, true, false, 2, "Мультиполигон с мерой", 1350},
      {28, 8, true, false, 2, "Мультиточка с мерой", 1310},
      {29, 9, true, false, 2, "Коллекция с мерой", 1045},
      {31, 1, false, true, 1, "Точка трёхмерная", 1321},
      {32, 2, false, true, 1, "Ломаная трёхмерная", 1323},
      {33, 3, false, true, 1, "Полилиния трёхмерная", 1226},
      {35, 5, false, true, 1, "Полигон трёхмерный", 1222},
      {36, 6, false, true, 1, "Мультиполигон трёхмерный", 1351},
      {38, 8, false, true, 1, "Мультиточка трёхмерная", 1320},
      {39, 9, false, true, 1, "Коллекция трёхмерная", 1046},
      {40, 9, false, false, 4, "Коллекция произвольная", 1353},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Code);
    const auto code = uint8_t(r.Code);
    EXPECT_TRUE(IsShapeTypeCode(code));
    EXPECT_EQ(ShapeBaseType(code), r.Base);
    EXPECT_EQ(ShapeTypeHasM(code), r.M);
    EXPECT_EQ(ShapeTypeHasZ(code), r.Z);
    EXPECT_EQ(ShapeTypeDimension(code), r.Dimension);
    EXPECT_EQ(ShapeTypeCaption(code), QString::fromUtf8(r.Caption));
    EXPECT_EQ(ShapeTypeImageIndex(code), r.Image);
    // Polygon means base 5 alone and polyline base 3 alone; the related bases 6 and 2 must answer
    // no to both.
    EXPECT_EQ(ShapeTypeIsPolygon(code), r.Base == 5);
    EXPECT_EQ(ShapeTypeIsPolyline(code), r.Base == 3);
  }
  // Everything else is no code: its own base kind, nothing carried, unknown.
  std::set<int> known;
  for (const Row& r : rows) known.insert(r.Code);
  // Walks the full uint8_t range, so a code that the functions accept but the rows lack fails
  // here.
  for (int c = 0; c < 256; ++c) {
    if (known.count(c)) continue;
    SCOPED_TRACE(c);
    const auto code = uint8_t(c);
    EXPECT_FALSE(IsShapeTypeCode(code));
    EXPECT_EQ(ShapeBaseType(code), code);
    EXPECT_FALSE(ShapeTypeHasM(code) || ShapeTypeHasZ(code));
    EXPECT_EQ(ShapeTypeDimension(code), 5);
    EXPECT_EQ(ShapeTypeCaption(code), QStringLiteral("Неизвестный тип фигуры"));
    EXPECT_EQ(ShapeTypeImageIndex(code), 1353);
  }
  // The result keeps what the source carries and changes the base to 3: 36 gives 33 and 29 gives
  // 23. Code 40 carries neither value by the table and 7 is no code, so both give the plain 3.
  EXPECT_EQ(ShapePolylineTypeOf(36), 33);
  EXPECT_EQ(ShapePolylineTypeOf(11), 13);
  EXPECT_EQ(ShapePolylineTypeOf(29), 23);
  EXPECT_EQ(ShapePolylineTypeOf(40), 3);
  EXPECT_EQ(ShapePolylineTypeOf(7), 3);
}

TEST(ShapeCreation, ByTypeCode) {
  for (int code : {1, 11, 21, 31, 8, 18, 28, 38}) {
    auto shape = CreateShapeByType(uint8_t(code), nullptr);
    EXPECT_EQ(shape->GetShapeType(), code);
  }
  // 6 and 2 are valid codes in the table, yet this factory has to refuse them, and with an
  // exception rather than a null result.
  EXPECT_THROW(CreateShapeByType(6, nullptr), EShapeError);
  EXPECT_THROW(CreateShapeByType(2, nullptr), EShapeError);
  // The multipoint factory is narrower: it refuses the single point that CreateShapeByType
  // accepts.
  EXPECT_THROW(CreateShapeMultipoint(1, nullptr), EShapeError);
  EXPECT_EQ(CreateShapeMultipoint(28, nullptr)->GetShapeType(), 28);
}

class ShapePointTest : public ::testing::Test {
 protected:
  // Lets the tests compare all streamed state of a shape at once; whatever SaveToStream leaves out
  // stays invisible to them.
  static QByteArray Bytes(TShapeFigure& S) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    S.SaveToStream(b);
    return b.data();
  }
  TUndoManager Manager;
};

TEST_F(ShapePointTest, KindsValuesAndCaption) {
  auto p = TShapePointMZ::CreateNewZ({1, 2}, 3);
  EXPECT_EQ(p->GetM(), 0);
  EXPECT_EQ(p->GetZ(), 3);
  EXPECT_TRUE(p->HasM() && p->HasZ());
  EXPECT_EQ(p->GetCaption(), QStringLiteral("Точка трёхмерная с мерой"));
  EXPECT_EQ(p->AverageZ(), 0) << "a point answers 0, not its height";
  EXPECT_TRUE(p->IsPoint());
  EXPECT_FALSE(p->IsMultipoint());
  EXPECT_EQ(p->ClassType()->Parent, &TShapePointM::ClassInfo);

  TShapePoint fresh(nullptr);
  EXPECT_EQ(fresh.GetShapeType(), 1);
  // A fresh point is placed at the origin and is not null, so its bounds are a zero-size rectangle
  // there.
  EXPECT_TRUE(SameModelRects(fresh.GetBounds(), ModelRect(0, 0, 0, 0)));
  EXPECT_THROW(fresh.SetZ(1), EShapeError);
}

TEST_F(ShapePointTest, GoldenBytesAndRoundTrips) {
  auto z = TShapePoint_Z::CreateNewZ({1, 2}, 3);
  auto mz = TShapePointMZ::CreateNewMZ({1, 2}, 4, 3);
  const QByteArray head = QByteArray::fromHex("01000000" "01000000" "00000000"
                                              "000000000000f03f" "0000000000000040");
  // Pins the order of the optional values: a lone height follows the shared head directly, and
  // with both present the measure 4 comes ahead of the height 3.
  EXPECT_EQ(Bytes(*z), head + QByteArray::fromHex("0000000000000840"));
  EXPECT_EQ(Bytes(*mz), head + QByteArray::fromHex("0000000000001040" "0000000000000840"));

  for (int code : {1, 11, 21, 31}) {
    SCOPED_TRACE(code);
    auto source = CreateShapeByType(uint8_t(code), nullptr);
    auto* s = static_cast<TShapePoint*>(source.get());
    s->SetPosition({-7.5, 1e10});
    if (s->HasM()) s->SetM(0.25);
    if (s->HasZ()) s->SetZ(-3);
    // Makes the round trip cover the figure's flags as well as its numbers.
    s->SetVisible(false);
    auto target = CreateShapeByType(uint8_t(code), nullptr);
    QByteArray bytes = Bytes(*s);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    target->LoadFromStream(in);
    EXPECT_EQ(Bytes(*target), bytes);
    // The load has to consume exactly what was saved, or whatever follows in a shared stream would
    // be read from the wrong place.
    EXPECT_EQ(in.pos(), bytes.size());

    // Every shorter stream fails and leaves the target as it was.
    auto untouched = CreateShapeByType(uint8_t(code), nullptr);
    const QByteArray fresh = Bytes(*untouched);
    // Cut 0 is the empty stream. The same object serves each length, so a change leaked by one
    // failed load would show in the later rounds too.
    for (int cut = 0; cut < bytes.size(); ++cut) {
      QByteArray part = bytes.left(cut);
      QBuffer shortIn(&part);
      shortIn.open(QIODevice::ReadOnly);
      EXPECT_THROW(untouched->LoadFromStream(shortIn), Exception) << cut;
      EXPECT_EQ(Bytes(*untouched), fresh) << cut;
    }
  }

  // Holds nothing but a version number, so the load has to fail on the version itself, before it
  // asks for more data.
  QByteArray newer = QByteArray::fromHex("02000000");
  QBuffer in(&newer);
  in.open(QIODevice::ReadOnly);
  try {
    z->LoadFromStream(in);
    ADD_FAILURE();
  } catch (const EVersionMismatch& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("[точечная фигура]")));
  }
}

TEST_F(ShapePointTest, SettersAreJournalledAndCheckProtection) {
  // Lives on the stack, so the reference counting is a stub and Release deletes nothing.
  class TSink : public IFigureEvents {
   public:
    explicit TSink(TUndoManager* M) : Manager(M) {}
    HRESULT QueryInterface(const TGUID&, void** obj) override {
      *obj = nullptr;
      return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    TUndoManager* GetUndoManager() override { return Manager; }
    void FigureChanged(TFigure*, TFigureChanges C) override { Reports.push_back(C); }
    TUndoManager* Manager;
    std::vector<TFigureChanges> Reports;
  } sink(&Manager);
  TShapePointMZ p(&sink);
  // Three setters run inside one outer bracket, so the sink must get a single report with the
  // three change kinds merged.
  p.SetupPointMZ({1, 1}, 2, 3);
  ASSERT_EQ(sink.Reports.size(), 1u);
  EXPECT_EQ(sink.Reports[0], TFigureChanges({fctXY, fctZ, fctM}));
  EXPECT_EQ(TUndoManager::UndoCount(&Manager), 1);
  p.SetupPointMZ({1, 1}, 2, 3);
  EXPECT_EQ(TUndoManager::UndoCount(&Manager), 1) << "no change, no step";
  // One undo takes back position, height and measure together, because they were recorded as one
  // step.
  TUndoManager::Undo(&Manager);
  EXPECT_TRUE(SameModelPoints(p.Position(), {0, 0}));
  EXPECT_EQ(p.GetM(), 0);
  EXPECT_EQ(p.GetZ(), 0);
  TUndoManager::Redo(&Manager);
  EXPECT_EQ(p.GetZ(), 3);

  p.SetReadOnly(true);
  p.SetPosition({1, 1 + 1e-14});  // equal within the tolerance: silent
  EXPECT_THROW(p.SetPosition({5, 5}), Exception);
  EXPECT_THROW(p.MoveDelta(1, 1), Exception);
  EXPECT_EQ(p.GetAdjustPointCount(), 0);
  // Protection takes away the drag handle but leaves the contact.
  EXPECT_EQ(p.GetContactCount(), 1);
  p.SetReadOnly(false);

  TModelPoint prev{1, 1}, cur{9, 9};
  // Canvas and transformator can be null because the method ignores both. The moving and cancel
  // phases leave (1, 1) in place; mppMoved then stores cur.
  p.MoveAdjustPoint(0, prev, cur, mppMoving, nullptr, nullptr);
  EXPECT_TRUE(SameModelPoints(p.Position(), {1, 1}));
  p.MoveAdjustPoint(0, prev, cur, mppCancel, nullptr, nullptr);
  EXPECT_TRUE(SameModelPoints(p.Position(), {1, 1}));
  p.MoveAdjustPoint(0, prev, cur, mppMoved, nullptr, nullptr);
  EXPECT_TRUE(SameModelPoints(p.Position(), {9, 9}));
  p.MoveDelta(1, -1);
  EXPECT_TRUE(SameModelPoints(p.Position(), {10, 8}));
  EXPECT_EQ(p.GetZ(), 3) << "transforms keep the height";
}

TEST_F(ShapePointTest, CutsKeepOrDropThePointItself) {
  auto p = TShapePoint::CreateNew({2, 3});
  struct Case {
    const char* Name;
    TShapeFigure* (*Cut)(TShapePoint*, double, bool);
    double Line;
    bool Exclusive, Kept;
  };
  // The point is (2, 3), so lines at 3 test the border itself. The bottom cut at 4 lies above the
  // point and drops it, the left cut at 1 keeps it since 2 > 1, and the right cut at 1 drops it
  // for the same reason.
  const Case cases[] = {
      {"bottom on", &PointCutBottom, 3, false, true}, {"bottom on, exclusive", &PointCutBottom, 3, true, false},
      {"bottom below", &PointCutBottom, 4, false, false}, {"top", &PointCutTop, 3, false, true},
      {"top exclusive", &PointCutTop, 3, true, false}, {"left", &PointCutLeft, 1, true, true},
      {"right", &PointCutRight, 1, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Cut(p.get(), c.Line, c.Exclusive) == p.get(), c.Kept) << c.Name;

  bool copy = true;
  EXPECT_EQ(p->CutByRect(ModelRect(0, 0, 5, 5), copy, false), p.get());
  EXPECT_FALSE(copy) << "a point is never copied";
  // X = 2 lies on the side of the rectangle, so an exclusive border drops the point.
  EXPECT_EQ(p->CutByRect(ModelRect(2, 0, 5, 5), copy, true), nullptr);
  // Left of the line from (0, 0) to (1, 1) is above it.
  EXPECT_EQ(p->CutByLine({0, 0}, {1, 1}, copy, false), p.get());
  // The same line with its ends swapped: the signed distance turns from about 0.707 to -0.707.
  EXPECT_EQ(p->CutByLine({1, 1}, {0, 0}, copy, false), nullptr);
  EXPECT_EQ(p->CutByLine({5, 3}, {0, 3}, copy, false), p.get()) << "horizontal, leftwards: top cut";
  EXPECT_EQ(p->CutByLine({5, 3}, {0, 3}, copy, true), nullptr);
}

}  // namespace
}  // namespace tavex
