#pragma once
// TPowerCableSegment: "Отрезок_кабеля", one stretch of a cable laid under
// the same conditions: its cable type from "Справочник_кабелей", length,
// summer and winter current limits, parallel cables, laying conditions and,
// under a 0.4 kV owner, its phases.

#include <QString>
#include <cstdint>

#include "objects/model/power_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

class TPowerCableSegment : public TPowerObject, public virtual IPowerCableSegment {
 public:
  static constexpr int kPropertyCount = 15;

  const TDispatchTable& DispatchTable() const override;

  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerCableSegment
  int32_t CableTypeID() override { return FCableTypeID; }
  void SetCableTypeID(int32_t Value) override;
  QString CableTypeDesc() override { return FCableType.Description; }
  CableTypeRecord CableType() override { return FCableType; }
  QString Model() override { return FCableType.Description; }
  // Looked up in the catalogue again; empty without a row.
  QString Material() override;
  double Section() override { return FCableType.Section; }
  double R0() override { return FCableType.R0; }
  double X0() override { return FCableType.X0; }
  double g0() override { return FCableType.g0; }
  double b0() override { return FCableType.b0; }
  double Imax() override { return FImax; }
  void SetImax(double Value) override;
  double ImaxW() override { return FImaxW; }
  void SetImaxW(double Value) override;
  double Length() override { return FLength; }
  void SetLength(double Value) override;
  // Raised to 1 by a save when below.
  int32_t ParallelCount() override { return FParallelCount; }
  void SetParallelCount(int32_t Value) override;
  // -1 when the stored value is NULL (the save then leaves it as it is).
  int32_t LayoutTypeID() override { return FLayoutTypeID; }
  void SetLayoutTypeID(int32_t Value) override;
  // The laying conditions' description, "(неизвестно)" without a row.
  QString LayoutTypeString() override;
  uint32_t Phases() override { return FPhases; }
  void SetPhases(uint32_t Value) override;
  int32_t GetParentLineID(int32_t UnomID) override;
  ComPtr<IPowerObject> GetParentLineObject(int32_t UnomID) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FCableTypeID = 0;
  CableTypeRecord FCableType;
  double FLength = 0;
  double FImax = 0;
  double FImaxW = 0;
  int32_t FLayoutTypeID = 0;
  int32_t FParallelCount = 0;
  uint32_t FPhases = 0;
};

}  // namespace tavex
