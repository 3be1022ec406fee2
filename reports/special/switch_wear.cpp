// The switch wear report: circuit breakers whose short-circuit switchings
// since their last capital repair reach a chosen share of the short
// circuits permitted to them.

#include <QDate>
#include <QStringList>
#include <cmath>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

// The share in whole percent, not capped at 100. A breaker with no permitted count gets 100 even
// without a switching, so it passes any threshold up to 100. The cast avoids integer division, and
// nearbyint in the default rounding mode takes halves to the even number: 1 of 8 is 12.5 and gives
// 12, 3 of 8 is 37.5 and gives 38.
int32_t SwitchWear(int32_t Switchings, int32_t Permitted) {
  if (Permitted == 0) return 100;
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(Switchings) / Permitted * 100));
}

// Builds one select over Объект, with subqueries that look up each breaker's model, switchings,
// last repair and permitted count. Выключатель is here the alias of Объект, and C must use it. C
// follows the where clause directly, so it must be empty or start with AND.
QString SwitchWearStatement(const QString& C) {
  const auto d = SQLDialect();
  const QString S = d->SQLFuncSchema, N = d->SQLIsNull;
  // The dialect's own date-time literal, so that no connection's date format
  // decides how it is read.
  const QString epoch = d->SQLDateTimeOpen + SQLDateTimeLiteral(QDateToDateTime(QDate(1970, 1, 1))) + d->SQLDateTimeClose;
  // The breakers counted: each names its model, and the list is the statement's kinds.
  const TObjectKind* const breakers[] = {&KindOf(potOilSwitch), &KindOf(potVacuumSwitch), &KindOf(potAirSwitch),
                                         &KindOf(potGasSwitch), &KindOf(potLoadSwitch),
                                         &KindOf(potElectromagneticSwitch)};
  // Filled in the same loop as the case branches, so that a kind let through by the where clause
  // also has a branch that finds its model.
  QStringList kinds;
  QString sql = QStringLiteral("select distinct Выключатель.Код_объекта, Выключатель.Наименование as SwName,\r"
                               "  (case Выключатель.Код_типа_объекта\r");
  for (const TObjectKind* k : breakers) {
    sql += QStringLiteral("    when %1 then (SELECT Описание FROM %2 Тип1\r      INNER JOIN %3 Справочник ON "
                          "Тип1.Код_типа_выключателя = Справочник.Код_типа_выключателя\r      WHERE "
                          "Тип1.Код_коммутатора = Выключатель.Код_объекта)\r")
               .arg(ObjectKindNumber(k->Code))
               .arg(QString::fromUtf8(k->Table), QString::fromUtf8(k->Dictionary));
    kinds << QString::number(ObjectKindNumber(k->Code));
  }
  // SCCount takes the switchings of type 1 dated at least one day after the latest work of class
  // 6. With a repair on 1 May, a short circuit on 1 May gives a difference of 0 and is not
  // counted, one on 2 May gives 1 and is. Without a repair the epoch stands in, so the comparison
  // does not turn null and drop every switching. LastRepair has no such substitute and stays null,
  // which the report shows as an empty cell.
  sql += QStringLiteral("  end) as swType,\r"
                        "  (SELECT Count(*) FROM Архив_коммутаций WHERE Архив_коммутаций.Код_коммутатора = "
                        "Выключатель.Код_объекта AND Код_типа_коммутации = 1\r  AND DATEDIFF(") +
         d->SQLDayPart + QStringLiteral(", (SELECT ") + N + QStringLiteral("(Max(Дата_начала_по_факту),") + epoch +
         QStringLiteral(") FROM Работа T1 INNER JOIN\r"
                        "      Справочник_видов_работ T2 ON T1.Код_вида_работы=T2.Код_вида_работы\r"
                        "      WHERE T1.Код_объекта = Выключатель.Код_объекта AND T2.Класс_работы = 6),"
                        "Архив_коммутаций.Дата)>0) as SCCount,\r"
                        "  (SELECT Max(Дата_начала_по_факту) FROM Работа T1 INNER JOIN\r"
                        "      Справочник_видов_работ T2 ON T1.Код_вида_работы = T2.Код_вида_работы\r"
                        "      WHERE T1.Код_объекта = Выключатель.Код_объекта AND T2.Класс_работы = 6) as LastRepair,\r"
                        // The permitted count is the breaker's own (table Выключатель), whatever its kind.
                        "  (SELECT Количество_допустимых_КЗ FROM Выключатель Тип1 WHERE Тип1.Код_коммутатора = "
                        "Выключатель.Код_объекта) as MSCCount,\r  ") +
         S + QStringLiteral("GetPlacement(Выключатель.Код_объекта) as Placement\r"
                            "from Объект Выключатель\r"
                            "where Код_типа_объекта in (") +
         kinds.join(u',') + QStringLiteral(")\r") + C;
  return sql;
}

void GenerateSwitchWearReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkSwitchWear);
  if (!frame.CheckTemplate()) return;
  TSpecialReportContext& context = SpecialReportContext();
  TReportScope scope;
  int32_t threshold = 0;
  // The dialog is shown even when there is a current object or a list, because the threshold comes
  // from it. In those cases the scope chosen in it is replaced below.
  if (!frame.Ask401(scope, threshold)) return;
  const QString base = QString::fromUtf8(frame.Kind().TitleBase);
  QString title;
  const QString key = QStringLiteral("Выключатель.Код_объекта");
  QString condition;
  if (context.CurrObj) {
    const PowerObjectTypesConstants type = context.CurrObj->ObjectTypeID();
    const QString name = u'"' + context.CurrObj->Name() + u'"';
    scope = TReportScope();
    if (type == potSubStation) {
      scope.SubstationID = context.CurrObj->Id();
      title = base + QStringLiteral(" на подстанции ") + name;
    } else if (type == potPowerNet) {
      scope.UseNet = true;
      scope.NetID = context.CurrObj->Id();
      title = base + QStringLiteral(" в сети ") + name;
    } else {
      // An object that is neither a substation nor a net is matched by its own id. The scope stays
      // empty, and the filled condition keeps ScopeConditionAnd from being used.
      condition = QStringLiteral(" AND ") + key + QStringLiteral(" = ") + QString::number(context.CurrObj->Id());
      title = QStringLiteral("Степень износа выключателя ") + name;
    }
  } else if (const QList<int32_t> list = ParseIdList(context.ObjIDList); !list.isEmpty()) {
    // A list of objects replaces the dialog's scope entirely; only without one do the dialog's
    // conditions and their title apply.
    scope = TReportScope();
    scope.Objects = list;
    title = base;
  } else {
    title = SpecialScopeTitle(scope, base);
  }
  if (condition.isEmpty()) condition = ScopeConditionAnd(scope, key);

  frame.Busy();
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(SwitchWearStatement(condition));
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  // With the title in row 1 this is row 3. The loop has no increment of its own: frame.Row is
  // handed to InsertSheetRows, and cell reads it after that call.
  frame.Row = frame.TitleRow + 2;
  int32_t number = 1;
  for (q.First(); !q.Eof(); q.Next()) {
    const int32_t switchings = q.FieldByName(QStringLiteral("SCCount")).AsInteger();
    TField& permittedField = q.FieldByName(QStringLiteral("MSCCount"));
    // A null count is treated as zero, so SwitchWear returns 100 and the sheet shows 0 permitted.
    const int32_t permitted = permittedField.IsNull() ? 0 : permittedField.AsInteger();
    const int32_t wear = SwitchWear(switchings, permitted);
    // The rounded percentage is compared, and a breaker exactly at the threshold is listed. At
    // 12.5 percent the wear is 12, so a threshold of 13 leaves it out. Skipped breakers take no
    // number, which keeps the first column without gaps.
    if (wear < threshold) continue;
    InsertSheetRows(sheet, frame.Row, 1);
    auto cell = [&](int32_t Column) { return SheetCell(sheet, frame.Row, Column); };
    cell(1)->SetValue(TVariant(number++));
    cell(2)->SetValue(TVariant(q.FieldByName(QStringLiteral("SwName")).AsString()));
    cell(3)->SetValue(TVariant(q.FieldByName(QStringLiteral("swType")).AsString()));
    cell(4)->SetValue(TVariant(permitted));
    cell(5)->SetValue(TVariant(switchings));
    cell(6)->SetValue(TVariant(wear));
    TField& repair = q.FieldByName(QStringLiteral("LastRepair"));
    // Without a usable repair date the cell is left empty.
    if (!repair.IsNull() && repair.AsDateTime() > 0) {
      cell(7)->SetNumberFormat(QStringLiteral("DD.MM.YYYY"));
      cell(7)->SetValue(TVariant::Date(repair.AsDateTime()));
    }
    cell(8)->SetValue(TVariant(q.FieldByName(QStringLiteral("Placement")).AsString()));
  }
  q.Close();
  frame.FormatListTable(8, {1, 2, 3, 8}, false);
  // Written whether or not a breaker reached the threshold, so an empty result still leaves a
  // titled sheet.
  WriteTitleRow(sheet, title, frame.TitleRow, 1, 7);
  frame.Finish();
}

}  // namespace tavex
