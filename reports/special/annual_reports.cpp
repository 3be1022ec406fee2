// The annual equipment reports (power transformers, switching apparatus,
// instrument transformers): the equipment installed at the end of a year,
// in the network, in the network and older than 25 years, and damaged in
// the year, per template row; optionally a second pass for the equipment
// on another owner's balance that the user's organisation serves. One
// generator; the kinds differ in the data of TAnnualKind.

#include <QDate>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/special/temp_table.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_more.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace annual {

// One mode holds for the whole run and picks both the labels and the scope condition. A second
// pass occurs in amOwners alone, because served is set in the dialog branch and requires that no
// net was chosen.
enum TAnnualMode { amSubstation, amSelection, amNet, amOwners };

// The dialect's words and the run's year, for the statements.
struct TDialectWords {
  // Y already carries its opening parenthesis, so each use has to close it after the date
  // expression. S is put directly before a function name, and N before a parenthesis with the
  // value and its substitute.
  QString S, Y, N, T, F, Year;
  TDialectWords(int32_t Y_) {
    const auto d = SQLDialect();
    S = d->SQLFuncSchema, Y = d->SQLYearOf, N = d->SQLIsNull, T = d->SQLTrue, F = d->SQLFalse;
    Year = QString::number(Y_);
  }
  // The age and defect columns over the object id Key, lines indented by
  // Indent blanks.
  QString Age(const QString& Key, const QString& Indent) const {
    // The age is a difference of calendar years, without regard to month and day. The comparison
    // is strict: for the year 2024 a unit of 1999 gives 25 and counts 0, a unit of 1998 gives 26
    // and counts 1. An unknown creation date becomes -1 and so counts as not old.
    return Indent + QStringLiteral("(case\r") + Indent + QStringLiteral("  when ") + N + u'(' + Year + u'-' + Y + S +
           QStringLiteral("GetCreationDate(") + Key + QStringLiteral(")),-1)>25 then 1\r") + Indent +
           QStringLiteral("  else 0\r") + Indent + QStringLiteral("end)");
  }
  // The test is an EXISTS, so a unit with several defects in the year still yields a single 1 and
  // no duplicate rows, which a join to the defects would produce. Select may be "SELECT 1" or
  // "SELECT *", as EXISTS looks at the presence of rows and not at their columns.
  QString Damaged(const QString& Key, const QString& Indent, const QString& Select) const {
    return Indent + QStringLiteral("(case\r") + Indent + QStringLiteral("  when exists(") + Select +
           QStringLiteral(" FROM Неисправность Where Неисправность.Код_объекта = ") + Key + QStringLiteral(" AND (") + Y +
           QStringLiteral("Дата_обнаружения) = ") + Year + QStringLiteral(")) then 1\r") + Indent +
           QStringLiteral("  else 0\r") + Indent + QStringLiteral("end)");
  }
};

