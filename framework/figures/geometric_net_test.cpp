#include "framework/figures/geometric_net.h"

#include <gtest/gtest.h>

#include <geos_c.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <utility>

#include "core/geometry/rects.h"

namespace tavex {
namespace {

// Signed area, positive counter-clockwise (Y up).
double NetRingArea(const TModelPointDynArray& Ring) {
  double area = 0;
  for (size_t i = 0; i < Ring.size(); ++i) {
    const TModelPoint& a = Ring[i];
    const TModelPoint& b = Ring[(i + 1) % Ring.size()];
    area += a.X * b.Y - b.X * a.Y;
  }
  return area / 2;
}

TModelRect NetBounds(const TModelPointDynMatrix& Contours) {
  TModelRect r = EmptyModelRect;
  for (const auto& row : Contours) {
    for (const auto& p : row) r = IncludePointInModelRect(r, p);
  }
  return r;
}

// Builds a net of the given polygons (one matrix of closed contours each).
void BuildTestNet(TGeometricNet& Net, const std::vector<TModelPointDynMatrix>& Polygons) {
  TModelPointDynMatrix all;
  for (const auto& p : Polygons) all.insert(all.end(), p.begin(), p.end());
  Net.SetPrecisionByBounds(NetBounds(all));
  for (size_t k = 0; k < Polygons.size(); ++k) {
    Net.InsertContours(Polygons[k], nullptr, nullptr, static_cast<int32_t>(k), true);
  }
  Net.ProceedStack();
  Net.BuildTopology();
}

bool NetSamePoints(const TModelPointDynArray& A, const TModelPointDynArray& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    if (std::fabs(A[i].X - B[i].X) > 1e-9 || std::fabs(A[i].Y - B[i].Y) > 1e-9) return false;
  }
  return true;
}

const TModelPointDynArray NetSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(GeometricNet, SquareGivesOneClockwiseRingFromItsLowerLeftCorner) {
  TGeometricNet net(1);
  BuildTestNet(net, {{NetSquare}});
  EXPECT_EQ(net.NodeCount(), 4);
  ASSERT_EQ(net.RibCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(net.Ribs(i)->Usages(0), 1);
  EXPECT_FALSE(net.Complex());
  TModelPointDynMatrix rings;
  net.ExtractPolygon(rings, nullptr, nullptr, -1, true);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_TRUE(NetSamePoints(rings[0], {{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  EXPECT_LT(NetRingArea(rings[0]), 0);
}

TEST(GeometricNet, FigureEightGivesACrossingNodeAndTwoRings) {
  TGeometricNet net(1);
  BuildTestNet(net, {{{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}});
  EXPECT_TRUE(net.Complex());
  EXPECT_EQ(net.NodeCount(), 5);
  EXPECT_EQ(net.RibCount(), 6);
  TModelPointDynMatrix rings;
  net.ExtractPolygon(rings, nullptr, nullptr, -1, true);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_TRUE(NetSamePoints(rings[0], {{0, 0}, {0, 10}, {5, 5}}));
  EXPECT_TRUE(NetSamePoints(rings[1], {{5, 5}, {10, 10}, {10, 0}}));
  for (const auto& ring : rings) EXPECT_NEAR(NetRingArea(ring), -25, 1e-9);
}

TEST(GeometricNet, HoleComesOutCounterClockwiseAfterItsOuterRing) {
  for (bool reversedHole : {false, true}) {
    TModelPointDynArray hole{{3, 3}, {7, 3}, {7, 7}, {3, 7}};
    if (reversedHole) std::reverse(hole.begin(), hole.end());
    TGeometricNet net(1);
    BuildTestNet(net, {{NetSquare, hole}});
    EXPECT_FALSE(net.Complex());
    TModelPointDynMatrix rings;
    net.ExtractPolygon(rings, nullptr, nullptr, 0, true);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_NEAR(NetRingArea(rings[0]), -100, 1e-9);
    EXPECT_NEAR(NetRingArea(rings[1]), 16, 1e-9);
  }
}

TEST(GeometricNet, DoubledSegmentCountsTwoAndIsDropped) {
  // A spike out and back along the same segment.
  TGeometricNet net(1);
  BuildTestNet(net, {{{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 15}, {5, 10}, {0, 10}}}});
  TGeomNetRib* spike = nullptr;
  for (int i = 0; i < net.RibCount(); ++i) {
    TGeomNetRib* rib = net.Ribs(i);
    if (rib->BoundsRect().Ymax > 14) spike = rib;
  }
  ASSERT_NE(spike, nullptr);
  EXPECT_EQ(spike->Usages(0), 2);
  TModelPointDynMatrix rings;
  net.ExtractPolygon(rings, nullptr, nullptr, -1, true);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_TRUE(NetSamePoints(rings[0], {{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}}));
}

TEST(GeometricNet, SuperfluousNodesOnStraightRunsGoAway) {
  // (5, 0) lies on a straight run; (10, 5) is a corner of a run that bends.
  TGeometricNet net(1);
  BuildTestNet(net, {{{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}}});
  net.RemoveSuperfluousNodes();
  EXPECT_EQ(net.NodeCount(), 4);
  EXPECT_EQ(net.RibCount(), 4);
  net.BuildTopology();
  TModelPointDynMatrix rings;
  net.ExtractPolygon(rings, nullptr, nullptr, -1, true);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_TRUE(NetSamePoints(rings[0], {{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
}

TEST(GeometricNet, VertexOnAnotherEdgeSplitsItWithoutMakingItComplex) {
  TGeometricNet net(2);
  BuildTestNet(net, {{NetSquare}, {{{10, 5}, {15, 0}, {15, 10}}}});
  EXPECT_FALSE(net.Complex());
  EXPECT_EQ(net.NodeCount(), 7);
  EXPECT_EQ(net.RibCount(), 8);
  int32_t onEdge = 0;
  for (int i = 0; i < net.RibCount(); ++i) {
    const TModelRect& r = net.Ribs(i)->BoundsRect();
    if (std::fabs(r.Xmin - 10) < 1e-9 && std::fabs(r.Xmax - 10) < 1e-9) {
      ++onEdge;
      EXPECT_EQ(net.Ribs(i)->Usages(0), 1);
      EXPECT_EQ(net.Ribs(i)->Usages(1), 0);
    }
  }
  EXPECT_EQ(onEdge, 2);
  EXPECT_THROW(net.Ribs(0)->Usages(2), Exception);
  try {
    net.Ribs(0)->SetUsages(-1, 0);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Недопустимый номер полигона (-1)"));
  }
}

TEST(GeometricNet, CrossingPointCarriesInterpolatedHeightAndMeasure) {
  struct Case {
    TModelPointDynArray First, Second;
    TDoubleDynArray FirstM, FirstZ, SecondM, SecondZ;
    TModelPoint Crossing;
    double M, Z;
  };
  const Case cases[] = {
      // Both interpolated by X: M (5 + 30) / 2, Z (150 + 0) / 2.
      {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, {0, 10}, {100, 200}, {20, 40}, {0, 0}, {5, 5}, 17.5, 75},
      // A vertical rib and a horizontal segment: by X fails for the rib, by
      // Y for the segment, so the mean of the four ends.
      {{{0, 4}, {10, 4}}, {{5, 0}, {5, 10}}, {100, 100}, {1, 1}, {0, 10}, {1, 1}, {5, 4}, 52.5, 1},
  };
  for (const Case& c : cases) {
    TGeometricNet net(1);
    net.SetPrecisionByBounds(ModelRect(0, 0, 10, 10));
    net.InsertContour(c.First, &c.FirstM, &c.FirstZ, 0, false);
    net.InsertContour(c.Second, &c.SecondM, &c.SecondZ, 0, false);
    net.ProceedStack();
    EXPECT_TRUE(net.Complex());
    ASSERT_EQ(net.NodeCount(), 5);
    TGeomNetNode* x = net.GetNodeAt(c.Crossing);
    ASSERT_NE(x, nullptr);
    EXPECT_NEAR(x->M(), c.M, 1e-9);
    EXPECT_NEAR(x->Z(), c.Z, 1e-9);
    net.BuildTopology();
    EXPECT_EQ(x->RibCount(), 4);
    EXPECT_EQ(net.RibCount(), 4);
  }
}

TEST(GeometricNet, ContoursTooShortAndNodesTooClose) {
  TGeometricNet net(1);
  net.SetPrecisionByBounds(ModelRect(0, 0, 1000, 1000));  // 1e-6, merging within 1e-4
  net.InsertContour({{0, 0}, {5, 5}}, 0, true);  // a closed contour of two points
  net.ProceedStack();
  EXPECT_EQ(net.RibCount(), 0);
  net.InsertContour({{0, 0}, {5, 5}}, 0, false);
  net.ProceedStack();
  EXPECT_EQ(net.RibCount(), 1);
  TGeomNetNode* a = net.InsertNode(ModelPoint(100, 100), 1, 2);
  EXPECT_EQ(net.InsertNode(ModelPoint(100.00005, 99.99995), 7, 8), a);
  EXPECT_EQ(a->M(), 1);
  EXPECT_EQ(a->Z(), 2);
  EXPECT_NE(net.InsertNode(ModelPoint(100.001, 100), 0, 0), a);
  net.SetForbidNodeDuplicates(true);
  EXPECT_THROW(net.InsertNode(ModelPoint(100.00005, 100), 0, 0), EForbidNodeDuplicates);
  EXPECT_THROW(net.InsertContour({{0, 0}, {1, 1}}, 1, false), Exception);
}

// A new point joins the nearest node within 100 precisions on either axis,
// whether the net still finds its nodes without the node tree (no rib yet)
// or through the tree packed from them at the first rib. Points come in
// clusters finer than that distance, checked against a plain scan.
TEST(GeometricNet, PointsJoinTheNearestNodeBeforeAndAfterTheFirstRib) {
  TGeometricNet net(1);
  net.SetPrecisionByBounds(ModelRect(0, 0, 1000, 1000));  // 1e-6, merging within 1e-4
  std::mt19937 random(7);
  std::uniform_real_distribution<double> base(0, 1000), jitter(-3e-4, 3e-4);
  std::vector<TModelPoint> centres;
  for (int i = 0; i < 300; ++i) centres.push_back(ModelPoint(base(random), base(random)));
  std::vector<TGeomNetNode*> model;
  const auto check = [&](int Count) {
    for (int i = 0; i < Count; ++i) {
      const TModelPoint& c = centres[size_t(random() % centres.size())];
      const TModelPoint p = net.RoundPoint(ModelPoint(c.X + jitter(random), c.Y + jitter(random)));
      TGeomNetNode* expected = nullptr;
      double nearest = 0;
      for (TGeomNetNode* n : model) {
        const double dx = n->P().X - p.X, dy = n->P().Y - p.Y;
        if (std::fabs(dx) > 1e-4 || std::fabs(dy) > 1e-4) continue;
        if (!expected || dx * dx + dy * dy < nearest) expected = n, nearest = dx * dx + dy * dy;
      }
      TGeomNetNode* node = net.InsertNode(p, 0, 0);
      if (expected) {
        ASSERT_EQ(node, expected) << i;
      } else {
        ASSERT_TRUE(node->P().X == p.X && node->P().Y == p.Y) << i;
        model.push_back(node);
      }
    }
  };
  check(3000);
  EXPECT_GT(model.size(), 600u);
  const size_t before = model.size();
  // The first rib, far from the clusters, hands the nodes to the tree.
  net.PushSegment(net.InsertNode(ModelPoint(-50, -50), 0, 0), net.InsertNode(ModelPoint(-40, -50), 0, 0), 0);
  net.ProceedStack();
  ASSERT_EQ(net.RibCount(), 1);
  model.push_back(net.Nodes(net.NodeCount() - 2));
  model.push_back(net.Nodes(net.NodeCount() - 1));
  check(3000);
  EXPECT_GT(model.size(), before + 2);
  EXPECT_EQ(net.NodeCount(), int32_t(model.size()));
}

// Two rings about one centre crossing every few vertices, as the overlay
// nets them: crossings found by the sweep first, then the stack. Some
// crossings merge into a vertex nearby and bend their pieces across other
// ribs. A net without ribs places the stack all at once; one that already
// holds a rib (a triangle far to the right, traced last) places it one
// segment at a time. Both must trace the same rings, point for point.
TEST(GeometricNet, StackPlacedAtOnceTracesAsPlacedOneAtATime) {
  const int n = 10000;
  const double step = 2 * std::numbers::pi * 80 / n;
  std::mt19937 random(10000);
  std::uniform_real_distribution<double> radius(80 - step, 80 + step);
  TModelPointDynMatrix polygons[2];
  for (int k = 0; k < 2; ++k) {
    TModelPointDynArray ring;
    for (int i = 0; i < n; ++i) {
      const double a = -2 * std::numbers::pi * (i + 0.5 * k) / n, r = radius(random);
      ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    polygons[k].push_back(ring);
  }
  const TModelPointDynArray far{{1000, 0}, {1001, 0}, {1000, 1}};
  const auto trace = [&](bool PlacedFirst) {
    TGeometricNet net(2);
    net.SetPrecisionByBounds(ModelRect(-1001, -1001, 1001, 1001));
    if (PlacedFirst) {
      net.InsertContour(far, 0, true);
      net.ProceedStack();
    }
    for (int32_t k = 0; k < 2; ++k) net.InsertContours(polygons[k], nullptr, nullptr, k, true);
    net.NodeStackCrossings();
    net.ProceedStack();
    net.BuildTopology();
    TModelPointDynMatrix rings;
    net.ExtractPolygon(rings, nullptr, nullptr, -1, true);
    return std::pair(rings, net.RibCount());
  };
  const auto [atOnce, ribsAtOnce] = trace(false);
  auto [oneByOne, ribsOneByOne] = trace(true);
  ASSERT_FALSE(oneByOne.empty());
  EXPECT_EQ(oneByOne.back().size(), 3u);
  EXPECT_NEAR(oneByOne.back().front().X, 1000, 1e-9);
  oneByOne.pop_back();
  EXPECT_EQ(ribsAtOnce + 3, ribsOneByOne);
  ASSERT_EQ(atOnce.size(), oneByOne.size());
  EXPECT_GT(atOnce.size(), 1000u);
  for (size_t i = 0; i < atOnce.size(); ++i) ASSERT_TRUE(NetSamePoints(atOnce[i], oneByOne[i])) << "ring " << i;
}

// Segment A-B crosses rib F-T so near F that the crossing merges into F,
// and F lies beside the segment, left of A though ahead of it along A-B.
// Split by X the pieces were F-A and A-B again, without end. The net is
// first built in a child under an alarm, so that such a loop fails the
// test instead of hanging the run.
TEST(GeometricNet, CrossingMergedIntoANodeBesideTheSegmentBendsItOnce) {
  const auto build = [](TGeometricNet& Net) {
    Net.SetPrecisionByBounds(ModelRect(0, 0, 160000, 160000));  // merging within 0.016
    TGeomNetNode* a = Net.InsertNode({0, 0}, 0, 0);
    TGeomNetNode* b = Net.InsertNode({0.38, 0.344}, 0, 0);
    TGeomNetNode* f = Net.InsertNode({-0.0017, 0.0164}, 0, 0);
    TGeomNetNode* t = Net.InsertNode({3.02, -1.55}, 0, 0);
    Net.PushSegment(a, b, 0);
    Net.PushSegment(f, t, 1);  // placed first
    Net.ProceedStack();
  };
  ASSERT_EXIT(
      {
        alarm(10);
        TGeometricNet net(2);
        build(net);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  TGeometricNet net(2);
  build(net);
  net.BuildTopology();
  EXPECT_EQ(net.NodeCount(), 4);
  ASSERT_EQ(net.RibCount(), 3);
  TGeomNetNode* f = net.GetNodeAt({-0.0017, 0.0164});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->RibCount(), 3);
  for (TGeomNetRib* rib : f->Ribs) {
    const bool rest = rib->OtherNode(f)->P().X > 3;  // the rest of F-T
    EXPECT_EQ(rib->Usages(0), rest ? 0 : 1);
    EXPECT_EQ(rib->Usages(1), rest ? 1 : 0);
  }
}

TEST(GeometricNet, ForbiddenCrossingRaises) {
  TGeometricNet net(1);
  net.SetForbidSegmentCross(true);
  net.SetPrecisionByBounds(ModelRect(0, 0, 10, 10));
  net.InsertContour({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0, true);
  try {
    net.ProceedStack();
    ADD_FAILURE();
  } catch (const EForbidSegmentCross& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Пересечение отрезков запрещено"));
  }
}

TEST(GeometricNet, NormalizeRibsRecodesRibsRunningTheWayOfTheirRing) {
  TGeometricNet net(1);
  BuildTestNet(net, {{NetSquare}});
  net.NormalizeRibs(0, true);
  // The ring runs (0,0) (0,10) (10,10) (10,0): the left and top ribs point
  // its way, the bottom and right ones against it.
  for (int i = 0; i < net.RibCount(); ++i) {
    TGeomNetRib* rib = net.Ribs(i);
    const TModelRect& r = rib->BoundsRect();
    const bool alongRing = std::fabs(r.Xmax) < 1e-9 || std::fabs(r.Ymin - 10) < 1e-9;
    EXPECT_EQ(rib->Usages(0), alongRing ? -3 : 1) << r.Xmin << " " << r.Ymin << " " << r.Xmax << " " << r.Ymax;
  }
}

TEST(GeometricNet, OverlayOfTwoSquaresByUsageCounts) {
  // Two overlapping squares: every rib of the union's and the overlap's
  // boundary; tracing all polygons together gives the symmetric difference.
  TGeometricNet net(2);
  BuildTestNet(net, {{NetSquare}, {{{5, 5}, {15, 5}, {15, 15}, {5, 15}}}});
  EXPECT_TRUE(net.Complex());
  EXPECT_EQ(net.NodeCount(), 10);
  TModelPointDynMatrix rings;
  TDoubleDynMatrix ms, zs;
  net.ExtractPolygon(rings, &ms, &zs, -1, true);
  double area = 0;
  for (const auto& ring : rings) area += NetRingArea(ring);
  ASSERT_EQ(ms.size(), rings.size());
  ASSERT_EQ(zs.size(), rings.size());
  // Union 175 less the overlap 25, traced as rings whose signed areas add
  // up to the area of the XOR: outer clockwise, the overlap a hole.
  EXPECT_NEAR(std::fabs(area), 150, 1e-9);
}

TEST(GeometricNet, SegmentPointAtY) {
  const TModelPoint p1{0, 0}, p2{10, 20};
  TModelPointMZ r = SegmentPointAtYMZ(p1, p2, 1, 3, 10, 30, 5);
  EXPECT_DOUBLE_EQ(r.X, 2.5);
  EXPECT_DOUBLE_EQ(r.Y, 5);
  EXPECT_DOUBLE_EQ(r.M, 1.5);
  EXPECT_DOUBLE_EQ(r.Z, 15);
  r = SegmentPointAtY(ModelPoint(0, 4), ModelPoint(10, 4), 4);  // horizontal
  EXPECT_DOUBLE_EQ(r.X, 5);
  r = SegmentPointAtYZ(ModelPoint(0, 4), ModelPoint(10, 4), 2, 6, 4);
  EXPECT_DOUBLE_EQ(r.Z, 4);
  EXPECT_DOUBLE_EQ(r.M, 0);
  r = SegmentPointAtYM(p1, p2, 0, 10, 10);
  EXPECT_DOUBLE_EQ(r.M, 5);
  EXPECT_DOUBLE_EQ(r.Z, 0);
}

// GEOS's repair of a self-crossing ring by its linework keeps the regions an
// odd number of boundary passes enclose: the rings the net traces over all
// polygons must cover the same area (outer rings clockwise count negative,
// holes positive).
TEST(GeometricNet, TracedRingsCoverTheAreaGeosMakesValid) {
  GEOSContextHandle_t geos = GEOS_init_r();
  std::mt19937 random(76);
  std::uniform_real_distribution<double> coordinate(0, 100);
  int complex = 0;
  for (int trial = 0; trial < 40; ++trial) {
    TModelPointDynArray ring(8 + trial % 9);
    for (auto& p : ring) p = {std::round(coordinate(random)), std::round(coordinate(random))};
    TGeometricNet net(1);
    BuildTestNet(net, {{ring}});
    TModelPointDynMatrix rings;
    net.ExtractPolygon(rings, nullptr, nullptr, -1, true);
    complex += net.Complex() ? 1 : 0;
    double area = 0;
    for (const auto& r : rings) area += NetRingArea(r);

    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(ring.size() + 1), 2);
    for (size_t i = 0; i <= ring.size(); ++i) {
      const TModelPoint& p = ring[i % ring.size()];
      GEOSCoordSeq_setXY_r(geos, seq, static_cast<unsigned>(i), p.X, p.Y);
    }
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(geos, seq);
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(geos, shell, nullptr, 0);
    GEOSGeometry* valid = GEOSMakeValid_r(geos, polygon);
    double expected = 0;
    GEOSArea_r(geos, valid, &expected);
    EXPECT_NEAR(-area, expected, 1e-6 * (1 + expected)) << "trial " << trial;
    GEOSGeom_destroy_r(geos, valid);
    GEOSGeom_destroy_r(geos, polygon);
  }
  GEOS_finish_r(geos);
  EXPECT_GT(complex, 30);  // random rings cross themselves: the case that matters
}

}  // namespace
}  // namespace tavex
