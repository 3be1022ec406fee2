/*
 * Declares the interfaces through which a host application, scripts and the program's own objects
 * reach an electrical network: the information system, its network objects with their documents,
 * defects, measures and works, and the map settings. An interface takes its automation members
 * from a list macro whose entries carry kind, slot, dispid, result, name and parameters. A member
 * answers with a plain value, another interface held in a ComPtr, or a record, which a ToVariant
 * specialization flattens into an array read by position. Identifiers, slots, dispids and array
 * positions therefore form a contract with outside clients, and renumbering one breaks them.
 */
#pragma once
// The automation interfaces and class identifiers of the type library
// "TavexPower" (its enumerations are in db/types/type_library.h). They sit
// below the object model because the network objects call the information
// system as much as it creates them. Members are safecall: they throw, and
// the automation boundary turns the exception into a failed result.

#include <QString>
#include <cstdint>

#include "db/types/catalogue_records.h"
#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "platform/automation/dispatch.h"

namespace tavex {

// An object that does not offer the interface it is taken as.
TAVEX_EXCEPTION(EIntfCastError, Exception);
// An index outside one of an object's lists.
TAVEX_EXCEPTION(EObjectListIndexError, Exception);

// The type library of the module.
inline constexpr TGUID LIBID_TavexPower = "{64100000-170B-11D7-A13A-0050BF5A903A}"_guid;

// The class identifiers in this block follow the rule of CoClassID below: the first group of the
// interface identifier plus one. IGisAdapter::IID begins 600B0002, so its class begins 600B0003.
// They are spelled out because the interfaces are declared further down; a change to either number
// of a pair has to be made to both.
inline constexpr TGUID CLASS_GisAdapter = "{600B0003-170B-11D7-A13A-0050BF5A903A}"_guid;
// Paired with IPowerInfoSystem::IID, whose first group is 6411006C. It belongs to the 6411 series
// shared with the network objects, while the adapter and the map settings are numbered in the 600B
// series.
inline constexpr TGUID CLASS_PowerInfoSystem = "{6411006D-170B-11D7-A13A-0050BF5A903A}"_guid;
// The three settings classes pair with 600B0008, 600B0006 and 600B0004. Interfaces take the even
// number and classes the odd one after it, so a new interface in this series needs a free even
// number whose successor is free too.
inline constexpr TGUID CLASS_FeatureSetting = "{600B0009-170B-11D7-A13A-0050BF5A903A}"_guid;
inline constexpr TGUID CLASS_LayerSetting = "{600B0007-170B-11D7-A13A-0050BF5A903A}"_guid;
inline constexpr TGUID CLASS_MapSettings = "{600B0005-170B-11D7-A13A-0050BF5A903A}"_guid;

// A window or list handle as it crosses the interface (32 bits).
using TAutomationHandle = uint32_t;

// Needed ahead of its definition: IPowerInfoSystem has a GisAdapter member returning
// ComPtr<IGisAdapter>, and the adapter is defined after the information system.
class IGisAdapter;
class IMapSettings;

// Network objects and the information system refer to each other: IPowerObject returns its
// InfoSystem, and IPowerInfoSystem returns objects from Nets, AddObject and ObjectByID. Naming one
// of them first breaks the circle.
class IPowerInfoSystem;
// IPowerObject returns works from TopLevelWorks, AddWork and GetLastWork, yet IPowerWork is
// defined later because it in turn returns the object the work is done on.
class IPowerWork;

// "Дата и время" and "Код" of one entry of a history (an owner change: when,
// and the owner left). Crosses automation as a two-element array (date, code).
struct DateCodeRecord {
  // An automation date: whole days counted from 30 December 1899, with the time of day as the
  // fraction.
  TOleDate DateTime;
  // Starts at 0, so a default-built record already has a defined code before a history row is read
  // into it.
  int32_t Code = 0;
  // Compares both members, so two changes that left the same owner at different moments are
  // different entries.
  bool operator==(const DateCodeRecord&) const = default;
};
// A full specialization is not inline by itself; without the keyword, two source files including
// this header would each define the function and the link would fail. It also has to stand before
// the first use of ToVariant for this type, so the conversions in this header are placed ahead of
// the interfaces that return their records.
template <>
inline TVariant ToVariant<DateCodeRecord>(const DateCodeRecord& value) {
  // The date goes through TVariant::Date so that it arrives typed as a date and not as a bare
  // number. A record with date value 2.5 and code 17 becomes a two-element array: noon on 1
  // January 1900, then 17.
  return TVariant::ArrayOf({TVariant::Date(value.DateTime.Value), TVariant(value.Code)});
}

// The sets and records hanging on a network object; their members come with
// their classes.
class IPowerObject;

// Party records cross automation as arrays of their fields in declared order.
template <>
inline TVariant ToVariant<OrganizationRecord>(const OrganizationRecord& r) {
  // Produces 22 elements, which a receiver can tell apart by position alone. Counting from zero,
  // Name is 0, the five flags are 7 to 11, LegalFormID is 12 and INN is 13. The flags are
  // converted to 32-bit integers, so a C++ true crosses as 1, whereas an automation boolean would
  // hold -1 for true. Inserting a field in the middle would shift the later ones for existing
  // scripts; a new field does the least harm at the end.
  return TVariant::ArrayOf({TVariant(r.Name), TVariant(r.LongName), TVariant(r.ActualAddressID),
                            TVariant(r.ActualAddressString), TVariant(r.LegalAddressID),
                            TVariant(r.LegalAddressString), TVariant(r.Properties), TVariant(int32_t(r.IsSubscriber)),
                            TVariant(int32_t(r.PossesNet)), TVariant(int32_t(r.IsLandUser)),
                            TVariant(int32_t(r.IsGovernmentBody)), TVariant(int32_t(r.IsBuilding)),
                            TVariant(r.LegalFormID), TVariant(r.INN), TVariant(r.KPP), TVariant(r.OKPO),
                            TVariant(r.OKVED), TVariant(r.OGRN), TVariant(r.BIK), TVariant(r.SettlementAccount),
                            TVariant(r.LoroAccount), TVariant(r.ContactInfo)});
}
// Separate from the organization's conversion because the two arrays have different layouts: INN
// is element 13 there and element 9 here, counting from zero. A script therefore has to know which
// kind of party it holds before it reads by position.
template <>
inline TVariant ToVariant<IndividualRecord>(const IndividualRecord& r) {
  // Produces 13 elements. The two dates, at positions 3 and 11 counting from zero, go through
  // TVariant::Date to keep their date type, and the closing flag crosses as a 32-bit integer like
  // the flags of an organization. Turning a date into a plain TVariant of its number would leave
  // scripts with a day count instead of a date.
  return TVariant::ArrayOf({TVariant(r.Name), TVariant(r.PassportNumber), TVariant(r.PassportIssuer),
                            TVariant::Date(r.PassportDate), TVariant(r.RegistrationAddressID),
                            TVariant(r.RegistrationAddressString), TVariant(r.AddressID), TVariant(r.AddressString),
                            TVariant(r.ContactInfo), TVariant(r.INN), TVariant(r.IERegCertificateNumber),
                            TVariant::Date(r.IERegCertificateDate), TVariant(int32_t(r.IsNoneDomestic))});
}
// Serves the Locality member of IBaseAddress, which returns this record by value, so a script gets
// a snapshot of the fields and not a live object.
template <>
inline TVariant ToVariant<LocalityRecord>(const LocalityRecord& r) {
  // Produces nine elements: four codes at positions 0 to 3 counting from zero, the name at 4, the
  // type as id, name and abbreviation at 5 to 7, and the parent locality's id at 8. A caller can
  // climb from a locality to the one above it with that last element.
  return TVariant::ArrayOf({TVariant(r.SubjectCode), TVariant(r.RegionCode), TVariant(r.TownCode),
                            TVariant(r.SettlementCode), TVariant(r.Name), TVariant(r.TypeID), TVariant(r.TypeName),
                            TVariant(r.TypeAbbr), TVariant(r.ParentLocalityID)});
}
// Serves the Street member of IBaseAddress. The record repeats the locality's name and
// abbreviation beside its id, so a street can be displayed without a second request for the
// locality.
template <>
inline TVariant ToVariant<StreetRecord>(const StreetRecord& r) {
  // Produces eight elements: the locality's id, name and abbreviation at positions 0 to 2 counting
  // from zero, the street code at 3, the street name at 4, then the type's id, name and
  // abbreviation. The street name shares position 4 with a locality's name, but the neighbouring
  // elements differ, so the arrays are not interchangeable.
  return TVariant::ArrayOf({TVariant(r.LocalityID), TVariant(r.LocalityName), TVariant(r.LocalityAbbr),
                            TVariant(r.StreetCode), TVariant(r.Name), TVariant(r.TypeID), TVariant(r.TypeName),
                            TVariant(r.TypeAbbr)});
}

// "Юридическое или физическое лицо".
#define TAVEX_ILEGALENTITY_MEMBERS(M)                  \
  M(GET, 0, 1, int32_t, Id, ())                        \
  M(GET, 1, 2, bool, IsIndividual, ())                 \
  M(METHOD, 2, 3, void, Refresh, ())                   \
  M(GET, 3, 4, OrganizationRecord, OrganizationInfo, ()) \
  M(GET, 4, 5, IndividualRecord, IndividualInfo, ())   \
  M(GET, 5, 6, QString, Name, ())

// One interface covers both kinds of party. Id and Name apply to either kind, while the details
// come from OrganizationInfo or IndividualInfo; IsIndividual tells a caller which of the two to
// read. The member list has no PUT entry, so a party can be read and refreshed through this
// interface but not edited.
class ILegalEntity : public virtual IDispatch {
 public:
  // The identifier by which an object is asked for this interface: a GetInterface override
  // compares the requested identifier with it and hands out the matching pointer. It has to be
  // unique, since two interfaces sharing one could not be told apart there.
  static constexpr TGUID IID = "{6411010A-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Expands the list above inside the class, so the list is the one place where a member is added
  // or altered. Slot and dispid are written out in each entry and not counted, so moving a line
  // does not renumber anything, but a new entry needs numbers that are still free.
  TAVEX_DISPATCH_MEMBERS(ILegalEntity, TAVEX_ILEGALENTITY_MEMBERS)
};

// "Список юридических или физических лиц, производящих действия с объектом".
#define TAVEX_IPOWEROBJECTENTITYSET_MEMBERS(M)                                   \
  M(GET, 0, 1, ComPtr<IPowerObject>, PowerObject, ())                            \
  M(GET, 1, 2, int32_t, Count, ())                                               \
  M(GET, 2, 3, int32_t, EntityIDs, (int32_t Index))                              \
  M(GET, 3, 4, ComPtr<ILegalEntity>, Entities, (int32_t Index))                  \
  M(METHOD, 4, 5, void, AddEntity, (int32_t LegalEntityID, int32_t EntityTypeID)) \
  M(METHOD, 5, 6, void, Refresh, ())                                             \
  M(METHOD, 6, 7, void, DeleteEntity, (int32_t Index))                           \
  M(GET, 7, 8, int32_t, EntityTypeIDs, (int32_t Index))                          \
  M(GET, 8, 9, QString, EntityTypeStrings, (int32_t Index))                      \
  M(METHOD, 9, 10, QString, StringList, ())                                      \
  M(METHOD, 10, 11, QString, IDsToString, ())                                    \
  M(GET, 11, 12, bool, ReadOnly, ())                                             \
  M(METHOD, 12, 13, void, CopyParentList, ())                                    \
  M(METHOD, 13, 14, void, GetPropertiesCOM, (TAutomationHandle Properties))      \
  M(METHOD, 14, 15, bool, SetPropertyCOM, (TAutomationHandle Prop, bool StateClicked)) \
  M(METHOD, 15, 16, void, Post, ())                                              \
  M(GET, 16, 17, bool, Modified, ())                                             \
  M(METHOD, 17, 18, void, InheritParentList, ())                                 \
  M(METHOD, 18, 19, void, InheritParentListInChildren, ())

// An entry is read through parallel lists: EntityIDs, Entities, EntityTypeIDs and
// EntityTypeStrings at the same Index describe one party and its role. Adding and removing are not
// symmetric: AddEntity takes the party's id and a type id, while DeleteEntity takes a position. A
// caller that knows the id has to find its Index through EntityIDs before deleting.
class IPowerObjectEntitySet : public virtual IDispatch {
 public:
  // Identifies the general set. The owner and user sets below carry identifiers of their own, so
  // an object that should answer to the general one as well has to accept this value too.
  static constexpr TGUID IID = "{64110104-170B-11D7-A13A-0050BF5A903A}"_guid;
  // In this list the dispid is the slot plus one throughout; AddEntity, for example, is slot 4 and
  // dispid 5. That works because there are no GET and PUT pairs, which would share one dispid
  // across two slots.
  TAVEX_DISPATCH_MEMBERS(IPowerObjectEntitySet, TAVEX_IPOWEROBJECTENTITYSET_MEMBERS)
};
// "Список владельцев объекта" and "Список осуществляющих действия на
// объекте": the members of the entity set, nothing more.
class IPowerObjectOwnerSet : public virtual IPowerObjectEntitySet {
 public:
  // The identifier is what sets this interface apart from its base and from the user set. There is
  // no dispatch list here, so scripts reach the inherited members under dispids 1 to 19 as
  // declared by the entity set.
  static constexpr TGUID IID = "{64110106-170B-11D7-A13A-0050BF5A903A}"_guid;
};
// A type of its own lets IPowerObject return Owners and Users as different interfaces, so C++ code
// cannot pass one set where the other is expected although their members are the same.
class IPowerObjectUserSet : public virtual IPowerObjectEntitySet {
 public:
  // Differs from the owner set's identifier in the first group alone, 64110108 against 64110106;
  // the number between them is left for the class that goes with the owner set.
  static constexpr TGUID IID = "{64110108-170B-11D7-A13A-0050BF5A903A}"_guid;
};
// The kind of an address's house number.
enum EstateTypeConstants : int32_t { etHouse = 0, etEstate = 1, etPlot = 2 };

// "Доп. часть адреса".
#define TAVEX_IEXTRAADDRESS_MEMBERS(M)               \
  M(METHOD, 0, 1, void, Refresh, ())                 \
  M(METHOD, 1, 2, void, Post, ())                    \
  M(METHOD, 2, 3, void, Delete, ())                  \
  M(GET, 3, 4, bool, Modified, ())                   \
  M(PUT, 4, 4, void, Modified, (bool Value))         \
  M(GET, 5, 5, int32_t, AddressID, ())               \
  M(GET, 6, 6, QString, Entrance, ())                \
  M(PUT, 7, 6, void, Entrance, (const QString& Value)) \
  M(GET, 8, 7, QString, Flat, ())                    \
  M(PUT, 9, 7, void, Flat, (const QString& Value))   \
  M(GET, 10, 8, QString, ShortView, ())              \
  M(GET, 12, 9, QString, AsString, ())               \
  M(PUT, 13, 9, void, AsString, (const QString& Value)) \
  M(METHOD, 14, 10, ComPtr<IExtraAddress>, Clone, ())

// Modified can be set here as well as read, while the base address offers it for reading only.
// Entrance and Flat can be edited one by one or together through AsString; ShortView has no
// setter. Clone returns the interface being declared, which works because the class name is known
// from its opening line on.
class IExtraAddress : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{64110110-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Reading and writing a property are two slots under one dispid, and the automation call says
  // which of the two it means. Modified is slots 3 and 4, both with dispid 4, so from there on
  // dispids no longer run one ahead of the slots: AddressID has 5 for both.
  TAVEX_DISPATCH_MEMBERS(IExtraAddress, TAVEX_IEXTRAADDRESS_MEMBERS)
  // Slot 11; its two texts come back through the references, so it is a
  // member of the interface but not of its dispatch table.
  virtual void BuildFilterString(const QString& TableName, const QString& FKName, const QString& Alias,
                                 QString& JoinString, QString& FilterString) = 0;
};

// "Базовый адресный объект".
#define TAVEX_IBASEADDRESS_MEMBERS(M)                          \
  M(METHOD, 0, 1, void, Refresh, ())                           \
  M(METHOD, 1, 2, void, Post, ())                              \
  M(METHOD, 2, 3, void, Delete, ())                            \
  M(GET, 3, 4, bool, Modified, ())                             \
  M(GET, 4, 5, int32_t, AddressID, ())                         \
  M(GET, 5, 6, int32_t, LocalityID, ())                        \
  M(PUT, 6, 6, void, LocalityID, (int32_t Value))              \
  M(GET, 7, 7, LocalityRecord, Locality, ())                   \
  M(GET, 8, 8, int32_t, StreetID, ())                          \
  M(PUT, 9, 8, void, StreetID, (int32_t Value))                \
  M(GET, 10, 9, StreetRecord, Street, ())                      \
  M(GET, 11, 10, EstateTypeConstants, EstateType, ())          \
  M(PUT, 12, 10, void, EstateType, (EstateTypeConstants Value)) \
  M(GET, 13, 11, QString, Estate, ())                          \
  M(PUT, 14, 11, void, Estate, (const QString& Value))         \
  M(GET, 15, 12, QString, Fraction, ())                        \
  M(PUT, 16, 12, void, Fraction, (const QString& Value))       \
  M(GET, 17, 13, QString, Housing, ())                         \
  M(PUT, 18, 13, void, Housing, (const QString& Value))        \
  M(GET, 19, 14, QString, Building, ())                        \
  M(PUT, 20, 14, void, Building, (const QString& Value))       \
  M(GET, 21, 15, QString, Note, ())                            \
  M(PUT, 22, 15, void, Note, (const QString& Value))           \
  M(GET, 23, 16, QString, ShortView, ())                       \
  M(GET, 24, 17, QString, FullView, ())                        \
  M(GET, 26, 19, QString, AsString, ())                        \
  M(PUT, 27, 19, void, AsString, (const QString& Value))       \
  M(METHOD, 28, 20, ComPtr<IBaseAddress>, Clone, ())

// Locality and street are set by id and read back either as id or as a whole record; the records
// have no setter, so a change goes through LocalityID or StreetID. EstateType qualifies the number
// held in Estate: 0 for a house, 1 for an estate, 2 for a plot. ShortView and FullView are read
// only, while AsString works in both directions.
class IBaseAddress : public virtual IDispatch {
 public:
  // The first groups of the base address, the address and the extra address are 6411010C, 6411010E
  // and 64110110. The odd numbers between them belong to the matching classes and are not free for
  // another interface.
  static constexpr TGUID IID = "{6411010C-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The list steps from slot 24 to 26 and from dispid 17 to 19 around the function declared below.
  // New members cannot simply continue after slot 28, because IAddress builds on this interface
  // and already takes slot 29.
  TAVEX_DISPATCH_MEMBERS(IBaseAddress, TAVEX_IBASEADDRESS_MEMBERS)
  // Slot 25, outside the dispatch table (its texts come back by reference).
  virtual void BuildFilterString(const QString& TableName, const QString& FKName, const QString& Alias,
                                 QString& JoinString, QString& FilterString) = 0;
};

// "Адресный объект": the base address with its extra part.
#define TAVEX_IADDRESS_MEMBERS(M) M(GET, 29, 30, ComPtr<IExtraAddress>, ExtraAddress, ())

// Adds the extra part to an inherited base address. Clone is inherited unchanged and so still
// returns ComPtr<IBaseAddress>; a caller that wants the extra part of a copy has to ask the copy
// for this interface first.
class IAddress : public virtual IBaseAddress {
 public:
  // Separate from the base address's identifier, so asking an object for this interface also
  // answers whether it has an extra part at all.
  static constexpr TGUID IID = "{6411010E-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Names just the one added member; the others come from the base interface. Its slot 29 follows
  // the base's last slot, 28, and its dispid 30 lies above the base's highest, 20, so the two
  // lists can serve one object without a clash.
  TAVEX_DISPATCH_MEMBERS(IAddress, TAVEX_IADDRESS_MEMBERS)
};

// "Документ OLE": one file kept whole in a document table, with its name and
// a picture of its type's icon. Icon is a handle of the automation handle
// table (a QImage), never an address.
class IPowerDocumentSet;
// The forward declaration above is needed because document and set point at each other:
// DocumentSet leads from a document to its set, and the set hands out documents. Name pairs a
// getter and a setter under dispid 201. LoadFromFile reports its outcome as a bool while
// SaveToFile has no result, so a failed save can reach the caller only as an exception.
#define TAVEX_IPOWERDOCUMENT_MEMBERS(M)                              \
  M(GET, 0, 201, QString, Name, ())                                  \
  M(PUT, 1, 201, void, Name, (const QString& Value))                 \
  M(GET, 2, 202, int32_t, DocID, ())                                 \
  M(GET, 3, 203, int32_t, Size, ())                                  \
  M(GET, 4, 204, TAutomationHandle, Icon, ())                        \
  M(METHOD, 5, 205, void, Post, ())                                  \
  M(METHOD, 6, 206, void, Refresh, ())                               \
  M(METHOD, 7, 207, void, EditData, ())                              \
  M(METHOD, 8, 208, bool, LoadFromFile, (const QString& FileName))   \
  M(METHOD, 9, 209, void, SaveToFile, (const QString& FileName))     \
  M(GET, 10, 210, ComPtr<IPowerDocumentSet>, DocumentSet, ())        \
  M(METHOD, 11, 211, void, RefreshName, ())

// DocID and Size have no setters; the size changes by way of the contents, through EditData or
// LoadFromFile. Name is the editable text and has a refresh of its own in RefreshName beside the
// general Refresh.
class IPowerDocument : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{641100EC-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Dispids start at 201 here, while the address interfaces start at 1. The numbers need to be
  // unique within what one object answers, not across the library, so the document and its set can
  // both use 201 for different members.
  TAVEX_DISPATCH_MEMBERS(IPowerDocument, TAVEX_IPOWERDOCUMENT_MEMBERS)
};

// "Набор документов" of one owner: a network object (0), a work (1) or the
// dictionaries (2).
#define TAVEX_IPOWERDOCUMENTSET_MEMBERS(M)                            \
  M(GET, 0, 201, ComPtr<IDispatch>, Owner, ())                        \
  M(GET, 1, 206, int32_t, OwnerType, ())                              \
  M(PUT, 2, 206, void, OwnerType, (int32_t Value))                    \
  M(GET, 3, 202, int32_t, Count, ())                                  \
  M(GET, 4, 203, ComPtr<IPowerDocument>, Documents, (int32_t Index))  \
  M(METHOD, 5, 204, ComPtr<IPowerDocument>, AddDocument, ())          \
  M(METHOD, 6, 205, void, RefreshDocuments, ())                       \
  M(GET, 7, 207, ComPtr<IPowerDocument>, DocumentByID, (int32_t Id))  \
  M(METHOD, 8, 208, void, DeleteDocument, (int32_t Id))

// Owner is returned as IDispatch because the possible owners have no closer common interface: a
// network object is an IPowerObject and a work an IPowerWork. OwnerType tells which one to ask
// for. Documents takes a position, whereas DocumentByID and DeleteDocument take an id; passing a
// loop index to DeleteDocument would address the wrong document.
class IPowerDocumentSet : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{641100EA-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Dispids do not follow slot order here: OwnerType holds 206 in slots 1 and 2, ahead of Count
  // with 202 in slot 3. Both numbers have to be given when an entry is moved or added, since
  // neither can be derived from the other.
  TAVEX_DISPATCH_MEMBERS(IPowerDocumentSet, TAVEX_IPOWERDOCUMENTSET_MEMBERS)
};
// "Неисправность/дефект" of a network object.
#define TAVEX_IPOWERDEFECT_MEMBERS(M)                               \
  M(GET, 0, 201, int32_t, DefectID, ())                             \
  M(GET, 1, 202, int32_t, DefectTypeID, ())                         \
  M(PUT, 2, 202, void, DefectTypeID, (int32_t Value))               \
  M(GET, 3, 203, QString, DefectTypeString, ())                     \
  M(GET, 4, 204, ComPtr<IPowerObject>, PowerObject, ())             \
  M(GET, 5, 206, double, Value, ())                                 \
  M(PUT, 6, 206, void, Value, (double Value))                       \
  M(GET, 7, 207, QString, MeasureUnit, ())                          \
  M(METHOD, 8, 208, void, Post, ())                                 \
  M(METHOD, 9, 209, void, Refresh, ())                              \
  M(GET, 10, 210, TOleDate, NeedRepairDate, ())                     \
  M(PUT, 11, 210, void, NeedRepairDate, (TOleDate Value))           \
  M(GET, 12, 211, QString, Notes, ())                               \
  M(PUT, 13, 211, void, Notes, (const QString& Value))              \
  M(GET, 14, 212, int32_t, CauseCount, ())                          \
  M(GET, 15, 213, QString, Causes, (int32_t Index))                 \
  M(METHOD, 16, 214, int32_t, AddCause, (int32_t CauseTypeID))      \
  M(METHOD, 17, 215, void, DeleteCause, (int32_t Index))            \
  M(METHOD, 18, 216, void, RefreshCauses, ())                       \
  M(GET, 19, 217, TOleDate, DetectionDate, ())                      \
  M(PUT, 20, 217, void, DetectionDate, (TOleDate Value))            \
  M(GET, 21, 218, TOleDate, RepairDate, ())                         \
  M(PUT, 22, 218, void, RepairDate, (TOleDate Value))               \
  M(GET, 23, 219, bool, RepairedNow, ())

// Type and causes are handled differently. The type is one id with a read-only text beside it,
// while causes form a list: AddCause takes a cause type id and returns a number, Causes reads a
// text by Index, and DeleteCause removes by Index. RepairedNow has no setter; the dates, the value
// and the notes do.
class IPowerDefect : public virtual IDispatch {
 public:
  // Defects are reached from their object through Defects, DefectByID and AddDefect of
  // IPowerObject, and PowerObject leads back from a defect to that object.
  static constexpr TGUID IID = "{641100E6-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Dispid 205 is passed over between PowerObject with 204 and Value with 206. A client built
  // against these numbers relies on them as they are, so the later entries must not be moved down
  // to close the gap.
  TAVEX_DISPATCH_MEMBERS(IPowerDefect, TAVEX_IPOWERDEFECT_MEMBERS)
};

// "Измерение": the values of one measurement kind on one date.
#define TAVEX_IPOWERMEASURE_MEMBERS(M)                              \
  M(GET, 0, 201, int32_t, MeasureID, ())                            \
  M(GET, 1, 202, ComPtr<IPowerObject>, PowerObject, ())             \
  M(GET, 2, 203, int32_t, MeasureTypeID, ())                        \
  M(PUT, 3, 203, void, MeasureTypeID, (int32_t Value))              \
  M(GET, 4, 204, QString, MeasureTypeString, ())                    \
  M(GET, 5, 211, int32_t, ValueCount, ())                           \
  M(GET, 6, 206, double, Values, (int32_t Index))                   \
  M(PUT, 7, 206, void, Values, (int32_t Index, double Value))       \
  M(GET, 8, 209, QString, ValueNames, (int32_t Index))              \
  M(GET, 9, 210, QString, ValueUnits, (int32_t Index))              \
  M(METHOD, 10, 207, void, Post, ())                                \
  M(METHOD, 11, 208, void, Refresh, ())                             \
  M(GET, 12, 217, TOleDate, MeasureDate, ())                        \
  M(PUT, 13, 217, void, MeasureDate, (TOleDate Value))

// A measurement holds several numbers under one type and one date. ValueCount gives how many there
// are, and Values, ValueNames and ValueUnits at the same Index give one number with its label and
// unit. Names and units are read only; a caller can change a value but not what it means, other
// than by choosing another MeasureTypeID.
class IPowerMeasure : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{641100E8-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Values shows how an indexed property is written: getter and setter share dispid 206, and the
  // setter takes the index first and the new value last. ValueCount sits in slot 5 with dispid
  // 211, ahead of Values in slot 6 with 206.
  TAVEX_DISPATCH_MEMBERS(IPowerMeasure, TAVEX_IPOWERMEASURE_MEMBERS)
};

// Fitting catalogue records cross automation as arrays of their fields in
// declared order.
template <>
inline TVariant ToVariant<ArmatureTypeRecord>(const ArmatureTypeRecord& r) {
  // Produces five elements, with the description first and the weight last. IPowerArmature returns
  // this record from ArmatureType, where a script picks the breaking force as element 3 counting
  // from zero.
  return TVariant::ArrayOf({TVariant(r.Description), TVariant(r.ArmatureType), TVariant(r.Purpose),
                            TVariant(r.BreakingForce), TVariant(r.Weight)});
}
// Stands ahead of IPowerInsulator, whose DamperType member returns this record, so that the
// conversion is known where that member is declared.
template <>
inline TVariant ToVariant<DamperTypeRecord>(const DamperTypeRecord& r) {
  // Produces 22 elements. From position 10 on, counting from zero, the fields come in pairs with
  // the lower bound at an even position and the upper bound right after it: frequency at 10 and
  // 11, section for AS at 12 and 13, and so on to AJ at 20 and 21. Swapping two neighbours would
  // still compile and would give scripts reversed ranges without any error.
  return TVariant::ArrayOf({TVariant(r.Description), TVariant(r.LoadWeight), TVariant(r.LoadDiameter),
                            TVariant(r.LoadLength), TVariant(r.RopeDiameter), TVariant(r.RopeLength),
                            TVariant(r.GripDiameter), TVariant(r.Length), TVariant(r.Weight), TVariant(r.Sag),
                            TVariant(r.FrequencyMin), TVariant(r.FrequencyMax), TVariant(r.MinSection_AS),
                            TVariant(r.MaxSection_AS), TVariant(r.MinSection_A_AN), TVariant(r.MaxSection_A_AN),
                            TVariant(r.MinSection_M), TVariant(r.MaxSection_M), TVariant(r.MinSection_S_PS_PMS),
                            TVariant(r.MaxSection_S_PS_PMS), TVariant(r.MinSection_AJ), TVariant(r.MaxSection_AJ)});
}
// Stands ahead of IPowerInsulator for the same reason as the damper conversion: its GuardRingType
// member returns this record.
template <>
inline TVariant ToVariant<GuardRingTypeRecord>(const GuardRingTypeRecord& r) {
  // Even with two fields the record crosses as an array, description first and diameter second, so
  // a caller reads it the same way as the larger catalogue records.
  return TVariant::ArrayOf({TVariant(r.Description), TVariant(r.Diameter)});
}

// Fittings and insulators both return their OwnerPack, and the pack returns both of them, so the
// pack's name has to be known before either row interface.
class IPowerInsulationPack;

// "Арматура": one line fitting row of an insulation pack.
#define TAVEX_IPOWERARMATURE_MEMBERS(M)                                  \
  M(GET, 0, 1, int32_t, Id, ())                                          \
  M(GET, 1, 2, ComPtr<IPowerInsulationPack>, OwnerPack, ())              \
  M(GET, 2, 3, int32_t, ArmatureTypeID, ())                              \
  M(PUT, 3, 3, void, ArmatureTypeID, (int32_t Value))                    \
  M(GET, 4, 4, ArmatureTypeRecord, ArmatureType, ())                     \
  M(GET, 5, 5, int32_t, Quantity, ())                                    \
  M(PUT, 6, 5, void, Quantity, (int32_t Value))                          \
  M(METHOD, 7, 6, void, Post, ())                                        \
  M(METHOD, 8, 7, void, Refresh, ())                                     \
  M(GET, 9, 8, int32_t, ArmaturePurposeID, ())                           \
  M(PUT, 10, 8, void, ArmaturePurposeID, (int32_t Value))                \
  M(GET, 11, 9, QString, ArmaturePurposeString, ())                      \
  M(PUT, 12, 10, void, LineID, (int32_t Value))                          \
  M(GET, 13, 10, int32_t, LineID, ())

// A row chooses its catalogue entry by ArmatureTypeID and shows it through the read-only
// ArmatureType record. The purpose is a second, separately set id with its own text. OwnerPack has
// no setter, so a row cannot be moved to another pack through this interface.
class IPowerArmature : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6411008A-170B-11D7-A13A-0050BF5A903A}"_guid;
  // LineID is the one pair in this list written setter first: slot 12 writes, slot 13 reads, both
  // under dispid 10. Putting it in the usual order would mean exchanging the slot numbers, which a
  // client calling by slot would notice.
  TAVEX_DISPATCH_MEMBERS(IPowerArmature, TAVEX_IPOWERARMATURE_MEMBERS)
};
// One above IPowerArmature::IID in the first group, 6411008B after 6411008A, as CoClassID computes
// it.
inline constexpr TGUID CLASS_PowerArmature = "{6411008B-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Изолятор": one insulator row of an insulation pack.
#define TAVEX_IPOWERINSULATOR_MEMBERS(M)                                 \
  M(GET, 0, 1, int32_t, Id, ())                                          \
  M(GET, 1, 2, ComPtr<IPowerInsulationPack>, OwnerPack, ())              \
  M(GET, 2, 3, int32_t, InsulatorKind, ())                               \
  M(PUT, 3, 3, void, InsulatorKind, (int32_t Value))                     \
  M(GET, 4, 4, int32_t, InsulatorTypeID, ())                             \
  M(PUT, 5, 4, void, InsulatorTypeID, (int32_t Value))                   \
  M(GET, 6, 5, int32_t, AttachmentTypeID, ())                            \
  M(PUT, 7, 5, void, AttachmentTypeID, (int32_t Value))                  \
  M(GET, 8, 6, QString, Phase, ())                                       \
  M(PUT, 9, 6, void, Phase, (const QString& Value))                      \
  M(GET, 10, 7, int32_t, InsulatorStringCount, ())                       \
  M(PUT, 11, 7, void, InsulatorStringCount, (int32_t Value))             \
  M(GET, 12, 8, int32_t, DiskCount, ())                                  \
  M(PUT, 13, 8, void, DiskCount, (int32_t Value))                        \
  M(GET, 14, 9, QString, InsulatorTypeString, ())                        \
  M(METHOD, 15, 10, void, Post, ())                                      \
  M(METHOD, 16, 11, void, Refresh, ())                                   \
  M(GET, 17, 12, int32_t, WireFasteningID, ())                           \
  M(PUT, 18, 12, void, WireFasteningID, (int32_t Value))                 \
  M(GET, 19, 13, QString, WireFasteningString, ())                       \
  M(GET, 20, 14, int32_t, DamperTypeID, ())                              \
  M(PUT, 21, 14, void, DamperTypeID, (int32_t Value))                    \
  M(GET, 22, 15, DamperTypeRecord, DamperType, ())                       \
  M(GET, 23, 16, int32_t, DamperCount, ())                               \
  M(PUT, 24, 16, void, DamperCount, (int32_t Value))                     \
  M(GET, 25, 17, int32_t, GuardRingTypeID, ())                           \
  M(PUT, 26, 17, void, GuardRingTypeID, (int32_t Value))                 \
  M(GET, 27, 18, GuardRingTypeRecord, GuardRingType, ())                 \
  M(GET, 28, 19, bool, IsForRope, ())                                    \
  M(PUT, 29, 19, void, IsForRope, (bool Value))                          \
  M(GET, 30, 20, int32_t, Quantity, ())                                  \
  M(PUT, 31, 20, void, Quantity, (int32_t Value))

