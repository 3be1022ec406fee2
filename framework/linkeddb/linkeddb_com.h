/*
 * Declares the script-facing side of linked databases as COM interfaces written as member lists,
 * together with the companion classes that answer for the native objects. Each list is expanded
 * twice, once inside its interface and once as overrides in its companion, so one row drives both.
 * Com turns a native pointer into its companion, whose typed accessor leads back to the native
 * object, or to null once that object is gone. Engine and dataset companions stack one interface
 * on a parent companion and join the lists from base to derived. Slot and dispatch numbers run on
 * through that chain, so base and derived lists must be changed together.
 */
#pragma once
// Database-interface documents, linked databases with their engines, their
// items, datasets and parameters, and dataset links as scripts see them.
//
// Each object makes its companion on its first Com, through the companion
// class its own class (or the nearest ancestor with one) names, and keeps it
// in its slot without a reference. Each companion holds its object by a
// plain pointer; after the object is gone every member succeeds and does
// nothing, reads giving empty, nil, 0 or false (-1 for image indexes, Index
// and LockCount; true for Protected and Internal; ClientCursor true and
// CacheSize 1). A member asked for ILinkedDataset of an item that is not a
// dataset fails. Members are declared once in slot order; the slot counts
// include IUnknown's three and IDispatch's four.

#include <QString>

#include "framework/linkeddb/browser_items_com.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_bde.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linked_remote.h"
#include "framework/scripting/data_wrappers.h"

