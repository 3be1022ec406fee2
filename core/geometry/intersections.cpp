#include "core/geometry/intersections.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory_resource>
#include <set>
#include <utility>
#include <vector>

#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/geometry/rects.h"

namespace tavex {

namespace {

double Cross(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& Q) {
  return (A2.X - A1.X) * (Q.Y - A1.Y) - (A2.Y - A1.Y) * (Q.X - A1.X);
}

// Signs instead of products: a product of two small cross values can
// underflow to zero, of two large ones overflow.
bool StrictlyOpposite(double A, double B) { return (A < 0 && B > 0) || (A > 0 && B < 0); }
bool StrictlySame(double A, double B) { return (A > 0 && B > 0) || (A < 0 && B < 0); }

bool HasNaN(const TModelPoint& P) { return std::isnan(P.X) || std::isnan(P.Y); }

struct TBox {
  double Xmin, Xmax, Ymin, Ymax;
};

TBox BoxOf(const TModelPoint& A, const TModelPoint& B) {
  return {std::min(A.X, B.X), std::max(A.X, B.X), std::min(A.Y, B.Y), std::max(A.Y, B.Y)};
}

// The boxes overlap or lie at most Margin apart on each axis. The grid
// below culls pairs with exactly these comparisons, so that it finds what
// the plain loop over all pairs finds.
bool XMeet(const TBox& A, const TBox& B, double Margin) {
  return A.Xmin <= B.Xmax + Margin && B.Xmin <= A.Xmax + Margin;
}
bool YMeet(const TBox& A, const TBox& B, double Margin) {
  return A.Ymin <= B.Ymax + Margin && B.Ymin <= A.Ymax + Margin;
}

double ZeroWithin(double V, double Tolerance) { return std::fabs(V) <= Tolerance ? 0 : V; }

// A segment of a set for the grid. Kept small (its box is worked out when
// asked): a search over many points allocates one per segment, and memory
// the system has to hand out afresh costs more than the arithmetic.
struct TSweepSegment {
  TModelPoint A, B;
  int32_t Set;    // which of two sets, or the row
  int32_t Index;  // segment index within its row
  int32_t RowSegments;
  bool Ring;      // the row's last segment closes it
};

TBox ItemBox(const TSweepSegment& S) { return BoxOf(S.A, S.B); }

bool PointBefore(const TModelPoint& P, const TModelPoint& Q);

// A segment of the list runs from its end first in sweep order (the tests
// of a pair do not depend on the direction), so the sweep needs no copy of
// its ends.
void AddSegment(std::vector<TSweepSegment>& Out, const TModelPoint& A, const TModelPoint& B,
                int32_t Set, int32_t Index, int32_t RowSegments, bool Ring) {
  if (HasNaN(A) || HasNaN(B)) return;  // such a segment meets nothing
  if (PointBefore(B, A))
    Out.push_back({B, A, Set, Index, RowSegments, Ring});
  else
    Out.push_back({A, B, Set, Index, RowSegments, Ring});
}

// Segments of one part: the open ones, and the closing one (from the first
// point to the last) when Closed and the part has more than two points.
void AddPart(std::vector<TSweepSegment>& Out, const TModelPoint* V, int32_t Count, int32_t Set,
             bool Closed) {
  if (Count < 2) return;
  const bool ring = Closed && Count > 2;
  const int32_t segments = ring ? Count : Count - 1;
  for (int32_t k = 0; k + 1 < Count; ++k) AddSegment(Out, V[k], V[k + 1], Set, k, segments, ring);
  if (ring) AddSegment(Out, V[0], V[Count - 1], Set, Count - 1, segments, ring);
}

enum class TPairs { Found, None, OverBudget };

// Calls Test for every pair of segments whose boxes meet within Margin;
// Found at the first pair it accepts. Budget > 0 bounds the number of pairs
// looked at: past it the search gives up (OverBudget). The segments are binned on a uniform grid
// (cells about as large as a segment) and only segments sharing a cell are
// paired, each pair once, in the cell that
// holds the corner (max Xmin, max Ymin) of the two boxes. Small or
// unbounded sets are paired plainly.
template <class TItem, class PairTest>
TPairs GridPairs(const std::vector<TItem>& Segments, double Margin, PairTest Test, size_t Budget) {
  auto meet = [&](const TItem& a, const TItem& b) {
    const TBox ba = ItemBox(a), bb = ItemBox(b);
    return XMeet(ba, bb, Margin) && YMeet(ba, bb, Margin) && Test(a, b);
  };
  const size_t n = Segments.size();
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, size = 0;
  for (const auto& s : Segments) {
    const TBox b = ItemBox(s);
    x0 = std::min(x0, b.Xmin);
    y0 = std::min(y0, b.Ymin);
    x1 = std::max(x1, b.Xmax + Margin);
    y1 = std::max(y1, b.Ymax + Margin);
    size += std::max(b.Xmax - b.Xmin, b.Ymax - b.Ymin);
  }
  const double width = x1 - x0, height = y1 - y0;
  if (n < 64 || !std::isfinite(width) || !std::isfinite(height) || !std::isfinite(size)) {
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        if (meet(Segments[i], Segments[j])) return TPairs::Found;
      }
    }
    return TPairs::None;
  }
  // Cells about the mean segment size; only occupied cells are stored, and
  // the bound keeps cell numbers well inside 64 bits.
  double cell = std::max({size / double(n), width / 1e9, height / 1e9, 1e-300});
  int64_t columns = 1, rows = 1;
  // Any rule that grows with the coordinate will do, as long as one rule
  // serves every use: a product with the inverse instead of a division.
  double perCell = 1 / cell;
  auto column = [&](double x) { return std::clamp(int64_t((x - x0) * perCell), int64_t(0), columns - 1); };
  auto row = [&](double y) { return std::clamp(int64_t((y - y0) * perCell), int64_t(0), rows - 1); };
  // A few long segments among many short ones would reach too many cells:
  // coarser cells until the entries stay within a few per segment.
  for (;;) {
    columns = int64_t(width / cell) + 1;
    rows = int64_t(height / cell) + 1;
    size_t reach = 0;
    for (const auto& s : Segments) {
      const TBox b = ItemBox(s);
      reach += size_t(column(b.Xmax + Margin) - column(b.Xmin) + 1) *
               size_t(row(b.Ymax + Margin) - row(b.Ymin) + 1);
    }
    if (reach <= 8 * n || (columns == 1 && rows == 1)) break;
    cell *= 2;
    perCell = 1 / cell;
  }

