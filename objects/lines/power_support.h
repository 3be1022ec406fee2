#pragma once
// TPowerSupport: "Опора", a pole or tower of an overhead line: its kind from
// "Справочник_видов_опор", the line it belongs to (the owner while the owner
// is a line) and a second line for a two-circuit kind, the circuit lines,
// gabarits, crossbar, anchor plate, stays, stubs, knee braces, spark gaps,
// foundation posts and post kind, and its insulators and fittings.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "objects/model/power_object.h"
#include "objects/typelib/lines_interfaces.h"

namespace tavex {

class TPowerInsulationPack;

class TPowerSupport : public TPowerObject, public virtual IPowerSupport {
 public:
  static constexpr int kPropertyCount = 32;

  // Out of line: the pack is complete only there.
  TPowerSupport();
  ~TPowerSupport() override;
  const TDispatchTable& DispatchTable() const override;

  void Post() override;
  void Refresh() override;
  // The base's owner change; a line as owner becomes line 1.
  void SetOwnerID(int32_t Value) override;
  // The kind's class once a kind is chosen, else the owner's.
  int32_t UnomID() override;
  int32_t PropertyCount() override;
  TVariant Properties(const TVariant& IndexOrName) override;
  void SetProperties(const TVariant& IndexOrName, const TVariant& Value) override;
  QString PropertyNames(int32_t Index) override;

  // IPowerSupport
  int32_t LineID1() override { return FLineID1; }
  // Fetches the line's name and makes the line the owner.
  void SetLineID1(int32_t Value) override;
  int32_t LineID2() override { return FLineID2; }
  void SetLineID2(int32_t Value) override;
  int32_t SupportTypeID() override { return FSupportTypeID; }
  // Loads the kind; its height becomes the vertical gabarit.
  void SetSupportTypeID(int32_t Value) override;
  double HorizontalGabarit() override { return FHorzGabarit; }
  void SetHorizontalGabarit(double Value) override;
  double VerticalGabarit() override { return FVertGabarit; }
  void SetVerticalGabarit(double Value) override;
  bool HasRigel() override { return FHasRigel; }
  void SetHasRigel(bool Value) override;
  QString LineName1() override { return OwnerName(); }
  QString LineName2() override { return FLineName2; }
  SupportTypeRecord SupportType() override { return FSupportType; }
  SupportBaseTypeRecord SupportBaseType() override { return FSupportBaseType; }
  ComPtr<IPowerInsulationPack> Insulators() override;
  // The kind's purpose holds "угловая" (case-sensitive).
  bool IsAngle() override;
  bool IsAnchor() override { return FIsAnchor; }
  void SetIsAnchor(bool Value) override;
  bool IsTransposition() override { return FIsTransposition; }
  void SetIsTransposition(bool Value) override;
  int32_t StayRopeTypeID() override { return FStayRopeTypeID; }
  void SetStayRopeTypeID(int32_t Value) override;
  RopeTypeRecord StayRopeType() override { return FStayRopeType; }
  // Writes the kind's drawing to FileName; false (logged) when there is none
  // or anything fails.
  bool SaveDrawing(const QString& FileName) override;
  double GapValue() override { return FGapValue; }
  void SetGapValue(double Value) override;
  int32_t GapCount() override { return FGapCount; }
  void SetGapCount(int32_t Value) override;
  int32_t StubCount() override { return FStubCount; }
  void SetStubCount(int32_t Value) override;
  int32_t StubMaterial() override { return FStubMaterial; }
  void SetStubMaterial(int32_t Value) override;
  int32_t KneeCount() override { return FKneeCount; }
  void SetKneeCount(int32_t Value) override;
  int32_t KneeMaterial() override { return FKneeMaterial; }
  void SetKneeMaterial(int32_t Value) override;
  int32_t StayCount() override { return FStayCount; }
  void SetStayCount(int32_t Value) override;
  int32_t BasePostCount() override { return FBasePostCount; }
  void SetBasePostCount(int32_t Value) override;
  int32_t AnchorPlateTypeID() override { return FAnchorPlateTypeID; }
  void SetAnchorPlateTypeID(int32_t Value) override;
  bool HasAnchorPlate() override { return FHasAnchorPlate; }
  void SetHasAnchorPlate(bool Value) override;
  int32_t RigelTypeID() override { return FRigelTypeID; }
  void SetRigelTypeID(int32_t Value) override;
  int32_t GetParentLineID(int32_t UnomID) override;
  ComPtr<IPowerObject> GetParentLineObject(int32_t UnomID) override;
  // The other lines whose spans end at the support (line 1 left out,
  // duplicates kept); their count.
  int32_t RefreshExtraLines() override;
  int32_t ExtralineIDs(int32_t Index) override;
  // The names of the lines of the spans at the support other than BaseLine,
  // joined by ";".
  QString GetExtraLinesAsString(const QString& BaseLine) override;
  int32_t LeftCircuitLineID() override { return FLeftCircuitLineID; }
  void SetLeftCircuitLineID(int32_t Value) override;
  int32_t RightCircuitLineID() override { return FRightCircuitLineID; }
  void SetRightCircuitLineID(int32_t Value) override;
  int32_t MiddleCircuitLineID() override { return FMiddleCircuitLineID; }
  void SetMiddleCircuitLineID(int32_t Value) override;
  int32_t PostTypeID() override { return FPostTypeID; }
  void SetPostTypeID(int32_t Value) override;

  const AnchorPlateTypeRecord& AnchorPlateType() const { return FAnchorPlateType; }
  const RigelTypeRecord& RigelType() const { return FRigelType; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void PostRows(bool IsNew) override;

 private:
  // The owner as a line; none when the owner is no line.
  ComPtr<IPowerLine> OwnerLine();
  QString LineGUIDText(int32_t LineID);
  void SetLineIDByGUID(int32_t& LineID, const QString& GUIDText);
  // Runs GetSupportLines for the support; Row gets each row's line id (0 for
  // NULL) and name (null for NULL).
  void ForEachSupportLine(const std::function<void(const TVariant& LineID, const TVariant& LineName)>& Row);
  void LoadKindRecords();

  int32_t FLineID1 = 0;
  int32_t FLineID2 = 0;
  int32_t FSupportTypeID = 0;
  SupportTypeRecord FSupportType;
  SupportBaseTypeRecord FSupportBaseType;
  double FHorzGabarit = 0;
  double FVertGabarit = 0;
  bool FHasRigel = false;
  QString FLineName1;
  QString FLineName2;
  ComPtr<TPowerInsulationPack> FInsulators;
  bool FIsAnchor = false;
  bool FIsTransposition = false;
  int32_t FStayRopeTypeID = 0;
  RopeTypeRecord FStayRopeType;
  double FGapValue = 0;
  int32_t FGapCount = 0;
  int32_t FStubCount = 0;
  int32_t FStubMaterial = 0;
  int32_t FKneeCount = 0;
  int32_t FKneeMaterial = 0;
  int32_t FStayCount = 0;
  int32_t FBasePostCount = 0;
  int32_t FAnchorPlateTypeID = 0;
  AnchorPlateTypeRecord FAnchorPlateType;
  bool FHasAnchorPlate = false;
  int32_t FRigelTypeID = 0;
  RigelTypeRecord FRigelType;
  int32_t FLeftCircuitLineID = 0;
  int32_t FRightCircuitLineID = 0;
  int32_t FMiddleCircuitLineID = 0;
  QList<int32_t> FExtraLinesList;
  int32_t FPostTypeID = 0;
};

}  // namespace tavex
