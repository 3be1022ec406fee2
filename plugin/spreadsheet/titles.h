#pragma once
// Titles and labels over several columns or rows, widening those columns or
// rows until the text fits, as the spreadsheet program measures it; and
// AutoFitRowsEx, which fits the heights of rows that hold merged cells.
// Heights are points rounded up to 0.75, widths characters rounded up to
// 0.083.

#include <QString>
#include <cstdint>

namespace tavex {

namespace spreadsheet {
class IWorkSheet;
}
using spreadsheet::IWorkSheet;

double RoundRowHeightUp(double Height);
double RoundColumnWidthUp(double Width);

// Size 14, bold, centred in (Row, FirstCol); the columns widen when the
// title is wider than their span; the row's cells FirstCol..LastCol merged.
void WriteTitleRow(IWorkSheet* Sheet, const QString& Title, int32_t Row, int32_t FirstCol, int32_t LastCol);
// The same at size 12, widening by the excess only.
void WriteSpanTitle(IWorkSheet* Sheet, const QString& Title, int32_t Row, int32_t FirstCol, int32_t LastCol);
// A title over a table whose span columns take up what the title needs
// beyond the table's other columns; merged over the table's columns.
void WriteTableTitle(IWorkSheet* Sheet, const QString& Title, int32_t Row, int32_t TableFirstCol,
                     int32_t TableLastCol, int32_t SpanFirstCol, int32_t SpanLastCol);
// Turned by 90 degrees in (FirstRow, Column); the rows grow when needed.
void WriteVerticalTitle(IWorkSheet* Sheet, const QString& Title, int32_t Column, int32_t FirstRow, int32_t LastRow);
inline void WriteVerticalLabel(IWorkSheet* Sheet, const QString& Title, int32_t Column, int32_t FirstRow,
                               int32_t LastRow) {
  WriteVerticalTitle(Sheet, Title, Column, FirstRow, LastRow);
}
// A text over Count columns from (Row, Column), measured in the scratch cell
// (Row, 200); Colour, when not 0, is the fill (BGR).
void WriteSpanText(IWorkSheet* Sheet, int32_t Row, int32_t Column, int32_t Count, int32_t FontSize, bool Bold,
                   const QString& Text, int32_t Colour, bool Centred);
// The special reports' form: the same with a palette index as the fill.
void WriteMergedText(IWorkSheet* Sheet, int32_t Row, int32_t Column, int32_t Span, int32_t FontSize, bool Bold,
                     const QString& Text, int32_t ColourIndex, bool Centred);
// Raises the rows FirstRow..LastRow evenly until the text of the block's
// first cell, wrapped over the block's width, fits; measured in the scratch
// cell (1000, 200). Failures are logged, never raised.
void AutoFitRowsEx(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol);

}  // namespace tavex
