// Property-tree editing of a network object: its rows in an inspector's
// object group, and the edits the inspector hands back.
#include "objects/model/object_properties.h"

#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/text_kinds.h"
#include "objects/model/power_object.h"
#include "objects/parties/property_handles.h"

namespace tavex {

// Adds an object's rows to an inspector's property tree and takes the edits back, both sides
// recognising rows by the same id triple. FillPropertyGroup finds the caller's group row and
// passes its sub-list to GetProperties, which writes the object's own values and lets the owner
// and user sets fill theirs. SetProperty goes the other way, storing the inventory number itself
// and forwarding set rows to their set. The COM variants only turn handles into pointers first.
int32_t ObjectPropertyOwnerId() {
  static const int32_t id = NewPropertyId();
  return id;
}

int32_t ObjectPropertyGroupId() {
  static const int32_t id = NewPropertyId();
  return id;
}

namespace {

// The set fills its label's sub-rows through its automation member.
void FillSetRows(IPowerObjectEntitySet* Set, TProperty* Label) {
  // Without a set the label stays in the tree, just with no rows below it.
  if (!Set) return;
  const TPropertyHandle handle(Label->SubProperties());
  Set->GetPropertiesCOM(handle.Value());
}

}  // namespace

void TPowerObject::GetProperties(TProperties* Properties, int32_t GroupID) {
  const int32_t owner = ObjectPropertyOwnerId();
  if (!Properties || GroupID != ObjectPropertyGroupId()) return;
  // The values through the virtual getter, so that a kind's override shows.
  TPropertyText* number = Properties->AddText(QStringLiteral("Инвентарный номер"),
                                              this->Properties(TVariant(int32_t(oprInventoryNumber))).ToString(),
                                              {owner, GroupID, oprInventoryNumber});
  // This does not make the row read-only: its edits still arrive in SetProperty.
  number->Interactive = false;

  const TVariant created = this->Properties(TVariant(int32_t(oprCommissioningDate)));
  // A missing date becomes 0, which the 0.1 threshold below shows as none; 2024-05-17 is day 45429
  // and shows as a date.
  const TDateTime date = created.IsEmpty() || created.IsNull() ? 0 : created.ToDate();
  TPropertyDateTime* commissioning = Properties->AddDate(QStringLiteral("Дата ввода в эксплуатацию"), date,
                                                         {owner, GroupID, oprCommissioningDate});
  commissioning->SetAllowNone(true);
  commissioning->SetNone(date < 0.1);
  commissioning->SetReadOnly(true);

  // An object without a stored id gets only the two rows above.
  if (FID > 0) {
    FillSetRows(FOwners.get(), Properties->AddLabel(QStringLiteral("Принадлежит"), {owner, GroupID, oprOwners}));
    FillSetRows(FUsers.get(), Properties->AddLabel(QStringLiteral("Обслуживается"), {owner, GroupID, oprUsers}));
  }
}

void TPowerObject::FillPropertyGroup(TProperties* Properties, int32_t GroupID) {
  // The group is the object model's; a caller naming another has none here.
  if (!Properties || (GroupID != 0 && GroupID != ObjectPropertyGroupId())) return;
  const int32_t group = ObjectPropertyGroupId();
  // Id3 of 0 singles out the group row, since the object's own rows share its Id2 but carry 10 to
  // 21 there.
  TProperty* row = Properties->Find(
      [group](TProperty* Prop, void*) { return Prop->Id2() == group && Prop->Id3() == 0; }, nullptr, true);
  if (row) GetProperties(row->SubProperties(), group);
}

bool TPowerObject::SetProperty(TProperty* Prop, bool StateClicked) {
  // False tells the caller that the row is not this object's, so another owner may be tried.
  if (!Prop || Prop->Id() != ObjectPropertyOwnerId() || Prop->Id2() != ObjectPropertyGroupId()) return false;
  switch (Prop->Id3()) {
    case oprInventoryNumber: {
      const auto* text = dynamic_cast<const TPropertyText*>(Prop);
      SetProperties(TVariant(int32_t(oprInventoryNumber)), TVariant(text ? text->Text() : Prop->AsString()));
      return true;
    }
    case oprOwners:
    case oprUsers: {
      IPowerObjectEntitySet* set =
          Prop->Id3() == oprOwners ? static_cast<IPowerObjectEntitySet*>(FOwners.get()) : FUsers.get();
      if (!set) return false;
      const TPropertyHandle handle(Prop);
      // The set decides whether anything changed, and its answer is passed on as is.
      return set->SetPropertyCOM(handle.Value(), StateClicked);
    }
    // The commissioning date (12) ends here, so an edit of it is never stored.
    default:
      return false;
  }
}

void TPowerObject::GetPropertiesCOM(TAutomationHandle PropertiesHandle, int32_t GroupID) {
  GetProperties(PropertiesFromHandle(PropertiesHandle), GroupID);
}

bool TPowerObject::SetPropertyCOM(TAutomationHandle Prop, bool StateClicked) {
  return SetProperty(PropertyFromHandle(Prop), StateClicked);
}

}  // namespace tavex