// One row combines several choices, each made by id: insulator kind and type, attachment, wire
// fastening, damper and guard ring. The matching texts and records are read only, so after
// changing an id a caller reads the description from its companion, for example DamperTypeID and
// then DamperType. The counts InsulatorStringCount, DiskCount, DamperCount and Quantity are four
// independent properties.
class IPowerInsulator : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{64110088-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Has 32 slots but 20 dispids, because twelve of the properties have both a getter and a setter.
  // The last, Quantity, takes slots 30 and 31 under dispid 20; a further member would start at
  // slot 32 and dispid 21.
  TAVEX_DISPATCH_MEMBERS(IPowerInsulator, TAVEX_IPOWERINSULATOR_MEMBERS)
};
// One above IPowerInsulator::IID in the first group, 64110089 after 64110088.
inline constexpr TGUID CLASS_PowerInsulator = "{64110089-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Набор изолирующих устройств: изоляторы, арматура": an owner's view of its
// insulator and fitting rows.
#define TAVEX_IPOWERINSULATIONPACK_MEMBERS(M)                            \
  M(GET, 0, 1, int32_t, ArmatureCount, ())                               \
  M(GET, 1, 2, ComPtr<IPowerArmature>, Armatures, (int32_t Index))       \
  M(METHOD, 2, 3, ComPtr<IPowerArmature>, AddArmature, ())               \
  M(METHOD, 3, 4, void, DeleteArmature, (int32_t Index))                 \
  M(METHOD, 4, 5, void, RefreshArmature, (int32_t Value))                \
  M(GET, 5, 6, int32_t, OwnerID, ())                                     \
  M(PUT, 6, 6, void, OwnerID, (int32_t Value))                           \
  M(GET, 7, 7, ComPtr<IPowerObject>, OwnerObject, ())                    \
  M(GET, 8, 8, int32_t, InsulatorCount, ())                              \
  M(GET, 9, 9, ComPtr<IPowerInsulator>, Insulators, (int32_t Index))     \
  M(METHOD, 10, 10, ComPtr<IPowerInsulator>, AddInsulator, ())           \
  M(METHOD, 11, 11, void, DeleteInsulator, (int32_t Index))              \
  M(METHOD, 12, 12, void, RefreshInsulators, ())                         \
  M(GET, 13, 13, QString, InsulatorsString, ())                          \
  M(PUT, 14, 13, void, InsulatorsString, (const QString& Value))         \
  M(GET, 15, 14, QString, ArmatureString, ())                            \
  M(PUT, 16, 14, void, ArmatureString, (const QString& Value))

