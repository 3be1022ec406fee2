#include "core/geometry/intersections.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>

#include "testing/cpu_time.h"

namespace tavex {
namespace {

TEST(XAtY, ParallelLinesRaiseASilentAbort) {
  EXPECT_DOUBLE_EQ(XAtY({0, 0}, {2, 4}, 1), 0.5);
  try {
    XAtY({0, 1}, {5, 1}, 3);
    FAIL() << "no exception";
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Отрезки параллельны"));
    EXPECT_STREQ(e.ClassName(), "EParallelLines");
  }
}

TEST(LinesIntersection, CrossingsAndParallels) {
  TModelPoint r{};
  LinesIntersection({0, 3}, {10, 3}, {4, -1}, {4, 9}, r);  // horizontal and vertical: exact
  EXPECT_EQ(r.X, 4);
  EXPECT_EQ(r.Y, 3);
  LinesIntersection({4, -1}, {4, 9}, {0, 3}, {10, 3}, r);
  EXPECT_EQ(r.X, 4);
  EXPECT_EQ(r.Y, 3);
  LinesIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, r);
  EXPECT_DOUBLE_EQ(r.X, 1);
  EXPECT_DOUBLE_EQ(r.Y, 1);
  LinesIntersection({0, 0}, {1, 3}, {10, 0}, {9, 1}, r);  // x = y/3 and x = 10 − y
  EXPECT_DOUBLE_EQ(r.X, 2.5);
  EXPECT_DOUBLE_EQ(r.Y, 7.5);

  EXPECT_THROW(LinesIntersection({0, 0}, {0, 1}, {3, 0}, {3, 5}, r), EParallelLines);  // vertical
  EXPECT_THROW(LinesIntersection({0, 0}, {1, 0}, {0, 5}, {9, 5}, r), EParallelLines);  // horizontal
  EXPECT_THROW(LinesIntersection({0, 0}, {1, 2}, {5, 0}, {6, 2}, r), EParallelLines);
  EXPECT_FALSE(TryLinesIntersection({0, 0}, {1, 2}, {5, 0}, {6, 2}, r));
  const TModelPoint u = LinesIntersectionOrUndefined({0, 0}, {0, 1}, {3, 0}, {3, 5});
  EXPECT_EQ(u.X, UndefinedValue);
  EXPECT_EQ(u.Y, UndefinedValue);
}

TEST(SegmentTests, ProperCrossingsAndTouchingByTolerance) {
  const struct {
    TModelPoint a1, a2, b1, b2;
    bool cross, touch;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true},       // an X
      {{0, 0}, {1, 1}, {1, 1}, {2, 0}, false, true},      // shared end
      {{0, 0}, {2, 0}, {1, 0}, {1, 1}, false, true},      // T: an end on the other
      {{0, 0}, {2, 0}, {1, 1e-9}, {1, 1}, false, true},   // an end within the tolerance
      {{0, 0}, {2, 0}, {1, 1e-3}, {1, 1}, false, false},
      {{0, 0}, {1, 0}, {1, 0}, {2, 0}, false, true},      // collinear, end to end
      {{0, 0}, {10, 0}, {4, 0}, {5, 0}, false, true},     // short segment inside a long one
      {{4, 0}, {5, 0}, {0, 0}, {10, 0}, false, true},
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, false, false},     // collinear, apart
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false},     // parallel
      {{0, 0}, {1, 0}, {3, 0}, {3, 0}, false, false},     // a point off the segment
      {{0, 0}, {4, 0}, {3, 0}, {3, 0}, false, true},      // a point on it
      {{0, 0}, {2, 2}, {3, 0}, {2.5, 0.5}, false, false}, // would cross beyond the ends
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.a1.X << "," << c.a1.Y << ")-(" << c.a2.X << ","
                                    << c.a2.Y << ") and (" << c.b1.X << "," << c.b1.Y << ")-("
                                    << c.b2.X << "," << c.b2.Y << ")");
    EXPECT_EQ(SegmentsCross(c.a1, c.a2, c.b1, c.b2), c.cross);
    EXPECT_EQ(SegmentsIntersectTol(c.a1, c.a2, c.b1, c.b2, false), c.cross);
    EXPECT_EQ(SegmentsIntersectTol(c.a1, c.a2, c.b1, c.b2, true), c.touch);
    EXPECT_EQ(SegmentsIntersectTol(c.b2, c.b1, c.a1, c.a2, true), c.touch);  // symmetric
  }
  TModelPoint r{};
  EXPECT_TRUE(SegmentsIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, r));
  EXPECT_DOUBLE_EQ(r.X, 1);
  EXPECT_FALSE(SegmentsIntersection({0, 0}, {1, 1}, {1, 1}, {2, 0}, r));
}

