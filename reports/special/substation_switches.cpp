// The switches report: high-voltage switches counted by kind (vacuum,
// low-oil, tank oil, SF6), voltage class and model, with subtotal formulas
// per voltage group and per kind and a grand total.

#include <QCollator>
#include <algorithm>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/keyed_tally.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace switches {

constexpr int32_t kColumns = 6;

// The group of a switch's design code (the statement's "Type", not an object kind).
int32_t KindOf(int32_t Design) { return Design <= 3 ? 1 : Design <= 7 ? 2 : Design <= 11 ? 3 : 4; }

// Kind must lie between 1 and 4, the only values KindOf returns, because it indexes the array
// without a check.
QString KindLabel(int32_t Kind) {
  static const char* const labels[] = {"Вакуумный", "Маломасляный", "Баковый", "Элегазовый"};
  return QString::fromUtf8(labels[Kind - 1]);
}

// Maps a type code from SwitchesStatement to its voltage text, so codes of different kinds share a
// label: 2, 5, 9 and 13 all give 35. Codes 7, 11 and 15 fall to the default, 220. The leading
// apostrophe marks the entry as text for the spreadsheet, which could otherwise read 6-10 as a
// date.
QString VoltageLabel(int32_t Type) {
  switch (Type) {
    case 1: case 4: case 8: case 12: return QStringLiteral("'6-10");
    case 2: case 5: case 9: case 13: return QStringLiteral("'35");
    case 3: case 6: case 10: case 14: return QStringLiteral("'110");
    default: return QStringLiteral("'220");
  }
}

// Builds one row per switch with its type code and model. C is appended to finished WHERE
// conditions, so it must be empty or start with AND, and it can refer to the alias Switch, which
// every branch defines. UNION ALL matters because the rows are counted later: a plain UNION would
// fold switches of equal type and model into one.
QString SwitchesStatement(const QString& C) {
  const auto d = SQLDialect();
  const QString S = d->SQLFuncSchema, N = d->SQLIsNull, F = d->SQLFalse, T = d->SQLTrue;
  const QString unom = S + QStringLiteral("UnomIDByValue(Dict.Unom)");
  auto simple = [&](const TObjectKind& kind, const QList<std::pair<int, int>>& types) {
    QString text = QStringLiteral("(SELECT\r  (case ") + unom + u'\r';
    // Each pair is a voltage class ID and the type code it becomes. Classes 9 and 8 share one
    // code, which puts them in a single 6-10 group; a class without a pair yields NULL and the
    // report skips that switch.
    for (const auto& [cls, type] : types)
      text += QStringLiteral("    when %1 then %2\r").arg(cls).arg(type);
    return text + QStringLiteral("    else NULL\r  end) as Type,\r  Dict.Описание as Model\r  FROM ") +
           QString::fromUtf8(kind.Table) + QStringLiteral(" Switch, ") + QString::fromUtf8(kind.Dictionary) +
           QStringLiteral(" Dict\r  WHERE (Switch.Код_типа_выключателя = Dict.Код_типа_выключателя)\r") + C +
           QStringLiteral(")\r");
  };
  // Oil switches need their own CASE because one table holds two kinds, told apart by a flag. A
  // NULL flag is read as false, so a class 7 switch becomes type 5 when the flag is true and type
  // 9 when it is false or NULL.
  QString oil = QStringLiteral("(SELECT\r  (case\r");
  const QString lowOil = N + QStringLiteral("(Dict.Является_маломасляным,") + F + QStringLiteral(")=");
  for (const auto& [flag, cls, type] : std::vector<std::tuple<QString, int, int>>{
           {T, 9, 4}, {T, 8, 4}, {T, 7, 5}, {T, 6, 6}, {T, 5, 7}, {F, 9, 8}, {F, 8, 8}, {F, 7, 9}, {F, 6, 10}, {F, 5, 11}})
    oil += QStringLiteral("    when ") + lowOil + flag + QStringLiteral(" AND ") + unom +
           QStringLiteral(" = %1 then %2\r").arg(cls).arg(type);
  oil += QStringLiteral("    else NULL\r  end) as Type,\r  Dict.Описание as Model\r  FROM ") +
         QString::fromUtf8(tavex::KindOf(potOilSwitch).Table) + QStringLiteral(" Switch, ") +
         QString::fromUtf8(tavex::KindOf(potOilSwitch).Dictionary) +
         QStringLiteral(" Dict\r  WHERE Switch.Код_типа_выключателя = Dict.Код_типа_выключателя\r") + C +
         QStringLiteral(")\r");
  // The order of the branches has no effect on the sheet. ORDER BY Type puts the kinds in sequence
  // and keeps equal types adjacent, which the group closing in the report loop depends on.
  return simple(tavex::KindOf(potGasSwitch),
                {{9, 12}, {8, 12}, {7, 13}, {6, 14}, {5, 15}}) +
         QStringLiteral("UNION ALL\r") +
         simple(tavex::KindOf(potVacuumSwitch), {{9, 1}, {8, 1}, {7, 2}, {6, 3}}) +
         QStringLiteral("UNION ALL\r") + oil + QStringLiteral("ORDER BY Type");
}

