#pragma once
// The inventory reports (kinds 30 to 36): equipment or lines listed object
// by object with their technical data. The dispatch keeps one run state
// per process, rebuilt by every run and read by the writers: the kinds'
// blocks, the tuning, the scope and the title. The layout: one block per
// object kind below the title, a heading, in table form a row of column
// headings, an entry per object and the block's total; "Всего: " last.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

#include "platform/automation/unknown.h"
#include "reports/standard/inventory/inventory_columns.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/kinds/report_kinds.h"

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
namespace spreadsheet {
class IApplication;
class IWorkSheet;
}  // namespace spreadsheet

struct TInventoryKind {
  QString Caption;
  // The object type of an equipment block; none (potUnknown) in the lines
  // report, whose blocks take lines of every kind by their line type.
  PowerObjectTypesConstants Code = potUnknown;
  int32_t LineType = 0;  // the lines report's line type 1 to 4
};

struct TInventoryReportRun {
  TReportKindCode Kind = rkNoKind;
  std::vector<TInventoryKind> Kinds;
  ComPtr<IPowerObject> CurrentObject;
  bool ObjectRun = false;
  QList<int32_t> ObjectList;  // parsed: SQL gets only the numbers
  QString ObjectTypes;
  bool UseTuning = false;
  bool Tuned = false;
  std::vector<bool> Included;
  std::vector<QList<int32_t>> Fields;
  std::vector<int32_t> TitleFields;
  uint8_t OutputForm = 0;
  QList<PowerObjectTypesConstants> LineClasses;
  TReportScope Scope;  // net, owners and users of a confirmed tuning
  QString Title;
  int32_t TitleRow = 1;
  TInventoryColumnContext Columns;
};

TInventoryReportRun& InventoryReportRun();
void ReleaseInventoryReportRun();

// The kinds of a report in block order (empty for a code outside 30..36).
std::vector<TInventoryKind> InventoryReportKinds(TReportKindCode Kind);

// Runs report Kind (30 to 36). Application: the one the selector chose
// (else the user's choice is asked for). Failures of the database, the
// object model or the office reach the caller.
void RunInventoryReport(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind,
                        const QList<PowerObjectTypesConstants>& ObjectTypes, const QString& ObjectList, IPowerObject* CurrentObject,
                        bool UseTuning);

// The layout shared by both writers.
void WriteKindHeading(spreadsheet::IWorkSheet* Sheet, const QString& Caption, const TInventoryList& Columns,
                      int32_t& Row, int32_t KindIndex);
void WriteObjectRow(spreadsheet::IWorkSheet* Sheet, const TInventoryList& Columns, const TInventoryList& Values,
                    int32_t& Row, int32_t KindIndex);
void FinishInventorySheet(spreadsheet::IWorkSheet* Sheet, const QList<int32_t>& HeadingRows, const QString& Unit,
                          const QVariant& GrandTotal, int32_t LastRow, int32_t Width,
                          const QList<int32_t>& SubHeadingRows);

// The bodies of the equipment reports (30 to 34, 36) and of the lines
// report (35), below the running row; the largest block width.
int32_t WriteEquipmentInventory(IPowerInfoSystem* InfoSystem, spreadsheet::IWorkSheet* Sheet, int32_t& Row);
void WriteLineInventory(IPowerInfoSystem* InfoSystem, spreadsheet::IWorkSheet* Sheet, int32_t& Row);

// The statements of the two writers for the run state.
QString EquipmentInventorySql();
QString LineInventorySql();

}  // namespace tavex
