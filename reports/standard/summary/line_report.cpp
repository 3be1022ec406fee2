/*
 * Builds the summary table of power lines: it settles the scope, collects the ids of the matching
 * lines in one query, then loads each line and writes its row. The query orders the ids by object
 * type, and the loop relies on this to open a heading and close a length total whenever the type
 * changes. Length flows from the line row into the sum of its kind, and from there into the
 * overall total. Rows are addressed through the frame's current row, so each one is inserted
 * before its cells are written.
 */
#include "reports/standard/summary/line_report.h"

#include <vector>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/lines/power_line.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/application.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// Must match the number of captions given to WriteHeader; kind headings are merged across this
// width as well.
constexpr int32_t kLineColumns = 8;

}  // namespace

void ReportLines(IApplication* Application, IPowerInfoSystem* InfoSystem) {
  // A current object sets the scope by itself; the dialog opens just when there is neither a
  // current object nor an id list, and refusing it ends the report before a workbook is opened.
  ComPtr<IPowerObject> current = SummaryCurrentObject();
  const QList<int32_t> objects = ParseIdList(SummaryObjectList());
  TReportScope scope;
  if (current) {
    // Any current object is the net of the report.
    scope.UseNet = true;
    scope.NetID = current->Id();
    scope.NetName = current->Name();
  } else if (objects.isEmpty() && !AskSummaryScope(InfoSystem, scope)) {
    return;
  }

  ui::THourglass hourglass;
  TSummarySheet frame;
  if (!frame.Open(SummaryApplication(Application, InfoSystem).get(), InfoSystem)) return;
  IWorkSheet* sheet = frame.Sheet.get();
  const QString title = ScopeTitle(scope, QStringLiteral("Сводный отчет по линиям"),
                                   QStringLiteral("Сводный отчет по линиям в сети "));
  frame.WriteHeader({QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Длина, м"),
                     QStringLiteral("R, Ом"), QStringLiteral("X, Ом"), QStringLiteral("Imax, А"),
                     QStringLiteral("Кол-во опор"), QStringLiteral("Отрезки без параметров (не учтены в R, X, Imax)")},
                    kLineColumns, 0x99FFFF);

  // Every line type of the type list (the codes below 11 left lines of 3,
  // 150, 0.7 and 1.2 kV out).
  const auto dialect = SQLDialect();
  const QString prefix = dialect->SQLFuncSchema, yes = dialect->SQLTrue;
  QString sql = QStringLiteral("SELECT Код_объекта FROM Объект\rWHERE Код_типа_объекта in (") + LineTypeCodesText() +
                QStringLiteral(") ");
  if (!objects.isEmpty()) {
    sql += QStringLiteral("AND\r  EXISTS(SELECT 1 FROM Объект объект2 WHERE Объект2.Код_объекта in ") +
           ObjectListText(objects) + QStringLiteral("\r  AND ") + prefix +
           QStringLiteral("BelongsToObjEx(Объект.Код_объекта, Объект2.Код_объекта,%1) = ")
               .arg(ObjectKindNumber(potSubStation)) +
           yes +
           QStringLiteral(")\r");
  } else {
    QString condition = ScopeCondition(scope, QStringLiteral("Код_объекта"));
    // The statement already has its WHERE, so a condition that brings its own is joined with AND.
    // The 6 is the length of "WHERE " with its space: "WHERE x = 1" becomes "AND x = 1".
    if (condition.startsWith(QStringLiteral("WHERE "))) condition = QStringLiteral("AND ") + condition.mid(6);
    sql += condition;
  }
  // Keeps lines of one type together. Without this order a type could come up twice, each time
  // with its own heading and total.
  sql += QStringLiteral(" ORDER BY Код_типа_объекта");
  // The ids are copied out first, so the query is finished with before the loop below loads
  // objects.
  std::vector<int32_t> ids;
  {
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(sql);
    for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName(QStringLiteral("Код_объекта")).AsInteger());
  }

  // No line has been met yet, so the first one differs from this value and opens its heading.
  PowerObjectTypesConstants kind = potUnknown;
  int32_t number = 0;
  double kindSum = 0, total = 0;
  // Captures the frame by reference and so addresses the row that is current at the time of the
  // call.
  auto cell = [&](int32_t Column) { return SheetCell(sheet, frame.Row, Column); };
  // Writes the total of the kind just finished, carries it into the overall total and clears it
  // for the next kind.
  auto closeKind = [&] {
    frame.InsertRow();
    MergeAndAlignRange(sheet, frame.Row, 1, frame.Row, 3, false, 0);
    cell(1)->SetValue(TVariant(QStringLiteral("Итого: ") + GeneralNumber(kindSum) + QStringLiteral(" м")));
    cell(1)->SetHorizontalAlignment(4152);
    total += kindSum;
    kindSum = 0;
  };
  for (int32_t id : ids) {
    ComPtr<IPowerObject> object = InfoSystem->ObjectByID(id);
    ComPtr<IPowerLine> line = object ? object.As<IPowerLine>() : nullptr;
    // An id that yields no line object is passed over before the counter moves, so the numbering
    // has no gaps.
    if (!line) continue;
    // Both calls come before the voltage and the row values are read from the line.
    line->RecomputeParams();
    line->RefreshChildren();
    const PowerObjectTypesConstants type = line->ObjectTypeID();
    if (type != kind) {
      // The first heading has no kind before it to total.
      if (number > 0) closeKind();
      frame.InsertRow();
      MergeAndAlignRange(sheet, frame.Row, 1, frame.Row, kLineColumns, false, 0);
      cell(1)->Font()->SetBold(true);
      cell(1)->SetValue(TVariant(QStringLiteral("Линии ") + GeneralNumber(line->UnomValue()) + QStringLiteral(" кВ")));
      cell(1)->Interior()->SetColor(0xBBFFBB);
      cell(1)->SetHorizontalAlignment(xlCenter);
      kind = type;
    }
    ++number;
    frame.InsertRow();
    kindSum += WriteLineRow(sheet, frame.Row, number, line.get());
    // A piece whose type gives no R0, X0 or Imax is named: the line's values
    // above leave it out.
    if (auto* computed = dynamic_cast<TPowerLine*>(line.get()); computed && !computed->PiecesWithoutParameters().isEmpty())
      cell(8)->SetValue(TVariant(computed->PiecesWithoutParameters().join(QStringLiteral("; "))));
  }
  // The loop closes a kind when the next one begins, so the last is closed here. This must come
  // before the overall line, since total grows in closeKind alone.
  if (number > 0) {
    closeKind();
    frame.InsertRow();
    MergeAndAlignRange(sheet, frame.Row, 1, frame.Row, 3, false, 0);
    cell(1)->SetValue(TVariant(QStringLiteral("Итого по всем линиям: ") + GeneralNumber(total) + QStringLiteral(" м")));
    cell(1)->Font()->SetBold(true);
    cell(1)->SetHorizontalAlignment(4152);
  }
  frame.Show(title, kLineColumns);
}

}  // namespace tavex
