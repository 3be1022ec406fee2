#pragma once
// Reading SQL Server `geometry` values (the version 1 serialisation of its
// spatial types) into shape figures, and filling a shape file from a
// dataset whose rows carry such a column. Only reading: nothing here writes
// the binary form. Every count and index of a value is checked against the
// value's length before use.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/shapes/shape_figure.h"

namespace tavex {

class TCustomADODataSet;
class TShapeFile;

TAVEX_EXCEPTION(ESqlGeometry, Exception);

using TShapeFigureList = std::vector<std::unique_ptr<TShapeFigure>>;

// Clears Shapes (nil: ESqlGeometry), then appends the shapes of the value
// whose classes ShapeTypes accepts (40 accepts every class). Size 0 or less
// leaves Shapes empty. After an error Shapes holds the shapes of the
// top-level shapes read before the failing one.
void GetShapeFiguresFromData(const void* Data, int32_t Size, TShapeFigureList* Shapes, const TShapeTypes& ShapeTypes);
void GetShapeFiguresFromData(const QByteArray& Data, TShapeFigureList* Shapes, const TShapeTypes& ShapeTypes);

// Fills File as a new temporary shape file of AShapeType from every record
// of Dataset: one attribute field per column of a suitable type, the
// shapes of column FieldName with the record's values. A record that fails
// (a bad geometry value, a value that does not convert) adds what it added
// before the failure and is counted; the count is the answer. A column
// whose name is longer than a field name is tied to its field by a map,
// so the cut name does not fail the import.
int32_t ShapeFileOpenFromDataset(TShapeFile& File, uint8_t AShapeType, TCustomADODataSet* Dataset,
                                 const QString& FieldName);

}  // namespace tavex
