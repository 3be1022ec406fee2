#include "reports/standard/summary/equipment_reports.h"

#include <vector>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// One equipment kind: its caption, table, model dictionary, object key and
// the model reference present under one name in both tables.
struct TEquipmentKind {
  const char* Caption;
  const char* Table;
  const char* Dictionary;
  const char* Key;
  const char* Join;
};

struct TEquipmentReport {
  int32_t Kind;
  const char* Subject;  // "силовым трансформаторам" ...
  bool FullList;        // the object list's form with the key alternative
  const char* GrandTail;
  bool CentreKindTotal;
  std::vector<TEquipmentKind> Kinds;
};

const std::vector<TEquipmentReport>& EquipmentReports() {
  static const std::vector<TEquipmentReport> reports{
      {131, "силовым трансформаторам", true, " шт", true,
       {{"Двухобмоточные трансформаторы", "Двухобмоточный_трансформатор", "Справочник_двухобм_тр", "Код_трансформатора",
         "Код_типа_трансформатора"},
        {"Трехобмоточные трансформаторы", "Трехобмоточный_трансформатор", "Справочник_трехобм_тр", "Код_трансформатора",
         "Код_типа_трансформатора"},
        {"Автотрансформаторы", "Автотрансформатор", "Справочник_автотрансформаторов", "Код_трансформатора",
         "Код_типа_трансформатора"},
        {"Трансформаторы с расщепленной обмоткой", "Трансформатор_расщ_обм", "Справочник_тр_расщ_обм",
         "Код_трансформатора", "Код_типа_трансформатора"},
        {"Линейный регулятор", "Линейный_регулятор", "Справочник_линейных_регуляторов", "Код_трансформатора",
         "Код_типа_трансформатора"}}},
      {132, "выключателям", false, " шт", false,
       {{"Масляные выключатели", "Масляный_выключатель", "Справочник_масляных_выключателей", "Код_коммутатора",
         "Код_типа_выключателя"},
        {"Воздушные выключатели", "Воздушный_выключатель", "Справочник_воздушных_выключателей", "Код_коммутатора",
         "Код_типа_выключателя"},
        {"Элегазовые выключатели", "Элегазовый_выключатель", "Справочник_элегазовых_выключателей", "Код_коммутатора",
         "Код_типа_выключателя"},
        {"Вакуумные выключатели", "Вакуумный_выключатель", "Справочник_вакуумных_выключателей", "Код_коммутатора",
         "Код_типа_выключателя"},
        {"Электромагнитные выключатели", "Электромагнитный_выключатель", "Справочник_электромагнитных_выключателей",
         "Код_коммутатора", "Код_типа_выключателя"}}},
      {133, "коммутаторам", false, " шт.", false,
       {{"Магнитные пускатели", "Магнитный_пускатель", "Справочник_магнитных_пускателей", "Код_коммутатора",
         "Код_магнитного_пускателя"},
        {"Рубильники", "Рубильник", "Справочник_рубильников", "Код_коммутатора", "Код_рубильника"},
        {"Контакторы", "Контактор", "Справочник_контакторов", "Код_коммутатора", "Код_контактора"},
        {"Разъединители", "Разъединитель", "Справочник_разъединителей", "Код_коммутатора", "Код_типа_разъединителя"},
        {"Выключатели нагрузки", "Выключатель_нагрузки", "Справочник_выключателей_нагрузки", "Код_коммутатора",
         "Код_типа_выключателя"}}},
      {134, "трансформаторам тока и напряжения", true, " шт.", false,
       {{"Трансформаторы тока", "Трансформатор_тока", "Справочник_трансформаторов_тока", "Код_трансформатора_тока",
         "Код_типа_трансформатора"},
        {"Трансформаторы напряжения", "Трансформатор_напряжения", "Справочник_трансформаторов_напряжения",
         "Код_трансформатора_напряжения", "Код_типа_трансформатора"}}},
      {135, "прочему оборудованию", true, " шт.", false,
       {{"Батареи статических конденсаторов", "Батарея_конденсаторов", "Справочник_конденсаторов",
         "Код_батареи_конденсаторов", "Код_конденсатора"},
        {"Реакторы заземляющие дугогасящие", "Реактор_заземляющий_дугогосящий",
         "Справочник_заземляющих_дугогосящих_реакторов", "Код_реактора", "Код_типа_реактора"},
        {"Реакторы токоограничивающие", "Реактор_токоограничивающий", "Справочник_токоограничивающих_реакторов",
         "Код_реактора", "Код_типа_реактора"},
        {"Реакторы шунтирующие", "Реактор_шунтирующий", "Справочник_шунтирующих_реакторов", "Код_реактора",
         "Код_типа_реактора"}}},
  };
  return reports;
}

}  // namespace

