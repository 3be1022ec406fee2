/*
 * Finds where a chain of cubic segments crosses the straight segments of a cutter and, on request,
 * cuts the chain open around each crossing. CarveBezierPolyline walks the cutter's segments over a
 * working list of parts and hands each to CarveOnce, which makes one cut, replaces the list and
 * returns, so that the next call searches the new parts from the start. The Points array is output
 * and memory at once: a crossing already in it is passed over, which lets the repetition come to
 * an end. Without a result shape the same search runs once per cutter segment and only collects.
 */
#include "framework/shapes/shape_bezier_carving.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/bezier.h"
#include "core/geometry/distances.h"

namespace tavex {

namespace {

// Greatest distance, in model units, between a crossing of the infinite line and the cutter
// segment itself for the crossing to count.
constexpr double kOnSegment = 1e-5;
// Width in t at which the bisections stop: 27 halvings from a whole segment, 21 from one sampling
// step of 1/64.
constexpr double kParameterEps = 1e-8;
// Each widening step moves both gap ends by this much in t; 2000 steps of 0.0005 are enough to run
// through one whole segment.
constexpr double kWidenStep = 0.0005;
constexpr int kWidenSteps = 2000;
constexpr int kNeighbourRounds = 10;

double Dist(const TModelPoint& A, const TModelPoint& B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

// Arc length of the segment from A to B (Gauss-Legendre, 8 nodes on 4 pieces).
double ArcLength(const TModelBezier3Segment& S, double A, double B) {
  static const double x[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
                              0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363};
  static const double w[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                              0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
  if (B <= A) return 0;
  double total = 0;
  const int pieces = 4;
  for (int p = 0; p < pieces; ++p) {
    const double a = A + (B - A) * p / pieces, b = A + (B - A) * (p + 1) / pieces;
    for (int i = 0; i < 8; ++i) {
      const double t = (a + b) / 2 + (b - a) / 2 * x[i];
      total += w[i] * (b - a) / 2 * std::hypot(BezierDerivativeX(S, t), BezierDerivativeY(S, t));
    }
  }
  return total;
}

// The crossings of the segment with the line through A and B, by parameter.
std::vector<double> LineCrossings(const TModelBezier3Segment& S, const TModelPoint& A, const TModelPoint& B) {
  // The unnormalised normal of A-B. The value f below is zero on the line and changes sign across
  // it, so its sign is enough to find crossings.
  const double nx = -(B.Y - A.Y), ny = B.X - A.X;
  auto f = [&](double t) {
    const TModelPoint p = BezierPoint(S, t);
    return nx * (p.X - A.X) + ny * (p.Y - A.Y);
  };
  std::vector<double> roots;
  // A sign change between neighbouring samples, 1/64 apart in t, is what brackets a root.
  const int samples = 64;
  double t0 = 0, f0 = f(0);
  if (f0 == 0) roots.push_back(0);
  for (int i = 1; i <= samples; ++i) {
    const double t1 = double(i) / samples, f1 = f(t1);
    if (f1 == 0) {
      // A sample exactly on the line is a root by itself. The next interval then begins with f0 ==
      // 0 and is kept out of the bisection, so the same root is not added twice.
      roots.push_back(t1);
    } else if ((f0 < 0) != (f1 < 0) && f0 != 0) {
      double lo = t0, hi = t1, flo = f0;
      while (hi - lo > kParameterEps) {
        const double mid = (lo + hi) / 2, fm = f(mid);
        // The half whose ends still differ in sign is kept: lo moves only to points on its own
        // side of the line.
        if ((fm < 0) == (flo < 0)) {
          lo = mid;
          flo = fm;
        } else {
          hi = mid;
        }
      }
      roots.push_back((lo + hi) / 2);
    }
    t0 = t1;
    f0 = f1;
  }
  return roots;
}

// u in [Lo, Hi] with Length(u) = Target, Length decreasing in u.
template <class F>
double Bisect(double Lo, double Hi, double Target, F&& Length) {
  // Length falls as u grows, so a length still above Target means that u has to move up.
  while (Hi - Lo > kParameterEps) {
    const double mid = (Lo + Hi) / 2;
    if (Length(mid) > Target) Lo = mid;
    else Hi = mid;
  }
  return (Lo + Hi) / 2;
}

// One end of a gap, as a parameter T on a segment of the part. With AtPartEnd set the gap runs out
// of the part on that side, and Segment and T are not used.
struct TGapEnd {
  int32_t Segment = 0;
  double T = 0;
  bool AtPartEnd = false;
};

using TSegments = std::vector<TModelBezier3Segment>;

TSegments SegmentsOf(const TModelPointDynArray& Part) {
  TSegments s;
  // Neighbouring segments share a point, so 10 points give 3 segments. Points left over at the end
  // that do not fill a segment are dropped, and fewer than 4 points give none.
  for (size_t k = 0; 3 * k + 3 < Part.size(); ++k)
    s.push_back({{Part[3 * k], Part[3 * k + 1], Part[3 * k + 2], Part[3 * k + 3]}});
  return s;
}

// Cuts W around its first crossing with A-B not yet in Points (reporting it);
// false when there is none left. Without Cut only the crossings are collected.
bool CarveOnce(TModelPointDynMatrix& W, const TModelPoint& A, const TModelPoint& B, TModelPointDynArray& Points,
               TDoubleDynArray& Directions, bool Cut, double Gap) {
  const double h = Gap / 2;
  for (size_t i = 0; i < W.size(); ++i) {
    // The segments are copies, so the new parts can be put together from them while W still holds
    // the old ones.
    const TSegments segs = SegmentsOf(W[i]);
    const int32_t m = int32_t(segs.size());
    for (int32_t k = 0; k < m; ++k) {
      for (double t : LineCrossings(segs[size_t(k)], A, B)) {
        const TModelPoint x = BezierPoint(segs[size_t(k)], t);
        // LineCrossings works with the endless line; this keeps the crossings that lie on the
        // cutter segment itself.
        if (DistanceToSegment(x, A, B, true) >= kOnSegment) continue;
        // Coordinates are compared exactly. This catches a crossing at a vertex shared by two
        // cutter segments when both yield the same point.
        if (std::any_of(Points.begin(), Points.end(), [&](const TModelPoint& p) { return p.X == x.X && p.Y == x.Y; }))
          continue;
        Points.push_back(x);
        Directions.push_back(BezierDirection(segs[size_t(k)], t) + M_PI / 2);
        // When only collecting, the loops run on through all parts and the function ends with
        // false.
        if (!Cut) continue;

        // Each gap end is first placed half a gap from the crossing along the curve. On a straight
        // 30-long segment crossed at t = 0.5 with Gap 10, h is 5 and the ends fall at t = 1/3 and
        // 2/3.
        TGapEnd start, end;
        const TModelBezier3Segment& s = segs[size_t(k)];
        const double back = ArcLength(s, 0, t);
        if (back > h) {
          start = {k, Bisect(0, t, h, [&](double u) { return ArcLength(s, u, t); })};
        } else if (k > 0) {
          const TModelBezier3Segment& p = segs[size_t(k - 1)];
          // What this segment cannot supply, h - back, is taken from the end of the previous one.
          // If that one is too short as well, T comes out close to 0 and the widening below may go
          // further back.
          start = {k - 1, Bisect(0, 1, h - back, [&](double u) { return ArcLength(p, u, 1); })};
        } else {
          start.AtPartEnd = true;
        }
        const double ahead = ArcLength(s, t, 1);
        if (ahead > h) {
          // Here the length grows with the parameter, the reverse of what Bisect expects, hence a
          // loop with the opposite test.
          double lo = t, hi = 1;
          while (hi - lo > kParameterEps) {
            const double mid = (lo + hi) / 2;
            if (ArcLength(s, t, mid) < h) lo = mid;
            else hi = mid;
          }
          end = {k, (lo + hi) / 2, false};
        } else if (k + 1 < m) {
          const TModelBezier3Segment& n = segs[size_t(k + 1)];
          double lo = 0, hi = 1;
          while (hi - lo > kParameterEps) {
            const double mid = (lo + hi) / 2;
            if (ArcLength(n, 0, mid) < h - ahead) lo = mid;
            else hi = mid;
          }
          end = {k + 1, (lo + hi) / 2, false};
        } else {
          end.AtPartEnd = true;
        }

        if (!start.AtPartEnd && !end.AtPartEnd) {
          auto point = [&](const TGapEnd& G) { return BezierPoint(segs[size_t(G.Segment)], G.T); };
          auto widen = [&] {
            // On a bend the straight distance between the ends is shorter than the arc, so both
            // ends move outwards until that distance reaches Gap, they run out of segment, or the
            // distance begins to shrink.
            double c = Dist(point(start), point(end));
            for (int step = 0; step < kWidenSteps && (start.T > 0 || end.T < 1); ++step) {
              if (c >= Gap) break;
              start.T = std::max(0.0, start.T - kWidenStep);
              end.T = std::min(1.0, end.T + kWidenStep);
              const double next = Dist(point(start), point(end));
              if (next < c) break;
              c = next;
            }
            return c;
          };
          double c = widen();
          for (int round = 0; round < kNeighbourRounds && c < Gap && (start.Segment > 0 || end.Segment + 1 < m);
               ++round) {
            // T = 1 on the previous segment is the same point as T = 0 on this one. The step
            // leaves the gap as it is and only gives the next widening room to move.
            if (start.Segment > 0 && start.T <= 0) start = {start.Segment - 1, 1, false};
            if (end.Segment + 1 < m && end.T >= 1) end = {end.Segment + 1, 0, false};
            c = widen();
          }
        }

        // The pieces kept on either side of the gap.
        TModelPointDynMatrix next(W.begin(), W.begin() + long(i));
        // The part before the gap starts as the first point alone and stays so when the gap
        // reaches the beginning of the part.
        TModelPointDynArray before{W[i][0]};
        if (!start.AtPartEnd) {
          // Copying from P.begin() + 1 leaves out the point each segment shares with the one
          // before it.
          for (int32_t j = 0; j < start.Segment; ++j)
            before.insert(before.end(), segs[size_t(j)].P.begin() + 1, segs[size_t(j)].P.end());
          TModelBezier3Segment left, right;
          SplitBezierSegment(segs[size_t(start.Segment)], left, right, start.T);
          before.insert(before.end(), left.P.begin() + 1, left.P.end());
        }
        next.push_back(before);
        // If the gap reaches the end of the part, nothing is added after it and the part count
        // does not grow.
        if (!end.AtPartEnd) {
          TModelBezier3Segment left, right;
          SplitBezierSegment(segs[size_t(end.Segment)], left, right, end.T);
          TModelPointDynArray after(right.P.begin(), right.P.end());
          for (int32_t j = end.Segment + 1; j < m; ++j)
            after.insert(after.end(), segs[size_t(j)].P.begin() + 1, segs[size_t(j)].P.end());
          next.push_back(after);
        }
        next.insert(next.end(), W.begin() + long(i) + 1, W.end());
        // The loops above index the old W, so the function has to return as soon as W is replaced.
        W = std::move(next);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void SplitBezierSegment(const TModelBezier3Segment& Segment, TModelBezier3Segment& Left, TModelBezier3Segment& Right,
                        double t) {
  if (t < 0 || t > 1) return;
  auto lerp = [t](const TModelPoint& A, const TModelPoint& B) {
    return TModelPoint{A.X + (B.X - A.X) * t, A.Y + (B.Y - A.Y) * t};
  };
  const auto& p = Segment.P;
  const TModelPoint a = lerp(p[0], p[1]), b = lerp(p[1], p[2]), c = lerp(p[2], p[3]);
  // f is the curve point at t and becomes the common end of both halves. Left must not be the same
  // object as Segment, because p[3] is read after Left has been written.
  const TModelPoint d = lerp(a, b), e = lerp(b, c), f = lerp(d, e);
  Left.P = {p[0], a, d, f};
  Right.P = {f, e, c, p[3]};
}

void CarveBezierPolyline(const TShapeMultipart* Cutter, const TShapeMultipart* Source, TShapeMultipart* Result,
                         TDoubleDynArray& Directions, TModelPointDynArray& Points, double Gap) {
  Directions.clear();
  // Points left from an earlier call would make CarveOnce pass over the crossings they match.
  Points.clear();
  TModelPointDynMatrix w;
  Source->GetAllPoints(w);
  const bool cut = Result != nullptr;
  for (int32_t part = 0; part < Cutter->PartNumber(); ++part) {
    const int32_t n = Cutter->GetPartPointNumber(part);
    // A polygon part of more than two points gets a closing segment from its last point to its
    // first: 4 points give 4 segments, against 3 for an open line. An empty part gives -1 and the
    // loop does not run.
    const int32_t segments = Cutter->IsPolygon() && n > 2 ? n : n - 1;
    for (int32_t s = 0; s < segments; ++s) {
      const TModelPoint a = Cutter->GetPoint(part, s), b = Cutter->GetPoint(part, (s + 1) % n);
      // Each cut may uncover further crossings with the same segment.
      while (CarveOnce(w, a, b, Points, Directions, cut, Gap) && cut) {
      }
    }
  }
  if (Result) Result->SetAllPoints(w);
}

}  // namespace tavex
