/*
 * Checks how the sources, break lines, regions, flips and modifiers of a triangulation store,
 * edit, copy and stream their data. A test typically fills a fresh TTriangulation through NewLine,
 * NewRegion or a set's Add, edits one element and reads it back through its accessors. Several
 * expectations recur: refused input leaves the old contents in place, a read-only element raises
 * before it changes, and some setters drop the triangulation's Built flag while others keep it.
 * The stream tests compare elements by their saved bytes, using Saved, Load and Copy.
 */
#include "framework/triangulation/trn_elements.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <functional>

#include "platform/system/exception.h"
#include "framework/shapes/shape_points.h"
#include "framework/streams/stream_primitives.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_elements_test {

// Makes SetBuilt callable, so a test can raise the flag without building a network and then see
// which setters clear it.
class TTestTriangulation : public TTriangulation {
 public:
  using TTriangulation::SetBuilt;
};

TDoublePoint3D P3(double X, double Y, double Z) { return {X, Y, Z}; }

void ExpectPoint(const TDoublePoint3D& P, double X, double Y, double Z) {
  EXPECT_DOUBLE_EQ(P.X, X);
  EXPECT_DOUBLE_EQ(P.Y, Y);
  EXPECT_DOUBLE_EQ(P.Z, Z);
}

// The element is created in the set of T first and filled afterwards, because a line without a
// triangulation refuses vertices.
TTrnBreak* NewLine(TTriangulation& T, std::initializer_list<TDoublePoint3D> Points) {
  auto* b = static_cast<TTrnBreak*>(T.Breaks()->Add());
  b->SetAllPoints(std::span<const TDoublePoint3D>(Points.begin(), Points.size()));
  return b;
}

// A region with one part per list of vertices.
TTrnArea* NewRegion(TTriangulation& T, std::vector<std::vector<TDoublePoint3D>> Parts) {
  // Sizes come before coordinates: the part count, then each part's vertex count, and only then
  // the vertices, which are written by part and index.
  TTrnArea* a = T.NewArea(true);
  a->SetPartNumber(int32_t(Parts.size()));
  for (size_t p = 0; p < Parts.size(); ++p) {
    a->SetPartPointCount(int32_t(p), int32_t(Parts[p].size()));
    for (size_t i = 0; i < Parts[p].size(); ++i) a->SetPoint3D(int32_t(p), int32_t(i), Parts[p][i]);
  }
  return a;
}

// A copy made for the element's list but not added to it (a line or region
// needs its triangulation for its vertices).
std::unique_ptr<TFigure> Copy(TFigure* F) {
  std::unique_ptr<TFigure> c(F->CloneEmpty(F->FigureSet()));
  c->Assign(F);
  return c;
}

// data() returns the whole buffer wherever the write position stands, so no rewind is needed.
QByteArray Saved(TFigure* F) {
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  F->SaveToStream(b);
  return b.data();
}

// Exceptions of LoadFromStream pass through to the caller; bytes left unread at the end are not
// detected here.
void Load(TFigure* F, const QByteArray& Data) {
  QBuffer b;
  b.setData(Data);
  b.open(QIODevice::ReadOnly);
  F->LoadFromStream(b);
}

TEST(TrnElements, SourcesStoreInTheirFormat) {
  TTriangulation t;
  t.SetDataFormat(tfInteger);
  TTrnSource* s = t.AddSource({2.5, 3.5}, -0.5, 1, false);
  // Halves go to the even neighbour in the integer format: 2.5 gives 2, 3.5 gives 4 and -0.5 gives
  // 0.
  EXPECT_EQ(s->X(), 2);
  EXPECT_EQ(s->Y(), 4);
  EXPECT_EQ(s->Z(), 0);
  EXPECT_EQ(s->GetElementKind(), 1);
  // A value that is not a number is refused before the store, so the 2 from above is still there.
  EXPECT_THROW(s->SetX(NAN), ETrnException);
  EXPECT_EQ(s->X(), 2);

  TTriangulation single;
  single.SetDataFormat(tfSingle);
  TTrnSource* f = single.AddSource({0.1, 1e10}, 0, 0, false);
  // Single precision shows on reading: the result is the float nearest to 0.1 widened to double,
  // which differs from the double 0.1.
  EXPECT_EQ(f->X(), double(0.1f));
  EXPECT_EQ(f->Y(), double(1e10f));

  // Copying through Doubles rounds into an integer target.
  TTriangulation dbl;
  TTrnSource* d = dbl.AddSource({7.5, 8.49}, 1.5, 3, true);
  TTrnSource* target = t.AddSource({0, 0}, 0, 0, false);
  // The target keeps its own integer format: 7.5 becomes 8, 8.49 becomes 8 and 1.5 becomes 2. The
  // identifier 3 and the no-height flag travel along.
  target->Assign(d);
  EXPECT_EQ(target->Position3D().X, 8);
  EXPECT_EQ(target->Position3D().Y, 8);
  EXPECT_EQ(target->Z(), 2);
  EXPECT_EQ(target->Id(), 3);
  EXPECT_TRUE(target->WithoutZ());
}

