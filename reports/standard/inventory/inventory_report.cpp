/*
 * Writes the inventory reports for equipment and lines into a worksheet: a block per kind with its
 * heading, its objects and a subtotal, then a grand total. RunInventoryReport fills one shared run
 * state, lets the tuning dialog narrow it, opens the sheet and calls the equipment or the line
 * writer. Each writer builds its SQL from that state, groups the ids by type code, reads facts
 * ahead and calls the column builders with a null object for headings and with the object for
 * values. The helpers read the same state, so it has to be complete before a writer starts.
 */
#include "reports/standard/inventory/inventory_report.h"

#include <QHash>
#include <algorithm>
#include <iterator>
#include <map>

#include "core/text/lists.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/kinds/report_kinds.h"
#include "reports/standard/inventory/inventory_tuning.h"
#include "reports/standard/settings/report_settings_more.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// Fill colours of the layout (palette indexes).
constexpr int32_t kBlockHeadingFill = 37;
constexpr int32_t kColumnHeadingFill = 36;
constexpr int32_t kSubHeadingFill = 35;
constexpr int32_t kObjectTitleFill = 34;

// One block of a report. Equipment is told apart by Code and leaves LineType at 0; the line blocks
// all have potUnknown and are told apart by LineType, which is computed for each line and is not a
// column of the statement.
struct TKindRow {
  const char* Caption;
  PowerObjectTypesConstants Code;
  int32_t LineType = 0;
};

// The order of Kinds is the order of the blocks in the sheet, and the position in it is the
// KindIndex used throughout.
struct TReportKind {
  TReportKindCode Kind;
  const char* Title;
  std::vector<TKindRow> Kinds;
};

// Built on the first call and kept from then on, so the pointers FindReportKind returns stay
// valid.
const std::vector<TReportKind>& ReportKinds() {
  static const std::vector<TReportKind> kinds{
      {rkInventoryPowerTransformers, "Инвентарный отчет по силовым трансформаторам",
       {{"Двухобмоточные трансформаторы", potTransformer2W}, {"Трехобмоточные трансформаторы", potTransformer3W},
        {"Трансформаторы с расщепленной обмоткой", potTransformerSW}, {"Автотрансформаторы", potAutoTransformer},
        {"Линейные регуляторы", potLinearControl}}},
      {rkInventorySwitches, "Инвентарный отчет по выключателям",
       {{"Масляные выключатели", potOilSwitch}, {"Вакуумные выключатели", potVacuumSwitch},
        {"Воздушные выключатели", potAirSwitch}, {"Элегазовые выключатели", potGasSwitch},
        {"Электромагнитные выключатели", potElectromagneticSwitch}, {"Автоматические выключатели", potAutoSwitch}}},
      {rkInventoryOtherCommutators, "Инвентарный отчет по коммутаторам",
       {{"Выключатели нагрузки", potLoadSwitch}, {"Разъединители", potDisconnector}, {"Рубильники", potKnifeSwitch},
        {"Контакторы", potContactor}, {"Магнитные пускатели", potSolenoidStarter}}},
      {rkInventoryInstrumentTransformers, "Инвентарный отчет по трансформаторам тока и напряжения",
       {{"Трансформаторы тока", potCurrentTransformer}, {"Трансформаторы напряжения", potVoltageTransformer}}},
      {rkInventoryOtherEquipment, "Инвентарный отчет по остальному оборудованию",
       {{"Реакторы токоограничивающие", potCurrentLimitReactor}, {"Реакторы шунтирующие", potShuntReactor},
        {"Реакторы заземляющие дугогасящие", potEarthingReactor},
        {"Батареи статических конденсаторов", potCapacitorBank}}},
      {rkInventoryLines, "Инвентарный отчет по линиям",
       {{"Воздушные линии", potUnknown, plAirLine},
        {"Кабельные линии", potUnknown, plCableLine},
        {"Преимущественно воздушные линии", potUnknown, plAirMajor},
        {"Преимущественно кабельные линии", potUnknown, plCableMajor}}},
      {rkInventoryMeters, "Инвентарный отчет по измерительнм приборам", {{"Измерительные приборы", potMeter}}},
  };
  return kinds;
}

// Gives null for a code that is not in the table; RunInventoryReport then returns without touching
// the run state.
const TReportKind* FindReportKind(TReportKindCode Kind) {
  for (const TReportKind& k : ReportKinds())
    if (k.Kind == Kind) return &k;
  return nullptr;
}

QString Quoted(const QString& Name) { return u'"' + Name + u'"'; }

