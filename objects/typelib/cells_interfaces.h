/*
 * Declares three interfaces for network objects, a section, a cell and a group in a cell, from the
 * same kind of row tables as the building interfaces. Their own rows start at slot 105, so a slot
 * added to IPowerObject would shift them all. Dispids start again at 1 in each table, with a get
 * and its put sharing one. Sections and cells hand out their busbars and insulators as interface
 * pointers, while a cell type crosses as a record turned into a variant.
 */
#pragma once
// The dual interfaces of busbar sections, switchgear cells and the groups
// inside a cell. Each extends IPowerObject; its own members follow the
// base's slots.

#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

// The inline is required: a full specialisation is an ordinary function to the linker, so without
// it two source files including this header would both define it. The record is what CellType
// returns at slot 108.
template <>
inline TVariant ToVariant<CellTypeRecord>(const CellTypeRecord& r) { return CatalogueRecordVariant(r); }

// "Секция": a busbar section with its busbars and insulation pack.
#define TAVEX_IPOWERSECTION_MEMBERS(M)                                   \
  M(GET, 105, 1, double, UnomValue, ())                                  \
  M(GET, 106, 2, double, Inom, ())                                       \
  M(PUT, 107, 2, void, Inom, (double Value))                             \
  M(GET, 108, 3, ComPtr<IPowerBuses>, Buses, ())                         \
  M(GET, 109, 4, ComPtr<IPowerInsulationPack>, Insulators, ())           \
  M(GET, 110, 5, double, Pnom, ())                                       \
  M(PUT, 111, 5, void, Pnom, (double Value))                             \
  M(GET, 112, 6, double, Qnom, ())                                       \
  M(PUT, 113, 6, void, Qnom, (double Value))

// UnomValue, Buses and Insulators are get-only, while Inom, Pnom and Qnom can be written.
class IPowerSection : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{64110096-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerSection, TAVEX_IPOWERSECTION_MEMBERS)
};
// Names the class to create, whereas the IID names the interface to ask it for. Both are TGUID
// values, so passing one for the other still compiles; here they differ only in 96 against 97.
inline constexpr TGUID CLASS_PowerSection = "{64110097-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Ячейка, камера": a switchgear cell, chamber or connection.
#define TAVEX_IPOWERCELL_MEMBERS(M)                                      \
  M(GET, 105, 1, int32_t, CellTypeID, ())                                \
  M(PUT, 106, 1, void, CellTypeID, (int32_t Value))                      \
  M(GET, 107, 2, QString, CellTypeString, ())                            \
  M(GET, 108, 3, CellTypeRecord, CellType, ())                           \
  M(GET, 109, 4, int32_t, CellPurposeID, ())                             \
  M(PUT, 110, 4, void, CellPurposeID, (int32_t Value))                   \
  M(GET, 111, 5, QString, CellPurposeString, ())                         \
  M(GET, 112, 6, int32_t, CellNumber, ())                                \
  M(PUT, 113, 6, void, CellNumber, (int32_t Value))                      \
  M(GET, 114, 7, double, Inom, ())                                       \
  M(PUT, 115, 7, void, Inom, (double Value))                             \
  M(GET, 116, 8, ComPtr<IPowerBuses>, Buses, ())                         \
  M(GET, 117, 9, ComPtr<IPowerInsulationPack>, Insulators, ())           \
  M(GET, 118, 10, int32_t, FactoryID, ())                                \
  M(PUT, 119, 10, void, FactoryID, (int32_t Value))                      \
  M(GET, 120, 11, QString, FactoryNumber, ())                            \
  M(PUT, 121, 11, void, FactoryNumber, (const QString& Value))           \
  M(GET, 122, 12, TOleDate, MadeDate, ())                                \
  M(PUT, 123, 12, void, MadeDate, (TOleDate Value))                      \
  M(GET, 124, 13, QString, FactoryString, ())

// Type, purpose and factory are set by number and read back as text. FactoryString stands apart
// from FactoryID, at dispid 13 against 10, and moving it next to its number would shift the rows
// between. Inom, Buses and Insulators also exist on IPowerSection under other dispids: Buses is 8
// here and 3 there.
class IPowerCell : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{64110098-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerCell, TAVEX_IPOWERCELL_MEMBERS)
};
inline constexpr TGUID CLASS_PowerCell = "{64110099-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Группа в ячейке": a numbered group with a postal address.
#define TAVEX_IPOWERCELLGROUP_MEMBERS(M)                                 \
  M(GET, 105, 1, ComPtr<IBaseAddress>, Address, ())                      \
  M(GET, 106, 2, int32_t, GroupNumber, ())                               \
  M(PUT, 107, 2, void, GroupNumber, (int32_t Value))

// Address has no put, so the postal address is changed through the IBaseAddress returned, not by
// assigning another one. Only GroupNumber is written directly.
class IPowerCellGroup : public virtual IPowerObject {
 public:
  static constexpr TGUID IID = "{6411009A-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPowerCellGroup, TAVEX_IPOWERCELLGROUP_MEMBERS)
};
inline constexpr TGUID CLASS_PowerCellGroup = "{6411009B-170B-11D7-A13A-0050BF5A903A}"_guid;

}  // namespace tavex
