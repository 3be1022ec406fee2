// The annual (kind 84) and monthly (kind 85) maintenance schedules of relay
// protection: devices and additional equipment substation by substation,
// grouped by the object they belong to, with their cycles, last works and
// the work planned in the year or month.
#include "core/text/windings.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/standard/defence/defence_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// Builds two workbooks that plan relay maintenance, one for a year and one for a month. The two
// SQL builders share the column, join and filter fragments below and differ in the work subqueries
// they add. Each report first gets its settings and template through PrepareSchedule, then opens
// the template, runs one query per substation and hands the rows to WriteDevices. TStepSheets
// carries the current row through the whole run, so headers, device rows and merges have to be
// written from top to bottom. Borders, column widths and the title follow once the last row is
// known.
QString FirstRowOrder(const QString& Order) {
  const auto d = SQLDialect();
  return QStringLiteral(" ORDER BY ") + Order + u' ' + d->SQLLimit1 + d->SQLAndFirstRow;
}

// Lines 1 to 8 of the device queries.
QString DeviceColumns() {
  // The fragment ends in a comma, so a caller has to add at least one more column before
  // DeviceJoins. The case needs no else branch, because DeviceWhere lets through just the two
  // kinds it names.
  return QStringLiteral("SELECT\r  Объект_проверки.Код_объекта as DefenceID,\r"
                        "  Объект_проверки.Наименование as DefenceName,\r"
                        "  Объект_проверки.Код_типа_объекта as DefenceType,\r"
                        "  Владелец.Код_объекта as ObjectID,\r  Владелец.Наименование as ObjectName,\r"
                        "  Владелец.Код_типа_объекта as ObjectType,\r"
                        "  (case Объект_проверки.Код_типа_объекта\r    when %1 then УРЗА.Код_типа_УРЗА\r"
                        "    when %2 then Доп_оборудование.Код_типа_допоборудования\r  end) as DefenceTypeID,\r")
      .arg(ObjectKindNumber(potDefence))
      .arg(ObjectKindNumber(potAdditionalEquipment));
}

// A device has its details in one of two tables, picked by its kind, so both are outer joins and
// the table of the other kind gives NULL columns. TypeJoin adds Спр_УРЗА, which the annual query
// needs for ComplexDefenceType and the monthly query does not read.
QString DeviceJoins(bool TypeJoin) {
  return QStringLiteral("FROM Объект Объект_проверки\r"
                        "INNER JOIN Объект Владелец ON Владелец.Код_объекта = Объект_проверки.Код_объекта_владельца\r"
                        "LEFT JOIN УРЗА ON Код_УРЗА = Объект_проверки.Код_объекта AND "
                        "Объект_проверки.Код_типа_объекта = %1\r"
                        "LEFT JOIN Доп_оборудование ON Код_допоборудования = Объект_проверки.Код_объекта AND "
                        "Объект_проверки.Код_типа_объекта = %2\r")
             .arg(ObjectKindNumber(potDefence))
             .arg(ObjectKindNumber(potAdditionalEquipment)) +
         (TypeJoin ? QStringLiteral("LEFT JOIN Справочник_типов_УРЗА Спр_УРЗА ON Спр_УРЗА.Код_типа_УРЗА = "
                                    "УРЗА.Код_типа_УРЗА\r")
                   : QString());
}

// The last condition drops devices whose owner is itself a relay protection device, so a nested
// device gets no row of its own. The owner alias comes from DeviceJoins, and the fragment can
// therefore only follow that one.
QString DeviceWhere(int32_t Station) {
  return QStringLiteral("WHERE (Объект_проверки.Код_типа_объекта = %1 OR Объект_проверки.Код_типа_объекта = %2)\r"
                        "AND ")
             .arg(ObjectKindNumber(potDefence))
             .arg(ObjectKindNumber(potAdditionalEquipment)) +
         SQLDialect()->SQLFuncSchema + QStringLiteral("GetObjectSubstationID(Объект_проверки.Код_объекта) = ") +
         QString::number(Station) +
         QStringLiteral("\rAND Владелец.Код_типа_объекта <> %1\r").arg(ObjectKindNumber(potDefence));
}

// Ties a subquery to the device of the outer row. It ends in AND, so a condition has to follow
// directly.
const QString kOfDevice = QStringLiteral(" FROM Работа where Работа.Код_объекта = Объект_проверки.Код_объекта AND ");

}  // namespace

