/*
 * Builds eleven COM-style dispatch interfaces from macro tables, one table per class. A row gives
 * the call kind, slot, dispid, result type, member name and parameters; the class under the table
 * pairs it with an IID and hands it to TAVEX_DISPATCH_MEMBERS. The GET and PUT of one property
 * share a dispid but take two successive slots. Numbering restarts at slot 105 and dispid 301 in
 * each table, so a number has meaning only together with its interface. The ToVariant
 * specialisations turn records that some getters return into arrays, where position alone
 * identifies a field.
 */
#pragma once
// The automation interfaces of nets, lines and the parts of lines: air spans,
// air line pieces, cable segments, supports, rope segments, muffs and
// portals. Each derives from IPowerObject and continues its slots; the
// members a kind adds take dispids from 301 up, clear of IPowerObject's.

#include "objects/typelib/interfaces.h"
#include "objects/typelib/own_iids.h"

namespace tavex {

// Wire parameter sets cross automation as arrays of their fields in
// declared order.
template <>
inline TVariant ToVariant<WireParamRecord>(const WireParamRecord& r) {
  // Eight elements with no names attached, so the order is the contract: a reader takes R0 from
  // the third place and Imax from the seventh. b0 comes before g0 here, while the air line piece's
  // own members run g0 (309), then b0 (310); code that copies one layout onto the other would swap
  // the two. A field inserted in the middle shifts the later ones for existing callers.
  return TVariant::ArrayOf({TVariant(r.WireCount), TVariant(r.PerformanceUnomID), TVariant(r.R0), TVariant(r.X0),
                            TVariant(r.b0), TVariant(r.g0), TVariant(r.Imax), TVariant(r.ImaxW)});
}

// "Электрическая сеть": which voltage classes the net carries, one flag per
// class code.
#define TAVEX_IPOWERNET_MEMBERS(M)                      \
  M(GET, 105, 301, bool, Unoms, (int32_t UnomID))       \
  M(PUT, 106, 301, void, Unoms, (int32_t UnomID, bool Value))

// Exposes one indexed property instead of a property per voltage class. The getter takes the class
// code and returns its flag; the setter takes the same code first and the new value last, so
// Unoms(UnomID) is read and Unoms(UnomID, Value) is written, both under dispid 301. The virtual
// base means an object that reaches IPowerObject by several interface paths holds it once. It also
// means a static_cast from IPowerObject down to this class does not compile.
class IPowerNet : public virtual IPowerObject {
 public:
  // Under COM rules an IID stands for a fixed contract. Reordering slots, reusing a dispid or
  // changing a parameter under the same IID would mislead clients already built against it.
  static constexpr TGUID IID = "{64110072-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The table is passed by name, so a member is added to the table and not to the class. Table
  // rows are joined by backslashes: a // comment inside one would swallow the rows after it, and a
  // new last row needs a backslash on the row before it. The parameter list sits in parentheses so
  // that its commas do not split the macro argument; a result type with a bare comma outside angle
  // or round brackets, or inside angle brackets, would split it.
  TAVEX_DISPATCH_MEMBERS(IPowerNet, TAVEX_IPOWERNET_MEMBERS)
};

// "Воздушный пролет": the stretch of an overhead line between two supports.
#define TAVEX_IPOWERAIRSPAN_MEMBERS(M)                                          \
  M(GET, 105, 301, double, Sag, ())                                             \
  M(PUT, 106, 301, void, Sag, (double Value))                                   \
  M(GET, 107, 302, double, Gabarit, ())                                         \
  M(PUT, 108, 302, void, Gabarit, (double Value))                               \
  M(GET, 109, 303, bool, IsTransition, ())                                      \
  M(PUT, 110, 303, void, IsTransition, (bool Value))                            \
  M(GET, 111, 304, QString, Obstacle, ())                                       \
  M(PUT, 112, 304, void, Obstacle, (const QString& Value))                      \
  M(GET, 113, 305, double, WireSpace, ())                                       \
  M(PUT, 114, 305, void, WireSpace, (double Value))                             \
  M(GET, 115, 306, double, StrutSpace, ())                                      \
  M(PUT, 116, 306, void, StrutSpace, (double Value))                            \
  M(GET, 117, 307, int32_t, Support1ID, ())                                     \
  M(PUT, 118, 307, void, Support1ID, (int32_t Value))                           \
  M(GET, 119, 308, int32_t, Support2ID, ())                                     \
  M(PUT, 120, 308, void, Support2ID, (int32_t Value))                           \
  M(GET, 121, 309, ComPtr<IPowerInsulationPack>, Armature, ())                  \
  M(GET, 122, 310, QString, LinePieceGUID1, ())                                 \
  M(PUT, 123, 310, void, LinePieceGUID1, (const QString& Value))                \
  M(GET, 124, 311, QString, LinePieceGUID2, ())                                 \
  M(PUT, 125, 311, void, LinePieceGUID2, (const QString& Value))                \
  M(GET, 126, 312, double, Length, ())                                          \
  M(PUT, 127, 312, void, Length, (double Value))                                \
  M(GET, 128, 313, double, Obstacle_Gabarit, ())                                \
  M(PUT, 129, 313, void, Obstacle_Gabarit, (double Value))                      \
  M(GET, 130, 314, int32_t, TerritoryID, ())                                    \
  M(PUT, 131, 314, void, TerritoryID, (int32_t Value))                          \
  M(METHOD, 132, 315, int32_t, GetParentLineID, (int32_t UnomID))               \
  M(METHOD, 133, 316, ComPtr<IPowerObject>, GetParentLineObject, (int32_t UnomID)) \
  M(GET, 134, 317, int32_t, WireTypeID, ())                                     \
  M(PUT, 135, 317, void, WireTypeID, (int32_t Value))                           \
  M(GET, 136, 318, int32_t, PowerRopeID, ())                                    \
  M(PUT, 137, 318, void, PowerRopeID, (int32_t Value))

// Ties a span to its surroundings by two kinds of key: the supports, territory, wire type and rope
// are integer ids, while the two line pieces are GUID strings. Armature has a getter only, so the
// pack is reached through the returned object and cannot be replaced here. GetParentLineObject
// gives an IPowerObject, so a caller that wants line members must ask that object for IPowerLine.
class IPowerAirSpan : public virtual IPowerObject {
 public:
  // Differs from its neighbours' literals in the last digits of the first group only (78 here, 76
  // for the air line piece, 74 for the line, 72 for the net), so a copied line is easy to leave
  // unedited. Two interfaces with one IID could not be told apart by a query.
  static constexpr TGUID IID = "{64110078-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Slots run from 105 to 137 without a gap: 18 dispids, 15 of them with a setter as well.
  // WireTypeID and PowerRopeID follow the two parent line methods, so the methods keep 315 and
  // 316. New members belong after slot 137 and dispid 318 for the same reason.
  TAVEX_DISPATCH_MEMBERS(IPowerAirSpan, TAVEX_IPOWERAIRSPAN_MEMBERS)
};

// "Отрезок ВЛЭП": a stretch of an overhead line strung with one kind of
// wire. Phases are the mask A = 8, B = 4, C = 2, N = 1.
#define TAVEX_IPOWERAIRLINEPIECE_MEMBERS(M)                                     \
  M(GET, 105, 301, int32_t, WireTypeID, ())                                     \
  M(PUT, 106, 301, void, WireTypeID, (int32_t Value))                           \
  M(GET, 107, 302, QString, WireTypeDesc, ())                                   \
  M(GET, 108, 303, WireTypeRecord, WireType, ())                                \
  M(GET, 109, 304, QString, Model, ())                                          \
  M(GET, 110, 305, QString, Material, ())                                       \
  M(GET, 111, 306, double, Section, ())                                         \
  M(GET, 112, 307, double, R0, ())                                              \
  M(GET, 113, 308, double, X0, ())                                              \
  M(GET, 114, 309, double, g0, ())                                              \
  M(GET, 115, 310, double, b0, ())                                              \
  M(GET, 116, 311, double, Imax, ())                                            \
  M(GET, 117, 312, double, ImaxW, ())                                           \
  M(GET, 118, 313, double, Length, ())                                          \
  M(PUT, 119, 313, void, Length, (double Value))                                \
  M(GET, 120, 314, int32_t, WireCount, ())                                      \
  M(GET, 121, 315, int32_t, PerformanceUnomID, ())                              \
  M(GET, 122, 316, int32_t, WireParamID, ())                                    \
  M(PUT, 123, 316, void, WireParamID, (int32_t Value))                          \
  M(GET, 124, 317, WireParamRecord, WireParam, ())                              \
  M(GET, 125, 318, uint32_t, Phases, ())                                        \
  M(PUT, 126, 318, void, Phases, (uint32_t Value))                              \
  M(GET, 127, 319, int32_t, WireParamAID, ())                                   \
  M(PUT, 128, 319, void, WireParamAID, (int32_t Value))                         \
  M(GET, 129, 320, WireParamRecord, WireParamA, ())                             \
  M(GET, 130, 321, int32_t, WireParamBID, ())                                   \
  M(PUT, 131, 321, void, WireParamBID, (int32_t Value))                         \
  M(GET, 132, 322, WireParamRecord, WireParamB, ())                             \
  M(GET, 133, 323, int32_t, WireParamCID, ())                                   \
  M(PUT, 134, 323, void, WireParamCID, (int32_t Value))                         \
  M(GET, 135, 324, WireParamRecord, WireParamC, ())                             \
  M(GET, 136, 325, int32_t, WireParamNID, ())                                   \
  M(PUT, 137, 325, void, WireParamNID, (int32_t Value))                         \
  M(GET, 138, 326, WireParamRecord, WireParamN, ())                             \
  M(GET, 139, 327, int32_t, WireCountA, ())                                     \
  M(GET, 140, 328, int32_t, WireCountB, ())                                     \
  M(GET, 141, 329, int32_t, WireCountC, ())                                     \
  M(GET, 142, 330, int32_t, WireCountN, ())                                     \
  M(METHOD, 143, 331, int32_t, GetParentLineID, (int32_t UnomID))               \
  M(METHOD, 144, 332, ComPtr<IPowerObject>, GetParentLineObject, (int32_t UnomID))

// Splits the wire data into ids that can be written and values that can only be read. WireTypeID
// and the WireParam ids have setters; the type and parameter records, the model, the material, the
// per-phase wire counts and the electrical values have getters only. Besides the common
// WireParamID there is a separate id and record for A, B, C and N. Phases combines the mask bits
// by addition: A, B and C give 8 + 4 + 2 = 14, the neutral makes it 15, and B with the neutral
// alone gives 4 + 1 = 5.
class IPowerAirLinePiece : public virtual IPowerObject {
 public:
  // Must stay distinct from the span's IID: both interfaces start at slot 105 and dispid 301, so a
  // client holding the wrong one would read Sag, a double, where it expects the integer
  // WireTypeID.
  static constexpr TGUID IID = "{64110076-170B-11D7-A13A-0050BF5A903A}"_guid;
  // WireParam and its A, B, C and N variants return WireParamRecord, whose conversion is
  // specialised near the top of the file. C++ requires an explicit specialisation to be declared
  // before the first use that would instantiate the template, so that function has to stay ahead
  // of any code that converts these results.
  TAVEX_DISPATCH_MEMBERS(IPowerAirLinePiece, TAVEX_IPOWERAIRLINEPIECE_MEMBERS)
};

// "Отрезок кабеля": one stretch of a cable laid under the same conditions.
#define TAVEX_IPOWERCABLESEGMENT_MEMBERS(M)                                     \
  M(GET, 105, 301, int32_t, CableTypeID, ())                                    \
  M(PUT, 106, 301, void, CableTypeID, (int32_t Value))                          \
  M(GET, 107, 302, QString, CableTypeDesc, ())                                  \
  M(GET, 108, 303, CableTypeRecord, CableType, ())                              \
  M(GET, 109, 304, QString, Model, ())                                          \
  M(GET, 110, 305, QString, Material, ())                                       \
  M(GET, 111, 306, double, Section, ())                                         \
  M(GET, 112, 307, double, R0, ())                                              \
  M(GET, 113, 308, double, X0, ())                                              \
  M(GET, 114, 309, double, g0, ())                                              \
  M(GET, 115, 310, double, b0, ())                                              \
  M(GET, 116, 311, double, Imax, ())                                            \
  M(PUT, 117, 311, void, Imax, (double Value))                                  \
  M(GET, 118, 312, double, ImaxW, ())                                           \
  M(PUT, 119, 312, void, ImaxW, (double Value))                                 \
  M(GET, 120, 313, double, Length, ())                                          \
  M(PUT, 121, 313, void, Length, (double Value))                                \
  M(GET, 122, 314, int32_t, ParallelCount, ())                                  \
  M(PUT, 123, 314, void, ParallelCount, (int32_t Value))                        \
  M(GET, 124, 315, int32_t, LayoutTypeID, ())                                   \
  M(PUT, 125, 315, void, LayoutTypeID, (int32_t Value))                         \
  M(GET, 126, 316, QString, LayoutTypeString, ())                               \
  M(GET, 127, 317, uint32_t, Phases, ())                                        \
  M(PUT, 128, 317, void, Phases, (uint32_t Value))                              \
  M(METHOD, 129, 318, int32_t, GetParentLineID, (int32_t UnomID))               \
  M(METHOD, 130, 319, ComPtr<IPowerObject>, GetParentLineObject, (int32_t UnomID))

// Close to the air line piece, but not interchangeable with it. Dispids 304 to 313 name the same
// properties in both, from Model to Length, yet Imax and ImaxW have setters here and are read-only
// there. From that point the slots part: slot 117 writes Imax on a cable segment and reads ImaxW
// on an air line piece. Phases is 317 here and 318 there.
class IPowerCableSegment : public virtual IPowerObject {
 public:
  // Taken from own_iids instead of a literal. As IID is constexpr, the constant named there must
  // itself be usable at compile time; one filled in at run time would not build.
  static constexpr TGUID IID = own_iids::IID_IPowerCableSegment;
  // LayoutTypeID is the writable side of the laying conditions and LayoutTypeString has a getter
  // only, so a change goes in by id and never as text through this interface. The same pairing
  // returns in the cable line.
  TAVEX_DISPATCH_MEMBERS(IPowerCableSegment, TAVEX_IPOWERCABLESEGMENT_MEMBERS)
};

// Rope grades, support kinds and foundations cross automation as arrays of
// their fields in declared order.
template <>
inline TVariant ToVariant<RopeTypeRecord>(const RopeTypeRecord& r) {
  // Five elements: description, section, wire count, Pbreak, weight. One conversion serves two
  // getters, StayRopeType on a support and RopeType on a rope segment, so a change in this order
  // reaches callers of both.
  return TVariant::ArrayOf(
      {TVariant(r.Description), TVariant(r.Section), TVariant(r.WireCount), TVariant(r.Pbreak), TVariant(r.Weight)});
}
// The inline is needed: a full specialisation is an ordinary function to the linker and does not
// become inline by being a template. Without it, two source files that include this header would
// each define the function and the link would fail.
template <>
inline TVariant ToVariant<SupportTypeRecord>(const SupportTypeRecord& r) {
  // Seventeen elements, by position. References to other tables travel as bare ids: BaseTypeID,
  // the eighth, does not bring the foundation's data along, which a support offers separately
  // through SupportBaseType. Several fields, among them StayCount, BasePostCount, PostTypeID and
  // RigelTypeID, also exist as writable properties of IPowerSupport; this array carries the values
  // in the record passed in, so it is no substitute for reading those properties.
  return TVariant::ArrayOf({TVariant(r.Description), TVariant(r.Purpose), TVariant(r.CircuitCount),
                            TVariant(r.PhaseCount), TVariant(r.PostTypeID), TVariant(r.Height),
                            TVariant(r.BasePostCount), TVariant(r.BaseTypeID), TVariant(r.WireLocationID),
                            TVariant(r.StayCount), TVariant(r.UnomID), TVariant(r.InstallMethodID),
                            TVariant(r.MaxTurningAngle), TVariant(r.ImageFileType), TVariant(r.AnchorPlateTypeID),
                            TVariant(r.RigelTypeID), TVariant(r.StayRopeTypeID)});
}
// Serves the SupportBaseType getter of IPowerSupport. Like its siblings it has to be visible
// before a conversion of this record is first instantiated, or the program is ill-formed.
template <>
inline TVariant ToVariant<SupportBaseTypeRecord>(const SupportBaseTypeRecord& r) {
  // The two consumption figures stand third and fourth, concrete before iron, with the weight
  // last. Nothing in the array labels them, so swapping them would go unnoticed by a reader that
  // only checks the types.
  return TVariant::ArrayOf({TVariant(r.Description), TVariant(r.ConcreteModel), TVariant(r.ConcreteConsumpt),
                            TVariant(r.IronConsumpt), TVariant(r.Weight)});
}

// "Линия электропередачи": a line of a voltage class or a line segment, with
// the integral parameters its pieces give (PowerLineTypeConstants is in
// db/types/type_library.h); supports take their owner as a line through it.
#define TAVEX_IPOWERLINE_MEMBERS(M)                                             \
  M(GET, 105, 301, PowerLineTypeConstants, LineType, ())                        \
  M(GET, 106, 302, double, UnomValue, ())                                       \
  M(GET, 107, 303, double, ProjectR, ())                                        \
  M(PUT, 108, 303, void, ProjectR, (double Value))                              \
  M(GET, 109, 304, double, ProjectX, ())                                        \
  M(PUT, 110, 304, void, ProjectX, (double Value))                              \
  M(GET, 111, 305, double, ProjectLength, ())                                   \
  M(PUT, 112, 305, void, ProjectLength, (double Value))                         \
  M(GET, 113, 306, double, R, ())                                               \
  M(GET, 114, 307, double, X, ())                                               \
  M(GET, 115, 308, double, Length, ())                                          \
  M(METHOD, 116, 309, void, RecomputeParams, ())                                \
  M(GET, 117, 310, double, Imax, ())                                            \
  M(GET, 118, 311, double, ImaxW, ())                                           \
  M(GET, 119, 312, double, g, ())                                               \
  M(GET, 120, 313, double, b, ())                                               \
  M(GET, 121, 314, int32_t, AirLinePieceCount, ())                              \
  M(GET, 122, 315, int32_t, CableCount, ())                                     \
  M(GET, 123, 316, int32_t, WindConditions, ())                                 \
  M(PUT, 124, 316, void, WindConditions, (int32_t Value))                       \
  M(GET, 125, 317, int32_t, IceConditions, ())                                  \
  M(PUT, 126, 317, void, IceConditions, (int32_t Value))                        \
  M(GET, 127, 318, QString, SpecialConditions, ())                              \
  M(PUT, 128, 318, void, SpecialConditions, (const QString& Value))             \
  M(GET, 129, 319, double, LengthWeight, ())                                    \
  M(PUT, 130, 319, void, LengthWeight, (double Value))                          \
  M(GET, 131, 320, double, LengthWind, ())                                      \
  M(PUT, 132, 320, void, LengthWind, (double Value))                            \
  M(GET, 133, 321, double, LengthOverall, ())                                   \
  M(PUT, 134, 321, void, LengthOverall, (double Value))                         \
  M(GET, 135, 322, ComPtr<IAddress>, Address, ())                               \
  M(GET, 136, 323, int32_t, SegmentTypeID, ())                                  \
  M(PUT, 137, 323, void, SegmentTypeID, (int32_t Value))                        \
  M(GET, 138, 324, int32_t, SupportBranchID, ())                                \
  M(PUT, 139, 324, void, SupportBranchID, (int32_t Value))                      \
  M(GET, 140, 325, double, LengthAirLinePiece, ())                              \
  M(GET, 141, 326, double, LengthCable, ())                                     \
  M(GET, 142, 327, int32_t, SpanCount, ())                                      \
  M(GET, 143, 328, int32_t, SupportCount, ())                                   \
  M(GET, 144, 329, QString, BranchesSupports, ())                               \
  M(GET, 145, 330, int32_t, BranchesCount, ())                                  \
  M(METHOD, 146, 331, int32_t, GetParentLineID, (int32_t UnomID))               \
  M(METHOD, 147, 332, ComPtr<IPowerObject>, GetParentLineObject, (int32_t UnomID)) \
  M(GET, 148, 333, int32_t, DispLineID, ())                                     \
  M(PUT, 149, 333, void, DispLineID, (int32_t Value))                           \
  M(METHOD, 150, 334, bool, ChangeLineType, (PowerObjectTypesConstants ObjectType, bool ProcessChildren))

// Keeps two sets of line figures apart. ProjectR, ProjectX and ProjectLength can be written; R, X,
// Length, g, b, Imax and ImaxW have getters only, and so do the counts of pieces, cables, spans
// and supports. RecomputeParams returns nothing, so its outcome is looked up through the getters
// afterwards. LineType has no setter either: a change goes through ChangeLineType, which takes a
// PowerObjectTypesConstants value and not the PowerLineTypeConstants that LineType returns, and
// reports by a bool.
class IPowerLine : public virtual IPowerObject {
 public:
  // The interface to ask for when GetParentLineObject of a span, support or cable part hands back
  // a plain IPowerObject and line members are needed.
  static constexpr TGUID IID = "{64110074-170B-11D7-A13A-0050BF5A903A}"_guid;
  // ChangeLineType is the one member in these tables with two parameters beside the indexed Unoms
  // setter. Its parentheses keep the pair together as the sixth argument of the row; without them
  // the row would have seven arguments and the macro would not match. The table covers slots 105
  // to 150 and dispids 301 to 334.
  TAVEX_DISPATCH_MEMBERS(IPowerLine, TAVEX_IPOWERLINE_MEMBERS)
};

// "Опора ЛЭП": a pole or tower of an overhead line.
#define TAVEX_IPOWERSUPPORT_MEMBERS(M)                                          \
  M(GET, 105, 301, int32_t, LineID1, ())                                        \
  M(PUT, 106, 301, void, LineID1, (int32_t Value))                              \
  M(GET, 107, 302, int32_t, LineID2, ())                                        \
  M(PUT, 108, 302, void, LineID2, (int32_t Value))                              \
  M(GET, 109, 303, int32_t, SupportTypeID, ())                                  \
  M(PUT, 110, 303, void, SupportTypeID, (int32_t Value))                        \
  M(GET, 111, 304, double, HorizontalGabarit, ())                               \
  M(PUT, 112, 304, void, HorizontalGabarit, (double Value))                     \
  M(GET, 113, 305, double, VerticalGabarit, ())                                 \
  M(PUT, 114, 305, void, VerticalGabarit, (double Value))                       \
  M(GET, 115, 306, bool, HasRigel, ())                                          \
  M(PUT, 116, 306, void, HasRigel, (bool Value))                                \
  M(GET, 117, 307, QString, LineName1, ())                                      \
  M(GET, 118, 308, QString, LineName2, ())                                      \
  M(GET, 119, 309, SupportTypeRecord, SupportType, ())                          \
  M(GET, 120, 310, SupportBaseTypeRecord, SupportBaseType, ())                  \
  M(GET, 121, 311, ComPtr<IPowerInsulationPack>, Insulators, ())                \
  M(GET, 122, 312, bool, IsAngle, ())                                           \
  M(GET, 123, 313, bool, IsAnchor, ())                                          \
  M(PUT, 124, 313, void, IsAnchor, (bool Value))                                \
  M(GET, 125, 314, bool, IsTransposition, ())                                   \
  M(PUT, 126, 314, void, IsTransposition, (bool Value))                         \
  M(GET, 127, 315, int32_t, StayRopeTypeID, ())                                 \
  M(PUT, 128, 315, void, StayRopeTypeID, (int32_t Value))                       \
  M(GET, 129, 316, RopeTypeRecord, StayRopeType, ())                            \
  M(METHOD, 130, 317, bool, SaveDrawing, (const QString& FileName))             \
  M(GET, 131, 318, double, GapValue, ())                                        \
  M(PUT, 132, 318, void, GapValue, (double Value))                              \
  M(GET, 133, 319, int32_t, GapCount, ())                                       \
  M(PUT, 134, 319, void, GapCount, (int32_t Value))                             \
  M(GET, 135, 320, int32_t, StubCount, ())                                      \
  M(PUT, 136, 320, void, StubCount, (int32_t Value))                            \
  M(GET, 137, 321, int32_t, StubMaterial, ())                                   \
  M(PUT, 138, 321, void, StubMaterial, (int32_t Value))                         \
  M(GET, 139, 322, int32_t, KneeCount, ())                                      \
  M(PUT, 140, 322, void, KneeCount, (int32_t Value))                            \
  M(GET, 141, 323, int32_t, KneeMaterial, ())                                   \
  M(PUT, 142, 323, void, KneeMaterial, (int32_t Value))                         \
  M(GET, 143, 324, int32_t, StayCount, ())                                      \
  M(PUT, 144, 324, void, StayCount, (int32_t Value))                            \
  M(GET, 145, 325, int32_t, BasePostCount, ())                                  \
  M(PUT, 146, 325, void, BasePostCount, (int32_t Value))                        \
  M(GET, 147, 326, int32_t, AnchorPlateTypeID, ())                              \
  M(PUT, 148, 326, void, AnchorPlateTypeID, (int32_t Value))                    \
  M(GET, 149, 327, bool, HasAnchorPlate, ())                                    \
  M(PUT, 150, 327, void, HasAnchorPlate, (bool Value))                          \
  M(GET, 151, 328, int32_t, RigelTypeID, ())                                    \
  M(PUT, 152, 328, void, RigelTypeID, (int32_t Value))                          \
  M(METHOD, 153, 329, int32_t, GetParentLineID, (int32_t UnomID))               \
  M(METHOD, 154, 330, ComPtr<IPowerObject>, GetParentLineObject, (int32_t UnomID)) \
  M(METHOD, 155, 331, int32_t, RefreshExtraLines, ())                           \
  M(GET, 156, 332, int32_t, ExtralineIDs, (int32_t Index))                      \
  M(METHOD, 157, 333, QString, GetExtraLinesAsString, (const QString& BaseLine)) \
  M(GET, 158, 334, int32_t, LeftCircuitLineID, ())                              \
  M(PUT, 159, 334, void, LeftCircuitLineID, (int32_t Value))                    \
  M(GET, 160, 335, int32_t, RightCircuitLineID, ())                             \
  M(PUT, 161, 335, void, RightCircuitLineID, (int32_t Value))                   \
  M(GET, 162, 336, int32_t, MiddleCircuitLineID, ())                            \
  M(PUT, 163, 336, void, MiddleCircuitLineID, (int32_t Value))                  \
  M(GET, 164, 337, int32_t, PostTypeID, ())                                     \
  M(PUT, 165, 337, void, PostTypeID, (int32_t Value))

// Refers to lines in several ways at once: LineID1 and LineID2, the left, right and middle circuit
// ids, and the extra lines. The first two kinds are writable properties. Extra lines have no
// setter: RefreshExtraLines is a method, ExtralineIDs reads one id by index, and
// GetExtraLinesAsString gives text relative to a base line name. LineName1, LineName2 and IsAngle
// are read-only too, whereas IsAnchor and IsTransposition can be set.
class IPowerSupport : public virtual IPowerObject {
 public:
  // Scripts and C++ callers that ask for this interface depend on the value in own_iids, so
  // editing it there changes this interface's identity even though nothing here differs.
  static constexpr TGUID IID = own_iids::IID_IPowerSupport;
  // The longest table, slots 105 to 165, and a mixed one: 24 of its 37 dispids have a setter, so a
  // slot cannot be worked out from a dispid by a fixed offset. SupportTypeID is dispid 303 at
  // slots 109 and 110, while PostTypeID is dispid 337 at 164 and 165. HasRigel and RigelTypeID are
  // separate members, as are HasAnchorPlate and AnchorPlateTypeID; the interface itself does not
  // bind a flag to its id.
  TAVEX_DISPATCH_MEMBERS(IPowerSupport, TAVEX_IPOWERSUPPORT_MEMBERS)
};

// "Отрезок грозозащитного троса".
#define TAVEX_IPOWERROPE_MEMBERS(M)                                             \
  M(GET, 105, 301, int32_t, RopeTypeID, ())                                     \
  M(PUT, 106, 301, void, RopeTypeID, (int32_t Value))                           \
  M(GET, 107, 302, RopeTypeRecord, RopeType, ())                                \
  M(GET, 108, 303, QString, Model, ())                                          \
  M(GET, 109, 304, double, Length, ())                                          \
  M(PUT, 110, 304, void, Length, (double Value))                                \
  M(GET, 111, 305, int32_t, RopeFasteningID, ())                                \
  M(PUT, 112, 305, void, RopeFasteningID, (int32_t Value))                      \
  M(GET, 113, 306, QString, RopeFasteningString, ())                            \
  M(GET, 114, 307, ComPtr<IPowerInsulationPack>, Armature, ())                  \
  M(GET, 115, 308, int32_t, Support1ID, ())                                     \
  M(PUT, 116, 308, void, Support1ID, (int32_t Value))                           \
  M(GET, 117, 309, int32_t, Support2ID, ())                                     \
  M(PUT, 118, 309, void, Support2ID, (int32_t Value))                           \
  M(METHOD, 119, 310, int32_t, GetParentLineID, (int32_t UnomID))               \
  M(METHOD, 120, 311, ComPtr<IPowerObject>, GetParentLineObject, (int32_t UnomID))

// Holds its two end supports as ids, with the same names as on a span but other numbers:
// Support1ID is dispid 308 here and 307 on IPowerAirSpan. The span has its own pair, written
// through its own interface. RopeType and Model only read; the grade is chosen by writing
// RopeTypeID.
class IPowerRope : public virtual IPowerObject {
 public:
  // Needed to tell a rope segment from the other kinds: dispid 301 is an int32_t type id here, on
  // a muff, on a cable segment and on an air line piece, so a mistaken interface could go
  // unnoticed by type alone.
  static constexpr TGUID IID = own_iids::IID_IPowerRope;
  // RopeFasteningID has a setter and RopeFasteningString does not, so the fastening is changed by
  // id. Armature returns an insulation pack, the same interface type as on a span.
  TAVEX_DISPATCH_MEMBERS(IPowerRope, TAVEX_IPOWERROPE_MEMBERS)
};

// "Кабельная муфта".
#define TAVEX_IPOWERMUFF_MEMBERS(M)                                             \
  M(GET, 105, 301, int32_t, MuffTypeID, ())                                     \
  M(PUT, 106, 301, void, MuffTypeID, (int32_t Value))                           \
  M(GET, 107, 302, int32_t, DimentionTypeID, ())                                \
  M(PUT, 108, 302, void, DimentionTypeID, (int32_t Value))                      \
  M(GET, 109, 303, int32_t, CasingTypeID, ())                                   \
  M(PUT, 110, 303, void, CasingTypeID, (int32_t Value))                         \
  M(GET, 111, 304, int32_t, MassTypeID, ())                                     \
  M(PUT, 112, 304, void, MassTypeID, (int32_t Value))                           \
  M(GET, 113, 305, int32_t, ConnectionTypeID, ())                               \
  M(PUT, 114, 305, void, ConnectionTypeID, (int32_t Value))                     \
  M(GET, 115, 306, double, Length, ())                                          \
  M(PUT, 116, 306, void, Length, (double Value))                                \
  M(GET, 117, 307, double, InternalDiameter, ())                                \
  M(PUT, 118, 307, void, InternalDiameter, (double Value))                      \
  M(GET, 119, 308, double, Thickness, ())                                       \
  M(PUT, 120, 308, void, Thickness, (double Value))                             \
  M(METHOD, 121, 309, int32_t, GetParentLineID, (int32_t UnomID))               \
  M(METHOD, 122, 310, ComPtr<IPowerObject>, GetParentLineObject, (int32_t UnomID)) \
  M(GET, 123, 311, QString, MuffTypeDescription, ())                            \
  M(GET, 124, 312, QString, DimentionTypeDescription, ())

// Describes a muff by five type ids and three sizes, which are the eight writable properties. Only
// two of the ids, MuffTypeID and DimentionTypeID, have a matching description getter; for the
// casing, mass and connection types a caller gets the number and has to find the wording
// elsewhere.
class IPowerMuff : public virtual IPowerObject {
 public:
  // A separate IID matters although a muff and a cable segment both offer Length: it is dispid 306
  // here, and 306 on a cable segment is Section, also a double, so a mix-up would return a
  // plausible number.
  static constexpr TGUID IID = own_iids::IID_IPowerMuff;
  // The description getters sit at the end, dispids 311 and 312, after the parent line methods and
  // not beside the ids they describe. Moving them next to those ids would renumber the slots in
  // between.
  TAVEX_DISPATCH_MEMBERS(IPowerMuff, TAVEX_IPOWERMUFF_MEMBERS)
};

// "Портал".
#define TAVEX_IPOWERPORTAL_MEMBERS(M)                                           \
  M(GET, 105, 301, double, HorizontalGabarit, ())                               \
  M(PUT, 106, 301, void, HorizontalGabarit, (double Value))                     \
  M(GET, 107, 302, double, VerticalGabarit, ())                                 \
  M(PUT, 108, 302, void, VerticalGabarit, (double Value))                       \
  M(GET, 109, 303, int32_t, BasisesCount, ())                                   \
  M(PUT, 110, 303, void, BasisesCount, (int32_t Value))                         \
  M(GET, 111, 304, int32_t, BasisTypeID, ())                                    \
  M(PUT, 112, 304, void, BasisTypeID, (int32_t Value))                          \
  M(GET, 113, 305, ComPtr<IPowerInsulationPack>, Insulators, ())

// Has no parent line methods, unlike the supports and the line parts, so code that walks over
// mixed objects cannot count on GetParentLineID here. The clearances and Insulators bear the same
// names as on a support but have other dispids: HorizontalGabarit is 301 here and 304 there,
// Insulators 305 here and 311 there.
class IPowerPortal : public virtual IPowerObject {
 public:
  // Selects the portal's numbering. With a support's dispid 304, a caller after HorizontalGabarit
  // would reach BasisTypeID on a portal.
  static constexpr TGUID IID = own_iids::IID_IPowerPortal;
  // Four properties with setters and one getter make slots 105 to 113. Insulators returns a pack
  // object and takes no assignment, as on a support.
  TAVEX_DISPATCH_MEMBERS(IPowerPortal, TAVEX_IPOWERPORTAL_MEMBERS)
};


// "Кабель": a run of cable segments joined by muffs; its length and current
// limits come from its segments when recomputed.
#define TAVEX_IPOWERCABLE_MEMBERS(M)                                            \
  M(GET, 105, 301, double, Imax, ())                                            \
  M(GET, 106, 302, double, ImaxW, ())                                           \
  M(GET, 107, 303, double, Length, ())                                          \
  M(GET, 108, 304, int32_t, SegmentsCount, ())                                  \
  M(GET, 109, 305, int32_t, MuffsCount, ())                                     \
  M(METHOD, 110, 306, void, RecomputeParams, ())                                \
  M(METHOD, 111, 307, int32_t, GetParentLineID, (int32_t UnomID))               \
  M(METHOD, 112, 308, ComPtr<IPowerObject>, GetParentLineObject, (int32_t UnomID))

// Has no setters at all, so a client cannot store a length or current limit on the cable directly.
// The order that matters is to change the segments first, then call RecomputeParams, then read
// Imax, ImaxW and Length; read before the call, they may still reflect the earlier segments.
class IPowerCable : public virtual IPowerObject {
 public:
  // Kept apart from the cable line's IID because the two interfaces look alike for their first
  // three members and then differ.
  static constexpr TGUID IID = own_iids::IID_IPowerCable;
  // With no setters, slot and dispid advance together: slot 105 is 301, slot 112 is 308. Giving
  // one of these properties a setter in place would break that run and move the later slots; a
  // setter appended at the end can still carry its getter's dispid.
  TAVEX_DISPATCH_MEMBERS(IPowerCable, TAVEX_IPOWERCABLE_MEMBERS)
};

// "Кабельная линия": a line made of cables, with its laying conditions.
#define TAVEX_IPOWERCABLELINE_MEMBERS(M)                                        \
  M(GET, 105, 301, double, Imax, ())                                            \
  M(GET, 106, 302, double, ImaxW, ())                                           \
  M(GET, 107, 303, double, Length, ())                                          \
  M(GET, 108, 304, int32_t, LayoutTypeID, ())                                   \
  M(PUT, 109, 304, void, LayoutTypeID, (int32_t Value))                         \
  M(GET, 110, 305, QString, LayoutTypeString, ())                               \
  M(GET, 111, 306, int32_t, CablesCount, ())                                    \
  M(METHOD, 112, 307, void, RecomputeParams, ())                                \
  M(METHOD, 113, 308, int32_t, GetParentLineID, (int32_t UnomID))               \
  M(METHOD, 114, 309, ComPtr<IPowerObject>, GetParentLineObject, (int32_t UnomID))

// Starts as IPowerCable does, with Imax, ImaxW and Length at 301 to 303, then goes its own way.
// Dispid 304 is the writable LayoutTypeID here and SegmentsCount there, and RecomputeParams moves
// from 306 to 307. A caller that used the cable's 306 on a cable line would therefore read
// CablesCount and recompute nothing.
class IPowerCableLine : public virtual IPowerObject {
 public:
  // Code that handles both cables and cable lines should choose the interface by IID first and
  // only then use a dispid or slot from the matching table.
  static constexpr TGUID IID = own_iids::IID_IPowerCableLine;
  // LayoutTypeID is the sole property with a setter, at slot 109, which puts later slots one step
  // further from their dispids: slot 107 is 303, but slot 110 is 305.
  TAVEX_DISPATCH_MEMBERS(IPowerCableLine, TAVEX_IPOWERCABLELINE_MEMBERS)
};

}  // namespace tavex
