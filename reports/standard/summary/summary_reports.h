#pragma once
// The summary reports: the dispatch by kind code, the unit state it keeps
// (current object and object list) and the frame the generators share: the
// workbook from "Отчет.xls" (or a new one), title and footer places, the
// header two rows below the title, rows inserted one at a time, the title
// last. Once the workbook is open, every way out of a report switches
// screen updating on and shows the workbook.

#include <QString>
#include <QStringList>
#include <cstdint>

#include <memory>
#include <utility>
#include <vector>

#include "platform/automation/unknown.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "reports/kinds/report_kinds.h"

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
namespace spreadsheet {
class IApplication;
class IWorkSheet;
}  // namespace spreadsheet

// Hands the run to the generator of the kind (10, 14, 111 to 135; codes
// without a generator do nothing); the current object and the object list
// are kept for the generators. A generator's failure reaches the caller.
void RunSummaryReport(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind,
                      IPowerObject* CurrentObject, const QString& ObjectList);

// The unit state: replaced at every dispatch, released at shutdown (or by a
// generator that turns a current net into its scope).
ComPtr<IPowerObject>& SummaryCurrentObject();
QString& SummaryObjectList();
void ReleaseSummaryState();

class TADOQuery;

// A query of the data module, closed however the report ends.
class TReportQuery {
 public:
  explicit TReportQuery(TADOQuery* Query);
  ~TReportQuery();
  TReportQuery(const TReportQuery&) = delete;
  TReportQuery& operator=(const TReportQuery&) = delete;
  TADOQuery& Open(const QString& Sql);

 private:
  TADOQuery* FQuery;
};

// The codes of the line types: those of the type list, or, before it is
// read, the line types of the type codes.
QString LineTypeCodesText();
// A number in the general format of the user's settings (their decimal
// separator, no grouping).
QString GeneralNumber(double Value);

// The apparatus kinds of a substation's three equipment passes
// ("Силовые трансформаторы", "Выключатели", "Прочее").
struct TEquipmentGroup {
  const char* Caption;
  std::vector<PowerObjectTypesConstants> Types;
  bool Contains(PowerObjectTypesConstants Type) const;
};
const std::vector<TEquipmentGroup>& EquipmentGroups();

// The apparatus of a substation (GetObjectSubStationID), id and type, by type.
std::vector<std::pair<int32_t, PowerObjectTypesConstants>> SubstationEquipment(int32_t SubstationID);

struct TReportScope;
class IPowerLine;

// The scope chosen in dialog 64; false when the user left it without OK.
// Id lists are parsed (EReportScopeError for anything but numbers).
bool AskSummaryScope(IPowerInfoSystem* InfoSystem, TReportScope& Scope);
class TReportSettings64;
// The net, owners and users a confirmed dialog 64 chose, id lists parsed.
void ReadSettingsScope(const TReportSettings64& Dialog, TReportScope& Scope);

// Frame step 1 of the generators that turn a current net into their scope
// (113 to 115, 122, 131 to 135): the object list, else a current net (taken
// as the chosen net and released from the unit), else, without a current
// object, dialog 64. False when the user left the dialog.
bool SummaryScopeFromNet(IPowerInfoSystem* InfoSystem, TReportScope& Scope);

// The application the dispatcher was given, else the user's choice.
ComPtr<spreadsheet::IApplication> SummaryApplication(spreadsheet::IApplication* Application,
                                                     IPowerInfoSystem* InfoSystem);

// A line's row of the line tables: number, name, length in metres, R, X,
// Imax and its supports; the line recomputed first. The metres.
double WriteLineRow(spreadsheet::IWorkSheet* Sheet, int32_t Row, int32_t Number, IPowerLine* Line);

// The frame of one summary report.
class TSummarySheet {
 public:
  TSummarySheet();
  ~TSummarySheet();
  // Steps 3 to 5: screen updating off, "Отчет.xls" of the templates folder
  // opened, or a new workbook; the first sheet; the title and footer rows
  // from "Title" and "footer", their column-1 cells cleared. False without
  // an application.
  bool Open(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem);
  // Step 6: two rows below the title, the header texts in the second; the
  // header block (columns 1 .. LastColumn) bold, centred, with the fill.
  void WriteHeader(const QStringList& Headers, int32_t LastColumn, int32_t Fill);
  // A new row at the running row, which it then is.
  int32_t InsertRow();
  // Steps 8 and 9: columns fitted, the title over columns 1 .. LastColumn,
  // the sheet activated and shown.
  void Show(const QString& Title, int32_t LastColumn);
  // Step 9 alone: the sheet activated, screen updating on, the workbook
  // shown (for reports that write their own title).
  void Reveal();

  ComPtr<spreadsheet::IApplication> Application;
  ComPtr<spreadsheet::IWorkSheet> Sheet;
  int32_t TitleRow = 1;
  int32_t FooterRow = 2;
  int32_t Row = 1;

 private:
  std::unique_ptr<TReportWorkbookGuard> FGuard;
};

}  // namespace tavex
