#pragma once
// The workbook checker: a workbook saved as .xlsx, read by openpyxl
// (python3-openpyxl): sheets with their cells (value, cached value, font,
// fill, alignment, number format), merges, column widths and row heights,
// and the workbook's names, as JSON. A library of its own, so that a
// program with its own main (the acceptance tour) takes it alone.

#include <QJsonObject>
#include <QString>

namespace tavex::testing {

// Throws std::runtime_error with the script's words when it fails.
QJsonObject ReadWorkbook(const QString& xlsxFile);

}  // namespace tavex::testing
