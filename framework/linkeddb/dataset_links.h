#pragma once
// Dataset links: stored references from an owner (the map's layer datasets)
// to a linked dataset by document GUID, database id and item id, with the
// master and detail fields that match. A link resolves its target anew on
// every use through the documents its list makes available, so reopened
// documents and renamed items are found again.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/object.h"
#include "framework/linkeddb/com_slot.h"
#include "platform/automation/guid.h"

class QObject;

namespace tavex {

class TCustomADODataSet;
class TDatabaseInterface;
class TDatasetLinks;
class TLinkedDataset;
class TPropertyStream;

enum TDatasetLinkAddMode { damNone, damMaster, damAutoinc };

class TDatasetLink : public TObject {
 public:
  // Appended to AOwner when given.
  explicit TDatasetLink(TDatasetLinks* AOwner = nullptr, TDatasetLinks* ATempOwner = nullptr);
  ~TDatasetLink() override;
  TDatasetLink(const TDatasetLink&) = delete;
  TDatasetLink& operator=(const TDatasetLink&) = delete;

  // Nil when the link does not resolve.
  TLinkedDataset* FindLinkedDataset() const;
  // The item's new open component, or nil.
  std::unique_ptr<TCustomADODataSet> OpenDataset() const;
  std::unique_ptr<TCustomADODataSet> OpenDataset(TLinkedDataset*& LinkedDataset) const;

  void SaveTo(TPropertyStream& Stream);
  void LoadFrom(TPropertyStream& Stream, TDatasetLinks* ATempOwner);
  void MoveUp();
  void MoveDown();

  TDatasetLinks* Owner() const { return FOwner; }
  TDatasetLinks& SubLinks() const { return *FSubLinks; }
  const TGUID& InterfaceID() const { return FInterfaceID; }
  void SetInterfaceID(const TGUID& Value) { FInterfaceID = Value; }
  int32_t DatabaseID() const { return FDatabaseID; }
  void SetDatabaseID(int32_t Value) { FDatabaseID = Value; }
  int32_t DatasetID() const { return FDatasetID; }
  void SetDatasetID(int32_t Value) { FDatasetID = Value; }
  const QString& MasterFields() const { return FMasterFields; }
  void SetMasterFields(const QString& Value) { FMasterFields = Value; }
  const QString& DetailFields() const { return FDetailFields; }
  void SetDetailFields(const QString& Value) { FDetailFields = Value; }
  const QString& Description() const { return FDescription; }
  // Kept only when it differs from Name, so a description equal to the name
  // follows later renamings.
  void SetDescription(const QString& Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value) { FShowCaption = Value; }
  TDatasetLinkAddMode AddMode() const { return FAddMode; }
  void SetAddMode(TDatasetLinkAddMode Value) { FAddMode = Value; }
  // The resolved item's name, else "Набор данных".
  QString Name() const;
  QString Caption() const { return FDescription.isEmpty() ? Name() : FDescription; }
  int32_t ImageIndex() const;
  TDatasetLink* it() { return this; }

 private:
  friend class TDatasetLinks;
  TDatasetLinks* FOwner = nullptr;
  TDatasetLinks* FTempOwner = nullptr;
  std::unique_ptr<TDatasetLinks> FSubLinks;
  TGUID FInterfaceID;
  int32_t FDatabaseID = 0;
  int32_t FDatasetID = 0;
  QString FMasterFields;
  QString FDetailFields;
  QString FDescription;
  bool FShowCaption = true;
  TDatasetLinkAddMode FAddMode = damMaster;

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

class TDatasetLinks : public TObject {
 public:
  TDatasetLinks() = default;
  ~TDatasetLinks() override;
  TDatasetLinks(const TDatasetLinks&) = delete;
  TDatasetLinks& operator=(const TDatasetLinks&) = delete;

  // The documents links may resolve through; none for the base list.
  virtual void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) { L.clear(); }
  // Field names a link may name; none for the base list.
  virtual void GetAvailableFields(QStringList& S, int32_t DefId) {
    (void)DefId;
    S.clear();
  }
  // Each available document's location.
  void GetAvailableInterfaces(QStringList& L);

  int32_t Count() const { return int32_t(FLinks.size()); }
  TDatasetLink* Links(int32_t Index) const;
  int32_t IndexOf(const TDatasetLink* Link) const;
  // A new link; with one document available its id is preset, and with one
  // database in it that id too.
  TDatasetLink* Add(TDatasetLinks* ATempOwner = nullptr);
  void Delete(int32_t Index);
  void Move(int32_t FromIndex, int32_t ToIndex);
  void Clear();
  void Assign(TDatasetLinks& Source, TDatasetLinks* ATempOwner);
  void SaveTo(TPropertyStream& Stream);
  void LoadFrom(TPropertyStream& Stream, TDatasetLinks* ATempOwner);
  TDatasetLinks* it() { return this; }

 private:
  friend class TDatasetLink;
  std::vector<TDatasetLink*> FLinks;  // owned

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

// The sub-links of a link: documents through the link's own list, fields of
// the link's dataset.
class TSubDatasetLinks : public TDatasetLinks {
 public:
  explicit TSubDatasetLinks(TDatasetLink* AOwner) : FOwnerLink(AOwner) {}
  void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) override;
  // The link's dataset's fields in order, without blob, memo, graphic,
  // cursor, array, reference and nested dataset fields.
  void GetAvailableFields(QStringList& S, int32_t DefId) override;
  using TDatasetLinks::GetAvailableInterfaces;
  TDatasetLink* OwnerLink() const { return FOwnerLink; }

 private:
  TDatasetLink* FOwnerLink;
};

}  // namespace tavex