namespace tavex {

// Native classes are named here as pointer targets and as template arguments of the companion
// link. Code that calls into them, or casts to them with dynamic_cast, needs the complete class
// from its own header.
class TDatabaseInterface;
class TDatabaseInterfaces;
class TDatasetLink;
class TDatasetLinks;
class TLinkedDatabase;
class TLinkedDatabaseItem;
class TLinkedDatasetBase;
class TLinkedParams;

// The member lists refer to one another in both directions: a document returns its collection and
// the collection returns documents, and the first list already mentions ILinkedDataset, which is
// defined much later. These declarations let ComPtr name an interface before its class body
// appears.
class IDatabaseInterface;
class IDatabaseInterfaces;
class ILinkedDatabase;
class ILinkedDatabaseItem;
class ILinkedDatabaseFolder;
class ILinkedDataset;
class ILinkedParams;
class IDatasetLink;
class IDatasetLinks;

// ---------------------------------------------------------------- documents

#define TAVEX_IDATABASEINTERFACES_MEMBERS(M)                                                              \
  M(METHOD, 0, 1, ComPtr<IDatabaseInterface>, AddNew, ())                                                 \
  M(METHOD, 1, 2, ComPtr<IDatabaseInterface>, AddFromFile, (const QString& FileName))                     \
  M(METHOD, 2, 3, void, Delete, (int32_t Index))                                                          \
  M(METHOD, 3, 4, void, MakeInternal, (int32_t Index))                                                    \
  M(METHOD, 4, 5, void, Clear, ())                                                                        \
  M(METHOD, 5, 6, ComPtr<IDatabaseInterface>, FindInterfaceByID, (const QString& Id))                     \
  M(METHOD, 6, 7, ComPtr<IDatabaseInterface>, FindInterface, (const QString& Name))                       \
  M(METHOD, 7, 8, ComPtr<ILinkedDatabase>, FindDatabaseByID, (const QString& InterfaceId, int32_t DatabaseId)) \
  M(METHOD, 8, 9, ComPtr<ILinkedDatabase>, FindDatabase, (const QString& InterfaceName, const QString& DatabaseName)) \
  M(METHOD, 9, 10, ComPtr<ILinkedDataset>, FindDatasetByID,                                               \
    (const QString& InterfaceId, int32_t DatabaseId, int32_t DatasetId))                                  \
  M(METHOD, 10, 11, ComPtr<ILinkedDataset>, FindDataset,                                                  \
    (const QString& InterfaceName, const QString& DatabaseName, const QString& DatasetName))              \
  M(METHOD, 11, 12, ComPtr<IDatabaseInterface>, PasteFromClipboard, ())                                   \
  M(GET, 12, 13, bool, CanPasteFromClipboard, ())                                                         \
  M(GET, 13, 14, int32_t, Count, ())                                                                      \
  M(GET, 14, 15, ComPtr<IDatabaseInterface>, Interfaces, (int32_t Index))

// None of the rows in this list is a put, so slot and dispatch id stay one apart throughout: Count
// is slot 13 with id 14. With the last slot at 14, InterfaceSlotCount gives 7 + 14 + 1 = 22. The
// finders take either ids or names, and a database or dataset id is qualified by the ids above it,
// so a dataset needs all three. PasteFromClipboard returns a document here, nothing on the
// document itself, and an item on a folder.
class IDatabaseInterfaces : public virtual IDispatch {
 public:
  // The IID is the identity that clients ask for. By COM's rules it stands for a fixed set of
  // members, so a changed slot, id or signature breaks clients that were built against the same
  // IID.
  static constexpr TGUID IID = "{60080010-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Rows read as kind, slot, dispatch id, result type, name and parameters. Slots count from 0
  // after the seven inherited ones, so slot 0 is the eighth entry of the full table. Passing the
  // list to this macro puts the members and the DispatchSlots rows in the interface from the same
  // text.
  TAVEX_DISPATCH_MEMBERS(IDatabaseInterfaces, TAVEX_IDATABASEINTERFACES_MEMBERS)
};

// A get and its put take two slots but share one dispatch id, as Automation expects of a property.
// Name is slots 14 and 15 with id 15, and from there the id falls one further behind the slot with
// each writable property. Six properties here have a put, so the 31 slots use 25 ids. Location,
// Protected, Internal, Interfaces and Id have a get alone, so scripts can't assign them;
// MakeInternal belongs to the collection and takes an index.
#define TAVEX_IDATABASEINTERFACE_MEMBERS(M)                                      \
  M(METHOD, 0, 1, void, SaveCopyTo, (const QString& FileName))                   \
  M(METHOD, 1, 2, void, LoadFromFile, (const QString& FileName))                 \
  M(METHOD, 2, 3, void, Save, ())                                                \
  M(METHOD, 3, 4, void, SaveAsToFile, (const QString& FileName))                 \
  M(METHOD, 4, 5, void, LoadFromAs, (const QString& FileName))                   \
  M(METHOD, 5, 6, void, CopyToClipboard, ())                                     \
  M(METHOD, 6, 7, void, PasteFromClipboard, ())                                  \
  M(GET, 7, 8, bool, CanPasteFromClipboard, ())                                  \
  M(METHOD, 8, 9, ComPtr<ILinkedDatabase>, FindDatabase, (const QString& Name))  \
  M(METHOD, 9, 10, ComPtr<ILinkedDatabase>, FindDatabaseByID, (int32_t Id))      \
  M(METHOD, 10, 11, void, Clear, ())                                             \
  M(GET, 11, 12, int32_t, DatabaseCount, ())                                     \
  M(GET, 12, 13, ComPtr<ILinkedDatabase>, Databases, (int32_t Index))            \
  M(GET, 13, 14, QString, FileName, ())                                          \
  M(GET, 14, 15, QString, Name, ())                                              \
  M(PUT, 15, 15, void, Name, (const QString& Value))                             \
  M(GET, 16, 16, QString, Password, ())                                          \
  M(PUT, 17, 16, void, Password, (const QString& Value))                         \
  M(GET, 18, 17, QString, Copyright, ())                                         \
  M(PUT, 19, 17, void, Copyright, (const QString& Value))                        \
  M(GET, 20, 18, QString, Location, ())                                          \
  M(GET, 21, 19, bool, Protected, ())                                            \
  M(GET, 22, 20, bool, Modified, ())                                             \
  M(PUT, 23, 20, void, Modified, (bool Value))                                   \
  M(GET, 24, 21, QString, Author, ())                                            \
  M(PUT, 25, 21, void, Author, (const QString& Value))                           \
  M(GET, 26, 22, QString, Notes, ())                                             \
  M(PUT, 27, 22, void, Notes, (const QString& Value))                            \
  M(GET, 28, 23, bool, Internal, ())                                             \
  M(GET, 29, 24, ComPtr<IDatabaseInterfaces>, Interfaces, ())                    \
  M(GET, 30, 25, QString, Id, ())

class IDatabaseInterface : public virtual IDispatch {
 public:
  // This IID must differ from the collection's, since a companion tells its interfaces apart by
  // IID alone and the two lists give the same slots different meanings: slot 0 is AddNew there and
  // SaveCopyTo here.
  static constexpr TGUID IID = "{60080006-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IDatabaseInterface, TAVEX_IDATABASEINTERFACE_MEMBERS)
};

// ---------------------------------------------------------------- databases

#define TAVEX_ILINKEDDATABASE_MEMBERS(M)                                           \
  M(GET, 0, 1, int32_t, ImageIndex, ())                                            \
  M(GET, 1, 2, QString, TypeName, (bool Full))                                     \
  M(METHOD, 2, 3, bool, InsertItems, (const TVariant& Folder))                     \
  M(METHOD, 3, 4, bool, InsertQueries, (const TVariant& Folder))                   \
  M(GET, 4, 5, ComPtr<IDatabaseInterface>, DatabaseInterface, ())                  \
  M(METHOD, 5, 6, ComPtr<ILinkedDatabaseItem>, FindItem, (const QString& Name))    \
  M(METHOD, 6, 7, ComPtr<ILinkedDatabaseItem>, FindItemByID, (int32_t ID))         \
  M(METHOD, 7, 8, ComPtr<ILinkedDataset>, FindDataset, (const QString& Name))      \
  M(METHOD, 8, 9, ComPtr<ILinkedDataset>, FindDatasetByID, (int32_t ID))           \
  M(METHOD, 9, 10, void, NeedConnected, ())                                        \
  M(METHOD, 10, 11, void, CheckConnected, ())                                      \
  M(METHOD, 11, 12, void, CheckDisconnected, ())                                   \
  M(METHOD, 12, 13, void, CopyToClipboard, ())                                     \
  M(METHOD, 13, 14, void, Lock, ())                                                \
  M(METHOD, 14, 15, void, Unlock, ())                                              \
  M(GET, 15, 16, int32_t, LockCount, ())                                           \
  M(GET, 16, 17, ComPtr<ILinkedDatabaseFolder>, Root, ())                          \
  M(GET, 17, 18, QString, Name, ())                                                \
  M(PUT, 18, 18, void, Name, (const QString& Value))                               \
  M(GET, 19, 19, int32_t, Index, ())                                               \
  M(GET, 20, 20, int32_t, Status, ())                                              \
  M(GET, 21, 21, QString, StatusString, ())                                        \
  M(GET, 22, 22, bool, Connected, ())                                              \
  M(GET, 23, 23, bool, LoginPrompt, ())                                            \
  M(PUT, 24, 23, void, LoginPrompt, (bool Value))                                  \
  M(GET, 25, 24, bool, KeepConnection, ())                                         \
  M(PUT, 26, 24, void, KeepConnection, (bool Value))                               \
  M(GET, 27, 25, int32_t, Id, ())

// This is the root of the engine interfaces. Its list ends at slot 27 with id 25, so a directly
// derived engine list starts at slot 28 with id 26. A member added here therefore means
// renumbering each derived engine list. FindItem returns the general item interface while
// FindDataset promises ILinkedDataset. InsertItems and InsertQueries take Folder as a TVariant, so
// the declared type doesn't restrict what a script passes.
class ILinkedDatabase : public virtual IDispatch {
 public:
  // Engine companions still answer to this IID: their GetInterface compares its own IID first and
  // then asks the parent, ending at TCLinkedDatabase. Code that holds ILinkedDatabase thus needs
  // no knowledge of the engine.
  static constexpr TGUID IID = "{6008000C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedDatabase, TAVEX_ILINKEDDATABASE_MEMBERS)
};

// Sibling engines reuse the same numbers. Id 26 is DriverName here, ConnectionString under ADO,
// ComputerName under RDS and AppServer under the remote engines. An id looked up on one engine's
// object must not be used on another's. Four writable properties fill slots 28 to 35, which gives
// a table of 7 + 35 + 1 = 43 slots.
#define TAVEX_ILINKEDBDEDATABASE_MEMBERS(M)                  \
  M(GET, 28, 26, QString, DriverName, ())                    \
  M(PUT, 29, 26, void, DriverName, (const QString& Value))   \
  M(GET, 30, 27, QString, Directory, ())                     \
  M(PUT, 31, 27, void, Directory, (const QString& Value))    \
  M(GET, 32, 28, QString, AllParams, ())                     \
  M(PUT, 33, 28, void, AllParams, (const QString& Value))    \
  M(GET, 34, 29, QString, AliasName, ())                     \
  M(PUT, 35, 29, void, AliasName, (const QString& Value))

// Virtual inheritance matters here. The BDE companion gets ILinkedDatabase both from its parent
// companion and from this interface, and the virtual base merges the two into one subobject. The
// parent's overrides then also satisfy the members inherited through this interface. With plain
// inheritance there would be two copies, one of them left abstract, and conversions to
// ILinkedDatabase would be ambiguous.
class ILinkedBDEDatabase : public virtual ILinkedDatabase {
 public:
  static constexpr TGUID IID = "{60080018-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedBDEDatabase, TAVEX_ILINKEDBDEDATABASE_MEMBERS)
};

// One writable property extends the base list to slot 29, for a table of 37 slots. The mask
// constant at the end of this header belongs to the string shown here, so text read from this
// property need not equal the text that was assigned.
#define TAVEX_ILINKEDADODATABASE_MEMBERS(M)                     \
  M(GET, 28, 26, QString, ConnectionString, ())                 \
  M(PUT, 29, 26, void, ConnectionString, (const QString& Value))

class ILinkedADODatabase : public virtual ILinkedDatabase {
 public:
  static constexpr TGUID IID = "{6008001C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedADODatabase, TAVEX_ILINKEDADODATABASE_MEMBERS)
};

// RDS derives straight from ILinkedDatabase and not from the remote branch, so it has no
// AppServer, and its ServerName is a separate member from the one in the dispatch list: slot 30
// with id 27 here, slot 31 with id 28 there.
#define TAVEX_ILINKEDRDSDATABASE_MEMBERS(M)                  \
  M(GET, 28, 26, QString, ComputerName, ())                  \
  M(PUT, 29, 26, void, ComputerName, (const QString& Value)) \
  M(GET, 30, 27, QString, ServerName, ())                    \
  M(PUT, 31, 27, void, ServerName, (const QString& Value))   \
  M(GET, 32, 28, int32_t, InternetTimeout, ())               \
  M(PUT, 33, 28, void, InternetTimeout, (int32_t Value))

class ILinkedRDSDatabase : public virtual ILinkedDatabase {
 public:
  static constexpr TGUID IID = "{6008001E-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedRDSDatabase, TAVEX_ILINKEDRDSDATABASE_MEMBERS)
};

// The application server's interface does not exist here: AppServer
// connects first, which fails with the engine's error.
#define TAVEX_ILINKEDREMOTEDATABASE_MEMBERS(M) M(GET, 28, 26, ComPtr<IDispatch>, AppServer, ())

// AppServer sits in slot 28 with id 26 and has no put. The dispatch, DCOM, OLEnterprise, socket
// and web interfaces inherit it from here, so their own rows start after it and the engine
// companions below this one need not declare it again.
class ILinkedRemoteDatabase : public virtual ILinkedDatabase {
 public:
  static constexpr TGUID IID = "{60080020-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedRemoteDatabase, TAVEX_ILINKEDREMOTEDATABASE_MEMBERS)
};

// Numbering resumes after AppServer: slot 29 with id 27. The list ends at slot 32 with id 28, so
// the four transports derived from it each begin at slot 33 with id 29. Another member here would
// shift the DCOM, OLEnterprise, socket and web lists together.
#define TAVEX_ILINKEDDISPATCHDATABASE_MEMBERS(M)             \
  M(GET, 29, 27, QString, ServerGuid, ())                    \
  M(PUT, 30, 27, void, ServerGuid, (const QString& Value))   \
  M(GET, 31, 28, QString, ServerName, ())                    \
  M(PUT, 32, 28, void, ServerName, (const QString& Value))

class ILinkedDispatchDatabase : public virtual ILinkedRemoteDatabase {
 public:
  static constexpr TGUID IID = "{60080024-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedDispatchDatabase, TAVEX_ILINKEDDISPATCHDATABASE_MEMBERS)
};

// The deepest chain has four levels: database, remote, dispatch, then this one. Their slots join
// without a gap as 0 to 27, 28, 29 to 32 and 33 to 34, so the complete table has 7 + 34 + 1 = 42
// entries.
#define TAVEX_ILINKEDDCOMDATABASE_MEMBERS(M)                 \
  M(GET, 33, 29, QString, ComputerName, ())                  \
  M(PUT, 34, 29, void, ComputerName, (const QString& Value))

class ILinkedDCOMDatabase : public virtual ILinkedDispatchDatabase {
 public:
  static constexpr TGUID IID = "{60080026-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedDCOMDatabase, TAVEX_ILINKEDDCOMDATABASE_MEMBERS)
};

// ComputerName is slot 35 with id 30 here but slot 33 with id 29 under DCOM, where BrokerName's
// place is taken by it. The two interfaces share the name and nothing else, so callers that work
// with both must look the member up on the object at hand.
#define TAVEX_ILINKEDOLENTERPRISEDATABASE_MEMBERS(M)         \
  M(GET, 33, 29, QString, BrokerName, ())                    \
  M(PUT, 34, 29, void, BrokerName, (const QString& Value))   \
  M(GET, 35, 30, QString, ComputerName, ())                  \
  M(PUT, 36, 30, void, ComputerName, (const QString& Value))

class ILinkedOLEnterpriseDatabase : public virtual ILinkedDispatchDatabase {
 public:
  static constexpr TGUID IID = "{60080028-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedOLEnterpriseDatabase, TAVEX_ILINKEDOLENTERPRISEDATABASE_MEMBERS)
};

// Address and Host are separate properties with their own slots and are not aliases in this table.
// Port is a plain int32_t, so the interface type itself sets no range of 0 to 65535. The last slot
// is 40, for 48 in all.
#define TAVEX_ILINKEDSOCKETDATABASE_MEMBERS(M)                \
  M(GET, 33, 29, QString, Address, ())                        \
  M(PUT, 34, 29, void, Address, (const QString& Value))       \
  M(GET, 35, 30, QString, Host, ())                           \
  M(PUT, 36, 30, void, Host, (const QString& Value))          \
  M(GET, 37, 31, QString, InterceptGuid, ())                  \
  M(PUT, 38, 31, void, InterceptGuid, (const QString& Value)) \
  M(GET, 39, 32, int32_t, Port, ())                           \
  M(PUT, 40, 32, void, Port, (int32_t Value))

class ILinkedSocketDatabase : public virtual ILinkedDispatchDatabase {
 public:
  static constexpr TGUID IID = "{6008002A-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedSocketDatabase, TAVEX_ILINKEDSOCKETDATABASE_MEMBERS)
};

// This is the longest of the engine lists: six writable properties take slots 33 to 44 and ids 29
// to 34, so the full table has 52 entries. Its Password is a member of the database and is
// unrelated to the Password of IDatabaseInterface, which has id 16.
#define TAVEX_ILINKEDWEBDATABASE_MEMBERS(M)                  \
  M(GET, 33, 29, QString, Password, ())                      \
  M(PUT, 34, 29, void, Password, (const QString& Value))     \
  M(GET, 35, 30, QString, Proxy, ())                         \
  M(PUT, 36, 30, void, Proxy, (const QString& Value))        \
  M(GET, 37, 31, QString, ProxyByPass, ())                   \
  M(PUT, 38, 31, void, ProxyByPass, (const QString& Value))  \
  M(GET, 39, 32, QString, URL, ())                           \
  M(PUT, 40, 32, void, URL, (const QString& Value))          \
  M(GET, 41, 33, QString, UserName, ())                      \
  M(PUT, 42, 33, void, UserName, (const QString& Value))     \
  M(GET, 43, 34, QString, Agent, ())                         \
  M(PUT, 44, 34, void, Agent, (const QString& Value))

class ILinkedWebDatabase : public virtual ILinkedDispatchDatabase {
 public:
  static constexpr TGUID IID = "{6008002C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedWebDatabase, TAVEX_ILINKEDWEBDATABASE_MEMBERS)
};

// ---------------------------------------------------------------- items

#define TAVEX_ILINKEDDATABASEITEM_MEMBERS(M)                        \
  M(GET, 0, 1, int32_t, ImageIndex, ())                             \
  M(GET, 1, 2, QString, TypeName, (bool Full))                      \
  M(METHOD, 2, 3, void, CopyToClipboard, ())                        \
  M(GET, 3, 4, ComPtr<ILinkedDatabase>, LinkedDatabase, ())         \
  M(GET, 4, 5, ComPtr<ILinkedDatabaseFolder>, Parent, ())           \
  M(GET, 5, 6, int32_t, ID, ())                                     \
  M(GET, 6, 7, QString, Name, ())                                   \
  M(PUT, 7, 7, void, Name, (const QString& Value))

// Folders and datasets both extend this interface from slot 8, so the same slot means ItemCount on
// a folder and Open on a dataset. An item whose kind is unknown has to be asked for the derived
// interface before members beyond Name are used. ID has no put, while Name does.
class ILinkedDatabaseItem : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60080008-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedDatabaseItem, TAVEX_ILINKEDDATABASEITEM_MEMBERS)
};

