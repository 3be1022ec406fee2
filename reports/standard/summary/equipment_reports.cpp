/*
 * Counts the apparatus of a scope by model and writes one block per equipment kind to a new sheet.
 * A static table describes the reports, and ReportEquipmentModels picks one entry, settles the
 * scope, opens the sheet and then runs one grouped query for each kind in the entry. The scope
 * comes first because the title and every query condition depend on it. Each kind's rows are read
 * completely before they are written, so an empty kind leaves no trace. The running number and the
 * grand total are carried across the kinds.
 */
#include "reports/standard/summary/equipment_reports.h"

#include <vector>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/kinds/report_kinds.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// One equipment kind: its caption, table, model dictionary, object key and
// the model reference present under one name in both tables.
struct TEquipmentKind {
  // Written as the heading row of the kind's block.
  const char* Caption;
  const char* Table;
  const char* Dictionary;
  // The column that is counted, and also the one the scope condition is applied to.
  const char* Key;
  const char* Join;
};

// What one report kind varies; the code that queries and writes is shared, so a new report needs
// an entry here and no new branch.
struct TEquipmentReport {
  TReportKindCode Kind;
  const char* Subject;  // "силовым трансформаторам" ...
  // Handed to ScopeCondition unchanged, so it affects the filter and not the layout.
  bool FullList;        // the object list's form with the key alternative
  // Appended directly to the grand total's number, hence the leading space. The full stop differs
  // between reports and the tests compare it exactly.
  const char* GrandTail;
  // Chooses between centring the kind totals and the alignment used for the grand total.
  bool CentreKindTotal;
  // The order here is the order of the blocks on the sheet, and so of the running numbers.
  std::vector<TEquipmentKind> Kinds;
};

