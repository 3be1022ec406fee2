/*
 * Exercises multipoint shapes, and the linestring and point shapes related to them, through their
 * public calls. Most tests build a small shape with easily traced values, make one call and
 * compare the result with numbers worked out by hand; the last one compares random sets with GEOS.
 * Where undo matters, shapes are built on the fixture's sink, whose single journal receives their
 * records. The saved stream form serves as a snapshot of points, measures and heights, while
 * selection flags and attached objects are checked separately.
 */
#include "framework/shapes/shape_multipoints.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <random>

#include "core/geometry/points.h"
#include "core/geometry/rects.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_linestrings.h"
#include "framework/shapes/shape_points.h"
#include "framework/streams/stream_primitives.h"
#include "testing/printers.h"

namespace tavex {
namespace {

// An attached object that counts how often it is freed.
struct TCountedObject : TObject {
  explicit TCountedObject(int AId) : Id(AId) { ++Live; }
  // Counting by Id as well as in total lets a test tell a leaked object from one freed twice.
  ~TCountedObject() override {
    --Live;
    ++Freed[Id];
  }
  int Id;
  // Both counters are static and outlive a test, so a test that reads Freed has to clear it first.
  static inline int Live = 0;
  static inline std::map<int, int> Freed;
};

// A sink that gives the shapes a journal.
class TJournalSink : public IFigureEvents {
 public:
  // The output pointer is cleared before refusing, as COM callers expect on failure.
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // A constant count means that references never control the lifetime. The sink is a fixture
  // member, so it outlives the shapes declared in a test body.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  // Every shape built on this sink writes to the same journal, so undo steps are counted across
  // shapes.
  TUndoManager* GetUndoManager() override { return &Manager; }
  void FigureChanged(TFigure*, TFigureChanges C) override { Reports.push_back(C); }
  TUndoManager Manager;
  std::vector<TFigureChanges> Reports;
};

// Two snapshots are equal when type, points, measures and heights were written alike, which makes
// this a cheap check that a failed or undone edit left nothing behind.
QByteArray Bytes(TShapeFigure& S) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  S.SaveToStream(b);
  return b.data();
}

TModelPointDynArray Pts(std::initializer_list<TModelPoint> P) { return TModelPointDynArray(P); }

// Compares exactly and in order, with no tolerance, so expected coordinates must be values the
// code reproduces bit for bit.
bool SameArrays(const TModelPointDynArray& A, const TModelPointDynArray& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].X != B[i].X || A[i].Y != B[i].Y) return false;
  return true;
}

class MultipointTest : public ::testing::Test {
 protected:
  TJournalSink Sink;
};

