// Surface hashes: wrapping 64-bit sums over the triangles, and an MD5 digest
// of a canonical serialisation of the network (equal surfaces give equal
// digests whatever order their nodes and triangles were made in).

#include <QBuffer>
#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/coding/hashes.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {

// Overwrites each node's Tag with its set index plus 1000, then sums the products of the three
// tags modulo 2^64: nodes 0, 1 and 2 add 1000 * 1001 * 1002 = 1003002000. The order of the
// triangles or of a triangle's corners does not change the result; the order of the nodes in the
// set does.
uint64_t TTriangulation::CalcSimpleHash(bool UseGeometry, bool UseZ) {
  TTrnNodeSet* nodes = Nodes();
  for (int32_t i = 0; i < nodes->Count(); ++i) nodes->GetItem(i)->SetTag(i + 1000);
  uint64_t s = 0;
  TTriangleSet* triangles = Triangles();
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    const TTrnTriangle* t = triangles->GetItem(i);
    s += uint64_t(int64_t(t->P[0]->Tag())) * uint64_t(int64_t(t->P[1]->Tag())) * uint64_t(int64_t(t->P[2]->Tag()));
    if (UseGeometry) {
      uint64_t g = 1;
      for (const TTrnNode* n : t->P) {
        // Widened before adding, so large coordinates do not overflow; the unsigned product below
        // wraps, where a signed one would be undefined.
        int64_t v = int64_t(n->FX) + int64_t(n->FY);
        if (UseZ) v += n->FZ;
        g *= uint64_t(v);
      }
      s += g;
    }
  }
  return s;
}

