#pragma once
// TPowerRope: "Трос", a stretch of the lightning-protection rope of an
// overhead line between two supports: its grade, length, fastening, the two
// supports and the fittings hung on it.

#include <QString>
#include <cstdint>

#include "objects/model/power_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

class TPowerInsulationPack;

class TPowerRope : public TPowerObject, public virtual IPowerRope {
 public:
  static constexpr int kPropertyCount = 11;

  // Out of line: the pack is complete only there.
  TPowerRope();
  ~TPowerRope() override;
  const TDispatchTable& DispatchTable() const override;

  void Post() override;
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerRope
  int32_t RopeTypeID() override { return FRopeTypeID; }
  void SetRopeTypeID(int32_t Value) override;
  RopeTypeRecord RopeType() override { return FRopeType; }
  QString Model() override { return FRopeType.Description; }
  double Length() override { return FLength; }
  void SetLength(double Value) override;
  int32_t RopeFasteningID() override { return FRopeFasteningID; }
  void SetRopeFasteningID(int32_t Value) override;
  // Empty without a catalogue row.
  QString RopeFasteningString() override;
  ComPtr<IPowerInsulationPack> Armature() override;
  int32_t Support1ID() override { return FSupport1ID; }
  void SetSupport1ID(int32_t Value) override;
  int32_t Support2ID() override { return FSupport2ID; }
  void SetSupport2ID(int32_t Value) override;
  int32_t GetParentLineID(int32_t UnomID) override;
  ComPtr<IPowerObject> GetParentLineObject(int32_t UnomID) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  int32_t FRopeTypeID = 0;
  RopeTypeRecord FRopeType;
  double FLength = 0;
  int32_t FRopeFasteningID = 0;
  ComPtr<TPowerInsulationPack> FArmature;
  int32_t FSupport1ID = 0;
  int32_t FSupport2ID = 0;
};

}  // namespace tavex
