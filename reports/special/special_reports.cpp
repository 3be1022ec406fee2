#include "reports/special/special_reports.h"
#include "reports/special/special_services.h"

#include <array>

#include "db/types/object_kinds.h"
#include "objects/typelib/interfaces.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/exception.h"

namespace tavex {

using namespace spreadsheet;

TSpecialReportContext& SpecialReportContext() {
  static TSpecialReportContext context;
  return context;
}

void ReleaseSpecialReportContext() {
  TSpecialReportContext& c = SpecialReportContext();
  c.CurrObj = nullptr;
  c.PIS = nullptr;
  c.ObjIDList.clear();
}

namespace {

constexpr int32_t kFirstKind = 60, kLastKind = 102;

// Dense over 60..102; the kinds of later reports are filled as they come,
// those of areas above this one when they install themselves.
std::array<TSpecialReportGenerator, kLastKind - kFirstKind + 1>& Generators() {
  static auto table = [] {
    std::array<TSpecialReportGenerator, kLastKind - kFirstKind + 1> t{};
    t[60 - kFirstKind] = &GenerateSubstationCharacteristicsReport;
    t[61 - kFirstKind] = &GenerateSubstationTransformersReport;
    t[62 - kFirstKind] = &GenerateAnnualPowerTransformersReport;
    t[63 - kFirstKind] = &GenerateSubstationSwitchesReport;
    t[64 - kFirstKind] = &GenerateSubstationVolumeReport;
    t[65 - kFirstKind] = &GenerateAnnualSwitchingDevicesReport;
    t[66 - kFirstKind] = &GenerateAnnualInstrumentTransformersReport;
    t[67 - kFirstKind] = &GenerateEquipmentConditionReport;
    t[70 - kFirstKind] = &GenerateLineCharacteristicsReport;
    t[71 - kFirstKind] = &GenerateAgedOverheadLinesReport;
    t[72 - kFirstKind] = &OverheadLinePassportReport;
    t[73 - kFirstKind] = &Line04PassportReport;
    t[74 - kFirstKind] = &GenerateLine610Passport;
    t[75 - kFirstKind] = &GenerateCableLinePassport;
    t[77 - kFirstKind] = &GenerateOverheadLinePassportCard;
    t[90 - kFirstKind] = &GenerateRepairScheduleReport;
    t[100 - kFirstKind] = &GenerateSubstationPassport;
    t[101 - kFirstKind] = &GenerateTransformerPassport;
    t[91 - kFirstKind] = &GenerateSwitchWearReport;
    t[92 - kFirstKind] = &GenerateInsulationReport;
    return t;
  }();
  return table;
}

}  // namespace

TSpecialReportGenerator SpecialReportGenerator(int32_t Kind) {
  if (Kind < kFirstKind || Kind > kLastKind) return nullptr;
  return Generators()[size_t(Kind - kFirstKind)];
}

void SetSpecialReportGenerator(int32_t Kind, TSpecialReportGenerator Generator) {
  if (Kind < kFirstKind || Kind > kLastKind) throw Exception(QStringLiteral("Нет специального отчета %1").arg(Kind));
  Generators()[size_t(Kind - kFirstKind)] = Generator;
}

void RunSpecialReport(IApplication* Application, IPowerInfoSystem* InfoSystem, int32_t Kind,
                      IPowerObject* CurrentObject, const QString& ObjectIDs) {
  TSpecialReportContext& c = SpecialReportContext();
  c.CurrObj = ComPtr<IPowerObject>(CurrentObject);
  c.ObjIDList = ObjectIDs;
  c.PIS = ComPtr<IPowerInfoSystem>(InfoSystem);
  if (TSpecialReportGenerator generator = SpecialReportGenerator(Kind)) generator(Application);
}

ComPtr<IWorkSheet> FindSheetByName(IWorkBook* Book, const QString& Name) {
  ComPtr<IWorkSheets> sheets = Book->Worksheets();
  const int32_t count = sheets->Count();
  for (int32_t i = 1; i <= count; ++i) {
    ComPtr<IWorkSheet> sheet = sheets->Item(i);
    if (sheet->Name() == Name) return sheet;
  }
  return nullptr;
}

void FindWorksheet(IWorkBook* Book, const QString& Name, ComPtr<IWorkSheet>& Sheet) {
  Sheet = FindSheetByName(Book, Name);
}

void InstallSpecialReportServices() {}

void UninstallSpecialReportServices() { ReleaseSpecialReportContext(); }

QString KindWithDictionary(int32_t TypeCode) {
  const TObjectKind* kind = FindObjectKind(TypeCode);
  if (!kind || !kind->Table || !kind->Dictionary)
    throw Exception(QStringLiteral("Внутренняя ошибка: у объектов типа %1 нет справочника").arg(TypeCode));
  return QString::fromUtf8(kind->Dictionary) + QStringLiteral(" Dict, ") + QString::fromUtf8(kind->Table) +
         QStringLiteral(" Q");
}

}  // namespace tavex
