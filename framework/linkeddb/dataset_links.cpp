/*
 * Keeps ordered lists of dataset links, resolves a link to its dataset, and stores the lists in a
 * property stream. A resolve starts at the link, asks its list for documents, matches the document
 * id, then looks up the database and the item by their ids. Each link owns a sub-list, which asks
 * the list of its owner link for documents, so nested links climb to the outermost list. Saving
 * and loading recurse through the same nesting, and copying a list is a save followed by a load.
 */
#include "framework/linkeddb/dataset_links.h"

#include <QBuffer>
#include <algorithm>

#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linked_datasets.h"
#include "framework/streams/property_stream.h"
#include "platform/data/dataset.h"

namespace tavex {

// ---------------------------------------------------------------- link

TDatasetLink::TDatasetLink(TDatasetLinks* AOwner, TDatasetLinks* ATempOwner)
    : FOwner(AOwner), FTempOwner(ATempOwner), FSubLinks(std::make_unique<TSubDatasetLinks>(this)) {
  // The list now owns this link and will call delete on it, so a link given an owner must come
  // from new; only an ownerless one may live on the stack.
  if (FOwner) FOwner->FLinks.push_back(this);
}

TDatasetLink::~TDatasetLink() {
  if (FOwner) {
    // Deleting a link directly is as good as Delete on its list, since the pointer is taken out
    // here and the others keep their order.
    auto& links = FOwner->FLinks;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
}

TLinkedDataset* TDatasetLink::FindLinkedDataset() const {
  // The temporary owner wins over the real one and is not owned, so it must stay alive while the
  // link can still resolve through it.
  TDatasetLinks* list = FTempOwner ? FTempOwner : FOwner;
  if (!list || FInterfaceID.IsNull()) return nullptr;
  std::vector<TDatabaseInterface*> documents;
  list->GetAvailableInterfaces(documents);
  for (TDatabaseInterface* doc : documents) {
    if (!doc || !(doc->Id() == FInterfaceID)) continue;
    TLinkedDatabase* db = doc->FindDatabase(FDatabaseID);
    // The first document with the matching id decides: if it lacks the database, later documents
    // are not tried.
    if (!db) return nullptr;
    return static_cast<TLinkedDataset*>(db->FindItem(FDatasetID));
  }
  return nullptr;
}

std::unique_ptr<TCustomADODataSet> TDatasetLink::OpenDataset() const {
  TLinkedDataset* item = nullptr;
  return OpenDataset(item);
}

// LinkedDataset can come back non-null while the result is null, namely when the item found is not
// a TLinkedDatasetBase or its Open gives nothing.
std::unique_ptr<TCustomADODataSet> TDatasetLink::OpenDataset(TLinkedDataset*& LinkedDataset) const {
  LinkedDataset = FindLinkedDataset();
  auto* item = dynamic_cast<TLinkedDatasetBase*>(LinkedDataset);
  return item ? item->Open(true) : nullptr;
}

QString TDatasetLink::Name() const {
  TLinkedDataset* item = FindLinkedDataset();
  return item && !item->Name().isEmpty() ? item->Name() : QStringLiteral("Набор данных");
}

int32_t TDatasetLink::ImageIndex() const {
  TLinkedDataset* item = FindLinkedDataset();
  return item ? item->GetImageIndex() : 561;
}

// An unresolved link compares with the fallback from Name, so that text is dropped too and
// Description stays empty.
void TDatasetLink::SetDescription(const QString& Value) { FDescription = Value == Name() ? QString() : Value; }

void TDatasetLink::SaveTo(TPropertyStream& Stream) {
  Stream.WriteGUID(QStringLiteral("InterfaceID"), FInterfaceID);
  Stream.WriteInteger(QStringLiteral("DatabaseID"), FDatabaseID, 0);
  Stream.WriteInteger(QStringLiteral("DatasetID"), FDatasetID, 0);
  Stream.WriteString(QStringLiteral("MasterFields"), FMasterFields, QString());
  Stream.WriteString(QStringLiteral("DetailFields"), FDetailFields, QString());
  Stream.WriteByte(QStringLiteral("AddMode"), uint8_t(FAddMode), uint8_t(damMaster));
  FSubLinks->SaveTo(Stream);
  Stream.WriteString(QStringLiteral("Description"), FDescription, QString());
  Stream.WriteBoolean(QStringLiteral("ShowCaption"), FShowCaption, true);
}

void TDatasetLink::LoadFrom(TPropertyStream& Stream, TDatasetLinks* ATempOwner) {
  // Set before anything else because SetDescription below resolves the link, which goes through
  // this list first.
  FTempOwner = ATempOwner;
  Stream.ReadGUID(QStringLiteral("InterfaceID"), FInterfaceID);
  FDatabaseID = Stream.ReadInteger(QStringLiteral("DatabaseID"), 0);
  FDatasetID = Stream.ReadInteger(QStringLiteral("DatasetID"), 0);
  FMasterFields = Stream.ReadString(QStringLiteral("MasterFields"), QString());
  FDetailFields = Stream.ReadString(QStringLiteral("DetailFields"), QString());
  const uint8_t mode = Stream.ReadByte(QStringLiteral("AddMode"), uint8_t(damMaster));
  // A stored byte above 2 falls back to damMaster, so 7 reads as 1 and no value outside the enum
  // gets in.
  FAddMode = mode <= damAutoinc ? TDatasetLinkAddMode(mode) : damMaster;
  FSubLinks->LoadFrom(Stream, nullptr);
  // Must follow the three ids: the setter compares with Name, which needs them to find the item.
  SetDescription(Stream.ReadString(QStringLiteral("Description"), QString()));
  FShowCaption = Stream.ReadBoolean(QStringLiteral("ShowCaption"), true);
}

void TDatasetLink::MoveUp() {
  if (!FOwner) return;
  const int32_t i = FOwner->IndexOf(this);
  if (i > 0) FOwner->Move(i, i - 1);
}

void TDatasetLink::MoveDown() {
  if (!FOwner) return;
  const int32_t i = FOwner->IndexOf(this);
  if (i >= 0 && i < FOwner->Count() - 1) FOwner->Move(i, i + 1);
}

// ---------------------------------------------------------------- lists

TDatasetLinks::~TDatasetLinks() { Clear(); }

void TDatasetLinks::Clear() {
  while (!FLinks.empty()) delete FLinks.back();  // each leaves the list
}

TDatasetLink* TDatasetLinks::Links(int32_t Index) const {
  if (Index < 0 || Index >= Count()) ThrowListIndexError(Index);
  return FLinks[size_t(Index)];
}

int32_t TDatasetLinks::IndexOf(const TDatasetLink* Link) const {
  auto it = std::find(FLinks.begin(), FLinks.end(), Link);
  return it == FLinks.end() ? -1 : int32_t(it - FLinks.begin());
}

void TDatasetLinks::GetAvailableInterfaces(QStringList& L) {
  L.clear();
  std::vector<TDatabaseInterface*> documents;
  GetAvailableInterfaces(documents);
  for (TDatabaseInterface* doc : documents)
    if (doc) L << doc->Location();
}

// The caller gets a pointer the list owns. Presets come from this list's own documents, not from
// those of ATempOwner.
TDatasetLink* TDatasetLinks::Add(TDatasetLinks* ATempOwner) {
  auto* link = new TDatasetLink(this, ATempOwner);
  std::vector<TDatabaseInterface*> documents;
  GetAvailableInterfaces(documents);
  if (documents.size() == 1 && documents[0]) {
    link->SetInterfaceID(documents[0]->Id());
    if (documents[0]->DatabaseCount() == 1) link->SetDatabaseID(documents[0]->Databases(0)->Id());
  }
  return link;
}

// An index out of range is ignored here, whereas Links and Move pass it to ThrowListIndexError.
void TDatasetLinks::Delete(int32_t Index) {
  if (Index >= 0 && Index < Count()) delete FLinks[size_t(Index)];
}

void TDatasetLinks::Move(int32_t FromIndex, int32_t ToIndex) {
  if (FromIndex < 0 || FromIndex >= Count()) ThrowListIndexError(FromIndex);
  if (ToIndex < 0 || ToIndex >= Count()) ThrowListIndexError(ToIndex);
  TDatasetLink* link = FLinks[size_t(FromIndex)];
  // ToIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C leaves B, C
  // and then inserts at the end, giving B, C, A.
  FLinks.erase(FLinks.begin() + FromIndex);
  FLinks.insert(FLinks.begin() + ToIndex, link);
}

void TDatasetLinks::SaveTo(TPropertyStream& Stream) {
  Stream.WriteInteger(QStringLiteral("Count"), Count(), 0);
  for (int32_t i = 0; i < Count(); ++i) {
    Stream.CreateDir(QStringLiteral("Link_%1").arg(i));
    InPropertyDir(Stream, [&] {
      FLinks[size_t(i)]->SaveTo(Stream);
    });
  }
}

// Replaces the contents: the old links are deleted first, so pointers to them held elsewhere are
// dead afterwards.
void TDatasetLinks::LoadFrom(TPropertyStream& Stream, TDatasetLinks* ATempOwner) {
  Clear();
  const int32_t count = Stream.ReadInteger(QStringLiteral("Count"), 0);
  for (int32_t i = 0; i < count; ++i) {
    // A missing directory is skipped, so the list may end up shorter than the stored count and
    // later links move up.
    if (!Stream.OpenDir(QStringLiteral("Link_%1").arg(i))) continue;
    InPropertyDir(Stream, [&] {
      (new TDatasetLink(this, ATempOwner))->LoadFrom(Stream, ATempOwner);
    });
  }
}

// The source is written out completely before LoadFrom clears this list, so even assigning a list
// to itself works. Both throws come before the load and leave the target as it was.
void TDatasetLinks::Assign(TDatasetLinks& Source, TDatasetLinks* ATempOwner) {
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::ReadWrite);
    auto stream = OpenPropertyStreamOnStream(&out, QString(), false);
    if (!stream) throw Exception(QStringLiteral("Не удалось скопировать связи наборов данных"));
    Source.SaveTo(*stream);
  }
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  auto stream = OpenPropertyStreamOnStream(&in, QString(), false);
  if (!stream) throw Exception(QStringLiteral("Не удалось скопировать связи наборов данных"));
  LoadFrom(*stream, ATempOwner);
}

