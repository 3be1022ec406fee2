#pragma once
// TPowerLine: "Линия", a line of a voltage class (type codes 1 to 10, 15 to
// 18) or a line segment (30), such as a branch. Its own row holds the
// design values, climatic conditions, span lengths, segment kind, branch
// support, dispatch line and address; from its pieces it computes, in
// memory only, R, X, g, b, its overhead and cable lengths, the current
// limits, the counts of pieces, spans and supports, the branch supports and
// the kind of line. Supports bound to the line as their second line
// ("Опора"."Код_линии_2") count among its children. Relay protection can be
// bound to it.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "objects/model/power_object.h"
#include "objects/protection/protected_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

// The kind of line by its overhead and cable lengths (km); lengths below
// 0.0001 km count as none.
PowerLineTypeConstants LineTypeByLengths(double AirLength, double CableLength);

// The running minimum of a current limit: Value replaces Current when it is
// positive and Current is 0 or greater. Ends as the smallest positive value.
void TakeSmallerLimit(double& Current, double Value);

class TPowerLine : public TPowerObject,
                   public virtual IPowerLine,
                   public TProtectedPowerObjectMembers<TPowerLine> {
 public:
  static constexpr int kPropertyCount = 25;

  const TDispatchTable& DispatchTable() const override;

  void Post() override;
  void Refresh() override;
  int32_t ChildrenCount(PowerObjectTypesConstants ChildTypeID) override;
  void RefreshChildren() override;
  ComPtr<IPowerObject> AddChild(PowerObjectTypesConstants ChildTypeID) override;
  void DeleteChild(int32_t ObjectID, bool SilentMode) override;
  int32_t UnomID() override;
  void SetUnomID(int32_t Value) override;
  bool SupportChildren(PowerObjectTypesConstants AObjectTypeID) override;
  bool Modified() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerLine
  PowerLineTypeConstants LineType() override;
  double UnomValue() override;
  double ProjectR() override { return FProjectR; }
  void SetProjectR(double Value) override;
  double ProjectX() override { return FProjectX; }
  void SetProjectX(double Value) override;
  double ProjectLength() override { return FProjectLength; }
  void SetProjectLength(double Value) override;
  double R() override { return FR; }
  double X() override { return FX; }
  double Length() override { return FLengthAirLine + FLengthCable; }
  // Everything is computed first and stored at the end: a failure reaches
  // the caller and leaves every computed value as it was.
  void RecomputeParams() override;
  double Imax() override { return FImax; }
  double ImaxW() override { return FImaxW; }
  double g() override { return Fg; }
  double b() override { return Fb; }
  int32_t AirLinePieceCount() override { return FAirLinePieceCount; }
  int32_t CableCount() override { return FCableCount; }
  int32_t WindConditions() override { return FWindConditions; }
  void SetWindConditions(int32_t Value) override;
  int32_t IceConditions() override { return FIceConditions; }
  void SetIceConditions(int32_t Value) override;
  QString SpecialConditions() override { return FSpecialConditions; }
  void SetSpecialConditions(const QString& Value) override;
  double LengthWeight() override { return FLengthWeight; }
  void SetLengthWeight(double Value) override;
  double LengthWind() override { return FLengthWind; }
  void SetLengthWind(double Value) override;
  double LengthOverall() override { return FLengthOverall; }
  void SetLengthOverall(double Value) override;
  // An empty address is made for a new line; a stored line that was never
  // loaded has none.
  ComPtr<IAddress> Address() override;
  int32_t SegmentTypeID() override { return FSegmentTypeID; }
  void SetSegmentTypeID(int32_t Value) override;
  int32_t SupportBranchID() override { return FSupportBranchID; }
  void SetSupportBranchID(int32_t Value) override;
  double LengthAirLinePiece() override { return FLengthAirLine; }
  double LengthCable() override { return FLengthCable; }
  int32_t SpanCount() override { return FSpanCount; }
  int32_t SupportCount() override { return FSupportCount; }
  QString BranchesSupports() override { return FSupportBranches; }
  int32_t BranchesCount() override { return FBranchesCount; }
  int32_t GetParentLineID(int32_t UnomID) override;
  ComPtr<IPowerObject> GetParentLineObject(int32_t UnomID) override;
  int32_t DispLineID() override { return FDispLineID; }
  void SetDispLineID(int32_t Value) override;
  // Failures are logged and rolled back, never raised: the answer is false
  // and the line keeps its type.
  bool ChangeLineType(PowerObjectTypesConstants ObjectType, bool ProcessChildren) override;

  // The ids of the supports bound through "Код_линии_2", as last refreshed.
  const QList<int32_t>& OtherSupports() const { return FOtherSupports; }
  // The pieces the last RecomputeParams counted without some of R0, X0 and
  // Imax (their type gives none), each "name: R0, X0, Imax": the line's R,
  // X and Imax leave those out.
  const QStringList& PiecesWithoutParameters() const { return FPiecesWithoutParameters; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  struct TComputed;
  void RunLineTypeChange(PowerObjectTypesConstants ObjectType, int32_t NewClass, bool ProcessChildren);
  IAddress& RequireAddress();

  int32_t FUnomID = 0;
  double FProjectR = 0;
  double FProjectX = 0;
  double FProjectLength = 0;
  double FR = 0;
  double FX = 0;
  double FLengthAirLine = 0;
  double FLengthCable = 0;
  int32_t FSupportCount = 0;
  int32_t FSpanCount = 0;
  double Fb = 0;
  double Fg = 0;
  double FImax = 0;
  double FImaxW = 0;
  int32_t FAirLinePieceCount = 0;
  int32_t FCableCount = 0;
  PowerLineTypeConstants FLineType = PowerLineTypeConstants(0);
  int32_t FWindConditions = 0;
  int32_t FIceConditions = 0;
  QString FSpecialConditions;
  double FLengthWeight = 0;
  double FLengthWind = 0;
  double FLengthOverall = 0;
  QList<int32_t> FOtherSupports;
  ComPtr<IAddress> FAddress;
  int32_t FSegmentTypeID = 0;
  int32_t FSupportBranchID = 0;
  QString FSupportBranches;
  QStringList FPiecesWithoutParameters;
  int32_t FBranchesCount = 0;
  int32_t FDispLineID = 0;
};

}  // namespace tavex
