/*
 * Offers the inventory dialogs to the rest of the program through one object behind the
 * IInventoryWindows interface. Installing hands that object to the services table, and
 * uninstalling takes it out again. Its methods keep no state: they adapt their arguments and pass
 * the call to a free function, such as those that open the inventory window as browser, picker or
 * consumer list. Exchange services are installed before the windows and removed after them.
 */
#include "ui/inventory/inventory_services.h"

#include <memory>

#include "plugin/core/power_services.h"
#include "ui/inventory/exchange/xml_exchange.h"
#include "ui/inventory/connection_failed_form.h"
#include "ui/inventory/calc_consumed_form.h"
#include "ui/inventory/daily_graph_form.h"
#include "ui/inventory/documents_form.h"
#include "ui/inventory/inventory_form.h"
#include "ui/inventory/map_find_form.h"
#include "ui/inventory/exchange/progress_form.h"
#include "platform/host/interfaces.h"

namespace tavex {
namespace {

class TInventoryWindows : public IInventoryWindows {
 public:
  int ShowConnectionFailed(const TADOError& Error) override { return tavex::ShowConnectionFailed(Error); }
  std::unique_ptr<QWidget> CreateProgressWindow() override { return std::make_unique<TProgress>(); }
  void ShowInventoryForm(IPowerInfoSystem* InfoSystem) override { ShowInventoryBrowser(InfoSystem); }
  // The tavex:: prefix is needed: inside the class the bare name would find the two-argument
  // member below, which hides the free function.
  int32_t SelectInventObject(const QList<int32_t>& Types) override { return tavex::SelectObjectFromInventory(Types); }
  // The inventory lists no tree to position on: the object is not used.
  int32_t SelectObjectFromInventory(const QList<int32_t>& Types, IPowerObject*) override {
    return tavex::SelectObjectFromInventory(Types);
  }
  // The consumers a feeder colouring reached, each with its feeder's cell.
  void ShowConsumersInventory(IPowerInfoSystem* InfoSystem, const QList<TConsumerFeeder>& Consumers) override {
    QList<QPair<QString, int32_t>> entries;
    entries.reserve(Consumers.size());
    // The order of the list is kept. Link is later looked up as the consumer's GUID and CellID as
    // an object id.
    for (const TConsumerFeeder& c : Consumers) entries.append({c.Link, c.CellID});
    ShowConsumersInInventory(InfoSystem, entries);
  }
  void CalcConsumedElectricity(IPowerInfoSystem* InfoSystem) override { ShowCalcConsumedElectricity(InfoSystem); }
  void ShowDocumentList(IPowerDocumentSet* Documents) override { ShowDocumentsForm(Documents); }
  void ShowDocuments(IPowerObject* Object, const QString& Name) override { tavex::ShowDocuments(Object, Name); }
  bool SelectObjectDocument(IPowerObject* Object, const QString& Name) override {
    return tavex::SelectObjectDocument(Object, Name);
  }
  bool EditDailyGraph(IPowerObject* Object) override { return tavex::EditDailyGraph(Object); }
  bool ShowFindOnMap(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, PowerObjectTypesConstants ObjectType,
                     int32_t ObjectID) override {
    // Without an editor the search gets a null map. The ComPtr holds the map until the call
    // returns.
    const ComPtr<host::IProjectMap> map = Editor ? Editor->ProjectMap() : ComPtr<host::IProjectMap>();
    return ShowMapFind(InfoSystem, map.get(), ObjectType, ObjectID, true, true);
  }
  int ImportXML(QIODevice& File, IPowerInfoSystem* InfoSystem, IPowerObject* CurrentObject) override {
    return ImportObjectsFromXml(InfoSystem, File, CurrentObject, InfoSystemProgress(InfoSystem));
  }
};

}  // namespace

void InstallInventoryServices() {
  InstallExchangeServices();
  SetInventoryWindows(std::make_unique<TInventoryWindows>());
}

void UninstallInventoryServices() {
  // Null drops the windows object first, the reverse of the order of installing.
  SetInventoryWindows(nullptr);
  UninstallExchangeServices();
}

}  // namespace tavex
