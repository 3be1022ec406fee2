// The insulation report: one row per object of the scope that carries
// insulators, with its substation, the types of its insulators and the date
// the insulation was put in or last replaced.

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

// Builds the statement with one row per insulator. C is a complete filter clause placed right
// after the joins. Objects without insulators drop out through the inner join, while the
// substation, type and dates are subqueries, so a missing one gives NULL and does not lose the
// row.
QString InsulationStatement(const QString& C) {
  const QString S = SQLDialect()->SQLFuncSchema;
  QString sql = QStringLiteral("SELECT  Объект.Код_объекта as ObjectID, Объект.Наименование as ObjectName,\r"
                               "    (SELECT ПС.Наименование FROM Объект ПС WHERE ПС.Код_типа_объекта = ") +
                QString::number(ObjectKindNumber(potSubStation)) + QStringLiteral(" AND ") + S +
                QStringLiteral("GetObjectSubstationID(Объект.Код_объекта) = ПС.Код_объекта) as SubStationName,\r  (case\r");
  // The singular form names the key column and the plural form the dictionary: "опорного" and
  // "опорных" give Код_опорного_изолятора and Справочник_опорных_изоляторов. The first key that is
  // not NULL decides the type.
  for (const auto& [one, many] : std::vector<std::pair<QString, QString>>{{"подвесного", "подвесных"},
                                                                          {"проходного", "проходных"},
                                                                          {"подставного", "подставных"},
                                                                          {"опорного", "опорных"}})
    sql += QStringLiteral("    when Код_%1_изолятора is not NULL then\r      (SELECT Описание FROM Справочник_%2_изоляторов "
                          "Справочник WHERE Справочник.Код_%1_изолятора = Изолятор.Код_%1_изолятора)\r")
               .arg(one, many);
  // The earliest actual start of any work on the object serves as CreationDate, the fallback when
  // no replacement is recorded.
  sql += QStringLiteral("  end) as InsulatorType,\r  (SELECT MIN(Работа.Дата_начала_по_факту)\r   FROM Работа\r"
                        "   INNER JOIN Справочник_видов_работ Справочник ON Справочник.Код_вида_работы = Работа.Код_вида_работы\r"
                        "   WHERE Работа.Код_объекта = Объект.Код_объекта) as CreationDate,\r  (case Объект.Код_типа_объекта\r");
  // Which kind of work counts as a replacement depends on the kind of object, and MAX takes the
  // latest one. An object kind outside this list matches no branch, so its ChangeDate is NULL and
  // the report uses CreationDate.
  for (const auto& [type, work] : std::vector<std::pair<PowerObjectTypesConstants, int>>{{potPowerConstruction, 614},
                                                                   {potHangingSection, 615},
                                                                   {potSection, 616},
                                                                   {potCell, 617},
                                                                   {potDisconnector, 618}})
    sql += QStringLiteral("    when %1 then\r      (SELECT MAX(Работа.Дата_начала_по_факту)\r       FROM Работа\r"
                          "       INNER JOIN Справочник_видов_работ Справочник ON Справочник.Код_вида_работы = "
                          "Работа.Код_вида_работы\r       WHERE Работа.Код_объекта = Объект.Код_объекта AND "
                          "Работа.Код_вида_работы = %2)\r")
               .arg(ObjectKindNumber(type))
               .arg(work);
  // Ordered, so that an object's insulators come together and make one row.
  return sql + QStringLiteral("  end) as ChangeDate\rFROM Изолятор\rINNER JOIN Объект ON Объект.Код_объекта = Изолятор.Код_объекта\r") +
         C + QStringLiteral("\rORDER BY SubStationName, ObjectName, ObjectID, Изолятор.Код_изолятора");
}

