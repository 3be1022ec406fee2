#include "ui/inventory/inventory_services.h"

#include "plugin/core/power_services.h"
#include "ui/inventory/exchange/xml_exchange.h"
#include "ui/inventory/connection_failed_form.h"
#include "ui/inventory/calc_consumed_form.h"
#include "ui/inventory/daily_graph_form.h"
#include "ui/inventory/documents_form.h"
#include "ui/inventory/inventory_form.h"
#include "ui/inventory/map_find_form.h"
#include "platform/host/interfaces.h"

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
  // The consumers a feeder colouring reached, each with its feeder's cell.
  s.ShowConsumersInventory = [](IPowerInfoSystem* InfoSystem, const QList<TConsumerFeeder>& Consumers) {
    QList<QPair<QString, int32_t>> entries;
    entries.reserve(Consumers.size());
    for (const TConsumerFeeder& c : Consumers) entries.append({c.Link, c.CellID});
    ShowConsumersInInventory(InfoSystem, entries);
  };
  s.ShowConnectionFailed = &ShowConnectionFailed;
  s.CalcConsumedElectricity = &ShowCalcConsumedElectricity;
  s.ShowDocumentList = &ShowDocumentsForm;
  s.ShowDocuments = &ShowDocuments;
  s.SelectObjectDocument = &SelectObjectDocument;
  s.EditDailyGraph = &EditDailyGraph;
  s.ShowFindOnMap = [](IPowerInfoSystem* PIS, host::IMapEditor* Editor, int32_t ObjectType, int32_t ObjectID) {
    const ComPtr<host::IProjectMap> map = Editor ? Editor->ProjectMap() : ComPtr<host::IProjectMap>();
    return ShowMapFind(PIS, map.get(), ObjectType, ObjectID, true, true);
  };
}

void UninstallInventoryServices() {
  UninstallExchangeServices();
  TPowerServices& s = PowerServices();
  s.ShowInventoryForm = nullptr;
  s.SelectInventObject = nullptr;
  s.SelectObjectFromInventory = nullptr;
  s.ShowQueryResultInInventory = nullptr;
  s.ShowConsumersInventory = nullptr;
  s.ShowConnectionFailed = nullptr;
  s.CalcConsumedElectricity = nullptr;
  s.ShowDocumentList = nullptr;
  s.ShowDocuments = nullptr;
  s.SelectObjectDocument = nullptr;
  s.EditDailyGraph = nullptr;
  s.ShowFindOnMap = nullptr;
}

}  // namespace tavex
