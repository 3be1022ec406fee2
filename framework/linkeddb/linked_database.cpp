/*
 * Keeps a document's database links as a tree of folders and items under one root, with class
 * records that turn stored class names back into objects. Creating an item takes a free id and
 * name from the database, adds the item to its parent folder and counts it in the database's
 * tables; the destructor undoes this. Loading, saving and clipboard blocks walk the same tree
 * through property streams, while older binary records are only read. Connecting catches its
 * errors into a status and text, which the checks, locks and property rows use afterwards.
 */
#include "framework/linkeddb/linked_database.h"

#include <QBuffer>
#include <QFile>
#include <QTextStream>
#include <map>

#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "core/product/paths.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

// Holds plain pointers and owns nothing, so a registered record must live as long as the registry
// is used. Each entry of Items pairs an item class with the database class that accepts it.
struct TRegistry {
  std::vector<const TLinkedDatabaseClass*> Databases;
  std::vector<std::pair<const TLinkedDatabaseClass*, const TLinkedDatabaseItemClass*>> Items;
};
// Built on the first call, so registration also works from code that runs before main.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

// Filled by LinkedDbPropertyId on its first call and not changed afterwards, so a row keeps its id
// for the whole run.
std::vector<int32_t>& PropertyIds() {
  static std::vector<int32_t> ids;
  return ids;
}

QString LinkedClipboardFormatText() { return QStringLiteral("Неверный формат буфера обмена"); }

// The bytes left in a stream, for checks of stored sizes and counts.
int64_t OldRecordBytesLeft(QIODevice& S) { return S.isSequential() ? S.bytesAvailable() : S.size() - S.pos(); }

// Property ids of the rows.
enum : int32_t {
  // These are indexes for LinkedDbPropertyId, not the property ids themselves. A new row must stay
  // below LinkedDbPropertyIdCount, or the lookup raises an index error.
  kDbRowName, kDbRowLoginPrompt, kDbRowKeepConnection, kDbRowDatasetCount, kDbRowConnected, kDbRowStatus, kDbRowMain, kItemRowMain,
  kItemRowName
};

// Walks the tree depth first in item order. Names are compared without letter case and the first
// one met wins: with "Sales" followed by "SALES", only "Sales" is kept, under its own spelling.
void CollectDatasets(TLinkedDatabaseFolder* folder, std::map<QString, std::pair<QString, TLinkedDataset*>>& sets) {
  for (int32_t i = 0; i < folder->ItemCount(); ++i) {
    TLinkedDatabaseItem* item = folder->Items(i);
    if (auto* set = dynamic_cast<TLinkedDataset*>(item)) {
      const QString key = set->Name().toCaseFolded();
      if (!sets.count(key)) sets.emplace(key, std::make_pair(set->Name(), set));
    }
    if (auto* sub = dynamic_cast<TLinkedDatabaseFolder*>(item)) CollectDatasets(sub, sets);
  }
}

