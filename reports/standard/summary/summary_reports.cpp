/*
 * Dispatches a summary report by kind code and supplies what the generators share: the unit state,
 * the choice of scope, queries closed on exit, the apparatus groups and the sheet frame.
 * RunSummaryReport stores the current object and object list first, and generators read them back
 * through the two accessors. A frame is used in a fixed order: Open puts the running row at the
 * title, WriteHeader and InsertRow move it down, and Show writes the title and reveals the
 * workbook. The unit state lives in statics without locking, so runs must not overlap.
 */
#include "reports/standard/summary/summary_reports.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <vector>

#include "db/types/object_type_settings.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"

#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/dialogs.h"
#include "reports/kinds/report_kinds.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/settings/report_settings.h"
#include "platform/data/dataset.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/application.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/standard/summary/annual_report.h"
#include "reports/standard/summary/equipment_reports.h"
#include "reports/standard/summary/grade_reports.h"
#include "reports/standard/summary/line_report.h"
#include "reports/standard/summary/net_report.h"
#include "reports/standard/summary/substation_reports.h"

namespace tavex {

using namespace spreadsheet;

// The query is borrowed, not owned, and must not be null. It is closed at once because an earlier
// user may have left it open; for the same reason two live wrappers must not share one query.
TReportQuery::TReportQuery(TADOQuery* Query) : FQuery(Query) { FQuery->Close(); }

TReportQuery::~TReportQuery() {
  // Destructors are noexcept by default, so an exception leaving this one would terminate the
  // program.
  try {
    FQuery->Close();
  } catch (...) {
    // Closing after a failure: the failure is what the caller reports.
  }
}

// The returned reference is the wrapped query itself: a second Open replaces the rows the first
// one gave, and the rows are gone once the wrapper is destroyed.
TADOQuery& TReportQuery::Open(const QString& Sql) {
  FQuery->Close();
  FQuery->SetSQL(Sql);
  FQuery->Open();
  return *FQuery;
}

QString LineTypeCodesText() {
  std::vector<PowerObjectTypesConstants> types = GetLineObjectTypes();
  if (types.empty()) types = LineObjectTypes();
  return CodeListSQL(types);
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as 0,3 under a locale with
// a decimal comma. Very large or very small values switch to exponent form.
QString GeneralNumber(double Value) {
  QLocale locale = QLocale();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(Value, 'g', 15);
}

bool TEquipmentGroup::Contains(PowerObjectTypesConstants Type) const {
  return std::find(Types.begin(), Types.end(), Type) != Types.end();
}

const std::vector<TEquipmentGroup>& EquipmentGroups() {
  // Built on the first call and kept until exit, so references to it stay valid. The order here is
  // the order of the captions in the substation report.
  static const std::vector<TEquipmentGroup> groups{
      {"Силовые трансформаторы",
       {potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer, potLinearControl}},
      {"Выключатели",
       {potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch, potTiristorSwitch, potLoadSwitch,
        potElectromagneticSwitch}},
      {"Прочее",
       {potCurrentLimitReactor, potShuntReactor, potEarthingReactor, potCapacitorBank, potDisconnector, potKnifeSwitch,
        potContactor, potCurrentTransformer, potVoltageTransformer}},
  };
  return groups;
}

// Read once and split into the groups by the caller.
std::vector<std::pair<int32_t, PowerObjectTypesConstants>> SubstationEquipment(int32_t SubstationID) {
  // Uses a query of its own, ReportsQuery3, apart from the ReportsQuery that supplies the
  // substation ids. Ordering by type keeps apparatus of one type together inside a group.
  TReportQuery query(DBWorkModule->ReportsQuery3());
  TADOQuery& e = query.Open(QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект\rWHERE ") +
                            SQLDialect()->SQLFuncSchema + QStringLiteral("GetObjectSubStationID(Код_объекта) = ") +
                            QString::number(SubstationID) + QStringLiteral(" ORDER BY Код_типа_объекта"));
  std::vector<std::pair<int32_t, PowerObjectTypesConstants>> items;
  for (e.First(); !e.Eof(); e.Next())
    items.emplace_back(e.FieldByName(QStringLiteral("Код_объекта")).AsInteger(),
                       RowObjectKind(e.FieldByName(QStringLiteral("Код_типа_объекта")).AsInteger()));
  return items;
}

bool AskSummaryScope(IPowerInfoSystem* InfoSystem, TReportScope& Scope) {
  TReportSettings64 dialog(ui::MainForm(), InfoSystem);
  // Without OK the caller's scope is left untouched.
  if (ui::ShowModal(dialog) != ui::mrOk) return false;
  ReadSettingsScope(dialog, Scope);
  return true;
}

// Scope.Objects is not touched. A malformed id list throws after the net fields have been set, so
// the scope must not be used after a failure.
void ReadSettingsScope(const TReportSettings64& Dialog, TReportScope& Scope) {
  Scope.UseNet = Dialog.UseNetFrm;
  Scope.NetID = Dialog.NetIDFrm;
  Scope.NetName = Dialog.NetNameFrm;
  Scope.UseOwners = Dialog.UseOwnerFrm;
  Scope.OwnerIDs = ParseIdList(Dialog.OwnerIDsListFrm);
  Scope.OwnersText = Dialog.OwnersListFrm;
  Scope.UseUsers = Dialog.UseAttendantFrm;
  Scope.UserIDs = ParseIdList(Dialog.UserIDsListFrm);
  Scope.UsersText = Dialog.UsersListFrm;
}

bool SummaryScopeFromNet(IPowerInfoSystem* InfoSystem, TReportScope& Scope) {
  // Taken by reference, so that clearing it below clears the unit state itself and not a copy.
  ComPtr<IPowerObject>& current = SummaryCurrentObject();
  Scope.Objects = ParseIdList(SummaryObjectList());
  if (current && current->ObjectTypeID() == potPowerNet) {
    // Id and name are copied out before the reference is dropped, since the object may go with it.
    Scope.UseNet = true;
    Scope.NetID = current->Id();
    Scope.NetName = current->Name();
    current = nullptr;
    return true;
  }
  // The order of the tests keeps the dialog for the case with neither object nor list. For a
  // current object that is not a net the result is true with no net set, and the caller has to use
  // the object itself.
  return current || !Scope.Objects.isEmpty() || AskSummaryScope(InfoSystem, Scope);
}

ComPtr<IApplication> SummaryApplication(IApplication* Application, IPowerInfoSystem* InfoSystem) {
  // The application the selector already chose serves; a second choice
  // would only ask the user again.
  ComPtr<IApplication> application(Application);
  // If no application comes of this, a null pointer is returned, which TSummarySheet::Open turns
  // into false.
  if (!application) GetSpreadsheetApplication(InfoSystem, application);
  return application;
}

double WriteLineRow(IWorkSheet* Sheet, int32_t Row, int32_t Number, IPowerLine* Line) {
  // Turns the line's length into metres, 1.25 becoming 1250; the same figure is written to column
  // 3 and returned.
  const double metres = Line->Length() * 1000;
  auto cell = [&](int32_t Column) { return SheetCell(Sheet, Row, Column); };
  cell(1)->SetValue(TVariant(Number));
  cell(2)->SetValue(TVariant(Line->Name()));
  cell(3)->SetValue(TVariant(metres));
  cell(4)->SetValue(TVariant(Line->R()));
  cell(5)->SetValue(TVariant(Line->X()));
  cell(6)->SetValue(TVariant(Line->Imax()));
  cell(7)->SetValue(TVariant(Line->ChildrenCount(potSupport)));
  return metres;
}

// Returns the static itself, so callers can replace or clear it. It holds a reference to the
// object until the next dispatch or release.
ComPtr<IPowerObject>& SummaryCurrentObject() {
  static ComPtr<IPowerObject> object;
  return object;
}

QString& SummaryObjectList() {
  static QString list;
  return list;
}

void ReleaseSummaryState() {
  SummaryCurrentObject() = nullptr;
  SummaryObjectList().clear();
}

void RunSummaryReport(IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind,
                      IPowerObject* CurrentObject, const QString& ObjectList) {
  // Stored before the switch because the generators receive neither the object nor the list as
  // arguments. Both stay set after the run ends.
  SummaryCurrentObject() = ComPtr<IPowerObject>(CurrentObject);
  SummaryObjectList() = ObjectList;
  switch (Kind) {
    case rkNets:
      ReportNets(Application, InfoSystem);
      break;
    case rkAnnualNets:
      ReportAnnualNetworks(Application, InfoSystem);
      break;
    case rkSummaryAllLines:
      ReportLines(Application, InfoSystem);
      break;
    case rkSummaryWireModels:
    case rkSummarySupports:
    case rkSummaryCableModels:
      // One generator serves several kinds here, so the kind is passed on to tell them apart.
      ReportGrades(Application, InfoSystem, Kind);
      break;
    case rkSummarySubstationsByType:
      ReportSubstationsByType(Application, InfoSystem);
      break;
    case rkSummarySubstationEquipment:
      ReportSubstationsAndEquipment(Application, InfoSystem);
      break;
    case rkSummaryPowerTransformers:
    case rkSummarySwitches:
    case rkSummaryOtherCommutators:
    case rkSummaryInstrumentTransformers:
    case rkSummaryOtherEquipment:
      ReportEquipmentModels(Application, InfoSystem, Kind);
      break;
    default:
      // Kinds whose generators are not here yet, and the gaps of the tree
      // (112, 116 to 120, 123 to 130), do nothing.
      break;
  }
}

TSummarySheet::TSummarySheet() = default;
TSummarySheet::~TSummarySheet() = default;

bool TSummarySheet::Open(IApplication* App, IPowerInfoSystem* InfoSystem) {
  if (!App) return false;
  Application = App;
  // The guard is in place before screen updating goes off, so a failed return or an exception
  // further down is already covered by it.
  FGuard = std::make_unique<TReportWorkbookGuard>(App);
  Application->SetScreenUpdating(false);
  const QString file = ReportTemplateFile(InfoSystem, QStringLiteral("Отчет"));
  ComPtr<IWorkBook> book =
      QFileInfo(file).isFile() ? Application->Workbooks()->Open(file) : Application->Workbooks()->Add();
  if (!book) return false;
  Sheet = book->Worksheets()->Item(1);
  if (!Sheet) return false;
  int32_t column = 1;
  // Row 1 is set before the lookup, which may replace it with the row of the named range. column
  // only receives the unused half of the position.
  TitleRow = 1;
  GetRangePosition(FindNamedRange(Sheet.get(), QStringLiteral("Title")).get(), TitleRow, column);
  SheetCell(Sheet.get(), TitleRow, 1)->Clear();
  // Stands when the sheet has no footer range.
  FooterRow = TitleRow + 1;
  if (ComPtr<IRange> footer = FindNamedRange(Sheet.get(), QStringLiteral("footer"))) {
    GetRangePosition(footer.get(), FooterRow, column);
    SheetCell(Sheet.get(), FooterRow, 1)->Clear();
  }
  // The running row starts on the title row, so the two rows WriteHeader inserts bring a title in
  // row 1 to a header in row 3.
  Row = TitleRow;
  return true;
}

// Call it straight after Open, while Row is still the title row. Empty header texts leave their
// cell unwritten, and LastColumn may reach past the last text so that the fill covers the whole
// table.
void TSummarySheet::WriteHeader(const QStringList& Headers, int32_t LastColumn, int32_t Fill) {
  InsertSheetRows(Sheet.get(), Row, 2);
  for (int32_t c = 0; c < Headers.size(); ++c)
    if (!Headers[c].isEmpty()) SheetCell(Sheet.get(), Row, c + 1)->SetValue(TVariant(Headers[c]));
  ComPtr<IRange> header = Sheet->Range()->Item(TVariant::Dispatch(SheetCell(Sheet.get(), Row, 1).get()),
                                               TVariant::Dispatch(SheetCell(Sheet.get(), Row, LastColumn).get()));
  header->Font()->SetBold(true);
  header->SetHorizontalAlignment(xlCenter);
  header->Interior()->SetColor(Fill);
}

int32_t TSummarySheet::InsertRow() {
  // The insertion moves Row on to the new row: after a header in row 3 the first call returns 4.
  InsertSheetRows(Sheet.get(), Row, 1);
  return Row;
}

void TSummarySheet::Show(const QString& Title, int32_t LastColumn) {
  // Fitted before the title is written, so that a long title does not widen the first column.
  Sheet->Columns()->AutoFit();
  WriteTitleRow(Sheet.get(), Title, TitleRow, 1, LastColumn);
  Reveal();
}

void TSummarySheet::Reveal() {
  Sheet->Activate();
  Application->SetScreenUpdating(true);
  Application->SetVisible(true);
  // Dismissed last, so the guard still acts if one of the calls above throws.
  FGuard->Dismiss();
}

}  // namespace tavex