// Keeps two separate lists, fittings and insulators, with matching members for counting, reading
// by index, adding and deleting by index. The add members take no arguments and return the row,
// whose properties are then filled in through its own interface and sent with its Post. The two
// refreshes differ: RefreshArmature requires a number and RefreshInsulators takes none.
class IPowerInsulationPack : public virtual IDispatch {
 public:
  // The pack, the insulator and the fitting occupy three neighbouring pairs: 64110086, 64110088
  // and 6411008A for the interfaces, with the class one above each.
  static constexpr TGUID IID = "{64110086-170B-11D7-A13A-0050BF5A903A}"_guid;
  // InsulatorsString and ArmatureString have setters too, so a text passed to them is input and
  // not just a display form. OwnerID can be written, while OwnerObject, the same owner as an
  // interface, is read only.
  TAVEX_DISPATCH_MEMBERS(IPowerInsulationPack, TAVEX_IPOWERINSULATIONPACK_MEMBERS)
};
// One above IPowerInsulationPack::IID in the first group, 64110087 after 64110086.
inline constexpr TGUID CLASS_PowerInsulationPack = "{64110087-170B-11D7-A13A-0050BF5A903A}"_guid;

// Stands ahead of IPowerBus, whose WireType member returns this record. Wire and cable have
// separate conversions because their arrays differ in length and order.
template <>
inline TVariant ToVariant<WireTypeRecord>(const WireTypeRecord& r) {
  // Produces five elements, with the section last, at position 4 counting from zero. In the cable
  // array below the section is at position 7, so a script that handles both must not share one
  // index for it.
  return TVariant::ArrayOf({TVariant(r.Description), TVariant(r.Material), TVariant(r.Pbreak), TVariant(r.Weight),
                            TVariant(r.Section)});
}
// Serves the CableType member of IPowerBus, which offers it beside WireType, since a busbar
// element has an id for either kind of conductor.
template <>
inline TVariant ToVariant<CableTypeRecord>(const CableTypeRecord& r) {
  // Produces 11 elements: description and material, then R0, X0, b0 and g0 at positions 2 to 5
  // counting from zero, conductor count and section at 6 and 7, and the three limits Imax, ImaxW
  // and Umax at the end. Imax and ImaxW are neighbours of the same numeric look, so exchanging
  // them would go unnoticed by the compiler.
  return TVariant::ArrayOf({TVariant(r.Description), TVariant(r.Material), TVariant(r.R0), TVariant(r.X0),
                            TVariant(r.b0), TVariant(r.g0), TVariant(r.ConductorCount), TVariant(r.Section),
                            TVariant(r.Imax), TVariant(r.ImaxW), TVariant(r.Umax)});
}

