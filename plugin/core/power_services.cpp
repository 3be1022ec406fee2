#include "plugin/core/power_services.h"

#include <utility>

namespace tavex {

namespace {
// One installed implementation per service interface, reached by the
// interface's name in the message of a missing one.
template <class I>
std::unique_ptr<I>& Slot() {
  static std::unique_ptr<I> slot;
  return slot;
}
template <class I>
I& Required(const char* Name) {
  if (I* installed = Slot<I>().get()) return *installed;
  throw EPowerServiceMissing(QStringLiteral("Служба \"%1\" не подключена").arg(QString::fromLatin1(Name)));
}
}  // namespace

#define TAVEX_LENT_SERVICE(Interface, Name)                                  \
  std::unique_ptr<Interface> Set##Name(std::unique_ptr<Interface> Windows) { \
    return std::exchange(Slot<Interface>(), std::move(Windows));             \
  }                                                                          \
  Interface* Name##OrNull() { return Slot<Interface>().get(); }              \
  Interface& Name() { return Required<Interface>(#Name); }
TAVEX_LENT_SERVICE(ITelemetryWindows, TelemetryWindows)
TAVEX_LENT_SERVICE(ICardWindows, CardWindows)
TAVEX_LENT_SERVICE(ICatalogueWindows, CatalogueWindows)
TAVEX_LENT_SERVICE(IDictionaryWindows, DictionaryWindows)
TAVEX_LENT_SERVICE(IInventoryWindows, InventoryWindows)
TAVEX_LENT_SERVICE(IReportWindows, ReportWindows)
#undef TAVEX_LENT_SERVICE

// Every entry once: a member added to the table without a line here fails
// to build (the size check below).
void ForEachPowerService(const std::function<void(const char* Name, TPowerServiceOwner Owner, bool Filled)>& Visit) {
  const TPowerServices& s = PowerServices();
  constexpr auto Module = TPowerServiceOwner::Module;
#define TAVEX_SERVICE(Name, Owner) Visit(#Name, Owner, bool(s.Name))
  TAVEX_SERVICE(HasRetardedWorks, TPowerServiceOwner::InfoSystem);
  TAVEX_SERVICE(CheckModuleVersions, TPowerServiceOwner::InfoSystem);
  TAVEX_SERVICE(EditShapeFigures, Module);
  TAVEX_SERVICE(ShowSetupForm, Module);
  TAVEX_SERVICE(ExcelRangePicked, TPowerServiceOwner::OpenWindow);
  TAVEX_SERVICE(ShowUseMapForm, Module);
  TAVEX_SERVICE(ShowSetLayersForm, Module);
  TAVEX_SERVICE(UpdateStatusText, Module);
  TAVEX_SERVICE(SetupMapModes, Module);
  TAVEX_SERVICE(UnSetupMapModes, Module);
  TAVEX_SERVICE(SetupPluginToolbars, Module);
  TAVEX_SERVICE(EnsureLinkFields, Module);
  TAVEX_SERVICE(ColorizeUnom, Module);
  TAVEX_SERVICE(ColorizeUsers, Module);
  TAVEX_SERVICE(ColorizeFeeders, Module);
  TAVEX_SERVICE(ColorizeSubstationFeeders, Module);
  TAVEX_SERVICE(ColorizeUndescribed, Module);
  TAVEX_SERVICE(ElectricCoupling, Module);
  TAVEX_SERVICE(ShowInactiveHints, Module);
  TAVEX_SERVICE(FillCommutatorList, Module);
  TAVEX_SERVICE(FillMeasurerList, Module);
  TAVEX_SERVICE(FreeCommutatorList, Module);
  TAVEX_SERVICE(FreeMeasurerList, Module);
  TAVEX_SERVICE(ReadCommutatorStates, Module);
  TAVEX_SERVICE(ReadMeasurersStates, Module);
  TAVEX_SERVICE(RefreshCommutators, Module);
  TAVEX_SERVICE(RefreshMeasurers, Module);
  TAVEX_SERVICE(MapMouseDown, Module);
  TAVEX_SERVICE(FlashConnectedAtPoint, Module);
  TAVEX_SERVICE(FlashFeederAtPoint, Module);
  TAVEX_SERVICE(FindGraphOwner, Module);
#undef TAVEX_SERVICE
  // The services lent as objects.
  Visit("TelemetryWindows", Module, TelemetryWindowsOrNull() != nullptr);
  Visit("CardWindows", Module, CardWindowsOrNull() != nullptr);
  Visit("CatalogueWindows", Module, CatalogueWindowsOrNull() != nullptr);
  Visit("DictionaryWindows", Module, DictionaryWindowsOrNull() != nullptr);
  Visit("InventoryWindows", Module, InventoryWindowsOrNull() != nullptr);
  Visit("ReportWindows", Module, ReportWindowsOrNull() != nullptr);
}

static_assert(sizeof(TPowerServices) == 31 * sizeof(std::function<void()>),
              "an entry of TPowerServices is missing from ForEachPowerService");

}  // namespace tavex
