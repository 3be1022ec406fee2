#pragma once
// What every special report does the same way: its description (template,
// sheets, named ranges, dialog, column span, title wording), the scope it
// takes from the current object, the object list or its dialog, and the
// frame around the output: template check, hourglass, screen updating off,
// the workbook and its sheet, the title row, and at the end the sheet shown.
// Every way out after the workbook opens restores the cursor, switches
// screen updating on, shows the application and runs the report's clean-up.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "db/types/type_codes.h"
#include "platform/automation/unknown.h"
#include "reports/kinds/report_kinds.h"
#include "reports/standard/scope/report_scope.h"

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TReportWorkbookGuard;
struct TReportNode;
namespace ui {
class THourglass;
}
namespace spreadsheet {
class IApplication;
class IWorkBook;
class IWorkSheet;
}  // namespace spreadsheet

enum class TSheetLookup { ByName, First, ByPosition };
enum class TSpecialDialog { None, Settings64, Settings62, Settings401, Settings70 };

// The layout of a special kind's template; its caption and template file
// are those of its report kind (reports/kinds/report_kinds.h).
struct TSpecialReportKind {
  TReportKindCode Kind = rkNoKind;
  TSheetLookup Lookup = TSheetLookup::First;
  std::vector<const char*> Sheets;  // by name; ByPosition: the count of sheets used
  std::vector<const char*> Names;   // the named ranges the report reads
  TSpecialDialog Dialog = TSpecialDialog::None;
  int32_t Columns = 0;         // the table's width
  const char* TitleBase = "";  // the title before the scope's names
};

// The kinds with a frame of their own (60 to 67, 70 to 77, 90 to 92, 100 to
// 102); nullptr for any other kind.
const TSpecialReportKind* SpecialReportKind(TReportKindCode Kind);
const std::vector<TSpecialReportKind>& SpecialReportKinds();

// The title: the kind's base, the scope's names (a substation: " на
// подстанции" and its name) in the wording given, then the suffix
// (" на 2026 г.").
QString SpecialScopeTitle(const TReportScope& Scope, const QString& Base, const QString& Suffix = QString(),
                          const TScopeTitleWords& Words = SpecialTitleWords());

// How a passport finds its object: the chooser's kind or group and caption,
// the kind the object must be (for the user's message) and its test.
struct TPassportChoice {
  TChooserTypes Types;
  const char* Caption;
  const char* KindName;
  bool (*Fits)(IPowerObject* Object);
};

class TSpecialReportFrame {
 public:
  TSpecialReportFrame(spreadsheet::IApplication* Application, TReportKindCode Kind);
  ~TSpecialReportFrame();
  TSpecialReportFrame(const TSpecialReportFrame&) = delete;
  TSpecialReportFrame& operator=(const TSpecialReportFrame&) = delete;

  const TSpecialReportKind& Kind() const { return *FKind; }
  IPowerInfoSystem* Info() const;
  // The kind's caption in the report tree.
  QString Caption() const;
  QString TemplateFile() const;

  // Step 1: true when the template exists; else the user is told (full
  // path) and the report ends.
  bool CheckTemplate();
  // A current net as the chosen net (the object cleared from the context
  // when Clear), else the object list; false when neither applies.
  bool ScopeFromContext(TReportScope& Scope, bool Clear);
  // Dialog 64: false when the user left it without OK.
  bool AskScope64(TReportScope& Scope);
  // Dialog 401 for the kind (the context's object and list given to it):
  // its conditions and its value field; false when left without OK.
  bool Ask401(TReportScope& Scope, int32_t& Value);
  // The count reports' scope: a current net (cleared from the context when
  // ClearNet) or substation, no scope for any other current object, else
  // the object list, else dialog 64. False when the user left the dialog.
  bool TakeScope(TReportScope& Scope, bool ClearNet);

  // Step 3: the hourglass, until the frame ends (Open sets it too).
  void Busy();
  // Steps 3 to 6: hourglass, screen updating off, the template opened, the
  // kind's (first) sheet (all its named sheets must be there), the title row from the kind's first name (1 when
  // the template has none), Row = TitleRow. A workbook or sheet that does
  // not come tells the user which and ends the report (false).
  bool Open();
  // Another sheet of the kind's workbook by name (nil when missing).
  ComPtr<spreadsheet::IWorkSheet> SheetNamed(const QString& Name) const;
  // Whether a row code from the server names a row First..Last of the
  // template's table; any other code is logged with the report kind, and
  // nothing is written for it.
  bool RowCodeInTable(int32_t Code, int32_t First, int32_t Last) const;
  // The end of a list table whose rows were written below the title
  // (nothing when none was): the block centred vertically, the columns
  // fitted (and the rows when asked), the table's lines with one header row.
  void FormatListTable(int32_t LastColumn, const std::vector<int32_t>& FitColumns, bool FitRows);
  // Rows First..Last of the sheet become one outline group when the sheet
  // is finished: the office widens a group over rows inserted right below
  // it, so groups are made once no row is inserted any more.
  void GroupRows(int32_t First, int32_t Last) { FGroups.emplace_back(First, Last); }
  // Step 9: the groups made, the sheet active, screen updating on, the application visible.
  void Finish();

  // Run on every way out once Open began (temporary tables, trees ...).
  std::function<void()> CleanUp;

  ComPtr<spreadsheet::IApplication> Application;
  ComPtr<spreadsheet::IWorkBook> Book;
  ComPtr<spreadsheet::IWorkSheet> Sheet;
  int32_t TitleRow = 1;
  int32_t Row = 1;

 private:
  const TSpecialReportKind* FKind;
  const TReportNode* FNode;
  std::unique_ptr<ui::THourglass> FHourglass;
  std::unique_ptr<TReportWorkbookGuard> FGuard;
  std::vector<std::pair<int32_t, int32_t>> FGroups;
};

// The passport's object: the current one (an error box naming the kind
// when it is of another kind), none for an object list, else the chooser's
// choice, kept as the context's current object. Nil: the report ends
// before any workbook opens.
ComPtr<IPowerObject> TakePassportObject(TSpecialReportFrame& Frame, const TPassportChoice& Choice);

// Repeats template rows First..Last (values of columns 1..LastColumn, centred)
// in rows inserted below Row; Row ends where it began, above the new rows.
void CopyRowBlock(spreadsheet::IWorkSheet* Sheet, int32_t First, int32_t Last, int32_t LastColumn, int32_t& Row);

}  // namespace tavex
