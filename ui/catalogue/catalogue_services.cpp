#include "ui/catalogue/catalogue_services.h"

#include "objects/model/object_services.h"
#include "plugin/core/power_services.h"
#include "ui/catalogue/defence_service_plan_form.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/catalogue/select_object_type_form.h"
#include "ui/catalogue/work_plans_form.h"

namespace tavex {

void InstallCatalogueServices() {
  PowerObjectServices().ShowDataForm = &ShowObjectDataForm;
  TPowerServices& s = PowerServices();
  s.SelectObjectByTypes = [](const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>& Exclude,
                             IPowerObject* PositioningObject) {
    return SelectObjectOfTypes(Types, Caption, &Exclude, PositioningObject);
  };
  s.SelectObjectTypeCode = &SelectObjectTypeFromDictionary;
  s.SelectFeatureObjectType = &SelectFeatureObjectType;
  s.SelectObjectTypeFromList = [](const QList<int32_t>& Types, const QString& Caption) {
    return SelectObjectTypeFromList(Types, Caption);
  };
  s.SelectOwnerObjectType = &SelectOwnerObject;
  s.ShowMeterSelectionForm = &ShowMeterSelection;
  s.ShowObjectConsumers = &ShowObjectConsumers;
  s.ShowWorkPlans = [](int Page) { ShowWorkPlans(ComPtr<IPowerObject>(), Page); };
  s.ShowDefenceServicePlan = [](IPowerObject* SubStation) { ShowDefenceServicePlan(ComPtr<IPowerObject>(SubStation)); };
}

void UninstallCatalogueServices() {
  PowerObjectServices().ShowDataForm = nullptr;
  TPowerServices& s = PowerServices();
  s.SelectObjectByTypes = nullptr;
  s.SelectObjectTypeCode = nullptr;
  s.SelectFeatureObjectType = nullptr;
  s.SelectObjectTypeFromList = nullptr;
  s.SelectOwnerObjectType = nullptr;
  s.ShowMeterSelectionForm = nullptr;
  s.ShowObjectConsumers = nullptr;
  s.ShowWorkPlans = nullptr;
  s.ShowDefenceServicePlan = nullptr;
}

}  // namespace tavex