// Tests an item before the items below it, and never tests the starting folder itself. An excluded
// folder is only skipped as a match; its contents are still searched.
template <class Match>
TLinkedDatabaseItem* FindBelow(TLinkedDatabaseFolder* folder, const TLinkedDatabaseItem* exclude, const Match& match) {
  for (int32_t i = 0; i < folder->ItemCount(); ++i) {
    TLinkedDatabaseItem* item = folder->Items(i);
    if (item != exclude && match(item)) return item;
    if (auto* sub = dynamic_cast<TLinkedDatabaseFolder*>(item))
      if (TLinkedDatabaseItem* found = FindBelow(sub, exclude, match)) return found;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Class records and the registry

bool TLinkedDatabaseItemClass::InheritsFrom(const TLinkedDatabaseItemClass* Other) const {
  // Records are compared by address, so a class must have exactly one record. A class counts as
  // inheriting from itself, and a null Other gives false.
  for (const TLinkedDatabaseItemClass* c = this; c; c = c->Parent)
    if (c == Other) return true;
  return false;
}

bool TLinkedDatabaseClass::InheritsFrom(const TLinkedDatabaseClass* Other) const {
  for (const TLinkedDatabaseClass* c = this; c; c = c->Parent)
    if (c == Other) return true;
  return false;
}

void RegisterLinkedDatabaseClass(const TLinkedDatabaseClass* DatabaseClass) {
  Registry().Databases.push_back(DatabaseClass);
}

void RegisterLinkedDatabaseItemClass(const TLinkedDatabaseClass* DatabaseClass,
                                     const TLinkedDatabaseItemClass* DatabaseItemClass) {
  Registry().Items.emplace_back(DatabaseClass, DatabaseItemClass);
}

// An item class registered for a base database class is accepted by its descendants too. One
// registered for both the base and the descendant is listed once, at its first place in
// registration order.
std::vector<const TLinkedDatabaseItemClass*> GetLinkedDatabaseItemClasses(const TLinkedDatabaseClass* DatabaseClass) {
  std::vector<const TLinkedDatabaseItemClass*> list;
  if (!DatabaseClass) return list;
  for (const auto& [db, item] : Registry().Items)
    if (DatabaseClass->InheritsFrom(db) && std::find(list.begin(), list.end(), item) == list.end())
      list.push_back(item);
  return list;
}

const TLinkedDatabaseClass* FindLinkedDatabaseClass(const QString& ClassName) {
  for (const TLinkedDatabaseClass* c : Registry().Databases)
    if (c->ClassName == ClassName) return c;
  return nullptr;
}

const TLinkedDatabaseItemClass* FindLinkedDatabaseItemClass(const QString& ClassName) {
  // Folders are found without being registered, so a stored tree can rebuild them even when the
  // registry is empty.
  if (ClassName == TLinkedDatabaseFolder::StaticClass().ClassName) return &TLinkedDatabaseFolder::StaticClass();
  for (const auto& [db, item] : Registry().Items)
    if (item->ClassName == ClassName) return item;
  return nullptr;
}

void ClearLinkedDatabaseRegistry() {
  Registry().Databases.clear();
  Registry().Items.clear();
}

QString StringsToSemicolonText(const QStringList& Strings) { return Strings.join(QLatin1Char(';')); }

// A semicolon inside double quotes does not split, and the quotes stay in the piece: A=1;B="x;y"
// gives A=1 and B="x;y". After an unclosed quote the rest of the text is one piece.
QStringList SemicolonTextToStrings(const QString& Text) {
  QStringList result;
  QString piece;
  bool quoted = false;
  for (QChar c : Text) {
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (c == QLatin1Char(';') && !quoted) {
      result << piece;
      piece.clear();
      continue;
    }
    piece += c;
  }
  // The last piece has no semicolon after it, so it is added here. "a;" gives "a" and an empty
  // string, while an empty text gives an empty list.
  if (!Text.isEmpty()) result << piece;
  return result;
}

int32_t LinkedDbPropertyId(int32_t Index) {
  std::vector<int32_t>& ids = PropertyIds();
  if (ids.empty())
    for (int32_t i = 0; i < LinkedDbPropertyIdCount; ++i) ids.push_back(NewPropertyId());
  if (Index < 0 || Index >= int32_t(ids.size())) ThrowListIndexError(Index);
  return ids[size_t(Index)];
}

// ---------------------------------------------------------------------------
// Items

const TLinkedDatabaseItemClass& TLinkedDatabaseItem::StaticClass() {
  // The static local gives the record one address for the whole run, which InheritsFrom and the
  // registry searches rely on.
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedDatabaseItem"), nullptr, 427, QStringLiteral("Элемент"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) { return new TLinkedDatabaseItem(d, p); }};
  return rec;
}

const TLinkedDatabaseItemClass& TLinkedDatabaseFolder::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedDatabaseFolder"), &TLinkedDatabaseItem::StaticClass(), 476, QStringLiteral("Папка"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* {
        return new TLinkedDatabaseFolder(d, p);
      }};
  return rec;
}

const TLinkedDatabaseItemClass& TLinkedDataset::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedDataset"), &TLinkedDatabaseItem::StaticClass(), 427, QStringLiteral("Набор данных"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* {
        return new TLinkedDataset(d, p, TLinkedDataset::StaticClass());
      }};
  return rec;
}

// The class record comes as an argument because a virtual ClassRec call made here would not reach
// the derived class. An item with a parent belongs to that folder once this returns.
TLinkedDatabaseItem::TLinkedDatabaseItem(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent,
                                         const TLinkedDatabaseItemClass& AClass)
    : FLinkedDatabase(ALinkedDatabase), FParent(AParent) {
  if (!FParent) {
    // The root, made while the tree is empty.
    FID = 1;
    FName = AClass.TypeName + QStringLiteral(" 1");
    return;
  }
  // The id and name are chosen before the item joins the tree and the tables, so it does not
  // compete with itself. Register then counts both as taken.
  FID = FLinkedDatabase->FreeItemID();
  FName = FLinkedDatabase->FreeItemName(AClass.TypeName);
  FParent->FItems.push_back(this);
  Register();
  if (TDatabaseInterface* doc = FLinkedDatabase->DatabaseInterface()) doc->SetModified(true);
}

