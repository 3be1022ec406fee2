#pragma once
// Writes to one sheet held back and sent as blocks: every call into the
// office costs a round trip (about 0.7 ms a cell), and reports write row by
// row. Cell values gather into rectangles sent with one call each, a run of
// one-row insertions at adjacent places becomes one insertion, and rows to
// fit are fitted once at the end. Anything else (a read, a format, a save)
// flushes first, so the office always sees the writes in order.

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "platform/spreadsheet/calc_engine.h"

namespace tavex::spreadsheet {

class TWriteBuffer {
 public:
  // A value for the cell (double, string, or invalid to empty it); a string
  // beginning with "=" is a formula in A1 notation.
  void SetValue(const std::shared_ptr<ICalcSheet>& sheet, int32_t row, int32_t col, const QVariant& value);
  // One new empty row before `at` (rows from `at` move down).
  void InsertRow(const std::shared_ptr<ICalcSheet>& sheet, int32_t at);
  void AutoFitRows(const std::shared_ptr<ICalcSheet>& sheet, int32_t row1, int32_t row2);
  // Sends everything held back; on failure what was held is dropped and
  // the office's error raised.
  void Flush();
  bool Empty() const { return !FSheet; }

 private:
  void Use(const std::shared_ptr<ICalcSheet>& sheet);
  void ShiftFrom(int32_t at);

  std::shared_ptr<ICalcSheet> FSheet;
  int32_t FInsertAt = 0;  // first row of the pending empty rows
  int32_t FInsertCount = 0;
  std::map<std::pair<int32_t, int32_t>, QVariant> FValues;  // (row, col) after the insertion
  std::set<int32_t> FFitRows;
};

}  // namespace tavex::spreadsheet
