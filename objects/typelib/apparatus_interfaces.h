/*
 * Declares the automation interfaces of power apparatus as C++ classes and turns catalogue records
 * into variants that automation callers can read. Each interface with members of its own is
 * described by a list macro whose rows give the access kind, slot, dispid, result type, name and
 * parameters; the class hands that list to TAVEX_DISPATCH_MEMBERS. Record-valued getters rely on
 * the ToVariant specializations, which forward to one shared field walker. Slots and dispids are
 * written by hand, so a base list and the lists that continue it must be kept in step. The classes
 * inherit virtually, which gives an object combining several of them one shared copy of each base.
 */
#pragma once
// The automation interfaces of the apparatus: the apparatus base
// IPowerEquipment and the kinds derived from it. IPowerEquipment continues
// the slots of IPowerObject (105 on) with dispids from 301 up; a kind
// continues the slots of IPowerEquipment (121 on) with dispids from 401 up,
// clear of both.

#include <vector>

#include "db/types/record_fields.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

// A catalogue record crosses automation as an array of its fields in
// declared order (16-bit Booleans as -1 and 0, dates as dates).
template <class R>
TVariant CatalogueRecordVariant(const R& Record) {
  // Gathers exactly one element per described field, so an element's position is the field's
  // position in the declared order. A text field, a date and a nested record, in that order, give
  // an array of three: the text at 0, the date at 1 and an empty variant at 2.
  std::vector<TVariant> items;
  // The table describes the type, not the instance: every entry carries pointers to members, and
  // Record supplies the object they are applied to. The array length therefore depends on R alone,
  // and a record with blank fields still yields the full number of elements.
  for (const TRecordField<R>& f : RecordFields<R>()) {
    // Kind tells which member pointer of the entry to follow, and only that one is read. There is
    // no default branch, so a kind added to TFieldKind needs a case here that pushes something.
    // Without it nothing would be pushed and later fields would move down: in a text, new kind,
    // double sequence the double would land at index 1 instead of 2.
    switch (f.Kind) {
      case TFieldKind::Text: items.push_back(TVariant(Record.*f.Text)); break;
      case TFieldKind::Double: items.push_back(TVariant(Record.*f.Double)); break;
      // A date is held in a double and reached through the same pointer as a plain double; only
      // Kind tells them apart. The Date factory marks the value as a date, whereas the plain
      // constructor used for Double would pass 2.5 on as the number 2.5.
      case TFieldKind::DateTime: items.push_back(TVariant::Date(Record.*f.Double)); break;
      case TFieldKind::Integer:
      // An enumeration shares the integer branch and crosses as its numeric value. A client sees
      // the number and not a name, so renumbering an enumeration changes what existing clients
      // read.
      case TFieldKind::Enumeration: items.push_back(TVariant(Record.*f.Integer)); break;
      // The cast sends the flag as an integer rather than as a Boolean variant. Since true is -1,
      // a reader should test for non-zero and not compare with 1.
      case TFieldKind::WordBool: items.push_back(TVariant(int32_t(Record.*f.WordBool))); break;
      // A nested record is not expanded; an empty variant holds its place. Leaving the push out
      // would shift the fields that follow it.
      case TFieldKind::Record: items.push_back(TVariant()); break;
    }
  }
  return TVariant::ArrayOf(items);
}

