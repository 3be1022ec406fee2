/*
 * Totals the wire, supports or cable of overhead and cable lines by type and writes one numbered
 * row per type with a closing total. ReportGrades picks the table entry, settles the scope, and
 * has GradeQuery build the grouped statement for either one current line or all lines meeting a
 * condition. That statement returns type codes only, and the names come from a dictionary read
 * beforehand into a hash. The column names in the table entries must match the names selected by
 * GradeQuery, since the results are read back through them.
 */
#include "reports/standard/summary/grade_reports.h"

#include <QHash>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/application.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/kinds/report_kinds.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// What the three reports differ in.
struct TGradeReport {
  TReportKindCode Kind;
  // Ends in a space because the opening quote is appended directly.
  const char* CurrentTitle;  // followed by the quoted name of the line
  // This and NetVariant are the two titles ScopeTitle is given when there is no current line.
  const char* BaseTitle;
  const char* NetVariant;
  const char* Column2;
  const char* Column3;
  // Read from both the grouped query and the dictionary, so the column has the same name in both.
  const char* Key;         // the group key column
  // Must equal the alias that GradeQuery gives the aggregate for this kind.
  const char* Value;       // the value column of the grouped query
  const char* Dictionary;  // the dictionary table, found by Key
  bool Count;              // an integer count, else a length in metres
};

// Wire and cable sum lengths, supports are counted; the last field decides how values and total
// are written.
const TGradeReport kGradeReports[] = {
    {rkSummaryWireModels, "Сводный отчет по маркам провода ВЛЭП ", "Сводный отчет по маркам провода ВЛЭП",
     "Сводный отчет по маркам провода ВЛЭП в сети ", "Марка провода", "Длина, м", "Код_типа_провода", "Длина",
     "Справочник_проводов", false},
    {rkSummarySupports, "Сводный отчет по опорам ВЛЭП ", "Сводный отчет по опорам ВЛЭП", "Сводный отчет по опорам линий в сети ",
     "Тип опоры", "Кол-во", "Код_вида_опоры", "Количество", "Справочник_видов_опор", true},
    {rkSummaryCableModels, "Сводный отчет по маркам кабеля ЛЭП ", "Сводный отчет по маркам кабеля ЛЭП",
     "Сводный отчет по маркам кабеля ЛЭП в сети ", "Марка кабеля", "Длина, м", "Код_типа_кабеля", "Длина",
     "Справочник_кабелей", false},
};

// The grouped query's head: over the current line alone, or joined to the
// lines for a scope condition on "Линия.Код_линии".
QString GradeQuery(TReportKindCode Kind, const QString& Prefix, int32_t LineID, const QString& Condition) {
  const QString owner = Prefix + QStringLiteral("GetOwnerLine(");
  const QString line = QString::number(LineID);
  // In every branch a LineID of 0 means that there is no current line. The joined form with
  // Condition is then used, while the form for one line ignores Condition.
  switch (Kind) {
    case rkSummaryWireModels:
      return LineID ? QStringLiteral("SELECT Код_типа_провода, SUM(Длина) AS Длина FROM Отрезок_ВЛЭП\rWHERE ") + owner +
                          QStringLiteral("Код_отрезка) = ") + line + QStringLiteral(" GROUP BY Код_типа_провода")
                    : QStringLiteral("SELECT Код_типа_провода, SUM(Длина) AS Длина FROM Отрезок_ВЛЭП \r  INNER JOIN Линия ON ") +
                          owner + QStringLiteral("Код_отрезка) = Код_линии\r") + Condition +
                          QStringLiteral("\rGROUP BY Код_типа_провода");
    // A support belongs to a line either directly or through a span it carries. The left join
    // keeps supports without a span, but gives two rows for one standing between two spans, and
    // more when several lines match; DISTINCT reduces them to one.
    case rkSummarySupports:
      // A support between two spans is one support: counted once.
      return LineID ? QStringLiteral("SELECT Код_вида_опоры, COUNT(DISTINCT Код_опоры) AS Количество FROM Опора\r"
                                     "  LEFT JOIN Пролет ON Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры\rWHERE ") +
                          owner + QStringLiteral("Код_опоры) = ") + line + QStringLiteral("\r  OR ") + owner +
                          QStringLiteral("Код_пролета) = ") + line + QStringLiteral("\rGROUP BY Код_вида_опоры")
                    : QStringLiteral("SELECT Код_вида_опоры, COUNT(DISTINCT Код_опоры) AS Количество FROM Опора \r"
                                     "  LEFT JOIN Пролет ON Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры\r"
                                     "  INNER JOIN Линия ON ") +
                          owner + QStringLiteral("Код_опоры) = Код_линии OR ") + owner +
                          QStringLiteral("Код_пролета) = Код_линии\r") + Condition +
                          QStringLiteral("\rGROUP BY Код_вида_опоры");
    // Serves the cable report; ReportGrades has already turned away kinds that have no table
    // entry.
    default:
      return LineID ? QStringLiteral("SELECT Код_типа_кабеля, SUM(Длина) AS Длина FROM Отрезок_кабеля\rWHERE ") + owner +
                          QStringLiteral("Код_отрезка_кабеля) = ") + line + QStringLiteral(" GROUP BY Код_типа_кабеля")
                    : QStringLiteral("SELECT Код_типа_кабеля, SUM(Длина) AS Длина FROM Отрезок_кабеля \r  INNER JOIN Линия ON ") +
                          owner + QStringLiteral("Код_отрезка_кабеля) = Код_линии\r") + Condition +
                          QStringLiteral("\rGROUP BY Код_типа_кабеля");
  }
}

}  // namespace