// A bus element returns the OwnerBuses it belongs to, and IPowerBuses returns its elements, so the
// container's name comes first.
class IPowerBuses;

// "Элемент ошиновки": one row of "Шина".
#define TAVEX_IPOWERBUS_MEMBERS(M)                                       \
  M(GET, 0, 1, QString, Name, ())                                        \
  M(PUT, 1, 1, void, Name, (const QString& Value))                       \
  M(GET, 2, 2, int32_t, Id, ())                                          \
  M(GET, 3, 3, ComPtr<IPowerBuses>, OwnerBuses, ())                      \
  M(GET, 4, 4, int32_t, BusTypeID, ())                                   \
  M(PUT, 5, 4, void, BusTypeID, (int32_t Value))                         \
  M(GET, 6, 5, QString, BusTypeString, ())                               \
  M(GET, 7, 6, double, Section, ())                                      \
  M(PUT, 8, 6, void, Section, (double Value))                            \
  M(GET, 9, 7, double, Length, ())                                       \
  M(PUT, 10, 7, void, Length, (double Value))                            \
  M(GET, 11, 8, double, Imax, ())                                        \
  M(PUT, 12, 8, void, Imax, (double Value))                              \
  M(GET, 13, 9, int32_t, CableTypeID, ())                                \
  M(PUT, 14, 9, void, CableTypeID, (int32_t Value))                      \
  M(GET, 15, 10, CableTypeRecord, CableType, ())                         \
  M(GET, 16, 11, int32_t, WireTypeID, ())                                \
  M(PUT, 17, 11, void, WireTypeID, (int32_t Value))                      \
  M(GET, 18, 12, WireTypeRecord, WireType, ())                           \
  M(GET, 19, 13, int32_t, BusMaterialID, ())                             \
  M(PUT, 20, 13, void, BusMaterialID, (int32_t Value))                   \
  M(GET, 21, 14, QString, BusMaterialString, ())                         \
  M(GET, 22, 15, int32_t, BusProfileID, ())                              \
  M(PUT, 23, 15, void, BusProfileID, (int32_t Value))                    \
  M(GET, 24, 16, QString, BusProfileString, ())                          \
  M(METHOD, 25, 17, void, Post, ())                                      \
  M(METHOD, 26, 18, void, Refresh, ())

// Section, Length and Imax are numbers of the element itself and can be written, apart from the
// like-named fields inside the CableType and WireType records, which are read only copies of the
// catalogue. Type, material and profile are set by id and described by a read-only text. Code that
// wants the element's own current limit reads Imax here, not the one in the cable record.
class IPowerBus : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6411009C-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Runs from slot 0 to 26 and from dispid 1 to 18. Nine properties have a setter and take two
  // slots for one dispid, which makes the difference between the 27 slots and the 18 dispids.
  TAVEX_DISPATCH_MEMBERS(IPowerBus, TAVEX_IPOWERBUS_MEMBERS)
};
// One above IPowerBus::IID in the first group, 6411009D after 6411009C.
inline constexpr TGUID CLASS_PowerBus = "{6411009D-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Ошиновка": the busbar elements of a section or a cell.
#define TAVEX_IPOWERBUSES_MEMBERS(M)                                     \
  M(GET, 0, 1, int32_t, BusCount, ())                                    \
  M(GET, 1, 2, ComPtr<IPowerBus>, Buses, (int32_t Index))                \
  M(METHOD, 2, 3, ComPtr<IPowerBus>, AddBus, ())                         \
  M(METHOD, 3, 4, void, DeleteBus, (int32_t Index))                      \
  M(METHOD, 4, 5, void, RefreshBuses, ())                                \
  M(GET, 5, 6, int32_t, OwnerID, ())                                     \
  M(PUT, 6, 6, void, OwnerID, (int32_t Value))                           \
  M(GET, 7, 7, ComPtr<IPowerObject>, OwnerObject, ())                    \
  M(GET, 8, 8, QString, BusesString, ())                                 \
  M(PUT, 9, 8, void, BusesString, (const QString& Value))

// Works like the insulation pack with a single list: AddBus returns the element to be filled in,
// Buses and DeleteBus take an index, and BusesString gives or accepts the content as text. An
// index obtained before DeleteBus or RefreshBuses should be looked up again, since either call may
// change what stands at that position.
class IPowerBuses : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6411009E-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Owner members mirror the pack's: OwnerID can be set, OwnerObject can only be read. Their
  // dispids 6 and 7 also agree with the pack's, but BusesString has 8, which in the pack is
  // InsulatorCount, so numbers must not be carried from one interface to the other.
  TAVEX_DISPATCH_MEMBERS(IPowerBuses, TAVEX_IPOWERBUSES_MEMBERS)
};
// One above IPowerBuses::IID in the first group, 6411009F after 6411009E.
inline constexpr TGUID CLASS_PowerBuses = "{6411009F-170B-11D7-A13A-0050BF5A903A}"_guid;