// Builds one SELECT per transformer table and joins them with UNION ALL, so that all windings
// types land in one temporary table with the same columns in the same order. C is the scope
// condition; it refers to Obj.Код_объекта, which is why Obj is in the FROM list although no column
// is taken from it.
QString Statement62(const TDialectWords& p, const TReportTempTable& Table, const QString& C) {
  struct TTransformerTables {
    // Mono is null where the member reads no single-phase flag from its dictionary; the dialect's
    // false then fills the column, since the members of a UNION must agree in their columns. Alias
    // has to match the alias written in Tables.
    const char *Alias, *Mono, *Select, *Tables;
  };
  const TTransformerTables tables[] = {
      {"Trans2W", nullptr, "SELECT 1", "Справочник_двухобм_тр Dict, Двухобмоточный_трансформатор Trans2W"},
      {"Trans3W", "Dict.Является_однофазным", "SELECT 1", "Справочник_трехобм_тр Dict, Трехобмоточный_трансформатор Trans3W"},
      {"TransSW", nullptr, "SELECT *", "Справочник_тр_расщ_обм Dict, Трансформатор_расщ_обм TransSW"},
      {"AutoTrans", "Dict.Является_однофазным", "SELECT *", "Справочник_автотрансформаторов Dict, Автотрансформатор AutoTrans"},
  };
  QString sql = Table.Head();
  bool first = true;
  for (const TTransformerTables& kind : tables) {
    // Age, defects and network membership are all looked up by this key, the transformer's id,
    // which the WHERE clause equates with the object id.
    const QString a = QString::fromUtf8(kind.Alias), key = a + QStringLiteral(".Код_трансформатора");
    const QString i = first ? QStringLiteral(" ") : QStringLiteral("  ");
    if (!first) sql += QStringLiteral("\rUNION ALL\r");
    // Snom is stored times 1000, and the aggregates divide the sums by 1000 again: two units of 16
    // are summed as 32000 and shown as 32. The row code function receives the multiplied value.
    // The own-needs flag goes through the null substitute, so a transformer with no flag set is
    // kept and one with a true flag is dropped. The INTO clause belongs to the first member alone,
    // because a UNION has a single target.
    sql += QStringLiteral("( SELECT Dict.Unom_ВН as HV, Trans.Snom*1000 as S,\r") + i + p.S + QStringLiteral("IsInNet(") +
           key + QStringLiteral(") as InNet,\r") + p.Age(key, i) + u'\r' + i + QStringLiteral("as MoreThan25,\r") + i +
           (kind.Mono ? QString::fromUtf8(kind.Mono) : p.F) + QStringLiteral(" as IsMonophase,\r") +
           p.Damaged(key, i, QString::fromUtf8(kind.Select)) + u'\r' + i + QStringLiteral("as WasDamaged\r") +
           (first ? Table.Into() : QString()) + i + QStringLiteral("FROM ") + QString::fromUtf8(kind.Tables) +
           QStringLiteral(", Трансформатор Trans, Объект Obj\r") + i + QStringLiteral("WHERE (") + p.N +
           QStringLiteral("(Trans.Собственных_нужд, ") + p.F + QStringLiteral(")=") + p.F +
           QStringLiteral(" AND Obj.Код_объекта = Trans.Код_трансформатора) AND (Dict.Код_типа_трансформатора = ") + a +
           QStringLiteral(".Код_типа_трансформатора) AND (") + a + QStringLiteral(".Код_трансформатора = Trans.Код_трансформатора)\r") +
           C + u')';
    first = false;
  }
  return sql;
}

// Collects four kinds of circuit breaker and the disconnectors into one table. The text relies on
// KindWithDictionary giving the aliases Q for the apparatus and Dict for its dictionary. The type,
// description, voltage class and low-oil flag are kept as columns, since the row code is computed
// from them later, in the grouping statement.
QString Statement65(const TDialectWords& p, const TReportTempTable& Table, const QString& C) {
  const QString key = QStringLiteral("Obj.Код_объекта"), switchJoin =
      QStringLiteral("WHERE Obj.Код_объекта = Q.Код_коммутатора AND Q.Код_типа_выключателя = Dict.Код_типа_выключателя");
  // The flag marks the one member whose dictionary is asked for Является_маломасляным; the others
  // get a constant false in that column.
  const std::pair<QString, bool> members[] = {
      {KindWithDictionary(potOilSwitch), true},
      {KindWithDictionary(potAirSwitch), false},
      {KindWithDictionary(potVacuumSwitch), false},
      {KindWithDictionary(potGasSwitch), false},
      {KindWithDictionary(potDisconnector), false},
  };
  QString sql = Table.Head();
  bool first = true;
  for (const auto& [tables, oil] : members) {
    if (!first) sql += QStringLiteral("\rUNION ALL\r");
    // Disconnectors refer to their dictionary by another column than the breakers, so the join is
    // chosen by looking for the table's name in the FROM text.
    const bool disconnectors = tables.contains(QStringLiteral("Разъединитель"));
    sql += QStringLiteral("(SELECT Obj.Код_типа_объекта as ObjType, Dict.Описание as Name,\r  ") + p.S +
           QStringLiteral("UnomIdByValue(Dict.Unom) as UnomID, ") + p.S + QStringLiteral("IsInNet(Obj.Код_объекта) as InNet,\r") +
           p.Age(key, QStringLiteral("  ")) + QStringLiteral(" as MoreThan25,\r") +
           p.Damaged(key, QStringLiteral("  "), QStringLiteral("SELECT *")) + QStringLiteral(" as WasDamaged,\r  ") +
           (oil ? p.N + QStringLiteral("(Dict.Является_маломасляным,") + p.F + u')' : p.F) +
           QStringLiteral(" as IsLowOil\r") + (first ? Table.Into() : QString()) + QStringLiteral("FROM Объект Obj, ") +
           tables + u'\r' +
           (disconnectors ? QStringLiteral("WHERE Obj.Код_объекта = Q.Код_коммутатора AND Q.Код_типа_разъединителя = "
                                           "Dict.Код_типа_разъединителя")
                          : switchJoin) +
           u'\r' + C + u')';
    first = false;
  }
  return sql;
}