// Deleting an item is enough to remove it: its id and name are given back and the parent's list
// loses the pointer. The root was never registered and has no parent, so neither step does
// anything for it.
TLinkedDatabaseItem::~TLinkedDatabaseItem() {
  Unregister();
  if (FParent) {
    // Children go last first: look from the end.
    auto& items = FParent->FItems;
    const auto it = std::find(items.rbegin(), items.rend(), this);
    // The base of a reverse iterator points one element past it, so the iterator is moved on by
    // one first to erase the item that was found.
    if (it != items.rend()) items.erase(std::next(it).base());
  }
}

// FRegistered makes Register and Unregister harmless to repeat; counting twice would leave the
// name and id taken after the item is gone.
void TLinkedDatabaseItem::Register() {
  if (FRegistered) return;
  FRegistered = true;
  FLinkedDatabase->NoteItemName(FName, 1);
  FLinkedDatabase->NoteItemID(FID, 1);
}

void TLinkedDatabaseItem::Unregister() {
  if (!FRegistered) return;
  FRegistered = false;
  FLinkedDatabase->NoteItemName(FName, -1);
  FLinkedDatabase->NoteItemID(FID, -1);
}

// Moves the count from the old name to the new one without marking the document modified. The
// loaders use this one, while SetName is for edits. For the unregistered root only the field
// changes.
void TLinkedDatabaseItem::StoreName(const QString& Value) {
  if (FRegistered) FLinkedDatabase->NoteItemName(FName, -1);
  FName = Value;
  if (FRegistered) FLinkedDatabase->NoteItemName(FName, 1);
}

void TLinkedDatabaseItem::StoreID(int32_t Value) {
  if (FRegistered) FLinkedDatabase->NoteItemID(FID, -1);
  FID = Value;
  if (FRegistered) FLinkedDatabase->NoteItemID(FID, 1);
}

void TLinkedDatabaseItem::SetName(const QString& Value) {
  if (Value == FName) return;
  StoreName(Value);
  // A renamed item is a change of the document, or closing would lose it.
  if (TDatabaseInterface* doc = FLinkedDatabase->DatabaseInterface()) doc->SetModified(true);
}

// Does not check that the id is free; PasteFromBlock looks for a free one before it calls this.
void TLinkedDatabaseItem::SetID(int32_t Value) { StoreID(Value); }

bool TLinkedDatabaseItem::GetFixed() const { return FLinkedDatabase->GetFixed(); }

void TLinkedDatabaseItem::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, QStringLiteral("элемент БД"));
  // Name, then id: the order is fixed by the old record layout. Derived classes call this for
  // their common part.
  StoreName(StreamReadString(Stream));
  StoreID(StreamReadInteger(Stream));
}

// The defaults given here are the same as in LoadFrom, so a value equal to its default reads back
// unchanged whether or not it was written.
void TLinkedDatabaseItem::SaveTo(TPropertyStream& Stream) {
  Stream.WriteString(QStringLiteral("Name"), FName, QString());
  Stream.WriteInteger(QStringLiteral("ID"), FID, 0);
}

void TLinkedDatabaseItem::LoadFrom(TPropertyStream& Stream) {
  StoreName(Stream.ReadString(QStringLiteral("Name"), QString()));
  StoreID(Stream.ReadInteger(QStringLiteral("ID"), 0));
}

void TLinkedDatabaseItem::GetProperties(TProperties& Properties) {
  TPropertyLabel* main = Properties.AddMain(QStringLiteral("Общие"), {LinkedDbPropertyId(kItemRowMain)});
  main->SubProperties()->AddText(QStringLiteral("Название"), FName, {LinkedDbPropertyId(kItemRowName)});
}

void TLinkedDatabaseItem::SetProperty(TProperty& Prop) {
  if (Prop.Id() == LinkedDbPropertyId(kItemRowName)) SetName(Prop.AsString());
}

QByteArray TLinkedDatabaseItem::ClipboardBlock() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner scope ends the property stream before the bytes are returned, so anything it
    // writes when destroyed is already in the block.
    auto stream = OpenPropertyStreamOnStream(&buffer, QString(), false);
    if (!stream) throw ELinkedDatabaseError(LinkedClipboardFormatText());
    // PasteFromBlock reads this name first to know which class to create. It stands on the same
    // level as the item's own keys.
    stream->WriteString(QStringLiteral("DatabaseItemClassName"), ClassRec().ClassName, QString());
    SaveTo(*stream);
  }
  return bytes;
}

// --- Folders

TLinkedDatabaseFolder::TLinkedDatabaseFolder(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent)
    : TLinkedDatabaseItem(ALinkedDatabase, AParent, StaticClass()) {}

// The children must go here, because their destructors edit FItems, which no longer exists when
// the base destructor runs.
TLinkedDatabaseFolder::~TLinkedDatabaseFolder() { Clear(); }

void TLinkedDatabaseFolder::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