// "Объект электрических сетей": the members every network object answers,
// in slot order. Handles are entries of the automation handle table, never
// addresses.
#define TAVEX_IPOWEROBJECT_MEMBERS(M)                                                                              \
  M(GET, 0, 201, int32_t, Id, ())                                                                                  \
  M(GET, 1, 202, ComPtr<IPowerInfoSystem>, InfoSystem, ())                                                         \
  M(METHOD, 2, 203, void, Post, ())                                                                                \
  M(METHOD, 3, 204, void, Refresh, ())                                                                             \
  M(METHOD, 4, 205, bool, ShowForm, ())                                                                            \
  M(GET, 5, 206, PowerObjectTypesConstants, ObjectTypeID, ())                                                      \
  M(GET, 6, 207, QString, ObjectTypeString, ())                                                                    \
  M(GET, 7, 208, int32_t, OwnerID, ())                                                                             \
  M(PUT, 8, 208, void, OwnerID, (int32_t Value))                                                                   \
  M(GET, 9, 209, ComPtr<IPowerObject>, OwnerObject, ())                                                            \
  M(GET, 10, 210, int32_t, ChildrenCount, (PowerObjectTypesConstants ChildTypeID))                                 \
  M(METHOD, 11, 211, void, RefreshChildren, ())                                                                    \
  M(GET, 12, 212, int32_t, ChildrenIDs, (PowerObjectTypesConstants ChildTypeID, int32_t Index))                    \
  M(GET, 13, 213, ComPtr<IPowerObject>, Children, (PowerObjectTypesConstants ChildTypeID, int32_t Index))          \
  M(METHOD, 14, 214, ComPtr<IPowerObject>, AddChild, (PowerObjectTypesConstants ChildTypeID))                      \
  M(METHOD, 15, 215, void, DeleteChild, (int32_t ObjectID, bool SilentMode))                                       \
  M(GET, 16, 216, QString, Name, ())                                                                               \
  M(PUT, 17, 216, void, Name, (const QString& Value))                                                              \
  M(GET, 18, 218, ComPtr<IPowerObjectOwnerSet>, Owners, ())                                                        \
  M(GET, 19, 219, int32_t, DispatcherID, ())                                                                       \
  M(PUT, 20, 219, void, DispatcherID, (int32_t Value))                                                             \
  M(GET, 21, 220, QString, DispatcherString, ())                                                                   \
  M(METHOD, 22, 221, bool, FlashOnMap, (bool CheckInView))                                                         \
  M(GET, 23, 222, QString, OwnerName, ())                                                                          \
  M(METHOD, 24, 229, TOleDate, GetCreationDate, ())                                                                \
  M(GET, 25, 230, int32_t, UnomID, ())                                                                             \
  M(PUT, 26, 230, void, UnomID, (int32_t Value))                                                                   \
  M(METHOD, 27, 232, void, AssignID, (int32_t NewID))                                                              \
  M(GET, 28, 233, QString, InventoryNumber, ())                                                                    \
  M(PUT, 29, 233, void, InventoryNumber, (const QString& Value))                                                   \
  M(GET, 30, 235, QString, Comment, ())                                                                            \
  M(PUT, 31, 235, void, Comment, (const QString& Value))                                                           \
  M(GET, 32, 234, ComPtr<IPowerDocumentSet>, Documents, ())                                                        \
  M(METHOD, 33, 237, bool, SupportChildren, (PowerObjectTypesConstants AObjectTypeID))                             \
  M(GET, 34, 238, QString, GUID, ())                                                                               \
  M(METHOD, 35, 239, int32_t, GetTopParent, ())                                                                    \
  M(METHOD, 36, 240, double, CalculateUnits, ())                                                                   \
  M(GET, 37, 241, int32_t, PropertyCount, ())                                                                      \
  M(GET, 38, 242, TVariant, Properties, (const TVariant& IndexOrName))                                             \
  M(PUT, 39, 242, void, Properties, (const TVariant& IndexOrName, const TVariant& Value))                          \
  M(GET, 40, 243, QString, PropertyNames, (int32_t Index))                                                         \
  M(GET, 41, 244, bool, Modified, ())                                                                              \
  M(GET, 42, 245, double, BalanceValue, ())                                                                        \
  M(PUT, 43, 245, void, BalanceValue, (double Value))                                                              \
  M(GET, 44, 247, ComPtr<IPowerObjectUserSet>, Users, ())                                                          \
  M(GET, 45, 248, int32_t, Number, ())                                                                             \
  M(PUT, 46, 248, void, Number, (int32_t Value))                                                                   \
  M(METHOD, 47, 249, int32_t, GetOldOwnerID, ())                                                                   \
  M(GET, 48, 255, int32_t, Handle, ())                                                                             \
  M(METHOD, 49, 256, QString, GetTopOwnerName, ())                                                                 \
  M(METHOD, 50, 257, ComPtr<IPowerObject>, GetTopOwnerObject, ())                                                  \
  M(GET, 51, 258, int32_t, OldParentCount, ())                                                                     \
  M(METHOD, 52, 259, void, RefreshOldParent, ())                                                                   \
  M(GET, 53, 260, DateCodeRecord, OldParentIDs, (int32_t Index))                                                   \
  M(GET, 54, 261, QString, Placement, ())                                                                          \
  M(GET, 55, 262, QString, ReversePlacement, ())                                                                   \
  M(GET, 56, 272, int32_t, TopLevelWorkCount, (WorkStatusConstants Status))                                        \
  M(GET, 57, 273, ComPtr<IPowerWork>, TopLevelWorks, (WorkStatusConstants Status, int32_t Index))                  \
  M(METHOD, 58, 275, ComPtr<IPowerWork>, AddWork, ())                                                              \
  M(METHOD, 59, 276, void, RefreshWorks, ())                                                                       \
  M(METHOD, 60, 277, bool, DeleteWork, (int32_t WorkID))                                                           \
  M(GET, 61, 278, int32_t, DefectCount, (bool UnrepairedOnly))                                                     \
  M(GET, 62, 279, ComPtr<IPowerDefect>, Defects, (int32_t Index, bool UnrepairedOnly))                             \
  M(GET, 63, 280, ComPtr<IPowerDefect>, DefectByID, (int32_t DefectID))                                            \
  M(METHOD, 64, 281, void, RefreshDefects, ())                                                                     \
  M(METHOD, 65, 282, ComPtr<IPowerDefect>, AddDefect, ())                                                          \
  M(METHOD, 66, 283, bool, DeleteDefect, (int32_t DefectID))                                                       \
  M(GET, 67, 284, int32_t, MeasureCount, ())                                                                       \
  M(GET, 68, 285, ComPtr<IPowerMeasure>, Measures, (int32_t Index))                                                \
  M(GET, 69, 286, ComPtr<IPowerMeasure>, MeasureByID, (int32_t MeasureID))                                         \
  M(GET, 70, 297, int32_t, MeasureIDs, (int32_t Index))                                                            \
  M(GET, 71, 298, int32_t, MeasureTypeIDs, (int32_t Index))                                                        \
  M(GET, 72, 299, TOleDate, MeasureDates, (int32_t Index))                                                         \
  M(METHOD, 73, 287, ComPtr<IPowerMeasure>, GetMeasureByType, (int32_t MeasureTypeID))                             \
  M(METHOD, 74, 288, ComPtr<IPowerMeasure>, GetMeasuresByType, (int32_t MeasureTypeID, int32_t Index))             \
  M(METHOD, 75, 289, void, RefreshMeasures, ())                                                                    \
  M(METHOD, 76, 290, ComPtr<IPowerMeasure>, AddMeasure, ())                                                        \
  M(METHOD, 77, 291, bool, DeleteMeasure, (int32_t MeasureID))                                                     \
  M(GET, 78, 292, TAutomationHandle, WorksTree, ())                                                                \
  M(METHOD, 79, 293, void, RefreshWorksTree, (TAutomationHandle WorksTreeNode))                                    \
  M(GET, 80, 294, int32_t, WorkCount, (WorkStatusConstants Status))                                                \
  M(GET, 81, 295, ComPtr<IPowerWork>, Works, (WorkStatusConstants Status, int32_t Index))                          \
  M(METHOD, 82, 296, ComPtr<IPowerWork>, GetLastWork, (WorkClassesConstants WorkClass))                                       \
  M(GET, 83, 4393, int32_t, ElectricCouplCount, ())                                                                \
  M(METHOD, 84, 4394, void, RefreshElectricCoupl, ())                                                              \
  M(GET, 85, 4395, int32_t, ElectricCouplIDs, (int32_t Index))                                                     \
  M(GET, 86, 4396, ComPtr<IPowerObject>, ElectricCoupls, (int32_t Index))                                          \
  M(METHOD, 87, 4397, void, AddElectricCoupl, (int32_t ObjectID))                                                  \
  M(METHOD, 88, 4398, void, DeleteElectricCoupl, (int32_t ObjectID))                                               \
  M(METHOD, 89, 4399, void, ExportXML, (const QString& FileName))                                                  \
  M(GET, 90, 4400, bool, Deleted, ())                                                                              \
  M(GET, 91, 4401, bool, IsDesigned, ())                                                                           \
  M(PUT, 92, 4401, void, IsDesigned, (bool Value))                                                                 \
  M(GET, 93, 4402, QString, DocumentNo, ())                                                                        \
  M(PUT, 94, 4402, void, DocumentNo, (const QString& Value))                                                       \
  M(GET, 95, 4403, TOleDate, DocumentDate, ())                                                                     \
  M(PUT, 96, 4403, void, DocumentDate, (TOleDate Value))                                                           \
  M(GET, 97, 4404, QString, MoveComment, ())                                                                       \
  M(PUT, 98, 4404, void, MoveComment, (const QString& Value))                                                      \
  M(GET, 99, 4405, TOleDate, MoveDateTime, ())                                                                     \
  M(PUT, 100, 4405, void, MoveDateTime, (TOleDate Value))                                                          \
  M(GET, 101, 4406, QString, AlternativeName, ())                                                                  \
  M(PUT, 102, 4406, void, AlternativeName, (const QString& Value))                                                 \
  M(METHOD, 103, 4407, void, GetPropertiesCOM, (TAutomationHandle PropertiesHandle, int32_t GroupID))              \
  M(METHOD, 104, 4408, bool, SetPropertyCOM, (TAutomationHandle Prop, bool StateClicked))

// OwnerID and OwnerObject name the parent in the network, while Owners is the set of legal
// parties; the two are unrelated in type. Children are counted and indexed per kind, so
// ChildrenCount, ChildrenIDs and Children need the same ChildTypeID, whereas DeleteChild takes an
// object id. The same care applies to filters: an Index for Defects belongs to the count taken
// with the same UnrepairedOnly, and one for Works to the same Status.
class IPowerObject : public virtual IDispatch {
 public:
  // IPowerTrashCan has a different identifier but derives from this interface, so its object can
  // be handled as a plain network object wherever the kind does not matter.
  static constexpr TGUID IID = "{64110070-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Dispids lie in two blocks, 201 to 299 and 4393 to 4408, and the slots run through from 0 to
  // 104. Properties takes a variant that may be an index or a name, and its setter receives that
  // key first and the value second. Documents, GUID, Modified and Deleted have getters only, so
  // their state cannot be assigned from outside.
  TAVEX_DISPATCH_MEMBERS(IPowerObject, TAVEX_IPOWEROBJECT_MEMBERS)
};

