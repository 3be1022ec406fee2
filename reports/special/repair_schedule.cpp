// The equipment repair schedule: per net (nested) its substations, per
// substation its connections and their equipment with the last capital and
// current repairs, the manufacturing and commissioning dates, the model and
// the factory number.

#include <QStringList>

#include "db/module/work_module.h"
#include "db/types/catalogue_records.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "plugin/tree/power_tree.h"
#include "reports/special/net_tree.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace repair {

// Width, in columns A to N, of the merged captions, the borders and the title. The code itself
// writes only columns 1 to 8; 9 to 14 get the frame but no value.
constexpr int32_t kColumns = 14;
// Indexes into the workbook's colour palette, not RGB values.
constexpr int32_t kNetFill = 50, kSubstationFill = 42;

// The apparatus kinds a connection holds, besides lines of every kind.
constexpr PowerObjectTypesConstants kEquipmentTypeCodes[] = {potRFFilter,
                                            potCurrentTransGroup, potVoltageTransGroup, potRFFilterGroup,
                                            potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer,
                                            potCurrentLimitReactor, potShuntReactor, potEarthingReactor,
                                            potCapacitorBank, potLinearControl, potOilSwitch, potVacuumSwitch,
                                            potAirSwitch, potGasSwitch, potTiristorSwitch, potLoadSwitch,
                                            potDisconnector, potKnifeSwitch, potContactor, potSolenoidStarter,
                                            potElectromagneticSwitch, potVoltageTransformer, potDischarger,
                                            potPreventer};

// Joins the object kind numbers with commas for an SQL "in (...)" list, the line kinds first. The
// query puts the cell's number and a comma before it in one condition, so an empty result would
// break the statement.
QString EquipmentTypes() {
  QStringList codes;
  for (PowerObjectTypesConstants code : kLineKinds) codes << QString::number(ObjectKindNumber(code));
  for (PowerObjectTypesConstants code : kEquipmentTypeCodes) codes << QString::number(ObjectKindNumber(code));
  return codes.join(u',');
}
// Built once, when the program's static data is set up, and used in both type conditions of the
// substation query.
const QString kEquipmentTypes = EquipmentTypes();

// Writes the body of the schedule downwards from the frame's current row. WriteNet walks the tree
// and calls itself for nested nets and WriteSubstation for substations; both share F.Row, which
// InsertSheetRows moves on to the row it adds. F.Row is therefore always the last row written, and
// each caption or value goes in only after its row was inserted.
class TRepairSchedule {
 public:
  explicit TRepairSchedule(TSpecialReportFrame& Frame) : F(Frame) {}
  void WriteNet(TPowerTreeNode* Node);
  void WriteSubstation(IPowerSubStation* Substation);

 private:
  IWorkSheet* Sheet() const { return F.Sheet.get(); }
  // Follows F.Row, so a range fetched before the next insert belongs to the earlier row.
  ComPtr<IRange> Cell(int32_t Column) const { return SheetCell(Sheet(), F.Row, Column); }
  void WriteDate(int32_t Column, double Date) {
    // Zero or less stands for "no date": the cell then gets neither a format nor a value.
    if (Date <= 0) return;
    ComPtr<IRange> cell = Cell(Column);
    cell->SetNumberFormat(QStringLiteral("DD.MM.YYYY"));
    cell->SetValue(TVariant::Date(Date));
  }
  // The date of the last work of the class: its end, else its start.
  void WriteLastWork(IPowerObject* Object, WorkClassesConstants Class, int32_t Column) {
    // No work of this class leaves the column empty. With work whose end is not set, the start is
    // written; if that is not set either, WriteDate drops it.
    ComPtr<IPowerWork> work = Object->GetLastWork(Class);
    if (!work) return;
    const double end = work->EndDateReal().Value;
    WriteDate(Column, end > 0 ? end : work->StartDateReal().Value);
  }

  TSpecialReportFrame& F;
};

