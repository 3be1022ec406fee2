// The transformers report: power and own-needs transformers and
// arc-suppression reactors of the scope, summed by the template's category
// rows (the server's fn_ForReport61 names the row of each unit).

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/special/temp_table.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace transformers {

// The category rows of the template's detail table (from its title row as 1).
constexpr int32_t kFirstCategory = 5, kLastCategory = 10;

// Builds the statement that creates and fills the temporary table with one row per unit: voltage
// HV, power S and TransType. TC filters the transformer branches through the alias Trans, RC the
// reactor branch through Control; both follow a WHERE condition, so they must be empty or begin
// with AND. UNION ALL keeps identical units apart, otherwise two equal transformers would be
// counted and summed as one.
QString UnitsStatement(const TReportTempTable& Table, const QString& TC, const QString& RC) {
  const auto d = SQLDialect();
  const QString N = d->SQLIsNull, F = d->SQLFalse, T = d->SQLTrue;
  // TransType is 1 for power transformers and 2 for own-needs ones; a NULL flag counts as 1.
  // Reactors get 3 in the last branch.
  const QString select = QStringLiteral("( SELECT Dict.Unom_ВН as HV, Trans.Snom*1000 as S,\r  (case ") + N +
                         QStringLiteral("(Trans.Собственных_нужд, ") + F + QStringLiteral(")\r    when ") + F +
                         QStringLiteral(" then 1\r    when ") + T + QStringLiteral(" then 2\r  end) as TransType\r");
  const std::vector<std::pair<const char*, std::pair<const char*, const char*>>> parts{
      {"Справочник_двухобм_тр", {"Двухобмоточный_трансформатор", "Trans2W"}},
      {"Справочник_трехобм_тр", {"Трехобмоточный_трансформатор", "Trans3W"}},
      {"Справочник_тр_расщ_обм", {"Трансформатор_расщ_обм", "TransSW"}},
      {"Справочник_автотрансформаторов", {"Автотрансформатор", "AutoTrans"}},
      {"Справочник_линейных_регуляторов", {"Линейный_регулятор", "Control"}},
  };
  QString sql;
  bool first = true;
  for (const auto& [dictionary, table] : parts) {
    const QString alias = QString::fromUtf8(table.second), indent = first ? QString() : QStringLiteral("  ");
    // Head and Into go only into the first branch, since the whole union fills a single table.
    // Depending on the dialect one of them may be empty.
    sql += (first ? Table.Head() : QString()) + select + (first ? Table.Into() : QString()) + indent +
           QStringLiteral("FROM ") + QString::fromUtf8(dictionary) + QStringLiteral(" Dict, ") +
           QString::fromUtf8(table.first) + u' ' + alias + QStringLiteral(", Трансформатор Trans\r") + indent +
           QStringLiteral("WHERE (Dict.Код_типа_трансформатора = ") + alias +
           QStringLiteral(".Код_типа_трансформатора) AND (") + alias +
           QStringLiteral(".Код_трансформатора = Trans.Код_трансформатора)\r") + TC + QStringLiteral(")\rUNION ALL\r");
    first = false;
  }
  return sql + QStringLiteral(
                   "( SELECT Dict.Uсети as HV, Dict.Snom as S, 3 as TransType\r"
                   "  FROM Справочник_заземляющих_дугогосящих_реакторов Dict, Реактор_заземляющий_дугогосящий Control\r"
                   "  WHERE (Dict.Код_типа_реактора = Control.Код_типа_реактора)\r") +
         RC + u')';
}

// The title block of a sheet: wrapped, bold 14, centred, the row doubled.
void WriteSheetTitle(IWorkSheet* Sheet, const QString& Name, const QString& Text, int32_t Columns) {
  // The columns are fitted before the title is written, so its long text cannot widen them.
  Sheet->Columns()->AutoFit();
  int32_t row = 1;
  GetRangeRow(FindNamedRange(Sheet, Name).get(), row);
  // Falls back to the first row when the name yields no valid one.
  if (row < 1) row = 1;
  SetRangeWrapText(Sheet, 1, row, Columns, 1, true);
  WriteTextBlock(Sheet, Text, 1, row, Columns, 1, 14, fsBold, xlCenter, xlCenter);
  ScaleRowHeights(Sheet, row, 1, 2);
}

}  // namespace transformers

void GenerateSubstationTransformersReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkSubstationTransformers);
  TReportScope scope;
  if (!frame.TakeScope(scope, false)) return;
  if (!frame.CheckTemplate()) return;
  if (!frame.Open()) return;
  IWorkSheet* detail = frame.Sheet.get();
  {
    // Declared before the query, so on an exception the query is destroyed first and the table
    // after it. A failed run thereby leaves no temporary table to block the next one on the same
    // connection.
    TReportTempTable table;
    table.Create(transformers::UnitsStatement(table, ScopeConditionAnd(scope, QStringLiteral("Trans.Код_трансформатора")),
                                              ScopeConditionAnd(scope, QStringLiteral("Control.Код_реактора"))));
    // The full call is repeated in the select list, WHERE and GROUP BY, because WHERE cannot use
    // the alias NUM. Units for which the function returns 0 belong to no category and are left
    // out.
    const QString code = SQLDialect()->SQLFuncSchema + QStringLiteral("fn_ForReport61(S,HV, TransType)");
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(QStringLiteral("SELECT ") + code + QStringLiteral(" as NUM, SUM(S) as SS, COUNT(*) as C\rFrom ") +
                              table.Name() + QStringLiteral(" where ") + code + QStringLiteral("<>0 Group by ") + code);
    for (q.First(); !q.Eof(); q.Next()) {
      const int32_t num = q.FieldByName(QStringLiteral("NUM")).AsInteger();
      // Codes outside rows 5 to 10 are skipped, so nothing is written beyond the category rows.
      // Categories without units are not touched and keep what the template has there.
      if (!frame.RowCodeInTable(num, transformers::kFirstCategory, transformers::kLastCategory)) continue;
      // Codes count the title row as 1: with the title in row 3, code 6 lands in row 8.
      const int32_t row = num + frame.TitleRow - 1;
      SheetCell(detail, row, 4)->SetValue(TVariant(q.FieldByName(QStringLiteral("SS")).AsFloat()));
      SheetCell(detail, row, 5)->SetValue(TVariant(q.FieldByName(QStringLiteral("C")).AsInteger()));
    }
    // The result set reads the temporary table, so it is closed before the table is dropped.
    q.Close();
    table.Drop();
  }
  // An empty base makes SpecialScopeTitle supply just the scope wording, which is added to the
  // report's own title. Both sheets share the result, and the detail sheet gets a further suffix.
  const QString title = QString::fromUtf8(frame.Kind().TitleBase) +
                        SpecialScopeTitle(scope, QString(), QString(), PluralTitleWords());
  transformers::WriteSheetTitle(frame.SheetNamed(QStringLiteral("Трансформаторы")).get(), QStringLiteral("Title"),
                                title, 4);
  transformers::WriteSheetTitle(detail, QStringLiteral("Title_det"), title + QStringLiteral(" (с детализацией)"),
                                frame.Kind().Columns);
  frame.Finish();
}

}  // namespace tavex
