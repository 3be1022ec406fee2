#pragma once
// TPowerDefence: a relay protection and automation device (type 89), one
// row of "УРЗА" with four link tables ("УРЗА_ТТ", "УРЗА_ТН",
// "УРЗА_Типы_допреле", "УРЗА_Коммутаторы") rewritten on every save, and the
// per-type lists of additional parameters ("Параметры_УРЗА") and settings
// ("Уставки_УРЗА").
//
// The protected object, the class and the voltage class are each held twice:
// as loaded and as current. A save writes a column only when the two differ,
// so a child device that took the value of its owner device on loading keeps
// its column NULL until the value is set. Every row a save writes is part of
// its level: a failing link, parameter or setting row fails the save and
// leaves the rows stored before.

#include <QList>
#include <QString>
#include <vector>

#include "objects/model/power_object.h"
#include "objects/typelib/protection_interfaces.h"

namespace tavex {

// The time-stage text: one item per stage joined by ";", "NULL" for a stage
// without a value, numbers in the general format with Separator.
QString DefenceTimesText(const QList<double>& Times, const QList<bool>& Disables, QChar Separator);

class TPowerDefence : public TPowerObject, public virtual IPowerDefence {
 public:
  static constexpr int kOwnPropertyCount = 21;

  const TDispatchTable& DispatchTable() const override;

