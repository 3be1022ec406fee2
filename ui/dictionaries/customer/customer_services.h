#pragma once
// The sales database conversion window, installed as the dictionary
// editor's command.

namespace tavex {

void InstallCustomerSalesServices();
void UninstallCustomerSalesServices();

}  // namespace tavex
