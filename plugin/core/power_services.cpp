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
TAVEX_LENT_SERVICE(ISetupWindows, SetupWindows)
TAVEX_LENT_SERVICE(IMapTools, MapTools)
TAVEX_LENT_SERVICE(ISwitchStates, SwitchStates)
TAVEX_LENT_SERVICE(IMapColouring, MapColouring)
TAVEX_LENT_SERVICE(INetworkGraph, NetworkGraph)
TAVEX_LENT_SERVICE(IExcelRangePicker, ExcelRangePicker)
#undef TAVEX_LENT_SERVICE

// Every service once, by the name its missing implementation is reported with.
void ForEachPowerService(const std::function<void(const char* Name, TPowerServiceOwner Owner, bool Filled)>& Visit) {
  constexpr auto Module = TPowerServiceOwner::Module;
  Visit("SetupWindows", Module, SetupWindowsOrNull() != nullptr);
  Visit("MapTools", Module, MapToolsOrNull() != nullptr);
  Visit("SwitchStates", Module, SwitchStatesOrNull() != nullptr);
  Visit("MapColouring", Module, MapColouringOrNull() != nullptr);
  Visit("NetworkGraph", Module, NetworkGraphOrNull() != nullptr);
  Visit("TelemetryWindows", Module, TelemetryWindowsOrNull() != nullptr);
  Visit("CardWindows", Module, CardWindowsOrNull() != nullptr);
  Visit("CatalogueWindows", Module, CatalogueWindowsOrNull() != nullptr);
  Visit("DictionaryWindows", Module, DictionaryWindowsOrNull() != nullptr);
  Visit("InventoryWindows", Module, InventoryWindowsOrNull() != nullptr);
  Visit("ReportWindows", Module, ReportWindowsOrNull() != nullptr);
  Visit("ExcelRangePicker", TPowerServiceOwner::OpenWindow, ExcelRangePickerOrNull() != nullptr);
}

}  // namespace tavex
