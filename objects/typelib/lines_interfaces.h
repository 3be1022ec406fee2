#pragma once
// The automation interfaces of nets and of the parts of lines: nets, air
// spans, air line pieces and cable segments. Each derives from IPowerObject
// and continues its slots; the members a kind adds take dispids from 301 up,
// clear of those of IPowerObject.

#include "objects/typelib/interfaces.h"
#include "objects/typelib/own_iids.h"

namespace tavex {

// Wire parameter sets cross automation as arrays of their fields in
// declared order.
template <>
inline TVariant ToVariant<WireParamRecord>(const WireParamRecord& r) {
  return TVariant::ArrayOf({TVariant(r.WireCount), TVariant(r.PerformanceUnomID), TVariant(r.R0), TVariant(r.X0),
                            TVariant(r.b0), TVariant(r.g0), TVariant(r.Imax), TVariant(r.ImaxW)});
}

// "Электрическая сеть": which voltage classes the net carries, one flag per
// class code.
#define TAVEX_IPOWERNET_MEMBERS(M)                      \
  M(GET, 105, 301, bool, Unoms, (int32_t UnomID))       \
  M(PUT, 106, 301, void, Unoms, (int32_t UnomID, bool Value))

class IPowerNet : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{64110072-170B-11D7-A13A-0050BF5A903A}"_guid;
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

class IPowerAirSpan : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{64110078-170B-11D7-A13A-0050BF5A903A}"_guid;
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

class IPowerAirLinePiece : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{64110076-170B-11D7-A13A-0050BF5A903A}"_guid;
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

class IPowerCableSegment : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = own_iids::IID_IPowerCableSegment;
  TAVEX_DISPATCH_MEMBERS(IPowerCableSegment, TAVEX_IPOWERCABLESEGMENT_MEMBERS)
};

}  // namespace tavex
