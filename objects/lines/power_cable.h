#pragma once
// TPowerCable ("Кабель"): a run of cable segments joined by muffs, and
// TPowerCableLine ("Кабельная_линия"): a line made of cables, with its
// laying conditions. Both compute, in memory only, their length (m), the
// summer and winter current limits (the smallest positive limit of their
// parts) and the number of their parts.

#include <QString>
#include <cstdint>

#include "objects/model/power_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

class TPowerCable : public TPowerObject, public virtual IPowerCable {
 public:
  static constexpr int kPropertyCount = 5;

  const TDispatchTable& DispatchTable() const override;

  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerCable
  double Imax() override { return FImax; }
  double ImaxW() override { return FImaxW; }
  double Length() override { return FLength; }
  int32_t SegmentsCount() override { return int32_t(FCableSegmentsCount); }
  int32_t MuffsCount() override { return int32_t(FMuffsCount); }
  // From the segments (type 43) and muffs (32) of its tree; the segments'
  // stored limits count as whole amperes, a half going to the even one. A
  // failure reaches the caller and leaves the values as they were.
  void RecomputeParams() override;
  int32_t GetParentLineID(int32_t UnomID) override;
  ComPtr<IPowerObject> GetParentLineObject(int32_t UnomID) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  double FImax = 0;
  double FImaxW = 0;
  double FLength = 0;
  uint32_t FCableSegmentsCount = 0;
  uint32_t FMuffsCount = 0;
};

class TPowerCableLine : public TPowerObject, public virtual IPowerCableLine {
 public:
  static constexpr int kPropertyCount = 5;

  const TDispatchTable& DispatchTable() const override;

  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerCableLine
  double Imax() override { return FImax; }
  double ImaxW() override { return FImaxW; }
  double Length() override { return FLength; }
  int32_t LayoutTypeID() override { return FLayoutTypeID; }
  void SetLayoutTypeID(int32_t Value) override;
  // The laying conditions' description, "(неизвестно)" without a row.
  QString LayoutTypeString() override;
  int32_t CablesCount() override { return FCablesCount; }
  // Recomputes every cable (type 91) among its children first. A failing
  // cable fails the call, and the line's values stay as they were.
  void RecomputeParams() override;
  int32_t GetParentLineID(int32_t UnomID) override;
  ComPtr<IPowerObject> GetParentLineObject(int32_t UnomID) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  double FLength = 0;
  double FImax = 0;
  double FImaxW = 0;
  int32_t FCablesCount = 0;
  int32_t FLayoutTypeID = 0;
};

}  // namespace tavex
