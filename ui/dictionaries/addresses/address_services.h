#pragma once
// The address windows, installed as the dictionary editor's commands.

namespace tavex {

void InstallDictionaryAddressServices();
void UninstallDictionaryAddressServices();

}  // namespace tavex
