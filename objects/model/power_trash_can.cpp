#include "objects/model/power_trash_can.h"

namespace tavex {

const TDispatchTable& TPowerTrashCan::DispatchTable() const {
  return InterfaceDispatchTable<TPowerTrashCan, IPowerObject>();
}

bool TPowerTrashCan::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerTrashCan::IID) {
    *obj = static_cast<IPowerTrashCan*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerTrashCan::Refresh() {
  TPowerObject::Refresh();
  FModified = false;
}

bool TPowerTrashCan::SupportChildren(PowerObjectTypesConstants AObjectTypeID) { return AObjectTypeID != potTrashCan; }

}  // namespace tavex
