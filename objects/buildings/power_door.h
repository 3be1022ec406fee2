#pragma once
// TPowerDoor: one door opening of a building structure, a row of
// "Дверь_строения" (key given by the database). The row is found by its key
// on current data when saving and loading. A door is part of the network
// object that names its structure (a substation construction): the server
// raises that object's version for every write of it.

#include "objects/fittings/power_fittings.h"
#include "objects/typelib/buildings_interfaces.h"

namespace tavex {

class TPowerDoor : public TAutoObject, public virtual IPowerDoor {
 public:
  const TDispatchTable& DispatchTable() const override;
  void SetID(int32_t Value) { FID = Value; }

  int32_t Id() override { return FID; }
  int32_t ConstructionID() override { return FConstructionID; }
  void SetConstructionID(int32_t Value) override { FConstructionID = Value; }
  QString DoorName() override { return FName; }
  void SetDoorName(const QString& Value) override { FName = Value; }
  double Width() override { return FWidth; }
  void SetWidth(double Value) override { FWidth = Value; }
  double Height() override { return FHeight; }
  void SetHeight(double Value) override { FHeight = Value; }
  // Without a row for the key the door becomes new (id 0).
  void Refresh() override;
  // The door saved on its own (its dialog), as an item of its object is
  // (PostFittingRow): in a level of its own, the object's row taken first
  // (the raise is the program's own, so the user's open card of the object
  // stays saveable); only the columns the user changed are written, and
  // the save is refused in the user's words when another user changed one
  // of them or deleted the door since it was read. A failed save gives the
  // door back the key it had.
  void Post() override;
  // Writes the door in the caller's transaction, which holds the object's
  // row already (its structure's save): a stored door's changed columns,
  // compared as Post compares them (nothing when none changed), or a new
  // row, whose key it takes.
  void PostRow();
  // The door's row as a save writes it (the columns' order of Row()).
  TFittingRow Row() const;
  // What the door holds as last read or written, and what a save may put
  // back when the level around it fails (TConstruction::Restore).
  const QList<QVariant>& Stored() const { return FStored; }
  void SetStored(const QList<QVariant>& Value) { FStored = Value; }
  // The object naming the door's structure; 0 when none is known (a
  // structure of no object, or one read by its key alone).
  int32_t ObjectID() const { return FObjectID; }
  void SetObjectID(int32_t Value) { FObjectID = Value; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  int32_t FID = 0;
  int32_t FConstructionID = 0;
  int32_t FObjectID = 0;
  QString FName;
  double FWidth = 0;
  double FHeight = 0;
  QList<QVariant> FStored;
  TMaybeStoredFitting FMaybeStored;
  // The row read (locked with Lock); false when it is gone.
  bool ReadRow(bool Lock);
};

}  // namespace tavex