TEST(SideTests, OppositeSidesAndTheLineThroughASegment) {
  const TModelPoint a{0, 0}, b{4, 0};
  const struct {
    TModelPoint p, q;
    bool orOn, strict;
  } cases[] = {
      {{1, 1}, {2, -1}, true, true},
      {{1, 1}, {2, 1}, false, false},
      {{1, 0}, {2, 1}, true, false},   // P on the line
      {{1, 0}, {9, 0}, true, false},
      {{1, -1e-13}, {2, -1}, true, false},  // zero within 1e-12
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OppositeSidesOrOn(a, b, c.p, c.q), c.orOn);
    EXPECT_EQ(OppositeSidesStrict(a, b, c.p, c.q), c.strict);
  }
  TModelPoint r{};
  EXPECT_TRUE(LineCrossesSegment(a, b, {9, -1}, {9, 3}, r));  // the line, beyond the segment A
  EXPECT_DOUBLE_EQ(r.X, 9);
  EXPECT_DOUBLE_EQ(r.Y, 0);
  EXPECT_FALSE(LineCrossesSegment(a, b, {5, 1}, {6, 2}, r));
  EXPECT_FALSE(LineCrossesSegment(a, b, {5, 0}, {6, 0}, r));  // on the line: parallel
}

TEST(SegmentCrossings, AgainstPartsRingsAndRectangles) {
  // An open square and a segment that crosses only the closing side.
  const TModelPoint data[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {5, 5}};
  const int32_t parts[] = {4, 1};
  const TModelPoint a1{0.5, 0.5}, a2{0.5, -1};
  EXPECT_FALSE(SegmentCrossesParts(a1, a2, data, parts, 2, false));
  EXPECT_TRUE(SegmentCrossesParts(a1, a2, data, parts, 2, true));
  EXPECT_TRUE(SegmentCrossesRings(a1, a2, data, parts, 2));
  EXPECT_TRUE(SegmentCrossesMatrix(a1, a2, {{{5, 5}}, {data, data + 4}}, true));
  EXPECT_FALSE(SegmentCrossesMatrix(a1, a2, {{{5, 5}}, {data, data + 4}}, false));
  EXPECT_TRUE(SegmentCrossesRect(a1, a2, ModelRect(0, 0, 1, 1)));
  EXPECT_FALSE(SegmentCrossesRect({0.5, 0.5}, {0.6, 0.6}, ModelRect(0, 0, 1, 1)));
  EXPECT_FALSE(SegmentCrossesRect({0, -1}, {0, 2}, ModelRect(0, 0, 1, 1)));  // along a side
}

TEST(PartsCrossParts, OnlyCrossingsBetweenTheTwoSets) {
  // The first set crosses itself (a figure eight) but not the second.
  const TModelPoint a[] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  const TModelPoint b[] = {{5, 0}, {5, 5}, {6, 5}};
  const TModelPoint c[] = {{0.5, -1}, {0.5, 1}};
  const int32_t pa[] = {4}, pb[] = {3}, pc[] = {2};
  EXPECT_FALSE(PartsCrossParts(a, pa, 1, false, b, pb, 1, false));
  EXPECT_TRUE(PartsCrossParts(a, pa, 1, false, c, pc, 1, false));
  // The ring's closing side (0,2)-(0,0) is crossed only when A is closed.
  const TModelPoint d[] = {{-1, 1}, {0.5, 1.2}};
  EXPECT_FALSE(PartsCrossParts(a, pa, 1, false, d, pc, 1, false));
  EXPECT_TRUE(PartsCrossParts(a, pa, 1, true, d, pc, 1, false));
  EXPECT_TRUE(PartsCrossParts(d, pc, 1, false, a, pa, 1, true));
}

