/*
 * Fills the annual networks report: it settles which objects and year to cover, opens the
 * spreadsheet template and writes counts, capacities and lengths into fixed rows below the range
 * named Title. The choice of objects becomes one SQL condition on the alias Obj, which
 * TAnnualReport splices into its statements. A pass fills one group of columns, and a second pass
 * runs for served networks. Most figures come straight from SQL, but line lengths come from line
 * objects loaded by id. Template and sheet must be open before the first pass.
 */
#include "reports/standard/summary/annual_report.h"

#include <QDate>
#include <QFileInfo>
#include <vector>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_more.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// Used both for the check that the template exists and for opening it, so the two look for the
// same template.
const QString kAnnualTemplate = QStringLiteral("Сводные отчеты - годовой отчет по сетям");

// Count decides whether a cell is written at all; Sum is a capacity or a length, depending on the
// statement.
struct TCountSum {
  int32_t Count = 0;
  double Sum = 0;
};

// Holds what stays the same between passes: sheet, title row, year and SQL dialect. Column numbers
// and the scope condition travel as arguments, so one instance can serve several passes.
class TAnnualReport {
 public:
  // Info and Sheet are kept as bare pointers, so the caller must hold both for as long as the
  // report is used.
  TAnnualReport(IPowerInfoSystem* Info, IWorkSheet* Sheet, int32_t TitleRow, int32_t Year)
      : FInfo(Info), FSheet(Sheet), T(TitleRow), FYear(Year), FDialect(SQLDialect()) {}

  // The columns of pass P (count and sum) for the objects of Scope.
  void Pass(int32_t P, const QString& Scope);

 private:
  // The substations by voltage group and type (rows A, B, C), the lengths
  // of overhead lines (D, E), and what was repaired in the year (F, G, H).
  void Substations(int32_t countCol, int32_t sumCol, const QString& unom, const QString& Scope);
  void Lines(int32_t countCol, const QString& Scope);
  void Repairs(int32_t countCol, int32_t sumCol, const QString& unom, const QString& Scope);
  // Name may be more than a function name: callers also pass its arguments and a comparison, and
  // the schema prefix goes in front of the whole text.
  QString Func(const char* Name) const { return FDialect->SQLFuncSchema + QString::fromUtf8(Name); }
  // SQLYearOf brings the opening of the call and the text here closes its parenthesis. The column
  // has no alias, so the statement must have the works table in its FROM.
  QString YearIs() const {
    return FDialect->SQLYearOf + QStringLiteral("Дата_окончания_по_факту) = ") + QString::number(FYear);
  }
  // A null flag is read as false, so a transformer with nothing entered counts as an ordinary one.
  QString NotStationService() const {
    return FDialect->SQLIsNull + QStringLiteral("(Собственных_нужд, ") + FDialect->SQLFalse + QStringLiteral(") = ") +
           FDialect->SQLFalse;
  }
  // Rows of a statement: their count and the sum of the named column.
  TCountSum Rows(const QString& Sql, const QString& SumColumn = QString()) {
    // Counts rows, not distinct objects: the statement itself must yield one row per object, or
    // both count and sum grow.
    TCountSum r;
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(Sql);
    for (q.First(); !q.Eof(); q.Next()) {
      ++r.Count;
      if (!SumColumn.isEmpty()) r.Sum += q.FieldByName(SumColumn).AsFloat();
    }
    return r;
  }
  // The statement must name its result C. No row at all gives 0, which Put then leaves unwritten.
  int32_t Scalar(const QString& Sql) {
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(Sql);
    q.First();
    return q.Eof() ? 0 : q.FieldByName(QStringLiteral("C")).AsInteger();
  }
  // Reads all the ids into memory and leaves the query before AirLines loads objects, so that
  // loading does not run inside the loop over this result.
  std::vector<int32_t> Ids(const QString& Sql) {
    std::vector<int32_t> ids;
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(Sql);
    for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName(QStringLiteral("Код_объекта")).AsInteger());
    return ids;
  }
  // Overhead lines (line type 1) among the objects: count and length.
  TCountSum AirLines(const std::vector<int32_t>& Ids) {
    TCountSum r;
    for (int32_t id : Ids) {
      ComPtr<IPowerObject> object = FInfo->ObjectByID(id);
      // An id that yields no object, or an object that is not a line, is passed over and adds to
      // neither count nor length.
      ComPtr<IPowerLine> line = object ? object.As<IPowerLine>() : nullptr;
      if (!line) continue;
      // Comes before the reads of LineType and Length, so that both the filter and the sum use
      // recomputed values.
      line->RecomputeParams();
      if (static_cast<int32_t>(line->LineType()) != 1) continue;
      ++r.Count;
      r.Sum += line->Length();
    }
    return r;
  }
  // A cell is written only for a count above 0.
  void Put(int32_t Row, int32_t Column, int32_t Count, const TVariant& Value) {
    // Count is separate from Value because a sum hangs on the count too: two lines of length 0
    // still write a 0, while no lines leave the template's cell as it was.
    if (Count > 0) SheetCell(FSheet, Row, Column)->SetValue(Value);
  }

  IPowerInfoSystem* FInfo;
  IWorkSheet* FSheet;
  // Row of the title; the rows written are offsets from it, so they move along when the title
  // moves in the template. With T = 1 the first row of block A is 17.
  int32_t T;
  int32_t FYear;
  std::shared_ptr<const TSQLDialect> FDialect;
};