  // The cell of each box's lower left corner; a pair is tested only in the
  // cell of the larger of the two corners (the owner), so once. Cell
  // numbers on an axis stay below 2^31 (the cell is at least a 1e9th of the
  // extent).
  std::vector<int32_t> firstColumn(n), firstRow(n), lastColumn(n), lastRow(n);
  size_t total = 0;
  for (size_t i = 0; i < n; ++i) {
    const TBox b = ItemBox(Segments[i]);
    firstColumn[i] = int32_t(column(b.Xmin));
    firstRow[i] = int32_t(row(b.Ymin));
    lastColumn[i] = int32_t(column(b.Xmax + Margin));
    lastRow[i] = int32_t(row(b.Ymax + Margin));
    total += size_t(lastColumn[i] - firstColumn[i] + 1) * size_t(lastRow[i] - firstRow[i] + 1);
  }
  size_t looked = 0;
  TPairs outcome = TPairs::None;
  // The segments of one cell: pairs whose owner it is.
  auto inCell = [&](int64_t here, const uint32_t* members, size_t count) {
    looked += count * (count - 1) / 2;
    if (Budget > 0 && looked > Budget) {
      outcome = TPairs::OverBudget;
      return true;
    }
    for (size_t i = 0; i < count; ++i) {
      const uint32_t ia = members[i];
      const TItem& a = Segments[ia];
      for (size_t j = i + 1; j < count; ++j) {
        const uint32_t ib = members[j];
        const int64_t owner =
            int64_t(std::max(firstRow[ia], firstRow[ib])) * columns + std::max(firstColumn[ia], firstColumn[ib]);
        if (owner == here && meet(a, Segments[ib])) {
          outcome = TPairs::Found;
          return true;
        }
      }
    }
    return false;
  };
  auto forReach = [&](size_t i, auto&& visit) {
    for (int64_t r = firstRow[i]; r <= lastRow[i]; ++r)
      for (int64_t c = firstColumn[i]; c <= lastColumn[i]; ++c) visit(r * columns + c);
  };
  const uint64_t cells = uint64_t(columns) * uint64_t(rows);
  if (cells <= 16 * uint64_t(n) + 4096) {
    // Few cells: the segments are sorted into them by counting.
    std::vector<uint32_t> start(size_t(cells) + 1, 0), members(total);
    for (size_t i = 0; i < n; ++i) forReach(i, [&](int64_t cell) { ++start[size_t(cell) + 1]; });
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    // Pairs past the budget are known from the counts: given up before any
    // is tested (dense input goes to the sweep without the grid's work).
    if (Budget > 0) {
      size_t pairs = 0;
      for (size_t cell = 0; cell < size_t(cells) && pairs <= Budget; ++cell) {
        const size_t count = start[cell + 1] - start[cell];
        pairs += count * (count - 1) / 2;
      }
      if (pairs > Budget) return TPairs::OverBudget;
    }
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) forReach(i, [&](int64_t cell) { members[fill[size_t(cell)]++] = uint32_t(i); });
    for (size_t cell = 0; cell < size_t(cells); ++cell) {
      const size_t count = start[cell + 1] - start[cell];
      if (count > 1 && inCell(int64_t(cell), members.data() + start[cell], count)) return outcome;
    }
    return TPairs::None;
  }
  // (cell, segment) entries for every cell a segment's box reaches, sorted.
  std::vector<std::pair<int64_t, uint32_t>> entries;
  entries.reserve(total);
  for (size_t i = 0; i < n; ++i) forReach(i, [&](int64_t cell) { entries.push_back({cell, uint32_t(i)}); });
  std::sort(entries.begin(), entries.end());
  if (Budget > 0) {
    size_t pairs = 0;
    for (size_t first = 0; first < entries.size() && pairs <= Budget;) {
      size_t last = first;
      while (last < entries.size() && entries[last].first == entries[first].first) ++last;
      pairs += (last - first) * (last - first - 1) / 2;
      first = last;
    }
    if (pairs > Budget) return TPairs::OverBudget;
  }
  std::vector<uint32_t> members;
  for (size_t first = 0; first < entries.size();) {
    size_t last = first;
    members.clear();
    while (last < entries.size() && entries[last].first == entries[first].first) members.push_back(entries[last++].second);
    if (members.size() > 1 && inCell(entries[first].first, members.data(), members.size())) return outcome;
    first = last;
  }
  return TPairs::None;
}

