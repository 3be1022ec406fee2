/*
 * Connects the catalogue's windows to the services tables through which other code opens them, and
 * disconnects them again. Installing sets a function pointer for the object data form, hands over
 * one adapter object that forwards its calls to the window functions, and registers a callback for
 * the rows an update left. Uninstalling puts null in the same three places, so an entry added to
 * one function needs its counterpart in the other.
 */
#include "ui/catalogue/catalogue_services.h"

#include <memory>

#include "db/module/work_module.h"
#include "objects/model/object_services.h"
#include "plugin/core/power_services.h"
#include "ui/catalogue/dangling_rows_form.h"
#include "ui/catalogue/defence_service_plan_form.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/catalogue/select_object_type_form.h"
#include "ui/catalogue/work_plans_form.h"

namespace tavex {
namespace {

// Holds no state. Where an override has the name of the function it forwards to, the call is
// written with tavex::, since the bare name would find the member itself.
class TCatalogueWindows : public ICatalogueWindows {
 public:
  int32_t SelectObjectByTypes(const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>& Exclude,
                              IPowerObject* PositioningObject) override {
    return SelectObjectOfTypes(Types, Caption, &Exclude, PositioningObject);
  }
  PowerObjectTypesConstants SelectObjectTypeCode() override { return SelectObjectTypeFromDictionary(); }
  PowerObjectTypesConstants SelectFeatureObjectType(IFeatureSetting* Setting) override {
    return tavex::SelectFeatureObjectType(Setting);
  }
  PowerObjectTypesConstants SelectObjectTypeFromList(const QList<PowerObjectTypesConstants>& Types,
                                                     const QString& Caption) override {
    return tavex::SelectObjectTypeFromList(Types, Caption);
  }
  int32_t SelectOwnerObjectType(PowerObjectTypesConstants ObjectTypeID) override {
    return SelectOwnerObject(ObjectTypeID);
  }
  int32_t ShowMeterSelectionForm(int32_t ConsumingObjectID) override { return ShowMeterSelection(ConsumingObjectID); }
  void ShowObjectConsumers(int32_t ConsumingObjectID) override { tavex::ShowObjectConsumers(ConsumingObjectID); }
  void ShowWorkPlans(int Page) override { tavex::ShowWorkPlans(ComPtr<IPowerObject>(), Page); }
  void ShowDefenceServicePlan(IPowerObject* SubStation) override {
    tavex::ShowDefenceServicePlan(ComPtr<IPowerObject>(SubStation));
  }
  void ShowRowsLeftByTheUpdate() override { tavex::ShowRowsLeftByTheUpdate(false); }
};

}  // namespace

void InstallCatalogueServices() {
  PowerObjectServices().ShowDataForm = &ShowObjectDataForm;
  // The table takes ownership of the adapter; passing null on uninstall gives it up.
  SetCatalogueWindows(std::make_unique<TCatalogueWindows>());
  // After the program's own update its list of rows left opens here.
  SetRowsLeftByTheUpdateWindow([] { tavex::ShowRowsLeftByTheUpdate(true); });
}

void UninstallCatalogueServices() {
  PowerObjectServices().ShowDataForm = nullptr;
  SetCatalogueWindows(nullptr);
  SetRowsLeftByTheUpdateWindow(nullptr);
}

}  // namespace tavex