// Gives one row per device with its cycle, the work scheduled in Year, and its last accepted
// works. A device with nothing scheduled in Year still appears, with NULL in the three plan
// columns, unless OnlyOutstanding narrows the list.
QString AnnualScheduleSql(int32_t Year, int32_t Station, bool OnlyOutstanding) {
  const auto d = SQLDialect();
  const QString y = QString::number(Year);
  QString sql = DeviceColumns();
  // The cycle length comes from the maintenance group of the table that matches the device's kind.
  // For additional equipment УРЗА.Является_сложным is NULL, which matches no when branch, so
  // ComplexDefenceType is NULL there as it is for a simple device.
  sql += QStringLiteral("  (case Объект_проверки.Код_типа_объекта\r"
                        "    when %1 then (SELECT Длина_цикла FROM Спр_групп_ТО_УРЗА Спр_ТО WHERE Спр_ТО.Код_группы_ТО = "
                        "УРЗА.Код_группы_ТО)\r"
                        "    when %2 then (SELECT Длина_цикла FROM Спр_групп_ТО_УРЗА Спр_ТО WHERE Спр_ТО.Код_группы_ТО = "
                        "Доп_оборудование.Код_группы_ТО)\r  end) as Cycle,\r"
                        "  (case УРЗА.Является_сложным\r    when ")
             .arg(ObjectKindNumber(potDefence))
             .arg(ObjectKindNumber(potAdditionalEquipment)) +
         d->SQLTrue + QStringLiteral(" then Спр_УРЗА.Описание \r    else NULL \r  end) as ComplexDefenceType,\r");
  // A scalar subquery returns a single column, so the latest work scheduled in the year is looked
  // up three times. Filter and order have to stay the same in the three, or the type, the date and
  // the accepted flag could come from different works.
  for (const auto& [column, alias] : {std::pair{"Код_вида_работы", "WorkTypeID"},
                                      {"Дата_начала_по_графику", "WorkStartDatePlan"},
                                      {"Является_принятой", "IsAccepted"}})
    sql += QStringLiteral("  (SELECT ") + d->SQLTop1 + u' ' + QString::fromUtf8(column) + kOfDevice + d->SQLYearOf +
           QStringLiteral("Дата_начала_по_графику) = ") + y + FirstRowOrder(QStringLiteral("Дата_начала_по_графику DESC")) +
           QStringLiteral(") as ") + QString::fromUtf8(alias) + QStringLiteral(",\r");
  // The same letter has a separate work type code for each of the two object kinds, so both codes
  // are accepted. The brackets around the OR matter: AND binds tighter, and without them the
  // second code would match works of other devices and works not yet accepted.
  for (const auto& [letter, alias] : {std::pair{"Н", "LastNDate"}, {"В", "LastWDate"}})
    sql += QStringLiteral("  (SELECT ") + d->SQLTop1 + QStringLiteral(" Дата_окончания_по_факту") + kOfDevice +
           QStringLiteral("(Код_вида_работы = ") +
           QString::number(GetServiceWorkTypeID(ObjectKindNumber(potDefence), QString::fromUtf8(letter))) +
           QStringLiteral(" OR Код_вида_работы = ") +
           QString::number(GetServiceWorkTypeID(ObjectKindNumber(potAdditionalEquipment), QString::fromUtf8(letter))) +
           QStringLiteral(") AND Является_принятой = ") + d->SQLTrue +
           FirstRowOrder(QStringLiteral("Дата_окончания_по_факту DESC")) + QStringLiteral(") as ") +
           QString::fromUtf8(alias) + QStringLiteral(",\r");
  // The comma sits inside the first alias because these are the final columns of the list, and the
  // last one must not be followed by a comma before FROM.
  for (const auto& [column, alias] : {std::pair{"Код_вида_работы", "LastWorkTypeID,"},
                                      {"Дата_окончания_по_факту", "LastWorkDate"}})
    sql += QStringLiteral("  (SELECT ") + d->SQLTop1 + u' ' + QString::fromUtf8(column) +
           QStringLiteral(" FROM Работа where Работа.Код_объекта = Объект_проверки.Код_объекта AND Является_принятой = ") +
           d->SQLTrue + FirstRowOrder(QStringLiteral("Дата_окончания_по_факту DESC")) + QStringLiteral(") as ") +
           QString::fromUtf8(alias) + u'\r';
  sql += DeviceJoins(true) + DeviceWhere(Station);
  // Takes the device's first unaccepted work, latest actual start first and then latest planned
  // start, and keeps the device if that work is scheduled in Year. A NULL accepted flag counts as
  // not accepted. With Year 2024, a device whose first such work is scheduled for 2023 is left
  // out.
  if (OnlyOutstanding)
    sql += QStringLiteral("AND (SELECT ") + d->SQLTop1 + u' ' + d->SQLYearOf + QStringLiteral("Дата_начала_по_графику)") +
           kOfDevice + d->SQLIsNull + QStringLiteral("(Является_принятой,") + d->SQLFalse + QStringLiteral(") = ") +
           d->SQLFalse + QStringLiteral(" order by Дата_начала_по_факту Desc,Дата_начала_по_графику Desc ") +
           d->SQLLimit1 + d->SQLAndFirstRow + QStringLiteral(") = ") + y + u'\r';
  return sql + QStringLiteral("ORDER BY ObjectType, ObjectName");
}

