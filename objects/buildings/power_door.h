#pragma once
// TPowerDoor: one door opening of a building structure, a row of
// "Дверь_строения" (key given by the database). The row is found by its key
// on current data when saving and loading. A door is part of the network
// object that names its structure (a substation construction): the server
// raises that object's version for every write of it.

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
  // The door saved on its own (its dialog): in a level of its own, the
  // object's row taken first (LockItemObject: the raise is the program's
  // own, so the user's open card of the object stays saveable), then
  // PostRow. A failed save gives the door back the key it had.
  void Post() override;
  // Updates the key's row, or inserts a new row and takes its key. Runs in
  // the caller's transaction, which holds the object's row already (its
  // structure's save).
  void PostRow();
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
};

}  // namespace tavex