ComPtr<IRange> RowRange(IWorkSheet* Sheet, int32_t Row, int32_t FirstCol, int32_t LastCol) {
  return Sheet->Range()->Item(TVariant::Dispatch(SheetCell(Sheet, Row, FirstCol).get()),
                              TVariant::Dispatch(SheetCell(Sheet, Row, LastCol).get()));
}

// A row's entries in one call from column 1 on: numbers as numbers, so
// the sheet can sum and sort them, texts as texts.
void WriteRow(IWorkSheet* Sheet, int32_t Row, const TInventoryList& Entries) {
  // With no entries the last column would be 0, to the left of the first.
  if (Entries.isEmpty()) return;
  std::vector<TVariant> cells;
  cells.reserve(Entries.size());
  for (qsizetype i = 0; i < Entries.size(); ++i) {
    const std::optional<double> number = Entries.Number(i);
    // A date entry carries a number as well, so it has to be tested before the plain number or it
    // would reach the sheet as a bare figure.
    if (number && Entries.IsDate(i))
      cells.push_back(TVariant::Date(*number));
    else if (number)
      cells.emplace_back(*number);
    else
      cells.emplace_back(Entries[i]);
  }
  // The value is an array of rows, here a single one holding the cells, which matches the shape of
  // the range.
  RowRange(Sheet, Row, 1, static_cast<int32_t>(Entries.size()))
      ->SetValue(TVariant::ArrayOf({TVariant::ArrayOf(cells)}));
}

// The shown entries of a column or value list: the chosen field numbers
// when tuned, else all.
TInventoryList Shown(const TInventoryList& List, int32_t KindIndex) {
  // Fields is indexed without a check: after tuning it must hold one list per entry of run.Kinds,
  // in the same order.
  const TInventoryReportRun& run = InventoryReportRun();
  if (!run.Tuned) return List;
  return List.Entries(run.Fields[KindIndex]);
}

// Gives field numbers where Shown gives entries: the vertical form needs the number to take both
// the caption and the value.
QList<int32_t> ChosenFields(const QStringList& List, int32_t KindIndex) {
  const TInventoryReportRun& run = InventoryReportRun();
  if (run.Tuned) return run.Fields[KindIndex];
  QList<int32_t> all;
  for (int32_t i = 0; i < List.size(); ++i) all << i;
  return all;
}

// Form 1 writes a caption and a value side by side, so it is two columns wide however many fields
// are chosen.
int32_t BlockWidth(const TInventoryList& Columns, int32_t KindIndex) {
  return InventoryReportRun().OutputForm == 1 ? 2 : static_cast<int32_t>(Shown(Columns, KindIndex).size());
}

// The scope of the statement after the type condition, or empty.
QString ScopeSuffix(const TInventoryReportRun& run) {
  // At most one restriction applies: the net goes before the owners, the owners before the users.
  // For net 5 the result is " AND ", the schema prefix, "BelongsToObj(Объект.Код_объекта,5) = "
  // and the dialect's true value.
  const QString p = SQLDialect()->SQLFuncSchema;
  const QString t = SQLDialect()->SQLTrue;
  if (!run.Tuned) return {};
  if (run.Scope.UseNet)
    return QStringLiteral(" AND ") + p + QStringLiteral("BelongsToObj(Объект.Код_объекта,") +
           QString::number(run.Scope.NetID) + QStringLiteral(") = ") + t;
  if (run.Scope.UseOwners)
    return QStringLiteral(" AND ") + p + QStringLiteral("HasInOwners(Объект.Код_объекта,'") +
           IdListText(run.Scope.OwnerIDs) + QStringLiteral("') = ") + t;
  if (run.Scope.UseUsers)
    return QStringLiteral(" AND ") + p + QStringLiteral("HasInUsers(Объект.Код_объекта,'") +
           IdListText(run.Scope.UserIDs) + QStringLiteral("') = ") + t;
  return {};
}

// Selects the listed objects and everything that belongs to one of them. The parentheses around
// the OR keep the type condition in force for both halves. The second half needs the alias Объект2
// to compare a row with the listed objects in the same table.
QString ObjectListSql(const QString& TypeCondition, const QList<int32_t>& List) {
  const QString l = ObjectListText(List);
  return QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект \rWHERE ") + TypeCondition +
         QStringLiteral(" AND (Код_объекта in ") + l +
         QStringLiteral("\rOR (EXISTS(SELECT 1 FROM Объект Объект2 WHERE Объект2.Код_объекта in ") + l +
         QStringLiteral("\r  AND ") + SQLDialect()->SQLFuncSchema +
         QStringLiteral("BelongsToObj(Объект.Код_объекта, Объект2.Код_объекта) = ") + SQLDialect()->SQLTrue +
         QStringLiteral(")))\rORDER BY Код_типа_объекта");
}

