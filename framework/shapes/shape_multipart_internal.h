#pragma once
// Messages and row helpers shared by the source files of the multipart shapes.

#include <QString>
#include <vector>

#include "framework/shapes/shape_multiparts.h"

namespace tavex::multipart_internal {

inline QString MultipartPartIndexText() { return QStringLiteral("Недопустимый номер контура"); }

inline QString MultipartNegativePartCountText() { return QStringLiteral("Отрицательное число точек в контуре недопустимо"); }

inline QString MultipartPartSumText() {
  return QStringLiteral("Суммарное число точек в Points и сумма длин контуров в PartCounts разные");
}

// Raises unless every part count is non-negative and they add up to PointCount.
inline void CheckPartCounts(const TIntegerDynArray& PartCounts, size_t PointCount) {
  int64_t sum = 0;
  for (int32_t n : PartCounts) {
    if (n < 0) throw EShapeError(MultipartNegativePartCountText());
    sum += n;
  }
  if (sum != int64_t(PointCount)) throw EShapeError(MultipartPartSumText());
}

inline TDoubleDynMatrix ZerosLike(const TModelPointDynMatrix& Points) {
  TDoubleDynMatrix m;
  for (const TModelPointDynArray& row : Points) m.emplace_back(row.size(), 0.0);
  return m;
}

}  // namespace tavex::multipart_internal