// There are no puts in this list and the item list ends level at slot 7 with id 7, so slot and id
// stay equal down to 13. CreateFolder returns the folder interface, while Items and
// PasteFromClipboard return the general item, because a child can be a folder or a dataset.
#define TAVEX_ILINKEDDATABASEFOLDER_MEMBERS(M)                              \
  M(GET, 8, 8, int32_t, ItemCount, ())                                      \
  M(GET, 9, 9, ComPtr<ILinkedDatabaseItem>, Items, (int32_t Index))         \
  M(METHOD, 10, 10, void, Clear, ())                                        \
  M(METHOD, 11, 11, ComPtr<ILinkedDatabaseFolder>, CreateFolder, ())        \
  M(METHOD, 12, 12, ComPtr<ILinkedDatabaseItem>, PasteFromClipboard, ())    \
  M(GET, 13, 13, bool, CanPasteFromClipboard, ())

class ILinkedDatabaseFolder : public virtual ILinkedDatabaseItem {
 public:
  static constexpr TGUID IID = "{6008000A-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedDatabaseFolder, TAVEX_ILINKEDDATABASEFOLDER_MEMBERS)
};

// Slot 25, the put by reference of BrowserItems, arrives as its put and has
// no row of its own.
#define TAVEX_ILINKEDDATASET_MEMBERS(M)                                 \
  M(METHOD, 8, 8, ComPtr<IDataset>, Open, ())                           \
  M(GET, 9, 9, int32_t, Status, ())                                     \
  M(GET, 10, 10, QString, StatusString, ())                             \
  M(GET, 11, 11, bool, DetailOnly, ())                                  \
  M(PUT, 12, 11, void, DetailOnly, (bool Value))                        \
  M(GET, 13, 12, QString, SQL, ())                                      \
  M(PUT, 14, 12, void, SQL, (const QString& Value))                     \
  M(GET, 15, 13, QString, Filter, ())                                   \
  M(PUT, 16, 13, void, Filter, (const QString& Value))                  \
  M(GET, 17, 14, bool, Filtered, ())                                    \
  M(PUT, 18, 14, void, Filtered, (bool Value))                          \
  M(GET, 19, 15, bool, FilterCaseInsens, ())                            \
  M(PUT, 20, 15, void, FilterCaseInsens, (bool Value))                  \
  M(GET, 21, 16, bool, FilterNoPartComp, ())                            \
  M(PUT, 22, 16, void, FilterNoPartComp, (bool Value))                  \
  M(GET, 23, 17, ComPtr<IBrowserItems>, BrowserItems, ())               \
  M(PUT, 24, 17, void, BrowserItems, (const TVariant& Value))           \
  M(GET, 26, 18, QString, IndexName, ())                                \
  M(PUT, 27, 18, void, IndexName, (const QString& Value))               \
  M(GET, 28, 19, int32_t, DatasetCount, ())                             \
  M(GET, 29, 20, ComPtr<IDataset>, Datasets, (int32_t Index))

