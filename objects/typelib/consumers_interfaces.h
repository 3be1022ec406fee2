#pragma once
// The automation interfaces of the consumer family: the meter IPowerMeter
// (it continues the slots of IPowerEquipment, 121 on, with dispids from 401
// up, as every apparatus kind does), the supply contract and the tariff of a
// contract. The last two derive from IDispatch alone; their dispids count
// from 1 in slot order, a get and its put sharing one.

#include "objects/typelib/apparatus_interfaces.h"

namespace tavex {

template <>
inline TVariant ToVariant<MeterTypeRecord>(const MeterTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<MeasurandTypeRecord>(const MeasurandTypeRecord& r) { return CatalogueRecordVariant(r); }
// A reading crosses as an array of its fields, the two nested records as
// arrays of theirs.
template <>
inline TVariant ToVariant<IndicationRecord>(const IndicationRecord& r) {
  return TVariant::ArrayOf({TVariant(r.IndicationID), TVariant::Date(r.DateTime), TVariant(r.Value),
                            TVariant(r.MeasurandTypeID), CatalogueRecordVariant(r.Measurand), TVariant(r.MeterTypeID),
                            CatalogueRecordVariant(r.MeterType)});
}

class IPowerSupplyContract;
class IPowerTariff;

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

class IPowerMeter : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100E0-170B-11D7-A13A-0050BF5A903A}"_guid;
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

class IPowerSupplyContract : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{641100EE-170B-11D7-A13A-0050BF5A903A}"_guid;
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

class IPowerTariff : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{641100F4-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerTariff, TAVEX_IPOWERTARIFF_MEMBERS)
};
inline constexpr TGUID CLASS_PowerTariff = "{641100F5-170B-11D7-A13A-0050BF5A903A}"_guid;

}  // namespace tavex
