#pragma once
// New empty shapes by shape type code, owned by the caller. A code outside a
// routine's list raises EShapeError "Фигура имеет неподдерживаемый формат";
// CreateShapeByType knows points, multipoints, polylines, polygons and the
// plain collection (9).

#include <memory>

#include "framework/shapes/shape_figure.h"

namespace tavex {

std::unique_ptr<TShapeFigure> CreateShapeByType(uint8_t TypeCode, IFigureEvents* AEvents);
// Every code of the table, the linestrings, multipolygons and collection
// variants too: what readers of collections and the conversions use.
std::unique_ptr<TShapeFigure> CreateAnyShapeByType(uint8_t TypeCode, IFigureEvents* AEvents);
// 8, 18, 28, 38.
std::unique_ptr<TShapeMultipoint> CreateShapeMultipoint(uint8_t TypeCode, IFigureEvents* AEvents);
// 3, 5, 13, 15, 23, 25, 33, 35.
std::unique_ptr<TShapeMultipart> CreateShapeMultipart(uint8_t TypeCode, IFigureEvents* AEvents);
// 3, 13, 23, 33.
std::unique_ptr<TShapeMultipart> CreateShapePolyline(uint8_t TypeCode, IFigureEvents* AEvents);
// 5, 15, 25, 35.
std::unique_ptr<TShapeMultipart> CreateShapePolygon(uint8_t TypeCode, IFigureEvents* AEvents);

}  // namespace tavex