// The list skips slot 25 but not an id: BrowserItems ends at slot 24 with id 17 and IndexName
// follows at slot 26 with id 18. The gap must stay, or later members would move up one place and
// the engine lists, which start at slot 30 with id 21, would no longer fit. Counting rows gives
// one too few here, which is why InterfaceSlotCount reads the last slot number: 7 + 29 + 1 = 37.
class ILinkedDataset : public virtual ILinkedDatabaseItem {
 public:
  static constexpr TGUID IID = "{6008000E-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedDataset, TAVEX_ILINKEDDATASET_MEMBERS)
};

// This is the shared step for the three BDE dataset kinds. It ends at slot 33 with id 22, and the
// table, query and stored procedure lists each continue at slot 34 with id 23.
#define TAVEX_ILINKEDBDEDATASET_MEMBERS(M)         \
  M(GET, 30, 21, bool, AutoRefresh, ())            \
  M(PUT, 31, 21, void, AutoRefresh, (bool Value))  \
  M(GET, 32, 22, bool, CachedUpdates, ())          \
  M(PUT, 33, 22, void, CachedUpdates, (bool Value))

class ILinkedBDEDataset : public virtual ILinkedDataset {
 public:
  static constexpr TGUID IID = "{6008002E-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedBDEDataset, TAVEX_ILINKEDBDEDATASET_MEMBERS)
};

// A table has no Params member, unlike the query and stored procedure lists beside it. In the same
// position, id 24 is Exclusive here and Params there, so the right interface has to be obtained
// before calling by id.
#define TAVEX_ILINKEDBDETABLE_MEMBERS(M)                  \
  M(GET, 34, 23, QString, TableName, ())                  \
  M(PUT, 35, 23, void, TableName, (const QString& Value)) \
  M(GET, 36, 24, bool, Exclusive, ())                     \
  M(PUT, 37, 24, void, Exclusive, (bool Value))           \
  M(GET, 38, 25, bool, ReadOnly, ())                      \
  M(PUT, 39, 25, void, ReadOnly, (bool Value))

class ILinkedBDETable : public virtual ILinkedBDEDataset {
 public:
  static constexpr TGUID IID = "{60080030-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedBDETable, TAVEX_ILINKEDBDETABLE_MEMBERS)
};

// Params has a get and no put: a script changes the values through the returned ILinkedParams and
// can't assign another list. Slot 36 is the last, for a table of 44 entries.
#define TAVEX_ILINKEDBDEQUERY_MEMBERS(M)            \
  M(GET, 34, 23, bool, RequestLive, ())             \
  M(PUT, 35, 23, void, RequestLive, (bool Value))   \
  M(GET, 36, 24, ComPtr<ILinkedParams>, Params, ())

class ILinkedBDEQuery : public virtual ILinkedBDEDataset {
 public:
  static constexpr TGUID IID = "{60080032-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedBDEQuery, TAVEX_ILINKEDBDEQUERY_MEMBERS)
};

// The layout matches the query list slot for slot, with ProcedureName in place of RequestLive. The
// types differ, QString against bool, so the two interfaces can't stand in for each other despite
// equal numbers.
#define TAVEX_ILINKEDBDESTOREDPROC_MEMBERS(M)                 \
  M(GET, 34, 23, QString, ProcedureName, ())                  \
  M(PUT, 35, 23, void, ProcedureName, (const QString& Value)) \
  M(GET, 36, 24, ComPtr<ILinkedParams>, Params, ())

class ILinkedBDEStoredProc : public virtual ILinkedBDEDataset {
 public:
  static constexpr TGUID IID = "{60080034-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedBDEStoredProc, TAVEX_ILINKEDBDESTOREDPROC_MEMBERS)
};

