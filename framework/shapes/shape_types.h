#pragma once
// Shape type codes: one byte per shape kind. Base kinds 1 point,
// 2 linestring, 3 polyline, 5 polygon, 6 multipolygon, 8 multipoint,
// 9 collection; a variant adds 10 (measures and heights), 20 (measures) or
// 30 (heights); 40 is the collection of any content. Every other value is no
// shape type code, and the routines here answer it their stated default.

#include <QString>
#include <bitset>
#include <cstdint>

#include "platform/system/exception.h"

namespace tavex {

// The exception of the shape figures.
TAVEX_EXCEPTION(EShapeError, Exception);

// A set of shape type codes (0..255).
using TShapeTypes = std::bitset<256>;

// The base kind of a code; any other code unchanged.
uint8_t ShapeBaseType(uint8_t Code);
bool ShapeTypeHasM(uint8_t Code);
bool ShapeTypeHasZ(uint8_t Code);
// The variant: 0 plain, 1 heights, 2 measures, 3 both, 4 any content, 5 unknown.
int32_t ShapeTypeDimension(uint8_t Code);
// "Неизвестный тип фигуры" for a code outside the table.
QString ShapeTypeCaption(uint8_t Code);
// 1353 for a code outside the table (and for 40).
int32_t ShapeTypeImageIndex(uint8_t Code);
bool ShapeTypeIsPolygon(uint8_t Code);
bool ShapeTypeIsPolyline(uint8_t Code);
// The polyline code of the code's family; 3 for codes of no variant family.
uint8_t ShapePolylineTypeOf(uint8_t Code);
// Whether the code is in the table.
bool IsShapeTypeCode(uint8_t Code);

// Messages shared by the shape classes.
QString InvalidPointIndexText();   // "Недопустимый номер точки"
QString InvalidPointCountText();   // "Недопустимое число точек"
QString UnsupportedShapeText();    // "Фигура имеет неподдерживаемый формат"

}  // namespace tavex