// The item's constructor adds it to this folder, so the folder owns the result and the caller must
// not keep it past Clear.
TLinkedDatabaseItem* TLinkedDatabaseFolder::CreateItem(const TLinkedDatabaseItemClass& ItemClass) {
  return ItemClass.Create(LinkedDatabase(), this);
}

TLinkedDatabaseFolder* TLinkedDatabaseFolder::CreateFolder() {
  return static_cast<TLinkedDatabaseFolder*>(CreateItem(StaticClass()));
}

// Replaces the folder's contents. After the common part comes a count, then for each child a class
// name, a byte size and that many bytes.
void TLinkedDatabaseFolder::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, QStringLiteral("папка элементов БД"));
  TLinkedDatabaseItem::LoadFromOldStream(Stream);
  Clear();
  // The check below multiplies in 64 bits because a damaged count could overflow: 300000000 * 8 is
  // 2400000000, beyond the 32-bit limit of 2147483647. Ten children need at least 80 bytes left.
  const int32_t count = StreamReadInteger(Stream);
  // Each child takes at least its class name's length and its size.
  if (count < 0 || int64_t(count) * 8 > OldRecordBytesLeft(Stream))
    throw ELinkedDatabaseError(QStringLiteral("Ошибка чтения из потока"));
  for (int32_t i = 0; i < count; ++i) {
    const QString className = StreamReadString(Stream);
    const int32_t size = StreamReadInteger(Stream);
    // The size is checked before the array is allocated, so a damaged value cannot ask for more
    // memory than the stream has bytes.
    if (size < 0 || size > OldRecordBytesLeft(Stream)) throw ELinkedDatabaseError(QStringLiteral("Ошибка чтения из потока"));
    QByteArray bytes(size, Qt::Uninitialized);
    // The child's bytes are taken whole before anything is parsed. An unknown class or a child
    // that reads too little therefore leaves the stream at the start of the next child.
    ReadBuffer(Stream, bytes.data(), size);
    const TLinkedDatabaseItemClass* itemClass = FindLinkedDatabaseItemClass(className);
    if (!itemClass) continue;
    TLinkedDatabaseItem* child = CreateItem(*itemClass);
    try {
      QBuffer block(&bytes);
      block.open(QIODevice::ReadOnly);
      child->LoadFromOldStream(block);
    } catch (const Exception&) {
      // The destructor also takes the half-loaded child out of this folder, so loading goes on
      // with its siblings.
      delete child;
    }
  }
}

void TLinkedDatabaseFolder::SaveTo(TPropertyStream& Stream) {
  TLinkedDatabaseItem::SaveTo(Stream);
  // An empty folder writes no "Items" directory, and LoadFrom takes a missing one as no children.
  if (FItems.empty()) return;
  Stream.CreateDir(QStringLiteral("Items"));
  try {
    Stream.WriteInteger(QStringLiteral("Count"), int32_t(FItems.size()), 0);
    for (size_t i = 0; i < FItems.size(); ++i) {
      Stream.CreateDir(QStringLiteral("Item_%1").arg(i));
      try {
        Stream.WriteString(QStringLiteral("ClassName"), FItems[i]->ClassRec().ClassName, QString());
        FItems[i]->SaveTo(Stream);
      } catch (...) {
        // Each opened directory is closed on failure too, or the caller would go on writing inside
        // it.
        Stream.Close();
        throw;
      }
      Stream.Close();
    }
  } catch (...) {
    Stream.Close();
    throw;
  }
  Stream.Close();
}

// Items already in the folder stay and the loaded ones are added after them, unlike the old-stream
// loader, which clears first.
void TLinkedDatabaseFolder::LoadFrom(TPropertyStream& Stream) {
  TLinkedDatabaseItem::LoadFrom(Stream);
  if (!Stream.OpenDir(QStringLiteral("Items"))) return;
  // A stored count beyond the directories present is cut to what is there.
  const int32_t count = std::min(Stream.ReadInteger(QStringLiteral("Count"), 0), Stream.Count());
  for (int32_t i = 0; i < count; ++i) {
    if (!Stream.OpenDir(QStringLiteral("Item_%1").arg(i))) continue;
    const TLinkedDatabaseItemClass* itemClass =
        FindLinkedDatabaseItemClass(Stream.ReadString(QStringLiteral("ClassName"), QString()));
    if (itemClass) {
      TLinkedDatabaseItem* child = CreateItem(*itemClass);
      try {
        child->LoadFrom(Stream);
      } catch (const Exception&) {
        // One child that fails to load is dropped and the others are still read.
        delete child;
      }
    }
    Stream.Close();
  }
  Stream.Close();
}

