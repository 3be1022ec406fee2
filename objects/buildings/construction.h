#pragma once
// Building structures: TConstruction, the structure record of "Constructions"
// (key given by the database) with its door openings, and TBuilding, a
// structure with an address and a row of "Buildings".
//
// A save runs in one level of the nested transaction (joining the caller's
// level): the structure's row first, then every door with the structure's
// id, then the building's row. When anything fails the level is rolled back
// and the objects take back the keys they had, so a retry writes them again.
// A structure named by a network object (a substation construction) is part
// of it: the server raises the object's version for every write of its
// rows, and a write outside the object's own save takes the object's row
// first, as that save does, with the raise noted as the program's own.
// A load never deletes: a structure or building whose row is missing ends
// new, and its doors become new copies, leaving the rows found untouched.

#include <QList>
#include <vector>

#include <QVariant>

#include "objects/buildings/power_door.h"
#include "objects/substations/site_address.h"
#include "objects/typelib/buildings_interfaces.h"

namespace tavex {

class TADOQuery;

class TConstruction : public TAutoObject, public virtual IConstruction {
 public:
  const TDispatchTable& DispatchTable() const override;
  // Takes the key and, when it is positive, loads the structure (a failed
  // load raises).
  void Open(int32_t ID);

  // IConstruction
  int32_t Id() override { return FID; }
  QString Comment() override { return FComment; }
  void SetComment(const QString& Value) override { Change(FComment, Value); }
  // The structure saved on its own (automation): its object's row taken
  // first (LockItemObject), then the rows.
  void Post() override;
  // The save inside its object's save, which holds the object's row.
  void PostInObjectSave();
  void Refresh() override;
  bool ShowForm() override;
  bool Modified() override { return FModified || FID < 1; }
  int32_t RoofTypeID() override { return FRoofTypeID; }
  void SetRoofTypeID(int32_t Value) override { Change(FRoofTypeID, Value); }
  QString RoofTypeString() override;
  int32_t WallMaterialID() override { return FWallMaterialID; }
  void SetWallMaterialID(int32_t Value) override { Change(FWallMaterialID, Value); }
  QString WallMaterialString() override;
  int32_t BasisTypeID() override { return FBasisTypeID; }
  void SetBasisTypeID(int32_t Value) override { Change(FBasisTypeID, Value); }
  QString BasisTypeString() override;
  int32_t CrossingTypeID() override { return FCrossingTypeID; }
  void SetCrossingTypeID(int32_t Value) override { Change(FCrossingTypeID, Value); }
  QString CrossingTypeString() override;
  int32_t WindowTypeID() override { return FWindowTypeID; }
  void SetWindowTypeID(int32_t Value) override { Change(FWindowTypeID, Value); }
  QString WindowTypeString() override;
  int32_t FloorCount() override { return FFloorCount; }
  void SetFloorCount(int32_t Value) override { Change(FFloorCount, Value); }
  double Height() override { return FHeight; }
  void SetHeight(double Value) override { Change(FHeight, Value); }
  double Elevation() override { return FElevation; }
  void SetElevation(double Value) override { Change(FElevation, Value); }
  int32_t ConstructionTypeID() override { return FConstructionTypeID; }
  void SetConstructionTypeID(int32_t Value) override { Change(FConstructionTypeID, Value); }
  QString ConstructionTypeString() override;
  double Length() override { return FLength; }
  void SetLength(double Value) override { Change(FLength, Value); }
  double Width() override { return FWidth; }
  void SetWidth(double Value) override { Change(FWidth, Value); }
  // A new door: stored with the structure's next save.
  ComPtr<IPowerDoor> AddDoor() override;
  // A stored door is deleted at once, as the card's lists delete their
  // items, under its object's row (LockItemObject); a refused delete keeps
  // it in the list.
  void RemoveDoor(int32_t Index) override;
  int32_t DoorCount() override { return int32_t(FDoors.size()); }
  ComPtr<IPowerDoor> Doors(int32_t Index) override;
  // Structures have no text form.
  QString AsString() override { return QString(); }
  void SetAsString(const QString&) override {}

  // The network object that names the structure, for its doors as well; 0
  // when none is known.
  int32_t ObjectID() const { return FObjectID; }
  void SetObjectID(int32_t Value);

  // What a save changes, for putting it back when an enclosing save fails.
  struct TState {
    int32_t ID = 0;
    int32_t ObjectID = 0;
    bool Modified = false;
    QList<QVariant> Stored;
    struct TDoor {
      int32_t ID = 0, ConstructionID = 0;
      QList<QVariant> Stored;
    };
    std::vector<TDoor> Doors;
    TSiteAddress::TState Address;
  };
  virtual TState State() const;
  virtual void Restore(const TState& Before);

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The rows of a save, inside its level: the structure's row, then the doors.
  virtual void PostRows();
  // After a committed save.
  virtual void AfterSave() {}
  // The save of Post and PostInObjectSave; TakeObject: the object's row is
  // taken first.
  void Save(bool TakeObject);
  // The row is missing: the structure is new, its doors new copies.
  void MarkAbsent();
  // The structure's row as a save writes it, and the columns of a query's
  // row of "Constructions" taken as read.
  TFittingRow Row() const;
  void TakeRow(TADOQuery& Q);

  template <class V>
  void Change(V& Field, const V& Value) {
    if (Field == Value) return;
    Field = Value;
    FModified = true;
  }

  bool FModified = false;
  int32_t FID = 0;
  int32_t FObjectID = 0;
  int32_t FConstructionTypeID = 0;
  int32_t FRoofTypeID = 0;
  int32_t FWallMaterialID = 0;
  int32_t FBasisTypeID = 0;
  int32_t FCrossingTypeID = 0;
  int32_t FWindowTypeID = 0;
  int32_t FFloorCount = 0;
  double FHeight = 0;
  double FLength = 0;
  double FWidth = 0;
  double FElevation = 0;
  QString FComment;
  QList<ComPtr<TPowerDoor>> FDoors;
  // The row as last read or written: a stored structure's save writes only
  // the columns changed since, compared under the row's lock, so the
  // structure saved on its own writes nothing over another user's change.
  QList<QVariant> FStored;
};

class TBuilding : public TConstruction, public virtual IBuilding {
 public:
  const TDispatchTable& DispatchTable() const override;

  // IBuilding: an empty address is made on first ask while the building is
  // new; nil for a building with an id whose address was never loaded.
  ComPtr<IBaseAddress> Address() override { return FAddress.Get(FID <= 0); }

  void Refresh() override;
  // An edit of the address alone is a change of the building as well.
  bool Modified() override;

  TState State() const override;
  void Restore(const TState& Before) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows() override;
  void AfterSave() override { FModified = false; }

 private:
  TSiteAddress FAddress;
};

// The constructors by id: the key taken and, when positive, loaded.
ComPtr<TConstruction> MakeConstruction(int32_t ID);
ComPtr<TBuilding> MakeBuilding(int32_t ID);

// The form of a structure: there is none, so it is never shown (false).
bool ShowConstructionForm(IConstruction* Construction);

}  // namespace tavex
