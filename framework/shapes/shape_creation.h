#pragma once
// New empty shapes by shape type code, owned by the caller. A code outside a
// routine's list raises EShapeError "Фигура имеет неподдерживаемый формат";
// the routines know the classes written so far (points and multipoints),
// the multipart and collection kinds join as they are written.

#include <memory>

#include "framework/shapes/shape_figure.h"

namespace tavex {

std::unique_ptr<TShapeFigure> CreateShapeByType(uint8_t TypeCode, IFigureEvents* AEvents);
// 8, 18, 28, 38.
std::unique_ptr<TShapeMultipoint> CreateShapeMultipoint(uint8_t TypeCode, IFigureEvents* AEvents);

}  // namespace tavex