// Writes the report for one kind code, either for the current line or for the lines of the chosen
// scope.
void ReportGrades(IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind) {
  const TGradeReport* report = nullptr;
  for (const TGradeReport& r : kGradeReports)
    if (r.Kind == Kind) report = &r;
  // Checked before the scope, so an unknown kind asks nothing and opens nothing.
  if (!report) return;

  TReportScope scope;
  if (!SummaryScopeFromNet(InfoSystem, scope)) return;
  // Null when the scope decides. That one distinction then selects the title, the condition and
  // the form of the query.
  const ComPtr<IPowerObject> current = SummaryCurrentObject();

  ui::THourglass hourglass;
  TSummarySheet frame;
  if (!frame.Open(SummaryApplication(Application, InfoSystem).get(), InfoSystem)) return;
  IWorkSheet* sheet = frame.Sheet.get();
  const QChar q = u'"';
  const QString title = current ? QString::fromUtf8(report->CurrentTitle) + q + current->Name() + q
                                : ScopeTitle(scope, QString::fromUtf8(report->BaseTitle),
                                             QString::fromUtf8(report->NetVariant));
  frame.WriteHeader({QStringLiteral("№"), QString::fromUtf8(report->Column2), QString::fromUtf8(report->Column3)}, 3,
                    0x99FFFF);

  // The object list's form calls BelongsToObjEx, as the lines report does.
  QString condition;
  // For a current line the condition stays empty, as the query filters on the line's own ID.
  if (!current) {
    // With an explicit list a line qualifies if it is listed itself or if it belongs to a listed
    // object.
    if (!scope.Objects.isEmpty()) {
      // Follows "in" directly in both places, so the text has to bring its own brackets.
      const QString list = ObjectListText(scope.Objects);
      condition = QStringLiteral("WHERE Линия.Код_линии in ") + list +
                  QStringLiteral(" OR \r  EXISTS(SELECT 1 FROM Объект WHERE Объект.Код_объекта in ") + list +
                  QStringLiteral("\r  AND ") + SQLDialect()->SQLFuncSchema +
                  QStringLiteral("BelongsToObjEx(Линия.Код_линии, Объект.Код_объекта,%1) = ")
                      .arg(ObjectKindNumber(potSubStation)) +
                  SQLDialect()->SQLTrue +
                  u')';
    } else {
      condition = ScopeCondition(scope, QStringLiteral("Линия.Код_линии"));
    }
  }
  // 0 stands for no current line and makes GradeQuery take the joined form.
  const QString sql = GradeQuery(Kind, SQLDialect()->SQLFuncSchema, current ? current->Id() : 0, condition);

  // The group names, read once.
  QHash<int32_t, QString> names;
  {
    // Uses the second shared query and closes it at the end of the block, before the grouped query
    // is opened.
    TReportQuery dictionary(DBWorkModule->ReportsQuery2());
    TADOQuery& d = dictionary.Open(QStringLiteral("SELECT %1, Описание FROM %2")
                                       .arg(QString::fromUtf8(report->Key), QString::fromUtf8(report->Dictionary)));
    for (d.First(); !d.Eof(); d.Next())
      names.insert(d.FieldByName(QString::fromUtf8(report->Key)).AsInteger(),
                   d.FieldByName(QStringLiteral("Описание")).AsString());
  }
  // Counts and lengths share one type here; a double holds every 32-bit count exactly, so casting
  // back loses nothing.
  std::vector<std::pair<int32_t, double>> groups;
  {
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& g = query.Open(sql);
    for (g.First(); !g.Eof(); g.Next())
      groups.emplace_back(g.FieldByName(QString::fromUtf8(report->Key)).AsInteger(),
                          g.FieldByName(QString::fromUtf8(report->Value)).AsFloat());
  }
  int32_t number = 1;
  double sum = 0;
  // Rows follow the order in which the server returns the groups, as the statement does not sort
  // them.
  for (const auto& [key, value] : groups) {
    frame.InsertRow();
    SheetCell(sheet, frame.Row, 1)->SetValue(TVariant(number++));
    // A code that is not in the dictionary gives an empty name, but the row and its value are
    // still written and counted.
    SheetCell(sheet, frame.Row, 2)->SetValue(TVariant(names.value(key)));
    // The cast makes a count appear as a whole number, while a length keeps its fraction.
    SheetCell(sheet, frame.Row, 3)->SetValue(report->Count ? TVariant(static_cast<int32_t>(value)) : TVariant(value));
    sum += value;
  }
  // Written without any condition, so a scope with no matching lines still gets a total of zero.
  frame.InsertRow();
  MergeAndAlignRange(sheet, frame.Row, 1, frame.Row, 3, false, 0);
  ComPtr<IRange> total = SheetCell(sheet, frame.Row, 1);
  // Supports of 12 and 5 give "Итого: 17 шт"; lengths go through GeneralNumber and end in metres.
  total->SetValue(TVariant(report->Count ? QStringLiteral("Итого: %1 шт").arg(static_cast<int64_t>(sum))
                                         : QStringLiteral("Итого: ") + GeneralNumber(sum) + QStringLiteral(" м")));
  total->SetHorizontalAlignment(4152);
  frame.Show(title, 3);
}

}  // namespace tavex
