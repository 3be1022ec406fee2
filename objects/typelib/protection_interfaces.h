#pragma once
// The automation interfaces of relay protection: the device IPowerDefence
// (it continues the slots of IPowerObject, 105 on, with dispids from 301
// up) and IProtectedPowerObject, the list of devices that guard an object,
// which lines, sections, transformers and voltage transformers answer.

#include "objects/typelib/apparatus_interfaces.h"

namespace tavex {

// "Описание параметра УРЗА": one additional parameter of a device type.
// ValueType: 0 numeric, 1 text, 2 enumeration; another number has no value.
struct DefenceParamDescRecord {
  int32_t ParamID = 0;
  QString ParamName;
  int16_t OnlyValue = 0;  // -1 true
  int32_t ValueType = 0;
  QString Values;
  bool operator==(const DefenceParamDescRecord&) const = default;
};

template <>
inline TVariant ToVariant<DefenceParamDescRecord>(const DefenceParamDescRecord& r) {
  return TVariant::ArrayOf({TVariant(r.ParamID), TVariant(r.ParamName), TVariant(int32_t(r.OnlyValue)),
                            TVariant(r.ValueType), TVariant(r.Values)});
}
template <>
inline TVariant ToVariant<DefenceTypeRecord>(const DefenceTypeRecord& r) { return CatalogueRecordVariant(r); }

class IPowerDefence;

// "Устройство релейной защиты и автоматики". Selectors (IndexOrName) are an
// index 0 .. count - 1 or an entry's name.
#define TAVEX_IPOWERDEFENCE_MEMBERS(M)                                                        \
  M(GET, 105, 301, int32_t, DefenceTypeID, ())                                                \
  M(PUT, 106, 301, void, DefenceTypeID, (int32_t Value))                                      \
  M(GET, 107, 302, DefenceTypeRecord, DefenceType, ())                                        \
  M(GET, 108, 303, int32_t, ProtectedObjectID, ())                                            \
  M(PUT, 109, 303, void, ProtectedObjectID, (int32_t Value))                                  \
  M(GET, 110, 304, int32_t, StepNumber, ())                                                   \
  M(PUT, 111, 304, void, StepNumber, (int32_t Value))                                         \
  M(GET, 112, 305, int32_t, MainRelayTypeID, ())                                              \
  M(PUT, 113, 305, void, MainRelayTypeID, (int32_t Value))                                    \
  M(GET, 114, 306, QString, MainRelayTypeString, ())                                          \
  M(GET, 115, 307, bool, IsSwitchOff, ())                                                     \
  M(PUT, 116, 307, void, IsSwitchOff, (bool Value))                                           \
  M(GET, 117, 308, bool, IsSignal, ())                                                        \
  M(PUT, 118, 308, void, IsSignal, (bool Value))                                              \
  M(GET, 119, 309, bool, IsEnabled, ())                                                       \
  M(PUT, 120, 309, void, IsEnabled, (bool Value))                                             \
  M(GET, 121, 310, int32_t, DefenceClassID, ())                                               \
  M(PUT, 122, 310, void, DefenceClassID, (int32_t Value))                                     \
  M(GET, 123, 311, int32_t, SettingTimeCount, ())                                             \
  M(PUT, 124, 311, void, SettingTimeCount, (int32_t Value))                                   \
  M(GET, 125, 312, double, SettingTimes, (int32_t Index))                                     \
  M(PUT, 126, 312, void, SettingTimes, (int32_t Index, double Value))                         \
  M(GET, 127, 313, int32_t, MainRelayCount, ())                                               \
  M(PUT, 128, 313, void, MainRelayCount, (int32_t Value))                                     \
  M(GET, 129, 314, int32_t, CurrentTransCount, ())                                            \
  M(GET, 130, 315, int32_t, CurrentTransIDs, (int32_t Index))                                 \
  M(GET, 131, 316, ComPtr<IPowerEquipment>, CurrentTrans, (int32_t Index))                    \
  M(METHOD, 132, 317, void, AddCurrentTrans, (int32_t Id))                                    \
  M(METHOD, 133, 318, void, DeleteCurrentTrans, ())                                           \
  M(METHOD, 134, 319, void, DeleteAllCurrentTranses, ())                                      \
  M(GET, 135, 320, int32_t, CommutatorCount, ())                                              \
  M(GET, 136, 321, int32_t, CommutatorIDs, (int32_t Index))                                   \
  M(PUT, 137, 321, void, CommutatorIDs, (int32_t Index, int32_t Value))                       \
  M(GET, 138, 322, ComPtr<IPowerCommutator>, Commutators, (int32_t Index))                    \
  M(GET, 139, 323, int32_t, Subtype, ())                                                      \
  M(GET, 140, 324, bool, IsCompound, ())                                                      \
  M(PUT, 141, 324, void, IsCompound, (bool Value))                                            \
  M(GET, 142, 325, int32_t, AdditionalParamCount, ())                                         \
  M(GET, 143, 326, DefenceParamDescRecord, AdditionalParamDescs, (const TVariant& IndexOrName)) \
  M(GET, 144, 327, TVariant, AdditionalParams, (const TVariant& IndexOrName))                 \
  M(PUT, 145, 327, void, AdditionalParams, (const TVariant& IndexOrName, const TVariant& Value)) \
  M(GET, 146, 328, bool, AdditionalParamUses, (const TVariant& IndexOrName))                  \
  M(PUT, 147, 328, void, AdditionalParamUses, (const TVariant& IndexOrName, bool Value))      \
  M(GET, 148, 329, bool, AdditionalParamDisables, (const TVariant& IndexOrName))              \
  M(PUT, 149, 329, void, AdditionalParamDisables, (const TVariant& IndexOrName, bool Value))  \
  M(METHOD, 150, 330, void, RefreshAdditionalParams, ())                                      \
  M(METHOD, 151, 331, void, PostAdditionalParams, ())                                         \
  M(GET, 152, 332, int32_t, SettingCount, ())                                                 \
  M(GET, 153, 333, QString, SettingNames, (const TVariant& IndexOrName))                      \
  M(GET, 154, 334, int32_t, SettingIDs, (const TVariant& IndexOrName))                        \
  M(GET, 155, 335, double, SettingPrimValues, (const TVariant& IndexOrName))                  \
  M(PUT, 156, 335, void, SettingPrimValues, (const TVariant& IndexOrName, double Value))      \
  M(GET, 157, 336, double, SettingSecValues, (const TVariant& IndexOrName))                   \
  M(PUT, 158, 336, void, SettingSecValues, (const TVariant& IndexOrName, double Value))       \
  M(GET, 159, 337, bool, PrimSettingDisables, (const TVariant& IndexOrName))                  \
  M(PUT, 160, 337, void, PrimSettingDisables, (const TVariant& IndexOrName, bool Value))      \
  M(GET, 161, 338, bool, SecSettingDisables, (const TVariant& IndexOrName))                   \
  M(PUT, 162, 338, void, SecSettingDisables, (const TVariant& IndexOrName, bool Value))       \
  M(METHOD, 163, 339, void, RefreshSettings, ())                                              \
  M(METHOD, 164, 340, void, PostSettings, ())                                                 \
  M(GET, 165, 341, bool, SettingTimeDisables, (int32_t Index))                                \
  M(PUT, 166, 341, void, SettingTimeDisables, (int32_t Index, bool Value))                    \
  M(GET, 167, 342, int32_t, ServiceGroupID, ())                                               \
  M(PUT, 168, 342, void, ServiceGroupID, (int32_t Value))                                     \
  M(GET, 169, 343, DefenceServiceGroupRecord, ServiceGroup, ())                               \
  M(GET, 170, 344, UnomConstants, DefenceUnomID, ())                                          \
  M(PUT, 171, 344, void, DefenceUnomID, (UnomConstants Value))                                \
  M(GET, 172, 345, QString, CurrentTransDesc, ())                                             \
  M(PUT, 173, 345, void, CurrentTransDesc, (const QString& Value))                            \
  M(GET, 174, 346, int32_t, VoltageTransCount, ())                                            \
  M(GET, 175, 347, int32_t, VoltageTransIDs, (int32_t Index))                                 \
  M(GET, 176, 348, ComPtr<IPowerEquipment>, VoltageTrans, (int32_t Index))                    \
  M(METHOD, 177, 349, void, AddVoltageTrans, (int32_t Id))                                    \
  M(METHOD, 178, 350, void, DeleteVoltageTrans, ())                                           \
  M(METHOD, 179, 351, void, DeleteAllVoltageTranses, ())                                      \
  M(GET, 180, 352, int32_t, AdditionalRelayCount, ())                                         \
  M(GET, 181, 353, int32_t, AdditionalRelayTypeIDs, (int32_t Index))                          \
  M(GET, 182, 354, QString, AdditionalRelayTypeStrings, (int32_t Index))                      \
  M(METHOD, 183, 355, void, AddAdditionalRelay, (int32_t Id))                                 \
  M(METHOD, 184, 356, void, DeleteAdditionalRelay, ())                                        \
  M(METHOD, 185, 357, void, DeleteAllAdditionalRelays, ())                                    \
  M(GET, 186, 358, bool, SettingUses, (const TVariant& IndexOrName))                          \
  M(PUT, 187, 358, void, SettingUses, (const TVariant& IndexOrName, bool Value))              \
  M(GET, 188, 359, bool, UseCommonTrans, ())                                                  \
  M(PUT, 189, 359, void, UseCommonTrans, (bool Value))

class IPowerDefence : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{641100E2-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerDefence, TAVEX_IPOWERDEFENCE_MEMBERS)
};
inline constexpr TGUID CLASS_PowerDefence = "{641100E3-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Интерфейс объектов с защитами": the devices whose protected object is
// this object, as last refreshed.
#define TAVEX_IPROTECTEDPOWEROBJECT_MEMBERS(M)                             \
  M(GET, 0, 1, int32_t, DefenceCount, ())                                  \
  M(GET, 1, 2, int32_t, DefenceIDs, (int32_t Index))                       \
  M(GET, 2, 3, ComPtr<IPowerDefence>, Defences, (int32_t Index))           \
  M(METHOD, 3, 4, void, RefreshDefences, ())                               \
  M(METHOD, 4, 5, void, AddDefence, (int32_t DefenceID))                   \
  M(METHOD, 5, 6, bool, DeleteDefence, (int32_t DefenceID))

class IProtectedPowerObject : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6411006F-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IProtectedPowerObject, TAVEX_IPROTECTEDPOWEROBJECT_MEMBERS)
};

}  // namespace tavex
