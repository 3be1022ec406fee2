#include "ui/inventory/inventory_services.h"

#include "ui/inventory/exchange/xml_exchange.h"

namespace tavex {

void InstallInventoryServices() { InstallExchangeServices(); }

void UninstallInventoryServices() { UninstallExchangeServices(); }

}  // namespace tavex