TEST(TrnElements, SourceFigureBehaviour) {
  TTriangulation t;
  TTrnSource* s = t.AddSource({3, 4}, 5, 0, false);
  EXPECT_EQ(s->Caption(), "Исходная точка триангуляции");
  TModelPoint o{0, 0};
  // Distance is measured in plan: (3, 4) to the origin is 5. With the height of 5 included it
  // would be about 7.07.
  EXPECT_DOUBLE_EQ(s->DistanceTo(o, 0), 5);
  auto shape = s->AsShape();
  auto* point = dynamic_cast<TShapePointMZ*>(shape.get());
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetZ(), 5);
  EXPECT_EQ(s->GetAdjustPointCount(), 1);
  TModelPoint prev{3, 4}, cur{6, 8};
  // Dragging changes the plan position only; the height stays 5 here and after MoveDelta, which
  // takes Y from 8 to 7.
  s->MoveAdjustPoint(0, prev, cur, mppSimple, nullptr, nullptr);
  EXPECT_EQ(s->X(), 6);
  EXPECT_EQ(s->Z(), 5);
  s->MoveDelta(1, -1);
  EXPECT_EQ(s->Y(), 7);
  EXPECT_EQ(s->Z(), 5);
  s->SetReadOnly(true);
  // Protection hides the handle, yet a direct move still has to raise instead of being ignored.
  EXPECT_EQ(s->GetAdjustPointCount(), 0);
  EXPECT_THROW(s->MoveAdjustPoint(0, prev, cur, mppSimple, nullptr, nullptr), Exception);
  EXPECT_THROW(s->SetZ(1), Exception);
  EXPECT_EQ(s->Z(), 5);
}

TEST(TrnElements, LineCountChanges) {
  TTriangulation t;
  TTrnBreak* b = NewLine(t, {P3(0, 0, 0), P3(3, 0, 3)});
  // Growing from two vertices to four spreads the added ones evenly between the ends, heights
  // included: the step is (3 - 0) / 3 = 1 in both X and Z.
  b->SetNewPointCount(4);
  ASSERT_EQ(b->PointCount(), 4);
  ExpectPoint(b->GetPoint3D(0), 0, 0, 0);
  ExpectPoint(b->GetPoint3D(1), 1, 0, 1);
  ExpectPoint(b->GetPoint3D(2), 2, 0, 2);
  ExpectPoint(b->GetPoint3D(3), 3, 0, 3);
  // A request below two is held at two, and the leading vertices are the ones that survive.
  b->SetPointCount(1);
  EXPECT_EQ(b->PointCount(), 2);
  ExpectPoint(b->GetPoint3D(1), 1, 0, 1);

  // Inserting takes the height of the vertex that was there; appending 0.
  b->InsertPoint(1, {0.5, 0});
  ExpectPoint(b->GetPoint3D(1), 0.5, 0, 1);
  // Index 3 equals the current count, so this appends.
  b->InsertPoint(3, {9, 9});
  ExpectPoint(b->GetPoint3D(3), 9, 9, 0);
  b->DeletePoint(0);
  ExpectPoint(b->GetPoint3D(0), 0.5, 0, 1);
  // An index past the end is ignored without an exception. The count is 2 + 2 inserted - 1 deleted
  // = 3.
  b->DeletePoint(7);
  EXPECT_EQ(b->PointCount(), 3);

  // A two-vertex line: deleting vertex 0 leaves vertex 1 twice.
  TTrnBreak* two = NewLine(t, {P3(0, 0, 0), P3(5, 5, 5)});
  // The count may not fall below two here, unlike in Validate, which can leave a single vertex.
  two->DeletePoint(0);
  ASSERT_EQ(two->PointCount(), 2);
  ExpectPoint(two->GetPoint3D(0), 5, 5, 5);
  ExpectPoint(two->GetPoint3D(1), 5, 5, 5);
}

