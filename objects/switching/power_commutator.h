#pragma once
// TPowerCommutator: the common layer of every switching device (breakers,
// disconnectors, knife switches, contactors, starters). It holds the present
// and normal state (true = on), the voltage class, the archive of the
// device's switchings, the relay protection devices whose time stages act on
// it, and its binding to telemetry. Rows: "Коммутатор" and, while the device
// is telemetered, "Коды_телеметрии".
//
// A switching (Switch, SetNewValue) changes the state in memory only; the
// caller saves the device, and that save writes the archive row beside the
// new state, in its transaction, from the state as stored (its row locked):
// a save refused leaves no row, and a switching from a state another user
// has changed meanwhile is refused.
//
// No object has this class as its most derived class; the kinds call its
// save and load as their inherited ones.

#include <QList>
#include <QString>
#include <array>

#include "core/text/lists.h"
#include "objects/apparatus/power_equipment.h"
#include "objects/typelib/apparatus_interfaces.h"

namespace tavex {

class TCustomADODataSet;

// The telemetry settings text applied when a stored one is empty.
inline constexpr const char* kDefaultTelemetrySettings = "On=1;Off=2;Unknown=0;Error=3";

class TPowerCommutator : public TPowerEquipment, public virtual IPowerCommutator, public virtual ITelemetryObject {
 public:
  static constexpr int kOwnCommutatorPropertyCount = 5;

  const TDispatchTable& DispatchTable() const override;

  // IPowerCommutator
  bool State() override { return FState; }
  void SetState(bool Value) override { Change(FState, Value); }
  bool Switch(int32_t ReasonID) override;
  int32_t SwitchingCount() override { return int32_t(FSwitchings.size()); }
  SwitchingRecord Switchings(int32_t Index) override;
  SwitchingRecord SwitchingByID(int32_t Id) override;
  bool StateByDate(TOleDate) override { return false; }
  bool NormalState() override { return FNormalState; }
  void SetNormalState(bool Value) override;
  void RefreshCommutations(TOleDate DateTime) override;
  int32_t DefenceCount() override { return int32_t(FDefences.size()); }
  int32_t DefenceIDs(int32_t Index) override;
  ComPtr<IPowerDefence> Defences(int32_t Id) override;
  void RefreshDefences() override;
  void AddDefence(int32_t DefenceID) override;
  bool DeleteDefence(int32_t DefenceID) override;
  int32_t TelemetryStatesCount(int32_t StateType) override;
  int32_t TelemetryStates(int32_t StateType, int32_t Index) override;
  void SetTelemetryStates(int32_t StateType, int32_t Index, int32_t Value) override;
  QString ConnectedObjectGUIDs(int32_t Index) override;
  void SetConnectedObjectGUIDs(int32_t Index, const QString& Value) override;
  int32_t SettingTimeIndexes(int32_t Index) override;

  // ITelemetryObject
  int32_t BaseID() override { return FID; }
  QString BaseGUID() override { return TPowerObject::GUID(); }
  int32_t FDSTID() override { return FFDSTID; }
  void SetFDSTID(int32_t Value) override;
  int32_t OMShemaId() override { return FOMShemaId; }
  void SetOMShemaId(int32_t Value) override;
  TelemetryObjectTypeConstants TelemetryObjectType() override { return totSignal; }
  bool SetNewValue(const TVariant& Value, TOleDate DateTime, int32_t Status) override;
  QString TelemetrySettings() override { return FormatTelemetrySettings(); }
  void SetTelemetrySettings(const QString& Value) override { ParseTelemetrySettings(Value); }
  int32_t OMObjectId() override { return FOMObjectId; }
  void SetOMObjectId(int32_t Value) override;
  QString OMVarName() override { return FOMVarName; }
  void SetOMVarName(const QString& Value) override;

  // IPowerObject
  void Post() override;
  void Refresh() override;
  int32_t UnomID() override;
  void SetUnomID(int32_t Value) override { Change(FUnomID, Value); }
  bool SupportChildren(PowerObjectTypesConstants AObjectTypeID) override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // The settings text: "On=" list ";Off=" list ";Unknown=" list ";Error="
  // list, each list decimal integers joined by ",". Parsing empties the four
  // lists first; a key that is missing gives an empty list; a piece that is
  // no list of integers raises EConvertError with the lists before it kept.
  QString FormatTelemetrySettings() const;
  void ParseTelemetrySettings(const QString& Text);

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // "Оборудование", then "Коммутатор" and the telemetry row (deleted while
  // the device is not telemetered).
  void PostRows(bool IsNew) override;
  // The layers beneath this one and this layer's own rows, without the
  // modified mark cleared: the breakers add theirs before clearing it.
  void RefreshCommutatorLayers();
  // Reads this layer's columns from a row that holds them under the given
  // prefix ("" for the table's own rows).
  void ReadCommutatorColumns(const TCustomADODataSet& Row, const QString& Prefix);
  // Reads the telemetry columns of a row that has one (Prefix as above).
  void ReadTelemetryColumns(const TCustomADODataSet& Row, const QString& Prefix);
  // Notes a switching to NewState for the next save (Reason: the reason
  // given; kTelemetry: telemetry's, taken from the stored state).
  enum class TPendingSwitching { None, Reason, Telemetry };
  void NoteSwitching(TPendingSwitching Kind, int32_t ReasonID, bool NewState);
  // The save's part of a switching: the stored state read under a row lock,
  // the archive row written; false when the state is not to be written.
  bool PostSwitching(bool IsNew);
  // Raises the list's index error outside 0 .. Size - 1.
  static void CheckIndex(qsizetype Size, int32_t Index);
  TIntegerArray* TelemetryList(int32_t StateType);

  bool FState = false;
  // The state as last read or stored, and the switching waiting for a save.
  bool FStoredState = false;
  TPendingSwitching FPending = TPendingSwitching::None;
  int32_t FPendingReason = 0;
  int32_t FPostedSwitching = 0;  // the archive key the running save wrote
  bool FNormalState = false;
  int32_t FUnomID = 0;
  QList<int32_t> FSwitchings;
  QList<int32_t> FSettingTimeIndexes;
  int32_t FFDSTID = 0;
  QList<int32_t> FDefences;
  int32_t FOMShemaId = 0;
  int32_t FOMObjectId = 0;
  QString FOMVarName;
  TIntegerArray FOnValues;
  TIntegerArray FOffValues;
  TIntegerArray FUnknownValues;
  TIntegerArray FErrorValues;
  std::array<QString, 2> FConnectedGUIDs;
};

}  // namespace tavex
