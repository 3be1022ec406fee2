#pragma once
// The dictionaries' entries of the plug-in's services table: the value
// picker, the checked list, the confirmations, the address card and the
// image editor.

namespace tavex {

void InstallDictionaryServices();
void UninstallDictionaryServices();

}  // namespace tavex
