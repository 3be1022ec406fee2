/*
 * Describes four automation interfaces, for a door, a structure, a building and a network object
 * that holds a structure, as macro tables that feed the class bodies. A row gives the kind, vtable
 * slot, dispid, return type, name and parameters; a get and its put share a dispid but take
 * separate slots. Control runs from the outside in: IPowerConstruction hands out an IConstruction,
 * which adds, returns and removes doors through AddDoor, Doors and RemoveDoor. Slots and dispids
 * are a binary contract with callers, so rows must not be renumbered or reordered under the same
 * IID.
 */
#pragma once
// The interfaces of building structures: the structure record with its
// doors ("Сооружение"), the building with an address ("Здание"), the door
// opening, and the substation construction that holds a structure and an
// insulation pack as a network object.

#include "objects/typelib/interfaces.h"

namespace tavex {

// "Дверной проём строения".
#define TAVEX_IPOWERDOOR_MEMBERS(M)                           \
  M(GET, 0, 1, int32_t, Id, ())                               \
  M(GET, 1, 2, int32_t, ConstructionID, ())                   \
  M(PUT, 2, 2, void, ConstructionID, (int32_t Value))         \
  M(GET, 3, 3, QString, DoorName, ())                         \
  M(PUT, 4, 3, void, DoorName, (const QString& Value))        \
  M(GET, 5, 4, double, Width, ())                             \
  M(PUT, 6, 4, void, Width, (double Value))                   \
  M(GET, 7, 5, double, Height, ())                            \
  M(PUT, 8, 5, void, Height, (double Value))                  \
  M(METHOD, 9, 6, void, Refresh, ())                          \
  M(METHOD, 10, 7, void, Post, ())

// A door knows its structure only as a number, ConstructionID; no member of this table leads back
// to the IConstruction object. Id has a get and no put, so a caller cannot choose it here.
class IPowerDoor : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{641100F8-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerDoor, TAVEX_IPOWERDOOR_MEMBERS)
};

// "Сооружение".
#define TAVEX_ICONSTRUCTION_MEMBERS(M)                            \
  M(GET, 0, 1, int32_t, Id, ())                                   \
  M(GET, 1, 2, QString, Comment, ())                              \
  M(PUT, 2, 2, void, Comment, (const QString& Value))             \
  M(METHOD, 3, 3, void, Post, ())                                 \
  M(METHOD, 4, 4, void, Refresh, ())                              \
  M(METHOD, 5, 5, bool, ShowForm, ())                             \
  M(GET, 6, 6, bool, Modified, ())                                \
  M(GET, 7, 7, int32_t, RoofTypeID, ())                           \
  M(PUT, 8, 7, void, RoofTypeID, (int32_t Value))                 \
  M(GET, 9, 8, QString, RoofTypeString, ())                       \
  M(GET, 10, 9, int32_t, WallMaterialID, ())                      \
  M(PUT, 11, 9, void, WallMaterialID, (int32_t Value))            \
  M(GET, 12, 10, QString, WallMaterialString, ())                 \
  M(GET, 13, 11, int32_t, BasisTypeID, ())                        \
  M(PUT, 14, 11, void, BasisTypeID, (int32_t Value))              \
  M(GET, 15, 12, QString, BasisTypeString, ())                    \
  M(GET, 16, 13, int32_t, CrossingTypeID, ())                     \
  M(PUT, 17, 13, void, CrossingTypeID, (int32_t Value))           \
  M(GET, 18, 14, QString, CrossingTypeString, ())                 \
  M(GET, 19, 15, int32_t, WindowTypeID, ())                       \
  M(PUT, 20, 15, void, WindowTypeID, (int32_t Value))             \
  M(GET, 21, 16, QString, WindowTypeString, ())                   \
  M(GET, 22, 17, int32_t, FloorCount, ())                         \
  M(PUT, 23, 17, void, FloorCount, (int32_t Value))               \
  M(GET, 24, 18, double, Height, ())                              \
  M(PUT, 25, 18, void, Height, (double Value))                    \
  M(GET, 26, 19, double, Elevation, ())                           \
  M(PUT, 27, 19, void, Elevation, (double Value))                 \
  M(GET, 28, 20, int32_t, ConstructionTypeID, ())                 \
  M(PUT, 29, 20, void, ConstructionTypeID, (int32_t Value))       \
  M(GET, 30, 21, QString, ConstructionTypeString, ())             \
  M(GET, 31, 22, double, Length, ())                              \
  M(PUT, 32, 22, void, Length, (double Value))                    \
  M(GET, 33, 23, double, Width, ())                               \
  M(PUT, 34, 23, void, Width, (double Value))                     \
  M(METHOD, 35, 24, ComPtr<IPowerDoor>, AddDoor, ())              \
  M(METHOD, 36, 25, void, RemoveDoor, (int32_t Index))            \
  M(GET, 37, 26, int32_t, DoorCount, ())                          \
  M(GET, 38, 27, ComPtr<IPowerDoor>, Doors, (int32_t Index))      \
  M(GET, 39, 28, QString, AsString, ())                           \
  M(PUT, 40, 28, void, AsString, (const QString& Value))

// Six choices (roof, wall, basis, crossing, window and construction type) follow one pattern: a
// number with get and put, then a get-only text under the next dispid. The roof takes slots 7 to 9
// and dispids 7 and 8. A caller therefore changes the number, never the text. Doors and RemoveDoor
// take an Index, which is not the Id that the door itself reports.
class IConstruction : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{64110112-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IConstruction, TAVEX_ICONSTRUCTION_MEMBERS)
};

// "Здание": a structure with an address.
#define TAVEX_IBUILDING_MEMBERS(M) M(GET, 41, 29, ComPtr<IBaseAddress>, Address, ())

// Continues the numbering of IConstruction, whose last row is slot 40 with dispid 28, so Address
// gets slot 41 and dispid 29. A row appended to the structure's table would claim the same
// numbers, so the two tables have to be changed together.
class IBuilding : public virtual IConstruction {
 public:
  static constexpr TGUID IID = "{64110114-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IBuilding, TAVEX_IBUILDING_MEMBERS)
};

// "Строительное сооружение электрических сетей".
#define TAVEX_IPOWERCONSTRUCTION_MEMBERS(M)                          \
  M(GET, 105, 1, ComPtr<IConstruction>, Construction, ())            \
  M(GET, 106, 2, int32_t, ConstructionTypeID, ())                    \
  M(PUT, 107, 2, void, ConstructionTypeID, (int32_t Value))          \
  M(GET, 108, 3, QString, ConstructionTypeString, ())                \
  M(GET, 109, 4, ComPtr<IPowerInsulationPack>, Insulators, ())

// Construction has a get and no put, so a caller edits the structure it is handed and cannot swap
// it for another. ConstructionTypeID has dispid 2 here but 20 in IConstruction, so a dispid looked
// up on one interface must not be used on the other.
class IPowerConstruction : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{64110092-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerConstruction, TAVEX_IPOWERCONSTRUCTION_MEMBERS)
};

}  // namespace tavex
