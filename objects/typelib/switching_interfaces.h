/*
 * Fixes the COM contract of the switching devices. The rows of each member macro give kind, vtable
 * slot, dispid, result type, name and parameters, and the class below the macro hands that list to
 * TAVEX_DISPATCH_MEMBERS, so a member's numbers are written in one row. Getters of the catalogue
 * records specialised here reach a TVariant through CatalogueRecordVariant. Numbers are unique
 * along one inheritance chain only: the breakers stack two layers, while the devices with just a
 * catalogue type each start again at slot 143.
 */
#pragma once
// The automation interfaces of the switching devices beyond their base:
// IPowerCommonSwitch, the breaker without a kind and the common layer of all
// breakers (slots after IPowerCommutator's, dispids from 501 up), and
// IPowerSwitch, the breaker of a kind with its catalogue model (dispids from
// 601 up); the disconnectors, knife switches, contactors and starters; the
// disconnector drive.

#include "objects/typelib/apparatus_interfaces.h"

namespace tavex {

// A full specialisation is an ordinary function, so it needs inline to be defined in a header that
// several sources include. It must also be declared before any use that would instantiate the
// template for this record, which SwitchModel of IPowerSwitch returns.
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

// Virtual inheritance gives an object one IPowerCommutator even when its class reaches that base
// by several paths. In return, static_cast cannot go from IPowerCommutator down to this interface;
// that takes dynamic_cast or an interface query.
class IPowerCommonSwitch : public virtual IPowerCommutator {
 public:
  static constexpr TGUID IID = "{641100CC-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Seven read-write properties take two slots each and ChangeSwitchType takes one, 7 * 2 + 1 =
  // 15, so the list fills 143 to 157 and IPowerSwitch starts at 158. A row added here would
  // collide with IPowerSwitch's numbers. The parentheses around the parameters of ChangeSwitchType
  // keep their comma from splitting the macro argument.
  TAVEX_DISPATCH_MEMBERS(IPowerCommonSwitch, TAVEX_IPOWERCOMMONSWITCH_MEMBERS)
};
// Names the class, not the interface, and must differ from the IID: here the first group goes from
// CC to CD.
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
  // A get and a put share a dispid and are told apart by the kind of call, as SwitchModelID does
  // with 601 at slots 158 and 159. SwitchModel and OilModel have no put, so only the matching IDs
  // can be written.
  TAVEX_DISPATCH_MEMBERS(IPowerSwitch, TAVEX_IPOWERSWITCH_MEMBERS)
};
inline constexpr TGUID CLASS_PowerSwitch = "{641100CF-170B-11D7-A13A-0050BF5A903A}"_guid;

template <>
inline TVariant ToVariant<DisconnectorTypeRecord>(const DisconnectorTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<KnifeSwitchTypeRecord>(const KnifeSwitchTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<ContactorTypeRecord>(const ContactorTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<SolenoidStarterTypeRecord>(const SolenoidStarterTypeRecord& r) {
  return CatalogueRecordVariant(r);
}

// The switching devices with nothing of their own but a catalogue type:
// slots after IPowerCommutator's, dispids from 501 up.
#define TAVEX_IPOWERDISCONNECTOR_MEMBERS(M)                             \
  M(GET, 143, 501, int32_t, DisconnectorTypeID, ())                     \
  M(PUT, 144, 501, void, DisconnectorTypeID, (int32_t Value))           \
  M(GET, 145, 502, DisconnectorTypeRecord, DisconnectorType, ())        \
  M(GET, 146, 503, ComPtr<IPowerInsulationPack>, Insulators, ())

class IPowerDisconnector : public virtual IPowerCommutator {
 public:
  static constexpr TGUID IID = "{641100D0-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Dispid 501 is DisconnectorTypeID here but TurnOnDelay on a breaker, so a dispid found for one
  // device must not be reused on another.
  TAVEX_DISPATCH_MEMBERS(IPowerDisconnector, TAVEX_IPOWERDISCONNECTOR_MEMBERS)
};
inline constexpr TGUID CLASS_PowerDisconnector = "{641100D1-170B-11D7-A13A-0050BF5A903A}"_guid;

#define TAVEX_IPOWERKNIFESWITCH_MEMBERS(M)                              \
  M(GET, 143, 501, int32_t, KnifeSwitchTypeID, ())                      \
  M(PUT, 144, 501, void, KnifeSwitchTypeID, (int32_t Value))            \
  M(GET, 145, 502, KnifeSwitchTypeRecord, KnifeSwitchType, ())

class IPowerKnifeSwitch : public virtual IPowerCommutator {
 public:
  static constexpr TGUID IID = "{641100D2-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerKnifeSwitch, TAVEX_IPOWERKNIFESWITCH_MEMBERS)
};
inline constexpr TGUID CLASS_PowerKnifeSwitch = "{641100D3-170B-11D7-A13A-0050BF5A903A}"_guid;

#define TAVEX_IPOWERCONTACTOR_MEMBERS(M)                                \
  M(GET, 143, 501, int32_t, ContactorTypeID, ())                        \
  M(PUT, 144, 501, void, ContactorTypeID, (int32_t Value))              \
  M(GET, 145, 502, ContactorTypeRecord, ContactorType, ())

class IPowerContactor : public virtual IPowerCommutator {
 public:
  static constexpr TGUID IID = "{641100D4-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerContactor, TAVEX_IPOWERCONTACTOR_MEMBERS)
};
inline constexpr TGUID CLASS_PowerContactor = "{641100D5-170B-11D7-A13A-0050BF5A903A}"_guid;

#define TAVEX_IPOWERSOLENOIDSTARTER_MEMBERS(M)                          \
  M(GET, 143, 501, int32_t, SolenoidStarterTypeID, ())                  \
  M(PUT, 144, 501, void, SolenoidStarterTypeID, (int32_t Value))        \
  M(GET, 145, 502, SolenoidStarterTypeRecord, SolenoidStarterType, ())

class IPowerSolenoidStarter : public virtual IPowerCommutator {
 public:
  static constexpr TGUID IID = "{641100D6-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerSolenoidStarter, TAVEX_IPOWERSOLENOIDSTARTER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerSolenoidStarter = "{641100D7-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Привод разъединителя": an apparatus whose type is its model; no members
// of its own.
class IPowerDisconnectorDrive : public virtual IPowerEquipment {
 public:
  // With no member list the interface adds no slots or dispids; its own IID is what lets a query
  // tell a drive from other equipment. Declaring it here also hides any IID inherited from
  // IPowerEquipment.
  static constexpr TGUID IID = "{64110118-170B-11D7-A13A-0050BF5A903A}"_guid;
};
inline constexpr TGUID CLASS_PowerDisconnectorDrive = "{64110119-170B-11D7-A13A-0050BF5A903A}"_guid;

}  // namespace tavex