// Common settings of the four ADO dataset kinds. LockType travels as int32_t, so a number outside
// the expected set can arrive through the put and the override has to deal with it. The list ends
// at slot 37 with id 24, and the derived ones start at slot 38 with id 25.
#define TAVEX_ILINKEDADOCUSTOMDATASET_MEMBERS(M)    \
  M(GET, 30, 21, int32_t, CacheSize, ())            \
  M(PUT, 31, 21, void, CacheSize, (int32_t Value))  \
  M(GET, 32, 22, bool, ClientCursor, ())            \
  M(PUT, 33, 22, void, ClientCursor, (bool Value))  \
  M(GET, 34, 23, int32_t, LockType, ())             \
  M(PUT, 35, 23, void, LockType, (int32_t Value))   \
  M(GET, 36, 24, int32_t, MaxRecords, ())           \
  M(PUT, 37, 24, void, MaxRecords, (int32_t Value))

class ILinkedADOCustomDataset : public virtual ILinkedDataset {
 public:
  static constexpr TGUID IID = "{60080036-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedADOCustomDataset, TAVEX_ILINKEDADOCUSTOMDATASET_MEMBERS)
};

// CommandText here is slot 38 with id 25, while the client dataset has a member of the same name
// at slot 32 with id 22. CommandType is again a bare int32_t, with no limits stated by the
// signature.
#define TAVEX_ILINKEDADODATASET_MEMBERS(M)                  \
  M(GET, 38, 25, QString, CommandText, ())                  \
  M(PUT, 39, 25, void, CommandText, (const QString& Value)) \
  M(GET, 40, 26, int32_t, CommandTimeout, ())               \
  M(PUT, 41, 26, void, CommandTimeout, (int32_t Value))     \
  M(GET, 42, 27, int32_t, CommandType, ())                  \
  M(PUT, 43, 27, void, CommandType, (int32_t Value))

class ILinkedADODataset : public virtual ILinkedADOCustomDataset {
 public:
  static constexpr TGUID IID = "{60080038-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedADODataset, TAVEX_ILINKEDADODATASET_MEMBERS)
};

// Only the names are shared with the BDE table: ReadOnly is slot 38 here and slot 38 there too,
// but its id is 25 in both only because the lists before them happen to use the same count.
// TableName differs, with id 27 here and id 23 there.
#define TAVEX_ILINKEDADOTABLE_MEMBERS(M)                  \
  M(GET, 38, 25, bool, ReadOnly, ())                      \
  M(PUT, 39, 25, void, ReadOnly, (bool Value))            \
  M(GET, 40, 26, bool, TableDirect, ())                   \
  M(PUT, 41, 26, void, TableDirect, (bool Value))         \
  M(GET, 42, 27, QString, TableName, ())                  \
  M(PUT, 43, 27, void, TableName, (const QString& Value))

class ILinkedADOTable : public virtual ILinkedADOCustomDataset {
 public:
  static constexpr TGUID IID = "{60080048-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedADOTable, TAVEX_ILINKEDADOTABLE_MEMBERS)
};

// The single row reuses ILinkedParams, the same interface that the BDE query and stored procedure
// return, so script code that fills parameters works alike for each of them once it has the
// object.
#define TAVEX_ILINKEDADOQUERY_MEMBERS(M) M(GET, 38, 25, ComPtr<ILinkedParams>, Params, ())

class ILinkedADOQuery : public virtual ILinkedADOCustomDataset {
 public:
  static constexpr TGUID IID = "{6008003A-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedADOQuery, TAVEX_ILINKEDADOQUERY_MEMBERS)
};

// Unlike the BDE stored procedure, this interface has no Params row. ProcedureName takes slots 38
// and 39, which makes 47 table entries in all.
#define TAVEX_ILINKEDADOSTOREDPROC_MEMBERS(M)                 \
  M(GET, 38, 25, QString, ProcedureName, ())                  \
  M(PUT, 39, 25, void, ProcedureName, (const QString& Value))

class ILinkedADOStoredProc : public virtual ILinkedADOCustomDataset {
 public:
  static constexpr TGUID IID = "{6008003C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedADOStoredProc, TAVEX_ILINKEDADOSTOREDPROC_MEMBERS)
};

// Client datasets branch off directly from ILinkedDataset, so their numbers begin at slot 30 with
// id 21, like the first BDE and ADO levels. Nothing from those two levels, such as CachedUpdates
// or CacheSize, is available here.
#define TAVEX_ILINKEDCLIENTDATASET_MEMBERS(M)                  \
  M(GET, 30, 21, QString, ProviderName, ())                    \
  M(PUT, 31, 21, void, ProviderName, (const QString& Value))   \
  M(GET, 32, 22, QString, CommandText, ())                     \
  M(PUT, 33, 22, void, CommandText, (const QString& Value))

class ILinkedClientDataset : public virtual ILinkedDataset {
 public:
  static constexpr TGUID IID = "{60080046-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedClientDataset, TAVEX_ILINKEDCLIENTDATASET_MEMBERS)
};

// Both properties take arguments, so their puts receive the selector first and the new value last,
// in Automation's order. Values selects by position and ParamValues by name, and each get shares
// its id with its put: 2 for Values and 3 for ParamValues.
#define TAVEX_ILINKEDPARAMS_MEMBERS(M)                                        \
  M(GET, 0, 1, int32_t, Count, ())                                            \
  M(GET, 1, 2, TVariant, Values, (int32_t Index))                             \
  M(PUT, 2, 2, void, Values, (int32_t Index, const TVariant& Value))          \
  M(GET, 3, 3, TVariant, ParamValues, (const QString& Name))                  \
  M(PUT, 4, 3, void, ParamValues, (const QString& Name, const TVariant& Value))

class ILinkedParams : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60080016-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILinkedParams, TAVEX_ILINKEDPARAMS_MEMBERS)
};

// ---------------------------------------------------------------- links

#define TAVEX_IDATASETLINK_MEMBERS(M)                                   \
  M(GET, 0, 1, ComPtr<ILinkedDataset>, LinkedDataset, ())               \
  M(GET, 1, 2, int32_t, ImageIndex, ())                                 \
  M(METHOD, 2, 3, void, MoveUp, ())                                     \
  M(METHOD, 3, 4, void, MoveDown, ())                                   \
  M(GET, 4, 5, QString, Name, ())                                       \
  M(GET, 5, 6, QString, Description, ())                                \
  M(PUT, 6, 6, void, Description, (const QString& Value))              \
  M(GET, 7, 7, QString, Caption, ())                                    \
  M(GET, 8, 8, QString, MasterFields, ())                               \
  M(PUT, 9, 8, void, MasterFields, (const QString& Value))             \
  M(GET, 10, 9, QString, DetailFields, ())                              \
  M(PUT, 11, 9, void, DetailFields, (const QString& Value))            \
  M(GET, 12, 10, int32_t, AddMode, ())                                  \
  M(PUT, 13, 10, void, AddMode, (int32_t Value))                       \
  M(GET, 14, 11, ComPtr<IDatasetLinks>, Owner, ())                      \
  M(GET, 15, 12, ComPtr<IDatasetLinks>, SubLinks, ())                   \
  M(GET, 16, 13, QString, InterfaceID, ())                              \
  M(PUT, 17, 13, void, InterfaceID, (const QString& Value))            \
  M(GET, 18, 14, int32_t, DatabaseID, ())                               \
  M(PUT, 19, 14, void, DatabaseID, (int32_t Value))                    \
  M(GET, 20, 15, int32_t, DatasetID, ())                                \
  M(PUT, 21, 15, void, DatasetID, (int32_t Value))                     \
  M(GET, 22, 16, bool, ShowCaption, ())                                 \
  M(PUT, 23, 16, void, ShowCaption, (bool Value))