namespace {

void Put(QByteArray& B, const void* P, size_t N) { B.append(static_cast<const char*>(P), qsizetype(N)); }
// Built by shifts, low byte first, so the digest does not depend on the host's byte order.
void PutInt(QByteArray& B, int32_t V) {
  const uint8_t b[4] = {uint8_t(V), uint8_t(uint32_t(V) >> 8), uint8_t(uint32_t(V) >> 16), uint8_t(uint32_t(V) >> 24)};
  Put(B, b, 4);
}
void PutDouble(QByteArray& B, double V) {
  uint64_t u;
  std::memcpy(&u, &V, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(u >> (8 * i));
  Put(B, b, 8);
}

// D1, D2 and D3 read the digest bytes little-endian.
TTrnHash HashFromBytes(const uint8_t* D) {
  TTrnHash h;
  h.D1 = uint32_t(D[0]) | uint32_t(D[1]) << 8 | uint32_t(D[2]) << 16 | uint32_t(D[3]) << 24;
  h.D2 = uint16_t(D[4] | D[5] << 8);
  h.D3 = uint16_t(D[6] | D[7] << 8);
  std::memcpy(h.D4, D + 8, 8);
  return h;
}

// Summed in 64 bits, as three coordinates may exceed 32. The result is a sort key, so it has to be
// repeatable rather than exact: 1, 1, 2 gives (4 + 2) / 3 = 2.
int32_t CentroidCoord(int32_t A, int32_t B, int32_t C) { return int32_t((int64_t(A) + B + C + 2) / 3); }

}  // namespace

// Replaces the tags of the nodes, so values a caller keeps there are lost.
void TTriangulation::WriteHashStream(QIODevice& S, bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors) {
  TTrnNodeSet* nodes = Nodes();
  TTriangleSet* triangles = Triangles();
  // Nodes in a total order (X, Y, Z, then set order for exact duplicates);
  // each node's Tag becomes its rank in it.
  std::vector<TTrnNode*> sortedNodes;
  sortedNodes.reserve(size_t(nodes->Count()));
  for (int32_t i = 0; i < nodes->Count(); ++i) sortedNodes.push_back(nodes->GetItem(i));
  std::stable_sort(sortedNodes.begin(), sortedNodes.end(), [](const TTrnNode* A, const TTrnNode* B) {
    if (A->FX != B->FX) return A->FX < B->FX;
    if (A->FY != B->FY) return A->FY < B->FY;
    return A->FZ < B->FZ;
  });
  for (size_t i = 0; i < sortedNodes.size(); ++i) sortedNodes[i]->SetTag(int32_t(i));

  // The centroid decides the order first; the ranks separate triangles that share one.
  struct TKey {
    int32_t X, Y;
    std::array<int32_t, 3> Ranks;
    TTrnTriangle* T;
  };
  std::vector<TKey> sortedTriangles;
  sortedTriangles.reserve(size_t(triangles->Count()));
  for (int32_t i = 0; i < triangles->Count(); ++i) {
    TTrnTriangle* t = triangles->GetItem(i);
    // Deleted triangles can still sit in the set and must not reach the digest.
    if (t->Deleted()) continue;
    TKey k{CentroidCoord(t->P[0]->FX, t->P[1]->FX, t->P[2]->FX), CentroidCoord(t->P[0]->FY, t->P[1]->FY, t->P[2]->FY),
           {t->P[0]->Tag(), t->P[1]->Tag(), t->P[2]->Tag()}, t};
    // Drops the corner order: ranks 7, 2, 5 and 5, 7, 2 both become 2, 5, 7.
    std::sort(k.Ranks.begin(), k.Ranks.end());
    sortedTriangles.push_back(k);
  }
  std::sort(sortedTriangles.begin(), sortedTriangles.end(), [](const TKey& A, const TKey& B) {
    if (A.X != B.X) return A.X < B.X;
    if (A.Y != B.Y) return A.Y < B.Y;
    return A.Ranks < B.Ranks;
  });

  QByteArray b;
  for (double v : {FModelOrgX, FModelOrgY, FModelMaxX, FModelMaxY, FMIScaleX, FMIScaleY, FIMScaleX, FIMScaleY})
    PutDouble(b, v);
  if (UseZ)
    for (double v : {FModelOrgZ, FModelMaxZ, FIMScaleZ, FMIScaleZ}) PutDouble(b, v);
  // Nodes that no triangle uses are counted and written too, so they change the digest.
  PutInt(b, int32_t(sortedNodes.size()));
  for (const TTrnNode* n : sortedNodes) {
    PutInt(b, n->FX);
    PutInt(b, n->FY);
    if (UseZ) PutInt(b, n->FZ);
  }
  PutInt(b, int32_t(sortedTriangles.size()));
  for (const TKey& k : sortedTriangles)
    for (int32_t r : k.Ranks) PutInt(b, r);
  // The per-triangle attributes follow the same canonical order.
  if (UseIsolines)
    for (const TKey& k : sortedTriangles) b.append(char(k.T->NoIsolines() ? 1 : 0));
  if (UseHidden)
    for (const TKey& k : sortedTriangles) b.append(char(k.T->Visible() ? 0 : 1));
  if (UseColors)
    for (const TKey& k : sortedTriangles) PutInt(b, int32_t(k.T->Color()));
  if (S.write(b) != b.size()) throw ETrnException(QStringLiteral("Ошибка записи: %1").arg(S.errorString()));
}

TTrnHash TTriangulation::CalcHash(bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors) {
  // The flags form a number from 0 to 15, each with its own 16 bytes in FHashes: UseZ with
  // UseColors is 8 + 1 = 9, at byte 144.
  const size_t slot = size_t(UseZ) * 8 + size_t(UseIsolines) * 4 + size_t(UseHidden) * 2 + size_t(UseColors);
  const TTrnHash cached = HashFromBytes(FHashes.data() + slot * 16);
  // A null slot means not computed yet. A filled one is returned without looking at the surface,
  // so code that changes hashed data has to clear it.
  if (!cached.IsNull()) return cached;
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  WriteHashStream(buffer, UseZ, UseIsolines, UseHidden, UseColors);
  uint8_t digest[16] = {};
  // On failure the slot stays null, so the next call tries again.
  if (!CryptHashStream(&buffer, digest, 16, CALG_MD5, PROV_RSA_FULL, 524288)) return TTrnHash{};
  std::memcpy(FHashes.data() + slot * 16, digest, 16);
  return HashFromBytes(digest);
}

// The part is a triangulation of its own, so its tags count from its own first node. No part gives
// 0.
uint64_t TTriangulation::CalcSimpleHashInRect(const TModelRect& Rect, bool UseGeometry, bool UseZ) {
  std::unique_ptr<TTriangulation> part = ExtractPartInRect(Rect, {}, false);
  return part ? part->CalcSimpleHash(UseGeometry, UseZ) : 0;
}

uint64_t TTriangulation::CalcSimpleHashInPolygon(TShapeMultipart* Polygon, bool UseGeometry, bool UseZ) {
  std::unique_ptr<TTriangulation> cut = CutByPolygon(Polygon);
  return cut ? cut->CalcSimpleHash(UseGeometry, UseZ) : 0;
}

// The digest is cached in the temporary part and goes with it, so each call extracts and hashes
// anew.
TTrnHash TTriangulation::CalcHashInRect(const TModelRect& Rect, bool UseZ, bool UseIsolines, bool UseHidden,
                                        bool UseColors) {
  std::unique_ptr<TTriangulation> part = ExtractPartInRect(Rect, {}, false);
  return part ? part->CalcHash(UseZ, UseIsolines, UseHidden, UseColors) : TTrnHash{};
}

TTrnHash TTriangulation::CalcHashInPolygon(TShapeMultipart* Polygon, bool UseZ, bool UseIsolines, bool UseHidden,
                                           bool UseColors) {
  std::unique_ptr<TTriangulation> cut = CutByPolygon(Polygon);
  return cut ? cut->CalcHash(UseZ, UseIsolines, UseHidden, UseColors) : TTrnHash{};
}

// Works on the bit patterns of the coordinates, so even the smallest difference in a double
// changes a term. The plain sum beside the product matters: with a Z of 0.0 the product is 0, and
// X and Y would otherwise not count.
uint64_t TTriangulation::CalcSimpleAlongSegment(const TModelPoint& Point1, const TModelPoint& Point2) {
  uint64_t s = 0;
  EnumerateProfilePoints(Point1, Point2, [&](TTrnTriangle*, TDoublePoint3D& P, TProfilePointType, int32_t) {
    uint64_t x, y, z;
    std::memcpy(&x, &P.X, 8);
    std::memcpy(&y, &P.Y, 8);
    std::memcpy(&z, &P.Z, 8);
    s += x + y + z + x * y * z;
  });
  return s;
}

// Parts are not joined: segments run between neighbouring points of one part, and a part with
// fewer than two points adds nothing.
uint64_t TTriangulation::CalcSimpleAlongPolyline(const TShapeMultipart* Polyline) {
  if (!Polyline) return 0;
  uint64_t s = 0;
  for (int32_t p = 0; p < Polyline->PartNumber(); ++p)
    for (int32_t k = 0; k + 1 < Polyline->GetPartPointNumber(p); ++k)
      s += CalcSimpleAlongSegment(Polyline->GetPoint(p, k), Polyline->GetPoint(p, k + 1));
  return s;
}

}  // namespace tavex