// The rows of the statement, grouped by type code in their order.
std::map<PowerObjectTypesConstants, QList<int32_t>> ReadObjects(const QString& Sql, QList<int32_t>& All) {
  // All receives every id in row order for reading ahead, while the map splits the same ids by
  // kind. A kind without rows has no key, which is how the writers notice that it is absent.
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(Sql);
  std::map<PowerObjectTypesConstants, QList<int32_t>> byType;
  for (q.First(); !q.Eof(); q.Next()) {
    const int32_t id = q.FieldByName(QStringLiteral("Код_объекта")).AsInteger();
    byType[RowObjectKind(q.FieldByName(QStringLiteral("Код_типа_объекта")).AsInteger())] << id;
    All << id;
  }
  return byType;
}

}  // namespace

// There is one run for the whole process, so two reports cannot be prepared side by side.
TInventoryReportRun& InventoryReportRun() {
  static TInventoryReportRun run;
  return run;
}

// Assigning a fresh run also lets go of the current object and of the facts gathered in Columns.
void ReleaseInventoryReportRun() { InventoryReportRun() = TInventoryReportRun(); }

// An unknown report code gives an empty list.
std::vector<TInventoryKind> InventoryReportKinds(TReportKindCode Kind) {
  std::vector<TInventoryKind> kinds;
  if (const TReportKind* k = FindReportKind(Kind))
    for (const TKindRow& row : k->Kinds) kinds.push_back({QString::fromUtf8(row.Caption), row.Code, row.LineType});
  return kinds;
}

// Row comes in as the caption's row and leaves as the last row written: unchanged in form 1, one
// further down when a row of column captions follows.
void WriteKindHeading(IWorkSheet* Sheet, const QString& Caption, const TInventoryList& Columns, int32_t& Row,
                      int32_t KindIndex) {
  SheetCell(Sheet, Row, 1)->SetValue(TVariant(Caption));
  if (InventoryReportRun().OutputForm == 1) return;
  InsertSheetRows(Sheet, Row, 1);
  WriteRow(Sheet, Row, Shown(Columns, KindIndex));
}

// Adds one object below Row and leaves Row on the last row written. In form 1 with a title and
// three chosen fields, Row 10 becomes 14: the title in 11, the fields in 12 to 14.
void WriteObjectRow(IWorkSheet* Sheet, const TInventoryList& Columns, const TInventoryList& Values, int32_t& Row,
                    int32_t KindIndex) {
  const TInventoryReportRun& run = InventoryReportRun();
  InsertSheetRows(Sheet, Row, 1);
  if (run.OutputForm != 1) {
    WriteRow(Sheet, Row, Shown(Values, KindIndex));
    return;
  }
  // A negative number means no title row; without tuning there is never one.
  const int32_t title = run.Tuned ? run.TitleFields[KindIndex] : -1;
  if (title >= 0) {
    TInventoryList entry;
    entry << Values.Entry(title);
    WriteRow(Sheet, Row, entry);
    ComPtr<IRange> cells = RowRange(Sheet, Row, 1, 2);
    cells->Interior()->SetColor(kObjectTitleFill);
    cells->SetHorizontalAlignment(xlCenter);
    MergeAndAlignRange(Sheet, Row, 1, Row, 2, false, 0);
  }
  // Taken after the title and before the fields. If no field is chosen, Row stays below it and the
  // colouring at the end is skipped instead of getting a reversed range.
  const int32_t first = Row + 1;
  for (int32_t number : ChosenFields(Columns, KindIndex)) {
    InsertSheetRows(Sheet, Row, 1);
    // The same number picks the caption and the value, so Columns and Values must agree position
    // by position, with "№" as number 0 in both.
    TInventoryList field{Columns.value(number)};
    field << Values.Entry(number);
    WriteRow(Sheet, Row, field);
  }
  if (Row >= first) {
    ComPtr<IRange> names = Sheet->Range()->Item(TVariant::Dispatch(SheetCell(Sheet, first, 1).get()),
                                                TVariant::Dispatch(SheetCell(Sheet, Row, 1).get()));
    names->Interior()->SetColor(kColumnHeadingFill);
    Sheet->Range()
        ->Item(TVariant::Dispatch(SheetCell(Sheet, first, 1).get()), TVariant::Dispatch(SheetCell(Sheet, Row, 2).get()))
        ->SetHorizontalAlignment(xlCenter);
  }
}