void TRepairSchedule::WriteNet(TPowerTreeNode* Node) {
  InsertSheetRows(Sheet(), F.Row, 1);
  // The net's own row is kept on the node, because the children written below move F.Row on before
  // the grouping needs it.
  Node->Data[0] = TVariant(F.Row);
  MergeRange(Sheet(), F.Row, 1, F.Row, kColumns);
  // Set by member names, as the schedule always set them.
  ComPtr<IDispatch> cell(static_cast<IDispatch*>(Cell(1).get()));
  OleSetProperty(cell.get(), QStringLiteral("Value"), TVariant(Node->Name));
  OleSetProperty(OleGetProperty(cell.get(), QStringLiteral("Interior")).ToDispatch().get(),
                      QStringLiteral("ColorIndex"), TVariant(kNetFill));
  OleSetProperty(cell.get(), QStringLiteral("HorizontalAlignment"), TVariant(xlCenter));
  ComPtr<IDispatch> font = OleGetProperty(cell.get(), QStringLiteral("Font")).ToDispatch();
  OleSetProperty(font.get(), QStringLiteral("Size"), TVariant(12));
  OleSetProperty(font.get(), QStringLiteral("Bold"), TVariant(true));

  for (int i = 0; i < Node->ItemCount(); ++i) {
    TPowerTreeNode* child = Node->Items(i);
    if (child->TypeID == potSubStation) {
      // A child that cannot be found, or does not offer the substation interface, is passed over
      // without a row.
      ComPtr<IPowerObject> object = SpecialReportContext().PIS->ObjectByID(child->ID);
      if (ComPtr<IPowerSubStation> s = object ? object.As<IPowerSubStation>() : nullptr) WriteSubstation(s.get());
    } else {
      // Every node that is not a substation is written as a net, so a collecting node such as "Не
      // в сетях" gets a caption and a group of its own.
      WriteNet(child);
    }
  }
  Node->Data[1] = TVariant(F.Row);
  const int32_t first = Node->Data[0].ToInteger();
  // Only two or more rows below the caption make a group. A net in row 5 whose branch ends in row
  // 21 groups rows 6 to 21; one in row 25 ending in row 26 fails the test (25 < 25) and stays
  // ungrouped.
  if (first < F.Row - 1) F.GroupRows(first + 1, F.Row);
}

void TRepairSchedule::WriteSubstation(IPowerSubStation* Substation) {
  InsertSheetRows(Sheet(), F.Row, 1);
  Sheet()->Rows()->Item(F.Row)->SetHorizontalAlignment(xlCenter);
  Sheet()->Rows()->Item(F.Row)->SetVerticalAlignment(xlCenter);
  MergeRange(Sheet(), F.Row, 1, F.Row, kColumns);
  // The merged row shows its first cell: the name goes there.
  ComPtr<IRange> name = Cell(1);
  name->SetValue(TVariant(Substation->Name()));
  name->Interior()->SetColorIndex(kSubstationFill);
  name->Font()->SetBold(true);

  TReportQuery query(DBWorkModule->ReportsQuery2());
  // Four levels below the substation: its dispatch devices, their children, the grandchildren, and
  // the children of those grandchildren that are cells. The left join keeps a cell that has no
  // children, with a null ID4. A cell whose children are all of other kinds drops out, since the
  // last condition accepts only null or a listed kind.
  TADOQuery& q = query.Open(
      QStringLiteral(
          "select distinct\r"
          "  Срез2.Наименование as Name2, Срез2.Код_объекта as ID2, Срез2.Код_типа_объекта as Type2,\r"
          "  Срез3.Наименование as Name3, Срез3.Код_объекта as ID3, Срез3.Код_типа_объекта as Type3,\r"
          "  Срез4.Код_объекта as ID4,\r"
          "  Срез1.Порядковый_номер, Срез2.порядковый_номер, Срез3.порядковый_номер, Срез4.порядковый_номер\r"
          "from Объект\r"
          "inner join Объект Срез1 on Срез1.Код_объекта_владельца = Объект.Код_объекта and Срез1.Код_типа_объекта = %1\r"
          "inner join Объект Срез2 on Срез2.Код_объекта_владельца = Срез1.Код_объекта\r"
          "inner join Объект Срез3 on Срез3.Код_объекта_владельца = Срез2.Код_объекта\r"
          "left join Объект Срез4 on Срез4.Код_объекта_владельца = Срез3.Код_объекта AND Срез3.Код_типа_объекта = %2\r"
          "where Объект.Код_объекта = ")
          .arg(ObjectKindNumber(potDispatchDevice))
          .arg(ObjectKindNumber(potCell)) +
      QString::number(Substation->Id()) + QStringLiteral("\r  and Срез3.Код_типа_объекта in (") +
      QString::number(ObjectKindNumber(potCell)) + u',' + kEquipmentTypes +
      QStringLiteral(")\r  and (Срез4.Код_типа_объекта is null or срез4.код_типа_объекта in (") + kEquipmentTypes +
      QStringLiteral("))\rorder by Срез1.Порядковый_номер, Срез2.порядковый_номер, Срез3.порядковый_номер, "
                     "Срез4.порядковый_номер"));
  // Rows first, then objects: the query stays free for the objects' own reads.
  struct TRow {
    QString Group;
    int32_t GroupID, EquipmentID;
  };
  std::vector<TRow> rows;
  for (q.First(); !q.Eof(); q.Next()) {
    // The connection can sit on either of two levels. If the device's child is a cell, it is the
    // group and Срез3 the equipment. Otherwise, as under a section, Срез3 is the group and Срез4
    // the equipment; apparatus placed there without a cell becomes a caption with nothing below
    // it.
    const bool cell = RowObjectKind(q.FieldByName(QStringLiteral("Type2")).AsInteger()) == potCell;
    rows.push_back({q.FieldByName(cell ? QStringLiteral("Name2") : QStringLiteral("Name3")).AsString(),
                    q.FieldByName(cell ? QStringLiteral("ID2") : QStringLiteral("ID3")).AsInteger(),
                    q.FieldByName(cell ? QStringLiteral("ID3") : QStringLiteral("ID4")).AsInteger()});
  }
  q.Close();

  int32_t number = 1;
  bool first = true;
  int32_t group = 0;
  for (const TRow& row : rows) {
    // A change of id starts a new caption, which relies on the query's order keeping a
    // connection's rows together. The flag opens the first caption whatever its id is.
    if (first || row.GroupID != group) {
      first = false;
      group = row.GroupID;
      InsertSheetRows(Sheet(), F.Row, 1);
      ComPtr<IRange> caption = Cell(2);
      caption->SetValue(TVariant(row.Group));
      caption->SetHorizontalAlignment(xlCenter);
      caption->Font()->SetBold(true);
    }
    // The caption is already written, so a connection without equipment still shows.
    if (row.EquipmentID <= 0) continue;
    ComPtr<IPowerObject> object = SpecialReportContext().PIS->ObjectByID(row.EquipmentID);
    ComPtr<IPowerEquipment> equipment = object ? object.As<IPowerEquipment>() : nullptr;
    // Decided before the insert, so a skipped object leaves no blank row and uses up no number.
    if (!equipment) continue;
    InsertSheetRows(Sheet(), F.Row, 1);
    Cell(2)->SetValue(TVariant(equipment->Name()));
    Cell(1)->SetValue(TVariant(number++));
    WriteLastWork(equipment.get(), wcMajorRepair, 3);
    WriteLastWork(equipment.get(), wcMaintainance, 4);
    WriteDate(5, equipment->MadeDate().Value);
    WriteDate(6, equipment->GetCreationDate().Value);
    Cell(7)->SetValue(TVariant(equipment->ModelString()));
    // Entered as typed after an apostrophe: "0071" stays text.
    const QString factory = equipment->FactoryNumber();
    if (!factory.isEmpty()) Cell(8)->SetText(u'\'' + factory);
  }
}

}  // namespace repair

