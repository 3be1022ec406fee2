#pragma once
// The toolkit that writes entities into a block of a drawing: points,
// lines, polylines, arcs, circles, ellipses, solids, faces, texts, block
// references, rasters and solid hatches, with colours converted to and from
// the AutoCAD Color Index, blocks and text styles made on demand, and the
// save-as kinds of the drawing dialogs. Everything written into model space
// goes through one module-wide model-to-drawing transformation; block
// definitions and paper space take coordinates as given.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "core/formatted/formatted_text.h"
#include "core/geometry/records.h"
#include "framework/coordinates/affines.h"
#include "framework/drawings/dwg_model.h"

namespace tavex {

class Dwg {
 public:
  Dwg() = delete;

  // The identity, or M as the model-to-drawing transformation.
  static void Initialize();
  static void Initialize(const TAffineMatrix& M);
  static const TAffineMatrix& DwgTransform();
  static double DwgScale();
  static double DwgRotation();

  // Points, lengths and angles as a block takes them.
  static TDoublePoint3D TransformPoint(const TDwgBlock& Entities, const TDoublePoint3D& P);
  static double ScaleLength(const TDwgBlock& Entities, double Length);
  static double RotateAngle(const TDwgBlock& Entities, double Angle);

  // --- Entities (Color and FillColor −1: that part is not made)
  static TDwgEntity* AddPoint(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Point, TColor Color);
  static TDwgEntity* AddPoint(TDwgBlock& Entities, const QString& Layer, const TDoublePoint3D& Point, TColor Color);
  // A solid disc of diameter Radius (a hatch).
  static TDwgEntity* AddPoint(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Point, double Radius,
                              TColor Color);
  static TDwgEntity* AddLine(TDwgBlock& Entities, const QString& Layer, const TModelPoint& StartPoint,
                             const TModelPoint& EndPoint, TColor Color);
  static TDwgEntity* AddLine(TDwgBlock& Entities, const QString& Layer, const TDoublePoint3D& StartPoint,
                             const TDoublePoint3D& EndPoint, TColor Color);
  static TDwgEntity* AddPolyline(TDwgBlock& Entities, const QString& Layer, const TModelPoint* Points,
                                 int32_t PointNumber, bool IsPolygon, TColor LineColor, TColor FillColor);
  static TDwgEntity* AddPolyline(TDwgBlock& Entities, const QString& Layer, const std::vector<TModelPoint>& Points,
                                 bool IsPolygon, TColor LineColor, TColor FillColor);
  static void AddPolyline(TDwgBlock& Entities, const QString& Layer, const std::vector<TModelPoint>& Points,
                          const std::vector<int32_t>& Parts, bool IsPolygon, TColor LineColor, TColor FillColor);
  static TDwgEntity* AddPolylineSingle(TDwgBlock& Entities, const QString& Layer, const TSinglePoint* Points,
                                       int32_t PointNumber, bool IsPolygon, TColor LineColor, TColor FillColor);
  static TDwgEntity* AddPolylineBezier(TDwgBlock& Entities, const QString& Layer, const TModelPoint* Points,
                                       int32_t PointNumber, bool IsPolygon, TColor LineColor, TColor FillColor);
  static TDwgEntity* AddPolyline3D(TDwgBlock& Entities, const QString& Layer, const TDoublePoint3D* Points,
                                   int32_t PointNumber, bool IsPolygon, TColor LineColor, TColor FillColor);
  static TDwgEntity* AddEllipse(TDwgBlock& Entities, const QString& Layer, const TModelRect& Rect, TColor Color);
  // The major axis is half the longer side, turned by the parallelogram's
  // rotation.
  static TDwgEntity* AddEllipse(TDwgBlock& Entities, const QString& Layer, const TModelParallelogram& Parallelogram,
                                TColor Color);
  // A polyline along the arc.
  static TDwgEntity* AddArc(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Center, double Radius,
                            double StartAngle, double FinishAngle, TColor Color);
  static TDwgEntity* AddArcTrue(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Center, double Radius,
                                double StartAngle, double FinishAngle, TColor Color);
  static TDwgEntity* AddCircle(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Center, double Radius,
                               TColor Color, TColor FillColor);
  static TDwgEntity* AddCircleTrue(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Center,
                                   double Radius, TColor Color, TColor FillColor);
  static TDwgEntity* AddSolid(TDwgBlock& Entities, const QString& Layer, const TModelRect& Rect, TColor Color);
  static TDwgEntity* AddSolid(TDwgBlock& Entities, const QString& Layer, const std::array<TDoublePoint3D, 4>& P,
                              TColor Color);
  static TDwgEntity* Add3DFace(TDwgBlock& Entities, const QString& Layer, const std::array<TDoublePoint3D, 4>& P,
                               TColor Color);
  static TDwgEntity* AddText(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Position,
                             const QString& Text, double Size, double Angle, int32_t Alignment,
                             int32_t HorzJustification, int32_t VertJustification, TColor TextColor,
                             const QString& FontName, bool Bold, bool Italic, int32_t Charset);
  static TDwgEntity* AddMText(TDwgBlock& Entities, const QString& Layer, const TModelPoint& Position, double Width,
                              const QString& Text, double Size, double Angle, int32_t AttachmentPoint,
                              TColor TextColor, const QString& FontName, bool Bold, bool Italic, int32_t Charset);
  static TDwgEntity* AddInsert(TDwgBlock& Entities, const QString& Layer, const TModelPoint& InsertionPoint,
                               const QString& BlockName, const TDoublePoint3D& Scales, double Rotation);
  static TDwgEntity* AddRaster(TDwgBlock& Entities, const QString& FileName, const TModelParallelogram& Parallelogram);
  // A solid hatch: the ring of greatest area outside, the others holes;
  // nothing without a ring of three points.
  static TDwgEntity* AddHatch(TDwgBlock& Entities, const QString& Layer, const std::vector<TModelPointDynArray>& Rings,
                              TColor Color);
  static TDwgEntity* AddHatch(TDwgBlock& Entities, const QString& Layer, const TModelPoint* Points,
                              int32_t PointNumber, TColor Color);
  static TDwgEntity* AddHatch(TDwgBlock& Entities, const QString& Layer, const std::vector<TModelPoint>& Points,
                              const std::vector<int32_t>& Parts, TColor Color);
  static TDwgEntity* AddHatch3D(TDwgBlock& Entities, const QString& Layer,
                                const std::vector<std::vector<TDoublePoint3D>>& Rings, TColor Color);
  static TDwgEntity* AddSpline() { return nullptr; }
  static TDwgEntity* AddDimension() { return nullptr; }
  static TDwgEntity* AddLeader() { return nullptr; }