TEST(TrnElements, LineValidateClosedAndFlags) {
  TTestTriangulation t;
  TTrnBreak* b = NewLine(t, {P3(1, 1, 1), P3(1, 1, 2), P3(1, 1, 3)});
  // Vertices that coincide in plan collapse into one even when their heights differ, and the last
  // height, 3, wins. The one-vertex result still counts as valid.
  b->Validate();
  ASSERT_EQ(b->PointCount(), 1);
  EXPECT_EQ(b->GetPoint3D(0).Z, 3);
  EXPECT_TRUE(b->IsValid());

  TTrnBreak* ring = NewLine(t, {P3(0, 0, 0), P3(1, 0, 0), P3(0, 0, 1)});
  // Closedness compares heights too: the ends share (0, 0) but lie at 0 and 1, so the line is open
  // until its last vertex is replaced.
  EXPECT_FALSE(ring->IsClosed());
  ring->SetPoint3D(2, P3(0, 0, 0));
  EXPECT_TRUE(ring->IsClosed());

  // Raised only after the geometry is set, so that the option change below is the one edit that
  // can clear it.
  t.SetBuilt(true);
  ring->SetIsoline(true);
  EXPECT_TRUE(ring->Isoline());
  EXPECT_EQ(ring->Options(), TTrnBreak::kIsoline);
  EXPECT_FALSE(t.Built());
  t.SetBuilt(true);
  // Setting the value the line already has is no change, so the built state survives.
  ring->SetIsoline(true);
  EXPECT_TRUE(t.Built());
}

TEST(TrnElements, LineSetAllPointsRefusesShortInput) {
  TTriangulation t;
  TTrnBreak* b = NewLine(t, {P3(0, 0, 0), P3(1, 1, 1), P3(2, 2, 2)});
  const TModelPoint one[1] = {{5, 5}};
  // The first argument is the index of the last vertex, not a count: 1 asks for two points and
  // only one is given. The line keeps its three vertices.
  EXPECT_THROW(b->SetAllPoints(1, one, {}), ETrnException);
  EXPECT_EQ(b->PointCount(), 3);
  const TModelPoint two[2] = {{5, 5}, {6, 6}};
  const double zs[1] = {1};
  // Index 2 asks for three points and three heights, while two points and one height are supplied.
  EXPECT_THROW(b->SetAllPoints(2, two, zs), ETrnException);
  // Exactly two points for last index 1, so this succeeds; an empty height list gives height 0.
  b->SetAllPoints(1, two, {});
  ASSERT_EQ(b->PointCount(), 2);
  ExpectPoint(b->GetPoint3D(1), 6, 6, 0);
}

TEST(TrnElements, LineWithoutTriangulationRaisesClearly) {
  // Without a figure set there is no triangulation: reading answers null or 0, while edits raise
  // an ETrnException.
  TTrnBreak loose(nullptr);
  EXPECT_EQ(loose.Triangulation(), nullptr);
  EXPECT_EQ(loose.PointCount(), 0);
  try {
    loose.SetPointCount(3);
    // FAIL() returns from the test, so reaching it means the call above did not throw.
    FAIL();
  } catch (const ETrnException& e) {
    EXPECT_TRUE(e.Message().contains("не принадлежит триангуляции"));
  }
  TTrnArea area(nullptr);
  EXPECT_THROW(area.AddPoint({1, 1}), ETrnException);
}

TEST(TrnElements, LineFormatAccessors) {
  TTriangulation t;
  t.SetDataFormat(tfSingle);
  TTrnBreak* b = NewLine(t, {P3(0.5, 1.5, 2.5), P3(1, 1, 1)});
  // Raw access works only through the accessor of the current format; the other two raise rather
  // than convert.
  EXPECT_EQ(b->SglPoints(0).Z, 2.5f);
  EXPECT_THROW(b->IntPoints(0), ETrnException);
  EXPECT_THROW(b->DblPoints(0), ETrnException);
}

