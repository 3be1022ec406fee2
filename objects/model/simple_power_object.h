#pragma once
// TSimplePowerObject: a light record of one row of "Объект" (id, GUID, name,
// type, owner, number, designed flag) with its loaded children, for windows
// that show or rearrange many objects without an automation object each. Its
// creator owns it.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/typelib/interfaces.h"
#include "platform/automation/guid.h"
#include "platform/system/datetime.h"

namespace tavex {

class TSimplePowerObject {
 public:
  // An empty object (id 0).
  TSimplePowerObject() = default;
  // The object of that id, loaded.
  explicit TSimplePowerObject(int32_t ID);
  // From known values, without reading the database.
  TSimplePowerObject(int32_t ID, PowerObjectTypesConstants ObjectTypeID, int32_t ParentObjectID, int32_t Number, const QString& Name,
                     const TGUID& GUID);
  ~TSimplePowerObject();
  TSimplePowerObject(const TSimplePowerObject&) = delete;
  TSimplePowerObject& operator=(const TSimplePowerObject&) = delete;
  // Movable, so a list of many is one block rather than an allocation each.
  TSimplePowerObject(TSimplePowerObject&&) noexcept = default;
  TSimplePowerObject& operator=(TSimplePowerObject&&) noexcept = default;

  int32_t ID() const { return FID; }
  void SetID(int32_t Value) { FID = Value; }
  const TGUID& GUID() const { return FGUID; }
  void SetGUID(const TGUID& Value) { FGUID = Value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& Value) { FName = Value; }
  PowerObjectTypesConstants ObjectTypeID() const { return FObjectTypeID; }
  void SetObjectTypeID(PowerObjectTypesConstants Value) { FObjectTypeID = Value; }
  bool IsDesigned() const { return FIsDesigned; }
  // A change of the status, which the next Post writes.
  void SetIsDesigned(bool Value) {
    if (Value != FIsDesigned) FDesignedChanged = true;
    FIsDesigned = Value;
  }
  // The status as a read of the row gave it: Post does not write it back.
  void TakeStoredIsDesigned(bool Value) {
    FIsDesigned = Value;
    FDesignedChanged = false;
  }
  int32_t OwnerID() const { return FParentObjectID; }
  // Remembers the owner left for the next Post; writes nothing.
  void SetOwnerID(int32_t Value);
  int32_t Number() const { return FNumber; }
  // Written at once when it changes.
  void SetNumber(int32_t Value);

  // The information system that GetPowerObject asks.
  void SetInfoSystem(const ComPtr<IPowerInfoSystem>& Value) { FPIS = Value; }

  // Reads the row; without a row the fields stay.
  void Refresh();
  // Writes the row in one level of the nested transaction: the owner
  // history and renumbering after a move, the row (a new object takes the
  // key the insert gave), the audit row naming that key. A stored row gets
  // only what this object changed (the owner, the status, a GUID it lacked),
  // under the row's lock: the object is a snapshot of a catalogue's read,
  // and another user's later edit of the rest stays. A move of a row
  // another user has moved since is refused (EPowerObjectChanged). A
  // failed save writes nothing and leaves the object as it was.
  void Post();
  // Deletes the row and sets the id to 0.
  void Delete();
  void RefreshChildren();
  void RefreshChildrenByType(PowerObjectTypesConstants ChildrenTypeID);
  int ChildrenCount() const { return int(FChildrenList.size()); }
  // Raises EObjectListIndexError outside 0..ChildrenCount()-1.
  TSimplePowerObject* Child(int Index) const;
  // The owner, loaded (the caller owns it).
  std::unique_ptr<TSimplePowerObject> OwnerObject() const;
  // The automation object of the row, through the information system.
  ComPtr<IPowerObject> GetPowerObject() const;

 private:
  void LoadChildren(const QString& Text, PowerObjectTypesConstants ChildrenTypeID);
  // Post's write of a stored row; the key of the audit row it wrote (0
  // when it wrote none).
  int32_t PostStoredRow();
  // After a save whose commit's answer was lost: when the server stored it
  // (its audit row is there), what it wrote is taken as stored.
  void TakeOwnUnheardSave();
  QString OwnerGoneText() const;

  int32_t FID = 0;
  TGUID FGUID;
  QString FName;
  PowerObjectTypesConstants FObjectTypeID = potUnknown;
  int32_t FParentObjectID = 0;
  PowerObjectTypesConstants FParentObjectTypeID = potUnknown;
  int32_t FOldParentObjectID = 0;
  int32_t FNumber = 0;
  QString FMoveComment;
  bool FIsDesigned = false;
  bool FDesignedChanged = false;
  TDateTime FMoveDateTime = 0;
  // The key of the audit row of a save whose commit's answer was lost; 0
  // when there is none.
  int32_t FUnheardChange = 0;
  std::vector<std::unique_ptr<TSimplePowerObject>> FChildrenList;
  ComPtr<IPowerInfoSystem> FPIS;
};

}  // namespace tavex
