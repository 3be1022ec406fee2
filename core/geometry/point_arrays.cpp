/*
 * Copies matrices, converts them to and from a flat Data array with row lengths in Parts, and
 * reverses, sums and ranges plain arrays. The templates DeepCopy, PartsToMatrix and MatrixToParts
 * do the work for the concrete matrix types, and the last two undo each other. No state is kept
 * between calls. A pointer given with High must cover elements 0 to High, and High = -1 means
 * empty.
 */
#include "core/geometry/point_arrays.h"

#include <algorithm>
#include <utility>

namespace tavex {

namespace {

// std::vector rows never share storage, so a copy of the outer vector is
// already deep; the named copies keep the callers' vocabulary.
template <class Matrix>
void DeepCopy(const Matrix& Source, Matrix& Dest) {
  // Source and Dest must be different objects, because vector::assign may not read from the
  // container it is filling.
  Dest.assign(Source.begin(), Source.end());
}

// With High = 4 and Parts {2, 3} the total is 5 = High + 1, so row 0 takes points 0 and 1, and row
// 1 takes points 2 to 4. High = -1 with PartsHigh = -1 passes and gives a matrix without rows.
template <class Point, class Matrix>
void PartsToMatrix(const Point* Data, int32_t High, const int32_t* Parts, int32_t PartsHigh,
                   Matrix& Out) {
  // 64 bits keep the total from wrapping round to a value that happens to match.
  int64_t total = 0;
  bool valid = High >= -1 && PartsHigh >= -1;
  for (int32_t k = 0; valid && k <= PartsHigh; ++k) {
    // A negative count is refused on its own: {6, -1} adds up to 5 yet would read six points from
    // an array of five.
    if (Parts[k] < 0) valid = false;
    else total += Parts[k];
  }
  if (!valid || total != int64_t(High) + 1) {
    throw Exception(QStringLiteral("Количество точек в Data и в Parts различное"));
  }
  Matrix result(size_t(PartsHigh + 1));
  const Point* p = Data;
  for (int32_t k = 0; k <= PartsHigh; ++k) {
    result[k].assign(p, p + Parts[k]);
    p += Parts[k];
  }
  // Moving the finished rows in last leaves Out untouched by an exception, and lets Data point
  // into Out's old rows.
  Out = std::move(result);
}

// An empty row is recorded as a count of 0, so PartsToMatrix can restore it: {{3, -1}, {}, {7}}
// becomes Data 3, -1, 7 and Parts 2, 0, 1.
template <class Matrix, class Array>
void MatrixToParts(const Matrix& M, Array& Data, TIntegerDynArray& Parts) {
  Data.clear();
  Parts.clear();
  Parts.reserve(M.size());
  for (const auto& row : M) {
    Parts.push_back(static_cast<int32_t>(row.size()));
    Data.insert(Data.end(), row.begin(), row.end());
  }
}

}  // namespace

void CopyByteMatrix(const TByteDynMatrix& S, TByteDynMatrix& D) { DeepCopy(S, D); }
void CopySingleMatrix(const TSingleDynMatrix& S, TSingleDynMatrix& D) { DeepCopy(S, D); }
void CopyDoubleMatrix(const TDoubleDynMatrix& S, TDoubleDynMatrix& D) { DeepCopy(S, D); }
void CopyStringMatrix(const TStringDynMatrix& S, TStringDynMatrix& D) {
  // QString shares its data until written; detach so that no row shares it.
  DeepCopy(S, D);
  for (auto& row : D) {
    for (auto& s : row) s.detach();
  }
}
void CopyCharMatrix(const TCharDynMatrix& S, TCharDynMatrix& D) { DeepCopy(S, D); }
void CopyBooleanMatrix(const TBooleanDynMatrix& S, TBooleanDynMatrix& D) { DeepCopy(S, D); }
void CopyIntegerMatrix(const TIntegerDynMatrix& S, TIntegerDynMatrix& D) { DeepCopy(S, D); }
void CopyCardinalMatrix(const TCardinalDynMatrix& S, TCardinalDynMatrix& D) { DeepCopy(S, D); }
void CopyColorMatrix(const TColorDynMatrix& S, TColorDynMatrix& D) { DeepCopy(S, D); }
void CopyPointMatrix(const TPointDynMatrix& S, TPointDynMatrix& D) { DeepCopy(S, D); }
void CopyModelPointMatrix(const TModelPointDynMatrix& S, TModelPointDynMatrix& D) {
  DeepCopy(S, D);
}
void CopyDoublePoint3DMatrix(const TDoublePoint3DDynMatrix& S, TDoublePoint3DDynMatrix& D) {
  DeepCopy(S, D);
}

void AssignModelPoints(TModelPointDynArray& Dest, const TModelPointDynArray& Source) {
  Dest = Source;
}

void AssignModelPointMatrix(TModelPointDynMatrix& Dest, const TModelPointDynMatrix& Source) {
  DeepCopy(Source, Dest);
}

// High = -1 gives one empty row, not a matrix without rows. The row is filled before Matrix is
// replaced, so Points may lie inside Matrix.
void PointsToMatrix(const TModelPoint* Points, int32_t High, TModelPointDynMatrix& Matrix) {
  TModelPointDynArray row;
  if (High >= 0) row.assign(Points, Points + High + 1);
  Matrix.assign(1, std::move(row));
}

void PartsToModelPointMatrix(const TModelPoint* Data, int32_t High, const int32_t* Parts,
                             int32_t PartsHigh, TModelPointDynMatrix& Matrix) {
  PartsToMatrix(Data, High, Parts, PartsHigh, Matrix);
}

void PartsToPoint3DMatrix(const TDoublePoint3D* Data, int32_t High, const int32_t* Parts,
                          int32_t PartsHigh, TDoublePoint3DDynMatrix& Matrix) {
  PartsToMatrix(Data, High, Parts, PartsHigh, Matrix);
}

void ModelPointMatrixToParts(const TModelPointDynMatrix& Matrix, TModelPointDynArray& Data,
                             TIntegerDynArray& Parts) {
  MatrixToParts(Matrix, Data, Parts);
}

void DoubleMatrixToParts(const TDoubleDynMatrix& Matrix, TDoubleDynArray& Data,
                         TIntegerDynArray& Parts) {
  MatrixToParts(Matrix, Data, Parts);
}

// Dest is resized before Source is read, so Source must not point into Dest.
void ReverseIntegers(const int32_t* Source, int32_t High, TIntegerDynArray& Dest) {
  Dest.assign(size_t(std::max(High + 1, 0)), 0);
  for (int32_t k = 0; k <= High; ++k) Dest[High - k] = Source[k];
}

void ReversePoints(const TPoint* Source, int32_t High, TPointDynArray& Dest) {
  Dest.assign(size_t(std::max(High + 1, 0)), TPoint{});
  for (int32_t k = 0; k <= High; ++k) Dest[High - k] = Source[k];
}

void ReverseModelPoints(TModelPointDynArray& Points) { std::reverse(Points.begin(), Points.end()); }

double DoubleSum(const double* Values, int32_t High) {
  double sum = 0;
  for (int32_t k = 0; k <= High; ++k) sum += Values[k];
  return sum;
}

// Adding as unsigned makes the wrap defined, where signed overflow is undefined behaviour:
// 2147483647 + 1 comes back as -2147483648.
int32_t IntegerSum(const int32_t* Values, int32_t High) {
  uint32_t sum = 0;
  for (int32_t k = 0; k <= High; ++k) sum += static_cast<uint32_t>(Values[k]);
  return static_cast<int32_t>(sum);
}

void DoubleValuesMinMax(const double* Values, int32_t Count, double& Min, double& Max) {
  if (Count <= 0) {
    Min = 0;
    Max = 0;
    return;
  }
  Min = Max = Values[0];
  for (int32_t k = 1; k < Count; ++k) {
    Min = std::min(Min, Values[k]);
    Max = std::max(Max, Values[k]);
  }
}

void DoubleArrayMinMax(const TDoubleDynArray& Values, double& Min, double& Max) {
  DoubleValuesMinMax(Values.data(), static_cast<int32_t>(Values.size()), Min, Max);
}

void DoubleMatrixMinMax(const TDoubleDynMatrix& Matrix, double& Min, double& Max) {
  // Inverted bounds let the first ordinary value replace both. The flag is needed because a matrix
  // can have rows and still hold no values.
  Min = UndefinedValue;
  Max = -UndefinedValue;
  bool any = false;
  for (const auto& row : Matrix) {
    for (double v : row) {
      Min = std::min(Min, v);
      Max = std::max(Max, v);
      any = true;
    }
  }
  if (!any) Min = Max = 0;
}

void SwapSmallInts(int16_t& A, int16_t& B) { std::swap(A, B); }

}  // namespace tavex