TEST(TrnElements, LineAdjustPoints) {
  TTriangulation t;
  TTrnBreak* b = NewLine(t, {P3(0, 0, 1), P3(4, 0, 2), P3(4, 4, 3)});
  // Handles alternate between vertices and edge midpoints: an open line of n vertices has 2n - 1,
  // here 5. Even index i is vertex i / 2, odd ones are midpoints, so handle 1 sits at (2, 0).
  ASSERT_EQ(b->GetAdjustPointCount(), 5);
  const TAdjustPoint mid = b->GetAdjustPoint(1, nullptr);
  EXPECT_EQ(mid.PointType, atNew);
  EXPECT_FALSE(mid.Selectable);
  EXPECT_EQ(mid.Position.X, 2);
  TModelPoint prev{2, 0}, cur{2, -1};
  // Dragging a midpoint inserts a vertex at the new place. It takes height 2 from the vertex that
  // stood at index 1, not the edge's mean of 1.5.
  b->MoveAdjustPoint(1, prev, cur, mppMoved, nullptr, nullptr);
  ASSERT_EQ(b->PointCount(), 4);
  ExpectPoint(b->GetPoint3D(1), 2, -1, 2);
  // Handles 0 and 2 name vertices 0 and 1. The midpoint 3 and the index 99, which is out of range,
  // are skipped, and the order of the list does not matter.
  const int32_t del[] = {0, 3, 2, 99};
  EXPECT_TRUE(b->DeleteAdjustPoints(del));
  EXPECT_EQ(b->PointCount(), 2);
  ExpectPoint(b->GetPoint3D(0), 4, 0, 2);
}