// The segments' ends in sweep order: by X, then by Y (a vertical segment runs
// upwards from its left end).
bool PointBefore(const TModelPoint& P, const TModelPoint& Q) { return P.X < Q.X || (P.X == Q.X && P.Y < Q.Y); }

bool AllFinite(const std::vector<TSweepSegment>& Segments) {
  for (const auto& s : Segments) {
    if (!std::isfinite(s.A.X) || !std::isfinite(s.A.Y) || !std::isfinite(s.B.X) || !std::isfinite(s.B.Y)) return false;
  }
  return true;
}

// A sweep of a vertical line across the segments (Shamos and Hoey): the
// segments that the line meets are kept in their order from bottom to top,
// and a segment is tested only against its neighbours in that order, when it
// enters and when it leaves. As long as no two segments cross, the order is
// the same wherever the line stands, and the first crossing (by X) is always
// between two segments that were neighbours just before it: O(n log n)
// however the segments' boxes overlap. Touching segments and neighbours of one
// row do not change the order, so the sweep goes on past them.
//
// Test decides whether a pair counts; a pair that crosses without counting
// (Stop true for it) ends the sweep with OverBudget, since past a crossing the
// order is no longer one order.
template <class PairTest, class StopTest>
TPairs SweepPairs(const std::vector<TSweepSegment>& Segments, PairTest Test, StopTest Stop) {
  const size_t n = Segments.size();
  // The segments run from left to right already (AddSegment).
  auto left = [&](uint32_t i) -> const TModelPoint& { return Segments[i].A; };
  auto right = [&](uint32_t i) -> const TModelPoint& { return Segments[i].B; };
  // The later-starting segment's left end against the other segment decides;
  // on its line, its right end; then the indices, so that the order is total.
  auto below = [&](uint32_t a, uint32_t b) {
    if (a == b) return false;
    const bool aLater = PointBefore(left(b), left(a));
    const uint32_t late = aLater ? a : b, early = aLater ? b : a;
    double c = Cross(left(early), right(early), left(late));
    if (c == 0) c = Cross(left(early), right(early), right(late));
    if (c == 0) return a < b;
    // c > 0: the later one lies above the earlier one.
    return aLater ? c < 0 : c > 0;
  };
  // The tree's nodes come from one pool, freed at once at the end: a node
  // per segment, each allocated and freed on its own, was much of the cost.
  std::pmr::unsynchronized_pool_resource pool;
  using TActive = std::set<uint32_t, decltype(below), std::pmr::polymorphic_allocator<uint32_t>>;
  TActive active(below, &pool);
  std::vector<typename TActive::iterator> where(n);

  // Entries (even) before exits (odd) at the same point, so that segments
  // that meet end to end are neighbours for a moment. An event is the
  // segment's index and, in the lowest bit, whether it is the exit.
  std::vector<uint64_t> events(2 * n);
  for (uint64_t i = 0; i < n; ++i) {
    events[2 * i] = i << 1;
    events[2 * i + 1] = (i << 1) | 1;
  }
  std::sort(events.begin(), events.end(), [&](uint64_t e, uint64_t f) {
    const uint32_t ei = uint32_t(e >> 1), fi = uint32_t(f >> 1);
    const TModelPoint& p = (e & 1) ? right(ei) : left(ei);
    const TModelPoint& q = (f & 1) ? right(fi) : left(fi);
    if (PointBefore(p, q)) return true;
    if (PointBefore(q, p)) return false;
    return (e & 1) < (f & 1) || ((e & 1) == (f & 1) && ei < fi);
  });
  auto check = [&](uint32_t a, uint32_t b) -> int {
    const TSweepSegment &sa = Segments[a], &sb = Segments[b];
    if (Test(sa, sb)) return 1;
    if (Stop(sa, sb)) return -1;
    return 0;
  };
  for (const uint64_t event : events) {
    const uint32_t i = uint32_t(event >> 1);
    if (!(event & 1)) {
      const auto it = active.insert(i).first;
      where[i] = it;
      int r = 0;
      if (it != active.begin()) r = check(*std::prev(it), i);
      const auto next = std::next(it);
      if (r == 0 && next != active.end()) r = check(i, *next);
      if (r != 0) return r > 0 ? TPairs::Found : TPairs::OverBudget;
    } else {
      const auto it = where[i];
      const auto next = std::next(it);
      if (it != active.begin() && next != active.end()) {
        const int r = check(*std::prev(it), *next);
        if (r != 0) return r > 0 ? TPairs::Found : TPairs::OverBudget;
      }
      active.erase(it);
    }
  }
  return TPairs::None;
}

