/*
 * Writes titles and labels across several cells and grows the columns or rows beneath them until
 * the text fits. The text is first measured by letting the sheet autofit a single unmerged cell,
 * either the first cell of the span or a scratch cell far from the report. The shortfall is then
 * divided among the cells, and the merge, where there is one, comes last. Measuring by autofit
 * changes the sheet, so the old sizes are read beforehand and put back or built upon afterwards.
 */
#include "plugin/spreadsheet/titles.h"

#include <cmath>
#include <functional>

#include "core/log/log.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// Measuring overwrites these cells and refits their column or row, so a report must keep its own
// data out of column 200 and, for AutoFitRowsEx, row 1000.
constexpr int32_t kScratchColumn = 200;
constexpr int32_t kScratchRow = 1000;

// Rounds up to a whole number of steps: 12.8 with step 0.75 is 17.07 steps, so 18 steps or 13.5.
// The small tolerance keeps a value that is already a multiple from gaining another step through
// floating-point error in the division.
double RoundUp(double Value, double Step) {
  const double q = Value / Step;
  const double whole = std::trunc(q);
  return (q - whole > 0.0000001 ? whole + 1 : whole) * Step;
}

double Width(IWorkSheet* Sheet, int32_t Column) { return SheetCell(Sheet, 1, Column)->ColumnWidth(); }
void SetWidth(IWorkSheet* Sheet, int32_t Column, double Value) { SheetCell(Sheet, 1, Column)->SetColumnWidth(Value); }
double Height(IWorkSheet* Sheet, int32_t Row) { return SheetCell(Sheet, Row, 1)->RowHeight(); }
void SetHeight(IWorkSheet* Sheet, int32_t Row, double Value) { SheetCell(Sheet, Row, 1)->SetRowHeight(Value); }

double SpanWidth(IWorkSheet* Sheet, int32_t First, int32_t Last) {
  double width = 0;
  for (int32_t c = First; c <= Last; ++c) width += Width(Sheet, c);
  return width;
}

// The text in (Row, Column), size and bold, centred both ways; the width its
// column then takes when fitted.
double PlaceTitle(IWorkSheet* Sheet, const QString& Title, int32_t Row, int32_t Column, double Size,
                  bool CentreVertically) {
  ComPtr<IRange> cell = SheetCell(Sheet, Row, Column);
  cell->SetValue(TVariant(Title));
  ComPtr<IFont> font = cell->Font();
  font->SetSize(Size);
  font->SetBold(true);
  cell->SetHorizontalAlignment(xlCenter);
  if (CentreVertically) cell->SetVerticalAlignment(xlCenter);
  // Fitted after size and bold are set, because both change the width. The whole column is fitted,
  // so a wider cell elsewhere in it can decide the result.
  Sheet->Columns()->Item(Column)->AutoFit();
  return Width(Sheet, Column);
}

// With ExcessOnly the columns share only what is lacking: three columns of 10 and a title of 45
// give a share of 5, so each becomes 15 and is rounded up to 15.023. Otherwise the title's whole
// width is shared out on top of the present widths, which leaves room around the text.
void WriteTitle(IWorkSheet* Sheet, const QString& Title, int32_t Row, int32_t FirstCol, int32_t LastCol, double Size,
                bool ExcessOnly) {
  // The span and the first column's width must be read before PlaceTitle, whose autofit replaces
  // that width.
  const double span = SpanWidth(Sheet, FirstCol, LastCol);
  const double w0 = Width(Sheet, FirstCol);
  const double w1 = PlaceTitle(Sheet, Title, Row, FirstCol, Size, true);
  const int32_t n = LastCol - FirstCol + 1;
  const double share = ExcessOnly ? (w1 - span) / n : w1 / n;
  if (w1 <= span || share <= 0) {
    // The title fits, so the fitted first column goes back to its former width.
    SetWidth(Sheet, FirstCol, w0);
  } else {
    SetWidth(Sheet, FirstCol, RoundColumnWidthUp(w0 + share));
    for (int32_t c = ExcessOnly ? FirstCol + 1 : FirstCol; c <= LastCol; ++c)
      SetWidth(Sheet, c, RoundColumnWidthUp(Width(Sheet, c) + share));
  }
  // Merged only after measuring, because autofit takes no account of merged cells.
  MergeRange(Sheet, Row, FirstCol, Row, LastCol);
}