TEST_F(MultipointTest, DeletingARunAndUndoingItRestoresEverythingOnce) {
  TCountedObject::Freed.clear();
  {
    TShapeMultipointMZ m(&Sink);
    m.SetOwnPointObjects(true);
    // Measures are 10 + i and heights 20 + i, so any value read later tells which original point
    // it came from.
    m.SetAllPointsMZ(Pts({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), {10, 11, 12, 13, 14}, {20, 21, 22, 23, 24});
    // The shape owns these objects because SetOwnPointObjects was switched on; the test never
    // deletes them itself.
    for (int i = 0; i < 5; ++i) m.SetPointObject(i, new TCountedObject(i));
    m.SetAdjustPointSelected(2, true);
    m.SetAdjustPointSelected(4, true);
    // Drops the records made by the setup, so the first Undo below reverses the deletion and not a
    // selection or an attachment.
    TUndoManager::Clear(&Sink.Manager);
    const QByteArray before = Bytes(m);
    std::vector<TObject*> objects;
    for (int i = 0; i < 5; ++i) objects.push_back(m.PointObject(i));

    // Removes points 1 and 2, so old point 3 becomes 1 and old point 4 becomes 2. Measures,
    // heights, objects and flags must all shift with them: the measure at 1 is 13 and the height
    // at 2 is 24.
    m.DeletePoints(1, 2);
    EXPECT_EQ(m.PointNumber(), 3);
    EXPECT_TRUE(SameModelPoints(m.GetPoint(1), {3, 3}));
    EXPECT_EQ(m.GetPointM(1), 13);
    EXPECT_EQ(m.GetPointZ(2), 24);
    EXPECT_EQ(m.PointObject(1), objects[3]);
    // Of the selected points 2 and 4, the first is gone and the second now stands at index 2.
    EXPECT_EQ(m.GetSelectedAdjustPointCount(), 1);
    EXPECT_TRUE(m.GetAdjustPointSelected(2));
    EXPECT_EQ(TCountedObject::Live, 5) << "the journal keeps the objects";

    // A second round proves that the objects can pass between shape and journal repeatedly, which
    // a record that gives up its objects after one undo would fail.
    for (int round = 0; round < 2; ++round) {
      TUndoManager::Undo(&Sink.Manager);
      EXPECT_EQ(Bytes(m), before);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(m.PointObject(i), objects[size_t(i)]);
      EXPECT_TRUE(m.GetAdjustPointSelected(2));
      EXPECT_TRUE(m.GetAdjustPointSelected(4));
      EXPECT_FALSE(m.GetAdjustPointSelected(1));
      TUndoManager::Redo(&Sink.Manager);
      EXPECT_EQ(m.PointNumber(), 3);
      EXPECT_EQ(m.PointObject(2), objects[4]);
    }
    // One point alone goes through the single-point record.
    m.DeletePoint(0);
    TUndoManager::Undo(&Sink.Manager);
    EXPECT_EQ(m.PointObject(0), objects[0]);
    EXPECT_EQ(m.GetPointZ(0), 20);
    TUndoManager::Redo(&Sink.Manager);
    // The shape now holds the objects of old points 3 and 4, and the journal those of 0, 1 and 2,
    // so all five still live.
    EXPECT_EQ(TCountedObject::Live, 5);
    TUndoManager::Clear(&Sink.Manager);  // the records of points 0, 1, 2 go, with their objects
    EXPECT_EQ(TCountedObject::Live, 2);
  }
  // Leaving the block destroys the shape and with it the last two objects.
  EXPECT_EQ(TCountedObject::Live, 0);
  // Reading a missing key yields 0, so this fails for an object never freed as well as for one
  // freed twice.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TCountedObject::Freed[i], 1) << i;
}

TEST_F(MultipointTest, RangesAreCheckedBeforeAnythingChanges) {
  TShapeMultipoint_Z m(&Sink);
  m.SetAllPointsZ(Pts({{0, 0}, {1, 0}, {2, 0}}), {1, 2, 3});
  const QByteArray before = Bytes(m);
  // Returns the text of the shape error, or an empty string when nothing was thrown, so a call
  // that wrongly succeeds fails the comparison. Any other exception type escapes and fails the
  // test.
  auto message = [](auto&& Fn) {
    try {
      Fn();
    } catch (const EShapeError& e) {
      return e.Message();
    }
    return QString();
  };
  EXPECT_EQ(message([&] { m.InsertPoints(4, 2); }), QStringLiteral("Недопустимый номер точки"));
  EXPECT_EQ(message([&] { m.InsertPoints(-1, 2); }), QStringLiteral("Недопустимый номер точки"));
  // With three points the last valid index is 2, so 3 is refused as an index before the count is
  // looked at.
  EXPECT_EQ(message([&] { m.DeletePoints(3, 1); }), QStringLiteral("Недопустимый номер точки"));
  EXPECT_EQ(message([&] { m.DeletePoints(1, -1); }), QStringLiteral("Недопустимое число точек"));
  // From index 1 just two points remain, so a count of 3 is an error and is not shortened to fit.
  EXPECT_EQ(message([&] { m.DeletePoints(1, 3); }), QStringLiteral("Недопустимое число точек"));
  EXPECT_EQ(message([&] { m.SetAllZs({1, 2}); }),
            QStringLiteral("Количество точек и соответствующих им высотных отметок различно"));
  // Setting points and heights together demands equal lengths: even a surplus height is refused
  // here, while SetAllZs accepts one further down.
  EXPECT_EQ(message([&] { m.SetAllPointsZ(Pts({{0, 0}}), {1, 2}); }),
            QStringLiteral("Количество точек и соответствующих им высотных отметок различно"));
  EXPECT_EQ(message([&] { m.GetPoint(3); }), QStringLiteral("Недопустимый номер точки"));
  // None of the refused calls may have altered the shape part of the way.
  EXPECT_EQ(Bytes(m), before);

  // In range: the gap opens where asked and the heights follow.
  TShapeMultipoint five(nullptr);
  five.SetAllPoints(Pts({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  // The gap takes indices 1 to 3, so old point 1 moves to 4 and old point 4 to 7.
  five.InsertPoints(1, 3);
  EXPECT_EQ(five.PointNumber(), 8);
  EXPECT_TRUE(SameModelPoints(five.GetPoint(4), {1, 1}));
  EXPECT_TRUE(SameModelPoints(five.GetPoint(7), {4, 4}));
  // InsertPoint treats an index outside the range as a request to append, unlike InsertPoints,
  // which throws. Both -1 and 100 therefore add at the end, in call order.
  five.InsertPoint(-1, {9, 9});
  five.InsertPoint(100, {8, 8});
  EXPECT_TRUE(SameModelPoints(five.LastPoint(), {8, 8}));
  EXPECT_TRUE(SameModelPoints(five.Last2Point(), {9, 9}));
  m.SetAllZs({5, 6, 7, 8});  // longer arrays give their first heights
  EXPECT_EQ(m.GetPointZ(2), 7);
  EXPECT_EQ(m.PointNumber(), 3);
}

TEST_F(MultipointTest, PartsAreFlattenedWithTheirValues) {
  const TModelPointDynMatrix parts{Pts({{0, 0}, {1, 1}}), Pts({{2, 2}})};
  // The parts of two and one points become one run of three, and the measures 1, 2 and 3 follow in
  // the same order. An empty matrix means that no heights were given, which differs from rows of
  // the wrong size.
  auto mz = TShapeMultipointMZ::CreateNewMZ(parts, TDoubleDynMatrix{{1, 2}, {3}}, TDoubleDynMatrix{});
  EXPECT_EQ(mz->PointNumber(), 3);
  EXPECT_EQ(mz->GetPointM(2), 3);
  EXPECT_EQ(mz->GetPointZ(2), 0) << "heights not given";
  // The totals must agree part by part: the second part has one point but two measures.
  EXPECT_THROW(TShapeMultipointM::CreateNewM(parts, TDoubleDynMatrix{{1, 2}, {3, 4}}), EShapeError);
  // Here the second part has no row of heights at all, which is refused too.
  EXPECT_THROW(TShapeMultipoint_Z::CreateNewZ(parts, TDoubleDynMatrix{{1, 2}}), EShapeError);
  EXPECT_EQ(TShapeMultipoint::CreateNew(parts)->PointNumber(), 3);
}

TEST_F(MultipointTest, StreamsRoundTripAndRefuseBadInput) {
  for (int code : {8, 18, 28, 38}) {
    SCOPED_TRACE(code);
    auto source = CreateShapeMultipoint(uint8_t(code), nullptr);
    // The coordinates include a negative and a large value, so that sign and magnitude are both
    // carried through the stream.
    source->SetAllPoints(Pts({{1, 2}, {3, 4}, {-5, 6e7}}));
    if (source->HasM()) source->SetAllMs({0.5, 1.5, 2.5});
    if (source->HasZ()) source->SetAllZs({7, 8, 9});
    QByteArray bytes = Bytes(*source);
    // There are 12 bytes ahead of a 4-byte point count, then 16 bytes per point and 8 more for
    // each kind of value. Three points take 64 bytes without values and 112 with both measures and
    // heights.
    EXPECT_EQ(bytes.size(), 12 + 4 + 3 * (16 + (source->HasM() ? 8 : 0) + (source->HasZ() ? 8 : 0)));
    auto target = CreateShapeMultipoint(uint8_t(code), nullptr);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    target->LoadFromStream(in);
    EXPECT_EQ(Bytes(*target), bytes);

    const QByteArray fresh = Bytes(*target);
    // Every proper prefix is tried, the empty one included. Loading must throw and leave the
    // target as it was, so the new contents may not replace the old ones until everything has been
    // read.
    for (int cut = 0; cut < bytes.size(); ++cut) {
      QByteArray part = bytes.left(cut);
      QBuffer shortIn(&part);
      shortIn.open(QIODevice::ReadOnly);
      EXPECT_THROW(target->LoadFromStream(shortIn), Exception) << cut;
      EXPECT_EQ(Bytes(*target), fresh) << cut;
    }
    // A count far beyond the bytes, and a negative one, fail before allocating.
    for (int32_t count : {0x7FFFFFFF, 1000000, -1}) {
      QByteArray inflated = bytes;
      // Offset 12 is where the point count is stored, so this changes the count and leaves the
      // point data alone.
      std::memcpy(inflated.data() + 12, &count, 4);
      QBuffer bad(&inflated);
      bad.open(QIODevice::ReadOnly);
      EXPECT_THROW(target->LoadFromStream(bad), EReadError) << count;
      EXPECT_EQ(Bytes(*target), fresh);
    }
  }
  // The linestrings share the form.
  auto line = std::make_unique<TShapeLinestringMZ>(nullptr);
  line->SetAllPointsMZ(Pts({{0, 0}, {1, 1}}), {1, 2}, {3, 4});
  QByteArray bytes = Bytes(*line);
  TShapeLinestringMZ copy(nullptr);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  copy.LoadFromStream(in);
  EXPECT_EQ(Bytes(copy), bytes);

  // The stream begins with a version number, here 2 in little-endian order. These four bytes are
  // the whole input, so the version must be judged before anything further is read.
  QByteArray newer = QByteArray::fromHex("02000000");
  QBuffer v2(&newer);
  v2.open(QIODevice::ReadOnly);
  try {
    copy.LoadFromStream(v2);
    ADD_FAILURE();
  } catch (const EVersionMismatch& e) {
    // The message names the multipoint figure although a linestring was loading, because both go
    // through the same reader.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("[многоточечная фигура]")));
  }
}

TEST_F(MultipointTest, QueriesOfThePartsExamples) {
  auto m = TShapeMultipoint::CreateNew(Pts({{0, 0}, {3, 4}, {10, 0}}));
  // Diameter answers the smallest distance between two points, not the largest: the pairs here are
  // 5, about 8.06 and 10 apart.
  EXPECT_EQ(m->Diameter(), 5);
  // A single point has no pair, and 1.7e308 stands for no distance found.
  EXPECT_EQ(TShapeMultipoint::CreateNew(Pts({{1, 1}}))->Diameter(), 1.7e308);
  // Point 2 is about 1.41 away, so a limit of 5 finds it and a limit of 1 gives -1.
  EXPECT_EQ(m->FindNearestPoint({9, 1}, 5), 2);
  EXPECT_EQ(m->FindNearestPoint({9, 1}, 1), -1);

  auto close = TShapeMultipoint::CreateNew(Pts({{0, 0}, {0.3, 0}, {5, 5}}));
  // With true as the second argument the call reports that close points exist but removes none,
  // hence the unchanged count.
  EXPECT_TRUE(close->DeleteClosePoints(0.5, true));
  EXPECT_EQ(close->PointNumber(), 3);
  EXPECT_FALSE(close->DeleteClosePoints(-1, false));
  // The points at 0 and 0.3 are closer than 0.5; the earlier one stays and the later one goes.
  EXPECT_TRUE(close->DeleteClosePoints(0.5, false));
  EXPECT_TRUE(SameArrays(close->Points(), Pts({{0, 0}, {5, 5}})));

  TShapeMultipointM empty(nullptr);
  empty.Clear();
  // Without points the two limits do not mirror each other: the maximum is the lowest sentinel,
  // while the minimum is plain 0.
  EXPECT_EQ(empty.Mmax(), -1.7e308);
  EXPECT_EQ(empty.Mmin(), 0);
  // A newly constructed multipoint already holds one point, which is why the empty case above
  // needs Clear.
  EXPECT_EQ(TShapeMultipoint(nullptr).PointNumber(), 1);
  EXPECT_EQ(TShapeMultipoint::CreateEmpty(3)->PointNumber(), 3);
  auto some = TShapeMultipoint::CreateEmpty(2);
  some->SetPointNumber(-5);
  EXPECT_EQ(some->PointNumber(), 0);

  // Selecting everything means deleting the figure, which is the caller's.
  auto sel = TShapeMultipoint::CreateNew(Pts({{0, 0}, {1, 1}}));
  bool deleteFigure = false;
  sel->SetAdjustPointSelected(0, true);
  sel->SetAdjustPointSelected(1, true);
  // False together with the flag means that nothing was removed and the caller has to drop the
  // figure. With one point left unselected, the later call removes the other itself and answers
  // true.
  EXPECT_FALSE(sel->DeleteSelectedAdjustPoints(deleteFigure));
  EXPECT_TRUE(deleteFigure);
  sel->SetAdjustPointSelected(1, false);
  EXPECT_TRUE(sel->DeleteSelectedAdjustPoints(deleteFigure));
  EXPECT_TRUE(SameArrays(sel->Points(), Pts({{1, 1}})));

  const int counts[] = {4, 0};
  auto mz = TShapeMultipointMZ::CreateNewMZ(Pts({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), {1, 2, 3, 4}, {5, 6, 7, 8});
  EXPECT_EQ(mz->TotalMPointNumber(), counts[0]);
  EXPECT_EQ(mz->TotalZPointNumber(), 4);
  EXPECT_EQ(mz->AverageM(), 2.5);
  EXPECT_EQ(mz->AverageZ(), 6.5);
  EXPECT_EQ(mz->Zmin(), 5);
  EXPECT_EQ(mz->Zmax(), 8);
  // The shape holds one point but has no measures, so its number of measured points is 0.
  EXPECT_EQ(TShapeMultipoint_Z(nullptr).TotalMPointNumber(), counts[1]);
}

TEST_F(MultipointTest, CutsAnswerTheShapeACopyOrNothing) {
  auto m = TShapeMultipointM::CreateNewM(Pts({{0, 0}, {0, 10}}), {1, 2});
  bool copy = true;
  // Keeps what lies below 5, so the point at 10 goes. A true flag on return means the result is a
  // new shape that the caller owns.
  TShapeFigure* top = MultipointCutTop(m.get(), 5, copy, false);
  // This has to stop the test before the next line takes ownership: with a false flag the result
  // could be the source itself, which would then be freed twice.
  ASSERT_TRUE(copy);
  std::unique_ptr<TShapeFigure> owned(top);
  EXPECT_EQ(top->GetShapeType(), 28);
  auto* kept = static_cast<TShapeMultipoint*>(top);
  EXPECT_TRUE(SameArrays(kept->Points(), Pts({{0, 0}})));
  EXPECT_EQ(kept->GetPointM(0), 1);
  // Nothing lies above 20, so the source itself comes back and the flag is reset, even though it
  // was true going in.
  EXPECT_EQ(MultipointCutTop(m.get(), 20, copy, false), m.get());
  EXPECT_FALSE(copy);
  // Everything lies above -1; nothing is left, so the answer is null and there is nothing to free.
  EXPECT_EQ(MultipointCutTop(m.get(), -1, copy, false), nullptr);
  EXPECT_FALSE(copy);

  // Wholly inside: the shape itself, or a clone when a copy is asked for.
  copy = false;
  EXPECT_EQ(m->CutByRect(ModelRect(-1, -1, 1, 11), copy, false), m.get());
  EXPECT_FALSE(copy);
  // For CutByRect the flag is an input as well: true asks for a clone where the uncut source would
  // otherwise be returned.
  copy = true;
  std::unique_ptr<TShapeFigure> clone(m->CutByRect(ModelRect(-1, -1, 1, 11), copy, false));
  EXPECT_TRUE(copy);
  ASSERT_NE(clone.get(), m.get());
  EXPECT_EQ(Bytes(*clone), Bytes(*m));
  // Partly inside: a copy of what is kept; intermediate copies are freed.
  auto many = TShapeMultipoint::CreateNew(Pts({{0, 0}, {5, 5}, {10, 10}, {5, -5}, {-5, 5}, {5, 15}}));
  // Apart from the point at (5, 5), each point lies outside the rectangle, between them past all
  // four sides, so each side has something to cut.
  copy = false;
  std::unique_ptr<TShapeFigure> inside(many->CutByRect(ModelRect(1, 1, 9, 9), copy, false));
  EXPECT_TRUE(copy);
  EXPECT_TRUE(SameArrays(static_cast<TShapeMultipoint*>(inside.get())->Points(), Pts({{5, 5}})));
  copy = true;
  EXPECT_EQ(many->CutByRect(ModelRect(100, 100, 101, 101), copy, false), nullptr);
  EXPECT_FALSE(copy);
  // By a slanted line: left of (0, 0) → (1, 1) is above it.
  copy = false;
  // The points (0, 0), (5, 5) and (10, 10) lie on the line itself and are not kept; (5, -5) lies
  // to the right.
  std::unique_ptr<TShapeFigure> left(many->CutByLine({0, 0}, {1, 1}, copy, true));
  EXPECT_TRUE(copy);
  EXPECT_TRUE(SameArrays(static_cast<TShapeMultipoint*>(left.get())->Points(), Pts({{-5, 5}, {5, 15}})));
}

TEST_F(MultipointTest, SnapDistanceAndEquality) {
  auto m = TShapeMultipointMZ::CreateNewMZ(Pts({{0, 0}, {10, 0}}), {1, 2}, {3, 4});
  double mv = -1, zv = -1;
  bool snapped = true;
  // Both points are about 7.07 away, beyond the limit of 1, so the input point comes back and the
  // measure keeps the -1 set beforehand.
  const TModelPoint far = m->SnapPoint({5, 5}, 1, &mv, &zv, &snapped);
  EXPECT_FALSE(snapped);
  EXPECT_TRUE(SameModelPoints(far, {5, 5}));
  EXPECT_EQ(mv, -1);
  // Point 1 is about 1.41 away, within 2, so its position, measure and height are all handed over.
  const TModelPoint near = m->SnapPoint({9, 1}, 2, &mv, &zv, &snapped);
  EXPECT_TRUE(snapped);
  EXPECT_TRUE(SameModelPoints(near, {10, 0}));
  EXPECT_EQ(mv, 2);
  EXPECT_EQ(zv, 4);

  TModelPoint mid{5, 0};
  auto asLine = TShapeLinestring::CreateNew(Pts({{0, 0}, {10, 0}}));
  EXPECT_EQ(asLine->GetShapeType(), 2);
  EXPECT_EQ(TShapeLinestringMZ::CreateNewMZ(Pts({{0, 0}}), {1}, {2})->GetShapeType(), 12);
  EXPECT_EQ(asLine->DistanceTo(mid, 0), 5) << "measured to the vertices";
  // Measured to the segment between the vertices, on which the point lies, while DistanceTo above
  // gives 5.
  EXPECT_EQ(asLine->CustomDistanceToPoint(mid, nullptr, nullptr), 0);

  auto other = TShapeMultipoint::CreateNew(Pts({{10, 0.05}, {0, 0}}));
  // The order of points does not matter, nor do measures and heights, which the other shape lacks.
  // The largest offset is 0.05, within the 0.1 allowed.
  EXPECT_TRUE(m->IsEqualTo(other.get(), 0.1));
  EXPECT_FALSE(m->IsEqualTo(other.get(), -1));
  auto point = TShapePoint::CreateNew({0, 0.5});
  EXPECT_EQ(point->DistanceTo(static_cast<TShapeFigure*>(m.get())), 0.5);
  EXPECT_TRUE(point->IsIntersectedWith({-1, 0.5}, {1, 0.5}, 0));
  // The nearest point is exactly 0.5 away, so the tolerance is inclusive.
  EXPECT_TRUE(point->IsInside(m.get(), 0.5));
  EXPECT_FALSE(point->IsInside(m.get(), 0.4));
}

TEST_F(MultipointTest, TotalsOfPointsAndParts) {
  auto p = TShapePointM::CreateNewM({1, 2}, 7);
  TModelPointDynMatrix rows;
  TDoubleDynMatrix ms;
  // As a closed part, a lone point is repeated to three vertices, each with its measure. As an
  // open part, below, it is repeated to two.
  p->GetTotalParts(true, rows, &ms, nullptr);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(ms[0], TDoubleDynArray({7, 7, 7}));
  auto one = TShapeMultipoint::CreateNew(Pts({{4, 4}}));
  // The matrix still holds the rows of the previous call, so this also shows that they are
  // replaced and not appended to.
  one->GetTotalParts(false, rows, nullptr, nullptr);
  EXPECT_TRUE(SameArrays(rows[0], Pts({{4, 4}, {4, 4}})));
  auto z = TShapeMultipoint_Z::CreateNewZ(Pts({{0, 0}, {1, 1}}), {5, 6});
  TModelPointDynArray all;
  TDoubleDynArray allM, allZ;
  z->GetTotalPoints(all, &allM, &allZ);
  EXPECT_TRUE(SameArrays(all, Pts({{0, 0}, {1, 1}})));
  // Measures the shape lacks are given as zeros, so the arrays stay parallel to the points.
  EXPECT_EQ(allM, TDoubleDynArray({0, 0}));
  EXPECT_EQ(allZ, TDoubleDynArray({5, 6}));
  EXPECT_TRUE(SameModelPoints(z->Centroid(), {0.5, 0.5}));
  EXPECT_EQ(z->TotalPartNumber(), 1);
}

TEST_F(MultipointTest, WholeShapeEditsAreOneUndoStepEach) {
  TShapeMultipointM m(&Sink);
  m.SetAllPointsM(Pts({{0, 0}, {1, 0}, {2, 0}}), {1, 2, 3});
  m.SetAdjustPointSelected(0, true);
  TUndoManager::Clear(&Sink.Manager);
  const QByteArray before = Bytes(m);

  m.InvertPointOrder();
  EXPECT_EQ(m.GetPointM(0), 3);
  EXPECT_TRUE(m.GetAdjustPointSelected(2)) << "the flags follow the points";
  m.MoveDelta(10, 0);
  // After the inversion the first point is the old (2, 0), which the move takes to 12.
  EXPECT_TRUE(SameModelPoints(m.GetPoint(0), {12, 0}));
  m.SetAllMs({7, 8});  // the point count follows the measures
  EXPECT_EQ(m.PointNumber(), 2);
  m.SetPointNumber(4);
  EXPECT_EQ(m.GetPointM(3), 0);
  // Inversion, move, new measures and new point count make one record each, however many points
  // they touch.
  EXPECT_EQ(TUndoManager::UndoCount(&Sink.Manager), 4);
  // Undoing four steps in one call has to restore the selection too, which the byte snapshot does
  // not cover.
  TUndoManager::Undo(&Sink.Manager, 4);
  EXPECT_EQ(Bytes(m), before);
  EXPECT_TRUE(m.GetAdjustPointSelected(0));
  TUndoManager::Redo(&Sink.Manager, 4);
  EXPECT_EQ(m.PointNumber(), 4);

  // Another shape of the same kind is copied through the stream form; one
  // of another kind is converted first, the measures it lacks 0.
  auto source = TShapeMultipointM::CreateNewM(Pts({{5, 5}}), {9});
  m.Assign(source.get());
  EXPECT_EQ(Bytes(m), Bytes(*source));
  auto plain = TShapeMultipoint::CreateNew(Pts({{6, 6}, {7, 7}}));
  m.Assign(plain.get());
  EXPECT_EQ(m.GetShapeType(), 28);
  EXPECT_EQ(m.PointNumber(), 2);
  EXPECT_EQ(m.GetPointM(1), 0);
  // There is no expectation to state: the call just has to return without throwing or crashing.
  m.Assign(nullptr);
}

TEST_F(MultipointTest, CombiningAndSplitting) {
  auto target = TShapeMultipointMZ::CreateNewMZ(Pts({{0, 0}}), {1}, {2});
  auto a = TShapeMultipointM::CreateNewM(Pts({{1, 1}, {2, 2}}), {5, 6});
  auto b = TShapeMultipoint_Z::CreateNewZ(Pts({{3, 3}}), {7});
  auto point = TShapePoint::CreateNew({9, 9});
  TFigurePack pack;
  pack.Add(a.get());
  pack.Add(point.get());
  const QByteArray before = Bytes(*target);
  // The pack also holds a multipoint that would fit, so one unsuitable figure makes the whole call
  // do nothing.
  target->CombineFrom(&pack, false);
  EXPECT_EQ(Bytes(*target), before) << "a point in the pack changes nothing";

  // One own point, two from the first shape and one from the second make four.
  target->CombineFrom(a.get(), b.get(), false);
  ASSERT_EQ(target->PointNumber(), 4);
  // The pack orders its figures by reference, so look the values up by point.
  for (int32_t i = 0; i < 4; ++i) {
    const TModelPoint p = target->GetPoint(i);
    const double m = target->GetPointM(i), z = target->GetPointZ(i);
    // The X values are unique and identify the source: 0 is the target's own point, 1 came without
    // a height and 3 without a measure, the lacking value being 0.
    if (p.X == 0) EXPECT_TRUE(m == 1 && z == 2);
    if (p.X == 1) EXPECT_TRUE(m == 5 && z == 0);
    if (p.X == 3) EXPECT_TRUE(m == 0 && z == 7);
  }
  target->CombineFrom(Pts({{4, 4}}));
  EXPECT_EQ(target->PointNumber(), 5);

  QList<TFigure*> parts;
  // Gives one single-point shape per point, in point order and of the target's own type. The
  // caller owns them, so the loop wraps each before checking it.
  target->UncombineTo(parts);
  ASSERT_EQ(parts.size(), 5);
  for (int i = 0; i < parts.size(); ++i) {
    std::unique_ptr<TFigure> part(parts[i]);
    auto* m = static_cast<TShapeMultipoint*>(part.get());
    EXPECT_EQ(m->GetShapeType(), 18);
    ASSERT_EQ(m->PointNumber(), 1);
    EXPECT_TRUE(SameModelPoints(m->GetPoint(0), target->GetPoint(i)));
    EXPECT_EQ(m->GetPointZ(0), target->GetPointZ(i));
  }
}

// ---------------------------------------------------------------------------
// Linestrings

TEST(Linestring, LengthAndShortening) {
  // The segments are 5 and 6 long, 11 in all.
  const TModelPointDynArray line = Pts({{0, 0}, {3, 4}, {3, 10}});
  struct Case {
    double Length;
    TModelPointDynArray Expected;
  };
  // Length 8 ends 3 along the second segment, at (3, 7). Length 5 ends right on a vertex, which
  // then appears twice. Lengths of 11 or more change nothing, 0 leaves no points and 2.5 ends
  // halfway along the first segment.
  const Case cases[] = {
      {8, Pts({{0, 0}, {3, 4}, {3, 7}})}, {5, Pts({{0, 0}, {3, 4}, {3, 4}})}, {11, line}, {20, line}, {0, {}},
      {2.5, Pts({{0, 0}, {1.5, 2}})},
  };
  for (const Case& c : cases) {
    TShapeLinestring s(nullptr);
    s.SetAllPoints(line);
    EXPECT_EQ(s.Length(false), 11);
    s.Shorten(c.Length);
    // Must stop the case on a mismatch, because the loop below indexes the points by the expected
    // size.
    ASSERT_EQ(s.PointNumber(), int32_t(c.Expected.size())) << c.Length;
    for (size_t i = 0; i < c.Expected.size(); ++i)
      EXPECT_TRUE(SameModelPoints(s.Points()[i], c.Expected[i])) << c.Length << " point " << i;
  }
  TShapeLinestring_Z z(nullptr);
  z.SetAllPointsZ(Pts({{0, 0}, {3, 4}}), {0, 12});
  // The segment is 5 long in the plane and rises by 12, which gives 13 in space.
  EXPECT_EQ(z.Length3D(), 13);
  double h = 0;
  EXPECT_TRUE(z.ZByPosition({1.5, 2}, h));
  EXPECT_DOUBLE_EQ(h, 6);
  EXPECT_EQ(TShapeLinestring(nullptr).GetShapeType(), 2);
  EXPECT_TRUE(TShapeLinestringM(nullptr).IsLinestring());
  TShapeLinestring empty(nullptr);
  empty.Clear();
  EXPECT_EQ(empty.CustomDistanceToPoint({1, 1}, nullptr, nullptr), 1.7e308);
  // The parent is the multipoint with the same kind of values, not the plain linestring.
  EXPECT_EQ(TShapeLinestring_Z::ClassInfo.Parent, &TShapeMultipoint_Z::ClassInfo);
}

// ---------------------------------------------------------------------------
// Against GEOS

TEST(MultipointGeos, DistancesAndCentroidsAgree) {
  GEOSContextHandle_t geos = GEOS_init_r();
  auto toGeos = [&](const TShapeMultipoint& M) {
    std::vector<GEOSGeometry*> points;
    for (const TModelPoint& p : M.Points()) points.push_back(GEOSGeom_createPointFromXY_r(geos, p.X, p.Y));
    // The collection takes ownership of the point geometries but not of the array, so destroying
    // the collection later frees the points as well.
    return GEOSGeom_createCollection_r(geos, GEOS_MULTIPOINT, points.data(), unsigned(points.size()));
  };
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-1000, 1000);
  // Starts at 1, since an empty set has neither a distance nor a centroid to compare.
  std::uniform_int_distribution<int> count(1, 40);
  for (int k = 0; k < 200; ++k) {
    TModelPointDynArray a(size_t(count(random))), b(size_t(count(random)));
    for (auto& p : a) p = {coordinate(random), coordinate(random)};
    for (auto& p : b) p = {coordinate(random), coordinate(random)};
    auto ma = TShapeMultipoint::CreateNew(a);
    auto mb = TShapeMultipoint::CreateNew(b);
    GEOSGeometry* ga = toGeos(*ma);
    GEOSGeometry* gb = toGeos(*mb);
    double expected = 0;
    ASSERT_EQ(GEOSDistance_r(geos, ga, gb, &expected), 1);
    // The tolerance grows with the distance, as rounding error does.
    EXPECT_NEAR(ma->DistanceTo(static_cast<TShapeFigure*>(mb.get())), expected, 1e-9 * (1 + expected));
    GEOSGeometry* centroid = GEOSGetCentroid_r(geos, ga);
    double cx = 0, cy = 0;
    GEOSGeomGetX_r(geos, centroid, &cx);
    GEOSGeomGetY_r(geos, centroid, &cy);
    const TModelPoint c = ma->Centroid();
    EXPECT_NEAR(c.X, cx, 1e-9);
    EXPECT_NEAR(c.Y, cy, 1e-9);
    GEOSGeom_destroy_r(geos, centroid);
    GEOSGeom_destroy_r(geos, ga);
    GEOSGeom_destroy_r(geos, gb);
  }
  // The context goes last, because every geometry above has to be destroyed through it.
  GEOS_finish_r(geos);
}

}  // namespace
}  // namespace tavex
