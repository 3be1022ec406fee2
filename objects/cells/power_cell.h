#pragma once
// Switchgear cells (type 55, row of "Ячейка") and the groups inside a cell
// (type 111, row of "Группа_ячейки").
//
// A cell holds its catalogue type (its record reloaded after a change of
// type, a save and a load), purpose, number, rated current and manufacturer
// data, and its busbar list and insulation pack, both made on first use and
// storing their own rows. Its units are those of the apparatus mounted in
// it, of the kinds in kCellUnitTypes; it has none of its own. A load that
// finds no row of "Ячейка" keeps the cell's id and fields.
//
// A cell group holds a number and a postal address; its save writes a trace
// line before and after, also when there is nothing to save. A group whose
// row is missing loads as absent (id 0, nothing deleted).

#include <array>

#include "objects/fittings/power_buses.h"
#include "objects/fittings/power_fittings.h"
#include "objects/model/power_object.h"
#include "objects/substations/site_address.h"
#include "objects/typelib/cells_interfaces.h"

namespace tavex {

// The child types whose units a cell sums, in the order it sums them:
// transformers, reactors, the linear regulator, circuit breakers and the
// disconnector. Capacitor banks and other switching devices do not count.
inline constexpr std::array<PowerObjectTypesConstants, 14> kCellUnitTypes = {
    potTransformer2W,       potTransformer3W, potTransformerSW, potAutoTransformer, potCurrentLimitReactor,
    potShuntReactor,        potEarthingReactor, potLinearControl, potOilSwitch,     potVacuumSwitch,
    potAirSwitch,           potGasSwitch,     potAutoSwitch,    potDisconnector};

class TPowerCell : public TPowerObject, public virtual IPowerCell {
 public:
  static constexpr int kOwnPropertyCount = 11;

  const TDispatchTable& DispatchTable() const override;

  // IPowerCell
  int32_t CellTypeID() override { return FCellTypeID; }
  void SetCellTypeID(int32_t Value) override;
  QString CellTypeString() override { return FCellType.Description; }
  CellTypeRecord CellType() override { return FCellType; }
  int32_t CellPurposeID() override { return FCellPurposeID; }
  void SetCellPurposeID(int32_t Value) override { Change(FCellPurposeID, Value); }
  QString CellPurposeString() override;
  int32_t CellNumber() override { return FCellNumber; }
  void SetCellNumber(int32_t Value) override { Change(FCellNumber, Value); }
  double Inom() override { return FInom; }
  void SetInom(double Value) override { Change(FInom, Value); }
  ComPtr<IPowerBuses> Buses() override;
  ComPtr<IPowerInsulationPack> Insulators() override;
  int32_t FactoryID() override { return FFactoryID; }
  void SetFactoryID(int32_t Value) override { Change(FFactoryID, Value); }
  QString FactoryNumber() override { return FFactoryNumber; }
  void SetFactoryNumber(const QString& Value) override { Change(FFactoryNumber, Value); }
  TOleDate MadeDate() override { return TOleDate{FMadeDate}; }
  void SetMadeDate(TOleDate Value) override { Change(FMadeDate, Value.Value); }
  QString FactoryString() override;

  // IPowerObject
  void Refresh() override;
  double CalculateUnits() override;
  int32_t PropertyCount() override { return kBasePropertyCount + kOwnPropertyCount; }
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  template <class V>
  void Change(V& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    FModified = true;
  }

  double FInom = 0;
  int32_t FCellTypeID = 0;
  CellTypeRecord FCellType;
  int32_t FCellPurposeID = 0;
  int32_t FCellNumber = 0;
  ComPtr<TPowerBuses> FBuses;
  ComPtr<TPowerInsulationPack> FInsulators;
  int32_t FFactoryID = 0;
  QString FFactoryNumber;
  TDateTime FMadeDate = 0;
};

class TPowerCellGroup : public TPowerObject, public virtual IPowerCellGroup {
 public:
  static constexpr int kOwnPropertyCount = 2;

  const TDispatchTable& DispatchTable() const override;

  // IPowerCellGroup
  ComPtr<IBaseAddress> Address() override { return FAddress.Get(FID <= 0); }
  int32_t GroupNumber() override { return FGroupNumber; }
  void SetGroupNumber(int32_t Value) override;

  // IPowerObject
  void Post() override;
  void Refresh() override;
  // Also the address's own unsaved changes.
  bool Modified() override;
  int32_t PropertyCount() override { return kBasePropertyCount + kOwnPropertyCount; }
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FGroupNumber = 0;
  TSiteAddress FAddress;
};

}  // namespace tavex
