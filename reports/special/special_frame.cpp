/*
 * Holds what the special reports share: a table of kinds with their template layout, and a frame
 * object that carries one report from start to finish. A report normally creates the frame,
 * settles its scope from the context or a dialog, calls Open, writes downwards from Row, and ends
 * with Finish. Open sets Book, Sheet, TitleRow and Row, which the later steps rely on. If the
 * report stops early, the destructor does the clean-up and gives up the workbook guard.
 */
#include "reports/special/special_frame.h"

#include <QCheckBox>
#include <QSpinBox>

#include "core/log/log.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "reports/kinds/report_kinds.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "reports/special/special_reports.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_401.h"
#include "reports/standard/settings/scope_conditions.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

// How each special kind's template is laid out; its caption and template
// file are the kind's own (reports/kinds).
const std::vector<TSpecialReportKind>& SpecialReportKinds() {
  using L = TSheetLookup;
  using D = TSpecialDialog;
  // A function-local static: built on the first call and never changed, so pointers to its entries
  // stay valid for the rest of the run. Where an entry lists several sheets or range names, the
  // first of each is the one Open takes for Sheet and TitleRow.
  static const std::vector<TSpecialReportKind> kinds{
      {rkSubstationCharacteristics, L::ByName, {"Характеристика подстанций"}, {"Title"}, D::Settings64, 9, "Характеристика подстанций"},
      {rkSubstationTransformers,
       L::ByName,
       {"Трансформаторы с детализацией", "Трансформаторы"},
       {"Title_det", "Title"},
       D::Settings64,
       7,
       "Трансформаторы (силовые, ТСН, дугогасящие катушки)"},
      {rkAnnualPowerTransformers, L::First, {}, {"Title"}, D::Settings62, 0, ""},
      {rkSubstationSwitches, L::ByName, {"Выключатели"}, {"Title"}, D::Settings64, 6, "Выключатели"},
      {rkSubstationVolume,
       L::ByName,
       {"Объем подстанций с детализацией", "Объем подстанций"},
       {"Title_det", "Title"},
       D::Settings64,
       9,
       "Объем подстанций 35-220 кВ"},
      {rkAnnualSwitchingDevices, L::First, {}, {"Title"}, D::Settings62, 0, ""},
      {rkAnnualInstrumentTransformers, L::First, {}, {"Title"}, D::Settings62, 0, ""},
      {rkEquipmentCondition, L::ByName, {"ТС оборудования подстанций"}, {"Table"}, D::Settings401, 0, ""},
      {rkLineCharacteristics, L::First, {}, {"Title"}, D::Settings70, 14, "Сводная таблица технических характеристик ВЛ"},
      {rkAgedOverheadLines, L::First, {}, {"Title"}, D::Settings70, 5, "ВЛ со сроком службы 25 лет и более"},
      {rkOverheadLinePassport, L::ByPosition, {"1", "2", "3"}, {}, D::None, 0, ""},
      {rkLine04Passport, L::First, {}, {"Title"}, D::None, 0, ""},
      {rkLine6To10Passport, L::First, {}, {"Title"}, D::None, 0, ""},
      {rkCableLinePassport, L::First, {}, {"Title"}, D::None, 0, ""},
      {rkOverheadLinePassportCard, L::ByPosition, {"1", "2", "3", "4", "5", "6", "7"}, {}, D::None, 0, ""},
      {rkRepairSchedule, L::ByName, {"График ремонта оборудования"}, {"Title"}, D::Settings401, 14, "График ремонта оборудования ПС"},
      {rkSwitchWear, L::ByName, {"Степень износа выключателей"}, {"Title"}, D::Settings401, 8, "Степень износа выключателей"},
      {rkInsulation, L::ByName, {"Изоляция"}, {"Title"}, D::Settings64, 5, "Изоляция на подстанциях"},
      {rkSubstationPassport, L::First, {}, {"Title"}, D::None, 0, ""},
      {rkTransformerPassport, L::First, {}, {"Title"}, D::None, 0, ""},
      {rkSubstationPassportCard, L::First, {}, {}, D::Settings64, 0, ""},
      {rkCableLinePassportCard, L::First, {}, {}, D::None, 0, ""},
  };
  return kinds;
}

// Null for a kind without an entry; the frame's constructor turns that into an exception.
const TSpecialReportKind* SpecialReportKind(TReportKindCode Kind) {
  for (const TSpecialReportKind& k : SpecialReportKinds())
    if (k.Kind == Kind) return &k;
  return nullptr;
}

