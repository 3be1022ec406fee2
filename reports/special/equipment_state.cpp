// The substation equipment state report: power transformers, circuit
// breakers and disconnectors per group and sub-group row of the template,
// their number, the number of at least the chosen age, and the tally of
// their latest recorded states.

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/keyed_tally.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

// Picks the Russian word for "years" that agrees with the number. The last digit decides, except
// for 11 to 14, which take the third form: 21 gives "год", 24 gives "года", while 12, 25 and 111
// give "лет".
QString AgeWord(int32_t Years) {
  const int32_t last = Years % 10, lastTwo = Years % 100;
  if (last == 1 && lastTwo != 11) return QStringLiteral("год");
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return QStringLiteral("года");
  return QStringLiteral("лет");
}

namespace state {

// Builds one SELECT per equipment table, each giving Type, SubType, MoreThanMinAge and State. Type
// and SubType are row codes of the template, so the caller needs no further lookup. The
// transformers carry their id as Trans.Код_трансформатора and the switches as Q.Код_коммутатора,
// which is why two separately built scope conditions are needed.
QString StateStatement(int32_t MinAge, const QString& TransformerCondition, const QString& SwitchCondition) {
  const auto d = SQLDialect();
  const QString S = d->SQLFuncSchema, N = d->SQLIsNull, T = d->SQLTrue, L = d->SQLLikeNoCase;
  // The limit is included, so with 25 a difference of 25 years counts as old. An unknown creation
  // date becomes -1, which stays below any limit from 0 up.
  auto age = [&](const QString& Key) {
    return QStringLiteral("  (case\r    when ") + N + QStringLiteral("(DateDiff(") + d->SQLYearPart + QStringLiteral(", ") +
           S + QStringLiteral("GetCreationDate(") + Key + QStringLiteral("), ") + d->SQLNow +
           QStringLiteral("),-1)>=") + QString::number(MinAge) + QStringLiteral(" then 1\r    else 0\r  end)");
  };
  QStringList members;
  // Voltage is null where the common condition applies, a voltage class of at least 7;
  // autotransformers bring their own condition instead. Measure is the number handed to
  // GetLastMeasure for this kind.
  const struct {
    const char *Alias, *Tables, *Voltage;
    int Measure;
  } transformers[] = {
      {"Trans2W", "Справочник_двухобм_тр Dict, Двухобмоточный_трансформатор Trans2W", nullptr, 704},
      {"Trans3W", "Справочник_трехобм_тр Dict, Трехобмоточный_трансформатор Trans3W", nullptr, 705},
      {"TransSW", "Справочник_тр_расщ_обм Dict, Трансформатор_расщ_обм TransSW", nullptr, 706},
      {"AutoTrans", "Справочник_автотрансформаторов Dict, Автотрансформатор AutoTrans", "(Dict.Unom_ВН > 25)", 707},
  };
  for (const auto& t : transformers) {
    const QString a = QString::fromUtf8(t.Alias);
    // Own-needs transformers form group 2 and the others group 1; a null flag falls to the ELSE
    // and so to group 1. SubType 0 means that there is no sub-group row.
    members << QStringLiteral("( SELECT\r  (case Trans.Собственных_нужд\r    when ") + T +
                   QStringLiteral(" then 2\r    else 1\r  end) as Type,\r  0 as SubType,\r") +
                   age(a + QStringLiteral(".Код_трансформатора")) + QStringLiteral("\r  as MoreThanMinAge,\r  ") + S +
                   QStringLiteral("GetLastMeasure(Trans.Код_трансформатора, %1) as State\r  FROM ").arg(t.Measure) +
                   QString::fromUtf8(t.Tables) + QStringLiteral(", Трансформатор Trans\r  WHERE (Dict.Код_типа_трансформатора = ") +
                   a + QStringLiteral(".Код_типа_трансформатора) AND (") + a +
                   QStringLiteral(".Код_трансформатора = Trans.Код_трансформатора) AND ") +
                   (t.Voltage ? QString::fromUtf8(t.Voltage)
                              : u'(' + S + QStringLiteral("UnomIDByValue(Dict.Unom_ВН) >= 7)")) +
                   u'\r' + TransformerCondition + u')';
  }
  // There is no ELSE, so a class that is not listed gives NULL. As Type this makes the caller skip
  // the unit; as SubType it is read as 0 and the unit counts in its group alone.
  auto cases = [&](const QList<std::pair<int, int>>& Codes) {
    QString text = QStringLiteral("  (case ") + S + QStringLiteral("UnomIdByValue(Dict.Unom)\r");
    for (const auto& [cls, code] : Codes) text += QStringLiteral("    when %1 then %2\r").arg(cls).arg(code);
    return text + QStringLiteral("  end)");
  };
  // A group's code is followed by those of its sub-groups: group 3 has 4 for oil and 5 for gas.
  // Vacuum breakers of class 5 have no sub-group code, so they add to row code 3 and to no other.
  const QString groups = cases({{5, 3}, {6, 6}, {7, 10}, {8, 13}, {9, 13}}) + QStringLiteral(" as Type,\r");
  const struct {
    QString SubType;
    int Measure;
    QString Tables;
  } breakers[] = {
      {cases({{5, 4}, {6, 7}, {7, 12}, {8, 14}, {9, 14}}) + QStringLiteral(" as SubType,\r"), 708,
       KindWithDictionary(potOilSwitch)},
      {QStringLiteral("  0 as SubType,\r"), 710, KindWithDictionary(potAirSwitch)},
      {cases({{6, 9}, {7, 11}, {8, 15}, {9, 15}}) + QStringLiteral(" as SubType,\r"), 709,
       KindWithDictionary(potVacuumSwitch)},
      {cases({{5, 5}, {6, 8}}) + QStringLiteral(" as SubType,\r"), 711,
       KindWithDictionary(potGasSwitch)},
  };
  // Ends inside the call of GetLastMeasure; each use has to add the measure number and the closing
  // parenthesis.
  const QString switchTail = QStringLiteral(" as MoreThanMinAge, \r  ") + S + QStringLiteral("GetLastMeasure(Q.Код_коммутатора, ");
  for (const auto& b : breakers)
    members << QStringLiteral("(SELECT\r") + groups + b.SubType + age(QStringLiteral("Q.Код_коммутатора")) + switchTail +
                   QString::number(b.Measure) + QStringLiteral(") as State\rFROM ") + b.Tables +
                   QStringLiteral("\rWHERE Q.Код_типа_выключателя = Dict.Код_типа_выключателя\r") + SwitchCondition + u')';
  // 220 kV disconnectors: group 16; the type's description decides the
  // sub-group before anything else: "КЗ" 20, "ОД" 19, the others 17.
  members << QStringLiteral("(SELECT\r  (case ") + S + QStringLiteral("UnomIdByValue(Dict.Unom)\r    when 5 then 16\r  end) as Type,\r"
                                                       "  (case\r    when ") +
                 S + QStringLiteral("UnomIdByValue(Dict.Unom) <> 5 then NULL\r    when Dict.Описание ") + L +
                 QStringLiteral(" 'КЗ%' then 20\r    when Dict.Описание ") + L +
                 QStringLiteral(" 'ОД%' then 19\r    else 17\r  end) as SubType,\r") + age(QStringLiteral("Q.Код_коммутатора")) +
                 switchTail + QStringLiteral("715) as State\rFROM Справочник_разъединителей Dict, Разъединитель Q\r"
                                             "WHERE Q.Код_типа_разъединителя = Dict.Код_типа_разъединителя\r") +
                 SwitchCondition + u')';
  // The caller writes a total whenever a code changes, so equal codes must come together. Without
  // this order a group would be written several times, each time over the previous figures.
  return members.join(QStringLiteral("\rUNION ALL\r")) + QStringLiteral("\rORDER BY  Type, SubType");
}

// Units, old units and the tally of states of one group or sub-group.
struct TTally {
  int32_t Count = 0, Old = 0;
  TKeyedTally<> States;
  void Add(bool IsOld, const QString& State) {
    ++Count;
    if (IsOld) ++Old;
    States.Add(State);
  }
  // Writes the totals and then empties the tally, so the same object can go on to collect the next
  // group. A second call without Add in between would write zeros.
  void Write(IWorkSheet* Sheet, int32_t Row) {
    SheetCell(Sheet, Row, 3)->SetValue(TVariant(Count));
    SheetCell(Sheet, Row, 4)->SetValue(TVariant(Old));
    QStringList lines;
    for (const auto& [text, n] : States.Items()) lines << text + QStringLiteral(": %1 шт.").arg(n);
    SheetCell(Sheet, Row, 6)->SetValue(TVariant(lines.join(u'\n')));
    *this = TTally();
  }
};

}  // namespace state

void GenerateEquipmentConditionReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkEquipmentCondition);
  TSpecialReportContext& context = SpecialReportContext();
  TReportScope scope;
  int32_t minAge = 25;
  // The scope and the age are passed in to be filled; 25 is the starting value. A false result
  // ends the report before the template is opened.
  if (!frame.Ask401(scope, minAge)) return;
  // The net is added to the scope that was asked for, and the other settings in it stay. Clearing
  // CurrObj keeps the branch for a single substation from being taken.
  if (context.CurrObj && context.CurrObj->ObjectTypeID() == potPowerNet) {
    scope.UseNet = true;
    scope.NetID = context.CurrObj->Id();
    scope.NetName = context.CurrObj->Name();
    context.CurrObj = nullptr;
  }
  QString description;
  if (context.CurrObj) {
    // A current object decides alone, by the substation that holds the units.
    const TReportScope own{.SubstationID = context.CurrObj->Id()};
    scope = own;
    description = QStringLiteral("подстанции \"") + context.CurrObj->Name() + u'"';
  } else if (const QList<int32_t> selection = ParseIdList(context.ObjIDList); !selection.isEmpty()) {
    // A selection replaces the scope that was asked for, so its owners or net do not narrow the
    // list; the chosen age still applies.
    scope = TReportScope();
    scope.Objects = selection;
    description = QStringLiteral("подстанций из выборки");
  } else {
    const TScopeTitleWords words{QStringLiteral(", принадлежащих "), QStringLiteral(", обслуживаемых "),
                                 QStringLiteral(" и обслуживаемых ")};
    description = SpecialScopeTitle(scope, QStringLiteral("подстанций"), QString(), words);
  }
  if (!frame.CheckTemplate()) return;
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  // A code n is written to row B + 1 + n, so group 1 goes to T+4 and sub-group 20 to T+23.
  const int32_t T = frame.TitleRow, B = T + 2;
  SheetCell(sheet, B, 4)->SetValue(TVariant(QStringLiteral("Срок службы оборудования %1 ").arg(minAge) + AgeWord(minAge) +
                                            QStringLiteral(" и более")));
  sheet->Rows()->Item(B)->AutoFit();
  {
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(state::StateStatement(minAge, ScopeConditionAnd(scope, QStringLiteral("Trans.Код_трансформатора")),
                                                    ScopeConditionAnd(scope, QStringLiteral("Q.Код_коммутатора"))));
    TField& type = q.FieldByName(QStringLiteral("Type"));
    TField& subType = q.FieldByName(QStringLiteral("SubType"));
    TField& old = q.FieldByName(QStringLiteral("MoreThanMinAge"));
    TField& stateField = q.FieldByName(QStringLiteral("State"));
    // Zero means that no group or sub-group is open, so nothing is written before the first unit.
    int32_t g = 0, s = 0;
    state::TTally group, sub;
    for (q.First(); !q.Eof(); q.Next()) {
      if (type.IsNull()) continue;
      const int32_t t = type.AsInteger(), u = subType.IsNull() ? 0 : subType.AsInteger();
      // A change of group closes the open sub-group and then the group. For the codes (3,4),
      // (3,4), (3,5), (6,7) the third unit writes sub-group 4 with 2 units to B+5; the fourth
      // writes sub-group 5 with 1 unit to B+6 and group 3 with 3 units to B+4.
      if (t != g) {
        if (g) {
          if (s) sub.Write(sheet, B + 1 + s);
          group.Write(sheet, B + 1 + g);
        }
        g = t;
        // This is needed on a new group too, or its first sub-group would be compared with the
        // last one of the group before.
        s = u;
      } else if (u != s) {
        if (s) sub.Write(sheet, B + 1 + s);
        s = u;
      }
      const bool isOld = old.AsInteger() == 1;
      const QString value = stateField.IsNull() ? QString() : stateField.AsString();
      group.Add(isOld, value);
      // Each unit counts in its group, and a second time in its sub-group if it has one. The
      // group's figures can therefore exceed the sum of its sub-groups.
      if (u) sub.Add(isOld, value);
    }
    // The loop writes on a change of code, so the last group is still open here. With an empty
    // result g is 0 and nothing is written.
    if (g) {
      if (s) sub.Write(sheet, B + 1 + s);
      group.Write(sheet, B + 1 + g);
    }
  }
  WriteTitleRow(sheet, QStringLiteral("Техническое состояние оборудования ") + description, T, 1, 6);
  frame.Finish();
}

}  // namespace tavex