void TAnnualReport::Pass(int32_t P, const QString& Scope) {
  // Pass 0 writes columns 8 and 9, pass 1 columns 11 and 12. These match the headings that
  // ReportAnnualNetworks puts in columns 8 and 11.
  const int32_t countCol = 8 + 3 * P, sumCol = 9 + 3 * P;
  // An SQL expression, not a value: it is evaluated per row and needs Объект under the alias Obj.
  // It yields the id of a voltage class, so the numbers compared with it are not kilovolts.
  const QString unom = Func("GetSubStationUnomID(Obj.Код_объекта)");
  Substations(countCol, sumCol, unom, Scope);
  Lines(countCol, Scope);
  Repairs(countCol, sumCol, unom, Scope);
}

// Scope is pasted between ANDs, so it must be a complete condition in its own parentheses that
// refers to objects through Obj.
void TAnnualReport::Substations(int32_t countCol, int32_t sumCol, const QString& unom, const QString& Scope) {
  // A: type-1 substations by voltage group, with their capacity.
  const QString aGroups[] = {QStringLiteral("AND ") + unom + QStringLiteral("<=7"),
                             QStringLiteral("AND ") + unom + QStringLiteral(">=7\rAND ") + unom + QStringLiteral("<=9"),
                             QStringLiteral("AND ") + unom + QStringLiteral("=6"),
                             QStringLiteral("AND ") + unom + QStringLiteral("=5")};
  // The groups overlap: class 6 is counted in rows T + 16 and T + 18, class 5 in T + 16 and T +
  // 19. The rows therefore cannot be added up to a total.
  for (int g = 0; g < 4; ++g) {
    // The capacity is an inner select, so a substation stays one row however many transformers it
    // has: two of 10 and 16 give a count of 1 and a sum of 26. The call of arg() binds to the
    // literal right before it, before the pieces are joined, so a percent sign in Scope or in the
    // group is not taken for a placeholder.
    const TCountSum r = Rows(QStringLiteral("select (select Sum(Snom) from Трансформатор\r  where ") +
                                 Func("GetObjectSubstationID(Код_трансформатора) = Obj.Код_объекта") +
                                 QStringLiteral("\r  AND ") + NotStationService() +
                                 QStringLiteral("\r) as S\rfrom Объект Obj, Подстанция\rwhere Obj.Код_типа_объекта = %1 AND ")
                                     .arg(ObjectKindNumber(potSubStation)) +
                                 Scope + QStringLiteral("\rAND Obj.Код_объекта = Код_подстанции AND Код_типа_подстанции = 1\r") +
                                 aGroups[g],
                             QStringLiteral("S"));
    Put(T + 16 + g, countCol, r.Count, TVariant(r.Count));
    Put(T + 16 + g, sumCol, r.Count, TVariant(r.Sum));
  }

  // B: type-1 substations with two transformers or more, and with an
  // on-load tap changer.
  const QString transformers = QStringLiteral("      ((Trans.Код_типа_объекта = %1)\r      OR(Trans.Код_типа_объекта = %2)\r"
                                              "      OR(Trans.Код_типа_объекта = %3)\r      OR(Trans.Код_типа_объекта = %4))")
                                   .arg(ObjectKindNumber(potTransformer2W))
                                   .arg(ObjectKindNumber(potTransformer3W))
                                   .arg(ObjectKindNumber(potTransformerSW))
                                   .arg(ObjectKindNumber(potAutoTransformer));
  // Both conditions are correlated with the outer substation through Obj. The second goes from a
  // transformer to the regulator objects it owns and on to the regulation method. Its pattern has
  // no wildcard, so the whole description must be РПН, in either case of letters.
  const QString features[] = {
      QStringLiteral("(  SELECT COUNT(*) FROM Объект Trans\r   WHERE ") +
          Func("GetObjectSubstationID(Trans.Код_объекта) = Obj.Код_объекта") + QStringLiteral("\r   AND\r") + transformers +
          QStringLiteral("\r)>=2"),
      QStringLiteral("exists\r ( SELECT *\r   FROM Объект Trans, Объект Regulator, Регулятор_Кт, "
                     "Справочник_методов_регулирования\r   WHERE ") +
          Func("GetObjectSubstationID(Trans.Код_объекта) = Obj.Код_объекта") + QStringLiteral("\r   AND (\r") +
          transformers +
          QStringLiteral(")\r   AND Regulator.Код_объекта_владельца = Trans.Код_объекта\r"
                         "   AND Регулятор_Кт.Код_регулятора = Regulator.Код_объекта\r"
                         "   AND Справочник_методов_регулирования.Код_метода_регулирования = "
                         "Регулятор_Кт.Код_метода_регулирования\r"
                         "   AND Справочник_методов_регулирования.Описание ") +
          FDialect->SQLLikeNoCase + QStringLiteral(" 'РПН'\r  )")};
  // The OR pairs need their parentheses: AND binds tighter, and without them the second class
  // would bypass Scope and the other conditions.
  const QString bGroups[] = {QStringLiteral("AND (") + unom + QStringLiteral("=7\rOR ") + unom + QStringLiteral("=6)"),
                             QStringLiteral("AND ") + unom + QStringLiteral("=5"),
                             QStringLiteral("AND (") + unom + QStringLiteral("=3\rOR ") + unom + QStringLiteral("=4)")};
  for (int g = 0; g < 3; ++g)
    for (int f = 0; f < 2; ++f) {
      // Group and feature together select the row below: g = 0 gives T + 22 and T + 26, g = 1
      // gives T + 28 and T + 32, g = 2 gives T + 34 and T + 38.
      const int32_t c = Scalar(QStringLiteral("select Count(*) as C from Объект Obj, Подстанция\rwhere Код_типа_объекта = ") +
                               QString::number(ObjectKindNumber(potSubStation)) + QStringLiteral(" AND ") +
                               Scope + QStringLiteral("\rAND Код_объекта = Код_подстанции AND Код_типа_подстанции = 1\r") +
                               bGroups[g] + QStringLiteral("\rAND\r") + features[f]);
      Put(T + 22 + 6 * g + 4 * f, countCol, c, TVariant(c));
    }

  // C: substations of types 2 to 5 (and each of 4, 3, 5), 6 kV and below.
  const QString cGroups[] = {QStringLiteral("AND (Код_типа_подстанции >= 2) AND (Код_типа_подстанции<=5)"),
                             QStringLiteral("AND (Код_типа_подстанции = 4)"), QStringLiteral("AND (Код_типа_подстанции = 3)"),
                             QStringLiteral("AND (Код_типа_подстанции = 5)")};
  // The first row covers types 2 to 5 together and the others repeat one type each. A type 4
  // substation is in T + 41 and T + 42, one of type 2 in T + 41 alone.
  for (int g = 0; g < 4; ++g) {
    const TCountSum r = Rows(QStringLiteral("select (select Sum(Snom) from Трансформатор\r  where ") +
                                 Func("GetObjectSubstationID(Код_трансформатора) = Obj.Код_объекта") +
                                 QStringLiteral("\r) as S\rfrom Объект Obj, Подстанция\rwhere Obj.Код_типа_объекта = %1 AND ")
                                     .arg(ObjectKindNumber(potSubStation)) +
                                 Scope + QStringLiteral("\rAND Obj.Код_объекта = Код_подстанции\r") + cGroups[g] +
                                 QStringLiteral("\rAND ") + unom + QStringLiteral(">=7"),
                             QStringLiteral("S"));
    Put(T + 41 + g, countCol, r.Count, TVariant(r.Count));
    Put(T + 41 + g, sumCol, r.Count, TVariant(r.Sum));
  }
}

