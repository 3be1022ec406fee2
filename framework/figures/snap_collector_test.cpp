/*
 * Checks the splitting and forwarding done by TGeometryCollector with a collector that records the
 * calls it gets. Segments and cubic pieces are stored with their geometry and options, while the
 * other elements leave only a word in Calls. The tests feed composite geometry or short forms and
 * compare the records, in order, with corners worked out by hand. The records only grow, so a
 * count covers every input since the last clear.
 */
#include "framework/figures/snap_collector.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/geometry/bezier.h"

namespace tavex {
namespace {

// Records what it is told, as a concrete collector of a map window would receive it.
class TRecordingCollector : public TGeometryCollector {
 public:
  // Holds the texts by value, so the record stays valid after the temporaries of the call are
  // gone.
  struct TSegment {
    TModelPoint A, B;
    QString Description, Beginning, Ending;
    TSnapOptions Options;
    // Compared as an address only and never read through.
    void* UserData;
  };
  std::vector<TSegment> Segments;
  std::vector<TModelBezier3Segment> Beziers;
  // Filled in the same call as Beziers, so the indices match until one of the two is cleared
  // alone.
  std::vector<TSnapOptions> BezierOptions;
  // Segments and cubic pieces leave no entry here; the rest are logged in call order.
  std::vector<QString> Calls;

  using TGeometryCollector::AddPoint;
  using TGeometryCollector::AddPoints;
  using TGeometryCollector::AddSegment;
  using TGeometryCollector::AddCircle;

  // The override hides the other AddPoint overloads of the base, and the using declarations above
  // bring the short forms back. Names without such a line, such as AddArc, offer only the full
  // form on this type. The text is appended, so an empty one shows as "point " with nothing after
  // the space.
  void AddPoint(const TModelPoint&, const QString& D, void*) override { Calls.push_back("point " + D); }
  void AddPoints(const TModelPointDynArray&, const QString&, void*) override { Calls.push_back("points"); }
  void AddPoints(const TModelPointDynMatrix&, const QString&, void*) override { Calls.push_back("matrix"); }
  void AddSegment(const TModelPoint& A, const TModelPoint& B, const QString& D, const QString& BD,
                  const QString& ED, TSnapOptions O, void* U) override {
    Segments.push_back({A, B, D, BD, ED, O, U});
  }
  void AddCircle(const TModelPoint&, double, const QString&, TSnapOptions, void*) override {
    Calls.push_back("circle");
  }
  void AddArc(const TModelPoint&, double, double, double, const QString&, const QString&,
              const QString&, TSnapOptions, void*) override {
    Calls.push_back("arc");
  }
  void AddEllipse(const TModelEllipse&, const QString&, TSnapOptions, void*) override { Calls.push_back("ellipse"); }
  void AddEllipseArc(const TModelEllipseArc&, const QString&, const QString&, const QString&,
                     TSnapOptions, void*) override {
    Calls.push_back("ellipse arc");
  }
  void AddBezier3(const TModelBezier3Segment& S, const QString&, const QString&, const QString&,
                  TSnapOptions O, void*) override {
    Beziers.push_back(S);
    BezierOptions.push_back(O);
  }
  void AddBezier5(const TModelBezier5Segment&, const QString&, const QString&, const QString&,
                  TSnapOptions, void*) override {
    Calls.push_back("bezier5");
  }
  void AddClothoid(const TClothoidFull&, const QString&, const QString&, const QString&,
                   TSnapOptions, void*) override {
    Calls.push_back("clothoid");
  }
  void AddClothoidPart(const TClothoidPart&, const QString&, const QString&, const QString&,
                       TSnapOptions, void*) override {
    Calls.push_back("clothoid part");
  }
};

// Exact comparison, without a tolerance, fits because the expected coordinates are small whole
// numbers.
bool SameSnapPoint(const TModelPoint& A, const TModelPoint& B) { return A.X == B.X && A.Y == B.Y; }

TEST(GeometryCollector, PolyBreaksIntoSegmentsAndClosesPolygonsOfThreeOrMore) {
  int owner = 0;
  struct Case {
    TModelPointDynArray Points;
    bool Polygon;
    size_t Segments;
  };
  // The boundary counts: no point and one point give no segment, and two points give one even as a
  // polygon.
  for (const Case& c : {Case{{}, true, 0}, Case{{{1, 1}}, true, 0}, Case{{{0, 0}, {1, 0}}, true, 1},
                        Case{{{0, 0}, {1, 0}, {1, 1}}, false, 2}, Case{{{0, 0}, {1, 0}, {1, 1}}, true, 3}}) {
    TRecordingCollector collector;
    // The text is not empty, so the check below proves that it is dropped and not merely absent.
    collector.AddPoly(c.Points, c.Polygon, QStringLiteral("контур"), &owner);
    ASSERT_EQ(collector.Segments.size(), c.Segments);
    for (const auto& s : collector.Segments) {
      EXPECT_EQ(s.UserData, &owner);
      EXPECT_TRUE(s.Description.isEmpty());
      EXPECT_EQ(s.Options, TSnapOptions{});
    }
    // Only the closed triangle reaches three segments; the third runs from the last point to the
    // first.
    if (c.Segments == 3) {
      EXPECT_TRUE(SameSnapPoint(collector.Segments[2].A, {1, 1}));
      EXPECT_TRUE(SameSnapPoint(collector.Segments[2].B, {0, 0}));
    }
  }
  TRecordingCollector collector;
  // 3 sides for the triangle plus 1 for the two-point row makes 4; a segment joining the rows
  // would make 5.
  collector.AddPoly(TModelPointDynMatrix{{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}, {6, 6}}}, true, nullptr);
  EXPECT_EQ(collector.Segments.size(), 4u);
}

TEST(GeometryCollector, ParallelogramAndRectangleSidesCarryTheirTexts) {
  TRecordingCollector collector;
  TModelParallelogram par{{{{0, 1}, {0, 0}, {2, 0}}}};  // corner 1 is the shared corner
  collector.AddParallelogram(par, "d", "b", "e", {soNoEndingPoint}, nullptr);
  ASSERT_EQ(collector.Segments.size(), 4u);
  EXPECT_TRUE(SameSnapPoint(collector.Segments[2].B, {2, 1}));  // C3 = C0 + C2 - C1
  EXPECT_TRUE(SameSnapPoint(collector.Segments[3].A, {2, 1}));
  EXPECT_TRUE(SameSnapPoint(collector.Segments[3].B, {0, 1}));
  EXPECT_EQ(collector.Segments[0].Beginning, "b");
  EXPECT_TRUE(collector.Segments[1].Options.Contains(soNoEndingPoint));
  EXPECT_FALSE(collector.Segments[1].Options.Contains(soNoBeginningPoint));

  // Without this the next count would be 8.
  collector.Segments.clear();
  collector.AddRectSnapInfo(ModelRect(3, 3, 3, 3), nullptr);  // a point still gives four sides
  ASSERT_EQ(collector.Segments.size(), 4u);
  collector.Segments.clear();
  collector.AddRectSnapInfo(ModelRect(0, 0, 4, 2), "r", "", "", {}, nullptr);
  ASSERT_EQ(collector.Segments.size(), 4u);
  const TModelPoint corners[] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};  // counter-clockwise
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(SameSnapPoint(collector.Segments[i].A, corners[i]));
    EXPECT_TRUE(SameSnapPoint(collector.Segments[i].B, corners[(i + 1) % 4]));
    EXPECT_EQ(collector.Segments[i].Description, "r");
  }
}