// Takes the scope from the current object, else from the id list, else from the dialog, and turns
// it into one filter and one title. It then folds the ordered insulator rows into one sheet row
// per object.
void GenerateInsulationReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkInsulation);
  TSpecialReportContext& context = SpecialReportContext();
  const QList<int32_t> list = ParseIdList(context.ObjIDList);
  TReportScope scope;
  // The dialog is shown only when the context names nothing, and a refusal ends the report before
  // any query is run.
  if (!context.CurrObj && list.isEmpty() && !frame.AskScope64(scope)) return;
  if (!frame.CheckTemplate()) return;

  const auto d = SQLDialect();
  const QString base = QString::fromUtf8(frame.Kind().TitleBase);
  QString condition, title;
  if (context.CurrObj) {
    const PowerObjectTypesConstants type = context.CurrObj->ObjectTypeID();
    const QString id = QString::number(context.CurrObj->Id());
    // The object itself is named beside the objects that belong to it, so a cell or disconnector
    // that carries insulators directly is found as well. A net uses its own membership function;
    // other kinds use the one that also takes the substation kind.
    condition = QStringLiteral("WHERE Объект.Код_объекта = ") + id + QStringLiteral("\rOR ") + d->SQLFuncSchema +
                (type == potPowerNet ? QStringLiteral("BelongsToObj(Объект.Код_объекта, ") + id + u')'
                                     : QStringLiteral("BelongsToObjEx(Объект.Код_объекта, ") + id + u',' +
                                           QString::number(ObjectKindNumber(potSubStation)) + u')') +
                QStringLiteral(" = ") + d->SQLTrue;
    QString prefix;
    switch (type) {
      case potSubStation: prefix = QStringLiteral("Изоляция на подстанции "); break;
      case potPowerConstruction: prefix = QStringLiteral("Изоляция в здании "); break;
      case potHangingSection: case potSection: prefix = QStringLiteral("Изоляция в секции "); break;
      case potCell: prefix = QStringLiteral("Изоляция в присоединении "); break;
      case potDisconnector: prefix = QStringLiteral("Изоляция в разъединителе "); break;
      case potPowerNet: prefix = QStringLiteral("Изоляция на подстанциях в сети "); break;
      default: prefix = QStringLiteral("Изоляция "); break;
    }
    title = prefix + u'"' + context.CurrObj->Name() + u'"';
  } else if (!list.isEmpty()) {
    scope.Objects = list;
    // No change to WHERE here: the filter follows the join's ON condition directly, and text that
    // starts with AND extends it, which filters an inner join just the same.
    condition = ScopeConditionAnd(scope, QStringLiteral("Объект.Код_объекта"));
    title = QStringLiteral("Изоляция");
  } else {
    condition = ScopeConditionAnd(scope, QStringLiteral("Объект.Код_объекта"));
    // The condition may start with "AND " for use behind an existing filter. Here it opens the
    // filter, so those four characters are replaced. An empty condition stays empty and the
    // statement then covers the insulators of all objects.
    if (condition.startsWith(QStringLiteral("AND "))) condition.replace(0, 4, QStringLiteral("WHERE "));
    title = SpecialScopeTitle(scope, base);
  }

  frame.Busy();
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(InsulationStatement(condition));
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  // The row cursor stands just above the first data row, because inserting a row moves it on: with
  // the title in row 1 it starts at 3, and the first object lands in row 4.
  frame.Row = frame.TitleRow + 2;
  int32_t number = 1;
  // Collects one object's data until the next object begins. A Date of 0 means that no date is
  // known.
  struct TObjectRow {
    QString Substation, Name;
    QStringList Types;
    double Date = 0;
  } current;
  // Puts the collected object on the sheet and then empties the collector; without that reset its
  // insulator types would run on into the next object's row.
  auto write = [&] {
    InsertSheetRows(sheet, frame.Row, 1);
    SheetCell(sheet, frame.Row, 1)->SetValue(TVariant(number++));
    SheetCell(sheet, frame.Row, 2)->SetValue(TVariant(current.Substation));
    SheetCell(sheet, frame.Row, 3)->SetValue(TVariant(current.Name));
    SheetCell(sheet, frame.Row, 4)->SetValue(TVariant(current.Types.join(QStringLiteral("; "))));
    // Without a date the cell is left blank, as a zero would show up as a date of its own.
    if (current.Date > 0) {
      ComPtr<IRange> date = SheetCell(sheet, frame.Row, 5);
      date->SetNumberFormat(QStringLiteral("DD.MM.YYYY"));
      date->SetValue(TVariant::Date(current.Date));
    }
    current = TObjectRow();
  };
  bool any = false;
  int32_t previous = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    const int32_t id = q.FieldByName(QStringLiteral("ObjectID")).AsInteger();
    // A change of id closes the previous object. This relies on the statement's ordering: two rows
    // of one cell with ИОР-10 and ИП-10 give a single "ИОР-10; ИП-10". The flag keeps the first
    // record from writing an empty row.
    if (any && id != previous) write();
    any = true;
    previous = id;
    current.Types << q.FieldByName(QStringLiteral("InsulatorType")).AsString();
    current.Substation = q.FieldByName(QStringLiteral("SubStationName")).AsString();
    current.Name = q.FieldByName(QStringLiteral("ObjectName")).AsString();
    TField& change = q.FieldByName(QStringLiteral("ChangeDate"));
    TField& creation = q.FieldByName(QStringLiteral("CreationDate"));
    // A replacement wins over the first work, even when it is the only one dated. Both dates
    // depend on the object alone, so overwriting them on each of its rows changes nothing.
    current.Date = !change.IsNull() ? change.AsDateTime() : !creation.IsNull() ? creation.AsDateTime() : 0;
  }
  // The last object has no successor to trigger its row, so it is written here; an empty result
  // writes none.
  if (any) write();
  q.Close();
  frame.FormatListTable(5, {1, 2, 3}, true);
  WriteTitleRow(sheet, title, frame.TitleRow, 1, 5);
  frame.Finish();
}

}  // namespace tavex