// "Корзина": a network object whose children are the objects moved into it.
class IPowerTrashCan : public virtual IPowerObject {
 public:
  // Adds no members, so the identifier is all that tells this object from any other network
  // object: asking for it succeeds or fails, and the contents are then read with the inherited
  // ChildrenCount and Children.
  static constexpr TGUID IID = "{641100A0-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// A name is enough here because the interface below handles these types by pointer. Code that
// looks inside them needs their full definition as well.
class TProperties;
// Stands for one entry of the property tree and is passed to SetProperty, while TProperties is
// what FillPropertyGroup fills.
class TProperty;

// The property-tree editing of an object for outside callers (no dispatch).
class IPropertyTreeObject : public virtual IUnknown {
 public:
  // Not from the number series of the other interfaces, and the interface derives from IUnknown,
  // so a script cannot call it by name. A C++ caller asks an object for this identifier to get at
  // the two functions below.
  static constexpr TGUID IID = "{595F13E2-5E6A-4257-85C4-93442069951F}"_guid;
  // The caller provides the collection and the function adds to it, since nothing is returned. It
  // takes the same GroupID as GetPropertiesCOM of IPowerObject; the difference is that this one
  // gets a real pointer and is therefore usable only within the same process, while the automation
  // member passes a 32-bit handle.
  virtual void FillPropertyGroup(TProperties* Properties, int32_t GroupID) = 0;
  // The pointer counterpart of SetPropertyCOM in IPowerObject, with the same StateClicked flag and
  // a bool result. Prop is a raw pointer, so it has to stay valid for the length of the call.
  virtual bool SetProperty(TProperty* Prop, bool StateClicked) = 0;
};

// The class identifier of an object-model coclass: its dual interface's
// identifier with the first group increased by one.
constexpr TGUID CoClassID(TGUID InterfaceID) {
  // The argument is a copy, so the interface's own identifier stays as it is. The first group is a
  // number: 64110070 for IPowerObject gives 64110071, and 641100A0 for the trash can gives
  // 641100A1. This is why interface identifiers leave the next number free. Being constexpr, the
  // result can initialize a constant like the CLASS_ ones above.
  InterfaceID.D1 += 1;
  return InterfaceID;
}

// The kind of a telemetered object: a switching device reports a signal, a
// meter a measured value.
enum TelemetryObjectTypeConstants { totSignal = 1, totMeter = 2 };

// An object whose values telemetry hands in (switching devices and meters).
// Its dispids lie apart from those of the object interfaces, since a class
// answers both through one dispatch table.
#define TAVEX_ITELEMETRYOBJECT_MEMBERS(M)                                                      \
  M(GET, 0, 901, int32_t, BaseID, ())                                                          \
  M(GET, 1, 902, QString, BaseGUID, ())                                                        \
  M(GET, 2, 903, int32_t, FDSTID, ())                                                          \
  M(PUT, 3, 903, void, FDSTID, (int32_t Value))                                                \
  M(GET, 4, 904, int32_t, OMShemaId, ())                                                       \
  M(PUT, 5, 904, void, OMShemaId, (int32_t Value))                                             \
  M(GET, 6, 905, TelemetryObjectTypeConstants, TelemetryObjectType, ())                        \
  M(METHOD, 7, 906, bool, SetNewValue, (const TVariant& Value, TOleDate DateTime, int32_t Status)) \
  M(GET, 8, 907, QString, TelemetrySettings, ())                                               \
  M(PUT, 9, 907, void, TelemetrySettings, (const QString& Value))                              \
  M(GET, 10, 908, int32_t, OMObjectId, ())                                                     \
  M(PUT, 11, 908, void, OMObjectId, (int32_t Value))                                           \
  M(GET, 12, 909, QString, OMVarName, ())                                                      \
  M(PUT, 13, 909, void, OMVarName, (const QString& Value))

// Ties one device to telemetry by several keys: FDSTID, the pair OMShemaId and OMObjectId, and
// OMVarName can be set, while BaseID and BaseGUID are read only. New readings arrive through
// SetNewValue with the value, its time and a status. The value is a variant because a signal and a
// measured number share this one entry point; TelemetryObjectType tells the two kinds apart.
class ITelemetryObject : public virtual IDispatch {
 public:
  // An object is asked for this identifier to learn whether telemetry can be delivered to it. The
  // information system returns this interface from TelemetryObjectByFDSTID and
  // TelemetryObjectByScadaID.
  static constexpr TGUID IID = "{6411006E-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Uses dispids 901 to 909, which fall between the two blocks of IPowerObject, 201 to 299 and
  // 4393 to 4408. New members here must stay inside that gap, or a call by number on a switching
  // device could reach a member of the other interface.
  TAVEX_DISPATCH_MEMBERS(ITelemetryObject, TAVEX_ITELEMETRYOBJECT_MEMBERS)
};

// "Параметры работы" crosses automation as an array of its fields in
// declared order.
template <>
inline TVariant ToVariant<WorkTypeRecord>(const WorkTypeRecord& r) {
  // Produces seven elements. Counting from zero, the object type is 0, the description 1, and
  // WorkGroup and WorkClass are neighbours at 4 and 5. IPowerWork also offers WorkClass as a
  // member of its own, so a script that needs just the class does not have to take the array
  // apart.
  return TVariant::ArrayOf({TVariant(r.ObjectTypeID), TVariant(r.Description), TVariant(r.StandartInterval),
                            TVariant(r.Tolerance), TVariant(r.WorkGroup), TVariant(r.WorkClass),
                            TVariant(r.SubworkCount)});
}

// "Работа": one work on a network object, with its sub-works.
#define TAVEX_IPOWERWORK_MEMBERS(M)                                                    \
  M(GET, 0, 201, int32_t, WorkID, ())                                                  \
  M(GET, 1, 202, int32_t, WorkTypeID, ())                                              \
  M(PUT, 2, 202, void, WorkTypeID, (int32_t Value))                                    \
  M(GET, 3, 205, WorkTypeRecord, WorkType, ())                                         \
  M(METHOD, 4, 209, void, Post, ())                                                    \
  M(METHOD, 5, 210, void, Refresh, ())                                                 \
  M(GET, 6, 218, TOleDate, StartDateReal, ())                                          \
  M(PUT, 7, 218, void, StartDateReal, (TOleDate Value))                                \
  M(GET, 8, 219, TOleDate, EndDateReal, ())                                            \
  M(PUT, 9, 219, void, EndDateReal, (TOleDate Value))                                  \
  M(GET, 10, 220, int32_t, OwnerWorkID, ())                                            \
  M(PUT, 11, 220, void, OwnerWorkID, (int32_t Value))                                  \
  M(GET, 12, 221, bool, IsPlanned, ())                                                 \
  M(PUT, 13, 221, void, IsPlanned, (bool Value))                                       \
  M(GET, 14, 222, bool, IsApproved, ())                                                \
  M(PUT, 15, 222, void, IsApproved, (bool Value))                                      \
  M(GET, 16, 223, bool, IsAccepted, ())                                                \
  M(PUT, 17, 223, void, IsAccepted, (bool Value))                                      \
  M(GET, 18, 224, QString, Notes, ())                                                  \
  M(PUT, 19, 224, void, Notes, (const QString& Value))                                 \
  M(GET, 20, 225, QString, GUID, ())                                                   \
  M(GET, 21, 226, TOleDate, PlanningDate, ())                                          \
  M(PUT, 22, 226, void, PlanningDate, (TOleDate Value))                                \
  M(GET, 23, 227, TOleDate, ApprovalDate, ())                                          \
  M(PUT, 24, 227, void, ApprovalDate, (TOleDate Value))                                \
  M(GET, 25, 228, TOleDate, StartDatePlanned, ())                                      \
  M(PUT, 26, 228, void, StartDatePlanned, (TOleDate Value))                            \
  M(GET, 27, 229, int32_t, ObjectID, ())                                               \
  M(GET, 28, 230, ComPtr<IPowerObject>, PowerObject, ())                               \
  M(GET, 29, 231, TOleDate, EndDatePlanned, ())                                        \
  M(PUT, 30, 231, void, EndDatePlanned, (TOleDate Value))                              \
  M(GET, 31, 232, WorkStatusConstants, Status, ())                                     \
  M(GET, 32, 234, WorkClassesConstants, WorkClass, ())                                 \
  M(GET, 33, 272, int32_t, WorkCount, (int32_t Status))                                \
  M(GET, 34, 273, ComPtr<IPowerWork>, Works, (int32_t Status, int32_t Index))          \
  M(METHOD, 35, 275, ComPtr<IPowerWork>, AddWork, (int32_t ObjectID))                  \
  M(METHOD, 36, 276, void, RefreshWorks, ())                                           \
  M(METHOD, 37, 277, bool, DeleteWork, (int32_t Id))                                   \
  M(GET, 38, 278, bool, IsRetarded, ())

// Works form a tree: OwnerWorkID names the work above, and WorkCount, Works and AddWork deal with
// those below. AddWork takes an object id here, while the member of that name on IPowerObject
// takes none because the object is already given. Planned and real dates are separate properties,
// and Status, WorkClass and IsRetarded can only be read. To change the type, set WorkTypeID; the
// WorkType record has no setter.
class IPowerWork : public virtual IDispatch {
 public:
  // Reached from a network object through Works or TopLevelWorks and from the information system
  // through WorkByID or WorkByGUID; PowerObject leads back to the object.
  static constexpr TGUID IID = "{641100E4-170B-11D7-A13A-0050BF5A903A}"_guid;
  // A dispid means something only together with its interface: 272 and 273 are WorkCount and Works
  // here, but TopLevelWorkCount and TopLevelWorks on IPowerObject. The status filter is a plain
  // int32_t here and WorkStatusConstants there, so C++ callers can pass the enumeration's value
  // here but need a cast in the other direction.
  TAVEX_DISPATCH_MEMBERS(IPowerWork, TAVEX_IPOWERWORK_MEMBERS)
};

// The settings of one figure type of a layer: the object type codes its
// figures stand for.
#define TAVEX_IFEATURESETTING_MEMBERS(M)                                 \
  M(GET, 0, 1, int32_t, DefID, ())                                       \
  M(METHOD, 1, 2, void, AddObjectType, (int32_t Value))                  \
  M(METHOD, 2, 3, void, DeleteObjectType, (int32_t Value))               \
  M(METHOD, 3, 4, void, ClearObjectTypes, ())                            \
  M(GET, 4, 5, int32_t, ObjectTypeIDs, (int32_t Index))                  \
  M(PUT, 5, 5, void, ObjectTypeIDs, (int32_t Index, int32_t Value))      \
  M(GET, 6, 6, int32_t, ObjectTypeCount, ())                             \
  M(METHOD, 7, 7, bool, SupportsObjectType, (int32_t ObjectType))

// ObjectTypeIDs gives raw numbers, which may be a kind of the database or a pseudo code such as
// any line. C++ code reads them through FeatureSettingKind and FeatureSettingHolds: the first
// converts to a kind, and the second compares the raw number with the pseudo type. Comparing the
// converted kind with a pseudo type would not find it.
class IFeatureSetting : public virtual IDispatch {
 public:
  // The class that goes with it is CLASS_FeatureSetting near the top, whose first group is
  // 600B0009.
  static constexpr TGUID IID = "{600B0008-170B-11D7-A13A-0050BF5A903A}"_guid;
  // AddObjectType, DeleteObjectType and SupportsObjectType take a type code, while ObjectTypeIDs
  // takes a position in both directions. In its setter the index comes first and the code second;
  // both are int32_t, so the compiler does not catch them being exchanged.
  TAVEX_DISPATCH_MEMBERS(IFeatureSetting, TAVEX_IFEATURESETTING_MEMBERS)
};

// The settings of one map layer: one feature setting per figure type.
#define TAVEX_ILAYERSETTING_MEMBERS(M)                                            \
  M(GET, 0, 1, ComPtr<IFeatureSetting>, FeatureSettings, (int32_t Index))         \
  M(GET, 1, 2, int32_t, FeaturesCount, ())                                        \
  M(METHOD, 2, 3, ComPtr<IFeatureSetting>, AddFeatureSetting, (int32_t DefID))    \
  M(METHOD, 3, 4, void, DeleteFeatureSetting, (int32_t DefID))                    \
  M(METHOD, 4, 5, void, Clear, ())                                                \
  M(GET, 5, 6, int32_t, SeqID, ())                                                \
  M(METHOD, 6, 7, bool, SupportsDefID, (int32_t DefID))                           \
  M(METHOD, 7, 8, bool, SupportsObjectType, (int32_t ObjectType))                 \
  M(METHOD, 8, 9, ComPtr<IFeatureSetting>, SettingByDefID, (int32_t DefID))       \
  M(METHOD, 9, 10, void, SaveToFile, (const QString& FileName))                   \
  M(METHOD, 10, 11, void, LoadFromFile, (const QString& FileName))                \
  M(GET, 11, 12, bool, IsDesignedLayer, ())                                       \
  M(PUT, 12, 12, void, IsDesignedLayer, (bool Value))

// Feature settings can be reached in two ways: FeatureSettings by position, for loops up to
// FeaturesCount, and SettingByDefID by the figure type's DefID. Adding and deleting go by DefID as
// well. SupportsDefID asks about a figure type and SupportsObjectType about an object type code;
// both take an int32_t, so the choice of member is what gives the number its meaning.
class ILayerSetting : public virtual IDispatch {
 public:
  // The class that goes with it is CLASS_LayerSetting near the top, whose first group is 600B0007.
  static constexpr TGUID IID = "{600B0006-170B-11D7-A13A-0050BF5A903A}"_guid;
  // SaveToFile and LoadFromFile have no result, so failure can be signalled only by an exception.
  // IsDesignedLayer closes the list with one dispid, 12, for slots 11 and 12.
  TAVEX_DISPATCH_MEMBERS(ILayerSetting, TAVEX_ILAYERSETTING_MEMBERS)
};

// The settings of the map currently attached.
#define TAVEX_IMAPSETTINGS_MEMBERS(M)                                             \
  M(GET, 0, 1, ComPtr<ILayerSetting>, LayerSettings, (int32_t Index))             \
  M(GET, 1, 2, int32_t, LayerCount, ())                                           \
  M(GET, 2, 3, TVariant, Map, ())                                                 \
  M(PUT, 3, 3, void, Map, (const TVariant& Value))                                \
  M(METHOD, 4, 4, void, ReadSettingsFromMap, ())                                  \
  M(METHOD, 5, 5, void, WriteSettingsToMap, ())                                   \
  M(METHOD, 6, 6, ComPtr<ILayerSetting>, AddLayerSetting, (int32_t SeqID))        \
  M(METHOD, 7, 7, void, DeleteLayerSetting, (int32_t SeqID))                      \
  M(METHOD, 8, 8, void, ClearLayerSettings, ())                                   \
  M(GET, 9, 9, QString, MapModes, ())                                             \
  M(PUT, 10, 9, void, MapModes, (const QString& Value))                           \
  M(METHOD, 11, 10, bool, SupportsSeqID, (int32_t SeqID))                         \
  M(METHOD, 12, 11, ComPtr<ILayerSetting>, SettingBySeqID, (int32_t SeqID))       \
  M(GET, 13, 12, bool, UseMap, ())                                                \
  M(PUT, 14, 12, void, UseMap, (bool Value))                                      \
  M(GET, 15, 13, double, MapDelta, ())                                            \
  M(GET, 16, 14, bool, FlashTeleobjectOnMap, ())                                  \
  M(PUT, 17, 14, void, FlashTeleobjectOnMap, (bool Value))                        \
  M(GET, 18, 15, bool, AutoResanTelemetryFeatures, ())                            \
  M(PUT, 19, 15, void, AutoResanTelemetryFeatures, (bool Value))                  \
  M(GET, 20, 16, int32_t, AutoResanPeriod, ())                                    \
  M(PUT, 21, 16, void, AutoResanPeriod, (int32_t Value))                          \
  M(GET, 22, 17, MapModesTypeConstants, MapViewMode, ())                          \
  M(PUT, 23, 17, void, MapViewMode, (MapModesTypeConstants Value))                \
  M(METHOD, 24, 18, void, WriteMapViewModeToMap, ())

// Changing settings and moving them between this object and the map are separate calls:
// ReadSettingsFromMap and WriteSettingsToMap for the layers, WriteMapViewModeToMap for the view
// mode. Layers are read by position through LayerSettings, but added, deleted and looked up by
// SeqID, the number a layer setting reports about itself. Map is a variant, since the host's map
// object has no interface declared here.
class IMapSettings : public virtual IDispatch {
 public:
  // The class that goes with it is CLASS_MapSettings near the top. The information system returns
  // this interface from ActiveMapSettings.
  static constexpr TGUID IID = "{600B0004-170B-11D7-A13A-0050BF5A903A}"_guid;
  // FlashTeleobjectOnMap is dispid 14 here and 0x20d on IPowerInfoSystem: the same name on two
  // interfaces, each with its own number. A script that calls by name is unaffected, while a
  // client that stored the number has to keep it together with the interface it came from.
  TAVEX_DISPATCH_MEMBERS(IMapSettings, TAVEX_IMAPSETTINGS_MEMBERS)
};

// The information system as the host, the adapter, the objects and scripts
// reach it: its members in slot order (kind, slot, dispid, result, name,
// parameters, defaults of optional arguments).
#define TAVEX_IPOWERINFOSYSTEM_MEMBERS(M)                                                                       \
  M(METHOD, 0, 0xc9, void, Init, (const TVariant& Application, bool ShowWarnMessages))                         \
  M(METHOD, 1, 0xca, void, LoadSettings, ())                                                                    \
  M(METHOD, 2, 0xcb, void, SaveSettings, ())                                                                    \
  M(METHOD, 3, 0xcc, bool, Setup, ())                                                                           \
  M(METHOD, 4, 0xcd, void, EditDictionaries, (PowerDictionaryConstants DictionaryType))                        \
  M(GET, 5, 0xce, QString, DBConnectionString, ())                                                              \
  M(PUT, 6, 0xce, void, DBConnectionString, (const QString& Value))                                             \
  M(GET, 7, 0xcf, int32_t, ObjectsCount, (int32_t ObjectTypeID))                                                \
  M(METHOD, 8, 0xd0, void, RefreshNets, ())                                                                     \
  M(GET, 9, 0xd1, int32_t, NetIDs, (int32_t Index))                                                             \
  M(GET, 10, 0xd2, ComPtr<IPowerObject>, Nets, (int32_t Index))                                                 \
  M(METHOD, 11, 0xd3, ComPtr<IPowerObject>, AddObject, (int32_t ObjectTypeID))                                  \
  M(METHOD, 12, 0xd4, bool, DeleteObject, (int32_t ObjectID, bool SilentMode))                                  \
  M(GET, 13, 0xd5, ComPtr<IPowerObject>, ObjectByID, (int32_t ObjectID))                                        \
  M(GET, 14, 0xdc, QString, SQLProvider, ())                                                                    \
  M(PUT, 15, 0xdc, void, SQLProvider, (const QString& Value))                                                   \
  M(GET, 16, 0xd6, QString, ServerName, ())                                                                     \
  M(PUT, 17, 0xd6, void, ServerName, (const QString& Value))                                                    \
  M(GET, 18, 0xd7, QString, DBName, ())                                                                         \
  M(PUT, 19, 0xd7, void, DBName, (const QString& Value))                                                        \
  M(GET, 20, 0xd8, QString, UserName, ())                                                                       \
  M(PUT, 21, 0xd8, void, UserName, (const QString& Value))                                                      \
  M(GET, 22, 0xd9, QString, Password, ())                                                                       \
  M(PUT, 23, 0xd9, void, Password, (const QString& Value))                                                      \
  M(GET, 24, 0xda, bool, AskForLogin, ())                                                                       \
  M(PUT, 25, 0xda, void, AskForLogin, (bool Value))                                                             \
  M(GET, 26, 0xdb, bool, SavePassword, ())                                                                      \
  M(PUT, 27, 0xdb, void, SavePassword, (bool Value))                                                            \
  M(METHOD, 28, 0xdd, void, SetupProject, (const TVariant& Project), TVariant())                                \
  M(METHOD, 29, 0xde, void, MapMouseDown,                                                                       \
    (const TVariant& MapEditor, const TVariant& MapMode, const TVariant& SubMode, int32_t Button, int32_t Shift, \
     int32_t X, int32_t Y, double FlatX, double FlatY))                                                         \
  M(METHOD, 30, 0xdf, void, SetupMapModes, (const TVariant& ProjectMap))                                        \
  M(GET, 31, 0xe0, ComPtr<IMapSettings>, ActiveMapSettings, ())                                                 \
  M(GET, 32, 0xe1, TVariant, GisProject, ())                                                                    \
  M(METHOD, 33, 0xe2, void, Reports, ())                                                                        \
  M(METHOD, 34, 0xe3, bool, FindOnMap,                                                                          \
    (const TVariant& MapEditor, PowerObjectTypesConstants ObjectType, const QString& ObjectName), TVariant(),   \
    potUnknown, QString())                                                                                      \
  M(GET, 35, 0xe4, ComPtr<IGisAdapter>, GisAdapter, ())                                                         \
  M(GET, 36, 0xe5, bool, AutoConnect, ())                                                                       \
  M(PUT, 37, 0xe5, void, AutoConnect, (bool Value))                                                             \
  M(METHOD, 38, 0xe6, void, Export2Circuit, ())                                                                 \
  M(METHOD, 39, 0xe7, int32_t, SelectObjectID, (TChooserTypes ObjectTypeID, const QString& DlgTitle))             \
  M(METHOD, 40, 0xe8, PowerObjectTypesConstants, SelectObjectTypeID, ())                                        \
  M(METHOD, 41, 0xe9, void, RefreshCommutators, (bool ForceRefresh))                                            \
  M(GET, 42, 0xea, bool, AutoRefreshCommutators, ())                                                            \
  M(PUT, 43, 0xea, void, AutoRefreshCommutators, (bool Value))                                                  \
  M(GET, 44, 0xeb, bool, UpdateFeedersAfterCommutation, ())                                                     \
  M(PUT, 45, 0xeb, void, UpdateFeedersAfterCommutation, (bool Value))                                           \
  M(GET, 46, 0xec, bool, AutoUpdateFeeders, ())                                                                 \
  M(PUT, 47, 0xec, void, AutoUpdateFeeders, (bool Value))                                                       \
  M(GET, 48, 0xed, bool, UseNTAuthorization, ())                                                                \
  M(PUT, 49, 0xed, void, UseNTAuthorization, (bool Value))                                                      \
  M(GET, 50, 0xef, bool, ShowClrUnomDialog, ())                                                                 \
  M(PUT, 51, 0xef, void, ShowClrUnomDialog, (bool Value))                                                       \
  M(GET, 52, 0xf0, bool, ShowClrFeederDialog, ())                                                               \
  M(PUT, 53, 0xf0, void, ShowClrFeederDialog, (bool Value))                                                     \
  M(GET, 54, 0xf1, bool, CenterFlashedObject, ())                                                               \
  M(PUT, 55, 0xf1, void, CenterFlashedObject, (bool Value))                                                     \
  M(GET, 56, 0xf2, bool, FlashEdited, ())                                                                       \
  M(PUT, 57, 0xf2, void, FlashEdited, (bool Value))                                                             \
  M(GET, 58, 0xf3, QString, TemplatePath, ())                                                                   \
  M(PUT, 59, 0xf3, void, TemplatePath, (const QString& Value))                                                  \
  M(GET, 60, 0xf4, bool, StoreTreePos, ())                                                                      \
  M(PUT, 61, 0xf4, void, StoreTreePos, (bool Value))                                                            \
  M(GET, 62, 0xf5, bool, UseRegistryDBSettings, ())                                                             \
  M(PUT, 63, 0xf5, void, UseRegistryDBSettings, (bool Value))                                                   \
  M(GET, 64, 0x100, ComPtr<IPowerObject>, ObjectByGUID, (const QString& ObjectGUID))                            \
  M(METHOD, 65, 0x101, SetValueResultConstants, SetDictValues,                                                  \
    (PowerDictionaryConstants DictType, DictActionTypeConstants ActionType, const TVariant& KeyValues,          \
     const QString& ParamStr),                                                                                  \
    QString())                                                                                                  \
  M(METHOD, 66, 0x110, void, RefreshMeasurers, (bool ForceRefresh))                                             \
  M(GET, 67, 0x111, bool, AutoRefreshMeasurers, ())                                                             \
  M(PUT, 68, 0x111, void, AutoRefreshMeasurers, (bool Value))                                                   \
  M(GET, 69, 0x201, int32_t, FDSTSourcePort, ())                                                                \
  M(PUT, 70, 0x201, void, FDSTSourcePort, (int32_t Value))                                                      \
  M(GET, 71, 0x203, QString, FDSTSourceAddress, ())                                                             \
  M(PUT, 72, 0x203, void, FDSTSourceAddress, (const QString& Value))                                            \
  M(GET, 73, 0x204, bool, AutoStartFDST, ())                                                                    \
  M(PUT, 74, 0x204, void, AutoStartFDST, (bool Value))                                                          \
  M(METHOD, 75, 0x205, void, StartFDST, ())                                                                     \
  M(METHOD, 76, 0x206, void, StopFDST, ())                                                                      \
  M(METHOD, 77, 0x207, void, UpdateFDST, ())                                                                    \
  M(GET, 78, 0x208, bool, FDSTActive, ())                                                                       \
  M(GET, 79, 0x209, ComPtr<ITelemetryObject>, TelemetryObjectByFDSTID, (int32_t FDSTID))                        \
  M(GET, 80, 0x20a, ComPtr<ITelemetryObject>, TelemetryObjectByScadaID, (const QString& ScadaID))               \
  M(GET, 81, 0x20b, QString, GuidByFDSTID, (int32_t FDSTID))                                                    \
  M(GET, 82, 0x20c, QString, GuidByScadaID, (const QString& ScadaID))                                           \
  M(GET, 83, 0x20d, bool, FlashTeleobjectOnMap, ())                                                             \
  M(PUT, 84, 0x20d, void, FlashTeleobjectOnMap, (bool Value))                                                   \
  M(GET, 85, 0x20e, bool, BeepTeleobject, ())                                                                   \
  M(PUT, 86, 0x20e, void, BeepTeleobject, (bool Value))                                                         \
  M(GET, 87, 0x20f, bool, CheckTeleobjectNotifiers, ())                                                         \
  M(PUT, 88, 0x20f, void, CheckTeleobjectNotifiers, (bool Value))                                               \
  M(METHOD, 89, 0x210, QString, GetDictValuesStr, (PowerDictionaryConstants DictType))                          \
  M(METHOD, 90, 0x211, void, ShowAbout, ())                                                                     \
  M(METHOD, 91, 0x220, void, UnSetupMapModes, (const TVariant& ProjectMap))                                     \
  M(METHOD, 92, 0x221, void, ShowInventoryForm, ())                                                             \
  M(METHOD, 93, 0x222, int32_t, GetTrashCanID, ())                                                              \
  M(METHOD, 94, 0x223, void, SetHostApplicationHandle, (TAutomationHandle Handle))                              \
  M(GET, 95, 0x224, QString, ServerType, ())                                                                    \
  M(METHOD, 96, 0x230, void, ExcelRangeCallbak, (const TVariant& Range))                                        \
  M(GET, 97, 0x231, ComPtr<IPowerWork>, WorkByID, (int32_t WorkID))                                             \
  M(GET, 98, 0x232, ComPtr<IPowerWork>, WorkByGUID, (const QString& WorkGUID))                                  \
  M(GET, 99, 0x233, int32_t, TopLevelWorkCount, (WorkStatusConstants Status))                                   \
  M(GET, 100, 0x234, ComPtr<IPowerWork>, TopLevelWorks, (WorkStatusConstants Status, int32_t Index))            \
  M(GET, 101, 0x235, int32_t, WorkCount, (WorkStatusConstants Status))                                          \
  M(GET, 102, 0x236, ComPtr<IPowerWork>, Works, (WorkStatusConstants Status, int32_t Index))                    \
  M(METHOD, 103, 0x237, void, RefreshWorks, ())                                                                 \
  M(METHOD, 104, 0x238, bool, DeleteWork, (int32_t Id))                                                         \
  M(GET, 105, 0x239, TAutomationHandle, WorksTree, ())                                                          \
  M(METHOD, 106, 0x23a, void, RefreshWorksTree, (TAutomationHandle WorksTreeNode))                              \
  M(GET, 107, 0x23b, bool, ShowWorkReminder, ())                                                                \
  M(PUT, 108, 0x23b, void, ShowWorkReminder, (bool Value))                                                      \
  M(METHOD, 109, 0x23c, void, ShowWorkListForm, (WorkListViewConstants Page))                                   \
  M(GET, 110, 0x23d, bool, ShowAcceptedWorks, ())                                                               \
  M(PUT, 111, 0x23d, void, ShowAcceptedWorks, (bool Value))                                                     \
  M(GET, 112, 0x23e, bool, MarkObjectsInTree, ())                                                               \
  M(PUT, 113, 0x23e, void, MarkObjectsInTree, (bool Value))                                                     \
  M(GET, 114, 0x23f, QString, ModuleFileName, ())                                                               \
  M(GET, 115, 0x240, QString, ModuleVersion, ())                                                                \
  M(METHOD, 116, 0x241, int32_t, SelectObjectIDPos,                                                             \
    (TChooserTypes ObjectTypeID, const QString& DlgTitle, IPowerObject* PositioningObject,                      \
     TAutomationHandle ExcludeList))                                                                            \
  M(METHOD, 117, 0x242, void, ShowConsumerForm, ())                                                             \
  M(METHOD, 118, 0x250, void, ImportXML, (const QString& FileName))                                             \
  M(METHOD, 119, 0x251, void, SetupLayer, ())                                                                   \
  M(METHOD, 120, 0x252, int32_t, EditDictionariesEx, (PowerDictionaryConstants DictionaryType, int32_t RecordID)) \
  M(GET, 121, 0x253, QString, LogPath, ())                                                                      \
  M(GET, 122, 0x254, bool, UseExistingObjectsOnly, ())                                                          \
  M(PUT, 123, 0x254, void, UseExistingObjectsOnly, (bool Value))                                                \
  M(METHOD, 124, 0x255, int32_t, SelectDictValue, (PowerDictionaryConstants DictType, const QString& DlgTitle)) \
  M(GET, 125, 0x256, LogPrecisionConstants, LogPrecision, ())                                                   \
  M(PUT, 126, 0x256, void, LogPrecision, (LogPrecisionConstants Value))                                         \
  M(METHOD, 127, 0x258, double, GetFloatConst, (const QString& ConstName))                                      \
  M(METHOD, 128, 0x259, TVariant, GetDictValue,                                                                 \
    (const QString& DSName, const QString& KeyFieldName, const QString& DescFieldName, int32_t KeyValue))       \
  M(METHOD, 129, 0x25a, int32_t, SelectObjectIDInvent, (TChooserTypes ObjectTypeID))                            \
  M(GET, 130, 0x25b, bool, UseInvertedTreeSort, ())                                                             \
  M(PUT, 131, 0x25b, void, UseInvertedTreeSort, (bool Value))                                                   \
  M(GET, 132, 0x25c, QString, ModuleDatabaseVersion, ())                                                        \
  M(METHOD, 133, 0x25d, int32_t, CheckVersion, ())                                                              \
  M(GET, 134, 0x25e, bool, UseOpenOffice, ())                                                                   \
  M(PUT, 135, 0x25e, void, UseOpenOffice, (bool Value))                                                         \
  M(METHOD, 136, 0x25f, void, Set_MapViewMode, (MapModesTypeConstants Mode, bool FillFiguresArrays))            \
  M(METHOD, 137, 0x260, MapModesTypeConstants, Get_MapViewMode, ())                                             \
  M(METHOD, 138, 0x261, void, ReadCommutatorStates, ())                                                         \
  M(METHOD, 139, 0x262, void, ReadMeasurersStates, ())                                                          \
  M(METHOD, 140, 0x263, void, CalcConsumedElectricity, ())                                                      \
  M(METHOD, 141, 0x264, int32_t, ShowMeterSelectionForm, (int32_t ConsumnigObjectId))

// "Информационная система электрических сетей".
class IPowerInfoSystem : public virtual IDispatch {
 public:
  // The entry point to the network: Nets gives the top objects, ObjectByID and ObjectByGUID find
  // one directly, and WorkByID and WorkByGUID do the same for works. AddObject takes an object
  // type as int32_t, while SelectObjectID takes TChooserTypes and FindOnMap takes
  // PowerObjectTypesConstants, so the three kinds of type argument must not be mixed up.
  static constexpr TGUID IID = "{6411006C-170B-11D7-A13A-0050BF5A903A}"_guid;
  // TInfoSystemStub expands this same list, so a new entry also gives the stub an override that
  // raises an exception until a test class replaces it. A PUT entry becomes a function named Set
  // plus the property name there, for instance SetDBName. Values after the parameter list are
  // defaults for trailing arguments: SetDictValues has four parameters and one default, for
  // ParamStr. The map view mode is two ordinary methods, 0x25f and 0x260, because setting it takes
  // a second argument.
  TAVEX_DISPATCH_MEMBERS(IPowerInfoSystem, TAVEX_IPOWERINFOSYSTEM_MEMBERS)
};

// The plug-in's connection to the host application.
class IGisAdapter : public virtual IDispatch {
 public:
  // Has no member list, so unlike the interfaces above this declaration describes nothing for a
  // dispatch table; the three functions below are called through the C++ interface.
  // CLASS_GisAdapter is one above this identifier in the first group.
  static constexpr TGUID IID = "{600B0002-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Both partners arrive as variants, so an implementation has to take the interface it needs out
  // of each and deal with a value that holds none. What it needs later it must keep from here,
  // because the other two functions are not given the information system or the application again.
  virtual void Init(const TVariant& InfoSystem, const TVariant& GisApplication) = 0;
  // Receives a single project item, also as a variant. IPowerInfoSystem has a member of the same
  // name that takes a ProjectMap and a matching UnSetupMapModes; the adapter has no such
  // counterpart.
  virtual void SetupMapModes(const TVariant& ProjectItem) = 0;
  // Takes no arguments and returns nothing, so whatever is to be let go has to be known from what
  // Init stored. The adapter and the information system can hold references to each other, since
  // GisAdapter returns the adapter and Init receives the system; a counted reference on both sides
  // lasts until one of them is dropped.
  virtual void Done() = 0;
};

}  // namespace tavex
