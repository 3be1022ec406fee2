/*
 * Checks the conversion table by examples from each group of source kinds, then the ownership
 * rules of ConvertTo and assignment between different kinds. The expected vertices are written
 * out, since the kinds differ mainly in whether a ring is closed, how parts are joined and which
 * values are carried. Class casts and type codes confirm that the result has the class asked for.
 */
#include <gtest/gtest.h>

#include "core/geometry/points.h"
#include "framework/shapes/shape_collections.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_linestrings.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "testing/printers.h"

namespace tavex {
namespace conversiontest {

using TPts = TModelPointDynArray;

// A shape whose class answers a code outside the table.
class TStrayShape : public TShapeMultipoint {
  TAVEX_FIGURE_CLASS(TStrayShape)

 public:
  using TShapeMultipoint::TShapeMultipoint;
  // Code 7 belongs to no kind, which lets the test reach the refusal of an unknown source.
  uint8_t GetShapeType() const override { return 7; }
};
// The definition stands after the class because sizeof and the creating function need the complete
// type.
inline const TFigureClassInfo TStrayShape::ClassInfo{
    "TStrayShape", &TShapeMultipoint::ClassInfo, sizeof(TStrayShape),
    [](IFigureEvents* AEvents) -> TFigure* { return new TStrayShape(AEvents); }};

// Null for measures and heights asks for the coordinates only.
TPts PointsOf(TShapeFigure& S) {
  TPts p;
  S.GetTotalPoints(p, nullptr, nullptr);
  return p;
}

// Sizes are compared first, so that B can be indexed with A's range.
bool Same(const TPts& A, const TPts& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (!SameModelPoints(A[i], B[i])) return false;
  return true;
}

TEST(ShapeConversion, ExamplesOfEveryGroup) {
  auto triangle = TShapePolygon::CreateNew(TPts{{0, 0}, {1, 0}, {1, 1}});
  auto asPolyline = triangle->CloneAs(3);
  ASSERT_NE(dynamic_cast<TShapePolyline*>(asPolyline.get()), nullptr);
  EXPECT_TRUE(Same(PointsOf(*asPolyline), {{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
  auto asLine = triangle->CloneAs(2);
  ASSERT_NE(dynamic_cast<TShapeLinestring*>(asLine.get()), nullptr);
  // Three stored vertices become four, since a line has to return to its start to show the ring.
  EXPECT_TRUE(Same(PointsOf(*asLine), {{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
  // A multipoint has no outline, so the closing vertex is not added.
  EXPECT_TRUE(Same(PointsOf(*triangle->CloneAs(8)), {{0, 0}, {1, 0}, {1, 1}}));

  auto twoParts = TShapePolyline::CreateNew(TModelPointDynMatrix{TPts{{0, 0}, {1, 0}}, TPts{{5, 5}, {6, 6}}});
  // Both parts form one line, which gains a segment from {1, 0} to {5, 5} that the source did not
  // have.
  EXPECT_TRUE(Same(PointsOf(*twoParts->CloneAs(2)), {{0, 0}, {1, 0}, {5, 5}, {6, 6}}));

  auto pointMZ = TShapePointMZ::CreateNewMZ({3, 4}, 5, 7);
  // Code 25 carries measures only: the point becomes three equal vertices with measure 5, and the
  // height 7 is lost.
  auto polygonM = pointMZ->CloneAs(25);
  auto* pm = dynamic_cast<TShapePolygonM*>(polygonM.get());
  ASSERT_NE(pm, nullptr);
  ASSERT_EQ(pm->PointNumber(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(SameModelPoints(pm->GetPoint(0, i), {3, 4}));
    EXPECT_EQ(pm->GetPointM(0, i), 5);
  }
  // A point with values enters the collection as a polygon, in contrast to the plain point further
  // down.
  auto collectionMZ = pointMZ->CloneAs(19);
  auto* cmz = dynamic_cast<TShapeCollectionMZ*>(collectionMZ.get());
  ASSERT_NE(cmz, nullptr);
  ASSERT_EQ(cmz->ShapeNumber(), 1);
  auto* member = dynamic_cast<TShapePolygonMZ*>(cmz->GetShape(0));
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->GetPointM(0, 2), 5);
  EXPECT_EQ(member->GetPointZ(0, 2), 7);

  auto point = TShapePoint::CreateNew({1, 2});
  auto inCollection = point->CloneAs(9);
  ASSERT_EQ(inCollection->GetShapeType(), 9);
  EXPECT_NE(dynamic_cast<TShapePoint*>(static_cast<TShapeCollection*>(inCollection.get())->GetShape(0)), nullptr);
  auto inAny = point->CloneAs(40);
  ASSERT_NE(dynamic_cast<TShapeCollectionAny*>(inAny.get()), nullptr);
  // The member keeps the plain code 1, as the collection of any content sets no variant.
  EXPECT_EQ(static_cast<TShapeCollection*>(inAny.get())->GetShape(0)->GetShapeType(), 1);

  auto multipointM = TShapeMultipointM::CreateNewM(TPts{{0, 0}, {2, 2}}, {4, 6});
  // The target has heights but no measures, so 4 and 6 are dropped.
  auto lineZ = multipointM->CloneAs(32);
  auto* lz = dynamic_cast<TShapeLinestring_Z*>(lineZ.get());
  ASSERT_NE(lz, nullptr);
  EXPECT_EQ(lz->PointNumber(), 2);
  EXPECT_EQ(lz->GetPointZ(1), 0) << "heights the source lacks are 0";
  auto centre = multipointM->CloneAs(21);
  EXPECT_TRUE(SameModelPoints(centre->Vertex(0), {1, 1}));
  // The point lies in the middle of the bounds, and its measure is (4 + 6) / 2 = 5.
  EXPECT_EQ(centre->VertexM(0), 5) << "the average measure";

  auto plainLines = TShapeCollection::CreateNewOf(
      {TShapePolyline::CreateNew(TPts{{0, 0}, {0, 3}, {3, 3}}).release(),
       TShapePolyline::CreateNew(TPts{{5, 5}, {6, 6}}).release()});
  auto measuredLines = plainLines->CloneAs(29);
  auto* cm = dynamic_cast<TShapeCollectionM*>(measuredLines.get());
  ASSERT_NE(cm, nullptr);
  ASSERT_EQ(cm->ShapeNumber(), 2);
  auto* lm = dynamic_cast<TShapePolylineM*>(cm->GetShape(0));
  ASSERT_NE(lm, nullptr);
  // The plain lines had no measures, so the new ones start at 0.
  EXPECT_EQ(lm->GetPointM(0, 1), 0);
  auto multipolygon = plainLines->CloneAs(6);
  auto* mp = dynamic_cast<TShapeMultiPolygon*>(multipolygon.get());
  ASSERT_NE(mp, nullptr);
  ASSERT_EQ(mp->ShapeNumber(), 2);
  EXPECT_EQ(mp->GetShape(0)->GetShapeType(), 5);
  // Each member was converted by itself and its points taken as stored, so the ring has three
  // points.
  EXPECT_TRUE(Same(PointsOf(*mp->GetShape(0)), {{0, 0}, {0, 3}, {3, 3}}));
  auto asPolygon = plainLines->CloneAs(5);
  EXPECT_EQ(static_cast<TShapeMultipart*>(asPolygon.get())->PartNumber(), 2);
  // The same line counts four points here, because a collection turned into one polygon asks its
  // members for closed parts.
  EXPECT_EQ(static_cast<TShapeMultipart*>(asPolygon.get())->GetPartPointNumber(0), 4) << "closed";

  auto any = TShapeCollection::CreateNewOf<TShapeCollectionAny>(
      {TShapePolylineM::CreateNewValues(TPts{{0, 0}, {4, 0}}, {2, 4}, {}).release()});
  // The member is a polyline, yet the answer is null: the collection's code decides, not its
  // content.
  EXPECT_EQ(any->CloneAs(3), nullptr);
  auto anyPoint = any->CloneAs(21);
  ASSERT_NE(anyPoint, nullptr);
  EXPECT_TRUE(SameModelPoints(anyPoint->Vertex(0), {2, 0}));
  // The measures 2 and 4 average to 3, and the centroid of the line from {0, 0} to {4, 0} is {2,
  // 0}.
  EXPECT_EQ(anyPoint->VertexM(0), 3);

  // An unknown code gives null as a target but raises an error as a source, as the stray shape
  // shows next.
  EXPECT_EQ(triangle->CloneAs(7), nullptr);
  TStrayShape stray(nullptr);
  EXPECT_THROW(stray.CloneAs(1), EShapeError);

  auto polyline = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 1}});
  // Only the variant of 19 counts, not its kind: polyline 3 becomes 13 and no collection is made.
  auto mz = polyline->CloneAsDimension(19);
  ASSERT_NE(dynamic_cast<TShapePolylineMZ*>(mz.get()), nullptr);
  auto again = static_cast<TShapeFigure*>(mz.get())->CloneAsDimension(19);
  ASSERT_NE(dynamic_cast<TShapePolylineMZ*>(again.get()), nullptr);
  // With the variant already right the result is still a new object, so both can be owned
  // separately.
  EXPECT_NE(again.get(), mz.get());
  EXPECT_EQ(polyline->CloneAsPolygon(29)->GetShapeType(), 25);
  // Target 40 leaves the variant to the source, and a point with both values gives polygon 15.
  EXPECT_EQ(pointMZ->CloneAsPolygon(40)->GetShapeType(), 15);
}

TEST(ShapeConversion, ConvertToConsumesOnlyWhatItReplaces) {
  std::unique_ptr<TShapeFigure> shape = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 1}});
  TShapeFigure* original = shape.get();
  std::unique_ptr<TShapeFigure> same = ConvertTo(shape, 3);
  EXPECT_EQ(same.get(), original) << "its own code gives the same object";
  EXPECT_EQ(shape, nullptr);

  std::unique_ptr<TShapeFigure> kept = std::move(same);
  // Code 7 has no conversion, so ownership must not move.
  std::unique_ptr<TShapeFigure> none = ConvertTo(kept, 7);
  EXPECT_EQ(none, nullptr);
  ASSERT_EQ(kept.get(), original) << "without a result the source stays the caller's";

  std::unique_ptr<TShapeFigure> converted = ConvertTo(kept, 13);
  ASSERT_NE(converted, nullptr);
  // The source was freed once the result existed; original now points to a deleted shape.
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(converted->GetShapeType(), 13);
}

// Assigning converts the content to the target's kind while the target stays the object and class
// it was.
TEST(ShapeConversion, AssignAcrossKindsKeepsTheTargetsClass) {
  auto polyline = TShapePolyline::CreateNew(TPts{{0, 0}, {1, 1}, {2, 0}});
  TShapePolylineM target(nullptr);
  target.Assign(polyline.get());
  EXPECT_EQ(target.GetShapeType(), 23);
  EXPECT_EQ(target.PointNumber(), 3);
  // The polyline has no measures to give, so the target's are filled with 0.
  EXPECT_EQ(target.GetPointM(0, 2), 0);

  auto polygon = TShapePolygon::CreateNew(TPts{{0, 0}, {1, 1}, {2, 0}});
  TShapePolyline closedLine(nullptr);
  closedLine.Assign(polygon.get());
  EXPECT_EQ(closedLine.GetShapeType(), 3);
  EXPECT_EQ(closedLine.PointNumber(), 4) << "the ring closed";

  TShapeMultipoint cloud(nullptr);
  cloud.Assign(polygon.get());
  // The same polygon gives three points here and four as a line, since a set of points needs no
  // closing vertex.
  EXPECT_EQ(cloud.PointNumber(), 3);

  // A collection of any content converts into points only.
  auto any = std::make_unique<TShapeCollectionAny>(nullptr);
  TShapePolyline line(nullptr);
  // The collection is empty and is still refused. Assign reports the impossible conversion as an
  // error, where CloneAs returns null.
  EXPECT_THROW(line.Assign(any.get()), EShapeError);
}

}  // namespace conversiontest
}  // namespace tavex