// One row of points as the pairing sees it: its segments are k -> k+1, and
// for a ring the closing one from the first point to the last.
struct TRow {
  const TModelPoint* V;
  int32_t Count;
  int32_t Set;
  int32_t Segments;
  bool Ring;
};

TRow MakeRow(const TModelPoint* V, int32_t Count, int32_t Set, bool Closed) {
  const int32_t n = V != nullptr && Count > 0 ? Count : 0;
  const bool ring = Closed && n > 2;
  return {V, n, Set, n < 2 ? 0 : ring ? n : n - 1, ring};
}

TSweepSegment SegmentOf(const TRow& R, int32_t K) {
  const bool closing = K == R.Count - 1;
  const TModelPoint &a = closing ? R.V[0] : R.V[K], &b = closing ? R.V[R.Count - 1] : R.V[K + 1];
  return {a, b, R.Set, K, R.Segments, R.Ring};
}

std::vector<TSweepSegment> SegmentsOf(const std::vector<TRow>& Rows) {
  std::vector<TSweepSegment> out;
  size_t n = 0;
  for (const TRow& r : Rows) n += size_t(r.Segments);
  out.reserve(n);
  for (const TRow& r : Rows) AddPart(out, r.V, r.Count, r.Set, r.Ring);
  return out;
}

