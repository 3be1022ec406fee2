// The aged overhead lines report: the overhead lines of the chosen classes
// put into service 25 or more calendar years ago, one row each with their
// supports by material and brand, insulators, wire and rope grades and
// length, and a totals row.

#include <QDate>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/keyed_tally.h"
#include "reports/special/line_reports.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

void FormatAgedLineRow(IWorkSheet* Sheet, int32_t Row) {
  for (int32_t c : {1, 5}) {
    SheetCell(Sheet, Row, c)->SetHorizontalAlignment(xlCenter);
    SheetCell(Sheet, Row, c)->SetVerticalAlignment(xlCenter);
  }
  SetRangeWrapText(Sheet, 1, Row, 5, 1, true);
  AlignRange(Sheet, 2, Row, 3, 1, xlLeft, xlTop);
}

namespace aged {

struct TTotals {
  TKeyedTally<> Materials, Brands, Insulators;
  TKeyedTally<double> Wires, Ropes;
  double Length = 0;
};

// Runs of equal D in row order: (D, count) in order.
std::vector<std::pair<QString, int32_t>> Runs(const QString& Sql) {
  std::vector<std::pair<QString, int32_t>> runs;
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(Sql);
  for (q.First(); !q.Eof(); q.Next()) {
    const QString d = q.FieldByName(QStringLiteral("D")).AsString();
    if (!runs.empty() && runs.back().first == d)
      ++runs.back().second;
    else
      runs.emplace_back(d, 1);
  }
  return runs;
}

QString SupportStatement(const QString& Column, int32_t Line) {
  // The material is the support kind's post's ("Материал_стойки").
  return QStringLiteral("SELECT DISTINCT Код_опоры, ") + Column +
         QStringLiteral(" as D\rFROM Опора\rINNER JOIN Справочник_видов_опор Справочник ON Опора.Код_вида_опоры = "
                        "Справочник.Код_вида_опоры\rLEFT JOIN Справочник_видов_стоек Стойка ON Стойка.Код_вида_стойки = "
                        "Справочник.Код_вида_стойки\rLEFT JOIN Пролет ON Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры\rWHERE ") +
         LineOwnerCondition(QStringLiteral("Код_опоры"), Line) + QStringLiteral(" OR ") +
         LineOwnerCondition(QStringLiteral("Код_пролета"), Line) + QStringLiteral("\rORDER BY D");
}

// Grade rows (D, Length) of a grade statement.
std::vector<std::pair<QString, double>> Grades(const QString& Sql) {
  std::vector<std::pair<QString, double>> rows;
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(Sql);
  for (q.First(); !q.Eof(); q.Next())
    rows.emplace_back(q.FieldByName(QStringLiteral("D")).AsString(), q.FieldByName(QStringLiteral("Length")).AsFloat());
  return rows;
}

QString Counted(const TKeyedTally<>& Tally) {
  QString text;
  for (const auto& [key, n] : Tally.Items()) text += u'\n' + key + QStringLiteral(" - %1 шт.;").arg(n);
  return text;
}
QString Summed(const TKeyedTally<double>& Tally) {
  QString text;
  for (const auto& [key, sum] : Tally.Items()) text += u'\n' + key + QStringLiteral(" - ") + GeneralNumber(sum) + QStringLiteral(" м;");
  return text;
}

void WriteLineRow(IWorkSheet* Sheet, int32_t Row, IPowerLine* Line, TTotals& Totals) {
  const int32_t id = Line->Id();
  FormatAgedLineRow(Sheet, Row);
  WriteLineReportCell(Sheet, Row, 1, TVariant(Line->Name()), 0, 0, 0);
  QString supports;
  const auto materials = Runs(SupportStatement(QStringLiteral("Стойка.Материал_стойки"), id));
  if (!materials.empty()) supports = QStringLiteral("По материалу:");
  for (const auto& [d, n] : materials) {
    supports += u'\n' + d + QStringLiteral(" - %1 шт.;").arg(n);
    Totals.Materials.Add(d, n);
  }
  const auto brands = Runs(SupportStatement(QStringLiteral("Справочник.Описание"), id));
  if (!brands.empty()) supports += (supports.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("По марке:");
  for (const auto& [d, n] : brands) {
    supports += u'\n' + d + QStringLiteral(" - %1 шт.;").arg(n);
    Totals.Brands.Add(d, n);
  }
  WriteLineReportCell(Sheet, Row, 2, TVariant(supports), 0, 0, 0);
  QString insulators;
  for (const auto& [d, n] : Runs(LineInsulatorStatement(id))) {
    if (!insulators.isEmpty()) insulators += QStringLiteral("; \n");
    insulators += d + QStringLiteral(" - %1 шт.").arg(n);
    Totals.Insulators.Add(d, n);
  }
  WriteLineReportCell(Sheet, Row, 3, TVariant(insulators), 0, 0, 0);
  QString grades;
  const auto wires = Grades(LineGradeStatement(QStringLiteral("Отрезок_ВЛЭП"), QStringLiteral("Код_типа_провода"),
                                               QStringLiteral("Справочник_проводов"), QStringLiteral("Код_отрезка"), id));
  if (!wires.empty()) grades = QStringLiteral("Марки проводов:");
  for (const auto& [d, length] : wires) {
    grades += u'\n' + d + QStringLiteral(" - ") + GeneralNumber(length) + QStringLiteral(" м;");
    Totals.Wires.Add(d, length);
  }
  const auto ropes = Grades(LineGradeStatement(QStringLiteral("Трос"), QStringLiteral("Код_марки_троса"),
                                               QStringLiteral("Справочник_марок_тросов"), QStringLiteral("Код_троса"), id));
  if (!ropes.empty()) grades += (grades.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("Марки троса:");
  for (const auto& [d, length] : ropes) {
    grades += u'\n' + d + QStringLiteral(" - ") + GeneralNumber(length) + QStringLiteral(" м;");
    Totals.Ropes.Add(d, length);
  }
  WriteLineReportCell(Sheet, Row, 4, TVariant(grades), 0, 0, 0);
  WriteLineReportCell(Sheet, Row, 5, TVariant(Line->Length()), 0, 0, 0);
  Totals.Length += Line->Length();
}

void WriteTotals(IWorkSheet* Sheet, int32_t Row, const TTotals& T) {
  FormatAgedLineRow(Sheet, Row);
  WriteLineReportCell(Sheet, Row, 1, TVariant(QStringLiteral("ИТОГО:")), 0, 2, 0);
  QString supports = T.Materials.IsEmpty() ? QString() : QStringLiteral("По материалу:") + Counted(T.Materials);
  if (!T.Brands.IsEmpty())
    supports += (supports.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("По марке:") + Counted(T.Brands);
  QString insulators;
  for (const auto& [key, n] : T.Insulators.Items())
    insulators += (insulators.isEmpty() ? QString() : QStringLiteral("\n")) + key + QStringLiteral(" - %1 шт.;").arg(n);
  QString grades = T.Wires.IsEmpty() ? QString() : QStringLiteral("Марки проводов:") + Summed(T.Wires);
  if (!T.Ropes.IsEmpty())
    grades += (grades.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("Марки тросов:") + Summed(T.Ropes);
  WriteLineReportCell(Sheet, Row, 2, TVariant(supports), 0, 2, 0);
  WriteLineReportCell(Sheet, Row, 3, TVariant(insulators), 0, 2, 0);
  WriteLineReportCell(Sheet, Row, 4, TVariant(grades), 0, 2, 0);
  WriteLineReportCell(Sheet, Row, 5, TVariant(T.Length), 0, 2, 0);
}

}  // namespace aged

void GenerateAgedOverheadLinesReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkAgedOverheadLines);
  TLineScope scope;
  if (!TakeLineScope(frame, false, false, scope)) return;
  if (!frame.CheckTemplate()) return;
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  frame.Row = frame.TitleRow + 3;
  const QString base = QString::fromUtf8(frame.Kind().TitleBase);
  const int32_t thisYear = DateTimeToQDate(Now()).year();
  aged::TTotals totals;
  for (PowerObjectTypesConstants cls : scope.Classes) {
    InsertSheetRows(sheet, frame.Row, 1);
    WriteLineReportCell(sheet, frame.Row, 1, TVariant(LineClassText(cls)), 2, 0, 5);
    SheetCell(sheet, frame.Row, 1)->SetHorizontalAlignment(xlCenter);
    const int32_t classRow = frame.Row;
    for (int32_t id : LineIDsOfClass(scope, cls)) {
      ComPtr<IPowerObject> object = SpecialReportContext().PIS->ObjectByID(id);
      ComPtr<IPowerLine> line = object ? object.As<IPowerLine>() : nullptr;
      if (!line) continue;
      line->RecomputeParams();
      const auto year = LineServiceYear(id);
      const int32_t type = line->LineType();
      if (!year || thisYear - *year <= 24 || type == plCableLine || type == plCableMajor) continue;
      InsertSheetRows(sheet, frame.Row, 1);
      aged::WriteLineRow(sheet, frame.Row, line.get(), totals);
    }
    if (frame.Row == classRow) {
      sheet->Rows()->Item(classRow)->Delete();
      --frame.Row;
    }
  }
  InsertSheetRows(sheet, frame.Row, 1);
  aged::WriteTotals(sheet, frame.Row, totals);
  SetBlockBorders(sheet, frame.TitleRow + 2, 1, frame.Row, 5, 2, false);
  WriteTitleRow(sheet, LineReportTitle(scope, base, QString()), frame.TitleRow, 1, 5);
  frame.Finish();
}

}  // namespace tavex