// Links form a tree: Owner is the list that holds this link and SubLinks is the list below it,
// both typed IDatasetLinks. InterfaceID, DatabaseID and DatasetID have the same types and order as
// the arguments of IDatabaseInterfaces.FindDatasetByID. They are three separate puts, so a script
// that retargets a link passes through mixed states. LinkedDataset, Name and Caption have no put.
// Eight writable properties make 24 slots out of 16 ids.
class IDatasetLink : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60080012-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IDatasetLink, TAVEX_IDATASETLINK_MEMBERS)
};

// The collection creates its own links: Add takes no argument and returns the new one, so there is
// no member that accepts an existing link. Deleting or moving shifts positions, so an index held
// by a script should be read again afterwards.
#define TAVEX_IDATASETLINKS_MEMBERS(M)                               \
  M(METHOD, 0, 1, ComPtr<IDatasetLink>, Add, ())                     \
  M(METHOD, 1, 2, void, Delete, (int32_t Index))                     \
  M(METHOD, 2, 3, void, Move, (int32_t FromIndex, int32_t ToIndex))  \
  M(GET, 3, 4, int32_t, Count, ())                                   \
  M(GET, 4, 5, ComPtr<IDatasetLink>, Links, (int32_t Index))

class IDatasetLinks : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60080014-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IDatasetLinks, TAVEX_IDATASETLINKS_MEMBERS)
};

// How many slots an interface's table has: IUnknown's three, IDispatch's
// four and the members up to its last declared slot.
template <class I>
constexpr int InterfaceSlotCount() {
  // The reference binds to the interface's static row array, so the count is worked out at compile
  // time and nothing is copied. The array must have at least one row, because the next line reads
  // the last one.
  constexpr auto& rows = I::DispatchSlots;
  // The last row must carry the highest slot, which holds as long as lists stay in slot order. For
  // ILinkedParams the last slot is 4, giving 7 + 4 + 1 = 12: seven inherited entries and five of
  // its own.
  return 7 + rows[std::size(rows) - 1].Slot + 1;
}

// ---------------------------------------------------------------- companions

// The common part of every companion: the plain link to its object.
template <class T>
class TLinkedCompanionLink : public TComLink {
 public:
  // Null before Attach and after the object has gone. Overrides have to test the result, or that
  // of a typed accessor built on it, before using it, because scripts can keep a companion longer
  // than its object lives.
  T* Target() const { return FTarget; }
  // Links both directions: the companion learns its object and the object's slot learns the
  // companion. Neither side gains ownership, so each has to tell the other when it goes, through
  // TargetDestroyed and the destructor below.
  void Attach(T* Value) {
    FTarget = Value;
    // The slot receives the TComLink part of this object. A null Value has no slot to fill, so the
    // test has to come before the call.
    if (Value) Value->ComSlot().Set(this);
  }
  // Clears the pointer and leaves the slot alone, since the slot belongs to the object that is
  // going away. Afterwards the destructor finds FTarget null and doesn't reach into freed memory.
  void TargetDestroyed() override { FTarget = nullptr; }

 protected:
  // Protected, so a companion can't be deleted through this base: its life follows COM reference
  // counting and not this link.
  ~TLinkedCompanionLink() {
    // The slot is emptied so that the next Com makes a new companion and doesn't return a dangling
    // one. The comparison guards the case where the object already holds another companion, whose
    // entry must survive. The null test comes first because the target may have been destroyed
    // earlier.
    if (FTarget && FTarget->ComSlot().Get() == this) FTarget->ComSlot().Set(nullptr);
  }

 private:
  // A borrowed pointer that is never deleted here. The initial null lets a companion that was
  // created but not attached behave like a detached one.
  T* FTarget = nullptr;
};

