// The substation volume report: pieces of the main substation equipment by
// kind and voltage class, counted into the template's rows (the server's
// fn_ForReport64 names them), with the conventional units of one piece
// taken from unstored reference objects of the object model.

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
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

namespace volume {

// The rows of the template's table, from its title row as 1.
constexpr int32_t kFirstRow = 6, kLastRow = 56;

// One equipment member of the union in VolumeStatement. Either Head holds the opening text with a
// fixed type number, or Head is null and Flag names the dictionary column that chooses between
// TrueKind and FalseKind. Voltage is written right after the dialect's schema prefix, so it must
// begin with the function's name.
struct TMember {
  const char* Head;  // "(select 2 as Type, " or a two-way case on Flag
  const char* Flag;
  int TrueKind, FalseKind;
  const char* Voltage;
  QString Tables;
  const char* Join;
};

// These complete the condition "Obj.Код_объекта = ": first the key of the equipment table, then
// the link from Q to its dictionary row. Without the second part a piece would be paired with
// every row of the dictionary and counted many times.
const char* const kTransformerJoin = "Q.Код_трансформатора AND Q.Код_типа_трансформатора = Dict.Код_типа_трансформатора";
const char* const kReactorJoin = "Q.Код_реактора AND Q.Код_типа_реактора = Dict.Код_типа_реактора";
const char* const kSwitchJoin = "Q.Код_коммутатора AND Q.Код_типа_выключателя = Dict.Код_типа_выключателя";

// Built on the first call and kept, so the table texts are composed once. Members may share a type
// number: the four transformer kinds all give 2, and a linear control whose flag is not set joins
// them.
const std::vector<TMember>& Members() {
  static const std::vector<TMember> members{
      {"(select 2 as Type, ", nullptr, 0, 0, "UnomIDByValue(Dict.Unom_ВН)",
       KindWithDictionary(potTransformer2W), kTransformerJoin},
      {"(select 2 as Type, ", nullptr, 0, 0, "UnomIDByValue(Dict.Unom_ВН)",
       KindWithDictionary(potTransformer3W), kTransformerJoin},
      {"(select 2 as Type, ", nullptr, 0, 0, "UnomIDByValue(Dict.Unom_ВН)",
       KindWithDictionary(potTransformerSW), kTransformerJoin},
      {"(select 2 as Type, ", nullptr, 0, 0, "UnomIDByValue(Dict.Unom_ВН)",
       KindWithDictionary(potAutoTransformer), kTransformerJoin},
      {"(select 3 as Type, ", nullptr, 0, 0, "UnomIdByValue(Dict.Unom)",
       KindWithDictionary(potShuntReactor), kReactorJoin},
      {"(select 3 as Type, ", nullptr, 0, 0, "UnomIdByValue(Dict.Uсети)",
       KindWithDictionary(potEarthingReactor), kReactorJoin},
      {nullptr, "Dict.Вольтодобавочный", 4, 2, "UnomIdByValue(Dict.Unom_ВН)",
       KindWithDictionary(potLinearControl), kTransformerJoin},
      {nullptr, "Dict.Является_маломасляным", 6, 7, "UnomIdByValue(Dict.Unom)",
       KindWithDictionary(potOilSwitch), kSwitchJoin},
      {"(select 5 as Type, ", nullptr, 0, 0, "UnomIdByValue(Dict.Unom)",
       KindWithDictionary(potVacuumSwitch), kSwitchJoin},
      {"(select 9 as Type, ", nullptr, 0, 0, "UnomIdByValue(Dict.Unom)",
       KindWithDictionary(potAirSwitch), kSwitchJoin},
      {"(select 8 as Type, ", nullptr, 0, 0, "UnomIdByValue(Dict.Unom)",
       KindWithDictionary(potGasSwitch), kSwitchJoin},
  };
  return members;
}

// Statement 1; Substations: with the substation member (not for a current
// substation).
QString VolumeStatement(const TReportTempTable& Table, const QString& C, bool Substations) {
  const auto d = SQLDialect();
  const QString S = d->SQLFuncSchema, N = d->SQLIsNull, F = d->SQLFalse, T = d->SQLTrue, L = d->SQLLikeNoCase;
  // The into clause may stand only in the first select of a union. Whichever member comes first
  // takes it and clears it: the substation member, or the first of Members() when Substations is
  // false.
  QString into = Table.Into();
  QString sql = Table.Head();
  if (Substations) {
    sql += QStringLiteral("(select 1 as Type,\r  ") + S + QStringLiteral("GetSubStationUnomID(Obj.Код_объекта) as UnomID\r") +
           into + QStringLiteral("  From Объект Obj\r  WHERE (Obj.Код_типа_объекта = %1) ").arg(ObjectKindNumber(potSubStation)) + C +
           QStringLiteral(")\rUNION ALL\r");
    into.clear();
  }
  // A null flag is read as false, so the case still gives a number: an oil switch with no value in
  // Является_маломасляным gets 7, one with a true value 6.
  auto caseHead = [&](const QString& flag, int yes, int no) {
    return QStringLiteral("(select\r  (case\r    when ") + N + u'(' + flag + QStringLiteral(", ") + F +
           QStringLiteral(") = ") + T + QStringLiteral(" then %1\r    when ").arg(yes) + N + u'(' + flag +
           QStringLiteral(", ") + F + QStringLiteral(") = ") + F + QStringLiteral(" then %1\r  end) as Type,\r  ").arg(no);
  };
  // C is appended to a condition already begun, so it must be empty or start with AND. Each member
  // can end in UNION ALL because the disconnector select below always follows.
  for (const TMember& m : Members()) {
    sql += (m.Head ? QString::fromUtf8(m.Head) : caseHead(QString::fromUtf8(m.Flag), m.TrueKind, m.FalseKind)) + S +
           QString::fromUtf8(m.Voltage) + QStringLiteral(" as UnomID\r") + into +
           QStringLiteral("  From Объект Obj, ") + m.Tables +
           QStringLiteral("\r  WHERE Obj.Код_объекта = ") + QString::fromUtf8(m.Join) + u'\r' + C +
           QStringLiteral(")\rUNION ALL\r");
    into.clear();
  }
  // A disconnector counts only when its name or its model's description starts with КЗ or ОД. The
  // where clause repeats the patterns of the case, so no row is left with a null type. КЗ is
  // tested first: a piece named "ОД-1" whose description starts with "КЗ" gets 11.
  const QString kz = QStringLiteral(" 'КЗ%'"), od = QStringLiteral(" 'ОД%'");
  return sql + QStringLiteral("(select\r  (case\r    when (Obj.Наименование ") + L + kz + QStringLiteral(" OR Dict.Описание ") +
         L + kz + QStringLiteral(") then 11\r    when (Obj.Наименование ") + L + od +
         QStringLiteral(" OR Dict.Описание ") + L + od + QStringLiteral(") then 10\r  end) as Type,\r  ") + S +
         QStringLiteral("UnomIdByValue(Dict.Unom) as UnomID\r") + into +
         QStringLiteral("  From Объект Obj, Справочник_разъединителей Dict, Разъединитель Q\r"
                        "  WHERE Obj.Код_объекта = Q.Код_коммутатора  AND (Obj.Наименование ") +
         L + kz + QStringLiteral(" OR Obj.Наименование ") + L + od + QStringLiteral(" OR Dict.Описание ") + L + kz +
         QStringLiteral(" OR Dict.Описание ") + L + od +
         QStringLiteral(") AND Q.Код_типа_разъединителя = Dict.Код_типа_разъединителя\r") + C + u')';
}

// Column 5: the units of one piece, from reference objects never stored.
void WriteUnitsPerPiece(IWorkSheet* Sheet, int32_t B) {
  IPowerInfoSystem* info = SpecialReportContext().PIS.get();
  ComPtr<IPowerObject> substation = info->AddObject(ObjectKindNumber(potSubStation)),
                       transformer = info->AddObject(ObjectKindNumber(potTransformer2W)),
                       breaker = info->AddObject(ObjectKindNumber(potOilSwitch)),
                       disconnector = info->AddObject(ObjectKindNumber(potDisconnector));
  disconnector->SetName(QStringLiteral("КЗ"));
  // Each object fills a run of rows in class order, from class 5 to its LastClass: the transformer
  // fills rows 21 to 24, the disconnector rows 54 to 56.
  const struct {
    IPowerObject* Object;
    int32_t FirstRow;  // the row of class 5
    int32_t LastClass;
  } references[] = {{substation.get(), 6, 7}, {transformer.get(), 21, 8}, {breaker.get(), 44, 8},
                    {disconnector.get(), 54, 7}};
  for (int32_t cls = 5; cls <= 8; ++cls) {
    // The class must be set before CalculateUnits is asked for that class's value. For class 7 the
    // breaker's units go to table row 44 + 7 - 5 = 46.
    for (const auto& r : references) r.Object->SetUnomID(cls);
    for (const auto& r : references)
      if (cls <= r.LastClass)
        SheetCell(Sheet, B + r.FirstRow + cls - 5, 5)->SetValue(TVariant(r.Object->CalculateUnits()));
  }
}

}  // namespace volume

