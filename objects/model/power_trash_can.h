#pragma once
// TPowerTrashCan: "Корзина", the network object whose children are the
// objects moved into it. It has the common row only.

#include "objects/model/power_object.h"

namespace tavex {

class TPowerTrashCan : public TPowerObject, public virtual IPowerTrashCan {
 public:
  const TDispatchTable& DispatchTable() const override;
  void Refresh() override;
  // Every kind of object, but no trash can.
  bool SupportChildren(PowerObjectTypesConstants AObjectTypeID) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace tavex
