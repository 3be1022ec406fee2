#pragma once
// RF line traps (type 56) and fuses (109), two small apparatus kinds with a
// catalogue type each. The trap reloads its type only when it is saved or
// loaded, keeps its phase text as written, and every write marks it
// modified. The fuse takes its voltage class from its type and reads its
// fuse holder's record afresh at each call.
//
// Rows are looked up on current data when written; a trap or fuse whose row
// is missing loads as absent (id 0, nothing deleted).

#include "objects/apparatus/power_equipment.h"

namespace tavex {

class TPowerRFFilter : public TPowerEquipment, public virtual IPowerRFFilter {
 public:
  static constexpr int kOwnPropertyCount = 2;

  const TDispatchTable& DispatchTable() const override;

  // IPowerRFFilter
  int32_t RFTypeID() override { return FRFTypeID; }
  void SetRFTypeID(int32_t Value) override;
  QString Phase() override { return FPhase; }
  void SetPhase(const QString& Value) override;
  RFFilterTypeRecord RFType() override { return FRFType; }

  // IPowerEquipment
  int32_t ModelID() override { return FRFTypeID; }
  QString ModelString() override { return FRFType.Description; }

  // IPowerObject
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FRFTypeID = 0;
  RFFilterTypeRecord FRFType;
  QString FPhase;
};

class TPowerPreventer : public TPowerEquipment, public virtual IPowerPreventer {
 public:
  static constexpr int kOwnPropertyCount = 4;

  const TDispatchTable& DispatchTable() const override;

  // IPowerPreventer
  int32_t PreventerTypeID() override { return FPreventerTypeID; }
  void SetPreventerTypeID(int32_t Value) override;
  QString PreventerTypeString() override { return FPreventerType.Description; }
  PreventerTypeRecord PreventerType() override { return FPreventerType; }
  double Inom() override { return FInom; }
  void SetInom(double Value) override { Change(FInom, Value); }
  int32_t FuseHolderTypeID() override { return FFuseHolderTypeID; }
  void SetFuseHolderTypeID(int32_t Value) override { Change(FFuseHolderTypeID, Value); }
  FuseHolderTypeRecord FuseHolderType() override;

  // IPowerEquipment
  int32_t ModelID() override { return FPreventerTypeID; }
  QString ModelString() override { return FPreventerType.Description; }

  // IPowerObject
  void Refresh() override;
  int32_t UnomID() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FPreventerTypeID = 0;
  PreventerTypeRecord FPreventerType;
  double FInom = 0;
  int32_t FFuseHolderTypeID = 0;
};

}  // namespace tavex