// Formats the finished blocks and adds the grand total and the title. The row lists hold final
// sheet rows and LastRow is the last row written, so this must come after all other insertions.
void FinishInventorySheet(IWorkSheet* Sheet, const QList<int32_t>& HeadingRows, const QString& Unit,
                          const QVariant& GrandTotal, int32_t LastRow, int32_t Width,
                          const QList<int32_t>& SubHeadingRows) {
  const TInventoryReportRun& run = InventoryReportRun();
  // Without a block there is only the message under the title, and no total.
  if (HeadingRows.isEmpty()) {
    SheetCell(Sheet, run.TitleRow + 1, 1)
        ->SetValue(TVariant(QStringLiteral("Оборудования, соответствующего запросу, не найдено!")));
    WriteTableTitle(Sheet, run.Title, run.TitleRow, 1, 5, 1, 5);
    return;
  }
  // Tuning can leave a kind without fields and so a width of 0; the ranges below need at least one
  // column. Titles span five columns at most: a width of 3 gives 3, a width of 30 gives 5.
  Width = std::max(Width, 1);
  const int32_t span = std::min(Width, 5);
  // The texts leave their cells while the columns are fitted, so that
  // only the tables set the widths; they come back as spanning titles.
  QHash<int32_t, QString> texts;
  for (const QList<int32_t>* rows : {&HeadingRows, &SubHeadingRows})
    for (int32_t row : *rows) {
      ComPtr<IRange> cell = SheetCell(Sheet, row, 1);
      // The text has to be read before Clear empties the cell.
      texts.insert(row, VarToStr(cell->Value()));
      cell->Clear();
    }
  Sheet->Columns()->AutoFit();
  for (int32_t row : HeadingRows) {
    ComPtr<IRange> heading = RowRange(Sheet, row, 1, Width);
    heading->Interior()->SetColor(kBlockHeadingFill);
    heading->SetHorizontalAlignment(xlCenter);
    heading->Font()->SetBold(true);
    // In the horizontal form the row after a heading holds the column captions. In form 1 it
    // already belongs to the block's contents, so it is left alone.
    if (run.OutputForm != 1) {
      ComPtr<IRange> columns = RowRange(Sheet, row + 1, 1, Width);
      columns->SetHorizontalAlignment(xlCenter);
      columns->Interior()->SetColor(kColumnHeadingFill);
    }
    WriteSpanTitle(Sheet, texts.value(row), row, 1, span);
  }
  for (int32_t row : SubHeadingRows) {
    ComPtr<IRange> sub = RowRange(Sheet, row, 1, Width);
    sub->Interior()->SetColor(kSubHeadingFill);
    sub->SetHorizontalAlignment(xlCenter);
    WriteSpanTitle(Sheet, texts.value(row), row, 1, span);
  }
  int32_t row = LastRow;
  InsertSheetRows(Sheet, row, 1);
  // Metres arrive as a double and go through GeneralNumber; a count of pieces arrives as an
  // integer and is printed as it is, so 12 gives "Всего: 12 шт.".
  const QString total = GrandTotal.typeId() == QMetaType::Double ? GeneralNumber(GrandTotal.toDouble())
                                                                  : GrandTotal.toString();
  SheetCell(Sheet, row, 1)->SetValue(TVariant(QStringLiteral("Всего: ") + total + u' ' + Unit));
  for (auto it = texts.cbegin(); it != texts.cend(); ++it) SheetCell(Sheet, it.key(), 1)->SetValue(TVariant(it.value()));
  Sheet->Columns()->AutoFit();
  // The title is written after the last fitting, so its length does not widen the first column.
  WriteTitleRow(Sheet, run.Title, run.TitleRow, 1, span);
}

