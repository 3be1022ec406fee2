#pragma once
// TPowerAirSpan: "Пролет", the stretch of an overhead line between two
// supports: length, sag and clearances, the obstacle it crosses, the wire
// spacing, the supports at its ends, the wire type, the lightning rope and
// the pack of insulators and fittings hung in it.

#include <QString>
#include <cstdint>

#include "objects/model/power_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

class TPowerInsulationPack;

class TPowerAirSpan : public TPowerObject, public virtual IPowerAirSpan {
 public:
  static constexpr int kPropertyCount = 13;

  // Out of line: the pack is complete only there.
  TPowerAirSpan();
  ~TPowerAirSpan() override;
  const TDispatchTable& DispatchTable() const override;

  void Post() override;
  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerAirSpan
  double Sag() override { return FSag; }
  void SetSag(double Value) override;
  double Gabarit() override { return FGabarit; }
  void SetGabarit(double Value) override;
  bool IsTransition() override { return FIsTransition; }
  void SetIsTransition(bool Value) override;
  QString Obstacle() override { return FObstacle; }
  void SetObstacle(const QString& Value) override;
  double WireSpace() override { return FWireSpace; }
  void SetWireSpace(double Value) override;
  double StrutSpace() override { return FStrutSpace; }
  void SetStrutSpace(double Value) override;
  int32_t Support1ID() override { return FSupport1ID; }
  void SetSupport1ID(int32_t Value) override;
  int32_t Support2ID() override { return FSupport2ID; }
  void SetSupport2ID(int32_t Value) override;
  // Made on first use; its owner is the span's id whenever it is handed out.
  ComPtr<IPowerInsulationPack> Armature() override;
  // Kept for callers of the interface: always empty, and a put does nothing.
  QString LinePieceGUID1() override { return QString(); }
  void SetLinePieceGUID1(const QString&) override {}
  QString LinePieceGUID2() override { return QString(); }
  void SetLinePieceGUID2(const QString&) override {}
  double Length() override { return FLength; }
  void SetLength(double Value) override;
  double Obstacle_Gabarit() override { return FObstacleGabarit; }
  void SetObstacle_Gabarit(double Value) override;
  int32_t TerritoryID() override { return FTerritoryID; }
  void SetTerritoryID(int32_t Value) override;
  int32_t GetParentLineID(int32_t UnomID) override;
  ComPtr<IPowerObject> GetParentLineObject(int32_t UnomID) override;
  // -1 when the row holds none.
  int32_t WireTypeID() override { return FWireTypeID; }
  void SetWireTypeID(int32_t Value) override;
  int32_t PowerRopeID() override { return FPowerRopeID; }
  void SetPowerRopeID(int32_t Value) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  double FSag = 0;
  double FGabarit = 0;
  bool FIsTransition = false;
  QString FObstacle;
  double FWireSpace = 0;
  double FStrutSpace = 0;
  int32_t FSupport1ID = 0;
  int32_t FSupport2ID = 0;
  ComPtr<TPowerInsulationPack> FArmature;
  double FLength = 0;
  double FObstacleGabarit = 0;
  int32_t FTerritoryID = 0;
  int32_t FWireTypeID = 0;
  int32_t FPowerRopeID = 0;
};

}  // namespace tavex
