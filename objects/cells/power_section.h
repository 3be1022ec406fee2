#pragma once
// TPowerSection: a busbar section (types 53 and 54), one row of "Секция"
// with its voltage class, the rated current of its busbars and the rated
// powers of its loads. It holds its busbar list (made on first use) and its
// insulation pack (made with the section); both store their own rows at
// once and never make the section modified. The relay protection devices
// that guard it are kept by the protected-object worker.
//
// A load that finds no row of "Секция" keeps the section's id and fields:
// the common row is still there and the next save writes the missing row.

#include "objects/fittings/power_buses.h"
#include "objects/fittings/power_fittings.h"
#include "objects/model/power_object.h"
#include "objects/protection/protected_object.h"
#include "objects/typelib/cells_interfaces.h"

namespace tavex {

class TPowerSection : public TPowerObject,
                      public virtual IPowerSection,
                      public TProtectedPowerObjectMembers<TPowerSection> {
 public:
  static constexpr int kOwnPropertyCount = 7;

  void Initialize() override;
  const TDispatchTable& DispatchTable() const override;

  // IPowerSection
  double UnomValue() override;
  double Inom() override { return FInom; }
  void SetInom(double Value) override;
  ComPtr<IPowerBuses> Buses() override;
  ComPtr<IPowerInsulationPack> Insulators() override;
  double Pnom() override { return FPnom; }
  // Marks the section modified even when the value is the one held.
  void SetPnom(double Value) override;
  double Qnom() override { return FQnom; }
  void SetQnom(double Value) override;

  // IPowerObject
  void Post() override;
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
  int32_t FUnomID = 0;
  double FInom = 0;
  ComPtr<TPowerBuses> FBuses;
  ComPtr<TPowerInsulationPack> FInsulators;
  double FPnom = 0;
  double FQnom = 0;
};

}  // namespace tavex