// Built on the first call, which puts off the KindOf lookups until a report is asked for. The
// entries keep bare pointers, not copies of the names, so the texts returned by KindOf must live
// as long as this table.
const std::vector<TEquipmentReport>& EquipmentReports() {
  static const std::vector<TEquipmentReport> reports{
      {rkSummaryPowerTransformers, "силовым трансформаторам", true, " шт", true,
       {{"Двухобмоточные трансформаторы", KindOf(potTransformer2W).Table, KindOf(potTransformer2W).Dictionary, KindOf(potTransformer2W).Key,
         KindOf(potTransformer2W).DictionaryKey},
        {"Трехобмоточные трансформаторы", KindOf(potTransformer3W).Table, KindOf(potTransformer3W).Dictionary, KindOf(potTransformer3W).Key,
         KindOf(potTransformer3W).DictionaryKey},
        {"Автотрансформаторы", KindOf(potAutoTransformer).Table, KindOf(potAutoTransformer).Dictionary, KindOf(potAutoTransformer).Key,
         KindOf(potAutoTransformer).DictionaryKey},
        {"Трансформаторы с расщепленной обмоткой", KindOf(potTransformerSW).Table, KindOf(potTransformerSW).Dictionary,
         KindOf(potTransformerSW).Key, KindOf(potTransformerSW).DictionaryKey},
        {"Линейный регулятор", KindOf(potLinearControl).Table, KindOf(potLinearControl).Dictionary, KindOf(potLinearControl).Key,
         KindOf(potLinearControl).DictionaryKey}}},
      {rkSummarySwitches, "выключателям", false, " шт", false,
       {{"Масляные выключатели", KindOf(potOilSwitch).Table, KindOf(potOilSwitch).Dictionary, KindOf(potOilSwitch).Key,
         KindOf(potOilSwitch).DictionaryKey},
        {"Воздушные выключатели", KindOf(potAirSwitch).Table, KindOf(potAirSwitch).Dictionary, KindOf(potAirSwitch).Key,
         KindOf(potAirSwitch).DictionaryKey},
        {"Элегазовые выключатели", KindOf(potGasSwitch).Table, KindOf(potGasSwitch).Dictionary, KindOf(potGasSwitch).Key,
         KindOf(potGasSwitch).DictionaryKey},
        {"Вакуумные выключатели", KindOf(potVacuumSwitch).Table, KindOf(potVacuumSwitch).Dictionary, KindOf(potVacuumSwitch).Key,
         KindOf(potVacuumSwitch).DictionaryKey},
        {"Электромагнитные выключатели", KindOf(potElectromagneticSwitch).Table, KindOf(potElectromagneticSwitch).Dictionary,
         KindOf(potElectromagneticSwitch).Key, KindOf(potElectromagneticSwitch).DictionaryKey}}},
      {rkSummaryOtherCommutators, "коммутаторам", false, " шт.", false,
       {{"Магнитные пускатели", KindOf(potSolenoidStarter).Table, KindOf(potSolenoidStarter).Dictionary, KindOf(potSolenoidStarter).Key,
         KindOf(potSolenoidStarter).DictionaryKey},
        {"Рубильники", KindOf(potKnifeSwitch).Table, KindOf(potKnifeSwitch).Dictionary, KindOf(potKnifeSwitch).Key, KindOf(potKnifeSwitch).DictionaryKey},
        {"Контакторы", KindOf(potContactor).Table, KindOf(potContactor).Dictionary, KindOf(potContactor).Key, KindOf(potContactor).DictionaryKey},
        {"Разъединители", KindOf(potDisconnector).Table, KindOf(potDisconnector).Dictionary, KindOf(potDisconnector).Key, KindOf(potDisconnector).DictionaryKey},
        {"Выключатели нагрузки", KindOf(potLoadSwitch).Table, KindOf(potLoadSwitch).Dictionary, KindOf(potLoadSwitch).Key,
         KindOf(potLoadSwitch).DictionaryKey}}},
      {rkSummaryInstrumentTransformers, "трансформаторам тока и напряжения", true, " шт.", false,
       {{"Трансформаторы тока", KindOf(potCurrentTransformer).Table, KindOf(potCurrentTransformer).Dictionary, KindOf(potCurrentTransformer).Key,
         KindOf(potCurrentTransformer).DictionaryKey},
        {"Трансформаторы напряжения", KindOf(potVoltageTransformer).Table, KindOf(potVoltageTransformer).Dictionary,
         KindOf(potVoltageTransformer).Key, KindOf(potVoltageTransformer).DictionaryKey}}},
      {rkSummaryOtherEquipment, "прочему оборудованию", true, " шт.", false,
       {{"Батареи статических конденсаторов", KindOf(potCapacitorBank).Table, KindOf(potCapacitorBank).Dictionary,
         KindOf(potCapacitorBank).Key, KindOf(potCapacitorBank).DictionaryKey},
        {"Реакторы заземляющие дугогасящие", KindOf(potEarthingReactor).Table,
         KindOf(potEarthingReactor).Dictionary, KindOf(potEarthingReactor).Key, KindOf(potEarthingReactor).DictionaryKey},
        {"Реакторы токоограничивающие", KindOf(potCurrentLimitReactor).Table, KindOf(potCurrentLimitReactor).Dictionary,
         KindOf(potCurrentLimitReactor).Key, KindOf(potCurrentLimitReactor).DictionaryKey},
        {"Реакторы шунтирующие", KindOf(potShuntReactor).Table, KindOf(potShuntReactor).Dictionary, KindOf(potShuntReactor).Key,
         KindOf(potShuntReactor).DictionaryKey}}},
  };
  return reports;
}

}  // namespace