// A run of consecutive segments of one row, monotone (not strictly) in X
// and in Y, in which every segment moves its end past its start by more than
// the margin on one axis (the box test's own sum). Two segments of a chain
// that are not neighbours then have a segment between them that keeps their
// boxes apart on that axis, so they never meet; and the box of a part of a
// chain is the box of its two ends.
struct TChain {
  TBox Box;
  uint32_t Row;
  int32_t First, Last;  // segments, inclusive
};

const TBox& ItemBox(const TChain& C) { return C.Box; }

// Whether the segment from A to B goes on in the chain's directions (0
// while a direction is still open) and clears the margin.
bool Continues(const TModelPoint& A, const TModelPoint& B, int& Dx, int& Dy, double Margin) {
  const int dx = B.X > A.X ? 1 : B.X < A.X ? -1 : 0;
  const int dy = B.Y > A.Y ? 1 : B.Y < A.Y ? -1 : 0;
  if ((dx != 0 && Dx != 0 && dx != Dx) || (dy != 0 && Dy != 0 && dy != Dy)) return false;
  const bool clears = (dx > 0 && B.X > A.X + Margin) || (dx < 0 && A.X > B.X + Margin) ||
                      (dy > 0 && B.Y > A.Y + Margin) || (dy < 0 && A.Y > B.Y + Margin);
  if (!clears) return false;
  if (dx != 0) Dx = dx;
  if (dy != 0) Dy = dy;
  return true;
}

