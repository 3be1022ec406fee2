#pragma once
// TPowerConstruction: a building structure of the network ("Строительное
// сооружение"): a network object with its type in "Строительное_сооружение",
// the structure record it holds as a component (stored by key in
// "ConstructionID") and the insulation pack of what is mounted on it.

#include "objects/buildings/construction.h"
#include "objects/model/power_object.h"
#include "objects/typelib/buildings_interfaces.h"

namespace tavex {

class TPowerInsulationPack;

class TPowerConstruction : public TPowerObject, public virtual IPowerConstruction {
 public:
  static constexpr int kOwnPropertyCount = 4;

  TPowerConstruction();
  // Out of line: the pack's class is only declared here.
  ~TPowerConstruction() override;
  const TDispatchTable& DispatchTable() const override;

  // IPowerConstruction
  ComPtr<IConstruction> Construction() override;
  int32_t ConstructionTypeID() override { return FConstructionTypeID; }
  void SetConstructionTypeID(int32_t Value) override;
  QString ConstructionTypeString() override;
  ComPtr<IPowerInsulationPack> Insulators() override;

  // IPowerObject
  void Post() override;
  void Refresh() override;
  bool Modified() override;
  // Whatever the owner's class.
  int32_t UnomID() override { return 0; }
  int32_t PropertyCount() override { return kBasePropertyCount + kOwnPropertyCount; }
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FConstructionTypeID = 0;
  ComPtr<TPowerInsulationPack> FInsulators;
  ComPtr<TConstruction> FConstruction;
};

}  // namespace tavex