// The class is checked before anything is created: it must be known and also accepted by this
// database's class, so a block from another kind of database is refused without touching the tree.
TLinkedDatabaseItem* TLinkedDatabaseFolder::PasteFromBlock(const QByteArray& Block) {
  QByteArray bytes = Block;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  auto stream = OpenPropertyStreamOnStream(&buffer, QString(), false);
  if (!stream) throw ELinkedDatabaseError(LinkedClipboardFormatText());
  const TLinkedDatabaseItemClass* itemClass =
      FindLinkedDatabaseItemClass(stream->ReadString(QStringLiteral("DatabaseItemClassName"), QString()));
  if (!itemClass) throw ELinkedDatabaseError(LinkedClipboardFormatText());
  const auto accepted = GetLinkedDatabaseItemClasses(&LinkedDatabase()->ClassRec());
  if (std::find(accepted.begin(), accepted.end(), itemClass) == accepted.end())
    throw ELinkedDatabaseError(QStringLiteral("Несовместимые типы баз данных. Копирование невозможно"));
  TLinkedDatabaseItem* item = CreateItem(*itemClass);
  try {
    item->LoadFrom(*stream);
  } catch (...) {
    // Takes the item out of the tree again, so a failed paste leaves nothing behind.
    delete item;
    throw;
  }
  // The stored id is kept when no other item has it, otherwise the next free one above is used: a
  // pasted 5 becomes 7 when 5 and 6 exist. The item itself is excluded because it already carries
  // the id.
  int32_t id = item->ID();
  while (LinkedDatabase()->FindItem(id, item)) ++id;
  item->SetID(id);
  return item;
}

// ---------------------------------------------------------------------------
// Databases

const TLinkedDatabaseClass& TLinkedDatabase::StaticClass() {
  static const TLinkedDatabaseClass rec{QStringLiteral("TLinkedDatabase"),
                                        nullptr,
                                        41,
                                        QStringLiteral("База данных"),
                                        QStringLiteral("База данных"),
                                        false,
                                        false,
                                        nullptr,
                                        [](TDatabaseInterface* doc) { return new TLinkedDatabase(doc); }};
  return rec;
}

TLinkedDatabase::TLinkedDatabase(TDatabaseInterface* ADatabaseInterface, const TLinkedDatabaseClass& AClass)
    : FDatabaseInterface(ADatabaseInterface) {
  // The root's constructor returns early without a parent and calls nothing on this half-built
  // database, so passing this is allowed here.
  FRoot = std::make_unique<TLinkedDatabaseFolder>(this, nullptr);
  if (FDatabaseInterface) {
    FName = FDatabaseInterface->FreeDatabaseName(AClass.GetTypeName(false));
    FId = FDatabaseInterface->FreeDatabaseId();
    FDatabaseInterface->AddDatabase(this);
  }
}

TLinkedDatabase::~TLinkedDatabase() {
  // The items must go first: their destructors still update the name and id tables of this object,
  // which are destroyed only after this body ends.
  FRoot.reset();
  FConnection.reset();
  if (FDatabaseInterface) FDatabaseInterface->RemoveDatabase(this);
}

void TLinkedDatabase::SetConnection(std::unique_ptr<TCustomConnection> AConnection) {
  FConnection = std::move(AConnection);
}

// Several items may share a name, so uses are counted. When a name becomes free, all hints are
// dropped: with "X 1" and "X 2" taken the hint is 3, and after "X 1" is freed the search starts at
// 1 and finds it again.
void TLinkedDatabase::NoteItemName(const QString& Name, int Delta) {
  int& count = FItemNames[Name];
  count += Delta;
  if (count <= 0) {
    FItemNames.remove(Name);
    FItemNameHints.clear();
  }
}

void TLinkedDatabase::NoteItemID(int32_t ID, int Delta) {
  int& count = FItemIDs[ID];
  count += Delta;
  if (count <= 0) {
    FItemIDs.remove(ID);
    // Lowers the hint to the freed id to keep everything below it taken. With 1 to 5 in use and
    // the hint at 6, freeing 3 moves it to 3; the next items get 3 and then 6.
    if (ID > 0 && ID < FItemIDHint) FItemIDHint = ID;
  }
}

int32_t TLinkedDatabase::FreeItemID() {
  // Every id below the hint is taken: a new item needs no walk of the tree.
  int32_t id = std::max(FItemIDHint, 1);
  while (ItemIDTaken(id)) ++id;
  FItemIDHint = id + 1;
  return id;
}

// The hint is kept per type name, so adding many items of one type does not test every number
// again.
QString TLinkedDatabase::FreeItemName(const QString& TypeName) {
  int32_t n = FItemNameHints.value(TypeName, 1);
  QString name;
  for (;; ++n) {
    name = TypeName + QLatin1Char(' ') + QString::number(n);
    if (!ItemNameTaken(name)) break;
  }
  FItemNameHints[TypeName] = n + 1;
  return name;
}