TEST(TrnElements, RegionPartsAndAdjustIndices) {
  TTriangulation t;
  TTrnArea* a = NewRegion(t, {{P3(0, 0, 0), P3(4, 0, 0), P3(0, 4, 0)},
                              {P3(10, 10, 1), P3(12, 10, 2), P3(12, 12, 3), P3(10, 12, 4)}});
  EXPECT_EQ(a->PointNumber(), 7);
  // Parts are closed, so each vertex also owns a midpoint of the edge after it: 2 * (3 + 4) = 14.
  EXPECT_EQ(a->GetAdjustPointCount(), 14);
  // The first part takes handles 0 to 5, so 8 is local handle 2, which is vertex 1 of the second
  // part.
  const TAdjustPoint p8 = a->GetAdjustPoint(8, nullptr);
  EXPECT_EQ(p8.PointType, atMain);
  EXPECT_EQ(p8.Position.X, 12);
  EXPECT_EQ(p8.Position.Y, 10);
  // Handle 5 lies on the closing edge from (0, 4) back to (0, 0), hence (0, 2).
  const TAdjustPoint p5 = a->GetAdjustPoint(5, nullptr);
  EXPECT_EQ(p5.PointType, atNew);
  EXPECT_EQ(p5.Position.X, 0);
  EXPECT_EQ(p5.Position.Y, 2);

  int32_t part = 0, index = 0;
  // Plain indices run through the parts in order: 4 - 3 vertices of part 0 = index 1 in part 1.
  // Index 7 is one past the last vertex and gives -1 for both.
  a->PlainIndexToIndices(4, part, index);
  EXPECT_EQ(part, 1);
  EXPECT_EQ(index, 1);
  a->PlainIndexToIndices(7, part, index);
  EXPECT_EQ(part, -1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(a->IndicesToPlainIndex(1, 2), 5);

  try {
    a->GetPartPointCount(2);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Недопустимый номер контура");
  }

  // A single-vertex part: its odd index is a hidden point.
  TTrnArea* single = NewRegion(t, {{P3(1, 1, 0)}});
  EXPECT_EQ(single->GetAdjustPoint(1, nullptr).PointType, atHidden);

  // Deleting adjust points also drops parts left with two vertices or fewer.
  const int32_t none[] = {1};
  // Handle 1 is a midpoint, so nothing is deleted and the result is false.
  EXPECT_FALSE(a->DeleteAdjustPoints(none));
  EXPECT_EQ(a->PartNumber(), 2);
  const int32_t first[] = {0};
  // Losing vertex 0 leaves the triangle with two vertices, so the whole part goes and the
  // four-vertex part moves to index 0.
  EXPECT_TRUE(a->DeleteAdjustPoints(first));
  EXPECT_EQ(a->PartNumber(), 1);
  EXPECT_EQ(a->GetPartPointCount(0), 4);
}

TEST(TrnElements, RegionNewPartsAreOffsetSquares) {
  TTriangulation t;
  TTrnArea* a = NewRegion(t, {{P3(0, 0, 2), P3(10, 0, 4), P3(10, 10, 6), P3(0, 10, 8)}});
  // The new squares are 3 across and take the mean height of the old vertices, (2 + 4 + 6 + 8) / 4
  // = 5. The second square is the first one shifted by (5, -5).
  a->SetNewPartNumber(3, 3);
  ASSERT_EQ(a->PartNumber(), 3);
  ExpectPoint(a->GetPoint3D(1, 0), 9, 1, 5);
  ExpectPoint(a->GetPoint3D(1, 2), 12, -2, 5);
  ExpectPoint(a->GetPoint3D(2, 0), 14, -4, 5);
  ExpectPoint(a->GetPoint3D(2, 2), 17, -7, 5);
  // Asking for fewer parts than exist removes none.
  a->SetNewPartNumber(2, 3);
  EXPECT_EQ(a->PartNumber(), 3);

  // Old parts without a vertex: new squares at height 0.
  TTrnArea* empty = t.NewArea(true);
  empty->SetPartNumber(1);
  empty->SetNewPartNumber(2, 1);
  ASSERT_EQ(empty->GetPartPointCount(1), 4);
  EXPECT_EQ(empty->GetPoint3D(1, 0).Z, 0);
}

TEST(TrnElements, RegionUndoRestoresVerticesWithHeights) {
  TTriangulation t;
  TTrnArea* a = NewRegion(t, {{P3(0, 0, 1), P3(4, 0, 2), P3(4, 4, 3), P3(0, 4, 4)}});
  a->SetKind(takRegionZ);
  TUndoManager* m = t.UndoManager();
  // The vertices behind the deleted one move down an index together with their heights.
  a->DeletePoint(0, 1);
  ASSERT_EQ(a->GetPartPointCount(0), 3);
  ExpectPoint(a->GetPoint3D(0, 1), 4, 4, 3);
  TUndoManager::Undo(m);
  ASSERT_EQ(a->GetPartPointCount(0), 4);
  ExpectPoint(a->GetPoint3D(0, 1), 4, 0, 2);
  ExpectPoint(a->GetPoint3D(0, 3), 0, 4, 4);

  // Inserting keeps every other vertex's height with its vertex.
  a->InsertPoint(0, 1, {2, 0});
  ExpectPoint(a->GetPoint3D(0, 1), 2, 0, 2);
  ExpectPoint(a->GetPoint3D(0, 2), 4, 0, 2);

  // A deleted part comes back in its place.
  a->SetPartNumber(2);
  a->SetPartPointCount(1, 1);
  a->SetPoint3D(1, 0, P3(7, 7, 7));
  // The part holding (7, 7, 7) becomes part 0; after the undo it must be back at index 1.
  a->DeletePart(0);
  ASSERT_EQ(a->PartNumber(), 1);
  TUndoManager::Undo(m);
  ASSERT_EQ(a->PartNumber(), 2);
  EXPECT_EQ(a->GetPartPointCount(0), 5);
  ExpectPoint(a->GetPoint3D(1, 0), 7, 7, 7);
  // The only part is kept.
  TTrnArea* one = NewRegion(t, {{P3(0, 0, 0)}});
  one->DeletePart(0);
  EXPECT_EQ(one->PartNumber(), 1);
}

TEST(TrnElements, RegionKindKeepsFlagsAndInspectorFieldsLeaveBuilt) {
  TTestTriangulation t;
  TTrnArea* a = t.NewArea(true);
  EXPECT_EQ(a->Color(), clNone);
  EXPECT_EQ(a->PartNumber(), 0);
  // A point added to a region without parts creates the first part; from then on a request for
  // zero parts leaves one.
  a->AddPoint({1, 1});
  EXPECT_EQ(a->PartNumber(), 1);
  a->SetPartNumber(0);
  EXPECT_EQ(a->PartNumber(), 1);
  a->SetSmooth(true);
  a->SetNoIsolines(true);
  // Set after the flags on purpose: changing the kind must leave Smooth and NoIsolines as they
  // were.
  a->SetKind(takEqualZ);
  EXPECT_EQ(a->Kind(), takEqualZ);
  EXPECT_TRUE(a->Smooth());
  EXPECT_TRUE(a->NoIsolines());
  EXPECT_FALSE(a->CutTriangles());
  t.SetBuilt(true);
  // Colour and common height do not clear the built state, so it is checked only after both have
  // been set.
  a->SetColor(0x123456);
  a->SetCommonZ(4);
  EXPECT_TRUE(t.Built());
}

TEST(TrnElements, RegionSetAllPointsChecksItsInput) {
  TTriangulation t;
  TTrnArea* a = t.NewArea(true);
  a->SetPartNumber(2);
  const TModelPoint pts[5] = {{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}};
  const int32_t counts[2] = {3, 3};
  // The part counts ask for 3 + 3 = 6 vertices from an array of five. The check comes before any
  // write, so both parts stay empty.
  EXPECT_THROW(a->SetAllPoints(pts, counts, {}), ETrnException);
  EXPECT_EQ(a->PointNumber(), 0);
  const int32_t fit[2] = {3, 2};
  const double zs[5] = {1, 2, 3, 4, 5};
  // With counts 3 and 2 the flat array splits after index 2, so vertex 1 of part 1 is entry 4,
  // with height 5.
  a->SetAllPoints(pts, fit, zs);
  ExpectPoint(a->GetPoint3D(1, 1), 6, 5, 5);
  std::vector<TModelPoint> back(5);
  std::vector<int32_t> backCounts(2);
  // Heights are optional on reading: a null pointer skips them.
  a->GetAllPoints(back.data(), backCounts.data(), nullptr);
  EXPECT_EQ(backCounts[1], 2);
  EXPECT_EQ(back[3].X, 5);
}

TEST(TrnElements, RegionValidateKeepsTheLaterVertex) {
  TTriangulation t;
  TTrnArea* a = NewRegion(t, {{P3(0, 0, 1), P3(0, 0, 2), P3(5, 0, 3), P3(5, 0, 4)}});
  // Each pair shares its plan position, so the later height of each remains, 2 and 4. The part
  // stays although only two vertices are left.
  a->Validate();
  ASSERT_EQ(a->GetPartPointCount(0), 2);
  ExpectPoint(a->GetPoint3D(0, 0), 0, 0, 2);
  ExpectPoint(a->GetPoint3D(0, 1), 5, 0, 4);
}

TEST(TrnElements, FlipCorners) {
  TTestTriangulation t;
  auto* f = static_cast<TTrnFlip*>(t.Flips()->Add());
  try {
    f->SetCorner(4, {0, 0});
    FAIL();
  } catch (const ETrnException& e) {
    EXPECT_EQ(e.Message(), "Индекс (4) контрольной точки переброски рёбер выходит за допустимый диапазон 0..3");
  }
  f->SetReadOnly(true);
  // The index is checked before the protection.
  EXPECT_THROW(f->GetCorner(-1), ETrnException);
  EXPECT_THROW(f->SetCorner(1, {1, 1}), Exception);
  f->SetReadOnly(false);
  f->SetQuadrangle({{{0, 0}, {0, 2}, {2, 2}, {2, 0}}});
  f->SetApplied(true);
  t.SetBuilt(true);
  // Moving a corner withdraws both the applied mark and the built state, which is why both are
  // raised just before.
  f->SetCorner(2, {3, 3});
  EXPECT_FALSE(f->Applied());
  EXPECT_FALSE(t.Built());
  EXPECT_EQ(f->GetBounds().Xmax, 3);
  TModelPoint inside{1, 1};
  EXPECT_EQ(f->DistanceTo(inside, -1), -1);
  EXPECT_EQ(f->AsShape()->ClassType(), &TShapePolygon::ClassInfo);
}

TEST(TrnElements, ModifierEdits) {
  TTestTriangulation t;
  auto* m = static_cast<TTrnModifier*>(t.Modifiers()->Add());
  // Here the first argument is a count, unlike the last index taken by the line's SetAllPoints.
  m->SetModelPoints(1, std::vector<TModelPoint>{{1, 1}});
  ASSERT_EQ(m->GetAdjustPointCount(), 1);
  EXPECT_EQ(m->GetAdjustPoint(0, nullptr).PointType, atContact);
  m->SetNewPointCount(2);
  m->SetPoint(1, {4, 1});
  // Four vertices spread evenly from x = 1 to x = 4 give 1, 2, 3, 4.
  m->SetNewPointCount(4);
  EXPECT_EQ(m->GetPoint(1).X, 2);
  EXPECT_EQ(m->GetPoint(3).X, 4);
  // Four vertices make 7 handles; the end vertex 6 is a contact, while the inner vertex at handle
  // 2 is an ordinary one.
  EXPECT_EQ(m->GetAdjustPoint(6, nullptr).PointType, atContact);
  EXPECT_EQ(m->GetAdjustPoint(2, nullptr).PointType, atMain);
  try {
    m->GetPoint(4);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "Индекс списка слишком велик (4)");
  }
  EXPECT_THROW(m->SetModelPoints(3, std::vector<TModelPoint>{{1, 1}}), ETrnException);
  EXPECT_EQ(m->PointCount(), 4);

  t.SetBuilt(true);
  // Neither the kind nor the colour of a modifier clears the built state.
  m->SetKind(tmkCutter);
  m->SetColor(5);
  EXPECT_TRUE(t.Built());

  m->SetModelPoints(3, std::vector<TModelPoint>{{2, 2}, {2, 2}, {2, 2}});
  m->Validate();
  EXPECT_EQ(m->PointCount(), 1);
}

