#pragma once
// Copies and conversions of the growable arrays and matrices: deep copies of
// matrices, the matrix <-> Data and Parts forms of multi-part geometry,
// reversal, sums and value ranges. Destinations are resized (their old
// content is dropped). "High" is the last index, as in "Values[0..High]".

#include "core/geometry/records.h"

namespace tavex {

// Deep copies: Dest gets as many rows as Source, each its own copy.
void CopyByteMatrix(const TByteDynMatrix& Source, TByteDynMatrix& Dest);
void CopySingleMatrix(const TSingleDynMatrix& Source, TSingleDynMatrix& Dest);
void CopyDoubleMatrix(const TDoubleDynMatrix& Source, TDoubleDynMatrix& Dest);
void CopyStringMatrix(const TStringDynMatrix& Source, TStringDynMatrix& Dest);
void CopyCharMatrix(const TCharDynMatrix& Source, TCharDynMatrix& Dest);
void CopyBooleanMatrix(const TBooleanDynMatrix& Source, TBooleanDynMatrix& Dest);
void CopyIntegerMatrix(const TIntegerDynMatrix& Source, TIntegerDynMatrix& Dest);
void CopyCardinalMatrix(const TCardinalDynMatrix& Source, TCardinalDynMatrix& Dest);
void CopyColorMatrix(const TColorDynMatrix& Source, TColorDynMatrix& Dest);
void CopyPointMatrix(const TPointDynMatrix& Source, TPointDynMatrix& Dest);
void CopyModelPointMatrix(const TModelPointDynMatrix& Source, TModelPointDynMatrix& Dest);
void CopyDoublePoint3DMatrix(const TDoublePoint3DDynMatrix& Source, TDoublePoint3DDynMatrix& Dest);

// Destination first, unlike the copies above.
void AssignModelPoints(TModelPointDynArray& Dest, const TModelPointDynArray& Source);
void AssignModelPointMatrix(TModelPointDynMatrix& Dest, const TModelPointDynMatrix& Source);

// A matrix of one row holding Points[0..High].
void PointsToMatrix(const TModelPoint* Points, int32_t High, TModelPointDynMatrix& Matrix);

// One row per part, row k holding the Parts[k] points of part k. Raises
// Exception "Количество точек в Data и в Parts различное" before writing
// anything when the counts do not add up to High + 1 (or a count is negative).
void PartsToModelPointMatrix(const TModelPoint* Data, int32_t High, const int32_t* Parts,
                             int32_t PartsHigh, TModelPointDynMatrix& Matrix);
void PartsToPoint3DMatrix(const TDoublePoint3D* Data, int32_t High, const int32_t* Parts,
                          int32_t PartsHigh, TDoublePoint3DDynMatrix& Matrix);

// Parts[k] = length of row k; Data = all rows one after another.
void ModelPointMatrixToParts(const TModelPointDynMatrix& Matrix, TModelPointDynArray& Data,
                             TIntegerDynArray& Parts);
void DoubleMatrixToParts(const TDoubleDynMatrix& Matrix, TDoubleDynArray& Data,
                         TIntegerDynArray& Parts);

// Dest[High − k] = Source[k].
void ReverseIntegers(const int32_t* Source, int32_t High, TIntegerDynArray& Dest);
void ReversePoints(const TPoint* Source, int32_t High, TPointDynArray& Dest);
void ReverseModelPoints(TModelPointDynArray& Points);

double DoubleSum(const double* Values, int32_t High);  // 0 for High = −1
int32_t IntegerSum(const int32_t* Values, int32_t High);  // wraps like 32-bit sums

// Both 0 when there is no value.
void DoubleValuesMinMax(const double* Values, int32_t Count, double& Min, double& Max);
void DoubleArrayMinMax(const TDoubleDynArray& Values, double& Min, double& Max);
void DoubleMatrixMinMax(const TDoubleDynMatrix& Matrix, double& Min, double& Max);

void SwapSmallInts(int16_t& A, int16_t& B);

}  // namespace tavex