  // IPowerDefence
  int32_t DefenceTypeID() override { return FDefenceTypeID; }
  void SetDefenceTypeID(int32_t Value) override;
  DefenceTypeRecord DefenceType() override { return FDefenceType; }
  int32_t ProtectedObjectID() override { return FProtectedObjectID2; }
  void SetProtectedObjectID(int32_t Value) override { Change(FProtectedObjectID2, Value); }
  int32_t StepNumber() override { return FStep; }
  void SetStepNumber(int32_t Value) override { Change(FStep, Value); }
  int32_t MainRelayTypeID() override { return FMainRelayTypeID; }
  void SetMainRelayTypeID(int32_t Value) override { Change(FMainRelayTypeID, Value); }
  QString MainRelayTypeString() override;
  bool IsSwitchOff() override { return FIsSwitchOff; }
  void SetIsSwitchOff(bool Value) override { Change(FIsSwitchOff, Value); }
  bool IsSignal() override { return FIsSignal; }
  void SetIsSignal(bool Value) override { Change(FIsSignal, Value); }
  bool IsEnabled() override { return FIsEnabled; }
  void SetIsEnabled(bool Value) override { Change(FIsEnabled, Value); }
  int32_t DefenceClassID() override { return FDefenceClassID2; }
  void SetDefenceClassID(int32_t Value) override { Change(FDefenceClassID2, Value); }
  int32_t SettingTimeCount() override { return int32_t(FSettingTimes.size()); }
  // Resizes every time-stage list (new stages 0, with a value, no device)
  // and marks the device modified, also for the count it has.
  void SetSettingTimeCount(int32_t Value) override;
  // 0 outside the stages; a write there is ignored.
  double SettingTimes(int32_t Index) override;
  void SetSettingTimes(int32_t Index, double Value) override;
  int32_t MainRelayCount() override { return FMainRelayCount; }
  void SetMainRelayCount(int32_t Value) override { Change(FMainRelayCount, Value); }
  int32_t CurrentTransCount() override { return int32_t(FCurrentTransIDs.size()); }
  int32_t CurrentTransIDs(int32_t Index) override;
  ComPtr<IPowerEquipment> CurrentTrans(int32_t Index) override;
  void AddCurrentTrans(int32_t Id) override;
  // Removes the last entry; nothing on an empty list.
  void DeleteCurrentTrans() override;
  void DeleteAllCurrentTranses() override;
  int32_t CommutatorCount() override { return int32_t(FCommutatorIDs.size()); }
  int32_t CommutatorIDs(int32_t Index) override;
  void SetCommutatorIDs(int32_t Index, int32_t Value) override;
  ComPtr<IPowerCommutator> Commutators(int32_t Index) override;
  int32_t Subtype() override { return FDefenceType.Subtype; }
  bool IsCompound() override { return FIsCompound; }
  void SetIsCompound(bool Value) override { Change(FIsCompound, Value); }
  int32_t AdditionalParamCount() override { return int32_t(FParams.size()); }
  DefenceParamDescRecord AdditionalParamDescs(const TVariant& IndexOrName) override;
  TVariant AdditionalParams(const TVariant& IndexOrName) override;
  void SetAdditionalParams(const TVariant& IndexOrName, const TVariant& Value) override;
  bool AdditionalParamUses(const TVariant& IndexOrName) override;
  void SetAdditionalParamUses(const TVariant& IndexOrName, bool Value) override;
  bool AdditionalParamDisables(const TVariant& IndexOrName) override;
  void SetAdditionalParamDisables(const TVariant& IndexOrName, bool Value) override;
  void RefreshAdditionalParams() override;
  // Stores the used parameters while the device is modified and stored; on
  // its own it runs in a transaction level of its own.
  void PostAdditionalParams() override;
  int32_t SettingCount() override { return int32_t(FSettings.size()); }
  QString SettingNames(const TVariant& IndexOrName) override;
  int32_t SettingIDs(const TVariant& IndexOrName) override;
  double SettingPrimValues(const TVariant& IndexOrName) override;
  void SetSettingPrimValues(const TVariant& IndexOrName, double Value) override;
  double SettingSecValues(const TVariant& IndexOrName) override;
  void SetSettingSecValues(const TVariant& IndexOrName, double Value) override;
  bool PrimSettingDisables(const TVariant& IndexOrName) override;
  void SetPrimSettingDisables(const TVariant& IndexOrName, bool Value) override;
  bool SecSettingDisables(const TVariant& IndexOrName) override;
  void SetSecSettingDisables(const TVariant& IndexOrName, bool Value) override;
  void RefreshSettings() override;
  void PostSettings() override;
  bool SettingTimeDisables(int32_t Index) override;
  void SetSettingTimeDisables(int32_t Index, bool Value) override;
  int32_t ServiceGroupID() override { return FServiceGroupID; }
  void SetServiceGroupID(int32_t Value) override;
  DefenceServiceGroupRecord ServiceGroup() override { return FServiceGroup; }
  UnomConstants DefenceUnomID() override { return UnomConstants(FDefenceUnomID2); }
  void SetDefenceUnomID(UnomConstants Value) override { Change(FDefenceUnomID2, int32_t(Value)); }
  QString CurrentTransDesc() override { return FCurrentTransDesc; }
  void SetCurrentTransDesc(const QString& Value) override { Change(FCurrentTransDesc, Value); }
  int32_t VoltageTransCount() override { return int32_t(FVoltageTransIDs.size()); }
  int32_t VoltageTransIDs(int32_t Index) override;
  ComPtr<IPowerEquipment> VoltageTrans(int32_t Index) override;
  void AddVoltageTrans(int32_t Id) override;
  void DeleteVoltageTrans() override;
  void DeleteAllVoltageTranses() override;
  int32_t AdditionalRelayCount() override { return int32_t(FAdditionalRelayTypeIDs.size()); }
  int32_t AdditionalRelayTypeIDs(int32_t Index) override;
  QString AdditionalRelayTypeStrings(int32_t Index) override;
  void AddAdditionalRelay(int32_t Id) override;
  void DeleteAdditionalRelay() override;
  void DeleteAllAdditionalRelays() override;
  bool SettingUses(const TVariant& IndexOrName) override;
  void SetSettingUses(const TVariant& IndexOrName, bool Value) override;
  bool UseCommonTrans() override { return FUseCommonTrans; }
  void SetUseCommonTrans(bool Value) override { Change(FUseCommonTrans, Value); }