bool TLinkedDatabase::Connected() const { return FConnection && FConnection->Connected(); }

// A failed connection does not raise an Exception to the caller: the reason goes into the status
// and FErrorText, so callers must check Connected or Status afterwards. Errors while disconnecting
// are not caught.
void TLinkedDatabase::SetConnected(bool Value) {
  if (Value) {
    try {
      // Thrown only to reach the handler below, so a missing connection is reported like any other
      // failure.
      if (!FConnection) throw Exception(QStringLiteral("Подключение к базе данных не задано"));
      FConnection->SetConnected(true);
      FStatus = ldsConnected;
    } catch (const Exception& e) {
      FStatus = ldsError;
      FErrorText = e.Message();
      // Lets a derived class reword the message before it is shown, for example to name the linked
      // database.
      AdjustErrorMessage(FErrorText);
    }
    return;
  }
  if (FConnection) {
    // The datasets are closed before the connection they use.
    FConnection->CloseDataSets();
    FConnection->SetConnected(false);
  }
  FStatus = ldsDisconnected;
}

TLinkedDatabaseStatusConstants TLinkedDatabase::Status() {
  // The component may have changed state by itself, so the stored status is corrected first. An
  // error status stays until a connection succeeds or SetConnected(false) resets it.
  const bool connected = Connected();
  if (connected && FStatus != ldsConnected) FStatus = ldsConnected;
  else if (!connected && FStatus == ldsConnected) FStatus = ldsDisconnected;
  return FStatus;
}

QString TLinkedDatabase::StatusString() {
  switch (Status()) {
    case ldsConnected:
      return QStringLiteral("Подключена");
    case ldsError:
      return QStringLiteral("Ошибка подключения: %1").arg(FErrorText);
    default:
      return QStringLiteral("Отключена");
  }
}

bool TLinkedDatabase::LoginPrompt() const { return FConnection && FConnection->LoginPrompt(); }

void TLinkedDatabase::SetLoginPrompt(bool Value) {
  if (FConnection) FConnection->SetLoginPrompt(Value);
}

// The document counts database names, so the old name is released before the field changes and the
// new one counted after it.
void TLinkedDatabase::SetName(const QString& Value) {
  if (FDatabaseInterface) FDatabaseInterface->NoteDatabaseName(FName, -1);
  FName = Value;
  if (FDatabaseInterface) {
    FDatabaseInterface->NoteDatabaseName(FName, 1);
    FDatabaseInterface->SetModified(true);
  }
}

void TLinkedDatabase::SetId(int32_t Value) {
  if (FDatabaseInterface) FDatabaseInterface->NoteDatabaseId(FId, -1);
  FId = Value;
  if (FDatabaseInterface) FDatabaseInterface->NoteDatabaseId(FId, 1);
}

int32_t TLinkedDatabase::Index() const {
  if (!FDatabaseInterface) return -1;
  for (int32_t i = 0; i < FDatabaseInterface->DatabaseCount(); ++i)
    if (FDatabaseInterface->Databases(i) == this) return i;
  return -1;
}

// Each successful Lock needs one Unlock. When it throws, the count has not been raised and no
// Unlock is due.
void TLinkedDatabase::Lock() {
  SetConnected(true);
  if (!Connected()) throw Exception(QStringLiteral("Ошибка открытия базы данных"));
  ++FLockCount;
}

void TLinkedDatabase::Unlock() {
  if (FLockCount <= 0) return;
  // Only the last Unlock may close: after two locks the first Unlock leaves 1 and keeps the
  // connection, the second closes it unless FKeepConnection is set.
  if (--FLockCount == 0 && !FKeepConnection) SetConnected(false);
}

// Connects without counting a lock, and turns a failure kept in the status into an exception that
// carries the reason.
void TLinkedDatabase::NeedConnected() {
  SetConnected(true);
  CheckConnected();
}

void TLinkedDatabase::CheckConnected() {
  if (Connected()) return;
  if (Status() == ldsError)
    throw Exception(QStringLiteral("Подключение к базе данных не установлено:\r%1").arg(FErrorText));
  throw Exception(QStringLiteral("Подключение к базе данных не установлено"));
}

void TLinkedDatabase::CheckDisconnected() {
  if (Connected()) throw Exception(QStringLiteral("База данных должна быть закрыта"));
}

