/*
 * Exercises a shape collection through its public calls: edits of the member list with undo and
 * redo, values gathered over the members, and saving and loading. The edit and loading tests give
 * the collection a journal that serves the undo manager, then step backwards and forwards and
 * compare member pointers, so they check object identity and not just equal content. The stream
 * test compares bytes, then damages them in several ways and expects the target to stay as it was.
 */
#include "framework/shapes/shape_collections.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cstring>

#include "core/geometry/points.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_linestrings.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "framework/streams/stream_primitives.h"
#include "testing/printers.h"

namespace tavex {
namespace collectiontest {

using TPts = TModelPointDynArray;

// An event sink that hands out one undo manager and records the change reports. It lives on the
// stack, so the reference counts are constants and a release never frees it; each test declares it
// before the collection, which therefore is destroyed first.
class TCollectionJournal : public IFigureEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  void FigureChanged(TFigure*, TFigureChanges C) override { Reports.push_back(C); }
  TUndoManager Manager;
  std::vector<TFigureChanges> Reports;
};

QByteArray StreamOf(TShapeFigure& S) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  S.SaveToStream(b);
  return b.data();
}

// Every cache bit of every nested flag word cleared: they say only what was
// computed last. The bytes are walked as the writer wrote them.
void LoadInto(TShapeFigure& S, QByteArray Data) {
  QBuffer in(&Data);
  in.open(QIODevice::ReadOnly);
  S.LoadFromStream(in);
}

// The pointers are borrowed: the collection still owns the shapes, so the result serves for
// comparison and must not be freed.
std::vector<TShapeFigure*> Members(TShapeCollection& C) {
  std::vector<TShapeFigure*> m;
  C.GetAllShapes(m);
  return m;
}

TEST(ShapeCollection, MemberEditsAreUndoneAsTheSameObjects) {
  TCollectionJournal journal;
  TShapeCollection c(&journal);
  // Ownership passes to the collection with AddShape, while the raw pointers stay here to show
  // later that undo brings back these very objects.
  auto* a = TShapePoint::CreateNew({1, 1}).release();
  auto* b = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 1}}).release();
  auto* s = TShapePolygon::CreateNew(TPts{{0, 0}, {0, 1}, {1, 0}}).release();
  c.AddShape(a);
  c.AddShape(b);
  EXPECT_EQ(a->Events(), &c) << "members report to the collection";
  c.InsertShape(0, s);
  EXPECT_EQ(c.GetShape(0), s);
  EXPECT_EQ(Members(c), (std::vector<TShapeFigure*>{s, a, b}));

  // The list is s, a, b at this point, so index 1 takes out a.
  c.DeleteShape(1);
  EXPECT_EQ(a->Events(), nullptr) << "kept by the journal, out of the collection";
  TUndoManager::Undo(&journal.Manager);
  EXPECT_EQ(Members(c), (std::vector<TShapeFigure*>{s, a, b})) << "the same object back";
  // A second round trip checks that the step can be replayed and still ends with the same object.
  TUndoManager::Redo(&journal.Manager);
  TUndoManager::Undo(&journal.Manager);
  EXPECT_EQ(c.GetShape(1), a);

  c.Clear();
  EXPECT_EQ(c.ShapeNumber(), 0);
  TUndoManager::Undo(&journal.Manager);
  EXPECT_EQ(Members(c), (std::vector<TShapeFigure*>{s, a, b}));
  TUndoManager::Redo(&journal.Manager);
  EXPECT_EQ(c.ShapeNumber(), 0);
  // The members are put back because the next part edits b inside the collection.
  TUndoManager::Undo(&journal.Manager);

  // An edit of a member goes to the collection's journal and reports.
  journal.Reports.clear();
  // Part 0, point 1 moves from {1, 1} to {5, 5}.
  static_cast<TShapePolyline*>(b)->SetPoint(0, 1, {5, 5});
  EXPECT_FALSE(journal.Reports.empty());
  // The largest X among the members was 1 before the edit, so 5 shows that the collection's bounds
  // follow a change made directly on a member.
  EXPECT_EQ(c.GetBounds().Xmax, 5);
  TUndoManager::Undo(&journal.Manager);
  EXPECT_TRUE(SameModelPoints(static_cast<TShapePolyline*>(b)->GetPoint(0, 1), {1, 1}));

  // Deleting, clearing and the point edit have been undone already, which leaves exactly three
  // steps.
  TUndoManager::Undo(&journal.Manager, 3);  // the insert and both adds
  EXPECT_EQ(c.ShapeNumber(), 0);
  // From here a, b and s point to freed shapes and must not be used.
  TUndoManager::Clear(&journal.Manager);  // the members it held go with it

  std::vector<TShapeFigure*> taken;
  c.AddShape(TShapePoint::CreateNew({2, 2}).release());
  c.ExtractAllShapes(taken);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(c.ShapeNumber(), 0);
  EXPECT_EQ(taken[0]->Events(), nullptr);
  // Extraction hands the shape to the caller, so the test has to free it itself.
  delete taken[0];
  EXPECT_THROW(c.GetShape(0), Exception);
}

