/*
 * Lets code that knows only the IDictionaryWindows interface open the dictionary dialogs. One
 * adapter object without fields is handed to SetDictionaryWindows, and its methods pass their
 * arguments on to free functions of this namespace and return what those return. Results that come
 * back through reference parameters, such as the picked items or the edited image, are filled in
 * by the function called.
 */
#include "ui/dictionaries/dictionary_services.h"

#include <memory>

#include "plugin/core/power_services.h"
#include "ui/dictionaries/address_form.h"
#include "ui/dictionaries/dict_edit_form.h"
#include "ui/dictionaries/image_edit_form.h"
#include "ui/dictionaries/items_list_form.h"
#include "ui/dictionaries/owners_list_form.h"
#include "ui/dictionaries/select_dict_value.h"
#include "ui/dictionaries/unbind_form.h"

namespace tavex {
namespace {

// Where a method has the same name as the free function it calls, the tavex:: prefix is required:
// inside the class the plain name finds the member first, so EditDictionary without it would call
// itself without end.
class TDictionaryWindows : public IDictionaryWindows {
 public:
  int32_t EditDictionary(int32_t DictionaryType, int32_t RecordID) override {
    return tavex::EditDictionary(DictionaryType, RecordID);
  }
  int32_t SelectDictValue(int32_t DictType, const QString& Caption) override {
    return tavex::SelectDictValue(DictType, Caption);
  }
  bool ConfirmRebindFigure(IPowerObject* Object) override { return tavex::ConfirmRebindFigure(Object); }
  bool ConfirmUnbind(IPowerObject* Object) override { return ConfirmUnbindFigure(Object); }
  bool ConfirmDeletion(IUnknown* Item) override { return tavex::ConfirmDeletion(Item); }
  bool ConfirmDictItemDeletion(const QString& TableName, int32_t Key, const QString& DictCaption,
                               const QString& ItemText) override {
    return tavex::ConfirmDictItemDeletion(TableName, Key, DictCaption, ItemText);
  }
  int32_t EditAddress(int32_t AddressID) override { return EditStoredAddress(AddressID); }
  int32_t EditAddressWithExtra(int32_t AddressID, int32_t ExtraPartID, int32_t& NewExtraPartID) override {
    return EditStoredAddressWithExtra(AddressID, ExtraPartID, NewExtraPartID);
  }
  // The prefix matters here too: the member EditAddress takes a record number and hides the free
  // function that takes an address object.
  bool EditAddressObject(IBaseAddress* Address, bool QueryForm) override {
    return tavex::EditAddress(Address, QueryForm);
  }
  bool EditAddressObjectWithExtra(IAddress* Address, bool QueryForm) override {
    return tavex::EditAddressWithExtra(Address, QueryForm);
  }
  bool SelectCheckedItems(int32_t DictType, QList<QPair<QString, int32_t>>& Items, const QString& Caption,
                          const QString& Caption2) override {
    return tavex::SelectCheckedItems(DictType, Items, Caption, Caption2);
  }
  bool SelectOwners(QString& IDs, QString& Names) override { return tavex::SelectOwners(IDs, Names); }
  bool EditImage(QImage& Picture, QString& Extension) override { return tavex::EditImage(Picture, Extension); }
};

}  // namespace

// The adapter's ownership passes with the unique_ptr, so nothing here keeps a pointer to it.
void InstallDictionaryServices() { SetDictionaryWindows(std::make_unique<TDictionaryWindows>()); }

void UninstallDictionaryServices() { SetDictionaryWindows(nullptr); }

}  // namespace tavex
