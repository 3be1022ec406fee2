#pragma once
// TPowerNet: "Сеть", the topmost object of the network tree. Besides the
// common row it keeps the set of voltage classes the net carries, one bit
// per class code, in "Классы_напряжения" of its row in "Сеть".

#include <QString>
#include <cstdint>

#include "objects/model/power_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

// The "Unoms" text of a class set: "35 кВ;10 кВ;" for classes 7 and 8, the
// rated voltages of the classes 1 to 12 whose bits are set, in code order,
// with the locale's decimal separator.
QString VoltageClassesText(int32_t Mask);
// The bits a "Unoms" text names: every item "<kV> кВ;" with "." or "," as
// separator, each mapped to its class. The whole text is checked first: one
// bad item raises EConvertError.
int32_t ParseVoltageClassesText(const QString& Text);

class TPowerNet : public TPowerObject, public virtual IPowerNet {
 public:
  const TDispatchTable& DispatchTable() const override;

  void Refresh() override;
  // The class of the highest voltage the net carries (of all its classes,
  // 0.1 to 1150 kV), 0 when none.
  int32_t UnomID() override;
  // Adds class Value to the set.
  void SetUnomID(int32_t Value) override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerNet
  bool Unoms(int32_t UnomID) override;
  void SetUnoms(int32_t UnomID, bool Value) override;

  int32_t UnomsMask() const { return FUnoms; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FUnoms = 0;
};

}  // namespace tavex