QString SpecialScopeTitle(const TReportScope& Scope, const QString& Base, const QString& Suffix,
                          const TScopeTitleWords& Words) {
  // The substation goes first because ScopeTitle is given only the net wording. Base "Изоляция"
  // with substation "А" gives: Изоляция на подстанции "А", then the suffix.
  if (Scope.SubstationID > 0) return Base + QStringLiteral(" на подстанции \"") + Scope.SubstationName + u'"' + Suffix;
  return ScopeTitle(Scope, Base, Base + QStringLiteral(" в сети "), QString(), Words) + Suffix;
}

// Both lookups must succeed and the node must name a template, or construction fails. The other
// methods therefore use FKind and FNode without checking them.
TSpecialReportFrame::TSpecialReportFrame(IApplication* App, TReportKindCode Kind)
    : Application(App), FKind(SpecialReportKind(Kind)), FNode(FindReportNode(Kind)) {
  if (!FKind || !FNode || !FNode->Template) throw Exception(QStringLiteral("Нет специального отчета %1").arg(ReportKindNumber(Kind)));
}

TSpecialReportFrame::~TSpecialReportFrame() {
  // CleanUp runs only once Busy has been called; a report that ended earlier, say at a cancelled
  // dialog, has nothing to undo. Exceptions are swallowed because one leaving a destructor during
  // unwinding would end the program.
  if (CleanUp && FHourglass) {
    try {
      CleanUp();
    } catch (...) {
      // Clean-up after a failure: the failure is what the caller reports.
    }
  }
  // Released after CleanUp, so that it still runs under the guard; the hourglass goes last.
  FGuard.reset();
  FHourglass.reset();
}

IPowerInfoSystem* TSpecialReportFrame::Info() const { return SpecialReportContext().PIS.get(); }

QString TSpecialReportFrame::Caption() const { return QString::fromUtf8(FNode->Caption); }

QString TSpecialReportFrame::TemplateFile() const {
  return ReportTemplateFile(Info(), QString::fromUtf8(FNode->Template));
}

bool TSpecialReportFrame::CheckTemplate() { return CheckReportTemplate(Info(), QString::fromUtf8(FNode->Template)); }

// Fills the scope from the current net or, failing that, from the context's list of ids. False
// means that neither gave anything and the caller has to ask the user.
bool TSpecialReportFrame::ScopeFromContext(TReportScope& Scope, bool Clear) {
  TSpecialReportContext& c = SpecialReportContext();
  if (c.CurrObj && c.CurrObj->ObjectTypeID() == potPowerNet) {
    Scope.UseNet = true;
    Scope.NetID = c.CurrObj->Id();
    Scope.NetName = c.CurrObj->Name();
    // Comes after the id and name are taken, as it drops the context's reference to the net.
    if (Clear) c.CurrObj = nullptr;
    return true;
  }
  Scope.Objects = ParseIdList(c.ObjIDList);
  return !Scope.Objects.isEmpty();
}

bool TSpecialReportFrame::AskScope64(TReportScope& Scope) { return AskSummaryScope(Info(), Scope); }

bool TSpecialReportFrame::Ask401(TReportScope& Scope, int32_t& Value) {
  TSpecialReportContext& c = SpecialReportContext();
  TReportSettings401Form dialog(ui::MainForm(), Info(), FKind->Kind, c.CurrObj.get(), c.ObjIDList);
  // On cancel Scope and Value keep what the caller put in them.
  if (ui::ShowModal(dialog) != ui::mrOk) return false;
  ReadScopeConditions(dialog.Conditions(), Scope);
  Value = dialog.IntegerEdit->value();
  return true;
}

// The order of preference is the current object, then the id list, then the dialog. False comes
// back only when no source gave a scope, for instance after a cancel.
bool TSpecialReportFrame::TakeScope(TReportScope& Scope, bool ClearNet) {
  TSpecialReportContext& c = SpecialReportContext();
  if (c.CurrObj) {
    const PowerObjectTypesConstants type = c.CurrObj->ObjectTypeID();
    if (type == potPowerNet) return ScopeFromContext(Scope, ClearNet);
    if (type == potSubStation) {
      Scope.SubstationID = c.CurrObj->Id();
      Scope.SubstationName = c.CurrObj->Name();
    }
    // Also reached for a current object of another type, with Scope unchanged; the caller has to
    // look at CurrObj itself.
    return true;
  }
  return ScopeFromContext(Scope, ClearNet) || AskScope64(Scope);
}

