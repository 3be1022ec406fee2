#pragma once
// How every report writes and formats cells of a worksheet of the
// spreadsheet connector: stateless functions over a sheet or a range. Two
// ways of naming a block, each function keeping its own:
//   block form   (column, row, column count, row count)
//   corner form  (first row, first column, last row, last column)
// Font style flags: bit 0 bold, bit 1 italic, bit 2 underline; a set bit
// sets that property, a clear one leaves it. Only SetBorderEdge,
// ScaleRowHeights, SetBlockBorders, FindNamedRange and FindNamedCell
// swallow failures; the others let the connector's error through.

#include <QString>
#include <cstdint>

#include "controls/properties/font_styles.h"
#include "platform/automation/unknown.h"

namespace tavex {

namespace spreadsheet {
class IWorkSheet;
class IRange;
}  // namespace spreadsheet

using spreadsheet::IRange;
using spreadsheet::IWorkSheet;

// Cell (Row, Column) of the sheet.
ComPtr<IRange> SheetCell(IWorkSheet* Sheet, int32_t Row, int32_t Column);

// ---- block form ----
void FormatRange(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount, float Size,
                 uint8_t Flags, int32_t Horizontal, int32_t Vertical);
void AlignRange(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount,
                int32_t Horizontal, int32_t Vertical);
// Edges 7, 10, 8, 9 (outer) or 12, 11 (inner) through SetBorderEdge.
void SetRangeOuterBorders(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount,
                          int32_t Weight);
void SetRangeInnerBorders(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount,
                          int32_t Weight);
void SetRangeWrapText(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount, bool Wrap);
// Medium outer borders, thin inner ones, wrapped, centred both ways.
void FormatTableRange(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount);
// Merges the block; its first cell.
ComPtr<IRange> MergeBlockCell(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount);
// Merged block, "Times New Roman", text format, the text in the first cell.
void WriteMergedText(IWorkSheet* Sheet, const QString& Text, int32_t Column, int32_t Row, int32_t ColCount,
                     int32_t RowCount, float Size, uint8_t Flags, int32_t Horizontal, int32_t Vertical);
// The name the special reports call it by.
inline void WriteTextBlock(IWorkSheet* Sheet, const QString& Text, int32_t Column, int32_t Row, int32_t ColCount,
                           int32_t RowCount, float Size, uint8_t Flags, int32_t Horizontal, int32_t Vertical) {
  WriteMergedText(Sheet, Text, Column, Row, ColCount, RowCount, Size, Flags, Horizontal, Vertical);
}
// Rows FirstRow .. FirstRow + RowCount - 1 get the height of FirstRow times
// the factor.
void ScaleRowHeights(IWorkSheet* Sheet, int32_t FirstRow, int32_t RowCount, double Factor);

// ---- corner form ----
void MergeRange(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol);
// Merge; centred horizontally when asked, vertically always; the
// orientation is set also when 0.
void MergeAndAlignRange(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol,
                        bool Centre, int32_t Orientation);
// Through the members' names, as late-bound callers set them.
void FormatBlockByName(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol,
                       int32_t Horizontal, int32_t Vertical, int32_t LineStyle, int32_t Weight, bool Wrap);
// The inner lines of a table with HeaderRows header rows (light: dashed
// inner horizontals, no bold header); false when a call failed (swallowed).
bool SetBlockBorders(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol,
                     int32_t HeaderRows, bool Light);

// ---- on a range or cell ----
// Continuous line of the weight on one edge; failures ignored.
void SetBorderEdge(IRange* Range, int32_t Edge, int32_t Weight);
void FormatCellText(IRange* Range, uint8_t Flags, int32_t Horizontal, float Size, int32_t Vertical);
// Number format "@": the cell keeps what is written as text.
void SetTextFormat(IRange* Range);
// Nothing for an empty text; else formatted, text format, and the text
// entered after an apostrophe (so "007" stays 007).
void WriteTextCell(IRange* Cell, const QString& Text, uint8_t Flags, float Size, int32_t Horizontal,
                   int32_t Vertical);
// The range's first row and column; a nil range leaves both as they are.
void GetRangePosition(IRange* Range, int32_t& Row, int32_t& Column);
// The range's first row (unless nil); then a negative row becomes 0.
void GetRangeRow(IRange* Range, int32_t& Row);

// ---- template names ----
// The named range; nil when the workbook has no such name or anything fails.
ComPtr<IRange> FindNamedRange(IWorkSheet* Sheet, const QString& Name);
// The named range's first cell; nil on any failure.
ComPtr<IRange> FindNamedCell(IWorkSheet* Sheet, const QString& Name);

// ---- rows ----
// Count times: Row := Row + 1, insert a row there and fit it; Row ends at
// the last inserted row. Count <= 0 does nothing.
void InsertSheetRows(IWorkSheet* Sheet, int32_t& Row, int32_t Count);
// The same, the caller's row unchanged.
void InsertSheetRowsAt(IWorkSheet* Sheet, int32_t Row, int32_t Count);

// ---- texts ----
// Empty for 0; else the short date of the user's locale and, with time,
// " # " and the long time.
QString DateToText(bool WithTime, double DateTime);
// A date written into a cell as a date, not a text: the cell shows it in the
// Russian form (DD.MM.YYYY, with the time when given) and sorts as a date.
// 0 (a date never recorded) leaves the cell empty.
void PutDateCell(IRange* Cell, double DateTime, bool WithTime = false);
// The special reports' form of DateToText.
inline void FormatReportDate(bool WithTime, QString& Text, double DateTime) { Text = DateToText(WithTime, DateTime); }
// "R5C2"; "R5C2:R7C3".
QString R1C1Ref(int32_t Row, int32_t Column);
QString R1C1RangeRef(int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol);

}  // namespace tavex
