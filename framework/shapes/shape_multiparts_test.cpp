/*
 * Exercises the multipart shapes through their public calls: random edits, deletion, index
 * conversion, combining, geometry queries, streaming and value arrays. A test usually builds a
 * shape on the fixture's journal, takes its stream form as a snapshot, edits it, then undoes or
 * provokes an error and compares snapshots. Ownership is followed through an attached object that
 * counts its own deaths, in static counters the fixture resets. The journal's undo manager is
 * shared by the shapes built on that journal, so where setup steps must not be undone, the manager
 * is cleared after setup and before the edits under test.
 */
#include "framework/shapes/shape_multiparts.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cstring>
#include <map>
#include <random>

#include "core/geometry/points.h"
#include "framework/shapes/shape_creation.h"
#include "framework/streams/stream_primitives.h"
#include "testing/printers.h"

namespace tavex {
namespace multiparttest {

// An attached object that counts how often it is freed.
struct TTrackedObject : TObject {
  explicit TTrackedObject(int AId) : Id(AId) { ++Live; }
  ~TTrackedObject() override {
    --Live;
    ++Freed[Id];
  }
  int Id;
  // Live and Freed are shared by all instances and outlast a test, so they have to be reset
  // between runs. Live catches leaks, while Freed catches double frees, since an id freed twice
  // counts 2.
  static inline int Live = 0;
  static inline std::map<int, int> Freed;
};

// A sink that gives the shapes a journal.
class TShapeJournal : public IFigureEvents {
 public:
  // No other interface is offered, and the out pointer is nulled so that a caller cannot use a
  // stale value.
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constant because the fixture owns the sink by value; a Release must not destroy
  // it.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  // Shapes on the same sink record into this one manager, so Undo walks back through their edits
  // in the order they were made, whichever shape they belong to.
  TUndoManager* GetUndoManager() override { return &Manager; }
  void FigureChanged(TFigure*, TFigureChanges C) override { Reports.push_back(C); }
  TUndoManager Manager;
  std::vector<TFigureChanges> Reports;
};

// The stream form with the figure's cache bits (the flag word's low byte,
// which says only what was computed last) cleared.
QByteArray Bytes(TShapeFigure& S) {
  // Two 4-byte integers precede the flag word, which puts its low byte at offset 8. Without
  // clearing it, two shapes with equal content could differ just because one had been asked for a
  // cached result.
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  S.SaveToStream(b);
  QByteArray data = b.data();
  data[8] = 0;
  return data;
}

// Data is taken by value since QBuffer needs a modifiable array to point at; this also lets
// callers pass temporaries such as a truncated copy.
void Load(TShapeFigure& S, QByteArray Data) {
  QBuffer in(&Data);
  in.open(QIODevice::ReadOnly);
  S.LoadFromStream(in);
}

// Returns a null string when Fn throws nothing, so comparing with an expected text fails in that
// case too. An exception that is not an Exception passes through and fails the test.
QString MessageOf(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QString();
}

using TPts = TModelPointDynArray;

// The base class comes first, then a polyline and polygon pair for each of the four value layouts:
// none, _Z, M and MZ. Loops over this table ask HasM and HasZ before setting values.
const TFigureClass MultipartClasses[] = {
    &TShapeMultipart::ClassInfo,   &TShapePolyline::ClassInfo,   &TShapePolygon::ClassInfo,
    &TShapePolyline_Z::ClassInfo,  &TShapePolygon_Z::ClassInfo,  &TShapePolylineM::ClassInfo,
    &TShapePolygonM::ClassInfo,    &TShapePolylineMZ::ClassInfo, &TShapePolygonMZ::ClassInfo,
};

// The cast is unchecked, so Class must be one that creates a TShapeMultipart or a descendant, as
// the entries of MultipartClasses do. The caller owns the result.
std::unique_ptr<TShapeMultipart> Make(TFigureClass Class, IFigureEvents* Events) {
  return std::unique_ptr<TShapeMultipart>(static_cast<TShapeMultipart*>(Class->Create(Events)));
}

class MultipartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TTrackedObject::Freed.clear();
    TTrackedObject::Live = 0;
  }
  // As a fixture member the journal outlives the shapes declared inside a test body, which hold a
  // pointer to it.
  TShapeJournal Journal;
};

// ---------------------------------------------------------------------------