// Lists only devices that have work scheduled in the given month, unlike the annual query, which
// keeps the idle ones too. The same period text serves the columns and the exists test, so a
// listed device has a work for the columns to find.
QString MonthlyScheduleSql(int32_t Year, int32_t Month, int32_t Station) {
  const auto d = SQLDialect();
  // SQLYearOf and SQLMonthOf open a bracket that the text after the column name closes. Both parts
  // are needed, since the month alone would match the same month of other years.
  const QString period = d->SQLYearOf + QStringLiteral("Дата_начала_по_графику) = ") + QString::number(Year) +
                         QStringLiteral(" AND ") + d->SQLMonthOf + QStringLiteral("Дата_начала_по_графику) = ") +
                         QString::number(Month);
  QString sql = DeviceColumns();
  // The blank after the first-row prefix: "Top 1Дата..." is no column.
  for (const auto& [column, alias] : {std::pair{"Код_вида_работы", "WorkTypeID,"},
                                      {"Дата_начала_по_графику", "WorkStartDatePlan"}})
    sql += QStringLiteral("  (SELECT ") + d->SQLTop1 + u' ' + QString::fromUtf8(column) + kOfDevice + period +
           FirstRowOrder(QStringLiteral("Дата_начала_по_графику DESC")) + QStringLiteral(") as ") +
           QString::fromUtf8(alias) + u'\r';
  sql += DeviceJoins(false) + DeviceWhere(Station) + QStringLiteral("AND exists(SELECT ") + d->SQLTop1 +
         QStringLiteral(" 1") + kOfDevice + period + u' ' + d->SQLLimit1 + d->SQLAndFirstRow + QStringLiteral(")\r");
  return sql + QStringLiteral("ORDER BY ObjectType, ObjectName");
}

namespace {

// Sheets filled in step: a row R of the first sheet is row R + Offset of
// each other sheet.
struct TStepSheets {
  // Plain pointers: the caller's ComPtr variables have to outlive this object. Offsets runs
  // parallel to Sheets, and its first entry has to be 0 because R is counted on the first sheet.
  std::vector<IWorkSheet*> Sheets;
  std::vector<int32_t> Offsets;
  int32_t R = 0;

