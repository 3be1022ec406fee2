/*
 * Fills the dictionary editor's two address commands with functions that open the windows, and
 * empties both again on uninstall.
 */
#include "ui/dictionaries/addresses/address_services.h"

#include "ui/dictionaries/addresses/add_kladr_info_form.h"
#include "ui/dictionaries/addresses/addresses_convert_form.h"
#include "ui/dictionaries/dict_edit_form.h"

namespace tavex {

void InstallDictionaryAddressServices() {
  DictEditorCommands().ImportKladr = [](const QString& Folder, QWidget* Owner) { TAddKLADRInfoFrm::Show(Folder, Owner); };
  DictEditorCommands().ConvertAddresses = [](const QString& Target, bool OnlyUnconverted, QWidget* Owner) {
    // The window lives on the stack for one call; the result is true when the user saved.
    TAddressesConvertFrm form(Owner);
    return form.Show(Target, OnlyUnconverted);
  };
}

void UninstallDictionaryAddressServices() {
  DictEditorCommands().ImportKladr = nullptr;
  DictEditorCommands().ConvertAddresses = nullptr;
}

}  // namespace tavex