// The current object goes before the list of objects, and the list before the tuned scope. The
// order by type code does not set the order of the blocks; that follows run.Kinds.
QString EquipmentInventorySql() {
  const TInventoryReportRun& run = InventoryReportRun();
  QStringList codes;
  // Included is filled by tuning only, so Tuned has to be tested before it is indexed.
  for (size_t k = 0; k < run.Kinds.size(); ++k)
    if (!run.Tuned || run.Included[k]) codes << QString::number(ObjectKindNumber(run.Kinds[k].Code));
  const QString kinds = QStringLiteral("Код_типа_объекта in (") + codes.join(u',') + u')';
  const QString p = SQLDialect()->SQLFuncSchema;
  const QString t = SQLDialect()->SQLTrue;
  if (!run.CurrentObject && !run.ObjectList.isEmpty()) return ObjectListSql(kinds, run.ObjectList);
  QString condition;
  if (run.CurrentObject) {
    const PowerObjectTypesConstants type = run.CurrentObject->ObjectTypeID();
    const QString id = QString::number(run.CurrentObject->Id());
    // A substation takes the apparatus whose substation it is, a net everything that belongs to
    // it, and any other object just its own row.
    if (type == potSubStation)
      condition = kinds + QStringLiteral(" AND ") + p + QStringLiteral("GetObjectSubstationID(Объект.Код_объекта) = ") + id;
    else if (type == potPowerNet)
      condition = kinds + QStringLiteral(" AND ") + p + QStringLiteral("BelongsToObj(Объект.Код_объекта,") + id +
                  QStringLiteral(") = ") + t;
    else
      condition = QStringLiteral("Код_объекта = ") + id + QStringLiteral(" AND ") + kinds;
  } else {
    condition = kinds + ScopeSuffix(run);
  }
  return QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект WHERE ") + condition +
         QStringLiteral(" ORDER BY Код_типа_объекта");
}

// Leaves Row on the last row of the last block and returns the width of the widest one. Numbers
// run on through all kinds while subtotals count per kind: with 3 and 2 objects the rows are
// numbered 1 to 5, the subtotals are 3 and 2, and the total is 5.
int32_t WriteEquipmentInventory(IPowerInfoSystem* InfoSystem, IWorkSheet* Sheet, int32_t& Row) {
  TInventoryReportRun& run = InventoryReportRun();
  QList<int32_t> all;
  const std::map<PowerObjectTypesConstants, QList<int32_t>> objects = ReadObjects(EquipmentInventorySql(), all);
  // Has to run before the value calls below, which take their facts from run.Columns.
  PrefetchInventoryFacts(all, run.Columns);
  QList<int32_t> headingRows;
  int32_t number = 0, widest = 0;
  for (size_t k = 0; k < run.Kinds.size(); ++k) {
    const auto found = objects.find(run.Kinds[k].Code);
    // A kind without rows gets no block, not even a heading.
    if (found == objects.end()) continue;
    const int32_t index = static_cast<int32_t>(k);
    InsertSheetRows(Sheet, Row, 1);
    headingRows << Row;
    // The number column is put in front by hand in both lists, so that captions and values stay in
    // step.
    TInventoryList columns{QStringLiteral("№")};
    AddEquipmentColumns(run.Kinds[k].Code, columns, nullptr, run.Columns);
    widest = std::max(widest, BlockWidth(columns, index));
    WriteKindHeading(Sheet, run.Kinds[k].Caption, columns, Row, index);
    int32_t count = 0;
    for (int32_t id : found->second) {
      ComPtr<IPowerObject> object = InfoSystem->ObjectByID(id);
      // An object that cannot be loaded is passed over before the counters move, so it leaves no
      // gap in the numbers.
      if (!object || object->Id() == 0) continue;
      ++count;
      TInventoryList values;
      values << TInventoryValue::Integer(++number);
      AddEquipmentColumns(run.Kinds[k].Code, values, object.get(), run.Columns);
      WriteObjectRow(Sheet, columns, values, Row, index);
    }
    if (count > 0) {
      InsertSheetRows(Sheet, Row, 1);
      SheetCell(Sheet, Row, 1)->SetValue(TVariant(QStringLiteral("Итого: %1 шт.").arg(count)));
    }
  }
  FinishInventorySheet(Sheet, headingRows, QStringLiteral("шт."), QVariant(number), Row, widest, {});
  return widest;
}

// Follows the same order of precedence as the equipment statement, but the type condition has
// three sources: the codes handed in with an object list, the classes chosen in tuning, or all
// line kinds.
QString LineInventorySql() {
  const TInventoryReportRun& run = InventoryReportRun();
  QString types;
  if (!run.ObjectList.isEmpty()) {
    types = QStringLiteral("Код_типа_объекта in (") + run.ObjectTypes + u')';
  } else if (run.Tuned) {
    QStringList classes;
    for (PowerObjectTypesConstants c : run.LineClasses)
      classes << QStringLiteral("Код_типа_объекта = ") + QString::number(ObjectKindNumber(c));
    // The parentheses keep the OR chain together when further conditions are added with AND.
    types = u'(' + classes.join(QStringLiteral(" OR ")) + u')';
  } else {
    types = QStringLiteral("Код_типа_объекта in (") + CodeListSQL(kLineKinds) + u')';
  }
  const QString head = QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект WHERE ");
  const QString order = QStringLiteral(" ORDER BY Код_типа_объекта");
  if (run.CurrentObject) {
    const QString id = QString::number(run.CurrentObject->Id());
    if (run.CurrentObject->ObjectTypeID() == potPowerNet)
      return head + types + QStringLiteral(" AND ") + SQLDialect()->SQLFuncSchema +
             QStringLiteral("BelongsToObj(Объект.Код_объекта,") + id + QStringLiteral(") = ") + SQLDialect()->SQLTrue +
             order;
    // A single object is found by its id alone, without a condition on its type.
    return head + QStringLiteral("Код_объекта = ") + id + order;
  }
  if (!run.ObjectList.isEmpty()) return ObjectListSql(types, run.ObjectList);
  return head + types + ScopeSuffix(run) + order;
}

