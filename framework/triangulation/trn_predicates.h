#pragma once
// Exact integer predicates of the triangulated network. Node coordinates are
// int32; every product of two of them fits 64 bits, and the one test that
// multiplies such products (the Delaunay test's mixed-angle case) is decided
// on an exact 128-bit sum. The cross product of u and v is ux·vy − uy·vx.

#include <cstdint>

namespace tavex {

class TTrnNode;
class TTrnTriangle;

inline int64_t Sqr64(int32_t A) { return int64_t(A) * A; }
inline int64_t Mul64(int32_t A, int32_t B) { return int64_t(A) * B; }
inline int64_t AddProducts64(int32_t A, int32_t B, int32_t C, int32_t D) { return int64_t(A) * B + int64_t(C) * D; }
inline int64_t SubProducts64(int32_t A, int32_t B, int32_t C, int32_t D) { return int64_t(A) * B - int64_t(C) * D; }
// The sign (1, 0, −1) of A·B − C·D.
int CompareProducts(int32_t A, int32_t B, int32_t C, int32_t D);
// The exact signed product of two 64-bit values.
inline __int128 Mul128(int64_t A, int64_t B) { return __int128(A) * B; }
// A·B + C·D ≥ 0, exactly.
inline bool IsProductSumNonNegative(int64_t A, int64_t B, int64_t C, int64_t D) {
  return Mul128(A, B) + Mul128(C, D) >= 0;
}

// The sign of (B − A)×(C − A) for integer points: differences of int32
// need 33 bits, their products 66, so the sum is formed in 128 bits.
inline int CrossSignXY(int64_t AX, int64_t AY, int64_t BX, int64_t BY, int64_t CX, int64_t CY) {
  const __int128 v = __int128(BX - AX) * (CY - AY) - __int128(BY - AY) * (CX - AX);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Node differences may span 2^32: these take them as 64-bit values and
// decide exactly.
bool IsCollinear(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C);
// (B − A)×(C − A) < 0: the stored orientation.
bool IsClockwise(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C);
// Inside or on the boundary of the clockwise triangle.
bool IsNodeInNodeTriangle(const TTrnNode* N, const TTrnNode* A, const TTrnNode* B, const TTrnNode* C);
bool IsNodeInTriangle(const TTrnNode* N, const TTrnTriangle* T);
// C and D strictly on opposite sides of the line A–B.
bool AreOnOppositeSides(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C, const TTrnNode* D);
bool SameNodePosition(const TTrnNode* A, const TTrnNode* B);
int64_t NodeDistanceSqr(const TTrnNode* A, const TTrnNode* B);
// The same tests for a point given as unrounded integer-space Doubles: the
// products of nodes alone exact, those with the point in floating point.
bool IsPointInTriangleF(double X, double Y, const TTrnTriangle* T);
bool AreOnOppositeSidesF(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C, double X, double Y);
// Whether the edge of T opposite P[I] may stay, D being the neighbour's
// vertex opposite it. Cocircular points keep the edge.
bool IsLocallyDelaunay(const TTrnTriangle* T, int32_t I, const TTrnNode* D);
// The same for the corner A of the clockwise triangle A, B, C and the point
// D across B–C, all within the ±5·10^8 working range (so that every
// difference fits int32); inline for the build's legalization.
inline bool IsLocallyDelaunayXY(int32_t AX, int32_t AY, int32_t BX, int32_t BY, int32_t CX, int32_t CY, int32_t DX,
                                int32_t DY) {
  const int32_t cax = CX - AX, cay = CY - AY, bax = BX - AX, bay = BY - AY;
  const int32_t bdx = BX - DX, bdy = BY - DY, cdx = CX - DX, cdy = CY - DY;
  // The cosines (scaled) of the angles at A and at D: two acute angles keep
  // the edge, two obtuse ones flip it, and a mixed pair is decided by the
  // sign of sin(A + D), exactly.
  const int64_t cA = AddProducts64(cax, bax, cay, bay);
  const int64_t cD = AddProducts64(bdx, cdx, bdy, cdy);
  if (cA < 0 && cD < 0) return false;
  if (cA >= 0 && cD >= 0) return true;
  const int64_t sA = SubProducts64(cax, bay, cay, bax);
  const int64_t sD = SubProducts64(bdx, cdy, bdy, cdx);
  return IsProductSumNonNegative(sA, cD, cA, sD);
}

}  // namespace tavex