  // The other sheets go first, because they need R as it stands before the insert. The call on the
  // first sheet takes R itself, and the callers count on R then being the new row. Inserting in
  // each sheet at once is what keeps the offsets valid for the whole run.
  void Insert() {
    for (size_t i = 1; i < Sheets.size(); ++i) InsertSheetRowsAt(Sheets[i], R + Offsets[i], 1);
    InsertSheetRows(Sheets[0], R, 1);
  }
  void Set(size_t Sheet, int32_t Column, const TVariant& Value) {
    SheetCell(Sheets[Sheet], R + Offsets[Sheet], Column)->SetValue(Value);
  }
  void SetAll(int32_t Column, const TVariant& Value) {
    for (size_t i = 0; i < Sheets.size(); ++i) Set(i, Column, Value);
  }
  // Joins the cells from row First down to the current row. First is a row of the first sheet and
  // gets the same offset as R.
  void Merge(int32_t Column, int32_t First) {
    for (size_t i = 0; i < Sheets.size(); ++i)
      MergeAndAlignRange(Sheets[i], First + Offsets[i], Column, R + Offsets[i], Column, false, 0);
  }
  // Adds a row of its own for the substation, so a substation whose query returns nothing still
  // shows its name.
  void Header(const QString& Name, int32_t LastColumn) {
    Insert();
    for (size_t i = 0; i < Sheets.size(); ++i) {
      ComPtr<IRange> cell = SheetCell(Sheets[i], R + Offsets[i], 1);
      cell->SetValue(TVariant(Name));
      cell->Font()->SetSize(10);
      cell->Font()->SetBold(true);
      MergeAndAlignRange(Sheets[i], R + Offsets[i], 1, R + Offsets[i], LastColumn, false, 0);
    }
  }
};

// The row starts at 0, so a lookup that leaves it there yields Default, and a template without the
// name still gets a usable position.
int32_t AnchorRow(IWorkSheet* Sheet, const QString& Name, int32_t Default) {
  int32_t row = 0;
  GetRangeRow(FindNamedRange(Sheet, Name).get(), row);
  return row > 0 ? row : Default;
}

// A stored date of zero counts as no date, just like NULL. YearOf makes no such test, so call
// HasDate first.
bool HasDate(const TField& Field) { return !Field.IsNull() && Field.AsDateTime() > 0; }
int32_t YearOf(const TField& Field) { return DateTimeToQDate(Field.AsDateTime()).year(); }

// The walk over one substation's devices: owner groups merged down
// OwnerColumn; Write fills a device's row.
void WriteDevices(TStepSheets& S, TADOQuery& Q, int32_t OwnerColumn, const std::function<void(TADOQuery&)>& Write) {
  int32_t previous = 0, groupStart = S.R;
  for (Q.First(); !Q.Eof(); Q.Next()) {
    const int32_t owner = Q.FieldByName(QStringLiteral("ObjectID")).AsInteger();
    if (owner != previous) {
      if (previous != 0) S.Merge(OwnerColumn, groupStart);
      previous = owner;
      S.Insert();
      groupStart = S.R;
      S.SetAll(OwnerColumn, TVariant(Q.FieldByName(QStringLiteral("ObjectName")).AsString()));
      // The step back makes the first device share the row that holds the owner's name. Say the
      // header is row 10: the insert gives row 11, R returns to 10, and the test below moves it to
      // 11 without a second insert. The owner's next device finds R at 11 and inserts row 12, and
      // the group is merged over rows 11 to 12.
      S.R = groupStart - 1;
    }
    if (S.R < groupStart)
      S.R = groupStart;
    else
      S.Insert();
    Write(Q);
  }
  // The loop closes a group only when the next one starts, so the last group is closed here.
  if (previous != 0) S.Merge(OwnerColumn, groupStart);
}

void Centre(IWorkSheet* Sheet, int32_t FirstCol, int32_t LastCol) {
  Sheet->Range()
      ->Item(TVariant::Dispatch(SheetCell(Sheet, 1, FirstCol).get()), TVariant::Dispatch(SheetCell(Sheet, 100, LastCol).get()))
      ->SetHorizontalAlignment(xlCenter);
}

// The scope step shared by both schedules: settings, filter and template.
bool PrepareSchedule(TReportKindCode Kind, const QString& Template, TDefenceReportValues& Values, QString& Filter,
                     QString& Suffix, QString& Path) {
  TDefenceReportState& state = DefenceReportState();
  DefenceReportScope scope;
  if (!AskDefenceReportSettings(Kind, scope, Values)) return false;
  if (!state.CurrentObject) BuildSubstationScopeFilter(scope, Filter, Suffix);
  return CheckReportTemplate(state.InfoSystem.get(), Template, Path);
}

}  // namespace