// Writes the report for one kind code. The steps run from the cheapest to the most visible: find
// the entry, settle the scope, open the sheet, then query and write, so an early return leaves no
// half-filled report.
void ReportEquipmentModels(IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind) {
  const TEquipmentReport* report = nullptr;
  for (const TEquipmentReport& r : EquipmentReports())
    if (r.Kind == Kind) report = &r;
  // A kind without an entry ends here, before anything is asked or opened.
  if (!report) return;
  TReportScope scope;
  // False means there is no scope to report on. The call has to precede SummaryCurrentObject,
  // whose result is read as what remains after a net has been taken as the scope.
  if (!SummaryScopeFromNet(InfoSystem, scope)) return;
  const ComPtr<IPowerObject> current = SummaryCurrentObject();
  // A remaining current object is the substation of the report.
  if (current) scope.SubstationID = current->Id();

  // Declared after the scope step, which may have to ask the user; it lasts until the function
  // returns.
  ui::THourglass hourglass;
  TSummarySheet frame;
  if (!frame.Open(SummaryApplication(Application, InfoSystem).get(), InfoSystem)) return;
  // Borrowed from the frame, which stays alive to the end of the function.
  IWorkSheet* sheet = frame.Sheet.get();
  const QString base = QStringLiteral("Сводный отчет по ") + QString::fromUtf8(report->Subject);
  // With substation ПС-1 as the current object the transformer report is headed: Сводный отчет по
  // силовым трансформаторам на подстанции "ПС-1". Otherwise ScopeTitle is given the plain title
  // and the one for a net.
  const QString title = current ? base + QStringLiteral(" на подстанции \"") + current->Name() + u'"'
                                : ScopeTitle(scope, base, base + QStringLiteral(" в сети "));
  frame.WriteHeader({QStringLiteral("№"), QStringLiteral("Марка"), QStringLiteral("Кол-во")}, 3, 0x99FFFF);

  // Both live outside the loop over kinds: numbering goes on from block to block, and the grand
  // total gathers every block.
  int32_t number = 1, all = 0;
  // The inner join means apparatus without a matching dictionary row is not counted. Grouping is
  // by description, so dictionary rows with the same text share one line. No order is requested,
  // and the models appear as the server returns them.
  for (const TEquipmentKind& kind : report->Kinds) {
    const QString key = QString::fromUtf8(kind.Key), join = QString::fromUtf8(kind.Join);
    const QString condition = ScopeCondition(scope, key, report->FullList);
    // The tables through the data module's rewriting of "Объект" names.
    const QString sql = QStringLiteral("SELECT D1.Описание AS Описание, COUNT(T1.") + key +
                        QStringLiteral(") AS Количество FROM ") + QString::fromUtf8(kind.Table) +
                        QStringLiteral(" T1 INNER JOIN ") + QString::fromUtf8(kind.Dictionary) +
                        QStringLiteral(" D1 ON D1.") + join + QStringLiteral(" = T1.") + join + u'\r' + condition +
                        QStringLiteral("\r GROUP BY D1.Описание");
    // The rows are gathered first, because the caption may be written only once it is known that
    // there is at least one model.
    std::vector<std::pair<QString, int32_t>> models;
    {
      // The enclosing braces end the use of the module's shared query before the sheet is written
      // and before the next kind needs it.
      TReportQuery query(DBWorkModule->ReportsQuery());
      TADOQuery& q = query.Open(sql);
      for (q.First(); !q.Eof(); q.Next())
        models.emplace_back(q.FieldByName(QStringLiteral("Описание")).AsString(),
                            q.FieldByName(QStringLiteral("Количество")).AsInteger());
    }
    // A kind without apparatus gets neither caption nor total and uses up no number. If all are
    // empty, only the grand total remains.
    if (models.empty()) continue;
    // Moves frame.Row to the new row, so it has to precede every write that uses frame.Row.
    frame.InsertRow();
    MergeAndAlignRange(sheet, frame.Row, 1, frame.Row, 3, false, 0);
    SheetCell(sheet, frame.Row, 1)->SetValue(TVariant(QString::fromUtf8(kind.Caption)));
    // The formatting is applied to all three columns of the merged caption, so the range is built
    // from its two end cells.
    ComPtr<IRange> caption = sheet->Range()->Item(TVariant::Dispatch(SheetCell(sheet, frame.Row, 1).get()),
                                                  TVariant::Dispatch(SheetCell(sheet, frame.Row, 3).get()));
    caption->SetHorizontalAlignment(xlCenter);
    caption->Interior()->SetColor(34);
    int32_t count = 0;
    // Two ТМ-400 followed by one ТДТН-16000 of the next kind: row 5 gets number 1 and amount 2,
    // row 6 the total 2, row 7 the next caption, and row 8 number 2 with amount 1.
    for (const auto& [model, amount] : models) {
      frame.InsertRow();
      SheetCell(sheet, frame.Row, 1)->SetValue(TVariant(number++));
      SheetCell(sheet, frame.Row, 2)->SetValue(TVariant(model));
      SheetCell(sheet, frame.Row, 3)->SetValue(TVariant(amount));
      count += amount;
    }
    all += count;
    frame.InsertRow();
    ComPtr<IRange> total = SheetCell(sheet, frame.Row, 3);
    // Written as text with a fixed unit, so the cell holds no number to calculate with; the sum is
    // kept in count and all.
    total->SetValue(TVariant(QStringLiteral("Итого: %1 шт.").arg(count)));
    total->SetHorizontalAlignment(report->CentreKindTotal ? xlCenter : 4152);
  }
  // Outside the loop, so this row is written even when no kind had any models, with a total of 0.
  frame.InsertRow();
  MergeAndAlignRange(sheet, frame.Row, 1, frame.Row, 3, false, 0);
  // After merging, the first cell holds the value of the whole row.
  ComPtr<IRange> grand = SheetCell(sheet, frame.Row, 1);
  grand->SetValue(TVariant(QStringLiteral("Всего: %1").arg(all) + QString::fromUtf8(report->GrandTail)));
  grand->SetHorizontalAlignment(4152);
  // Comes last, when all rows are in place; 3 is the same column count as in the header.
  frame.Show(title, 3);
}

}  // namespace tavex
