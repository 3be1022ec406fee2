/*
 * Decides orientation, containment and the Delaunay condition for network nodes. The tests on
 * nodes alone come down to the sign of one cross product, formed in wide integers, so rounding
 * cannot make two of them contradict each other. The variants ending in F take a point in doubles
 * and evaluate the same expressions, which leaves rounding only in the terms with that point.
 * Triangles are expected in clockwise order, that is, with a negative cross product.
 */
#include "framework/triangulation/trn_predicates.h"

#include "framework/triangulation/trn_elements.h"

namespace tavex {

namespace {

// (B − A)×(C − A) exactly: differences of int32 need 33 bits, their
// products 66, so the sum is formed in 128 bits.
inline int CrossSign(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C) {
  return CrossSignXY(A->FX, A->FY, B->FX, B->FY, C->FX, C->FY);
}

}  // namespace

int CompareProducts(int32_t A, int32_t B, int32_t C, int32_t D) {
  // Both products are widened before multiplying, and their difference still fits 64 bits.
  const int64_t v = int64_t(A) * B - int64_t(C) * D;
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Passing C, A, B is a cyclic shift of the three points, which leaves the sign unchanged. Two
// coinciding nodes also count as collinear.
bool IsCollinear(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C) { return CrossSign(C, A, B) == 0; }

bool IsClockwise(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C) { return CrossSign(A, B, C) < 0; }

// For the clockwise triangle (0, 0), (0, 10), (10, 0) the node (2, 2) gives 2 · 10 − 2 · 0 = 20 at
// the first edge and passes, while (−1, 5) gives −10 and is outside.
bool IsNodeInNodeTriangle(const TTrnNode* N, const TTrnNode* A, const TTrnNode* B, const TTrnNode* C) {
  // (N − Pi)×(Pi+1 − Pi) ≥ 0 for every edge: N on the right of, or on, each
  // edge of the clockwise ring.
  return CrossSign(A, N, B) >= 0 && CrossSign(B, N, C) >= 0 && CrossSign(C, N, A) >= 0;
}

bool IsNodeInTriangle(const TTrnNode* N, const TTrnTriangle* T) {
  return IsNodeInNodeTriangle(N, T->P[0], T->P[1], T->P[2]);
}

bool AreOnOppositeSides(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C, const TTrnNode* D) {
  const int c = CrossSign(A, B, C), d = CrossSign(A, B, D);
  // A node on the line has sign 0 and is on neither side, so the answer is false.
  return (c > 0 && d < 0) || (c < 0 && d > 0);
}

bool IsPointInTriangleF(double X, double Y, const TTrnTriangle* T) {
  for (int32_t i = 0; i < 3; ++i) {
    const TTrnNode* a = T->P[size_t(i)];
    const TTrnNode* b = T->P[size_t((i + 1) % 3)];
    // One coordinate is converted to double before the subtraction, so the difference of two
    // distant nodes cannot overflow int32.
    if ((X - a->FX) * (double(b->FY) - a->FY) - (Y - a->FY) * (double(b->FX) - a->FX) < 0) return false;
  }
  return true;
}

bool AreOnOppositeSidesF(const TTrnNode* A, const TTrnNode* B, const TTrnNode* C, double X, double Y) {
  const int c = CrossSign(A, B, C);
  const double d = (double(B->FX) - A->FX) * (Y - A->FY) - (double(B->FY) - A->FY) * (X - A->FX);
  return (c > 0 && d < 0) || (c < 0 && d > 0);
}

bool SameNodePosition(const TTrnNode* A, const TTrnNode* B) { return A->FX == B->FX && A->FY == B->FY; }

int64_t NodeDistanceSqr(const TTrnNode* A, const TTrnNode* B) {
  // Widened before subtracting, for nodes further apart than int32 can express: (0, 0) and (3, 4)
  // give 9 + 16 = 25.
  const int64_t dx = int64_t(A->FX) - B->FX, dy = int64_t(A->FY) - B->FY;
  return dx * dx + dy * dy;
}

bool IsLocallyDelaunay(const TTrnTriangle* T, int32_t I, const TTrnNode* D) {
  const TTrnNode* a = T->P[size_t(I % 3)];
  const TTrnNode* b = T->P[size_t((I + 1) % 3)];
  const TTrnNode* c = T->P[size_t((I + 2) % 3)];
  return IsLocallyDelaunayXY(a->FX, a->FY, b->FX, b->FY, c->FX, c->FY, D->FX, D->FY);
}

}  // namespace tavex