void BuildAnnualMaintenanceSchedule(IApplication* App) {
  TDefenceReportState& state = DefenceReportState();
  TDefenceReportValues values;
  QString filter, suffix, path;
  if (!PrepareSchedule(rkAnnualRelayMaintenance, QStringLiteral("УРЗА - годовой график ТО.xls"), values, filter, suffix, path)) return;
  ui::THourglass hourglass;
  if (!App) return;
  TReportWorkbookGuard guard(App);
  App->SetScreenUpdating(false);
  ComPtr<IWorkSheets> sheets = App->Workbooks()->Open(path)->Worksheets();
  ComPtr<IWorkSheet> s1 = sheets->Item(1), s2 = sheets->Item(2), s3 = sheets->Item(3);
  const int32_t titleRow = AnchorRow(s1.get(), QStringLiteral("Title"), 1);
  const int32_t tableRow = AnchorRow(s1.get(), QStringLiteral("Table"), titleRow + 3);
  const int32_t table2Row = AnchorRow(s1.get(), QStringLiteral("Table2"), AnchorRow(s1.get(), QStringLiteral("Title2"), 1) + 3);
  const int32_t table3Row = AnchorRow(s1.get(), QStringLiteral("Table3"), AnchorRow(s1.get(), QStringLiteral("Title3"), 1) + 3);
  // The offsets are the distances between the table anchors and may be negative. With anchors in
  // rows 6 and 4 the offset is -2, so row 20 of the first sheet goes with row 18 of the second.
  TStepSheets s{{s1.get(), s2.get(), s3.get()}, {0, table2Row - tableRow, table3Row - tableRow}, tableRow};
  int32_t number = 0;
  for (const ComPtr<IPowerSubStation>& station : ListScopeSubstations(filter)) {
    s.Header(station->Name(), 3);
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(AnnualScheduleSql(values.Year, station->Id(), values.OnlyOutstanding));
    WriteDevices(s, q, 2, [&](TADOQuery& Q) {
      auto field = [&Q](const char* Name) -> const TField& { return Q.FieldByName(QString::fromUtf8(Name)); };
      // The number is not reset per substation, so it runs on through the whole report.
      s.SetAll(1, TVariant(++number));
      s.SetAll(3, TVariant(field("DefenceName").AsString()));
      if (!field("ComplexDefenceType").IsNull()) {
        s.Set(0, 4, TVariant(field("ComplexDefenceType").AsString()));
        s.Set(2, 4, TVariant(field("ComplexDefenceType").AsString()));
      }
      // The second sheet has one column for the last date where the others have two, and there the
      // В work wins over the Н work. With Н in 2015 and В in 2019 the first sheet shows both years
      // and the second shows 2019. With no В date the second sheet falls back to the Н year.
      const bool lastW = HasDate(field("LastWDate"));
      if (HasDate(field("LastNDate"))) {
        const TVariant year(YearOf(field("LastNDate")));
        s.Set(0, 5, year);
        s.Set(2, 5, year);
        if (!lastW) s.Set(1, 4, year);
      }
      if (lastW) {
        const TVariant year(YearOf(field("LastWDate")));
        s.Set(0, 6, year);
        s.Set(1, 4, year);
        s.Set(2, 7, year);
      }
      if (!field("LastWorkTypeID").IsNull()) {
        s.Set(0, 7, TVariant(GetServiceWorkTypeAbbr(field("LastWorkTypeID").AsInteger())));
        if (HasDate(field("LastWorkDate"))) s.Set(0, 8, TVariant(YearOf(field("LastWorkDate"))));
      }
      if (!field("Cycle").IsNull()) {
        const TVariant cycle(field("Cycle").AsInteger());
        s.Set(0, 9, cycle);
        s.Set(1, 5, cycle);
        s.Set(2, 6, cycle);
      }
      if (!field("WorkTypeID").IsNull()) {
        const TVariant letter(GetServiceWorkTypeAbbr(field("WorkTypeID").AsInteger()));
        const int32_t month = HasDate(field("WorkStartDatePlan")) ? DateTimeToQDate(field("WorkStartDatePlan").AsDateTime()).month() : 0;
        // The month is added to the column before January, so January to December fill columns 10
        // to 21 on the first sheet, 7 to 18 on the second and 8 to 19 on the third. Month 0 has to
        // be kept out: on the first sheet it would overwrite the cycle in column 9.
        if (month > 0) {
          s.Set(0, 9 + month, letter);
          s.Set(1, 6 + month, letter);
          s.Set(2, 7 + month, letter);
        }
        s.Set(1, 6, letter);
        if (!field("IsAccepted").IsNull() && field("IsAccepted").AsBoolean())
          s.Set(0, 22, TVariant(QStringLiteral("принята")));
      }
    });
  }
  Centre(s1.get(), 4, 9);
  Centre(s2.get(), 4, 6);
  Centre(s3.get(), 4, 7);
  SetBlockBorders(s1.get(), tableRow - 2, 1, s.R, 22, 3, false);
  SetBlockBorders(s2.get(), table2Row - 2, 1, s.R + s.Offsets[1], 18, 3, false);
  SetBlockBorders(s3.get(), table3Row - 2, 1, s.R + s.Offsets[2], 19, 3, false);
  for (IWorkSheet* sheet : s.Sheets) sheet->Columns()->AutoFit();
  const QString outstanding = values.OnlyOutstanding ? QStringLiteral("(только невыполненные работы)") : QString();
  // The year is filled into its own fragment before joining, so a percent sign in a substation's
  // name is never taken for a placeholder.
  const QString year = QStringLiteral(" на %1 г. ").arg(values.Year);
  const QString title = state.CurrentObject
                            ? QStringLiteral("Годовой график ТО УРЗА подстанции \"") + state.CurrentObject->Name() + u'"' +
                                  year + outstanding
                            : QStringLiteral("Годовой график ТО УРЗА подстанций") + suffix + year + outstanding;
  // Written after AutoFit, so the length of the title cannot widen the first column.
  WriteTitleRow(s1.get(), title, titleRow, 1, 21);
  s1->Activate();
  App->SetScreenUpdating(true);
  App->SetVisible(true);
  // Dismissed as the very last step, so an exception anywhere above still meets an armed guard.
  guard.Dismiss();
}

