#pragma once
// TPowerPortal: "Портал", a portal structure: its gabarits, the number and
// type of its foundation posts, the voltage class it had when last saved,
// and its insulators.

#include <QString>
#include <cstdint>

#include "objects/model/power_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

class TPowerInsulationPack;

class TPowerPortal : public TPowerObject, public virtual IPowerPortal {
 public:
  static constexpr int kPropertyCount = 5;

  // Out of line: the pack is complete only there.
  TPowerPortal();
  ~TPowerPortal() override;
  const TDispatchTable& DispatchTable() const override;

  void Post() override;
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerPortal
  double HorizontalGabarit() override { return FHorGabarit; }
  void SetHorizontalGabarit(double Value) override;
  double VerticalGabarit() override { return FVertGabarit; }
  void SetVerticalGabarit(double Value) override;
  int32_t BasisesCount() override { return FBasisesCount; }
  void SetBasisesCount(int32_t Value) override;
  // Written only when above 0: a save with 0 keeps the stored type.
  int32_t BasisTypeID() override { return FBasisTypeID; }
  void SetBasisTypeID(int32_t Value) override;
  ComPtr<IPowerInsulationPack> Insulators() override;

  // The class read from the row by the last load.
  int32_t StoredUnomID() const { return FUnomID; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  double FHorGabarit = 0;
  double FVertGabarit = 0;
  int32_t FUnomID = 0;
  int32_t FBasisesCount = 0;
  int32_t FBasisTypeID = 0;
  ComPtr<TPowerInsulationPack> FInsulators;
};

}  // namespace tavex