// An explicit specialization must be declared before the first use that would instantiate
// ToVariant for the same type, so these stand above the interfaces whose getters return the
// records. They are marked inline because a full specialization is an ordinary function, and a
// header included in several translation units would otherwise define it more than once. A new
// record type needs both a RecordFields description and a specialization like these.
template <>
inline TVariant ToVariant<OilTypeRecord>(const OilTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<OilCoolerTypeRecord>(const OilCoolerTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<OilPumpTypeRecord>(const OilPumpTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<RadiatorTypeRecord>(const RadiatorTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<OilInputTypeRecord>(const OilInputTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<SolidInputTypeRecord>(const SolidInputTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<DefenceServiceGroupRecord>(const DefenceServiceGroupRecord& r) {
  return CatalogueRecordVariant(r);
}

// "Оборудование": the manufacturer data and the placement of a unit, and the
// model hooks through which every kind names its catalogue type.
#define TAVEX_IPOWEREQUIPMENT_MEMBERS(M)                           \
  M(GET, 105, 301, int32_t, ModelID, ())                           \
  M(PUT, 106, 301, void, ModelID, (int32_t Value))                 \
  M(GET, 107, 302, QString, ModelString, ())                       \
  M(GET, 108, 303, int32_t, FactoryID, ())                         \
  M(PUT, 109, 303, void, FactoryID, (int32_t Value))               \
  M(GET, 110, 304, QString, FactoryString, ())                     \
  M(GET, 111, 305, QString, FactoryNumber, ())                     \
  M(PUT, 112, 305, void, FactoryNumber, (const QString& Value))    \
  M(GET, 113, 306, TOleDate, MadeDate, ())                         \
  M(PUT, 114, 306, void, MadeDate, (TOleDate Value))               \
  M(GET, 115, 307, int32_t, ClimaticAllocationID, ())              \
  M(PUT, 116, 307, void, ClimaticAllocationID, (int32_t Value))    \
  M(GET, 117, 308, QString, ClimaticAllocationString, ())          \
  M(GET, 118, 309, int32_t, ActualAllocationID, ())                \
  M(PUT, 119, 309, void, ActualAllocationID, (int32_t Value))      \
  M(GET, 120, 310, QString, ActualAllocationString, ())

// The list fills slots 105 to 120, sixteen in all, and the kinds start directly at 121. A row
// appended here would take the slot that the kinds already use for their first member, so their
// lists would have to be renumbered too. A getter and its setter share a dispid but need a slot
// each: ModelID uses 105 and 106 with 301. The String properties have only a getter and stand
// beside a writable ID, which is the value to set.
class IPowerEquipment : public virtual IPowerObject {
 public:
  // The IID names the interface in a QueryInterface call. The CLASS_ constant after the class
  // names the object class and is a different identifier, one higher in its first group: A2 here
  // and A3 there. That pairing holds throughout this header, so a new interface needs two free
  // values.
  static constexpr TGUID IID = "{641100A2-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The list macro is passed by name and applies its parameter M to each row, so the same rows can
  // be expanded with different row macros. It must be defined before this line. Members are added
  // or changed in the list, not in the class body.
  TAVEX_DISPATCH_MEMBERS(IPowerEquipment, TAVEX_IPOWEREQUIPMENT_MEMBERS)
};
// An inline constexpr variable at namespace scope is one object for the whole program, so the
// header can be included in many translation units without duplicate definitions.
inline constexpr TGUID CLASS_PowerEquipment = "{641100A3-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Устройство охлаждения масла": its type and the types and numbers of its
// oil pumps, fans and radiators.
#define TAVEX_IPOWEROILCOOLER_MEMBERS(M)                              \
  M(GET, 121, 401, int32_t, CoolerTypeID, ())                         \
  M(PUT, 122, 401, void, CoolerTypeID, (int32_t Value))               \
  M(GET, 123, 402, OilCoolerTypeRecord, CoolerType, ())               \
  M(GET, 124, 403, int32_t, OilPumpTypeID, ())                        \
  M(PUT, 125, 403, void, OilPumpTypeID, (int32_t Value))              \
  M(GET, 126, 404, OilPumpTypeRecord, OilPumpType, ())                \
  M(GET, 127, 405, int32_t, OilPumpCount, ())                         \
  M(PUT, 128, 405, void, OilPumpCount, (int32_t Value))               \
  M(GET, 129, 406, int32_t, AirFanTypeID, ())                         \
  M(PUT, 130, 406, void, AirFanTypeID, (int32_t Value))               \
  M(GET, 131, 407, OilPumpTypeRecord, AirFanType, ())                 \
  M(GET, 132, 408, int32_t, AirFanCount, ())                          \
  M(PUT, 133, 408, void, AirFanCount, (int32_t Value))                \
  M(GET, 134, 409, int32_t, RadiatorTypeID, ())                       \
  M(PUT, 135, 409, void, RadiatorTypeID, (int32_t Value))             \
  M(GET, 136, 410, RadiatorTypeRecord, RadiatorType, ())

// Pumps and fans share OilPumpTypeRecord, so OilPumpType and AirFanType arrive as arrays of the
// same layout, although their types are chosen by separate IDs. The record getters have no setter:
// a type is changed through its ID. There are writable counts for pumps and fans but none for
// radiators.
class IPowerOilCooler : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100B4-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerOilCooler, TAVEX_IPOWEROILCOOLER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerOilCooler = "{641100B5-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Маслоочистительная установка".
#define TAVEX_IPOWEROILCLEANER_MEMBERS(M)                             \
  M(GET, 121, 401, int32_t, CleanerTypeID, ())                        \
  M(PUT, 122, 401, void, CleanerTypeID, (int32_t Value))              \
  M(GET, 123, 402, OilPumpTypeRecord, CleanerType, ())

// CleanerType also returns an OilPumpTypeRecord, so a change to the fields of that record alters
// the array seen by clients of both this interface and the oil cooler.
class IPowerOilCleaner : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100B6-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerOilCleaner, TAVEX_IPOWEROILCLEANER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerOilCleaner = "{641100B7-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Ввод (масляный или монолитный)": both type ids are held; the object type
// decides which one is the model.
#define TAVEX_IPOWERINPUT_MEMBERS(M)                                  \
  M(GET, 121, 401, int32_t, ContactTypeID, ())                        \
  M(PUT, 122, 401, void, ContactTypeID, (int32_t Value))              \
  M(GET, 123, 402, int32_t, OilInputTypeID, ())                       \
  M(PUT, 124, 402, void, OilInputTypeID, (int32_t Value))             \
  M(GET, 125, 403, int32_t, OilModelID, ())                           \
  M(PUT, 126, 403, void, OilModelID, (int32_t Value))                 \
  M(GET, 127, 404, OilTypeRecord, OilModel, ())                       \
  M(GET, 128, 405, OilInputTypeRecord, OilInputType, ())              \
  M(GET, 129, 406, int32_t, SolidInputTypeID, ())                     \
  M(PUT, 130, 406, void, SolidInputTypeID, (int32_t Value))           \
  M(GET, 131, 407, SolidInputTypeRecord, SolidInputType, ())          \
  M(GET, 132, 408, QString, Phase, ())                                \
  M(PUT, 133, 408, void, Phase, (const QString& Value))

// The record getters do not always follow their ID directly. OilInputTypeID has dispid 402 but its
// record OilInputType has 405, because OilModelID and OilModel (403 and 404) lie between them.
class IPowerInput : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100B8-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerInput, TAVEX_IPOWERINPUT_MEMBERS)
};
inline constexpr TGUID CLASS_PowerInput = "{641100B9-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Дополнительное оборудование": a unit without a kind of its own, typed
// from dictionary 123, in a maintenance group of "Спр_групп_ТО_УРЗА".
#define TAVEX_IPOWERADDITIONALEQUIPMENT_MEMBERS(M)                    \
  M(GET, 121, 401, int32_t, EqTypeID, ())                             \
  M(PUT, 122, 401, void, EqTypeID, (int32_t Value))                   \
  M(GET, 123, 402, QString, EqTypeString, ())                         \
  M(GET, 124, 403, int32_t, EqClassID, ())                            \
  M(GET, 125, 404, int32_t, ServiceGroupID, ())                       \
  M(PUT, 126, 404, void, ServiceGroupID, (int32_t Value))             \
  M(GET, 127, 405, DefenceServiceGroupRecord, ServiceGroup, ())

// The type and the maintenance group can be set by ID, while EqTypeString, EqClassID and the
// ServiceGroup record can only be read. Client code that wants another class therefore has no
// setter for it here.
class IPowerAdditionalEquipment : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100F6-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerAdditionalEquipment, TAVEX_IPOWERADDITIONALEQUIPMENT_MEMBERS)
};
inline constexpr TGUID CLASS_PowerAdditionalEquipment = "{641100F7-170B-11D7-A13A-0050BF5A903A}"_guid;

// This second batch serves the arrester, trap and fuse interfaces below. It only has to precede
// the first use of ToVariant with these types, so it can stand next to them rather than at the
// top.
template <>
inline TVariant ToVariant<DischargerTypeRecord>(const DischargerTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<RFFilterTypeRecord>(const RFFilterTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<PreventerTypeRecord>(const PreventerTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<FuseHolderTypeRecord>(const FuseHolderTypeRecord& r) { return CatalogueRecordVariant(r); }

// "Разрядник": one surge arrester of one phase.
#define TAVEX_IPOWERDISCHARGER_MEMBERS(M)                             \
  M(GET, 121, 401, int32_t, OperationCount, ())                       \
  M(PUT, 122, 401, void, OperationCount, (int32_t Value))             \
  M(GET, 123, 402, int32_t, DischargerTypeID, ())                     \
  M(PUT, 124, 402, void, DischargerTypeID, (int32_t Value))           \
  M(GET, 125, 403, DischargerTypeRecord, DischargerType, ())          \
  M(GET, 126, 404, double, DischargeVoltage, ())                      \
  M(PUT, 127, 404, void, DischargeVoltage, (double Value))            \
  M(GET, 128, 405, double, LeakCurrent, ())                           \
  M(PUT, 129, 405, void, LeakCurrent, (double Value))                 \
  M(GET, 130, 406, int32_t, RegistratorTypeID, ())                    \
  M(PUT, 131, 406, void, RegistratorTypeID, (int32_t Value))          \
  M(GET, 132, 407, QString, Phase, ())                                \
  M(PUT, 133, 407, void, Phase, (const QString& Value))

// DischargerTypeID has a matching record getter, but RegistratorTypeID crosses as a bare number
// with neither a record nor a string beside it. Unlike the interfaces that open with a type ID,
// this one has OperationCount at slot 121 and dispid 401.
class IPowerDischarger : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100AE-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerDischarger, TAVEX_IPOWERDISCHARGER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerDischarger = "{641100AF-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Группа ОПН": its arresters are its children; no members of its own.
class IPowerDischargerGroup : public virtual IPowerObject {
 public:
  // The base is IPowerObject, not IPowerEquipment, so a group offers no model, factory or
  // allocation properties, and code that handles apparatus through IPowerEquipment cannot take
  // this interface as one. With no list to expand, the class adds only its identifier.
  static constexpr TGUID IID = "{64110116-170B-11D7-A13A-0050BF5A903A}"_guid;
};
inline constexpr TGUID CLASS_PowerDischargerGroup = "{64110117-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Высокочастотный заградитель": the type is reloaded only when the trap is
// saved or loaded.
#define TAVEX_IPOWERRFFILTER_MEMBERS(M)                               \
  M(GET, 121, 401, int32_t, RFTypeID, ())                             \
  M(PUT, 122, 401, void, RFTypeID, (int32_t Value))                   \
  M(GET, 123, 402, QString, Phase, ())                                \
  M(PUT, 124, 402, void, Phase, (const QString& Value))               \
  M(GET, 125, 403, RFFilterTypeRecord, RFType, ())

// Sibling kinds reuse the same numbers for different members, so a slot or dispid means something
// only together with its interface. Phase is dispid 402 here, 407 on the surge arrester and 408 on
// the input; late-bound code should look the name up on the object at hand instead of keeping a
// number from another kind.
class IPowerRFFilter : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100AC-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerRFFilter, TAVEX_IPOWERRFFILTER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerRFFilter = "{641100AD-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Предохранитель": the fuse holder's record is read at each call.
#define TAVEX_IPOWERPREVENTER_MEMBERS(M)                              \
  M(GET, 121, 401, int32_t, PreventerTypeID, ())                      \
  M(PUT, 122, 401, void, PreventerTypeID, (int32_t Value))            \
  M(GET, 123, 402, QString, PreventerTypeString, ())                  \
  M(GET, 124, 403, PreventerTypeRecord, PreventerType, ())            \
  M(GET, 125, 404, double, Inom, ())                                  \
  M(PUT, 126, 404, void, Inom, (double Value))                        \
  M(GET, 127, 405, int32_t, FuseHolderTypeID, ())                     \
  M(PUT, 128, 405, void, FuseHolderTypeID, (int32_t Value))           \
  M(GET, 129, 406, FuseHolderTypeRecord, FuseHolderType, ())

// Inom is a writable value of the fuse itself, separate from the PreventerType record, which can
// only be read. The fuse and its holder are typed independently, through two IDs.
class IPowerPreventer : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100DC-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerPreventer, TAVEX_IPOWERPREVENTER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerPreventer = "{641100DD-170B-11D7-A13A-0050BF5A903A}"_guid;

// A declaration by name is enough for the Defences getter to mention ComPtr<IPowerDefence> as its
// result. Code that calls members through that pointer must include the full definition of the
// interface.
class IPowerDefence;

// One row of the switching archive crosses automation as an array of its
// fields in declared order.
template <>
inline TVariant ToVariant<SwitchingRecord>(const SwitchingRecord& r) { return CatalogueRecordVariant(r); }

// "Коммутационный аппарат": the switching devices, with their present and
// normal state, the archive of their switchings, the relay protection
// devices whose time stages act on them, and the telemetry values that mean
// on, off, unknown and error (state types 0 to 3). Slots continue those of
// IPowerEquipment; dispids from 401 up.
#define TAVEX_IPOWERCOMMUTATOR_MEMBERS(M)                                                 \
  M(GET, 121, 401, bool, State, ())                                                       \
  M(PUT, 122, 401, void, State, (bool Value))                                             \
  M(METHOD, 123, 402, bool, Switch, (int32_t ReasonID))                                   \
  M(GET, 124, 403, int32_t, SwitchingCount, ())                                           \
  M(GET, 125, 404, SwitchingRecord, Switchings, (int32_t Index))                          \
  M(GET, 126, 405, SwitchingRecord, SwitchingByID, (int32_t Id))                          \
  M(METHOD, 127, 406, bool, StateByDate, (TOleDate DateTime))                             \
  M(GET, 128, 407, bool, NormalState, ())                                                 \
  M(PUT, 129, 407, void, NormalState, (bool Value))                                       \
  M(METHOD, 130, 408, void, RefreshCommutations, (TOleDate DateTime))                     \
  M(GET, 131, 409, int32_t, DefenceCount, ())                                             \
  M(GET, 132, 410, int32_t, DefenceIDs, (int32_t Index))                                  \
  M(GET, 133, 411, ComPtr<IPowerDefence>, Defences, (int32_t Id))                         \
  M(METHOD, 134, 412, void, RefreshDefences, ())                                          \
  M(METHOD, 135, 413, void, AddDefence, (int32_t DefenceID))                              \
  M(METHOD, 136, 414, bool, DeleteDefence, (int32_t DefenceID))                           \
  M(GET, 137, 415, int32_t, TelemetryStatesCount, (int32_t StateType))                    \
  M(GET, 138, 416, int32_t, TelemetryStates, (int32_t StateType, int32_t Index))          \
  M(PUT, 139, 416, void, TelemetryStates, (int32_t StateType, int32_t Index, int32_t Value)) \
  M(GET, 140, 417, QString, ConnectedObjectGUIDs, (int32_t Index))                        \
  M(PUT, 141, 417, void, ConnectedObjectGUIDs, (int32_t Index, const QString& Value))     \
  M(GET, 142, 418, int32_t, SettingTimeIndexes, (int32_t Index))

// Indexed members come in two forms. Switchings and DefenceIDs take a position, while
// SwitchingByID and Defences take an identifier. To walk the protection devices, read
// DefenceCount, get an ID from DefenceIDs and pass that on: if position 0 holds ID 57, the call is
// Defences(57), not Defences(0). TelemetryStates needs the state type as well as the index, and
// its count is asked for per state type. In the indexed setters the new value comes last. Switch
// takes a reason ID, which the State setter has no parameter for.
class IPowerCommutator : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100CA-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerCommutator, TAVEX_IPOWERCOMMUTATOR_MEMBERS)
};
inline constexpr TGUID CLASS_PowerCommutator = "{641100CB-170B-11D7-A13A-0050BF5A903A}"_guid;

// These specializations serve the reactor, capacitor and rotating machine interfaces below, under
// the same rule: declare them before ToVariant is first used with the type.
template <>
inline TVariant ToVariant<CurrentLimitReactorTypeRecord>(const CurrentLimitReactorTypeRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<ShuntReactorTypeRecord>(const ShuntReactorTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<EarthingReactorTypeRecord>(const EarthingReactorTypeRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<CapacitorTypeRecord>(const CapacitorTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<SyncGeneratorTypeRecord>(const SyncGeneratorTypeRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<SyncCompensatorTypeRecord>(const SyncCompensatorTypeRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<SyncMotorTypeRecord>(const SyncMotorTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<AsyncMotorTypeRecord>(const AsyncMotorTypeRecord& r) { return CatalogueRecordVariant(r); }

// "Реактор": current-limiting, shunt and earthing arc-suppression reactors,
// told apart by the object type alone; the record of the other kinds is empty.
#define TAVEX_IPOWERREACTOR_MEMBERS(M)                                          \
  M(GET, 121, 401, int32_t, ReactorTypeID, ())                                  \
  M(PUT, 122, 401, void, ReactorTypeID, (int32_t Value))                        \
  M(GET, 123, 402, QString, ReactorTypeDesc, ())                                \
  M(GET, 124, 403, EarthingReactorTypeRecord, EarthingReactorType, ())          \
  M(GET, 125, 404, CurrentLimitReactorTypeRecord, CurrentLimitReactorType, ())  \
  M(GET, 126, 405, ShuntReactorTypeRecord, ShuntReactorType, ())

// One ReactorTypeID serves the three record getters, so a caller must know the object type before
// choosing one. Array length does not help, because a record left empty is still converted field
// by field: it has as many elements as a filled one, only with blank values.
class IPowerReactor : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100C6-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerReactor, TAVEX_IPOWERREACTOR_MEMBERS)
};
inline constexpr TGUID CLASS_PowerReactor = "{641100C7-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Батарея конденсаторов": capacitor type, number of capacitors and whether
// the bank serves series compensation.
#define TAVEX_IPOWERCAPACITORBANK_MEMBERS(M)                          \
  M(GET, 121, 401, int32_t, CapacitorTypeID, ())                      \
  M(PUT, 122, 401, void, CapacitorTypeID, (int32_t Value))            \
  M(GET, 123, 402, CapacitorTypeRecord, CapacitorType, ())            \
  M(GET, 124, 403, int32_t, CapacitorCount, ())                       \
  M(PUT, 125, 403, void, CapacitorCount, (int32_t Value))             \
  M(GET, 126, 404, bool, IsLinear, ())                                \
  M(PUT, 127, 404, void, IsLinear, (bool Value))

class IPowerCapacitorBank : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100C8-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerCapacitorBank, TAVEX_IPOWERCAPACITORBANK_MEMBERS)
};
inline constexpr TGUID CLASS_PowerCapacitorBank = "{641100C9-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Группа ВЧ-заградителей": its traps are its children; no members of its own.
class IPowerRFFilterGroup : public virtual IPowerEquipment {
 public:
  // Unlike the arrester group, this group derives from IPowerEquipment, so the model, factory and
  // allocation properties at slots 105 to 120 belong to its interface. Slot 121 is left unused
  // because it adds no members.
  static constexpr TGUID IID = "{641100AA-170B-11D7-A13A-0050BF5A903A}"_guid;
};
inline constexpr TGUID CLASS_PowerRFFilterGroup = "{641100AB-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Синхронная машина": the layer of the synchronous generators, compensators
// and motors; rated speed and power factor come from each kind's type.
#define TAVEX_IPOWERSYNCMACHINE_MEMBERS(M)                            \
  M(GET, 121, 401, double, Snom, ())                                  \
  M(PUT, 122, 401, void, Snom, (double Value))                        \
  M(GET, 123, 402, double, Pnom, ())                                  \
  M(PUT, 124, 402, void, Pnom, (double Value))                        \
  M(GET, 125, 403, int32_t, Nnom, ())                                 \
  M(GET, 126, 404, double, PowerFactor, ())

// Snom and Pnom can be set on the machine, while Nnom and PowerFactor have no setter. The six rows
// take slots 121 to 126 and dispids 401 to 404, and the derived kinds begin at 127. A seventh row
// here would collide with the first member of all three, so their lists would have to move with
// it.
class IPowerSyncMachine : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100FA-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerSyncMachine, TAVEX_IPOWERSYNCMACHINE_MEMBERS)
};
inline constexpr TGUID CLASS_PowerSyncMachine = "{641100FB-170B-11D7-A13A-0050BF5A903A}"_guid;

// The synchronous kinds continue the slots of IPowerSyncMachine; dispids
// from 501 up.
#define TAVEX_IPOWERSYNCGENERATOR_MEMBERS(M)                          \
  M(GET, 127, 501, SyncGeneratorTypeRecord, GeneratorType, ())        \
  M(GET, 128, 502, int32_t, GeneratorTypeID, ())                      \
  M(PUT, 129, 502, void, GeneratorTypeID, (int32_t Value))            \
  M(GET, 130, 503, double, Efficiency, ())                            \
  M(PUT, 131, 503, void, Efficiency, (double Value))

// Dispids restart at 501 because 401 to 404 are taken by the inherited machine members, and both
// sets must be distinct on one object. The type record comes before its ID here, the reverse of
// the order in most of the apparatus lists.
class IPowerSyncGenerator : public virtual IPowerSyncMachine {
 public:
  static constexpr TGUID IID = "{641100FC-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerSyncGenerator, TAVEX_IPOWERSYNCGENERATOR_MEMBERS)
};
inline constexpr TGUID CLASS_PowerSyncGenerator = "{641100FD-170B-11D7-A13A-0050BF5A903A}"_guid;

// Rows 127 to 129 have the same layout as in the generator and motor lists, but there is no
// Efficiency, so the list ends at 129 where the other two run to 131.
#define TAVEX_IPOWERSYNCCOMPENSATOR_MEMBERS(M)                        \
  M(GET, 127, 501, SyncCompensatorTypeRecord, CompensatorType, ())    \
  M(GET, 128, 502, int32_t, CompensatorTypeID, ())                    \
  M(PUT, 129, 502, void, CompensatorTypeID, (int32_t Value))

class IPowerSyncCompensator : public virtual IPowerSyncMachine {
 public:
  static constexpr TGUID IID = "{641100FE-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerSyncCompensator, TAVEX_IPOWERSYNCCOMPENSATOR_MEMBERS)
};
inline constexpr TGUID CLASS_PowerSyncCompensator = "{641100FF-170B-11D7-A13A-0050BF5A903A}"_guid;

// The layout matches the generator list number for number; only the record type and the member
// names differ. Calls made by number would therefore reach a member on either kind, and the
// interface must be checked first to know which record comes back.
#define TAVEX_IPOWERSYNCMOTOR_MEMBERS(M)                              \
  M(GET, 127, 501, SyncMotorTypeRecord, MotorType, ())                \
  M(GET, 128, 502, int32_t, MotorTypeID, ())                          \
  M(PUT, 129, 502, void, MotorTypeID, (int32_t Value))                \
  M(GET, 130, 503, double, Efficiency, ())                            \
  M(PUT, 131, 503, void, Efficiency, (double Value))

class IPowerSyncMotor : public virtual IPowerSyncMachine {
 public:
  static constexpr TGUID IID = "{64110100-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerSyncMotor, TAVEX_IPOWERSYNCMOTOR_MEMBERS)
};
inline constexpr TGUID CLASS_PowerSyncMotor = "{64110101-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Асинхронный двигатель": on the apparatus base directly, with its own
// active power; slip, rated speed and power factor come from its type.
#define TAVEX_IPOWERASYNCMOTOR_MEMBERS(M)                             \
  M(GET, 121, 401, AsyncMotorTypeRecord, MotorType, ())               \
  M(GET, 122, 402, int32_t, MotorTypeID, ())                          \
  M(PUT, 123, 402, void, MotorTypeID, (int32_t Value))                \
  M(GET, 124, 403, double, Efficiency, ())                            \
  M(PUT, 125, 403, void, Efficiency, (double Value))                  \
  M(GET, 126, 404, double, Pnom, ())                                  \
  M(PUT, 127, 404, void, Pnom, (double Value))                        \
  M(GET, 128, 405, double, Slip, ())                                  \
  M(GET, 129, 406, int32_t, Nnom, ())                                 \
  M(GET, 130, 407, double, PowerFactor, ())

// This is not an IPowerSyncMachine, although Pnom, Nnom and PowerFactor appear under the same
// names. They are separate members with other numbers: the Pnom getter is slot 126 with dispid 404
// here, but slot 123 with dispid 402 there. Code meant for both motor kinds has to query each
// interface separately. There is no Snom, and Slip, Nnom and PowerFactor can only be read.
class IPowerAsyncMotor : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{64110102-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerAsyncMotor, TAVEX_IPOWERASYNCMOTOR_MEMBERS)
};
inline constexpr TGUID CLASS_PowerAsyncMotor = "{64110103-170B-11D7-A13A-0050BF5A903A}"_guid;

}  // namespace tavex