void WriteSpan(IWorkSheet* Sheet, int32_t Row, int32_t Column, int32_t Count, int32_t FontSize, bool Bold,
               const QString& Text, bool Centred, const std::function<void(IInterior*)>& Fill) {
  const double span = SpanWidth(Sheet, Column, Column + Count - 1);
  // Measured away from the span, so the span's own columns keep their widths unless the text turns
  // out too wide.
  ComPtr<IRange> scratch = SheetCell(Sheet, Row, kScratchColumn);
  scratch->SetValue(TVariant(Text));
  scratch->Font()->SetSize(FontSize);
  scratch->Font()->SetBold(Bold);
  Sheet->Columns()->Item(kScratchColumn)->AutoFit();
  const double textWidth = scratch->ColumnWidth();
  scratch->Clear();

  ComPtr<IRange> cell = SheetCell(Sheet, Row, Column);
  cell->SetValue(TVariant(Text));
  cell->Font()->SetSize(FontSize);
  cell->Font()->SetBold(Bold);
  cell->SetHorizontalAlignment(Centred ? xlCenter : xlLeft);
  if (Fill) Fill(cell->Interior().get());
  // A text of 28 over four columns totalling 20 adds 2 to each before rounding. The Count test
  // also keeps the division from a zero divisor.
  if (textWidth > span && Count > 0) {
    const double share = (textWidth - span) / Count;
    for (int32_t c = Column; c < Column + Count; ++c) SetWidth(Sheet, c, RoundColumnWidthUp(Width(Sheet, c) + share));
  }
  MergeRange(Sheet, Row, Column, Row, Column + Count - 1);
}

}  // namespace

double RoundRowHeightUp(double Height) { return RoundUp(Height, 0.75); }
double RoundColumnWidthUp(double Width) { return RoundUp(Width, 0.083); }

void WriteTitleRow(IWorkSheet* Sheet, const QString& Title, int32_t Row, int32_t FirstCol, int32_t LastCol) {
  WriteTitle(Sheet, Title, Row, FirstCol, LastCol, 14, false);
}

void WriteSpanTitle(IWorkSheet* Sheet, const QString& Title, int32_t Row, int32_t FirstCol, int32_t LastCol) {
  WriteTitle(Sheet, Title, Row, FirstCol, LastCol, 12, true);
}

void WriteTableTitle(IWorkSheet* Sheet, const QString& Title, int32_t Row, int32_t TableFirstCol,
                     int32_t TableLastCol, int32_t SpanFirstCol, int32_t SpanLastCol) {
  const double span = SpanWidth(Sheet, SpanFirstCol, SpanLastCol);
  double outside = 0;
  for (int32_t c = TableFirstCol; c <= TableLastCol; ++c)
    if (c < SpanFirstCol || c > SpanLastCol) outside += Width(Sheet, c);
  const double w0 = Width(Sheet, SpanFirstCol);
  const double w1 = PlaceTitle(Sheet, Title, Row, SpanFirstCol, 14, false);
  // Only the part of the title that neither the span nor the table's other columns can hold: a
  // title of 70 with 40 outside and a span of 20 leaves 10, or 5 for each of two span columns.
  const double excess = w1 - outside - span;
  if (excess >= 0) {
    const double share = excess / (SpanLastCol - SpanFirstCol + 1);
    // The first column grows from its saved width, since its current one is the fitted title's;
    // the others were not refitted and grow from their current widths.
    SetWidth(Sheet, SpanFirstCol, RoundColumnWidthUp(w0 + share));
    for (int32_t c = SpanFirstCol + 1; c <= SpanLastCol; ++c)
      SetWidth(Sheet, c, RoundColumnWidthUp(Width(Sheet, c) + share));
  } else {
    SetWidth(Sheet, SpanFirstCol, w0);
  }
  MergeRange(Sheet, Row, TableFirstCol, Row, TableLastCol);
}

