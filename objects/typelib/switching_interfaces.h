#pragma once
// The automation interfaces of the circuit breakers: IPowerCommonSwitch, the
// breaker without a kind and the common layer of all breakers (slots after
// IPowerCommutator's, dispids from 501 up), and IPowerSwitch, the breaker of
// a kind with its catalogue model (dispids from 601 up).

#include "objects/typelib/apparatus_interfaces.h"

namespace tavex {

template <>
inline TVariant ToVariant<PowerSwitchTypeRecord>(const PowerSwitchTypeRecord& r) { return CatalogueRecordVariant(r); }

// "Выключатель": operating data of every breaker, and the change of kind.
#define TAVEX_IPOWERCOMMONSWITCH_MEMBERS(M)                                                        \
  M(GET, 143, 501, double, TurnOnDelay, ())                                                        \
  M(PUT, 144, 501, void, TurnOnDelay, (double Value))                                              \
  M(GET, 145, 502, double, TurnOffDelay, ())                                                       \
  M(PUT, 146, 502, void, TurnOffDelay, (double Value))                                             \
  M(GET, 147, 503, int32_t, MaxShortCircuitCount, ())                                              \
  M(PUT, 148, 503, void, MaxShortCircuitCount, (int32_t Value))                                    \
  M(GET, 149, 504, double, ControlVoltage, ())                                                     \
  M(PUT, 150, 504, void, ControlVoltage, (double Value))                                           \
  M(GET, 151, 505, int32_t, DriveTypeID, ())                                                       \
  M(PUT, 152, 505, void, DriveTypeID, (int32_t Value))                                             \
  M(GET, 153, 506, int32_t, CycleCount, ())                                                        \
  M(PUT, 154, 506, void, CycleCount, (int32_t Value))                                              \
  M(GET, 155, 507, int32_t, CycleCountLoad, ())                                                    \
  M(PUT, 156, 507, void, CycleCountLoad, (int32_t Value))                                          \
  M(METHOD, 157, 508, bool, ChangeSwitchType, (PowerObjectTypesConstants ObjectType, int32_t SwitchTypeID))

class IPowerCommonSwitch : public virtual IPowerCommutator {
 public:
  static constexpr TGUID IID = "{641100CC-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerCommonSwitch, TAVEX_IPOWERCOMMONSWITCH_MEMBERS)
};
inline constexpr TGUID CLASS_PowerCommonSwitch = "{641100CD-170B-11D7-A13A-0050BF5A903A}"_guid;

// A breaker of a kind: its catalogue model, the oil grade of an oil breaker
// and the trip settings of an automatic one.
#define TAVEX_IPOWERSWITCH_MEMBERS(M)                                       \
  M(GET, 158, 601, int32_t, SwitchModelID, ())                              \
  M(PUT, 159, 601, void, SwitchModelID, (int32_t Value))                    \
  M(GET, 160, 602, PowerSwitchTypeRecord, SwitchModel, ())                  \
  M(GET, 161, 603, int32_t, OilModelID, ())                                 \
  M(PUT, 162, 603, void, OilModelID, (int32_t Value))                       \
  M(GET, 163, 604, OilTypeRecord, OilModel, ())                             \
  M(GET, 164, 605, double, ReleaseOverload, ())                             \
  M(PUT, 165, 605, void, ReleaseOverload, (double Value))                   \
  M(GET, 166, 606, double, ReleaseShortCircuit, ())                         \
  M(PUT, 167, 606, void, ReleaseShortCircuit, (double Value))

class IPowerSwitch : public virtual IPowerCommonSwitch {
 public:
  static constexpr TGUID IID = "{641100CE-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerSwitch, TAVEX_IPOWERSWITCH_MEMBERS)
};
inline constexpr TGUID CLASS_PowerSwitch = "{641100CF-170B-11D7-A13A-0050BF5A903A}"_guid;

}  // namespace tavex
