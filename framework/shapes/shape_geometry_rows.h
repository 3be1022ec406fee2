#pragma once
// The "Геометрия" rows that points, multipoints and multipart shapes give the
// property inspector, and the application of an edited row. Point and part
// counts typed into a row are limited to ShapeRowCountLimit: one mistyped
// number must not allocate billions of points.

#include <cstdint>

#include "controls/properties/properties.h"

namespace tavex {

class IContainer;
class TShapePoint;
class TShapeMultipoint;
class TShapeMultipart;

// The largest point or part count a geometry row accepts.
inline constexpr int32_t ShapeRowCountLimit = 1000;

// Ids of the shape unit, drawn with NewPropertyId at its start-up.
int32_t ShapePropGeometry();
int32_t ShapePropPoint();
int32_t ShapePropPointAux();
int32_t ShapePropPointNumber();
int32_t ShapePropM();
int32_t ShapePropZ();
int32_t ShapePropRib();
// Ids of the multipart rows, taken from the figure unit's block.
int32_t ShapePropPartNumber();
int32_t ShapePropPart();
int32_t ShapePropPartAux();
int32_t ShapePropPartPointNumber();
int32_t ShapePropPartPoint();
int32_t ShapePropPartPointZ();
int32_t ShapePropPartPointM();
int32_t ShapePropRibDelta();
int32_t ShapePropRibDeltaY();
int32_t ShapePropRibLength();
int32_t ShapePropRibAngle();

// Which rib rows the multipart list shows (a set of bits 1 << kind).
enum TPolyLinePropsKind { ppXY, ppDxDy, ppAngle, ppDirAngle, ppRumb };
using TPolyLineProps = uint8_t;
constexpr TPolyLineProps PolyLineProp(TPolyLinePropsKind Kind) { return TPolyLineProps(1u << Kind); }

// Back colour of part and vertex rows ($00C0FFC0), and of a selected vertex.
inline constexpr uint32_t PropertyAdjustColor = 0x00C0FFC0;
inline constexpr uint32_t PropertyAdjustSelectedColor = 0x0000FF00;

// Model length of 15 device pixels at Pos in the container's view (15
// without one): the spacing of points a count row adds.
double ShapeRowSpacing(IContainer* Container, const TModelPoint& Pos);

void GetShapePointProperties(TShapePoint& Shape, IContainer* Container, TProperties& Properties);
bool SetShapePointProperty(TShapePoint& Shape, TProperty& Prop);

void GetShapeMultipointProperties(TShapeMultipoint& Shape, IContainer* Container, TProperties& Properties);
bool SetShapeMultipointProperty(TShapeMultipoint& Shape, IContainer* Container, TProperty& Prop);

// The geometry rows of a multipart; an empty Kinds adds nothing, SimpleLine
// leaves out the part count.
void ShapeMultipartGetPropertyList(TShapeMultipart& Shape, IContainer* Container, TProperties& Properties,
                                   TPolyLineProps Kinds,
                                   bool SimpleLine = false);
// False for ids it does not know (nothing changes); a count outside its
// range raises EShapeError before anything changes.
bool ShapeMultipartSetProperty(TShapeMultipart& Shape, IContainer* Container, TProperty& Prop);

}  // namespace tavex
