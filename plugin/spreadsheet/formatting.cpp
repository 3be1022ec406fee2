/*
 * Turns positions on a worksheet into range objects and sets their fonts, alignment, borders,
 * merges, texts and dates through the spreadsheet connector. The functions that take a column, a
 * row and counts convert them to two corners in Block, which hands them to Corners, the same
 * helper the corner functions call directly. Nothing is kept between calls, so a property that a
 * function does not set stays as the sheet had it. The sheet pointer is dereferenced without a
 * check, so callers must pass a live one, and rows and columns count from 1.
 */
#include "plugin/spreadsheet/formatting.h"

#include <QLocale>
#include <cmath>

#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"

namespace tavex {

using namespace spreadsheet;

ComPtr<IRange> SheetCell(IWorkSheet* Sheet, int32_t Row, int32_t Column) {
  return Sheet->Cells()->Item(TVariant(Row), TVariant(Column));
}

namespace {

// The block between two cells, through the sheet's range accessor.
ComPtr<IRange> Corners(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) {
  // Both cells stay in named pointers until the return, because the variants are built from their
  // raw pointers.
  ComPtr<IRange> a = SheetCell(Sheet, FirstRow, FirstCol), b = SheetCell(Sheet, LastRow, LastCol);
  return Sheet->Range()->Item(TVariant::Dispatch(a.get()), TVariant::Dispatch(b.get()));
}

// Swaps the order to row first and makes the last corner inclusive: column 2, row 5, 3 columns and
// 2 rows become Corners(5, 2, 6, 4). Both counts must be at least 1, since a count of 0 would put
// the last corner before the first.
ComPtr<IRange> Block(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount) {
  return Corners(Sheet, Row, Column, Row + RowCount - 1, Column + ColCount - 1);
}

// Sets properties to true and never to false, so text that is already bold in a template stays
// bold when Flags lacks fsBold.
void ApplyFlags(IFont* Font, uint8_t Flags) {
  if (Flags & fsBold) Font->SetBold(true);
  if (Flags & fsItalic) Font->SetItalic(true);
  if (Flags & fsUnderline) Font->SetUnderline(true);
}

}  // namespace

void FormatRange(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount, float Size,
                 uint8_t Flags, int32_t Horizontal, int32_t Vertical) {
  ComPtr<IRange> block = Block(Sheet, Column, Row, ColCount, RowCount);
  ComPtr<IFont> font = block->Font();
  font->SetSize(Size);
  ApplyFlags(font.get(), Flags);
  block->SetHorizontalAlignment(Horizontal);
  block->SetVerticalAlignment(Vertical);
}

void AlignRange(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount,
                int32_t Horizontal, int32_t Vertical) {
  ComPtr<IRange> block = Block(Sheet, Column, Row, ColCount, RowCount);
  block->SetHorizontalAlignment(Horizontal);
  block->SetVerticalAlignment(Vertical);
}

void SetRangeOuterBorders(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount,
                          int32_t Weight) {
  ComPtr<IRange> block = Block(Sheet, Column, Row, ColCount, RowCount);
  // SetBorderEdge catches errors for one edge at a time, so an edge that fails does not keep the
  // others from being drawn.
  for (int32_t edge : {xlEdgeLeft, xlEdgeRight, xlEdgeTop, xlEdgeBottom}) SetBorderEdge(block.get(), edge, Weight);
}

void SetRangeInnerBorders(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount,
                          int32_t Weight) {
  ComPtr<IRange> block = Block(Sheet, Column, Row, ColCount, RowCount);
  for (int32_t edge : {xlInsideHorizontal, xlInsideVertical}) SetBorderEdge(block.get(), edge, Weight);
}

void SetRangeWrapText(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount, bool Wrap) {
  Block(Sheet, Column, Row, ColCount, RowCount)->SetWrapText(Wrap);
}

// Runs four passes over the same block. The border passes swallow failures at each edge, but an
// error from wrapping or aligning reaches the caller, with the borders already drawn.
void FormatTableRange(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount) {
  SetRangeOuterBorders(Sheet, Column, Row, ColCount, RowCount, xlMedium);
  SetRangeInnerBorders(Sheet, Column, Row, ColCount, RowCount, xlThin);
  SetRangeWrapText(Sheet, Column, Row, ColCount, RowCount, true);
  AlignRange(Sheet, Column, Row, ColCount, RowCount, xlCenter, xlCenter);
}

ComPtr<IRange> MergeBlockCell(IWorkSheet* Sheet, int32_t Column, int32_t Row, int32_t ColCount, int32_t RowCount) {
  Block(Sheet, Column, Row, ColCount, RowCount)->Merge();
  return Sheet->Range()->Item(TVariant(Row), TVariant(Column));
}

void WriteMergedText(IWorkSheet* Sheet, const QString& Text, int32_t Column, int32_t Row, int32_t ColCount,
                     int32_t RowCount, float Size, uint8_t Flags, int32_t Horizontal, int32_t Vertical) {
  ComPtr<IRange> cell = MergeBlockCell(Sheet, Column, Row, ColCount, RowCount);
  // The font name is set here because WriteTextCell sets size and style but no name. With an empty
  // Text the block is still merged and gets the font name and the text format, while size, flags
  // and alignment are not applied.
  cell->Font()->SetName(QStringLiteral("Times New Roman"));
  SetTextFormat(cell.get());
  WriteTextCell(cell.get(), Text, Flags, Size, Horizontal, Vertical);
}

void ScaleRowHeights(IWorkSheet* Sheet, int32_t FirstRow, int32_t RowCount, double Factor) {
  try {
    // Read once, before anything changes, so all the rows get the same result: with a first row of
    // 20 and a factor of 1.5, each becomes 30, whatever its own height was.
    const double height = SheetCell(Sheet, FirstRow, 1)->RowHeight();
    // One column is enough, because a row height belongs to the whole row. The test on RowCount
    // keeps Block from getting a count below 1.
    if (RowCount > 0) Block(Sheet, 1, FirstRow, 1, RowCount)->SetRowHeight(height * Factor);
  } catch (...) {
    // Heights are a nicety; the report goes on without them.
  }
}

void MergeRange(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) {
  Corners(Sheet, FirstRow, FirstCol, LastRow, LastCol)->Merge();
}

void MergeAndAlignRange(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol,
                        bool Centre, int32_t Orientation) {
  ComPtr<IRange> block = Corners(Sheet, FirstRow, FirstCol, LastRow, LastCol);
  block->Merge();
  // Without Centre the horizontal alignment the block already had remains.
  if (Centre) block->SetHorizontalAlignment(xlCenter);
  block->SetVerticalAlignment(xlCenter);
  block->SetOrientation(Orientation);
}

void FormatBlockByName(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol,
                       int32_t Horizontal, int32_t Vertical, int32_t LineStyle, int32_t Weight, bool Wrap) {
  ComPtr<IRange> block = Corners(Sheet, FirstRow, FirstCol, LastRow, LastCol);
  IDispatch* range = block.get();
  OleSetProperty(range, QStringLiteral("HorizontalAlignment"), TVariant(Horizontal));
  OleSetProperty(range, QStringLiteral("VerticalAlignment"), TVariant(Vertical));
  // Borders is fetched without an edge index, so the style and weight go to the lines around each
  // cell of the block, not just to its outline.
  const ComPtr<IDispatch> borders = OleGetProperty(range, QStringLiteral("Borders")).ToDispatch();
  OleSetProperty(borders.get(), QStringLiteral("LineStyle"), TVariant(LineStyle));
  OleSetProperty(borders.get(), QStringLiteral("Weight"), TVariant(Weight));
  OleSetProperty(range, QStringLiteral("WrapText"), TVariant(Wrap));
}

// Draws the data part and the header part as two separate ranges, each with its inside edges only.
// The outer frame and the line between header and data therefore stay as they were. The lines
// drawn before a failure remain when false is returned.
bool SetBlockBorders(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol,
                     int32_t HeaderRows, bool Light) {
  try {
    // True from three columns up: columns 6 to 8 give 7 < 8, while columns 3 to 4 give 4 < 4 and
    // no vertical line is set.
    const bool innerVertical = FirstCol + 1 < LastCol;
    const int32_t dataRow = FirstRow + HeaderRows;
    // When the header takes up the whole block there are no data rows, and the corners would come
    // out reversed.
    if (dataRow <= LastRow) {
      ComPtr<IBorders> borders = Corners(Sheet, dataRow, FirstCol, LastRow, LastCol)->Borders();
      ComPtr<IBorders> horizontal = borders->Item(xlInsideHorizontal), vertical = borders->Item(xlInsideVertical);
      // The colour is set from three data rows up, the line style below from two: data rows 3 to 5
      // pass both tests, rows 4 to 5 pass only the second.
      if (dataRow + 1 < LastRow) horizontal->SetColorIndex(xlColorIndexAutomatic);
      if (innerVertical) {
        vertical->SetLineStyle(xlContinuous);
        vertical->SetColorIndex(xlColorIndexAutomatic);
      }
      if (dataRow < LastRow) {
        horizontal->SetLineStyle(Light ? xlDashed : xlContinuous);
        if (!Light) horizontal->SetWeight(xlThin);
      }
      if (innerVertical) vertical->SetWeight(xlThin);
    }
    if (HeaderRows > 0) {
      ComPtr<IRange> header = Corners(Sheet, FirstRow, FirstCol, FirstRow + HeaderRows - 1, LastCol);
      ComPtr<IBorders> borders = header->Borders();
      ComPtr<IBorders> horizontal = borders->Item(xlInsideHorizontal), vertical = borders->Item(xlInsideVertical);
      // Header lines are one step heavier than the data lines in a full table, and thin in a light
      // one.
      const int32_t weight = Light ? xlThin : xlMedium;
      if (HeaderRows > 1) {
        horizontal->SetColorIndex(xlColorIndexAutomatic);
        horizontal->SetLineStyle(xlContinuous);
        horizontal->SetWeight(weight);
      }
      if (innerVertical) {
        vertical->SetLineStyle(xlContinuous);
        vertical->SetColorIndex(xlColorIndexAutomatic);
        vertical->SetWeight(weight);
      }
      if (!Light) header->Font()->SetBold(true);
      header->SetHorizontalAlignment(xlCenter);
      header->SetVerticalAlignment(xlCenter);
    }
    return true;
  } catch (...) {
    // Lines of a table are a nicety: the report goes on without them.
    return false;
  }
}

void SetBorderEdge(IRange* Range, int32_t Edge, int32_t Weight) {
  try {
    ComPtr<IBorders> edge = Range->Borders()->Item(Edge);
    edge->SetLineStyle(xlContinuous);
    edge->SetWeight(Weight);
  } catch (...) {
    // As above: a missing line does not stop a report.
  }
}

void FormatCellText(IRange* Range, uint8_t Flags, int32_t Horizontal, float Size, int32_t Vertical) {
  ComPtr<IFont> font = Range->Font();
  font->SetSize(Size);
  ApplyFlags(font.get(), Flags);
  Range->SetHorizontalAlignment(Horizontal);
  Range->SetVerticalAlignment(Vertical);
}

void SetTextFormat(IRange* Range) { Range->SetNumberFormat(QStringLiteral("@")); }

void WriteTextCell(IRange* Cell, const QString& Text, uint8_t Flags, float Size, int32_t Horizontal,
                   int32_t Vertical) {
  // Returns before any formatting, so an empty text leaves the cell's value, font and alignment
  // untouched.
  if (Text.isEmpty()) return;
  FormatCellText(Cell, Flags, Horizontal, Size, Vertical);
  SetTextFormat(Cell);
  // The apostrophe marks the entry as text for the spreadsheet and does not become part of the
  // value, so a text such as "=1+1" is not taken for a formula.
  Cell->SetText(u'\'' + Text);
}

void GetRangePosition(IRange* Range, int32_t& Row, int32_t& Column) {
  if (!Range) return;
  Row = Range->Row();
  Column = Range->Column();
}

void GetRangeRow(IRange* Range, int32_t& Row) {
  if (Range) Row = Range->Row();
  // Also corrects a negative row that the caller passed in with a nil range: -1 comes back as 0,
  // while 3 stays 3.
  if (Row < 0) Row = 0;
}

ComPtr<IRange> FindNamedRange(IWorkSheet* Sheet, const QString& Name) {
  try {
    // ParamNotFound is the automation way of leaving out an optional argument, so Item looks up
    // the name alone.
    return Sheet->Range()->Item(TVariant(Name), TVariant::ParamNotFound());
  } catch (...) {
    // A template without the name: the caller decides where to write.
    return nullptr;
  }
}

ComPtr<IRange> FindNamedCell(IWorkSheet* Sheet, const QString& Name) {
  try {
    ComPtr<IRange> range = FindNamedRange(Sheet, Name);
    // The indexes are relative to the named range, so (1, 1) is its top left cell wherever it lies
    // on the sheet.
    return range ? range->Cells()->Item(TVariant(1), TVariant(1)) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void InsertSheetRows(IWorkSheet* Sheet, int32_t& Row, int32_t Count) {
  if (Count <= 0) return;
  ComPtr<IRows> rows = Sheet->Rows();
  for (int32_t i = 0; i < Count; ++i) {
    // Row moves before the insert, so new rows go below the starting row. From Row 10 with Count
    // 2, rows are inserted at 11 and 12, Row ends at 12, and what stood in row 11 is now in row
    // 13.
    ++Row;
    ComPtr<IRange> row = rows->Item(Row);
    row->Insert();
    row->AutoFit();
  }
}

// Row is a by-value copy here, so the increments made through the reference end with this call.
void InsertSheetRowsAt(IWorkSheet* Sheet, int32_t Row, int32_t Count) { InsertSheetRows(Sheet, Row, Count); }

QString DateToText(bool WithTime, double DateTime) {
  if (DateTime == 0) return {};
  const QDateTime value = DateTimeToQDateTime(DateTime);
  const QLocale locale = QLocale();
  QString text = locale.toString(value.date(), QLocale::ShortFormat);
  if (WithTime) text += QStringLiteral(" # ") + locale.toString(value.time(), QLocale::LongFormat);
  return text;
}

void PutDateCell(IRange* Cell, double DateTime, bool WithTime) {
  if (!Cell) return;
  if (DateTime == 0) {
    // An empty variant clears the value, while the cell's number format is left alone.
    Cell->SetValue(TVariant());
    return;
  }
  // The format first: a template's cell formatted as text would keep the
  // serial number as a text.
  Cell->SetNumberFormat(WithTime ? QStringLiteral("DD.MM.YYYY HH:MM:SS") : QStringLiteral("DD.MM.YYYY"));
  // The whole part of the number is the day and the fraction the time. Without time the fraction
  // is cut, so 45356.5 is stored as 45356 and equal days compare equal.
  Cell->SetValue(TVariant::Date(WithTime ? DateTime : std::floor(DateTime)));
}

QString R1C1Ref(int32_t Row, int32_t Column) { return QStringLiteral("R%1C%2").arg(Row).arg(Column); }

QString R1C1RangeRef(int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) {
  return R1C1Ref(FirstRow, FirstCol) + u':' + R1C1Ref(LastRow, LastCol);
}

}  // namespace tavex
