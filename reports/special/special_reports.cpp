/*
 * Binds generator functions to report kinds and runs them through the general report registry. A
 * run packs its arguments into a TReportRun; the registry calls the function bound to the kind,
 * which copies object, list and info system into one shared context and then calls the generator
 * with the application alone. Generators therefore find their input in that context, which keeps
 * the last run's values until the next run or the release. Two helpers stand apart: a sheet search
 * and a builder of SQL FROM text.
 */
#include "reports/special/special_reports.h"
#include "reports/special/special_services.h"

#include "db/types/object_kinds.h"
#include "objects/typelib/interfaces.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/exception.h"
#include "reports/kinds/report_kinds.h"

namespace tavex {

using namespace spreadsheet;

TSpecialReportContext& SpecialReportContext() {
  static TSpecialReportContext context;
  return context;
}

// Drops the interface references explicitly, since the context is a function-local static that
// would otherwise hold them until static destruction.
void ReleaseSpecialReportContext() {
  TSpecialReportContext& c = SpecialReportContext();
  c.CurrObj = nullptr;
  c.PIS = nullptr;
  c.ObjIDList.clear();
}

namespace {

// The special kinds' generators, one line per kind; the kinds of the
// passport cards are bound by their own area (passport_card_services.cpp).
struct TSpecialGeneratorLine {
  TReportKindCode Kind;
  TSpecialReportGenerator Generator;
};
// Installing and uninstalling both walk this table, so a line added here is bound and unbound
// together.
constexpr TSpecialGeneratorLine kSpecialGenerators[] = {
    {rkSubstationCharacteristics, &GenerateSubstationCharacteristicsReport},
    {rkSubstationTransformers, &GenerateSubstationTransformersReport},
    {rkAnnualPowerTransformers, &GenerateAnnualPowerTransformersReport},
    {rkSubstationSwitches, &GenerateSubstationSwitchesReport},
    {rkSubstationVolume, &GenerateSubstationVolumeReport},
    {rkAnnualSwitchingDevices, &GenerateAnnualSwitchingDevicesReport},
    {rkAnnualInstrumentTransformers, &GenerateAnnualInstrumentTransformersReport},
    {rkEquipmentCondition, &GenerateEquipmentConditionReport},
    {rkLineCharacteristics, &GenerateLineCharacteristicsReport},
    {rkAgedOverheadLines, &GenerateAgedOverheadLinesReport},
    {rkOverheadLinePassport, &OverheadLinePassportReport},
    {rkLine04Passport, &Line04PassportReport},
    {rkLine6To10Passport, &GenerateLine610Passport},
    {rkCableLinePassport, &GenerateCableLinePassport},
    {rkOverheadLinePassportCard, &GenerateOverheadLinePassportCard},
    {rkRepairSchedule, &GenerateRepairScheduleReport},
    {rkSwitchWear, &GenerateSwitchWearReport},
    {rkInsulation, &GenerateInsulationReport},
    {rkSubstationPassport, &GenerateSubstationPassport},
    {rkTransformerPassport, &GenerateTransformerPassport},
};

}  // namespace

void RegisterSpecialReport(TReportKindCode Kind, TSpecialReportGenerator Generator) {
  const TReportNode* node = FindReportNode(Kind);
  if (!node || node->Family != TReportFamily::Special)
    throw Exception(QStringLiteral("Нет специального отчета %1").arg(ReportKindNumber(Kind)));
  // The generator pointer is captured by value because the bound function outlives this call. All
  // three context fields are assigned before the generator runs, so nothing of an earlier run's
  // scope leaks in.
  RegisterReportGenerator(Kind, [Generator](const TReportRun& Run) {
    TSpecialReportContext& c = SpecialReportContext();
    c.CurrObj = ComPtr<IPowerObject>(Run.Object);
    c.ObjIDList = Run.ObjectIDs;
    c.PIS = ComPtr<IPowerInfoSystem>(Run.InfoSystem);
    Generator(Run.Application);
  });
}

void RunSpecialReport(IApplication* Application, IPowerInfoSystem* InfoSystem, TReportKindCode Kind,
                      IPowerObject* CurrentObject, const QString& ObjectIDs) {
  TReportRun run;
  run.Application = Application;
  run.InfoSystem = InfoSystem;
  run.Kind = Kind;
  run.Object = CurrentObject;
  run.ObjectIDs = ObjectIDs;
  RunReportKind(run);
}

ComPtr<IWorkSheet> FindSheetByName(IWorkBook* Book, const QString& Name) {
  ComPtr<IWorkSheets> sheets = Book->Worksheets();
  const int32_t count = sheets->Count();
  // Sheets are numbered from 1, so the last valid index is count itself.
  for (int32_t i = 1; i <= count; ++i) {
    ComPtr<IWorkSheet> sheet = sheets->Item(i);
    if (sheet->Name() == Name) return sheet;
  }
  return nullptr;
}

void FindWorksheet(IWorkBook* Book, const QString& Name, ComPtr<IWorkSheet>& Sheet) {
  // Without a match Sheet becomes nil; a sheet it held before is not kept.
  Sheet = FindSheetByName(Book, Name);
}

void InstallSpecialReportServices() {
  for (const TSpecialGeneratorLine& line : kSpecialGenerators) RegisterSpecialReport(line.Kind, line.Generator);
}

void UninstallSpecialReportServices() {
  // Unbinds just the table's kinds; an area that bound its own must unbind them itself.
  for (const TSpecialGeneratorLine& line : kSpecialGenerators) UnregisterReportGenerator(line.Kind);
  ReleaseSpecialReportContext();
}

QString KindWithDictionary(PowerObjectTypesConstants TypeCode) {
  const TObjectKind* kind = FindObjectKind(TypeCode);
  if (!kind || !kind->Table || !kind->Dictionary)
    throw Exception(
        QStringLiteral("Внутренняя ошибка: у объектов типа %1 нет справочника").arg(ObjectKindNumber(TypeCode)));
  // Dictionary D and table T give "D Dict, T Q". The comma adds no join condition, so the caller's
  // WHERE must link Q to Dict, or every row pairs with every model.
  return QString::fromUtf8(kind->Dictionary) + QStringLiteral(" Dict, ") + QString::fromUtf8(kind->Table) +
         QStringLiteral(" Q");
}

}  // namespace tavex