bool Finite(const TModelPoint& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

// The chains of the rows, with Segments their count of segments; false
// where a segment has an infinite end (left to the plain pairing), or as soon
// as the chains come out shorter than two segments on average (zigzags, where
// they gain nothing). Segments with a NaN end meet nothing and belong to no
// chain.
bool MonotoneChains(const std::vector<TRow>& Rows, double Margin, std::vector<TChain>& Chains, size_t& Segments) {
  Segments = 0;
  for (uint32_t r = 0; r < Rows.size(); ++r) {
    const TRow& row = Rows[r];
    const int32_t open = row.Ring ? row.Segments - 1 : row.Segments;
    for (int32_t k = 0; k < open;) {
      const TModelPoint *a = &row.V[k], *b = &row.V[k + 1];
      if (HasNaN(*a) || HasNaN(*b)) {
        ++k;
        continue;
      }
      if (!Finite(*a) || !Finite(*b)) return false;
      int32_t last = k;
      int dx = 0, dy = 0;
      if (Continues(*a, *b, dx, dy, Margin)) {
        while (last + 1 < open) {
          const TModelPoint &p = row.V[last + 1], &q = row.V[last + 2];
          if (HasNaN(q) || !Finite(q) || !Continues(p, q, dx, dy, Margin)) break;
          ++last;
        }
      }
      Chains.push_back({BoxOf(*a, row.V[last + 1]), r, k, last});
      Segments += size_t(last - k + 1);
      if (Segments >= 4096 && Chains.size() * 2 > Segments) return false;
      k = last + 1;
    }
    if (row.Ring) {
      const TModelPoint &a = row.V[0], &b = row.V[row.Count - 1];
      if (HasNaN(a) || HasNaN(b)) continue;
      if (!Finite(a) || !Finite(b)) return false;
      Chains.push_back({BoxOf(a, b), r, row.Count - 1, row.Count - 1});
      ++Segments;
    }
  }
  return true;
}

// The pairs of segments whose boxes meet, found between monotone chains:
// the grid pairs chains by their boxes, and two chains are halved (the
// longer one first) while the boxes of their parts still meet. OverBudget
// when the chains are short or the work grows past a few steps a segment
// (chains that overlap along their length): then the segments are paired.
template <class PairTest>
TPairs ChainPairs(const std::vector<TRow>& Rows, double Margin, PairTest Test) {
  std::vector<TChain> chains;
  size_t n = 0;
  size_t total = 0;
  for (const TRow& r : Rows) total += size_t(r.Segments);
  if (total < 64) return TPairs::OverBudget;
  chains.reserve(total / 8);
  if (!MonotoneChains(Rows, Margin, chains, n) || chains.size() * 2 > n || n < 64) return TPairs::OverBudget;
  const size_t budget = 16 * n + 4096;
  size_t work = 0;
  bool over = false;
  auto meet = [&](const TBox& a, const TBox& b) { return XMeet(a, b, Margin) && YMeet(a, b, Margin); };
  // The box of segments K0..K1 of a chain of the row: of its two ends.
  auto box = [&](const TRow& R, int32_t K0, int32_t K1) {
    return K0 == R.Count - 1 ? BoxOf(R.V[0], R.V[K0]) : BoxOf(R.V[K0], R.V[K1 + 1]);
  };
  auto halves = [&](auto&& self, const TRow& Ra, int32_t a0, int32_t a1, const TRow& Rb, int32_t b0,
                    int32_t b1) -> bool {
    if (++work > budget) return over = true;
    if (!meet(box(Ra, a0, a1), box(Rb, b0, b1))) return false;
    if (a0 == a1 && b0 == b1) return Test(SegmentOf(Ra, a0), SegmentOf(Rb, b0));
    if (a1 - a0 >= b1 - b0) {
      const int32_t mid = a0 + (a1 - a0) / 2;
      return self(self, Ra, a0, mid, Rb, b0, b1) || self(self, Ra, mid + 1, a1, Rb, b0, b1);
    }
    const int32_t mid = b0 + (b1 - b0) / 2;
    return self(self, Ra, a0, a1, Rb, b0, mid) || self(self, Ra, a0, a1, Rb, mid + 1, b1);
  };
  const TPairs r = GridPairs(
      chains, Margin,
      [&](const TChain& a, const TChain& b) {
        return halves(halves, Rows[a.Row], a.First, a.Last, Rows[b.Row], b.First, b.Last);
      },
      budget);
  if (over) return TPairs::OverBudget;
  return r;
}

// Whether any pair counts: monotone chains while they pair few segments
// (digitised lines: the chain's segments never need pairing among
// themselves), else the grid while its pairs stay few (short segments, as in
// most drawings), the sweep where the boxes overlap heavily (long spikes),
// the grid to the end where the sweep cannot decide.
template <class PairTest, class StopTest>
bool AnyPair(const std::vector<TRow>& Rows, double Margin, PairTest Test, StopTest Stop) {
  const TPairs chained = ChainPairs(Rows, Margin, Test);
  if (chained != TPairs::OverBudget) return chained == TPairs::Found;
  const std::vector<TSweepSegment> segments = SegmentsOf(Rows);
  const size_t n = segments.size();
  if (n >= 64 && AllFinite(segments)) {
    TPairs r = GridPairs(segments, Margin, Test, 16 * n + 4096);
    if (r == TPairs::OverBudget) r = SweepPairs(segments, Test, Stop);
    if (r != TPairs::OverBudget) return r == TPairs::Found;
  }
  return GridPairs(segments, Margin, Test, 0) == TPairs::Found;
}

// Neighbouring segments of one row share a point and are never compared.
bool Neighbours(const TSweepSegment& A, const TSweepSegment& B) {
  if (A.Set != B.Set) return false;
  const int32_t d = std::abs(A.Index - B.Index);
  return d == 1 || (A.Ring && d == A.RowSegments - 1);
}

}  // namespace

double XAtY(const TModelPoint& A, const TModelPoint& B, double Y) {
  if (SameValue(A.Y, B.Y)) throw EParallelLines();
  return A.X + (Y - A.Y) * (B.X - A.X) / (B.Y - A.Y);
}