  // --- Blocks and queries
  static QString MakeUniqueBlockName(const TDwgDatabase& Database, const QString& BlockPrefix);
  static TDwgBlock& AddBlock(TDwgDatabase& Database, const QString& Name, bool FindUniqueName);
  static TModelRect GetEntityBounds(const TDwgEntity& Entity);
  static void GetPolylinePoints(const TDwgEntity& Entity, TModelPointDynArray& Points);
  static std::array<TDoublePoint3D, 4> GetCoordinates(const TDwgEntity& Face);
  static void SetViewPortExtents(TDwgViewport& ViewPort, const TModelRect& Extents);
  static void SetViewPortExtents(TDwgViewport& ViewPort, const TModelPoint& Center, double Width, double Height);

  // --- Colours, names and file kinds
  static void SetColor(TAcadColor& AcadColor, TColor Color);
  static TColor GetColor(const TAcadColor* AcadColor);
  static void SetEntityColor(TDwgEntity& AcadEntity, TColor Color);
  static TColor StandardColors(uint8_t ColorIndex, bool BlackBackground);
  static TColor StandardColorsOn(uint8_t ColorIndex, TColor BackgroundColor);
  // The AutoCAD Color Index table (index 0 black).
  static TColor StandardColorTable(uint8_t ColorIndex);
  static uint8_t RGBToStandardColor(TColor Color);
  static QString ValidDwgName(const QString& S);
  static QString FontStyleName(const QString& FontName, bool Bold, bool Italic, int32_t Charset);
  static TDwgTextStyle& RequireTextStyle(TDwgDatabase& Database, const QString& FontName, bool Bold, bool Italic,
                                         int32_t Charset);
  static QString GetMTextFormattedText(const QString& Text, const QString& FontName, TColor FontColor, bool Bold,
                                       bool Italic, bool Underline, TAlignment TextAlignment);
  static int32_t GetFilterSaveAsType(int32_t FilterIndex);
  static QString GetAcSaveAsExt(int32_t SaveAsType);
};

}  // namespace tavex
