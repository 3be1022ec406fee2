#pragma once
// What the reports say in the spreadsheet's own terms, said in the office's:
// colours, palette indexes, column widths in characters and row heights in
// points, alignments, R1C1 formulas, sheet names and file formats.

#include <QString>
#include <cstdint>

#include "platform/spreadsheet/calc_engine.h"

namespace tavex::spreadsheet {

// 0x00BBGGRR <-> 0x00RRGGBB.
int32_t BgrToRgb(int32_t bgr);
// The standard 56-colour palette (index 1 black .. 56 dark grey), RGB; -1
// for an index outside it.
int32_t PaletteRgb(int32_t index);

// Column widths in characters of the standard font <-> 1/100 mm; row
// heights in points <-> 1/100 mm.
int32_t CharactersToWidth(double characters);
double WidthToCharacters(int32_t width);
int32_t PointsToHeight(double points);
double HeightToPoints(int32_t height);

// The alignments the reports pass (-4108 centre, -4131 left, -4152 and
// 4152 right, -4160 top, -4107 bottom, -4130 justify, 1 general); another
// value raises ESpreadsheetError.
THoriJustify HorizontalFromExcel(int32_t value);
TVertJustify VerticalFromExcel(int32_t value);
// Weight (1 hairline, 2 thin, -4138 medium, 4 thick) as a line width.
int32_t LineWidthFromWeight(int32_t weight);

// "A", "Z", "AA" ... for columns 1, 26, 27 ...
QString ColumnLetters(int32_t column);
// A formula in R1C1 notation ("=SUM(R2C1:R[-1]C)", references relative to
// the cell at row, column) in A1 notation with the office's argument
// separator; texts in quotes stay as they are.
QString R1C1ToA1(const QString& formula, int32_t row, int32_t column);
// "B5" or "A1:C3" as a block; false for anything else.
bool ParseA1(const QString& text, TCellBlock* block);

// The reason a sheet name cannot be taken (over 31 characters, one of
// \ / ? * [ ] :, empty); an empty text when it can.
QString SheetNameProblem(const QString& name);

// The office's export filter for a file's extension (.xls, .xlsx, .ods,
// .fods, .pdf, .csv); empty for an unknown one.
QString FilterForFile(const QString& fileName);

}  // namespace tavex::spreadsheet
