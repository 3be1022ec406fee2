/*
 * Fills and clears the entry of the editor's shared command table through which the sales
 * conversion window is opened over its owner.
 */
#include "ui/dictionaries/customer/customer_services.h"

#include "ui/dictionaries/customer/customer_sales_form.h"
#include "ui/dictionaries/dict_edit_form.h"

namespace tavex {

void InstallCustomerSalesServices() {
  DictEditorCommands().ImportCustomerSales = [](QWidget* Owner) {
    TOstreliOrgObjectConvertFrm form(Owner);
    form.Show();
  };
}

void UninstallCustomerSalesServices() { DictEditorCommands().ImportCustomerSales = nullptr; }

}  // namespace tavex