// Nothing derives from this companion in this header, so its interface is a plain base. The linked
// database and item companions use virtual bases instead, because further companions extend them.
class TCDatabaseInterfaces : public TComAutoObject,
                             public IDatabaseInterfaces,
                             public TLinkedCompanionLink<TDatabaseInterfaces> {
 public:
  // A named form of Target, with the same null result after detachment. The engine and dataset
  // accessors further down build on the accessors of this kind.
  TDatabaseInterfaces* DatabaseInterfaces() const { return Target(); }
  // Expands the list into override declarations. A new row in the list therefore also calls for a
  // definition of the member in this class, and a signature that drifts from the interface fails
  // to compile instead of hiding a member.
  TAVEX_IDATABASEINTERFACES_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  // Answers whether this object supports iid and hands out the matching pointer through obj. Since
  // the class has several bases, the address has to come from a cast to the requested interface
  // and can't simply be this.
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// One companion stands for one document. The document and its collection have separate slots and
// separate companions, so holding one of them doesn't keep the other alive through the link.
class TCDatabaseInterface : public TComAutoObject,
                            public IDatabaseInterface,
                            public TLinkedCompanionLink<TDatabaseInterface> {
 public:
  TDatabaseInterface* DatabaseInterface() const { return Target(); }
  TAVEX_IDATABASEINTERFACE_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// ILinkedDatabase is a virtual base so that engine companions, which reach it again through their
// own interface, share this one subobject. The members implemented here then serve all the
// engines, and an engine companion adds just its own list.
class TCLinkedDatabase : public TComAutoObject,
                         public virtual ILinkedDatabase,
                         public TLinkedCompanionLink<TLinkedDatabase> {
 public:
  TLinkedDatabase* LinkedDatabase() const { return Target(); }
  TAVEX_ILINKEDDATABASE_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  // The end of the GetInterface chain for database companions: an engine companion that doesn't
  // recognise iid passes it to its parent until it arrives here. An override that skipped this
  // call would hide the base interface.
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// An engine companion: its engine's database (nil once detached or under
// another engine), its interface added to its parent's, and the table of
// the whole chain.
#define TAVEX_LINKEDDB_ENGINE_COMPANION(Class, Parent, Intf, Engine, Accessor, LIST, ...)      \
  class Class : public Parent, public virtual Intf {                                            \
   public:                                                                                      \
    Engine* Accessor() const { return dynamic_cast<Engine*>(LinkedDatabase()); }                \
    LIST(TAVEX_LINKEDDB_OVERRIDE_)                                                              \
    const TDispatchTable& DispatchTable() const override {                                      \
      return InterfaceDispatchTable<Class, ILinkedDatabase, __VA_ARGS__>();                      \
    }                                                                                           \
                                                                                                \
   protected:                                                                                   \
    bool GetInterface(const TGUID& iid, void** obj) override {                                  \
      if (iid == Intf::IID) {                                                                   \
        *obj = static_cast<Intf*>(this);                                                        \
        return true;                                                                            \
      }                                                                                         \
      return Parent::GetInterface(iid, obj);                                                    \
    }                                                                                           \
  };

// Declaring the engine classes isn't enough for the companions that follow. Their accessors use
// dynamic_cast inline, which needs complete classes, so the engine headers included at the top
// must stay. The cast returns null for a null input as well as for an object of another engine, so
// one test in a member covers both cases.
class TLinkedBDEDatabase;
class TLinkedADODatabase;
class TLinkedRDSDatabase;
class TLinkedRemoteDatabase;
class TLinkedDispatchDatabase;
class TLinkedDCOMDatabase;
class TLinkedOLEnterpriseDatabase;
class TLinkedSocketDatabase;
class TLinkedWebDatabase;

// The trailing arguments name the interfaces after ILinkedDatabase, which the macro supplies
// itself, in order from base to derived and ending with the companion's own. For DCOM they are
// remote, dispatch and DCOM, and the joined table covers slots 0 to 34. Leaving out a middle one
// would drop its rows from the table, although the C++ class would still inherit the members. The
// parent argument must follow the same chain as the interfaces.
TAVEX_LINKEDDB_ENGINE_COMPANION(TCLinkedBDEDatabase, TCLinkedDatabase, ILinkedBDEDatabase, TLinkedBDEDatabase,
                                LinkedBDEDatabase, TAVEX_ILINKEDBDEDATABASE_MEMBERS, ILinkedBDEDatabase)
TAVEX_LINKEDDB_ENGINE_COMPANION(TCLinkedADODatabase, TCLinkedDatabase, ILinkedADODatabase, TLinkedADODatabase,
                                LinkedADODatabase, TAVEX_ILINKEDADODATABASE_MEMBERS, ILinkedADODatabase)
TAVEX_LINKEDDB_ENGINE_COMPANION(TCLinkedRDSDatabase, TCLinkedDatabase, ILinkedRDSDatabase, TLinkedRDSDatabase,
                                LinkedRDSDatabase, TAVEX_ILINKEDRDSDATABASE_MEMBERS, ILinkedRDSDatabase)
TAVEX_LINKEDDB_ENGINE_COMPANION(TCLinkedRemoteDatabase, TCLinkedDatabase, ILinkedRemoteDatabase,
                                TLinkedRemoteDatabase, LinkedRemoteDatabase, TAVEX_ILINKEDREMOTEDATABASE_MEMBERS,
                                ILinkedRemoteDatabase)
TAVEX_LINKEDDB_ENGINE_COMPANION(TCLinkedDispatchDatabase, TCLinkedRemoteDatabase, ILinkedDispatchDatabase,
                                TLinkedDispatchDatabase, LinkedDispatchDatabase,
                                TAVEX_ILINKEDDISPATCHDATABASE_MEMBERS, ILinkedRemoteDatabase, ILinkedDispatchDatabase)
TAVEX_LINKEDDB_ENGINE_COMPANION(TCLinkedDCOMDatabase, TCLinkedDispatchDatabase, ILinkedDCOMDatabase,
                                TLinkedDCOMDatabase, LinkedDCOMDatabase, TAVEX_ILINKEDDCOMDATABASE_MEMBERS,
                                ILinkedRemoteDatabase, ILinkedDispatchDatabase, ILinkedDCOMDatabase)
TAVEX_LINKEDDB_ENGINE_COMPANION(TCLinkedOLEnterpriseDatabase, TCLinkedDispatchDatabase,
                                ILinkedOLEnterpriseDatabase, TLinkedOLEnterpriseDatabase,
                                LinkedOLEnterpriseDatabase, TAVEX_ILINKEDOLENTERPRISEDATABASE_MEMBERS,
                                ILinkedRemoteDatabase, ILinkedDispatchDatabase, ILinkedOLEnterpriseDatabase)
TAVEX_LINKEDDB_ENGINE_COMPANION(TCLinkedSocketDatabase, TCLinkedDispatchDatabase, ILinkedSocketDatabase,
                                TLinkedSocketDatabase, LinkedSocketDatabase, TAVEX_ILINKEDSOCKETDATABASE_MEMBERS,
                                ILinkedRemoteDatabase, ILinkedDispatchDatabase, ILinkedSocketDatabase)
TAVEX_LINKEDDB_ENGINE_COMPANION(TCLinkedWebDatabase, TCLinkedDispatchDatabase, ILinkedWebDatabase,
                                TLinkedWebDatabase, LinkedWebDatabase, TAVEX_ILINKEDWEBDATABASE_MEMBERS,
                                ILinkedRemoteDatabase, ILinkedDispatchDatabase, ILinkedWebDatabase)

class TCLinkedDatabaseItem : public TComAutoObject,
                             public virtual ILinkedDatabaseItem,
                             public TLinkedCompanionLink<TLinkedDatabaseItem> {
 public:
  // Typed as the general item. Folder and dataset companions narrow it again with their own
  // accessors, so base members such as Name and Parent work without knowing the kind.
  TLinkedDatabaseItem* LinkedDatabaseItem() const { return Target(); }
  TAVEX_ILINKEDDATABASEITEM_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  // Shared end of the lookup for folders and datasets. The engine dataset companions pass through
  // TCLinkedDataset first and get here from there.
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// A declaration suffices at this point because the folder accessor is defined out of line. The
// macro-made accessors, with their inline casts, couldn't manage with this.
class TLinkedDatabaseFolder;

// Inherits the item members from TCLinkedDatabaseItem and adds the folder list. Both paths lead to
// the same virtual ILinkedDatabaseItem, so Name or ID has one implementation, whichever interface
// a caller holds.
class TCLinkedDatabaseFolder : public TCLinkedDatabaseItem, public virtual ILinkedDatabaseFolder {
 public:
  // The base link stores a TLinkedDatabaseItem pointer, so this accessor has to narrow it for the
  // folder members. Its result needs a null test for the detached case.
  TLinkedDatabaseFolder* LinkedDatabaseFolder() const;
  TAVEX_ILINKEDDATABASEFOLDER_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  // Has to recognise the folder IID here, since the item companion below it knows nothing of
  // folders, and leave the item's IID to that parent.
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Parent of the BDE, ADO and client dataset companions. Members common to all engines are declared
// here once, so an engine companion carries just its additional settings.
class TCLinkedDataset : public TCLinkedDatabaseItem, public virtual ILinkedDataset {
 public:
  // The dataset item; nil once detached.
  TLinkedDataset* LinkedDataset() const;
  // The override list has no entry for slot 25, because the list has no row for it. BrowserItems
  // is assigned through its single put, whose TVariant value covers both ways of assigning.
  TAVEX_ILINKEDDATASET_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  // Engine dataset companions call this after failing to match their own IID. A BDE table, for
  // example, is tried as ILinkedBDETable, then ILinkedBDEDataset, then here as ILinkedDataset, and
  // last as the plain item.
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The stored settings of the item (every engine's dataset has them).
  TLinkedDatasetBase* DatasetBase() const;
};

// A dataset companion of an engine: its item (nil once detached), its
// interface added to its parent's, and the table of the whole chain.
#define TAVEX_LINKEDDB_DATASET_COMPANION(Class, Parent, Intf, Item, Accessor, LIST, ...)        \
  class Class : public Parent, public virtual Intf {                                            \
   public:                                                                                      \
    Item* Accessor() const { return dynamic_cast<Item*>(LinkedDatabaseItem()); }                \
    LIST(TAVEX_LINKEDDB_OVERRIDE_)                                                              \
    const TDispatchTable& DispatchTable() const override {                                      \
      return InterfaceDispatchTable<Class, ILinkedDatabaseItem, ILinkedDataset, __VA_ARGS__>();  \
    }                                                                                           \
                                                                                                \
   protected:                                                                                   \
    bool GetInterface(const TGUID& iid, void** obj) override {                                  \
      if (iid == Intf::IID) {                                                                   \
        *obj = static_cast<Intf*>(this);                                                        \
        return true;                                                                            \
      }                                                                                         \
      return Parent::GetInterface(iid, obj);                                                    \
    }                                                                                           \
  };

// As with the databases, the accessors made below cast with dynamic_cast and so depend on the
// complete item classes from the included engine headers, not on these lines.
class TLinkedBDEDataset;
class TLinkedBDETable;
class TLinkedBDEQuery;
class TLinkedBDEStoredProc;
class TLinkedADOCustomDataset;
class TLinkedADODataset;
class TLinkedADOTable;
class TLinkedADOQuery;
class TLinkedADOStoredProc;
class TLinkedClientDataset;

// This macro supplies ILinkedDatabaseItem and ILinkedDataset, so the trailing arguments start at
// the engine level. For a BDE table they are ILinkedBDEDataset and ILinkedBDETable, joining slots
// 0 to 7, 8 to 29, 30 to 33 and 34 to 39, with 25 unfilled. The order from base to derived has to
// match the slot numbering of the lists.
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedBDEDataset, TCLinkedDataset, ILinkedBDEDataset, TLinkedBDEDataset,
                                 LinkedBDEDataset, TAVEX_ILINKEDBDEDATASET_MEMBERS, ILinkedBDEDataset)
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedBDETable, TCLinkedBDEDataset, ILinkedBDETable, TLinkedBDETable,
                                 LinkedBDETable, TAVEX_ILINKEDBDETABLE_MEMBERS, ILinkedBDEDataset, ILinkedBDETable)
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedBDEQuery, TCLinkedBDEDataset, ILinkedBDEQuery, TLinkedBDEQuery,
                                 LinkedBDEQuery, TAVEX_ILINKEDBDEQUERY_MEMBERS, ILinkedBDEDataset, ILinkedBDEQuery)
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedBDEStoredProc, TCLinkedBDEDataset, ILinkedBDEStoredProc,
                                 TLinkedBDEStoredProc, LinkedBDEStoredProc, TAVEX_ILINKEDBDESTOREDPROC_MEMBERS,
                                 ILinkedBDEDataset, ILinkedBDEStoredProc)
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedADOCustomDataset, TCLinkedDataset, ILinkedADOCustomDataset,
                                 TLinkedADOCustomDataset, LinkedADOCustomDataset,
                                 TAVEX_ILINKEDADOCUSTOMDATASET_MEMBERS, ILinkedADOCustomDataset)
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedADODataset, TCLinkedADOCustomDataset, ILinkedADODataset,
                                 TLinkedADODataset, LinkedADODataset, TAVEX_ILINKEDADODATASET_MEMBERS,
                                 ILinkedADOCustomDataset, ILinkedADODataset)
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedADOTable, TCLinkedADOCustomDataset, ILinkedADOTable, TLinkedADOTable,
                                 LinkedADOTable, TAVEX_ILINKEDADOTABLE_MEMBERS, ILinkedADOCustomDataset,
                                 ILinkedADOTable)
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedADOQuery, TCLinkedADOCustomDataset, ILinkedADOQuery, TLinkedADOQuery,
                                 LinkedADOQuery, TAVEX_ILINKEDADOQUERY_MEMBERS, ILinkedADOCustomDataset,
                                 ILinkedADOQuery)
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedADOStoredProc, TCLinkedADOCustomDataset, ILinkedADOStoredProc,
                                 TLinkedADOStoredProc, LinkedADOStoredProc, TAVEX_ILINKEDADOSTOREDPROC_MEMBERS,
                                 ILinkedADOCustomDataset, ILinkedADOStoredProc)