void WriteVerticalTitle(IWorkSheet* Sheet, const QString& Title, int32_t Column, int32_t FirstRow, int32_t LastRow) {
  double span = 0;
  for (int32_t r = FirstRow; r <= LastRow; ++r) span += Height(Sheet, r);
  // Saved because the autofit below replaces this row's height with the one the whole title needs.
  const double h0 = Height(Sheet, FirstRow);
  ComPtr<IRange> cell = SheetCell(Sheet, FirstRow, Column);
  cell->SetValue(TVariant(Title));
  cell->Font()->SetSize(12);
  cell->Font()->SetBold(true);
  // Turned before the fit, so that the text's length counts as row height.
  cell->SetOrientation(90);
  cell->SetHorizontalAlignment(xlCenter);
  cell->SetVerticalAlignment(xlCenter);
  Sheet->Rows()->Item(FirstRow)->AutoFit();
  const double excess = Height(Sheet, FirstRow) - span;
  if (excess > 0) {
    // Three rows of 15 under a title needing 60 lack 15, so each gets 5 more and 20 is rounded up
    // to 20.25.
    const double share = excess / (LastRow - FirstRow + 1);
    SetHeight(Sheet, FirstRow, RoundRowHeightUp(h0 + share));
    for (int32_t r = FirstRow + 1; r <= LastRow; ++r) SetHeight(Sheet, r, RoundRowHeightUp(Height(Sheet, r) + share));
  } else {
    SetHeight(Sheet, FirstRow, h0);
  }
  MergeAndAlignRange(Sheet, FirstRow, Column, LastRow, Column, true, 90);
}

void WriteSpanText(IWorkSheet* Sheet, int32_t Row, int32_t Column, int32_t Count, int32_t FontSize, bool Bold,
                   const QString& Text, int32_t Colour, bool Centred) {
  // Zero means no fill, so black, which is also 0, cannot be asked for here. The empty function
  // makes WriteSpan leave the cell's interior alone.
  WriteSpan(Sheet, Row, Column, Count, FontSize, Bold, Text, Centred,
            Colour != 0 ? std::function<void(IInterior*)>([Colour](IInterior* i) { i->SetColor(Colour); }) : nullptr);
}

void WriteMergedText(IWorkSheet* Sheet, int32_t Row, int32_t Column, int32_t Span, int32_t FontSize, bool Bold,
                     const QString& Text, int32_t ColourIndex, bool Centred) {
  WriteSpan(Sheet, Row, Column, Span, FontSize, Bold, Text, Centred,
            ColourIndex != 0
                ? std::function<void(IInterior*)>([ColourIndex](IInterior* i) { i->SetColorIndex(ColourIndex); })
                : nullptr);
}

void AutoFitRowsEx(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol) {
  try {
    double rows = 0;
    for (int32_t r = FirstRow; r <= LastRow; ++r) rows += Height(Sheet, r);
    const double block = SpanWidth(Sheet, FirstCol, LastCol);

    ComPtr<IRange> scratch = SheetCell(Sheet, kScratchRow, kScratchColumn);
    ComPtr<IRange> source = SheetCell(Sheet, FirstRow, FirstCol);
    scratch->SetText(QStringLiteral("Test"));
    const double scratchSize = scratch->Font()->Size();
    scratch->Font()->SetSize(source->Font()->Size());
    scratch->SetValue(source->Value());
    scratch->Font()->SetBold(source->Font()->Bold());
    // Only wrapped text grows a row: the block's text wraps in its merge.
    scratch->SetWrapText(true);
    // The scratch column takes the block's full width, so the text breaks into lines much as it
    // will in the merged block, which autofit itself would ignore.
    SetWidth(Sheet, kScratchColumn, block);
    Sheet->Rows()->Item(kScratchRow)->AutoFit();
    const double excess = Height(Sheet, kScratchRow) - rows;

    // The measurement is already taken, so the scratch cell is emptied and unwrapped first and its
    // row and column fitted afterwards; in the other order they would keep the size of the
    // measured text.
    scratch->Font()->SetSize(scratchSize);
    scratch->SetValue(TVariant());
    scratch->SetWrapText(false);
    Sheet->Rows()->Item(kScratchRow)->AutoFit();
    Sheet->Columns()->Item(kScratchColumn)->AutoFit();

    // Rows grow but never shrink. Three rows of 12.75 holding a text that needs 51 lack 12.75, so
    // each gets 4.25 more and 17 is rounded up to 17.25.
    if (excess > 0) {
      const double share = excess / (LastRow - FirstRow + 1);
      for (int32_t r = FirstRow; r <= LastRow; ++r) SetHeight(Sheet, r, RoundRowHeightUp(Height(Sheet, r) + share));
    }
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("AutoFitRowsEx: ") + e.Message(), lpMain);
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("AutoFitRowsEx: ") + QString::fromUtf8(e.what()), lpMain);
  }
}

}  // namespace tavex