using namespace repair;

// Checks the template, asks for the year and scope, settles what to report on, and only then opens
// the workbook and writes. Reading the net tree comes before opening, so a failure there leaves no
// half-filled book.
void GenerateRepairScheduleReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkRepairSchedule);
  if (!frame.CheckTemplate()) return;
  TSpecialReportContext& context = SpecialReportContext();

  TReportScope scope;
  int32_t year = 0;
  if (!frame.Ask401(scope, year)) return;
  // A current net replaces the scope chosen in the dialog; only the year is kept from it. Passing
  // true also clears CurrObj, which sends the code below into the tree branch. Left set, the net
  // would fail the substation cast and raise the exception.
  if (context.CurrObj && context.CurrObj->ObjectTypeID() == potPowerNet) {
    scope = TReportScope();
    frame.ScopeFromContext(scope, true);
  }
  frame.Busy();
  ComPtr<IPowerSubStation> single;
  std::unique_ptr<TPowerTree> tree;
  if (context.CurrObj) {
    single = context.CurrObj.As<IPowerSubStation>();
    if (!single) throw Exception(QStringLiteral("Отчет строится по сети или по подстанции"));
  } else {
    scope.Objects = ParseIdList(context.ObjIDList);
    tree = BuildNetTree(ReadNetTreeRows(scope), 2);
  }

  if (!frame.Open()) return;
  // With the title in row 1 this is row 4, the last one above the list; the first insert moves to
  // row 5.
  frame.Row = frame.TitleRow + 3;
  TRepairSchedule report(frame);
  // The year appears only in the title and does not filter the repairs.
  const QString suffix = QStringLiteral(" на ") + QString::number(year) + QStringLiteral(" г.");
  QString title;
  if (single) {
    title = QString::fromUtf8(frame.Kind().TitleBase) + QStringLiteral(" \"") + single->Name() + u'"' + suffix;
    report.WriteSubstation(single.get());
  } else {
    title = SpecialScopeTitle(scope, QString::fromUtf8(frame.Kind().TitleBase), suffix);
    for (int i = 0; i < tree->ItemCount(); ++i) report.WriteNet(tree->Items(i));
  }
  IWorkSheet* sheet = frame.Sheet.get();
  OleSetProperty(sheet->Range()
                          ->Item(TVariant::Dispatch(SheetCell(sheet, frame.TitleRow, 1).get()),
                                 TVariant::Dispatch(SheetCell(sheet, frame.Row, repair::kColumns).get()))
                          .get(),
                      QStringLiteral("VerticalAlignment"), TVariant(xlCenter));
  // Done after writing, as the widths depend on the names, models and factory numbers now in these
  // columns.
  for (int32_t c : {2, 7, 8}) sheet->Columns()->Item(c)->AutoFit();
  SetBlockBorders(sheet, frame.TitleRow + 2, 1, frame.Row, repair::kColumns, 2, false);
  WriteTitleRow(sheet, title, frame.TitleRow, 1, repair::kColumns);
  frame.Finish();
}

}  // namespace tavex
