#pragma once
// Current transformers (type 102) and their groups (57). A current
// transformer keeps its catalogue type, five secondary windings (accuracy
// class, read from the catalogue at each call, and actual load), rated
// currents, phase, register and seal numbers and load scheme in one row of
// "Трансформатор_тока"; its only children are bushings, chosen by its
// voltage class. A group's members are its child current transformers; its
// row of "Группа_ТТ" holds the connection schemes of the five windings they
// share, and its model text joins the members' models.
//
// A row that is missing loads as absent (id 0, nothing deleted).

#include "objects/apparatus/power_equipment.h"
#include "objects/typelib/transformers_interfaces.h"

namespace tavex {

class TPowerCurrentTransformer : public TPowerEquipment, public virtual IPowerCurrentTransformer {
 public:
  static constexpr int kOwnPropertyCount = 18;
  static constexpr int kWindings = 5;

  const TDispatchTable& DispatchTable() const override;

  // IPowerCurrentTransformer. The texts and actual loads are stored and
  // mark the object modified even when unchanged; the other setters only
  // when the value differs.
  int32_t CurrentTransTypeID() override { return FTransTypeID; }
  // A new type copies its climatic category (0 for an id without a row).
  void SetCurrentTransTypeID(int32_t Value) override;
  CurrentTransTypeRecord CurrentTransType() override { return FTransType; }
  QString Phase() override { return FPhase; }
  void SetPhase(const QString& Value) override { Store(FPhase, Value); }
  QString RegisterNum() override { return FRegisterNum; }
  void SetRegisterNum(const QString& Value) override { Store(FRegisterNum, Value); }
  double ActualLoad1() override { return FActualLoad[0]; }
  void SetActualLoad1(double Value) override { Store(FActualLoad[0], Value); }
  double ActualLoad2() override { return FActualLoad[1]; }
  void SetActualLoad2(double Value) override { Store(FActualLoad[1], Value); }
  double ActualLoad3() override { return FActualLoad[2]; }
  void SetActualLoad3(double Value) override { Store(FActualLoad[2], Value); }
  double ActualLoad4() override { return FActualLoad[3]; }
  void SetActualLoad4(double Value) override { Store(FActualLoad[3], Value); }
  double ActualLoad5() override { return FActualLoad[4]; }
  void SetActualLoad5(double Value) override { Store(FActualLoad[4], Value); }
  QString SealNum() override { return FSealNum; }
  void SetSealNum(const QString& Value) override { Store(FSealNum, Value); }
  int32_t LoadScheme() override { return FLoadScheme; }
  void SetLoadScheme(int32_t Value) override { Change(FLoadScheme, Value); }
  double InomPrim() override { return FInomPrim; }
  void SetInomPrim(double Value) override { Change(FInomPrim, Value); }
  double InomSec() override { return FInomSec; }
  void SetInomSec(double Value) override { Change(FInomSec, Value); }
  int32_t AccurID1() override { return FAccurID[0]; }
  void SetAccurID1(int32_t Value) override { Change(FAccurID[0], Value); }
  AccurCurrentTransRecord AccurType1() override { return AccurType(0); }
  int32_t AccurID2() override { return FAccurID[1]; }
  void SetAccurID2(int32_t Value) override { Change(FAccurID[1], Value); }
  AccurCurrentTransRecord AccurType2() override { return AccurType(1); }
  int32_t AccurID3() override { return FAccurID[2]; }
  void SetAccurID3(int32_t Value) override { Change(FAccurID[2], Value); }
  AccurCurrentTransRecord AccurType3() override { return AccurType(2); }
  int32_t AccurID4() override { return FAccurID[3]; }
  void SetAccurID4(int32_t Value) override { Change(FAccurID[3], Value); }
  AccurCurrentTransRecord AccurType4() override { return AccurType(3); }
  int32_t AccurID5() override { return FAccurID[4]; }
  void SetAccurID5(int32_t Value) override { Change(FAccurID[4], Value); }
  AccurCurrentTransRecord AccurType5() override { return AccurType(4); }

  // IPowerEquipment: the model is the catalogue type.
  int32_t ModelID() override { return FTransTypeID; }
  QString ModelString() override { return FTransType.Description; }

  // IPowerObject
  void Refresh() override;
  // The class of the type's rated voltage with a type, else the owner's.
  int32_t UnomID() override;
  // Oil-filled bushings (106) above class 7, solid ones (107) otherwise.
  bool SupportChildren(PowerObjectTypesConstants AObjectTypeID) override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  template <class V>
  void Store(V& Field, const V& Value) {
    Field = Value;
    FModified = true;
  }
  AccurCurrentTransRecord AccurType(int Winding);

  int32_t FTransTypeID = 0;
  CurrentTransTypeRecord FTransType;
  QString FPhase;
  QString FRegisterNum;
  double FActualLoad[kWindings] = {};
  QString FSealNum;
  int32_t FLoadScheme = 0;
  double FInomPrim = 0;
  double FInomSec = 0;
  int32_t FAccurID[kWindings] = {};
};

class TPowerCurrentTransGroup : public TPowerEquipment, public virtual IPowerCurrentTransGroup {
 public:
  static constexpr int kOwnPropertyCount = 5;

  const TDispatchTable& DispatchTable() const override;

  // IPowerCurrentTransGroup: every write marks the group modified.
  int32_t WindingScheme1ID() override { return FWind[0]; }
  void SetWindingScheme1ID(int32_t Value) override { SetWind(0, Value); }
  int32_t WindingScheme2ID() override { return FWind[1]; }
  void SetWindingScheme2ID(int32_t Value) override { SetWind(1, Value); }
  int32_t WindingScheme3ID() override { return FWind[2]; }
  void SetWindingScheme3ID(int32_t Value) override { SetWind(2, Value); }
  int32_t WindingScheme4ID() override { return FWind[3]; }
  void SetWindingScheme4ID(int32_t Value) override { SetWind(3, Value); }
  int32_t WindingScheme5ID() override { return FWind[4]; }
  void SetWindingScheme5ID(int32_t Value) override { SetWind(4, Value); }

  // IPowerEquipment: the models of the member current transformers in
  // their order, joined by "; " (members with an empty model add nothing
  // before the first non-empty one).
  QString ModelString() override;

  // IPowerObject
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  void SetWind(int Winding, int32_t Value) {
    FWind[Winding] = Value;
    FModified = true;
  }

  int32_t FWind[TPowerCurrentTransformer::kWindings] = {};
};

}  // namespace tavex