TEST(TrnElements, ModifierFindsCrossings) {
  TTriangulation t;
  auto* m = static_cast<TTrnModifier*>(t.Modifiers()->Add());
  m->SetModelPoints(2, std::vector<TModelPoint>{{0, 0}, {2, 2}});
  auto poly = TShapePolyline::CreateNew(TModelPointDynArray{{0, 2}, {2, 0}});
  int found = 0;
  TModelPoint at{0, 0};
  // The diagonals cross once, at (1, 1), and the callback must report that point a single time;
  // the segment further on touches nothing and reports none.
  m->FindIntersections(
      poly.get(), false,
      [&](const TModelPoint& P, double) {
        ++found;
        at = P;
      },
      false, 0.01, 100);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(at.X, 1, 1e-9);
  auto away = TShapePolyline::CreateNew(TModelPointDynArray{{5, 5}, {6, 6}});
  found = 0;
  m->FindIntersections(away.get(), false, [&](const TModelPoint&, double) { ++found; }, false, 0.01, 100);
  EXPECT_EQ(found, 0);
}

TEST(TrnElements, AssignFromAnotherKindIsIgnored) {
  TTriangulation t;
  TTrnBreak* b = NewLine(t, {P3(0, 0, 0), P3(1, 1, 1)});
  TTrnArea* a = NewRegion(t, {{P3(5, 5, 5)}});
  TUndoManager* m = t.UndoManager();
  // Building the elements may already have filled the undo list, so the count is compared with
  // this value and not with zero.
  const int32_t before = TUndoManager::UndoCount(m);
  b->Assign(a);
  auto shape = TShapePoint::CreateNew({1, 1});
  b->Assign(shape.get());
  EXPECT_EQ(TUndoManager::UndoCount(m), before);
  EXPECT_EQ(b->PointCount(), 2);

  TTrnBreak* other = NewLine(t, {P3(7, 7, 7), P3(8, 8, 8), P3(9, 9, 9)});
  // A source of the same kind replaces the whole contents, count included: two vertices become
  // three.
  b->Assign(other);
  ASSERT_EQ(b->PointCount(), 3);
  ExpectPoint(b->GetPoint3D(2), 9, 9, 9);
}