// Takes no sum column: the length itself goes into the count column, and the number of lines
// merely decides whether the cell is written.
void TAnnualReport::Lines(int32_t countCol, const QString& Scope) {
  // D: lengths of 0.4 kV and of 6-10 kV overhead lines.
  const QString dGroups[] = {QStringLiteral("AND Код_типа_объекта = ") + QString::number(ObjectKindNumber(potLine0_4)),
                             QStringLiteral("AND ((Код_типа_объекта = %1) OR (Код_типа_объекта = %2))")
                                 .arg(ObjectKindNumber(potLine10))
                                 .arg(ObjectKindNumber(potLine6))};
  for (int g = 0; g < 2; ++g) {
    const TCountSum r =
        AirLines(Ids(QStringLiteral("select Код_объекта from Объект Obj\rwhere ") + Scope + u'\r' + dGroups[g]));
    Put(T + 53 + g, countCol, r.Count, TVariant(r.Sum));
  }

  // E: lengths of the lines on which works of a kind were finished in the
  // year; each line once, however many such works it had.
  const QString eGroups[] = {QStringLiteral("AND Код_вида_работы = 308"),
                             QStringLiteral("AND ((Код_вида_работы = 306) OR (Код_вида_работы = 307))"),
                             QStringLiteral("AND Код_вида_работы = 305"), QStringLiteral("AND Код_вида_работы = 303"),
                             QStringLiteral("AND (Код_вида_работы >= 299) AND (Код_вида_работы <= 302)")};
  // The join gives a row per work, and distinct folds them, so a line with three works of one
  // group adds its length once. It is still counted in several rows if it had works of several
  // groups, for example kinds 305 and 308.
  for (int g = 0; g < 5; ++g) {
    const TCountSum r = AirLines(Ids(QStringLiteral("select distinct Obj.Код_объекта\rfrom Работа Work, Объект Obj\r"
                                                    "where Work.Код_объекта = Obj.Код_объекта\rAND ") +
                                     Scope + u'\r' + eGroups[g] + QStringLiteral("\rAND ") + YearIs()));
    Put(T + 134 + g, countCol, r.Count, TVariant(r.Sum));
  }
}