// The statement knows the voltage kind of a line but not whether it is air or cable; that is known
// once each line is loaded. So all block headings are written first, and every line is then
// inserted into the block it turns out to belong to.
void WriteLineInventory(IPowerInfoSystem* InfoSystem, IWorkSheet* Sheet, int32_t& Row) {
  TInventoryReportRun& run = InventoryReportRun();
  QList<int32_t> all;
  const std::map<PowerObjectTypesConstants, QList<int32_t>> objects = ReadObjects(LineInventorySql(), all);
  PrefetchInventoryFacts(all, run.Columns);
  // HeadingRow, CurrentRow and SubRows are absolute sheet rows, so they have to be moved whenever
  // an earlier block grows. CurrentRow is the last row written in the block.
  struct TBlock {
    int32_t HeadingRow = 0, CurrentRow = 0;
    TInventoryList Columns;
    QList<int32_t> SubRows;
    bool Used = false, SubWritten = false;
    int32_t Count = 0;
    double Metres = 0;
  };
  std::vector<TBlock> blocks(run.Kinds.size());
  for (size_t k = 0; k < blocks.size(); ++k) {
    TBlock& b = blocks[k];
    InsertSheetRows(Sheet, Row, 1);
    b.HeadingRow = Row;
    b.Columns = {QStringLiteral("№")};
    AddCommonColumns(b.Columns, nullptr, run.Columns);
    AddLineColumns(b.Columns, run.Kinds[k].LineType, nullptr);
    WriteKindHeading(Sheet, run.Kinds[k].Caption, b.Columns, Row, static_cast<int32_t>(k));
    b.CurrentRow = Row;
  }
  // Rows inserted into block k move every later block down.
  auto shiftLater = [&blocks](size_t k, int32_t By) {
    // If block 0 grows by 2 rows, a block 1 with its heading in row 12 and its last row in 13
    // moves to 14 and 15. Sub-heading rows move as well, since they are formatted at the very end.
    for (size_t j = k + 1; j < blocks.size(); ++j) {
      blocks[j].HeadingRow += By;
      blocks[j].CurrentRow += By;
      for (int32_t& r : blocks[j].SubRows) r += By;
    }
  };
  double grandMetres = 0;
  // Every line kind read above, from the highest voltage down: each block's
  // sub-headings follow that order.
  for (PowerObjectTypesConstants lineKind : kLineKindsByVoltage) {
    // The flag is cleared for each voltage kind, so a block gets one sub-heading per kind, written
    // when its first line of that kind turns up.
    for (TBlock& b : blocks) b.SubWritten = false;
    const auto found = objects.find(lineKind);
    if (found == objects.end()) continue;
    for (int32_t id : found->second) {
      ComPtr<IPowerObject> object = InfoSystem->ObjectByID(id);
      if (!object || object->Id() == 0) continue;
      ComPtr<IPowerLine> line = object.As<IPowerLine>();
      // An object without the line interface stops the whole report instead of being skipped.
      if (!line) throw Exception(QStringLiteral("Объект %1 не является линией").arg(id));
      // Type and length are both read below, so they are recomputed first.
      line->RecomputeParams();
      const int32_t type = line->LineType();
      const auto it =
          std::find_if(run.Kinds.begin(), run.Kinds.end(), [type](const auto& k) { return k.LineType == type; });
      if (it == run.Kinds.end()) continue;
      const size_t k = static_cast<size_t>(it - run.Kinds.begin());
      // Tested before Used is set, so a block left out in tuning stays unused and is not formatted
      // as a heading.
      if (run.Tuned && !run.Included[k]) continue;
      TBlock& b = blocks[k];
      b.Used = true;
      // Remembered before the sub-heading goes in, so that the shift covers it too: a first line
      // in the horizontal form moves the later blocks by 2 rows, the next one by 1.
      const int32_t before = b.CurrentRow;
      if (!b.SubWritten) {
        InsertSheetRows(Sheet, b.CurrentRow, 1);
        b.SubRows << b.CurrentRow;
        SheetCell(Sheet, b.CurrentRow, 1)->SetValue(TVariant(line->ObjectTypeString()));
        b.SubWritten = true;
      }
      ++b.Count;
      // Lengths are kept in kilometres; the totals are in metres.
      const double metres = line->Length() * 1000;
      b.Metres += metres;
      grandMetres += metres;
      TInventoryList values;
      // Lines are numbered within their block, unlike equipment, whose numbers run through the
      // whole sheet.
      values << TInventoryValue::Integer(b.Count);
      AddCommonColumns(values, line.get(), run.Columns);
      AddLineColumns(values, type, line.get());
      WriteObjectRow(Sheet, b.Columns, values, b.CurrentRow, static_cast<int32_t>(k));
      shiftLater(k, b.CurrentRow - before);
    }
  }
  // Every block gets a subtotal row, used or not. The later blocks are shifted before their turn
  // comes, so each CurrentRow is right when it is reached.
  for (size_t k = 0; k < blocks.size(); ++k) {
    TBlock& b = blocks[k];
    InsertSheetRows(Sheet, b.CurrentRow, 1);
    SheetCell(Sheet, b.CurrentRow, 1)
        ->SetValue(TVariant(QStringLiteral("Итого: ") + GeneralNumber(b.Metres) + QStringLiteral(" м")));
    shiftLater(k, 1);
  }
  // Blocks without lines stay in the sheet, so the grand total follows the
  // last block, used or not.
  QList<int32_t> headings, subs;
  int32_t width = 0;
  const int32_t last = blocks.empty() ? Row : blocks.back().CurrentRow;
  for (size_t k = 0; k < blocks.size(); ++k) {
    // Unused blocks are not handed on for formatting. If no block is used the list stays empty,
    // and FinishInventorySheet writes its message instead of a total.
    if (!blocks[k].Used) continue;
    headings << blocks[k].HeadingRow;
    subs << blocks[k].SubRows;
    width = std::max(width, BlockWidth(blocks[k].Columns, static_cast<int32_t>(k)));
  }
  if (run.OutputForm == 1 && !headings.isEmpty()) width = 2;
  FinishInventorySheet(Sheet, headings, QStringLiteral("м"), QVariant(grandMetres), last, width, subs);
}

