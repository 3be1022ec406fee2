/*
 * Exposes database interfaces, linked databases, their items, parameters and dataset links to
 * automation through companion objects. The Com overloads turn a native object into its
 * companion's interface; for databases and items they reuse the companion in the object's slot, or
 * pick a companion class by walking the class records. A companion method forwards to its target
 * and wraps returned objects with Com again, so a script moves from one companion to the next.
 * Once the target is gone, methods return a neutral value or do nothing. Indexes from a script are
 * checked here before they reach the native lists.
 */
#include "framework/linkeddb/linkeddb_com.h"

#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/dataset_links.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_bde.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linked_datasets.h"
#include "framework/linkeddb/linked_params.h"
#include "framework/linkeddb/linked_remote.h"
#include "platform/automation/guid.h"
#include "platform/data/connection_string.h"

namespace tavex {

using linkeddb_com_detail::CompanionOf;
using linkeddb_com_detail::NewCompanion;

namespace {

// Class ids of the companions: each its interface's id plus one.
constexpr TGUID CLASS_DatabaseInterfaces = "{60080011-170B-11D7-A13A-0050BF5A903A}"_guid;
constexpr TGUID CLASS_DatabaseInterface = "{60080007-170B-11D7-A13A-0050BF5A903A}"_guid;
constexpr TGUID CLASS_DatasetLink = "{60080013-170B-11D7-A13A-0050BF5A903A}"_guid;
constexpr TGUID CLASS_DatasetLinks = "{60080015-170B-11D7-A13A-0050BF5A903A}"_guid;
constexpr TGUID CLASS_LinkedParams = "{60080017-170B-11D7-A13A-0050BF5A903A}"_guid;

// Derives a companion's class id from its interface id by raising D1 alone; the rest of the id is
// copied. NewOf uses it for databases and items, while the constants above serve the Com overloads
// whose companion class is fixed.
TGUID PlusOne(const TGUID& Id) {
  TGUID g = Id;
  g.D1 += 1;
  return g;
}

// Creates companion C for interface I. I::IID is passed as it stands and also yields the class id
// through PlusOne, so the two ids cannot drift apart. The caller has to pair C with the interface
// it implements.
template <class C, class I>
ComPtr<C> NewOf(const QString& ClassName) {
  return NewCompanion<C>(PlusOne(I::IID), ClassName, I::IID);
}

// Accepts 0 to Count - 1. With Count 3, index 2 passes while 3 and -1 throw; with Count 0 every
// index throws. Callers run it before the native call, so a refused index changes nothing.
void CheckIndex(int32_t Index, int32_t Count) {
  if (Index < 0 || Index >= Count) ThrowListIndexError(Index);
}

// The companion class of a database: the engine's own, else the nearest
// ancestor's.
ComPtr<TCLinkedDatabase> NewDatabaseCompanion(const TLinkedDatabaseClass& Class) {
  // Starts at the object's own class and climbs through Parent, so the most derived match wins. A
  // descendant of TLinkedBDEDatabase without a branch of its own misses on the first pass, matches
  // on a later one and gets the BDE companion.
  for (const TLinkedDatabaseClass* c = &Class; c; c = c->Parent) {
    // Class records are compared by address, so the order of the branches has no effect as long as
    // each class has a record of its own; the order of the climb decides. An engine with an
    // interface of its own needs a branch here, or its objects get the companion of an ancestor.
    if (c == &TLinkedBDEDatabase::StaticClass())
      return NewOf<TCLinkedBDEDatabase, ILinkedBDEDatabase>(QStringLiteral("LinkedBDEDatabase"));
    if (c == &TLinkedADODatabase::StaticClass())
      return NewOf<TCLinkedADODatabase, ILinkedADODatabase>(QStringLiteral("LinkedADODatabase"));
    if (c == &TLinkedRDSDatabase::StaticClass())
      return NewOf<TCLinkedRDSDatabase, ILinkedRDSDatabase>(QStringLiteral("LinkedRDSDatabase"));
    if (c == &TLinkedDCOMDatabase::StaticClass())
      return NewOf<TCLinkedDCOMDatabase, ILinkedDCOMDatabase>(QStringLiteral("LinkedDCOMDatabase"));
    if (c == &TLinkedOLEnterpriseDatabase::StaticClass())
      return NewOf<TCLinkedOLEnterpriseDatabase, ILinkedOLEnterpriseDatabase>(
          QStringLiteral("LinkedOLEnterpriseDatabase"));
    if (c == &TLinkedSocketDatabase::StaticClass())
      return NewOf<TCLinkedSocketDatabase, ILinkedSocketDatabase>(QStringLiteral("LinkedSocketDatabase"));
    if (c == &TLinkedWebDatabase::StaticClass())
      return NewOf<TCLinkedWebDatabase, ILinkedWebDatabase>(QStringLiteral("LinkedWebDatabase"));
    if (c == &TLinkedDispatchDatabase::StaticClass())
      return NewOf<TCLinkedDispatchDatabase, ILinkedDispatchDatabase>(QStringLiteral("LinkedDispatchDatabase"));
    if (c == &TLinkedRemoteDatabase::StaticClass())
      return NewOf<TCLinkedRemoteDatabase, ILinkedRemoteDatabase>(QStringLiteral("LinkedRemoteDatabase"));
  }
  // Reached when no class on the way up is listed. The database still gets a companion, with the
  // general ILinkedDatabase interface.
  return NewOf<TCLinkedDatabase, ILinkedDatabase>(QStringLiteral("LinkedDatabase"));
}

// Chooses an item's companion by the same climb as for databases. General classes such as
// TLinkedDataset are listed beside the specific ones, and they come into play when nothing nearer
// to the object's own class has matched.
ComPtr<TCLinkedDatabaseItem> NewItemCompanion(const TLinkedDatabaseItemClass& Class) {
  for (const TLinkedDatabaseItemClass* c = &Class; c; c = c->Parent) {
    if (c == &TLinkedBDETable::StaticClass())
      return NewOf<TCLinkedBDETable, ILinkedBDETable>(QStringLiteral("LinkedBDETable"));
    if (c == &TLinkedBDEQuery::StaticClass())
      return NewOf<TCLinkedBDEQuery, ILinkedBDEQuery>(QStringLiteral("LinkedBDEQuery"));
    if (c == &TLinkedBDEStoredProc::StaticClass())
      return NewOf<TCLinkedBDEStoredProc, ILinkedBDEStoredProc>(QStringLiteral("LinkedBDEStoredProc"));
    if (c == &TLinkedBDEDataset::StaticClass())
      return NewOf<TCLinkedBDEDataset, ILinkedBDEDataset>(QStringLiteral("LinkedBDEDataset"));
    if (c == &TLinkedADODataset::StaticClass())
      return NewOf<TCLinkedADODataset, ILinkedADODataset>(QStringLiteral("LinkedADODataset"));
    if (c == &TLinkedADOTable::StaticClass())
      return NewOf<TCLinkedADOTable, ILinkedADOTable>(QStringLiteral("LinkedADOTable"));
    if (c == &TLinkedADOQuery::StaticClass())
      return NewOf<TCLinkedADOQuery, ILinkedADOQuery>(QStringLiteral("LinkedADOQuery"));
    if (c == &TLinkedADOStoredProc::StaticClass())
      return NewOf<TCLinkedADOStoredProc, ILinkedADOStoredProc>(QStringLiteral("LinkedADOStoredProc"));
    if (c == &TLinkedADOCustomDataset::StaticClass())
      return NewOf<TCLinkedADOCustomDataset, ILinkedADOCustomDataset>(QStringLiteral("LinkedADOCustomDataset"));
    if (c == &TLinkedClientDataset::StaticClass())
      return NewOf<TCLinkedClientDataset, ILinkedClientDataset>(QStringLiteral("LinkedClientDataset"));
    if (c == &TLinkedDatabaseFolder::StaticClass())
      return NewOf<TCLinkedDatabaseFolder, ILinkedDatabaseFolder>(QStringLiteral("LinkedDatabaseFolder"));
    if (c == &TLinkedDataset::StaticClass())
      return NewOf<TCLinkedDataset, ILinkedDataset>(QStringLiteral("LinkedDataset"));
  }
  // The last resort is the base companion, whose own GetInterface adds ILinkedDatabaseItem and
  // nothing for datasets or folders.
  return NewOf<TCLinkedDatabaseItem, ILinkedDatabaseItem>(QStringLiteral("LinkedDatabaseItem"));
}

// ILinkedDataset of an item: asked of the item's companion, so an item that
// is no dataset fails.
ComPtr<ILinkedDataset> DatasetIntf(TLinkedDatabaseItem* Item) {
  // No item gives an empty pointer, which is how the dataset searches report a miss. An item that
  // exists but is no dataset, such as a folder found by its name, ends in E_NOINTERFACE instead.
  if (!Item) return {};
  ComPtr<ILinkedDataset> dataset = Com(Item).As<ILinkedDataset>();
  if (!dataset) OleCheck(E_NOINTERFACE);
  return dataset;
}

// The folder an automation argument names: a folder companion of this
// system that is still attached; nil for anything else.
TLinkedDatabaseFolder* FolderOf(const TVariant& Value) {
  const TVariant& v = ArgValue(Value);
  // A string or a number cannot name a folder, so it is turned away before ToUnknown is asked for
  // an object.
  if (v.VarType() != varDispatch && v.VarType() != varUnknown) return nullptr;
  ComPtr<IUnknown> unknown = v.ToUnknown();
  if (!unknown) return nullptr;
  ComPtr<ILinkedDatabaseFolder> folder = unknown.As<ILinkedDatabaseFolder>();
  // Answering the folder interface is not enough. The native folder can be had from this companion
  // class alone, so another implementation of the same interface fails the cast and gives null.
  auto* companion = dynamic_cast<TCLinkedDatabaseFolder*>(folder.get());
  return companion ? companion->LinkedDatabaseFolder() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Com

ComPtr<IDatabaseInterfaces> Com(TDatabaseInterfaces* Object) {
  // This kind of object has a single companion class, so id, name and interface are fixed and
  // CompanionOf does the whole job. Databases and items need a class chosen at run time, which is
  // why their Com overloads are written out.
  return CompanionOf<TCDatabaseInterfaces>(Object, CLASS_DatabaseInterfaces, QStringLiteral("DatabaseInterfaces"),
                                           IDatabaseInterfaces::IID);
}

ComPtr<IDatabaseInterface> Com(TDatabaseInterface* Object) {
  return CompanionOf<TCDatabaseInterface>(Object, CLASS_DatabaseInterface, QStringLiteral("DatabaseInterface"),
                                          IDatabaseInterface::IID);
}

ComPtr<ILinkedDatabase> Com(TLinkedDatabase* Object) {
  if (!Object) return {};
  // A companion already in the slot is handed out again, so a script that reaches one database by
  // two routes gets the same object. The slot yields the general TComLink type, hence the cast; a
  // link of another kind raises E_NOINTERFACE rather than being taken for a database.
  if (TComLink* link = Object->ComSlot().Get()) {
    auto* kept = dynamic_cast<TCLinkedDatabase*>(link);
    if (!kept) OleCheck(E_NOINTERFACE);
    return ComPtr<ILinkedDatabase>(static_cast<ILinkedDatabase*>(kept));
  }
  ComPtr<TCLinkedDatabase> companion = NewDatabaseCompanion(Object->ClassRec());
  // Attach has to come before the interface is handed out, since a companion without a target
  // answers with neutral values and ignores writes.
  companion->Attach(Object);
  // The returned pointer takes its own reference while the local one is still alive, so the
  // companion outlives this scope.
  return ComPtr<ILinkedDatabase>(static_cast<ILinkedDatabase*>(companion.get()));
}

ComPtr<ILinkedDatabaseItem> Com(TLinkedDatabaseItem* Object) {
  if (!Object) return {};
  if (TComLink* link = Object->ComSlot().Get()) {
    auto* kept = dynamic_cast<TCLinkedDatabaseItem*>(link);
    if (!kept) OleCheck(E_NOINTERFACE);
    return ComPtr<ILinkedDatabaseItem>(static_cast<ILinkedDatabaseItem*>(kept));
  }
  // The object's class record selects the companion, not the static type of the pointer. A folder
  // passed as TLinkedDatabaseItem* therefore still gets the folder companion, which the
  // As<ILinkedDatabaseFolder>() calls further down rely on.
  ComPtr<TCLinkedDatabaseItem> companion = NewItemCompanion(Object->ClassRec());
  companion->Attach(Object);
  return ComPtr<ILinkedDatabaseItem>(static_cast<ILinkedDatabaseItem*>(companion.get()));
}

ComPtr<ILinkedParams> Com(TLinkedParams* Object) {
  return CompanionOf<TCLinkedParams>(Object, CLASS_LinkedParams, QStringLiteral("LinkedParams"), ILinkedParams::IID);
}

ComPtr<IDatasetLink> Com(TDatasetLink* Object) {
  return CompanionOf<TCDatasetLink>(Object, CLASS_DatasetLink, QStringLiteral("DatasetLink"), IDatasetLink::IID);
}

ComPtr<IDatasetLinks> Com(TDatasetLinks* Object) {
  return CompanionOf<TCDatasetLinks>(Object, CLASS_DatasetLinks, QStringLiteral("DatasetLinks"),
                                     IDatasetLinks::IID);
}

// ---------------------------------------------------------------- TCDatabaseInterfaces

const TDispatchTable& TCDatabaseInterfaces::DispatchTable() const {
  return InterfaceDispatchTable<TCDatabaseInterfaces, IDatabaseInterfaces>();
}

bool TCDatabaseInterfaces::GetInterface(const TGUID& iid, void** obj) {
  // With several bases, each interface can sit at its own address inside the companion, so the
  // pointer is cast to the exact base before it is stored as void*. Ids not known here go on to
  // the base class; the other companions follow the same pattern.
  if (iid == IDatabaseInterfaces::IID) {
    *obj = static_cast<IDatabaseInterfaces*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// Shows the form of the forwarding methods: Target() is tested first, because a script may still
// hold a companion whose object is gone. The nullptr branch becomes an empty ComPtr, not an error.
ComPtr<IDatabaseInterface> TCDatabaseInterfaces::AddNew() { return Target() ? Com(Target()->AddNew()) : nullptr; }
ComPtr<IDatabaseInterface> TCDatabaseInterfaces::AddFromFile(const QString& FileName) {
  return Target() ? Com(Target()->AddFromFile(FileName)) : nullptr;
}
void TCDatabaseInterfaces::Delete(int32_t Index) {
  if (!Target()) return;
  // The check comes after the test for a target, so a detached companion ignores the call even
  // when the index is out of range. MakeInternal keeps the same order.
  CheckIndex(Index, Target()->Count());
  Target()->Delete(Index);
}
void TCDatabaseInterfaces::MakeInternal(int32_t Index) {
  if (!Target()) return;
  CheckIndex(Index, Target()->Count());
  Target()->MakeInternal(Index);
}
void TCDatabaseInterfaces::Clear() {
  if (Target()) Target()->Clear();
}
ComPtr<IDatabaseInterface> TCDatabaseInterfaces::FindInterfaceByID(const QString& Id) {
  if (!Target()) return {};
  // The text is converted after the target test, so a detached companion does not look at the id
  // at all.
  return Com(Target()->FindInterface(StringToGUID(Id)));
}
ComPtr<IDatabaseInterface> TCDatabaseInterfaces::FindInterface(const QString& Name) {
  return Target() ? Com(Target()->FindInterface(Name)) : nullptr;
}
ComPtr<ILinkedDatabase> TCDatabaseInterfaces::FindDatabaseByID(const QString& InterfaceId, int32_t DatabaseId) {
  if (!Target()) return {};
  return Com(Target()->FindDatabase(StringToGUID(InterfaceId), DatabaseId));
}
ComPtr<ILinkedDatabase> TCDatabaseInterfaces::FindDatabase(const QString& InterfaceName, const QString& DatabaseName) {
  return Target() ? Com(Target()->FindDatabase(InterfaceName, DatabaseName)) : nullptr;
}
ComPtr<ILinkedDataset> TCDatabaseInterfaces::FindDatasetByID(const QString& InterfaceId, int32_t DatabaseId,
                                                             int32_t DatasetId) {
  if (!Target()) return {};
  TLinkedDatabase* db = Target()->FindDatabase(StringToGUID(InterfaceId), DatabaseId);
  // The search takes two steps, first the database, then the item inside it. A miss in either step
  // gives an empty pointer, while an id that belongs to an item of another kind raises the error
  // of DatasetIntf.
  return db ? DatasetIntf(db->FindItem(DatasetId)) : nullptr;
}
ComPtr<ILinkedDataset> TCDatabaseInterfaces::FindDataset(const QString& InterfaceName, const QString& DatabaseName,
                                                         const QString& DatasetName) {
  if (!Target()) return {};
  TLinkedDatabase* db = Target()->FindDatabase(InterfaceName, DatabaseName);
  return db ? DatasetIntf(db->FindItem(DatasetName)) : nullptr;
}
ComPtr<IDatabaseInterface> TCDatabaseInterfaces::PasteFromClipboard() {
  return Target() ? Com(Target()->PasteFromClipboard()) : nullptr;
}
bool TCDatabaseInterfaces::CanPasteFromClipboard() {
  // The native test is static and knows about the clipboard alone. The target is tested as well
  // because a paste through a detached companion does nothing, so true would be misleading.
  return Target() && TDatabaseInterfaces::CanPasteFromClipboard();
}
int32_t TCDatabaseInterfaces::Count() { return Target() ? Target()->Count() : 0; }
ComPtr<IDatabaseInterface> TCDatabaseInterfaces::Interfaces(int32_t Index) {
  if (!Target()) return {};
  CheckIndex(Index, Target()->Count());
  return Com(Target()->Interfaces(Index));
}

// ---------------------------------------------------------------- TCDatabaseInterface

const TDispatchTable& TCDatabaseInterface::DispatchTable() const {
  return InterfaceDispatchTable<TCDatabaseInterface, IDatabaseInterface>();
}

bool TCDatabaseInterface::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IDatabaseInterface::IID) {
    *obj = static_cast<IDatabaseInterface*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

void TCDatabaseInterface::SaveCopyTo(const QString& FileName) {
  if (Target()) Target()->SaveCopyTo(FileName);
}
void TCDatabaseInterface::LoadFromFile(const QString& FileName) {
  if (Target()) Target()->LoadFromFile(FileName);
}
void TCDatabaseInterface::Save() {
  if (Target()) Target()->Save();
}
void TCDatabaseInterface::SaveAsToFile(const QString& FileName) {
  if (Target()) Target()->SaveAsToFile(FileName);
}
void TCDatabaseInterface::LoadFromAs(const QString& FileName) {
  if (Target()) Target()->LoadFromAs(FileName);
}
void TCDatabaseInterface::CopyToClipboard() {
  if (Target()) Target()->CopyToClipboard();
}
// Pastes into the interface this companion stands for and so returns nothing, unlike the paste of
// the list, which returns an interface.
void TCDatabaseInterface::PasteFromClipboard() {
  if (Target()) Target()->PasteFromClipboard();
}
bool TCDatabaseInterface::CanPasteFromClipboard() { return Target() && TDatabaseInterface::CanPasteFromClipboard(); }
ComPtr<ILinkedDatabase> TCDatabaseInterface::FindDatabase(const QString& Name) {
  return Target() ? Com(Target()->FindDatabase(Name)) : nullptr;
}
ComPtr<ILinkedDatabase> TCDatabaseInterface::FindDatabaseByID(int32_t Id) {
  return Target() ? Com(Target()->FindDatabase(Id)) : nullptr;
}
void TCDatabaseInterface::Clear() {
  if (Target()) Target()->Clear();
}
int32_t TCDatabaseInterface::DatabaseCount() { return Target() ? Target()->DatabaseCount() : 0; }
ComPtr<ILinkedDatabase> TCDatabaseInterface::Databases(int32_t Index) {
  if (!Target()) return {};
  // The bound is read at the time of the call, so an index a script took from an earlier
  // DatabaseCount can be refused once databases have been removed.
  CheckIndex(Index, Target()->DatabaseCount());
  return Com(Target()->Databases(Index));
}
QString TCDatabaseInterface::FileName() { return Target() ? Target()->FileName() : QString(); }
QString TCDatabaseInterface::Name() { return Target() ? Target()->Name() : QString(); }
void TCDatabaseInterface::SetName(const QString& Value) {
  if (Target()) Target()->SetName(Value);
}
QString TCDatabaseInterface::Password() { return Target() ? Target()->Password() : QString(); }
void TCDatabaseInterface::SetPassword(const QString& Value) {
  if (Target()) Target()->SetPassword(Value);
}
QString TCDatabaseInterface::Copyright() { return Target() ? Target()->Copyright() : QString(); }
void TCDatabaseInterface::SetCopyright(const QString& Value) {
  if (Target()) Target()->SetCopyright(Value);
}
QString TCDatabaseInterface::Location() { return Target() ? Target()->Location() : QString(); }
// Without a target the answer is true, the restrictive one, so a script that asks before changing
// something holds back. Modified goes the other way and reports false, as nothing is left to save.
bool TCDatabaseInterface::Protected() { return Target() ? Target()->Protected() : true; }
bool TCDatabaseInterface::Modified() { return Target() && Target()->Modified(); }
void TCDatabaseInterface::SetModified(bool Value) {
  if (Target()) Target()->SetModified(Value);
}
QString TCDatabaseInterface::Author() { return Target() ? Target()->Author() : QString(); }
void TCDatabaseInterface::SetAuthor(const QString& Value) {
  if (Target()) Target()->SetAuthor(Value);
}
QString TCDatabaseInterface::Notes() { return Target() ? Target()->Notes() : QString(); }
void TCDatabaseInterface::SetNotes(const QString& Value) {
  if (Target()) Target()->SetNotes(Value);
}
bool TCDatabaseInterface::Internal() { return Target() ? Target()->Internal() : true; }
ComPtr<IDatabaseInterfaces> TCDatabaseInterface::Interfaces() {
  if (!Target()) return {};
  // There are three outcomes: an empty pointer when detached, an exception for an interface that
  // belongs to no list, and otherwise the list's companion. A script can thus tell the first two
  // apart.
  if (!Target()->Interfaces()) throw Exception(QStringLiteral("Интерфейс базы данных не входит в список"));
  return Com(Target()->Interfaces());
}
// The id leaves as text, the form in which the ID searches of the list take it back and convert it
// with StringToGUID.
QString TCDatabaseInterface::Id() { return Target() ? GUIDToString(Target()->Id()) : QString(); }

// ---------------------------------------------------------------- TCLinkedDatabase

const TDispatchTable& TCLinkedDatabase::DispatchTable() const {
  return InterfaceDispatchTable<TCLinkedDatabase, ILinkedDatabase>();
}

bool TCLinkedDatabase::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ILinkedDatabase::IID) {
    *obj = static_cast<ILinkedDatabase*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

int32_t TCLinkedDatabase::ImageIndex() { return Target() ? Target()->GetImageIndex() : -1; }
QString TCLinkedDatabase::TypeName(bool Full) { return Target() ? Target()->GetTypeName(Full) : QString(); }
bool TCLinkedDatabase::InsertItems(const TVariant& Folder) {
  if (!Target()) return false;
  TLinkedDatabaseFolder* folder = FolderOf(Folder);
  // An argument that names no usable folder is not an error: the root is used instead. That covers
  // a plain value, an object of another kind and a folder companion whose folder is gone.
  // InsertQueries treats its argument in the same way.
  return Target()->InsertItems(folder ? folder : Target()->Root());
}
bool TCLinkedDatabase::InsertQueries(const TVariant& Folder) {
  if (!Target()) return false;
  TLinkedDatabaseFolder* folder = FolderOf(Folder);
  return Target()->InsertQueries(folder ? folder : Target()->Root());
}
ComPtr<IDatabaseInterface> TCLinkedDatabase::DatabaseInterface() {
  return Target() ? Com(Target()->DatabaseInterface()) : nullptr;
}
ComPtr<ILinkedDatabaseItem> TCLinkedDatabase::FindItem(const QString& Name) {
  return Target() ? Com(Target()->FindItem(Name)) : nullptr;
}
ComPtr<ILinkedDatabaseItem> TCLinkedDatabase::FindItemByID(int32_t ID) {
  return Target() ? Com(Target()->FindItem(ID)) : nullptr;
}
ComPtr<ILinkedDataset> TCLinkedDatabase::FindDataset(const QString& Name) {
  // Runs the same search as FindItem and differs in the wrapping. A folder with the given name is
  // returned by FindItem, but raises E_NOINTERFACE here.
  return Target() ? DatasetIntf(Target()->FindItem(Name)) : nullptr;
}
ComPtr<ILinkedDataset> TCLinkedDatabase::FindDatasetByID(int32_t ID) {
  return Target() ? DatasetIntf(Target()->FindItem(ID)) : nullptr;
}
void TCLinkedDatabase::NeedConnected() {
  if (Target()) Target()->NeedConnected();
}
void TCLinkedDatabase::CheckConnected() {
  if (Target()) Target()->CheckConnected();
}
void TCLinkedDatabase::CheckDisconnected() {
  if (Target()) Target()->CheckDisconnected();
}
void TCLinkedDatabase::CopyToClipboard() {
  if (Target()) Target()->CopyToClipboard();
}
void TCLinkedDatabase::Lock() {
  if (Target()) Target()->Lock();
}
void TCLinkedDatabase::Unlock() {
  if (Target()) Target()->Unlock();
}
// Detached reads as -1, which keeps it apart from 0, the count of a database with no locks.
int32_t TCLinkedDatabase::LockCount() { return Target() ? Target()->LockCount() : -1; }
ComPtr<ILinkedDatabaseFolder> TCLinkedDatabase::Root() {
  if (!Target()) return {};
  // The cast picks the item overload of Com, which returns an item interface; As then asks the
  // same companion for its folder interface. This works because Com chose that companion by the
  // folder's class record.
  return Com(static_cast<TLinkedDatabaseItem*>(Target()->Root())).As<ILinkedDatabaseFolder>();
}
QString TCLinkedDatabase::Name() { return Target() ? Target()->Name() : QString(); }
void TCLinkedDatabase::SetName(const QString& Value) {
  if (Target()) Target()->SetName(Value);
}
// -1 is no position in a list, so a detached companion cannot be confused with the first database
// at index 0.
int32_t TCLinkedDatabase::Index() { return Target() ? Target()->Index() : -1; }
// The enum crosses as a plain number. A detached companion gives 0, so the number alone does not
// separate a missing target from a status whose value is 0.
int32_t TCLinkedDatabase::Status() { return Target() ? int32_t(Target()->Status()) : 0; }
QString TCLinkedDatabase::StatusString() { return Target() ? Target()->StatusString() : QString(); }
bool TCLinkedDatabase::Connected() { return Target() && Target()->Connected(); }
bool TCLinkedDatabase::LoginPrompt() { return Target() && Target()->LoginPrompt(); }
void TCLinkedDatabase::SetLoginPrompt(bool Value) {
  if (Target()) Target()->SetLoginPrompt(Value);
}
bool TCLinkedDatabase::KeepConnection() { return Target() && Target()->KeepConnection(); }
void TCLinkedDatabase::SetKeepConnection(bool Value) {
  if (Target()) Target()->SetKeepConnection(Value);
}
int32_t TCLinkedDatabase::Id() { return Target() ? Target()->Id() : 0; }

// ---------------------------------------------------------------- engines

// The three forms of an engine member: a string read (empty once detached),
// a number read (0), and a write that does nothing once detached.
#define TAVEX_ENGINE_STRING(Class, Accessor, Name)                          \
  QString Class::Name() { return Accessor() ? Accessor()->Name() : QString(); } \
  void Class::Set##Name(const QString& Value) {                             \
    if (Accessor()) Accessor()->Set##Name(Value);                           \
  }

// The accessor is an argument because each engine companion reaches its database through a typed
// method of its own. This use defines TCLinkedBDEDatabase::DriverName and SetDriverName, and both
// test LinkedBDEDatabase() before they call it.
TAVEX_ENGINE_STRING(TCLinkedBDEDatabase, LinkedBDEDatabase, DriverName)
TAVEX_ENGINE_STRING(TCLinkedBDEDatabase, LinkedBDEDatabase, Directory)
TAVEX_ENGINE_STRING(TCLinkedBDEDatabase, LinkedBDEDatabase, AllParams)
TAVEX_ENGINE_STRING(TCLinkedBDEDatabase, LinkedBDEDatabase, AliasName)

// The password of the string is never handed out: the read shows the mask in
// its place, and a string written back with the mask keeps the password the
// database has.
QString TCLinkedADODatabase::ConnectionString() {
  TLinkedADODatabase* db = LinkedADODatabase();
  if (!db) return QString();
  QString text = db->ConnectionString();
  // Without a password the text goes out unchanged, so the presence of the mask tells a script
  // that a password is set.
  if (db->Password().isEmpty()) return text;
  // The separator is added where it is missing: "Provider=X" becomes "Provider=X;Password="
  // followed by the mask, "Provider=X;" gets no second semicolon, and an empty text gets none.
  if (!text.isEmpty() && !text.endsWith(QLatin1Char(';'))) text += QLatin1Char(';');
  return text + QStringLiteral("Password=") + LinkedComPasswordMask;
}

void TCLinkedADODatabase::SetConnectionString(const QString& Value) {
  TLinkedADODatabase* db = LinkedADODatabase();
  if (!db) return;
  QString text = Value;
  // Both spellings of the key are tried, and the second pass works on the text the first one left.
  // A value other than the mask is a password the script supplies, so that pass leaves the text
  // alone.
  for (const QString& key : {QStringLiteral("Password"), QStringLiteral("Pwd")})
    if (ADOConnectionStringHasKey(text, key) && ADOConnectionStringValue(text, key) == LinkedComPasswordMask)
      text = RemoveConnectionStringPassword(text);
  // Unchanged apart from the mask: the connection stays as it is.
  if (text == db->ConnectionString() || text + QLatin1Char(';') == db->ConnectionString() ||
      text == db->ConnectionString() + QLatin1Char(';'))
    return;
  // Reached when more than a final semicolon differs. The getter may have added that semicolon: a
  // stored "A=1" is read as "A=1;Password=" plus the mask, and once the password is removed,
  // "A=1;" and "A=1" both count as unchanged. Without the comparison, writing back a string just
  // read would set the connection anew.
  db->SetConnectionString(text);
}

TAVEX_ENGINE_STRING(TCLinkedRDSDatabase, LinkedRDSDatabase, ComputerName)
TAVEX_ENGINE_STRING(TCLinkedRDSDatabase, LinkedRDSDatabase, ServerName)
int32_t TCLinkedRDSDatabase::InternetTimeout() { return LinkedRDSDatabase() ? LinkedRDSDatabase()->InternetTimeout() : 0; }
void TCLinkedRDSDatabase::SetInternetTimeout(int32_t Value) {
  if (LinkedRDSDatabase()) LinkedRDSDatabase()->SetInternetTimeout(Value);
}

ComPtr<IDispatch> TCLinkedRemoteDatabase::AppServer() {
  if (!LinkedRemoteDatabase()) return {};
  LinkedRemoteDatabase()->NeedConnected();
  return {};
}

QString TCLinkedDispatchDatabase::ServerGuid() {
  return LinkedDispatchDatabase() ? LinkedDispatchDatabase()->ServerGuid() : QString();
}
void TCLinkedDispatchDatabase::SetServerGuid(const QString& Value) {
  // Reads use the typed getter but writes go by key, so the key text has to stay the one under
  // which the database keeps this value. ServerName works in the same way.
  if (LinkedDispatchDatabase()) LinkedDispatchDatabase()->SetSetting(QStringLiteral("ServerGuid"), Value);
}
QString TCLinkedDispatchDatabase::ServerName() {
  return LinkedDispatchDatabase() ? LinkedDispatchDatabase()->ServerName() : QString();
}
void TCLinkedDispatchDatabase::SetServerName(const QString& Value) {
  if (LinkedDispatchDatabase()) LinkedDispatchDatabase()->SetSetting(QStringLiteral("ServerName"), Value);
}

// A setting of an application-server engine by its key.
#define TAVEX_REMOTE_SETTING(Class, Accessor, Name)                                            \
  QString Class::Name() { return Accessor() ? Accessor()->Setting(QStringLiteral(#Name)) : QString(); } \
  void Class::Set##Name(const QString& Value) {                                                \
    if (Accessor()) Accessor()->SetSetting(QStringLiteral(#Name), Value);                      \
  }

// #Name turns the member name into the key, so ComputerName reads and writes the setting
// "ComputerName". Renaming a member in one of these lines changes the key as well as the method.
TAVEX_REMOTE_SETTING(TCLinkedDCOMDatabase, LinkedDCOMDatabase, ComputerName)
TAVEX_REMOTE_SETTING(TCLinkedOLEnterpriseDatabase, LinkedOLEnterpriseDatabase, BrokerName)
TAVEX_REMOTE_SETTING(TCLinkedOLEnterpriseDatabase, LinkedOLEnterpriseDatabase, ComputerName)
TAVEX_REMOTE_SETTING(TCLinkedSocketDatabase, LinkedSocketDatabase, Address)
TAVEX_REMOTE_SETTING(TCLinkedSocketDatabase, LinkedSocketDatabase, Host)
TAVEX_REMOTE_SETTING(TCLinkedSocketDatabase, LinkedSocketDatabase, InterceptGuid)
int32_t TCLinkedSocketDatabase::Port() { return LinkedSocketDatabase() ? LinkedSocketDatabase()->Port() : 0; }
// The port has a typed setter, so it is written out by hand; the setting macro handles strings
// alone.
void TCLinkedSocketDatabase::SetPort(int32_t Value) {
  if (LinkedSocketDatabase()) LinkedSocketDatabase()->SetPort(Value);
}
// The web password is shown as the inspector shows it: masked, and the
// mask written back keeps it.
QString TCLinkedWebDatabase::Password() {
  if (!LinkedWebDatabase()) return QString();
  // The stored password is tested for being empty and goes no further. A script learns that one is
  // set, not what it is.
  return LinkedWebDatabase()->Setting(QStringLiteral("Password")).isEmpty() ? QString() : LinkedComPasswordMask;
}
void TCLinkedWebDatabase::SetPassword(const QString& Value) {
  // The mask coming in means that a script wrote back what it had read. Passing it on would
  // replace the stored password with the mask itself.
  if (LinkedWebDatabase() && Value != LinkedComPasswordMask)
    LinkedWebDatabase()->SetSetting(QStringLiteral("Password"), Value);
}
TAVEX_REMOTE_SETTING(TCLinkedWebDatabase, LinkedWebDatabase, Proxy)
TAVEX_REMOTE_SETTING(TCLinkedWebDatabase, LinkedWebDatabase, ProxyByPass)
TAVEX_REMOTE_SETTING(TCLinkedWebDatabase, LinkedWebDatabase, URL)
TAVEX_REMOTE_SETTING(TCLinkedWebDatabase, LinkedWebDatabase, UserName)
TAVEX_REMOTE_SETTING(TCLinkedWebDatabase, LinkedWebDatabase, Agent)

// ---------------------------------------------------------------- items

const TDispatchTable& TCLinkedDatabaseItem::DispatchTable() const {
  return InterfaceDispatchTable<TCLinkedDatabaseItem, ILinkedDatabaseItem>();
}

bool TCLinkedDatabaseItem::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ILinkedDatabaseItem::IID) {
    *obj = static_cast<ILinkedDatabaseItem*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

int32_t TCLinkedDatabaseItem::ImageIndex() { return Target() ? Target()->GetImageIndex() : -1; }
// The flag is accepted because the method's signature has it, but it has no effect on an item. A
// database passes its own flag on.
QString TCLinkedDatabaseItem::TypeName(bool) { return Target() ? Target()->GetTypeName() : QString(); }
void TCLinkedDatabaseItem::CopyToClipboard() {
  if (Target()) Target()->CopyToClipboard();
}
ComPtr<ILinkedDatabase> TCLinkedDatabaseItem::LinkedDatabase() {
  return Target() ? Com(Target()->LinkedDatabase()) : nullptr;
}
ComPtr<ILinkedDatabaseFolder> TCLinkedDatabaseItem::Parent() {
  if (!Target()) return {};
  // The root folder has no parent, and asking for one throws, while a detached companion returns
  // an empty pointer. A script that climbs the tree has to stop at the root by itself.
  if (!Target()->Parent()) throw Exception(QStringLiteral("У корневой папки нет родительской папки"));
  return Com(static_cast<TLinkedDatabaseItem*>(Target()->Parent())).As<ILinkedDatabaseFolder>();
}
int32_t TCLinkedDatabaseItem::ID() { return Target() ? Target()->ID() : 0; }
QString TCLinkedDatabaseItem::Name() { return Target() ? Target()->Name() : QString(); }
void TCLinkedDatabaseItem::SetName(const QString& Value) {
  if (Target()) Target()->SetName(Value);
}

// dynamic_cast turns null into null, so one test of the result covers both a detached companion
// and an item that is no folder. The folder methods test this accessor rather than Target() for
// that reason.
TLinkedDatabaseFolder* TCLinkedDatabaseFolder::LinkedDatabaseFolder() const {
  return dynamic_cast<TLinkedDatabaseFolder*>(LinkedDatabaseItem());
}

const TDispatchTable& TCLinkedDatabaseFolder::DispatchTable() const {
  // Lists the item interface next to the folder's, since a folder also answers as an item. Without
  // the first, item members such as Name and Parent would be missing from the list this table is
  // built from.
  return InterfaceDispatchTable<TCLinkedDatabaseFolder, ILinkedDatabaseItem, ILinkedDatabaseFolder>();
}

bool TCLinkedDatabaseFolder::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ILinkedDatabaseFolder::IID) {
    *obj = static_cast<ILinkedDatabaseFolder*>(this);
    return true;
  }
  // Falls back to the item companion rather than straight to TComAutoObject; otherwise a folder
  // could not be asked for ILinkedDatabaseItem. The dataset companion does the same.
  return TCLinkedDatabaseItem::GetInterface(iid, obj);
}

int32_t TCLinkedDatabaseFolder::ItemCount() { return LinkedDatabaseFolder() ? LinkedDatabaseFolder()->ItemCount() : 0; }
ComPtr<ILinkedDatabaseItem> TCLinkedDatabaseFolder::Items(int32_t Index) {
  TLinkedDatabaseFolder* folder = LinkedDatabaseFolder();
  if (!folder) return {};
  CheckIndex(Index, folder->ItemCount());
  // Com picks the companion by the item's class, so one loop over Items can meet folders, tables
  // and queries, each with its own interface behind the common one.
  return Com(folder->Items(Index));
}
void TCLinkedDatabaseFolder::Clear() {
  if (LinkedDatabaseFolder()) LinkedDatabaseFolder()->Clear();
}
ComPtr<ILinkedDatabaseFolder> TCLinkedDatabaseFolder::CreateFolder() {
  if (!LinkedDatabaseFolder()) return {};
  // The result is wrapped as in Root: through the item overload first, then by a query for the
  // folder interface.
  return Com(static_cast<TLinkedDatabaseItem*>(LinkedDatabaseFolder()->CreateFolder())).As<ILinkedDatabaseFolder>();
}
ComPtr<ILinkedDatabaseItem> TCLinkedDatabaseFolder::PasteFromClipboard() {
  return LinkedDatabaseFolder() ? Com(LinkedDatabaseFolder()->PasteFromClipboard()) : nullptr;
}
bool TCLinkedDatabaseFolder::CanPasteFromClipboard() {
  return LinkedDatabaseFolder() && TLinkedDatabaseFolder::CanPasteFromClipboard();
}

// ---------------------------------------------------------------- TCLinkedDataset

TLinkedDataset* TCLinkedDataset::LinkedDataset() const { return dynamic_cast<TLinkedDataset*>(LinkedDatabaseItem()); }

// Casts the same item as LinkedDataset() but to a different type, and either cast can give null by
// itself. Which of the two a member uses decides for which items it works, so they are not
// interchangeable.
TLinkedDatasetBase* TCLinkedDataset::DatasetBase() const {
  return dynamic_cast<TLinkedDatasetBase*>(LinkedDatabaseItem());
}

const TDispatchTable& TCLinkedDataset::DispatchTable() const {
  return InterfaceDispatchTable<TCLinkedDataset, ILinkedDatabaseItem, ILinkedDataset>();
}

bool TCLinkedDataset::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ILinkedDataset::IID) {
    *obj = static_cast<ILinkedDataset*>(this);
    return true;
  }
  return TCLinkedDatabaseItem::GetInterface(iid, obj);
}

// The wrapper owns the component it is given, so the dataset lives as long
// as the script holds it.
ComPtr<IDataset> TCLinkedDataset::Open() {
  TLinkedDatasetBase* item = DatasetBase();
  if (!item) return {};
  std::unique_ptr<TCustomADODataSet> dataset = item->Open(false);
  // No dataset gives an empty pointer instead of a wrapper around nothing.
  if (!dataset) return {};
  ComPtr<TCDataset> wrapper = GetComComponent<TCDataset>(dataset.get(), true);
  // Ownership is given up after the wrapper exists. If creating the wrapper throws, the unique_ptr
  // still deletes the dataset; once it has succeeded, leaving out the release would delete the
  // dataset here while the script holds its wrapper.
  dataset.release();
  return ComPtr<IDataset>(static_cast<IDataset*>(wrapper.get()));
}

int32_t TCLinkedDataset::Status() { return DatasetBase() ? int32_t(DatasetBase()->Status()) : 0; }
QString TCLinkedDataset::StatusString() { return DatasetBase() ? DatasetBase()->StatusString() : QString(); }

// Class and accessor are fixed, so the member name is the one argument. The read joins the null
// test and the flag with &&, which makes false the answer for a detached companion.
#define TAVEX_DATASET_BOOL(Name)                                 \
  bool TCLinkedDataset::Name() { return DatasetBase() && DatasetBase()->Name(); } \
  void TCLinkedDataset::Set##Name(bool Value) {                  \
    if (DatasetBase()) DatasetBase()->Set##Name(Value);          \
  }
// The string form needs the conditional operator, as it has to supply an empty string when there
// is no dataset, and its setter takes the value by const reference.
#define TAVEX_DATASET_STRING(Name)                                                   \
  QString TCLinkedDataset::Name() { return DatasetBase() ? DatasetBase()->Name() : QString(); } \
  void TCLinkedDataset::Set##Name(const QString& Value) {                            \
    if (DatasetBase()) DatasetBase()->Set##Name(Value);                              \
  }

TAVEX_DATASET_BOOL(DetailOnly)
TAVEX_DATASET_STRING(Filter)
TAVEX_DATASET_BOOL(Filtered)
TAVEX_DATASET_BOOL(FilterCaseInsens)
TAVEX_DATASET_BOOL(FilterNoPartComp)
TAVEX_DATASET_STRING(IndexName)

QString TCLinkedDataset::SQL() { return LinkedDataset() ? LinkedDataset()->SQLText() : QString(); }
// The query text goes through LinkedDataset(), not DatasetBase(). For an item that is no
// TLinkedDataset the read is empty and the write is ignored, even while the item is attached.
void TCLinkedDataset::SetSQL(const QString& Value) {
  if (LinkedDataset()) LinkedDataset()->SetSQLText(Value);
}

ComPtr<IBrowserItems> TCLinkedDataset::BrowserItems() {
  // BrowserItems() gives a reference into the dataset, so its address needs no null test, and the
  // companion works on the dataset's own items rather than on a copy.
  return DatasetBase() ? Com(&DatasetBase()->BrowserItems()) : nullptr;
}

// Anything but a browser-items companion of this system empties the items.
void TCLinkedDataset::SetBrowserItems(const TVariant& Value) {
  if (!DatasetBase()) return;
  const TVariant& v = ArgValue(Value);
  TBrowserItems* source = nullptr;
  // A value that holds no object skips this block and leaves source null, which is then passed to
  // the native setter.
  if (v.VarType() == varDispatch || v.VarType() == varUnknown) {
    ComPtr<IUnknown> unknown = v.ToUnknown();
    source = BrowserItemsOf(unknown.get());
  }
  // A script that writes back the items it has just read ends here. Without this line the dataset
  // would be told to take its items from the very list it is about to replace.
  if (source == &DatasetBase()->BrowserItems()) return;
  DatasetBase()->SetBrowserItems(source);
}

int32_t TCLinkedDataset::DatasetCount() { return LinkedDataset() ? LinkedDataset()->DatasetCount() : 0; }

ComPtr<IDataset> TCLinkedDataset::Datasets(int32_t Index) {
  TLinkedDatasetBase* item = DatasetBase();
  if (!item) return {};
  // Count and element come from the same item pointer, so the bound belongs to the list that is
  // then read.
  CheckIndex(Index, item->DatasetCount());
  return GetComDataset(item->Datasets(Index));
}

// ---------------------------------------------------------------- engine datasets

#define TAVEX_ITEM_FIELD(Class, Accessor, Type, Name, Neutral)          \
  Type Class::Name() { return Accessor() ? Accessor()->Name() : Neutral; } \
  void Class::Set##Name(TAVEX_ITEM_PARAM_##Type Value) {               \
    if (Accessor()) Accessor()->Set##Name(Value);                      \
  }
// These entries say how a setter takes each field type: flags and numbers by value, strings by
// const reference. TAVEX_ITEM_FIELD glues the prefix to Type, so Type has to be a single word with
// an entry here; a type without one does not compile.
#define TAVEX_ITEM_PARAM_bool bool
#define TAVEX_ITEM_PARAM_int32_t int32_t
#define TAVEX_ITEM_PARAM_QString const QString&

// The last argument is the value read when the accessor gives null. The matching setter does
// nothing in that case.
TAVEX_ITEM_FIELD(TCLinkedBDEDataset, LinkedBDEDataset, bool, AutoRefresh, false)
TAVEX_ITEM_FIELD(TCLinkedBDEDataset, LinkedBDEDataset, bool, CachedUpdates, false)
TAVEX_ITEM_FIELD(TCLinkedBDETable, LinkedBDETable, QString, TableName, QString())
TAVEX_ITEM_FIELD(TCLinkedBDETable, LinkedBDETable, bool, Exclusive, false)
TAVEX_ITEM_FIELD(TCLinkedBDETable, LinkedBDETable, bool, ReadOnly, false)
TAVEX_ITEM_FIELD(TCLinkedBDEQuery, LinkedBDEQuery, bool, RequestLive, false)
ComPtr<ILinkedParams> TCLinkedBDEQuery::Params() { return LinkedBDEQuery() ? Com(&LinkedBDEQuery()->Params()) : nullptr; }
TAVEX_ITEM_FIELD(TCLinkedBDEStoredProc, LinkedBDEStoredProc, QString, ProcedureName, QString())
ComPtr<ILinkedParams> TCLinkedBDEStoredProc::Params() {
  // The parameters are part of the procedure item and come by reference, so they are wrapped by
  // address once the item itself is known to exist.
  return LinkedBDEStoredProc() ? Com(&LinkedBDEStoredProc()->Params()) : nullptr;
}

// Neutral values differ by field: without a dataset CacheSize reads 1 and ClientCursor reads true.
// A script therefore cannot take 0 or false as the general sign of a detached companion.
TAVEX_ITEM_FIELD(TCLinkedADOCustomDataset, LinkedADOCustomDataset, int32_t, CacheSize, 1)
TAVEX_ITEM_FIELD(TCLinkedADOCustomDataset, LinkedADOCustomDataset, bool, ClientCursor, true)
TAVEX_ITEM_FIELD(TCLinkedADOCustomDataset, LinkedADOCustomDataset, int32_t, MaxRecords, 0)
int32_t TCLinkedADOCustomDataset::LockType() {
  // The lock type crosses as the number of its enum value, because the member is declared with
  // int32_t. CommandType of the ADO dataset does the same.
  return LinkedADOCustomDataset() ? int32_t(LinkedADOCustomDataset()->LockType()) : 0;
}
void TCLinkedADOCustomDataset::SetLockType(int32_t Value) {
  if (LinkedADOCustomDataset()) LinkedADOCustomDataset()->SetLockType(TADOLockType(uint8_t(Value)));
}

TAVEX_ITEM_FIELD(TCLinkedADODataset, LinkedADODataset, QString, CommandText, QString())
TAVEX_ITEM_FIELD(TCLinkedADODataset, LinkedADODataset, int32_t, CommandTimeout, 0)
int32_t TCLinkedADODataset::CommandType() { return LinkedADODataset() ? int32_t(LinkedADODataset()->CommandType()) : 0; }
void TCLinkedADODataset::SetCommandType(int32_t Value) {
  if (LinkedADODataset()) LinkedADODataset()->SetCommandType(TCommandType(uint8_t(Value)));
}

TAVEX_ITEM_FIELD(TCLinkedADOTable, LinkedADOTable, bool, ReadOnly, false)
TAVEX_ITEM_FIELD(TCLinkedADOTable, LinkedADOTable, bool, TableDirect, false)
TAVEX_ITEM_FIELD(TCLinkedADOTable, LinkedADOTable, QString, TableName, QString())
ComPtr<ILinkedParams> TCLinkedADOQuery::Params() { return LinkedADOQuery() ? Com(&LinkedADOQuery()->Params()) : nullptr; }
// An item of another type makes the accessor null just as a detached companion does, and
// ProcedureName then reads as an empty string.
TAVEX_ITEM_FIELD(TCLinkedADOStoredProc, LinkedADOStoredProc, QString, ProcedureName, QString())
TAVEX_ITEM_FIELD(TCLinkedClientDataset, LinkedClientDataset, QString, ProviderName, QString())
TAVEX_ITEM_FIELD(TCLinkedClientDataset, LinkedClientDataset, QString, CommandText, QString())

// ---------------------------------------------------------------- TCLinkedParams

const TDispatchTable& TCLinkedParams::DispatchTable() const {
  return InterfaceDispatchTable<TCLinkedParams, ILinkedParams>();
}

bool TCLinkedParams::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ILinkedParams::IID) {
    *obj = static_cast<ILinkedParams*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

namespace {

// The check comes before Parameters() is dereferenced, so with a Count of 0 no index gets that
// far. The result refers to the parameter in the list, not to a copy, which is what lets SetValues
// write through it.
TParameter& ParamAt(TLinkedParams& Params, int32_t Index) {
  CheckIndex(Index, Params.Count());
  return Params.Parameters()->Items(Index);
}

// A missing list and an unknown name end in the same exception, so the returned reference stands
// for an existing parameter. A miss is an error here, unlike in the searches for databases and
// items, which return an empty pointer.
TParameter& ParamNamed(TLinkedParams& Params, const QString& Name) {
  TParameter* p = Params.Parameters() ? Params.Parameters()->FindParam(Name) : nullptr;
  if (!p) throw Exception(QStringLiteral("Параметр \"%1\" не найден").arg(Name));
  return *p;
}

}  // namespace

int32_t TCLinkedParams::Count() { return Target() ? Target()->Count() : 0; }
TVariant TCLinkedParams::Values(int32_t Index) {
  // A detached companion answers with a Null variant whatever the index is. With a live target, an
  // index out of range throws.
  if (!Target()) return TVariant::Null();
  return VariantFromQVariant(ParamAt(*Target(), Index).Value());
}
void TCLinkedParams::SetValues(int32_t Index, const TVariant& Value) {
  // A refused index throws out of ParamAt before SetValue is entered, so no parameter changes.
  // Values are converted to QVariant on the way in and back to TVariant on the way out.
  if (Target()) ParamAt(*Target(), Index).SetValue(VariantToQVariant(ArgValue(Value)));
}
TVariant TCLinkedParams::ParamValues(const QString& Name) {
  if (!Target()) return TVariant::Null();
  return VariantFromQVariant(ParamNamed(*Target(), Name).Value());
}
void TCLinkedParams::SetParamValues(const QString& Name, const TVariant& Value) {
  // An unknown name throws instead of creating a parameter, so a misspelt name in a script does
  // not pass unnoticed. A detached companion ignores the write without looking at the name.
  if (Target()) ParamNamed(*Target(), Name).SetValue(VariantToQVariant(ArgValue(Value)));
}

// ---------------------------------------------------------------- links

const TDispatchTable& TCDatasetLink::DispatchTable() const {
  return InterfaceDispatchTable<TCDatasetLink, IDatasetLink>();
}

bool TCDatasetLink::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IDatasetLink::IID) {
    *obj = static_cast<IDatasetLink*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

ComPtr<ILinkedDataset> TCDatasetLink::LinkedDataset() {
  // A link whose dataset is not found reads as an empty pointer. If the item found does not offer
  // the dataset interface, DatasetIntf raises E_NOINTERFACE.
  return Target() ? DatasetIntf(Target()->FindLinkedDataset()) : nullptr;
}
int32_t TCDatasetLink::ImageIndex() { return Target() ? Target()->ImageIndex() : -1; }
void TCDatasetLink::MoveUp() {
  if (Target()) Target()->MoveUp();
}
void TCDatasetLink::MoveDown() {
  if (Target()) Target()->MoveDown();
}
QString TCDatasetLink::Name() { return Target() ? Target()->Name() : QString(); }
QString TCDatasetLink::Description() { return Target() ? Target()->Description() : QString(); }
void TCDatasetLink::SetDescription(const QString& Value) {
  if (Target()) Target()->SetDescription(Value);
}
QString TCDatasetLink::Caption() { return Target() ? Target()->Caption() : QString(); }
QString TCDatasetLink::MasterFields() { return Target() ? Target()->MasterFields() : QString(); }
void TCDatasetLink::SetMasterFields(const QString& Value) {
  if (Target()) Target()->SetMasterFields(Value);
}
QString TCDatasetLink::DetailFields() { return Target() ? Target()->DetailFields() : QString(); }
void TCDatasetLink::SetDetailFields(const QString& Value) {
  if (Target()) Target()->SetDetailFields(Value);
}
int32_t TCDatasetLink::AddMode() { return Target() ? int32_t(Target()->AddMode()) : 0; }
void TCDatasetLink::SetAddMode(int32_t Value) {
  if (!Target()) return;
  // The number is checked before the cast, so a value one above damAutoinc throws and the link
  // keeps its mode. The test relies on damNone being the lowest mode and damAutoinc the highest; a
  // mode added beyond either end needs this line changed too.
  if (Value < damNone || Value > damAutoinc) throw Exception(QStringLiteral("Недопустимый режим добавления: %1").arg(Value));
  Target()->SetAddMode(TDatasetLinkAddMode(Value));
}
ComPtr<IDatasetLinks> TCDatasetLink::Owner() {
  if (!Target()) return {};
  // A link outside a list throws, while a detached companion returns an empty pointer, the same
  // split as for a database interface and its list.
  if (!Target()->Owner()) throw Exception(QStringLiteral("Связь не входит в список"));
  return Com(Target()->Owner());
}
// Sublinks have the same list type as the owner, so links nest, and a script can walk the whole
// tree with Links and SubLinks.
ComPtr<IDatasetLinks> TCDatasetLink::SubLinks() { return Target() ? Com(&Target()->SubLinks()) : nullptr; }
QString TCDatasetLink::InterfaceID() { return Target() ? GUIDToString(Target()->InterfaceID()) : QString(); }
void TCDatasetLink::SetInterfaceID(const QString& Value) {
  // The interface id crosses as text and is converted here, while the database and dataset ids are
  // plain numbers that pass through as they are.
  if (Target()) Target()->SetInterfaceID(StringToGUID(Value));
}
int32_t TCDatasetLink::DatabaseID() { return Target() ? Target()->DatabaseID() : 0; }
void TCDatasetLink::SetDatabaseID(int32_t Value) {
  if (Target()) Target()->SetDatabaseID(Value);
}
int32_t TCDatasetLink::DatasetID() { return Target() ? Target()->DatasetID() : 0; }
void TCDatasetLink::SetDatasetID(int32_t Value) {
  if (Target()) Target()->SetDatasetID(Value);
}
bool TCDatasetLink::ShowCaption() { return Target() && Target()->ShowCaption(); }
void TCDatasetLink::SetShowCaption(bool Value) {
  if (Target()) Target()->SetShowCaption(Value);
}

const TDispatchTable& TCDatasetLinks::DispatchTable() const {
  return InterfaceDispatchTable<TCDatasetLinks, IDatasetLinks>();
}

bool TCDatasetLinks::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IDatasetLinks::IID) {
    *obj = static_cast<IDatasetLinks*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

ComPtr<IDatasetLink> TCDatasetLinks::Add() { return Target() ? Com(Target()->Add()) : nullptr; }
void TCDatasetLinks::Delete(int32_t Index) {
  if (!Target()) return;
  // The count is read anew for each call, so a script that deletes several links has to go from
  // the last index down. With 3 links, deleting 0, then 1, leaves one link, and index 2 is
  // refused.
  CheckIndex(Index, Target()->Count());
  Target()->Delete(Index);
}
void TCDatasetLinks::Move(int32_t FromIndex, int32_t ToIndex) {
  if (!Target()) return;
  CheckIndex(FromIndex, Target()->Count());
  // Both ends have to name existing positions: with Count 3 the last place is 2, and 3 is refused.
  // Both are checked before Move, so a bad target index leaves the order as it was.
  CheckIndex(ToIndex, Target()->Count());
  Target()->Move(FromIndex, ToIndex);
}
int32_t TCDatasetLinks::Count() { return Target() ? Target()->Count() : 0; }
ComPtr<IDatasetLink> TCDatasetLinks::Links(int32_t Index) {
  if (!Target()) return {};
  // Keeps the script's index inside the list before the native read. With a detached companion the
  // method has already returned an empty pointer.
  CheckIndex(Index, Target()->Count());
  return Com(Target()->Links(Index));
}

}  // namespace tavex