// The result is sorted by case-folded name, since that is the map's key, and holds pointers to
// items that the tree still owns.
std::vector<std::pair<QString, TLinkedDataset*>> TLinkedDatabase::GetDatasets() {
  std::map<QString, std::pair<QString, TLinkedDataset*>> sets;
  CollectDatasets(FRoot.get(), sets);
  std::vector<std::pair<QString, TLinkedDataset*>> result;
  result.reserve(sets.size());
  for (auto& [key, entry] : sets) result.push_back(entry);
  return result;
}

int32_t TLinkedDatabase::DatasetCount() {
  int32_t count = 0;
  for (const auto& [name, set] : GetDatasets()) count += set->DatasetCount();
  return count;
}

// When connecting fails this returns quietly, with the reason in the status.
void TLinkedDatabase::OpenDatasets() {
  SetConnected(true);
  if (Status() != ldsConnected) return;
  for (const auto& [name, set] : GetDatasets()) set->ReopenDatasets();
}

void TLinkedDatabase::CloseDatasets() { SetConnected(false); }

TLinkedDatabaseItem* TLinkedDatabase::FindItem(int32_t AItemID, const TLinkedDatabaseItem* ExcludeItem) const {
  if (!FRoot) return nullptr;
  return FindBelow(FRoot.get(), ExcludeItem, [&](TLinkedDatabaseItem* i) { return i->ID() == AItemID; });
}

TLinkedDatabaseItem* TLinkedDatabase::FindItem(const QString& AItemName, const TLinkedDatabaseItem* ExcludeItem) const {
  if (!FRoot) return nullptr;
  return FindBelow(FRoot.get(), ExcludeItem, [&](TLinkedDatabaseItem* i) { return i->Name() == AItemName; });
}

// Returns false when nothing could be inserted or no file was picked. Files that cannot be opened
// are collected and shown in one message at the end, and the result is still true.
bool TLinkedDatabase::InsertQueries(TLinkedDatabaseFolder* ParentFolder) {
  const TLinkedDatabaseItemClass* sqlClass = SupportedSQLClass();
  if (!sqlClass || !ParentFolder) return false;
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Выбор файла запроса");
  options.Filter = ui::VclFilter(QStringLiteral("Файлы запросов (*.sql)|*.sql"));
  options.DefaultSuffix = QStringLiteral("sql");
  const QStringList files = ui::OpenFileNames(options);
  if (files.isEmpty()) return false;
  QString failures;
  for (const QString& name : files) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      failures += QStringLiteral("\r\n") + name;
      continue;
    }
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      // Drops only the empty lines before the first text; later empty lines are kept as part of
      // the query.
      if (lines.isEmpty() && line.isEmpty()) continue;
      lines << line;
    }
    auto* item = dynamic_cast<TLinkedDataset*>(ParentFolder->CreateItem(*sqlClass));
    if (!item) continue;
    item->SetName(FileNameToCaption(name, true));
    item->SetSQLText(lines.join(QStringLiteral("\r\n")));
  }
  if (!failures.isEmpty())
    ui::MessageDlg(QStringLiteral("Следующие файлы запросов не загружены:\r%1").arg(failures), ui::mtError,
                   ui::mbOKOnly);
  return true;
}

void TLinkedDatabase::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, QStringLiteral("БД в интерфейсе"));
  // The old layout puts the items before the database's own fields, so the reads must stay in this
  // order.
  FRoot->LoadFromOldStream(Stream);
  SetName(StreamReadString(Stream));
  // The value must be read even when there is no connection to take it, or the fields after it
  // would be read from the wrong place.
  SetLoginPrompt(StreamReadBoolean(Stream));
  FKeepConnection = StreamReadBoolean(Stream);
  SetId(StreamReadInteger(Stream));
}

void TLinkedDatabase::SaveTo(TPropertyStream& Stream) {
  Stream.WriteString(QStringLiteral("Name"), FName, QString());
  Stream.WriteBoolean(QStringLiteral("LoginPrompt"), LoginPrompt(), false);
  Stream.WriteBoolean(QStringLiteral("KeepConnection"), FKeepConnection, false);
  Stream.WriteInteger(QStringLiteral("Id"), FId, 0);
  Stream.CreateDir(QStringLiteral("Items"));
  try {
    // The root writes its own name and id into this directory, and its children into a further
    // "Items" directory inside it.
    FRoot->SaveTo(Stream);
  } catch (...) {
    Stream.Close();
    throw;
  }
  Stream.Close();
}

void TLinkedDatabase::LoadFrom(TPropertyStream& Stream) {
  SetName(Stream.ReadString(QStringLiteral("Name"), QString()));
  // The login setting lives in the connection, so the connection must be set before loading or the
  // stored value is lost.
  SetLoginPrompt(Stream.ReadBoolean(QStringLiteral("LoginPrompt"), false));
  FKeepConnection = Stream.ReadBoolean(QStringLiteral("KeepConnection"), false);
  SetId(Stream.ReadInteger(QStringLiteral("Id"), 0));
  if (Stream.OpenDir(QStringLiteral("Items"))) {
    try {
      FRoot->LoadFrom(Stream);
    } catch (...) {
      Stream.Close();
      throw;
    }
    Stream.Close();
  }
}