TEST_F(MultipartTest, RandomEditsKeepEverythingInStepAndUndoRedoReplayThem) {
  // Each class goes through its own run of 300 random edits, then all of them are undone and
  // redone. The snapshots before and after the edits are what the two walks must reach.
  for (TFigureClass c : MultipartClasses) {
    SCOPED_TRACE(c->Name);
    TTrackedObject::Live = 0;
    {
      auto shape = Make(c, &Journal);
      TShapeMultipart& s = *shape;
      // With ownership on, an object dropped by an edit has to be freed by the shape or by the
      // journal, which the counts at the end verify.
      s.SetOwnPointObjects(true);
      s.SetOwnPartObjects(true);
      s.SetAllPoints(TModelPointDynMatrix{TPts{{0, 0}, {10, 0}, {10, 10}}, TPts{{20, 20}, {30, 20}}});
      if (s.HasM()) s.SetAllMs(TDoubleDynMatrix{{1, 2, 3}, {4, 5}});
      if (s.HasZ()) s.SetAllZs(TDoubleDynMatrix{{7, 8, 9}, {10, 11}});
      // The setup calls are dropped from the journal so that undoing everything stops at the
      // snapshot taken next, not at an empty shape.
      TUndoManager::Clear(&Journal.Manager);
      const QByteArray start = Bytes(s);

      // The generator is seeded anew for each class with a fixed value, so a failing step number
      // can be reproduced.
      std::mt19937 random(1234);
      // Gives a value from 0 to N - 1. An N of 0 is raised to 1, which avoids a division by zero
      // and yields 0.
      auto pick = [&](int32_t N) { return int32_t(random() % uint32_t(std::max(N, 1))); };
      int nextId = 0;
      int steps = 0;
      for (int step = 0; step < 300; ++step) {
        const int32_t parts = s.PartNumber();
        const int32_t part = pick(parts);
        // A shape without parts gives part 0 and count 0. Cases that need an existing part or
        // point test for this and clear edited; the insertions in cases 0 and 1 run regardless and
        // must cope with no parts.
        const int32_t count = parts ? s.GetPartPointNumber(part) : 0;
        const TModelPoint p{double(pick(100)), double(pick(100))};
        const int kind = pick(16);
        bool edited = true;
        switch (kind) {
          // The index may equal count, which inserts behind the last point.
          case 0: s.InsertPoint(part, pick(count + 1), p); break;
          case 1: s.AddPoint(p); break;
          case 2: if (count) s.DeletePoint(part, pick(count)); else edited = false; break;
          case 3: {
            if (!count) { edited = false; break; }
            const int32_t start = pick(count);
            // The run stays within the part: with count 5 and start 2, pick(4) gives a length of 0
            // to 3, so it ends at 5 at most. A length of 0 is allowed.
            s.DeletePoints(part, start, pick(count - start + 1));
            break;
          }
          case 4: if (parts) s.DeletePart(part); else edited = false; break;
          case 5: s.InvertPointOrder(); break;
          case 6: if (parts) s.InvertPartPointOrder(part); else edited = false; break;
          case 7: s.ShiftPoints(pick(2) == 0); break;
          case 8: {
            // The source carries both measures and heights, so classes with one, both or neither
            // meet values they have to take over or drop. It lives just for this case.
            auto other = Make(&TShapePolylineMZ::ClassInfo, nullptr);
            other->SetAllPointsMZ(TPts{p, {p.X + 1, p.Y}}, {0.5, 1.5}, {2.5, 3.5});
            s.CombineFrom(other.get());
            break;
          }
          // The new size is 0 to 5, so a part can grow, shrink or be emptied.
          case 9: if (parts) s.SetPartPointNumber(part, pick(6)); else edited = false; break;
          // A pick of 0 removes all parts, which puts the following steps on a shape without any.
          case 10: s.SetPartNumber(pick(5)); break;
          case 11: if (parts) s.InsertPoints(part, pick(count + 1), pick(4)); else edited = false; break;
          case 12:
            if (count) {
              const int32_t i = pick(count);
              // A point that already has an object gets a new one here, so the old one must end up
              // freed once, either at once or when its undo record goes.
              s.SetPointObject(part, i, new TTrackedObject(nextId++));
              s.SetPointSelected(part, i, true);
              // Values tied to the step number differ between edits, so a measure or height that
              // slips to a neighbouring point changes the snapshot.
              if (s.HasM()) s.SetPointM(part, i, double(step));
              if (s.HasZ()) s.SetPointZ(part, i, -double(step));
            } else {
              edited = false;
            }
            break;
          case 13: if (parts) s.SetPartObject(part, new TTrackedObject(nextId++)); else edited = false; break;
          case 14: s.InsertPart(pick(parts + 1)); break;
          // Only kind 15 arrives here, as pick(16) gives 0 to 15.
          default:
            if (parts) s.InsertPointMZ(part, pick(count + 1), p, 1, 2);
            else edited = false;
        }
        // Checked after each step, so a failure names the edit that broke the shape and not a
        // later one that stumbled over it.
        ASSERT_TRUE(s.IsConsistent()) << "step " << step << " kind " << kind;
        // Counts the edits tried, including those that may change nothing, such as setting the
        // part number it already has. The check for more than 200 of 300 ensures that the run did
        // not mostly skip.
        if (edited) ++steps;
      }
      const QByteArray end = Bytes(s);
      // Objects and flags put aside, the undo steps carry the values back.
      while (TUndoManager::CanUndo(&Journal.Manager)) {
        TUndoManager::Undo(&Journal.Manager);
        ASSERT_TRUE(s.IsConsistent());
      }
      EXPECT_EQ(Bytes(s), start);
      while (TUndoManager::CanRedo(&Journal.Manager)) {
        TUndoManager::Redo(&Journal.Manager);
        ASSERT_TRUE(s.IsConsistent());
      }
      EXPECT_EQ(Bytes(s), end);
      // Objects removed by edits may be held by undo records alone, so the journal is emptied
      // first. The shape then frees its own at the end of the block, and Live can be checked after
      // that.
      TUndoManager::Clear(&Journal.Manager);
      EXPECT_GT(steps, 200);
    }
    EXPECT_EQ(TTrackedObject::Live, 0);
    for (const auto& [id, freed] : TTrackedObject::Freed) EXPECT_EQ(freed, 1) << id;
    // Ids start at 0 again for the next class, so old entries would make a single free look like a
    // second one.
    TTrackedObject::Freed.clear();
  }
}

