/*
 * Defines the option set and the abstract interface through which snap geometry is handed over.
 * The pure virtual methods take the full argument lists, and a concrete collector implements them;
 * the non-virtual forms only rewrite their arguments and end in those methods. UserData is an
 * opaque pointer that the non-virtual forms pass on without reading through it. A class that
 * overrides one overload of a name hides the others of that name, so it needs a using declaration
 * to keep the short forms callable on its own type.
 */
#pragma once
// The receiver of snap geometry. A figure reports what one may snap to
// (points, segments, arcs, ellipses, Bezier pieces, clothoids) to a collector
// that the map window's user supplies; the helpers here break composite
// geometry (polylines, polygons, parallelograms, rectangles, device paths)
// into those elements.

#include <QString>
#include <cstdint>
#include <initializer_list>

#include "core/containers/object.h"
#include "core/geometry/records.h"

namespace tavex {

// The values serve as bit positions in TSnapOptions, so a further option needs a value below 8 to
// fit the byte.
enum TSnapOption : uint8_t { soNoBeginningPoint, soNoEndingPoint };

// A set of TSnapOption in one byte (bit 0, bit 1).
class TSnapOptions {
 public:
  constexpr TSnapOptions() = default;
  // Not explicit, so a call can pass a plain braced list such as {soNoEndingPoint}. Bits are
  // combined with OR, which makes order and duplicates irrelevant: {soNoBeginningPoint,
  // soNoEndingPoint} gives 1 | 2 = 3.
  constexpr TSnapOptions(std::initializer_list<TSnapOption> Options) {
    for (TSnapOption o : Options) FBits = static_cast<uint8_t>(FBits | (1u << o));
  }
  // For Bits() == 2, soNoEndingPoint gives (2 >> 1) & 1 = 1 and soNoBeginningPoint gives 2 & 1 =
  // 0.
  constexpr bool Contains(TSnapOption Option) const { return (FBits >> Option) & 1u; }
  constexpr uint8_t Bits() const { return FBits; }
  friend constexpr bool operator==(TSnapOptions, TSnapOptions) = default;

 private:
  uint8_t FBits = 0;
};

class TGeometryCollector : public TObject {
 public:
  virtual void AddPoint(const TModelPoint& Point, const QString& Description, void* UserData) = 0;
  virtual void AddPoints(const TModelPointDynArray& Points, const QString& Description,
                         void* UserData) = 0;
  // The short form hands the matrix over whole, unlike AddPoly, which walks it row by row.
  virtual void AddPoints(const TModelPointDynMatrix& Points, const QString& Description,
                         void* UserData) = 0;
  // Receives every side that AddPoly, AddParallelogram and AddRectSnapInfo produce, one call per
  // side.
  virtual void AddSegment(const TModelPoint& A, const TModelPoint& B, const QString& Description,
                          const QString& BeginningDescription, const QString& EndingDescription,
                          TSnapOptions Options, void* UserData) = 0;
  // A circle takes no beginning or ending text, unlike an arc; the same holds for AddEllipse.
  virtual void AddCircle(const TModelPoint& Center, double Radius, const QString& Description,
                         TSnapOptions Options, void* UserData) = 0;
  virtual void AddArc(const TModelPoint& Center, double Radius, double StartAngle, double EndAngle,
                      const QString& Description, const QString& BeginningDescription,
                      const QString& EndingDescription, TSnapOptions Options, void* UserData) = 0;
  virtual void AddEllipse(const TModelEllipse& Ellipse, const QString& Description,
                          TSnapOptions Options, void* UserData) = 0;
  virtual void AddEllipseArc(const TModelEllipseArc& Arc, const QString& Description,
                             const QString& BeginningDescription, const QString& EndingDescription,
                             TSnapOptions Options, void* UserData) = 0;
  // Also receives the pieces of AddPolyDraw, each with both end point options set.
  virtual void AddBezier3(const TModelBezier3Segment& Bezier3, const QString& Description,
                          const QString& BeginningDescription, const QString& EndingDescription,
                          TSnapOptions Options, void* UserData) = 0;
  virtual void AddBezier5(const TModelBezier5Segment& Bezier5, const QString& Description,
                          const QString& BeginningDescription, const QString& EndingDescription,
                          TSnapOptions Options, void* UserData) = 0;
  virtual void AddClothoid(const TClothoidFull& Clothoid, const QString& Description,
                           const QString& BeginningDescription, const QString& EndingDescription,
                           TSnapOptions Options, void* UserData) = 0;
  virtual void AddClothoidPart(const TClothoidPart& ClothoidPart, const QString& Description,
                               const QString& BeginningDescription,
                               const QString& EndingDescription, TSnapOptions Options,
                               void* UserData) = 0;

