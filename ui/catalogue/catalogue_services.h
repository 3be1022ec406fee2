#pragma once
// The catalogue's entries of the services tables: the network catalogue
// window as the objects' ShowDataForm, the object selector, the type
// choosers, the consumers view, the meter selection, the work plans and
// the relay-protection service plan; and the window over the rows an
// update left, which the program's update opens.

namespace tavex {

void InstallCatalogueServices();
void UninstallCatalogueServices();

}  // namespace tavex