TEST_F(MultipartTest, DeletePartUndoRedoRestoresValuesFlagsAndOwnedObjects) {
  {
    TShapePolygonMZ s(&Journal);
    s.SetOwnPointObjects(true);
    s.SetOwnPartObjects(true);
    s.SetAllPointsMZ(TModelPointDynMatrix{TPts{{0, 0}, {4, 0}, {4, 4}}, TPts{{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
                     TDoubleDynMatrix{{1, 2, 3}, {4, 5, 6, 7}}, TDoubleDynMatrix{{8, 9, 10}, {11, 12, 13, 14}});
    // Id 100 keeps the part's object apart from the point objects, which take 0 to 3.
    auto* partObject = new TTrackedObject(100);
    s.SetPartObject(1, partObject);
    std::vector<TObject*> pointObjects;
    for (int i = 0; i < 4; ++i) {
      pointObjects.push_back(new TTrackedObject(i));
      s.SetPointObject(1, i, pointObjects.back());
    }
    s.SetPointSelected(1, 2, true);
    TUndoManager::Clear(&Journal.Manager);
    const QByteArray before = Bytes(s);

    s.DeletePart(1);
    EXPECT_EQ(s.PartNumber(), 1);
    EXPECT_EQ(s.PointNumber(), 3);
    // Four point objects and one part object are still alive although the part is gone, because
    // the undo record must be able to give them back.
    EXPECT_EQ(TTrackedObject::Live, 5) << "the journal keeps them";
    // Several rounds pass the objects from journal to shape and back, so a hand-over that leaves
    // two owners, or none, shows up. Each round ends with the part deleted.
    for (int round = 0; round < 3; ++round) {
      TUndoManager::Undo(&Journal.Manager);
      EXPECT_EQ(Bytes(s), before);
      // Compares pointers: undo has to return the very objects that were attached, not copies.
      EXPECT_EQ(s.GetPartObject(1), partObject);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(s.GetPointObject(1, i), pointObjects[size_t(i)]);
      EXPECT_TRUE(s.GetPointSelected(1, 2));
      EXPECT_FALSE(s.GetPointSelected(1, 1));
      EXPECT_EQ(s.GetPointM(1, 3), 7);
      EXPECT_EQ(s.GetPointZ(1, 0), 11);
      TUndoManager::Redo(&Journal.Manager);
      EXPECT_EQ(s.PartNumber(), 1);
      EXPECT_TRUE(s.IsConsistent());
    }
    // After the last redo the journal is the sole keeper of the five objects, so clearing it must
    // bring Live to 0 while the shape still exists.
    TUndoManager::Clear(&Journal.Manager);  // the deleted part's record goes, with its objects
    EXPECT_EQ(TTrackedObject::Live, 0);

    // Without a journal the shape frees what it owns at once.
    TShapePolyline quiet(nullptr);
    quiet.SetOwnPointObjects(true);
    quiet.SetAllPoints(TPts{{0, 0}, {1, 1}, {2, 2}});
    quiet.SetPointObject(0, 1, new TTrackedObject(200));
    quiet.SetPointObject(0, 2, new TTrackedObject(201));
    // With no undo record to hold it, object 200 dies during the call. Object 201 moves from index
    // 2 to 1 and is freed when the whole part is deleted.
    quiet.DeletePoint(0, 1);
    EXPECT_EQ(TTrackedObject::Freed[200], 1);
    quiet.DeletePart(0);
    EXPECT_EQ(TTrackedObject::Freed[201], 1);
  }
  EXPECT_EQ(TTrackedObject::Live, 0);
  for (const auto& [id, freed] : TTrackedObject::Freed) EXPECT_EQ(freed, 1) << id;
}

TEST_F(MultipartTest, DeletingAPointOrARunComesBackWithItsValuesThroughTheInsertions) {
  TShapePolylineMZ s(&Journal);
  s.SetAllPointsMZ(TPts{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {10, 11, 12, 13, 14}, {20, 21, 22, 23, 24});
  TUndoManager::Clear(&Journal.Manager);
  const QByteArray before = Bytes(s);
  // Removes points 1 to 3 of five, so the former point 4 becomes point 1 and must bring its
  // measure 14 along.
  s.DeletePoints(0, 1, 3);
  EXPECT_EQ(s.GetPartPointNumber(0), 2);
  EXPECT_EQ(s.GetPointM(0, 1), 14);
  TUndoManager::Undo(&Journal.Manager);
  EXPECT_EQ(Bytes(s), before);
  s.DeletePoints(0, 2, 1);  // one point goes the single-point way
  EXPECT_EQ(s.GetPointZ(0, 2), 23);
  TUndoManager::Undo(&Journal.Manager);
  EXPECT_EQ(Bytes(s), before);
  // Deletes the last point and then the first one four times, covering both ends and the step to
  // an empty part. These five deletions are five journal steps, hence Undo with 5.
  s.DeletePoint(0, 4);
  s.DeletePoint(0, 0);
  s.DeletePoint(0, 0);
  s.DeletePoint(0, 0);
  s.DeletePoint(0, 0);
  EXPECT_EQ(s.PartNumber(), 1) << "an emptied part stays";
  EXPECT_EQ(s.GetPartPointNumber(0), 0);
  TUndoManager::Undo(&Journal.Manager, 5);
  EXPECT_EQ(Bytes(s), before);
  // A new point gets measure and height 0; deleting and undoing it keeps that.
  s.InsertPoint(0, 2, {9, 9});
  EXPECT_EQ(s.GetPointM(0, 2), 0);
  EXPECT_EQ(s.GetPointZ(0, 2), 0);
  // The point formerly at index 2 moved up by one and kept its measure 12, so the insertion shifts
  // the values together with the points.
  EXPECT_EQ(s.GetPointM(0, 3), 12);
}

TEST_F(MultipartTest, BadIndicesAndCountsAreRefusedBeforeAnythingChanges) {
  TShapePolylineMZ s(&Journal);
  // Part 0 has three points and part 1 has one, so the valid parts are 0 and 1 and the valid plain
  // indices 0 to 3. The cases mostly use the first value outside such a range.
  s.SetAllPoints(TModelPointDynMatrix{TPts{{0, 0}, {1, 0}, {2, 0}}, TPts{{5, 5}}});
  const QByteArray before = Bytes(s);
  TUndoManager::Clear(&Journal.Manager);
  const QString part = QStringLiteral("Недопустимый номер контура");
  const QString point = QStringLiteral("Недопустимый номер точки");
  const QString count = QStringLiteral("Недопустимое число точек");
  struct TCase {
    const char* What;
    std::function<void()> Call;
    QString Message;
  };
  // An insertion index may equal the part's point count, so 4 is the first bad one for part 0,
  // whereas a deletion must start on an existing point and 3 already fails. A run of 3 from index
  // 1 would end at 4, beyond the three points, and is refused for its count.
  const TCase cases[] = {
      {"InsertPoints part", [&] { s.InsertPoints(2, 0, 3); }, part},
      {"InsertPoints index", [&] { s.InsertPoints(0, 4, 3); }, point},
      {"InsertPoints negative index", [&] { s.InsertPoints(0, -1, 2); }, point},
      {"DeletePoints part", [&] { s.DeletePoints(-1, 0, 1); }, part},
      {"DeletePoints index", [&] { s.DeletePoints(0, 3, 1); }, point},
      {"DeletePoints negative", [&] { s.DeletePoints(0, 2, -1); }, count},
      {"DeletePoints beyond the part", [&] { s.DeletePoints(0, 1, 3); }, count},
      {"InsertPointM part", [&] { s.InsertPointM(5, 0, {1, 1}, 3); }, part},
      {"InsertPointZ index", [&] { s.InsertPointZ(1, 2, {1, 1}, 3); }, point},
      {"InsertPointMZ negative", [&] { s.InsertPointMZ(0, -1, {1, 1}, 3, 4); }, point},
      {"DeletePart", [&] { s.DeletePart(2); }, part},
      {"InsertPart", [&] { s.InsertPart(3); }, part},
      {"SetPoint", [&] { s.SetPoint(1, 1, {0, 0}); }, point},
      {"GetPlainPoint beyond", [&] { s.GetPlainPoint(4); }, part},
      {"SetAllPoints negative", [&] { s.SetAllPoints(nullptr, -1); },
       QStringLiteral("Отрицательное число точек недопустимо")},
      {"SetAllPoints negative count", [&] { s.SetAllPoints(TPts{{0, 0}}, TIntegerDynArray{2, -1}); },
       QStringLiteral("Отрицательное число точек в контуре недопустимо")},
      {"SetAllPoints sum", [&] { s.SetAllPoints(TPts{{0, 0}}, TIntegerDynArray{2}); },
       QStringLiteral("Суммарное число точек в Points и сумма длин контуров в PartCounts разные")},
      {"measures", [&] { s.SetAllPointsMZ(TModelPointDynMatrix{TPts{{0, 0}}}, TDoubleDynMatrix{{1, 2}}, {}); },
       QStringLiteral("Количество точек и соответствующих им мер различно")},
      {"heights", [&] { s.SetAllPointsMZ(TModelPointDynMatrix{TPts{{0, 0}}}, {}, TDoubleDynMatrix{{1}, {2}}); },
       QStringLiteral("Количество точек и соответствующих им высотных отметок различно")},
      {"polyline ends of a polygon", [&] {
         // Uses its own polygon, as the call depends on the kind of shape and s is a polyline.
         TShapePolygon g(nullptr);
         int32_t a, b;
         g.FindNearestPolylineEndPoint({0, 0}, 1, a, b);
       },
       QStringLiteral("Данная операция может быть применена только для полилиний")},
  };
  // The snapshot is compared after each call, so a check made too late, after part of the edit, is
  // pinned to its case.
  for (const TCase& c : cases) {
    EXPECT_EQ(MessageOf(c.Call), c.Message) << c.What;
    EXPECT_EQ(Bytes(s), before) << c.What;
  }
  // A refused call must leave no undo step either, or the user could undo something that did not
  // happen.
  EXPECT_FALSE(TUndoManager::CanUndo(&Journal.Manager));
  // A null pointer with a valid count is silently ignored, while the case above with null and -1
  // throws: the count is judged even when there are no points.
  s.SetAllPoints(nullptr, 5);
  EXPECT_EQ(Bytes(s), before) << "nil points change nothing";
  s.SetReadOnly(true);
  EXPECT_EQ(MessageOf([&] { s.AddPoint({1, 1}); }), QStringLiteral("Фигура защищена от изменений"));
  s.SetReadOnly(false);
  EXPECT_EQ(Bytes(s), before);
}

TEST_F(MultipartTest, IndexConversionsAndDefaults) {
  auto s = TShapePolyline::CreateNew(TModelPointDynMatrix{TPts{{0, 0}, {1, 0}}, TPts{{5, 5}, {6, 5}, {7, 5}}});
  struct TRow {
    int32_t Adjust, Part, Point;
    bool New;
  };
  // A part of n points takes 2n + 1 adjust indices: an even offset is an existing point, the odd
  // one after it a new point behind it, and the last offset a new point with index -1. Part 0 with
  // two points covers 0 to 4 and part 1 with three covers 5 to 11, so point 2 of part 1 is 5 + 2 *
  // 2 = 9. Outside 0 to 11 both results are -1.
  const TRow rows[] = {{0, 0, 0, false}, {1, 0, 0, true},  {2, 0, 1, false}, {3, 0, 1, true},
                       {4, 0, -1, true}, {5, 1, 0, false}, {6, 1, 0, true},  {9, 1, 2, false},  {10, 1, 2, true},
                       {11, 1, -1, true}, {12, -1, -1, false}, {-1, -1, -1, false}};
  for (const TRow& r : rows) {
    // Starting from 99 reveals an output that the call leaves unset.
    int32_t part = 99, point = 99;
    bool isNew = false;
    s->AdjustIndexToIndices(r.Adjust, part, point, isNew);
    EXPECT_EQ(part, r.Part) << r.Adjust;
    EXPECT_EQ(point, r.Point) << r.Adjust;
    EXPECT_EQ(isNew, r.New) << r.Adjust;
    // The way back exists for existing points alone, so the rows for new points are left out.
    if (r.Point >= 0 && !r.New) EXPECT_EQ(s->IndicesToAdjustIndex(r.Part, r.Point), r.Adjust);
  }
  int32_t part = 0, point = 0;
  // One past the last point gives -1 for both and does not throw, unlike GetPlainPoint. Plain
  // index 3 below is the second point of part 1, since part 0 takes 0 and 1.
  s->PlainIndexToIndices(s->PointNumber(), part, point);
  EXPECT_EQ(part, -1);
  EXPECT_EQ(point, -1);
  s->PlainIndexToIndices(3, part, point);
  EXPECT_EQ(part, 1);
  EXPECT_EQ(point, 1);
  EXPECT_EQ(s->IndicesToPlainIndex(1, 2), 4);
  // This is the point count of the largest part, not a number of parts.
  EXPECT_EQ(s->MaxPartCount(), 3);
  // Counted from the end, 1 being the last point. The count stays within the last part: the shape
  // has five points, but a fourth from the end is refused because part 1 has three.
  EXPECT_TRUE(SameModelPoints(s->Last3Point(), {5, 5}));
  EXPECT_EQ(MessageOf([&] { s->Last4Point(); }), QStringLiteral("Недопустимый номер точки"));

  // New shapes: one part of three points for the polygon kinds, two otherwise,
  // with values shaped alike; codes by class and poly type.
  struct TDefault {
    uint8_t Code;
    size_t Points;
  };
  // Codes ending in 3 are the polyline kinds and start with two points, those ending in 5 the
  // polygon kinds with three.
  for (TDefault d : {TDefault{3, 2}, TDefault{5, 3}, TDefault{13, 2}, TDefault{15, 3}, TDefault{23, 2},
                     TDefault{25, 3}, TDefault{33, 2}, TDefault{35, 3}}) {
    auto shape = CreateShapeByType(d.Code, nullptr);
    auto* m = dynamic_cast<TShapeMultipart*>(shape.get());
    ASSERT_NE(m, nullptr) << int(d.Code);
    EXPECT_EQ(m->GetShapeType(), d.Code);
    EXPECT_EQ(m->PartNumber(), 1);
    EXPECT_EQ(size_t(m->GetPartPointNumber(0)), d.Points) << int(d.Code);
    EXPECT_TRUE(m->IsConsistent());
    EXPECT_EQ(CreateShapeMultipart(d.Code, nullptr)->GetShapeType(), d.Code);
  }
  // Each factory accepts codes of its own kind only: 5 is a polygon code, 13 a polyline code, and
  // 8 belongs to no multipart class.
  EXPECT_EQ(MessageOf([] { CreateShapePolyline(5, nullptr); }), UnsupportedShapeText());
  EXPECT_EQ(MessageOf([] { CreateShapePolygon(13, nullptr); }), UnsupportedShapeText());
  EXPECT_EQ(MessageOf([] { CreateShapeMultipart(8, nullptr); }), UnsupportedShapeText());
  EXPECT_EQ(dynamic_cast<TShapePolyline_Z*>(CreateShapePolyline(33, nullptr).get()) != nullptr, true);
  TShapePolylineM m(nullptr);
  // The class still is a polyline with measures, yet its code changes from 23 to 25. Code that
  // needs the kind must ask the shape, not its class.
  m.SetPolyType(ptPolygon);
  EXPECT_EQ(m.GetShapeType(), 25) << "the poly type decides";
  std::unique_ptr<TFigure> copy(m.Clone(false));
  EXPECT_EQ(static_cast<TShapeFigure*>(copy.get())->GetShapeType(), 25) << "a copy keeps its poly type";

  // An empty shape with values reports the undefined ranges.
  auto empty = TShapePolygonMZ::CreateEmpty(0);
  // The minimum lies above the maximum, which marks the range as empty. AverageM gives 0 here, so
  // callers get no division by zero.
  EXPECT_EQ(empty->Zmin(), 1.7e308);
  EXPECT_EQ(empty->Zmax(), -1.7e308);
  EXPECT_EQ(empty->Mmin(), 1.7e308);
  EXPECT_EQ(empty->Mmax(), -1.7e308);
  EXPECT_EQ(empty->AverageM(), 0);
  empty->AddPointMZ({1, 1}, 4, -2);
  empty->AddPointMZ({2, 1}, 6, 3);
  EXPECT_EQ(empty->Mmin(), 4);
  EXPECT_EQ(empty->Zmax(), 3);
  EXPECT_EQ(empty->AverageM(), 5);
}

TEST_F(MultipartTest, CombiningAndSplitting) {
  auto a = TShapePolylineM::CreateNewValues(TModelPointDynMatrix{TPts{{0, 0}, {1, 0}}, TPts{{2, 2}, {3, 3}}},
                                            TDoubleDynMatrix{{1, 2}, {3, 4}}, {});
  auto b = TShapePolyline::CreateNew(TPts{{9, 9}, {8, 8}, {7, 7}});
  TShapePolylineM c(&Journal);
  // The parts of the first shape come before those of the second, so a supplies parts 0 and 1 and
  // b supplies part 2.
  c.CombineFrom(a.get(), b.get(), true);
  ASSERT_EQ(c.PartNumber(), 3);
  EXPECT_TRUE(SameModelPoints(c.GetPoint(0, 1), {1, 0}));
  EXPECT_TRUE(SameModelPoints(c.GetPoint(2, 2), {7, 7}));
  EXPECT_EQ(c.GetPointM(1, 1), 4);
  EXPECT_EQ(c.GetPointM(2, 0), 0) << "a part without measures brings 0";
  c.CombineFrom(TModelPointDynMatrix{TPts{{5, 5}}});
  EXPECT_EQ(c.PartNumber(), 4);

  TFigurePack pack;
  pack.Add(a.get());
  TShapeMultipoint notMultipart(nullptr);
  // The wrong figure stands behind a valid one, so the whole pack must be checked before the first
  // part is added. Otherwise the two parts of a would already be in c when the error comes.
  pack.Add(&notMultipart);
  const QByteArray before = Bytes(c);
  EXPECT_EQ(MessageOf([&] { c.CombineFrom(&pack, true); }),
            QStringLiteral("Заданный в списке фигур объект не является фигурой"));
  EXPECT_EQ(Bytes(c), before);

  QList<TFigure*> pieces;
  EXPECT_EQ(MessageOf([&] { c.UncombineTo(nullptr, nullptr); }),
            QStringLiteral("Список для помещения новых фигур не задан"));
  // Makes one new shape of the same class for each part and attaches it to the sink given, here
  // none. The caller owns the pieces and deletes them below.
  c.UncombineTo(&pieces, nullptr);
  ASSERT_EQ(pieces.size(), 4);
  for (TFigure* f : pieces) {
    auto* piece = dynamic_cast<TShapePolylineM*>(f);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->PartNumber(), 1);
    EXPECT_TRUE(piece->IsConsistent());
    EXPECT_EQ(piece->Events(), nullptr);
  }
  EXPECT_EQ(static_cast<TShapeMultipart*>(pieces[2])->GetPointM(0, 0), 0) << "values are not carried";
  qDeleteAll(pieces);
}

TEST_F(MultipartTest, OrderOrientationAndInsertionRules) {
  TShapePolygon s(&Journal);
  // With Y pointing up these corners run clockwise. CorrectPointOrder returns false because there
  // was nothing to turn; after the inversion, CorrectPartPointOrder returns true and restores the
  // order.
  s.SetAllPoints(TPts{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  EXPECT_TRUE(s.IsClockwisePointOrder());
  EXPECT_FALSE(s.CorrectPointOrder());
  s.InvertPartPointOrder(0);
  EXPECT_FALSE(s.IsClockwisePartPointOrder(0));
  EXPECT_TRUE(s.CorrectPartPointOrder(0));
  EXPECT_TRUE(SameModelPoints(s.GetPoint(0, 1), {0, 10}));

  TShapePolyline l(&Journal);
  l.SetAllPoints(TPts{{1, 0}, {2, 0}, {3, 0}});
  // False moves the first point to the end, giving X values 2, 3, 1. True moves the last to the
  // front: the first such call restores 1, 2, 3 and the second gives 3, 1, 2.
  l.ShiftPartPoints(0, false);
  EXPECT_TRUE(SameModelPoints(l.GetPoint(0, 0), {2, 0}));
  EXPECT_TRUE(SameModelPoints(l.GetPoint(0, 2), {1, 0}));
  l.ShiftPartPoints(0, true);
  l.ShiftPartPoints(0, true);
  EXPECT_TRUE(SameModelPoints(l.GetPoint(0, 0), {3, 0}));
  // Exactly the three shifts are undone; one more step would take back the SetAllPoints of l, and
  // records of the polygon s lie below that.
  TUndoManager::Undo(&Journal.Manager, 3);
  EXPECT_TRUE(SameModelPoints(l.GetPoint(0, 0), {1, 0}));

  l.AddPart(TPts{{7, 7}});
  // InsertPoint is lenient about its indices, unlike InsertPoints, which refuses them.
  l.InsertPoint(5, 99, {8, 8});
  EXPECT_EQ(l.GetPartPointNumber(1), 2) << "bad indices append to the last part";
  // Reverses the order of the parts as well as the points in each: (1, 2, 3), (7, 8) by X becomes
  // (8, 7), (3, 2, 1).
  l.InvertPointOrder();
  EXPECT_TRUE(SameModelPoints(l.GetPoint(0, 0), {8, 8}));
  EXPECT_TRUE(SameModelPoints(l.GetPoint(1, 2), {1, 0}));
  // A negative number is treated as 0 and removes all parts.
  l.SetPartNumber(-2);
  EXPECT_EQ(l.PartNumber(), 0);
  l.AddPoint({4, 4});
  EXPECT_EQ(l.PartNumber(), 1) << "a point on a shape without parts makes one";

  TShapePolyline ends(nullptr);
  // Both lines start at the same point, so the distances are equal and the first part must win.
  ends.SetAllPoints(TModelPointDynMatrix{TPts{{0, 0}, {10, 0}}, TPts{{0, 0}, {0, 10}}});
  int32_t part = -1, point = -1;
  EXPECT_TRUE(ends.FindNearestPolylineEndPoint({0, 1e-9}, 1, part, point));
  EXPECT_EQ(part, 0);
  EXPECT_EQ(point, 0);

  // The default part beside the bounds.
  TShapePolygon g(nullptr);
  g.SetAllPoints(TPts{{0, 0}, {100, 50}, {100, 0}});
  // The new part is placed off the upper right corner of the bounds, here (100, 50): it starts 10
  // further out at (110, 60) and reaches 20 out at (120, 70). A polygon gets four corners, a
  // polyline the two ends of that diagonal.
  g.Bifurcate(10);
  TModelPointDynArray added;
  g.GetPartPoints(1, added);
  ASSERT_EQ(added.size(), 4u);
  EXPECT_TRUE(SameModelPoints(added[0], {110, 60}));
  EXPECT_TRUE(SameModelPoints(added[2], {120, 70}));
  TShapePolyline gl(nullptr);
  gl.SetAllPoints(TPts{{0, 0}, {100, 50}});
  gl.Bifurcate(10);
  gl.GetPartPoints(1, added);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_TRUE(SameModelPoints(added[1], {120, 70}));

  // Inserting on a segment, not at a vertex.
  TShapePolygon sq(nullptr);
  sq.SetAllPoints(TPts{{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  int32_t p = -1, r = -1;
  EXPECT_FALSE(sq.InsertPointInside({-0.1, 10.1}, 1, false, &p, &r)) << "nearest to a vertex";
  EXPECT_EQ(p, 0) << "the nearest part is told all the same";
  EXPECT_EQ(sq.PointNumber(), 4);
  // The point lies 0.2 above the side from vertex 1 to vertex 2, so r is 1 and the new vertex gets
  // index 2. Its X is about 2.0075 and not the 2 of a perpendicular projection, and it lies on the
  // side itself, at Y 10.
  EXPECT_TRUE(sq.InsertPointInside({2, 10.2}, 1, false, &p, &r));
  EXPECT_EQ(r, 1);
  // Divided in the ratio of the distances to the segment's ends.
  EXPECT_NEAR(sq.GetPoint(0, 2).X, 10 * std::hypot(2, 0.2) / (std::hypot(2, 0.2) + std::hypot(8, 0.2)), 1e-12);
  EXPECT_EQ(sq.GetPoint(0, 2).Y, 10);
  int32_t found = -1;
  // The nearest side is 5 away, ten times the tolerance, so the hit comes from lying inside the
  // contour.
  EXPECT_TRUE(sq.FindNearestPart({5, 5}, 0.5, found)) << "inside its only contour";
  TShapePolygon tri(nullptr);
  // The two drawn sides measure about 1.41 and the closing one 2, so the polygon reports segment
  // 2. The polyline with the same points has no closing side and is left with a tie.
  tri.SetAllPoints(TPts{{0, 0}, {1, 1}, {2, 0}});
  int32_t seg = -1;
  EXPECT_TRUE(tri.LargestSegment(found, seg));
  EXPECT_EQ(seg, 2) << "the closing side of the polygon";
  TShapePolyline open(nullptr);
  open.SetAllPoints(TPts{{0, 0}, {1, 1}, {2, 0}});
  EXPECT_TRUE(open.LargestSegment(found, seg));
  EXPECT_EQ(seg, 0) << "ties go to the first";

  TPointAnglesDynArray angles;
  TShapePolyline two(nullptr);
  two.SetAllPoints(TPts{{0, 0}, {1, 1}});
  two.GetPartPointAngles(0, angles);
  ASSERT_EQ(angles.size(), 2u);
  // An end of an open line lacks one of its two segments, and the direction of the existing one
  // stands in for it. The line thus counts as running straight on, with a rotation of 0.
  EXPECT_DOUBLE_EQ(angles[0].InputSegmentDirection, angles[1].OutputSegmentDirection);
  EXPECT_EQ(angles[1].Rotation, 0);
}

TEST_F(MultipartTest, StreamFormWritesEachPartsValuesAndRefusesBadCounts) {
  auto s = TShapePolylineMZ::CreateNewValues(TModelPointDynMatrix{TPts{{1, 2}, {3, 4}}, TPts{{5, 6}}},
                                             TDoubleDynMatrix{{10, 11}, {12}}, TDoubleDynMatrix{{20, 21}, {22}});
  QByteArray golden;
  {
    QBuffer b(&golden);
    b.open(QIODevice::WriteOnly);
    // After the 12-byte head come the part count and then, part by part, the point count, the
    // coordinates, the measures and the heights. Values are grouped by kind within a part, not
    // interleaved by point.
    StreamWriteInteger(b, 1);
    StreamWriteInteger(b, 1);
    StreamWriteCardinal(b, 0);
    StreamWriteInteger(b, 2);
    StreamWriteInteger(b, 2);
    for (double v : {1.0, 2.0, 3.0, 4.0, 10.0, 11.0, 20.0, 21.0}) StreamWriteDouble(b, v);
    StreamWriteInteger(b, 1);
    for (double v : {5.0, 6.0, 12.0, 22.0}) StreamWriteDouble(b, v);
  }
  EXPECT_EQ(Bytes(*s), golden);

  auto plain = TShapePolygon::CreateNew(TPts{{1, 2}, {3, 4}, {5, 6}});
  // Head, part count, one point count and three points of two doubles: 68 bytes, with nothing
  // written for values the class lacks.
  EXPECT_EQ(Bytes(*plain).size(), 12 + 4 + 4 + 3 * 16);

  for (TFigureClass c : MultipartClasses) {
    SCOPED_TRACE(c->Name);
    auto source = Make(c, nullptr);
    // The empty part in the middle checks that a point count of 0 survives the stream and does not
    // shift the values of the part behind it.
    source->SetAllPoints(TModelPointDynMatrix{TPts{{1, 2}, {3, 4}, {5, 6}}, TPts{}, TPts{{7, 8}}});
    if (source->HasM()) source->SetAllMs(TDoubleDynMatrix{{1, 2, 3}, {}, {4}});
    if (source->HasZ()) source->SetAllZs(TDoubleDynMatrix{{5, 6, 7}, {}, {8}});
    const QByteArray bytes = Bytes(*source);
    auto target = Make(c, nullptr);
    Load(*target, bytes);
    EXPECT_EQ(Bytes(*target), bytes);
    EXPECT_TRUE(target->IsConsistent());

    const QByteArray fresh = Bytes(*target);
    // Cuts the stream at every third length from 0 on. A failed load must leave the target as it
    // was, so nothing read may reach the shape before the whole stream has been read.
    for (int cut = 0; cut < bytes.size(); cut += 3) {
      EXPECT_THROW(Load(*target, bytes.left(cut)), Exception) << cut;
      EXPECT_EQ(Bytes(*target), fresh) << cut;
    }
    // Inflated and negative part and point counts fail before allocating.
    for (int offset : {12, 16}) {
      for (int32_t count : {0x7FFFFFFF, 100000, -1}) {
        QByteArray inflated = bytes;
        std::memcpy(inflated.data() + offset, &count, 4);
        EXPECT_THROW(Load(*target, inflated), EReadError) << offset << " " << count;
        EXPECT_EQ(Bytes(*target), fresh);
      }
    }
  }
}

TEST_F(MultipartTest, ValueSettersFollowTheirArrays) {
  TShapePolygonM s(&Journal);
  s.SetAllPoints(TPts{{0, 0}, {1, 0}, {1, 1}});
  // Five measures for a part of three points add two points. One Undo takes back both the growth
  // and the values, so they form a single journal step.
  s.SetPartMs(0, {1, 2, 3, 4, 5});
  EXPECT_EQ(s.GetPartPointNumber(0), 5) << "the part grows to the values";
  EXPECT_EQ(s.LastM(), 5);
  TDoubleDynArray ms;
  s.GetAllMs(ms);
  EXPECT_EQ(ms, (TDoubleDynArray{1, 2, 3, 4, 5}));
  TUndoManager::Undo(&Journal.Manager);
  EXPECT_EQ(s.GetPartPointNumber(0), 3);
  const int32_t counts[] = {1, 2};
  const double values[] = {7, 8, 9};
  // The counts split the flat array into 7 and 8, 9, and the shape takes over that layout: its
  // single part becomes two.
  s.SetAllMs(values, counts, 2);
  EXPECT_EQ(s.PartNumber(), 2);
  EXPECT_EQ(s.GetPointM(1, 1), 9);
  // A class without heights treats the calls differently: setting one point's height throws,
  // reading gives 0, and setting them all is ignored, even with a layout that does not fit.
  EXPECT_EQ(MessageOf([&] { s.SetPointZ(0, 0, 1); }), UnsupportedShapeText());
  EXPECT_EQ(s.GetPointZ(0, 0), 0);
  s.SetAllZs(TDoubleDynMatrix{{1}});  // a class without heights ignores them
  EXPECT_EQ(s.PartNumber(), 2);

  EXPECT_EQ(TShapePolygonMZ::CreateNewZ(TModelPointDynMatrix{TPts{{0, 0}}}, TDoubleDynMatrix{{4}})->GetPointZ(0, 0), 4);
  EXPECT_EQ(TShapePolylineM::CreateNewM(TPts{{0, 0}}, {3})->GetPointM(0, 0), 3);
  EXPECT_EQ(MessageOf([] { TShapePolylineM::CreateNewZ(TPts{{0, 0}}, {3}); }), UnsupportedShapeText());
  EXPECT_EQ(MessageOf([] { TShapePolygon_Z::CreateNewZ(TPts{{0, 0}}, {3, 4}); }),
            QStringLiteral("Количество точек и соответствующих им высотных отметок различно"));
  TShapePolyline_Z z(nullptr);
  z.SetAllPointsZ(TPts{{0, 0}, {3, 4}}, {0, 12});
  // The segment is 5 long in plan and rises by 12, so its length in space is 13. The position
  // asked for below is its midpoint, hence the height 6.
  EXPECT_DOUBLE_EQ(z.Length3D(), 13);
  double h = 0;
  EXPECT_TRUE(z.ZByPosition({1.5, 2}, h));
  EXPECT_DOUBLE_EQ(h, 6);
  const double spread[] = {1, 2};
  // Without counts the values are spread over the existing layout in point order, so the array is
  // sized to the shape's two points.
  z.SetAllZs(spread);
  EXPECT_EQ(z.GetPointZ(0, 1), 2);
}

}  // namespace multiparttest
}  // namespace tavex
