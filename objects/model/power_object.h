#pragma once
// TPowerObject: the base automation object of every network object. It holds
// the common row of "Объект" (id, type, owner, names, numbers, flags), reads
// and writes it, and answers IPowerObject once for every descendant, which
// overrides the virtual members and adds its own row in PostRows/Refresh.
//
// Saving follows one pattern (RunSave): a level of the nested transaction,
// the rows, the commit that raises when any level inside was cancelled. A
// failed save writes nothing and leaves the object as it was before the save
// (a new object stays new), so a retry works.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"
#include "platform/system/datetime.h"

namespace tavex {

class TSimplePowerObject;
class TTransactionLevel;
class TWorksTreeModel;

// A member of the object model that a later part of the model supplies.
TAVEX_EXCEPTION(EPowerObjectNotAvailable, Exception);
// EPowerObjectChanged (objects/rows/rows.h): a save refused because someone
// else saved the object after it was read.
// The link to the server broke as the save's commit went (or the server
// ended the session then): the save may be stored or not; reading the
// object again shows which. A new object's next save finds its row by the
// GUID it kept and does not store it twice.
TAVEX_EXCEPTION(ESaveOutcomeUnknown, Exception);

class TPowerObject : public TAutoObject, public virtual IPowerObject, public IPropertyTreeObject {
 public:
  // Before a writer of this stored object's rows writes anything, inside
  // its transaction: takes the object's row and its version
  // (LockObjectVersion), or EPowerObjectChanged when another user changed
  // it since it was read. A writer outside the object's own save (its kind
  // change, its GUID) calls it so the copy's version moves on with it.
  void LockOwnVersion();
  // The version the copy was read or saved at (-1: not known).
  int32_t KnownVersion() const { return FLastChange; }
  void RestoreKnownVersion(int32_t Version) { FLastChange = Version; }
  // Generic properties of the base class; descendants append theirs after.
  static constexpr int kBasePropertyCount = 17;

  TPowerObject();
  ~TPowerObject() override;
  void Initialize() override;
  const TDispatchTable& DispatchTable() const override;

  // Plain properties set by the creator.
  void SetInfoSystem(const ComPtr<IPowerInfoSystem>& Value) { FInfoSystem = Value; }
  int32_t ID() const { return FID; }
  void SetID(int32_t Value) { FID = Value; }
  void SetObjectTypeID(PowerObjectTypesConstants Value) { FObjectTypeID = Value; }
  const TGUID& ObjectGUID() const { return FGUID; }
  // Stores the GUID without marking the object modified.
  void SetObjectGUID(const TGUID& Value) { FGUID = Value; }

  // A simple object of the common row (the caller owns it), and the way back.
  std::unique_ptr<TSimplePowerObject> GetSimplePowerObject() const;
  void Assign(const TSimplePowerObject& SimpleObject);

