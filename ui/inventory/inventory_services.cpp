#include "ui/inventory/inventory_services.h"

#include "plugin/core/power_services.h"
#include "ui/inventory/exchange/xml_exchange.h"
#include "ui/inventory/connection_failed_form.h"
#include "ui/inventory/inventory_form.h"

namespace tavex {

void InstallInventoryServices() {
  InstallExchangeServices();
  TPowerServices& s = PowerServices();
  s.ShowInventoryForm = &ShowInventoryBrowser;
  s.SelectInventObject = [](const QList<int32_t>& Types) { return SelectObjectFromInventory(Types); };
  // The inventory lists no tree to position on: the object is not used.
  s.SelectObjectFromInventory = [](const QList<int32_t>& Types, IPowerObject*) {
    return SelectObjectFromInventory(Types);
  };
  s.ShowQueryResultInInventory = &ShowQueryResultInInventory;
  s.ShowConsumersInInventory = &ShowConsumersInInventory;
  s.ShowConnectionFailed = &ShowConnectionFailed;
}

void UninstallInventoryServices() {
  UninstallExchangeServices();
  TPowerServices& s = PowerServices();
  s.ShowInventoryForm = nullptr;
  s.SelectInventObject = nullptr;
  s.SelectObjectFromInventory = nullptr;
  s.ShowQueryResultInInventory = nullptr;
  s.ShowConsumersInInventory = nullptr;
  s.ShowConnectionFailed = nullptr;
}

}  // namespace tavex