void BuildMonthlyMaintenanceSchedule(IApplication* App) {
  TDefenceReportState& state = DefenceReportState();
  TDefenceReportValues values;
  QString filter, suffix, path;
  if (!PrepareSchedule(rkMonthlyRelayMaintenance, QStringLiteral("УРЗА - месячный график ТО.xls"), values, filter, suffix, path)) return;
  static const char* const months[12] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                         "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
  // The range test protects the array index: month 1 reads entry 0 and month 12 entry 11, while
  // any other value leaves the name empty.
  const QString monthName = values.Month >= 1 && values.Month <= 12 ? QString::fromUtf8(months[values.Month - 1]) : QString();
  ui::THourglass hourglass;
  if (!App) return;
  TReportWorkbookGuard guard(App);
  App->SetScreenUpdating(false);
  ComPtr<IWorkSheet> sheet = App->Workbooks()->Open(path)->Worksheets()->Item(1);
  const int32_t titleRow = AnchorRow(sheet.get(), QStringLiteral("Title"), 1);
  const int32_t tableRow = AnchorRow(sheet.get(), QStringLiteral("Table"), titleRow + 3);
  // A single sheet with offset 0 lets this report use the same walk and row counting as the annual
  // one.
  TStepSheets s{{sheet.get()}, {0}, tableRow};
  for (const ComPtr<IPowerSubStation>& station : ListScopeSubstations(filter)) {
    s.Header(station->Name(), 2);
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(MonthlyScheduleSql(values.Year, values.Month, station->Id()));
    WriteDevices(s, q, 1, [&](TADOQuery& Q) {
      s.Set(0, 2, TVariant(Q.FieldByName(QStringLiteral("DefenceName")).AsString()));
      const TField& work = Q.FieldByName(QStringLiteral("WorkTypeID"));
      if (!work.IsNull()) s.Set(0, 4, TVariant(GetServiceWorkTypeAbbr(work.AsInteger())));
    });
  }
  Centre(sheet.get(), 4, 4);
  SetBlockBorders(sheet.get(), tableRow - 2, 1, s.R, 5, 3, false);
  sheet->Columns()->AutoFit();
  // The month number goes into the heading row just above the table anchor, which the inserts
  // further down do not move.
  SheetCell(sheet.get(), tableRow - 1, 4)->SetValue(TVariant(values.Month));
  const QString when = QStringLiteral(" на ") + monthName + QStringLiteral(" месяц %1 г.").arg(values.Year);
  const QString title = state.CurrentObject
                            ? QStringLiteral("График ТО УРЗА подстанции \"") + state.CurrentObject->Name() + u'"' + when
                            : QStringLiteral("График ТО УРЗА подстанций") + suffix + when;
  WriteTitleRow(sheet.get(), title, titleRow, 1, 5);
  sheet->Activate();
  App->SetScreenUpdating(true);
  App->SetVisible(true);
  guard.Dismiss();
}

}  // namespace tavex
