#pragma once
// TPowerDispatchDevice: switchgear ("РУ"), a network object with a type and
// a voltage class of its own (whatever its owner's), one row of "РУ".

#include "objects/model/power_object.h"
#include "objects/typelib/substations_interfaces.h"

namespace tavex {

class TPowerDispatchDevice : public TPowerObject, public virtual IPowerDispatchDevice {
 public:
  static constexpr int kOwnPropertyCount = 3;

  const TDispatchTable& DispatchTable() const override;

  // IPowerDispatchDevice
  int32_t DispatchDeviceTypeID() override { return FDispatchDeviceTypeID; }
  void SetDispatchDeviceTypeID(int32_t Value) override;
  QString DispatchDeviceTypeString() override;

  // IPowerObject
  void Refresh() override;
  int32_t UnomID() override { return FUnomID; }
  void SetUnomID(int32_t Value) override;
  int32_t PropertyCount() override { return kBasePropertyCount + kOwnPropertyCount; }
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FDispatchDeviceTypeID = 0;
  int32_t FUnomID = 0;
};

}  // namespace tavex