  // IPowerObject
  int32_t Id() override { return FID; }
  ComPtr<IPowerInfoSystem> InfoSystem() override { return FInfoSystem; }
  void Post() override;
  void Refresh() override;
  bool ShowForm() override;
  PowerObjectTypesConstants ObjectTypeID() override { return FObjectTypeID; }
  QString ObjectTypeString() override;
  int32_t OwnerID() override { return FOwnerID; }
  void SetOwnerID(int32_t Value) override;
  ComPtr<IPowerObject> OwnerObject() override;
  int32_t ChildrenCount(PowerObjectTypesConstants ChildTypeID) override;
  void RefreshChildren() override;
  int32_t ChildrenIDs(PowerObjectTypesConstants ChildTypeID, int32_t Index) override;
  ComPtr<IPowerObject> Children(PowerObjectTypesConstants ChildTypeID, int32_t Index) override;
  ComPtr<IPowerObject> AddChild(PowerObjectTypesConstants ChildTypeID) override;
  void DeleteChild(int32_t ObjectID, bool SilentMode) override;
  QString Name() override { return FName; }
  void SetName(const QString& Value) override;
  ComPtr<IPowerObjectOwnerSet> Owners() override { return FOwners; }
  int32_t DispatcherID() override { return FDispatcherID2; }
  void SetDispatcherID(int32_t Value) override;
  QString DispatcherString() override;
  bool FlashOnMap(bool CheckInView) override;
  QString OwnerName() override {
    ReadOwner();
    return FOwnerName;
  }
  TOleDate GetCreationDate() override;
  int32_t UnomID() override;
  void SetUnomID(int32_t Value) override;
  void AssignID(int32_t NewID) override { FID = NewID; }
  QString InventoryNumber() override { return FInventoryNumber; }
  void SetInventoryNumber(const QString& Value) override;
  QString Comment() override { return FComment; }
  void SetComment(const QString& Value) override;
  ComPtr<IPowerDocumentSet> Documents() override { return FDocuments; }
  bool SupportChildren(PowerObjectTypesConstants AObjectTypeID) override;
  QString GUID() override { return GUIDToString(FGUID); }
  int32_t GetTopParent() override;
  double CalculateUnits() override;
  int32_t PropertyCount() override { return kBasePropertyCount; }
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;
  bool Modified() override;
  double BalanceValue() override { return FBalanceValue; }
  void SetBalanceValue(double Value) override;
  ComPtr<IPowerObjectUserSet> Users() override { return FUsers; }
  int32_t Number() override { return FNumber; }
  void SetNumber(int32_t Value) override;
  int32_t GetOldOwnerID() override;
  int32_t Handle() override { return static_cast<int32_t>(FHandle); }
  QString GetTopOwnerName() override;
  ComPtr<IPowerObject> GetTopOwnerObject() override;
  int32_t OldParentCount() override;
  void RefreshOldParent() override;
  DateCodeRecord OldParentIDs(int32_t Index) override;
  QString Placement() override;
  QString ReversePlacement() override;
  int32_t TopLevelWorkCount(WorkStatusConstants Status) override;
  ComPtr<IPowerWork> TopLevelWorks(WorkStatusConstants Status, int32_t Index) override;
  ComPtr<IPowerWork> AddWork() override;
  void RefreshWorks() override;
  bool DeleteWork(int32_t WorkID) override;
  int32_t DefectCount(bool UnrepairedOnly) override;
  ComPtr<IPowerDefect> Defects(int32_t Index, bool UnrepairedOnly) override;
  ComPtr<IPowerDefect> DefectByID(int32_t DefectID) override;
  void RefreshDefects() override;
  ComPtr<IPowerDefect> AddDefect() override;
  bool DeleteDefect(int32_t DefectID) override;
  int32_t MeasureCount() override;
  ComPtr<IPowerMeasure> Measures(int32_t Index) override;
  ComPtr<IPowerMeasure> MeasureByID(int32_t MeasureID) override;
  int32_t MeasureIDs(int32_t Index) override;
  int32_t MeasureTypeIDs(int32_t Index) override;
  TOleDate MeasureDates(int32_t Index) override;
  ComPtr<IPowerMeasure> GetMeasureByType(int32_t MeasureTypeID) override;
  ComPtr<IPowerMeasure> GetMeasuresByType(int32_t MeasureTypeID, int32_t Index) override;
  void RefreshMeasures() override;
  ComPtr<IPowerMeasure> AddMeasure() override;
  bool DeleteMeasure(int32_t MeasureID) override;
  TAutomationHandle WorksTree() override;
  void RefreshWorksTree(TAutomationHandle WorksTreeNode) override;
  int32_t WorkCount(WorkStatusConstants Status) override;
  ComPtr<IPowerWork> Works(WorkStatusConstants Status, int32_t Index) override;
  ComPtr<IPowerWork> GetLastWork(WorkClassesConstants WorkClass) override;
  int32_t ElectricCouplCount() override;
  void RefreshElectricCoupl() override;
  int32_t ElectricCouplIDs(int32_t Index) override;
  ComPtr<IPowerObject> ElectricCoupls(int32_t Index) override;
  void AddElectricCoupl(int32_t ObjectID) override;
  void DeleteElectricCoupl(int32_t ObjectID) override;
  void ExportXML(const QString& FileName) override;
  bool Deleted() override {
    ReadOwner();
    return FDeleted;
  }
  bool IsDesigned() override { return FIsDesigned; }
  void SetIsDesigned(bool Value) override;
  QString DocumentNo() override { return FDocumentNo; }
  void SetDocumentNo(const QString& Value) override;
  TOleDate DocumentDate() override { return FDocumentDate; }
  void SetDocumentDate(TOleDate Value) override;
  QString MoveComment() override { return FMoveComment; }
  void SetMoveComment(const QString& Value) override;
  TOleDate MoveDateTime() override { return FMoveDateTime; }
  void SetMoveDateTime(TOleDate Value) override;
  QString AlternativeName() override { return FAlternativeName; }
  void SetAlternativeName(const QString& Value) override;
  void GetPropertiesCOM(TAutomationHandle PropertiesHandle, int32_t GroupID) override;
  bool SetPropertyCOM(TAutomationHandle Prop, bool StateClicked) override;

