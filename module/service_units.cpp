#include "module/service_units.h"

#include <array>
#include <utility>

#include "core/forms/form_helpers.h"
#include "core/startup/startup.h"
#include "objects/model/object_services.h"
#include "platform/spreadsheet/connector.h"
#include "plugin/core/power_services.h"
#include "plugin/map/map_modes.h"
#include "plugin/map/switch_states.h"
#include "plugin/setup/setup_system_form.h"
#include "reports/kinds/report_kinds.h"
#include "reports/selector/selector_services.h"
#include "reports/services/report_services.h"
#include "reports/special/passports/passport_cards.h"
#include "reports/special/special_services.h"
#include "reports/wizard/wizard_services.h"
#include "ui/cards/card_services.h"
#include "ui/catalogue/catalogue_services.h"
#include "ui/dictionaries/addresses/address_services.h"
#include "ui/dictionaries/customer/customer_services.h"
#include "ui/dictionaries/dictionary_services.h"
#include "ui/dictionaries/pages/dictionary_pages.h"
#include "ui/inventory/inventory_services.h"
#include "ui/switching/graph_queries.h"
#include "ui/telemetry/telemetry_client.h"

namespace tavex {
namespace {

struct TServiceUnit {
  const char* Name;
  TProcedure Install;
  TProcedure Uninstall;
};

// In the order they go in; they come out in reverse. The cards come before
// the catalogue, whose window then takes over the objects' card entry.
constexpr TServiceUnit kServiceUnits[] = {
    {"setup", &InstallSetupServices, &UninstallSetupServices},
    {"map", &InstallMapServices, &UninstallMapServices},
    {"switch states", &InstallSwitchStateServices, &UninstallSwitchStateServices},
    {"telemetry", &InstallTelemetryServices, &UninstallTelemetryServices},
    {"switching", &InstallSwitchingServices, &UninstallSwitchingServices},
    {"cards", &InstallCardServices, &UninstallCardServices},
    {"catalogue", &InstallCatalogueServices, &UninstallCatalogueServices},
    {"dictionaries", &InstallDictionaryServices, &UninstallDictionaryServices},
    {"dictionary pages", &InstallDictionaryPages, &UninstallDictionaryPages},
    {"addresses", &InstallDictionaryAddressServices, &UninstallDictionaryAddressServices},
    {"customer sales", &InstallCustomerSalesServices, &UninstallCustomerSalesServices},
    {"inventory", &InstallInventoryServices, &UninstallInventoryServices},
    {"reports", &InstallReportServices, &UninstallReportServices},
    {"special reports", &InstallSpecialReportServices, &UninstallSpecialReportServices},
    {"passport cards", &InstallPassportCardServices, &UninstallPassportCardServices},
    {"report selector", &InstallReportSelectorServices, &UninstallReportSelectorServices},
    {"report wizard", &InstallReportWizardServices, &UninstallReportWizardServices},
    {"spreadsheet connector", &spreadsheet::RegisterConnectorClasses, &spreadsheet::UnregisterConnectorClasses},
};
constexpr size_t kUnitCount = std::size(kServiceUnits);

std::array<bool, kUnitCount> gStarted{};

// The lists take plain procedures: one of each per unit, which also keeps
// the unit's state for the report.
template <size_t I>
void InstallUnit() {
  kServiceUnits[I].Install();
  gStarted[I] = true;
}
template <size_t I>
void UninstallUnit() {
  gStarted[I] = false;
  kServiceUnits[I].Uninstall();
}

// After every unit started: an entry of the module's that no unit filled
// fails the load naming it, not the user's click that would need it.
void CheckServicesFilled() {
  QStringList missing;
  ForEachPowerService([&](const char* name, TPowerServiceOwner owner, bool filled) {
    if (owner == TPowerServiceOwner::Module && !filled) missing << QString::fromLatin1(name);
  });
  const TPowerObjectServices& objects = PowerObjectServices();
  if (!objects.ShowDataForm) missing << QStringLiteral("ShowDataForm");
  if (!objects.ExportObjectsToXml) missing << QStringLiteral("ExportObjectsToXml");
  // A report kind of the selector that no unit gave a generator would run
  // and make nothing.
  for (const QString& kind : ReportKindsWithoutGenerator()) missing << QStringLiteral("отчет %1").arg(kind);
  if (!missing.isEmpty())
    throw EPowerServiceMissing(QStringLiteral("Службы не подключены: %1").arg(missing.join(QStringLiteral(", "))));
}

template <size_t... I>
void RegisterUnits(std::index_sequence<I...>) {
  (RegisterInitProcedure(&InstallUnit<I>, 0), ...);
  (RegisterDoneProcedure(&UninstallUnit<I>, 0), ...);
  RegisterInitProcedure(&CheckServicesFilled, 9);
}

}  // namespace

void RegisterServiceUnits() { RegisterUnits(std::make_index_sequence<kUnitCount>()); }

QStringList ServiceUnitsReport() {
  QStringList lines;
  for (size_t i = 0; i < kUnitCount; ++i)
    lines << QStringLiteral("service unit %1 %2")
                 .arg(QString::fromLatin1(kServiceUnits[i].Name),
                      gStarted[i] ? QStringLiteral("started") : QStringLiteral("stopped"));
  lines << QStringLiteral("form helpers %1")
               .arg(FormHelpersInstalled() ? QStringLiteral("installed") : QStringLiteral("missing"));
  auto state = [](bool filled) { return filled ? QStringLiteral("filled") : QStringLiteral("empty"); };
  ForEachPowerService([&](const char* name, TPowerServiceOwner owner, bool filled) {
    // Only the module's entries: the others come and go with the
    // information system or an open window.
    if (owner == TPowerServiceOwner::Module)
      lines << QStringLiteral("service %1 %2").arg(QString::fromLatin1(name), state(filled));
  });
  const TPowerObjectServices& objects = PowerObjectServices();
  lines << QStringLiteral("service ShowDataForm %1").arg(state(bool(objects.ShowDataForm)));
  lines << QStringLiteral("service ExportObjectsToXml %1").arg(state(bool(objects.ExportObjectsToXml)));
  return lines;
}

}  // namespace tavex
