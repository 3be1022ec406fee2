#pragma once
// Two-dimensional affine matrices, the eight orientations of model axes, the
// affine transformation given by intuitive parameters (scale, axis ratio,
// rotation, angle between the axes, offsets) with its persistence, and a
// convertor that applies fixed coefficients.

#include <cstdint>

#include "core/geometry/interfaces.h"
#include "core/geometry/records.h"
#include "platform/automation/unknown.h"

namespace tavex {

class TPropertyStream;

// A point is a row vector times the matrix: rows 0 and 1 are the linear
// part, row 2 the shift. In AffineMultiply(M1, M2) M1 acts first.
struct TAffineMatrix {
  double A[3][2];
};

void AffineIdentity(TAffineMatrix& M);
void AffineTranslation(TAffineMatrix& M, double DX, double DY);
// Counter-clockwise rotation.
void AffineRotation(TAffineMatrix& M, double Angle);
// Turns the Y axis counter-clockwise by Angle; the X axis stays.
void AffineSkew(TAffineMatrix& M, double Angle);
TAffineMatrix AffineMultiply(const TAffineMatrix& M1, const TAffineMatrix& M2);
// EZeroDivide for a singular matrix (or one so nearly singular that the
// inverse overflows): C++ does not trap the division itself.
TAffineMatrix AffineInvert(const TAffineMatrix& M);
// The undefined point stays undefined.
TDoublePoint AffineTransformPoint(const TAffineMatrix& M, const TDoublePoint& P);
TModelPoint AffineTransformModelPoint(const TAffineMatrix& M, const TModelPoint& P);
// X and Y mapped, Z copied; no undefined test.
TDoublePoint3D AffineTransformPoint3D(const TAffineMatrix& M, const TDoublePoint3D& P);

// Orientation of the model axes relative to X right, Y up.
enum TSystemAxes : uint8_t {
  saXright_Yup,
  saXright_Ydown,
  saXleft_Yup,
  saXleft_Ydown,
  saXup_Yright,
  saXdown_Yright,
  saXup_Yleft,
  saXdown_Yleft,
};

bool IsMirrorSystemAxes(TSystemAxes Axes);
// An angle measured in the axes system, returned in the standard system
// (not normalised).
double ConvertAngleAxes(TSystemAxes Axes, double Angle);
// The undefined point stays undefined; a value outside the enumeration copies.
TDoublePoint PointStandardToAxes(TSystemAxes Axes, const TDoublePoint& P);
TDoublePoint PointAxesToStandard(TSystemAxes Axes, const TDoublePoint& P);
// Source and Target may be the same array.
void PointsStandardToAxes(TSystemAxes Axes, int32_t Count, const TDoublePoint* Source, TDoublePoint* Target);
void PointsAxesToStandard(TSystemAxes Axes, int32_t Count, const TDoublePoint* Source, TDoublePoint* Target);

// Model → flat placement by parameters. Matrices and the identity test are
// caches rebuilt after a change. Angles in radians.
class TAffineTransformation {
 public:
  TAffineTransformation();
  virtual ~TAffineTransformation() = default;

  double Scale() const { return FScale; }
  void SetScale(double Value);
  // Clamped to [1e-10, 1e10]; RatioYX follows as its inverse.
  double RatioXY() const { return FRatioXY; }
  void SetRatioXY(double Value);
  double RatioYX() const { return FRatioYX; }
  double AxesAngle() const { return FAxesAngle; }
  void SetAxesAngle(double Value);
  double Rotation() const { return FRotation; }
  void SetRotation(double Value);
  double OffsetX() const { return FOffsetX; }
  void SetOffsetX(double Value);
  double OffsetY() const { return FOffsetY; }
  void SetOffsetY(double Value);

  // A reference point kept with the parameters; it does not enter the
  // matrices, and changing it calls no Changed of its own.
  TDoublePoint Center() const { return FCenter; }
  void SetCenter(const TDoublePoint& Value);
  double CenterX() const { return FCenter.X; }
  void SetCenterX(double Value);
  double CenterY() const { return FCenter.Y; }
  void SetCenterY(double Value);

  const TAffineMatrix& MatrixFromModel();
  // Decomposes the matrix into the parameters, each through its setter.
  void SetMatrixFromModel(const TAffineMatrix& Value);
  // EZeroDivide when the from-model matrix is singular.
  const TAffineMatrix& MatrixToModel();
  void SetMatrixToModel(const TAffineMatrix& Value);
  TAffineMatrix CenterFromModel();
  void SetCenterFromModel(const TAffineMatrix& Value);
  TAffineMatrix CenterToModel();
  void SetCenterToModel(const TAffineMatrix& Value);

  // The centre is not considered.
  bool IsIdentity();
  bool IsSameScaleXY() const;
  void Clear();
  // While locked, points pass unchanged. Locks nest.
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }

  // InPoints and OutPoints may be the same array.
  void FromModel(int32_t PointNumber, const TDoublePoint* InPoints, TDoublePoint* OutPoints);
  void ToModel(int32_t PointNumber, const TDoublePoint* InPoints, TDoublePoint* OutPoints);
  TDoublePoint PointFromModel(const TDoublePoint& P);
  TDoublePoint PointToModel(const TDoublePoint& P);

  // Eight Double items in the current directory, each only when it differs
  // from its default.
  void SaveTo(TPropertyStream* Stream);
  void LoadFrom(TPropertyStream* Stream);

 protected:
  // After every effective change of a parameter.
  virtual void Changed() {}

 private:
  void Invalidate();
  void SetParameter(double& Field, double Value);

  int32_t FLockCount = 0;
  TDoublePoint FCenter{0, 0};
  double FScale = 1;
  double FRotation = 0;
  double FAxesAngle = 0;
  double FOffsetX = 0;
  double FOffsetY = 0;
  double FRatioXY = 1;
  double FRatioYX = 1;
  TAffineMatrix FMatrixFromModel{};
  bool FValidMatrixFromModel = false;
  TAffineMatrix FMatrixToModel{};
  bool FValidMatrixToModel = false;
  bool FIsIdentity = false;
  bool FValidIsIdentity = false;
};

// Fixed coefficients: X' = A·X + B·Y + C, Y' = D·X + E·Y + F.
class TAffineConvertor : public TComObject, public ICoordinateConvertor {
 public:
  TAffineConvertor(double A, double B, double C, double D, double E, double F);
  explicit TAffineConvertor(const TAffineMatrix& M) : FM(M) {}

  // No undefined-point test.
  TModelPoint Convert(const TModelPoint& P) override;

  const TAffineMatrix& Matrix() const { return FM; }
  void SetMatrix(const TAffineMatrix& M) { FM = M; }
  double A() const { return FM.A[0][0]; }
  double B() const { return FM.A[1][0]; }
  double C() const { return FM.A[2][0]; }
  double D() const { return FM.A[0][1]; }
  double E() const { return FM.A[1][1]; }
  double F() const { return FM.A[2][1]; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TAffineMatrix FM;
};

}  // namespace tavex