  // Property-tree editing (plain calls of the property model).
  virtual void GetProperties(TProperties* Properties, int32_t GroupID);
  void FillPropertyGroup(TProperties* Properties, int32_t GroupID) override;
  bool SetProperty(TProperty* Prop, bool StateClicked) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

  // The save pattern: nothing when not Modified; otherwise one level of the
  // nested transaction around PostRows, a commit that raises when the level
  // was cancelled, then FModified := false. On any failure the level is
  // rolled back, the audit table's pending edit cancelled, the object's
  // saved state (id, GUID, numbers, owners, flags) restored and the error
  // raised again.
  void RunSave();
  // The rows of a save: the common row here; a descendant calls its
  // parent's PostRows first and then writes its own row (IsNew: the object
  // had no id when the save began).
  virtual void PostRows(bool IsNew);
  // The common row and what goes with it (sequence number, designed flag,
  // owner history and renumbering, audit row).
  void PostCommonRow();
  // Loads the owner and user sets of a stored object.
  void RefreshSets();
  // The common fields from a loaded row of "Объект" that brings the owner's
  // name and type as Владелец_Наименование and Владелец_Тип, and the
  // object's version (VersionColumn). Every load of a stored object reads
  // its row through here, so that its next save is checked against others'.
  void TakeCommonRow(const TCustomADODataSet& Row);
  // The owner's name and trash-can flag from the owner's row (found or not),
  // when they are not read yet.
  void ReadOwner();
  void TakeOwnerRow(bool Found, const QString& Name, PowerObjectTypesConstants TypeID);
  // A load that finds no row of the class table: nothing is deleted, the
  // object ends with id 0 and counts as absent, and a later save stores it as
  // a new object with a fresh GUID (never a second row with the orphan's).
  void MarkClassRowAbsent();

  // Commits Level; logs and raises ENestedTransactionCancelled when it was
  // cancelled, ESaveOutcomeUnknown when the outermost commit's answer was
  // lost with the session.
  void InternalCommitTrans(TTransactionLevel& Level);
  // A new object whose commit's answer was lost: its row, when the server
  // stored it, found by the object's GUID and taken as its stored state
  // (key, number, owner, status); false when there is none.
  bool TakeRowOfOwnGUID();
  // A stored object whose last save's commit answer was lost: when the
  // server stored that save (its transaction committed), the
  // stored row's owner, number and status are taken as the object's stored
  // state and that row as its version, so the next save neither counts it
  // as another user's change nor does the move a second time.
  void TakeOwnUnheardSave();
  // Rolls Level back and logs the reason.
  void InternalRollbackTrans(TTransactionLevel& Level, const QString& Reason);
  void CancelChangesTable();

  // Loaded children: the information system makes them.
  ComPtr<IPowerObject> ObjectByID(int32_t ObjectID);
  ComPtr<IPowerInfoSystem> RequireInfoSystem() const;