void ReportEquipmentModels(IApplication* Application, IPowerInfoSystem* InfoSystem, int32_t Kind) {
  const TEquipmentReport* report = nullptr;
  for (const TEquipmentReport& r : EquipmentReports())
    if (r.Kind == Kind) report = &r;
  if (!report) return;
  TReportScope scope;
  if (!SummaryScopeFromNet(InfoSystem, scope)) return;
  const ComPtr<IPowerObject> current = SummaryCurrentObject();
  // A remaining current object is the substation of the report.
  if (current) scope.SubstationID = current->Id();

  ui::THourglass hourglass;
  TSummarySheet frame;
  if (!frame.Open(SummaryApplication(Application, InfoSystem).get(), InfoSystem)) return;
  IWorkSheet* sheet = frame.Sheet.get();
  const QString base = QStringLiteral("Сводный отчет по ") + QString::fromUtf8(report->Subject);
  const QString title = current ? base + QStringLiteral(" на подстанции \"") + current->Name() + u'"'
                                : ScopeTitle(scope, base, base + QStringLiteral(" в сети "));
  frame.WriteHeader({QStringLiteral("№"), QStringLiteral("Марка"), QStringLiteral("Кол-во")}, 3, 0x99FFFF);

  int32_t number = 1, all = 0;
  for (const TEquipmentKind& kind : report->Kinds) {
    const QString key = QString::fromUtf8(kind.Key), join = QString::fromUtf8(kind.Join);
    const QString condition = ScopeCondition(scope, key, report->FullList);
    // The tables through the data module's rewriting of "Объект" names.
    const QString sql = QStringLiteral("SELECT D1.Описание AS Описание, COUNT(T1.") + key +
                        QStringLiteral(") AS Количество FROM ") + QString::fromUtf8(kind.Table) +
                        QStringLiteral(" T1 INNER JOIN ") + QString::fromUtf8(kind.Dictionary) +
                        QStringLiteral(" D1 ON D1.") + join + QStringLiteral(" = T1.") + join + u'\r' + condition +
                        QStringLiteral("\r GROUP BY D1.Описание");
    std::vector<std::pair<QString, int32_t>> models;
    {
      TReportQuery query(DBWorkModule->ReportsQuery());
      TADOQuery& q = query.Open(sql);
      for (q.First(); !q.Eof(); q.Next())
        models.emplace_back(q.FieldByName(QStringLiteral("Описание")).AsString(),
                            q.FieldByName(QStringLiteral("Количество")).AsInteger());
    }
    if (models.empty()) continue;
    frame.InsertRow();
    MergeAndAlignRange(sheet, frame.Row, 1, frame.Row, 3, false, 0);
    SheetCell(sheet, frame.Row, 1)->SetValue(TVariant(QString::fromUtf8(kind.Caption)));
    ComPtr<IRange> caption = sheet->Range()->Item(TVariant::Dispatch(SheetCell(sheet, frame.Row, 1).get()),
                                                  TVariant::Dispatch(SheetCell(sheet, frame.Row, 3).get()));
    caption->SetHorizontalAlignment(xlCenter);
    caption->Interior()->SetColor(34);
    int32_t count = 0;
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
    total->SetValue(TVariant(QStringLiteral("Итого: %1 шт.").arg(count)));
    total->SetHorizontalAlignment(report->CentreKindTotal ? xlCenter : 4152);
  }
  frame.InsertRow();
  MergeAndAlignRange(sheet, frame.Row, 1, frame.Row, 3, false, 0);
  ComPtr<IRange> grand = SheetCell(sheet, frame.Row, 1);
  grand->SetValue(TVariant(QStringLiteral("Всего: %1").arg(all) + QString::fromUtf8(report->GrandTail)));
  grand->SetHorizontalAlignment(4152);
  frame.Show(title, 3);
}

}  // namespace tavex