// Collects the models of one voltage group and writes them when the group ends. Call Count for
// each switch, CloseGroup at the end of a type, CloseKind after the last group of a kind, and
// WriteTotal once at the end. The frame is held by reference and must outlive this object.
class TSwitchesReport {
 public:
  explicit TSwitchesReport(TSpecialReportFrame& Frame)
      : F(Frame), FGroupStart(Frame.TitleRow + 4), FKindStart(Frame.TitleRow + 4) {}
  void Count(const QString& Model) { FModels.Add(Model); }
  void CloseGroup(int32_t Type);
  void CloseKind(int32_t Kind);
  void WriteTotal();

 private:
  IWorkSheet* Sheet() const { return F.Sheet.get(); }
  ComPtr<IRange> Cell(int32_t Row, int32_t Column) const { return SheetCell(Sheet(), Row, Column); }
  // Column's cells from First to the running row, centred and merged.
  ComPtr<IRange> MergeColumn(int32_t First, int32_t Column) {
    MergeAndAlignRange(Sheet(), First, Column, F.Row, Column, true, 0);
    return Cell(First, Column);
  }
  // Sums the column to the left over the rows from First to the running row. A merged block keeps
  // its value in the top cell only, so column 6 can add up column 5 and meet each group subtotal
  // once.
  void Subtotal(int32_t First, int32_t Column) {
    ComPtr<IRange> cell = MergeColumn(First, Column);
    cell->SetNumberFormat(QStringLiteral("0"));
    const QString range = R1C1RangeRef(First, Column - 1, F.Row, Column - 1);
    cell->SetFormula(QStringLiteral("=IF(SUM(%1) <> 0,SUM(%1),\"\")").arg(range));
  }

  TSpecialReportFrame& F;
  // First sheet rows of the group and the kind still open; each moves just below the running row
  // when its block is closed.
  int32_t FGroupStart, FKindStart;
  TKeyedTally<> FModels;
};