// Joins objects with their works and keeps works of class 6 finished in the year. An object
// repaired twice must count once, hence the distinct in the statements.
void TAnnualReport::Repairs(int32_t countCol, int32_t sumCol, const QString& unom, const QString& Scope) {
  // F: power transformers repaired in the year, by their HV voltage class.
  QString hv = QStringLiteral("(case Obj.Код_типа_объекта");
  // Transformer kinds keep their type in different tables with different dictionaries, so each
  // kind gets its own branch, built from its KindOf entry. A branch finds the transformer's type,
  // reads Unom_ВН from the dictionary and turns it into a class id. The statement around it must
  // supply the aliases Obj and Trans.
  for (const TObjectKind* k : {&KindOf(potTransformer2W), &KindOf(potTransformer3W), &KindOf(potTransformerSW),
                               &KindOf(potAutoTransformer)})
    hv += QStringLiteral("\rwhen %1 then (select ").arg(ObjectKindNumber(k->Code)) + Func("UnomIDByValue(Unom_ВН)") +
          QStringLiteral(" from %1 T, %2 Dict where T.Код_трансформатора = Trans.Код_трансформатора AND "
                         "T.Код_типа_трансформатора = Dict.Код_типа_трансформатора)")
              .arg(QString::fromUtf8(k->Table), QString::fromUtf8(k->Dictionary));
  // There is no else branch: an object of another kind gives null, fails the comparisons of the
  // groups and drops out of the count.
  hv += QStringLiteral("\rend)");
  // The widest group is classes 1 to 4 (330 kV and above): AND, not OR,
  // which made it count every transformer.
  const QString fGroups[] = {QStringLiteral("((") + hv + QStringLiteral("=6) OR (") + hv + QStringLiteral("=7))"),
                             QStringLiteral("(") + hv + QStringLiteral("=4)"),
                             QStringLiteral("((") + hv + QStringLiteral(">=1) AND (") + hv + QStringLiteral("<=4))")};
  // Begins with AND and carries the join to the dictionary of works, so a statement using it must
  // list both Work and WorkDict in its FROM.
  const QString repaired = QStringLiteral("AND Work.Код_вида_работы = WorkDict.Код_вида_работы AND WorkDict.Класс_работы = 6");
  for (int g = 0; g < 3; ++g) {
    // Distinct applies to the pair of id and capacity. A transformer repaired twice gives one row,
    // while two transformers of 25 each remain two rows and sum to 50, because their ids differ.
    const TCountSum r =
        Rows(QStringLiteral("select distinct Obj.Код_объекта,  Trans.Snom as S\rfrom Работа Work, Объект Obj, "
                            "Трансформатор Trans, Справочник_видов_работ WorkDict\r"
                            "where Work.Код_объекта = Obj.Код_объекта AND Trans.Код_трансформатора = Obj.Код_объекта\rAND ") +
                 NotStationService() + QStringLiteral("\rAND ") + Scope + QStringLiteral(" AND ") + YearIs() + u'\r' +
                 repaired + QStringLiteral("\rAND\r") + fGroups[g],
             QStringLiteral("S"));
    Put(T + 139 + g, countCol, r.Count, TVariant(r.Count));
    Put(T + 139 + g, sumCol, r.Count, TVariant(r.Sum));
  }

  // G: circuit breakers repaired in the year by voltage class.
  const QString gGroups[] = {QStringLiteral("((Код_класса_напряжения = 6) OR (Код_класса_напряжения = 7))"),
                             QStringLiteral("(Код_класса_напряжения = 5)"),
                             QStringLiteral("((Код_класса_напряжения>=1) AND (Код_класса_напряжения<=4))")};
  // The breakers of the count: oil, vacuum, air, gas, thyristor, load and electromagnetic.
  QStringList breakerCodes;
  // The codes go through ObjectKindNumber, so the list in the SQL follows the enumeration rather
  // than repeating its numbers.
  for (const PowerObjectTypesConstants kind : {potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch,
                                               potTiristorSwitch, potLoadSwitch, potElectromagneticSwitch})
    breakerCodes << QString::number(ObjectKindNumber(kind));
  const QString breakers = breakerCodes.join(u',');
  for (int g = 0; g < 3; ++g) {
    // One breaker may have several matching works; counting distinct ids keeps it at 1.
    const int32_t c = Scalar(
        QStringLiteral("select COUNT(distinct Obj.Код_объекта) as C\rfrom Работа Work, Объект Obj, Коммутатор,"
                       "Справочник_видов_работ WorkDict\rwhere Obj.Код_типа_объекта IN (%1)\r"
                       "AND Obj.Код_объекта = Код_коммутатора AND Work.Код_объекта = Obj.Код_объекта\r")
            .arg(breakers) +
        repaired + QStringLiteral("\rAND ") + Scope + QStringLiteral(" AND ") + YearIs() + QStringLiteral("\rAND\r") +
        gGroups[g]);
    Put(T + 142 + g, countCol, c, TVariant(c));
  }

  // H: substations of types 2 to 5, 6 kV and below, repaired in the year.
  const int32_t h = Scalar(
      QStringLiteral("select COUNT(distinct Obj.Код_объекта) as C\rfrom Объект Obj, Подстанция, Работа Work, "
                     "Справочник_видов_работ WorkDict\rwhere Obj.Код_типа_объекта = %1 AND ")
          .arg(ObjectKindNumber(potSubStation)) +
      Scope + QStringLiteral("\rAND Obj.Код_объекта = Код_подстанции\rAND ((Код_типа_подстанции >= 2) AND (Код_типа_подстанции<=5))\rAND ") +
      unom + QStringLiteral(">=7\rAND Work.Код_объекта = Obj.Код_объекта\rAND ") + YearIs() + u'\r' + repaired);
  // A single row with a count and no capacity, directly after the three breaker rows T + 142 to T
  // + 144.
  Put(T + 145, countCol, h, TVariant(h));
}

}  // namespace

