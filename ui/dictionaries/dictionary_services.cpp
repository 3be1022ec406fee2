#include "ui/dictionaries/dictionary_services.h"

#include "plugin/core/power_services.h"
#include "ui/dictionaries/address_form.h"
#include "ui/dictionaries/dict_edit_form.h"
#include "ui/dictionaries/image_edit_form.h"
#include "ui/dictionaries/items_list_form.h"
#include "ui/dictionaries/owners_list_form.h"
#include "ui/dictionaries/select_dict_value.h"
#include "ui/dictionaries/unbind_form.h"

namespace tavex {

void InstallDictionaryServices() {
  TPowerServices& s = PowerServices();
  s.SelectDictValue = [](int32_t DictType, const QString& Caption) { return SelectDictValue(DictType, Caption); };
  s.ConfirmRebindFigure = &ConfirmRebindFigure;
  s.ConfirmUnbind = &ConfirmUnbindFigure;
  s.ConfirmDeletion = &ConfirmDeletion;
  s.ConfirmDictItemDeletion = &ConfirmDictItemDeletion;
  s.EditAddress = &EditStoredAddress;
  s.EditAddressWithExtra = &EditStoredAddressWithExtra;
  s.EditAddressObject = &EditAddress;
  s.EditAddressObjectWithExtra = &EditAddressWithExtra;
  s.SelectCheckedItems = &SelectCheckedItems;
  s.EditImage = &EditImage;
  s.SelectOwners = &SelectOwners;
  s.EditDictionary = &EditDictionary;
}

void UninstallDictionaryServices() {
  TPowerServices& s = PowerServices();
  s.SelectDictValue = nullptr;
  s.ConfirmRebindFigure = nullptr;
  s.ConfirmUnbind = nullptr;
  s.ConfirmDeletion = nullptr;
  s.ConfirmDictItemDeletion = nullptr;
  s.EditAddress = nullptr;
  s.EditAddressWithExtra = nullptr;
  s.EditAddressObject = nullptr;
  s.EditAddressObjectWithExtra = nullptr;
  s.SelectCheckedItems = nullptr;
  s.EditImage = nullptr;
  s.SelectOwners = nullptr;
  s.EditDictionary = nullptr;
}

}  // namespace tavex