TEST(GeometryCollector, PolyDrawPathsBecomeBezierPiecesWithoutEndPoints) {
  TRecordingCollector collector;
  // Mismatched arrays report nothing.
  collector.AddPolyDraw({{0, 0}, {1, 1}}, {PT_MOVETO}, nullptr);
  EXPECT_TRUE(collector.Beziers.empty());
  // A move-to and a line-to: one straight cubic with both controls on the end.
  collector.AddPolyDraw({{0, 0}, {4, 2}}, {PT_MOVETO, PT_LINETO | PT_CLOSEFIGURE}, nullptr);
  // One piece only: the close flag adds no side back to (0, 0).
  ASSERT_EQ(collector.Beziers.size(), 1u);
  const auto& p = collector.Beziers[0].P;
  EXPECT_TRUE(SameSnapPoint(p[0], {0, 0}));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(SameSnapPoint(p[i], {4, 2}));
  EXPECT_TRUE(collector.BezierOptions[0].Contains(soNoBeginningPoint));
  EXPECT_TRUE(collector.BezierOptions[0].Contains(soNoEndingPoint));
  // Two runs: a curve, then a move and two lines.
  collector.Beziers.clear();
  collector.AddPolyDraw({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {10, 10}, {11, 10}, {11, 11}},
                        {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO, PT_MOVETO, PT_LINETO, PT_LINETO},
                        nullptr);
  // The first run gives one piece. The second, a move and two lines, is 1 + 3 + 3 = 7 points and
  // gives two, so index 2 is the line from (11, 10) to (11, 11).
  ASSERT_EQ(collector.Beziers.size(), 3u);
  EXPECT_TRUE(SameSnapPoint(collector.Beziers[0].P[2], {2, 1}));
  EXPECT_TRUE(SameSnapPoint(collector.Beziers[2].P[0], {11, 10}));
  EXPECT_TRUE(SameSnapPoint(collector.Beziers[2].P[3], {11, 11}));
}

TEST(GeometryCollector, ShortFormsPassNoTexts) {
  TRecordingCollector collector;
  collector.AddPoint(ModelPoint(1, 2), nullptr);
  collector.AddCircle(ModelPoint(0, 0), 1, nullptr);
  collector.AddSegment(TModelSegment{{0, 0}, {1, 1}}, nullptr);
  // The segment is missing from Calls because AddSegment records into Segments.
  EXPECT_EQ(collector.Calls, (std::vector<QString>{"point ", "circle"}));
  ASSERT_EQ(collector.Segments.size(), 1u);
  EXPECT_TRUE(collector.Segments[0].Ending.isEmpty());
}

}  // namespace
}  // namespace tavex
