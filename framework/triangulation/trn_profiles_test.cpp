// Profiles: the walk's points and pieces on planes, lattices and a model
// whose border is not its bounding rectangle; polyline profiles with their
// measures and cache; line modifiers applied by the build.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "framework/shapes/shape_hashes.h"
#include "framework/triangulation/triangulation.h"
#include "framework/triangulation/trn_predicates.h"

namespace tavex {
namespace trn_profiles_test {

double PlaneZ(double X, double Y) { return 2 * X - Y + 7; }

// Random points on the plane z = 2x − y + 7 with the corners of the square
// 0…1000 (integer values, so every format holds them exactly).
std::unique_ptr<TTriangulation> Plane(TTriangulationFormat Format, int Count = 60) {
  auto t = std::make_unique<TTriangulation>();
  t->SetDataFormat(Format);
  t->SetUseProgress(false);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coord(0, 1000);
  TUndoManager::Lock(t->UndoManager());
  for (TModelPoint p : {TModelPoint{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}}) t->AddSource(p, PlaneZ(p.X, p.Y), 0, false);
  for (int i = 0; i < Count; ++i) {
    const double x = coord(random), y = coord(random);
    t->AddSource({x, y}, PlaneZ(x, y), 0, false);
  }
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

// A lattice of nodes every Step units over 0…Size (integer model, z = x + y).
std::unique_ptr<TTriangulation> Lattice(int32_t Size, int32_t Step) {
  auto t = std::make_unique<TTriangulation>();
  t->SetDataFormat(tfInteger);
  t->SetUseProgress(false);
  TUndoManager::Lock(t->UndoManager());
  for (int32_t x = 0; x <= Size; x += Step)
    for (int32_t y = 0; y <= Size; y += Step) t->AddSource({double(x), double(y)}, x + y, 0, false);
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

// A diamond |x − 500| + |y − 500| ≤ 500 filled with points, two of them on
// its border (integer model, z = x): the rectangle of its nodes holds four corners outside the model.
std::unique_ptr<TTriangulation> Diamond() {
  auto t = std::make_unique<TTriangulation>();
  t->SetDataFormat(tfInteger);
  t->SetUseProgress(false);
  TUndoManager::Lock(t->UndoManager());
  for (TModelPoint p : {TModelPoint{500, 0}, {1000, 500}, {500, 1000}, {0, 500}, {250, 250}, {750, 750}})
    t->AddSource(p, p.X, 0, false);
  std::mt19937 random(3);
  std::uniform_int_distribution<int> coord(0, 1000);
  for (int i = 0; i < 80;) {
    const int x = coord(random), y = coord(random);
    if (std::abs(x - 500) + std::abs(y - 500) >= 500) continue;
    t->AddSource({double(x), double(y)}, x, 0, false);
    ++i;
  }
  TUndoManager::Unlock(t->UndoManager());
  t->Build(false);
  return t;
}

struct TPoint {
  TTrnTriangle* Triangle;
  TDoublePoint3D P;
  TProfilePointType Type;
  int32_t Index;
};

std::vector<TPoint> Points(TTriangulation& T, TModelPoint A, TModelPoint B) {
  std::vector<TPoint> r;
  T.EnumerateProfilePoints(A, B, [&](TTrnTriangle* Tr, TDoublePoint3D& P, TProfilePointType Type, int32_t Index) {
    r.push_back({Tr, P, Type, Index});
  });
  return r;
}

struct TPiece {
  TTrnTriangle* Triangle;
  TDoublePoint3D P1, P2;
  TProfileSegmentType Type;
  int32_t Rib1, Rib2;
};

std::vector<TPiece> Pieces(TTriangulation& T, TModelPoint A, TModelPoint B) {
  std::vector<TPiece> r;
  T.EnumerateProfile(A, B,
                     [&](TTrnTriangle* Tr, TDoublePoint3D& P1, TDoublePoint3D& P2, TProfileSegmentType Type,
                         int32_t R1, int32_t R2) { r.push_back({Tr, P1, P2, Type, R1, R2}); });
  return r;
}

// The point lies in the closed triangle (model plan, with a tolerance).
bool InTriangle(const TTrnTriangle* T, const TDoublePoint3D& P, double Tolerance) {
  for (int k = 0; k < 3; ++k) {
    const TModelPoint a = T->P[size_t((k + 1) % 3)]->Position(), b = T->P[size_t((k + 2) % 3)]->Position();
    const double len = std::hypot(b.X - a.X, b.Y - a.Y);
    // Inside lies right of a → b in a clockwise triangle.
    const double cross = ((b.X - a.X) * (P.Y - a.Y) - (b.Y - a.Y) * (P.X - a.X)) / len;
    if (cross > Tolerance) return false;
  }
  return true;
}

// What the reported type and index say about the point, checked on T.
void ExpectTypeHolds(const TPoint& Q, double Tolerance) {
  const TTrnTriangle* t = Q.Triangle;
  auto near = [&](const TTrnNode* N) {
    return std::hypot(N->PositionX() - Q.P.X, N->PositionY() - Q.P.Y) <= Tolerance;
  };
  switch (Q.Type) {
    case pptNode:
      ASSERT_GE(Q.Index, 0);
      ASSERT_LE(Q.Index, 2);
      EXPECT_TRUE(near(t->P[size_t(Q.Index)])) << Q.P.X << ", " << Q.P.Y;
      break;
    case pptRib: {
      ASSERT_GE(Q.Index, 0);
      ASSERT_LE(Q.Index, 2);
      const TModelPoint a = t->P[size_t((Q.Index + 1) % 3)]->Position(), b = t->P[size_t((Q.Index + 2) % 3)]->Position();
      const double d = std::fabs((b.X - a.X) * (Q.P.Y - a.Y) - (b.Y - a.Y) * (Q.P.X - a.X)) / std::hypot(b.X - a.X, b.Y - a.Y);
      EXPECT_LE(d, Tolerance) << Q.P.X << ", " << Q.P.Y;
      break;
    }
    default:
      EXPECT_EQ(Q.Index, -1);
      for (const TTrnNode* n : t->P) EXPECT_FALSE(near(n));
  }
}

TEST(TrnProfiles, SegmentAcrossAPlaneInEveryFormat) {
  for (TTriangulationFormat format : {tfInteger, tfSingle, tfDouble}) {
    SCOPED_TRACE(int(format));
    std::unique_ptr<TTriangulation> t = Plane(format);
    ASSERT_TRUE(t->Built());
    const double tolerance = format == tfInteger ? 1e-9 : 1e-5;
    const TModelPoint a{100, 150}, b{900, 700};
    std::vector<TPoint> pts = Points(*t, a, b);
    ASSERT_GE(pts.size(), 3u);
    EXPECT_NEAR(pts.front().P.X, a.X, tolerance);
    EXPECT_NEAR(pts.front().P.Y, a.Y, tolerance);
    EXPECT_NEAR(pts.back().P.X, b.X, tolerance);
    EXPECT_NEAR(pts.back().P.Y, b.Y, tolerance);
    double last = -1;
    for (const TPoint& q : pts) {
      // On the segment, in order, on the plane, in its triangle, typed right.
      const double s = ((q.P.X - a.X) * (b.X - a.X) + (q.P.Y - a.Y) * (b.Y - a.Y)) / (800.0 * 800 + 550.0 * 550);
      EXPECT_NEAR((q.P.X - a.X) * (b.Y - a.Y) - (q.P.Y - a.Y) * (b.X - a.X), 0, 1000 * tolerance);
      EXPECT_GT(s, last);
      last = s;
      EXPECT_NEAR(q.P.Z, PlaneZ(q.P.X, q.P.Y), 3000 * tolerance);
      EXPECT_TRUE(InTriangle(q.Triangle, q.P, tolerance));
      ExpectTypeHolds(q, tolerance);
    }
    // The pieces: each joins two consecutive points inside its triangle,
    // with the type and ribs the table gives for the two points' kinds.
    std::vector<TPiece> pieces = Pieces(*t, a, b);
    ASSERT_EQ(pieces.size(), pts.size() - 1);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const TPiece& p = pieces[i];
      const TPoint &from = pts[i], &to = pts[i + 1];
      EXPECT_EQ(p.Triangle, to.Triangle);
      EXPECT_EQ(p.P1.X, from.P.X);
      EXPECT_EQ(p.P2.Y, to.P.Y);
      EXPECT_TRUE(InTriangle(p.Triangle, p.P1, tolerance));
      const int32_t r1 = from.Type == pptInside ? -1 : from.Type == pptNode ? (from.Index + 1) % 3 : from.Index;
      const int32_t r2 = to.Type == pptInside ? -1 : to.Type == pptNode ? (to.Index + 1) % 3 : to.Index;
      EXPECT_EQ(p.Rib1, r1);
      EXPECT_EQ(p.Rib2, r2);
      const TProfileSegmentType expected = from.Type == pptInside
                                               ? (to.Type == pptInside ? pstInside : pstInsideToRib)
                                               : (to.Type == pptInside ? pstRibToInside : pstRibToRib);
      EXPECT_EQ(p.Type, expected);
    }
    EXPECT_EQ(pts.front().Type, pptInside);
    EXPECT_EQ(pieces.front().Type, pstInsideToRib);
    EXPECT_EQ(pieces.back().Type, pstRibToInside);

    // The coordinate form: linear heights along the whole segment.
    int calls = 0;
    t->MakeProfile(
        a, b,
        [&](double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
          ++calls;
          EXPECT_NEAR(Z1, PlaneZ(X1, Y1), 3000 * tolerance);
          EXPECT_NEAR(Z2, PlaneZ(X2, Y2), 3000 * tolerance);
        },
        true);
    EXPECT_EQ(calls, int(pieces.size()));
  }
}

TEST(TrnProfiles, AlongRibsAndThroughNodes) {
  std::unique_ptr<TTriangulation> t = Lattice(500, 100);
  // Along a row of the lattice from a node: every node passed is a node
  // point (the horizontal ribs exist in any triangulation of the lattice).
  std::vector<TPoint> row = Points(*t, {0, 200}, {500, 200});
  ASSERT_EQ(row.size(), 6u);
  for (size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(row[i].Type, pptNode) << i;
    EXPECT_EQ(row[i].P.X, 100.0 * double(i));
    EXPECT_EQ(row[i].P.Y, 200);
    EXPECT_EQ(row[i].P.Z, 100.0 * double(i) + 200);
    ExpectTypeHolds(row[i], 1e-9);
  }
  // Starting between nodes on a rib: the start on the rib, then the nodes.
  std::vector<TPoint> part = Points(*t, {150, 300}, {500, 300});
  ASSERT_EQ(part.size(), 5u);
  EXPECT_EQ(part[0].Type, pptRib);
  for (size_t i = 1; i < part.size(); ++i) EXPECT_EQ(part[i].Type, pptNode) << i;

  // A diagonal through nodes in the middle: each node once, as a node
  // point of the triangle on the incoming side; no position twice.
  std::vector<TPoint> diag = Points(*t, {30, 130}, {370, 470});
  std::set<std::pair<double, double>> seen;
  std::vector<double> nodes;
  for (const TPoint& q : diag) {
    EXPECT_TRUE(seen.insert({q.P.X, q.P.Y}).second) << q.P.X << ", " << q.P.Y;
    ExpectTypeHolds(q, 1e-9);
    EXPECT_NEAR(q.P.Z, q.P.X + q.P.Y, 1e-9);
    if (q.Type == pptNode) {
      nodes.push_back(q.P.X);
      // The incoming side: the triangle holds the piece before the node.
      EXPECT_TRUE(InTriangle(q.Triangle, {q.P.X - 0.5, q.P.Y - 0.5, 0}, 1e-9));
    }
  }
  EXPECT_EQ(nodes, (std::vector<double>{100, 200, 300}));
  EXPECT_EQ(diag.back().P.X, 370);
}

TEST(TrnProfiles, EnteringAndLeavingAModelSmallerThanItsRectangle) {
  std::unique_ptr<TTriangulation> t = Diamond();
  ASSERT_TRUE(t->Built());
  auto onBorder = [](const TDoublePoint3D& P) { return std::fabs(std::fabs(P.X - 500) + std::fabs(P.Y - 500) - 500) < 1e-6; };
  // Both ends outside the diamond, crossing it: the entry, the inner
  // crossings and the exit, nothing for the outside parts.
  std::vector<TPoint> pts = Points(*t, {-200, 100}, {1200, 300});
  ASSERT_GE(pts.size(), 3u);
  EXPECT_TRUE(onBorder(pts.front().P)) << pts.front().P.X << ", " << pts.front().P.Y;
  EXPECT_TRUE(onBorder(pts.back().P)) << pts.back().P.X << ", " << pts.back().P.Y;
  EXPECT_LT(pts.front().P.X, pts.back().P.X);
  for (const TPoint& q : pts) {
    EXPECT_LE(std::fabs(q.P.X - 500) + std::fabs(q.P.Y - 500), 500 + 1e-6);
    EXPECT_NEAR(q.P.Z, q.P.X, 1e-6);
    ExpectTypeHolds(q, 1e-6);
  }
  // Entering from a corner of the rectangle and ending inside.
  std::vector<TPoint> in = Points(*t, {0, 0}, {600, 500});
  ASSERT_GE(in.size(), 2u);
  EXPECT_TRUE(onBorder(in.front().P));
  EXPECT_EQ(in.back().P.X, 600);
  EXPECT_EQ(in.back().P.Y, 500);
  // Through the rectangle's corner but past the diamond: nothing.
  EXPECT_TRUE(Points(*t, {0, 100}, {100, 0}).empty());
  // Entirely outside the rectangle of the nodes: nothing.
  EXPECT_TRUE(Points(*t, {-100, -100}, {-10, 2000}).empty());
  // Exactly through border nodes from outside: in at one, out at the other.
  std::vector<TPoint> corner = Points(*t, {0, 0}, {1000, 1000});
  ASSERT_GE(corner.size(), 2u);
  EXPECT_EQ(corner.front().Type, pptNode);
  EXPECT_EQ(corner.front().P.X, 250);
  EXPECT_EQ(corner.back().Type, pptNode);
  EXPECT_EQ(corner.back().P.X, 750);
  for (const TPoint& q : corner) {
    EXPECT_NEAR(q.P.X, q.P.Y, 1e-9);
    ExpectTypeHolds(q, 1e-6);
  }
}

TEST(TrnProfiles, NothingWithoutTrianglesOrForAPoint) {
  TTriangulation empty;
  int calls = 0;
  empty.EnumerateProfilePoints({0, 0}, {1, 1}, [&](TTrnTriangle*, TDoublePoint3D&, TProfilePointType, int32_t) { ++calls; });
  std::unique_ptr<TTriangulation> t = Plane(tfDouble, 10);
  EXPECT_EQ(calls, 0);
  // A segment of no length: its one point, no piece.
  t->EnumerateProfilePoints({300, 300}, {300, 300},
                            [&](TTrnTriangle*, TDoublePoint3D&, TProfilePointType, int32_t) { ++calls; });
  EXPECT_LE(calls, 1);
  EXPECT_TRUE(Pieces(*t, {300, 300}, {300, 300}).empty());
  std::vector<TTrnTriangle*> found{nullptr};
  t->FindTriangles({1, 1}, {999, 998}, &found, true);
  EXPECT_FALSE(found.empty());
  for (TTrnTriangle* tr : found) EXPECT_NE(tr, nullptr);
  t->FindTriangles({-5, -5}, {-1, -9}, &found, true);
  EXPECT_TRUE(found.empty());
  t->FindTriangles({1, 1}, {999, 998}, nullptr, true);
}

std::unique_ptr<TShapeMultipart> Polyline(const TModelPointDynMatrix& Parts, const TDoubleDynMatrix* Ms = nullptr) {
  if (!Ms) {
    std::unique_ptr<TShapeMultipart> s = TShapePolyline::CreateEmpty(0);
    s->SetAllPoints(Parts);
    return s;
  }
  std::unique_ptr<TShapeMultipart> s = TShapePolylineM::CreateEmpty(0);
  s->SetAllPoints(Parts);
  s->SetAllMs(*Ms);
  return s;
}

TEST(TrnProfiles, PolylineProfilesWithMeasuresAndCache) {
  std::unique_ptr<TTriangulation> t = Plane(tfDouble);
  // Two parts, measures not rising: plan lengths running on over the parts.
  TDoubleDynMatrix flat{{5, 5, 5}, {1, 0}};
  std::unique_ptr<TShapeMultipart> line = Polyline({{{100, 100}, {400, 100}, {400, 500}}, {{600, 600}, {900, 900}}}, &flat);
  std::unique_ptr<TShapePolylineMZ> p = t->GetProfile(line.get());
  ASSERT_TRUE(p);
  ASSERT_EQ(p->PartNumber(), 2);
  // The first part runs on through its corner: one output part.
  EXPECT_EQ(p->GetPointM(0, 0), 0);
  EXPECT_NEAR(p->GetPointM(0, p->GetPartPointNumber(0) - 1), 700, 1e-6);
  EXPECT_NEAR(p->GetPointM(1, 0), 700, 1e-6);
  EXPECT_NEAR(p->GetPointM(1, p->GetPartPointNumber(1) - 1), 700 + 300 * std::sqrt(2.0), 1e-6);
  for (int32_t part = 0; part < p->PartNumber(); ++part)
    for (int32_t k = 0; k < p->GetPartPointNumber(part); ++k) {
      const TModelPoint q = p->GetPoint(part, k);
      EXPECT_NEAR(p->GetPointZ(part, k), PlaneZ(q.X, q.Y), 1e-5);
      if (k > 0) {
        EXPECT_GE(p->GetPointM(part, k), p->GetPointM(part, k - 1));
      }
    }

  // Rising measures are kept and interpolated.
  TDoubleDynMatrix rising{{10, 20}};
  std::unique_ptr<TShapeMultipart> measured = Polyline({{{100, 100}, {900, 300}}}, &rising);
  std::unique_ptr<TShapePolylineMZ> m = t->GetProfile(measured.get());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->PartNumber(), 1);
  for (int32_t k = 0; k < m->GetPartPointNumber(0); ++k)
    EXPECT_NEAR(m->GetPointM(0, k), 10 + (m->GetPoint(0, k).X - 100) / 80, 1e-6);

  // An equal request comes from the cache: same answer, no new entry; a
  // change of the network empties the cache.
  EXPECT_EQ(t->ProfileCacheCount(), 2);
  std::unique_ptr<TShapeMultipart> again = Polyline({{{100, 100}, {400, 100}, {400, 500}}, {{600, 600}, {900, 900}}}, &flat);
  ASSERT_EQ(GetShapeMultipartHash(again.get()), GetShapeMultipartHash(line.get()));
  std::unique_ptr<TShapePolylineMZ> p2 = t->GetProfile(again.get());
  ASSERT_TRUE(p2);
  EXPECT_EQ(t->ProfileCacheCount(), 2);
  EXPECT_EQ(GetShapeMultipartHash(p2.get()), GetShapeMultipartHash(p.get()));
  EXPECT_NE(p2.get(), p.get());
  for (int i = 0; i < 12; ++i) {
    std::unique_ptr<TShapeMultipart> other = Polyline({{{10.0 + i, 10}, {500, 600}}});
    ASSERT_TRUE(t->GetProfile(other.get()));
  }
  EXPECT_EQ(t->ProfileCacheCount(), 10);
  t->Build(false);
  EXPECT_EQ(t->ProfileCacheCount(), 0);

  // Nil answers: no polyline, a one-point part, off the model, not built.
  EXPECT_FALSE(t->GetProfile(nullptr));
  EXPECT_FALSE(t->GetProfile(Polyline({{{100, 100}}}).get()));
  EXPECT_FALSE(t->GetProfile(Polyline({{{-100, -100}, {-50, -300}}}).get()));
  t->Invalidate();
  EXPECT_FALSE(t->GetProfile(line.get()));
}

TEST(TrnProfiles, LineModifiersChangeTheTrianglesTheyCross) {
  for (TTrnModifierKind kind : {tmkPainter, tmkCutter, tmkNoIsoline, tmkIsolineLabel}) {
    SCOPED_TRACE(int(kind));
    std::unique_ptr<TTriangulation> t = Plane(tfDouble, 80);
    const TModelPointDynArray points{{50, 80}, {500, 620}, {950, 300}};
    const int32_t counts[] = {3};
    t->AddModifier(points, counts, 1, kind, 0x123456);
    // A one-point modifier changes nothing.
    auto* single = static_cast<TTrnModifier*>(t->Modifiers()->Add());
    single->SetModelPoints(1, TModelPointDynArray{{500, 500}});
    t->Build(false);
    ASSERT_TRUE(t->Built());
    std::set<TTrnTriangle*> crossed;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
      std::vector<TTrnTriangle*> found;
      t->FindTriangles(points[k], points[k + 1], &found, false);
      crossed.insert(found.begin(), found.end());
    }
    ASSERT_GT(crossed.size(), 5u);
    for (int32_t i = 0; i < t->Triangles()->Count(); ++i) {
      TTrnTriangle* tr = t->Triangles()->GetItem(i);
      const bool in = crossed.count(tr) > 0;
      switch (kind) {
        case tmkPainter:
          EXPECT_EQ(tr->Color(), in ? TColor(0x123456) : t->DefaultColor()) << i;
          break;
        case tmkCutter: EXPECT_EQ(tr->Visible(), !in) << i; break;
        case tmkNoIsoline: EXPECT_EQ(tr->NoIsolines(), in) << i; break;
        default:
          EXPECT_TRUE(tr->Visible());
          EXPECT_FALSE(tr->NoIsolines());
          EXPECT_EQ(tr->Color(), t->DefaultColor());
      }
    }
  }
}

}  // namespace trn_profiles_test
}  // namespace tavex