void LinesIntersection(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                       const TModelPoint& B2, TModelPoint& R) {
  if (IsZero(A2.Y - A1.Y)) {
    const double x = XAtY(B1, B2, A1.Y);
    R = {x, A1.Y};
    return;
  }
  if (IsZero(B2.Y - B1.Y)) {
    const double x = XAtY(A1, A2, B1.Y);
    R = {x, B1.Y};
    return;
  }
  const double p = (B2.X - B1.X) / (B2.Y - B1.Y);
  const double q = (A2.X - A1.X) / (A2.Y - A1.Y);
  if (!std::isfinite(p) || !std::isfinite(q)) {
    R = MidPoint(A1, A2);
    return;
  }
  if (SameValue(p, q)) throw EParallelLines();
  const double e = A1.X - A1.Y * q;
  const double y = (B1.X - e - p * B1.Y) / (q - p);
  R = {e + q * y, y};
}

bool TryLinesIntersection(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                          const TModelPoint& B2, TModelPoint& R) {
  try {
    LinesIntersection(A1, A2, B1, B2, R);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TModelPoint LinesIntersectionOrUndefined(const TModelPoint& A1, const TModelPoint& A2,
                                         const TModelPoint& B1, const TModelPoint& B2) {
  TModelPoint r;
  return TryLinesIntersection(A1, A2, B1, B2, r) ? r : UndefinedPoint;
}

bool SegmentsCross(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                   const TModelPoint& B2) {
  return SegmentsIntersectTol(A1, A2, B1, B2, false);
}

bool SegmentsIntersection(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                          const TModelPoint& B2, TModelPoint& R) {
  return SegmentsCross(A1, A2, B1, B2) && TryLinesIntersection(A1, A2, B1, B2, R);
}

bool SegmentsIntersectTol(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                          const TModelPoint& B2, bool Touch) {
  if (HasNaN(A1) || HasNaN(A2) || HasNaN(B1) || HasNaN(B2)) return false;
  // Segments that cross or touch share a point, so their boxes meet; the
  // test also keeps the rounding of nearly collinear cross values, and a
  // tiny segment whose cross values all count as zero, from reporting
  // segments that are apart.
  const double margin = Touch ? TouchTolerance : 0;
  const TBox a = BoxOf(A1, A2), b = BoxOf(B1, B2);
  if (!XMeet(a, b, margin) || !YMeet(a, b, margin)) return false;

  double r = Cross(A1, A2, B2), v = Cross(A1, A2, B1);
  double w = Cross(B1, B2, A2), u = Cross(B1, B2, A1);
  if (!Touch) return StrictlyOpposite(v, r) && StrictlyOpposite(u, w);

  r = ZeroWithin(r, TouchTolerance);
  v = ZeroWithin(v, TouchTolerance);
  w = ZeroWithin(w, TouchTolerance);
  u = ZeroWithin(u, TouchTolerance);
  if (r == 0 && v == 0 && w == 0 && u == 0) {
    // Collinear: the ends of each segment against the other, so that a
    // short segment lying inside a long one is found as well.
    return DistanceToSegment(A1, B1, B2, true) <= TouchTolerance ||
           DistanceToSegment(A2, B1, B2, true) <= TouchTolerance ||
           DistanceToSegment(B1, A1, A2, true) <= TouchTolerance ||
           DistanceToSegment(B2, A1, A2, true) <= TouchTolerance;
  }
  if (StrictlySame(v, r)) return false;
  return !StrictlySame(u, w);
}

bool OppositeSidesOrOn(const TModelPoint& A, const TModelPoint& B, const TModelPoint& P,
                       const TModelPoint& Q) {
  const double cp = Cross(A, B, P), cq = Cross(A, B, Q);
  const bool zp = IsZero(cp), zq = IsZero(cq);
  return ((cp <= 0 || zp) && (cq >= 0 || zq)) || ((cp >= 0 || zp) && (cq <= 0 || zq));
}

bool OppositeSidesStrict(const TModelPoint& A, const TModelPoint& B, const TModelPoint& P,
                         const TModelPoint& Q) {
  const double cp = Cross(A, B, P), cq = Cross(A, B, Q);
  return !IsZero(cp) && !IsZero(cq) && StrictlyOpposite(cp, cq);
}

bool LineCrossesSegment(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint& B1,
                        const TModelPoint& B2, TModelPoint& R) {
  return OppositeSidesOrOn(A1, A2, B1, B2) && TryLinesIntersection(A1, A2, B1, B2, R);
}

bool SegmentCrossesParts(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint* Data,
                         const int32_t* Parts, int32_t PartsCount, bool Closed) {
  if (Data == nullptr || Parts == nullptr) return false;
  for (int32_t k = 0; k < PartsCount; ++k) {
    const int32_t n = Parts[k] > 0 ? Parts[k] : 0;
    for (int32_t i = 0; n >= 2 && i < n; ++i) {
      if (i == n - 1 && !Closed) break;
      if (SegmentsCross(A1, A2, Data[i], Data[i + 1 < n ? i + 1 : 0])) return true;
    }
    Data += n;
  }
  return false;
}

bool SegmentCrossesRings(const TModelPoint& A1, const TModelPoint& A2, const TModelPoint* Data,
                         const int32_t* Parts, int32_t PartsCount) {
  return SegmentCrossesParts(A1, A2, Data, Parts, PartsCount, true);
}

bool SegmentCrossesMatrix(const TModelPoint& A1, const TModelPoint& A2,
                          const TModelPointDynMatrix& Matrix, bool Closed) {
  for (const auto& row : Matrix) {
    const int32_t n = int32_t(row.size());
    if (SegmentCrossesParts(A1, A2, row.data(), &n, 1, Closed)) return true;
  }
  return false;
}

bool SegmentCrossesRect(const TModelPoint& A1, const TModelPoint& A2, const TModelRect& R) {
  const TModelQuadrangle q = ModelRectToQuadrangle(R);
  const int32_t n = 4;
  return SegmentCrossesRings(A1, A2, q.data(), &n, 1);
}

bool PartsCrossParts(const TModelPoint* Data, const int32_t* Parts, int32_t PartsCount,
                     bool Closed, const TModelPoint* DataB, const int32_t* PartsB,
                     int32_t PartsCountB, bool ClosedB) {
  std::vector<TRow> rows;
  auto addRows = [&rows](const TModelPoint* V, const int32_t* Counts, int32_t Rows, int32_t Set, bool Ring) {
    if (V == nullptr || Counts == nullptr) return;
    for (int32_t k = 0; k < Rows; ++k) {
      rows.push_back(MakeRow(V, Counts[k], Set, Ring));
      V += rows.back().Count;
    }
  };
  addRows(Data, Parts, PartsCount, 0, Closed);
  addRows(DataB, PartsB, PartsCountB, 1, ClosedB);
  // Crossings within one set do not count, but they end the sweep (its
  // order no longer holds past them); the grid then decides.
  return AnyPair(
      rows, 0,
      [](const TSweepSegment& a, const TSweepSegment& b) {
        return a.Set != b.Set && SegmentsCross(a.A, a.B, b.A, b.B);
      },
      [](const TSweepSegment& a, const TSweepSegment& b) { return SegmentsCross(a.A, a.B, b.A, b.B); });
}

bool SelfIntersects(const TModelPointDynMatrix& Matrix, bool Closed, bool Touch) {
  std::vector<TRow> rows;
  rows.reserve(Matrix.size());
  for (size_t r = 0; r < Matrix.size(); ++r) {
    rows.push_back(MakeRow(Matrix[r].data(), int32_t(Matrix[r].size()), int32_t(r), Closed));
  }
  // A crossing that does not count (too small for the touch tolerance's
  // rules) ends the sweep; the grid then decides.
  return AnyPair(
      rows, Touch ? TouchTolerance : 0,
      [Touch](const TSweepSegment& a, const TSweepSegment& b) {
        return !Neighbours(a, b) && SegmentsIntersectTol(a.A, a.B, b.A, b.B, Touch);
      },
      [](const TSweepSegment& a, const TSweepSegment& b) { return SegmentsCross(a.A, a.B, b.A, b.B); });
}

}  // namespace tavex
