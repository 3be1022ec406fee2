#pragma once
// TPowerDoor: one door opening of a building structure, a row of
// "Дверь_строения" (key given by the database). The row is found by its key
// on current data when saving and loading.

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
  // Updates the key's row, or inserts a new row and takes its key. Runs in
  // the caller's transaction.
  void Post() override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  int32_t FID = 0;
  int32_t FConstructionID = 0;
  QString FName;
  double FWidth = 0;
  double FHeight = 0;
};

}  // namespace tavex
