#pragma once
// The anamorphous projection: a grid of offset vectors over a rectangle of
// model coordinates moves every point by the vector interpolated between the
// four surrounding nodes (smoothed or linear); in a one-cell border round the
// rectangle the edge vectors fade to nothing. Flat coordinates are model
// coordinates plus that offset: no surface, no origin. The vectors are
// edited on the property page or computed by a procedure another part of the
// program may register.

#include <functional>
#include <vector>

#include "framework/projections/world_projection.h"

namespace tavex {

class TAnamorphousProjection;

// Computes the vectors of a projection from a map; empty unless registered.
using TAnamorphousCalculateProc = std::function<void(TAnamorphousProjection* Projection, void* Map)>;
TAnamorphousCalculateProc& AnamorphousCalculateProc();

class TAnamorphousProjection : public TWorldProjection {
  TAVEX_PROJECTION_CLASS()

 public:
  static constexpr int32_t kMaxCount = 1000;

  // The whole world in 36 × 18 cells, every vector zero.
  TAnamorphousProjection();

  void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) override;
  // The bounds of 64 points along each side of ModelRect (of the area when
  // it is empty).
  TFlatRect GetFlatExtent(const TModelRect& ModelRect) override;
  void GetProperties(TProperties* Properties, void* Composition) override;
  void SetProperty(TProperty* Prop) override;
  // Only the items of this class: "Area", "CountX", "CountY", "Offset_J_I".
  void SaveTo(TPropertyStream* Stream) override;
  void LoadFrom(TPropertyStream* Stream) override;

  // Runs the registered calculation procedure, if any.
  virtual void CalculateDialog(void* Map);

  const TModelRect& Area() const { return FArea; }
  void SetArea(const TModelRect& Value) { FArea = Value; }
  int32_t CountX() const { return FCountX; }
  int32_t CountY() const { return int32_t(FOffsets.size()) - 1; }
  // Below 1 is 1, above 1000 is 1000; vectors whose node remains are kept.
  void SetCountX(int32_t Value);
  void SetCountY(int32_t Value);
  bool FlatInterpolation() const { return FFlatInterpolation; }
  void SetFlatInterpolation(bool Value) { FFlatInterpolation = Value; }
  bool Fixed() const { return FFixed; }
  // Every vector back to zero, the counts kept.
  void Clear();
  // The vector of node (I, J), I in 0..CountX, J in 0..CountY; raises
  // EProjectionError outside.
  TModelPoint GetOffset(int32_t I, int32_t J) const;
  void SetOffset(int32_t I, int32_t J, const TModelPoint& V);

 private:
  void CheckNode(int32_t I, int32_t J) const;
  double Weight(double T) const;

  TModelRect FArea;
  std::vector<std::vector<TModelPoint>> FOffsets;  // rows J of CountX + 1 nodes
  int32_t FCountX = 36;
  bool FFixed = false;
  bool FFlatInterpolation = false;
};

}  // namespace tavex
