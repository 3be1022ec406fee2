#pragma once
// The switching devices that hold nothing of their own but a catalogue type:
// disconnectors (77), knife switches (78), contactors (79) and magnetic
// starters (80), each with one row of its class table (key, type). They
// share TCatalogueSwitchingDevice; what differs is told by each kind's
// TSwitchingKindInfo. The disconnector adds its insulators, its own voltage
// class answer and conventional units for short-circuiters and separators.
//
// The disconnector drive (113) is an apparatus, not a switching device: one
// row of "DisconnectorDrives" whose type is the drive's model.
//
// Every class row is looked up on current data when written (a row another
// user added meanwhile is updated, never inserted twice). The knife switch,
// contactor and starter without their row load as absent (id 0, nothing
// deleted); the disconnector keeps its fields.

#include "objects/switching/power_commutator.h"
#include "objects/typelib/switching_interfaces.h"

namespace tavex {

class TPowerInsulationPack;

struct TSwitchingKindInfo {
  const char* ClassTable;
  const char* TypeColumn;  // in the class table and as the catalogue's key
  const char* Catalogue;
  const char* PropertyName;  // the generic property of the type id
  // The class is taken from the type's Unom whenever the catalogue row
  // exists, also when it maps to no class; otherwise only a class is taken.
  bool ClassFromAnyRow;
  // A load that finds no class row leaves the object absent.
  bool AbsentWithoutRow;
};

template <class R>
class TCatalogueSwitchingDevice : public TPowerCommutator {
 public:
  using TLoader = void (*)(int32_t, R&);

  // IPowerEquipment: the model is the catalogue type.
  int32_t ModelID() override { return FTypeID; }
  QString ModelString() override { return FType.Description; }

  // IPowerObject
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  TCatalogueSwitchingDevice(const TSwitchingKindInfo& Info, TLoader Loader) : FInfo(Info), FLoader(Loader) {}
  // Stores the id, then loads its record; a failing load fails with the id
  // stored and the object not marked modified.
  void StoreTypeID(int32_t Value);
  // The class from the catalogue, the switching device's rows, the class
  // row; the record is reloaded afterwards.
  void PostRows(bool IsNew) override;
  // The kind's generic properties after the type id (the disconnector's).
  virtual int32_t ExtraPropertyCount() { return 0; }
  virtual QString ExtraPropertyName(int32_t) { return QString(); }
  virtual TVariant ExtraProperty(int32_t) { return TVariant(); }
  virtual void SetExtraProperty(int32_t, const TVariant&) {}

  const TSwitchingKindInfo& FInfo;
  TLoader FLoader;
  int32_t FTypeID = 0;
  R FType;
};

class TPowerDisconnector : public TCatalogueSwitchingDevice<DisconnectorTypeRecord>,
                           public virtual IPowerDisconnector {
 public:
  static const TSwitchingKindInfo Info;
  TPowerDisconnector();
  ~TPowerDisconnector() override;

  const TDispatchTable& DispatchTable() const override;

  int32_t DisconnectorTypeID() override { return FTypeID; }
  void SetDisconnectorTypeID(int32_t Value) override { StoreTypeID(Value); }
  DisconnectorTypeRecord DisconnectorType() override { return FType; }
  // Made on first use; it follows the disconnector's id at every call.
  ComPtr<IPowerInsulationPack> Insulators() override;

  // The type's class; without a type the class given through SetUnomID
  // (memory only); else the switching device's answer.
  int32_t UnomID() override;
  void SetUnomID(int32_t Value) override { Change(FUnomID_, Value); }
  // Short-circuiters and separators ("КЗ" or "ОД" at the start of the type's
  // description, else of the name) count by class; others give 0.
  double CalculateUnits() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  int32_t ExtraPropertyCount() override { return 2; }
  QString ExtraPropertyName(int32_t Own) override;
  TVariant ExtraProperty(int32_t Own) override;
  void SetExtraProperty(int32_t Own, const TVariant& Value) override;

 private:
  int32_t FUnomID_ = 0;
  ComPtr<TPowerInsulationPack> FInsulators;
};

class TPowerKnifeSwitch : public TCatalogueSwitchingDevice<KnifeSwitchTypeRecord>, public virtual IPowerKnifeSwitch {
 public:
  static const TSwitchingKindInfo Info;
  TPowerKnifeSwitch();
  const TDispatchTable& DispatchTable() const override;
  int32_t KnifeSwitchTypeID() override { return FTypeID; }
  void SetKnifeSwitchTypeID(int32_t Value) override { StoreTypeID(Value); }
  KnifeSwitchTypeRecord KnifeSwitchType() override { return FType; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TPowerContactor : public TCatalogueSwitchingDevice<ContactorTypeRecord>, public virtual IPowerContactor {
 public:
  static const TSwitchingKindInfo Info;
  TPowerContactor();
  const TDispatchTable& DispatchTable() const override;
  int32_t ContactorTypeID() override { return FTypeID; }
  void SetContactorTypeID(int32_t Value) override { StoreTypeID(Value); }
  ContactorTypeRecord ContactorType() override { return FType; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TPowerSolenoidStarter : public TCatalogueSwitchingDevice<SolenoidStarterTypeRecord>,
                              public virtual IPowerSolenoidStarter {
 public:
  static const TSwitchingKindInfo Info;
  TPowerSolenoidStarter();
  const TDispatchTable& DispatchTable() const override;
  int32_t SolenoidStarterTypeID() override { return FTypeID; }
  void SetSolenoidStarterTypeID(int32_t Value) override { StoreTypeID(Value); }
  SolenoidStarterTypeRecord SolenoidStarterType() override { return FType; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TPowerDisconnectorDrive : public TPowerEquipment, public virtual IPowerDisconnectorDrive {
 public:
  const TDispatchTable& DispatchTable() const override;

  // The drive type of dictionary 171 is the model.
  int32_t ModelID() override { return FDriveTypeID; }
  void SetModelID(int32_t Value) override;
  QString ModelString() override;

  void Refresh() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FDriveTypeID = 0;
};

}  // namespace tavex