// Here the row code is computed while the table is filled and stored as Num, so this kind has no
// code function. Current transformers take codes 2 to 11 and voltage transformers 14 to 29, which
// keeps the two groups apart in a single table.
QString Statement66(const TDialectWords& p, const TReportTempTable& Table, const QString& C) {
  const QString key = QStringLiteral("Obj.Код_объекта");
  // Num is a list of WHEN branches for the voltage class and must end in a line break, as the ELSE
  // follows directly. A class without a branch gets 0, and the grouping statement leaves code 0
  // out.
  auto member = [&](const QString& Num, bool First, const char* Tables, const char* Join) {
    return QStringLiteral("(SELECT\r  (case ") + p.S + QStringLiteral("UnomIDByValue(Dict.Unom)\r") + Num +
           QStringLiteral("    else 0\r  end) as Num,\r  ") + p.S + QStringLiteral("IsInNet(Obj.Код_объекта) as InNet,\r") +
           p.Age(key, QStringLiteral("  ")) + QStringLiteral(" as MoreThan25,\r") +
           p.Damaged(key, QStringLiteral("  "), QStringLiteral("SELECT *")) + QStringLiteral(" as WasDamaged\r") +
           (First ? Table.Into() : QString()) + QStringLiteral("FROM Объект Obj, ") + QString::fromUtf8(Tables) +
           QStringLiteral("\rWHERE  Obj.Код_объекта = ") + QString::fromUtf8(Join) +
           QStringLiteral(" AND Q.Код_типа_трансформатора = Dict.Код_типа_трансформатора\r") + C + u')';
  };
  QString current;
  // Classes 2 and 1 share code 11, so their units are summed in one row.
  for (const auto& [cls, code] : std::vector<std::pair<int, int>>{{7, 2}, {6, 3}, {5, 5}, {4, 7}, {3, 9}, {2, 11}, {1, 11}})
    current += QStringLiteral("    when %1 then %2\r").arg(cls).arg(code);
  QString voltage;
  // A voltage transformer of class 5 gets code 17, which Row66 turns into row T+29. The classes 3,
  // 2 and 1 are added below, because there the code also depends on the capacitive flag.
  for (const auto& [cls, code] : std::vector<std::pair<int, int>>{{7, 14}, {6, 15}, {5, 17}, {4, 19}})
    voltage += QStringLiteral("    when %1 then %2\r").arg(cls).arg(code);
  // Makes the nested CASE for one class. A flag that is null does not match the WHEN and falls to
  // the ELSE, so such a unit counts as not capacitive.
  auto capacitive = [&](int yes, int no) {
    return QStringLiteral("      case Dict.Является_емкостным\r        when ") + p.T +
           QStringLiteral(" then %1\r        else %2\r      end\r").arg(yes).arg(no);
  };
  // Class 3 splits into 27 and 22, while classes 2 and 1 both split into 29 and 24. The highest of
  // these codes must stay within the kind's LastCode, or its row is skipped when the results are
  // written.
  voltage += QStringLiteral("    when 3 then\r") + capacitive(27, 22) + QStringLiteral("    when 2 then \r") +
             capacitive(29, 24) + QStringLiteral("    when 1 then\r") + capacitive(29, 24);
  return Table.Head() +
         member(current, true, "Трансформатор_тока Q, Справочник_трансформаторов_тока Dict", "Q.Код_трансформатора_тока") +
         QStringLiteral("\rUNION ALL\r") +
         member(voltage, false, "Трансформатор_напряжения Q, Справочник_трансформаторов_напряжения Dict",
                "Q.Код_трансформатора_напряжения");
}

// Ties a column of the grouping statement to a column of the sheet. Alias must be one of the names
// in the kind's Aggregates. Real selects reading as a floating-point number, needed for powers,
// where reading an integer would lose the fraction.
struct TColumn {
  const char* Alias;
  int32_t Column;
  bool Real;
};

