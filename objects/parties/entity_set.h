#pragma once
// The owner and user sets of a network object. A set shows the list of
// parties that applies to the object: its own rows of "PowerObjectOwners"
// ("PowerObjectUsers"), or, when it has none, the list of the nearest object
// above it that has one, read-only. The row list holds one empty row for
// every form of the type dictionary that the list does not use; the entity
// list holds the rows that carry a party.

#include <QList>
#include <memory>
#include <vector>

#include "db/dialect/dialect.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

class TPowerObjectEntitySet : public TAutoObject, public virtual IPowerObjectEntitySet {
 public:
  struct TEntityRec {
    int32_t ID = 0;
    int32_t EntityID = 0;
    QString EntityName;
    int32_t EntityTypeID = 0;
    QString EntityTypeString;
    // The party the stored row holds, so that a save rewrites changed rows only.
    int32_t StoredEntityID = 0;
  };

  ~TPowerObjectEntitySet() override;
  const TDispatchTable& DispatchTable() const override;
  // Not counted: the object owns its sets, and a counted reference back
  // would keep both alive for ever.
  void SetPowerObject(IPowerObject* Value) { FPowerObject = Value; }

  // IPowerObjectEntitySet
  ComPtr<IPowerObject> PowerObject() override { return ComPtr<IPowerObject>(FPowerObject); }
  int32_t Count() override {
    Fresh();
    return int32_t(FEntities.size());
  }
  int32_t EntityIDs(int32_t Index) override { return Entity(Index).EntityID; }
  ComPtr<ILegalEntity> Entities(int32_t Index) override;
  void AddEntity(int32_t LegalEntityID, int32_t EntityTypeID) override;
  void Refresh() override;
  void DeleteEntity(int32_t Index) override;
  int32_t EntityTypeIDs(int32_t Index) override { return Entity(Index).EntityTypeID; }
  QString EntityTypeStrings(int32_t Index) override { return Entity(Index).EntityTypeString; }
  QString StringList() override;
  QString IDsToString() override;
  bool ReadOnly() override {
    Fresh();
    return FReadOnly;
  }
  void CopyParentList() override;
  void GetPropertiesCOM(TAutomationHandle Properties) override;
  bool SetPropertyCOM(TAutomationHandle Prop, bool StateClicked) override;
  void Post() override;
  bool Modified() override { return FModified; }
  void InheritParentList() override;
  void InheritParentListInChildren() override;
  // The lists are out of date (the object was saved or loaded): they are
  // read when next used, so a save or load that nobody asks the parties of
  // costs no read.
  void Invalidate() { FStale = true; }

  // The property tree: Properties is the sub-list of the label the object
  // made for the set ("Принадлежит", "Обслуживается"); the label's ids
  // identify the set's rows below it. Form labels carry the form in Id4,
  // rows carry minus one minus their index in the row list, so the two never
  // share ids.
  virtual void GetProperties(TProperties* Properties);
  virtual void GetProperties(TProperties* Properties, bool MultiSelection);
  // Whether the list has unsaved changes; changes nothing.
  virtual bool SetProperty(TProperty* Prop, bool StateClicked);
  // The row-list index of a row property's ids, -1 for any other row.
  static int32_t RowIndexOfProperty(const TProperty* Prop);

  // Helpers of the property tree.
  int32_t TypeRowCount(int32_t TypeID) const;
  int32_t TypeInsertIndex(int32_t TypeID) const;
  TEntityRec* FindEmptyRow(int32_t TypeID) const;
  void SetEntityID(int32_t Index, int32_t EntityID);
  // What a save that fails after the set's own level put back: the rows
  // with their keys and the flags.
  struct TSavedState {
    std::vector<TEntityRec> Rows;
    std::vector<int> EntityRows;  // row-list index of each entity-list row
    bool Modified = false, ReadOnly = false, DoInherit = false;
    int32_t ActualObjectID = 0;
    bool Stale = false;
  };
  TSavedState SaveState() const;
  void RestoreState(const TSavedState& State);
  // The row list, in form order.
  int32_t RowCount() const {
    Fresh();
    return int32_t(FEntityRecs.size());
  }
  const TEntityRec& Row(int32_t Index) const;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

  virtual QString GetTableName() const = 0;
  virtual QString GetKeyFieldName() const = 0;
  virtual QString GetTypeFieldName() const = 0;
  virtual QString GetSourceFunctionName() const = 0;
  virtual int32_t GetTypeDictionaryID() const = 0;

 private:
  // Inside a writer's transaction: locks the objects below ObjectID (and
  // itself WithObject) whose own lists this set's table holds.
  void LockListedObjectsBelow(int32_t ObjectID, bool WithObject);
  TEntityRec& Entity(int32_t Index);
  void AddRowProperties(TProperty* Label, TProperties* Properties, int32_t RowIndex);
  // The handlers of the tree's buttons and verbs.
  void CopyClick(bool& ForcePropertyChanged);
  void ReplaceClick(bool& ForcePropertyChanged);
  void InheritClick(bool& ForcePropertyChanged);
  void AddClick(TProperty* FormLabel, bool& ForcePropertyChanged);
  void DeleteAllClick(TProperty* FormLabel, bool& ForcePropertyChanged);
  void DeleteClick(TProperty* Row, bool& ForcePropertyChanged);
  void AddFormVerb(TProperty* Label, int32_t Form);
  void SelectVerb(TProperty* Row, int32_t DictType);
  // The property of a row of the list among the set label's sub-rows.
  static TProperty* FindRowProperty(TProperty* Label, int32_t RowIndex);
  int32_t ObjectID() const;
  void ClearLists();
  void Load(int32_t ObjectID);
  // Reads the lists when they are out of date.
  void Fresh() const;
  void ExecStatement(const QString& Text, const QList<TSQLParameter>& Parameters);

  std::vector<std::unique_ptr<TEntityRec>> FEntityRecs;
  bool FModified = false;
  IPowerObject* FPowerObject = nullptr;
  int32_t FActualObjectID = 0;
  QList<TEntityRec*> FEntities;
  bool FReadOnly = false;
  bool FDoInherit = false;
  bool FStale = false;
};

class TPowerObjectOwnerSet : public TPowerObjectEntitySet, public virtual IPowerObjectOwnerSet {
 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  QString GetTableName() const override { return QStringLiteral("PowerObjectOwners"); }
  QString GetKeyFieldName() const override { return QStringLiteral("OwnerID"); }
  QString GetTypeFieldName() const override { return QStringLiteral("OwnershipFormID"); }
  QString GetSourceFunctionName() const override { return QStringLiteral("GetOwnersSource"); }
  int32_t GetTypeDictionaryID() const override { return 148; }
};

class TPowerObjectUserSet : public TPowerObjectEntitySet, public virtual IPowerObjectUserSet {
 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  QString GetTableName() const override { return QStringLiteral("PowerObjectUsers"); }
  QString GetKeyFieldName() const override { return QStringLiteral("UserID"); }
  QString GetTypeFieldName() const override { return QStringLiteral("UsageFormID"); }
  QString GetSourceFunctionName() const override { return QStringLiteral("GetUsersSource"); }
  int32_t GetTypeDictionaryID() const override { return 149; }
};

}  // namespace tavex
