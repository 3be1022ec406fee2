#pragma once
// Linestring shapes: the points of a multipoint read in order as one open
// line without parts, with the line measures (length, shortening, distance
// to a point, length with heights, height at a position). Four kinds: plain
// (2), with heights (32), with measures (22), with both (12). Cutting a
// linestring turns it into a polyline, which comes with the multipart shapes.

#include "framework/shapes/shape_multipoints.h"

namespace tavex {

// The line operations, shared by the four kinds whatever their multipoint base.
double LinestringLength(const TShapeMultipoint& Line, bool AsBeziers);
// With heights; the plane length when the line has none.
double LinestringLength3D(const TShapeMultipoint& Line);
// The height interpolated along the nearest segment; false without one.
bool LinestringZByPosition(const TShapeMultipoint& Line, const TModelPoint& Position, double& Z);
void LinestringShorten(TShapeMultipoint& Line, double Length);
double LinestringDistanceToPoint(const TShapeMultipoint& Line, const TModelPoint& Point, bool AsBeziers,
                                 bool AbsValue);
double LinestringCustomDistanceToPoint(const TShapeMultipoint& Line, const TModelPoint& Point, int32_t* NearestRib,
                                       bool* NearestIsVertex);

template <class Base>
class TLinestringOf : public Base {
 public:
  using Base::Base;
  double Length(bool AsBeziers) const { return LinestringLength(*this, AsBeziers); }
  // Cut down to Length from the first point; nothing when not longer.
  void Shorten(double Length) { LinestringShorten(*this, Length); }
  // Signed by the side of the line unless AbsValue.
  double DistanceToPoint(const TModelPoint& Point, bool AsBeziers, bool AbsValue) const {
    return LinestringDistanceToPoint(*this, Point, AsBeziers, AbsValue);
  }
  // Unsigned, to the vertices and segments; 1.7e308 without points.
  double CustomDistanceToPoint(const TModelPoint& Point, int32_t* NearestRib, bool* NearestIsVertex) const {
    return LinestringCustomDistanceToPoint(*this, Point, NearestRib, NearestIsVertex);
  }
};

class TShapeLinestring : public TLinestringOf<TShapeMultipoint> {
  TAVEX_FIGURE_CLASS(TShapeLinestring)

 public:
  using TLinestringOf::TLinestringOf;
  // Linestrings, not the multipoints the inherited creators make.
  static std::unique_ptr<TShapeLinestring> CreateEmpty(int32_t PointNumber);
  static std::unique_ptr<TShapeLinestring> CreateNew(const TModelPointDynArray& Points);
  uint8_t GetShapeType() const override { return 2; }
};

class TShapeLinestring_Z : public TLinestringOf<TShapeMultipoint_Z> {
  TAVEX_FIGURE_CLASS(TShapeLinestring_Z)

 public:
  using TLinestringOf::TLinestringOf;
  static std::unique_ptr<TShapeLinestring_Z> CreateNewZ(const TModelPointDynArray& Points,
                                                        const TDoubleDynArray& Zs);
  uint8_t GetShapeType() const override { return 32; }
  double Length3D() const { return LinestringLength3D(*this); }
  bool ZByPosition(const TModelPoint& Position, double& Z) const { return LinestringZByPosition(*this, Position, Z); }
};

class TShapeLinestringM : public TLinestringOf<TShapeMultipointM> {
  TAVEX_FIGURE_CLASS(TShapeLinestringM)

 public:
  using TLinestringOf::TLinestringOf;
  static std::unique_ptr<TShapeLinestringM> CreateNewM(const TModelPointDynArray& Points,
                                                       const TDoubleDynArray& Ms);
  uint8_t GetShapeType() const override { return 22; }
};

class TShapeLinestringMZ : public TLinestringOf<TShapeMultipointMZ> {
  TAVEX_FIGURE_CLASS(TShapeLinestringMZ)

 public:
  using TLinestringOf::TLinestringOf;
  static std::unique_ptr<TShapeLinestringMZ> CreateNewMZ(const TModelPointDynArray& Points,
                                                         const TDoubleDynArray& Ms, const TDoubleDynArray& Zs);
  uint8_t GetShapeType() const override { return 12; }
  double Length3D() const { return LinestringLength3D(*this); }
  bool ZByPosition(const TModelPoint& Position, double& Z) const { return LinestringZByPosition(*this, Position, Z); }
};

}  // namespace tavex
