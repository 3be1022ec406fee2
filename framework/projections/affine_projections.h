#pragma once
// Projections of the plane: a 3 × 3 matrix with a division by the third row,
// and a rotation plus a shift. The matrix P maps flat to model coordinates
// (Unproject); its inverse, the back matrix, maps model to flat (Project).
// The origin is P's third column.

#include "framework/projections/projection.h"

namespace tavex {

class TCustomAffineProjection : public TProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  // Identity; the back matrix stays zero until a descendant computes it.
  TCustomAffineProjection();

  // Raises EProjectionError when the matrix has no inverse.
  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) override;
  TFlatRect GetFlatExtent(const TModelRect& ModelRect) override;
  TModelRect GetDomainModelRect(int32_t Domain) override;
  double GetMainScale() override;
  double GetVertScaleAt(const TModelPoint& ModelPoint) override;
  double GetHorzScaleAt(const TModelPoint& ModelPoint) override;

  void SetProperty(TProperty* Prop) override;
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream) override;

  // Inverts P into the back matrix. A singular P leaves no back matrix
  // (Project then raises) until a regular one is computed.
  void UpdateBackMatrix();
  bool HasBackMatrix() const { return FBackValid; }
  // B by rows, B[0..8] = B11 … B33.
  const double* BackMatrix() const { return FBack; }

  double P11() const { return FP11; }
  void SetP11(double Value) { FP11 = Value; }
  double P12() const { return FP12; }
  void SetP12(double Value) { FP12 = Value; }
  double P21() const { return FP21; }
  void SetP21(double Value) { FP21 = Value; }
  double P22() const { return FP22; }
  void SetP22(double Value) { FP22 = Value; }
  double P31() const { return FP31; }
  void SetP31(double Value) { FP31 = Value; }
  double P32() const { return FP32; }
  void SetP32(double Value) { FP32 = Value; }
  double P33() const { return FP33; }
  void SetP33(double Value) { FP33 = Value; }

 protected:
  // The seven P items, without the origin and without recomputing B.
  void LoadMatrixItems(TPropertyStream* Stream);

  double FP11 = 1, FP12 = 0;
  double FP21 = 0, FP22 = 1;
  double FP31 = 0, FP32 = 0, FP33 = 1;
  double FBack[9] = {};
  bool FBackValid = false;
};

class TAffineProjection : public TCustomAffineProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  // The remembered matrix.
  TAffineProjection();
  void GetProperties(TProperties* Properties, void* Composition) override;
  void SetProperty(TProperty* Prop) override;
  void LoadFrom(TPropertyStream* Stream) override;
};

class TRotateProjection : public TCustomAffineProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  // The remembered angle.
  TRotateProjection();
  double Angle() const { return FAngle; }
  // Degrees; rebuilds the matrix when the value changes.
  void SetAngle(double Value);

  void GetProperties(TProperties* Properties, void* Composition) override;
  void SetProperty(TProperty* Prop) override;
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream) override;

 private:
  // The rotation matrix of the angle, also remembered as the default
  // matrix, then the back matrix.
  void UpdateRotationMatrix();
  double FAngle = 0;
};

}  // namespace tavex