// Everything in which the kinds differ, so that RunAnnualReport needs no branch on the kind. The
// row numbers here are offsets from the title row, while the column numbers are absolute.
struct TAnnualKind {
  TReportKindCode Kind;
  const char* Noun;
  int32_t ServedColumn, FitLastColumn, DateRow;
  bool SelectionLabel;  // "Набор объектов" in the selection mode
  QString (*Statement)(const TDialectWords&, const TReportTempTable&, const QString&);
  // The code expression is appended directly to this text, so it has to end with a comma and white
  // space. Both passes run the same statement and differ in the columns they pick from it.
  const char* Aggregates;  // statement 2 before its code; %1 the code expression
  const char* Code;        // the row code over the table's columns
  std::vector<TColumn> Pass1, Pass2;
  // Called after the code has been checked against 1 .. LastCode, so it needs no range check of
  // its own.
  int32_t (*Row)(int32_t Code);  // from the title row
  int32_t LastCode;              // codes 1 .. LastCode name rows of the template
};

// Kind 62's three bands keep rows T+16 and T+19 to the template.
int32_t Row62(int32_t Code) { return Code <= 2 ? 13 + Code : Code <= 4 ? 14 + Code : 15 + Code; }
// Codes follow the rows without gaps: code 16 goes to T+28, which is sheet row 29 when the title
// is in row 1.
int32_t Row65(int32_t Code) { return 12 + Code; }
int32_t Row66(int32_t Code) { return 12 + Code; }

// The flags are multiplied as a logical AND: with 0 and 1 as values, InNet*MoreThan25 is 1 just
// for a unit that is both in the network and old, so the sum is their number.
const char* const kCountAggregates =
    "SELECT COUNT(*) as TotalCount,\rSUM(1*InNet) as InNetTotalCount,\rSUM(1*InNet*MoreThan25) as OldInNetTotalCount,\r"
    "SUM(1*WasDamaged) as DamagedTotalCount,\rSUM(1*InNet*WasDamaged) as DamagedInNetTotalCount,\r";
const std::vector<TColumn> kCountPass1{{"TotalCount", 7, false},
                                       {"InNetTotalCount", 8, false},
                                       {"OldInNetTotalCount", 9, false},
                                       {"DamagedTotalCount", 10, false},
                                       {"DamagedInNetTotalCount", 11, false}};
// Fewer columns than in the first pass: the number in the network and the number of damaged units
// in the network are not shown for the served equipment.
const std::vector<TColumn> kCountPass2{
    {"TotalCount", 14, false}, {"OldInNetTotalCount", 15, false}, {"DamagedTotalCount", 16, false}};

// The list is built on the first call and lives until the program ends, so the returned reference
// may be kept. An entry must be added here for a kind before it can be run; any other kind throws.
const TAnnualKind& AnnualKind(TReportKindCode Kind) {
  static const std::vector<TAnnualKind> kinds{
      {rkAnnualPowerTransformers, "силовых трансформаторов", 21, 20, 31, true, &Statement62,
       "SELECT COUNT(*) as TotalCount,\rSUM(1*InNet) as InNetTotalCount,\rSUM(1*InNet*MoreThan25) as OldInNetTotalCount,\r"
       "SUM(S)/1000 as TotalPower,\rSUM(1*InNet*S)/1000 as InNetTotalPower,\rSUM(1*InNet*MoreThan25*S)/1000 as "
       "OldInNetTotalPower,\rSUM(1*WasDamaged) as DamagedTotalCount,\rSUM(1*InNet*WasDamaged) as DamagedInNetTotalCount,\r"
       "SUM(1*WasDamaged*S)/1000 as DamagedTotalPower,\rSUM(1*InNet*WasDamaged*S)/1000 as DamagedInNetTotalPower,\r",
       "fn_ForReport62(S,HV,IsMonophase)",
       {{"TotalCount", 7, false},
        {"InNetTotalCount", 8, false},
        {"OldInNetTotalCount", 9, false},
        {"TotalPower", 10, true},
        {"InNetTotalPower", 11, true},
        {"OldInNetTotalPower", 12, true},
        {"DamagedTotalCount", 13, false},
        {"DamagedInNetTotalCount", 14, false},
        {"DamagedTotalPower", 15, true},
        {"DamagedInNetTotalPower", 16, true}},
       {{"TotalCount", 21, false},
        {"OldInNetTotalCount", 22, false},
        {"TotalPower", 23, true},
        {"OldInNetTotalPower", 24, true},
        {"DamagedTotalCount", 25, false},
        {"DamagedTotalPower", 26, true}},
       &Row62, 13},
      {rkAnnualSwitchingDevices, "коммутационных аппаратов", 14, 13, 93, false, &Statement65, kCountAggregates,
       "fn_ForReport65(ObjType, Name, UnomID, IsLowOil)", kCountPass1, kCountPass2, &Row65, 26},
      {rkAnnualInstrumentTransformers, "измерительных трансформаторов", 14, 13, 44, false, &Statement66, kCountAggregates, nullptr, kCountPass1,
       kCountPass2, &Row66, 29},
  };
  for (const TAnnualKind& k : kinds)
    if (k.Kind == Kind) return k;
  throw Exception(QStringLiteral("Нет годового отчета %1").arg(ReportKindNumber(Kind)));
}

