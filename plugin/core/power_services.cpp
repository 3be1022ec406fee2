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

// Every service once, with who installs it: its accessors and its line in
// ForEachPowerService come from this one list, so a service the program can
// reach is one the units report and the module's load check see.
#define TAVEX_POWER_SERVICES(X)                      \
  X(ISetupWindows, SetupWindows, Module)             \
  X(IMapTools, MapTools, Module)                     \
  X(ISwitchStates, SwitchStates, Module)             \
  X(IMapColouring, MapColouring, Module)             \
  X(INetworkGraph, NetworkGraph, Module)             \
  X(ITelemetryWindows, TelemetryWindows, Module)     \
  X(ICardWindows, CardWindows, Module)               \
  X(ICatalogueWindows, CatalogueWindows, Module)     \
  X(IDictionaryWindows, DictionaryWindows, Module)   \
  X(IInventoryWindows, InventoryWindows, Module)     \
  X(IReportWindows, ReportWindows, Module)           \
  X(IExcelRangePicker, ExcelRangePicker, OpenWindow)

#define TAVEX_LENT_SERVICE(Interface, Name, Owner)                              \
  std::unique_ptr<Interface> Set##Name(std::unique_ptr<Interface> Service) {    \
    return std::exchange(Slot<Interface>(), std::move(Service));                \
  }                                                                             \
  Interface* Name##OrNull() { return Slot<Interface>().get(); }                 \
  Interface& Name() { return Required<Interface>(#Name); }
TAVEX_POWER_SERVICES(TAVEX_LENT_SERVICE)
#undef TAVEX_LENT_SERVICE

void ForEachPowerService(const std::function<void(const char* Name, TPowerServiceOwner Owner, bool Filled)>& Visit) {
#define TAVEX_VISIT_SERVICE(Interface, Name, Owner) \
  Visit(#Name, TPowerServiceOwner::Owner, Name##OrNull() != nullptr);
  TAVEX_POWER_SERVICES(TAVEX_VISIT_SERVICE)
#undef TAVEX_VISIT_SERVICE
}
#undef TAVEX_POWER_SERVICES

}  // namespace tavex