// Prepares the run, tunes it if asked, opens the sheet, composes the title and calls the writer.
// CurrentObject may be null; ObjectList may be empty. The run state is left filled at the end, as
// ReleaseInventoryReportRun is not called here.
void RunInventoryReport(IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind,
                        const QList<PowerObjectTypesConstants>& ObjectTypes, const QString& ObjectList, IPowerObject* CurrentObject,
                        bool UseTuning) {
  const TReportKind* report = FindReportKind(Kind);
  if (!report) return;
  TInventoryReportRun& run = InventoryReportRun();
  // The list reaches SQL as numbers only; anything else stops the report.
  const QList<int32_t> objectList = ParseIdList(ObjectList);
  // The state survives from the previous report. Tuned has to be false before anything else reads
  // it, because Included, Fields, TitleFields and the scope may still hold old values and count
  // only when it is set.
  run.Tuned = false;
  run.OutputForm = 0;
  run.Kind = Kind;
  run.CurrentObject = ComPtr<IPowerObject>(CurrentObject);
  run.UseTuning = UseTuning;
  run.ObjectList = objectList;
  run.ObjectTypes = CodeListSQL(std::span<const PowerObjectTypesConstants>(ObjectTypes.constData(), size_t(ObjectTypes.size())));
  run.ObjectRun = IsInventoryObjectRun(CurrentObject);
  // An empty context, so that no facts of an earlier report are reused.
  run.Columns = TInventoryColumnContext();

  run.Kinds.clear();
  // A report on a single object has one block at most, for the object's own kind.
  if (run.ObjectRun) {
    const PowerObjectTypesConstants type = CurrentObject->ObjectTypeID();
    if (Kind == rkInventoryLines) {
      ComPtr<IPowerLine> line = ComPtr<IPowerObject>(CurrentObject).As<IPowerLine>();
      // The type follows from the lengths of the line's pieces.
      if (line) line->RecomputeParams();
      // An object without the line interface has type 0 here.
      const int32_t lineType = line ? static_cast<int32_t>(line->LineType()) : 0;
      for (const TInventoryKind& k : InventoryReportKinds(rkInventoryLines))
        if (k.LineType == lineType) run.Kinds.push_back(k);
    } else {
      // The caption is read from the type directory, since the object's kind need not be in the
      // table of this report.
      TVariant folder;
      GetFieldValueByID(QStringLiteral("Справочник_типов_объектов"), QStringLiteral("Код_типа_объекта"),
                        QStringLiteral("Имя_папки"), ObjectKindNumber(type), folder);
      run.Kinds.push_back({VarToStr(folder), type});
    }
  } else {
    run.Kinds = InventoryReportKinds(Kind);
  }

  if (UseTuning) {
    QStringList captions;
    std::vector<QStringList> fields;
    for (const TInventoryKind& k : run.Kinds) {
      captions << k.Caption;
      // The dialog chooses fields by position, so these lists must be built exactly as the writers
      // build theirs: "№" first, then the same builders in the same order.
      TInventoryList list{QStringLiteral("№")};
      if (Kind == rkInventoryLines) {
        AddCommonColumns(list, nullptr, run.Columns);
        AddLineColumns(list, k.LineType, nullptr);
      } else {
        AddEquipmentColumns(k.Code, list, nullptr, run.Columns);
      }
      fields.push_back(list);
    }
    TInventoryTuning tuning;
    // Any answer but OK leaves before a sheet is opened.
    if (ExecuteInventoryTuning(InfoSystem, captions, fields, ObjectList, CurrentObject, Kind == rkInventoryLines, tuning) !=
        ui::mrOk)
      return;
    run.Tuned = true;
    run.Included = tuning.Included;
    run.Fields = tuning.Fields;
    run.TitleFields = tuning.TitleFields;
    run.OutputForm = tuning.OutputForm;
    run.LineClasses.clear();
    if (Kind == rkInventoryLines) run.LineClasses = ParseLineClasses(tuning.LineClasses);
    // With a current object or a list the scope is not taken over; both statements and the title
    // decide by those first and do not get as far as the scope.
    if (!CurrentObject && objectList.isEmpty()) run.Scope = tuning.Scope;
  }

  ui::THourglass hourglass;
  TSummarySheet frame;
  if (!frame.Open(SummaryApplication(Application, InfoSystem).get(), InfoSystem)) return;
  // FinishInventorySheet takes the title row from the run, so it has to be stored before a writer
  // is called.
  run.TitleRow = frame.TitleRow;

  if (run.ObjectRun) {
    const QString typeText = CurrentObject->ObjectTypeString();
    // The names of line kinds keep their capitals in the title.
    const bool lowered = !IsLineObjectType(CurrentObject->ObjectTypeID());
    run.Title = QStringLiteral("Инвентарный отчет по объекту ") + (lowered ? typeText.toLower() : typeText) + u' ' +
                Quoted(CurrentObject->Name());
  } else if (!objectList.isEmpty()) {
    run.Title = QStringLiteral("Инвентарный отчет по объектам");
  } else {
    run.Title = QString::fromUtf8(report->Title);
    if (CurrentObject) {
      const PowerObjectTypesConstants type = CurrentObject->ObjectTypeID();
      if (type == potPowerNet) run.Title += QStringLiteral(" в сети ") + Quoted(CurrentObject->Name());
      if (type == potSubStation) run.Title += QStringLiteral(" на подстанции ") + Quoted(CurrentObject->Name());
    } else if (run.Tuned) {
      // The same precedence as in ScopeSuffix, so the title names the restriction the statement
      // really used.
      if (run.Scope.UseNet)
        run.Title += QStringLiteral(" в сети ") + Quoted(run.Scope.NetName);
      else if (run.Scope.UseOwners)
        run.Title += QStringLiteral(", принадлежащим ") + Quoted(run.Scope.OwnersText);
      else if (run.Scope.UseUsers)
        run.Title += QStringLiteral(", обслуживаемым ") + Quoted(run.Scope.UsersText);
    }
  }

  // One row is left free under the title: with the title in row 1 the first block heading goes to
  // row 3. The message that nothing was found is written to that free row.
  int32_t row = frame.TitleRow;
  InsertSheetRows(frame.Sheet.get(), row, 1);
  if (Kind == rkInventoryLines)
    WriteLineInventory(InfoSystem, frame.Sheet.get(), row);
  else
    WriteEquipmentInventory(InfoSystem, frame.Sheet.get(), row);
  // Reached only when the writer has returned; an exception on the way skips it.
  frame.Reveal();
}

}  // namespace tavex