// The objects come from one of three sources, tried in order: the current object as a net, the
// prepared object list, then dialog 62. Cancelling the dialog returns before a template or
// application is touched.
void ReportAnnualNetworks(IApplication* Application, IPowerInfoSystem* InfoSystem) {
  // A reference to the shared slot, not a copy: the assignment of nullptr below empties the slot
  // itself.
  ComPtr<IPowerObject>& current = SummaryCurrentObject();
  // Parsed before the source is chosen, so a list with anything but numbers throws even when a
  // current object is set.
  const QList<int32_t> objects = ParseIdList(SummaryObjectList());
  bool useNet = false, served = false;
  int32_t netID = 0, year = 0;
  QString netName;
  QList<int32_t> owners, balanceOwners;
  QString ownersText;
  if (current) {
    useNet = true;
    netID = current->Id();
    netName = current->Name();
    year = QDate::currentDate().year() - 1;
    // Cleared once its id and name are taken, so that a later run does not pick up the same net
    // again.
    current = nullptr;
  } else if (objects.isEmpty()) {
    TReportSettings62 dialog(ui::MainForm(), InfoSystem);
    if (ui::ShowModal(dialog) != ui::mrOk) return;
    useNet = dialog.UseNetFrm;
    netID = dialog.NetIDFrm;
    netName = dialog.NetEdit->text();
    owners = ParseIdList(dialog.OwnerIDsListFrm);
    balanceOwners = ParseIdList(dialog.OwnerIDsList2Frm);
    ownersText = dialog.OwnerIDsListFrm;
    // The dialog can keep the served part ticked in net mode, so the tick counts only when owners
    // were chosen.
    served = !useNet && dialog.IncludeServedFrm;
    year = dialog.YearFrm;
  }

  const QString file = ReportTemplateFile(InfoSystem, kAnnualTemplate);
  // Tested before the spreadsheet application is asked for, so a missing template ends with a
  // message and nothing to close.
  if (!QFileInfo(file).isFile()) {
    ui::ShowError(QStringLiteral("Не удается найти шаблон \n\"%1\"!\nВозможно указан неверный путь к шаблонам.").arg(file));
    return;
  }
  ui::THourglass hourglass;
  ComPtr<IApplication> application = SummaryApplication(Application, InfoSystem);
  if (!application) return;
  ComPtr<IWorkSheet> sheet = OpenReportTemplate(application.get(), InfoSystem, kAnnualTemplate);
  if (!sheet) return;
  // Set up once there is a workbook to guard, and dismissed as the last step; an exception while
  // the sheet is being filled leaves with the guard still active.
  TReportWorkbookGuard guard(application.get());

  int32_t titleRow = 1, column = 1;
  GetRangePosition(FindNamedRange(sheet.get(), QStringLiteral("Title")).get(), titleRow, column);
  const int32_t T = titleRow;
  // The leading apostrophe makes the spreadsheet keep a value such as 12/2023 as text instead of
  // turning it into a date.
  SheetCell(sheet.get(), T + 2, 3)->SetText(QStringLiteral("'12/") + QString::number(year));
  if (useNet) {
    SheetCell(sheet.get(), T + 3, 1)->SetValue(TVariant(QStringLiteral("Сеть:")));
    SheetCell(sheet.get(), T + 3, 3)->SetValue(TVariant(netName));
    SheetCell(sheet.get(), T + 5, 8)->SetValue(TVariant(QStringLiteral("По сети \"") + netName + u'"'));
  } else if (objects.isEmpty()) {
    SheetCell(sheet.get(), T + 3, 3)->SetValue(TVariant(ownersText));
  }
  // Follows the writing of the heading, since the row height has to fit the text already in the
  // cells.
  AutoFitRowsEx(sheet.get(), T + 5, 7, T + 6, 10);
  if (served) {
    SheetCell(sheet.get(), T + 5, 11)
        ->SetValue(TVariant(QStringLiteral("По сетям, состоящим на балансе ") + IdListText(balanceOwners) +
                            QStringLiteral(" и обслуживаемым энергосистемой по договору")));
    AutoFitRowsEx(sheet.get(), T + 5, 11, T + 6, 13);
  }

  const auto dialect = SQLDialect();
  const QString prefix = dialect->SQLFuncSchema, yes = dialect->SQLTrue;
  // The branches follow the same precedence as the choice of objects above. Each gives a
  // parenthesised condition on Obj, with id lists written out again from the parsed numbers rather
  // than from the entered text.
  QString scope;
  if (useNet)
    scope = QStringLiteral("(") + prefix + QStringLiteral("BelongsToObj(Obj.Код_объекта,") + QString::number(netID) +
            QStringLiteral(") = ") + yes + u')';
  else if (!objects.isEmpty())
    scope = QStringLiteral("(Obj.Код_объекта in ") + ObjectListText(objects) + u')';
  else
    scope = QStringLiteral("(") + prefix + QStringLiteral("HasInOwners(Obj.Код_объекта,'") + IdListText(owners) +
            QStringLiteral("') = ") + yes + u')';
  TAnnualReport report(InfoSystem, sheet.get(), T, year);
  report.Pass(0, scope);
  // The owners chosen for the first pass act as users here: the second pass takes objects that
  // belong to balanceOwners and are served by owners.
  if (served)
    report.Pass(1, QStringLiteral("(") + prefix + QStringLiteral("HasInOwners(Obj.Код_объекта,'") +
                       IdListText(balanceOwners) + QStringLiteral("') = ") + yes + QStringLiteral(" AND ") + prefix +
                       QStringLiteral("HasInUsers(Obj.Код_объекта,'") + IdListText(owners) + QStringLiteral("') = ") +
                       yes + u')');

  SheetCell(sheet.get(), T + 193, 1)->SetValue(TVariant::Date(QDateToDateTime(QDate::currentDate())));
  sheet->Activate();
  // Screen updating and visibility come after the last cell is written, so the user is shown the
  // finished sheet.
  application->SetScreenUpdating(true);
  application->SetVisible(true);
  guard.Dismiss();
}

}  // namespace tavex
