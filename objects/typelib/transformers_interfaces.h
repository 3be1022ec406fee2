/*
 * Fixes the binary and late-bound contract of the transformers: which member sits at which vtable
 * slot, under which dispid and with which type. The rows of a member macro read kind, slot,
 * dispid, result, name, parameters, and the class below passes the macro to
 * TAVEX_DISPATCH_MEMBERS. The tap-changer regulator comes first because the transformer layers
 * return it from GetHVFactorRegulator and GetMVFactorRegulator. Power transformers form a chain in
 * which each level numbers on from the one above, while the instrument transformers and their
 * groups derive from IPowerEquipment directly. Getters of the records specialised at the top reach
 * a TVariant through CatalogueRecordVariant.
 */
#pragma once
// The automation interfaces of the transformers: the tap-changer regulator,
// the power transformer layer with its kinds (two-winding, the three-winding
// family, the linear regulator) and the instrument transformers (current and
// voltage transformers and their groups). Kinds of IPowerEquipment continue
// its slots (121 on) with dispids from 401 up; the kinds of IPowerTransformer
// continue its slots with dispids from 501 up, and the three kinds of the
// three-winding family continue IPowerTransformer3W's with dispids from 601.

#include "objects/typelib/apparatus_interfaces.h"

namespace tavex {

// The record of a tap changer, returned by SwitchType of IPowerFactorRegulator; the breakers use
// another one, PowerSwitchTypeRecord. The specialisations stand above the interfaces because the
// language wants them declared before the first use that would instantiate the template.
template <>
inline TVariant ToVariant<SwitchTypeRecord>(const SwitchTypeRecord& r) { return CatalogueRecordVariant(r); }
template <>
inline TVariant ToVariant<TransTappingSchemeRecord>(const TransTappingSchemeRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<Transformer2WTypeRecord>(const Transformer2WTypeRecord& r) {
  return CatalogueRecordVariant(r);
}
// One type record serves the three-winding, split-winding and auto-transformer interfaces, since
// TransformerType is declared once, in their common base IPowerTransformer3W, at dispid 502.
template <>
inline TVariant ToVariant<Transformer3WTypeRecord>(const Transformer3WTypeRecord& r) {
  return CatalogueRecordVariant(r);
}
// Returned by the linear regulator's TransformerType: the property name is the same as on the
// transformers, but the result type and the dispid, 501, are its own.
template <>
inline TVariant ToVariant<LinearControlTypeRecord>(const LinearControlTypeRecord& r) {
  return CatalogueRecordVariant(r);
}
// Winding groups need four record types, one for the two-winding kind and one for each kind of the
// three-winding family, although their getters share the name WindingGroupRecord. A specialisation
// matches one exact type, so a further kind with its own record needs a further specialisation.
template <>
inline TVariant ToVariant<Trans2WWindingGroupRecord>(const Trans2WWindingGroupRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<Trans3WWindingGroupRecord>(const Trans3WWindingGroupRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<TransSWWindingGroupRecord>(const TransSWWindingGroupRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<TransAutoWindingGroupRecord>(const TransAutoWindingGroupRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<CurrentTransTypeRecord>(const CurrentTransTypeRecord& r) {
  return CatalogueRecordVariant(r);
}
// Serves five getters of IPowerCurrentTransformer, AccurType1 to AccurType5, so a change to this
// conversion shows in the accuracy data of all five windings.
template <>
inline TVariant ToVariant<AccurCurrentTransRecord>(const AccurCurrentTransRecord& r) {
  return CatalogueRecordVariant(r);
}
template <>
inline TVariant ToVariant<VoltageTransTypeRecord>(const VoltageTransTypeRecord& r) {
  return CatalogueRecordVariant(r);
}

// "Регулятор Кt трансформатора": a tap changer, child of the transformer
// whose winding (WindID) it regulates.
#define TAVEX_IPOWERFACTORREGULATOR_MEMBERS(M)                    \
  M(GET, 121, 401, int32_t, SwitchTypeID, ())                     \
  M(PUT, 122, 401, void, SwitchTypeID, (int32_t Value))           \
  M(GET, 123, 402, int32_t, OilModelID, ())                       \
  M(PUT, 124, 402, void, OilModelID, (int32_t Value))             \
  M(GET, 125, 403, OilTypeRecord, OilModel, ())                   \
  M(GET, 126, 404, int32_t, RunPositionCount, ())                 \
  M(PUT, 127, 404, void, RunPositionCount, (int32_t Value))       \
  M(GET, 128, 405, int32_t, RunPosition, ())                      \
  M(PUT, 129, 405, void, RunPosition, (int32_t Value))            \
  M(GET, 130, 406, QString, Correspondence, ())                   \
  M(PUT, 131, 406, void, Correspondence, (const QString& Value))  \
  M(GET, 132, 407, int32_t, MethodTypeID, ())                     \
  M(PUT, 133, 407, void, MethodTypeID, (int32_t Value))           \
  M(GET, 134, 408, double, InertZone, ())                         \
  M(PUT, 135, 408, void, InertZone, (double Value))               \
  M(GET, 136, 409, double, Dwell, ())                             \
  M(PUT, 137, 409, void, Dwell, (double Value))                   \
  M(GET, 138, 410, int32_t, WindID, ())                           \
  M(PUT, 139, 410, void, WindID, (int32_t Value))                 \
  M(GET, 140, 411, int32_t, RegulationTypeID, ())                 \
  M(PUT, 141, 411, void, RegulationTypeID, (int32_t Value))       \
  M(GET, 142, 412, int32_t, PerformanceID, ())                    \
  M(PUT, 143, 412, void, PerformanceID, (int32_t Value))          \
  M(GET, 144, 413, bool, IsStepless, ())                          \
  M(PUT, 145, 413, void, IsStepless, (bool Value))                \
  M(GET, 146, 414, SwitchTypeRecord, SwitchType, ())              \
  M(GET, 147, 415, QString, MethodTypeString, ())                 \
  M(GET, 148, 416, QString, WindString, ())                       \
  M(GET, 149, 417, QString, RegulationTypeString, ())             \
  M(GET, 150, 418, QString, PerformanceString, ())

// Must be declared before IPowerTransformer, whose GetHVFactorRegulator row names this type inside
// ComPtr. The link the other way is a plain number: WindID tells which winding is regulated, and
// this list exposes no pointer to the transformer.
class IPowerFactorRegulator : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100B2-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Twelve read-write and six read-only properties give 12 * 2 + 6 = 30 slots, 121 to 150. The
  // read-only texts stand at the end, away from their IDs: MethodTypeString is 415 while
  // MethodTypeID is 407. Appending after slot 150 keeps the existing numbers, but under COM rules
  // a published interface does not change, so even an appended member calls for a new IID.
  TAVEX_DISPATCH_MEMBERS(IPowerFactorRegulator, TAVEX_IPOWERFACTORREGULATOR_MEMBERS)
};
// Identifiers do not follow the order of declaration: this pair has B2 and B3 though it stands
// before the transformer's B0 and B1. Moving a class within the file must leave its GUIDs as they
// are.
inline constexpr TGUID CLASS_PowerFactorRegulator = "{641100B3-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Трансформатор": what every power transformer and linear regulator has.
#define TAVEX_IPOWERTRANSFORMER_MEMBERS(M)                                 \
  M(GET, 121, 401, double, Snom, ())                                       \
  M(PUT, 122, 401, void, Snom, (double Value))                             \
  M(GET, 123, 402, int32_t, CoolingTypeID, ())                             \
  M(PUT, 124, 402, void, CoolingTypeID, (int32_t Value))                   \
  M(GET, 125, 403, int32_t, OilModelID, ())                                \
  M(PUT, 126, 403, void, OilModelID, (int32_t Value))                      \
  M(GET, 127, 404, int32_t, BasisTypeID, ())                               \
  M(PUT, 128, 404, void, BasisTypeID, (int32_t Value))                     \
  M(GET, 129, 405, int32_t, GasProtectionTypeID, ())                       \
  M(PUT, 130, 405, void, GasProtectionTypeID, (int32_t Value))             \
  M(GET, 131, 406, int32_t, WindingGroupID, ())                            \
  M(PUT, 132, 406, void, WindingGroupID, (int32_t Value))                  \
  M(GET, 133, 407, QString, WindingGroupDescription, ())                   \
  M(GET, 134, 408, OilTypeRecord, OilModel, ())                            \
  M(GET, 135, 409, QString, BasisTypeString, ())                           \
  M(GET, 136, 410, QString, GasProtectionTypeString, ())                   \
  M(METHOD, 137, 411, ComPtr<IPowerFactorRegulator>, GetHVFactorRegulator, ()) \
  M(GET, 138, 412, bool, IsAuxilary, ())                                   \
  M(PUT, 139, 412, void, IsAuxilary, (bool Value))                         \
  M(GET, 140, 413, int32_t, HVPositiveSwCount, ())                         \
  M(PUT, 141, 413, void, HVPositiveSwCount, (int32_t Value))               \
  M(GET, 142, 414, double, HVPositiveSwScale, ())                          \
  M(PUT, 143, 414, void, HVPositiveSwScale, (double Value))                \
  M(GET, 144, 415, int32_t, HVNegativeSwCount, ())                         \
  M(PUT, 145, 415, void, HVNegativeSwCount, (int32_t Value))               \
  M(GET, 146, 416, double, HVNegativeSwScale, ())                          \
  M(PUT, 147, 416, void, HVNegativeSwScale, (double Value))                \
  M(GET, 148, 417, int32_t, TappingSchemeID, ())                           \
  M(PUT, 149, 417, void, TappingSchemeID, (int32_t Value))                 \
  M(GET, 150, 418, TransTappingSchemeRecord, TappingScheme, ())            \
  M(GET, 151, 419, int32_t, TempControl1TypeID, ())                        \
  M(PUT, 152, 419, void, TempControl1TypeID, (int32_t Value))              \
  M(GET, 153, 420, int32_t, TempControl2TypeID, ())                        \
  M(PUT, 154, 420, void, TempControl2TypeID, (int32_t Value))              \
  M(GET, 155, 421, QString, IPProtectionLevel, ())                         \
  M(PUT, 156, 421, void, IPProtectionLevel, (const QString& Value))        \
  M(GET, 157, 422, int32_t, HeatResistanceClass, ())                       \
  M(PUT, 158, 422, void, HeatResistanceClass, (int32_t Value))             \
  M(GET, 159, 423, double, InomHV, ())                                     \
  M(PUT, 160, 423, void, InomHV, (double Value))                           \
  M(GET, 161, 424, double, InomLV, ())                                     \
  M(PUT, 162, 424, void, InomLV, (double Value))

// Holds the high-voltage tap data and GetHVFactorRegulator, which the two-winding, three-winding
// and linear kinds inherit; the medium-voltage counterparts begin in IPowerTransformer3W. Virtual
// inheritance keeps a single IPowerEquipment in an object whose class reaches it by several paths.
class IPowerTransformer : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100B0-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Eighteen read-write properties and six single-slot members, 18 * 2 + 6 = 42, occupy 121 to
  // 162, which is why the kinds start at 163. Renumbering here moves the kinds as well, and a
  // client compiled to call slot 163 would then land on another function. A result type such as
  // ComPtr with one argument is fine in a row; a template type with two would be split at its
  // comma by the preprocessor.
  TAVEX_DISPATCH_MEMBERS(IPowerTransformer, TAVEX_IPOWERTRANSFORMER_MEMBERS)
};
// Each class identifier in this file is its interface's IID with the first group one higher, B0 to
// B1 here. They are not interchangeable: the IID selects a vtable layout, the class identifier
// names a class of object.
inline constexpr TGUID CLASS_PowerTransformer = "{641100B1-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Двухобмоточный трансформатор": own electrical values fall back to the
// catalogue type's where they are empty.
#define TAVEX_IPOWERTRANSFORMER2W_MEMBERS(M)                             \
  M(GET, 163, 501, double, IdleCurrent, ())                              \
  M(PUT, 164, 501, void, IdleCurrent, (double Value))                    \
  M(GET, 165, 502, double, Uk, ())                                       \
  M(PUT, 166, 502, void, Uk, (double Value))                             \
  M(GET, 167, 503, double, IdleLeakage, ())                              \
  M(PUT, 168, 503, void, IdleLeakage, (double Value))                    \
  M(GET, 169, 504, double, ShortCircuitLeakage, ())                      \
  M(PUT, 170, 504, void, ShortCircuitLeakage, (double Value))            \
  M(GET, 171, 505, Transformer2WTypeRecord, TransformerType, ())         \
  M(GET, 172, 506, int32_t, TransformerTypeID, ())                       \
  M(PUT, 173, 506, void, TransformerTypeID, (int32_t Value))             \
  M(GET, 174, 507, Trans2WWindingGroupRecord, WindingGroupRecord, ())

// The two-winding, three-winding and linear interfaces are siblings, so each continues from slot
// 163 and dispid 501 without regard to the others. The same number then means different things:
// 501 reads IdleCurrent here, TransformerTypeID on the three-winding family and the
// TransformerType record on the linear regulator. A late-bound caller must look the dispid up by
// name on the interface it holds.
class IPowerTransformer2W : public virtual IPowerTransformer {
 public:
  static constexpr TGUID IID = "{641100BA-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Two windings make one pair, so a single Uk and a single ShortCircuitLeakage are enough. When
  // editing the list, put no // comment between its rows: the backslash joins the lines before
  // comments are removed, and the comment would swallow the rest of the macro.
  TAVEX_DISPATCH_MEMBERS(IPowerTransformer2W, TAVEX_IPOWERTRANSFORMER2W_MEMBERS)
};
inline constexpr TGUID CLASS_PowerTransformer2W = "{641100BB-170B-11D7-A13A-0050BF5A903A}"_guid;

// The three-winding family: three-winding, split-winding (the medium and
// low sides are its two low-voltage windings) and auto-transformers.
#define TAVEX_IPOWERTRANSFORMER3W_MEMBERS(M)                                    \
  M(GET, 163, 501, int32_t, TransformerTypeID, ())                              \
  M(PUT, 164, 501, void, TransformerTypeID, (int32_t Value))                    \
  M(GET, 165, 502, Transformer3WTypeRecord, TransformerType, ())                \
  M(GET, 166, 503, double, IdleCurrent, ())                                     \
  M(PUT, 167, 503, void, IdleCurrent, (double Value))                           \
  M(GET, 168, 504, double, Uk_Hi_Me, ())                                        \
  M(PUT, 169, 504, void, Uk_Hi_Me, (double Value))                              \
  M(GET, 170, 505, double, Uk_Hi_Lo, ())                                        \
  M(PUT, 171, 505, void, Uk_Hi_Lo, (double Value))                              \
  M(GET, 172, 506, double, Uk_Me_Lo, ())                                        \
  M(PUT, 173, 506, void, Uk_Me_Lo, (double Value))                              \
  M(GET, 174, 507, double, IdleLeakage, ())                                     \
  M(PUT, 175, 507, void, IdleLeakage, (double Value))                           \
  M(GET, 176, 508, double, ShortCircuitLeakage_Hi_Me, ())                       \
  M(PUT, 177, 508, void, ShortCircuitLeakage_Hi_Me, (double Value))             \
  M(GET, 178, 509, double, ShortCircuitLeakage_Hi_Lo, ())                       \
  M(PUT, 179, 509, void, ShortCircuitLeakage_Hi_Lo, (double Value))             \
  M(GET, 180, 510, double, ShortCircuitLeakage_Me_Lo, ())                       \
  M(PUT, 181, 510, void, ShortCircuitLeakage_Me_Lo, (double Value))             \
  M(METHOD, 182, 511, ComPtr<IPowerFactorRegulator>, GetMVFactorRegulator, ())  \
  M(GET, 183, 512, int32_t, MVPositiveSwCount, ())                              \
  M(PUT, 184, 512, void, MVPositiveSwCount, (int32_t Value))                    \
  M(GET, 185, 513, double, MVPositiveSwScale, ())                               \
  M(PUT, 186, 513, void, MVPositiveSwScale, (double Value))                     \
  M(GET, 187, 514, int32_t, MVNegativeSwCount, ())                              \
  M(PUT, 188, 514, void, MVNegativeSwCount, (int32_t Value))                    \
  M(GET, 189, 515, double, MVNegativeSwScale, ())                               \
  M(PUT, 190, 515, void, MVNegativeSwScale, (double Value))                     \
  M(GET, 191, 516, double, InomMV, ())                                          \
  M(PUT, 192, 516, void, InomMV, (double Value))

// Carries what the three kinds have in common. WindingGroupRecord cannot be declared at this level
// with one type, because each kind returns a different record; it is left to the interfaces below.
class IPowerTransformer3W : public virtual IPowerTransformer {
 public:
  static constexpr TGUID IID = "{641100BC-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Short-circuit values belong to a pair of windings, and three windings make the pairs Hi_Me,
  // Hi_Lo and Me_Lo, hence three Uk and three ShortCircuitLeakage properties. Idle values are not
  // per pair and stay single. Fourteen read-write properties, one read-only and one method take 14
  // * 2 + 2 = 30 slots, 163 to 192, so the kinds begin at 193.
  TAVEX_DISPATCH_MEMBERS(IPowerTransformer3W, TAVEX_IPOWERTRANSFORMER3W_MEMBERS)
};
inline constexpr TGUID CLASS_PowerTransformer3W = "{641100BD-170B-11D7-A13A-0050BF5A903A}"_guid;

// The same slot 193, dispid 601 and name recur in the split-winding and auto-transformer lists
// with other record types. Code that holds an IPowerTransformer3W must query for the exact kind
// before it reads this record; a call through the wrong kind's layout would misread the result.
#define TAVEX_IPOWERTRANSFORMER3WPROPER_MEMBERS(M) \
  M(GET, 193, 601, Trans3WWindingGroupRecord, WindingGroupRecord, ())

class IPowerTransformer3WProper : public virtual IPowerTransformer3W {
 public:
  static constexpr TGUID IID = "{641100BE-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerTransformer3WProper, TAVEX_IPOWERTRANSFORMER3WPROPER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerTransformer3WProper = "{641100BF-170B-11D7-A13A-0050BF5A903A}"_guid;

#define TAVEX_IPOWERTRANSFORMERSW_MEMBERS(M) \
  M(GET, 193, 601, TransSWWindingGroupRecord, WindingGroupRecord, ())

// Inherits the Me and Lo members under their three-winding names. With both standing for
// low-voltage windings, Uk_Me_Lo is the value between those two, while Uk_Hi_Me and Uk_Hi_Lo run
// from the high side to each of them.
class IPowerTransformerSW : public virtual IPowerTransformer3W {
 public:
  static constexpr TGUID IID = "{641100C0-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerTransformerSW, TAVEX_IPOWERTRANSFORMERSW_MEMBERS)
};
inline constexpr TGUID CLASS_PowerTransformerSW = "{641100C1-170B-11D7-A13A-0050BF5A903A}"_guid;

#define TAVEX_IPOWERTRANSFORMERAUTO_MEMBERS(M) \
  M(GET, 193, 601, TransAutoWindingGroupRecord, WindingGroupRecord, ())

class IPowerTransformerAuto : public virtual IPowerTransformer3W {
 public:
  static constexpr TGUID IID = "{641100C2-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Completes the longest chain of the file: IPowerEquipment up to slot 120, IPowerTransformer 121
  // to 162, IPowerTransformer3W 163 to 192, then this one row at 193. A change of length at any
  // level has to be carried through the levels below it.
  TAVEX_DISPATCH_MEMBERS(IPowerTransformerAuto, TAVEX_IPOWERTRANSFORMERAUTO_MEMBERS)
};
inline constexpr TGUID CLASS_PowerTransformerAuto = "{641100C3-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Линейный регулятор": no winding group and no tapping scheme.
#define TAVEX_IPOWERLINEARCONTROL_MEMBERS(M)                          \
  M(GET, 163, 501, LinearControlTypeRecord, TransformerType, ())      \
  M(GET, 164, 502, int32_t, TransformerTypeID, ())                    \
  M(PUT, 165, 502, void, TransformerTypeID, (int32_t Value))          \
  M(GET, 166, 503, int32_t, TurnRatio, ())                            \
  M(PUT, 167, 503, void, TurnRatio, (int32_t Value))                  \
  M(GET, 168, 504, double, IdleLeakage_min, ())                       \
  M(PUT, 169, 504, void, IdleLeakage_min, (double Value))             \
  M(GET, 170, 505, double, IdleLeakage_max, ())                       \
  M(PUT, 171, 505, void, IdleLeakage_max, (double Value))             \
  M(GET, 172, 506, double, ShortCircuitLeakage, ())                   \
  M(PUT, 173, 506, void, ShortCircuitLeakage, (double Value))         \
  M(GET, 174, 507, double, Iidle_min, ())                             \
  M(PUT, 175, 507, void, Iidle_min, (double Value))                   \
  M(GET, 176, 508, double, Iidle_max, ())                             \
  M(PUT, 177, 508, void, Iidle_max, (double Value))

// Deriving from IPowerTransformer keeps the inherited slots, so WindingGroupID (131 and 132) and
// TappingSchemeID (148 and 149) can still be called on a linear regulator. They cannot be left out
// for this kind alone, because the common prefix is what lets it be used as an IPowerTransformer.
class IPowerLinearControl : public virtual IPowerTransformer {
 public:
  static constexpr TGUID IID = "{641100C4-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Idle current and idle leakage come as a minimum and a maximum, where the transformers have one
  // value each. TurnRatio is an int32_t and so carries no fraction. Seven read-write properties
  // and one read-only fill 7 * 2 + 1 = 15 slots, 163 to 177.
  TAVEX_DISPATCH_MEMBERS(IPowerLinearControl, TAVEX_IPOWERLINEARCONTROL_MEMBERS)
};
inline constexpr TGUID CLASS_PowerLinearControl = "{641100C5-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Трансформатор тока": five secondary windings with their accuracy classes
// (read from the catalogue at each call) and actual loads.
#define TAVEX_IPOWERCURRENTTRANSFORMER_MEMBERS(M)                      \
  M(GET, 121, 401, int32_t, CurrentTransTypeID, ())                    \
  M(PUT, 122, 401, void, CurrentTransTypeID, (int32_t Value))          \
  M(GET, 123, 402, CurrentTransTypeRecord, CurrentTransType, ())       \
  M(GET, 124, 403, QString, Phase, ())                                 \
  M(PUT, 125, 403, void, Phase, (const QString& Value))                \
  M(GET, 126, 404, QString, RegisterNum, ())                           \
  M(PUT, 127, 404, void, RegisterNum, (const QString& Value))          \
  M(GET, 128, 405, double, ActualLoad1, ())                            \
  M(PUT, 129, 405, void, ActualLoad1, (double Value))                  \
  M(GET, 130, 406, double, ActualLoad2, ())                            \
  M(PUT, 131, 406, void, ActualLoad2, (double Value))                  \
  M(GET, 132, 407, double, ActualLoad3, ())                            \
  M(PUT, 133, 407, void, ActualLoad3, (double Value))                  \
  M(GET, 134, 408, double, ActualLoad4, ())                            \
  M(PUT, 135, 408, void, ActualLoad4, (double Value))                  \
  M(GET, 136, 409, double, ActualLoad5, ())                            \
  M(PUT, 137, 409, void, ActualLoad5, (double Value))                  \
  M(GET, 138, 410, QString, SealNum, ())                               \
  M(PUT, 139, 410, void, SealNum, (const QString& Value))              \
  M(GET, 140, 411, int32_t, LoadScheme, ())                            \
  M(PUT, 141, 411, void, LoadScheme, (int32_t Value))                  \
  M(GET, 142, 412, double, InomPrim, ())                               \
  M(PUT, 143, 412, void, InomPrim, (double Value))                     \
  M(GET, 144, 413, double, InomSec, ())                                \
  M(PUT, 145, 413, void, InomSec, (double Value))                      \
  M(GET, 146, 414, int32_t, AccurID1, ())                              \
  M(PUT, 147, 414, void, AccurID1, (int32_t Value))                    \
  M(GET, 148, 415, AccurCurrentTransRecord, AccurType1, ())            \
  M(GET, 149, 416, int32_t, AccurID2, ())                              \
  M(PUT, 150, 416, void, AccurID2, (int32_t Value))                    \
  M(GET, 151, 417, AccurCurrentTransRecord, AccurType2, ())            \
  M(GET, 152, 418, int32_t, AccurID3, ())                              \
  M(PUT, 153, 418, void, AccurID3, (int32_t Value))                    \
  M(GET, 154, 419, AccurCurrentTransRecord, AccurType3, ())            \
  M(GET, 155, 420, int32_t, AccurID4, ())                              \
  M(PUT, 156, 420, void, AccurID4, (int32_t Value))                    \
  M(GET, 157, 421, AccurCurrentTransRecord, AccurType4, ())            \
  M(GET, 158, 422, int32_t, AccurID5, ())                              \
  M(PUT, 159, 422, void, AccurID5, (int32_t Value))                    \
  M(GET, 160, 423, AccurCurrentTransRecord, AccurType5, ())

// The windings are separate members, not an array, but their numbers are regular. For winding n
// the dispid of ActualLoad is 404 + n, of AccurID 412 + 2n and of AccurType 413 + 2n; winding 3
// thus has 407, 418 and 419.
class IPowerCurrentTransformer : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100D8-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Each accuracy class takes three slots, get ID, put ID and read-only record: winding 1 has 146
  // to 148 and winding 5 has 158 to 160. The record has no put, so a class is chosen by its ID.
  // Members for another winding could not sit beside ActualLoad5 without moving SealNum and all
  // that follows; they would have to start at slot 161.
  TAVEX_DISPATCH_MEMBERS(IPowerCurrentTransformer, TAVEX_IPOWERCURRENTTRANSFORMER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerCurrentTransformer = "{641100D9-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Группа трансформаторов тока": the connection schemes of the secondary
// windings its current transformers share.
#define TAVEX_IPOWERCURRENTTRANSGROUP_MEMBERS(M)               \
  M(GET, 121, 401, int32_t, WindingScheme1ID, ())              \
  M(PUT, 122, 401, void, WindingScheme1ID, (int32_t Value))    \
  M(GET, 123, 402, int32_t, WindingScheme2ID, ())              \
  M(PUT, 124, 402, void, WindingScheme2ID, (int32_t Value))    \
  M(GET, 125, 403, int32_t, WindingScheme3ID, ())              \
  M(PUT, 126, 403, void, WindingScheme3ID, (int32_t Value))    \
  M(GET, 127, 404, int32_t, WindingScheme4ID, ())              \
  M(PUT, 128, 404, void, WindingScheme4ID, (int32_t Value))    \
  M(GET, 129, 405, int32_t, WindingScheme5ID, ())              \
  M(PUT, 130, 405, void, WindingScheme5ID, (int32_t Value))

// Scheme n has dispid 400 + n and slots 119 + 2n and 120 + 2n, so WindingScheme5ID is 405 at 129
// and 130. The suffixes 1 to 5 correspond to those of ActualLoad and AccurID on
// IPowerCurrentTransformer.
class IPowerCurrentTransGroup : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100A6-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerCurrentTransGroup, TAVEX_IPOWERCURRENTTRANSGROUP_MEMBERS)
};
inline constexpr TGUID CLASS_PowerCurrentTransGroup = "{641100A7-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Трансформатор напряжения": the schemes of three windings; the two phase
// shifts of its winding group live in the loaded object only.
#define TAVEX_IPOWERVOLTAGETRANSFORMER_MEMBERS(M)                    \
  M(GET, 121, 401, int32_t, VoltageTransTypeID, ())                  \
  M(PUT, 122, 401, void, VoltageTransTypeID, (int32_t Value))        \
  M(GET, 123, 402, VoltageTransTypeRecord, VoltageTransType, ())     \
  M(GET, 124, 403, int32_t, WindingSchemeHVID, ())                   \
  M(PUT, 125, 403, void, WindingSchemeHVID, (int32_t Value))         \
  M(GET, 126, 404, int32_t, WindingSchemeMVID, ())                   \
  M(PUT, 127, 404, void, WindingSchemeMVID, (int32_t Value))         \
  M(GET, 128, 405, int32_t, WindingSchemeLVID, ())                   \
  M(PUT, 129, 405, void, WindingSchemeLVID, (int32_t Value))         \
  M(GET, 130, 406, int32_t, OilModelID, ())                          \
  M(PUT, 131, 406, void, OilModelID, (int32_t Value))                \
  M(GET, 132, 407, OilTypeRecord, OilModel, ())                      \
  M(GET, 133, 408, QString, WindingSchemeHVString, ())               \
  M(GET, 134, 409, QString, WindingSchemeMVString, ())               \
  M(GET, 135, 410, QString, WindingSchemeLVString, ())               \
  M(GET, 136, 411, QString, WindingGroup, ())                        \
  M(GET, 137, 412, int32_t, Lagging_Hi_Me, ())                       \
  M(PUT, 138, 412, void, Lagging_Hi_Me, (int32_t Value))             \
  M(GET, 139, 413, int32_t, Lagging_Hi_Lo, ())                       \
  M(PUT, 140, 413, void, Lagging_Hi_Lo, (int32_t Value))             \
  M(GET, 141, 414, QString, Phase, ())                               \
  M(PUT, 142, 414, void, Phase, (const QString& Value))              \
  M(GET, 143, 415, QString, RegisterNum, ())                         \
  M(PUT, 144, 415, void, RegisterNum, (const QString& Value))        \
  M(GET, 145, 416, double, ActualLoadPri, ())                        \
  M(PUT, 146, 416, void, ActualLoadPri, (double Value))              \
  M(GET, 147, 417, double, ActualLoadAdd, ())                        \
  M(PUT, 148, 417, void, ActualLoadAdd, (double Value))              \
  M(GET, 149, 418, QString, SealNum, ())                             \
  M(PUT, 150, 418, void, SealNum, (const QString& Value))

// Lagging_Hi_Me and Lagging_Hi_Lo have puts like the stored properties, but since they live in the
// loaded object only, a value put there lasts no longer than that object.
class IPowerVoltageTransformer : public virtual IPowerEquipment {
 public:
  static constexpr TGUID IID = "{641100DA-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Each winding scheme has a writable ID and a read-only text five dispids later: HV is 403 and
  // 408, MV 404 and 409, LV 405 and 410. Phase is 414 and RegisterNum 415 here, against 403 and
  // 404 on the current transformer, so code shared by the two must go by name.
  TAVEX_DISPATCH_MEMBERS(IPowerVoltageTransformer, TAVEX_IPOWERVOLTAGETRANSFORMER_MEMBERS)
};
inline constexpr TGUID CLASS_PowerVoltageTransformer = "{641100DB-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Группа трансформаторов напряжения": no members of its own.
class IPowerVoltageTransGroup : public virtual IPowerEquipment {
 public:
  // With no members added, this IID is what sets the group apart from other IPowerEquipment; the
  // current transformers' group, by contrast, adds ten slots of its own.
  static constexpr TGUID IID = "{641100A8-170B-11D7-A13A-0050BF5A903A}"_guid;
};
inline constexpr TGUID CLASS_PowerVoltageTransGroup = "{641100A9-170B-11D7-A13A-0050BF5A903A}"_guid;

}  // namespace tavex