// Settles the scope first, then opens the template, writes the headings, fills the rows in one or
// two passes and dates the sheet. A cancelled dialog returns before the template is checked or
// opened.
void RunAnnualReport(IApplication* Application, TReportKindCode Kind) {
  const TAnnualKind& kind = AnnualKind(Kind);
  TSpecialReportFrame frame(Application, Kind);
  TSpecialReportContext& context = SpecialReportContext();

  // The previous year stays in force for a current object or a selection; the dialog is the one
  // place that replaces it.
  int32_t year = QDate::currentDate().year() - 1;
  bool useNet = false, served = false;
  int32_t netID = 0;
  QString netName, owners, ownersText, balance, balanceText;
  // A power net is turned from the current object into a net scope. CurrObj has to be cleared, as
  // the mode is later chosen by testing it first and the net would be treated as a substation.
  if (context.CurrObj && context.CurrObj->ObjectTypeID() == potPowerNet) {
    useNet = true;
    netID = context.CurrObj->Id();
    netName = context.CurrObj->Name();
    context.CurrObj = nullptr;
  } else if (!context.CurrObj && ParseIdList(context.ObjIDList).isEmpty()) {
    // Reached when there is neither a current object nor an id in the list, so the user has to
    // name the scope.
    TReportSettings62 dialog(ui::MainForm(), frame.Info());
    if (ui::ShowModal(dialog) != ui::mrOk) return;
    year = dialog.YearFrm;
    useNet = dialog.UseNetFrm;
    netID = dialog.NetIDFrm;
    netName = dialog.NetEdit->text();
    owners = dialog.OwnerIDsListFrm;
    ownersText = dialog.OwnersEdit->text();
    balance = dialog.OwnerIDsList2Frm;
    balanceText = dialog.OwnersEdit2->text();
    served = dialog.IncludeServedFrm && !useNet;
  }
  const QList<int32_t> selection = ParseIdList(context.ObjIDList);
  const QList<int32_t> ownerIDs = ParseIdList(owners), balanceIDs = ParseIdList(balance);
  // The order decides: a current object wins over a selection, and a selection over a net. With
  // nothing else given the owners apply.
  const TAnnualMode mode = context.CurrObj          ? amSubstation
                           : !selection.isEmpty()   ? amSelection
                           : useNet                 ? amNet
                                                    : amOwners;
  if (!frame.CheckTemplate()) return;
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  const int32_t T = frame.TitleRow;
  auto text = [&](int32_t Row, int32_t Column, const QString& Value) { SheetCell(sheet, Row, Column)->SetValue(TVariant(Value)); };
  // The leading apostrophe makes the spreadsheet keep the entry as text; without it 12/2024 could
  // be taken for a date. It does not show in the cell's value.
  SheetCell(sheet, T + 2, 3)->SetText(QStringLiteral("'12/") + QString::number(year));
  const QString noun = QString::fromUtf8(kind.Noun);
  const QString installed = QStringLiteral("Установлено ") + noun;
  switch (mode) {
    case amSubstation:
      text(T + 3, 1, QStringLiteral("Подстанция:"));
      text(T + 3, 3, context.CurrObj->Name());
      text(T + 5, 7, installed + QStringLiteral(" на подстанции, на конец года"));
      break;
    case amSelection:
      // For a kind without the label, C of row T+3 stays as it is in the template, and the heading
      // leaves out the words about the network.
      if (kind.SelectionLabel) text(T + 3, 3, QStringLiteral("Набор объектов"));
      text(T + 5, 7, installed + (kind.SelectionLabel ? QStringLiteral(" в сети") : QString()) +
                         QStringLiteral(", на конец года"));
      break;
    case amNet:
      text(T + 3, 1, QStringLiteral("Сеть:"));
      text(T + 3, 3, netName);
      text(T + 5, 7, installed + QStringLiteral(" в сети, на конец года"));
      break;
    case amOwners:
      // The heading of the first part is left to the template here; the heading of the second part
      // is written only if that part will be filled.
      text(T + 3, 3, ownersText);
      if (served)
        text(T + 5, kind.ServedColumn, installed + QStringLiteral(", состоящих на балансе \"") + balanceText +
                                           QStringLiteral("\" и обслуживаемых энергосистемой по договору на конец года, шт."));
      break;
  }
  AutoFitRowsEx(sheet, T + 5, 7, T + 6, kind.FitLastColumn);

  const TDialectWords words(year);
  // The first pass takes the units owned by the chosen owners. The second takes those on the
  // balance of the second owner list that the first list's owners use, so ownerIDs changes its
  // role from owners to users. For owner 501 and balance 502 the second pass counts units owned by
  // 502 and served by 501.
  for (int pass = 1; pass <= (served ? 2 : 1); ++pass) {
    TReportScope scope;
    switch (mode) {
      case amSubstation: scope.SubstationID = context.CurrObj->Id(); break;
      case amSelection: scope.Objects = selection; break;
      case amNet:
        scope.UseNet = true;
        scope.NetID = netID;
        break;
      case amOwners:
        scope.UseOwners = true;
        scope.OwnerIDs = pass == 1 ? ownerIDs : balanceIDs;
        scope.UseUsers = pass == 2;
        scope.UserIDs = ownerIDs;
        break;
    }
    TReportTempTable table;
    // The condition names Obj.Код_объекта, so each member of the kind's statement must have Obj in
    // its FROM list.
    table.Create(kind.Statement(words, table, ScopeConditionAnd(scope, QStringLiteral("Obj.Код_объекта"))));
    // The expression is repeated in the SELECT, the WHERE and the GROUP BY, since standard SQL
    // does not know the alias Num in those clauses. The WHERE drops code 0 and also a null code,
    // for which the comparison is not true.
    const QString code = kind.Code ? words.S + QString::fromUtf8(kind.Code) : QStringLiteral("Num");
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(QString::fromUtf8(kind.Aggregates) + code + QStringLiteral(" as Num\rFrom ") +
                              table.Name() + QStringLiteral(" where ") + code + QStringLiteral("<>0\rGroup by ") + code);
    for (q.First(); !q.Eof(); q.Next()) {
      const int32_t num = q.FieldByName(QStringLiteral("Num")).AsInteger();
      // A code outside 1 .. LastCode would be turned into a row that belongs to another part of
      // the sheet, so it is skipped before Row is asked.
      if (!frame.RowCodeInTable(num, 1, kind.LastCode)) continue;
      const int32_t row = kind.Row(num);
      // Rows whose code does not occur in the result are not touched and keep what the template
      // has there.
      for (const TColumn& c : pass == 1 ? kind.Pass1 : kind.Pass2) {
        TField& f = q.FieldByName(QString::fromUtf8(c.Alias));
        SheetCell(sheet, T + row, c.Column)->SetValue(c.Real ? TVariant(f.AsFloat()) : TVariant(f.AsInteger()));
      }
    }
    // The query reads the temporary table, so it is closed before the table is dropped. The next
    // pass creates its own table with another condition.
    q.Close();
    table.Drop();
  }
  // This is the day on which the report is made, independent of the report year. It is stored as a
  // date value, so the cell needs the number format to show it as a date.
  ComPtr<IRange> date = SheetCell(sheet, T + kind.DateRow, 1);
  date->SetNumberFormat(QStringLiteral("DD.MM.YYYY"));
  date->SetValue(TVariant::Date(QDateToDateTime(QDate::currentDate())));
  frame.Finish();
}

}  // namespace annual

void GenerateAnnualPowerTransformersReport(IApplication* Application) { annual::RunAnnualReport(Application, rkAnnualPowerTransformers); }
void GenerateAnnualSwitchingDevicesReport(IApplication* Application) { annual::RunAnnualReport(Application, rkAnnualSwitchingDevices); }
void GenerateAnnualInstrumentTransformersReport(IApplication* Application) { annual::RunAnnualReport(Application, rkAnnualInstrumentTransformers); }

}  // namespace tavex
