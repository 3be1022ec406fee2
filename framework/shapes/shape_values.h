#pragma once
// Two stored forms of shapes outside their own binary stream blocks:
//  - the named-value form in property streams (any of their formats), which
//    shapes, the XML shape file and clip regions use;
//  - the compact binary record read from a stream (the world outline).
// Counts read from either form never drive allocation on their own: the
// named-value reader makes no more parts, points or members than the
// directories and items present, and the binary reader no more than the
// bytes left.

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>

#include "framework/shapes/shape_figure.h"

namespace tavex {

class TPropertyStream;

// The name a code is written under (directory of the shape, item of a
// point) and the older name readers also accept; empty for no code.
QString ShapePrimaryName(uint8_t Code);
QString ShapeOlderName(uint8_t Code);

// Writes Shape into the stream's current directory: "ShapeType" when
// WriteType, then its body, inside a directory of its primary name when
// WriteSubDir (points never get one).
void WriteShapeValues(TPropertyStream& Stream, TShapeFigure* Shape, bool WriteType, bool WriteSubDir);
// With CheckType "ShapeType" must equal Shape's code (EShapeError
// "Несовместимые типы шейп-фигур" before anything is read). One undo step.
void ReadShapeValues(TPropertyStream& Stream, TShapeFigure* Shape, bool CheckType, bool ReadFromSubDir);
// A new shape of the stored "ShapeType" filled from the stream.
std::unique_ptr<TShapeFigure> ReadShapeCreate(TPropertyStream& Stream, bool ReadFromSubDir, IFigureEvents* AEvents);

// The binary record: a type code byte and a body by base kind. A short
// stream raises the stream's read error; the partly read shape is freed.
std::unique_ptr<TShapeFigure> ReadBinaryShape(QIODevice& Stream, IFigureEvents* AEvents);
void ReadBinaryShapeBody(QIODevice& Stream, TShapeFigure* Shape);

}  // namespace tavex
