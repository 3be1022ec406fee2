#pragma once
// The cards' entries of the services tables: the windows the plug-in opens
// from a card's object (switching reason, line topology, line pieces import).
// Cards themselves open in the network catalogue, the objects' ShowDataForm.

namespace tavex {

void InstallCardServices();
void UninstallCardServices();

}  // namespace tavex