  // Short forms: no texts, no options.
  void AddPoint(const TModelPoint& Point, void* UserData);
  void AddPoints(const TModelPointDynArray& Points, void* UserData);
  void AddPoints(const TModelPointDynMatrix& Points, void* UserData);
  void AddSegment(const TModelPoint& A, const TModelPoint& B, void* UserData);
  void AddSegment(const TModelSegment& Segment, void* UserData);
  // Keeps texts and options, and differs from the virtual method only in taking the two points as
  // one value.
  void AddSegment(const TModelSegment& Segment, const QString& Description,
                  const QString& BeginningDescription, const QString& EndingDescription,
                  TSnapOptions Options, void* UserData);
  void AddCircle(const TModelPoint& Center, double Radius, void* UserData);
  void AddArc(const TModelPoint& Center, double Radius, double StartAngle, double EndAngle,
              void* UserData);
  void AddEllipse(const TModelEllipse& Ellipse, void* UserData);
  void AddEllipseArc(const TModelEllipseArc& Arc, void* UserData);
  void AddBezier3(const TModelBezier3Segment& Bezier3, void* UserData);
  void AddBezier5(const TModelBezier5Segment& Bezier5, void* UserData);
  void AddClothoid(const TClothoidFull& Clothoid, void* UserData);
  void AddClothoidPart(const TClothoidPart& ClothoidPart, void* UserData);

  // Segments P[i]-P[i+1], and the closing one for a polygon of three or more
  // points. The segments carry no texts (the system uses the short forms).
  void AddPoly(const TModelPointDynArray& Points, bool Polygon, const QString& Description,
               void* UserData);
  // Gives the same segments as the form with Description, since that text reaches none of them.
  void AddPoly(const TModelPointDynArray& Points, bool Polygon, void* UserData);
  // Polygon applies to every row separately, and rows shorter than two points add nothing.
  void AddPoly(const TModelPointDynMatrix& Points, bool Polygon, const QString& Description,
               void* UserData);
  void AddPoly(const TModelPointDynMatrix& Points, bool Polygon, void* UserData);
  // The four sides C0-C1, C1-C2, C2-C3, C3-C0 with C3 = C0 + C2 - C1.
  void AddParallelogram(const TModelParallelogram& Parallelogram, const QString& Description,
                        const QString& BeginningDescription, const QString& EndingDescription,
                        TSnapOptions Options, void* UserData);
  // With empty options, each corner is passed on twice: as the end of one side and the beginning
  // of the next.
  void AddParallelogram(const TModelParallelogram& Parallelogram, void* UserData);
  // The four sides counter-clockwise from (Xmin, Ymin).
  void AddRectSnapInfo(const TModelRect& Rect, const QString& Description,
                       const QString& BeginningDescription, const QString& EndingDescription,
                       TSnapOptions Options, void* UserData);
  void AddRectSnapInfo(const TModelRect& Rect, void* UserData);
  // A device path as cubic pieces whose end points are not offered.
  void AddPolyDraw(const TModelPointDynArray& Points, const TByteDynArray& PolyDrawCodes,
                   const QString& Description, const QString& BeginningDescription,
                   const QString& EndingDescription, void* UserData);
  // The codes go with the points by index. Neither form takes options, so a caller cannot bring
  // the end points back.
  void AddPolyDraw(const TModelPointDynArray& Points, const TByteDynArray& PolyDrawCodes,
                   void* UserData);
};

}  // namespace tavex
