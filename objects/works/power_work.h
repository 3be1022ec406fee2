#pragma once
// TPowerWork: one work on a network object, a row of "Работа", with the
// lists of its sub-works by state. The state is never stored: it follows
// from the flags and the actual dates each time it is read.

#include <QList>

#include "objects/typelib/interfaces.h"
#include "objects/works/work_statements.h"

namespace tavex {

// The state rule of works, shared with the object's own work lists: the
// first that holds wins (accepted, started or ended, approved, planned).
WorkStatusConstants WorkStatusOf(bool IsAccepted, TDateTime StartDateReal, TDateTime EndDateReal, bool IsApproved,
                                 bool IsPlanned);

// Deletes the row of the work with its audit row in one level of the nested
// transaction; its sub-works become top-level works there, each with an
// audit row, so none is left pointing at a missing work. Ids without a row
// still write the deletion's audit row. Raises (after rolling back) when
// anything fails. The ids of the sub-works moved up are returned.
QList<int32_t> DeleteWorkRow(int32_t Id);

class TPowerWork : public TAutoObject, public virtual IPowerWork {
 public:
  const TDispatchTable& DispatchTable() const override;

  // What the creators set directly.
  void SetWorkID(int32_t Value) { FWorkID = Value; }
  void SetObjectID(int32_t Value) { FObjectID = Value; }
  ComPtr<IPowerInfoSystem> InfoSystem() const { return FInfoSystem; }
  void SetInfoSystem(const ComPtr<IPowerInfoSystem>& Value) { FInfoSystem = Value; }
  bool Modified() const { return FModified; }

  // The overdue test against the given local date and time.
  bool IsRetardedAt(TDateTime Now) const;

  // IPowerWork
  int32_t WorkID() override { return FWorkID; }
  int32_t WorkTypeID() override { return FWorkTypeID; }
  void SetWorkTypeID(int32_t Value) override;
  WorkTypeRecord WorkType() override { return FWorkType; }
  void Post() override;
  void Refresh() override;
  TOleDate StartDateReal() override { return FStartDateReal; }
  void SetStartDateReal(TOleDate Value) override { Store(FStartDateReal, Value.Value); }
  TOleDate EndDateReal() override { return FEndDateReal; }
  void SetEndDateReal(TOleDate Value) override { Store(FEndDateReal, Value.Value); }
  int32_t OwnerWorkID() override { return FOwnerWorkID; }
  void SetOwnerWorkID(int32_t Value) override { Store(FOwnerWorkID, Value); }
  bool IsPlanned() override { return FIsPlanned; }
  void SetIsPlanned(bool Value) override { Store(FIsPlanned, Value); }
  bool IsApproved() override { return FIsApproved; }
  void SetIsApproved(bool Value) override { Store(FIsApproved, Value); }
  bool IsAccepted() override { return FIsAccepted; }
  void SetIsAccepted(bool Value) override { Store(FIsAccepted, Value); }
  QString Notes() override { return FNotes; }
  void SetNotes(const QString& Value) override { Store(FNotes, Value); }
  QString GUID() override { return GUIDToString(FGUID); }
  TOleDate PlanningDate() override { return FPlanningDate; }
  void SetPlanningDate(TOleDate Value) override { Store(FPlanningDate, Value.Value); }
  TOleDate ApprovalDate() override { return FApprovalDate; }
  void SetApprovalDate(TOleDate Value) override { Store(FApprovalDate, Value.Value); }
  TOleDate StartDatePlanned() override { return FStartDatePlanned; }
  void SetStartDatePlanned(TOleDate Value) override { Store(FStartDatePlanned, Value.Value); }
  int32_t ObjectID() override { return FObjectID; }
  ComPtr<IPowerObject> PowerObject() override;
  TOleDate EndDatePlanned() override { return FEndDatePlanned; }
  void SetEndDatePlanned(TOleDate Value) override { Store(FEndDatePlanned, Value.Value); }
  WorkStatusConstants Status() override;
  WorkClassesConstants WorkClass() override { return WorkClassesConstants(FWorkType.WorkClass); }
  int32_t WorkCount(int32_t Status) override;
  ComPtr<IPowerWork> Works(int32_t Status, int32_t Index) override;
  ComPtr<IPowerWork> AddWork(int32_t ObjectID) override;
  void RefreshWorks() override;
  bool DeleteWork(int32_t Id) override;
  bool IsRetarded() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // Every put stores and marks modified, also for the value already held.
  template <class T, class V>
  void Store(T& Field, const V& Value) {
    Field = Value;
    FModified = true;
  }
  IPowerInfoSystem& RequireInfoSystem() const;
  static WorkTypeRecord LoadWorkType(int32_t ID);

  int32_t FWorkID = -1;
  // The key of the work's last audit row as read or saved: its version (-1
  // while unknown: a save then checks nothing).
  int32_t FLastChange = -1;
  // A save whose commit answer was lost: what it may have stored.
  TMaybeStoredItem FMaybeStored;
  TGUID FMaybeStoredGUID;
  int32_t FObjectID = 0;
  int32_t FWorkTypeID = 0;
  WorkTypeRecord FWorkType;
  int32_t FOwnerWorkID = 0;
  TDateTime FStartDateReal = 0;
  TDateTime FEndDateReal = 0;
  bool FIsPlanned = false;
  bool FIsApproved = false;
  bool FIsAccepted = false;
  QString FNotes;
  TGUID FGUID;
  TDateTime FPlanningDate = 0;
  TDateTime FApprovalDate = 0;
  TDateTime FStartDatePlanned = 0;
  TDateTime FEndDatePlanned = 0;
  ComPtr<IPowerInfoSystem> FInfoSystem;
  bool FModified = false;
  QList<int32_t> FWorks1, FWorks2, FWorks3, FWorks4;
};

}  // namespace tavex
