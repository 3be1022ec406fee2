/*
 * Works on integer and double rectangles: tests, corners, unions, inflation and fitting to an
 * aspect ratio. No state is kept; the normalizing functions and the two aspect fits change their
 * argument, and the others return a new value. A rectangle is empty when a pair of bounds is
 * reversed, so one of zero width is not, and unions, area and enlargement check for this before
 * doing arithmetic. Several flat-rectangle functions forward to their model counterparts, and the
 * integer aspect fit goes through the double one and rounds back.
 */
#include "core/geometry/rects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/geometry/points.h"

namespace tavex {

namespace {

// Nearest integer, halves to even, held to the 32-bit range so that a far
// outlying bound cannot make the conversion undefined.
int32_t RoundToInt32(double V) {
  const double r = std::nearbyint(V);
  // The test is negated so that NaN, which fails every comparison, also ends at the lower limit
  // instead of reaching the cast.
  if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace

// ---------------------------------------------------------------------------
// Integer rectangles

bool IsEmptyRect(const TRect& R) { return R.Right < R.Left || R.Bottom < R.Top; }

bool IsZeroRect(const TRect& R) {
  return R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0;
}

// The axes are handled separately, and the result tells whether either was swapped, so a caller
// can restore the orientation later.
bool NormalizeRect(TRect& R) {
  bool swapped = false;
  if (R.Right < R.Left) {
    std::swap(R.Left, R.Right);
    swapped = true;
  }
  if (R.Bottom < R.Top) {
    std::swap(R.Top, R.Bottom);
    swapped = true;
  }
  return swapped;
}

// The differences wrap like 32-bit arithmetic (EmptyRect has no real width).
int32_t RectWidth(const TRect& R) { return static_cast<int32_t>(int64_t(R.Right) - R.Left); }
int32_t RectHeight(const TRect& R) { return static_cast<int32_t>(int64_t(R.Bottom) - R.Top); }

// The sum is taken in 64 bits because two large bounds can overflow 32. Division truncates towards
// zero, so bounds -3 and 0 give -1.
TPoint RectCenter(const TRect& R) {
  return {static_cast<int32_t>((int64_t(R.Left) + R.Right) / 2),
          static_cast<int32_t>((int64_t(R.Top) + R.Bottom) / 2)};
}

TPoint RectTopRight(const TRect& R) { return {R.Right, R.Top}; }
TPoint RectBottomLeft(const TRect& R) { return {R.Left, R.Bottom}; }

TPoint4Array RectCorners(const TRect& R) {
  return {{{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}}};
}

// An empty operand is skipped because its bounds mean nothing: {5,5,1,1} would otherwise stretch
// the result. When both are empty, B is returned.
TRect UnionIntRects(const TRect& A, const TRect& B) {
  if (IsEmptyRect(A)) return B;
  if (IsEmptyRect(B)) return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
          std::max(A.Bottom, B.Bottom)};
}

TRect IntersectIntRects(const TRect& A, const TRect& B) {
  if (IsEmptyRect(A)) return B;
  if (IsEmptyRect(B)) return A;
  const TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                std::min(A.Bottom, B.Bottom)};
  // Strict tests, so sharing just an edge is no overlap: {0,0,2,2} and {2,0,4,2} meet at Left =
  // Right = 2 and give EmptyRect.
  if (R.Left < R.Right && R.Top < R.Bottom) return R;
  return EmptyRect;
}

bool IntRectInRect(const TRect& A, const TRect& B) {
  return A.Left >= B.Left && A.Right <= B.Right && A.Top >= B.Top && A.Bottom <= B.Bottom;
}

// All four edges belong to the rectangle, Right and Bottom included.
bool IntPointInRect(const TPoint& P, const TRect& R) {
  return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

bool PointInIntRect(const TDoublePoint& P, const TRect& R) {
  return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

TRect IntRectOfPoints(const TPoint& A, const TPoint& B) {
  return {std::min(A.X, B.X), std::max(A.Y, B.Y), std::max(A.X, B.X), std::min(A.Y, B.Y)};
}

// Keeps the corner at Left, Top and lengthens one side of Src until its proportions match the
// picture's, less 4 in each dimension. Src {0,0,100,50} with a 104 by 104 picture gives W = H =
// 100 and a new Bottom of 100.
TRect FitRectProportional(const TRect& Src, int32_t PictureWidth, int32_t PictureHeight) {
  // Doubles hold every product of two 32-bit values closely enough here.
  const double dx = double(Src.Right) - Src.Left;
  const double dy = double(Src.Bottom) - Src.Top;
  // Picture sides of 4 or less would make W or H zero or negative, and both are used as divisors.
  // Such input, or a Src under 2 units in either direction, gives a strip of no width and height
  // 1.
  if (std::fabs(dy) < 2 || std::fabs(dx) < 2 || PictureWidth <= 4 || PictureHeight <= 4) {
    return {Src.Left, Src.Top, Src.Left, static_cast<int32_t>(int64_t(Src.Top) + 1)};
  }
  TRect Dst = Src;
  const double W = double(PictureWidth) - 4, H = double(PictureHeight) - 4;
  // True when exactly one axis runs backwards. The computed length takes its sign from the other
  // axis, so it is then reflected about the fixed corner to keep Src's orientation.
  const bool mirror = (Src.Right > Src.Left) != (Src.Bottom > Src.Top);
  // Compares the proportions dx / dy and W / H by cross-multiplying. The side that is too short
  // gets recomputed, so the result is never smaller than Src apart from rounding.
  if (std::fabs(dx * H) >= std::fabs(dy * W)) {
    double bottom = Src.Top + std::nearbyint(dx * H / W);
    if (mirror) bottom = 2.0 * Src.Top - bottom;
    Dst.Bottom = RoundToInt32(bottom);
  } else {
    double right = Src.Left + std::nearbyint(dy * W / H);
    if (mirror) right = 2.0 * Src.Left - right;
    Dst.Right = RoundToInt32(right);
  }
  return Dst;
}

void FitIntRectAspect(TRect& R, int32_t Mode, double AspectX, double AspectY) {
  // Device Y points down, so the corner modes are mirrored vertically.
  static constexpr int32_t kMirroredMode[8] = {6, 5, 4, 3, 2, 1, 0, 7};
  // Mode indexes the table of eight, so this must come first; it also means that mode -1 of the
  // double version is not available here.
  if (Mode < 0 || Mode > 7) return;
  // Top goes in as Ymin and Bottom as Ymax. Mode 0 therefore becomes 6, which holds Xmax and Ymax,
  // that is, Right and Bottom.
  TModelRect M = ModelRect(R.Left, R.Top, R.Right, R.Bottom);
  FitModelRectAspect(M, kMirroredMode[Mode], AspectX, AspectY);
  R.Left = RoundToInt32(M.Xmin);
  R.Top = RoundToInt32(M.Ymin);
  R.Right = RoundToInt32(M.Xmax);
  R.Bottom = RoundToInt32(M.Ymax);
}

// ---------------------------------------------------------------------------
// Double rectangles

bool IsEmptyModelRect(const TModelRect& R) { return R.Xmin > R.Xmax || R.Ymin > R.Ymax; }

// Uses the 1e-12 tolerance of IsZero, unlike the exact integer test in IsZeroRect.
bool IsZeroFlatRect(const TFlatRect& R) {
  return IsZero(R.Xmin) && IsZero(R.Ymin) && IsZero(R.Xmax) && IsZero(R.Ymax);
}

bool SameModelRects(const TModelRect& A, const TModelRect& B) {
  return SameValue(A.Xmin, B.Xmin) && SameValue(A.Ymin, B.Ymin) && SameValue(A.Xmax, B.Xmax) &&
         SameValue(A.Ymax, B.Ymax);
}

bool NormalizeModelRect(TModelRect& R) {
  bool swapped = false;
  if (R.Xmin > R.Xmax) {
    std::swap(R.Xmin, R.Xmax);
    swapped = true;
  }
  if (R.Ymin > R.Ymax) {
    std::swap(R.Ymin, R.Ymax);
    swapped = true;
  }
  return swapped;
}

double ModelRectWidth(const TModelRect& R) { return R.Xmax - R.Xmin; }
double ModelRectHeight(const TModelRect& R) { return R.Ymax - R.Ymin; }

// The empty check matters when both axes are reversed: bounds 5 to 1 on each would multiply to -4
// * -4 = 16.
double ModelRectArea(const TModelRect& R) {
  return IsEmptyModelRect(R) ? 0.0 : ModelRectWidth(R) * ModelRectHeight(R);
}

TModelPoint ModelRectCenter(const TModelRect& R) {
  return {(R.Xmin + R.Xmax) / 2, (R.Ymin + R.Ymax) / 2};
}
TFlatPoint FlatRectCenter(const TFlatRect& R) { return ModelRectCenter(R); }

TFlatPoint FlatRectMinCorner(const TFlatRect& R) { return {R.Xmin, R.Ymin}; }
TFlatPoint FlatRectMinXMaxY(const TFlatRect& R) { return {R.Xmin, R.Ymax}; }
TFlatPoint FlatRectMaxXMinY(const TFlatRect& R) { return {R.Xmax, R.Ymin}; }
TFlatPoint FlatRectMaxCorner(const TFlatRect& R) { return {R.Xmax, R.Ymax}; }
TModelPoint ModelRectMinCorner(const TModelRect& R) { return {R.Xmin, R.Ymin}; }
TModelPoint ModelRectMinXMaxY(const TModelRect& R) { return {R.Xmin, R.Ymax}; }
TModelPoint ModelRectMaxXMinY(const TModelRect& R) { return {R.Xmax, R.Ymin}; }
TModelPoint ModelRectMaxCorner(const TModelRect& R) { return {R.Xmax, R.Ymax}; }

// Runs from (Xmin, Ymax) through (Xmax, Ymax), clockwise with Y up.
TModelQuadrangle ModelRectToQuadrangle(const TModelRect& R) {
  return {{{R.Xmin, R.Ymax}, {R.Xmax, R.Ymax}, {R.Xmax, R.Ymin}, {R.Xmin, R.Ymin}}};
}

// The middle corner (Xmin, Ymin) is the one shared by both edges; the missing fourth then works
// out as (Xmax, Ymax).
TModelParallelogram ModelRectToParallelogram(const TModelRect& R) {
  return {{{{R.Xmin, R.Ymax}, {R.Xmin, R.Ymin}, {R.Xmax, R.Ymin}}}};
}

TModelRect ModelRectOfPoint(const TModelPoint& P) { return ModelRect(P.X, P.Y, P.X, P.Y); }
TFlatRect FlatRectOfPoint(const TFlatPoint& P) { return ModelRectOfPoint(P); }

TModelRect ModelRectAround(const TModelPoint& P, double D) {
  return ModelRect(P.X - D, P.Y - D, P.X + D, P.Y + D);
}

TModelRect ModelRectOfCorners(const TModelPoint& A, const TModelPoint& B) {
  return ModelRect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X),
                   std::max(A.Y, B.Y));
}

TModelRect InflateModelRect(const TModelRect& R, double D) { return InflateModelRectXY(R, D, D); }

// Negative amounts shrink the rectangle and are not limited: (0,0,4,4) by -3 becomes (3,3,1,1),
// which is empty.
TModelRect InflateModelRectXY(const TModelRect& R, double DX, double DY) {
  return ModelRect(R.Xmin - DX, R.Ymin - DY, R.Xmax + DX, R.Ymax + DY);
}

TFlatRect InflateFlatRectXY(const TFlatRect& R, double DX, double DY) {
  return InflateModelRectXY(R, DX, DY);
}

// F is a share of the size added on each side, so 0.1 turns a width of 10 into 12.
TFlatRect InflateFlatRectRel(const TFlatRect& R, double F) {
  return InflateFlatRectXY(R, F * ModelRectWidth(R), F * ModelRectHeight(R));
}

bool PointInModelRect(const TModelPoint& P, const TModelRect& R) {
  return R.Xmin <= P.X && P.X <= R.Xmax && R.Ymin <= P.Y && P.Y <= R.Ymax;
}
bool PointInFlatRect(const TFlatPoint& P, const TFlatRect& R) { return PointInModelRect(P, R); }

bool PointInModelRectTol(const TModelPoint& P, const TModelRect& R, double Tol) {
  return R.Xmin - Tol <= P.X && P.X <= R.Xmax + Tol && R.Ymin - Tol <= P.Y && P.Y <= R.Ymax + Tol;
}

bool FlatRectInRect(const TFlatRect& A, const TFlatRect& B) {
  return ModelRectInRect(A, B, rrmInside);
}
bool ModelRectWithin(const TModelRect& A, const TModelRect& B) {
  return ModelRectInRect(A, B, rrmInside);
}

// Inside accepts shared edges and the strong form does not. The last two modes ask for overlap,
// and there the default also accepts mere contact, compared exactly.
bool ModelRectInRect(const TModelRect& A, const TModelRect& B, TRectInRectMode Mode) {
  switch (Mode) {
    case rrmInside:
      return A.Xmin >= B.Xmin && A.Xmax <= B.Xmax && A.Ymin >= B.Ymin && A.Ymax <= B.Ymax;
    case rrmInsideStrong:
      return A.Xmin > B.Xmin && A.Xmax < B.Xmax && A.Ymin > B.Ymin && A.Ymax < B.Ymax;
    case rrmIntersect:
      return A.Xmin < B.Xmax && B.Xmin < A.Xmax && B.Ymin < A.Ymax && A.Ymin < B.Ymax;
    default:
      return A.Xmin <= B.Xmax && B.Xmin <= A.Xmax && B.Ymin <= A.Ymax && A.Ymin <= B.Ymax;
  }
}

// Without AllowTouch this matches rrmIntersect. With it, contact is judged by SameValue, so bounds
// separated by a rounding error still touch.
bool ModelRectsIntersect(const TModelRect& A, const TModelRect& B, bool AllowTouch) {
  const auto less = [AllowTouch](double a, double b) {
    return a < b || (AllowTouch && SameValue(a, b));
  };
  return less(A.Xmin, B.Xmax) && less(B.Xmin, A.Xmax) && less(B.Ymin, A.Ymax) &&
         less(A.Ymin, B.Ymax);
}

TModelRect UnionModelRects(const TModelRect& A, const TModelRect& B) {
  if (IsEmptyModelRect(A)) return B;
  if (IsEmptyModelRect(B)) return A;
  return ModelRect(std::min(A.Xmin, B.Xmin), std::min(A.Ymin, B.Ymin), std::max(A.Xmax, B.Xmax),
                   std::max(A.Ymax, B.Ymax));
}
TFlatRect UnionFlatRects(const TFlatRect& A, const TFlatRect& B) { return UnionModelRects(A, B); }

TModelRect IncludePointInModelRect(const TModelRect& R, const TModelPoint& P) {
  // The undefined test comes first: a bounding box started empty must not
  // become a box at 1.7e308 because its first point had no value.
  if (IsUndefinedPoint(P)) return R;
  // Taking minima and maxima with an empty rectangle would keep stale bounds: (5,0,1,1) with point
  // (3,0.5) would still span Y 0 to 1.
  if (IsEmptyModelRect(R)) return ModelRectOfPoint(P);
  return ModelRect(std::min(R.Xmin, P.X), std::min(R.Ymin, P.Y), std::max(R.Xmax, P.X),
                   std::max(R.Ymax, P.Y));
}
TFlatRect IncludePointInFlatRect(const TFlatRect& R, const TFlatPoint& P) {
  return IncludePointInModelRect(R, P);
}

// The area A gains by growing to hold B, including any gap between them: (0,0,2,2) with (3,0,4,2)
// gives 8 - 4 = 4.
double ModelRectEnlargement(const TModelRect& A, const TModelRect& B) {
  if (IsEmptyModelRect(A)) return ModelRectArea(B);
  if (IsEmptyModelRect(B)) return 0;
  return ModelRectArea(UnionModelRects(A, B)) - ModelRectWidth(A) * ModelRectHeight(A);
}

TModelRect CopyModelRect(const TModelRect& R) { return R; }
TFlatRect CopyFlatRect(const TFlatRect& R) { return R; }

// Modes 0, 2, 4 and 6 enlarge the rectangle from a fixed corner: (Xmax,Ymin), (Xmin,Ymin),
// (Xmin,Ymax) and (Xmax,Ymax) in that order. The odd modes resize one axis about its centre. A
// zero aspect or an unknown mode changes nothing.
void FitModelRectAspect(TModelRect& R, int32_t Mode, double AspectX, double AspectY) {
  if (AspectX == 0 || AspectY == 0) return;
  if (Mode < -1 || Mode > 7) return;
  const double K = std::fabs(AspectX / AspectY);
  double NH = std::fabs(R.Xmax - R.Xmin) / K;
  // Keeps the division by NH below defined for a rectangle of no width.
  if (NH == 0) NH = 1e-33;
  const double NW = std::fabs(R.Ymax - R.Ymin) * K;
  // True when width / height is at least K, so the height must grow. For 10 by 2 with K = 2, NH is
  // 5 and NW is 4; 2 >= 0.8, and the height becomes 5.
  const bool wide = K >= std::fabs(NW / NH);

  TModelRect N = R;
  switch (Mode) {
    case 0:
    case 6:
    case 2:
    case 4:
      if (wide) {
        if (Mode == 0 || Mode == 2) N.Ymax = N.Ymin + NH;
        else N.Ymin = N.Ymax - NH;
      } else {
        if (Mode == 0 || Mode == 6) N.Xmin = N.Xmax - NW;
        else N.Xmax = N.Xmin + NW;
      }
      break;
    case 1:
    case 5:
      // The height stays and the width follows it, even if that shrinks it: X from 0 to 10 with NW
      // = 4 becomes 3 to 7.
      N.Xmin = (N.Xmin + N.Xmax - NW) / 2;
      N.Xmax = N.Xmin + NW;
      break;
    case 3:
    case 7:
      // Here the width stays: Y from 0 to 2 with NH = 5 becomes -1.5 to 3.5.
      N.Ymin = (N.Ymin + N.Ymax - NH) / 2;
      N.Ymax = N.Ymin + NH;
      break;
    case -1: {
      // The centre and the sum of width and height are kept.
      const double cx = (N.Xmin + N.Xmax) / 2, cy = (N.Ymin + N.Ymax) / 2;
      const double S = std::fabs(N.Xmax - N.Xmin) + std::fabs(N.Ymax - N.Ymin);
      // Half the new height. For 6 by 2 with K = 1, S is 8 and T is 2, giving 4 by 4.
      const double T = S / (K + 1) / 2;
      N.Xmin = cx - K * T;
      N.Xmax = cx + K * T;
      N.Ymin = cy - T;
      N.Ymax = cy + T;
      break;
    }
  }
  // Arithmetic that ran out of range leaves the rectangle as it was.
  if (std::isfinite(N.Xmin) && std::isfinite(N.Xmax) && std::isfinite(N.Ymin) &&
      std::isfinite(N.Ymax)) {
    R = N;
  }
}

}  // namespace tavex