  bool FModified = true;
  int32_t FID = -1;
  // The version of the object's row when it was read or saved by this
  // object (its version, see VersionColumn); -1 when not
  // known, and a save then checks nothing.
  int32_t FLastChange = -1;
  // A save of the object as new was committed with its answer lost: the
  // next save looks for a row of the object's GUID before inserting.
  bool FCommitUnheard = false;
  // The version a save of the stored object wrote whose commit's answer
  // was lost, and its transaction's id; 0 when there is none.
  int32_t FUnheardChange = 0;
  QString FUnheardTransaction;
  // The transaction of the last save's lock of the object's row.
  QString FSaveTransaction;
  // Not yet known until the object's row or its kind's class says.
  PowerObjectTypesConstants FObjectTypeID = ObjectKindFromCode(-1);
  TGUID FGUID;
  ComPtr<IPowerInfoSystem> FInfoSystem;
  int32_t FOwnerID = -1;
  int32_t FOldOwnerID = -1;
  QString FOwnerName;
  // A new object's owner name and trash-can flag are not read when the owner
  // is set: its save's order-number read brings them, or the first use.
  bool FOwnerUnread = false;
  QList<int32_t> FChildrenList;
  QList<PowerObjectTypesConstants> FChildrenTypes;
  ComPtr<IPowerObjectOwnerSet> FOwners;
  ComPtr<IPowerObjectUserSet> FUsers;
  int32_t FDispatcherID = 0;
  int32_t FDispatcherID2 = 0;
  QString FName;
  QString FInventoryNumber;
  QString FComment;
  QString FMoveComment;
  TDateTime FMoveDateTime = 0;
  ComPtr<IPowerDocumentSet> FDocuments;
  double FBalanceValue = 0;
  int32_t FNumber = 0;
  // A number set on a stored object, written by its save (see SetNumber).
  bool FNumberPending = false;
  std::vector<DateCodeRecord> FOldParents;
  QList<int32_t> FElectricCouplList;
  bool FDeleted = false;
  bool FIsDesigned = false;
  bool FOldIsDesigned = false;
  QString FDocumentNo;
  TDateTime FDocumentDate = 0;
  QString FAlternativeName;

  // Works, defects and measures of the object: ids as the last refresh read
  // them, kept in step by the delete members.
  QList<int32_t> FWorksAll;
  QList<int32_t> FWorks1, FWorks2, FWorks3, FWorks4;
  QList<int32_t> FTopLevelWorks1, FTopLevelWorks2, FTopLevelWorks3, FTopLevelWorks4;
  std::unique_ptr<TWorksTreeModel> FWorksTree;
  QList<int32_t> FDefects;
  QList<int32_t> FUnrepairedDefects;
  // Entry i of the three describes one measurement.
  QList<int32_t> FMeasures;
  QList<int32_t> FMeasureTypes;
  QList<TDateTime> FMeasureDates;

 private:
  // The works list of a status 1 to 4 (0 and other values: none).
  QList<int32_t>* WorksList(int32_t Status);
  QList<int32_t>* TopLevelWorksList(int32_t Status);
  // The works tree, made on first use; raises without the tree's factory.
  TWorksTreeModel& RequireWorksTree();
  // Loads the sub-works below a node, depth first; Path holds the work ids
  // above it, so a cycle among owner works cannot recurse without end.
  void RefreshWorksBranch(uint32_t Node, QList<int32_t>& Path);

  uint32_t FHandle = 0;
};

// The index of a generic-property selector: an integer variant is the index
// itself; a text is looked up among the object's PropertyNames (exact case);
// anything else, or a name not found, gives -1.
int32_t GetPropertyIndex(IPowerObject* Object, const TVariant& IndexOrName);

// Parses the braced GUID text (EConvertError otherwise) and stores it in the
// object reached through its Handle, without marking it modified.
void SetPowerObjectGUID(IPowerObject* PowerObject, const QString& GUIDText);

// Rewrites the stored GUID of a saved object (its row of "Объект", with an
// audit row, inside a transaction level) and the GUID the object holds.
// Raises EConvertError for a text that is no braced GUID and the database's
// error when the row cannot take it (another object has that GUID).
void SetObjectGUID(IPowerObject* PowerObject, const QString& GUIDText);

}  // namespace tavex
