#pragma once
// The cards' entries of the services tables: the one-object card window as
// the objects' ShowDataForm, and the move confirmation.

namespace tavex {

void InstallCardServices();
void UninstallCardServices();

}  // namespace tavex
