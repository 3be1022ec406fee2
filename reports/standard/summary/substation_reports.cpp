/*
 * Writes two spreadsheet summaries of substations: one grouped by type with counts, the other
 * listing each substation with its apparatus models. Both generators follow the same course:
 * settle the scope, open the shared sheet frame, write the header, read the substation ids with
 * SQL, then resolve each id to an object and insert its rows. The title goes in last, when Show
 * also reveals the workbook. The scope starts from the current object and object list that
 * RunSummaryReport stores before calling them, so that state must be set first. Cancelling the
 * scope dialog, or having no application, ends the run without a report.
 */
#include "reports/standard/summary/substation_reports.h"

#include <vector>

#include "db/module/work_module.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/application.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

constexpr int32_t kGroupFill = 0xBBFFBB;

// The ids are copied out and the query is closed on return, so the shared ReportsQuery is free
// again before the callers load objects. The SQL must return a column Код_подстанции; no rows give
// an empty vector.
std::vector<int32_t> SubstationIDs(const QString& Sql) {
  std::vector<int32_t> ids;
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(Sql);
  for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName(QStringLiteral("Код_подстанции")).AsInteger());
  return ids;
}

}  // namespace

void ReportSubstationsByType(IApplication* Application, IPowerInfoSystem* InfoSystem) {
  ComPtr<IPowerObject> current = SummaryCurrentObject();
  TReportScope scope;
  scope.Objects = ParseIdList(SummaryObjectList());
  // An object list wins over the current object, and the dialog is asked only when both are
  // absent. Unlike SummaryScopeFromNet, this leaves the current object in the unit state.
  if (scope.Objects.isEmpty()) {
    if (current) {
      scope.UseNet = true;
      scope.NetID = current->Id();
      scope.NetName = current->Name();
    } else if (!AskSummaryScope(InfoSystem, scope)) {
      return;
    }
  }
  ui::THourglass hourglass;
  TSummarySheet frame;
  // The temporary from SummaryApplication lives until the end of this full expression; by then
  // Open has stored the application in the frame's own ComPtr.
  if (!frame.Open(SummaryApplication(Application, InfoSystem).get(), InfoSystem)) return;
  IWorkSheet* sheet = frame.Sheet.get();
  const QString title = ScopeTitle(scope, QStringLiteral("Сводный отчет по подстанциям"),
                                   QStringLiteral("Сводный отчет по подстанциям в сети "));
  frame.WriteHeader({QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Принадлежность")}, 3,
                    0x99FFFF);
  // The loop below compares only neighbouring rows, so the order by type is what keeps a type in
  // one block. The inner join drops substations whose type code has no row in the directory.
  const std::vector<int32_t> ids = SubstationIDs(
      QStringLiteral("SELECT Код_подстанции FROM Подстанция\rINNER JOIN Справочник_типов_подстанций Справочник ON "
                     "Справочник.Код_типа_подстанции = Подстанция.Код_типа_подстанции\r") +
      ScopeCondition(scope, QStringLiteral("Код_подстанции")) + QStringLiteral("\r ORDER BY Подстанция.Код_типа_подстанции"));

  // number runs on through the groups, group counts the open one, all sums the closed ones. With
  // two substations of type 1 and one of type 2, group reaches 2, all becomes 2, group restarts
  // and reaches 1, and all ends at 3.
  int32_t number = 0, group = 0, all = 0, type = 0;
  // Hands back the first cell of the merged row so that the caller can add its own alignment or
  // fill.
  auto merged = [&](const QString& Text) {
    frame.InsertRow();
    MergeAndAlignRange(sheet, frame.Row, 1, frame.Row, 3, false, 0);
    ComPtr<IRange> cell = SheetCell(sheet, frame.Row, 1);
    cell->SetValue(TVariant(Text));
    return cell;
  };
  auto closeGroup = [&] {
    merged(QStringLiteral("Итого: %1 шт.").arg(group))->SetHorizontalAlignment(4152);
    all += group;
    group = 0;
  };
  for (int32_t id : ids) {
    ComPtr<IPowerObject> object = InfoSystem->ObjectByID(id);
    ComPtr<IPowerSubStation> station = object ? object.As<IPowerSubStation>() : nullptr;
    // Ids that yield no substation are skipped before any counter moves, so the totals match the
    // rows written.
    if (!station) continue;
    if (station->StationTypeID() != type) {
      // At the first substation there is no earlier group to total.
      if (number > 0) closeGroup();
      ComPtr<IRange> caption = merged(station->StationTypeDesc());
      caption->Font()->SetBold(true);
      caption->Interior()->SetColor(kGroupFill);
      caption->SetHorizontalAlignment(xlCenter);
      type = station->StationTypeID();
    }
    ++number;
    frame.InsertRow();
    SheetCell(sheet, frame.Row, 1)->SetValue(TVariant(number));
    SheetCell(sheet, frame.Row, 2)->SetValue(TVariant(station->Name()));
    ComPtr<IPowerObjectOwnerSet> owners = station->Owners();
    SheetCell(sheet, frame.Row, 3)->SetValue(TVariant(owners ? owners->StringList() : QString()));
    ++group;
  }
  // The loop closes a group only when the type changes, so the last one is closed here, before all
  // is printed. Without substations neither total is written.
  if (number > 0) {
    closeGroup();
    merged(QStringLiteral("Всего подстанций: %1 шт.").arg(all))->SetHorizontalAlignment(4152);
  }
  frame.Show(title, 3);
}

void ReportSubstationsAndEquipment(IApplication* Application, IPowerInfoSystem* InfoSystem) {
  TReportScope scope;
  // Must run before the current object is read: a current net is moved into the scope and cleared
  // from the unit, so whatever current still holds below is not a net.
  if (!SummaryScopeFromNet(InfoSystem, scope)) return;
  const ComPtr<IPowerObject> current = SummaryCurrentObject();
  ui::THourglass hourglass;
  TSummarySheet frame;
  if (!frame.Open(SummaryApplication(Application, InfoSystem).get(), InfoSystem)) return;
  IWorkSheet* sheet = frame.Sheet.get();
  const QString title =
      current ? QStringLiteral("Сводный отчет по подстанции \"") + current->Name() +
                    QStringLiteral("\" и оборудованию на ней")
              : ScopeTitle(scope, QStringLiteral("Сводный отчет по подстанциям и оборудованию"),
                           QStringLiteral("Сводный отчет по подстанциям и оборудованию в сети"));
  frame.WriteHeader({QStringLiteral("№"), QStringLiteral("Наименование")}, 2, 0x99FFFF);
  const QString condition = current ? QStringLiteral("WHERE Код_подстанции = ") + QString::number(current->Id())
                                    : ScopeCondition(scope, QStringLiteral("Код_подстанции"));
  const std::vector<int32_t> ids = SubstationIDs(QStringLiteral("SELECT Код_подстанции FROM Подстанция\r") + condition);

  int32_t number = 1;
  for (int32_t id : ids) {
    ComPtr<IPowerObject> object = InfoSystem->ObjectByID(id);
    if (ComPtr<IPowerSubStation> station = object ? object.As<IPowerSubStation>() : nullptr) {
      frame.InsertRow();
      SheetCell(sheet, frame.Row, 1)->SetValue(TVariant(number));
      SheetCell(sheet, frame.Row, 2)->SetValue(TVariant(station->Name()));
      sheet->Range()
          ->Item(TVariant::Dispatch(SheetCell(sheet, frame.Row, 1).get()),
                 TVariant::Dispatch(SheetCell(sheet, frame.Row, 2).get()))
          ->Font()
          ->SetBold(true);
    }
    // One query per substation, its result then walked once per group. Apparatus whose type is in
    // none of the groups gets no row.
    const auto items = SubstationEquipment(id);
    for (const TEquipmentGroup& group : EquipmentGroups()) {
      // The caption is written even for an empty group: a substation without apparatus in row 4
      // still has captions in rows 5 to 7.
      frame.InsertRow();
      ComPtr<IRange> caption = SheetCell(sheet, frame.Row, 2);
      caption->SetValue(TVariant(QString::fromUtf8(group.Caption)));
      caption->Interior()->SetColor(kGroupFill);
      for (const auto& [itemID, type] : items) {
        if (!group.Contains(type)) continue;
        // The row is inserted before the object is looked up, so apparatus that cannot be resolved
        // still shows, with the fallback text.
        frame.InsertRow();
        ComPtr<IPowerObject> item = InfoSystem->ObjectByID(itemID);
        ComPtr<IPowerEquipment> equipment = item ? item.As<IPowerEquipment>() : nullptr;
        SheetCell(sheet, frame.Row, 2)
            ->SetValue(TVariant(equipment ? equipment->ModelString() : QStringLiteral("Не удалось определить марку")));
      }
    }
    ++number;
  }
  frame.Show(title, 2);
}

}  // namespace tavex