  // IPowerObject
  void Post() override;
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // The time-stage text of the device, written with the user's decimal
  // separator; read with either separator ("NULL" items are stages without
  // a value, items that are no number are skipped).
  QString GetSettingTimesText();
  void SetSettingTimesText(const QString& Text);

  // The text forms of the lists (tab-separated, a count first).
  QString CurrentTransText();
  void SetCurrentTransText(const QString& Text);
  QString VoltageTransText();
  void SetVoltageTransText(const QString& Text);
  QString AdditionalRelaysText();
  void SetAdditionalRelaysText(const QString& Text);
  QString CommutatorsText();
  void SetCommutatorsText(const QString& Text);
  QString AdditionalParamsText();
  void SetAdditionalParamsText(const QString& Text);
  QString SettingsText();
  void SetSettingsText(const QString& Text);

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  struct TParam {
    DefenceParamDescRecord Desc;
    TVariant Value;
    bool Use = false;
    bool Disable = false;
  };
  struct TSetting {
    QString Name;
    int32_t ID = 0;
    double PrimValue = 0;
    double SecValue = 0;
    bool PrimDisable = false;
    bool SecDisable = false;
    bool Use = false;
  };

  template <class V>
  void Change(V& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    FModified = true;
  }
  // The entry a selector names: an index (out of range raises the list's
  // index error), or a name compared with Latin letters folded; -1 for a
  // name that matches nothing and for a selector of another kind.
  int ParamIndex(const TVariant& IndexOrName) const;
  int SettingIndex(const TVariant& IndexOrName) const;
  ComPtr<IPowerEquipment> EquipmentByID(int32_t ID);
  ComPtr<IPowerCommutator> CommutatorByID(int32_t ID);
  void PostLinks();
  void PostAdditionalRelays();
  void WriteAdditionalParams();
  void WriteSettings();
  // Runs Write inside a level of its own when no save holds one, so a list
  // that fails half-way is rolled back whole.
  template <class F>
  void InOwnLevel(F Write);
  void RefreshLinks();
  void LoadRecords();
  QString GuidOf(int32_t ObjectID);
  int32_t IDOfGuid(const QString& GUIDText, PowerObjectTypesConstants* ObjectType = nullptr);

  int32_t FDefenceTypeID = 0;
  DefenceTypeRecord FDefenceType;
  int32_t FProtectedObjectID = 0;
  int32_t FProtectedObjectID2 = 0;
  int32_t FDefenceClassID = 0;
  int32_t FDefenceClassID2 = 0;
  int32_t FMainRelayTypeID = 0;
  bool FIsSignal = false;
  bool FIsSwitchOff = false;
  bool FIsEnabled = false;
  int32_t FStep = 0;
  QList<double> FSettingTimes;
  QList<bool> FSettingTimeDisables;
  QList<int32_t> FCommutatorIDs;
  QList<ComPtr<IPowerCommutator>> FCommutators;
  int32_t FMainRelayCount = 0;
  QList<int32_t> FCurrentTransIDs;
  QList<ComPtr<IPowerEquipment>> FCurrentTrans;
  QList<int32_t> FVoltageTransIDs;
  QList<ComPtr<IPowerEquipment>> FVoltageTrans;
  QList<int32_t> FAdditionalRelayTypeIDs;
  QStringList FAdditionalRelayTypeStrings;
  bool FIsCompound = false;
  int32_t FServiceGroupID = 0;
  DefenceServiceGroupRecord FServiceGroup;
  int32_t FDefenceUnomID = 0;
  int32_t FDefenceUnomID2 = 0;
  QString FCurrentTransDesc;
  bool FUseCommonTrans = false;
  std::vector<TParam> FParams;
  std::vector<TSetting> FSettings;
  bool FInSave = false;  // inside PostRows: the save's level holds the writes
};

}  // namespace tavex