void TSubDatasetLinks::GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) {
  if (!FOwnerLink || !FOwnerLink->Owner()) return;
  // Collected separately because the owner's override may clear or overwrite the vector it gets,
  // while this method only appends to L.
  std::vector<TDatabaseInterface*> more;
  FOwnerLink->Owner()->GetAvailableInterfaces(more);
  L.insert(L.end(), more.begin(), more.end());
}

void TSubDatasetLinks::GetAvailableFields(QStringList& S, int32_t DefId) {
  (void)DefId;
  S.clear();
  if (!FOwnerLink) return;
  // An Exception while opening or reading ends the listing quietly; S then holds the names
  // gathered so far, or none.
  try {
    std::unique_ptr<TCustomADODataSet> d = FOwnerLink->OpenDataset();
    if (!d) return;
    for (int i = 0; i < d->FieldCount(); ++i) {
      const TFieldType t = d->Fields(i).DataType();
      // The two range tests rely on the order of the TFieldType enumerators, so a type inserted
      // between their ends would be left out as well.
      const bool left = t == ftBytes || t == ftVarBytes || (t >= ftBlob && t <= ftCursor) || (t >= ftADT && t <= ftDataSet);
      if (!left) S << d->Fields(i).FieldName();
    }
  } catch (const Exception&) {
  }
}

}  // namespace tavex
