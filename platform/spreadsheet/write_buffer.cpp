#include "platform/spreadsheet/write_buffer.h"

#include <vector>

namespace tavex::spreadsheet {

namespace {

bool IsFormula(const QVariant& v) {
  return v.typeId() == QMetaType::QString && v.toString().startsWith(u'=') && v.toString().size() > 1;
}

}  // namespace

void TWriteBuffer::Use(const std::shared_ptr<ICalcSheet>& sheet) {
  if (FSheet && FSheet != sheet) Flush();
  FSheet = sheet;
}

void TWriteBuffer::SetValue(const std::shared_ptr<ICalcSheet>& sheet, int32_t row, int32_t col, const QVariant& value) {
  Use(sheet);
  FValues[{row, col}] = value;
}

void TWriteBuffer::ShiftFrom(int32_t at) {
  // Held values and rows to fit at or below the new row move down with it.
  auto first = FValues.lower_bound({at, 0});
  if (first != FValues.end()) {
    std::map<std::pair<int32_t, int32_t>, QVariant> moved;
    for (auto it = first; it != FValues.end(); ++it) moved.emplace(std::make_pair(it->first.first + 1, it->first.second), it->second);
    FValues.erase(first, FValues.end());
    FValues.merge(moved);
  }
  auto fit = FFitRows.lower_bound(at);
  if (fit != FFitRows.end()) {
    std::set<int32_t> moved;
    for (auto it = fit; it != FFitRows.end(); ++it) moved.insert(*it + 1);
    FFitRows.erase(fit, FFitRows.end());
    FFitRows.merge(moved);
  }
}

void TWriteBuffer::InsertRow(const std::shared_ptr<ICalcSheet>& sheet, int32_t at) {
  Use(sheet);
  // A row inserted inside or at either end of the pending empty rows only
  // makes that run longer; anywhere else it needs the run sent first.
  if (FInsertCount > 0 && (at < FInsertAt || at > FInsertAt + FInsertCount)) {
    Flush();
    FSheet = sheet;
  }
  if (FInsertCount == 0) FInsertAt = at;
  ++FInsertCount;
  ShiftFrom(at);
}

void TWriteBuffer::AutoFitRows(const std::shared_ptr<ICalcSheet>& sheet, int32_t row1, int32_t row2) {
  Use(sheet);
  for (int32_t r = row1; r <= row2; ++r) FFitRows.insert(r);
}

void TWriteBuffer::Flush() {
  if (!FSheet) return;
  // Taken out first: a failure leaves nothing half-held for the next flush.
  const std::shared_ptr<ICalcSheet> sheet = std::move(FSheet);
  const int32_t insertAt = FInsertAt, insertCount = FInsertCount;
  std::map<std::pair<int32_t, int32_t>, QVariant> values;
  values.swap(FValues);
  std::set<int32_t> fit;
  fit.swap(FFitRows);
  FSheet.reset();
  FInsertAt = FInsertCount = 0;

  if (insertCount > 0) sheet->InsertRows(insertAt, insertCount);

  // Runs of plain values along each row; equal runs on consecutive rows
  // join into one rectangle, sent with one call.
  struct TRun {
    int32_t Row, Col1, Col2;
  };
  std::vector<TRun> runs;
  std::vector<std::pair<std::pair<int32_t, int32_t>, QString>> formulas;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const auto [row, col] = it->first;
    if (IsFormula(it->second)) {
      formulas.emplace_back(it->first, it->second.toString());
      continue;
    }
    if (!runs.empty() && runs.back().Row == row && runs.back().Col2 + 1 == col)
      ++runs.back().Col2;
    else
      runs.push_back({row, col, col});
  }
  size_t i = 0;
  while (i < runs.size()) {
    size_t j = i + 1;
    while (j < runs.size() && runs[j].Row == runs[j - 1].Row + 1 && runs[j].Col1 == runs[i].Col1 &&
           runs[j].Col2 == runs[i].Col2)
      ++j;
    const TCellBlock block{runs[i].Row, runs[i].Col1, runs[j - 1].Row, runs[i].Col2};
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(j - i);
    for (size_t k = i; k < j; ++k) {
      std::vector<QVariant> line;
      line.reserve(block.ColCount());
      for (int32_t c = block.Col1; c <= block.Col2; ++c) line.push_back(values.at({runs[k].Row, c}));
      rows.push_back(std::move(line));
    }
    sheet->SetData(block, rows);
    i = j;
  }
  for (const auto& [cell, formula] : formulas) sheet->SetFormula(cell.first, cell.second, formula);

  // Consecutive rows fit in one call.
  for (auto it = fit.begin(); it != fit.end();) {
    const int32_t first = *it;
    int32_t last = first;
    for (++it; it != fit.end() && *it == last + 1; ++it) last = *it;
    sheet->AutoFitRows(first, last);
  }
}

}  // namespace tavex::spreadsheet