TEST(SelfIntersects, FiguresAndTheClosingSegment) {
  const TModelPointDynArray eight{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  const TModelPointDynArray convex{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  // Only the closing segment (2,1)-(0,0) crosses a segment of its own ring.
  const TModelPointDynArray closingCrosses{{0, 0}, {1, 0}, {1, 2}, {2, 1}};
  const struct {
    TModelPointDynMatrix matrix;
    bool closed, touch, expected;
  } cases[] = {
      {{eight}, false, false, true},
      {{eight}, false, true, true},
      {{convex}, true, false, false},
      {{convex}, true, true, false},   // neighbours share their corners, which is no touch
      {{closingCrosses}, false, false, false},
      {{closingCrosses}, true, false, true},
      // A short segment lying inside a long one of another row.
      {{{{0, 0}, {10, 0}}, {{4, 0}, {5, 0}}}, false, true, true},
      {{{{4, 0}, {5, 0}}, {{0, 0}, {10, 0}}}, false, true, true},
      {{{{0, 0}, {10, 0}}, {{4, 0}, {5, 0}}}, false, false, false},
      // A ring touching itself at a vertex; a row of two points has no closing side.
      {{{{0, 0}, {4, 0}, {2, 2}, {2, 0}, {3, -1}, {1, -1}}}, true, true, true},
      {{{{0, 0}, {4, 0}}}, true, true, false},
      {{convex, {{1, 1}, {3, 2}}}, true, false, true},
      {{convex, {{5, 5}, {6, 6}}}, true, true, false},
      {{}, true, true, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(SelfIntersects(c.matrix, c.closed, c.touch), c.expected) << "case " << i;
  }
}

// The plain definition: every pair of segments that are not neighbours in
// one row, compared one by one.
bool PlainSelfIntersects(const TModelPointDynMatrix& M, bool Closed, bool Touch) {
  struct Seg {
    TModelPoint a, b;
    size_t row, index, count;
    bool ring;
  };
  std::vector<Seg> segs;
  for (size_t r = 0; r < M.size(); ++r) {
    const size_t n = M[r].size();
    if (n < 2) continue;
    const bool ring = Closed && n > 2;
    for (size_t k = 0; k + 1 < n; ++k) segs.push_back({M[r][k], M[r][k + 1], r, k, n, ring});
    if (ring) segs.push_back({M[r][0], M[r][n - 1], r, n - 1, n, ring});
  }
  for (size_t i = 0; i < segs.size(); ++i) {
    for (size_t j = i + 1; j < segs.size(); ++j) {
      const Seg &s = segs[i], &t = segs[j];
      if (s.row == t.row) {
        const size_t d = s.index > t.index ? s.index - t.index : t.index - s.index;
        if (d == 1 || (s.ring && d == s.count - 1)) continue;
      }
      if (SegmentsIntersectTol(s.a, s.b, t.a, t.b, Touch)) return true;
    }
  }
  return false;
}

bool PlainPartsCrossParts(const TModelPointDynMatrix& A, bool ClosedA,
                          const TModelPointDynMatrix& B, bool ClosedB) {
  auto segments = [](const TModelPointDynMatrix& M, bool Closed) {
    std::vector<std::pair<TModelPoint, TModelPoint>> out;
    for (const auto& row : M) {
      for (size_t k = 0; k + 1 < row.size(); ++k) out.push_back({row[k], row[k + 1]});
      if (Closed && row.size() > 2) out.push_back({row.back(), row.front()});
    }
    return out;
  };
  for (const auto& s : segments(A, ClosedA)) {
    for (const auto& t : segments(B, ClosedB)) {
      if (SegmentsCross(s.first, s.second, t.first, t.second)) return true;
    }
  }
  return false;
}

void ToParts(const TModelPointDynMatrix& M, TModelPointDynArray& Data, TIntegerDynArray& Parts) {
  Data.clear();
  Parts.clear();
  for (const auto& row : M) {
    Data.insert(Data.end(), row.begin(), row.end());
    Parts.push_back(int32_t(row.size()));
  }
}

// SelfIntersects gives the plain definition's answer, open and closed, with
// and without touching; each answer is counted in Outcomes (and in More).
::testing::AssertionResult AgreesInAllModes(const TModelPointDynMatrix& M, int Outcomes[2], int* More = nullptr) {
  for (int mode = 0; mode < 4; ++mode) {
    const bool closed = mode & 1, touch = mode & 2;
    const bool expected = PlainSelfIntersects(M, closed, touch);
    if (SelfIntersects(M, closed, touch) != expected) {
      return ::testing::AssertionFailure() << "closed " << closed << " touch " << touch << ": expected " << expected;
    }
    ++Outcomes[expected];
    if (More != nullptr) ++More[expected];
  }
  return ::testing::AssertionSuccess();
}

// PartsCrossParts of the two sets of rows gives the plain definition's answer.
bool PartsCrossAsPlain(const TModelPointDynMatrix& A, bool ClosedA, const TModelPointDynMatrix& B, bool ClosedB) {
  TModelPointDynArray da, db;
  TIntegerDynArray pa, pb;
  ToParts(A, da, pa);
  ToParts(B, db, pb);
  return PartsCrossParts(da.data(), pa.data(), int32_t(pa.size()), ClosedA, db.data(), pb.data(),
                         int32_t(pb.size()), ClosedB) == PlainPartsCrossParts(A, ClosedA, B, ClosedB);
}

TEST(SelfIntersects, BinningAgreesWithThePlainDefinitionOnRandomInput) {
  std::mt19937 rng(11);
  int hits[2] = {0, 0}, manyHits[2] = {0, 0};
  for (int trial = 0; trial < 3000; ++trial) {
    // Few rows, or enough of them (over a wider field) to be binned.
    const bool many = trial >= 2600;
    std::uniform_int_distribution<int> grid(0, many ? 150 : 30);  // many touches, collinear runs
    std::uniform_real_distribution<double> coord(0, many ? 500 : 100);
    const bool onGrid = trial % 2 == 0;
    TModelPointDynMatrix m(size_t(many ? 10 + trial % 30 : 1 + trial % 4));
    for (auto& row : m) {
      row.resize(size_t(trial % 7 == 0 ? 1 : 2 + (trial / 4) % 6));
      const double x0 = onGrid ? grid(rng) : coord(rng), y0 = onGrid ? grid(rng) : coord(rng);
      for (auto& p : row) {
        // Short steps from a start point, so that both outcomes occur.
        p = onGrid ? TModelPoint{x0 + grid(rng) % 7, y0 + grid(rng) % 7}
                   : TModelPoint{x0 + coord(rng) / 8, y0 + coord(rng) / 8};
      }
    }
    ASSERT_TRUE(AgreesInAllModes(m, hits, many ? manyHits : nullptr)) << "trial " << trial;
    const size_t half = m.size() / 2;
    const TModelPointDynMatrix a(m.begin(), m.begin() + half), b(m.begin() + half, m.end());
    for (int mode = 0; mode < 4; ++mode) {
      ASSERT_TRUE(PartsCrossAsPlain(a, mode & 1, b, mode & 2)) << "trial " << trial;
    }
  }
  // Both answers were exercised plentifully, also on the larger sets.
  EXPECT_GT(hits[0], 1000);
  EXPECT_GT(hits[1], 1000);
  EXPECT_GT(manyHits[0], 300);
  EXPECT_GT(manyHits[1], 300);
}

TEST(SelfIntersects, LargeSimpleRingAndOneCrossingFound) {
  // A star-shaped ring of 20000 points around the origin is simple; moving
  // one point far out on the other side makes it cross itself.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> noise(-0.5, 0.5);
  const int n = 20000;
  TModelPointDynArray ring(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double r = 1000 + 100 * std::sin(7 * a) + noise(rng);
    ring[i] = {r * std::cos(a), r * std::sin(a)};
  }
  EXPECT_FALSE(SelfIntersects({ring}, true, true));
  EXPECT_FALSE(SelfIntersects({ring}, true, false));
  ring[1000] = {-3 * ring[1000].X, -3 * ring[1000].Y};
  EXPECT_TRUE(SelfIntersects({ring}, true, false));
}

TEST(SelfIntersects, SpikyStarsAgreeWithThePlainDefinition) {
  // Long spikes whose boxes overlap heavily (the sweep's case), snapped to a
  // grid at varying scales: from clean stars to ones full of touching and
  // collinear spikes, crossings made by exchanging points, and a second star
  // beside or over the first.
  std::mt19937 rng(23);
  int outcomes[2] = {0, 0};
  for (int trial = 0; trial < 48; ++trial) {
    const int n = 300 + trial * 10;
    const double scale = std::pow(10.0, (trial % 6) / 2.0);  // 1 .. 316
    std::uniform_real_distribution<double> radius(50, 100);
    auto star = [&](double cx) {
      TModelPointDynArray ring(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = radius(rng);
        ring[size_t(i)] = {std::round(scale * (cx + r * std::cos(a))), std::round(scale * r * std::sin(a))};
      }
      return ring;
    };
    TModelPointDynMatrix m{star(0)};
    if (trial % 4 == 1) std::swap(m[0][size_t(n / 3)], m[0][size_t(n / 3 + 2 + trial % 3)]);
    if (trial % 4 == 2) m.push_back(star(trial % 8 < 4 ? 120 : 250));
    if (trial % 4 == 3) m[0][size_t(n / 2)] = m[0][size_t(n / 4)];  // a spike tip on another's
    ASSERT_TRUE(AgreesInAllModes(m, outcomes)) << "trial " << trial;
    if (m.size() == 2) {
      for (int mode = 0; mode < 4; ++mode) {
        ASSERT_TRUE(PartsCrossAsPlain({m[0]}, mode & 1, {m[1]}, mode & 2)) << "trial " << trial;
      }
    }
  }
  EXPECT_GT(outcomes[0], 20);
  EXPECT_GT(outcomes[1], 20);
}

// Long rows that run one way for many points at a time, like contour
// lines: the pairing works on whole runs of them, and the cases below touch
// or cross inside such runs, within one row and between rows.
TModelPointDynMatrix WavyRows(int Rows, int Points) {
  TModelPointDynMatrix m(static_cast<size_t>(Rows));
  for (int r = 0; r < Rows; ++r) {
    for (int i = 0; i < Points; ++i) m[size_t(r)].push_back({double(i), r * 10.0 + 3 * std::sin(i * 0.1 + r)});
  }
  return m;
}

TEST(SelfIntersects, TouchesAndCrossingsInsideLongRuns) {
  const TModelPointDynMatrix base = WavyRows(4, 200);
  auto with = [&](auto Change) {
    TModelPointDynMatrix m = base;
    Change(m);
    return m;
  };
  auto insert = [](TModelPointDynArray& Row, size_t At, TModelPoint P) { Row.insert(Row.begin() + long(At), P); };
  const struct {
    const char* name;
    TModelPointDynMatrix matrix;
    bool touches, crosses;
  } cases[] = {
      {"apart", base, false, false},
      {"vertex on another row's vertex", with([](auto& m) { m[1][50] = m[0][50]; }), true, false},
      {"vertex a hair from another row's segment",
       with([](auto& m) { m[1][50] = {50.5, (m[0][50].Y + m[0][51].Y) / 2 + 5e-8}; }), true, false},
      {"vertex pushed across another row", with([](auto& m) { m[1][50] = {50, m[0][50].Y - 1}; }), true, true},
      {"a repeated point", with([&](auto& m) { insert(m[0], 60, m[0][60]); }), true, false},
      {"a step shorter than the tolerance", with([&](auto& m) { insert(m[0], 61, {m[0][60].X + 5e-8, m[0][60].Y}); }),
       true, false},
      {"a step longer than the tolerance", with([&](auto& m) { insert(m[0], 61, {m[0][60].X + 1e-6, m[0][60].Y}); }),
       false, false},
      {"turning back along itself",
       with([&](auto& m) { insert(m[2], 82, {80.5, m[2][80].Y + (m[2][81].Y - m[2][80].Y) / 2}); }), true, false},
      {"one row ending where another ends", with([](auto& m) { m[3].back() = m[2].back(); }), true, false},
      {"a row folded over itself", with([](auto& m) {
         m[3][150] = {120.5, m[3][120].Y + 0.5};
         m[3][151] = {120.5, m[3][121].Y - 0.5};
       }),
       true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SelfIntersects(c.matrix, false, true), c.touches) << c.name;
    EXPECT_EQ(SelfIntersects(c.matrix, false, false), c.crosses) << c.name;
    int outcomes[2] = {0, 0};
    EXPECT_TRUE(AgreesInAllModes(c.matrix, outcomes)) << c.name;
    const TModelPointDynMatrix a(c.matrix.begin(), c.matrix.begin() + 2), b(c.matrix.begin() + 2, c.matrix.end());
    EXPECT_TRUE(PartsCrossAsPlain(a, false, b, false)) << c.name;
  }
}

TEST(SelfIntersects, LongRunsAgreeWithThePlainDefinition) {
  // Rows snapped to a coarse grid that climb or fall for many steps before
  // turning: runs that touch, overlap collinearly and cross each other.
  std::mt19937 rng(31);
  int outcomes[2] = {0, 0};
  for (int trial = 0; trial < 200; ++trial) {
    std::uniform_int_distribution<int> step(0, 2), turn(0, 9), start(0, 20);
    TModelPointDynMatrix m(size_t(2 + trial % 5));
    for (auto& row : m) {
      const int points = 20 + trial % 60;
      double x = start(rng), y = start(rng) + 12.0 * double(&row - m.data());
      int dx = 1, dy = 1;
      for (int i = 0; i < points; ++i) {
        row.push_back({x, y});
        if (turn(rng) == 0) dy = -dy;
        if (turn(rng) == 0 && trial % 3 == 0) dx = -dx;
        x += dx * step(rng) * (trial % 2 ? 1.0 : 0.25);
        y += dy * step(rng);
      }
    }
    ASSERT_TRUE(AgreesInAllModes(m, outcomes)) << "trial " << trial;
    const TModelPointDynMatrix a(m.begin(), m.begin() + 1), b(m.begin() + 1, m.end());
    ASSERT_TRUE(PartsCrossAsPlain(a, false, b, false)) << "trial " << trial;
  }
  EXPECT_GT(outcomes[0], 60);
  EXPECT_GT(outcomes[1], 100);
}

TEST(SelfIntersects, SpikyRingOfAHundredThousandPointsIsQuick) {
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> radius(50, 100);
  const int n = 100000;
  TModelPointDynArray ring(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, r = radius(rng);
    ring[size_t(i)] = {r * std::cos(a), r * std::sin(a)};
  }
  const auto cpuSeconds = ThreadCpuSeconds;
  const double start = cpuSeconds();
  EXPECT_FALSE(SelfIntersects({ring}, true, true));
  ring[60000] = {-3 * ring[60000].X, -3 * ring[60000].Y};
  EXPECT_TRUE(SelfIntersects({ring}, true, true));
  // Pairing by boxes took many seconds here; the sweep takes about one in an
  // unoptimised build.
  EXPECT_LT(cpuSeconds() - start, 5.0);
}

}  // namespace
}  // namespace tavex
