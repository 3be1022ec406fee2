/*
 * Snaps a point to the nearest place on a line, segment, circle or set of polylines or rings, and
 * interpolates values attached to the vertices at that place. The single-segment functions end in
 * Project, which computes the foot of the perpendicular. The polyline functions first let the
 * distance functions pick the nearest element, then project again onto that one segment and turn
 * the position into a share of its length for the values. Results go out through references and
 * optional pointers, and no state is kept between calls. What is written on a miss differs between
 * functions, so check that before reading an output.
 */
#include "core/geometry/snapping.h"

#include <cmath>

#include "core/geometry/distances.h"
#include "core/geometry/points.h"
#include "core/angles/directions.h"

namespace tavex {

namespace {

// Projects P on the line A → B: the foot, clamped to the segment when Clamp.
bool Project(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B, double MaxDistance,
             TPicketPoint* Offset, TModelPoint& R, bool Clamp) {
  // The direction gives a unit vector (c, s), and P is expressed in axes along and across A → B.
  // For A (0, 0), B (10, 0), P (3, 2) this gives along 3 and across 2.
  const double phi = SegmentDirection(A, B, false);
  const double c = std::cos(phi), s = std::sin(phi);
  const double dx = P.X - A.X, dy = P.Y - A.Y;
  const double along = dx * c + dy * s;
  const double across = -dx * s + dy * c;
  // Written before clamping and before the distance test, so it is filled even when the call
  // returns false and may point past the segment: P (12, 2) on the segment above gives (12, −2).
  // The sign flip makes the second value positive to the right of A → B.
  if (Offset) *Offset = {along, -across};
  TModelPoint foot{A.X + along * c, A.Y + along * s};
  if (Clamp) {
    if (along < 0) {
      foot = A;
    } else if (along > ModelDistance(A, B)) {
      foot = B;
    }
  }
  // Measured to the clamped foot, so beyond an end it is the distance to that end, not to the
  // line.
  if (ModelDistance(P, foot) > MaxDistance) {
    R = UndefinedPoint;
    return false;
  }
  R = foot;
  return true;
}

// The share of the way from A to B at which R lies; 0 for a zero-length segment.
double Share(const TModelPoint& R, const TModelPoint& A, const TModelPoint& B) {
  // A zero length would divide by zero; answering 0 makes the interpolation return the first
  // vertex's value.
  const double l = ModelDistance(A, B);
  return l > 0 ? ModelDistance(R, A) / l : 0;
}

void SetValue(double* Out, double V) {
  if (Out) *Out = V;
}

}  // namespace

bool ProjectToLine(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                   double MaxDistance, TPicketPoint* Offset, TModelPoint& R) {
  // Without clamping the foot may lie before A or beyond B.
  return Project(P, A, B, MaxDistance, Offset, R, false);
}

bool NearestPointOnSegment(const TModelPoint& P, const TModelPoint& A, const TModelPoint& B,
                           double MaxDistance, TPicketPoint* Offset, TModelPoint& R) {
  return Project(P, A, B, MaxDistance, Offset, R, true);
}

bool NearestPointOnModelSegment(const TModelPoint& P, const TModelSegment& S, TPicketPoint* Offset,
                                double MaxDistance, TModelPoint& R) {
  // Offset and MaxDistance come in the opposite order in the two signatures.
  return NearestPointOnSegment(P, S.A, S.B, MaxDistance, Offset, R);
}

int32_t SnapToSegment(const TModelPoint& P, const TModelSegment& S, TModelPoint* R,
                      double Tolerance, double* Distance, bool PreferEnds) {
  // Serves as "nothing found yet": the test db < best below relies on UndefinedValue comparing
  // greater than a real distance.
  double best = UndefinedValue;
  int32_t answer = snNone;
  TModelPoint result{};
  // An end within tolerance wins even when the segment is closer. For the segment (0, 0)-(10, 0),
  // P (1, 1) and tolerance 2, the answer is the end (0, 0) at about 1.41, not the foot (1, 0) at
  // 1.
  if (PreferEnds) {
    const double da = ModelDistance(P, S.A);
    if (da <= Tolerance) {
      answer = snEnd;
      result = S.A;
      best = da;
    }
    const double db = ModelDistance(P, S.B);
    // With both ends in reach the nearer one is taken; the strict comparison keeps A on a tie.
    if (db <= Tolerance && db < best) {
      answer = snEnd;
      result = S.B;
      best = db;
    }
  }
  if (answer == snNone) {
    TModelPoint t{};
    // No limit is passed, so t always receives a foot and the tolerance is applied once, below.
    // Without PreferEnds a foot clamped to an end is still reported as snSegment.
    NearestPointOnModelSegment(P, S, nullptr, UndefinedValue, t);
    const double d = ModelDistance(P, t);
    if (d <= Tolerance) {
      answer = snSegment;
      result = t;
      best = d;
    }
  }
  // On a miss Distance becomes UndefinedValue, while R keeps what the caller had in it.
  if (Distance) *Distance = best;
  if (R && answer != snNone) *R = result;
  return answer;
}

bool PointNearSegment(const TModelPoint& P, const TModelSegment& S, TModelPoint* R,
                      double Tolerance, double* Distance, bool PreferEnds) {
  return SnapToSegment(P, S, R, Tolerance, Distance, PreferEnds) != snNone;
}

bool PointNearCircle(const TModelPoint& P, const TModelCircle& C, TModelPoint* Nearest,
                     double Tolerance, double* Distance) {
  const double a = ModelDistance(P, C.Center);
  // Distance to the outline, not to the disc: with radius 5 a point 3 from the centre is 2 away,
  // and a point inside can miss.
  const double b = std::fabs(a - C.Radius);
  // Leaves before Distance is written; an ordinary miss below does write it.
  if (std::isnan(b)) return false;
  if (Distance) *Distance = b;
  if (b > Tolerance) return false;
  if (Nearest) {
    TModelPoint n = C.Center;
    // At the centre no direction is nearest and the division by a would fail, so the centre itself
    // is returned; a result that is not finite falls back to it too.
    if (a != 0) {
      const TModelPoint q{C.Center.X + C.Radius * (P.X - C.Center.X) / a,
                          C.Center.Y + C.Radius * (P.Y - C.Center.Y) / a};
      if (std::isfinite(q.X) && std::isfinite(q.Y)) n = q;
    }
    *Nearest = n;
  }
  return true;
}

namespace {

// A value of a matrix row, or 0 where the matrix has none.
double MatrixValue(const TDoubleDynMatrix* M, int32_t Part, int32_t Index) {
  // Value matrices may be absent or shorter than the point matrix; the gaps read as 0 instead of
  // running out of bounds.
  if (!M || Part < 0 || Part >= static_cast<int32_t>(M->size())) return 0;
  const auto& row = (*M)[Part];
  return Index >= 0 && Index < static_cast<int32_t>(row.size()) ? row[Index] : 0;
}

}  // namespace

bool SnapToPolylines(const TModelPoint& P, const TModelPointDynMatrix& Matrix, bool Closed,
                     double Tolerance, TModelPoint& R, const TDoubleDynMatrix* ValuesA,
                     const TDoubleDynMatrix* ValuesB, double* ValueA, double* ValueB,
                     bool* OnSegment, int32_t* Part, int32_t* Index, int32_t* NextIndex) {
  // Zero tolerance switches snapping off, even for a point lying exactly on a line. Only R is
  // written here, while the miss below also resets the other outputs.
  if (Tolerance == 0) {
    R = P;
    return false;
  }
  TNearestElement n;
  const double d = Closed ? DistanceToContours(P, Matrix, true, &n) : DistanceToPolylines(P, Matrix, true, &n);
  // The index tests keep a search that found no element from reaching Matrix[n.Part].
  if (d > Tolerance || n.Part < 0 || n.Index < 0) {
    R = P;
    SetValue(ValueA, 0);
    SetValue(ValueB, 0);
    if (OnSegment) *OnSegment = false;
    if (Part) *Part = -1;
    if (Index) *Index = -1;
    if (NextIndex) *NextIndex = -1;
    return false;
  }
  const auto& row = Matrix[n.Part];
  if (Part) *Part = n.Part;
  if (Index) *Index = n.Index;
  // A vertex hit copies the vertex and its values exactly, without interpolation, and NextIndex −1
  // tells the caller there is no second vertex.
  if (n.IsVertex) {
    R = row[n.Index];
    SetValue(ValueA, MatrixValue(ValuesA, n.Part, n.Index));
    SetValue(ValueB, MatrixValue(ValuesB, n.Part, n.Index));
    if (OnSegment) *OnSegment = false;
    if (NextIndex) *NextIndex = -1;
    return true;
  }
  // The wrap serves the closing side of a contour: in a row of 4, Index 3 pairs with 0.
  const int32_t next = (n.Index + 1) % static_cast<int32_t>(row.size());
  NearestPointOnSegment(P, row[n.Index], row[next], UndefinedValue, nullptr, R);
  const double t = Share(R, row[n.Index], row[next]);
  auto along = [&](const TDoubleDynMatrix* M) {
    const double a = MatrixValue(M, n.Part, n.Index);
    // Linear between the two vertices: values 10 and 20 at t = 0.25 give 12.5. A missing neighbour
    // counts as 0, so 10 alone gives 7.5.
    return a + t * (MatrixValue(M, n.Part, next) - a);
  };
  SetValue(ValueA, along(ValuesA));
  SetValue(ValueB, along(ValuesB));
  if (OnSegment) *OnSegment = true;
  if (NextIndex) *NextIndex = next;
  return true;
}

bool SnapToPolyline(const TModelPoint& P, const TModelPoint* Data, int32_t Count, double Tolerance,
                    bool Closed, TModelPoint& R, const double* ValuesA, const double* ValuesB,
                    double* ValueA, double* ValueB) {
  if (Tolerance == 0) {
    R = P;
    return false;
  }
  TNearestElement n;
  // Missing data takes the miss path through UndefinedValue, so Data is not read.
  const double d = Data && Count > 0 ? (Closed ? DistanceToContour(P, Data, Count, true, &n)
                                               : DistanceToPolyline(P, Data, Count, true, &n))
                                     : UndefinedValue;
  if (d > Tolerance || n.Index < 0) {
    R = P;
    SetValue(ValueA, 0);
    SetValue(ValueB, 0);
    return false;
  }
  if (n.IsVertex) {
    R = Data[n.Index];
    // On a hit without a source array the output is left alone, unlike SnapToPolylines, which
    // gives 0; a caller asking for ValueA without ValuesA has to initialise it.
    if (ValuesA) SetValue(ValueA, ValuesA[n.Index]);
    if (ValuesB) SetValue(ValueB, ValuesB[n.Index]);
    return true;
  }
  const int32_t next = (n.Index + 1) % Count;
  NearestPointOnSegment(P, Data[n.Index], Data[next], UndefinedValue, nullptr, R);
  const double t = Share(R, Data[n.Index], Data[next]);
  if (ValuesA) SetValue(ValueA, ValuesA[n.Index] + t * (ValuesA[next] - ValuesA[n.Index]));
  if (ValuesB) SetValue(ValueB, ValuesB[n.Index] + t * (ValuesB[next] - ValuesB[n.Index]));
  return true;
}

bool SnapToPolylineArray(const TModelPoint& P, const TModelPointDynArray& Data, bool Closed,
                         double Tolerance, TModelPoint& R, const TDoubleDynArray* ValuesA,
                         const TDoubleDynArray* ValuesB, double* ValueA, double* ValueB) {
  // Raw pointers carry no length, so an array whose size differs from the points is treated as
  // absent rather than read out of range.
  const auto usable = [&Data](const TDoubleDynArray* V) {
    return V && V->size() == Data.size() ? V->data() : nullptr;
  };
  return SnapToPolyline(P, Data.data(), static_cast<int32_t>(Data.size()), Tolerance, Closed, R,
                        usable(ValuesA), usable(ValuesB), ValueA, ValueB);
}

namespace {

bool SnapToParts(const TModelPoint& P, const TModelPoint* Data, int32_t PartsCount,
                 const int32_t* Parts, double Tolerance, bool Rings, int32_t& SegmentStart,
                 int32_t& SegmentEnd, TModelPoint& R, const double* ValuesA, const double* ValuesB,
                 double* ValueA, double* ValueB) {
  if (Tolerance == 0) {
    R = UndefinedPoint;
    return false;
  }
  double best = UndefinedValue;
  int32_t start = -1, end = -1;
  int32_t first = 0;
  // Parts lie one after another in Data, and first is the offset of part k. It advances in the
  // loop header, so parts skipped by continue still count; with Parts {3, 4} the second begins at
  // 3.
  for (int32_t k = 0; Data && Parts && k < PartsCount; first += Parts[k], ++k) {
    const int32_t count = Parts[k];
    if (count <= 0) continue;
    // A ring is searched along its boundary, so that a point inside it snaps
    // to the nearest side rather than to an arbitrary one.
    TNearestElement n;
    const double d = Rings ? DistanceToContour(P, Data + first, count, true, &n)
                           : DistanceToPolyline(P, Data + first, count, true, &n);
    // Written as a negation so that a NaN distance is skipped too; on equal distances the earlier
    // part stays.
    if (!(d < best) || n.Index < 0) continue;
    best = d;
    int32_t a = n.Index, b = n.Index + 1;
    if (b >= count) {
      // The last vertex of a part: the closing side of a ring, the last
      // segment of an open part (or the point itself for a part of one).
      if (Rings) {
        b = 0;
      } else {
        // With count 4 and Index 3 this gives the segment 2 → 3, and the projection lands on its
        // end with share 1. A part of one point keeps a = b = 0.
        b = a;
        if (a > 0) --a;
      }
    }
    // From here on the indices refer to the whole of Data. For a ring's closing side end is less
    // than start: with Parts {3, 4} the second ring closes from 6 to 3.
    start = first + a;
    end = first + b;
  }
  if (start < 0 || best > Tolerance) {
    SegmentStart = SegmentEnd = -1;
    R = P;
    SetValue(ValueA, 0);
    SetValue(ValueB, 0);
    return false;
  }
  SegmentStart = start;
  SegmentEnd = end;
  // A nearest vertex needs no case of its own: the clamped projection falls on it, with share 0 or
  // 1.
  NearestPointOnSegment(P, Data[start], Data[end], UndefinedValue, nullptr, R);
  const double t = Share(R, Data[start], Data[end]);
  if (ValuesA) SetValue(ValueA, ValuesA[start] + t * (ValuesA[end] - ValuesA[start]));
  if (ValuesB) SetValue(ValueB, ValuesB[start] + t * (ValuesB[end] - ValuesB[start]));
  return true;
}

}  // namespace

bool SnapToPolylineParts(const TModelPoint& P, const TModelPoint* Data, int32_t PartsCount,
                         const int32_t* Parts, double Tolerance, int32_t& SegmentStart,
                         int32_t& SegmentEnd, TModelPoint& R, const double* ValuesA,
                         const double* ValuesB, double* ValueA, double* ValueB) {
  // Open parts: no segment joins a part's last vertex to its first.
  return SnapToParts(P, Data, PartsCount, Parts, Tolerance, false, SegmentStart, SegmentEnd, R,
                     ValuesA, ValuesB, ValueA, ValueB);
}

bool SnapToRingParts(const TModelPoint& P, const TModelPoint* Data, int32_t PartsCount,
                     const int32_t* Parts, double Tolerance, int32_t& SegmentStart,
                     int32_t& SegmentEnd, TModelPoint& R, const double* ValuesA,
                     const double* ValuesB, double* ValueA, double* ValueB) {
  // Rings include the closing side, so callers must not assume SegmentEnd is SegmentStart + 1.
  return SnapToParts(P, Data, PartsCount, Parts, Tolerance, true, SegmentStart, SegmentEnd, R,
                     ValuesA, ValuesB, ValueA, ValueB);
}

}  // namespace tavex