TEST(ShapeCollection, AveragesBoundsAndContacts) {
  auto first = TShapePolylineM::CreateNewValues(TModelPointDynMatrix{TPts{{0, 0}, {1, 0}}}, {{0, 10}}, {});
  auto second = TShapePolylineM::CreateNewValues(TModelPointDynMatrix{TPts{{0, 0}, {1, 0}, {2, 0}}}, {{0, 0, 30}}, {});
  auto measured = TShapeCollection::CreateNewOf<TShapeCollectionM>({first.release(), second.release()});
  // The mean runs over vertices, not over members: (0 + 10 + 0 + 0 + 30) / 5 = 8, while averaging
  // the members' own means 5 and 10 would give 7.5.
  EXPECT_DOUBLE_EQ(measured->AverageM(), 8);
  auto plain = TShapeCollection::CreateNewOf(
      {TShapePolylineM::CreateNewValues(TModelPointDynMatrix{TPts{{0, 0}, {1, 0}}}, {{0, 10}}, {}).release()});
  // The member has measures, but a plain collection carries none and answers 0.
  EXPECT_EQ(plain->AverageM(), 0);

  TShapeCollection empty(nullptr);
  EXPECT_EQ(empty.GetBounds().Xmin, EmptyModelRect.Xmin);
  EXPECT_EQ(empty.GetBounds().Xmax, EmptyModelRect.Xmax);
  EXPECT_EQ(empty.GetContactCount(), 0);
  EXPECT_TRUE(SameModelPoints(empty.GetContactPos(0), UndefinedPoint));
  EXPECT_TRUE(SameModelPoints(empty.Centroid(), UndefinedPoint));
  EXPECT_EQ(measured->GetContactCount(), 5);
  // Contacts are numbered through the members in order: the first line takes 0 and 1, the second 2
  // to 4, so 4 is its last vertex.
  EXPECT_TRUE(SameModelPoints(measured->GetContactPos(4), {2, 0}));
  EXPECT_EQ(measured->TotalPartNumber(), 2);
  EXPECT_EQ(measured->TotalMPointNumber(), 5);
  TModelPointDynMatrix parts;
  measured->GetTotalParts(true, parts, nullptr, nullptr);
  ASSERT_EQ(parts.size(), 2u);
  // The two-point line gains its first point again at the end, hence three.
  EXPECT_EQ(parts[0].size(), 3u) << "polylines closed on request";
}

TEST(ShapeCollection, EveryMemberKindRoundTripsThroughTheStream) {
  auto c = std::make_unique<TShapeCollectionAny>(nullptr);
  c->AddShape(TShapePointMZ::CreateNewMZ({1, 2}, 3, 4).release());
  c->AddShape(TShapeMultipoint::CreateNew(TPts{{1, 1}, {2, 2}}).release());
  c->AddShape(TShapeLinestringMZ::CreateNewMZ(TPts{{0, 0}, {5, 5}}, {1, 2}, {3, 4}).release());
  c->AddShape(TShapePolylineM::CreateNewValues(TModelPointDynMatrix{TPts{{0, 0}, {1, 0}}}, {{7, 8}}, {}).release());
  c->AddShape(TShapePolygon_Z::CreateNewValues(TModelPointDynMatrix{TPts{{0, 0}, {0, 1}, {1, 1}}}, {},
                                               {{1, 2, 3}})
                  .release());
  auto multipolygon = std::make_unique<TShapeMultiPolygonMZ>(nullptr);
  multipolygon->AddShape(TShapePolygonMZ::CreateNew(TPts{{0, 0}, {0, 2}, {2, 2}}).release());
  c->AddShape(multipolygon.release());
  auto nested = std::make_unique<TShapeCollection_Z>(nullptr);
  nested->AddShape(TShapePoint_Z::CreateNewZ({9, 9}, 9).release());
  c->AddShape(nested.release());
  // An empty collection as the last member checks that a member count of zero is read back too.
  c->AddShape(std::make_unique<TShapeCollectionAny>(nullptr).release());
  const QByteArray bytes = StreamOf(*c);

  TCollectionJournal journal;
  TShapeCollectionAny copy(&journal);
  // The target starts with a member of its own, so the load has to replace content and the undo
  // has something to restore.
  copy.AddShape(TShapePoint::CreateNew({0, 0}).release());
  TShapeFigure* before = copy.GetShape(0);
  LoadInto(copy, bytes);
  ASSERT_EQ(copy.ShapeNumber(), 8);
  EXPECT_EQ(copy.GetShape(2)->GetShapeType(), 12);
  EXPECT_EQ(copy.GetShape(5)->GetShapeType(), 16);
  EXPECT_EQ(copy.GetShape(6)->GetShapeType(), 39);
  EXPECT_EQ(copy.GetShape(7)->GetShapeType(), 40);
  EXPECT_EQ(copy.GetShape(5)->Events(), &copy);
  // The comparison begins at offset 12, where the member count stands; the bytes before it may
  // differ.
  EXPECT_EQ(StreamOf(copy).mid(12), bytes.mid(12));
  TUndoManager::Undo(&journal.Manager);
  ASSERT_EQ(copy.ShapeNumber(), 1);
  EXPECT_EQ(copy.GetShape(0), before) << "loading is one undo step";

  // Truncated streams and inflated counts are refused and change nothing.
  const QByteArray kept = StreamOf(copy);
  // Each cut is shorter than the full stream, and the state is compared after every failure, so a
  // partly read list must never reach the collection.
  for (int cut = 0; cut < bytes.size(); cut += 7) {
    EXPECT_THROW(LoadInto(copy, bytes.left(cut)), Exception) << cut;
    EXPECT_EQ(StreamOf(copy), kept) << cut;
  }
  // A count is refused when negative as well as when it exceeds what the remaining bytes could
  // hold.
  for (int32_t count : {0x7FFFFFFF, 1000000, -1}) {
    QByteArray inflated = bytes;
    std::memcpy(inflated.data() + 12, &count, 4);
    EXPECT_THROW(LoadInto(copy, inflated), EReadError) << count;
  }
  QByteArray badCode = bytes;
  // The byte after the four-byte count is the first member's type code, and 7 is not a known one.
  badCode[16] = char(7);
  EXPECT_THROW(LoadInto(copy, badCode), EShapeError);
  EXPECT_EQ(StreamOf(copy), kept);
}

}  // namespace collectiontest
}  // namespace tavex
