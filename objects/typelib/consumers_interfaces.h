/*
 * Declares the interfaces that tie metering, contracts and loads together, and the conversions
 * that turn their records into variants. A consuming object leads to its consumers, its building
 * and its supply contract; the contract leads to its meters and tariffs, and a tariff leads back
 * to the contract and to meters of its own. Links are mostly made by passing ids, while the
 * matching gets hand out interface pointers. Lists follow a common shape of a count, ids by index
 * and objects by index, with a separate refresh call on several of them. The conversions and
 * forward declarations must precede the classes that use them.
 */
#pragma once
// The automation interfaces of the consumer family: the meter IPowerMeter
// (it continues the slots of IPowerEquipment, 121 on, with dispids from 401
// up, as every apparatus kind does), the supply contract and the tariff of a
// contract, the consumer IPowerConsumer (it continues the slots of
// IPowerObject, 105 on, with dispids from 301 up) and the consuming object.
// The contract, the tariff and the consuming object derive from IDispatch
// alone; their dispids count from 1 in slot order, a get and its put sharing
// one.

#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/buildings_interfaces.h"

namespace tavex {

// An explicit specialisation has to be declared before the first use that would instantiate the
// general template. It therefore stands ahead of IPowerMeter, whose MeterType returns this record
// at slot 123; moved below the class, it could make the program ill-formed.
template <>
inline TVariant ToVariant<MeterTypeRecord>(const MeterTypeRecord& r) { return CatalogueRecordVariant(r); }
// Serves MeasurandType at slot 126. The same record type is not passed through here when it is
// nested in a reading, because the reading's conversion calls CatalogueRecordVariant directly.
template <>
inline TVariant ToVariant<MeasurandTypeRecord>(const MeasurandTypeRecord& r) { return CatalogueRecordVariant(r); }
// A reading crosses as an array of its fields, the two nested records as
// arrays of theirs.
template <>
inline TVariant ToVariant<IndicationRecord>(const IndicationRecord& r) {
  // The order of the seven elements is the whole contract, since an array carries no field names.
  // Counting from 0, the time is element 1, the value 2, the measurand id 3 with its record at 4,
  // and the meter type id 5 with its record at 6. A field inserted in the middle would shift what
  // callers read after it, so a new one belongs at the end. The time goes through TVariant::Date
  // so that it arrives as a date and not as a bare number.
  return TVariant::ArrayOf({TVariant(r.IndicationID), TVariant::Date(r.DateTime), TVariant(r.Value),
                            TVariant(r.MeasurandTypeID), CatalogueRecordVariant(r.Measurand), TVariant(r.MeterTypeID),
                            CatalogueRecordVariant(r.MeterType)});
}

// The classes below refer to one another in circles: contract and tariff return each other, and so
// do consumer and consuming object. No order of definitions could avoid naming some class before
// its body, hence the declarations ahead of them.
class IPowerSupplyContract;
// Needed by the contract, whose Tariffs, AddTariff and TariffbyID return ComPtr<IPowerTariff>
// before the tariff class is defined.
class IPowerTariff;
// Needed by the consumer, whose ConsumingObjects returns this type at slot 164 although the class
// comes last.
class IPowerConsumingObject;

// How a consumer's load is given.
enum LoadModelConstants { lmPowerSimple = 0, lmPowerMinMax = 1, lmCurrentSimple = 2, lmCurrentMinMax = 3 };

// Serves ConsumingObjectType at slot 3 of IPowerConsumingObject. A caller changes the type through
// TypeID; the record itself has no put.
template <>
inline TVariant ToVariant<ConsumingObjectTypeRecord>(const ConsumingObjectTypeRecord& r) {
  return CatalogueRecordVariant(r);
}

// "Измерительный прибор".
#define TAVEX_IPOWERMETER_MEMBERS(M)                                                                          \
  M(GET, 121, 401, int32_t, MeterTypeID, ())                                                                  \
  M(PUT, 122, 401, void, MeterTypeID, (int32_t Value))                                                        \
  M(GET, 123, 402, MeterTypeRecord, MeterType, ())                                                            \
  M(GET, 124, 403, int32_t, MeasurandTypeID, ())                                                              \
  M(PUT, 125, 403, void, MeasurandTypeID, (int32_t Value))                                                    \
  M(GET, 126, 404, MeasurandTypeRecord, MeasurandType, ())                                                    \
  M(GET, 127, 405, int32_t, IndicationCount, ())                                                              \
  M(GET, 128, 406, IndicationRecord, Indications, (int32_t Index))                                            \
  M(METHOD, 129, 407, void, MakeMeasure,                                                                      \
    (double Value, TOleDate DateTime, int32_t MeasuredTypeID, int32_t MeterTypeID))                           \
  M(GET, 130, 408, bool, UseLowBound, ())                                                                     \
  M(PUT, 131, 408, void, UseLowBound, (bool Value))                                                           \
  M(GET, 132, 409, bool, UseHighBound, ())                                                                    \
  M(PUT, 133, 409, void, UseHighBound, (bool Value))                                                          \
  M(GET, 134, 410, double, LowControlBound, ())                                                               \
  M(PUT, 135, 410, void, LowControlBound, (double Value))                                                     \
  M(GET, 136, 411, double, HighControlBound, ())                                                              \
  M(PUT, 137, 411, void, HighControlBound, (double Value))                                                    \
  M(METHOD, 138, 412, void, RefreshIndications, ())                                                           \
  M(GET, 139, 413, double, CoefficientCorrect, ())                                                            \
  M(PUT, 140, 413, void, CoefficientCorrect, (double Value))                                                  \
  M(GET, 141, 414, bool, UseCoefficientCorrect, ())                                                           \
  M(PUT, 142, 414, void, UseCoefficientCorrect, (bool Value))                                                 \
  M(GET, 143, 415, QString, RegisterNum, ())                                                                  \
  M(PUT, 144, 415, void, RegisterNum, (const QString& Value))                                                 \
  M(GET, 145, 416, QString, Schema, ())                                                                       \
  M(PUT, 146, 416, void, Schema, (const QString& Value))                                                      \
  M(GET, 147, 417, QString, SealNum, ())                                                                      \
  M(PUT, 148, 417, void, SealNum, (const QString& Value))                                                     \
  M(GET, 149, 418, bool, SelfProgram, ())                                                                     \
  M(PUT, 150, 418, void, SelfProgram, (bool Value))                                                           \
  M(GET, 151, 419, bool, Seal, ())                                                                            \
  M(PUT, 152, 419, void, Seal, (bool Value))

// Readings are a list: IndicationCount gives its length, Indications returns one record by index,
// MakeMeasure takes the data of a new one, and RefreshIndications is a separate call. MakeMeasure
// takes the value before the time, while the array made from an IndicationRecord has the time
// before the value. Its last two arguments are both int32_t, measured type first and meter type
// second, so swapping them compiles without a word. Each control bound and the correction
// coefficient has its own Use flag under a separate dispid, so writing the number and switching it
// on are two calls.
class IPowerMeter : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100E0-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The table is passed by its bare name. A function-like macro is not expanded until parentheses
  // follow it, so TAVEX_DISPATCH_MEMBERS receives the name and can apply the table to row macros
  // of its own choosing.
  TAVEX_DISPATCH_MEMBERS(IPowerMeter, TAVEX_IPOWERMETER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerMeter = "{641100E1-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Договор на энергопотребление". Pmax stands with its put first.
#define TAVEX_IPOWERSUPPLYCONTRACT_MEMBERS(M)                                       \
  M(GET, 0, 1, int32_t, ContractID, ())                                             \
  M(GET, 1, 2, QString, ContractNumber, ())                                         \
  M(PUT, 2, 2, void, ContractNumber, (const QString& Value))                        \
  M(GET, 3, 3, int32_t, LegalEntityID, ())                                          \
  M(PUT, 4, 3, void, LegalEntityID, (int32_t Value))                                \
  M(GET, 5, 4, bool, UseDirectAccount, ())                                          \
  M(PUT, 6, 4, void, UseDirectAccount, (bool Value))                                \
  M(GET, 7, 5, int32_t, AccountDeviceCount, ())                                     \
  M(GET, 8, 6, int32_t, AccountDeviceIDs, (int32_t Index))                          \
  M(GET, 9, 7, ComPtr<IPowerMeter>, AccountDevices, (int32_t Index))                \
  M(METHOD, 10, 8, void, RefreshAccountDevices, ())                                 \
  M(METHOD, 11, 9, void, AddAccountDevice, (int32_t MeterID))                       \
  M(METHOD, 12, 10, bool, DeleteAccountDevice, (int32_t MeterID))                   \
  M(GET, 13, 11, int32_t, TariffCount, ())                                          \
  M(GET, 14, 12, int32_t, TariffIDs, (int32_t Index))                               \
  M(GET, 15, 13, ComPtr<IPowerTariff>, Tariffs, (int32_t Index))                    \
  M(METHOD, 16, 14, void, RefreshTariffs, ())                                       \
  M(METHOD, 17, 15, ComPtr<IPowerTariff>, AddTariff, ())                            \
  M(METHOD, 18, 16, bool, DeleteTariff, (int32_t TariffID))                         \
  M(GET, 19, 17, ComPtr<IPowerTariff>, TariffbyID, (int32_t Index))                 \
  M(GET, 20, 18, bool, CalcType, (int32_t Index))                                   \
  M(PUT, 21, 18, void, CalcType, (int32_t Index, bool Value))                       \
  M(GET, 22, 19, QString, TariffsString, ())                                        \
  M(PUT, 23, 19, void, TariffsString, (const QString& Value))                       \
  M(GET, 24, 20, QString, AccountDevicesString, ())                                 \
  M(PUT, 25, 20, void, AccountDevicesString, (const QString& Value))                \
  M(METHOD, 26, 21, void, Post, ())                                                 \
  M(METHOD, 27, 22, void, Refresh, ())                                              \
  M(GET, 28, 23, TOleDate, ContractDate, ())                                        \
  M(PUT, 29, 23, void, ContractDate, (TOleDate Value))                              \
  M(GET, 30, 24, int32_t, EnergoCompanyID, ())                                      \
  M(PUT, 31, 24, void, EnergoCompanyID, (int32_t Value))                            \
  M(GET, 32, 25, OrganizationRecord, EnergoCompany, ())                             \
  M(PUT, 33, 26, void, Pmax, (double Value))                                        \
  M(GET, 34, 26, double, Pmax, ())

// Pmax is the one pair with its put at the lower slot, 33, and its get at 34. Putting it into the
// usual order would make a caller bound to slot 34 for reading land on the setter, although dispid
// 26 would stay the same. Meters and tariffs are added differently: AddAccountDevice takes the id
// of a meter and returns nothing, while AddTariff takes no argument and returns the tariff. Both
// delete calls take an id, not a position, and return a bool.
class IPowerSupplyContract : public virtual IDispatch {
 public:
  // The IID stands for the exact table of slots 0 to 34. A caller built against it goes by
  // position, so a changed signature or a moved row needs a new IID, even when the names stay the
  // same.
  static constexpr TGUID IID = "{641100EE-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Tariffs, TariffIDs and TariffbyID each take one int32_t called Index, so the compiler cannot
  // catch a position given where an id is meant. CalcType is a property with an index: its put
  // takes the index first and the new value last, which is the order COM automation expects of a
  // property put.
  TAVEX_DISPATCH_MEMBERS(IPowerSupplyContract, TAVEX_IPOWERSUPPLYCONTRACT_MEMBERS)
};
inline constexpr TGUID CLASS_PowerSupplyContract = "{641100EF-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Тариф по договору на потребление электроэнергии". Coefficients and
// Set_Coefficient take a meter id, not a position.
#define TAVEX_IPOWERTARIFF_MEMBERS(M)                                               \
  M(GET, 0, 1, ComPtr<IPowerSupplyContract>, SupplyContract, ())                    \
  M(GET, 1, 2, int32_t, ConsumerTariffID, ())                                       \
  M(PUT, 2, 2, void, ConsumerTariffID, (int32_t Value))                             \
  M(GET, 3, 3, int32_t, Prior, ())                                                  \
  M(PUT, 4, 3, void, Prior, (int32_t Value))                                        \
  M(GET, 5, 4, double, Coefficients, (int32_t Index))                               \
  M(GET, 6, 5, TOleDate, BeginDate, ())                                             \
  M(PUT, 7, 5, void, BeginDate, (TOleDate Value))                                   \
  M(GET, 8, 6, TOleDate, EndDate, ())                                               \
  M(PUT, 9, 6, void, EndDate, (TOleDate Value))                                     \
  M(METHOD, 10, 7, void, Post, ())                                                  \
  M(METHOD, 11, 8, void, Refresh, ())                                               \
  M(METHOD, 12, 9, void, Set_Coefficient, (int32_t Index, double Value))            \
  M(METHOD, 13, 10, bool, AddAccountDevice, (int32_t MeterID, double Value))        \
  M(METHOD, 14, 11, bool, DeleteAccountDevice, (int32_t MeterID))                   \
  M(GET, 15, 12, int32_t, AccountDeviceIDs, (int32_t Index))                        \
  M(GET, 16, 13, ComPtr<IPowerMeter>, AccountDevices, (int32_t Index))              \
  M(GET, 17, 14, int32_t, AccountDevicesCount, ())                                  \
  M(GET, 18, 15, QString, Name, ())                                                 \
  M(GET, 19, 16, QString, Condition, ())                                            \
  M(GET, 20, 17, double, Cost, ())

// Coefficients is read as a property with dispid 4, but it is written by the method
// Set_Coefficient with dispid 9. The two share no dispid, so a script has to call the method and
// cannot assign to the property. To walk the coefficients, turn a position into a meter id first:
// if AccountDeviceIDs(2) gives 57, the value is Coefficients(57), not Coefficients(2). The count
// is named AccountDevicesCount here and AccountDeviceCount on the contract, which matters to
// callers that bind by name.
class IPowerTariff : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{641100F4-170B-11D7-A13A-0050BF5A903A}"_guid;
  // A parameter list such as (int32_t Index, double Value) counts as one macro argument because
  // its parentheses shield the comma. A return type has no such shield: a template with two
  // arguments written in a row would be split at its comma and break the table.
  TAVEX_DISPATCH_MEMBERS(IPowerTariff, TAVEX_IPOWERTARIFF_MEMBERS)
};
inline constexpr TGUID CLASS_PowerTariff = "{641100F5-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Энергопринимающее устройство (ЭПУ)". DailyGraphQuantsP and
// DailyGraphQuantsQ take the quant's position.
#define TAVEX_IPOWERCONSUMER_MEMBERS(M)                                                     \
  M(GET, 105, 301, double, Pnom, ())                                                        \
  M(PUT, 106, 301, void, Pnom, (double Value))                                              \
  M(GET, 107, 302, double, Qnom, ())                                                        \
  M(PUT, 108, 302, void, Qnom, (double Value))                                              \
  M(GET, 109, 303, double, Unom, ())                                                        \
  M(PUT, 110, 303, void, Unom, (double Value))                                              \
  M(GET, 111, 304, QString, SourceGUID, ())                                                 \
  M(PUT, 112, 304, void, SourceGUID, (const QString& Value))                                \
  M(GET, 113, 305, double, Pmin, ())                                                        \
  M(PUT, 114, 305, void, Pmin, (double Value))                                              \
  M(GET, 115, 306, double, Qmin, ())                                                        \
  M(PUT, 116, 306, void, Qmin, (double Value))                                              \
  M(GET, 117, 307, int32_t, QnomView, ())                                                   \
  M(PUT, 118, 307, void, QnomView, (int32_t Value))                                         \
  M(GET, 119, 308, int32_t, QminView, ())                                                   \
  M(PUT, 120, 308, void, QminView, (int32_t Value))                                         \
  M(GET, 121, 309, double, InomA, ())                                                       \
  M(PUT, 122, 309, void, InomA, (double Value))                                             \
  M(GET, 123, 310, double, InomB, ())                                                       \
  M(PUT, 124, 310, void, InomB, (double Value))                                             \
  M(GET, 125, 311, double, InomC, ())                                                       \
  M(PUT, 126, 311, void, InomC, (double Value))                                             \
  M(GET, 127, 312, double, CosFnom, ())                                                     \
  M(PUT, 128, 312, void, CosFnom, (double Value))                                           \
  M(GET, 129, 313, double, IminA, ())                                                       \
  M(PUT, 130, 313, void, IminA, (double Value))                                             \
  M(GET, 131, 314, double, IminB, ())                                                       \
  M(PUT, 132, 314, void, IminB, (double Value))                                             \
  M(GET, 133, 315, double, IminC, ())                                                       \
  M(PUT, 134, 315, void, IminC, (double Value))                                             \
  M(GET, 135, 316, double, CosFmin, ())                                                     \
  M(PUT, 136, 316, void, CosFmin, (double Value))                                           \
  M(GET, 137, 317, double, StaticFactorAp, ())                                              \
  M(PUT, 138, 317, void, StaticFactorAp, (double Value))                                    \
  M(GET, 139, 318, double, StaticFactorBp, ())                                              \
  M(PUT, 140, 318, void, StaticFactorBp, (double Value))                                    \
  M(GET, 141, 319, double, StaticFactorCp, ())                                              \
  M(PUT, 142, 319, void, StaticFactorCp, (double Value))                                    \
  M(GET, 143, 320, double, StaticFactorAq, ())                                              \
  M(PUT, 144, 320, void, StaticFactorAq, (double Value))                                    \
  M(GET, 145, 321, double, StaticFactorBq, ())                                              \
  M(PUT, 146, 321, void, StaticFactorBq, (double Value))                                    \
  M(GET, 147, 322, double, StaticFactorCq, ())                                              \
  M(PUT, 148, 322, void, StaticFactorCq, (double Value))                                    \
  M(GET, 149, 323, int32_t, DailyGraphQuantsCount, ())                                      \
  M(PUT, 150, 323, void, DailyGraphQuantsCount, (int32_t Value))                            \
  M(GET, 151, 324, double, DailyGraphQuantsP, (int32_t Index))                              \
  M(PUT, 152, 324, void, DailyGraphQuantsP, (int32_t Index, double Value))                  \
  M(GET, 153, 325, double, DailyGraphQuantsQ, (int32_t Index))                              \
  M(PUT, 154, 325, void, DailyGraphQuantsQ, (int32_t Index, double Value))                  \
  M(GET, 155, 326, QString, DailyGraphString, ())                                           \
  M(PUT, 156, 326, void, DailyGraphString, (const QString& Value))                          \
  M(GET, 157, 327, LoadModelConstants, LoadModel, ())                                       \
  M(PUT, 158, 327, void, LoadModel, (LoadModelConstants Value))                             \
  M(GET, 159, 328, bool, UseStaticFactor, ())                                               \
  M(PUT, 160, 328, void, UseStaticFactor, (bool Value))                                     \
  M(METHOD, 161, 329, bool, AddConsumingObject, (int32_t ConsumingObjectID, bool IsStandby)) \
  M(METHOD, 162, 330, bool, DeleteConsumingObject, (int32_t ConsumingObjectID))             \
  M(GET, 163, 331, int32_t, ConsumingObjectIDs, (int32_t Index))                            \
  M(GET, 164, 332, ComPtr<IPowerConsumingObject>, ConsumingObjects, (int32_t Index))        \
  M(GET, 165, 333, int32_t, ConsumingObjectCount, ())                                       \
  M(METHOD, 166, 334, void, RefreshConsumingObjects, ())

// Dispids 301 to 328 are pairs of get and put, so the get's slot is 105 + 2 * (dispid - 301) and
// the put follows it. For Pmin, dispid 305, that gives 113 for the get and 114 for the put. From
// dispid 329 on there is one slot to a dispid, and the slot is the dispid less 168: 334 gives 166.
// A new pair set among the old ones would break both sums and every slot after it, so additions go
// at the end.
class IPowerConsumer : public virtual IPowerObject {
 public:
  // LoadModel crosses this interface as a LoadModelConstants value, so the numbers 0 to 3 belong
  // to the contract as much as the slots do. Inserting a constant before an existing one and
  // renumbering would change the meaning of values that callers already pass.
  static constexpr TGUID IID = "{641100F0-170B-11D7-A13A-0050BF5A903A}"_guid;
  // AddConsumingObject takes IsStandby along with the id, but no member of this table reads the
  // flag back; the list gives only ids, objects and a count. The daily graph has a length with its
  // own put, apart from the P and Q values set one position at a time, and DailyGraphString offers
  // the graph as one text.
  TAVEX_DISPATCH_MEMBERS(IPowerConsumer, TAVEX_IPOWERCONSUMER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerConsumer = "{641100F1-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Объект электроснабжения".
#define TAVEX_IPOWERCONSUMINGOBJECT_MEMBERS(M)                                       \
  M(GET, 0, 1, int32_t, Id, ())                                                      \
  M(GET, 1, 2, int32_t, TypeID, ())                                                  \
  M(PUT, 2, 2, void, TypeID, (int32_t Value))                                        \
  M(GET, 3, 3, ConsumingObjectTypeRecord, ConsumingObjectType, ())                   \
  M(GET, 4, 4, ComPtr<IExtraAddress>, Address, ())                                   \
  M(GET, 5, 5, int32_t, Category, ())                                                \
  M(PUT, 6, 5, void, Category, (int32_t Value))                                      \
  M(GET, 7, 6, QString, Name, ())                                                    \
  M(PUT, 8, 6, void, Name, (const QString& Value))                                   \
  M(METHOD, 9, 7, void, Post, ())                                                    \
  M(METHOD, 10, 8, void, Refresh, ())                                                \
  M(METHOD, 11, 9, bool, AddConsumer, (int32_t ConsumerID, bool IsStandby))          \
  M(METHOD, 12, 10, bool, DeleteConsumer, (int32_t ConsumerID))                      \
  M(GET, 13, 11, int32_t, ConsumerIDs, (int32_t Index))                              \
  M(GET, 14, 12, ComPtr<IPowerConsumer>, Consumers, (int32_t Index))                 \
  M(GET, 15, 13, int32_t, ConsumerCount, ())                                         \
  M(METHOD, 16, 14, void, RefreshConsumers, ())                                      \
  M(GET, 17, 15, bool, Modified, ())                                                 \
  M(GET, 18, 16, int32_t, SupplyContractID, ())                                      \
  M(PUT, 19, 16, void, SupplyContractID, (int32_t Value))                            \
  M(GET, 20, 17, ComPtr<IPowerSupplyContract>, SupplyContract, ())                   \
  M(GET, 21, 18, int32_t, BuildingID, ())                                            \
  M(PUT, 22, 18, void, BuildingID, (int32_t Value))                                  \
  M(GET, 23, 19, ComPtr<IBuilding>, Building, ())

// Holds the other end of the link to consumers: AddConsumer takes a consumer id and IsStandby just
// as AddConsumingObject takes an object id and the same flag. The contract and the building are
// both assigned by number, through SupplyContractID and BuildingID, and read as objects through
// get-only members. Address is an IExtraAddress of the object itself, distinct from the
// IBaseAddress that its building returns. Modified is get-only, so a caller can test it but not
// set or clear it directly.
class IPowerConsumingObject : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{641100F2-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Building returns ComPtr<IBuilding>, which is why the building interfaces are included above.
  // The interface has no forward declaration here, so dropping that include would leave the name
  // unknown at this expansion.
  TAVEX_DISPATCH_MEMBERS(IPowerConsumingObject, TAVEX_IPOWERCONSUMINGOBJECT_MEMBERS)
};
inline constexpr TGUID CLASS_PowerConsumingObject = "{641100F3-170B-11D7-A13A-0050BF5A903A}"_guid;

}  // namespace tavex
