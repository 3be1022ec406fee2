#pragma once
// TPowerAirLinePiece: "Отрезок_ВЛЭП", a stretch of an overhead line strung
// with one kind of wire: the wire type, its parameters (one set for the
// whole piece, or one set per phase and the neutral), the phases and the
// length, which the spans below the piece override when they give one.

#include <QString>
#include <cstdint>

#include "objects/model/power_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

class TPowerAirLinePiece : public TPowerObject, public virtual IPowerAirLinePiece {
 public:
  static constexpr int kPropertyCount = 23;

  const TDispatchTable& DispatchTable() const override;

  void Refresh() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerAirLinePiece. A new wire type clears the parameter set id (its
  // record answers until the next save or choice of a set).
  int32_t WireTypeID() override { return FWireTypeID; }
  void SetWireTypeID(int32_t Value) override;
  QString WireTypeDesc() override { return FWireType.Description; }
  WireTypeRecord WireType() override { return FWireType; }
  QString Model() override { return FWireType.Description; }
  QString Material() override { return FWireType.Material; }
  double Section() override { return FWireType.Section; }
  double R0() override { return FWireParam.R0; }
  double X0() override { return FWireParam.X0; }
  double g0() override { return FWireParam.g0; }
  double b0() override { return FWireParam.b0; }
  double Imax() override { return FWireParam.Imax; }
  double ImaxW() override { return FWireParam.ImaxW; }
  double Length() override { return FLength; }
  void SetLength(double Value) override;
  int32_t WireCount() override { return FWireParam.WireCount; }
  int32_t PerformanceUnomID() override { return FWireParam.PerformanceUnomID; }
  int32_t WireParamID() override { return FWireParamID; }
  void SetWireParamID(int32_t Value) override;
  WireParamRecord WireParam() override { return FWireParam; }
  uint32_t Phases() override { return FPhases; }
  void SetPhases(uint32_t Value) override;
  int32_t WireParamAID() override { return FWireParamAID; }
  void SetWireParamAID(int32_t Value) override;
  WireParamRecord WireParamA() override { return FWireParamA; }
  int32_t WireParamBID() override { return FWireParamBID; }
  void SetWireParamBID(int32_t Value) override;
  WireParamRecord WireParamB() override { return FWireParamB; }
  int32_t WireParamCID() override { return FWireParamCID; }
  void SetWireParamCID(int32_t Value) override;
  WireParamRecord WireParamC() override { return FWireParamC; }
  int32_t WireParamNID() override { return FWireParamNID; }
  void SetWireParamNID(int32_t Value) override;
  WireParamRecord WireParamN() override { return FWireParamN; }
  int32_t WireCountA() override { return FWireParamA.WireCount; }
  int32_t WireCountB() override { return FWireParamB.WireCount; }
  int32_t WireCountC() override { return FWireParamC.WireCount; }
  int32_t WireCountN() override { return FWireParamN.WireCount; }
  int32_t GetParentLineID(int32_t UnomID) override;
  ComPtr<IPowerObject> GetParentLineObject(int32_t UnomID) override;

  // The spans' total found by the last load (0 without spans).
  double SpanLength() const { return FSpanLength; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  void SetPhaseParamID(int32_t& ID, WireParamRecord& Record, int32_t Value);

  int32_t FWireTypeID = 0;
  WireTypeRecord FWireType;
  double FLength = 0;
  double FSpanLength = 0;
  int32_t FWireParamID = 0;
  WireParamRecord FWireParam;
  WireParamRecord FWireParamA, FWireParamB, FWireParamC, FWireParamN;
  uint32_t FPhases = 0;
  int32_t FWireParamAID = 0, FWireParamBID = 0, FWireParamCID = 0, FWireParamNID = 0;
};

}  // namespace tavex
