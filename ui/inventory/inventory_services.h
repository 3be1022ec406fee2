#pragma once
// The inventory's entries of the services tables: its windows, the XML
// exchange of objects and the progress window.

namespace tavex {

void InstallInventoryServices();
// Empties them again, so that nothing of the module stays behind at unload.
void UninstallInventoryServices();

}  // namespace tavex