TAVEX_LINKEDDB_DATASET_COMPANION(TCLinkedClientDataset, TCLinkedDataset, ILinkedClientDataset,
                                 TLinkedClientDataset, LinkedClientDataset, TAVEX_ILINKEDCLIENTDATASET_MEMBERS,
                                 ILinkedClientDataset)

class TCLinkedParams : public TComAutoObject, public ILinkedParams, public TLinkedCompanionLink<TLinkedParams> {
 public:
  // The parameter list is a native object of its own with its own slot, so its companion can
  // become detached separately from the dataset companion that returned it.
  TLinkedParams* LinkedParams() const { return Target(); }
  TAVEX_ILINKEDPARAMS_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// A link's companion covers one node of the tree. Owner and SubLinks have companions of their own,
// reached through Com with a TDatasetLinks pointer.
class TCDatasetLink : public TComAutoObject, public IDatasetLink, public TLinkedCompanionLink<TDatasetLink> {
 public:
  TDatasetLink* DatasetLink() const { return Target(); }
  TAVEX_IDATASETLINK_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The same class serves lists at each level of the tree, because Owner and SubLinks share one
// interface. Scripts can therefore walk the tree with one recursive routine over Links and
// SubLinks.
class TCDatasetLinks : public TComAutoObject, public IDatasetLinks, public TLinkedCompanionLink<TDatasetLinks> {
 public:
  TDatasetLinks* DatasetLinks() const { return Target(); }
  TAVEX_IDATASETLINKS_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The companion of an object (the one it keeps, else a new one of the
// class its own class names); nil for a nil object.
ComPtr<IDatabaseInterfaces> Com(TDatabaseInterfaces* Object);
// The returned ComPtr is what keeps a new companion alive, as the object's slot holds no
// reference. While somebody holds it, further calls give the same companion; once the last
// reference is released, the destructor empties the slot and the next call builds another.
ComPtr<IDatabaseInterface> Com(TDatabaseInterface* Object);
// The overload follows the static pointer type while the companion class follows the real object.
// A TLinkedBDEDatabase pointer lands here through conversion to its base and comes back as
// ILinkedDatabase, and the caller asks that pointer for ILinkedBDEDatabase when the engine's
// members are needed.
ComPtr<ILinkedDatabase> Com(TLinkedDatabase* Object);
// Folders and datasets come back as the general item for the same reason, so a caller that has to
// return ILinkedDataset must query for it and handle a refusal.
ComPtr<ILinkedDatabaseItem> Com(TLinkedDatabaseItem* Object);
ComPtr<ILinkedParams> Com(TLinkedParams* Object);
ComPtr<IDatasetLink> Com(TDatasetLink* Object);
// A bare nullptr can't be passed to Com, as it fits all seven overloads equally well and the call
// is ambiguous. A typed null pointer picks its overload and gives a null result.
ComPtr<IDatasetLinks> Com(TDatasetLinks* Object);

// The mask the ADO companion shows for a password of the connection string.
inline const QString LinkedComPasswordMask = QStringLiteral("********");

}  // namespace tavex