void TLinkedDatabase::GetProperties(TProperties& Properties) {
  TPropertyLabel* main = Properties.AddMain(QStringLiteral("Общие"), {LinkedDbPropertyId(kDbRowMain)});
  TProperties* rows = main->SubProperties();
  rows->AddText(QStringLiteral("Название"), FName, {LinkedDbPropertyId(kDbRowName)});
  rows->AddBoolean(QStringLiteral("Диалог входа"), LoginPrompt(), {LinkedDbPropertyId(kDbRowLoginPrompt)});
  rows->AddBoolean(QStringLiteral("Удерживать соединение"), FKeepConnection, {LinkedDbPropertyId(kDbRowKeepConnection)});
  rows->AddInteger(QStringLiteral("Число подключений"), DatasetCount(), IntegerRange(0, 2147483647, 1),
                   {LinkedDbPropertyId(kDbRowDatasetCount)})
      ->SetReadOnly(true);
  rows->AddBoolean(QStringLiteral("Подключена"), Connected(), {LinkedDbPropertyId(kDbRowConnected)})->SetReadOnly(true);
  TPropertyText* status = rows->AddText(QStringLiteral("Статус"),
                                        StatusString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")),
                                        {LinkedDbPropertyId(kDbRowStatus)});
  status->SetReadOnly(true);
  // The handler captures this, so the row must not be used after the database is destroyed.
  status->AddButton(QStringLiteral("Проверить"), [this](const TPropertyButtonClickData&, bool&) { CheckButtonClick(); });
}

// Handles just the three editable rows; the count, connection and status rows are read-only.
void TLinkedDatabase::SetProperty(TProperty& Prop) {
  if (Prop.Id() == LinkedDbPropertyId(kDbRowName)) SetName(Prop.AsString());
  else if (Prop.Id() == LinkedDbPropertyId(kDbRowLoginPrompt)) SetLoginPrompt(Prop.AsBoolean());
  else if (Prop.Id() == LinkedDbPropertyId(kDbRowKeepConnection)) FKeepConnection = Prop.AsBoolean();
}

void TLinkedDatabase::CheckButtonClick() {
  try {
    // Lock raises when connecting fails, and the status then holds the reason shown below. After a
    // success, Unlock closes again unless FKeepConnection is set or another lock is held.
    Lock();
    Unlock();
    ui::MessageDlg(QStringLiteral("Подключение успешно выполнено"), ui::mtInformation, ui::mbOKOnly);
  } catch (const Exception&) {
    ui::MessageDlg(StatusString(), ui::mtError, ui::mbOKOnly);
  }
}

QByteArray TLinkedDatabase::ClipboardBlock() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    auto stream = OpenPropertyStreamOnStream(&buffer, QString(), false);
    if (!stream) throw ELinkedDatabaseError(LinkedClipboardFormatText());
    stream->WriteString(QStringLiteral("DatabaseClassName"), ClassRec().ClassName, QString());
    SaveTo(*stream);
  }
  return bytes;
}

TLinkedDatabase* TLinkedDatabase::PasteFromBlock(TDatabaseInterface* ADatabaseInterface, const QByteArray& Block) {
  QByteArray bytes = Block;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  std::unique_ptr<TPropertyStream> stream;
  // An empty block leaves the stream null and is refused by the same check as one that cannot be
  // opened.
  if (!bytes.isEmpty()) stream = OpenPropertyStreamOnStream(&buffer, QString(), false);
  if (!stream) throw ELinkedDatabaseError(LinkedClipboardFormatText());
  const TLinkedDatabaseClass* dbClass =
      FindLinkedDatabaseClass(stream->ReadString(QStringLiteral("DatabaseClassName"), QString()));
  if (!dbClass) throw ELinkedDatabaseError(LinkedClipboardFormatText());
  TLinkedDatabase* db = ADatabaseInterface->CreateDatabase(*dbClass);
  try {
    db->LoadFrom(*stream);
  } catch (...) {
    // The destructor also removes the database from the document, so a failed paste does not leave
    // it listed.
    delete db;
    throw;
  }
  // Keeps the stored id if no other database has it, otherwise counts up: a copy of database 3
  // gets 4 when 4 is free.
  int32_t id = db->Id();
  while (ADatabaseInterface->FindDatabase(id, db)) ++id;
  db->SetId(id);
  return db;
}

}  // namespace tavex