// Settles the scope first, from the current object, the context or the dialog, then writes the
// units, the counts and the titles of both sheets. A refused dialog or a failed template check
// ends the run before the report is opened.
void GenerateSubstationVolumeReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkSubstationVolume);
  TSpecialReportContext& context = SpecialReportContext();
  TReportScope scope;
  ComPtr<IPowerObject> current;
  // A power net is not kept as the current object: it is left to ScopeFromContext, so its
  // substations are counted by the statement like those of any other scope.
  if (context.CurrObj && context.CurrObj->ObjectTypeID() != potPowerNet) {
    current = context.CurrObj;
    scope.SubstationID = current->Id();
  } else if (!frame.ScopeFromContext(scope, true) && !frame.AskScope64(scope)) {
    return;
  }
  if (!frame.CheckTemplate()) return;
  if (!frame.Open()) return;
  IWorkSheet* detail = frame.Sheet.get();
  // Added to a table row, B gives the sheet row: with the title in row 1 it is 0, with the title
  // in row 3 table row 6 is sheet row 8.
  const int32_t B = frame.TitleRow - 1;
  volume::WriteUnitsPerPiece(detail, B);
  {
    // If anything in this block throws, the destructor still drops the table once it was made.
    TReportTempTable table;
    // With a current object the substation member is left out, because its own count is written
    // directly after this block.
    table.Create(volume::VolumeStatement(table, ScopeConditionAnd(scope, QStringLiteral("Obj.Код_объекта")), !current));
    // The select, the filter and the grouping must use the same expression. Zero stands for a pair
    // of type and class that has no row in the table.
    const QString code = SQLDialect()->SQLFuncSchema + QStringLiteral("fn_ForReport64(Type, UnomID)");
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(QStringLiteral("select ") + code + QStringLiteral(" as NUM, Count(*) as C from ") +
                              table.Name() + QStringLiteral(" where ") + code + QStringLiteral("<>0 GROUP BY ") + code);
    for (q.First(); !q.Eof(); q.Next()) {
      const int32_t num = q.FieldByName(QStringLiteral("NUM")).AsInteger();
      // The row number comes from the server, so one that does not belong to the table is passed
      // over instead of overwriting other cells.
      if (!frame.RowCodeInTable(num, volume::kFirstRow, volume::kLastRow)) continue;
      SheetCell(detail, B + num, 6)->SetValue(TVariant(q.FieldByName(QStringLiteral("C")).AsInteger()));
    }
    // The result set reads the temporary table, so it is closed before the drop. The explicit Drop
    // lets a failure reach the caller, which the destructor would swallow.
    q.Close();
    table.Drop();
  }
  QString title;
  if (current) {
    // The current substation itself, by its voltage class.
    if (ComPtr<IPowerSubStation> substation = current.As<IPowerSubStation>()) {
      const int32_t cls = substation->UnomID();
      // Classes 5 to 7 belong to rows 6 to 8, the same rows WriteUnitsPerPiece fills for a
      // substation: class 6 goes to row 7. Other classes have no row.
      if (cls >= 5 && cls <= 7) SheetCell(detail, B + cls + 1, 6)->SetValue(TVariant(1));
    }
    title = QStringLiteral("Объем подстанции \"") + current->Name() + u'"';
  } else {
    const TScopeTitleWords words{QStringLiteral(", принадлежащих "), QStringLiteral(", обслуживаемых "),
                                 QStringLiteral(" и обслуживаемых ")};
    title = QString::fromUtf8(frame.Kind().TitleBase) + SpecialScopeTitle(scope, QString(), QString(), words);
  }
  ComPtr<IWorkSheet> summary = frame.SheetNamed(QStringLiteral("Объем подстанций"));
  int32_t row = 1;
  GetRangeRow(FindNamedRange(summary.get(), QStringLiteral("Title")).get(), row);
  WriteTitleRow(summary.get(), title, std::max(row, 1), 1, 6);
  WriteTitleRow(detail, title + QStringLiteral(" (с детализацией)"), frame.TitleRow, 1, frame.Kind().Columns);
  frame.Finish();
}

}  // namespace tavex