// Type is the code of the group being finished, not of the row that ended it. The model rows go in
// first, because the merges and the subtotal run down to F.Row.
void TSwitchesReport::CloseGroup(int32_t Type) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  auto& models = FModels.Items();
  std::stable_sort(models.begin(), models.end(),
                   [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
  for (const auto& [model, count] : models) {
    InsertSheetRows(Sheet(), F.Row, 1);
    ComPtr<IRange> name = Cell(F.Row, 3);
    name->SetValue(TVariant(model));
    name->SetHorizontalAlignment(xlLeft);
    name->SetVerticalAlignment(xlCenter);
    ComPtr<IRange> number = Cell(F.Row, 4);
    number->SetValue(TVariant(count));
    number->SetHorizontalAlignment(xlCenter);
    number->SetVerticalAlignment(xlCenter);
  }
  // Without this the next group would list these models again.
  FModels.Clear();
  MergeColumn(FGroupStart, 2)->SetText(VoltageLabel(Type));
  Subtotal(FGroupStart, 5);
  FGroupStart = F.Row + 1;
}

// Requires the kind's last group to be closed already, since it sums the subtotals in column 5.
// Groups of 2 and 1 switches in rows 5 and 6 give 3 in F5:F6.
void TSwitchesReport::CloseKind(int32_t Kind) {
  WriteVerticalLabel(Sheet(), KindLabel(Kind), 1, FKindStart, F.Row);
  Subtotal(FKindStart, 6);
  FKindStart = F.Row + 1;
}

void TSwitchesReport::WriteTotal() {
  InsertSheetRows(Sheet(), F.Row, 1);
  const int32_t g = F.Row, first = F.TitleRow + 4;
  FormatRange(Sheet(), 1, g, 3, 1, 12, fsBold, xlCenter, xlCenter);
  MergeRange(Sheet(), g, 1, g, 3);
  Cell(g, 1)->SetValue(TVariant(QStringLiteral("Итого:")));
  // Column 1 holds vertical kind labels above, while this caption must read horizontally.
  Cell(g, 1)->SetOrientation(0);
  FormatRange(Sheet(), 4, g, 3, 1, 12, fsBold, xlCenter, xlCenter);
  MergeRange(Sheet(), g, 4, g, 6);
  ComPtr<IRange> total = Cell(g, 4);
  // With no switches the total row is itself the first data row, so the range would end above its
  // start; a plain 0 is written instead.
  if (first < g) {
    const QString range = R1C1RangeRef(first, 6, g - 1, 6);
    total->SetFormula(QStringLiteral("=IF(SUM(%1) <> 0,SUM(%1),\"\")").arg(range));
  } else {
    total->SetValue(TVariant(0));
  }
  Sheet()->Rows()->Item(g)->AutoFit();
}

}  // namespace switches

using namespace switches;

void GenerateSubstationSwitchesReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkSubstationSwitches);
  TReportScope scope;
  if (!frame.TakeScope(scope, false)) return;
  if (!frame.CheckTemplate()) return;
  if (!frame.Open()) return;
  frame.Row = frame.TitleRow + 3;
  TSwitchesReport report(frame);
  {
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(SwitchesStatement(ScopeConditionAnd(scope, QStringLiteral("Switch.Код_коммутатора"))));
    TField& typeField = q.FieldByName(QStringLiteral("Type"));
    TField& modelField = q.FieldByName(QStringLiteral("Model"));
    // Zero means that no counted row has been met yet; real type codes start at 1.
    int32_t current = 0;
    for (q.First(); !q.Eof(); q.Next()) {
      if (typeField.IsNull()) continue;
      const int32_t type = typeField.AsInteger();
      // A change of type closes the group, and the kind too if it differs: going from 1 to 2 ends
      // only a voltage group, from 2 to 4 also the vacuum kind. The group must go first.
      if (current && type != current) {
        report.CloseGroup(current);
        if (switches::KindOf(type) != switches::KindOf(current)) report.CloseKind(switches::KindOf(current));
      }
      current = type;
      report.Count(modelField.AsString());
    }
    // No later row triggers the closing of the last group and kind, so it happens here. If nothing
    // was counted, both calls are skipped.
    if (current) {
      report.CloseGroup(current);
      report.CloseKind(switches::KindOf(current));
    }
  }
  report.WriteTotal();
  // The row count leaves out the total row, which has its own format: with the title in row 1 and
  // the total in row 11 it is 8, covering rows 3 to 10.
  FormatTableRange(frame.Sheet.get(), 1, frame.TitleRow + 2, frame.Kind().Columns, frame.Row - 1 - (frame.TitleRow + 2) + 1);
  WriteTitleRow(frame.Sheet.get(), SpecialScopeTitle(scope, QString::fromUtf8(frame.Kind().TitleBase), QString(),
                                                     PluralTitleWords()),
                frame.TitleRow, 1, frame.Kind().Columns);
  frame.Finish();
}

}  // namespace tavex