TEST(TrnElements, ReadOnlyElementsRaiseBeforeChanging) {
  TTriangulation t;
  TTrnBreak* b = NewLine(t, {P3(0, 0, 0), P3(1, 1, 1)});
  TTrnArea* a = NewRegion(t, {{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)}});
  auto* m = static_cast<TTrnModifier*>(t.Modifiers()->Add());
  m->SetModelPoints(2, std::vector<TModelPoint>{{0, 0}, {1, 1}});
  // Protection is switched on only after the elements are filled, as the setters raise from here
  // on.
  for (TFigure* f : std::initializer_list<TFigure*>{b, a, m}) f->SetReadOnly(true);
  const std::vector<std::function<void()>> edits = {
      [&] { b->SetPoint(0, {5, 5}); }, [&] { b->SetNewPointCount(5); },  [&] { b->SetSmooth(true); },
      [&] { b->InsertPoint(0, {5, 5}); }, [&] { a->SetPoint(0, 0, {5, 5}); }, [&] { a->DeletePoint(0, 0); },
      [&] { a->SetKind(takHole); },        [&] { a->SetNewPartNumber(3, 1); }, [&] { m->SetPoint(0, {5, 5}); },
      [&] { m->MoveDelta(1, 1); },
  };
  // The index is printed on failure to tell which edit was let through. The checks after the loop
  // show that no edit left a partial change.
  for (size_t i = 0; i < edits.size(); ++i) EXPECT_THROW(edits[i](), Exception) << i;
  ExpectPoint(b->GetPoint3D(0), 0, 0, 0);
  EXPECT_FALSE(b->Smooth());
  EXPECT_EQ(a->GetPartPointCount(0), 3);
  EXPECT_EQ(a->Kind(), takRegion);
  EXPECT_EQ(m->GetPoint(0).X, 0);
  EXPECT_EQ(b->GetAdjustPointCount(), 0);
}