void TSpecialReportFrame::Busy() {
  // Can be called repeatedly: a report may call it before slow reading, and Open calls it again.
  if (!FHourglass) FHourglass = std::make_unique<ui::THourglass>();
}

bool TSpecialReportFrame::Open() {
  Busy();
  // From here every way out shows the application with screen updating on.
  FGuard = std::make_unique<TReportWorkbookGuard>(Application.get());
  Application->SetScreenUpdating(false);
  const QString file = TemplateFile();
  Book = Application->Workbooks()->Open(file);
  // The user has already been told when Open returns false, so the caller just leaves.
  if (!Book) {
    ui::ShowError(QStringLiteral("Не удалось открыть шаблон \"%1\"").arg(file));
    return false;
  }
  if (FKind->Lookup == TSheetLookup::ByName) {
    // Every sheet the report writes, before anything is written.
    for (const char* sheetName : FKind->Sheets) {
      const QString name = QString::fromUtf8(sheetName);
      ComPtr<IWorkSheet> sheet = FindSheetByName(Book.get(), name);
      if (!sheet) {
        ui::ShowError(QStringLiteral("В шаблоне \"%1\" нет листа \"%2\"").arg(file, name));
        return false;
      }
      // The first listed sheet becomes the working one. The others are only checked here and are
      // fetched later through SheetNamed.
      if (!Sheet) Sheet = sheet;
    }
  } else {
    // Lookup by position also starts on sheet 1; its listed numbers are not checked here.
    Sheet = Book->Worksheets()->Item(1);
  }
  // Row 1 serves kinds without a named range and also replaces a row below 1 from the lookup.
  TitleRow = 1;
  if (!FKind->Names.empty()) {
    GetRangeRow(FindNamedRange(Sheet.get(), QString::fromUtf8(FKind->Names.front())).get(), TitleRow);
    if (TitleRow < 1) TitleRow = 1;
  }
  Row = TitleRow;
  return true;
}

ComPtr<IWorkSheet> TSpecialReportFrame::SheetNamed(const QString& Name) const {
  // Null before Open has loaded a book.
  return Book ? FindSheetByName(Book.get(), Name) : nullptr;
}

bool TSpecialReportFrame::RowCodeInTable(int32_t Code, int32_t First, int32_t Last) const {
  // Both ends belong to the table. A code outside it is logged with the report's number, and the
  // caller decides what to do next.
  if (Code >= First && Code <= Last) return true;
  LogMessage(QStringLiteral("Отчет %1: строка %2 не из таблицы шаблона").arg(ReportKindNumber(FKind->Kind)).arg(Code));
  return false;
}

void TSpecialReportFrame::FormatListTable(int32_t LastColumn, const std::vector<int32_t>& FitColumns, bool FitRows) {
  // Nothing stands below the header yet. With the title in row 1, Row 3 returns here, while Row 4
  // is formatted and bordered from row 3 down.
  if (Row - TitleRow <= 2) return;
  Sheet->Range()
      ->Item(TVariant::Dispatch(SheetCell(Sheet.get(), TitleRow, 1).get()),
             TVariant::Dispatch(SheetCell(Sheet.get(), Row, LastColumn).get()))
      ->SetVerticalAlignment(xlCenter);
  for (int32_t c : FitColumns) Sheet->Columns()->Item(c)->AutoFit();
  if (FitRows) Sheet->Rows()->AutoFit();
  SetBlockBorders(Sheet.get(), TitleRow + 2, 1, Row, LastColumn, 1, false);
}

void TSpecialReportFrame::Finish() {
  // Grouping waits until all rows are in place, so the recorded row numbers match the finished
  // sheet.
  for (const auto& [first, last] : FGroups)
    Sheet->Range()
        ->Item(TVariant::Dispatch(SheetCell(Sheet.get(), first, 1).get()),
               TVariant::Dispatch(SheetCell(Sheet.get(), last, 1).get()))
        ->Rows()
        ->Group();
  Sheet->Activate();
  // The normal way out; when a report fails before this point, the workbook guard restores the
  // application instead.
  Application->SetScreenUpdating(true);
  Application->SetVisible(true);
}

}  // namespace tavex