// Every kind round-trips its stream form in every format, refuses version 2
// naming its noun, and fails cleanly on every truncation.
TEST(TrnElements, StreamForms) {
  for (TTriangulationFormat format : {tfInteger, tfSingle, tfDouble}) {
    SCOPED_TRACE(int(format));
    TTriangulation t;
    t.SetDataFormat(format);
    // Whole coordinates here and in the line and region fit all three formats without rounding.
    TTrnSource* s = t.AddSource({1, 2}, 3, 11, true);
    TTrnBreak* b = NewLine(t, {P3(1, 2, 3), P3(4, 5, 6), P3(7, 8, 9)});
    b->SetId(5);
    b->SetCutTriangles(true);
    TTrnArea* a = NewRegion(t, {{P3(0, 0, 1), P3(4, 0, 2), P3(4, 4, 3)}, {P3(9, 9, 9)}});
    a->SetKind(takHoleComZ);
    a->SetCommonZ(2.5);
    a->SetColor(0x00FF00);
    a->SetId(-3);
    auto* f = static_cast<TTrnFlip*>(t.Flips()->Add());
    f->SetQuadrangle({{{0, 0}, {0, 1.5}, {2, 2}, {2, 0}}});
    auto* m = static_cast<TTrnModifier*>(t.Modifiers()->Add());
    m->SetModelPoints(2, std::vector<TModelPoint>{{0, 0.25}, {3, 3}});
    m->SetKind(tmkBergstrich);
    m->SetColor(77);
    // One hidden element makes the visibility comparison below meet a value of false as well.
    b->SetVisible(false);

    const std::vector<std::pair<TTrnFigure*, QString>> elements = {
        {s, "исходная точка"}, {b, "структурная линия"}, {a, "регион"}, {f, "переброска рёбер"}, {m, "модификатор"}};
    for (const auto& [element, noun] : elements) {
      SCOPED_TRACE(noun.toStdString());
      const QByteArray data = Saved(element);
      std::unique_ptr<TFigure> copy = Copy(element);
      // Equal bytes stand for equality of everything the stream form carries, so no field-by-field
      // comparison is needed.
      EXPECT_EQ(Saved(copy.get()), data);
      EXPECT_EQ(copy->Visible(), element->Visible());

      QByteArray newer = data;
      // The stream begins with a four-byte version stored low byte first, so changing byte 0 is
      // enough to make it version 2.
      newer[0] = 2;
      try {
        Load(copy.get(), newer);
        ADD_FAILURE();
      } catch (const EVersionMismatch& e) {
        EXPECT_TRUE(e.Message().contains(noun)) << e.Message().toStdString();
      }
      for (qsizetype cut = 0; cut < data.size(); ++cut) {
        // A full copy is the target of each cut, so a load that stored some fields before running
        // out of data would show up as different bytes.
        std::unique_ptr<TFigure> target = Copy(element);
        EXPECT_THROW(Load(target.get(), data.left(cut)), Exception) << cut;
        EXPECT_EQ(Saved(target.get()), data) << cut;
      }
    }
    EXPECT_EQ(t.Breaks()->GetItem(0)->Options(), TTrnBreak::kCutTriangles);
  }
}

TEST(TrnElements, HugeCountsInAStreamAreRefusedBeforeAllocating) {
  TTriangulation t;
  TTrnBreak* b = NewLine(t, {P3(1, 2, 3), P3(4, 5, 6)});
  QByteArray data = Saved(b);
  // Version, figure version, flags, id, options: the count follows.
  const qsizetype at = 4 + 4 + 4 + 4 + 1;
  const int32_t huge = 0x7FFFFFFF;
  std::memcpy(data.data() + at, &huge, 4);
  // The count must be checked against the data that is left: 2147483647 vertices would otherwise
  // be requested from memory before the read fails.
  EXPECT_THROW(Load(b, data), EReadError);
  EXPECT_EQ(b->PointCount(), 2);
}

}  // namespace
}  // namespace tavex
